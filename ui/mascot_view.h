// UI::MascotView: one animated figure of the crew in a menu or a card.
//
// It cycles through `poses` (each `pose_s` seconds), can bob, can stand on a
// soft floor shadow in its team colour, and plays the tap gestures with their
// sounds, speed marks and music notes. The figure itself is drawn by `draw` of
// MouseDraw into the child "Figure", which carries the gesture's transform
// (squash and turn about the feet, lift and sideways move); the view draws the
// shadow, the floor carton during gestures and the effects. An idle view
// redraws on every second frame, a playing one on every frame and once after.
// The view ignores the pointer; a caller that sets `tappable` also sets it to
// catch the pointer, and a tap then plays a random gesture and emits `tapped`.
// Its clocks run only while it is in the tree and running.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "core/board.h"
#include "platform/gui/control.h"
#include "rendering/mouse_draw.h"
#include "ui/ui.h"

class Node2D;

class UI::MascotView : public Control {
  public:
    static constexpr double POSE_S = 1.8;
    static constexpr double BOB_S = 2.4;

    MascotView();

    // The idle pose cycle; an empty list draws nothing (and measures as "stand").
    std::vector<std::string> poses{"stand"};
    float px = 64;
    int team = KvBoard::TEAM_BLUE;
    float facing = 1;
    FigureLook cosm = Json::object();
    double pose_s = POSE_S;
    bool ground = false;
    MouseDraw::BoxMode box = MouseDraw::BOX_NONE;
    float bob = 0;
    float hold_t = -1;
    float shift = 0;
    bool tappable = false;
    // A global y the figure's top keeps 2 px below during gesture lifts.
    float ceiling_y = -std::numeric_limits<float>::infinity();

    // The gesture playing, "" when none; its current step, -1 before the first.
    std::string gesture() const;
    int step() const { return _step; }
    // Starts g (a random gesture of the pool when g is no gesture); false while one plays.
    bool play_gesture(const std::string& g = "");
    // Freezes the gesture on step min(i, last) without its sound; i < 0 releases.
    void hold_step(int i);

    // Placement from the current size: figure size, place point, feet point.
    float figure_size() const;
    Vec2 place_point() const;
    // The feet point F, in the view's units.
    Vec2 gesture_base() const;
    // The resting body and face in global units.
    Rect2 body_rect() const;
    Rect2 face_rect() const;
    // F after the gesture transform, in the view's units.
    Vec2 feet_now() const;
    // The global y of the figure's top at the current step (turn and bob left out).
    float top_now() const;
    // The lift of the current step in pixels, after the ceiling; 0 when none plays.
    float lift_now() const;
    // The idle cycle now: its pose ("" without poses), phase and bob height in pixels.
    std::string_view idle_pose() const;
    float idle_phase() const;
    float bob_now() const;
    // The transform the figure child carries now.
    Transform2D gesture_transform() const;

    Signal<> tapped;

  protected:
    void draw(Canvas& canvas) override;
    void process(double delta) override;
    void gui_input(const InputEvent& event) override;
    void enter_tree() override;

  private:
    friend class MascotFigure;
    void _draw_figure(Canvas& canvas);
    void _advance();
    void _apply_transform();
    const GestureStep* _current() const;
    std::string_view _first_pose() const;
    float _top_factor(std::string_view pose, float phase) const;
    float _resting_top_factor() const;
    Vec2 _step_scale() const;

    Node2D* _figure = nullptr;
    const Gesture* _gesture = nullptr;
    double _clock = 0;
    int _step = -1;
    double _t = 0;
    int _hold = -1;
    bool _played_last = false;
    // Drawing buffers, kept so a redraw allocates nothing of its own.
    std::vector<Vec2> _pts;
    std::vector<Vec2> _line;
};
