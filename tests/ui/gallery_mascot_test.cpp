// The kit gallery's mascot page (both teams, a floor carton, the steps of a jump and of a
// dance) and, with offers turned on for the test, the consent card and the advert at 3, 2
// and 1 s. The pages are for the eye.
#include <gtest/gtest.h>

#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/gui/panel_container.h"
#include "services/save.h"
#include "services/t.h"
#include "tests/ui/gallery.h"
#include "ui/ads.h"
#include "ui/mascot_view.h"

namespace {

// Column when vertical is true, row otherwise.
std::unique_ptr<BoxContainer> stack(bool vertical, float sep) {
    auto b = std::make_unique<BoxContainer>(vertical);
    b->set_separation(sep);
    b->set_mouse_filter(Control::MouseFilter::IGNORE);
    return b;
}

// A cream card with a caption over a row of mascots.
BoxContainer* strip(BoxContainer& parent, const std::string& caption) {
    auto card = UI::card();
    auto col = stack(true, 4);
    col->add(UI::label(caption, UI::T_XS, UI::MUTED, "bold"));
    auto row = stack(false, 6);
    // The row's pointer is kept before col and card are moved; callers add their mascots through
    // it once the card is in the page.
    BoxContainer* raw = col->add(std::move(row));
    card->add(std::move(col));
    parent.add(std::move(card));
    return raw;
}

// Returns the view, now owned by the row, so the caller can still set its box, pose or gesture.
// The minimum size w by h is separate from the drawing size px, which leaves room around the
// figure: the jump uses 72 px in a cell 130 high.
UI::MascotView* add_mascot(BoxContainer& row, std::vector<std::string> poses, float px, int team,
                           float w, float h) {
    auto m = UI::mascot(poses, px, team);
    m->ground = true;
    m->set_custom_minimum_size(Vec2(w, h));
    return row.add(std::move(m));
}

void mascot_page(const gallery::Size& size) {
    gallery::Page page(size, UI::PANEL2);
    // The folder belongs to this page's app, so it can be set no earlier than here, and it comes
    // before the widgets are built so that they do not meet another app's save.
    Save::set_folder(page.app.user_dir());
    auto col = stack(true, 8);
    col->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    BoxContainer* top = page.content->add(std::move(col));
    auto first = stack(false, 8);
    BoxContainer* line = top->add(std::move(first));

    BoxContainer* teams = strip(*line, "LES DEUX ÉQUIPES");
    add_mascot(*teams, {"stand"}, 80, KvBoard::TEAM_BLUE, 90, 100);
    add_mascot(*teams, {"cheer"}, 80, KvBoard::TEAM_RED, 90, 100)->hold_t = 0.5f;
    BoxContainer* carton = strip(*line, "CARTON AU SOL");
    auto* seated = add_mascot(*carton, {"sit"}, 80, KvBoard::TEAM_BLUE, 120, 100);
    seated->box = MouseDraw::BOX_DOWN;
    // Seated like its neighbour for now; its gesture starts further down, after the first frames.
    auto* dancing = add_mascot(*carton, {"sit"}, 80, KvBoard::TEAM_RED, 120, 100);
    dancing->box = MouseDraw::BOX_DOWN;
    BoxContainer* idle = strip(*line, "AU REPOS");
    for (float t : {0.2f, 0.6f}) {
        auto* m = add_mascot(*idle, {"stand", "yawn"}, 80, KvBoard::TEAM_BLUE, 80, 100);
        // Narrows the list given at construction to the yawn, so the two copies differ just by
        // their hold_t, 0.2 and 0.6.
        m->poses = {"yawn"};
        m->hold_t = t;
    }

    auto second = stack(false, 8);
    BoxContainer* line2 = top->add(std::move(second));
    BoxContainer* jump = strip(*line2, "SAUT, PAS PAR PAS");
    // Pairs each view with the step it must show, because the gestures are started after the whole
    // page has been built and stepped.
    std::vector<std::pair<UI::MascotView*, int>> jumps, dances;
    for (int step = 0; step < 4; step++)
        jumps.emplace_back(add_mascot(*jump, {"stand"}, 72, KvBoard::TEAM_BLUE, 72, 130), step);
    BoxContainer* dance = strip(*line2, "DANSE, PAS PAR PAS");
    for (int step = 0; step < 4; step++)
        dances.emplace_back(add_mascot(*dance, {"stand"}, 72, KvBoard::TEAM_RED, 72, 130), step);
    page.app.step(3);
    // Each copy frozen on one step of its gesture (without that step's sound).
    for (auto& [m, step] : jumps) {
        // The gesture has to be playing before one of its steps can be held, so the order of these
        // two calls matters.
        m->play_gesture("saut");
        m->hold_step(step);
    }
    for (auto& [m, step] : dances) {
        m->play_gesture("danse");
        m->hold_step(step);
    }
    dancing->play_gesture("danse");
    // Steps count from 0, so this is the second step of the dance, the same as the second copy in
    // the dance strip.
    dancing->hold_step(1);
    page.save(std::string("ui-mascots-") + size.name, 4);
}

} // namespace

TEST(KitGallery, MascotsAtPhoneAndDesktopSizes) {
    T::use("fr");
    mascot_page(gallery::PHONE);
    mascot_page(gallery::DESKTOP);
}

TEST(KitGallery, ConsentCardAndAdvertWithOffersOn) {
    T::use("fr");
    // This switch is not tied to a page: it outlives both apps below and has to be undone at the
    // end of the test.
    Ads::set_enabled(true);
    std::vector<Image> shots;
    {
        gallery::Page page(gallery::PHONE);
        // The new app's folder holds no answer about adverts, so show() brings up the consent
        // card.
        Save::set_folder(page.app.user_dir());
        page.content->add(UI::title("Korvane", UI::T_XL, UI::ON_DARK));
        Ads::show(*page.screen, "coffre", [] {});
        page.app.step(20);
        shots.push_back(page.app.screenshot());
    }
    gallery::Page page(gallery::PHONE);
    Save::set_folder(page.app.user_dir());
    // Stored before show(), so that the advert comes up instead of the consent card.
    Save::set_ads_consent("oui");
    Ads::show(*page.screen, "coffre", [] {});
    for (int second = 0; second < 3; second++) {
        // Frames last 1/60 s, so the shots fall at 2, 62 and 122 frames, about 0.03, 1.03 and 2.03
        // s: just after the count reaches 3, 2 and 1.
        page.app.step(second == 0 ? 2 : 60);
        shots.push_back(page.app.screenshot());
    }
    // Removes the override, so later tests in the same process do not run with offers forced on.
    Ads::set_enabled(std::nullopt);
    // Four shots in two columns. At half size a 1688 by 780 shot becomes 844 by 390, and with the
    // 8 px gaps the sheet is 1712 by 804. If the first shot is empty, compose() returns an empty
    // image and write() fails the test.
    gallery::Page::write(gallery::compose(shots, 2, 0.5f), "ui-ads-phone");
}
