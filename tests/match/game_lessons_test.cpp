// The tutorial through the controller, with its refusals and its one chest, and
// a puzzle's undo and restart.
#include <gtest/gtest.h>

#include "services/t.h"
#include "tests/match/match_fixture.h"

// Drives one controller by direct calls to play, tap and animation_done, with no frames run, and
// compares its phase and the signals collected in log after each call. Every accepted move has to
// be followed by animation_done before the next one is played. The tutorial test is a table of
// steps that build on each other, while the puzzle tests look up a series entry by its "n" and
// take their moves from the recorded solution or from the legal moves around it. Save is shared by
// the controllers of one test, which is how a second tutorial can see that the first was done.
TEST_F(MatchTest, WholeTutorialWithItsRefusals) {
    ASSERT_FALSE(Save::tutorial_done());
    game->start_tutorial();
    EXPECT_TRUE(Save::tutorial_done()) << "written as the lesson starts";
    EXPECT_EQ(game->phase, "select");
    EXPECT_EQ(log, (std::vector<std::string>{"changed", "message:tuto"}));

    const auto& moves = KvTutorial::MOVES;
    struct Step {
        const char* what;
        std::function<bool()> act;
        bool taken;
        std::vector<std::string> heard;
        std::string text;
    };
    // Order matters: each step leaves the phase the next one needs. The play of moves[2] appears
    // twice, refused before the tap and taken after it, so the tap is the only thing that differs.
    const std::vector<Step> script{
        {"the pointed column the wrong way",
         [&] { return game->play(moves[0].col, !moves[0].up); },
         false,
         {"message:tuto", "changed"},
         Game::WRONG_TEXT},
        {"the first move",
         [&] { return game->play(moves[0].col, moves[0].up); },
         true,
         {"step", "changed", "message:tuto"},
         ""},
        {"its animation",
         [&] {
             // The test ends the animation itself, then returns true only to fit the table's bool
             // signature.
             game->animation_done();
             return true;
         },
         true,
         {"changed"},
         ""},
        {"the second move",
         [&] { return game->play(moves[1].col, moves[1].up); },
         true,
         {"step", "changed", "message:tuto"},
         ""},
        {"its animation",
         [&] {
             game->animation_done();
             return true;
         },
         true,
         {"changed"},
         ""},
        {"a move while the lesson waits for a tap",
         [&] { return game->play(moves[2].col, moves[2].up); },
         false,
         {"message:tuto", "changed"},
         Game::WRONG_TEXT},
        {"the tap",
         [&] {
             // The second animation left the lesson waiting, and this tap is what unlocks the last
             // move.
             game->tap();
             return true;
         },
         true,
         {"message:tuto", "changed"},
         ""},
        {"a second tap",
         [&] {
             // Nothing waits for a tap any more, so the empty list demands complete silence, not
             // even a "changed".
             game->tap();
             return true;
         },
         true,
         {},
         ""},
        {"the last move",
         [&] { return game->play(moves[2].col, moves[2].up); },
         true,
         {"step", "changed", "message:tuto", "message:tuto"},
         Game::TUTO_WON_TEXT},
        {"its animation",
         [&] {
             game->animation_done();
             return true;
         },
         true,
         {"game_over:0"},
         ""},
    };
    for (const Step& s : script) {
        // Clearing both lists makes each comparison exact: a signal too many fails as surely as a
        // missing one.
        log.clear();
        messages.clear();
        EXPECT_EQ(s.act(), s.taken) << s.what;
        EXPECT_EQ(log, s.heard) << s.what;
        if (!s.text.empty()) {
            // back() on an empty vector is undefined, so the test has to stop here.
            ASSERT_FALSE(messages.empty()) << s.what;
            // Only the last message is compared. The winning move sends two, and the closing text
            // must be the second.
            EXPECT_EQ(messages.back(), T::t(s.text)) << s.what;
        }
    }
    EXPECT_EQ(game->phase, "over");
    EXPECT_EQ(Save::chests_pending(), std::vector<std::string>{"bois"})
        << "the first tutorial earns one wooden chest";
    EXPECT_TRUE(Save::current().empty()) << "a tutorial is never saved";

    // Played again later: no chest.
    Game* again = add_game();
    // The save still holds the first run's chest, so a second chest would make the count below 2.
    again->start_tutorial();
    for (const auto& m : moves) {
        // At the lock step a move is refused until the tap, as in the script above.
        if (again->tuto->step == KvTutorial::LOCK_STEP) again->tap();
        ASSERT_TRUE(again->play(m.col, m.up));
        again->animation_done();
    }
    EXPECT_EQ(again->phase, "over");
    EXPECT_EQ(Save::chests_pending().size(), 1u) << "a replayed tutorial gives no chest";
}

TEST_F(MatchTest, TutorialEraseTheSavedGame) {
    // A saved match is put in place first, otherwise finding none afterwards would prove nothing.
    Save::set_current(KvGame::new_game(4, "easy").to_dict());
    game->start_tutorial();
    EXPECT_TRUE(Save::current().empty());
}

TEST_F(MatchTest, PuzzleUndoAndRestartRebuildWithoutAnimation) {
    const std::vector<PuzzleEntry> series = KvPuzzle::load_series();
    int index = -1;
    // An entry of at least 3 leaves the puzzle unfinished after the two moves played below, so the
    // phase is back to "select", where undo is allowed.
    for (size_t i = 0; i < series.size() && index < 0; ++i)
        if (KvJson::get_int(series[i], "n") >= 3) index = static_cast<int>(i);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(game->start_puzzle(index, series));
    // Copied before any move, as the reference for both the restart and the one-move position.
    const KvBoard start = game->state->board;
    EXPECT_FALSE(game->undo_puzzle()) << "nothing to undo";

    const std::vector<PuzzleMove> solution = KvPuzzle::recorded_solution(series[index]);
    ASSERT_TRUE(game->play(solution[0].col, solution[0].up));
    EXPECT_FALSE(game->restart_puzzle()) << "not while animating";
    EXPECT_FALSE(game->undo_puzzle());
    game->animation_done();
    ASSERT_TRUE(game->play(solution[1].col, solution[1].up));
    game->animation_done();
    // The expected board is built apart from the controller: a fresh game from the start position
    // with the first move alone. Undoing the second of two moves must land exactly there.
    const KvBoard after_one = [&] {
        KvGame g = KvGame::from_puzzle(start);
        g.apply(solution[0].col, solution[0].up);
        return g.board;
    }();

    log.clear();
    ASSERT_TRUE(game->undo_puzzle());
    EXPECT_EQ(log, (std::vector<std::string>{"rebuilt", "changed"}));
    EXPECT_EQ(game->phase, "select");
    EXPECT_EQ(game->state->moves_played(), 1);
    EXPECT_EQ(game->state->board, after_one);

    log.clear();
    // One move is still on the board after the undo, so the restart has something to take back.
    ASSERT_TRUE(game->restart_puzzle());
    EXPECT_EQ(log, (std::vector<std::string>{"rebuilt", "changed"}));
    EXPECT_EQ(game->state->moves_played(), 0);
    EXPECT_EQ(game->state->board, start);
    EXPECT_EQ(game->puzzle_n(), KvJson::get_int(series[index], "n"));
}

TEST_F(MatchTest, SpentBudgetGoesToAlmostAndRestartsFromThere) {
    const std::vector<PuzzleEntry> series = KvPuzzle::load_series();
    int index = -1;
    for (size_t i = 0; i < series.size() && index < 0; ++i)
        if (KvJson::get_int(series[i], "n") == 2) index = static_cast<int>(i);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(game->start_puzzle(index, series));
    // Two moves that are not the solution spend the budget.
    for (int k = 0; k < 2; ++k) {
        const std::vector<HistoryEntry> legal = game->state->legal_moves();
        // Steps aside from the first recorded move: if that move is legal[0], legal[1] is played,
        // otherwise legal[0].
        const PuzzleMove wrong =
            KvPuzzle::recorded_solution(series[index])[0] == legal[0] ? legal[1] : legal[0];
        ASSERT_TRUE(game->play(wrong.col, wrong.up));
        // Cleared after the play, so the log checked below holds only what the last animation's
        // end emits.
        log.clear();
        game->animation_done();
        // Another pair of moves may also solve the puzzle, and then there is no spent budget to
        // check.
        if (game->phase == "over") GTEST_SKIP() << "a wrong pair solved it";
    }
    EXPECT_EQ(game->phase, "almost");
    EXPECT_EQ(log, (std::vector<std::string>{"changed", "almost"}));
    EXPECT_FALSE(game->undo_puzzle()) << "undo only in \"select\"";
    EXPECT_TRUE(game->restart_puzzle());
    EXPECT_EQ(game->phase, "select");
}
