// The match controller's starts and turn cycle: phases, passes, the computer's
// timing and worker, the versus-card wait, run levels and resumed records.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/run.h"
#include "tests/match/match_fixture.h"

namespace {

// A free match seed whose first move is the given team's.
int64_t seed_first(int team) {
    // Seeds are tried upward from 1 and the first match is returned, so each test gets the same
    // seed on every run. The level given here plays no part in what callers use: the seeds are
    // later started with "medium" and "hard" and still expected to have the same opener. The loop
    // has no upper bound, so it ends only for a team that some seed lets open.
    for (int64_t seed = 1;; ++seed)
        if (KvGame::new_game(seed, "easy").first_team == team) return seed;
}

// A run, saved, whose first level the given team opens.
Json save_run_opened_by(int team) {
    // The opener of a level is known only once its game is built, so each candidate run is turned
    // into a level reference and then into a game with that reference's own seed and computer
    // level. The run is saved after the check, so rejected candidates leave nothing in the save.
    for (int64_t seed = 1;; ++seed) {
        Json run = KvRun::new_run(seed);
        const LevelRef ref = KvRun::level_ref(run);
        const KvGame g =
            KvGame::new_game(KvJson::get_int(ref, "seed"), KvJson::get_text(ref, "ai"), ref);
        if (g.first_team != team) continue;
        Save::set_run(run);
        return run;
    }
}

// A search the test lets go: it waits until released, then answers.
class HeldSearch {
  public:
    // The returned function captures this object and runs on the controller's worker, so a
    // HeldSearch must outlive the search that uses it. The loops below declare it before the game
    // and free the node, with a frame to drop it, before the object leaves scope.
    Game::Search fn() {
        return [this](const KvGame& g, const std::string&) -> std::optional<HistoryEntry> {
            std::unique_lock<std::mutex> lock(_m);
            ++_started;
            // Releases are counted rather than flagged: each one lets a single search through, and
            // one given before the worker arrives is kept, not lost. Tests can therefore release
            // without first checking that the search is already waiting.
            _cv.wait(lock, [this] { return _released > 0; });
            --_released;
            // An empty or illegal answer returns before the answered count goes up, so
            // wait_answered counts real moves only. Each setting is used up by one search, which
            // makes the following search answer normally.
            if (_answer_nothing > 0) {
                --_answer_nothing;
                return std::nullopt;
            }
            if (_illegal > 0) {
                --_illegal;
                // Column 0 is one of the columns that RefusedLocalMovesChangeNothing shows being
                // refused on an opening board, so the controller receives a well-formed move it
                // cannot apply.
                return HistoryEntry{0, true};
            }
            // The move is chosen while the mutex is still held, so started() and release() block
            // until the choice is made. The level asked for by the controller is ignored and
            // "easy" used, which keeps the answer quick.
            std::optional<HistoryEntry> move = KvAi::choose(g, "easy");
            _answered.fetch_add(1);
            return move;
        };
    }
    // Waits in real time until the search has answered and its thread has ended.
    void wait_answered(int n) {
        while (_answered.load() < n) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The count goes up inside the search, just before it returns, so reaching n does not yet
        // mean the answer was handed over. The short pause gives the worker time to finish, and
        // the caller can then expect the move on the very next frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    void release() {
        std::lock_guard<std::mutex> lock(_m);
        ++_released;
        _cv.notify_all();
    }
    // Read under the mutex because the worker thread raises the count while the test thread polls
    // it.
    int started() {
        std::lock_guard<std::mutex> lock(_m);
        return _started;
    }
    // Both settings are plain writes without the mutex, so they belong before the game starts its
    // search, as AnEmptyOrRefusedAnswerSearchesAgain does.
    void answer_nothing_once() { _answer_nothing = 1; }
    void answer_illegal_once() { _illegal = 1; }

  private:
    std::mutex _m;
    std::condition_variable _cv;
    int _started = 0;
    // Number of searches still allowed through: release() adds one, each search that goes on takes
    // one away.
    int _released = 0;
    int _answer_nothing = 0;
    int _illegal = 0;
    std::atomic<int> _answered{0};
};

} // namespace

// Each row gives what a start returns, the phase it leaves at once with no frame run, and whether
// a record is in the save afterwards. Free matches and run levels are saved on starting, while
// puzzles, the tutorial and refused starts leave the save empty.
TEST_F(MatchTest, EachStartOpensItsFirstTurn) {
    const int64_t blue_seed = seed_first(KvBoard::TEAM_BLUE);
    const int64_t red_seed = seed_first(KvBoard::TEAM_RED);
    const std::vector<PuzzleEntry> series = KvPuzzle::load_series();
    ASSERT_FALSE(series.empty());
    const struct Case {
        const char* what;
        std::function<bool(Game*)> start;
        bool started;
        const char* phase;
        bool saved;
    } cases[] = {
        {"free match, blue first",
         [&](Game* g) {
             g->start_new(blue_seed, "easy");
             return true;
         },
         true, "select", true},
        {"free match, the computer first",
         [&](Game* g) {
             g->start_new(red_seed, "medium");
             return true;
         },
         true, "thinking", true},
        {"puzzle", [&](Game* g) { return g->start_puzzle(0, series); }, true, "select", false},
        {"puzzle past the series",
         [&](Game* g) { return g->start_puzzle(static_cast<int>(series.size()), series); }, false,
         "idle", false},
        {"puzzle before the series", [&](Game* g) { return g->start_puzzle(-1, series); }, false,
         "idle", false},
        {"puzzle without rows",
         [&](Game* g) {
             // This row has an id and a budget but no "cells", so there is no board to build and
             // the start is refused even though index 0 exists.
             return g->start_puzzle(0, {Json{{"id", "x"}, {"n", 1}}});
         },
         false, "idle", false},
        {"tutorial",
         [&](Game* g) {
             g->start_tutorial();
             return true;
         },
         true, "select", false},
        {"run level without a run", [&](Game* g) { return g->start_run_level(); }, false, "idle",
         false},
        {"run level, card to wait for",
         [&](Game* g) {
             // The start succeeds and the record is saved, yet the phase stays "idle" even with
             // blue to open: the first turn waits for the versus card to close.
             save_run_opened_by(KvBoard::TEAM_BLUE);
             return g->start_run_level();
         },
         true, "idle", true},
        {"resume of nothing", [&](Game* g) { return g->resume(Json::object()); }, false, "idle",
         false},
    };
    for (const auto& c : cases) {
        // Both records are cleared before each case. A record left by the case before would make
        // the saved check pass wrongly, and a leftover run would let "run level without a run"
        // start.
        Save::clear_current();
        Save::clear_run();
        Game* g = add_game();
        fast_computer(g);
        EXPECT_EQ(c.start(g), c.started) << c.what;
        EXPECT_EQ(g->phase, c.phase) << c.what;
        EXPECT_EQ(g->hand, -1) << c.what;
        EXPECT_EQ(!Save::current().empty(), c.saved) << c.what;
        g->queue_free();
        app->step();
    }
}

TEST_F(MatchTest, ComputerColumnIsShownForItsTimeThenApplied) {
    const int64_t red_seed = seed_first(KvBoard::TEAM_RED);
    // Frames of 1/60 s while the search runs (one more passes before its answer is
    // seen), and the show time that follows: 0.55 s plus what the search lacked of 0.35 s.
    const struct Case {
        int frames;
        // With 5 held frames plus the one that sees the answer, the search took 6/60 = 0.1 s, so
        // the column shows for 0.55 + 0.25 = 0.8 s, or 48 frames. With 119 it took 2 s, past 0.35
        // s, so nothing is added and 0.55 s gives 33 frames. With 0 it took one frame, counted as
        // 0.016 s, which gives 0.884 s.
        double show;
    } cases[] = {{5, 0.55 + 0.35 - 0.1}, {119, 0.55}, {0, 0.55 + 0.35 - 0.016}};
    for (const auto& c : cases) {
        HeldSearch held;
        Game* g = add_game();
        g->set_search(held.fn());
        log.clear();
        g->start_new(red_seed, "easy");
        ASSERT_EQ(g->phase, "thinking");
        EXPECT_EQ(log, std::vector<std::string>{"changed"});
        for (int i = 0; i < c.frames; ++i) app->step();
        EXPECT_EQ(g->hand, -1) << "nothing is shown while the search runs";
        EXPECT_TRUE(g->searching());
        held.release();
        held.wait_answered(1);
        app->step();
        ASSERT_GE(g->hand, 0);
        EXPECT_EQ(log, (std::vector<std::string>{"changed", "changed"})) << "the column is shown";
        // Within the millisecond tick the search time is counted in.
        EXPECT_NEAR(g->cpu_timer(), c.show, 0.002) << c.frames << " frames of search";
        // Read while the column is on show and not yet played, so the count after the loop must be
        // exactly one higher.
        const int before = g->state->moves_played();
        // The move applies on the first frame the timer is at or below 0.
        int shown = 0;
        // The bound of 200 frames ends the loop if the move is never applied; the longest show in
        // the table needs about 53.
        while (g->phase == "thinking" && shown < 200) {
            // The timer is read before the step, so this value less 1/60 is what it holds after
            // the frame. It must still be above 0 while the phase stays "thinking" and at or below
            // 0, give or take rounding, on the frame that plays.
            const double left = g->cpu_timer();
            app->step();
            ++shown;
            if (g->phase == "thinking")
                EXPECT_GT(left - 1.0 / 60, 0.0) << "still shown at frame " << shown;
            else
                EXPECT_LE(left - 1.0 / 60, 1e-9) << "applied at frame " << shown;
        }
        EXPECT_NEAR(shown, c.show * 60, 1.0);
        EXPECT_EQ(g->phase, "animating");
        EXPECT_EQ(g->state->moves_played(), before + 1);
        EXPECT_EQ(steps.back()["col"], g->hand) << "the move shifts the column shown";
        EXPECT_EQ(Save::current()["history"].size(), 1u) << "saved before its animation";
        g->queue_free();
        app->step();
    }
}

TEST_F(MatchTest, AnEmptyOrRefusedAnswerSearchesAgain) {
    const int64_t red_seed = seed_first(KvBoard::TEAM_RED);
    for (bool illegal : {false, true}) {
        HeldSearch held;
        if (illegal)
            held.answer_illegal_once();
        else
            held.answer_nothing_once();
        Game* g = add_game();
        g->set_search(held.fn());
        g->start_new(red_seed, "easy");
        // This lets the first search go with its empty or illegal answer. The second search is
        // left held, so the phase and move count can be checked between the two before another
        // release lets the real move through.
        held.release();
        while (held.started() < 2) app->step();
        EXPECT_EQ(g->phase, "thinking") << (illegal ? "refused move" : "no move");
        EXPECT_EQ(g->state->moves_played(), 0);
        held.release();
        step_while(g, "thinking");
        EXPECT_EQ(g->phase, "animating");
        EXPECT_EQ(g->state->moves_played(), 1);
        g->queue_free();
        app->step();
    }
}

TEST_F(MatchTest, RunLevelOpenedByTheComputerWaitsForTheVersusCard) {
    for (bool quick : {false, true}) {
        Save::clear_run();
        const Json run = save_run_opened_by(KvBoard::TEAM_RED);
        Game* g = add_game();
        HeldSearch held;
        g->set_search(held.fn());
        g->quick = quick;
        log.clear();
        ASSERT_TRUE(g->start_run_level());
        EXPECT_FALSE(g->adventure_cfg.empty());
        EXPECT_FALSE(Save::discovered("advs").empty()) << "the adversary is discovered";
        // The record written at the start carries the level's seed in its "adventure" part, which
        // ties the saved match to the run it belongs to.
        EXPECT_EQ(Save::current()["adventure"]["seed"], KvRun::level_seed(run));
        if (!quick) {
            app->step(30);
            EXPECT_EQ(g->phase, "idle");
            EXPECT_EQ(held.started(), 0) << "no search before the card has closed";
            EXPECT_TRUE(log.empty());
            // The flag is set before the signal, as a closing card would leave things. The phase
            // is checked with no frame in between, so the listener has to open the turn within the
            // emit itself.
            g->vs_done = true;
            g->vs_closed.emit();
        }
        EXPECT_EQ(g->phase, "thinking") << (quick ? "quick" : "after the card");
        while (held.started() == 0) app->step();
        // A node that leaves the tree waits for its search, so a search still held at this point
        // would block the removal for ever.
        held.release();
        g->queue_free();
        app->step();
    }
}

TEST_F(MatchTest, SideWithoutAColumnPassesAndThePassIsSaved) {
    const int64_t blue_seed = seed_first(KvBoard::TEAM_BLUE);
    game->start_new(blue_seed, "easy");
    ASSERT_EQ(game->phase, "select");
    const int col = game->state->legal_columns()[0];
    // The move leaves the controller in "animating" with red to follow. Red's columns are looked
    // at only when the animation is reported done, which is why the board can be emptied of red in
    // between.
    ASSERT_TRUE(game->play(col, true));
    // Red loses every operator on the board: no column to move.
    for (int x = 0; x < game->state->board.w; ++x)
        for (int y = 0; y < game->state->board.h; ++y)
            if (game->state->board.at(x, y) == KvBoard::RED)
                game->state->board.put(x, y, KvBoard::EMPTY);
    log.clear();
    game->animation_done();
    EXPECT_EQ(game->phase, "select") << "red passed, blue moves again";
    // PASS is the column -1, and it enters the history as an entry of its own. The save holds the
    // same pair as an array. The pass and blue's new turn together give a single "changed".
    EXPECT_EQ(game->state->history.back(), (HistoryEntry{KvGame::PASS, false}));
    EXPECT_EQ(Save::current()["history"].back(), Json::array({-1, false}))
        << "the pass is saved like a move";
    EXPECT_EQ(log, std::vector<std::string>{"changed"});
}

TEST_F(MatchTest, PassesCountAgainstAPuzzleBudget) {
    const PuzzleEntry stuck{{"id", "stuck"}, {"n", 1}, {"cells", {"......", "b#...."}}};
    // The board leaves no column to play, so the start itself passes. That pass is move 1 of a
    // budget of 1, and the puzzle has ended as "almost" before start_puzzle returns, without any
    // touch or frame.
    ASSERT_TRUE(game->start_puzzle(0, {stuck}));
    EXPECT_EQ(game->phase, "almost");
    EXPECT_EQ(game->state->moves_played(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"changed", "almost"}));
    EXPECT_TRUE(Save::current().empty()) << "a puzzle is never saved";
}

TEST_F(MatchTest, AnimationDoneOnlyCountsInAnimating) {
    game->start_new(seed_first(KvBoard::TEAM_BLUE), "easy");
    fast_computer(game);
    log.clear();
    game->animation_done();
    EXPECT_TRUE(log.empty()) << "outside \"animating\" it does nothing";
    const int col = game->state->legal_columns()[0];
    ASSERT_TRUE(game->play(col, false));
    EXPECT_EQ(log, (std::vector<std::string>{"step", "changed"})) << "step before play returns";
    EXPECT_FALSE(game->play(col, false)) << "no move while animating";
    game->animation_done();
    EXPECT_EQ(game->phase, "thinking");
    const size_t heard = log.size();
    // The phase is now "thinking", so this late report must not advance the turn again while the
    // computer is already searching.
    game->animation_done();
    EXPECT_EQ(log.size(), heard) << "a second call does nothing";
}

TEST_F(MatchTest, RefusedLocalMovesChangeNothing) {
    game->start_new(seed_first(KvBoard::TEAM_BLUE), "easy");
    const GameRecord saved = Save::current();
    log.clear();
    // The value -1 is also how a pass is written in the history, so this shows too that a local
    // play cannot be used to pass. Neither the signals, the phase nor the saved record may move on
    // a refusal.
    for (int col : {-1, 0, 14, 99}) EXPECT_FALSE(game->play(col, true)) << col;
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(game->phase, "select");
    EXPECT_EQ(Save::current(), saved);
}

TEST_F(MatchTest, EveryOfflineKindRunsToItsEnd) {
    // Free matches at each level, against the computer's real search.
    for (const char* level : {"easy", "medium"}) {
        Game* g = add_game();
        g->start_new(7, level);
        ASSERT_TRUE(drive(g)) << level << " in " << g->phase << " after "
                              << g->state->moves_played();
        EXPECT_TRUE(g->state->over);
        EXPECT_EQ(log.back(), "game_over:" + std::to_string(g->state->winner));
        g->queue_free();
        app->step();
    }
    // A run level, quick, and a resumed one.
    save_run_opened_by(KvBoard::TEAM_BLUE);
    Game* run = add_game();
    fast_computer(run);
    // A quick run level has no versus card to wait for, so driving it can begin at once.
    run->quick = true;
    ASSERT_TRUE(run->start_run_level());
    ASSERT_TRUE(drive(run));
    // Every packaged puzzle of one move, through its recorded solution.
    const std::vector<PuzzleEntry> series = KvPuzzle::load_series();
    for (size_t i = 0; i < series.size(); ++i) {
        if (KvJson::get_int(series[i], "n") != 1) continue;
        Game* p = add_game();
        ASSERT_TRUE(p->start_puzzle(static_cast<int>(i), series));
        for (const PuzzleMove& m : KvPuzzle::recorded_solution(series[i])) {
            ASSERT_TRUE(p->play(m.col, m.up));
            // No board view is attached here, so the test itself reports the end of each
            // animation; without that the next recorded move would be refused.
            p->animation_done();
        }
        EXPECT_EQ(p->phase, "over") << KvJson::get_text(series[i], "id");
        EXPECT_EQ(p->state->winner, KvBoard::TEAM_BLUE);
        p->queue_free();
        app->step();
    }
}

TEST_F(MatchTest, LeavingWhileTheComputerThinksThenResumingGivesTheSameMove) {
    const int64_t red_seed = seed_first(KvBoard::TEAM_RED);
    game->start_new(red_seed, "hard");
    ASSERT_EQ(game->phase, "thinking");
    ASSERT_TRUE(game->searching());
    const GameRecord saved = Save::current();
    // The screen closes at once: the node waits for the search and drops its move.
    screen->remove_child(game);
    game = nullptr;
    EXPECT_EQ(Save::current(), saved) << "nothing of the dropped search is saved";

    // The expected move is computed directly from the saved record at the same level. The
    // comparison holds because the search gives the same answer for the same position and level,
    // wherever it is run.
    const std::optional<HistoryEntry> want = KvAi::choose(KvGame::from_dict(saved).copy(), "hard");
    ASSERT_TRUE(want);
    Game* again = add_game();
    ASSERT_TRUE(again->resume(Save::current()));
    ASSERT_EQ(again->phase, "thinking");
    step_while(again, "thinking", 20000);
    ASSERT_EQ(again->phase, "animating");
    EXPECT_EQ(again->state->history.back(), *want) << "the same computer move";
}

TEST_F(MatchTest, LeavingTheTreeStartsNoOtherSearch) {
    HeldSearch held;
    game->set_search(held.fn());
    game->start_new(seed_first(KvBoard::TEAM_RED), "easy");
    held.release();
    // Unlike the test above, the node is kept alive in a local owner so it can still be called
    // once outside the tree. The search was released just before, since leaving waits for it to
    // finish.
    std::unique_ptr<Node> out = screen->remove_child(game);
    EXPECT_FALSE(game->searching());
    // A board view leaving after it still reports an animation: no worker starts.
    game->phase = "animating";
    game->animation_done();
    EXPECT_FALSE(game->searching());
    EXPECT_EQ(held.started(), 1);
    game = nullptr;
}

TEST_F(MatchTest, ResumeReadsWhatItCanAndRefusesTheRest) {
    // Wrong types fall back on from_dict's defaults and resume.
    ASSERT_TRUE(game->resume(Json{{"seed", "x"}, {"history", 5}, {"difficulty", 3}}));
    EXPECT_EQ(game->state->seed_, 0);
    EXPECT_EQ(game->difficulty(), "easy");
    EXPECT_TRUE(game->adventure_cfg.empty());

    // A finished record is refused and left as it is.
    KvGame over = KvGame::new_game(1, "easy");
    // Two passes in a row, one by each side, end a match, which is the shortest way to a finished
    // record.
    over.pass_turn();
    over.pass_turn();
    Save::set_current(over.to_dict());
    Game* g = add_game();
    EXPECT_FALSE(g->resume(Save::current()));
    EXPECT_EQ(g->phase, "idle");
    EXPECT_EQ(Save::current(), over.to_dict());

    // A run game of no live run is erased.
    const Json run = save_run_opened_by(KvBoard::TEAM_BLUE);
    KvGame level = KvGame::new_game(3, "easy", KvRun::level_ref(run));
    Json stale = level.to_dict();
    // The record matches the run in all but its attempt number, and that alone makes it stale.
    // Unlike the finished record above, which stays in the save, this one is erased when the
    // resume is refused.
    stale["adventure"]["attempt"] = 4;
    Save::set_current(stale);
    EXPECT_FALSE(g->resume(stale));
    EXPECT_TRUE(Save::current().empty());

    // The live level's own record resumes with its configuration, after the card.
    const LevelRef ref = KvRun::level_ref(run);
    KvGame live = KvGame::new_game(KvJson::get_int(ref, "seed"), KvJson::get_text(ref, "ai"), ref);
    // The same controller has refused two records by now, so this also shows that a refusal leaves
    // it ready for another start.
    ASSERT_TRUE(g->resume(live.to_dict()));
    EXPECT_FALSE(g->adventure_cfg.empty());
    EXPECT_EQ(g->phase, "idle") << "the versus card comes first";
}

TEST(MatchRunGame, RecordOfTheLiveLevel) {
    RunRecord run = KvRun::new_run(41, 2);
    // The game is given seed 0 rather than the level's seed and still has to count as the live
    // level's, so the match is decided by the level reference stored in the record. Each run below
    // differs from the first in one respect: its phase, its attempt or its line.
    const GameRecord live = KvGame::new_game(0, "easy", KvRun::level_ref(run)).to_dict();
    RunRecord bonus = run;
    bonus["phase"] = "bonus";
    RunRecord retried = run;
    retried["attempt"] = 1;
    RunRecord other_line = KvRun::new_run(41, 2, "ouvertia");
    const struct Case {
        const char* what;
        GameRecord record;
        Json run;
        bool want;
    } cases[] = {
        {"the live level", live, run, true},
        {"a free match", KvGame::new_game(5, "easy").to_dict(), run, false},
        {"a run in its reward phase", live, bonus, false},
        {"an earlier attempt", live, retried, false},
        {"another line", live, other_line, false},
        {"no run", live, Json::object(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(Game::is_run_game_of(c.record, c.run), c.want) << c.what;
}
