/*
 * Animates a figure on two clocks: _t drives the idle poses and the bob, _clock the steps of a
 * gesture. Each process call advances them, lets _advance choose the step and copies the step's
 * transform to the child. The child then calls back into _draw_figure, while draw paints what must
 * stay outside that transform. Placement is derived afresh from figure_size, place_point and
 * gesture_base, so a resize needs no update. A null _current() is how the methods recognise the
 * idle state.
 */
#include "ui/mascot_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/scene/node2d.h"
#include "platform/scene/scene_tree.h"
#include "rendering/ghost_pieces.h"
#include "services/sfx.h"

namespace {
constexpr float PI = std::numbers::pi_v<float>;
}

// The view's "Figure" child: draws the figure for its view, under the gesture transform.
class MascotFigure : public Node2D {
  public:
    explicit MascotFigure(UI::MascotView* view) : Node2D("Figure"), _view(view) {}

  protected:
    void draw(Canvas& canvas) override { _view->_draw_figure(canvas); }

  private:
    // Not owned: the view owns this child and so outlives it.
    UI::MascotView* _view;
};

UI::MascotView::MascotView() : Control("Mascot") {
    set_mouse_filter(MouseFilter::IGNORE);
    set_texture_filter(Filter::LINEAR_MIPMAPS);
    _figure = add(std::make_unique<MascotFigure>(this));
}

void UI::MascotView::enter_tree() {
    Control::enter_tree();
    set_process(true);
}

std::string UI::MascotView::gesture() const {
    return _gesture ? std::string(_gesture->name) : std::string();
}

// Null stands for no gesture, a step of -1 or an index past the end, so callers need one test.
const GestureStep* UI::MascotView::_current() const {
    if (!_gesture || _step < 0 || size_t(_step) >= _gesture->steps.size()) return nullptr;
    return &_gesture->steps[size_t(_step)];
}

// The result points into poses, so it must not be kept across a change to that list.
std::string_view UI::MascotView::_first_pose() const {
    return poses.empty() ? std::string_view("stand") : std::string_view(poses.front());
}

// Height of the top above the feet, as a fraction of the figure size; multiply it by figure_size()
// to get pixels.
float UI::MascotView::_top_factor(std::string_view pose, float phase) const {
    return MouseDraw::ghost() ? GhostPieces::top_of(pose, phase, cosm) : 1.15f;
}

float UI::MascotView::figure_size() const {
    const Vec2 sz = size();
    if (sz.x <= 0 || sz.y <= 0) return 0;
    // The division by 1.15 leaves headroom for a figure that tall. A view of 64 x 44.8 with px 64
    // gives min(64, 60.8, 38.96), so the figure is about 39.
    return std::max(0.0f, std::min({px, 0.95f * sz.x, sz.y / 1.15f}));
}

Vec2 UI::MascotView::place_point() const {
    const float s = figure_size();
    // The figure's centre: the floor lies half a figure below it, 2 px above the view's bottom
    // edge. A positive shift moves it against the way it faces.
    return Vec2(size().x / 2 - facing * shift * s, size().y - 0.5f * s - 2);
}

Vec2 UI::MascotView::gesture_base() const {
    const float s = figure_size();
    // Uses the first idle pose and not the step's pose, so the pivot stays put while a gesture
    // changes poses. The offset b is a fraction of the size, mirrored by facing.
    const Vec2 b = MouseDraw::gesture_base(_first_pose(), box);
    return place_point() + Vec2(facing * b.x * s, 0.5f * s - b.y * s);
}

Vec2 UI::MascotView::_step_scale() const {
    const GestureStep* st = _current();
    if (!st) return Vec2(1, 1);
    const float k = st->effects.get(GestureFx::SCALE, 1.0f);
    // Squash widens by as much as it flattens: 0.1 gives (1.1, 0.9), which the step's SCALE effect
    // then multiplies.
    return Vec2(1 + st->squash, 1 - st->squash) * k;
}

float UI::MascotView::lift_now() const {
    const GestureStep* st = _current();
    if (!st) return 0;
    const float s = figure_size();
    const float lift = st->lift * s + st->effects.get(GestureFx::UP_PX, 0.0f);
    // A zero or downward lift needs no ceiling. Returning here also keeps the upper bound of the
    // clamp below above its lower bound of 0, as std::clamp requires.
    if (!std::isfinite(ceiling_y) || lift <= 0) return lift;
    // Where the step's top would be without any lift, in global units. With rest_top 120 and a
    // ceiling at 100, at most 18 px of lift remain; a top already past the limit gets 0.
    const float rest_top = global_transform().origin.y + gesture_base().y -
                           _top_factor(st->pose, st->t) * s * _step_scale().y;
    return std::clamp(rest_top - (ceiling_y + 2), 0.0f, lift);
}

Transform2D UI::MascotView::gesture_transform() const {
    const GestureStep* st = _current();
    if (!st) return Transform2D();
    const float s = figure_size();
    const Vec2 f = gesture_base();
    const Vec2 a = f + Vec2(facing * st->dx * s, -lift_now());
    const Transform2D turn_scale =
        Transform2D::rotation(facing * st->turn) * Transform2D::scaling(_step_scale());
    // Read from right to left: bring the feet to the origin, scale, turn, then place them at a.
    // The feet are thus the pivot, and squash does not slide them.
    return Transform2D::translation(a) * turn_scale * Transform2D::translation(f * -1.0f);
}

Vec2 UI::MascotView::feet_now() const {
    return gesture_transform().xform(gesture_base());
}

float UI::MascotView::top_now() const {
    const float s = figure_size();
    const GestureStep* st = _current();
    const float k = st ? _top_factor(st->pose, st->t) : _top_factor(_first_pose(), 0.0f);
    return global_transform().origin.y + feet_now().y - k * s * _step_scale().y;
}

float UI::MascotView::_resting_top_factor() const {
    const std::string_view first = _first_pose();
    // A seated first pose is measured as standing, so the resting rectangles keep standing height.
    if (MouseDraw::is_seat(first)) return _top_factor("stand", 0.0f);
    return _top_factor(first, std::max(hold_t, 0.0f));
}

Rect2 UI::MascotView::body_rect() const {
    const float s = figure_size();
    const Vec2 f = gesture_base(), c = place_point();
    // Subtracts the full bob height, not the current one, so the rectangle holds still and covers
    // the whole movement.
    const float top = f.y - _resting_top_factor() * s - bob * s;
    const float floor = c.y + 0.5f * s;
    Rect2 r(f.x - 0.32f * s, top, 0.64f * s, floor - top);
    if (box != MouseDraw::BOX_NONE) {
        const float bw = MouseDraw::box_size().x;
        const float cx = c.x + facing * (MouseDraw::BOX_X + 0.5f * bw) * s;
        // Grows the body rectangle to take in the box on the facing side, with a top at least 0.75
        // of the figure size above the floor.
        const float x0 = std::min(r.position.x, cx - 0.5f * bw * s);
        const float x1 = std::max(r.end().x, cx + 0.5f * bw * s);
        const float y0 = std::min(r.position.y, floor - 0.75f * s);
        r = Rect2(x0, y0, x1 - x0, floor - y0);
    }
    return Rect2(global_transform().xform(r.position), r.size);
}

Rect2 UI::MascotView::face_rect() const {
    const float s = figure_size();
    const Vec2 f = gesture_base();
    const float top = f.y - _resting_top_factor() * s - bob * s;
    // With a figure of 100, this is 60 x 36 px, starting 8 px below the top at full bob.
    const Rect2 r(f.x - 0.3f * s, top + 0.08f * s, 0.6f * s, 0.36f * s);
    return Rect2(global_transform().xform(r.position), r.size);
}

void UI::MascotView::_advance() {
    if (!_gesture) return;
    double sum = 0;
    int found = -1;
    for (size_t i = 0; i < _gesture->steps.size(); i++) {
        sum += _gesture->steps[i].seconds;
        // A step ends exactly at its sum: with steps of 0.2 and 0.3 s, a clock of 0.2 already
        // selects the second. A clock at or past the total finds none and ends the gesture.
        if (sum > _clock) {
            found = int(i);
            break;
        }
    }
    if (found < 0) {
        _gesture = nullptr;
        _step = -1;
        return;
    }
    // Stopping here while the step is unchanged makes its sound play once on entry and not on
    // every frame. Steps jumped over by a long frame stay silent.
    if (found == _step) return;
    _step = found;
    const std::string_view sound = _gesture->steps[size_t(found)].sound;
    if (!sound.empty())
        if (Sfx* sfx = Sfx::near(this)) sfx->play(std::string(sound));
}

void UI::MascotView::_apply_transform() {
    const Transform2D t = gesture_transform();
    // The child is a Node2D: position, rotation and scale give x -> R S x + p.
    const GestureStep* st = _current();
    const float turn = st ? facing * st->turn : 0.0f;
    _figure->set_rotation(turn);
    _figure->set_scale(_step_scale());
    // The origin already includes the shift that makes the feet the pivot, so it goes with the
    // same turn and scale as in gesture_transform.
    _figure->set_position(t.origin);
}

bool UI::MascotView::play_gesture(const std::string& g) {
    if (_gesture) return false;
    const Gesture* chosen = MouseDraw::gesture(g);
    if (!chosen) {
        const std::vector<GestureName> pool = MouseDraw::gesture_pool(cosm);
        if (pool.empty()) return false;
        // Outside a tree there is no random source, so the first gesture of the pool is taken.
        int64_t pick = 0;
        if (SceneTree* tree = get_tree())
            pick = tree->random().randi_range(0, int64_t(pool.size()) - 1);
        chosen = MouseDraw::gesture(pool[size_t(pick)]);
        if (!chosen) return false;
    }
    _gesture = chosen;
    _clock = 0;
    // With -1, _advance sees the first step as new and plays its sound at once, without waiting
    // for the next frame.
    _step = -1;
    _advance();
    _apply_transform();
    queue_redraw();
    _figure->queue_redraw();
    return true;
}

void UI::MascotView::hold_step(int i) {
    _hold = i;
    if (i < 0 || !_gesture || _gesture->steps.empty()) return;
    const int last = int(_gesture->steps.size()) - 1;
    // Setting the step directly bypasses _advance and so its sound. After release _advance finds
    // the same step and stays silent too. With steps of 0.2, 0.3 and 0.1 s, holding step 2 sets
    // the clock to 0.5.
    _step = std::min(i, last);
    // Released, the gesture goes on from the start of that step.
    double start = 0;
    for (int k = 0; k < _step; k++) start += _gesture->steps[size_t(k)].seconds;
    _clock = start;
    _apply_transform();
    queue_redraw();
    _figure->queue_redraw();
}

void UI::MascotView::process(double delta) {
    _t += delta;
    if (_gesture && _hold < 0) {
        _clock += delta;
        _advance();
    }
    const bool playing = _gesture != nullptr;
    SceneTree* tree = get_tree();
    const bool even = tree && tree->frame_count() % 2 == 0;
    // The extra pass after a gesture resets the child's transform at once; otherwise an odd frame
    // would show the last step's pose once more.
    if (even || playing || _played_last) {
        _apply_transform();
        queue_redraw();
        _figure->queue_redraw();
    }
    _played_last = playing;
}

void UI::MascotView::gui_input(const InputEvent& e) {
    if (!tappable || !e.is_press()) return;
    // The result is ignored: a tap during a gesture does not restart it, yet still emits tapped.
    play_gesture();
    tapped.emit();
    accept_event();
}

void UI::MascotView::draw(Canvas& canvas) {
    const float s = figure_size();
    if (poses.empty() || s <= 0) return;
    const GestureStep* st = _current();
    const Vec2 c = place_point(), f = gesture_base();
    if (ground) {
        const float k = st ? st->effects.get(GestureFx::SHADOW, 1.0f) : 1.0f;
        // Into the view's own buffer: an idle view redraws every second frame.
        const Vec2 at(c.x, c.y + 0.5f * s);
        _pts.clear();
        for (int i = 0; i < 24; i++) {
            const float a = 2 * PI * float(i) / 24.0f;
            _pts.push_back(at + Vec2(0.2f * s * k * std::cos(a), 0.06f * s * k * std::sin(a)));
        }
        canvas.polygon(_pts, team_color(team).with_alpha(0.6f));
    }
    if (!st) return;
    // Drawn by the view so that a box on the floor stays still while the figure jumps or turns;
    // _draw_figure leaves it out during gestures. When idle, the figure's own draw call includes
    // it.
    if (box == MouseDraw::BOX_DOWN) MouseDraw::draw_box(canvas, c, s, facing, 1.0f, team);
    const float w = std::clamp(0.03f * s, 2.0f, 3.5f);
    const float lift = lift_now();
    if (st->effects.get(GestureFx::SPEED, 0.0f) != 0.0f) {
        const float y0 = f.y - lift - 0.3f * s;
        for (float x : {f.x - 0.4f * s, f.x + 0.4f * s}) {
            _line.assign({Vec2(x, y0), Vec2(x, y0 + 0.14f * s)});
            GhostPieces::mark(canvas, _line, 0.7f * w);
        }
    }
    const float note = st->effects.get(GestureFx::NOTE, 0.0f);
    if (note == 0.0f) return;
    // The sign of the effect picks the side and its size the distance: 1 with a figure of 100
    // facing right puts the note 50 px right of the feet.
    const float side = note * facing;
    // top_now is global while the canvas uses the view's units, so the view's origin is taken off.
    const float top = top_now() - global_transform().origin.y;
    const Vec2 p(f.x + side * 0.5f * s, top + 0.12f * s);
    const float r = 0.07f * s;
    const Vec2 stem = p + Vec2(0.85f * r, -0.2f * r);
    const Vec2 tip = stem + Vec2(0, -3.6f * r);
    struct Pass {
        Color color;
        float grow, width;
    } passes[] = {{MouseDraw::INK, 0.7f * w, 2.2f * w}, {GhostPieces::OFF_WHITE, 0.0f, 0.9f * w}};
    // The dark pass comes first and wider, leaving an outline round the light one: with w = 2 the
    // lines are 4.4 and 1.8 px wide, so 1.3 px shows on each side.
    for (const Pass& pass : passes) {
        _pts.clear();
        const float rr = r + pass.grow;
        const float ca = std::cos(-0.35f), sa = std::sin(-0.35f);
        for (int i = 0; i < 24; i++) {
            const float a = 2 * PI * float(i) / 24.0f;
            const Vec2 q(rr * std::cos(a), 0.75f * rr * std::sin(a));
            _pts.push_back(p + Vec2(q.x * ca - q.y * sa, q.x * sa + q.y * ca));
        }
        canvas.polygon(_pts, pass.color);
        canvas.line(stem, tip, pass.color, pass.width, true, LineCap::ROUND);
        _line.assign({tip, tip + Vec2(1.3f * r, 1.0f * r), tip + Vec2(1.1f * r, 2.0f * r)});
        canvas.polyline(_line, pass.color, pass.width, true, LineJoin::ROUND, LineCap::ROUND);
    }
}

void UI::MascotView::_draw_figure(Canvas& canvas) {
    const float s = figure_size();
    if (poses.empty() || s <= 0) return;
    if (const GestureStep* st = _current()) {
        // Shared by all figures that GhostPieces draws, so it is set just before this draw and
        // reset right after; otherwise the next figure would inherit the effects.
        GhostPieces::gesture_fx = st->effects;
        const MouseDraw::BoxMode carried = box == MouseDraw::BOX_DOWN ? MouseDraw::BOX_NONE : box;
        MouseDraw::draw(canvas, gesture_base() - Vec2(0, 0.5f * s), s, team, st->pose, facing, 1.0f,
                        st->t, 0.0f, st->blink, carried, cosm);
        GhostPieces::gesture_fx = GestureFx{};
        return;
    }
    MouseDraw::draw(canvas, place_point() - Vec2(0, bob_now()), s, team, idle_pose(), facing, 1.0f,
                    idle_phase(), 0.0f, false, box, cosm);
}

std::string_view UI::MascotView::idle_pose() const {
    if (poses.empty()) return "";
    const double period = pose_s > 0 ? pose_s : POSE_S;
    // With three poses of 1.8 s each, _t = 4 gives floor(2.22) = 2, the third pose; idle_phase
    // returns the remaining 0.22.
    return poses[size_t(std::floor(_t / period)) % poses.size()];
}

float UI::MascotView::idle_phase() const {
    if (hold_t >= 0) return hold_t;
    const double cycles = _t / (pose_s > 0 ? pose_s : POSE_S);
    return float(cycles - std::floor(cycles));
}

float UI::MascotView::bob_now() const {
    // The sine is mapped to 0..1, so the figure rises from its place and never sinks below it:
    // half height at _t = 0, full height at 0.6 s.
    return bob * figure_size() *
           (0.5f + 0.5f * float(std::sin(2.0 * std::numbers::pi * _t / BOB_S)));
}

std::unique_ptr<UI::MascotView> UI::mascot(const std::vector<std::string>& pose_cycle, float px,
                                           int team, const Json& cosm, int face) {
    auto m = std::make_unique<MascotView>();
    m->poses = pose_cycle;
    m->px = px;
    m->team = team;
    m->cosm = cosm;
    // A face of 0 lets the team decide: blue faces right, others left. Other values are used as a
    // factor in placement, so pass 1 or -1.
    m->facing = face != 0 ? float(face) : (team == KvBoard::TEAM_BLUE ? 1.0f : -1.0f);
    m->set_custom_minimum_size(Vec2(px, 0.7f * px));
    return m;
}
