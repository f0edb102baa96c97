/*
 * Runs a modal panel over a dimmed backdrop: it builds the control tree once, then lays out,
 * slides, drags and closes it. `open` defers its work by a frame; `_lay_out` then measures the
 * body, picks a rectangle by mode and stores the resting y that slides and swipes work from. The
 * running tween lives in `_anim`, and `_stop` has to end it before something else moves the panel.
 * `_generation` goes up in `open`, `close` and `close_now`, so an opening deferred before that
 * gives up.
 */
#include "ui/sheet.h"

#include <algorithm>

#include "platform/gui/box_container.h"
#include "platform/gui/color_rect.h"
#include "platform/gui/label.h"
#include "platform/gui/margin_container.h"
#include "platform/gui/panel_container.h"
#include "platform/gui/scroll_container.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/tween.h"
#include "ui/handle_row.h"
#include "ui/tape.h"

namespace {

bool is_release(const InputEvent& e) {
    return (e.kind == InputKind::TOUCH && !e.pressed) ||
           (e.kind == InputKind::MOUSE_BUTTON && !e.pressed && e.button == MouseButton::LEFT);
}

bool is_move(const InputEvent& e) {
    return e.kind == InputKind::DRAG ||
           (e.kind == InputKind::MOUSE_MOTION && (e.button_mask & MOUSE_MASK_LEFT));
}

} // namespace

Sheet::Sheet() : Control("Sheet") {
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::STOP);
    set_visible(false);
    _build();
}

Sheet::~Sheet() = default;

// Builds the tree once; modes later change sizes, styles and visibility. The raw pointers kept
// here point into controls the tree owns. The backdrop is added before the panel so that it is
// drawn behind it.
void Sheet::_build() {
    auto d = std::make_unique<ColorRect>(UI::DIM, "Dim");
    d->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    // Ignoring the pointer lets a tap on the backdrop reach the sheet's own `gui_input`, which
    // closes it.
    d->set_mouse_filter(MouseFilter::IGNORE);
    dim = add(std::move(d));

    auto p = std::make_unique<PanelContainer>("Panel");
    StyleBox style = UI::box(UI::PANEL, 0, UI::LINE, 1, UI::Pad{0, 0, 0, 0}, 10);
    style.corner_radius[StyleBox::TOP_LEFT] = int(TOP_RADIUS);
    style.corner_radius[StyleBox::TOP_RIGHT] = int(TOP_RADIUS);
    p->set_style(style);
    p->set_mouse_filter(MouseFilter::STOP);
    auto column = std::make_unique<BoxContainer>(true, "Column");
    column->set_separation(0);
    column->set_mouse_filter(MouseFilter::IGNORE);

    auto row = std::make_unique<HandleRow>();
    row->set_custom_minimum_size(Vec2(0, HANDLE_H));
    row->on_pointer = [this](const InputEvent& e) { _on_handle(e); };
    auto t = UI::title("", UI::T_LG, UI::INK, HAlign::CENTER);
    t->set_name("Title");
    t->set_v_align(Label::VAlign::TOP);
    t->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    t->set_offset(SIDE_TOP, 12);
    title_label = row->add(std::move(t));
    handle = column->add(std::move(row));

    auto sc = std::make_unique<ScrollContainer>("Scroll");
    sc->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    sc->set_custom_minimum_size(Vec2(0, 10));
    UI::style_scroll(*sc);
    auto m = std::make_unique<MarginContainer>("Margins");
    m->set_h_size_flags(EXPAND_FILL);
    m->set_margin(SIDE_LEFT, PAD_X);
    m->set_margin(SIDE_RIGHT, PAD_X);
    m->set_mouse_filter(MouseFilter::IGNORE);
    auto b = std::make_unique<BoxContainer>(true, "Body");
    b->set_separation(8);
    b->set_h_size_flags(EXPAND_FILL);
    b->set_mouse_filter(MouseFilter::IGNORE);
    body = m->add(std::move(b));
    _margins = sc->add(std::move(m));
    scroll = column->add(std::move(sc));

    auto pad = std::make_unique<Control>("Pad");
    pad->set_mouse_filter(MouseFilter::IGNORE);
    auto tape = std::make_unique<UI::Tape>();
    tape->set_name("CardTape");
    // With all four anchors at 1, offsets count from the pad's bottom right corner: the tape is 96
    // wide (-86 to 10) and 24 high (-14 to 10), and sticks out 10 both ways.
    for (int side : {SIDE_LEFT, SIDE_TOP, SIDE_RIGHT, SIDE_BOTTOM}) tape->set_anchor(side, 1.0f);
    tape->set_offset(SIDE_LEFT, -86);
    tape->set_offset(SIDE_RIGHT, 10);
    tape->set_offset(SIDE_TOP, -14);
    tape->set_offset(SIDE_BOTTOM, 10);
    tape->set_visible(false);
    _tape = pad->add(std::move(tape));
    _pad = column->add(std::move(pad));
    p->add(std::move(column));
    panel = add(std::move(p));
}

// The height follows the content up to a limit, past which the scroll area stops growing. With a
// 720 x 1280 viewport, no insets and 300 of content, h = 48 + 300 + 12 = 360, w = 560, x = 80 and
// y = 920. With 2000 of content h stops at 1256 and scrollH at 1196.
SheetLayout Sheet::layout(Vec2 vs, SafeInsets safe, float content_h, float max_w) {
    SheetLayout l;
    const float pad_b = safe.bottom + 12;
    const float max_h = vs.y - safe.top - 24;
    l.h = std::min(max_h, HANDLE_H + content_h + pad_b);
    l.w = std::min(max_w, vs.x - safe.left - safe.right);
    l.x = (vs.x - l.w) / 2;
    l.y = vs.y - l.h;
    l.scrollH = l.h - HANDLE_H - pad_b;
    return l;
}

// For 720 x 1280 without insets and 300 of content, h = 48 + 300 + 16 = 364, w = 440, x = 140 and
// y = 76 + (1280 - 76 - 364) / 2 = 496.
SheetLayout Sheet::card_layout(Vec2 vs, SafeInsets safe, float content_h) {
    SheetLayout l;
    const float avail_h = vs.y - safe.top - safe.bottom;
    l.w = std::min(CARD_W, vs.x - safe.left - safe.right - 32);
    l.h = std::min(avail_h - CARD_TOP - 8, HANDLE_H + content_h + CARD_PAD_B);
    l.y = safe.top + CARD_TOP + std::max(0.0f, (avail_h - CARD_TOP - l.h) / 2);
    l.x = safe.left + (vs.x - safe.left - safe.right - l.w) / 2;
    l.scrollH = l.h - HANDLE_H - CARD_PAD_B;
    return l;
}

// FULL wins over the card flag, but only when `full_rect` has a usable width; with an unset
// rectangle the card flag decides.
SheetMode Sheet::mode() const {
    if (full && full_rect.size.x > 10) return SheetMode::FULL;
    return card ? SheetMode::CARD : SheetMode::BOTTOM;
}

Vec2 Sheet::_viewport() const {
    return UI::viewport_size(*this);
}

// Call this before setting `wide` or `tight`, which it would undo. `card` and `full` keep their
// values, so whoever reuses the sheet sets them.
void Sheet::clear_body() {
    wide = false;
    tight = false;
    // The corner control hangs in the title row, where the body loop below would not find it.
    if (Control* c = _corner.get(); c && c->get_parent()) {
        _trash.push_back(c->get_parent()->remove_child(c));
    }
    _corner.reset();
    while (body->get_child_count() > 0)
        _trash.push_back(body->remove_child(body->get_child(body->get_child_count() - 1)));
    // Freed once the current event is over: a button of the body may be what called this.
    if (is_inside_tree())
        next_frame([this]() { _trash.clear(); });
    else
        _trash.clear();
}

// A null control leaves the present corner in place. A replaced one is not destroyed here but
// waits in `_trash`, which `clear_body` has emptied.
void Sheet::set_corner(std::unique_ptr<Control> b) {
    if (!b) return;
    if (Control* old = _corner.get(); old && old->get_parent())
        _trash.push_back(old->get_parent()->remove_child(old));
    b->set_anchor(SIDE_LEFT, 1.0f);
    b->set_anchor(SIDE_RIGHT, 1.0f);
    b->set_anchor(SIDE_TOP, 0.0f);
    b->set_anchor(SIDE_BOTTOM, 0.0f);
    b->set_offset(SIDE_LEFT, -(PAD_X + 44));
    b->set_offset(SIDE_RIGHT, -PAD_X);
    b->set_offset(SIDE_TOP, 4);
    b->set_offset(SIDE_BOTTOM, 48);
    _corner = handle->add(std::move(b))->weak_as<Control>();
}

// Reads the mode flags, so set them first. Content height is passed as 0 because no width depends
// on it. At 720 without insets a bottom sheet gives 560 - 32 = 528, a card 440 - 32 = 408.
float Sheet::body_width() const {
    const Vec2 vs = _viewport();
    const SafeInsets safe = UI::safe_area(*this, 0);
    switch (mode()) {
    case SheetMode::FULL:
        return full_rect.size.x - 2 * PAD_X;
    case SheetMode::CARD:
        return card_layout(vs, safe, 0).w - 2 * PAD_X;
    case SheetMode::BOTTOM:
        break;
    }
    return layout(vs, safe, 0, wide ? WIDE_W : MAX_W).w - 2 * PAD_X;
}

void Sheet::_style_mode() {
    handle->set_grabber(!card);
    _tape->set_visible(card);
    title_label->set_font_size(card ? UI::T_XL : UI::T_LG);
    title_label->set_offset(SIDE_TOP, card ? 6 : 12);
}

// Title row, scroll area and pad must add up to the panel's height, as the column has no gaps. It
// leaves the panel at rest, so an opening slide has to move it off screen afterwards.
void Sheet::_lay_out() {
    const Vec2 vs = _viewport();
    const SafeInsets safe = UI::safe_area(*this, 0);
    const float content_h = body->get_combined_minimum_size().y + 4;
    const SheetMode m = mode();
    SheetLayout l;
    float pad = 0;
    if (m == SheetMode::FULL) {
        l.x = full_rect.position.x;
        l.y = full_rect.position.y;
        l.w = full_rect.size.x;
        l.h = full_rect.size.y;
        pad = 12;
        l.scrollH = l.h - HANDLE_H - pad;
    } else if (m == SheetMode::CARD) {
        l = card_layout(vs, safe, content_h);
        pad = CARD_PAD_B;
    } else {
        l = layout(vs, safe, content_h, wide ? WIDE_W : MAX_W);
        pad = safe.bottom + 12;
        // Drops the 12 below the content while the bottom edge and scrollH stay: h 360 at y 920
        // becomes 348 at y 932.
        if (tight) {
            pad = safe.bottom;
            l.h -= 12;
            l.y += 12;
        }
    }
    _margins->set_v_size_flags(m == SheetMode::FULL ? EXPAND_FILL : FILL);
    auto* p = static_cast<PanelContainer*>(panel);
    const int bottom = m == SheetMode::BOTTOM ? 0 : int(TOP_RADIUS);
    p->edit_style().corner_radius[StyleBox::BOTTOM_LEFT] = bottom;
    p->edit_style().corner_radius[StyleBox::BOTTOM_RIGHT] = bottom;
    _pad->set_custom_minimum_size(Vec2(0, pad));
    // A low `full_rect` can make scrollH negative: a height of 50 gives 50 - 48 - 12 = -10, taken
    // as 0.
    scroll->set_custom_minimum_size(Vec2(0, std::max(0.0f, l.scrollH)));
    panel->set_custom_minimum_size(Vec2(l.w, l.h));
    panel->set_size(Vec2(l.w, l.h));
    panel->set_position(Vec2(l.x, l.y));
    _rest_y = l.y;
    // Set after the size, so that a card scales about its current centre.
    panel->set_pivot_offset(panel->size() * 0.5f);
    UI::hook_scroll_drag(*scroll, *body);
}

void Sheet::_set_dim(float a) {
    dim->set_modulate(Color(1, 1, 1, a));
}

void Sheet::_set_panel_y(float y) {
    panel->set_position(Vec2(panel->position().x, y));
}

void Sheet::_stop() {
    if (_anim) _anim->kill();
    _anim.reset();
}

void Sheet::_start(std::shared_ptr<Tween> tween) {
    _anim = std::move(tween);
}

// `is_open` is true from this call on, though panel and backdrop are still transparent. Two calls
// in one frame start one animation: with generations 5 and 6, the first callback finds 5 != 6 and
// returns.
void Sheet::open(const std::string& title) {
    title_label->set_text(title);
    set_visible(true);
    dim->set_visible(!full);
    _set_dim(0);
    // Unseen until its layout: the content added for it has no size yet.
    panel->set_modulate(Color(1, 1, 1, 0));
    _style_mode();
    _stop();
    _closing = false;
    const uint64_t generation = ++_generation;
    next_frame([this, generation]() {
        // A later close, close_now or open owns the sheet now.
        if (generation != _generation || !is_inside_tree() || !is_visible()) return;
        _lay_out();
        std::shared_ptr<Tween> tw = create_tween();
        tw->set_parallel(true);
        if (card) {
            panel->set_scale(Vec2(0.9f, 0.9f));
            tw->property<Vec2>([this](Vec2 s) { panel->set_scale(s); }, Vec2(0.9f, 0.9f),
                               Vec2(1, 1), SLIDE_S)
                .set_trans(Trans::BACK)
                .set_ease(Ease::OUT);
            tw->property<float>([this](float a) { panel->set_modulate(Color(1, 1, 1, a)); }, 0.0f,
                                1.0f, 0.6 * SLIDE_S);
        } else {
            // A card that closed earlier left the scale at 0.92, which a sliding panel must not
            // inherit.
            panel->set_scale(Vec2(1, 1));
            panel->set_modulate(Color(1, 1, 1, 1));
            const float bottom = _viewport().y;
            _set_panel_y(bottom);
            tw->property<float>([this](float y) { _set_panel_y(y); }, bottom, _rest_y, SLIDE_S)
                .set_trans(Trans::CUBIC)
                .set_ease(Ease::OUT);
        }
        tw->property<float>([this](float a) { _set_dim(a); }, 0.0f, 1.0f, SLIDE_S);
        _start(tw);
    });
}

// Does nothing when hidden or already closing, so repeated taps give one `closed`. The tweens
// start from the current position, scale and opacity, so cutting into an opening or a swipe causes
// no jump.
void Sheet::close() {
    if (!is_visible() || _closing) return;
    _stop();
    _closing = true;
    ++_generation;
    _press_y = -1;
    // Without a tree there is no animation to wait for, so `closed` is emitted within this call.
    if (!is_inside_tree()) {
        _finish_close();
        return;
    }
    std::shared_ptr<Tween> tw = create_tween();
    tw->set_parallel(true);
    if (card) {
        tw->property_from_current<Vec2>([this]() { return panel->scale(); },
                                        [this](Vec2 s) { panel->set_scale(s); }, Vec2(0.92f, 0.92f),
                                        CLOSE_S)
            .set_trans(Trans::CUBIC)
            .set_ease(Ease::IN);
        tw->property_from_current<float>(
            [this]() { return panel->modulate().a; },
            [this](float a) { panel->set_modulate(Color(1, 1, 1, a)); }, 0.0f, CLOSE_S);
    } else {
        tw->property_from_current<float>([this]() { return panel->position().y; },
                                         [this](float y) { _set_panel_y(y); }, _viewport().y,
                                         CLOSE_S)
            .set_trans(Trans::CUBIC)
            .set_ease(Ease::IN);
    }
    tw->property_from_current<float>([this]() { return dim->modulate().a; },
                                     [this](float a) { _set_dim(a); }, 0.0f, CLOSE_S);
    tw->chain().callback([this]() { _finish_close(); });
    _start(tw);
}

// The signal comes last so that a listener may `open` the sheet again; emitted earlier, the lines
// after it would hide the reopened sheet.
void Sheet::_finish_close() {
    _anim.reset();
    _closing = false;
    set_visible(false);
    closed.emit();
}

// The tween is stopped first so that a half-done `close` does not reach `_finish_close` and emit
// twice. A hidden sheet emits nothing, but one opened in this same frame is already visible and
// does.
void Sheet::close_now() {
    _stop();
    ++_generation;
    _closing = false;
    _press_y = -1;
    if (!is_visible()) return;
    set_visible(false);
    closed.emit();
}

// A running opening or spring-back is cut to its end state, since its target came from the old
// layout.
void Sheet::relayout() {
    if (!is_visible() || _closing) return;
    _style_mode();
    if (_anim && _anim->is_running()) {
        _stop();
        _set_dim(1);
        panel->set_scale(Vec2(1, 1));
        panel->set_modulate(Color(1, 1, 1, 1));
    }
    _lay_out();
    _set_panel_y(_rest_y);
}

// Pointer events are accepted even when nothing is done with them, so a card swallows outside taps
// and stays open.
void Sheet::gui_input(const InputEvent& event) {
    if (!event.is_pointer()) return;
    accept_event();
    if (card) return;
    if (is_release(event) && !event.cancelled) close();
}

void Sheet::_on_handle(const InputEvent& e) {
    if (card || _closing || !is_visible()) return;
    // Measured in global coordinates: the row moves with the panel, so a local y would shift while
    // the panel follows the finger.
    const float y = handle->global_transform().xform(e.position).y;
    const double now = get_tree() ? double(get_tree()->clock().ticks_usec()) / 1000.0 : 0.0;
    if (e.is_press()) {
        _press_y = y;
        _drag = 0;
        _last_y = y;
        _last_ms = now;
        _speed = 0;
        if (_anim) {
            // Caught while opening: the panel stays under the finger, fully shown.
            _stop();
            _set_dim(1);
            panel->set_modulate(Color(1, 1, 1, 1));
        }
        return;
    }
    if (_press_y < 0) return;
    if (is_move(e)) {
        // An upward pull counts as 0, which keeps the panel from rising above `_rest_y`.
        _drag = std::max(0.0f, y - _press_y);
        // Two moves at the same instant would divide by zero; the earlier speed then stands.
        if (now > _last_ms) _speed = float((y - _last_y) / ((now - _last_ms) / 1000.0));
        _last_y = y;
        _last_ms = now;
        _set_panel_y(_rest_y + _drag);
        return;
    }
    if (!is_release(e)) return;
    _press_y = -1;
    // Distance or speed alone is enough: 12 px over the last 16 ms is 750 px per second, above
    // 600, and closes after a short pull.
    if (_drag >= SWIPE_PX || _speed >= SWIPE_V) {
        close();
        return;
    }
    std::shared_ptr<Tween> tw = create_tween();
    tw->property_from_current<float>([this]() { return panel->position().y; },
                                     [this](float v) { _set_panel_y(v); }, _rest_y, CLOSE_S)
        .set_trans(Trans::CUBIC)
        .set_ease(Ease::OUT);
    _start(tw);
}
