// The kit gallery: every basic widget in its states at a phone and a desktop size, and
// the glyph sheet. The pages are for the eye; the test only checks that they were drawn.
#include <gtest/gtest.h>

#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/gui/panel_container.h"
#include "platform/gui/scroll_container.h"
#include "tests/ui/gallery.h"
#include "ui/glyph.h"
#include "ui/tick_badge.h"

namespace {

// Vertical counterpart of row(). The caller owns the box until it moves it into a parent, so
// anything needed later must be the raw pointer that add() returns.
std::unique_ptr<BoxContainer> column(float sep = 8) {
    auto c = std::make_unique<BoxContainer>(true);
    c->set_separation(sep);
    c->set_mouse_filter(Control::MouseFilter::IGNORE);
    return c;
}

// Horizontal box; the flag passed to BoxContainer is the one difference from column().
std::unique_ptr<BoxContainer> row(float sep = 8) {
    auto r = std::make_unique<BoxContainer>(false);
    r->set_separation(sep);
    r->set_mouse_filter(Control::MouseFilter::IGNORE);
    return r;
}

// A card with a small heading over its content column; returns the column.
BoxContainer* section(BoxContainer& parent, const std::string& heading) {
    auto card = UI::card();
    // Expanding both ways lets the cards of a page divide the row's width between them and reach
    // down its full height.
    card->set_h_size_flags(Control::EXPAND_FILL);
    card->set_v_size_flags(Control::EXPAND_FILL);
    auto body = column(8);
    body->add(UI::label(heading, UI::T_XS, UI::MUTED, "bold"));
    // The raw pointer is taken before card is moved away. It stays usable afterwards because the
    // parent then owns the card, and the card owns the column.
    BoxContainer* raw = card->add(std::move(body));
    parent.add(std::move(card));
    return raw;
}

// A tick disc drawn by draw_tick with the picture-or-strokes rule.
class TickDisc : public Control {
  public:
    // The minimum size gives the disc a place in a layout, since a bare Control has no content to
    // size it. At 32 by 32, draw() centres on (16, 16).
    explicit TickDisc(Color c) : _c(c) { set_custom_minimum_size(Vec2(32, 32)); }

  protected:
    // The centre follows the current size while the 15 stays fixed, so a stretched control moves
    // the disc without enlarging it.
    void draw(Canvas& canvas) override { UI::draw_tick(canvas, size() * 0.5f, 15, _c); }

  private:
    Color _c;
};

// Fills the page's content control with one row and returns it for section() to add cards to. Call
// it once per page: a second row would take the same full rectangle and lie over the first.
BoxContainer* columns(gallery::Page& page) {
    auto cols = row(10);
    cols->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    return page.content->add(std::move(cols));
}

// Adds a child at its own height, in the middle of the row. Without the flag the row would stretch
// it: a 26 unit badge beside a 36 unit one would be laid out 36 high. The flag is set before the
// move, which leaves c null, and the template keeps the concrete type in the returned pointer.
template <typename T>
T* centred(BoxContainer& parent, std::unique_ptr<T> c) {
    c->set_v_size_flags(Control::SHRINK_CENTER);
    return parent.add(std::move(c));
}

// Buttons, glyph buttons, icons, ticks and hearts; returns the button to hold down.
Button* build_controls(gallery::Page& page) {
    BoxContainer* top = columns(page);
    BoxContainer* buttons = section(*top, "BOUTONS");
    Button* held = nullptr;
    buttons->add(UI::button("Jouer", true));
    // The page owns this button; the pointer is handed back so that kit_pages can find its
    // rectangle once layout has run.
    held = buttons->add(UI::button("Appuyé"));
    auto off = UI::button("Indisponible");
    off->set_disabled(true);
    buttons->add(std::move(off));
    auto off_primary = UI::button("Primaire éteint", true);
    off_primary->set_disabled(true);
    buttons->add(std::move(off_primary));
    buttons->add(UI::link("Crédits"));

    BoxContainer* glyphs = section(*top, "BOUTONS À GLYPHE ET ICÔNES");
    auto small = row(6);
    for (const char* k : {"menu", "close", "home"}) small->add(UI::glyph_button(k, UI::ICON_H));
    auto dim = UI::glyph_button("undo", UI::ICON_H);
    dim->set_disabled(true);
    small->add(std::move(dim));
    glyphs->add(std::move(small));
    auto big = row(6);
    big->add(UI::glyph_button("pause", UI::CONTROL_H));
    big->add(UI::glyph_button("restart", UI::CONTROL_H, UI::INK, UI::GOLD));
    auto dim_big = UI::glyph_button("map", UI::CONTROL_H);
    dim_big->set_disabled(true);
    big->add(std::move(dim_big));
    glyphs->add(std::move(big));
    glyphs->add(UI::label("Avec et sans image", UI::T_XS, UI::MUTED));
    auto icons = row(10);
    icons->add(UI::icon("cadenas", 40, "lock"));
    icons->add(UI::icon("aide", 40, "question"));
    icons->add(UI::icon("piece", 40, "coin"));
    icons->add(UI::icon("vestiaire", 40, "hanger"));
    glyphs->add(std::move(icons));

    BoxContainer* marks = section(*top, "COCHES ET VIES");
    auto ticks = row(10);
    auto badge = std::make_unique<UI::TickBadge>();
    badge->set_custom_minimum_size(Vec2(36, 36));
    centred(*ticks, std::move(badge));
    auto gold = std::make_unique<UI::TickBadge>();
    gold->set_color(UI::GOLD);
    gold->set_custom_minimum_size(Vec2(26, 26));
    centred(*ticks, std::move(gold));
    centred(*ticks, std::make_unique<TickDisc>(UI::GREEN));
    marks->add(std::move(ticks));
    marks->add(UI::hearts(2, 24));
    // Zero hearts is the edge case, shown under a count of two at the same size.
    marks->add(UI::hearts(0, 24));
    auto chip = UI::hearts_chip(1);
    // Keeps the chip at its own width; filling the column would stretch its background across the
    // card.
    chip->set_h_size_flags(Control::SHRINK_BEGIN);
    marks->add(std::move(chip));
    auto many = UI::hearts_chip(4);
    many->set_h_size_flags(Control::SHRINK_BEGIN);
    marks->add(std::move(many));
    return held;
}

// Texts, switch rows, vignettes and a scrolled area.
void build_rows(gallery::Page& page) {
    BoxContainer* top = columns(page);
    BoxContainer* texts = section(*top, "TEXTES ET RÉGLAGES");
    texts->add(UI::title("Korvane"));
    texts->add(UI::paragraph("Fais sortir tes opérateurs avant ceux de l’adversaire.", 200));
    texts->add(
        UI::switch_row("Sons", "Effets et ambiances pendant les parties.", true, nullptr, 230));
    // The empty description sits under a row that has one, so the two heights can be compared.
    // Neither row has a handler, as nothing is toggled here.
    texts->add(UI::switch_row("Vibrations", "", false, nullptr, 230));

    BoxContainer* items = section(*top, "VIGNETTES");
    auto small = row(6);
    // "inconnu" is French for unknown; it stands among the other ids to show what the vignette
    // draws for such a name. The empty id below covers the other odd input.
    for (const char* id : {"av-antenne", "av-puce", "inconnu", "barrette-ram"})
        centred(*small, UI::item_vignette(id, 44));
    items->add(std::move(small));
    auto large = row(6);
    centred(*large, UI::item_vignette("av-trousse", 64));
    centred(*large, UI::item_vignette("barrette-ram", 64));
    centred(*large, UI::item_vignette("", 30));
    items->add(std::move(large));

    BoxContainer* scroll = section(*top, "LISTE DÉFILÉE");
    auto list = column(6);
    list->set_h_size_flags(Control::EXPAND_FILL);
    // The list has to be taller than its view, or the scroll offset set in kit_pages would have
    // nothing to move.
    for (int i = 1; i <= 9; i++) list->add(UI::button("Niveau " + std::to_string(i)));
    auto area = UI::scrollable(std::move(list));
    // Sets a least width and no least height, so the height is left to the card.
    area->set_custom_minimum_size(Vec2(170, 0));
    scroll->add(std::move(area));
}

// Writes two pictures for one size, for example ui-kit-phone.png and ui-kit-phone-rows.png. Each
// is built on its own Page, hence its own TestApp.
void kit_pages(const gallery::Size& size) {
    {
        // The inner block destroys this page and its app before the second page is built.
        gallery::Page page(size);
        Button* held = build_controls(page);
        // The button's rectangle means nothing until a few frames have laid the page out, and the
        // touch below is aimed with it.
        page.app.step(3);
        // Hold one button down for the pressed look.
        const Rect2 r = held->global_rect();
        // A press at the button's centre with no matching release, so the finger is still down
        // when save() has run its 40 frames. A button at (20, 60) sized 200 by 40 would be touched
        // at (120, 80).
        page.app.send(InputEvent::touch(0, r.position + r.size * 0.5f, true));
        page.save(std::string("ui-kit-") + size.name, 40);
    }
    gallery::Page page(size);
    build_rows(page);
    // Layout runs first so that the list has its height, and with it a range to scroll in, before
    // the offset is set.
    page.app.step(3);
    // If no control of that name is found, the page is still written, just unscrolled, and the
    // test does not fail for it.
    if (auto* sc = page.screen->find_as<ScrollContainer>("Scroll")) sc->set_scroll_vertical(130);
    page.save(std::string("ui-kit-") + size.name + "-rows", 2);
}

} // namespace

// A page that could not be drawn fails inside Page::write. The ASSERT there leaves that function
// alone, so the remaining pages are still attempted.
TEST(KitGallery, BasicWidgetsAtPhoneAndDesktopSizes) {
    kit_pages(gallery::PHONE);
    kit_pages(gallery::DESKTOP);
}

TEST(KitGallery, GlyphSheet) {
    // One unit per pixel: 29 kinds at 22, 44 and 96 px, in INK and below in MUTED.
    gallery::Page page(gallery::Size{"sheet", {844, 2280}, {0, 0, 844, 2280}}, UI::PANEL);
    auto grid = column(6);
    grid->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    BoxContainer* g = page.content->add(std::move(grid));
    BoxContainer* line = nullptr;
    for (size_t i = 0; i < UI::Glyph::KINDS.size(); i++) {
        // Starts a new line every fourth kind, at i = 0, 4, 8 and so on. The first pass therefore
        // sets line before it is used, and 29 kinds take 8 lines, the last holding one.
        if (i % 4 == 0) line = g->add(row(8));
        auto cell = column(2);
        // The three sizes need 22 + 44 + 96 plus two gaps of 8, or 178 units, which fits in 200.
        // Four cells and their gaps take 824 of the 844 wide window.
        cell->set_custom_minimum_size(Vec2(200, 0));
        cell->add(UI::label(std::string(UI::Glyph::KINDS[i]), UI::T_XS, UI::MUTED, "semibold"));
        for (Color c : {UI::INK, UI::MUTED}) {
            auto sizes = row(8);
            for (float px : {22.0f, 44.0f, 96.0f}) {
                auto glyph = UI::glyph(std::string(UI::Glyph::KINDS[i]), px, c);
                // Room for the kinds that reach above their square.
                glyph->set_custom_minimum_size(Vec2(px, px * 1.3f));
                // Aligns the three sizes along their bottom edge; their heights differ, from 28.6
                // to 124.8 units.
                glyph->set_v_size_flags(Control::SHRINK_END);
                sizes->add(std::move(glyph));
            }
            cell->add(std::move(sizes));
        }
        line->add(std::move(cell));
    }
    page.save("ui-glyphs");
}
