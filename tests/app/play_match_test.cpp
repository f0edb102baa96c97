// From start-up to the end card, on the real play screen and only by taps and drags
// on the column handles: a whole match against the computer and "Rejouer"; puzzles of
// the packaged series solved by their recorded moves; a run level won and one lost.
// Then each of the launcher's match entries opening its own match.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/launcher.h"
#include "core/ai.h"
#include "core/game.h"
#include "core/json.h"
#include "core/puzzle.h"
#include "core/run.h"
#include "match/bark_bubble.h"
#include "match/board_view.h"
#include "match/game.h"
#include "match/hud.h"
#include "match/play.h"
#include "match/versus_card.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/testing/test_app.h"
#include "services/boot.h"
#include "services/save.h"
#include "services/screens.h"
#include "services/session.h"
#include "tests/support/fresh_save.h"
#include "ui/sheet.h"

namespace {

class PlayMatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app = std::make_unique<TestApp>();
        use_fresh_save(*app);
        Save::set_tutorial_done(true);
        Save::set_flag("fast", true);
        Launcher::install();
        Screens::set_factory(Screens::PLAY, [] { return std::make_unique<Play>(); });
    }
    void TearDown() override {
        app.reset();
        Save::set_folder("/tmp/kv-play-match-gone");
        Session::reset();
    }

    Play* current_play() { return dynamic_cast<Play*>(app->tree().current_screen()); }
    void tap_control(Control* c) {
        ASSERT_NE(c, nullptr);
        app->tap(c->global_rect().center());
        app->step(2);
    }
    // The centre of a column's handle, in screen units.
    static Vec2 handle(const BoardView& v, int col) {
        return v.global_rect().position + Vec2(v.column_center(col), v.strip_y + v.strip_h / 2);
    }
    // Frames until the player may move: their turn, the board still, no bark bubble over
    // the handle (a press on a bark only hides it). False when the turn does not come.
    bool wait_for_turn(Play& play, int col, int frames = 20000) {
        Game& game = *play.game;
        BoardView& board = *play.board;
        for (int i = 0; i < frames; ++i) {
            const bool barking = play.hud->bark_bubble->is_visible() &&
                                 play.hud->bark_bubble->global_rect().has_point(handle(board, col));
            if (game.phase == "select" && !board.is_animating() && !board.entrance.active &&
                !barking)
                return true;
            if (game.phase == "over" || game.phase == "almost") return false;
            if (game.searching()) std::this_thread::sleep_for(std::chrono::microseconds(200));
            app->step();
        }
        return false;
    }
    // Drags a column's handle a little more than a cell up or down, as a finger would.
    void drag_column(const BoardView& board, int col, bool up) {
        const Vec2 from = handle(board, col);
        app->drag(from, from + Vec2(0, (up ? -1.0f : 1.0f) * 1.2f * board.cell_h), 6);
        app->step();
    }
    // Frames until the match is over (its last animation played) or the cap.
    void run_to_over(Game& game, int frames = 20000) {
        for (int i = 0; i < frames && game.phase != "over"; ++i) {
            if (game.searching()) std::this_thread::sleep_for(std::chrono::microseconds(200));
            app->step();
        }
    }

    std::unique_ptr<TestApp> app;
};

TEST_F(PlayMatchTest, AWholeMatchByDragsFromStartUpToTheEndCardAndAgain) {
    app->open_screen(std::make_unique<Boot>());
    app->step(5);
    Launcher* launcher = app->find<Launcher>("Launcher");
    ASSERT_NE(launcher, nullptr) << "start-up reaches the launcher";
    tap_control(launcher->button("Facile"));
    app->step(3);
    Play* play = current_play();
    ASSERT_NE(play, nullptr) << "\"Facile\" opens the play screen";
    ASSERT_TRUE(play->started());
    Game& game = *play->game;
    BoardView& board = *play->board;
    EXPECT_EQ(game.difficulty(), "easy");

    int moves = 0;
    for (int frame = 0; frame < 60000 && game.phase != "over" && moves < 400; ++frame) {
        // A press during the operators' walk-in only ends it: the player waits for it.
        if (game.phase == "select" && !board.is_animating() && !board.entrance.active) {
            const std::optional<HistoryEntry> m = KvAi::choose(*game.state, "easy");
            ASSERT_TRUE(m.has_value());
            const size_t before = game.state->history.size();
            const Vec2 from = handle(board, m->col);
            const float dy = (m->up ? -1.0f : 1.0f) * 1.2f * board.cell_h;
            app->drag(from, from + Vec2(0, dy), 6);
            app->step();
            ASSERT_GT(game.state->history.size(), before)
                << "the drag on column " << m->col << " plays it";
            moves++;
            continue;
        }
        if (game.searching()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        app->step();
    }
    ASSERT_EQ(game.phase, "over") << "the match ends within the cap, after " << moves << " moves";
    const int winner = game.state->winner;
    app->run_for(Hud::END_CARD_S / 2 + 0.5);
    Sheet& sheet = *play->hud->sheet;
    ASSERT_TRUE(sheet.is_open() && sheet.card) << "the end card shows";
    const std::string title = sheet.title_label->text();
    const Json stats = Save::stats("easy");
    if (winner == game.human) {
        EXPECT_EQ(title, "Tu gagnes !");
        EXPECT_EQ(KvJson::get_int(stats, "w"), 1);
        EXPECT_EQ(Save::coins(), 5);
    } else if (winner == KvGame::DRAW) {
        EXPECT_EQ(title, "Match nul");
        EXPECT_EQ(KvJson::get_int(stats, "d"), 1);
    } else {
        EXPECT_EQ(title, "L'ordinateur gagne");
        EXPECT_EQ(KvJson::get_int(stats, "l"), 1);
    }
    EXPECT_TRUE(Save::current().empty()) << "no match left to resume";

    tap_control(play->hud->find_as<Button>("Again"));
    app->step(3);
    Play* again = current_play();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, play);
    EXPECT_EQ(again->game->difficulty(), "easy") << "\"Rejouer\" keeps the level";
    EXPECT_TRUE(again->game->state->history.empty());
}

// Each of the launcher's match entries, tapped from start-up, opens the real play
// screen on the match it names. "Reprendre" shows only over a saved free match: the
// case saves one (four moves into a medium match, as the controller saves after each
// move) before start-up, and the screen must reopen that very match.
TEST_F(PlayMatchTest, EachLauncherEntryOpensItsMatch) {
    struct Case {
        const char* entry;
        std::function<void()> before;
        std::function<void(Game&)> check;
    };
    GameRecord saved;
    const auto save_free_match = [&saved] {
        KvGame g = KvGame::new_game(4321, "medium");
        for (int i = 0; i < 4; ++i) {
            const std::optional<HistoryEntry> m = KvAi::choose(g, "easy");
            ASSERT_TRUE(m.has_value());
            g.apply(m->col, m->up);
        }
        saved = g.to_dict();
        Save::set_current(saved);
    };
    const Case cases[] = {
        {"Facile", nullptr, [](Game& g) { EXPECT_EQ(g.difficulty(), "easy"); }},
        {"Moyen", nullptr, [](Game& g) { EXPECT_EQ(g.difficulty(), "medium"); }},
        {"Difficile", nullptr, [](Game& g) { EXPECT_EQ(g.difficulty(), "hard"); }},
        {"Reprendre", save_free_match,
         [&saved](Game& g) {
             EXPECT_EQ(g.difficulty(), "medium");
             EXPECT_TRUE(g.adventure_cfg.empty());
             EXPECT_EQ(g.state->to_dict(), saved) << "the saved match, its four moves played";
             EXPECT_EQ(g.state->moves_played(), 4);
         }},
        {"Tutoriel", nullptr, [](Game& g) { EXPECT_TRUE(g.tuto.has_value()); }},
        {"Casse-tête", nullptr, [](Game& g) { EXPECT_EQ(g.puzzle_index, 0); }},
        {"Aventure", nullptr,
         [](Game& g) {
             EXPECT_FALSE(g.adventure_cfg.empty()) << "a run level";
             const RunRecord run = Save::run();
             EXPECT_EQ(KvRun::phase_of(run), "play") << "a new run, saved";
             EXPECT_TRUE(Game::is_run_game_of(Save::current(), run))
                 << "the level's board saved as the run's game";
             EXPECT_TRUE(g.state->history.empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Session::reset();
        Save::clear_current();
        Save::clear_run();
        if (c.before) c.before();
        app->open_screen(std::make_unique<Boot>());
        app->step(5);
        Launcher* launcher = app->find<Launcher>("Launcher");
        ASSERT_NE(launcher, nullptr) << "start-up reaches the launcher";
        ASSERT_NE(launcher->button(c.entry), nullptr) << "the launcher offers the entry";
        tap_control(launcher->button(c.entry));
        app->step(3);
        Play* play = current_play();
        ASSERT_NE(play, nullptr) << "the entry opens the play screen";
        ASSERT_TRUE(play->started());
        c.check(*play->game);
    }
}

// A puzzle of the packaged series, from start-up: "Casse-tête" opens the first one not
// solved, its recorded solution played by drags on the handles solves it, and the end
// card pays its coins once; "Suivant" opens the next puzzle of the series.
TEST_F(PlayMatchTest, APuzzleSolvedByItsRecordedMovesFromStartUp) {
    const std::vector<PuzzleEntry> series = KvPuzzle::load_series();
    struct Case {
        const char* name;
        int solved_before; // the first entries already solved
    };
    const Case cases[] = {
        {"the first puzzle, one move", 0},
        {"the first two-move puzzle", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(int(series.size()), c.solved_before + 1);
        Session::reset();
        for (int i = 0; i < c.solved_before; ++i)
            Save::puzzle_solved(KvJson::get_text(series[size_t(i)], "id"));
        const int64_t coins_before = Save::coins();
        app->open_screen(std::make_unique<Boot>());
        app->step(5);
        Launcher* launcher = app->find<Launcher>("Launcher");
        ASSERT_NE(launcher, nullptr);
        tap_control(launcher->button("Casse-tête"));
        app->step(3);
        Play* play = current_play();
        ASSERT_NE(play, nullptr);
        ASSERT_TRUE(play->started());
        Game& game = *play->game;
        ASSERT_EQ(game.puzzle_index, c.solved_before) << "the first puzzle not solved";
        const PuzzleEntry& entry = series[size_t(c.solved_before)];
        const Json& solution = KvJson::get(entry, "solution");
        ASSERT_TRUE(solution.is_array() && !solution.empty());
        ASSERT_EQ(int(solution.size()), game.puzzle_n());

        for (const Json& move : solution) {
            const int col = int(KvJson::as_int(move[0], -1));
            const bool up = move[1].get<bool>();
            ASSERT_TRUE(wait_for_turn(*play, col)) << "the puzzle waits for move " << col;
            const size_t before = game.state->history.size();
            drag_column(*play->board, col, up);
            ASSERT_EQ(game.state->history.size(), before + 1) << "the drag plays column " << col;
        }
        run_to_over(game);
        ASSERT_EQ(game.phase, "over") << "the recorded solution solves it";
        EXPECT_EQ(game.state->winner, KvBoard::TEAM_BLUE);

        app->run_for(Hud::END_CARD_S / 2 + 0.5);
        Sheet& sheet = *play->hud->sheet;
        ASSERT_TRUE(sheet.is_open() && sheet.card) << "the end card shows";
        EXPECT_EQ(sheet.title_label->text(), "Bravo !");
        const int paid = Game::PUZZLE_COINS_PER_MOVE * game.puzzle_n();
        auto* line = play->hud->find_as<Label>("EndLine");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), "+" + std::to_string(paid) + " pièces");
        EXPECT_EQ(Save::coins(), coins_before + paid);
        const std::vector<std::string> solved = Save::puzzles_solved();
        EXPECT_NE(std::find(solved.begin(), solved.end(), KvJson::get_text(entry, "id")),
                  solved.end())
            << "saved as solved";
        EXPECT_TRUE(Save::current().empty()) << "a puzzle leaves no match to resume";

        tap_control(play->hud->find_as<Button>("PuzzleNext"));
        app->step(3);
        Play* next = current_play();
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, play);
        ASSERT_TRUE(next->started());
        EXPECT_EQ(next->game->puzzle_index, c.solved_before + 1) << "\"Suivant\": the next one";
    }
}

// The first level of a run, from start-up: "Aventure" opens the saved run's level and a
// tap closes the versus card; the player's moves come from the deepest search, played
// by drags, so each run seed gives one outcome: a level won (logged, its coins paid, the
// card's "Continuer" opens the reward screen) and a level lost (a life gone, the run
// still on, "Rejouer le niveau" deals the level again without its card). Either way the
// level's board is no longer saved.
TEST_F(PlayMatchTest, ARunLevelPlayedByDragsFromStartUpToItsCard) {
    struct Case {
        const char* name;
        int64_t seed;
        bool won;
    };
    const Case cases[] = {
        {"won", 3, true},
        {"lost", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session::reset();
        Save::clear_current();
        Save::set_run(KvRun::new_run(c.seed, 0, "brasko"));
        const int64_t coins_before = Save::coins();
        app->open_screen(std::make_unique<Boot>());
        app->step(5);
        Launcher* launcher = app->find<Launcher>("Launcher");
        ASSERT_NE(launcher, nullptr);
        tap_control(launcher->button("Aventure"));
        app->step(3);
        Play* play = current_play();
        ASSERT_NE(play, nullptr);
        ASSERT_TRUE(play->started());
        Game& game = *play->game;
        ASSERT_FALSE(game.adventure_cfg.empty()) << "a run level";
        ASSERT_TRUE(play->hud->vs->is_visible()) << "the versus card opens the level";
        app->run_for(0.5);
        app->tap(UI::viewport_size(*play->hud) * 0.5f);
        app->run_for(0.5);
        EXPECT_FALSE(play->hud->vs->is_visible()) << "a tap closed the card";

        int moves = 0;
        while (game.phase != "over" && moves < 400) {
            if (game.phase == "select") {
                const std::optional<HistoryEntry> m = KvAi::choose(*game.state, "hard");
                ASSERT_TRUE(m.has_value());
                if (!wait_for_turn(*play, m->col)) continue;
                const size_t before = game.state->history.size();
                drag_column(*play->board, m->col, m->up);
                ASSERT_GT(game.state->history.size(), before) << "the drag plays " << m->col;
                EXPECT_EQ(game.state->history[before].col, m->col);
                EXPECT_EQ(game.state->history[before].up, m->up);
                moves++;
                continue;
            }
            if (game.searching()) std::this_thread::sleep_for(std::chrono::microseconds(200));
            app->step();
        }
        ASSERT_EQ(game.phase, "over") << "the level ends within the cap, after " << moves;
        ASSERT_EQ(game.state->winner == game.human, c.won)
            << "this seed's level is " << c.name << " (" << game.state->escaped[0] << " to "
            << game.state->escaped[1] << " after " << moves << " moves)";

        const RunRecord run = Save::run();
        const Json& log = KvRun::log_of(run);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(KvJson::get_text(log[0], "result"), c.won ? "won" : "lost");
        EXPECT_TRUE(Save::current().empty()) << "the level's board is no longer saved";
        const std::string phase = KvRun::phase_of(run);
        app->run_for(Hud::END_CARD_S / 2 + 0.5);
        Sheet& sheet = *play->hud->sheet;
        ASSERT_TRUE(sheet.is_open() && sheet.card) << "the end card shows";
        if (c.won) {
            EXPECT_TRUE(phase == "bonus" || phase == "recruit") << phase << ": a reward to choose";
            EXPECT_GT(KvJson::get_int(log[0], "coins"), 0);
            EXPECT_EQ(Save::coins(), coins_before + KvJson::get_int(log[0], "coins"));
            EXPECT_EQ(sheet.title_label->text(), "Niveau réussi");
            tap_control(play->hud->find_as<Button>("RunContinue"));
            app->step(5);
            EXPECT_NE(play->hud->find("RunPause"), nullptr) << "the reward screen opens";
        } else {
            EXPECT_EQ(phase, "play") << "the run goes on";
            EXPECT_EQ(KvRun::lives_of(run), KvRun::LIVES - 1);
            EXPECT_EQ(Save::coins(), coins_before);
            EXPECT_EQ(sheet.title_label->text(), "Niveau perdu");
            auto* line = play->hud->find_as<Label>("EndLine");
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->text(), "Il te reste 2 vies. Un nouveau plateau t'attend.");
            tap_control(play->hud->find_as<Button>("RunRetry"));
            app->step(3);
            Play* again = current_play();
            ASSERT_NE(again, nullptr);
            EXPECT_NE(again, play);
            ASSERT_TRUE(again->started());
            EXPECT_FALSE(again->game->adventure_cfg.empty()) << "the level again";
            EXPECT_FALSE(again->hud->vs->is_visible()) << "a retry skips the card";
            EXPECT_TRUE(Game::is_run_game_of(Save::current(), Save::run()));
        }
    }
}
} // namespace
