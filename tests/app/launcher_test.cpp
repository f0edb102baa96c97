// The launcher on the stand-in home: the buttons it shows, each entry's hand-over
// values, and the match the play screen then starts from them.
#include <gtest/gtest.h>

#include <memory>

#include "app/launcher.h"
#include "core/run.h"
#include "match/game.h"
#include "match/run_pause.h"
#include "platform/gui/button.h"
#include "platform/testing/test_app.h"
#include "services/save.h"
#include "services/screens.h"
#include "services/session.h"
#include "services/t.h"
#include "tests/support/fresh_save.h"

namespace {

// Checks what each launcher entry hands over and which match results from it. A test prepares
// Save, calls home() to arrive on the home screen, presses an entry, then calls play() to step the
// switch and read the new screen. Save and Session are static and carry the values between the
// screens, so their state must be set before home() and must not leak into the next test. Pointers
// to a launcher or play screen are fetched again after each switch, since the screen behind them
// is replaced.
class LauncherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app = std::make_unique<TestApp>();
        use_fresh_save(*app);
        // Comes after use_fresh_save, so the mark goes into the fresh save; the tests then stay on
        // home instead of being sent to the tutorial.
        Save::set_tutorial_done(true);
        Launcher::install();
    }
    void TearDown() override {
        app.reset();
        // Save outlives the fixture, so it is pointed away from the folder of the app just
        // destroyed.
        Save::set_folder("/tmp/kv-launcher-gone");
        Session::reset();
    }

    // Arrives on the home screen and returns its launcher.
    Launcher* home() {
        Screens::go(&app->tree(), Screens::HOME);
        app->step(2);
        return app->find<Launcher>("Launcher");
    }
    // The play screen the last entry switched to.
    LaunchedPlay* play() {
        // The switch needs frames to take effect, so they run before the screen is read. The
        // result is null when the current screen is not a LaunchedPlay.
        app->step(2);
        return dynamic_cast<LaunchedPlay*>(app->tree().current_screen());
    }
    // A button that does not exist and one that is hidden both count as not shown.
    static bool shown(Launcher* l, const std::string& key) {
        Button* b = l->button(key);
        return b && b->is_visible();
    }

    std::unique_ptr<TestApp> app;
};

TEST_F(LauncherTest, HomeShowsTheEntriesThatApply) {
    Launcher* l = home();
    ASSERT_NE(l, nullptr);
    for (const char* key :
         {"Facile", "Moyen", "Difficile", "Tutoriel", "Casse-tête", "Aventure", "En ligne"})
        EXPECT_TRUE(shown(l, key)) << key;
    EXPECT_FALSE(shown(l, "Reprendre")) << "no saved free game";
    EXPECT_FALSE(shown(l, "Annuler")) << "no online search under way";
    EXPECT_EQ(l->button("Facile")->text(), T::t("Facile"));

    // The free game is saved first and home() called again, so the launcher is judged on a new
    // arrival with a game to resume.
    Save::set_current(KvGame::new_game(9, "medium").to_dict());
    EXPECT_TRUE(shown(home(), "Reprendre"));
}

TEST_F(LauncherTest, EachEntryHandsOverItsValuesAndStartsItsMatch) {
    const std::vector<PuzzleEntry> series = KvPuzzle::load_series();
    // The puzzle case marks entry 0 as solved and expects entry 1 to open, so two entries are the
    // minimum.
    ASSERT_GE(series.size(), 2u);
    // One row per entry: `before` prepares the save, `press` calls the launcher, `kind` is the
    // expected hand-over and `check` inspects the match. The rows share one save, so each `before`
    // must set or clear whatever its row depends on.
    const struct Case {
        const char* what;
        std::function<void()> before;
        std::function<void(Launcher*)> press;
        const char* kind;
        std::function<void(LaunchedPlay*)> check;
    } cases[] = {
        {"a hard free game", [] { Save::set_current(KvGame::new_game(3, "easy").to_dict()); },
         [](Launcher* l) { l->start("hard"); }, "free",
         [](LaunchedPlay* p) {
             EXPECT_EQ(p->difficulty(), "hard");
             EXPECT_EQ(Session::difficulty, "hard") << "the level is kept";
             EXPECT_EQ(p->game()->difficulty(), "hard");
             EXPECT_EQ(Save::current()["seed"], p->seed()) << "the old game gave way";
         }},
        {"resume", [] { Save::set_current(KvGame::new_game(12, "medium").to_dict()); },
         [](Launcher* l) { l->resume(); }, "resume",
         [](LaunchedPlay* p) {
             // Seed 12 proves that the saved game came back and not a new deal; the Session flag
             // must be down again once the play screen has taken it.
             EXPECT_EQ(p->game()->state->seed_, 12);
             EXPECT_FALSE(Session::resume);
         }},
        {"tutorial", [] {}, [](Launcher* l) { l->tutorial(); }, "tutorial",
         [](LaunchedPlay* p) { EXPECT_TRUE(p->game()->tuto.has_value()); }},
        {"the first unsolved puzzle",
         [&] { Save::puzzle_solved(KvJson::get_text(series[0], "id")); },
         [](Launcher* l) { l->puzzle(); }, "puzzle",
         [](LaunchedPlay* p) {
             // With entry 0 solved the first unsolved index is 1; Session::puzzle returns to -1
             // after the hand-over, so it cannot steer a later match.
             EXPECT_EQ(p->puzzle(), 1);
             EXPECT_EQ(p->game()->puzzle_index, 1);
             EXPECT_EQ(Session::puzzle, -1);
         }},
        {"a new run", [] { Save::clear_run(); }, [](Launcher* l) { l->adventure(); }, "run",
         [](LaunchedPlay* p) {
             const Json run = Save::run();
             ASSERT_FALSE(run.empty());
             EXPECT_EQ(KvRun::level_of(run), 0);
             // The launcher picks the seed itself, so only its range can be checked.
             EXPECT_GE(KvRun::seed_of(run), 1);
             EXPECT_LE(KvRun::seed_of(run), Launcher::SEED_MAX);
             EXPECT_FALSE(p->game()->adventure_cfg.empty());
         }},
        {"the live run's own saved level",
         [] {
             Save::set_run(KvRun::new_run(77));
             // The saved game is built from the run's own level reference, seed and ai included,
             // so it belongs to the live run. Adventure must then resume it, giving kind "resume"
             // instead of "run", with adventure_cfg still filled.
             const LevelRef ref = KvRun::level_ref(Save::run());
             Save::set_current(
                 KvGame::new_game(KvJson::get_int(ref, "seed"), KvJson::get_text(ref, "ai"), ref)
                     .to_dict());
         },
         [](Launcher* l) { l->adventure(); }, "resume",
         [](LaunchedPlay* p) { EXPECT_FALSE(p->game()->adventure_cfg.empty()); }},
        {"an ended run starts a new one",
         [] {
             Json run = KvRun::new_run(5);
             // The run stays saved but is marked as ended, so the launcher has to replace it
             // rather than continue it.
             run["phase"] = "lost";
             Save::set_run(run);
         },
         [](Launcher* l) { l->adventure(); }, "run",
         [](LaunchedPlay*) { EXPECT_NE(KvRun::seed_of(Save::run()), 5); }},
    };
    for (const auto& c : cases) {
        // Clears what the previous row's entry left in Session; it runs before `before` so that
        // nothing prepared there is wiped.
        Session::reset();
        c.before();
        Launcher* l = home();
        ASSERT_NE(l, nullptr) << c.what;
        c.press(l);
        LaunchedPlay* p = play();
        ASSERT_NE(p, nullptr) << c.what;
        EXPECT_EQ(p->kind(), c.kind) << c.what;
        ASSERT_NE(p->game(), nullptr) << c.what;
        EXPECT_NE(p->game()->phase, "idle") << c.what << ": a turn opened";
        c.check(p);
    }
}

TEST_F(LauncherTest, RunWaitingForItsRewardOpensTheRewardScreenOverHome) {
    RunRecord run = KvRun::new_run(8);
    KvRun::finish_level(run, true, false, 0, 3);
    ASSERT_EQ(KvRun::phase_of(run), "bonus");
    Save::set_run(run);
    Launcher* l = home();
    l->adventure();
    // Pressed again with no frame in between, the moment when a second reward screen could slip
    // in.
    l->adventure();
    app->step(2);
    EXPECT_EQ(app->tree().current_screen()->name(), "Home");
    int shown = 0;
    // Children are counted because find() returns a single node and would not reveal a duplicate.
    for (const auto& child : l->children()) shown += child->name() == "RunPause" ? 1 : 0;
    EXPECT_EQ(shown, 1) << "a second press does not stack a second reward screen";

    app->back();
    app->step(2);
    EXPECT_EQ(app->find("RunPause"), nullptr) << "the back request closes the reward screen";
    EXPECT_EQ(KvRun::phase_of(Save::run()), "bonus") << "leaving keeps the run as saved";
}

TEST_F(LauncherTest, RunPlaysLevelAfterLevelThroughTheRewardScreen) {
    Save::set_run(KvRun::new_run(8));
    home()->adventure();
    LaunchedPlay* p = play();
    // Each pass starts on the play screen of `level` and ends on that of the next one: pass 0 wins
    // level 0, takes a reward and expects the saved run at level 1, which pass 1 then checks on
    // entry.
    for (int level = 0; level < 3; level++) {
        ASSERT_NE(p, nullptr) << "level " << level;
        ASSERT_EQ(p->kind(), "run") << "level " << level;
        ASSERT_NE(p->game(), nullptr);
        EXPECT_EQ(KvRun::level_of(Save::run()), level);

        // The level is won as the controller records it, then home again.
        RunRecord won = Save::run();
        // finish_level changes only this copy; the launcher sees the win once set_run has stored
        // it.
        KvRun::finish_level(won, true, false, 3, 3);
        Save::set_run(won);
        const std::string phase = KvRun::phase_of(won);
        ASSERT_TRUE(phase == "bonus" || phase == "recruit") << phase;

        // The same entry that started the level now opens the reward screen, because the saved
        // phase is no longer "play".
        home()->adventure();
        app->step(2);
        auto* pause = app->find<RunPause>("RunPause");
        ASSERT_NE(pause, nullptr) << "level " << level;
        const std::vector<std::string> ids = KvRun::choices(Save::run());
        ASSERT_FALSE(ids.empty());
        // Whichever of the two phases came up, its first choice is enough to move the run on.
        ASSERT_TRUE(pause->choose(ids.front()));
        // Waits out the choice's flight and the closing delay, plus 0.2 s of margin, before the
        // next level is looked for.
        app->run_for(RunPause::FLY_S + RunPause::DONE_DELAY_S + 0.2);
        p = play();
        EXPECT_EQ(KvRun::level_of(Save::run()), level + 1) << "done starts the next level";
        EXPECT_EQ(KvRun::phase_of(Save::run()), "play");
    }
}

TEST_F(LauncherTest, ATappedButtonLaunches) {
    Launcher* l = home();
    Button* b = l->button("Tutoriel");
    ASSERT_NE(b, nullptr);
    // Goes through real input at the button's centre, so it also covers the layout and the
    // button's connection, which direct calls to the entries bypass.
    app->tap(b->global_rect().center());
    LaunchedPlay* p = play();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->kind(), "tutorial");
}

TEST_F(LauncherTest, FirstStartPlaysTheTutorialWhichWritesItsMark) {
    // Undoes the mark set in SetUp. The test then avoids home(), since the launcher moves on to
    // the tutorial without a press.
    Save::set_tutorial_done(false);
    Screens::go(&app->tree(), Screens::HOME);
    LaunchedPlay* p = play();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->kind(), "tutorial");
    EXPECT_TRUE(Save::tutorial_done()) << "the lesson's start writes it";
}

} // namespace
