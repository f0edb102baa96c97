// PuzzleBar: the overlay of a puzzle match around the board.
//
// The display creates it only for a puzzle, names it "PuzzleBar", puts it
// just under its sheet, calls `setup` once with the controller, the board view
// and the sound player, and `layout` on every relayout; the board is laid out
// in `board_rect` of the display's board area. It shows the moves counter in
// a strip above the board, the undo and restart buttons in a column on the
// board's left, a hint on the very first puzzle the player ever opens, and the
// "Presque !" sequence when the move budget is spent unsolved: the label pops
// in, the board shakes sideways in three shrinking swings and the puzzle
// restarts by itself, the board put back exactly where it stood. The bar
// passes every touch through except on its two buttons.
#pragma once

#include <string>

#include "platform/base/rect2.h"
#include "platform/gui/control.h"
#include "platform/gui/panel_container.h"
#include "ui/ui.h"

class BoardView;
class Button;
class Game;
class Label;
class Sfx;

class PuzzleBar : public Control {
  public:
    static constexpr float TOP_H = 44.0f;
    static constexpr float SIDE_W = 112.0f;
    static constexpr float BTN = UI::CONTROL_H;
    static constexpr double ALMOST_S = 1.3;
    static constexpr double SHAKE_S = 0.45;
    static constexpr float SHAKE_PX = 10.0f;
    static constexpr const char* HINT_FLAG = "puzzle_hint_seen";
    static constexpr double HINT_S = 6.0;
    static constexpr double HINT_DELAY_S = 0.3;
    static constexpr float DISABLED_ALPHA = 0.5f;

    PuzzleBar();

    // The board's area in a puzzle: full less SIDE_W on both sides and TOP_H on top.
    static Rect2 board_rect(const Rect2& full);
    // The board's sideways offset at a moment of the shake, from SHAKE_S seconds left to 0.
    static float shake_offset(double left);

    // Joins the controller, the board view (whose position the shake moves) and the sounds.
    void setup(Game* game, BoardView* board, Sfx* sfx);
    // The counter and the buttons, from the controller.
    void refresh();
    // Places the parts in full (the display's board area), given the safe insets.
    void layout(const Rect2& full, const SafeInsets& safe);
    // The buttons' actions; false when the controller refuses.
    bool undo();
    bool restart();

    Game* game() const { return _game; }
    Label* counter() const { return _moves; }
    Button* undo_button() const { return _undo; }
    Button* restart_button() const { return _restart; }
    Control* hint() const { return _hint; }
    Control* almost_label() const { return _almost; }
    bool shaking() const { return _shake_t > 0.0; }
    double almost_left() const { return _almost_t; }

    void process(double delta) override;

  private:
    std::unique_ptr<Control> _round_button(const std::string& glyph, const std::string& caption,
                                           const std::string& name, Button*& out);
    void _almost_start();
    void _stop_shake();

    Game* _game = nullptr;
    BoardView* _board = nullptr;
    Sfx* _sfx = nullptr;
    PanelContainer* _moves_panel = nullptr;
    Label* _moves = nullptr;
    Control* _undo_box = nullptr;
    Control* _restart_box = nullptr;
    Button* _undo = nullptr;
    Button* _restart = nullptr;
    PanelContainer* _almost = nullptr;
    PanelContainer* _hint = nullptr;
    Label* _hint_label = nullptr;
    double _hint_t = 0.0;
    double _almost_t = 0.0;
    double _shake_t = 0.0;
    float _board_x = 0.0f;
    int _shown_count = -1;
    int _shown_budget = -1;
};
