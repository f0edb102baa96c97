/*
 * Shows a short spoken line in a bubble above a face and points a tail at it. bark sets the text,
 * places the bubble, starts the countdown and makes the face jump; process hides the bubble when
 * time runs out, and a press hides it sooner. place does the layout from bark_fit, bark_rect and
 * tail_for, and leaves tail_x for draw. face_jump and face_shake share the "face_tween" handle, so
 * starting one stops the other.
 */
#include "match/bark_bubble.h"

#include <memory>

#include "platform/draw/canvas.h"
#include "platform/gui/label.h"
#include "platform/scene/input_event.h"
#include "platform/scene/tween.h"
#include "services/t.h"

BarkBubble::BarkBubble() : PanelContainer("BarkBubble") {
    set_style(UI::box(Color::white(), 14.0f, UI::LINE, 2, UI::Pad{10, 6, 10, 6}, 4));
    set_mouse_filter(MouseFilter::STOP);
    auto said = UI::label("", UI::T_SM, UI::INK, "semibold", HAlign::CENTER);
    said->set_name("BarkSaid");
    _said = add(std::move(said));
    hide();
    set_process(true);
}

bool BarkBubble::bark(const std::string& text, Control* face) {
    if (text.empty() || face == nullptr) return false;
    // Held weakly, so a face destroyed before the deferred call makes place return early.
    _face = face->weak_as<Control>();
    _said->set_text(T::t(text));
    // Must come before place, which does nothing while the bubble is hidden.
    show();
    place();
    // Once more when the label has its size.
    call_deferred([this] { place(); });
    UI::pop_in(*this);
    set_pivot_offset(Vec2(tail_x, size().y));
    _left = BARK_S;
    face_jump(*face);
    return true;
}

void BarkBubble::place() {
    Control* face = _face.get();
    if (!is_visible() || face == nullptr) return;
    const BarkFit fit = bark_fit(*_said->font(), _said->text(), PAD);
    _said->set_font_size(fit.size);
    _said->set_wrap(fit.lines > 1 ? Label::Wrap::SMART : Label::Wrap::NONE);
    // Font size, wrapping and width are set before the minimum size is read, since the height
    // depends on them. fit.w includes PAD, so the label gets the rest.
    _said->set_custom_minimum_size(Vec2(fit.w - PAD, 0.0f));
    _said->set_size(Vec2(fit.w - PAD, _said->size().y));
    const Vec2 need = get_combined_minimum_size();
    // The holder's rectangle: the face without its jump or shake.
    Rect2 on_screen = face->global_rect();
    // A face lifted by -6 from y 100 reads 94, and 94 - (-6) gives 100 again, so the deferred call
    // lands on the same spot in mid-jump.
    on_screen.position -= face->position();
    const Rect2 r =
        bark_rect(Vec2(fit.w, need.y), on_screen, UI::viewport_size(*this), UI::safe_area(*this));
    // The rectangle is on screen; the bubble's parent may sit anywhere.
    Vec2 origin;
    if (auto* parent = dynamic_cast<Control*>(get_parent()))
        origin = parent->global_rect().position;
    set_rect(Rect2(r.position - origin, r.size));
    tail_x = tail_for(on_screen.position.x + on_screen.size.x * 0.5f, r.position.x, r.size.x);
    set_pivot_offset(Vec2(tail_x, size().y));
    queue_redraw();
}

// The bubble reaches 22 past the face's centre on the side nearer the screen edge and extends
// towards the middle. With a screen 400 wide, a bubble of 120 and a centre at 300, x is 300 + 22 -
// 120 = 202.
Rect2 BarkBubble::bark_rect(Vec2 need, const Rect2& face, Vec2 vs, const SafeInsets& safe) {
    const float cx = face.position.x + face.size.x * 0.5f;
    float x = cx - 22.0f;
    if (cx > vs.x * 0.5f) x = cx + 22.0f - need.x;
    const float x0 = safe.left + 4.0f;
    const float x1 = vs.x - safe.right - 4.0f - need.x;
    // The inner max keeps the clamp's bounds in order when the bubble is wider than the room; the
    // left margin then wins.
    x = std::clamp(x, x0, std::max(x0, x1));
    const float y = std::max(face.position.y - BARK_TAIL - need.y, safe.top + 4.0f);
    return Rect2(x, y, need.x, need.y);
}

float BarkBubble::tail_for(float anchor_cx, float bubble_x, float w) {
    // A bubble narrower than two insets has both bounds at TAIL_INSET.
    return std::clamp(anchor_cx - bubble_x, TAIL_INSET, std::max(TAIL_INSET, w - TAIL_INSET));
}

void BarkBubble::draw_tail(Canvas& canvas, float tail_x, float height) {
    // Starting 2 above the bottom lets the white fill cover the bubble's lower edge. The tip ends
    // at height + BARK_TAIL, the gap bark_rect leaves above the face.
    const float y = height - 2.0f;
    const Vec2 a(tail_x - 7.0f, y), tip(tail_x, y + BARK_TAIL + 2.0f), b(tail_x + 7.0f, y);
    canvas.polygon({a, tip, b}, Color::white());
    // The outline leaves the top edge open so the tail joins the bubble.
    canvas.polyline({a, tip, b}, UI::LINE, 2.0f, true);
}

void BarkBubble::face_jump(Control& face) {
    // A stopped tween can leave the face off its place, so position and scale are reset before the
    // new one starts.
    if (auto running = face.get_meta_handle<Tween>("face_tween")) running->kill();
    face.set_position(Vec2());
    face.set_pivot_offset(face.size() * 0.5f);
    face.set_scale(Vec2(1.0f, 1.0f));
    std::shared_ptr<Tween> tween = face.create_tween();
    if (!tween) return;
    Control* f = &face;
    auto lift = [f](float y) { f->set_position(Vec2(0.0f, y)); };
    auto grow = [f](float s) { f->set_scale(Vec2(s, s)); };
    tween->property<float>(lift, 0.0f, -6.0f, 0.12).set_trans(Trans::QUAD).set_ease(Ease::OUT);
    tween->parallel().property<float>(grow, 1.0f, 1.15f, 0.12);
    // chain makes the fall wait for the parallel lift and growth to end.
    tween->chain()
        .property<float>(lift, -6.0f, 0.0f, 0.22)
        .set_trans(Trans::BOUNCE)
        .set_ease(Ease::OUT);
    tween->parallel().property<float>(grow, 1.15f, 1.0f, 0.22);
    face.set_meta_handle("face_tween", tween);
}

void BarkBubble::face_shake(Control& face) {
    if (auto running = face.get_meta_handle<Tween>("face_tween")) running->kill();
    face.set_position(Vec2());
    std::shared_ptr<Tween> tween = face.create_tween();
    if (!tween) return;
    Control* f = &face;
    float from = 0.0f;
    // Each swing starts where the last one ended, and the final 0 brings the face back to rest.
    for (const float x : {-3.0f, 3.0f, -2.0f, 2.0f, 0.0f}) {
        tween->property<float>([f](float v) { f->set_position(Vec2(v, 0.0f)); }, from, x, 0.05);
        from = x;
    }
    face.set_meta_handle("face_tween", tween);
}

void BarkBubble::process(double delta) {
    if (!is_visible()) return;
    _left -= delta;
    if (_left <= 0.0) {
        _left = 0.0;
        hide();
    }
}

void BarkBubble::gui_input(const InputEvent& event) {
    if (!event.is_pointer()) return;
    if ((event.kind == InputKind::TOUCH || event.kind == InputKind::MOUSE_BUTTON) &&
        event.pressed) {
        _left = 0.0;
        hide();
    }
    // Moves and releases are consumed too, not just the press that hides the bubble.
    accept_event();
}

void BarkBubble::draw(Canvas& canvas) {
    PanelContainer::draw(canvas);
    draw_tail(canvas, tail_x, size().y);
}
