// TurnTimer: the seconds left on the player's turn of an online match.
//
// A small box of the overlay, named "TurnTimer", at the top of the board's left
// exit column, so it hides no block: `place` fits it to the column's part inside
// the safe area, and on a column too narrow for the text on one line the seconds
// and their unit stack. The overlay calls `update` every frame with what the match shows:
// whether it is online, its phase and the seconds left on the turn (below 0
// when the server gave no deadline). The box reads "%d s", rounded up, only on
// the player's own turn ("select") of an online match with a deadline; through
// the last five seconds it plays "tick" once per whole second, a semitone
// higher each time, and a clock that lands exactly on 0 plays nothing. Every
// other case hides it and forgets the last tick.
#pragma once

#include <string>

#include "platform/gui/panel_container.h"
#include "ui/ui.h"

class Label;

class TurnTimer : public PanelContainer {
  public:
    static constexpr int TICK_FROM = 5;
    static constexpr Vec2 SIZE = Vec2(120.0f, 30.0f);
    static constexpr float MARGIN = 2.0f;
    static constexpr float PAD_X = 2.0f;
    static constexpr float PAD_Y = 4.0f;

    TurnTimer();

    // One frame; the tick goes through the sound player near the timer.
    void update(bool online, const std::string& phase, double turn_left);
    // The box at the top of `column` (the free part of the left exit column), as wide as
    // the column less MARGIN on each side and at most SIZE.x; it grows down to its text.
    void place(const Rect2& column);
    // The last second that ticked, -1 for none.
    int last_tick() const { return _last_tick; }
    Label* label() const { return _label; }

    // The whole seconds shown for a clock (rounded up).
    static int seconds_shown(double turn_left);

  private:
    void _tick(int left);
    void _fit();

    Label* _label = nullptr;
    int _last_tick = -1;
    int _shown = -1;
};
