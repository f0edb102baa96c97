// What the end of each kind of match writes to the save, in the order the writes
// reach the file, and the run-level operations: give up, abandon, revive.
#include <gtest/gtest.h>

#include <map>

#include "core/run.h"
#include "services/save_files.h"
#include "tests/match/match_fixture.h"

namespace {

// The save's file seam, keeping every document written, in order.
class WriteLog : public SaveFiles {
  public:
    // The system reuses descriptor numbers, so the buffer is emptied each time one is opened. A
    // failed create is not tracked.
    int create(const std::string& path) override {
        const int fd = SaveFiles::create(path);
        if (fd >= 0) _open[fd].clear();
        return fd;
    }
    ssize_t write(int fd, const char* data, size_t size) override {
        const ssize_t n = SaveFiles::write(fd, data, size);
        // Only the n bytes really written are kept, so a short write followed by another for the
        // rest still gives the exact document.
        if (n > 0 && _open.count(fd)) _open[fd].append(data, static_cast<size_t>(n));
        return n;
    }
    bool close(int fd) override {
        // A document is complete only at its close, so it is parsed here and the descriptor
        // forgotten before its number can be reused.
        auto it = _open.find(fd);
        if (it != _open.end()) {
            docs.push_back(KvJson::parse(it->second));
            _open.erase(it);
        }
        return SaveFiles::close(fd);
    }
    // The top-level keys each write changed, from the write after `from` on.
    std::vector<std::string> changes(size_t from) const {
        std::vector<std::string> out;
        // docs[from] is only the baseline, so nothing written after it means an empty list.
        for (size_t i = from + 1; i < docs.size(); ++i) {
            std::string keys;
            const Json& a = docs[i - 1];
            const Json& b = docs[i];
            for (auto it = b.begin(); it != b.end(); ++it)
                if (!a.contains(it.key()) || a[it.key()] != it.value())
                    keys += (keys.empty() ? "" : "+") + it.key();
            for (auto it = a.begin(); it != a.end(); ++it)
                if (!b.contains(it.key())) keys += (keys.empty() ? "-" : "+-") + it.key();
            out.push_back(keys.empty() ? "(same)" : keys);
        }
        return out;
    }
    // The index of the last document: with three written it gives 2, and changes(2) starts at the
    // fourth. Before any write it gives 0, which makes the first document the baseline.
    size_t mark() const { return docs.empty() ? 0 : docs.size() - 1; }

    std::vector<Json> docs;

  private:
    std::map<int, std::string> _open;
};

// The computer plays its first legal move: the local side wins in time.
Game::Search weak_computer() {
    return [](const KvGame& g, const std::string&) -> std::optional<HistoryEntry> {
        const std::vector<HistoryEntry> moves = g.legal_moves();
        // front() on an empty list is undefined, so a side without a move answers with no move.
        if (moves.empty()) return std::nullopt;
        return moves.front();
    };
}

} // namespace

class ResultsTest : public MatchTest {
  protected:
    void SetUp() override {
        MatchTest::SetUp();
        // Installed before the flag below is set, so whatever that writes is logged as well.
        Save::set_files(files_ptr);
        Save::set_tutorial_done(true);
    }
    void TearDown() override {
        // Detaches the log first, so the base teardown no longer goes through it.
        Save::set_files(nullptr);
        MatchTest::TearDown();
    }

    // Plays the local side with the medium search until the match ends, and stops
    // at the last move's step, before its animation is done.
    bool play_to_last_step(Game* g, int frames = 40000) {
        // The limit counts passes of the loop, moves and animation ends included, so a match that
        // stalls returns false instead of hanging.
        for (int i = 0; i < frames; ++i) {
            if (g->phase == "animating") {
                // Checked before animation_done, which leaves the final animation pending for the
                // caller to examine or end.
                if (g->state->over) return true;
                g->animation_done();
                continue;
            }
            if (g->phase == "select") {
                const std::optional<HistoryEntry> m = KvAi::choose(*g->state, "medium");
                if (!m || !g->play(m->col, m->up)) return false;
                continue;
            }
            if (g->phase == "over") return true;
            // The sleep gives a running search real time to finish, so that the passes are not
            // used up by waiting. At 200 microseconds each, 40000 passes allow at least 8 s.
            if (g->searching()) std::this_thread::sleep_for(std::chrono::microseconds(200));
            app->step();
        }
        return false;
    }

    // Must stay declared above files, which is bound to what it points to: members are initialised
    // in order of declaration.
    std::shared_ptr<WriteLog> files_ptr = std::make_shared<WriteLog>();
    WriteLog& files = *files_ptr;
};

TEST_F(ResultsTest, FreeMatchEndIsWrittenBeforeItsLastAnimation) {
    game->set_search(weak_computer());
    game->start_new(11, "medium");
    ASSERT_TRUE(play_to_last_step(game));
    ASSERT_EQ(game->state->winner, KvBoard::TEAM_BLUE);
    // Taken with the last animation still pending. Finding the same mark after animation_done
    // proves that the end was already written.
    const size_t before = files.mark();
    EXPECT_EQ(game->phase, "animating");
    // Already on disk, should the app die now.
    EXPECT_EQ(Save::stats("medium")["w"], 1);
    EXPECT_EQ(Save::coins(), 10);
    EXPECT_TRUE(Save::current().empty());
    EXPECT_EQ(game->free_coins, 10);
    log.clear();
    // From here on only signals are expected, since recording again would double the win and the
    // 10 coins.
    game->animation_done();
    EXPECT_EQ(game->phase, "over");
    EXPECT_EQ(log, (std::vector<std::string>{"changed", "game_over:0"}));
    EXPECT_EQ(files.mark(), before) << "the animation's end writes nothing more";
    EXPECT_EQ(Save::coins(), 10) << "nothing is recorded twice";
}

TEST_F(ResultsTest, WritesOfEachEndInTheirOrder) {
    const std::vector<PuzzleEntry> series = KvPuzzle::load_series();
    int one = -1;
    for (size_t i = 0; i < series.size() && one < 0; ++i)
        if (KvJson::get_int(series[i], "n") == 1) one = static_cast<int>(i);
    ASSERT_GE(one, 0);
    // An ASSERT inside this lambda returns from the lambda only, not from the test. One recorded
    // move is enough because the entry has n = 1.
    auto solve = [&](Game* g) {
        ASSERT_TRUE(g->start_puzzle(one, series));
        const PuzzleMove m = KvPuzzle::recorded_solution(series[one])[0];
        ASSERT_TRUE(g->play(m.col, m.up));
        g->animation_done();
    };
    // A run of the selected line whose log holds won levels, at its next level.
    auto run_with_wins = [](int wins, int lives) {
        RunRecord run = KvRun::new_run(21, wins);
        Json log = Json::array();
        // With wins = 4 the log holds levels 0 to 3, and the run stands at level 4.
        for (int k = 0; k < wins; ++k) log.push_back(Json{{"level", k}, {"result", "won"}});
        run["log"] = log;
        run["lives"] = lives;
        Save::set_run(run);
    };
    auto start_level = [](Game* g) {
        // The search and the quick flag are set before the level starts, so they hold from its
        // first move.
        g->set_search(weak_computer());
        g->quick = true;
        ASSERT_TRUE(g->start_run_level());
    };
    const struct Case {
        const char* what;
        std::function<void(Game*)> before;
        std::function<void(Game*)> act;
        // Only the last writes count: those of the end, after the last move's own.
        bool tail;
        std::vector<std::string> writes;
    } cases[] = {
        {"a free win",
         [](Game* g) {
             g->set_search(weak_computer());
             g->start_new(11, "medium");
         },
         [&](Game* g) { ASSERT_TRUE(play_to_last_step(g)); },
         true,
         // The last move, then the result, the coins and the erased match.
         {"current", "stats", "coins", "-current"}},
        {"a puzzle's first solve", [](Game*) {}, solve, false, {"puzzles_solved", "coins"}},
        {"the same puzzle again", [](Game*) {}, solve, false, {}},
        {"a won run level",
         [&](Game* g) {
             // Clears what an earlier case may have left. The cases share one save and run in
             // order, which is also why the second solve of the same puzzle writes nothing.
             Save::clear_run();
             run_with_wins(0, 3);
             start_level(g);
         },
         [&](Game* g) { ASSERT_TRUE(play_to_last_step(g)); },
         true,
         {"current", "coins", "run", "-current"}},
        {"a run level given up on its last life, nothing won",
         [&](Game* g) {
             // With a single life, giving up the level loses the run. No level was won, so no
             // chest is among the expected writes.
             run_with_wins(0, 1);
             start_level(g);
         },
         [](Game* g) { EXPECT_EQ(KvRun::phase_of(g->forfeit_run_level()), "lost"); },
         false,
         {"run_stats", "run", "-current"}},
        {"a run abandoned after four won levels",
         [&](Game* g) {
             // Four won levels earn a chest, and it has to be written before the run is erased.
             run_with_wins(4, 2);
             start_level(g);
         },
         [](Game* g) { EXPECT_EQ(g->abandon_run(), "brasko"); },
         false,
         {"chests", "run_stats", "-run", "-current"}},
        {"a lost run revived",
         [&](Game*) {
             run_with_wins(1, 1);
             Json run = Save::run();
             // Together with the chest below, this is the state a run lost after one win leaves
             // behind: phase "lost" and its "bois" chest pending.
             run["phase"] = "lost";
             Save::set_run(run);
             Save::add_chest("bois");
         },
         [](Game*) { EXPECT_TRUE(Game::revive_run()); },
         false,
         {"chests", "run_stats", "run"}},
    };
    for (const auto& c : cases) {
        Game* g = add_game();
        c.before(g);
        // Marked after the preparation, so the writes made by before are not counted.
        const size_t from = files.mark();
        c.act(g);
        std::vector<std::string> got = files.changes(from);
        // A whole match writes "current" again and again. If 30 writes were made and 4 are
        // expected, the first 26 are dropped. A list that is too short is left whole and fails the
        // comparison.
        if (c.tail && got.size() > c.writes.size())
            got.erase(got.begin(), got.end() - static_cast<std::ptrdiff_t>(c.writes.size()));
        EXPECT_EQ(got, c.writes) << c.what;
        g->queue_free();
        app->step();
    }
}

TEST_F(ResultsTest, APuzzleEndedByTwoPassesIsNotASolve) {
    // Blue's one operator is walled in at home: both sides pass, the model calls it a draw.
    const PuzzleEntry stuck{{"id", "stuck"}, {"n", 3}, {"cells", {"......", "b#...."}}};
    // The series has this one entry, and no move is ever played: the start alone must carry the
    // controller through both passes to "almost".
    ASSERT_TRUE(game->start_puzzle(0, {stuck}));
    EXPECT_EQ(game->phase, "almost") << "it restarts like a spent budget";
    EXPECT_EQ(log, (std::vector<std::string>{"changed", "almost"}));
    // A draw has to leave no trace of a solve, neither in the save nor in the coins the controller
    // reports.
    EXPECT_TRUE(Save::puzzles_solved().empty());
    EXPECT_EQ(Save::coins(), 0);
    EXPECT_EQ(game->puzzle_coins, 0);
}

TEST_F(ResultsTest, TheTutorialEndsOver) {
    game->start_tutorial();
    for (const auto& m : KvTutorial::MOVES) {
        // The lesson refuses its next move at this step until it is tapped.
        if (game->tuto->step == KvTutorial::LOCK_STEP) game->tap();
        ASSERT_TRUE(game->play(m.col, m.up));
        game->animation_done();
    }
    EXPECT_EQ(game->phase, "over");
    // Once over, even a move from the lesson's own list is refused.
    EXPECT_FALSE(game->play(KvTutorial::MOVES[0].col, true));
}

TEST_F(ResultsTest, GivingUpNeedsALiveRunLevel) {
    // Asked before anything has started, so the answer cannot depend on a match being there.
    EXPECT_FALSE(game->can_forfeit()) << "no match";
    game->start_new(3, "easy");
    EXPECT_FALSE(game->can_forfeit()) << "a free match";
    // Outside a run level the refusal is an empty record here and an empty string from
    // abandon_run.
    EXPECT_TRUE(game->forfeit_run_level().empty());
    EXPECT_EQ(game->abandon_run(), "");

    // A run is saved first, since start_run_level takes its level from there.
    Save::set_run(KvRun::new_run(5));
    Game* g = add_game();
    g->quick = true;
    ASSERT_TRUE(g->start_run_level());
    EXPECT_TRUE(g->can_forfeit());
    log.clear();
    const Json run = g->forfeit_run_level();
    EXPECT_EQ(KvRun::phase_of(run), "play") << "a life lost, the level to retry";
    // Only one life goes, so the run stays in "play" and can be retried, unlike the run on its
    // last life in the table above.
    EXPECT_EQ(KvRun::lives_of(run), KvRun::LIVES - 1);
    EXPECT_EQ(g->phase, "over");
    EXPECT_TRUE(log.empty()) << "no signal: the screen leaves at once";
    // The match is over after the first call, which keeps a second one from costing another life.
    EXPECT_FALSE(g->can_forfeit()) << "recorded once";
    EXPECT_TRUE(Save::current().empty());
}

// Uses no fixture, because run_chest is static and works from the record it is given. One and
// three wins of a lost run give "bois", four give "metal", a won run with eight gives "or", and a
// run with no win or still in play gives nothing.
TEST(MatchRunChest, ChestOfARunEndingNow) {
    const struct Case {
        const char* phase;
        int wins;
        const char* chest;
    } cases[] = {{"lost", 0, ""},      {"lost", 1, "bois"}, {"lost", 3, "bois"},
                 {"lost", 4, "metal"}, {"won", 8, "or"},    {"play", 0, ""}};
    for (const auto& c : cases) {
        Json log = Json::array();
        // The entries carry only a result, which is all the chest needs from the log.
        for (int k = 0; k < c.wins; ++k) log.push_back(Json{{"result", "won"}});
        const Json run{{"phase", c.phase}, {"log", log}};
        EXPECT_EQ(Game::run_chest(run), c.chest) << c.phase << " with " << c.wins;
    }
}
