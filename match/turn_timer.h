// TurnTimer: the seconds left on the player's turn of an online match.
//
// A small box of the overlay, named "TurnTimer", at the top left of the safe
// area. The overlay calls `update` every frame with what the match shows:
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

    TurnTimer();

    // One frame; the tick goes through the sound player near the timer.
    void update(bool online, const std::string& phase, double turn_left);
    // The box at the top left of the safe area, top_pad + 4 below its top.
    void place(const SafeInsets& safe, float top_pad);
    // The last second that ticked, -1 for none.
    int last_tick() const { return _last_tick; }
    Label* label() const { return _label; }

    // The whole seconds shown for a clock (rounded up).
    static int seconds_shown(double turn_left);

  private:
    void _tick(int left);

    Label* _label = nullptr;
    int _last_tick = -1;
    int _shown = -1;
};
