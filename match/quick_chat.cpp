/*
 * Lets the two players of an online match exchange preset phrases and faces, each shown for a
 * while in a speech bubble. A choice in the panel goes through send, which shows the player's own
 * bubble only once the link has taken the message; an incoming index goes through receive to the
 * other bubble. setup must run first, as it builds the controls and connects the link. One
 * timestamp, _last_send, limits the sending rate and greys out the button. Positions are worked
 * out in viewport coordinates and converted just before they are set.
 */
#include "match/quick_chat.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/quick.h"
#include "match/bark_bubble.h"
#include "match/game.h"
#include "platform/draw/canvas.h"
#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/grid_container.h"
#include "platform/gui/label.h"
#include "platform/scene/input_event.h"
#include "platform/scene/scene_tree.h"
#include "services/online.h"
#include "services/save.h"
#include "services/sfx.h"
#include "services/t.h"
#include "ui/ui.h"

namespace {

constexpr Color FACE_BODY = Color::hex(0xF4F1FA);
constexpr float PI = 3.14159265358979f;

// An arc of a number of segments, clockwise on screen from a to b half turns.
void arc(Canvas& canvas, Vec2 c, float r, float a, float b, int segments, float w) {
    // With y growing downwards, 0 to 1 is the lower half of the circle, a smile, and 1 to 2 the
    // upper half. The canvas takes a number of points, one more than the segments.
    canvas.arc(c, r, a * PI, b * PI, segments + 1, UI::INK, w, true);
}

} // namespace

// Face.

QuickChat::Face::Face(std::string mood, std::string name) : Control(std::move(name)) {
    _mood = std::move(mood);
    set_mouse_filter(MouseFilter::IGNORE);
}

void QuickChat::Face::set_mood(const std::string& mood) {
    // The same mood again costs no redraw. A name that draw does not know gives the plain smiling
    // face.
    if (mood == _mood) return;
    _mood = mood;
    queue_redraw();
}

void QuickChat::Face::draw(Canvas& canvas) {
    const float s = std::min(size().x, size().y);
    if (s <= 0.0f) return;
    const Vec2 c = size() * 0.5f;
    // All features are fractions of r or s, so the face scales with its control.
    const float r = 0.42f * s;

    // The body: a ghost with a zigzag hem.
    std::vector<Vec2> body;
    body.reserve(21);
    const Vec2 head(c.x, c.y - 0.1f * r);
    for (int k = 0; k <= 12; ++k) {
        // Goes from the left side over the top to the right: k = 0 is at half a turn, and k = 6 is
        // the topmost point, at r above the head's centre.
        const float a = PI + PI * float(k) / 12.0f;
        body.emplace_back(head.x + r * std::cos(a), head.y + r * std::sin(a));
    }
    const float hem = c.y + 0.95f * r;
    body.emplace_back(c.x + r, hem);
    // Walks back from right to left in steps of r / 3. Odd points rise by 0.22 * r and even ones
    // stay on the hem, which gives three notches between the two corners.
    for (int k = 1; k <= 5; ++k)
        body.emplace_back(c.x + r - float(k) * 2.0f * r / 6.0f, hem - (k % 2 ? 0.22f * r : 0.0f));
    body.emplace_back(c.x - r, hem);
    canvas.polygon(body, FACE_BODY);
    canvas.polyline(body, UI::LINE, std::max(1.0f, 0.04f * s), true, LineJoin::MITER, LineCap::BUTT,
                    true);

    // The features.
    const float w = std::max(1.5f, 0.07f * s);
    const float ey = c.y - 0.2f * r, ex = 0.38f * r, my = c.y + 0.32f * r;
    const Color ink = UI::INK;
    // Each eye is drawn once per side, and side mirrors the x offsets. For "triste" the inner end
    // of the brow is the higher one; for "fache" it is the lower one, so the brows slope towards
    // the middle.
    for (const float side : {-1.0f, 1.0f}) {
        const float x = c.x + side * ex;
        if (_mood == "rieur") {
            arc(canvas, Vec2(x, ey + 0.06f * r), 0.16f * r, 1.0f, 2.0f, 10, w);
        } else if (_mood == "surpris") {
            canvas.circle(Vec2(x, ey), 0.14f * r, ink);
        } else if (_mood == "triste") {
            canvas.circle(Vec2(x, ey + 0.04f * r), 0.1f * r, ink);
            canvas.line(Vec2(c.x + side * 0.55f * ex, ey - 0.16f * r),
                        Vec2(c.x + side * 1.4f * ex, ey - 0.04f * r), ink, 0.8f * w);
        } else if (_mood == "fache") {
            canvas.circle(Vec2(x, ey + 0.06f * r), 0.1f * r, ink);
            canvas.line(Vec2(c.x + side * 1.45f * ex, ey - 0.2f * r),
                        Vec2(c.x + side * 0.45f * ex, ey - 0.06f * r), ink, w);
        } else if (_mood == "endormi") {
            arc(canvas, Vec2(x, ey - 0.02f * r), 0.15f * r, 0.0f, 1.0f, 10, w);
        } else {
            canvas.circle(Vec2(x, ey), 0.11f * r, ink);
        }
    }
    if (_mood == "rieur") {
        canvas.polygon({Vec2(c.x - 0.34f * r, my - 0.08f * r),
                        Vec2(c.x + 0.34f * r, my - 0.08f * r), Vec2(c.x, my + 0.3f * r)},
                       ink);
    } else if (_mood == "surpris") {
        // A closed ring of 16 segments, so no seam shows where it starts.
        std::vector<Vec2> ring;
        ring.reserve(16);
        const Vec2 o(c.x, my + 0.04f * r);
        for (int k = 0; k < 16; ++k) {
            const float a = 2.0f * PI * float(k) / 16.0f;
            ring.emplace_back(o.x + 0.15f * r * std::cos(a), o.y + 0.15f * r * std::sin(a));
        }
        canvas.polyline(ring, ink, w, true, LineJoin::ROUND, LineCap::BUTT, true);
    } else if (_mood == "triste") {
        // Part of the upper half, so the mouth curves down; its centre is lowered to keep the
        // curve at mouth height.
        arc(canvas, Vec2(c.x, my + 0.2f * r), 0.22f * r, 1.15f, 1.85f, 10, w);
    } else if (_mood == "fache") {
        canvas.line(Vec2(c.x - 0.22f * r, my + 0.06f * r), Vec2(c.x + 0.22f * r, my + 0.06f * r),
                    ink, w);
    } else if (_mood == "endormi") {
        canvas.circle(Vec2(c.x, my + 0.04f * r), 0.07f * r, ink);
        const Vec2 z = c + Vec2(0.55f * r, -0.95f * r);
        const float zs = 0.28f * r;
        canvas.polyline({z, z + Vec2(zs, 0), z + Vec2(0, zs), z + Vec2(zs, zs)}, ink, 0.8f * w);
    } else {
        arc(canvas, Vec2(c.x, my - 0.08f * r), 0.24f * r, 0.15f, 0.85f, 12, w);
    }
}

// Bubble.

QuickChat::Bubble::Bubble(int side_) : PanelContainer("QuickBubble" + std::to_string(side_)) {
    side = side_;
    set_style(UI::box(Color::white(), 14.0f, UI::LINE, 2, UI::Pad{12, 6, 12, 6}, 3));
    set_mouse_filter(MouseFilter::IGNORE);
    auto label = UI::label("", UI::T_SM, UI::INK, "semibold", HAlign::CENTER);
    label->set_name("QuickSaid");
    said = add(std::move(label));
    auto f = std::make_unique<Face>("content", "QuickSaidFace");
    f->set_custom_minimum_size(Vec2(FACE_PX, FACE_PX));
    face = add(std::move(f));
    hide();
}

void QuickChat::Bubble::draw(Canvas& canvas) {
    // The panel is painted first, so the tail lies over its lower border.
    PanelContainer::draw(canvas);
    BarkBubble::draw_tail(canvas, tail_x, size().y);
}

// QuickChat.

QuickChat::QuickChat() : Control("QuickChat") {
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::IGNORE);
}

// Read from the save on each call, so a change made by the switch counts for the very next
// message.
bool QuickChat::muted() {
    return Save::flag(MUTE, false);
}

void QuickChat::set_muted(bool on) {
    Save::set_flag(MUTE, on);
}

std::unique_ptr<Button> QuickChat::mute_row(float width) {
    // The callback captures nothing, so the row can be used without a QuickChat and may outlive
    // one.
    auto row = UI::switch_row(
        T::t(MUTE_TEXT), "", muted(), [](bool on) { set_muted(on); }, width);
    row->set_name("QuickMute");
    return row;
}

void QuickChat::setup(Control& hud, Game& game) {
    // Weak references, as the overlay or the controller may go away first; every use checks for
    // null.
    _hud = hud.weak_as<Control>();
    _game = game.weak_as<Game>();
    // The controls are built once. A later call only renews the references, the link's connection
    // and the button's state.
    if (_catcher == nullptr) {
        auto catcher = std::make_unique<Control>("QuickCatcher");
        catcher->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
        catcher->set_mouse_filter(MouseFilter::STOP);
        catcher->hide();
        catcher->input_observed.connect(this, [this](const InputEvent& e) {
            // A press outside the panel closes it and is consumed here, so it does nothing else.
            if ((e.kind == InputKind::TOUCH || e.kind == InputKind::MOUSE_BUTTON) && e.pressed) {
                close_panel();
                _catcher->accept_event();
            }
        });
        _catcher = add(std::move(catcher));
        _bubbles[0] = add(std::make_unique<Bubble>(0));
        _bubbles[1] = add(std::make_unique<Bubble>(1));

        auto b = UI::glyph_button("bubble", BUTTON_PX, UI::INK, UI::PANEL);
        b->set_name("QuickButton");
        for (int s = 0; s < Button::STATE_COUNT; ++s)
            b->edit_style(Button::State(s)).set_corner_radius_all(int(BUTTON_PX / 2.0f));
        b->set_tooltip_text(T::t("Messages rapides"));
        b->pressed.connect(this, [this] { toggle_panel(); });
        _button = add(std::move(b));
        _build_panel();
        resized.connect(this, [this] { layout(); });
        set_process(true);
    }
    // Without the test a second setup would add a second handler for the same message. The index
    // is wrapped as Json so that receive checks it in the same way as send.
    if (Online* link = _link(); link && !link->quick.is_connected_to(this))
        link->quick.connect(this, [this](int i) { receive(Json(i)); });
    refresh();
}

void QuickChat::_build_panel() {
    auto panel = std::make_unique<PanelContainer>("QuickPanel");
    panel->set_style(UI::box(UI::PANEL, UI::RADIUS, UI::LINE, 1, UI::Pad{PAD, PAD, PAD, PAD}, 6));
    panel->set_mouse_filter(MouseFilter::STOP);
    panel->hide();
    auto column = std::make_unique<BoxContainer>(true, "QuickColumn");
    column->set_separation(GAP);
    column->set_mouse_filter(MouseFilter::IGNORE);

    auto phrases = std::make_unique<GridContainer>(4, "QuickPhrases");
    phrases->set_separations(GAP, GAP);
    phrases->set_mouse_filter(MouseFilter::IGNORE);
    for (int i = 0; i < int(KvQuick::PHRASES.size()); ++i) {
        auto b = UI::button(T::t(std::string(KvQuick::PHRASES[size_t(i)].text)), false,
                            UI::CONTROL_H, UI::T_SM);
        b->set_name("QuickPhrase" + std::to_string(i));
        b->set_custom_minimum_size(Vec2(PHRASE_W, UI::CONTROL_H));
        // i is captured by value, as the loop variable is gone when the button is pressed.
        b->pressed.connect(this, [this, i] { send(Json(i)); });
        phrases->add(std::move(b));
    }
    column->add(std::move(phrases));

    auto faces = std::make_unique<BoxContainer>(false, "QuickFaces");
    faces->set_separation(GAP);
    faces->set_alignment(BoxContainer::Alignment::CENTER);
    faces->set_mouse_filter(MouseFilter::IGNORE);
    for (int k = 0; k < int(KvQuick::FACES.size()); ++k) {
        auto b = UI::button("", false, UI::CONTROL_H, UI::T_SM);
        b->set_name("QuickFace" + std::to_string(k));
        b->set_custom_minimum_size(Vec2(UI::CONTROL_H, UI::CONTROL_H));
        // Face ignores the mouse, so a press on the drawing still reaches the button around it.
        auto f = std::make_unique<Face>(std::string(KvQuick::FACES[size_t(k)]));
        f->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT, 8.0f);
        b->add(std::move(f));
        // Faces follow the phrases in one common numbering, so the third face goes out as 10. The
        // offset 8 is fixed here and has to agree with what KvQuick::is_face and KvQuick::face
        // expect.
        b->pressed.connect(this, [this, k] { send(Json(8 + k)); });
        faces->add(std::move(b));
    }
    column->add(std::move(faces));
    panel->add(std::move(column));
    _panel = add(std::move(panel));
}

// Null when the controller is gone or has no online link; callers treat both as chat not being
// available.
Online* QuickChat::_link() const {
    Game* game = _game.get();
    return game ? game->online.get() : nullptr;
}

double QuickChat::_now() const {
    const SceneTree* tree = get_tree();
    return tree ? double(tree->clock().ticks_ms()) / 1000.0 : 0.0;
}

// Hides the button, and with it an open panel, when there is no link, the link does not allow
// quick messages or the match is over. process calls this only when the waiting state changes, so
// a change of phase or of quick_ok needs a call of its own.
void QuickChat::refresh() {
    if (_button == nullptr) return;
    const Online* link = _link();
    const Game* game = _game.get();
    const bool shown = link && link->quick_ok && game && game->phase != "over";
    _button->set_visible(shown);
    if (!shown) close_panel();
    const bool wait = !can_send();
    _button->set_disabled(wait);
    _button->set_modulate(_button->modulate().with_alpha(wait ? WAIT_ALPHA : 1.0f));
}

bool QuickChat::can_send() const {
    return KvQuick::may_send(_last_send, _now(), KvQuick::SEND_GAP_S);
}

// Every refusal returns before anything changes: an invalid index, too short a gap, no link or a
// failed send leave the panel and the timestamp as they were.
bool QuickChat::send(const Json& i) {
    if (!KvQuick::valid(i) || !can_send()) return false;
    Online* link = _link();
    if (!link || !link->quick_ok) return false;
    const int index = i.get<int>();
    Json msg = Json::object();
    msg["t"] = "quick";
    msg["i"] = index;
    if (!link->send(msg)) return false;
    // Recorded only after the link has accepted the message, so a failed send costs no waiting
    // time. It has to come before refresh, which reads it to disable the button.
    _last_send = _now();
    close_panel();
    show_bubble(0, index);
    sent.emit(index);
    refresh();
    return true;
}

void QuickChat::receive(const Json& i) {
    // While muted, messages are dropped and not kept for later. The check comes before the
    // conversion to int, as the value comes from the other side.
    if (muted() || !KvQuick::valid(i)) return;
    show_bubble(1, i.get<int>());
}

void QuickChat::toggle_panel() {
    if (is_panel_open())
        close_panel();
    else
        open_panel();
}

void QuickChat::open_panel() {
    if (_button == nullptr || !_button->is_visible()) return;
    if (Sfx* sfx = Sfx::near(this)) sfx->play("tap");
    // The panel must be visible before layout runs, because layout skips a closed panel.
    _catcher->show();
    _panel->show();
    layout();
    UI::pop_in(*_panel);
    const Vec2 size = _panel->size();
    // Set after pop_in, so this pivot is the one that stays: the top edge, one button's width from
    // the right, close to the button that opened the panel.
    _panel->set_pivot_offset(Vec2(size.x - BUTTON_PX, 0.0f));
}

void QuickChat::close_panel() {
    if (_catcher) _catcher->hide();
    if (_panel) _panel->hide();
}

bool QuickChat::is_panel_open() const {
    return _panel && _panel->is_visible();
}

Vec2 QuickChat::_local(Vec2 global) const {
    // Children are placed relative to this control, while the bands, the menu button and the
    // viewport are measured globally.
    return global - global_rect().position;
}

// Runs on every resize and when the panel opens; before setup there is nothing to place.
void QuickChat::layout() {
    if (_button == nullptr) return;
    const Vec2 vs = UI::viewport_size(*this);
    const SafeInsets safe = UI::safe_area(*this);
    // Left of the menu button, centred on it; the safe top right corner without one.
    Rect2 menu(vs.x - safe.right - UI::MARGIN - UI::ICON_H, safe.top + UI::MARGIN, UI::ICON_H,
               UI::ICON_H);
    if (Control* hud = _hud.get())
        if (auto* m = dynamic_cast<Control*>(hud->find("MenuButton"))) menu = m->global_rect();
    const Vec2 at(menu.position.x - GAP - BUTTON_PX,
                  menu.position.y + (menu.size.y - BUTTON_PX) * 0.5f);
    _button->set_rect(Rect2(_local(at), Vec2(BUTTON_PX, BUTTON_PX)));

    if (is_panel_open()) {
        const Vec2 need = _panel->get_combined_minimum_size();
        // Right-aligned 8 px inside the safe area, but never starting left of it. On an 800 px
        // viewport without insets a 500 px panel starts at 292; one of 790 px would start at 2 and
        // is moved to 8.
        const float x = std::max(vs.x - safe.right - 8.0f - need.x, safe.left + 8.0f);
        // Just below the button, or higher when the panel would pass the safe bottom edge.
        const float y = std::min(at.y + BUTTON_PX + GAP, vs.y - safe.bottom - 4.0f - need.y);
        _panel->set_rect(Rect2(_local(Vec2(x, y)), need));
        _panel->set_pivot_offset(Vec2(need.x - BUTTON_PX, 0.0f));
    }
    for (Bubble* b : _bubbles)
        if (b->is_visible()) _place_bubble(*b);
}

// Prefers the first child of the side's band to the band itself, so the tail points at the
// content. Null sends _place_bubble to the corner.
Control* QuickChat::_anchor(int side) const {
    Control* hud = _hud.get();
    if (hud == nullptr) return nullptr;
    auto* band = dynamic_cast<Control*>(hud->find(side == 0 ? "BandMe" : "BandThem"));
    if (band == nullptr) return nullptr;
    if (band->get_child_count() > 0)
        if (auto* row = dynamic_cast<Control*>(band->get_child(0))) return row;
    return band;
}

void QuickChat::_place_bubble(Bubble& b) {
    const Vec2 vs = UI::viewport_size(*this);
    const SafeInsets safe = UI::safe_area(*this);
    // Without a band, the top corner of the side's half.
    Rect2 anchor(b.side == 0 ? safe.left : vs.x - safe.right, safe.top, 0.0f, 0.0f);
    if (Control* a = _anchor(b.side)) anchor = a->global_rect();
    const Vec2 need = b.get_combined_minimum_size();
    const Rect2 r = BarkBubble::bark_rect(need, anchor, vs, safe);
    b.set_rect(Rect2(_local(r.position), r.size));
    // The tail aims at the anchor's middle even when the bubble has been moved to fit the screen.
    // It also serves as the pivot, so the bubble grows out of its tail.
    b.tail_x =
        BarkBubble::tail_for(anchor.position.x + anchor.size.x * 0.5f, r.position.x, r.size.x);
    b.set_pivot_offset(Vec2(b.tail_x, r.size.y));
    b.queue_redraw();
}

void QuickChat::show_bubble(int side, int i) {
    // Does nothing before setup or for an index out of range. A message that arrives while the
    // bubble is up replaces the old one and starts its time again.
    if (_bubbles[0] == nullptr || i < 0 || i >= KvQuick::count()) return;
    Bubble& b = *bubble(side);
    b.index = i;
    if (KvQuick::is_face(i)) {
        b.face->set_mood(KvQuick::face(i));
        b.face->show();
        b.said->hide();
    } else {
        b.said->set_text(T::t(KvQuick::phrase(i)));
        b.said->show();
        b.face->hide();
    }
    // Drops the size left by an earlier, longer message before the new one is measured.
    b.set_size(Vec2());
    b.show();
    b.left = KvQuick::SHOW_S;
    _place_bubble(b);
    // Placed a second time at a later moment, in case the new content's size settles only then.
    // The weak reference covers a bubble destroyed in between; as bubbles are children of this
    // control, a live one also means that this is still there.
    Weak<Bubble> weak = b.weak_as<Bubble>();
    call_deferred([this, weak] {
        if (Bubble* later = weak.get(); later && later->is_visible()) _place_bubble(*later);
    });
    UI::pop_in(b);
    b.set_pivot_offset(Vec2(b.tail_x, b.size().y));
}

// Gives -1 for a hidden bubble, although its last index is still stored.
int QuickChat::bubble_index(int side) const {
    const Bubble* b = _bubbles[side == 0 ? 0 : 1];
    return b && b->is_visible() ? b->index : -1;
}

void QuickChat::process(double delta) {
    for (Bubble* b : _bubbles) {
        if (b == nullptr || !b->is_visible()) continue;
        b->left -= delta;
        if (b->left <= 0.0) {
            b->left = 0.0;
            b->hide();
        }
    }
    // The two values agree only when the button is out of date: disabled although sending is
    // allowed again, or enabled although it is not. So refresh runs on the change and not on every
    // frame.
    if (_button && _button->is_visible() && _button->is_disabled() == can_send()) refresh();
}
