/*
 * Shows a window onto the first visible child control, which is shifted by two whole-number
 * offsets, and paints bars over it. Pointer events arrive in intercept_pointer and change the
 * offsets through the clamping setters, which move the content and emit scrolled. A layout pass
 * sizes the content first and then pulls the offsets back into the new range. The grabber
 * rectangles are worked out afresh from the sizes and offsets, so hover tests and drawing share
 * one geometry.
 */
#include "platform/gui/scroll_container.h"

#include <algorithm>
#include <cmath>

// Draws the owner's bars; the last child, so it comes over the content.
class ScrollBars : public CanvasItem {
  public:
    // The owner is borrowed: this item is added as a child of that same container, whose private
    // drawing code it calls as a friend.
    explicit ScrollBars(const ScrollContainer* owner) : CanvasItem("ScrollBars"), _owner(owner) {}

  protected:
    void draw(Canvas& canvas) override { _owner->_draw_bars(canvas); }

  private:
    const ScrollContainer* _owner;
};

namespace {
// Shortest grabber, in units.
constexpr float MIN_GRABBER = 16.0f;

bool is_wheel(const InputEvent& e) {
    return e.kind == InputKind::MOUSE_BUTTON && e.pressed &&
           (e.button == MouseButton::WHEEL_UP || e.button == MouseButton::WHEEL_DOWN);
}
bool is_release(const InputEvent& e) {
    return (e.kind == InputKind::TOUCH && !e.pressed) ||
           (e.kind == InputKind::MOUSE_BUTTON && !e.pressed && e.button == MouseButton::LEFT);
}
// A mouse motion counts only while the left button is held; a finger's DRAG event needs no button.
bool is_move(const InputEvent& e) {
    return e.kind == InputKind::DRAG ||
           (e.kind == InputKind::MOUSE_MOTION && (e.button_mask & MOUSE_MASK_LEFT));
}
} // namespace

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
    set_clip_contents(true);
    set_mouse_filter(MouseFilter::STOP);
    _track.bg_color = Color::transparent();
    _track.set_corner_radius_all(3);
    _track.set_content_margin_all(3);
    _grabber.bg_color = Color(0.23f, 0.16f, 0.12f, 0.35f);
    _grabber.set_corner_radius_all(3);
    _grabber.set_content_margin_all(3);
    // All three grabber states start alike, so hovering and dragging look no different until other
    // styles are set.
    _grabber_highlight = _grabber;
    _grabber_pressed = _grabber;
    _bars = add(std::make_unique<ScrollBars>(this));
}

void ScrollContainer::enter_tree() {
    Container::enter_tree();
    _bars->queue_redraw();
}

void ScrollContainer::set_horizontal_scroll_mode(ScrollMode m) {
    _h_mode = m;
    update_minimum_size();
    queue_sort();
}

void ScrollContainer::set_vertical_scroll_mode(ScrollMode m) {
    _v_mode = m;
    update_minimum_size();
    queue_sort();
}

// The bars are a plain CanvasItem and fail the cast, so they are never taken for the content.
// Hiding the first control makes the next visible one the content.
Control* ScrollContainer::content() const {
    for (const auto& child : children()) {
        Control* c = dynamic_cast<Control*>(child.get());
        if (c && c->is_visible()) return c;
    }
    return nullptr;
}

int ScrollContainer::max_scroll_vertical() const {
    const Control* c = content();
    if (!c || _v_mode == ScrollMode::DISABLED) return 0;
    // Rounded up so that the last fraction can be reached: content 100.4 high in a view of 100
    // gives a range of 1, not 0.
    return std::max(0, int(std::ceil(c->size().y - size().y)));
}

int ScrollContainer::max_scroll_horizontal() const {
    const Control* c = content();
    if (!c || _h_mode == ScrollMode::DISABLED) return 0;
    return std::max(0, int(std::ceil(c->size().x - size().x)));
}

void ScrollContainer::set_scroll_vertical(int value) {
    value = std::clamp(value, 0, max_scroll_vertical());
    // A value that clamps to the present offset ends here, so pushing on against either end emits
    // no signal.
    if (value == _scroll_v) return;
    _scroll_v = value;
    _place_content();
    scrolled.emit();
}

void ScrollContainer::set_scroll_horizontal(int value) {
    value = std::clamp(value, 0, max_scroll_horizontal());
    if (value == _scroll_h) return;
    _scroll_h = value;
    _place_content();
    scrolled.emit();
}

// Overwrites the highlight and pressed styles too, so set_grabber_state_styles has to be called
// after this, not before.
void ScrollContainer::set_bar_styles(const StyleBox& track, const StyleBox& grabber) {
    _track = track;
    _grabber = grabber;
    _grabber_highlight = grabber;
    _grabber_pressed = grabber;
    _bars->queue_redraw();
}

void ScrollContainer::set_grabber_state_styles(const StyleBox& highlight, const StyleBox& pressed) {
    _grabber_highlight = highlight;
    _grabber_pressed = pressed;
    _bars->queue_redraw();
}

// Only leaving matters here; the grabber highlight is switched on by the motion events in
// intercept_pointer.
void ScrollContainer::hover_changed(bool hovered) {
    if (hovered || !_over_grabber) return;
    _over_grabber = false;
    _bars->queue_redraw();
}

Vec2 ScrollContainer::get_minimum_size() const {
    Vec2 m;
    if (const Control* c = content()) {
        const Vec2 k = c->get_combined_minimum_size();
        // Just a DISABLED axis passes the content's least size on; an AUTO axis can scroll, so it
        // asks for no room.
        if (_h_mode == ScrollMode::DISABLED) m.x = k.x;
        if (_v_mode == ScrollMode::DISABLED) m.y = k.y;
    }
    return m;
}

// Moves the content without resizing it. The position is the negated offset: a vertical offset of
// 30 puts the content at y = -30.
void ScrollContainer::_place_content() {
    if (Control* c = content())
        place_child(c, Vec2(-float(_scroll_h), -float(_scroll_v)), c->size());
    _bars->queue_redraw();
}

void ScrollContainer::sort_children() {
    // A child added later would be drawn over the bars, so they are moved back to the end before
    // each layout.
    if (_bars->get_index() != get_child_count() - 1) move_child(_bars, -1);
    Control* c = content();
    if (!c) return;
    const Vec2 m = c->get_combined_minimum_size();
    Vec2 s = m;
    if (_h_mode == ScrollMode::DISABLED || (c->h_size_flags() & EXPAND))
        s.x = std::max(m.x, size().x);
    if (_v_mode == ScrollMode::DISABLED || (c->v_size_flags() & EXPAND))
        s.y = std::max(m.y, size().y);
    // On a DISABLED axis this overrides the larger of the two sizes chosen above: the content gets
    // exactly the container's extent, even below its own least size.
    if (_h_mode == ScrollMode::DISABLED) s.x = size().x;
    if (_v_mode == ScrollMode::DISABLED) s.y = size().y;
    // The new size must be set before the clamps, since the max_scroll methods read it from the
    // content. With a view of 300 and an offset of 200, content shrinking to 350 leaves a range of
    // 50, so the offset drops to 50. The fields are written directly, so a layout pass does not
    // emit scrolled.
    place_child(c, c->position(), s);
    _scroll_v = std::clamp(_scroll_v, 0, max_scroll_vertical());
    _scroll_h = std::clamp(_scroll_h, 0, max_scroll_horizontal());
    _place_content();
}

// Returns true for a wheel step that moved the content and for the moves and the release of a
// running drag. A press gives false, because it may still turn out to be a click on a control
// inside.
bool ScrollContainer::intercept_pointer(const InputEvent& e) {
    if (is_wheel(e)) {
        // An eighth of the height per notch: 50 units in a view of 400 at factor 1. The lower
        // bound of 1 keeps tiny factors from rounding down to no movement.
        const int step = std::max(1, int(size().y / 8.0f * e.factor));
        const int before = _scroll_v;
        set_scroll_vertical(_scroll_v + (e.button == MouseButton::WHEEL_UP ? -step : step));
        if (_scroll_v != before) accept_event();
        return _scroll_v != before;
    }
    // Does not return, because the same motion may also carry on a drag below.
    if (e.kind == InputKind::MOUSE_MOTION) {
        const bool over = vertical_grabber_rect().has_point(e.position) ||
                          horizontal_grabber_rect().has_point(e.position);
        if (over != _over_grabber) {
            _over_grabber = over;
            _bars->queue_redraw();
        }
    }
    if (e.is_press()) {
        _tracking = true;
        _dragging = false;
        // A drag is measured from this point and these offsets, not from the previous event, so
        // rounding errors do not add up over many moves.
        _press_at = e.position;
        _press_v = _scroll_v;
        _press_h = _scroll_h;
        return false;
    }
    if (!_tracking) return false;
    if (is_release(e)) {
        _tracking = false;
        if (!_dragging) return false;
        _dragging = false;
        _bars->queue_redraw();
        return true;
    }
    if (!is_move(e)) return false;
    const Vec2 d = e.position - _press_at;
    if (!_dragging) {
        // An axis without overflow cannot start a drag. The test is strict: 8 units are still a
        // click, 9 are a drag.
        const bool v = max_scroll_vertical() > 0 && std::fabs(d.y) > DRAG_THRESHOLD;
        const bool h = max_scroll_horizontal() > 0 && std::fabs(d.x) > DRAG_THRESHOLD;
        if (!v && !h) return false;
        _dragging = true;
        _bars->queue_redraw();
        steal_pointer(e);
    }
    // The content follows the pointer, so the offset runs the other way: a press at offset 100 and
    // a move 30 up (d.y = -30) gives 130.
    set_scroll_vertical(_press_v - int(std::round(d.y)));
    set_scroll_horizontal(_press_h - int(std::round(d.x)));
    return true;
}

// The larger of the two styles' least widths, at least 4; the horizontal bar uses the same figure
// as its height.
float ScrollContainer::_bar_thickness() const {
    return std::max({4.0f, _track.minimum_size().x, _grabber.minimum_size().x});
}

Rect2 ScrollContainer::vertical_grabber_rect() const {
    const Control* c = content();
    if (!c || max_scroll_vertical() <= 0) return Rect2();
    const float t = _bar_thickness();
    // The grabber takes the share of the view that the view takes of the content. A view of 300 on
    // content of 600 gives a length of 150; at offset 150 of 300 it starts at (300 - 150) * 150 /
    // 300 = 75. The early return above also keeps both divisors above zero.
    const float len = std::max(MIN_GRABBER, size().y * size().y / c->size().y);
    const float at = (size().y - len) * float(_scroll_v) / float(max_scroll_vertical());
    return Rect2(size().x - t, at, t, len);
}

Rect2 ScrollContainer::horizontal_grabber_rect() const {
    const Control* c = content();
    if (!c || max_scroll_horizontal() <= 0) return Rect2();
    const float t = _bar_thickness();
    const float len = std::max(MIN_GRABBER, size().x * size().x / c->size().x);
    const float at = (size().x - len) * float(_scroll_h) / float(max_scroll_horizontal());
    return Rect2(at, size().y - t, len, t);
}

void ScrollContainer::_draw_bars(Canvas& canvas) const {
    const float t = _bar_thickness();
    // A drag takes precedence over hovering. The choice is shared, so both bars change style
    // together.
    const StyleBox& grabber = _dragging       ? _grabber_pressed
                              : _over_grabber ? _grabber_highlight
                                              : _grabber;
    const Rect2 v = vertical_grabber_rect();
    if (v.has_area()) {
        canvas.style_box(_track, Rect2(size().x - t, 0, t, size().y));
        canvas.style_box(grabber, v);
    }
    const Rect2 h = horizontal_grabber_rect();
    if (h.has_area()) {
        canvas.style_box(_track, Rect2(0, size().y - t, size().x, t));
        canvas.style_box(grabber, h);
    }
}
