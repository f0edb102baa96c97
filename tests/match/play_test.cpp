// The play screen: the hand-over it takes, the starts it refuses, the overlay's
// layout and score band, and the routing of the board's signals.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/board.h"
#include "core/puzzle.h"
#include "core/run.h"
#include "match/board_view.h"
#include "match/game.h"
#include "match/hud.h"
#include "match/play.h"
#include "match/puzzle_bar.h"
#include "match/turn_timer.h"
#include "match/versus_card.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/gui/panel_container.h"
#include "platform/testing/test_app.h"
#include "services/save.h"
#include "services/screens.h"
#include "services/session.h"
#include "services/sfx.h"
#include "tests/support/fresh_save.h"
#include "ui/sheet.h"

namespace {

// Checks how the play screen starts, lays itself out and reacts to the game's and board's signals.
// The layout tests call static functions with rectangles worked out by hand, while the PlayTest
// cases open a real Play in a headless app and read its game, board and overlay directly. Save and
// Session are shared static state that Play reads as it opens, so a test fills them first, then
// calls open, then steps frames. Tests that loop over cases reset Session between them, because a
// start may leave some of its fields set.
class PlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app = std::make_unique<TestApp>();
        use_fresh_save(*app);
        // Home is a bare node whose name is enough for current() to tell that a failed start went
        // there.
        Screens::set_factory(Screens::HOME, [] { return std::make_unique<Node>("Home"); });
        Screens::set_factory(Screens::PLAY, [] { return std::make_unique<Play>(); });
    }
    void TearDown() override {
        // The factories are static and would stay registered for later tests, so they are cleared
        // here.
        Screens::set_factory(Screens::HOME, nullptr);
        Screens::set_factory(Screens::PLAY, nullptr);
        app.reset();
        // Save is static too and would keep pointing at the folder of the app that was just
        // destroyed.
        Save::set_folder("/tmp/kv-play-gone");
    }

    // Opens a new screen in place of the current one. The pointer from an earlier call must not be
    // used afterwards, so tests that open twice assign the result again.
    Play* open() {
        play = app->open_screen(std::make_unique<Play>());
        return play;
    }
    std::string current() const { return app->tree().current_screen()->name(); }

    std::unique_ptr<TestApp> app;
    // Borrowed: the app's tree owns the screen.
    Play* play = nullptr;
};

// The board takes the side and top insets but ignores the bottom one: with 47 at each side and 21
// below, it is 844 - 94 = 750 wide and still 390 high. The 44-pixel menu button touches the right
// limit of the safe area, 844 - 47 - 44 = 753, and sits 8 below its top.
TEST(HudLayout, BoardReachesTheBottomEdgeAndTheMenuSitsInTheTopRightCorner) {
    struct Case {
        const char* name;
        Vec2 vs;
        SafeInsets safe;
        Rect2 board;
        Rect2 menu;
    };
    const Case cases[] = {
        {"no insets", {844, 390}, {}, {0, 0, 844, 390}, {800, 8, 44, 44}},
        {"notch and home bar", {844, 390}, {47, 0, 47, 21}, {47, 0, 750, 390}, {753, 8, 44, 44}},
        {"top inset", {1920, 1080}, {0, 30, 0, 0}, {0, 30, 1920, 1050}, {1876, 38, 44, 44}},
    };
    for (const Case& c : cases) {
        const HudLayout r = Hud::layout(c.vs, c.safe);
        EXPECT_EQ(r.board, c.board) << c.name;
        EXPECT_EQ(r.menu, c.menu) << c.name;
    }
}

// With cells of 60 the grip stops growing at 30: the left band ends at 2.5 * 60 - 15 - 4 = 131, so
// it is 127 wide, and the right one starts at 12.5 * 60 + 15 + 4 = 769.
TEST(HudLayout, BandsFillTheStripCornersOutsideTheOuterGripsInsideTheSafeArea) {
    struct Case {
        const char* name;
        Vec2 pos;
        float cell_w, strip_y, strip_h;
        Vec2 vs;
        SafeInsets safe;
        Rect2 left, right;
    };
    // Cell 40: grip 23.2; left 4 .. 2.5*40 - 11.6 - 4; right 12.5*40 + 11.6 + 4 .. 600 - 4.
    const Case cases[] = {
        {"plain",
         {0, 0},
         40,
         300,
         40,
         {600, 400},
         {},
         {4, 300, 80.4f, 40},
         {515.6f, 300, 80.4f, 40}},
        {"wide cells cap the grip",
         {0, 0},
         60,
         300,
         40,
         {900, 400},
         {},
         {4, 300, 127, 40},
         {769, 300, 127, 40}},
        {"home bar cuts the strip",
         {0, 0},
         40,
         300,
         40,
         {600, 330},
         {0, 0, 0, 10},
         {4, 300, 80.4f, 20},
         {515.6f, 300, 80.4f, 20}},
        {"notch eats the left corner",
         {0, 0},
         40,
         300,
         40,
         {600, 400},
         {120, 0, 0, 0},
         {124, 300, 0, 40},
         {515.6f, 300, 80.4f, 40}},
        {"strip below the screen",
         {0, 0},
         40,
         420,
         40,
         {600, 400},
         {},
         {4, 420, 80.4f, 0},
         {515.6f, 420, 80.4f, 0}},
    };
    for (const Case& c : cases) {
        // Sizes are clamped at zero, never negative. With a left inset of 120 the band would start
        // at 124 but end at 84.4, so its width is 0; a strip at 420 on a 400-high screen gets
        // height 0. A home bar of 10 on a 330-high screen leaves 320 - 300 = 20 of the strip.
        const BandRects r = Hud::band_rects(c.pos, c.cell_w, c.strip_y, c.strip_h, c.vs, c.safe);
        for (auto [got, want, side] :
             {std::tuple{r.left, c.left, "left"}, std::tuple{r.right, c.right, "right"}}) {
            EXPECT_NEAR(got.position.x, want.position.x, 0.01) << c.name << " " << side;
            EXPECT_NEAR(got.position.y, want.position.y, 0.01) << c.name << " " << side;
            EXPECT_NEAR(got.size.x, want.size.x, 0.01) << c.name << " " << side;
            EXPECT_NEAR(got.size.y, want.size.y, 0.01) << c.name << " " << side;
        }
    }
}

TEST(HudLayout, AdversaryCostumeDressesTheRedTeam) {
    const FigureLook look = Hud::costume_of(Json{{"adv", "le_chef"}});
    EXPECT_EQ(KvJson::get_text(look, "costume"), "le_chef");
    // A config without an adversary gives an empty costume, not an error.
    EXPECT_EQ(KvJson::get_text(Hud::costume_of(Json::object()), "costume"), "");
}

// The frame scales with the control: at side 32 it is 0.8 * 32 = 25.6 wide, centred on x = 16, and
// starts at 0.02 * 32 = 0.64, so that it ends exactly on the bottom edge at 32.
TEST(HudLayout, BandHeadFramesTheHead) {
    Hud::BandHead head;
    head.set_size(Vec2(32, 32));
    const Rect2 r = head.head_rect();
    EXPECT_NEAR(r.position.x, 16 - 12.8f, 1e-4);
    EXPECT_NEAR(r.position.y, 0.64f, 1e-4);
    EXPECT_NEAR(r.size.x, 25.6f, 1e-4);
    EXPECT_NEAR(r.size.y, 31.36f, 1e-4);
}

// The cases fix the order of precedence: the tutorial wins over an online match, and a puzzle wins
// over resume. They also fix which flags a start uses up, since one left behind would steer the
// next screen.
TEST_F(PlayTest, HandOverTakesTheFirstValueThatAppliesAndResetsIt) {
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<void(Game&)> check;
    };
    const Case cases[] = {
        {"resume with nothing saved: a new free game", [] { Session::resume = true; },
         [](Game& g) {
             // The flag is used up even when there is no saved game to resume.
             EXPECT_FALSE(Session::resume);
             EXPECT_TRUE(g.adventure_cfg.empty());
             EXPECT_FALSE(g.tuto.has_value());
             EXPECT_NE(g.state, nullptr);
         }},
        {"nothing: a new free game at the session's difficulty",
         [] { Session::difficulty = "medium"; },
         [](Game& g) {
             EXPECT_EQ(g.difficulty(), "medium");
             // The seed is drawn at random for a free game, so the test checks its range and not a
             // value.
             const int64_t seed = KvJson::get_int(g.state->to_dict(), "seed");
             EXPECT_GE(seed, 1);
             EXPECT_LE(seed, Play::SEED_MAX);
         }},
        {"tutorial before an online match",
         [] {
             Session::tutorial = true;
             Session::online_match = Json{{"t", "match"}};
         },
         [](Game& g) {
             EXPECT_TRUE(g.tuto.has_value());
             EXPECT_FALSE(Session::online_match.empty()) << "left for a later screen";
             EXPECT_FALSE(Session::tutorial);
         }},
        {"puzzle",
         [] {
             Session::puzzle = 0;
             Session::resume = true;
         },
         [](Game& g) {
             EXPECT_EQ(g.puzzle_index, 0);
             // Zero is a valid puzzle index, so -1 is the value that means no puzzle.
             EXPECT_EQ(Session::puzzle, -1);
             EXPECT_FALSE(Session::resume);
         }},
        {"run level, quick: no card, the first turn opens",
         [] {
             Save::set_run(KvRun::new_run(77, 0, "brasko"));
             Session::run_play = true;
             Session::quick = true;
         },
         [](Game& g) {
             EXPECT_FALSE(g.adventure_cfg.empty());
             EXPECT_FALSE(Session::run_play);
             EXPECT_FALSE(Session::quick);
             EXPECT_TRUE(g.quick);
             // Quick skips the versus card, and without a card to wait for the game leaves "idle"
             // at once.
             EXPECT_NE(g.phase, "idle");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed between cases: the tutorial case, for one, leaves its online match in Session on
        // purpose.
        Session::reset();
        c.set();
        Play* p = open();
        app->step(2);
        ASSERT_TRUE(p->started());
        ASSERT_NE(p->game, nullptr);
        c.check(*p->game);
        EXPECT_EQ(p->board->get_parent(), p->hud) << "the overlay adopts the board";
        EXPECT_EQ(p->board->get_index(), 1) << "just above the background";
        EXPECT_EQ(p->get_child(0)->name(), "Game");
        EXPECT_EQ(p->get_child(1)->name(), "Sfx");
        EXPECT_EQ(p->get_child(2)->name(), "HUD");
        // The lookup starts from a button deep in the overlay and must end at this screen's own
        // sound player.
        EXPECT_EQ(Sfx::near(p->hud->menu_btn), p->sfx);
    }
}

TEST_F(PlayTest, FailedStartsGoHomeAttachingNothing) {
    struct Case {
        const char* name;
        std::function<void()> set;
        // Whether resume survives depends on where the start gives up: a bad puzzle index fails
        // before the flag is used up, a missing run fails after.
        bool resume_after;
    };
    const Case cases[] = {
        {"puzzle outside the series",
         [] {
             Session::puzzle = 100000;
             Session::resume = true;
         },
         true},
        {"run level without a run",
         [] {
             Session::run_play = true;
             Session::resume = true;
         },
         false},
        {"online match without a link",
         [] {
             Session::online_match = Json{{"t", "match"}};
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session::reset();
        c.set();
        const size_t sounds = app->audio().starts.size();
        // Checked before the first frame: a failed start leaves for home at the end of it.
        auto screen = std::make_unique<Play>();
        // The pointer is taken before ownership moves to the tree. It is good for the checks
        // before the step below, which replaces the screen with Home.
        Play* p = screen.get();
        app->tree().set_screen_now(std::move(screen));
        EXPECT_FALSE(p->started());
        EXPECT_EQ(p->hud->board, nullptr);
        EXPECT_EQ(p->board, nullptr);
        app->step(2);
        EXPECT_EQ(current(), "Home");
        EXPECT_EQ(Session::resume, c.resume_after);
        EXPECT_TRUE(Session::online_match.empty());
        // Compared with the count taken before the screen was made, as the audio log keeps growing
        // over the cases.
        EXPECT_EQ(app->audio().starts.size(), sounds) << "no sound";
    }
}

// Without quick, the game waits in "idle" behind the versus card. The card closes by itself after
// VS_S; the extra 0.1 s allows for whole frames. Its closing is what sets vs_done and opens the
// turn.
TEST_F(PlayTest, RunLevelOpensItsFirstTurnOnlyAfterTheCardCloses) {
    Save::set_run(KvRun::new_run(77, 0, "brasko"));
    Session::run_play = true;
    Play* p = open();
    ASSERT_TRUE(p->hud->vs->is_visible());
    EXPECT_EQ(p->game->phase, "idle");
    app->run_for(Hud::VS_S + 0.1);
    EXPECT_FALSE(p->hud->vs->is_visible());
    EXPECT_TRUE(p->game->vs_done);
    EXPECT_NE(p->game->phase, "idle");
}

TEST_F(PlayTest, ATapClosesTheCardOnceAfterItsFade) {
    Save::set_run(KvRun::new_run(77, 0, "brasko"));
    Session::run_play = true;
    Play* p = open();
    int closed = 0;
    p->hud->vs->closed.connect([&] { closed++; });
    app->run_for(0.5);
    app->tap(Vec2(400, 200));
    app->run_for(0.1);
    EXPECT_TRUE(p->hud->vs->is_visible()) << "still fading";
    app->run_for(0.15);
    EXPECT_FALSE(p->hud->vs->is_visible());
    app->tap(Vec2(400, 200));
    app->run_for(3.0);
    EXPECT_EQ(closed, 1);
}

// On a notched phone, a desktop window and a full-HD one: the turn timer covers no
// block (it keeps to the left exit column), the lesson bar keeps off the screen's top
// edge and clear of the menu button, and both band rows stay whole inside their bands.
TEST(HudScreens, CornerWidgetsCoverNoBlockAndStayOnScreen) {
    struct Case {
        const char* name;
        Vec2 window;
        Rect2 safe; // in window pixels; empty for no insets
    };
    const Case cases[] = {
        {"notched phone", {1688, 780}, {94, 0, 1688 - 188, 780 - 42}},
        {"desktop", {1280, 800}, {}},
        {"full HD", {1920, 1080}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp app(1.0 / 60.0, c.window);
        Save::set_files(nullptr);
        Save::set_clock(nullptr);
        Save::set_folder(app.user_dir());
        Session::reset();
        // An empty rectangle has zero width and leaves the display without insets.
        if (c.safe.size.x > 0) {
            app.display().set_headless(false);
            app.display().set_touchscreen(true);
            app.display().set_safe_area(c.safe);
        }
        // The tutorial is used because it shows the lesson bar and the turn timer on the same
        // screen.
        Session::tutorial = true;
        Play* p = app.open_screen(std::make_unique<Play>());
        app.step(3);
        ASSERT_TRUE(p->started());
        Hud& hud = *p->hud;
        const BoardView& b = *p->board;
        const SafeInsets safe = UI::safe_area(hud);
        const Vec2 vs = UI::viewport_size(hud);

        const Rect2 timer = hud.turn_timer->global_rect();
        EXPECT_GE(timer.position.x, safe.left);
        EXPECT_GE(timer.position.y, safe.top);
        const Vec2 origin = b.global_rect().position;
        // Columns 0 and W - 1 are left out: the timer is allowed to cover the left exit column, so
        // the check runs from 1 to W - 2.
        for (int col = 1; col < KvBoard::W - 1; ++col)
            for (int row = 0; row < KvBoard::H; ++row) {
                const Rect2 cell(origin.x + float(col) * b.cell_w,
                                 origin.y + b.top_pad + float(row) * b.cell_h, b.cell_w, b.cell_h);
                // The timer is shrunk by half a pixel on each side, so that merely touching a
                // cell's edge or a rounding error does not count as covering it.
                EXPECT_FALSE(timer.grown(-0.5f).intersection(cell).has_area())
                    << "the timer covers column " << col << " row " << row;
            }
        const Rect2 text = hud.turn_timer->label()->global_rect();
        EXPECT_GE(text.position.x, timer.position.x);
        EXPECT_LE(text.end().x, timer.end().x) << "the seconds fit the timer";

        ASSERT_TRUE(hud.tuto_bar->is_visible());
        const Rect2 bar = hud.tuto_bar->global_rect();
        EXPECT_GE(bar.position.y, safe.top + 4) << "off the screen's top edge";
        EXPECT_FALSE(bar.intersection(hud.menu_btn->global_rect()).has_area());

        for (Control* band : {hud.band_me, hud.band_them}) {
            ASSERT_GT(band->get_child_count(), 0);
            const Rect2 box = band->global_rect();
            // The band's first child is its row of widgets, so a child added before it would make
            // this test measure the wrong control.
            const Rect2 row = static_cast<Control*>(band->get_child(0))->global_rect();
            EXPECT_GE(row.position.x, box.position.x - 0.01f) << band->name();
            EXPECT_LE(row.end().x, box.end().x + 0.01f) << band->name();
            EXPECT_GE(row.position.y, box.position.y - 0.01f) << band->name();
            // The lower limit is the safe area of the screen, not the band's own box; the 0.01
            // absorbs float rounding.
            EXPECT_LE(row.end().y, vs.y - safe.bottom + 0.01f) << band->name();
        }
        Session::reset();
    }
}

TEST_F(PlayTest, PuzzleShowsNoBandFreeMatchShowsTheChip) {
    Session::puzzle = 0;
    Play* p = open();
    EXPECT_FALSE(p->hud->band_me->is_visible());
    EXPECT_FALSE(p->hud->band_them->is_visible());
    ASSERT_NE(p->hud->puzzle_bar, nullptr);
    // Sibling order is drawing order, so an index just below the sheet's keeps the bar under an
    // open sheet.
    EXPECT_EQ(p->hud->puzzle_bar->get_index() + 1, p->hud->sheet->get_index())
        << "just under the sheet";
    const HudLayout r = Hud::layout(UI::viewport_size(*p->hud), UI::safe_area(*p->hud));
    // A puzzle narrows the board area further than Hud::layout does, through
    // PuzzleBar::board_rect, to make room for the bar.
    EXPECT_GE(p->board->position().x, PuzzleBar::board_rect(r.board).position.x)
        << "the board leaves the bar's sides free";

    // Play has already set the puzzle index back, but the reset makes sure that the second screen
    // starts as a plain free match.
    Session::reset();
    p = open();
    app->step(2);
    ASSERT_TRUE(p->hud->band_me->is_visible());
    EXPECT_NE(p->hud->find("BandChip"), nullptr);
    EXPECT_EQ(p->hud->find("BandPortrait"), nullptr);
    EXPECT_EQ(p->hud->find("BandHearts"), nullptr);
    EXPECT_EQ(p->hud->shown_score(0), 0);
    // Offline the player is blue: their band on the right, the opponent's on the left.
    EXPECT_GT(p->hud->band_me->position().x, p->hud->band_them->position().x);
}

// The row has at least three hearts and grows with the lives: 2 lives give 3 slots, 4 lives give
// 4.
TEST_F(PlayTest, RunLevelShowsTheLivesOfItsLine) {
    struct Case {
        int lives;
        int full, slots;
    };
    for (const Case c : {Case{2, 2, 3}, Case{4, 4, 4}}) {
        RunRecord run = KvRun::new_run(77, 0, "brasko");
        run["lives"] = c.lives;
        Save::set_run(run);
        Session::reset();
        Session::run_play = true;
        Session::quick = true;
        Play* p = open();
        Node* hearts = p->hud->find("BandHearts");
        ASSERT_NE(hearts, nullptr);
        EXPECT_EQ(hearts->get_child_count(), c.slots) << c.lives << " lives";
    }
}

// The state counts an exit as soon as the move is played, while the pill must wait for the block
// to be seen leaving. It therefore shows the escaped count less the ESCAPE steps still queued for
// that team: 2 - 1 = 1 here.
TEST_F(PlayTest, PillHoldsBackExitsTheBoardHasNotBegun) {
    Play* p = open();
    app->step(2);
    Hud& hud = *p->hud;
    ASSERT_EQ(hud.shown_score(0), 0);
    p->game->state->escaped[0] = 2;
    AnimationStep pending;
    pending.kind = AnimationStep::ESCAPE;
    pending.team = 0;
    p->board->queue.push_back(pending);
    // Called directly, with no frame in between, so the board has no chance to take the hand-made
    // step off its queue.
    hud.refresh_band();
    EXPECT_EQ(hud.shown_score(0), 1) << "one exit still waits for its animation";
    p->board->queue.clear();
    hud.refresh_band();
    EXPECT_EQ(hud.shown_score(0), 2);
    // Read before the next frame, while the bounce is still at its start.
    EXPECT_GT(hud.pill(0)->scale().x, 1.2f) << "a changed score bounces";
    // The count is capped at need, so 99 exits still read as a full score with the same number on
    // both sides of the slash.
    p->game->state->escaped[0] = 99;
    hud.refresh_band();
    EXPECT_EQ(hud.shown_score(0), p->game->state->need[0]) << "never above the need";
    auto* label = hud.pill(0)->find_as<Label>("BandScoreLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), std::to_string(p->game->state->need[0]) + "/" +
                                 std::to_string(p->game->state->need[0]));
}

TEST_F(PlayTest, TurnBeatPeaksOnTheSideToMoveAndStopsWhenOver) {
    Play* p = open();
    app->step(2);
    Hud& hud = *p->hud;
    const int turn = p->game->state->turn;
    EXPECT_EQ(hud.beat_team(), turn);
    // Halfway through a beat the pill is at its largest, BEAT_K. The tolerance covers the two
    // frames already stepped.
    app->run_for(Hud::BEAT_S / 2);
    EXPECT_NEAR(hud.pill(turn)->scale().x, Hud::BEAT_K, 0.02);
    // The side that is not to move stays at exactly 1.
    EXPECT_FLOAT_EQ(hud.pill(1 - turn)->scale().x, 1.0f);
    // Once the match is over no team beats, shown by -1, and the pill must return to its normal
    // size instead of stopping mid-beat.
    p->game->state->over = true;
    hud.refresh_band();
    EXPECT_EQ(hud.beat_team(), -1);
    app->step(3);
    EXPECT_FLOAT_EQ(hud.pill(turn)->scale().x, 1.0f);
}

TEST_F(PlayTest, LockedTouchSaysWhichLockHeldTheColumn) {
    Play* p = open();
    app->step(2);
    KvGame& st = *p->game->state;
    // The streak lock: a column shifted six times in a row that the opponent did not just shift.
    const KvColumns locked = st.locked_columns();
    const int opp = st.opponent_col();
    // A negative opponent column means there is none to name; column 5 then stands in, and it too
    // must give the plain lock sound.
    p->board->locked_touched.emit(opp >= 0 ? opp : 5);
    EXPECT_EQ(app->audio().starts.back().buffer, p->sfx->sound("lock"));
    int streak = -1;
    // Looks for a locked column other than the opponent's last one, which leaves the streak as the
    // reason for the lock. If there is none, streak stays -1 and the second sound is not checked.
    for (int c : locked)
        if (c != opp) streak = c;
    if (streak >= 0) {
        p->board->locked_touched.emit(streak);
        EXPECT_EQ(app->audio().starts.back().buffer, p->sfx->sound("sabot"));
    }
    EXPECT_FALSE(app->haptics().pulses.empty()) << "a light vibration";
}

// A toast lasts between 2 and 2.5 s. The first check comes 4 s after the first message but 2 s
// after the second, so it passes only if the second one restarted the time.
TEST_F(PlayTest, ToastShowsEachMessageForItsTimeAndANewOneRestartsIt) {
    Play* p = open();
    app->step(2);
    Hud& hud = *p->hud;
    p->game->message.emit("Bonjour", "online");
    EXPECT_TRUE(hud.toast->is_visible());
    app->run_for(2.0);
    p->game->message.emit("Encore", "online");
    app->run_for(2.0);
    EXPECT_TRUE(hud.toast->is_visible()) << "the second message restarted the clock";
    app->run_for(0.5);
    EXPECT_FALSE(hud.toast->is_visible());
}

TEST_F(PlayTest, TutorialKeepsItsBarOnScreen) {
    Session::tutorial = true;
    Play* p = open();
    app->step(2);
    EXPECT_TRUE(p->hud->tuto_bar->is_visible());
    EXPECT_FALSE(p->hud->tuto_label->text().empty());
    EXPECT_LE(p->hud->tuto_bar->size().x, Hud::TUTO_MAX_W);
}

} // namespace

namespace {

// The card is centred in the safe area. Its width is 560 or the room less 16 at each side, so 400
// gives 368. Its height is 0.66 of the room, kept between 220 and 280: 390 gives 257.4, 300 would
// give 198 and is raised to 220, and 800 would give 528 and is cut to 280. With the notch the room
// is 369 high, hence 243.54.
TEST(VsCardLayout, CardStaysWithinItsBoundsOnEveryScreen) {
    struct Case {
        const char* name;
        Vec2 vp;
        SafeInsets safe;
        Rect2 card;
    };
    const Case cases[] = {
        {"phone", {844, 390}, {}, {142, 66.3f, 560, 257.4f}},
        {"notch", {844, 390}, {47, 0, 47, 21}, {142, 62.73f, 560, 243.54f}},
        {"narrow", {400, 300}, {}, {16, 40, 368, 220}},
        {"tall", {1280, 800}, {}, {360, 260, 560, 280}},
    };
    for (const Case& c : cases) {
        const Rect2 r = VsCard::card_rect(c.vp, c.safe);
        EXPECT_NEAR(r.position.x, c.card.position.x, 0.01) << c.name;
        EXPECT_NEAR(r.position.y, c.card.position.y, 0.01) << c.name;
        EXPECT_NEAR(r.size.x, c.card.size.x, 0.01) << c.name;
        EXPECT_NEAR(r.size.y, c.card.size.y, 0.01) << c.name;
    }
}

// The stored level counts from zero and the title from one, so level 2 reads as "niveau 3".
TEST(VsCardLayout, TitleNamesThePlaceAndTheLevel) {
    EXPECT_EQ(VsCard::title_of(Json{{"theme_name", "Le quai"}, {"level", 2}}),
              "Le quai · niveau 3");
}

} // namespace
