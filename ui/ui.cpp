/*
 * Builds the styled texts, panels and buttons, and runs their press and entrance animations. Text
 * factories go through label and font, which resolves each weight once; fills, corners and shadows
 * come from box, so a change there reaches panels, cards and buttons alike. A link is a kit button
 * restyled afterwards, so it keeps the press animation. The entrance keeps its state as tags on
 * the control itself: pop_in resets the control, and start_pop runs the tweens, at once or when
 * the control enters the tree.
 */
#include "ui/ui.h"

#include <map>

#include "core/board.h"
#include "platform/base/log.h"
#include "platform/device/files.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/gui/panel_container.h"
#include "platform/scene/tween.h"
#include "platform/text/font.h"

namespace {

using FontCache = std::map<std::string, std::shared_ptr<Font>, std::less<>>;

// Built on first use. The std::less<> comparator of the map lets font look up a string_view
// without making a string first.
FontCache& font_cache() {
    static FontCache cache;
    return cache;
}

// A packaged font file, or null when it is missing or unusable.
std::shared_ptr<Font> load_font(const char* path) {
    if (!Files::exists(path)) return nullptr;
    std::string bytes;
    if (!Files::read(path, bytes)) return nullptr;
    return Font::load_bytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), path);
}

// Inter-Bold stands in for the display font only when the Fredoka file is absent. A Fredoka file
// that is present but fails to load gives null, and font then takes the built-in font.
std::shared_ptr<Font> resolve_font(std::string_view weight) {
    if (weight == "display") {
        if (Files::exists("res://fonts/Fredoka.ttf")) {
            auto fredoka = load_font("res://fonts/Fredoka.ttf");
            return fredoka ? fredoka->variation("wght", 600.0f) : nullptr;
        }
        return load_font("res://fonts/Inter-Bold.ttf");
    }
    if (weight == "semibold") return load_font("res://fonts/Inter-SemiBold.ttf");
    if (weight == "bold") return load_font("res://fonts/Inter-Bold.ttf");
    return load_font("res://fonts/Inter-Regular.ttf");
}

void centre_pivot(Control& c) {
    c.set_pivot_offset(c.size() * 0.5f);
}

} // namespace

Color UI::team_color(int team) {
    return team == KvBoard::TEAM_BLUE ? BLUE : RED;
}

Color UI::team_light(int team) {
    return team == KvBoard::TEAM_BLUE ? BLUE_LIGHT : RED_LIGHT;
}

std::shared_ptr<Font> UI::font(std::string_view weight) {
    FontCache& cache = font_cache();
    auto it = cache.find(weight);
    if (it != cache.end()) return it->second;
    std::shared_ptr<Font> f = resolve_font(weight);
    if (!f) {
        KvLog::warn("UI.font: no font file for \"" + std::string(weight) +
                    "\", using the built-in font");
        // The fallback is cached like a real font, so the warning comes once per weight text until
        // forget_fonts empties the cache.
        f = Font::fallback();
    }
    cache.emplace(std::string(weight), f);
    return f;
}

void UI::forget_fonts() {
    font_cache().clear();
}

StyleBox UI::box(Color bg, float radius, Color border, int border_w, Pad pad, int shadow) {
    StyleBox s;
    s.bg_color = bg;
    // The fraction is dropped: a radius of 22.5 gives corners of 22.
    s.set_corner_radius_all(int(radius));
    s.content_margin = {pad.left, pad.top, pad.right, pad.bottom};
    if (border_w > 0) {
        s.border_color = border;
        s.border_width = border_w;
    }
    if (shadow > 0) {
        s.shadow_size = shadow;
        s.shadow_color = INK.with_alpha(0.22f);
        s.shadow_offset = Vec2(0.0f, 3.0f);
    }
    s.anti_aliased = true;
    return s;
}

std::unique_ptr<Label> UI::label(const std::string& text, int size, Color color,
                                 std::string_view weight, HAlign align) {
    auto l = std::make_unique<Label>(text);
    l->set_font(font(weight));
    l->set_font_size(size);
    l->set_font_color(color);
    l->set_h_align(align);
    l->set_v_align(Label::VAlign::CENTER);
    l->set_mouse_filter(Control::MouseFilter::IGNORE);
    return l;
}

std::unique_ptr<Label> UI::title(const std::string& text, int size, Color color, HAlign align) {
    return label(text, size, color, "display", align);
}

std::unique_ptr<Label> UI::paragraph(const std::string& text, float width, int size, Color color) {
    auto l = label(text, size, color, "regular");
    l->set_wrap(Label::Wrap::SMART);
    l->set_v_align(Label::VAlign::TOP);
    // Only the width is fixed; the zero height leaves the wrapped text to set its own.
    l->set_custom_minimum_size(Vec2(width, 0.0f));
    return l;
}

std::unique_ptr<PanelContainer> UI::panel(Color bg, float radius, Pad pad) {
    auto p = std::make_unique<PanelContainer>();
    p->set_style(box(bg, radius, Color::transparent(), 0, pad));
    p->set_mouse_filter(Control::MouseFilter::IGNORE);
    return p;
}

std::unique_ptr<PanelContainer> UI::card(Color bg, float radius) {
    auto p = std::make_unique<PanelContainer>();
    p->set_style(box(bg, radius, LINE, 1, Pad{16, 14, 16, 14}, 6));
    p->set_mouse_filter(Control::MouseFilter::IGNORE);
    return p;
}

std::unique_ptr<Button> UI::button(const std::string& text, bool primary, float min_h, int size) {
    auto b = std::make_unique<Button>(text);
    b->set_focus_mode(Control::FocusMode::NONE);
    b->set_custom_minimum_size(Vec2(0.0f, min_h));
    b->set_font(font("bold"));
    b->set_font_size(size);
    b->set_meta("primary", primary);
    style_button(*b, primary);
    squish(*b);
    return b;
}

// Replaces the fill and text colour of every state, so it can be called again on a built button.
// It leaves the "primary" tag alone; a caller that changes the role sets the tag itself, as
// style_link does.
void UI::style_button(Button& b, bool primary, std::optional<Color> bg, std::optional<Color> fg) {
    const Color fill = bg ? *bg : (primary ? GOLD : PANEL2);
    const Color text = fg ? *fg : INK;
    const Color border = primary ? Color::transparent() : LINE;
    const int border_w = primary ? 0 : 1;
    const Pad pad{16, 6, 16, 6};
    // These three states share one style, so hovering or focus changes nothing on screen.
    for (Button::State s : {Button::NORMAL, Button::HOVER, Button::FOCUS})
        b.set_style(s, box(fill, BTN_RADIUS, border, border_w, pad));
    b.set_style(Button::PRESSED, box(fill.darkened(0.12f), BTN_RADIUS, border, border_w, pad));
    b.set_style(Button::HOVER_PRESSED, b.style(Button::PRESSED));
    StyleBox disabled = box(PANEL2, BTN_RADIUS, border, border_w, pad);
    disabled.border_color = LINE;
    b.set_style(Button::DISABLED, disabled);
    for (Button::State s :
         {Button::NORMAL, Button::HOVER, Button::PRESSED, Button::FOCUS, Button::HOVER_PRESSED})
        b.set_text_color(s, text);
    b.set_text_color(Button::DISABLED, MUTED);
}

// Call it once per button, since each call connects three more handlers. The handlers hold b by
// reference and are connected with b as their owner. The pivot follows each resize, because a
// button usually gets its size after it is built and must shrink towards its centre.
void UI::squish(Button& b) {
    centre_pivot(b);
    b.resized.connect(&b, [&b]() { centre_pivot(b); });
    b.button_down.connect(&b, [&b]() {
        if (b.is_disabled() || !b.is_inside_tree()) return;
        b.create_tween()
            ->property_from_current<Vec2>([&b]() { return b.scale(); },
                                          [&b](Vec2 v) { b.set_scale(v); },
                                          Vec2(SQUISH_SCALE, SQUISH_SCALE), SQUISH_S)
            .set_trans(Trans::QUAD)
            .set_ease(Ease::OUT);
    });
    // There is no disabled test here, unlike on the way down: a button disabled while held must
    // still grow back to 1. Starting from the current scale avoids a jump when the release comes
    // before the 0.12 s shrink ends.
    b.button_up.connect(&b, [&b]() {
        if (!b.is_inside_tree()) return;
        b.create_tween()
            ->property_from_current<Vec2>([&b]() { return b.scale(); },
                                          [&b](Vec2 v) { b.set_scale(v); }, Vec2(1.0f, 1.0f),
                                          SQUISH_S)
            .set_trans(Trans::BACK)
            .set_ease(Ease::OUT);
    });
}

std::unique_ptr<Button> UI::link(const std::string& text, int size) {
    auto b = button(text, false, CONTROL_H, size);
    style_link(*b);
    return b;
}

// Overrides the font and every state's style and text colour, so on a kit button it must run after
// style_button, which would bring the filled box back.
void UI::style_link(Button& b) {
    b.set_font(font("semibold"));
    const StyleBox clear =
        box(Color::transparent(), 0.0f, Color::transparent(), 0, Pad{8, 2, 8, 2});
    for (int s = 0; s < Button::STATE_COUNT; s++) {
        b.set_style(Button::State(s), clear);
        b.set_text_color(Button::State(s), MUTED);
    }
    b.set_meta("primary", false);
}

// Starts the entrance of a control inside the tree; the animation is kept under "pop_tween".
static void start_pop(Control& c, double delay) {
    std::shared_ptr<Tween> tween = c.create_tween();
    if (!tween) return;
    // The wait is a step of its own, so it delays the fade and the scaling that follow it.
    if (delay > 0.0) tween->interval(delay);
    tween
        ->property<float>([&c](float a) { c.set_modulate(c.modulate().with_alpha(a)); }, 0.0f, 1.0f,
                          UI::POP_S)
        .set_trans(Trans::QUAD)
        .set_ease(Ease::OUT);
    // Without parallel the scaling would start after the fade and the entrance would last twice
    // POP_S.
    tween->parallel()
        .property<Vec2>([&c](Vec2 s) { c.set_scale(s); }, Vec2(UI::POP_SCALE, UI::POP_SCALE),
                        Vec2(1.0f, 1.0f), UI::POP_S)
        .set_trans(Trans::BACK)
        .set_ease(Ease::OUT);
    c.set_meta_handle("pop_tween", tween);
}

// Can be called again at any time: the running tween is killed first, so that two never write the
// same opacity and scale. The start state is set at once, which keeps the control invisible during
// the delay or until it enters the tree. The opacity ends at 1, whatever it was before.
void UI::pop_in(Control& c, double delay) {
    if (auto running = c.get_meta_handle<Tween>("pop_tween")) running->kill();
    c.remove_meta("pop_tween");
    c.set_modulate(c.modulate().with_alpha(0.0f));
    c.set_scale(Vec2(POP_SCALE, POP_SCALE));
    centre_pivot(c);
    // The tag keeps repeated calls from connecting the resize handler again.
    if (!c.get_meta_bool("pop_pivot")) {
        c.set_meta("pop_pivot", true);
        c.resized.connect(&c, [&c]() { centre_pivot(c); });
    }
    // Only the latest call's entrance runs, also when the control is not in the tree yet.
    const double generation = c.get_meta_number("pop_generation") + 1.0;
    // Each call before the tree entry leaves its own handler. If two of them carry 4 and 5, the
    // tag holds 5 on entry, so the first does nothing and the second starts the entrance.
    c.set_meta("pop_generation", generation);
    if (c.is_inside_tree()) {
        start_pop(c, delay);
        return;
    }
    c.tree_entered.connect_once(&c, [&c, delay, generation]() {
        if (c.get_meta_number("pop_generation") == generation) start_pop(c, delay);
    });
}

void UI::pop_in_blocks(const std::vector<Control*>& blocks, double step) {
    for (size_t i = 0; i < blocks.size(); i++)
        if (blocks[i]) pop_in(*blocks[i], step * double(i));
}

// False while the control still waits to enter the tree, since the tween is stored only by
// start_pop.
bool UI::pop_running(const Control& c) {
    auto tween = c.get_meta_handle<Tween>("pop_tween");
    return tween && tween->is_running();
}
