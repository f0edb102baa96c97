// Play: the play screen, on which every kind of match is played.
//
// `go` of Screens opens it as the PLAY screen. When it enters the tree it
// makes the controller "Game", the sound player "Sfx" and the overlay "HUD"
// (in that order) and the board view "Board", which the overlay adopts; it
// then takes the first hand-over value of Session that applies (tutorial,
// puzzle, online match, run level, resume, else a new free game), resets each
// value it takes, starts that match, joins the board and the overlay to the
// controller and starts the level's ambiance. A start that cannot be made
// (a puzzle outside the series, no run to play, no online link) attaches
// nothing, plays nothing and goes back home at the end of the frame. One
// scene plays one match; leaving it stops the ambiance, and the controller
// waits for its computer search as it leaves.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/scene/node.h"

class BoardView;
class Game;
class Hud;
class SceneTree;
class Sfx;

class Play : public Node {
  public:
    static constexpr int64_t SEED_MAX = 2000000000;

    Play();
    ~Play() override;

    // Set when the scene enters the tree.
    Game* game = nullptr;
    Sfx* sfx = nullptr;
    Hud* hud = nullptr;
    BoardView* board = nullptr;

    // A new match or run seed in 1..SEED_MAX from the tree's generator (1 outside a tree).
    static int64_t _random_seed(SceneTree* tree);

    // Whether a match was started and joined to the screen.
    bool started() const { return _started; }

    void ready() override;
    void exit_tree() override;
    // The phone's back button: the overlay's back request once it is attached.
    void back_requested() override;

  private:
    // Takes the hand-over values; false when the scene must go back home.
    bool _start();
    void _back_home();

    // The board view until the overlay adopts it.
    std::unique_ptr<BoardView> _board;
    bool _started = false;
};
