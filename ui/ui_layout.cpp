// The kit's tick discs, switch rows, safe area, viewport size and scroll areas.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/device/display.h"
#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/gui/margin_container.h"
#include "platform/gui/scroll_container.h"
#include "platform/scene/scene_tree.h"
#include "rendering/assets.h"
#include "ui/switch.h"
#include "ui/ui.h"

namespace {
// Draws the tick disc, builds switch rows and scroll areas, and converts the device's safe area
// and viewport into canvas units. The scroll code carries the shared state. hook_scroll_drag keeps
// one ForwardedDrag per area, and hook_tree connects the controls outside that area to follow,
// which reads and updates the record. Once such a drag passes the threshold, the area steals the
// pointer and its own listener feeds the same record until release.
constexpr float PI = std::numbers::pi_v<float>;
}

void UI::draw_tick(Canvas& canvas, Vec2 c, float r, Color color, float ring, Color ink) {
    canvas.circle(c, r, color);
    // The ring's centre line sits a third of its thickness inside the edge, so it slightly
    // overhangs the disc: r 12 and ring 3 put the line at 11 and cover 9.5 to 12.5.
    canvas.arc(c, r - ring / 3.0f, 0.0f, 2.0f * PI, 41, PANEL, ring, true);
    // A visible ink forces the stroked tick in that colour. A fully transparent ink selects the
    // "ui/coche" picture, or a thinner INK stroke when that texture is absent.
    if (ink.a > 0.0f) {
        // Points are fractions of r, so the tick scales with the disc, but its stroke stops
        // shrinking at 2.5: r 10 gives 2.6, r 8 would give 2.08 and is raised.
        canvas.polyline(
            {c + Vec2(-0.45f, 0.02f) * r, c + Vec2(-0.12f, 0.36f) * r, c + Vec2(0.46f, -0.3f) * r},
            ink, std::max(2.5f, 0.26f * r), true, LineJoin::ROUND, LineCap::ROUND);
        return;
    }
    if (std::shared_ptr<Texture> coche = Assets::tex("ui/coche")) {
        const float side = 1.24f * r;
        canvas.texture_rect(coche, Rect2(c - Vec2(side, side) * 0.5f, Vec2(side, side)));
        return;
    }
    canvas.polyline(
        {c + Vec2(-0.42f, 0.0f) * r, c + Vec2(-0.1f, 0.32f) * r, c + Vec2(0.45f, -0.32f) * r}, INK,
        std::max(2.0f, 0.18f * r), true, LineJoin::ROUND, LineCap::ROUND);
}

std::unique_ptr<Button> UI::switch_row(const std::string& title, const std::string& sub, bool on,
                                       std::function<void(bool)> cb, float width) {
    auto row = std::make_unique<Button>("");
    row->set_name("SwitchRow");
    row->set_toggle_mode(true);
    // Set before toggled is connected at the end, so the initial state does not reach cb.
    row->set_pressed(on, false);
    row->set_focus_mode(Control::FocusMode::NONE);
    row->set_font_size(T_BODY);
    const StyleBox clear =
        box(Color::transparent(), 0.0f, Color::transparent(), 0, Pad{0, 0, 0, 0});
    for (int s = 0; s < Button::STATE_COUNT; s++) row->set_style(Button::State(s), clear);

    auto line = std::make_unique<BoxContainer>(false, "Row");
    line->set_separation(12);
    // The line and its text column let the mouse through so that the button behind them receives
    // the press.
    line->set_mouse_filter(Control::MouseFilter::IGNORE);
    line->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    auto column = std::make_unique<BoxContainer>(true, "Texts");
    column->set_separation(0);
    column->set_mouse_filter(Control::MouseFilter::IGNORE);
    column->set_h_size_flags(Control::EXPAND_FILL);
    column->set_v_size_flags(Control::SHRINK_CENTER);
    auto head = label(title, T_BODY, INK, "semibold");
    head->set_name("Title");
    column->add(std::move(head));
    if (!sub.empty()) {
        auto small = label(sub, T_XS, MUTED);
        small->set_name("Subtitle");
        small->set_wrap(Label::Wrap::SMART);
        // A wrapped label needs a width to work out its height. 88 is held back from the row's
        // width, so 360 leaves 272 for the text, and a narrow row stops at 0.
        small->set_custom_minimum_size(Vec2(std::max(0.0f, width - 88.0f), 0.0f));
        column->add(std::move(small));
    }
    line->add(std::move(column));
    auto knob = std::make_unique<Switch>();
    knob->set_on(on);
    knob->set_v_size_flags(Control::SHRINK_CENTER);
    // Ownership moves into the tree here; the raw pointers stay usable because the row owns both
    // objects for the lambdas' lifetime.
    Switch* sw = line->add(std::move(knob));
    BoxContainer* inner = row->add(std::move(line));

    // The button does not measure its children: the row grows with a wrapped subtitle.
    Button* raw = row.get();
    auto fit = [raw, inner]() {
        const float h = std::max(CONTROL_H, inner->get_combined_minimum_size().y);
        // Skipping an unchanged height avoids setting the size again each time the content reports
        // a change.
        if (raw->custom_minimum_size().y != h) raw->set_custom_minimum_size(Vec2(0.0f, h));
    };
    // Called once by hand because the signal reports only later changes.
    fit();
    inner->minimum_size_changed.connect(raw, fit);
    row->toggled.connect(raw, [sw, cb = std::move(cb)](bool now) {
        // The knob moves before cb runs, so the callback sees the switch in its new state. An
        // empty cb is allowed.
        sw->set_on(now);
        if (cb) cb(now);
    });
    return row;
}

SafeInsets UI::insets_of(Rect2 safe_px, Vec2 window_px, Vec2 scale, float minimum) {
    SafeInsets in{minimum, minimum, minimum, minimum};
    // Also guards the divisions below: an empty safe rectangle or a zero scale yields the plain
    // minimum on each side.
    if (safe_px.size.x <= 0.0f || safe_px.size.y <= 0.0f || scale.x <= 0.0f || scale.y <= 0.0f)
        return in;
    // Each inset is the gap between window and safe area, divided by the scale. With a 1080x2400
    // window, a safe area from y 90 to 2340, scale 2 and minimum 16, top is 45, bottom is 30, and
    // the sides stay at 16.
    in.left = std::max(minimum, safe_px.position.x / scale.x);
    in.top = std::max(minimum, safe_px.position.y / scale.y);
    in.right = std::max(minimum, (window_px.x - safe_px.end().x) / scale.x);
    in.bottom = std::max(minimum, (window_px.y - safe_px.end().y) / scale.y);
    return in;
}

SafeInsets UI::safe_area(const Control& ctl, float minimum) {
    SceneTree* tree = ctl.get_tree();
    // Outside a tree, or on a headless display, there is no screen to measure, so the minimum is
    // used.
    if (!tree || tree->display().is_headless())
        return SafeInsets{minimum, minimum, minimum, minimum};
    const Display& display = tree->display();
    const float s = tree->viewport().scale;
    return insets_of(display.safe_area(), display.window_size(), Vec2(s, s), minimum);
}

Vec2 UI::viewport_size(const Control& ctl) {
    SceneTree* tree = ctl.get_tree();
    if (!tree) return BASE;
    const Vec2 size = tree->viewport_size();
    // One short axis replaces the whole size: 199x800 returns BASE, not 200x800.
    return size.x < 200.0f || size.y < 200.0f ? BASE : size;
}

std::unique_ptr<ScrollContainer> UI::scrollable(std::unique_ptr<Control> body, bool h_auto) {
    auto sc = std::make_unique<ScrollContainer>("Scroll");
    sc->set_h_size_flags(Control::EXPAND_FILL);
    sc->set_v_size_flags(Control::EXPAND_FILL);
    sc->set_horizontal_scroll_mode(h_auto ? ScrollContainer::ScrollMode::AUTO
                                          : ScrollContainer::ScrollMode::DISABLED);
    auto margins = std::make_unique<MarginContainer>("Margins");
    margins->set_h_size_flags(Control::EXPAND_FILL);
    margins->set_margin(Control::SIDE_LEFT, 16);
    margins->set_margin(Control::SIDE_RIGHT, 16);
    margins->set_mouse_filter(Control::MouseFilter::IGNORE);
    // Taken before the move below, after which body is null.
    Control* content = body.get();
    margins->add_child(std::move(body));
    sc->add(std::move(margins));
    // The body is already inside the area, so hook_tree connects none of it; the call registers
    // the area's drag record and listener.
    if (content) hook_scroll_drag(*sc, *content);
    style_scroll(*sc);
    return sc;
}

void UI::style_scroll(ScrollContainer& sc) {
    const Pad three{3, 3, 3, 3};
    const StyleBox track = box(Color::transparent(), 3, Color::transparent(), 0, three);
    sc.set_bar_styles(track, box(KRAFT, 3, Color::transparent(), 0, three));
    const StyleBox dark = box(KRAFT.darkened(0.15f), 3, Color::transparent(), 0, three);
    sc.set_grabber_state_styles(dark, dark);
}

namespace {

// A drag that began on a control outside its scroll area and scrolls that area.
struct ForwardedDrag {
    // Set from a press until its release; moves are ignored without it.
    bool tracking = false;
    // Set once the drag passes the threshold and the area has taken the pointer; it implies
    // tracking.
    bool dragging = false;
    Vec2 start; // canvas units
    // Scroll offset at the press, against which each move is measured, so rounding errors do not
    // add up.
    int start_v = 0;
};

// Mouse motion counts only while the left button is held, so hovering does not scroll.
bool is_move(const InputEvent& e) {
    return e.kind == InputKind::DRAG ||
           (e.kind == InputKind::MOUSE_MOTION && (e.button_mask & MOUSE_MASK_LEFT));
}

bool is_release(const InputEvent& e) {
    return (e.kind == InputKind::TOUCH && !e.pressed) ||
           (e.kind == InputKind::MOUSE_BUTTON && !e.pressed && e.button == MouseButton::LEFT);
}

// Follows a forwarded drag: `from` is the control that sees the event, in its units.
void follow(ScrollContainer& sc, ForwardedDrag& drag, const Control& from, const InputEvent& e) {
    // Canvas units let positions from different controls be compared, which matters when the
    // area's listener takes over from the control that saw the press.
    const Vec2 at = from.global_transform().xform(e.position);
    if (e.is_press()) {
        // A new press overwrites the whole record, so a gesture whose release was never seen
        // leaves nothing behind.
        drag = ForwardedDrag{true, false, at, sc.scroll_vertical()};
        return;
    }
    if (!drag.tracking) return;
    if (is_release(e)) {
        drag.tracking = false;
        drag.dragging = false;
        return;
    }
    if (!is_move(e)) return;
    const float dy = at.y - drag.start.y;
    if (!drag.dragging) {
        // Until the finger has moved further than the threshold the press still belongs to the
        // control, so a tap works as usual. An area with nothing to scroll never takes the
        // gesture.
        if (sc.max_scroll_vertical() <= 0 || std::fabs(dy) <= ScrollContainer::DRAG_THRESHOLD)
            return;
        drag.dragging = true;
        // The area takes the rest of the gesture: the press under the finger is cancelled.
        InputEvent local = e;
        // The event arrives in the units of the observed control and must be restated in the
        // area's own before it is handed over.
        local.position = sc.global_transform().inverse().xform(at);
        sc.steal_pointer(local);
    }
    // Content follows the finger, hence the minus: from offset 100, moving up 30 gives dy -30 and
    // offset 130.
    sc.set_scroll_vertical(drag.start_v - int(std::round(dy)));
}

// Walks c and its Control descendants. The area and its content are left out, and the
// is_connected_to check makes repeated calls harmless, since a second connection would run follow
// twice per event.
void hook_tree(ScrollContainer& sc, Control& c, const std::shared_ptr<ForwardedDrag>& drag) {
    if (!sc.is_ancestor_of(&c) && &c != &sc && !c.input_observed.is_connected_to(&sc)) {
        Control* from = &c;
        c.input_observed.connect(
            &sc, [&sc, from, drag](const InputEvent& e) { follow(sc, *drag, *from, e); });
    }
    for (const auto& child : c.children())
        if (Control* cc = dynamic_cast<Control*>(child.get())) hook_tree(sc, *cc, drag);
}

} // namespace

void UI::hook_scroll_drag(ScrollContainer& sc, Control& n) {
    // Controls inside the area need nothing: the area scrolls on drags over its content and
    // cancels the press of the control under the finger. A drag that starts outside it is
    // forwarded; once it steals the pointer, the area's own listener follows it.
    static std::vector<std::pair<Weak<ScrollContainer>, std::shared_ptr<ForwardedDrag>>> areas;
    // Entries whose area has been destroyed are dropped first, so the list does not grow as
    // screens come and go.
    std::erase_if(areas, [](const auto& a) { return !a.first; });
    std::shared_ptr<ForwardedDrag> drag;
    for (const auto& [area, d] : areas)
        if (area.get() == &sc) drag = d;
    // The record and the area's listener are created once per area; later calls reuse them, so
    // controls hooked at different times share one gesture.
    if (!drag) {
        drag = std::make_shared<ForwardedDrag>();
        areas.emplace_back(sc.weak_as<ScrollContainer>(), drag);
        sc.input_observed.connect(&sc, [&sc, drag](const InputEvent& e) {
            // Drags that begin inside the area never set dragging, so they are left to its own
            // scrolling.
            if (drag->dragging) follow(sc, *drag, sc, e);
        });
    }
    hook_tree(sc, n, drag);
}

std::vector<Vec2> UI::ellipse(Vec2 c, float rx, float ry, int n) {
    std::vector<Vec2> pts;
    // The clamp keeps a negative n from becoming a huge reservation; n of 0 or less returns an
    // empty list.
    pts.reserve(size_t(std::max(0, n)));
    for (int i = 0; i < n; i++) {
        // Dividing by n leaves the first point unrepeated: n 4 gives 0, 90, 180 and 270 degrees,
        // starting at c + (rx, 0).
        const float a = 2.0f * PI * float(i) / float(n);
        pts.push_back(c + Vec2(rx * std::cos(a), ry * std::sin(a)));
    }
    return pts;
}
