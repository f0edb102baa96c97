// The versus card: its rectangle and title, its timeline with taps, the boss intro it hosts,
// and the first turn of a run level waiting for both.
#include <gtest/gtest.h>

#include "core/ai.h"
#include "match/boss_intro.h"
#include "match/game.h"
#include "match/hud.h"
#include "match/play.h"
#include "match/versus_card.h"
#include "services/screens.h"
#include "services/sfx.h"
#include "tests/match/intro_fixture.h"

namespace {

// Runs the versus card alone, then beside a Game, then inside the whole Play screen, stepping
// frames of 1/60 s. show_card() takes a level's config; for a boss it plays the intro first, and
// the card's own clock t starts only when that intro has closed. The card ends by its time or by a
// tap and emits closed, which is what lets the game open its first turn. The fixture counts those
// signals, and the count covers all the cards a test adds.
class VsCardTest : public IntroTest {
  protected:
    VsCard* add_card() {
        auto c = std::make_unique<VsCard>();
        VsCard* raw = c.get();
        // Connected before the card enters the tree, so no signal can be missed. The screen owns
        // the card from the add on, and the raw pointer holds until the card is freed.
        raw->closed.connect([this] { ++closed; });
        screen->add(std::move(c));
        return raw;
    }
    // Frames until the card has closed; the seconds it took.
    double until_closed(double limit = 10.0) {
        // Waits for the count to grow rather than to reach one, because earlier cards may have
        // closed already. The limit ends the loop for a card that never closes.
        const int before = closed;
        double s = 0.0;
        while (closed == before && s < limit) {
            app->step();
            s += 1.0 / 60.0;
        }
        return s;
    }

    int closed = 0;
};

} // namespace

TEST(VsCardRect, OnGivenViewports) {
    struct Case {
        Vec2 vp;
        SafeInsets safe;
        Rect2 want;
    };
    for (const Case& c : {
             // 844 x 390: 560 wide, 0.66 x 390 = 257.4 high, centred.
             Case{{844, 390}, {}, {142, 66.3f, 560, 257.4f}},
             // A notch on the left: centred in the safe width.
             Case{{844, 390}, {47, 0, 47, 21}, {142, 62.73f, 560, 243.54f}},
             // Narrow: the safe width less 32; short: never under 220; tall: never over 280.
             Case{{400, 300}, {20, 0, 20, 0}, {36, 40, 328, 220}},
             Case{{1280, 800}, {}, {360, 260, 560, 280}},
         }) {
        // For the notch case the safe area is 750 x 369: x = 47 + (750 - 560) / 2 = 142, height
        // 0.66 x 369 = 243.54, and y = (369 - 243.54) / 2 = 62.73. At 400 x 300 the height would
        // be 198, so the floor of 220 applies.
        const Rect2 r = VsCard::card_rect(c.vp, c.safe);
        SCOPED_TRACE(std::to_string(int(c.vp.x)) + " x " + std::to_string(int(c.vp.y)));
        EXPECT_NEAR(r.position.x, c.want.position.x, 0.01);
        EXPECT_NEAR(r.position.y, c.want.position.y, 0.01);
        EXPECT_NEAR(r.size.x, c.want.size.x, 0.01);
        EXPECT_NEAR(r.size.y, c.want.size.y, 0.01);
    }
}

TEST_F(VsCardTest, TitleCountsLevelsFromOne) {
    struct Case {
        const char* lang;
        const char* place;
        int level;
        const char* want;
    };
    for (const Case& c : {Case{"fr", "La chambre froide", 0, "La chambre froide · niveau 1"},
                          Case{"fr", "Le quai de réception", 7, "Le quai de réception · niveau 8"},
                          Case{"en", "La chambre froide", 2, "The cold room · level 3"},
                          Case{"fr", "", 0, " · niveau 1"}}) {
        // The language is global state, so it is set for each case and put back to French at the
        // end for the tests that follow.
        T::use(c.lang);
        const std::string got = VsCard::title_of({{"theme_name", c.place}, {"level", c.level}});
        if (std::string(c.lang) == "en") {
            // The place's English name comes from the catalogue; the format is ours.
            EXPECT_NE(got.find(" · level 3"), std::string::npos) << got;
        } else {
            EXPECT_EQ(got, c.want);
        }
    }
    T::use("fr");
}

// The tests set t directly instead of running frames, which gives the slide at exact moments: the
// full offset at 0, past its rest position at 0.2, at rest from 0.3 on.
TEST_F(VsCardTest, SlideEntersWithinAThirdOfASecond) {
    VsCard* card = add_card();
    card->show_card(level_cfg(""));
    EXPECT_FLOAT_EQ(card->slide(), VsCard::SLIDE_PX);
    card->t = 0.2;
    EXPECT_LT(card->slide(), 0.0f) << "it overshoots a little";
    card->t = 0.3;
    EXPECT_NEAR(card->slide(), 0.0f, 1e-4);
    card->t = 1.0;
    EXPECT_NEAR(card->slide(), 0.0f, 1e-4);
}

TEST_F(VsCardTest, APlainLevelLastsItsTimeOrFadesOnATap) {
    struct Case {
        double tap_at; // < 0: no tap
        double closed_at;
    };
    for (const bool fast : {false, true}) {
        // Fast animations never shorten the card.
        Save::set_flag("fast", fast);
        // Untapped, the card lasts 2.4 s. A tap starts a fade of 0.2 s, so 0.5 ends at 0.7, and
        // 2.1 ends at 2.3, still ahead of the normal end.
        for (const Case& c : {Case{-1, 2.4}, Case{0.5, 0.7}, Case{2.1, 2.3}}) {
            VsCard* card = add_card();
            card->show_card(level_cfg(""));
            EXPECT_EQ(card->intro, nullptr) << "no intro without a boss";
            double at = 0.0;
            if (c.tap_at >= 0) {
                app->run_for(c.tap_at);
                at = c.tap_at;
                app->tap(Vec2(420, 200));
                // The tap itself is counted as two frames, which until_closed() does not see.
                at += 2.0 / 60.0;
            }
            at += until_closed();
            SCOPED_TRACE("tap at " + std::to_string(c.tap_at));
            EXPECT_NEAR(at, c.closed_at, 0.06);
            EXPECT_FALSE(card->is_visible());
            // The free is deferred, so a frame has to run before the next card is added.
            card->queue_free();
            app->step();
        }
    }
    // Two speeds times three cases: each card has closed exactly once.
    EXPECT_EQ(closed, 6);
}

TEST_F(VsCardTest, ABossLevelPlaysTheIntroFirst) {
    for (const bool fast : {false, true}) {
        Save::set_flag("fast", fast);
        closed = 0;
        VsCard* card = add_card();
        card->show_card(level_cfg("final"));
        ASSERT_NE(card->intro, nullptr);
        EXPECT_TRUE(card->in_intro());
        EXPECT_EQ(card->intro->get_parent(), card) << "the intro is the card's own child";
        // The fast setting shortens the intro, unlike the card, so the expected length depends on
        // it.
        const double intro_s = (fast ? BossIntro::FAST_S : BossIntro::DUR_S) + BossIntro::FADE_S;
        // Taps during the intro belong to it: the first skips to its fade, none closes the card.
        app->run_for(0.5);
        EXPECT_EQ(card->t, 0.0) << "the card's clock stands while the intro shows";
        card->close();
        EXPECT_FALSE(card->closing()) << "the card does not close under its intro";
        // With 0.5 s already run, this stops 0.1 s before the intro's end, and the next 0.2 s goes
        // 0.1 s past it. The card's clock then reads about 0.1, under the 0.2 checked below.
        app->run_for(intro_s - 0.6);
        EXPECT_TRUE(card->in_intro());
        app->run_for(0.2);
        EXPECT_FALSE(card->in_intro());
        EXPECT_TRUE(card->is_visible());
        EXPECT_FALSE(card->closing());
        EXPECT_LT(card->t, 0.2) << "the card starts its clock when the intro closes";
        const double shown = until_closed();
        // The wait began about 0.1 s into the card's time, so it measures near 2.3 s; the
        // tolerance of 0.15 covers that.
        EXPECT_NEAR(shown, VsCard::VS_S, 0.15) << "then its whole 2.4 s";
        EXPECT_EQ(closed, 1);
        card->queue_free();
        app->step();
    }
}

TEST_F(VsCardTest, TapsDuringTheIntroNeverCloseTheCard) {
    VsCard* card = add_card();
    card->show_card(level_cfg("mini"));
    app->step();
    app->tap(Vec2(420, 200));
    // The second tap comes while the intro is already fading, the moment when it could most easily
    // fall through to the card.
    app->tap(Vec2(420, 200));
    app->run_for(0.3);
    EXPECT_FALSE(card->in_intro()) << "the first tap skipped the intro";
    EXPECT_TRUE(card->is_visible());
    EXPECT_FALSE(card->closing());
    EXPECT_EQ(closed, 0);
    // Long enough to be well clear of the intro, yet short of the card's 2.4 s, so the closing
    // seen next comes from the tap and not from the clock.
    app->run_for(1.0);
    app->tap(Vec2(420, 200));
    EXPECT_TRUE(card->closing()) << "once the intro is gone a tap fades the card";
    until_closed();
    EXPECT_EQ(closed, 1);
    // A second boss level reuses the intro made the first time.
    BossIntro* first = card->intro;
    card->show_card(level_cfg("final"));
    EXPECT_EQ(card->intro, first);
    EXPECT_TRUE(card->in_intro());
}

TEST_F(VsCardTest, TheFirstTurnOfABossLevelWaitsForIntroAndCard) {
    Save::set_run(level_run("final"));
    auto g = std::make_unique<Game>();
    Game* game = g.get();
    game->set_search([](const KvGame& s, const std::string&) { return KvAi::choose(s, "easy"); });
    screen->add_child(std::move(g));
    VsCard* card = add_card();
    // The game waits on its own vs_closed signal; in this test nothing else links it to the card.
    card->closed.connect([game] { game->vs_closed.emit(); });
    ASSERT_TRUE(game->start_run_level());
    // The config is read after start_run_level(), which has to succeed first.
    card->show_card(game->adventure_cfg);
    ASSERT_TRUE(card->in_intro());
    app->run_for(BossIntro::DUR_S);
    EXPECT_EQ(game->phase, "idle") << "no turn under the intro";
    app->run_for(BossIntro::FADE_S + 0.1);
    EXPECT_FALSE(card->in_intro());
    EXPECT_EQ(game->phase, "idle") << "no turn under the card";
    until_closed();
    app->step();
    EXPECT_NE(game->phase, "idle") << "the first turn opens once both have closed";
}

TEST_F(VsCardTest, AnAdversaryWithoutArtAndAnUnknownPlaceStillDraw) {
    VsCard* card = add_card();
    card->show_card(bare_cfg());
    app->run_for(0.5);
    // Both fallbacks are looked for in the recorded draw commands: the letter as a string, the
    // border as a style box 3 wide in pure white.
    bool initial = false, white_border = false;
    for (const CanvasCommand& c : card->canvas().commands()) {
        if (c.op == CanvasOp::STRING && c.text == "z") initial = true;
        if (c.op == CanvasOp::STYLE_BOX && c.style.border_width == 3 &&
            c.style.border_color.r == 1.0f && c.style.border_color.g == 1.0f &&
            c.style.border_color.b == 1.0f)
            white_border = true;
    }
    EXPECT_TRUE(initial) << "the tinted box carries the name's first letter";
    EXPECT_TRUE(white_border) << "an unknown place draws a white border";
}

TEST_F(VsCardTest, ABossLevelOnThePlayScreenPlaysIntroThenCardThenItsFirstTurn) {
    Screens::set_factory(Screens::HOME, [] { return std::make_unique<Node>("Home"); });
    Screens::set_factory(Screens::PLAY, [] { return std::make_unique<Play>(); });
    Save::set_run(level_run("final"));
    // Set before Play is built, so that the screen opens on the saved run.
    Session::run_play = true;
    Play* p = app->open_screen(std::make_unique<Play>());
    VsCard* card = p->hud->vs;
    ASSERT_TRUE(card->is_visible());
    ASSERT_TRUE(card->in_intro());
    EXPECT_EQ(p->game->phase, "idle");
    // The intro's own sound has no file: it falls back to the boss's entrance.
    ASSERT_NE(p->sfx->sound("boss_in"), nullptr);
    bool sounded = false;
    // Searches all the sounds started so far, since the screen may play others beside the intro's.
    for (const auto& s : app->audio().starts)
        sounded = sounded || s.buffer == p->sfx->sound("boss_in");
    EXPECT_TRUE(sounded) << "the intro sounds through the screen's player";
    // Taps on the intro skip it and never reach the board or the card.
    app->run_for(1.0);
    app->tap(Vec2(420, 200));
    app->run_for(BossIntro::FADE_S + 0.05);
    EXPECT_FALSE(card->in_intro());
    EXPECT_TRUE(card->is_visible());
    EXPECT_EQ(p->game->phase, "idle") << "the card still stands before the first turn";
    // The card's clock has run for a few frames at most, so 0.2 s short of VS_S it still stands;
    // the 0.3 s after that carries it past its end.
    app->run_for(VsCard::VS_S - 0.2);
    EXPECT_EQ(p->game->phase, "idle");
    app->run_for(0.3);
    EXPECT_FALSE(card->is_visible());
    EXPECT_NE(p->game->phase, "idle") << "the first turn opens once both have closed";
    // The factories are static and outlive the test, so both are cleared again.
    Screens::set_factory(Screens::HOME, nullptr);
    Screens::set_factory(Screens::PLAY, nullptr);
}
