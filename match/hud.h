// Hud: the overlay of the play screen, the switchboard between the board and the match.
//
// One full-screen control named "HUD" that the play screen creates beside
// Game and Sfx, then joins to them and to the board view with `attach`, once.
// It owns the board view as its second child, lays the board and its widgets
// out for the screen and its safe area, turns the board's signals into calls
// of Game, sounds and vibrations, and shows the score band: for each team a
// small row in the handle strip under the grid with its face and its
// escaped/needed pill (the player's hearts too in run levels). A pill counts
// an operator when its exit animation starts, not when the model applies the
// move. It also shows the controller's toasts, the tutorial's lesson bar and
// the versus card of a run level. `layout`, `band_rects` and `costume_of` are
// pure and serve tests and other screens; `BandHead` is the zoomed head the
// home screen reuses for the player's chip.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/adventure.h"
#include "core/run.h"
#include "platform/base/rect2.h"
#include "platform/base/signal.h"
#include "platform/gui/control.h"
#include "platform/gui/panel_container.h"
#include "rendering/cosmetics_view.h"
#include "ui/ui.h"

class BoardView;
class BoxContainer;
class Button;
class ColorRect;
class Texture;
class Game;
class Label;
class PuzzleBar;
class QuickChat;
class TurnTimer;
class BarkBubble;
class Sfx;
class VsCard;
class Sheet;

// The board's rectangle and the menu button's square.
struct HudLayout {
    Rect2 board;
    Rect2 menu;
};

// The two corners of the handle strip that hold the bands.
struct BandRects {
    Rect2 left;
    Rect2 right;
};

class Hud : public Control {
  public:
    static constexpr double TOAST_S = 2.4;
    static constexpr double END_CARD_S = 2.2;
    static constexpr double VS_S = 2.4;
    static constexpr double VS_FADE_S = 0.2;
    static constexpr double SAID_DELAY_S = 0.3;
    static constexpr float BAND_PORTRAIT = 32.0f;
    static constexpr float BAND_CHIP = 16.0f;
    static constexpr float PORTRAIT_RING = 2.0f;
    static constexpr float BAND_PILL_H = 24.0f;
    static constexpr float BAND_HEART = 12.0f;
    static constexpr float BAND_GAP = 6.0f;
    static constexpr double BEAT_K = 1.08;
    static constexpr double BEAT_S = 1.4;
    static constexpr double BOUNCE_K = 1.3;
    static constexpr double BOUNCE_S = 0.3;
    static constexpr double BARK_S = 2.0;
    static constexpr double RESTART_ARM_S = 3.0;
    static constexpr float BARK_MAX_W = 220.0f;
    static constexpr float BARK_WIDE_W = 280.0f;
    static constexpr int BARK_LINES = 2;
    static constexpr float BARK_TAIL = 8.0f;
    static constexpr float TUTO_MAX_W = 560.0f;

    class BandHead;
    class EndBubble;

    Hud();
    ~Hud() override;

    // Set by attach.
    Game* game = nullptr;
    BoardView* board = nullptr;
    // The scene's sound player, also found by `near` of Sfx from the Hud's descendants.
    Sfx* sfx = nullptr;

    ColorRect* background = nullptr;
    Button* menu_btn = nullptr;
    Control* toast = nullptr;
    Label* toast_label = nullptr;
    PanelContainer* tuto_bar = nullptr;
    Label* tuto_label = nullptr;
    TurnTimer* turn_timer = nullptr;
    BarkBubble* bark_bubble = nullptr;
    Control* band_me = nullptr;
    Control* band_them = nullptr;
    VsCard* vs = nullptr;
    // Puzzle matches only.
    PuzzleBar* puzzle_bar = nullptr;
    // Online matches only.
    QuickChat* quick_chat = nullptr;
    Sheet* sheet = nullptr;

    // Joins the started controller, the attached board view and the sound player.
    void attach(Game* g, BoardView* b, Sfx* s);

    static HudLayout layout(Vec2 vs, const SafeInsets& safe);
    static BandRects band_rects(Vec2 board_pos, float cell_w, float strip_y, float strip_h, Vec2 vs,
                                const SafeInsets& safe);
    // The look of the adversary's workers: the red team's equipment in its costume.
    static FigureLook costume_of(const AdventureConfig& cfg);

    // Lays the board and every widget out for the current viewport.
    void relayout();
    // Refills both bands from the match (after attach and on every rebuild).
    void fill_band();
    // Brings the pills up to the match, holding back exits the board has not begun.
    void refresh_band();
    void refresh_tutorial();
    // The score the pill of a team shows; -1 before it shows one.
    int shown_score(int team) const { return _shown[size_t(team & 1)]; }
    // The team whose pill beats: -1 none, -2 before the first refresh.
    int beat_team() const { return _beat_team; }
    // The pill panel "BandScore%d" of a team, or null.
    PanelContainer* pill(int team) const { return _pill[size_t(team & 1)]; }
    // The opponent's face in its band (portrait or chip), or null.
    Control* band_face() const { return _band_face; }
    double toast_left() const { return _toast_left; }

    // Back request and pause --------------------------------------------------------------

    // "home" (the reward screen leaves), "card" (an end card: nothing), "close" (the open
    // sheet closes) or "pause" (the pause sheet opens); the first that applies.
    std::string go_back();
    // The pause sheet (also the menu button's action).
    void open_menu();
    // The rules in the sheet, the online ones for the player's team in an online match.
    void open_help();
    // Restarting the level would end the run: a hardcore line or one life left.
    static bool restarts_adventure(const RunRecord& run);
    void restart_from_pause();
    void restart_adventure_from_pause();
    void abandon_run_from_pause();
    // A two-touch button is armed, time is left and the button still exists.
    bool restart_armed() const;
    // Arms the pause sheet's level-restart button as a first touch would.
    void arm_restart();
    void disarm_restart();
    // The pause sheet's level-restart button, or null.
    Button* restart_button() const { return _restart_btn; }
    bool confirming() const { return _confirm; }

    // End of the match and leaving it ----------------------------------------------------

    // The end sound of a match.
    static std::string end_sound(bool in_run, const std::string& phase, bool draw, bool won);
    // A normal button with a small "pub" tag in its top right corner.
    static std::unique_ptr<Button> ad_button(const std::string& text, const std::string& node_name);
    bool end_scheduled() const { return _end_scheduled; }
    // Builds and shows the card of the ended match now.
    void show_end_card(int winner);

    void _new_game();
    void _go_home();
    void _next_puzzle();
    void _go_puzzles();
    void _again_online();
    void _retry_run_level();
    void _new_run_after_end(bool quick = false, const std::string& line = "");
    void _new_run_after_end_fresh() { _new_run_after_end(false); }
    void _new_run_after_end_quick() { _new_run_after_end(true); }
    // After a won level: the reward screen; until it exists, the lobby shows the run waiting.
    void _open_run_pause();
    void _open_won_chest();
    void _leave_ended_run();
    void _revive_run();

    void process(double delta) override;
    void unhandled_input(const InputEvent& event) override;

  protected:
    void enter_tree() override;
    void size_changed() override;

  private:
    void _build();
    void _show_toast(const std::string& text, const std::string& kind);
    void _play_sound(const std::string& name);
    void _on_pulled(int col, bool up);
    void _on_escaped(int team);
    void _on_locked(int col);
    void _layout_band();
    void _layout_toasts(const Rect2& board_rect);
    Control* _build_them_row();
    Control* _build_me_row();
    // The holder "BandScoreHolder%d" with its pill.
    std::unique_ptr<Control> _make_pill(int team, bool mine);
    void _beat(double delta);
    int _player() const;

    // Pause parts.
    void _offline_menu();
    void _online_menu();
    void _confirm_abandon();
    void _confirm_new();
    void _clear_end_figures();
    std::unique_ptr<Button> _two_touch(const std::string& words, const std::string& warning,
                                       const std::string& node_name, void (Hud::*act)());
    void _two_touch_press(Button* b, void (Hud::*act)());
    void _observe_press(const InputEvent& event);
    void _count_down_arm(double delta);

    // End parts.
    void _on_game_over(int winner);
    struct EndCard {
        std::string title;
        std::string line;
        std::string primary;
        std::string primary_name;
        void (Hud::*primary_step)() = nullptr;
        std::unique_ptr<Control> extra;
        void (Hud::*home_step)() = nullptr;
        std::vector<std::string> poses;
        std::vector<std::string> adv_poses;
        std::string words;
    };
    void _show_end_card(EndCard card);
    void _end_figures(const EndCard& card);
    void _go(int screen);

    Button* _armed = nullptr;
    Weak<Node> _armed_life;
    double _arm_left = 0.0;
    Button* _restart_btn = nullptr;
    bool _confirm = false;
    bool _end_scheduled = false;

    bool _built = false;
    bool _attached = false;
    std::array<PanelContainer*, 2> _pill{nullptr, nullptr};
    std::array<Label*, 2> _pill_label{nullptr, nullptr};
    std::array<Control*, 2> _pill_holder{nullptr, nullptr};
    std::array<int, 2> _shown{-1, -1};
    std::array<double, 2> _bounce_left{0.0, 0.0};
    std::array<double, 2> _bounce_len{0.0, 0.0};
    int _beat_team = -2;
    double _beat_clock = 0.0;
    Control* _band_face = nullptr;
    double _toast_left = 0.0;
};

// Hud::BandHead: a figure's head drawn zoomed and clipped in a small control.
//
// The figure is drawn standing, twice or more as tall as the control, so only
// its head shows; the look in force (ghost or worker) decides the framing.
class Hud::BandHead : public Control {
  public:
    static constexpr float HEAD_K = 2.25f;
    static constexpr float FEET_Y = 2.27f;
    static constexpr float HEAD_DX = 0.26f;
    static constexpr float HEAD_W = 0.8f;
    static constexpr float GHOST_SPAN = 0.5f;
    static constexpr float GHOST_MID = 0.8f;
    static constexpr float GHOST_DX = 0.03f;
    // Mini figures of the ghost look: the share of the figure the control shows, and the
    // head's top from the control's top, as a share of its height.
    static constexpr float MINI_SPAN = 0.55f;
    static constexpr float MINI_TOP = 0.08f;

    BandHead();

    int team = 0;
    int facing = 1;
    FigureLook cosm = FigureLook::object();

    // The head's box in the control.
    Rect2 head_rect() const;

  protected:
    void draw(Canvas& canvas) override;
};

// Hud::EndBubble: the adversary's last word over the end card, its tail pointing right.
class Hud::EndBubble : public PanelContainer {
  public:
    explicit EndBubble(const std::string& text);

  protected:
    void draw(Canvas& canvas) override;
};
