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
#include <memory>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/json.h"
#include "core/rules.h"
#include "match/board_entrance.h"
#include "platform/base/color.h"
#include "platform/base/signal.h"
#include "platform/base/weak.h"
#include "platform/device/random.h"
#include "platform/draw/canvas.h"
#include "platform/draw/draw_list.h"
#include "platform/draw/render_target.h"
#include "platform/draw/tessellator.h"
#include "platform/gui/control.h"
#include "rendering/cosmetics_view.h"

class Canvas;
class Texture;
class Game;
class Sfx;

// The four colours of a wall style: face, light edge, dark edge, band (alpha 0: no band).
struct BlockStyle {
    Color face;
    Color light;
    Color dark;
    Color band;
};

// The parts of one cheese block in cell coordinates, for one cell size and join mask.
struct BlockShape {
    std::vector<Vec2> lower;
    std::vector<Vec2> upper;
    std::vector<Vec2> face;
    Rect2 band;
    std::vector<Vec2> outline;
};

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

    // Block drawing.
    static constexpr float BLOCK_R = 6.0f;
    static constexpr float EDGE_PX = 2.0f;
    static constexpr float GAP_PX = 1.0f;
    static constexpr float SLIT_PX = 3.0f;
    static constexpr int CORNER_STEPS = 4;
    static constexpr float INK_PX = 2.0f;
    static constexpr Color NIGHT_INK = Color::hex(0x0E0B1C);
    static constexpr double SLAM_S = 0.12;
    static constexpr std::array<double, 3> SLAM_K{0.05, -0.03, 0.012};
    static constexpr double BUMP_S = 0.16;
    static constexpr float BUMP_PX = 2.0f;
    static constexpr float LIFT_PX = 3.0f;
    static constexpr float LIFT_GROW = 0.05f;
    static constexpr double LIFT_S = 0.08;
    static constexpr double LIFE_MIN_S = 2.5;
    static constexpr double LIFE_MAX_S = 5.0;
    static constexpr double LIFE_S = 0.9;
    static constexpr const char* MINE_WALL = "carton";
    static constexpr const char* BORDER_WALL = "frontiere";
    static constexpr BlockStyle MINE_STYLE{Color::hex(0xD9A86C), Color::hex(0xE6BE8A),
                                           Color::hex(0xB8864C), Color::hex(0xFFF3DF)};
    static constexpr BlockStyle BORDER_STYLE{Color::hex(0x26272D), Color::hex(0x34353D),
                                             Color::hex(0x18181C), Color::hex(0xF2C14E)};
    static constexpr BlockStyle THEIR_STYLE{Color::hex(0x4A4E5A), Color::hex(0x5C6170),
                                            Color::hex(0x3A3D47), Color(0, 0, 0, 0)};
    // Join mask bits.
    static constexpr int JOIN_UP = 1;
    static constexpr int JOIN_RIGHT = 2;
    static constexpr int JOIN_DOWN = 4;
    static constexpr int JOIN_LEFT = 8;

    // Backdrops.
    struct Place {
        const char* id;
        Color bg;
        const char* mark;
    };
    static constexpr std::array<Place, 11> PLACES{{
        {"", Color::hex(0x16161A), ""},
        {"quai", Color::hex(0x1C1814), ""},
        {"racks", Color::hex(0x1C1A12), ""},
        {"froid", Color::hex(0x121820), "flake"},
        {"siege_y", Color::hex(0x14171E), "y"},
        {"spacez", Color::hex(0x1C1614), "rocket"},
        {"orbite", Color::hex(0x12141E), "ring"},
        {"boutique", Color::hex(0x1D1517), "tag"},
        {"ouvertia", Color::hex(0x121B17), "bubble"},
        {"usine_puces", Color::hex(0x13161D), "chip"},
        {"porte_etoiles", Color::hex(0x1D1913), "star"},
    }};
    static constexpr float MARK_ALPHA = 0.06f;
    static constexpr Color NIGHT_BG = Color::hex(0x1B1836);
    static constexpr Color NIGHT_MARK = Color::hex(0x4A2A4F);
    static constexpr float DOOR_ALPHA = 0.55f;
    static constexpr float EXIT_LIGHT = 0.035f;

    // The frame.
    static constexpr float GRAB_TINT = 0.14f;
    static constexpr float GRAB_GROW = 1.25f;
    static constexpr std::array<const char*, 7> CARRY_POSES{"walk",    "fall",    "climb", "land",
                                                            "stumble", "balance", "bump"};
    static constexpr int PILE_ROW = 3;
    static constexpr float PILE_STEP = 0.3f;
    static constexpr double BREATH_S = 2.6;
    struct RoundGesture {
        const char* pose;
        double s;
    };
    static constexpr std::array<RoundGesture, 6> ROUND_S{{{"cheer", 0.5},
                                                          {"dance", 0.8},
                                                          {"sad", 1.1},
                                                          {"cry", 0.7},
                                                          {"scared", 0.16},
                                                          {"dizzy", 0.6}}};
    static constexpr float FLOOR_RX = 0.25f;
    static constexpr float FLOOR_RY = 0.08f;
    static constexpr float FLOOR_ALPHA = 0.7f;
    static constexpr const char* GRIP_GREY = "manche-poignee-gris";
    static constexpr std::array<const char*, 2> GRIP_NAMES{"manche-poignee-bleu",
                                                           "manche-poignee-rouge"};
    static constexpr const char* SHAFT = "manche-tige";
    static constexpr const char* RIBBON = "croix-ruban";
    // Effects.
    static constexpr double SPECK_S = 0.5;
    static constexpr int BITS_N = 9;
    static constexpr double FLOAT_S = 0.55;
    static constexpr double GLOW_S = 0.6;
    static constexpr double STICKER_S = 1.3;
    static constexpr Color TAPE = Color(0.95f, 0.83f, 0.58f);
    static constexpr double GRAVITY = 420.0;
    static constexpr const char* STICKER_TEXT = "Joli coup !";

    struct Glow {
        int col = 0;
        int team = 0;
        double t = 0.0;
    };
    struct Speck {
        double x = 0.0, y = 0.0, vx = 0.0, vy = 0.0, t = 0.0, r = 2.0;
        Color color;
    };
    struct Floater {
        std::string text;
        int team = 0;
        Vec2 from;
        Vec2 to;
        double t = 0.0;
        bool popped = false;
    };

    // The backdrop of a place id, as a control that ignores the pointer.
    class PlaceGround : public Control {
      public:
        explicit PlaceGround(std::string place_id = "");
        const std::string& place() const { return _place; }
        void set_place(const std::string& id);

      protected:
        void draw(Canvas& canvas) override;
        void size_changed() override { queue_redraw(); }

      private:
        std::string _place;
    };

    // The still layer: the backdrop and every block that does not move, drawn
    // behind the board and redrawn only when it changes. With a renderer at hand
    // each redraw bakes the drawing into an offscreen picture on the screen's own
    // pixel grid and the layer shows that one picture, so a frame sends two
    // triangles for the still board instead of thousands; without one (tests,
    // no GL) the layer holds the drawing itself.
    class CheeseLayer : public Control {
      public:
        explicit CheeseLayer(BoardView* board);
        BoardView* view;
        // Times it recorded its drawing.
        int draws = 0;
        // The drawing of the last redraw, as recorded, baked or not.
        const Canvas& still() const { return _still; }
        // The last redraw shows a baked picture.
        bool baked() const { return _baked; }

      protected:
        void draw(Canvas& canvas) override;

      private:
        // Bakes `_still` and draws the picture into canvas; false when it cannot.
        bool _bake(Canvas& canvas);

        Canvas _still;
        RenderTarget _target;
        Tessellator _tess;
        DrawList _list;
        int _generation = 0;
        bool _baked = false;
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
    std::vector<Glow> glows;
    std::vector<Speck> specks;
    std::vector<Floater> floaters;
    double sticker_t = -1.0;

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

    // Backdrops; they need no board.
    static Color place_bg_of(const std::string& place);
    static Color place_bg(const BoardView& board) { return place_bg_of(board.wall_theme); }
    // The mark of a place in the current look; "" for none.
    static std::string mark_of(const std::string& place);
    static void draw_place(Canvas& canvas, const Rect2& rect, const std::string& place);
    static void draw_place_mark(Canvas& canvas, const Rect2& rect, const std::string& place);
    static void draw_exit_door(Canvas& canvas, const Rect2& column);
    void _draw_place_mark(Canvas& canvas) const;

    // Blocks.
    static BlockShape block_shape(float cw, float ch, int mask);
    const BlockShape& _shape(int mask);
    // Leaves the block's transform set on the canvas.
    static void draw_block(Canvas& canvas, const BlockShape& shape, const BlockStyle& style,
                           Vec2 pos, Vec2 scale = Vec2(1, 1));
    void _draw_cell(Canvas& canvas, int x, Vec2 pos, int mask, Vec2 scale = Vec2(1, 1));
    BlockStyle block_style(int x) const;
    bool _cheese_at(int x, int y) const;
    int _wall_mask(int x, int y) const;
    // The still layer's drawing.
    void draw_still(Canvas& canvas);
    // The live column, its wrap copy and the bumping blocks.
    void draw_live(Canvas& canvas);
    void _draw_block(Canvas& canvas, int x, float top, int mask, float lift, float k);
    void _slam(int col);
    double _slam_k() const;
    float _bump_dy(int x, int y) const;
    void _tick_life(double dt);
    void _draw_life(Canvas& canvas) const;
    // The still layer checks the column it leaves out; force redraws it anyway.
    void _refresh_layer(bool force = false);
    int layer_skip() const { return _layer_skip; }
    CheeseLayer* layer() const { return _layer; }
    double lift() const { return _lift; }
    // The running glint: its cell (x -1 when none) and age.
    struct Life {
        int x = -1;
        int y = 0;
        double t = 0.0;
    };
    const Life& life() const { return _life; }

    // Figures.
    Vec2 _sprite_at(const BoardSprite& sp, float s, int live_col = -1, float dy = 0.0f) const;
    // The pose name and its phase.
    std::pair<const char*, float> _pose_of(const BoardSprite& sp, bool on_live) const;
    int _box_of(const BoardSprite& sp, const char* pose) const;
    // The team's look in this match.
    FigureLook cosm_of(int team) const;
    static FigureLook online_cosm(int team, int player_team);
    // One figure's look among the looks taken for this match.
    const FigureLook& _sprite_cosm(const BoardSprite& sp) const;
    // Takes the looks of the match afresh and queues the figures' textures.
    void warm_skins();
    bool on_ram_line() const;
    float _handle_y() const { return strip_y + strip_h / 2.0f; }
    // The centre of box i of a team's exit pile for figures of size s.
    Vec2 pile_box_at(int team, int i, float s) const;
    // Where a name tag w wide stands for a head at that point: kept inside the board.
    Vec2 name_tag_anchor(Vec2 head, float w) const;
    float _shake_x(int col) const;
    void _draw_handle(Canvas& canvas, int col, int team, float dy, float dx = 0.0f,
                      bool locked = false) const;

    // Effects.
    void _exit_fx(int team);
    Vec2 counter_pos(int team) const;
    Control* _band_pill(int team) const;
    void _pop_counter(int team);
    void _tick_fx(double dt);
    bool _fx_busy() const;
    KvColumns locked_marks() const;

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
    void draw(Canvas& canvas) override;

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
    void _draw_floor(Canvas& canvas, float s, const ShiftOffset& off) const;
    void _draw_piles(Canvas& canvas, float s) const;
    void _draw_figures(Canvas& canvas, float s, const ShiftOffset& off);
    void _draw_puffs(Canvas& canvas) const;
    void _draw_handles(Canvas& canvas, const ShiftOffset& off) const;
    void _draw_name_tag(Canvas& canvas, float s);
    void _draw_tuto_overlay(Canvas& canvas) const;
    void _draw_locked(Canvas& canvas) const;
    void _draw_glows(Canvas& canvas) const;
    void _draw_specks(Canvas& canvas) const;
    void _draw_floaters(Canvas& canvas) const;
    void _draw_sticker(Canvas& canvas);
    void _tick_idle(BoardSprite& sp, int& idle_n, bool idle_phase);
    void _tick_impatience();
    // Shuffles _pick in place.
    void _shuffle_pick();
    void _queue_move(int col, bool up, int team, const Json& moves);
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
    int _move_exits = 0;
    // The looks of this match: the two teams and every recruit of the roster.
    std::array<FigureLook, 2> _team_looks;
    std::vector<std::pair<std::string, FigureLook>> _recruit_looks;
    std::vector<const BoardSprite*> _order;
    mutable std::vector<Vec2> _scratch;
    struct HandleArt {
        std::shared_ptr<Texture> shaft;
        std::shared_ptr<Texture> ribbon;
        std::array<std::shared_ptr<Texture>, 2> grip;
    };
    const HandleArt& _handle_art() const;
    mutable HandleArt _art;
    mutable bool _art_loaded = false;
    std::string _sticker_text;
    bool _entrance_armed = false;
    CheeseLayer* _layer = nullptr;
    int _layer_skip = -1;
    std::array<BlockShape, 16> _shapes;
    std::array<bool, 16> _shape_made{};
    double _lift = 0.0;
    Life _life;
    double _next_life = 0.0;
    bool _life_tape = false;
    std::vector<KvCell> _life_pick;
    // Scratch for sync (kept to reuse its storage).
    std::vector<BoardSprite> _kept;
    std::vector<int> _cell_map;
    std::vector<int> _pick;
};
