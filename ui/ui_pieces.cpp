// The kit's pages, hero cards, tiles, chips, list rows and segmented controls.
#include "platform/base/log.h"
#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/gui/margin_container.h"
#include "platform/gui/panel_container.h"
#include "platform/gui/scroll_container.h"
#include "platform/gui/texture_rect.h"
#include "ui/dots.h"
#include "ui/tape.h"
#include "ui/ui.h"

namespace {

// Assembles the kit's larger pieces from nested containers and returns each one to the caller as a
// unique_ptr. box_of supplies the plain rows and columns, which ignore the mouse so that presses
// reach what lies behind them. Node names link building to later changes: page finds the margins
// by name, tile_text finds a tile's labels, and segmented_select compares button names with a
// stored prefix plus the chosen option. Renaming a node therefore means changing its lookup too.
// segmented connects its buttons to one shared callback and leaves the highlight to
// segmented_select.
std::unique_ptr<BoxContainer> box_of(bool vertical, const char* name, float separation) {
    auto b = std::make_unique<BoxContainer>(vertical, name);
    b->set_separation(separation);
    b->set_mouse_filter(Control::MouseFilter::IGNORE);
    return b;
}

// Holds every state that tile and segmented_select restyle, HOVER_PRESSED included; a state left
// out would keep its earlier look.
constexpr Button::State FIVE_STATES[] = {Button::NORMAL, Button::HOVER,    Button::PRESSED,
                                         Button::FOCUS,  Button::DISABLED, Button::HOVER_PRESSED};

} // namespace

// Stacks a header over a scrolling body. PageChips and PageBody are returned empty, to be found by
// name and filled by the caller.
std::unique_ptr<BoxContainer> UI::page(const std::string& title_text, const std::string& subtitle) {
    auto page = box_of(true, "Page", 16);
    page->set_h_size_flags(Control::EXPAND_FILL);
    page->set_v_size_flags(Control::EXPAND_FILL);

    auto header = box_of(false, "PageHeader", 8);
    header->set_custom_minimum_size(Vec2(0, 56));
    auto col = box_of(true, "PageTitleCol", 0);
    // The title column takes the spare width, which pushes the chips to the far end of the header.
    col->set_h_size_flags(Control::EXPAND_FILL);
    col->set_v_size_flags(Control::SHRINK_CENTER);
    auto head = title(title_text, T_XL, INK);
    head->set_name("PageTitle");
    // A long title is shortened with an ellipsis so that it does not crowd out the chips.
    head->set_ellipsis(true);
    col->add(std::move(head));
    auto sub = label(subtitle, T_SM, MUTED);
    sub->set_name("PageSub");
    sub->set_ellipsis(true);
    col->add(std::move(sub));
    header->add(std::move(col));
    auto chips = box_of(false, "PageChips", 8);
    chips->set_alignment(BoxContainer::Alignment::END);
    header->add(std::move(chips));
    page->add(std::move(header));

    auto body = box_of(true, "PageBody", 16);
    body->set_h_size_flags(Control::EXPAND_FILL);
    body->set_v_size_flags(Control::EXPAND_FILL);
    // The true lets the page scroll sideways as well when its content is too wide.
    auto scroll = scrollable(std::move(body), true);
    scroll->set_name("PageScroll");
    // scrollable puts 16 on each side; the page removes that so its body lines up with the header.
    // Letting the margins expand in height allows a short body to fill the scroll area.
    if (auto* margins = scroll->find_as<MarginContainer>("Margins")) {
        margins->set_v_size_flags(Control::EXPAND_FILL);
        margins->set_margin(Control::SIDE_LEFT, 0);
        margins->set_margin(Control::SIDE_RIGHT, 0);
    }
    page->add(std::move(scroll));
    return page;
}

void UI::rounded(Control& item, float radius) {
    // Takes any Control, but only a TextureRect is changed; for anything else a warning is logged
    // and the control is left as it was.
    auto* pic = dynamic_cast<TextureRect*>(&item);
    if (!pic) {
        KvLog::warn("UI.rounded: " + item.name() + " is not a picture");
        return;
    }
    pic->set_corner_radius(radius);
}

// Layers are added from back to front: the optional picture, the column with its band, then the
// tape. HeroTop and HeroBody are left empty for the caller's content.
std::unique_ptr<PanelContainer> UI::hero_card(std::shared_ptr<Texture> bg, bool tape_right) {
    auto card = std::make_unique<PanelContainer>("HeroCard");
    card->set_style(box(PANEL, RADIUS, LINE, 1, Pad{1, 1, 1, 1}, 6));
    card->set_h_size_flags(Control::EXPAND_FILL);
    card->set_v_size_flags(Control::EXPAND_FILL);
    card->set_mouse_filter(Control::MouseFilter::IGNORE);
    // Must be read before bg is moved into the picture, because bg is null afterwards and the
    // band's corners still depend on the answer.
    const bool pictured = bg != nullptr;
    if (pictured) {
        auto pic = std::make_unique<TextureRect>(std::move(bg), "HeroBg");
        pic->set_stretch_mode(TextureRect::Stretch::KEEP_ASPECT_COVERED);
        pic->set_expand_mode(TextureRect::Expand::IGNORE_SIZE);
        // Darkens the picture to 55 % of its brightness while keeping it opaque.
        pic->set_self_modulate(Color(0.55f, 0.55f, 0.55f, 1.0f));
        pic->set_mouse_filter(Control::MouseFilter::IGNORE);
        // One less than the card's radius, because the picture sits inside the 1 wide border and
        // has to follow its inner curve.
        rounded(*pic, RADIUS - 1);
        card->add(std::move(pic));
    }
    auto col = box_of(true, "HeroCol", 0);
    auto top = box_of(false, "HeroTop", 0);
    top->set_h_size_flags(Control::EXPAND_FILL);
    // The top row takes all spare height, which holds the band against the bottom of the card.
    top->set_v_size_flags(Control::EXPAND_FILL);
    top->set_alignment(BoxContainer::Alignment::END);
    col->add(std::move(top));
    auto band = std::make_unique<PanelContainer>("HeroBand");
    StyleBox style = box(PANEL, 0, Color::transparent(), 0, Pad{16, 12, 16, 12});
    const int r = int(RADIUS - 1);
    // With a picture above it, the band gets a straight upper edge. Without one, the band's colour
    // matches the card and all four corners are rounded.
    style.corner_radius = {pictured ? 0 : r, pictured ? 0 : r, r, r};
    band->set_style(style);
    band->set_mouse_filter(Control::MouseFilter::IGNORE);
    band->add(box_of(true, "HeroBody", 4));
    col->add(std::move(band));
    card->add(std::move(col));

    // A plain Control is used because a container would place the tape itself and override the
    // anchors and offsets below.
    auto layer = std::make_unique<Control>("HeroTapeLayer");
    layer->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto tape = std::make_unique<Tape>();
    tape->set_name("HeroTape");
    // Both side anchors sit on the same edge, so the tape keeps a fixed width whatever the card's
    // size: 14 to 110 on the left and -112 to -16 on the right are both 96 wide.
    const float anchor = tape_right ? 1.0f : 0.0f;
    tape->set_anchor(Control::SIDE_LEFT, anchor);
    tape->set_anchor(Control::SIDE_RIGHT, anchor);
    tape->set_offset(Control::SIDE_LEFT, tape_right ? -112.0f : 14.0f);
    tape->set_offset(Control::SIDE_RIGHT, tape_right ? -16.0f : 110.0f);
    tape->set_offset(Control::SIDE_TOP, 8);
    tape->set_offset(Control::SIDE_BOTTOM, 32);
    layer->add(std::move(tape));
    card->add(std::move(layer));
    return card;
}

std::unique_ptr<Button> UI::tile(const std::string& icon_name, const GlyphKind& fallback_glyph,
                                 const std::string& title_text, const std::string& sub,
                                 bool compact) {
    auto b = std::make_unique<Button>("", "Tile");
    b->set_custom_minimum_size(Vec2(0, 72));
    b->set_focus_mode(Control::FocusMode::NONE);
    const StyleBox face = box(PANEL2, BTN_RADIUS, LINE, 1, Pad{12, 8, 12, 8});
    // The common face goes on every state first; the two pressed states are then overwritten with
    // a darker one, so this order matters.
    for (Button::State s : FIVE_STATES) b->set_style(s, face);
    StyleBox pressed = face;
    pressed.bg_color = PANEL2.darkened(0.12f);
    b->set_style(Button::PRESSED, pressed);
    b->set_style(Button::HOVER_PRESSED, pressed);

    auto row = box_of(false, "TileRow", compact ? 8 : 12);
    // The preset stretches the row over the button and sets its offsets, so the insets below have
    // to come after it. The right and bottom ones are negative because they are measured from the
    // far edges.
    row->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    const float side = compact ? 10.0f : 12.0f;
    row->set_offset(Control::SIDE_LEFT, side);
    row->set_offset(Control::SIDE_RIGHT, -side);
    row->set_offset(Control::SIDE_TOP, 8);
    row->set_offset(Control::SIDE_BOTTOM, -8);
    const float badge_side = compact ? 36.0f : 44.0f;
    auto badge = std::make_unique<PanelContainer>("TileBadge");
    // A radius of half the side makes the badge a circle: 44 gives 22, and the compact 36 gives
    // 18.
    badge->set_style(box(PANEL, badge_side / 2, Color::transparent(), 0, Pad{0, 0, 0, 0}));
    badge->set_custom_minimum_size(Vec2(badge_side, badge_side));
    badge->set_v_size_flags(Control::SHRINK_CENTER);
    badge->set_mouse_filter(Control::MouseFilter::IGNORE);
    // The icon scales with the badge: 0.64 of 44 is about 28, and of 36 about 23.
    auto pic = icon(icon_name, 0.64f * badge_side, fallback_glyph);
    pic->set_h_size_flags(Control::SHRINK_CENTER);
    pic->set_v_size_flags(Control::SHRINK_CENTER);
    badge->add_child(std::move(pic));
    row->add(std::move(badge));
    auto texts = box_of(true, "TileTexts", 0);
    texts->set_h_size_flags(Control::EXPAND_FILL);
    texts->set_v_size_flags(Control::SHRINK_CENTER);
    auto head = label(title_text, T_BODY, INK, "display");
    head->set_name("TileTitle");
    head->set_ellipsis(true);
    texts->add(std::move(head));
    auto small = label(sub, T_XS, MUTED);
    small->set_name("TileSub");
    small->set_ellipsis(true);
    // An empty subtitle is hidden, not left out, so tile_text can fill and show it later.
    small->set_visible(!sub.empty());
    texts->add(std::move(small));
    row->add(std::move(texts));
    b->add(std::move(row));
    squish(*b);
    return b;
}

// A title of nullopt keeps the current one, whereas an empty string clears it. The subtitle is
// always replaced and is hidden when empty, so a caller changing only the title must pass the old
// subtitle again. Labels that are not found are skipped.
void UI::tile_text(Control& b, std::optional<std::string> title_text, const std::string& sub) {
    if (auto* head = b.find_as<Label>("TileTitle"); head && title_text) head->set_text(*title_text);
    if (auto* small = b.find_as<Label>("TileSub")) {
        small->set_text(sub);
        small->set_visible(!sub.empty());
    }
}

std::unique_ptr<PanelContainer> UI::chip(const std::string& text, Color bg,
                                         const std::string& icon_name, const GlyphKind& fallback) {
    auto chip = std::make_unique<PanelContainer>("Chip");
    // Radius 16 is half the minimum height of 32, which gives the ends their round shape.
    chip->set_style(box(bg, 16, Color::transparent(), 0, Pad{10, 4, 10, 4}));
    chip->set_custom_minimum_size(Vec2(0, 32));
    // A pill in a taller row stays a pill.
    chip->set_v_size_flags(Control::SHRINK_CENTER);
    chip->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto row = box_of(false, "ChipRow", 6);
    // Without an icon name no picture is added and the fallback glyph goes unused.
    if (!icon_name.empty()) {
        auto pic = icon(icon_name, 16, fallback);
        pic->set_v_size_flags(Control::SHRINK_CENTER);
        row->add_child(std::move(pic));
    }
    row->add(label(text, T_XS, INK, "semibold"));
    chip->add(std::move(row));
    return chip;
}

std::unique_ptr<BoxContainer> UI::list_row(const std::string& title_text,
                                           const std::string& value) {
    auto row = box_of(true, "ListRow", 4);
    row->set_custom_minimum_size(Vec2(0, 56));
    auto line = box_of(false, "ListLine", 8);
    // The text line takes the spare height, which keeps the dots at the bottom of the row.
    line->set_v_size_flags(Control::EXPAND_FILL);
    line->add(label(title_text, T_BODY, INK));
    auto v = label(value, T_SM, MUTED, "semibold", HAlign::RIGHT);
    v->set_name("RowValue");
    // The value takes the width left by the title and is right-aligned. When space runs short, it
    // is the value that gets the ellipsis.
    v->set_h_size_flags(Control::EXPAND_FILL);
    v->set_ellipsis(true);
    line->add(std::move(v));
    row->add(std::move(line));
    row->add(std::make_unique<Dots>());
    return row;
}

std::unique_ptr<BoxContainer> UI::segmented(const std::vector<std::string>& options,
                                            const std::vector<std::string>& labels,
                                            const std::string& current,
                                            std::function<void(const std::string&)> cb,
                                            const std::string& prefix, int size) {
    auto row = box_of(false, "Segmented", 4);
    // Stored on the row so that segmented_select can rebuild the button names later from the row
    // alone.
    row->set_meta("prefix", prefix);
    // The buttons share one function object, so any state held in cb is common to them and lives
    // as long as a button refers to it.
    auto shared = std::make_shared<std::function<void(const std::string&)>>(std::move(cb));
    for (size_t i = 0; i < options.size(); i++) {
        const std::string& o = options[i];
        // Missing labels fall back to the option itself: options "a", "b" with the single label
        // "A" show "A" and "b".
        auto b = button(i < labels.size() ? labels[i] : o, false, CONTROL_H, size);
        // This name is the button's identity for segmented_select, so options should be distinct:
        // duplicates would be highlighted together.
        b->set_name(prefix + o);
        b->set_h_size_flags(Control::EXPAND_FILL);
        b->set_stretch_ratio(1);
        b->set_ellipsis(true);
        // The option is captured by value, since the options vector may be gone by the time of a
        // press. A press only reports the choice; the highlight moves when segmented_select is
        // called.
        b->pressed.connect(b.get(), [shared, o]() {
            if (*shared) (*shared)(o);
        });
        row->add(std::move(b));
    }
    // Has to follow the loop, as it styles only the buttons already in the row.
    segmented_select(*row, current);
    return row;
}

void UI::segmented_select(Control& h, const std::string& current) {
    const std::string prefix = h.get_meta_text("prefix", "Tab_");
    for (const auto& child : h.children()) {
        auto* b = dynamic_cast<Button*>(child.get());
        if (!b) continue;
        // With prefix "Tab_" and current "home", only the button named "Tab_home" is on. A value
        // that matches no option leaves every button unselected.
        const bool on = b->name() == prefix + current;
        // The base style goes on first, for the selected and unselected alike, which also clears
        // the previous highlight; the margins and border below are edits on top of it.
        style_button(*b, false, on ? GOLD : PANEL2);
        b->set_font(font(on ? "bold" : "semibold"));
        for (Button::State s : FIVE_STATES) {
            StyleBox& style = b->edit_style(s);
            // Narrow side margins leave more room for the label when several buttons share the
            // row.
            style.content_margin[StyleBox::LEFT] = 6;
            style.content_margin[StyleBox::RIGHT] = 6;
            if (on) style.border_color = GOLD.darkened(0.15f);
        }
    }
}
