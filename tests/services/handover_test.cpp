// The hand-over between the stand-in home and play screens: priorities, resets, first start.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/device/files.h"
#include "platform/testing/test_app.h"
#include "services/boot.h"
#include "services/save.h"
#include "services/screens.h"
#include "services/session.h"
#include "services/stand_in_screens.h"
#include "services/t.h"

namespace {

// Session, Save, Screens and T keep their state outside the objects of a test, so each test has to
// set up and put back what it shares with the others.
class Handover : public ::testing::Test {
  protected:
    TestApp app;

    void SetUp() override {
        Session::reset();
        Save::set_folder(app.user_dir());
        // Without this mark Home sends the player into the tutorial, and no test could reach the
        // home screen. The tests about the first start take it away again.
        Save::set_tutorial_done(true);
        Screens::set_factory(Screens::HOME, [] { return std::make_unique<StandInHome>(); });
        Screens::set_factory(Screens::PLAY, [] { return std::make_unique<StandInPlay>(); });
    }
    // Removes the factories and the session values, returns to French after a test that changed
    // the language, and points Save away from this app's own folder.
    void TearDown() override {
        Screens::set_factory(Screens::HOME, nullptr);
        Screens::set_factory(Screens::PLAY, nullptr);
        Session::reset();
        T::use("fr");
        Save::set_folder(app.user_dir() + "/gone");
    }

    // Switches and runs the frame that swaps the screen.
    Node* go(Screens::Screen s) {
        EXPECT_TRUE(Screens::go(&app.tree(), s));
        app.step();
        app.step(); // a screen that sends the player back swaps in this frame
        return app.tree().current_screen();
    }
    // The result is null when the play screen sent the player home. Tests that expect that outcome
    // call go() and look at the name instead.
    StandInPlay* play() {
        auto* p = dynamic_cast<StandInPlay*>(go(Screens::PLAY));
        EXPECT_NE(p, nullptr) << "expected the play screen";
        return p;
    }
    // Reads the screen already shown and does not switch; null when that screen is not Home.
    StandInHome* home() { return dynamic_cast<StandInHome*>(app.tree().current_screen()); }
};

TEST_F(Handover, TheTutorialComesBeforeAPuzzleWhichWaitsForTheNextPlayScreen) {
    // Both values are set at once. Each play screen takes the highest one and leaves the rest, so
    // three screens in a row are the tutorial, puzzle 3 and, with nothing left, a free game.
    Session::tutorial = true;
    Session::puzzle = 3;
    ASSERT_EQ(play()->kind(), "tutorial");
    EXPECT_FALSE(Session::tutorial);
    EXPECT_EQ(Session::puzzle, 3);
    StandInPlay* p = play();
    EXPECT_EQ(p->kind(), "puzzle");
    EXPECT_EQ(p->puzzle(), 3);
    // -1 stands for no puzzle, which leaves 0 free to be a real index.
    EXPECT_EQ(Session::puzzle, -1);
    EXPECT_EQ(play()->kind(), "free");
}

TEST_F(Handover, EachKindTakesItsValueAndLeavesTheLowerOnes) {
    // Three ways to play compete here, and the online match comes first. quick is not one of them:
    // it goes along with whichever screen opens next, and is used up by it.
    Session::online_match = Json{{"t", "match"}, {"seed", 9}};
    Session::run_play = true;
    Session::resume = true;
    Session::quick = true;
    StandInPlay* p = play();
    EXPECT_EQ(p->kind(), "online");
    // The extra parentheses keep the commas inside the braces from being read as separate
    // arguments of the macro.
    EXPECT_EQ(p->online_match(), (Json{{"t", "match"}, {"seed", 9}}));
    EXPECT_TRUE(p->quick());
    EXPECT_EQ(Session::online_match, Json::object());
    EXPECT_FALSE(Session::quick);
    // The online match resets resume too; run_play waits.
    EXPECT_FALSE(Session::resume);
    EXPECT_TRUE(Session::run_play);
    // Cleared by hand, because a waiting run would be taken before the resume that is tested next.
    Session::run_play = false;

    Session::resume = true;
    EXPECT_EQ(play()->kind(), "resume");
    EXPECT_FALSE(Session::resume);
    EXPECT_FALSE(play()->quick());
}

TEST_F(Handover, ARunThatCannotStartResetsResumeAndGoesHome) {
    // No run has been prepared, so the play screen sends the player back. Both values must be gone
    // by then, or the next play screen would try the same run again.
    Session::run_play = true;
    Session::resume = true;
    Node* now = go(Screens::PLAY);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->name(), "Home");
    EXPECT_FALSE(Session::run_play);
    EXPECT_FALSE(Session::resume);
}

TEST_F(Handover, AMissingPuzzleGoesHome) {
    // An index far past the last puzzle. It is used up even though nothing could be opened, so the
    // player is not sent home a second time.
    Session::puzzle = 100000;
    EXPECT_EQ(go(Screens::PLAY)->name(), "Home");
    EXPECT_EQ(Session::puzzle, -1);
}

TEST_F(Handover, AFreeGameUsesTheLastingDifficultyAndAFreshSeed) {
    Session::difficulty = "hard";
    StandInPlay* p = play();
    EXPECT_EQ(p->kind(), "free");
    EXPECT_EQ(p->difficulty(), "hard");
    // The bounds, 1 to 2000000000, fit a signed 32-bit number, whose largest value is 2147483647.
    EXPECT_GE(p->seed(), 1);
    EXPECT_LE(p->seed(), 2000000000);
    // Unlike the one-time values, the difficulty stays set after the screen has read it.
    EXPECT_EQ(Session::difficulty, "hard");
}

TEST_F(Handover, GoFromAPausedMatchRunsHomeUnpaused) {
    play();
    // A paused tree would leave the new screen frozen, so go() has to lift the pause as part of
    // the switch.
    app.tree().set_paused(true);
    Node* now = go(Screens::HOME);
    EXPECT_FALSE(app.tree().paused());
    EXPECT_TRUE(now->can_process());
}

TEST_F(Handover, HomeShowsTheNamedPaneInTheNewLanguage) {
    T::set_locale("es");
    Session::home_pane = "réglages";
    go(Screens::HOME);
    ASSERT_NE(home(), nullptr);
    // The pane keeps its French name while the texts are Spanish: it is an identifier and does not
    // pass through the translation.
    EXPECT_EQ(home()->pane(), "réglages");
    EXPECT_EQ(Session::home_pane, "");
    EXPECT_EQ(T::locale(), "es");
    EXPECT_EQ(T::t("HAUT"), "ARRIBA");
    Session::home_pane = "coffres";
    go(Screens::HOME);
    // A name that Home has no pane for falls back to "hall".
    EXPECT_EQ(home()->pane(), "hall");
}

TEST_F(Handover, HomeTakesItsValuesInOrder) {
    struct Case {
        bool requeue, link, puzzles, chest;
        std::vector<std::string> actions;
    };
    // Declared outside the loop because Session holds it by a weak reference: it must still be
    // alive when Home looks at it.
    Node link("Online");
    // A requeue keeps the link and skips the introduction; a link without a requeue is closed, and
    // the introduction follows. Opening the puzzles or the chest also takes the place of the
    // introduction, and both can happen in one visit, puzzles first.
    const Case cases[] = {
        {false, false, false, false, {"modes_intro"}},
        {true, true, false, false, {"requeue"}},
        {false, true, false, false, {"close_link", "modes_intro"}},
        {false, false, true, true, {"open_puzzles", "open_chest"}},
        {true, false, false, true, {"requeue", "open_chest"}},
    };
    for (const Case& c : cases) {
        Session::online_requeue = c.requeue;
        Session::online = c.link ? link.weak() : Weak<Node>();
        Session::open_puzzles = c.puzzles;
        Session::open_chest = c.chest;
        go(Screens::HOME);
        ASSERT_NE(home(), nullptr);
        EXPECT_EQ(home()->actions(), c.actions);
        EXPECT_FALSE(Session::online_requeue || Session::open_puzzles || Session::open_chest);
    }
}

TEST_F(Handover, TheFirstStartGoesStraightIntoTheTutorial) {
    Save::set_tutorial_done(false);
    Node* now = go(Screens::HOME);
    ASSERT_NE(now, nullptr);
    auto* p = dynamic_cast<StandInPlay*>(now);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->kind(), "tutorial");
    EXPECT_FALSE(Save::tutorial_done())
        << "the lesson writes the mark as it starts, else its first-time chest is never given";
    // Each visit to Home is diverted while the mark is missing, not just the first one.
    EXPECT_EQ(go(Screens::HOME)->name(), "Play") << "until the lesson has started";
    Save::set_tutorial_done(true);
    EXPECT_EQ(go(Screens::HOME)->name(), "Home");
}

TEST_F(Handover, HomeConfirmsTheMountedPackFirst) {
    // One try is already counted for the pack. Reaching Home proves that it runs, which brings the
    // count back to 0.
    Files::write(Boot::STATE, "{\"file\":\"korvane-500.zip\",\"build\":500,\"tries\":1}");
    // With the tutorial still to do, Home is left at once. The confirmation must come before that,
    // or a first start would never confirm its pack.
    Save::set_tutorial_done(false);
    go(Screens::HOME);
    // The default of -1 tells a state that is missing or unreadable from a count that was really
    // reset to 0.
    EXPECT_EQ(KvJson::get_int(Boot::read_state(), "tries", -1), 0);
}

} // namespace
