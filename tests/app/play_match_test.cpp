// From start-up to the end card: the launcher's "Facile", then a whole match
// against the computer played only by drags on the column handles, on the real
// play screen, and "Rejouer" into a new match at the same level; then each of the
// launcher's match entries opening its own match.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/launcher.h"
#include "core/ai.h"
#include "core/game.h"
#include "core/run.h"
#include "match/board_view.h"
#include "match/game.h"
#include "match/hud.h"
#include "match/play.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/testing/test_app.h"
#include "services/boot.h"
#include "services/save.h"
#include "services/screens.h"
#include "services/session.h"
#include "ui/sheet.h"

namespace {

class PlayMatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app = std::make_unique<TestApp>();
        Save::set_files(nullptr);
        Save::set_clock(nullptr);
        Save::set_folder(app->user_dir());
        Session::reset();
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

} // namespace
