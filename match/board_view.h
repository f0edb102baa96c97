// BoardView: the board of the play screen, its figures and the replay of every move.
//
// A control named "Board" that the play screen attaches to the match
// controller and the overlay lays out. The view never animates from the
// model's board: it keeps a shadow board of its own and its figures
// (`sprites`), and turns each applied move into a queue of steps (the column's
// slide, every operator's fall and walk cell by cell in the model's order, the
// escapes, then "done") that it plays on the board clock, which runs at
// `speed()`. Only the head step advances; at "done" the view syncs from the
// model's board, which also repairs any drift, and emits `animation_finished`.
// The rising sounds of a move climb a ladder of semitones. The view's random
// generator serves cosmetic choices only and is seeded when it enters the tree.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/json.h"
#include "core/rules.h"
#include "match/board_entrance.h"
#include "platform/base/signal.h"
#include "platform/base/weak.h"
#include "platform/device/random.h"
#include "platform/gui/control.h"

class Game;
class Sfx;

// One figure shown on the board.
struct BoardSprite {
    int id = 0;
    double x = 0.0; // column, fractional while moving
    double y = 0.0; // row, 0 at the top
    int team = 0;
    std::string pose = "stand";
    double pose_t = 0.0;
    double alpha = 1.0;
    int facing = 1;
    std::string act;
    double act_t = 0.0;
    double act_len = 0.0;
    std::string act_then;
    bool act_idle = false;
    double next_idle = 0.0;
    double look = 0.0;
    double blink_at = 0.0;
    double back_to = -99.0;
    bool no_box = false;
    std::string member;
    std::string recrue;

    // The cell nearest to the figure.
    int cell_x() const;
    int cell_y() const;
};

// One queued step of a move's animation.
struct AnimationStep {
    enum Kind { SHIFT, MOVE, ESCAPE, DONE };
    Kind kind = DONE;
    int team = 0;
    double t = 0.0;
    // shift
    int col = -1;
    bool up = false;
    bool started = false;
    bool applied = false;
    // move: its path is `path_n` steps of the view's path store from `path_first`
    KvCell from;
    int path_first = 0;
    int path_n = 0;
    int i = -1;
    double tempo = 1.0;
    int falls = 0;
    int sprite = -1; // also the escaping figure's id
    double sx = 0.0;
    double sy = 0.0;
    double ready = 0.0;
    // escape
    double x0 = 0.0;

    // "shift", "move", "escape" or "done".
    const char* kind_name() const;
};

class BoardView : public Control {
  public:
    static constexpr double SHIFT_S = 0.26;
    static constexpr double SETTLE_S = 0.1;
    static constexpr double SETTLE_CELLS = 0.14;
    static constexpr std::array<double, 3> FALL_S{0.1, 0.07, 0.055};
    static constexpr double STEP_S = 0.14;
    static constexpr double ANTICIPATE_S = 0.08;
    static constexpr double WALK_CELLS = 2.0;
    static constexpr double MOVES_MAX_S = 5.0;
    static constexpr double ESCAPE_S = 0.9;
    static constexpr double ESCAPE_CELLS = 2.0;
    static constexpr int RISE_MAX = 9;
    static constexpr double PUFF_S = 0.4;
    static constexpr double STEP_JITTER = 0.3;
    static constexpr double SNAP_S = 0.16;
    static constexpr double SHAKE_S = 0.25;
    static constexpr double BACK_OVERSHOOT = 1.70158;
    static constexpr double LOOK_HOLD_S = 1.5;
    static constexpr int DIZZY_CELLS = 3;
    static constexpr int SAD_MAX = 3;
    static constexpr double NOT_BACK = -99.0;
    static constexpr int MEMBER_SLOTS = 20;
    static constexpr double INFINITE = std::numeric_limits<double>::infinity();
    static constexpr double PULL_THRESHOLD = 0.35;
    static constexpr int MOUSE_INDEX = -2;
    static constexpr double NAME_TAG_S = 2.2;
    static constexpr double NAME_RADIUS = 0.75;
    static constexpr double BLINK_S = 0.12;
    static constexpr int IDLE_MAX = 3;
    static constexpr double IDLE_MIN_S = 3.0;
    static constexpr double IDLE_MAX_S = 7.0;
    static constexpr double IDLE_RETRY_MIN_S = 0.5;
    static constexpr double IDLE_RETRY_MAX_S = 2.0;
    static constexpr double SQUEAK_CHANCE = 0.08 / 3.0;
    static constexpr double IMPATIENT_S = 8.0;
    static constexpr double TAP_EVERY_S = 1.0;
    static constexpr int WINNERS_BACK = 3;
    static constexpr double BACK_SPEED = 4.0;

    // The name tag on show: its figure's id (-1 when none), its text and its age.
    struct NameTag {
        int id = -1;
        std::string text;
        double t = 0.0;
    };
    struct Puff {
        double x = 0.0;
        double y = 0.0;
        double t = 0.0;
    };
    struct Bump {
        int x = 0;
        int y = 0;
        double t = 0.0;
    };
    // The column drawn displaced and its offset in pixels; col -1 when none.
    struct ShiftOffset {
        int col = -1;
        double dy = 0.0;
    };

    BoardView();
    ~BoardView() override;

    Game* game = nullptr;
    KvBoard shadow;
    std::vector<BoardSprite> sprites;
    std::vector<AnimationStep> queue;
    float cell_w = 24.0f;
    float cell_h = 24.0f;
    float top_pad = 8.0f;
    float strip_y = 0.0f;
    float strip_h = 36.0f;
    float touch_y = 0.0f;
    std::array<int, 2> piles{0, 0};
    std::string wall_theme;
    std::vector<Puff> puffs;
    std::vector<Bump> bumps;
    BoardEntrance entrance;

    // Input state read by the column offset.
    int grab_col = -1;
    int grab_index = -1;
    float grab_y0 = 0.0f;
    float drag_dy = 0.0f;
    NameTag name_tag;

    Signal<> animation_finished;
    Signal<const std::string&> sound;
    Signal<int> escaped;
    Signal<int, bool> pulled;
    Signal<int> locked_touched;

    // Keeps the controller and listens to it; syncs and arms the walk-in.
    void attach(Game* g);
    // Places the view in rect (the parent's units) above bottom_inset unsafe pixels.
    void layout(const Rect2& rect, float bottom_inset = 0.0f);
    // 2 with "Animations rapides", else 1; read every frame.
    double speed() const;
    // Rebuilds the shadow and the figures from a board.
    void sync_from(const KvBoard& b);
    bool is_animating() const { return !queue.empty(); }
    // Finishes the move animation at once; always emits animation_finished.
    void _finish_all();
    ShiftOffset _shift_offset() const;
    int _find_sprite(int x, int y) const;
    // The figure of that id, or null.
    BoardSprite* _sprite_by_id(int id);
    std::string wall_set_of(int x) const;
    bool is_mine(int x) const;
    // Recomputes the wall set of every column (then redraws the still layer).
    void compute_sets();
    // Starts the walk-in for the view's figures.
    void entrance_start();

    // Gestures: len_s below 0 takes the gesture's own length.
    void _act(BoardSprite& sp, const std::string& pose, double len_s = -1.0,
              const std::string& then = "", bool idle = false);
    static void _clear_act(BoardSprite& sp);
    void _look_at(int col);
    // Drops a grab with a snap-back of the column from where the finger left it.
    void cancel_grab();
    // The column under a point of the view, kept on the board.
    int column_at(Vec2 pos) const;
    float column_center(int x) const { return (static_cast<float>(x) + 0.5f) * cell_w; }
    // Shows the name tag of the local operator nearest to pos; true when one shows.
    bool tap_name(Vec2 pos);
    // The figure size of the drawing for the current cell height.
    float figure_s() const;
    // The idle gestures a figure may draw from, repeated ones weighing more.
    int idle_choices(const BoardSprite& sp, std::array<const char*, 16>& out) const;
    // The box state the drawing gives the figure (MouseDraw's BOX_* values).
    int box_of(const BoardSprite& sp) const;
    // The default length of a gesture.
    static double gesture_s(const std::string& pose);

    // One frame of delta real seconds (also what process runs).
    void advance(double delta);
    // The tempo of a move whose operators' moves are these (steps in `steps`).
    static double tempo_of(const std::vector<MouseMove>& moves, const std::vector<PathStep>& steps);
    // Seconds the operators' moves take before squeezing.
    static double estimate_of(const std::vector<MouseMove>& moves,
                              const std::vector<PathStep>& steps);
    // The back-out curve of the snap-back.
    static double back_out(double u);

    Random& rng() { return _rng; }
    double board_time() const { return _time; }
    int frame_count() const { return _frame; }
    const std::vector<std::string>& member_keys() const { return _member_keys; }
    const std::vector<std::string>& sets() const { return _sets; }
    int rise() const { return _rise; }
    double release_t() const { return _release_t; }
    int hold_col() const { return _hold_col; }
    int snap_col() const { return _snap_col; }
    int look_col() const { return _look_col; }
    int shake_col() const { return _shake_col; }
    double phase_t() const { return _phase_t; }
    // The next online hold (the input sets it): the column, its offset and the slide made.
    void set_hold(int col, float dy, double release_t);
    void set_release_t(double t) { _release_t = t; }
    // Starts a snap-back of col from offset dy.
    void start_snap(int col, float dy);
    // The slam of the last applied shift: its column (-1 none) and age.
    int slam_col() const { return _slam_col; }
    // A path step of a queued move.
    const PathStep& path_step(const AnimationStep& s, int k) const;

  protected:
    void enter_tree() override;
    void process(double delta) override;
    void gui_input(const InputEvent& event) override;

  private:
    void _on_step(const Json& res);
    void _on_rebuilt();
    void _on_changed();
    void _on_message(const std::string& kind);
    void _on_game_over(int winner);
    void _press(Vec2 pos, int index);
    void _drag(Vec2 pos, int index);
    void _release(int index);
    bool _tutorial_tap_step() const;
    // The still layer checks the column it leaves out; force redraws it anyway.
    void _refresh_layer(bool force);
    void _tick_idle(BoardSprite& sp, int& idle_n, bool idle_phase);
    void _tick_impatience();
    // Shuffles _pick in place.
    void _shuffle_pick();
    void _queue_move(int col, bool up, int team, const Json& moves);
    void _redraw_layer();
    BoardSprite& _make_sprite(int x, int y, int team);

    // The step kinds; true when the step ended this frame.
    bool _run_shift(AnimationStep& s, double dt);
    bool _run_move(AnimationStep& s, double dt);
    bool _run_escape(AnimationStep& s, double dt);
    void _run_done();
    void _start_segment(AnimationStep& s, BoardSprite& sp, bool was_falling);
    void _land(AnimationStep& s, BoardSprite& sp, int n, bool ends_path);
    void _end_walk(const AnimationStep& s, BoardSprite& sp);
    void _apply_to_shadow(const AnimationStep& s);
    void _escape_reactions(const BoardSprite& leaving);

    void _tick_figures(double dt);
    // A rising sound of the ladder.
    void _rising(const std::string& name, int team);
    // The overlay's sound player when the view's parent is the overlay, else null.
    Sfx* _overlay_sfx() const;

    Random _rng;
    double _time = 0.0;
    int _frame = 0;
    int _next_id = 1;
    int _rise = 0;
    double _release_t = 0.0;
    std::vector<std::string> _sets;
    std::vector<std::string> _roster;
    int _roster_i = 0;
    std::vector<std::string> _member_keys;
    int _member_i = 0;
    std::vector<PathStep> _paths;
    int _hold_col = -1;
    float _hold_dy = 0.0f;
    double _hold_release_t = 0.0;
    int _snap_col = -1;
    float _snap_dy = 0.0f;
    double _snap_t = 0.0;
    int _shake_col = -1;
    double _shake_t = 0.0;
    int _look_col = -1;
    double _look_until = 0.0;
    std::string _last_phase;
    double _phase_t = 0.0;
    double _next_tap = 0.0;
    int _tap_i = -1;
    int _slam_col = -1;
    double _slam_t = 0.0;
    int _exits_this_move = 0;
    bool _entrance_armed = false;
    bool _layer_dirty = true;
    // Scratch for sync (kept to reuse its storage).
    std::vector<BoardSprite> _kept;
    std::vector<int> _cell_map;
    std::vector<int> _pick;
};
