// The puzzle bar: the board's area, the hint shown once ever, the counter, which buttons
// may be pressed when, and the "almost" sequence with its shake and the board's exact return.
#include <gtest/gtest.h>

#include <cmath>

#include "core/puzzle.h"
#include "match/board_view.h"
#include "match/game.h"
#include "match/puzzle_bar.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "tests/match/intro_fixture.h"

namespace {

// These tests run a real puzzle bar over a real game and board, both owned by the screen of
// IntroTest. A test calls open() to start a packaged puzzle and attach the bar, then alternates
// play_wrong() and finish_move() to take the game's phase from "select" through "animating" to
// "select" again or "almost". Time passes only when a test steps the app, so the hint, the shake
// and the automatic restart can be checked on either side of their limits. The two plain TESTs
// need no fixture because they call static functions of the bar.
class PuzzleBarTest : public IntroTest {
  protected:
    void SetUp() override {
        IntroTest::SetUp();
        series = KvPuzzle::load_series();
        ASSERT_FALSE(series.empty());
        // The raw pointer is taken before the move, since the screen owns the game afterwards; the
        // board below is handled the same way.
        auto g = std::make_unique<Game>();
        game = g.get();
        screen->add_child(std::move(g));
        auto b = std::make_unique<BoardView>();
        board = b.get();
        screen->add(std::move(b));
        // The half pixel in x matters to the shake tests: a board put back on a rounded position
        // would fail their exact comparison.
        board->set_position(Vec2(112.5f, 44.0f));
    }

    // The first packaged puzzle with that budget.
    int puzzle_of(int budget) const {
        for (size_t i = 0; i < series.size(); ++i)
            if (KvJson::get_int(series[i], "n") == budget) return int(i);
        return -1;
    }

    PuzzleBar* open(int index) {
        // EXPECT and not ASSERT, because gtest's fatal assertions return nothing and cannot be
        // used in a function that returns a pointer.
        EXPECT_TRUE(game->start_puzzle(index, series));
        auto p = std::make_unique<PuzzleBar>();
        PuzzleBar* raw = p.get();
        screen->add(std::move(p));
        raw->setup(game, board, nullptr);
        raw->layout(Rect2(0, 0, 844, 390), SafeInsets{});
        app->step();
        return raw;
    }

    // A legal move that leaves the recorded solution: its column the other way.
    bool play_wrong() {
        // The solution is a list of [column, up] pairs, and the number of moves already played is
        // the index of the next one. With one move in the history, sol[1] is consulted: its column
        // is tried in the opposite direction, and the other columns are tried upwards. Past the
        // end of the solution every column is tried upwards.
        const Json& sol = KvJson::get(game->puzzle, "solution");
        const size_t i = game->state->history.size();
        for (int col : game->state->legal_columns()) {
            bool up = true;
            if (sol.is_array() && i < sol.size() && sol[i].is_array() && sol[i][0] == col)
                up = !sol[i][1].get<bool>();
            // A refused move only passes on to the next column, so false means that no legal
            // column accepted its try.
            if (game->play(col, up)) return true;
        }
        return false;
    }
    // Stands in for the end of the board's animation. In another phase it does nothing, so calling
    // it again is harmless.
    void finish_move() {
        if (game->phase == "animating") game->animation_done();
    }

    std::vector<PuzzleEntry> series;
    Game* game = nullptr;
    BoardView* board = nullptr;
};

} // namespace

TEST(PuzzleBarRect, TheBoardKeepsTheSideColumnsAndTheTopStrip) {
    struct Case {
        Rect2 full, want;
    };
    // The bar keeps 112 px on each side and 44 px at the top: 844 - 224 = 620 and 390 - 44 = 346.
    // In the second case the left edge adds up, 47 + 112 = 159. In the third, 200 - 224 and 40 -
    // 44 are negative and become 0, while the position stays.
    for (const Case& c :
         {Case{{0, 0, 844, 390}, {112, 44, 620, 346}}, Case{{47, 0, 750, 390}, {159, 44, 526, 346}},
          Case{{0, 0, 200, 40}, {112, 44, 0, 0}}}) {
        const Rect2 r = PuzzleBar::board_rect(c.full);
        EXPECT_EQ(r.position, c.want.position);
        EXPECT_EQ(r.size, c.want.size) << "never a negative size";
    }
}

TEST(PuzzleBarShake, ThreeShrinkingSwings) {
    // From SHAKE_S seconds left down to 0, in small steps.
    int turns = 0, sign = 0;
    float biggest = 0.0f;
    for (int i = 0; i <= 451; ++i) {
        const double left = PuzzleBar::SHAKE_S * (1.0 - i / 451.0);
        const float x = PuzzleBar::shake_offset(left);
        biggest = std::max(biggest, std::abs(x));
        // Samples near zero have no usable sign, so they are skipped and a crossing counts once,
        // when the next clear sample has the other sign.
        if (std::abs(x) < 1e-3f) continue;
        const int now = x < 0 ? -1 : 1;
        if (sign != 0 && now != sign) ++turns;
        sign = now;
    }
    EXPECT_EQ(PuzzleBar::shake_offset(PuzzleBar::SHAKE_S), 0.0f);
    EXPECT_EQ(PuzzleBar::shake_offset(0.0), 0.0f);
    EXPECT_LE(biggest, PuzzleBar::SHAKE_PX);
    EXPECT_GT(biggest, 5.0f);
    EXPECT_EQ(turns, 5) << "three full swings cross the middle five times";
    // Each swing smaller than the one before.
    const float early = std::abs(PuzzleBar::shake_offset(PuzzleBar::SHAKE_S * (1 - 1.0 / 12)));
    // shake_offset takes the time left, hence the 1 minus. With three swings, 1/12 of the way
    // through is the first peak of the first swing, and 9/12 is the same peak of the third.
    const float late = std::abs(PuzzleBar::shake_offset(PuzzleBar::SHAKE_S * (1 - 9.0 / 12)));
    EXPECT_GT(early, late);
}

TEST_F(PuzzleBarTest, TheHintShowsOnTheFirstPuzzleEverOnly) {
    ASSERT_FALSE(Save::flag(PuzzleBar::HINT_FLAG, false));
    PuzzleBar* bar = open(puzzle_of(1));
    EXPECT_TRUE(Save::flag(PuzzleBar::HINT_FLAG, false)) << "the flag is set at once";
    ASSERT_TRUE(bar->hint()->is_visible());
    EXPECT_EQ(bar->hint()->find_as<Label>("PuzzleHintLabel")->text(),
              "Fais-les tous sortir par la porte en 1 coup.");
    // Visible but still transparent: is_visible() alone does not tell whether the player can see
    // the hint yet.
    EXPECT_LT(bar->hint()->modulate().a, 0.05f) << "it pops in after 0.3 s";
    app->run_for(0.6);
    EXPECT_GT(bar->hint()->modulate().a, 0.9f);
    // 0.6 s have already run, so this stops 0.2 s before HINT_S, and the 0.3 s that follow go 0.1
    // s beyond it.
    app->run_for(PuzzleBar::HINT_S - 0.8);
    EXPECT_TRUE(bar->hint()->is_visible());
    app->run_for(0.3);
    EXPECT_FALSE(bar->hint()->is_visible()) << "gone after 6 s";
    bar->queue_free();
    app->step();

    // Any later puzzle: no hint.
    PuzzleBar* again = open(puzzle_of(2));
    app->run_for(0.5);
    EXPECT_FALSE(again->hint()->is_visible());
}

TEST_F(PuzzleBarTest, TheFirstMoveHidesTheHint) {
    PuzzleBar* bar = open(puzzle_of(2));
    EXPECT_EQ(bar->hint()->find_as<Label>("PuzzleHintLabel")->text(),
              "Fais-les tous sortir par la porte en 2 coups.");
    app->run_for(1.0);
    ASSERT_TRUE(bar->hint()->is_visible());
    // Only about 1 s has passed, well inside the hint's time, so it is the move that hides the
    // hint and not the timer. No frame runs before the check, so the hiding has to happen within
    // the move itself.
    ASSERT_TRUE(play_wrong());
    EXPECT_FALSE(bar->hint()->is_visible());
}

TEST_F(PuzzleBarTest, CounterAndButtonsFollowTheMatch) {
    Save::set_flag(PuzzleBar::HINT_FLAG, true);
    const int index = puzzle_of(3);
    ASSERT_GE(index, 0);
    PuzzleBar* bar = open(index);
    struct Seen {
        std::string counter;
        bool undo, restart;
    };
    auto seen = [&] {
        return Seen{bar->counter()->text(), !bar->undo_button()->is_disabled(),
                    !bar->restart_button()->is_disabled()};
    };
    auto expect = [&](const char* when, Seen want) {
        const Seen s = seen();
        EXPECT_EQ(s.counter, want.counter) << when;
        EXPECT_EQ(s.undo, want.undo) << when << ": undo";
        EXPECT_EQ(s.restart, want.restart) << when << ": restart";
    };
    expect("at the start", {"Coups : 0/3", false, false});
    ASSERT_TRUE(play_wrong());
    // The counter already includes the move while it is animated, but both buttons stay closed
    // until the animation is done.
    expect("while the move is animated", {"Coups : 1/3", false, false});
    finish_move();
    expect("on the player's turn", {"Coups : 1/3", true, true});
    EXPECT_TRUE(bar->undo());
    expect("after the undo", {"Coups : 0/3", false, false});
    // The undo gave its move back, so the full budget of three is needed to reach "almost".
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(play_wrong());
        finish_move();
    }
    ASSERT_EQ(game->phase, "almost");
    expect("when the budget is spent", {"Coups : 3/3", false, true});
    EXPECT_TRUE(bar->almost_label()->is_visible());
}

TEST_F(PuzzleBarTest, AlmostShakesThenRestartsWithTheBoardBackExactly) {
    Save::set_flag(PuzzleBar::HINT_FLAG, true);
    PuzzleBar* bar = open(puzzle_of(1));
    const Vec2 at = board->position();
    ASSERT_TRUE(play_wrong());
    finish_move();
    ASSERT_EQ(game->phase, "almost");
    EXPECT_TRUE(bar->almost_label()->is_visible());
    EXPECT_TRUE(bar->shaking());
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        app->step();
        // The offset can pass through zero on a given frame, so movement is gathered over all 20
        // frames and not required of each.
        moved = moved || board->position().x != at.x;
        EXPECT_LE(std::abs(board->position().x - at.x), PuzzleBar::SHAKE_PX + 1e-3f);
        EXPECT_EQ(board->position().y, at.y) << "the shake is sideways only";
    }
    EXPECT_TRUE(moved);
    app->run_for(PuzzleBar::SHAKE_S);
    EXPECT_FALSE(bar->shaking());
    EXPECT_EQ(board->position(), at) << "back exactly where it stood";
    EXPECT_EQ(game->phase, "almost") << "the restart waits for its 1.3 s";
    // The shake's time cancels out, leaving ALMOST_S - 0.3 plus the 20 frames stepped above. Those
    // frames have to supply the last 0.3 s, so a frame shorter than 15 ms would stop this before
    // the restart.
    app->run_for(PuzzleBar::ALMOST_S - PuzzleBar::SHAKE_S - 0.3);
    EXPECT_FALSE(bar->almost_label()->is_visible());
    EXPECT_EQ(game->phase, "select");
    EXPECT_TRUE(game->state->history.empty());
    EXPECT_EQ(bar->counter()->text(), "Coups : 0/1");
}

TEST_F(PuzzleBarTest, RestartDuringAlmostAndARefusedAutomaticRestart) {
    Save::set_flag(PuzzleBar::HINT_FLAG, true);
    PuzzleBar* bar = open(puzzle_of(2));
    const Vec2 at = board->position();
    int rebuilt = 0;
    // Connected after open(), so a signal sent while the puzzle starts is not counted.
    game->rebuilt.connect([&] { ++rebuilt; });
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(play_wrong());
        finish_move();
    }
    ASSERT_EQ(game->phase, "almost");
    app->run_for(0.1);
    EXPECT_TRUE(bar->restart()) << "restart is open during the almost sequence";
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(game->phase, "select");
    // The player moves at once; the automatic restart lands mid-animation and is refused.
    ASSERT_TRUE(play_wrong());
    // Nothing calls finish_move() here, so the game is still "animating" when the time of the
    // automatic restart goes by.
    app->run_for(PuzzleBar::ALMOST_S);
    EXPECT_EQ(rebuilt, 1) << "refused while the move is animated";
    EXPECT_EQ(game->phase, "animating");
    EXPECT_FALSE(bar->almost_label()->is_visible());
    EXPECT_FALSE(bar->shaking());
    EXPECT_EQ(board->position(), at);
    EXPECT_TRUE(bar->undo_button()->is_disabled());
    EXPECT_TRUE(bar->restart_button()->is_disabled());
    finish_move();
    // The new move outlived the refused restart: it is still counted and can be undone.
    EXPECT_EQ(bar->counter()->text(), "Coups : 1/2");
    EXPECT_FALSE(bar->undo_button()->is_disabled());
}
