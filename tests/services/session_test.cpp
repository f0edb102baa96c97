// Session defaults and the screen switch: built from factories, swapped at the end of the frame,
// unpaused.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/log.h"
#include "platform/testing/test_app.h"
#include "services/screens.h"
#include "services/session.h"

namespace {

// Checks the static session values and the switch from one screen to another. Session is shared by
// the whole process, so reset() has to bring each value back whatever an earlier game left there.
// Screens builds a screen from a registered factory, and go() requests the change, which takes
// effect when the frame ends; the tests therefore look at the tree both before and after
// app.step(). The pause is lifted by go() itself, even when no screen can be built.
TEST(Session, StartsAtItsDefaultsAndResetRestoresThem) {
    Session::difficulty = "hard";
    Session::resume = Session::run_play = Session::quick = Session::online_requeue = true;
    Session::tutorial = Session::open_chest = Session::open_puzzles = true;
    Session::online_match = Json{{"t", "match"}};
    Session::home_pane = "réglages";
    Session::puzzle = 4;
    Session::seed_override = 77;
    // Stays alive until the end of the test, so the empty link checked later comes from reset()
    // and not from the node being destroyed.
    Node n;
    Session::online = n.weak();
    Session::reset();
    EXPECT_EQ(Session::difficulty, "easy");
    // Joined with "or", so a single flag left on fails the check.
    EXPECT_FALSE(Session::resume || Session::run_play || Session::quick ||
                 Session::online_requeue || Session::tutorial || Session::open_chest ||
                 Session::open_puzzles);
    EXPECT_EQ(Session::online_match, Json::object());
    EXPECT_EQ(Session::home_pane, "");
    // -1 stands for no puzzle, since 0 could be an index.
    EXPECT_EQ(Session::puzzle, -1);
    EXPECT_EQ(Session::seed_override, 0);
    EXPECT_FALSE(Session::online);
    EXPECT_FALSE(Session::google_auth);
}

// Counts how many screens of each kind were built and are alive.
struct Built {
    int home = 0;
    int play = 0;
    // Goes up in the constructor of Screen and down in its destructor, so it shows whether a
    // replaced screen was really destroyed.
    int alive = 0;
};

class Screen : public Node {
  public:
    Screen(const std::string& name, Built* b) : Node(name), _b(b) { ++_b->alive; }
    ~Screen() override { --_b->alive; }

  private:
    Built* _b;
};

class ScreenSwitch : public ::testing::Test {
  protected:
    TestApp app;
    Built built;

    void SetUp() override {
        // The factories capture the fixture and are stored outside it, which is why TearDown
        // clears them: a later test would otherwise call into a fixture that no longer exists.
        Screens::set_factory(Screens::HOME, [this] {
            ++built.home;
            return std::make_unique<Screen>("Home", &built);
        });
        Screens::set_factory(Screens::PLAY, [this] {
            ++built.play;
            return std::make_unique<Screen>("Play", &built);
        });
    }
    void TearDown() override {
        Screens::set_factory(Screens::HOME, nullptr);
        Screens::set_factory(Screens::PLAY, nullptr);
    }
};

TEST_F(ScreenSwitch, GoReplacesTheScreenAtTheEndOfTheFrame) {
    app.open_screen(Screens::make(Screens::HOME));
    // Kept to compare identity before the frame ends; it must not be used after the step, because
    // the old screen is destroyed there.
    Node* home = app.tree().current_screen();
    ASSERT_EQ(home->name(), "Home");
    ASSERT_TRUE(Screens::go(&app.tree(), Screens::PLAY));
    // Nothing changes before the frame ends.
    EXPECT_EQ(app.tree().current_screen(), home);
    app.step();
    ASSERT_NE(app.tree().current_screen(), nullptr);
    EXPECT_EQ(app.tree().current_screen()->name(), "Play");
    EXPECT_EQ(built.alive, 1); // the leaving screen is destroyed
    EXPECT_EQ(built.play, 1);
}

TEST_F(ScreenSwitch, GoWhilePausedRunsTheNextScreenUnpaused) {
    app.open_screen(Screens::make(Screens::PLAY));
    app.tree().set_paused(true); // the pause menu
    ASSERT_TRUE(Screens::go(&app.tree(), Screens::HOME));
    // Checked before the step: the pause ends with the call, not with the swap.
    EXPECT_FALSE(app.tree().paused());
    app.step();
    EXPECT_EQ(app.tree().current_screen()->name(), "Home");
    // A screen opened in a paused tree would stand still, with no pause menu left to resume it.
    EXPECT_TRUE(app.tree().current_screen()->can_process());
}

TEST_F(ScreenSwitch, AScreenWithoutFactoryChangesNothingButThePause) {
    KvLog::Capture log;
    app.open_screen(Screens::make(Screens::HOME));
    // Takes away the factory that SetUp registered, so that PLAY is a known screen that cannot be
    // built.
    Screens::set_factory(Screens::PLAY, nullptr);
    app.tree().set_paused(true);
    EXPECT_FALSE(Screens::go(&app.tree(), Screens::PLAY));
    // The request failed but the pause is lifted all the same, so the player is not left on a
    // frozen screen.
    EXPECT_FALSE(app.tree().paused());
    app.step();
    EXPECT_EQ(app.tree().current_screen()->name(), "Home");
    EXPECT_TRUE(log.contains("Screens: no screen 1"));
    // Without a tree there is nothing to switch, and the call must answer false even though HOME
    // has a factory.
    EXPECT_FALSE(Screens::go(nullptr, Screens::HOME));
}

} // namespace
