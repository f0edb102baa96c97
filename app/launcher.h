// Launcher: the match buttons on the stand-in home screen, and the matches they start.
//
// Until the real home screen exists, `install` makes the application's home
// the stand-in home with a column of kit buttons: the three computer levels,
// "Reprendre" when a free game is saved, the tutorial, the first unsolved
// puzzle, the selected line's run and an online quick match. Each writes the
// hand-over values as the home screen's launchers will and switches to the
// play screen, which is the stand-in play screen with a match controller
// started from what it took. The online entry opens the shared link, keeps it
// across reconnections, queues once welcomed and hands the held link over when
// the server pairs the player; "Annuler" closes it. A run waiting for its reward
// choice opens the reward screen over the home instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/puzzle.h"
#include "platform/gui/control.h"
#include "services/stand_in_screens.h"

class Button;
class Game;
class Online;
class RunPause;

class Launcher : public Control {
  public:
    static constexpr int64_t SEED_MAX = 2000000000;

    Launcher();

    // Registers the home and play factories of Screens.
    static void install();

    // The saved run of the selected line, {} when none; an ended run is cleared.
    static Json live_run();
    // The saved free game, {} when none; a run game of no live run is cleared.
    static Json saved_free_game();
    // The first entry that is not solved and can be played, -1 when none.
    static int puzzle_next(const std::vector<PuzzleEntry>& series,
                           const std::vector<std::string>& solved);

    // The entries, as the buttons call them.
    void start(const std::string& difficulty);
    void resume();
    void tutorial();
    void puzzle();
    void adventure();
    void online();
    void cancel_online();
    // The run reward screen over the home for a run waiting in a reward phase (the one
    // already shown, if any): its done plays the next level, its leave closes it.
    RunPause* open_run_pause();

    // The button of that text key, or null.
    Button* button(const std::string& key) const;

    void ready() override;
    // The back request closes the reward screen.
    void unhandled_input(const InputEvent& event) override;

  private:
    void start_easy() { start("easy"); }
    void start_medium() { start("medium"); }
    void start_hard() { start("hard"); }
    void _add(const std::string& key, bool primary, void (Launcher::*act)());
    void _queue(Online& link);
    void _play();
    int64_t _random_seed();

    Control* _column = nullptr;
    std::vector<std::pair<std::string, Button*>> _buttons;
    bool _queued = false;
};

// The stand-in play screen with a match controller: the match the hand-over asked for.
class LaunchedPlay : public StandInPlay {
  public:
    void ready() override;
    Game* game() const { return _game; }

  private:
    Game* _game = nullptr;
};
