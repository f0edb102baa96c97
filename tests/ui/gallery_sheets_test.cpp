// The kit gallery's pages of pieces (pages, hero cards, tiles, chips, rows, segments) and
// of sheets (bottom, wide, tight, card, full, help, levels, pause, a refused name lifted),
// at a phone size with a notch and at 1280 x 800. The pages are for the eye.
#include <gtest/gtest.h>

#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/color_rect.h"
#include "platform/gui/label.h"
#include "platform/gui/line_edit.h"
#include "platform/gui/panel_container.h"
#include "rendering/assets.h"
#include "services/save.h"
#include "services/t.h"
#include "tests/ui/gallery.h"
#include "ui/keyboard_lift.h"
#include "ui/name_sheet.h"
#include "ui/sheet.h"
#include "ui/sheets.h"
#include "ui/tape.h"

namespace {

// Column when vertical is true, row otherwise. The caller owns the box until it is moved into a
// parent.
std::unique_ptr<BoxContainer> stack(bool vertical, float sep) {
    auto b = std::make_unique<BoxContainer>(vertical);
    b->set_separation(sep);
    b->set_mouse_filter(Control::MouseFilter::IGNORE);
    return b;
}

// Builds the whole page detached, filling the named slots of the ready-made pieces, then hands it
// to the content control in one move and saves it.
void pieces_page(const gallery::Size& size) {
    gallery::Page page(size, UI::PANEL2);
    Save::set_folder(page.app.user_dir());
    // Chosen before the widgets are made, so that any text they look up while being built is in
    // French.
    T::use("fr");
    auto p = UI::page("Profil", "Tes pièces, tes parties et tes réglages");
    p->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    // The slot is looked up by name and used directly, so the name must match the one UI::page
    // gives it. The pointer stays good when p is moved into the page later.
    auto* chips = p->find_as<BoxContainer>("PageChips");
    chips->add(UI::chip("1 240", UI::PANEL, "piece", "coin"));
    chips->add(UI::chip("v0.1", UI::KRAFT));
    auto* body = p->find_as<BoxContainer>("PageBody");
    auto cols = stack(false, 12);
    cols->set_v_size_flags(Control::EXPAND_FILL);

    auto heroes = stack(true, 12);
    heroes->set_h_size_flags(Control::EXPAND_FILL);
    // Weighs this column against the others: 0.9 here and 1.2 for the rows give the rows a third
    // more of the shared width, as far as the minimum sizes allow.
    heroes->set_stretch_ratio(0.9f);
    auto plain = UI::hero_card();
    auto* plain_body = plain->find_as<BoxContainer>("HeroBody");
    plain_body->add(UI::label("Défi du jour", UI::T_LG, UI::INK, "display"));
    plain_body->add(
        UI::label("Gagne trois parties sans perdre un opérateur.", UI::T_XS, UI::MUTED));
    // This card has no picture to give its top a height, so a minimum is set; the 0 leaves the
    // width to the layout.
    plain->find_as<Control>("HeroTop")->set_custom_minimum_size(Vec2(0, 30));
    heroes->add(std::move(plain));
    auto pictured = UI::hero_card(Assets::tex("adv-grogue"), true);
    pictured->set_custom_minimum_size(Vec2(0, 150));
    auto* band_body = pictured->find_as<BoxContainer>("HeroBody");
    band_body->add(UI::label("Boss : Grogue", UI::T_LG, UI::INK, "display"));
    band_body->add(UI::label("Niveau 8 · une seule vie", UI::T_XS, UI::MUTED));
    heroes->add(std::move(pictured));
    cols->add(std::move(heroes));

    auto tiles = stack(true, 8);
    tiles->set_h_size_flags(Control::EXPAND_FILL);
    tiles->add(UI::tile("compte", "user", "Se connecter", "Garde ta progression"));
    // The bare case: no picture name and no second line, between two tiles that have both.
    tiles->add(UI::tile("", "puzzle", "Casse-tête", "", true));
    auto off = UI::tile("cadenas", "lock", "Aventure hardcore", "Termine l’aventure d’abord", true);
    off->set_disabled(true);
    tiles->add(std::move(off));
    auto chips_row = stack(false, 6);
    chips_row->add(UI::chip("Rare", UI::PANEL));
    chips_row->add(UI::chip("3 vies", UI::PANEL, "coeur", "heart"));
    chips_row->add(UI::chip("Nouveau"));
    tiles->add(std::move(chips_row));
    cols->add(std::move(tiles));

    auto rows = stack(true, 6);
    rows->set_h_size_flags(Control::EXPAND_FILL);
    rows->set_stretch_ratio(1.2f);
    rows->add(UI::list_row("Parties jouées", "128"));
    rows->add(UI::list_row("Victoires", "74 · 58 %"));
    // Ids and captions are matched by position, so both lists need the same length and order:
    // "medium" selects "Moyen".
    rows->add(UI::segmented({"easy", "medium", "hard"}, {"Facile", "Moyen", "Difficile"}, "medium",
                            nullptr));
    // The current value matches none of the three ids, which shows the control with no valid
    // choice to mark.
    rows->add(UI::segmented({"fr", "en", "es"}, {"Français", "English", "Español"}, "inconnu",
                            nullptr, "Lang_"));
    auto tape_row = stack(false, 0);
    tape_row->set_custom_minimum_size(Vec2(0, 40));
    auto tape = std::make_unique<UI::Tape>();
    // Tape keeps its own size at the left, centred in the 40 unit high row, instead of being
    // stretched to fill it.
    tape->set_h_size_flags(Control::SHRINK_BEGIN);
    tape->set_v_size_flags(Control::SHRINK_CENTER);
    tape_row->add(std::move(tape));
    rows->add(std::move(tape_row));
    cols->add(std::move(rows));
    body->add(std::move(cols));
    page.content->add(std::move(p));
    page.save(std::string("ui-pieces-") + size.name, 30);
}

// A stand-in home screen behind the sheets: a title and a few buttons on the dark
// background, and the one sheet.
class Home : public Control, public NameSheet::Host {
  public:
    // Fills the screen and lets input through to what lies below, as the container and its column
    // ignore the mouse.
    Home() : Control("Home") {
        set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
        set_mouse_filter(MouseFilter::IGNORE);
        auto col = stack(true, 10);
        col->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT, 60);
        col->add(UI::title("Korvane", UI::T_XL, UI::ON_DARK));
        auto row = stack(false, 10);
        row->add(UI::button("Jouer", true));
        row->add(UI::button("Aventure"));
        row->add(UI::button("Vestiaire"));
        col->add(std::move(row));
        add(std::move(col));
        // Added after the column so that it is drawn over the buttons. The control tree owns the
        // sheet; _sheet is a plain pointer, valid as long as this Home.
        _sheet = add(std::make_unique<Sheet>());
    }
    // The Host side of this class: NameSheet::open is given the home and reaches the sheet through
    // here.
    Sheet& sheet() override { return *_sheet; }

  private:
    Sheet* _sheet;
};

// One sheet state: fill the sheet, open it, let it settle, take the shot.
Image sheet_shot(const gallery::Size& size, const std::function<void(gallery::Page&, Home&)>& fill,
                 int frames = 40) {
    // A fresh page and app for each shot, so flags such as wide, tight, card or full set by one
    // fill cannot carry over to the next.
    gallery::Page page(size);
    Save::set_folder(page.app.user_dir());
    // The sheet covers the whole screen; the home's own content keeps to the safe area.
    Home* home = page.screen->add(std::make_unique<Home>());
    // Two frames of layout come first, because the fills read body_width() and the viewport size.
    page.app.step(2);
    fill(page, *home);
    // By default 40 frames, two thirds of a second at 60 per second, for the opening to finish
    // before the shot.
    page.app.step(frames);
    return page.app.screenshot();
}

// Takes nine shots and writes them as one picture. The order of the push_back calls is the order
// of the cells, left to right and then down.
void sheet_pages(const gallery::Size& size) {
    T::use("fr");
    std::vector<Image> shots;
    // Wraps its text at the body width the sheet reports at the time of the call, so wide or tight
    // must be set beforehand.
    auto text_body = [](Sheet& s, int paragraphs) {
        for (int i = 0; i < paragraphs; i++)
            s.body->add(UI::paragraph("Les colonnes se décalent d’une case et les opérateurs "
                                      "marchent seuls vers la sortie.",
                                      s.body_width(), UI::T_SM, UI::MUTED));
    };
    shots.push_back(sheet_shot(size, [](gallery::Page& page, Home& home) {
        Save::set_folder(page.app.user_dir());
        Sheet& s = home.sheet();
        s.clear_body();
        Sheets::settings_rows(s, [] {});
        s.open("Réglages");
    }));
    shots.push_back(sheet_shot(size, [&](gallery::Page&, Home& home) {
        Sheet& s = home.sheet();
        s.clear_body();
        // Set before text_body, which reads the width.
        s.wide = true;
        text_body(s, 2);
        s.body->add(UI::button("Compris", true));
        s.open("Large");
    }));
    shots.push_back(sheet_shot(size, [&](gallery::Page&, Home& home) {
        Sheet& s = home.sheet();
        s.clear_body();
        s.tight = true;
        text_body(s, 1);
        s.open("Serrée");
    }));
    shots.push_back(sheet_shot(size, [](gallery::Page&, Home& home) {
        Sheet& s = home.sheet();
        s.clear_body();
        // The shape is chosen before the paragraph is made, since that is wrapped at body_width().
        s.card = true;
        s.body->add(UI::paragraph("Tu as gagné un coffre en or !", s.body_width(), UI::T_BODY));
        s.body->add(UI::button("Ouvrir", true));
        s.open("Bravo !");
    }));
    shots.push_back(sheet_shot(size, [](gallery::Page& page, Home& home) {
        Sheet& s = home.sheet();
        s.clear_body();
        s.full = true;
        const Vec2 vs = UI::viewport_size(*page.screen);
        // The right 55 % of the screen with a margin of 16. On an 844 by 390 viewport it starts at
        // x = 379.8 and is 448.2 wide, ending at 828, and runs from y = 16 to 374.
        s.full_rect = Rect2(vs.x * 0.45f, 16, vs.x * 0.55f - 16, vs.y - 32);
        for (const char* item : {"Casque de chantier", "Gilet fluo", "Lunettes de soudeur"})
            s.body->add(UI::list_row(item, "Rare"));
        s.open("Vestiaire");
    }));
    shots.push_back(sheet_shot(size, [](gallery::Page&, Home& home) {
        Sheet& s = home.sheet();
        s.clear_body();
        Sheets::help_body(s);
        s.set_corner(Sheets::help_corner(nullptr));
        s.open("Comment jouer");
    }));
    shots.push_back(sheet_shot(size, [](gallery::Page& page, Home& home) {
        Save::set_folder(page.app.user_dir());
        // Results are recorded before the buttons are built, so the easy level has a history to
        // show while the others have none. They go into this app's own folder and do not reach the
        // other shots.
        Save::record("easy", "w");
        Save::record("easy", "w");
        Save::record("easy", "l");
        Sheet& s = home.sheet();
        s.clear_body();
        Sheets::difficulty_buttons(s, nullptr);
        s.open("Niveau de l'ordinateur");
    }));
    shots.push_back(sheet_shot(size, [](gallery::Page& page, Home& home) {
        Save::set_folder(page.app.user_dir());
        Sheet& s = home.sheet();
        s.clear_body();
        // Returns the sheet's columns for the caller to fill; the three actions go in the first.
        auto cols = Sheets::pause_columns(s);
        cols[0]->add(UI::button("Reprendre", true));
        cols[0]->add(UI::button("Recommencer"));
        cols[0]->add(UI::button("Quitter la partie"));
        s.set_corner(Sheets::help_corner(nullptr));
        s.open("Pause");
    }));
    shots.push_back(sheet_shot(size, [](gallery::Page& page, Home& home) {
        // Declared before the name sheet opens, so the field finds a virtual keyboard from the
        // start.
        page.app.keyboard().set_virtual_keyboard(true);
        NameSheet::open(home, "Comment on t'appelle ?", "Zoé!!", "Valider",
                        [](const std::string& name) { return KvNames::check(name); });
        // The sheet settles first; the keyboard then comes up under a sheet already in place, as
        // it would for a player.
        page.app.step(40);
        // In window pixels, as a display reports it: 45 % of the height, so 351 px on the phone
        // and 360 px on the desktop.
        const float px = page.app.tree().display().window_size().y * 0.45f;
        page.app.keyboard().set_height(px);
        page.app.keyboard().show();
        // The keyboard itself, which the fake one does not draw.
        const Vec2 vs = UI::viewport_size(*page.screen);
        // Controls are placed in viewport units, so the pixel height is converted before drawing.
        // At two pixels per unit, 351 px make 175.5 units.
        const float kb =
            KeyboardLift::keyboard_units(px, vs.y, page.app.tree().display().window_size().y);
        auto keys = std::make_unique<ColorRect>(Color::hex(0xD1D3D9));
        keys->set_rect(Rect2(0, vs.y - kb, vs.x, kb));
        page.screen->add(std::move(keys));
        page.app.step(); // lifted
        // Looked up after the lift, because its rectangle has moved and the tap must land on the
        // new place.
        auto* ok = page.app.find<Button>("NameOk");
        // A failed ASSERT returns from this lambda alone: sheet_shot still takes its picture and
        // the sheet of shots is still written.
        ASSERT_NE(ok, nullptr);
        const Rect2 r = ok->global_rect();
        // Submits "Zoé!!" to the check given above. The frames that sheet_shot runs next leave the
        // answer on screen for the shot.
        page.app.tap(r.position + r.size * 0.5f);
        // The name has five characters, far below 20, so a message about length would be the wrong
        // reason.
        EXPECT_NE(page.app.find<Label>("NameMessage")->text(), "20 lettres au plus.");
    }));
    // Three columns of three. The scales bring both sizes to the same cell width: 1688 at 0.5 and
    // 1280 at 0.66 both come to 844 px.
    gallery::Page::write(gallery::compose(shots, 3, size.window.x > 1500 ? 0.5f : 0.66f),
                         std::string("ui-sheets-") + size.name);
}

} // namespace

TEST(KitGallery, SheetsAtPhoneAndDesktopSizes) {
    sheet_pages(gallery::PHONE);
    sheet_pages(gallery::DESKTOP);
}

TEST(KitGallery, PiecesAtPhoneAndDesktopSizes) {
    pieces_page(gallery::PHONE);
    pieces_page(gallery::DESKTOP);
}
