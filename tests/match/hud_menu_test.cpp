// The overlay's back request, pause sheets, two-touch run actions, end cards and
// the ways of leaving a match, on the real controller, board and save.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/puzzle.h"
#include "core/run.h"
#include "match/board_view.h"
#include "match/game.h"
#include "match/hud.h"
#include "match/play.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/scene/input_event.h"
#include "platform/testing/test_app.h"
#include "services/online.h"
#include "services/save.h"
#include "services/screens.h"
#include "services/session.h"
#include "services/sfx.h"
#include "tests/support/fresh_save.h"
#include "ui/handle_row.h"
#include "ui/sheet.h"

namespace {

// Each test gets its own app and fresh save. The home and play screens are replaced by empty nodes
// that note their arrival, so leaving a match can be checked without building the real next
// screen, which might change the save or session under test.
class HudMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app = std::make_unique<TestApp>();
        use_fresh_save(*app);
        Screens::set_factory(Screens::HOME, [this] {
            arrivals.push_back("home");
            return std::make_unique<Node>("Home");
        });
        Screens::set_factory(Screens::PLAY, [this] {
            arrivals.push_back("play");
            return std::make_unique<Node>("NextPlay");
        });
    }
    // The factories capture this fixture, so they are removed before it goes away. The app is
    // destroyed next, and the save is then pointed away from the folder that belonged to it.
    void TearDown() override {
        Screens::set_factory(Screens::HOME, nullptr);
        Screens::set_factory(Screens::PLAY, nullptr);
        app.reset();
        Save::set_folder("/tmp/kv-hud-gone");
    }

    // The pointer is replaced at each opening and is good only until the overlay switches screen,
    // so a test that goes on after leaving has to call this again before using hud() or sheet().
    Play* open() {
        play = app->open_screen(std::make_unique<Play>());
        app->step(2);
        return play;
    }
    Play* open_run(int lives, const std::string& line = "brasko", int level = 0) {
        RunRecord run = KvRun::new_run(99, level, line);
        run["lives"] = lives;
        // The run and the session choices are written before the screen is created, because the
        // screen picks its kind of match from them as it opens. With quick set, the level starts
        // without its versus card.
        Save::set_run(run);
        Session::run_play = true;
        Session::quick = true;
        return open();
    }
    Hud& hud() { return *play->hud; }
    Sheet& sheet() { return *play->hud->sheet; }
    template <typename T = Control>
    T* node(const std::string& name) {
        // Gives null when no such control exists under the overlay, which the tests use to check
        // that a row is absent.
        return play->hud->find_as<T>(name);
    }
    // A finger on the centre of a control.
    void tap_on(const std::string& name) {
        // The touch goes through the app at the control's real position, so a button that is
        // covered or laid out off the screen does not react. A failed assertion leaves only this
        // helper; the calling test goes on.
        Control* c = node(name);
        ASSERT_NE(c, nullptr) << name;
        app->tap(c->global_rect().center());
        app->step();
    }
    std::string text_of(const std::string& name) {
        if (auto* b = node<Button>(name)) return b->text();
        if (auto* l = node<Label>(name)) return l->text();
        // A missing control yields this text, so a comparison fails with a readable message
        // instead of reading through a null pointer.
        return "<none>";
    }

    std::unique_ptr<TestApp> app;
    Play* play = nullptr;
    std::vector<std::string> arrivals;
};

// The value returned by go_back names the branch taken: "pause" opens the sheet, "close" closes
// it, and "card" leaves an end card as it is. The order counts, since an end card is itself an
// open sheet and would otherwise be closed like a pause.
TEST_F(HudMenuTest, BackRequestAndEscapeTakeTheFirstThatApplies) {
    open();
    EXPECT_EQ(hud().go_back(), "pause");
    app->step(20);
    EXPECT_TRUE(sheet().is_open());
    EXPECT_EQ(hud().go_back(), "close");
    app->step(30);
    EXPECT_FALSE(sheet().is_open());

    // Escape and the phone's back button open the pause sheet.
    app->key(Key::ESCAPE);
    app->step(20);
    EXPECT_TRUE(sheet().is_open());
    app->back();
    app->step(30);
    EXPECT_FALSE(sheet().is_open()) << "the back request closes the open sheet";

    // An end card ignores both.
    hud().show_end_card(0);
    app->step(20);
    ASSERT_TRUE(sheet().is_open());
    EXPECT_EQ(hud().go_back(), "card");
    app->key(Key::ESCAPE);
    app->back();
    app->step(20);
    EXPECT_TRUE(sheet().is_open());
    EXPECT_TRUE(sheet().card);
    EXPECT_TRUE(arrivals.empty());
}

TEST_F(HudMenuTest, RewardScreenLeavesOnTheBackRequestButNotOnEscape) {
    open();
    // A bare control with this name is enough to stand for the reward screen, because the overlay
    // recognises it by its name among its children.
    hud().add_child(std::make_unique<Control>("RunPause"));
    app->key(Key::ESCAPE);
    app->step(2);
    EXPECT_TRUE(arrivals.empty()) << "Escape is ignored while the reward screen shows";
    EXPECT_FALSE(sheet().is_open());
    // The back request leaves for home even though no sheet is open, so the reward screen is
    // looked for before the usual step of opening the pause.
    EXPECT_EQ(hud().go_back(), "home");
    app->step(2);
    EXPECT_EQ(arrivals, std::vector<std::string>{"home"});
}

// The rows depend on the session choices in force when the screen opens. Puzzle indexes start at 0
// while titles count from 1, so index 2 is titled "Casse-tête 3".
TEST_F(HudMenuTest, PauseSheetRowsFollowTheKindOfMatch) {
    struct Case {
        const char* name;
        std::function<void()> start;
        std::string title;
        std::vector<std::string> shown;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"free match",
         [] {},
         "Pause",
         {"Resume", "NewGame", "Home", "HelpButton"},
         {"RestartLevel", "RestartAdventure", "AbandonRun"}},
        {"tutorial",
         [] { Session::tutorial = true; },
         "Pause",
         {"Resume", "NewGame", "Home"},
         {"RestartLevel"}},
        {"third puzzle",
         [] { Session::puzzle = 2; },
         "Casse-tête 3",
         {"Resume", "Home"},
         {"NewGame", "RestartLevel", "AbandonRun"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session::reset();
        // The choice is made after the reset, which would wipe it, and before the opening, which
        // reads it.
        c.start();
        open();
        hud().open_menu();
        app->step(20);
        EXPECT_EQ(sheet().title_label->text(), c.title);
        for (const std::string& n : c.shown) EXPECT_NE(node(n), nullptr) << n;
        for (const std::string& n : c.absent) EXPECT_EQ(node(n), nullptr) << n;
    }
}

TEST_F(HudMenuTest, RunLevelPauseOffersTheLevelRestartOnlyWhenALifeCanBeSpared) {
    struct Case {
        const char* name;
        int lives;
        std::string line;
        bool level_restart;
    };
    const Case cases[] = {
        {"three lives", 3, "brasko", true},
        {"one life", 1, "brasko", false},
        {"hardcore", 1, "brasko_hardcore", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session::reset();
        // Level index 3 is shown as "niveau 4/8", counted from 1. A level restart costs a life, so
        // with a single life left it is not offered, and restarting the whole adventure takes its
        // place.
        open_run(c.lives, c.line, 3);
        hud().open_menu();
        app->step(20);
        EXPECT_EQ(sheet().title_label->text(), "Aventure · niveau 4/8");
        EXPECT_EQ(node("RestartLevel") != nullptr, c.level_restart);
        EXPECT_EQ(node("RestartCost") != nullptr, c.level_restart);
        EXPECT_NE(node("RestartAdventure"), nullptr);
        Control* abandon = node("AbandonRun");
        ASSERT_NE(abandon, nullptr);
        EXPECT_NE(node("PauseSettings")->find("AbandonRun"), nullptr) << "under the switches";
        EXPECT_EQ(node("NewGame"), nullptr);
        // The overlay keeps one restart button, whichever of the two was built, so this checks
        // that it follows the same choice as the rows.
        EXPECT_EQ(hud().restart_button(),
                  node<Button>(c.level_restart ? "RestartLevel" : "RestartAdventure"));
    }
}

TEST_F(HudMenuTest, TwoTouchButtonsArmWarnTimeOutAndAct) {
    open_run(3);
    hud().open_menu();
    app->step(20);
    tap_on("RestartLevel");
    EXPECT_EQ(text_of("RestartLevel"), "Sûr ? Une vie en moins");
    EXPECT_TRUE(hud().restart_armed());
    // A tenth of a second past the arming window, so the button must have gone back to its first
    // words without being touched.
    app->run_for(Hud::RESTART_ARM_S + 0.1);
    EXPECT_EQ(text_of("RestartLevel"), "Recommencer le niveau") << "the words come back";
    EXPECT_FALSE(hud().restart_armed());

    // Arming another button disarms the first.
    tap_on("RestartLevel");
    tap_on("AbandonRun");
    EXPECT_EQ(text_of("RestartLevel"), "Recommencer le niveau");
    EXPECT_EQ(text_of("AbandonRun"), "Sûr ? L'aventure s'arrête");
    // A press elsewhere only disarms.
    app->tap(Vec2(5, 5));
    app->step(20);
    EXPECT_FALSE(hud().restart_armed());
    EXPECT_TRUE(arrivals.empty());

    // Reopening starts disarmed; a second touch within the window acts.
    hud().open_menu();
    app->step(20);
    EXPECT_FALSE(hud().restart_armed());
    tap_on("RestartLevel");
    // The touch before armed the button and this one, a frame later and well inside the window,
    // carries the action out.
    tap_on("RestartLevel");
    app->step(2);
    EXPECT_EQ(arrivals, std::vector<std::string>{"play"});
    EXPECT_TRUE(Session::run_play);
    EXPECT_TRUE(Session::quick) << "the level again without its card";
    // The cost is written to the saved run, 3 lives down to 2, before the next screen opens, so
    // the new match reads the reduced count.
    EXPECT_EQ(KvRun::lives_of(Save::run()), 2) << "one life less";
}

TEST_F(HudMenuTest, RunActionsWriteTheRunAndTheHandOver) {
    struct Case {
        const char* name;
        int lives;
        // The actions are called directly through member pointers, without the arming touches, so
        // this test looks at what they write rather than at how they are reached.
        void (Hud::*act)();
        std::string screen;
        bool new_run;
    };
    const Case cases[] = {
        {"level restart with two lives", 2, &Hud::restart_from_pause, "play", false},
        {"adventure restart with one life", 1, &Hud::restart_adventure_from_pause, "play", true},
        {"adventure restart with three lives", 3, &Hud::restart_adventure_from_pause, "play", true},
        {"abandon", 3, &Hud::abandon_run_from_pause, "home", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session::reset();
        arrivals.clear();
        open_run(c.lives, "brasko", 2);
        // Read before the action, which may replace the saved run. A different seed afterwards is
        // the sign of a new run, and the same seed means the old one goes on.
        const int64_t seed = KvRun::seed_of(Save::run());
        (hud().*c.act)();
        app->step(2);
        ASSERT_EQ(arrivals, std::vector<std::string>{c.screen});
        const Json run = Save::run();
        // Abandoning erases the run and goes home, so the checks on a following match do not apply
        // to it.
        if (c.screen == "home") {
            EXPECT_TRUE(run.empty()) << "the run is over";
            continue;
        }
        EXPECT_TRUE(Session::run_play);
        EXPECT_TRUE(Session::quick);
        EXPECT_FALSE(Session::resume);
        // An adventure restart gives a new seed and goes back to level 0, whatever lives were
        // left. A level restart keeps both the seed and level 2.
        if (c.new_run) {
            EXPECT_NE(KvRun::seed_of(run), seed);
            EXPECT_EQ(KvRun::level_of(run), 0);
        } else {
            EXPECT_EQ(KvRun::seed_of(run), seed);
            EXPECT_EQ(KvRun::level_of(run), 2);
        }
    }
}

TEST_F(HudMenuTest, NewGameConfirmationShowsOnceAndStartsAgainAtTheSameLevel) {
    Session::difficulty = "hard";
    open();
    hud().open_menu();
    app->step(20);
    tap_on("NewGame");
    EXPECT_TRUE(hud().confirming());
    ASSERT_NE(node("ConfirmNew"), nullptr);
    // The session's level is changed after the match has begun. Finding "hard" again afterwards
    // shows that the new game takes its level from the match being left, not from the session.
    Session::difficulty = "easy";
    tap_on("ConfirmNew");
    app->step(2);
    EXPECT_EQ(arrivals, std::vector<std::string>{"play"});
    EXPECT_EQ(Session::difficulty, "hard");
    EXPECT_FALSE(Session::resume);
    // The match given up must not be offered for resuming. The next screen here is an empty node
    // that starts nothing, so any seed found in the save would come from the old match.
    EXPECT_TRUE(Save::current().empty() || !Save::current().contains("seed"));
}

// The run's phase is looked at only inside a run: the last row has the phase "lost" outside one
// and still gets the plain losing sound. Within a run, a level lost while the run goes on has its
// own sound, whereas a drawn level uses the plain losing one.
TEST(HudEnd, EndSoundByRunPhaseAndResult) {
    struct Case {
        bool in_run;
        const char* phase;
        bool draw, won;
        const char* sound;
    };
    const Case cases[] = {
        {true, "won", false, true, "aventure_gagnee"},
        {true, "lost", false, false, "aventure_perdue"},
        {true, "play", false, false, "vie"},
        {true, "play", true, false, "lose"},
        {true, "bonus", false, true, "win"},
        {false, "", false, true, "win"},
        {false, "", true, false, "lose"},
        {false, "", false, false, "lose"},
        {false, "lost", false, false, "lose"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hud::end_sound(c.in_run, c.phase, c.draw, c.won), c.sound)
            << c.in_run << " " << c.phase << " draw " << c.draw << " won " << c.won;
}

TEST(HudEnd, AdButtonCarriesItsTag) {
    auto b = Hud::ad_button("Coffre offert", "HallAd");
    EXPECT_EQ(b->name(), "HallAd");
    auto* tag = b->find_as<Label>("AdTag");
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->text(), "pub");
    // The tag lies over the button, so it has to let touches through; otherwise pressing on it
    // would not press the button.
    EXPECT_EQ(tag->mouse_filter(), Control::MouseFilter::IGNORE);
}

TEST_F(HudMenuTest, FreeMatchCardsByResult) {
    struct Case {
        const char* name;
        int winner;
        int moves_left;
        std::string title, line;
    };
    // The line depends on moves_left as well as the winner. At 0 the countdown decided the match
    // and the text compares how far the last operators had got; at -1 it gives the score. A draw
    // has winner 2.
    const Case cases[] = {
        {"win", 0, -1, "Tu gagnes !", "6 opérateurs sortis contre 2"},
        {"loss", 1, -1, "L'ordinateur gagne", "6 opérateurs sortis contre 2"},
        {"draw", 2, 0, "Match nul",
         "Les deux derniers opérateurs étaient aussi avancés l'un que l'autre"},
        {"countdown win", 0, 0, "Tu gagnes !",
         "Ton dernier opérateur était plus avancé que le sien"},
        {"countdown loss", 1, 0, "L'ordinateur gagne",
         "Ton dernier opérateur était moins avancé que le sien"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session::reset();
        open();
        // The end is written straight into the state instead of being played. The score stays 6 to
        // 2 even for the loss, so the title can come only from the winner passed to show_end_card.
        play->game->state->escaped = {6, 2};
        play->game->state->moves_left = c.moves_left;
        hud().show_end_card(c.winner);
        app->step(20);
        EXPECT_TRUE(sheet().card);
        EXPECT_EQ(sheet().title_label->text(), c.title);
        EXPECT_EQ(text_of("EndLine"), c.line);
        EXPECT_EQ(text_of("Again"), "Rejouer");
        EXPECT_NE(node("HomeEnd"), nullptr);
        EXPECT_NE(sheet().handle->find("EndMascot"), nullptr);
        EXPECT_EQ(sheet().handle->find("EndAdversary"), nullptr);
    }
}

TEST_F(HudMenuTest, PuzzleCardNextOrList) {
    const int size = static_cast<int>(KvPuzzle::load_series().size());
    // The table uses the first and last puzzles as different cases, which needs at least two in
    // the series.
    ASSERT_GT(size, 1);
    struct Case {
        int index;
        int coins;
        std::string line;
        std::vector<std::string> arrivals;
        bool list;
    };
    const Case cases[] = {
        {0, 4, "+4 pièces", {"play"}, false},
        {size - 1, 0, "Déjà réussi : pas de pièces cette fois", {"home"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Session::reset();
        arrivals.clear();
        Session::puzzle = c.index;
        open();
        // The coins are set by hand: 4 gives the "+4 pièces" line, while 0 stands for a puzzle
        // already solved and changes the wording.
        play->game->puzzle_coins = c.coins;
        hud().show_end_card(0);
        app->step(20);
        EXPECT_EQ(sheet().title_label->text(), "Bravo !");
        EXPECT_EQ(text_of("EndLine"), c.line);
        tap_on("PuzzleNext");
        app->step(2);
        EXPECT_EQ(arrivals, c.arrivals);
        // After the first puzzle the button goes on to index 1 in a new match. After the last
        // there is no next index, so it goes home with the request to open the list.
        EXPECT_EQ(Session::open_puzzles, c.list);
        if (!c.list) {
            EXPECT_EQ(Session::puzzle, c.index + 1);
            EXPECT_TRUE(Session::quick) << "no entrance walk";
        }
    }
}

TEST_F(HudMenuTest, RunCardsBySavedPhase) {
    struct Case {
        const char* name;
        // Changes the saved run into the state the end of a level would have left. The card is
        // then built from the save, so the match on screen need not have been played.
        std::function<void(Json&)> shape;
        int winner;
        std::string title, primary;
        bool chest;
    };
    const Case cases[] = {
        {"won level", [](Json& r) { r["phase"] = "bonus"; }, 0, "Niveau réussi", "RunContinue",
         false},
        {"drawn level",
         [](Json& r) {
             r["log"] = Json::array({Json{{"result", "draw"}}});
         },
         2, "Match nul", "RunRetry", false},
        {"lost level", [](Json& r) { r["lives"] = 2; }, 1, "Niveau perdu", "RunRetry", false},
        {"lost run after four levels",
         [](Json& r) {
             r["phase"] = "lost";
             // Levels count from 0, so this is the fifth one: four entries won and one lost, which
             // gives the "4 niveaux" of the line checked below. The won run ends at level 7, the
             // last of eight.
             r["level"] = 4;
             r["lives"] = 0;
             r["log"] = Json::array();
             for (int i = 0; i < 4; i++) r["log"].push_back(Json{{"result", "won"}});
             r["log"].push_back(Json{{"result", "lost"}});
         },
         1, "Aventure perdue", "RunAgain", true},
        {"won run",
         [](Json& r) {
             r["phase"] = "won";
             r["level"] = 7;
         },
         0, "Aventure réussie !", "RunNew", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session::reset();
        open_run(3);
        Json run = Save::run();
        c.shape(run);
        // Saved before the card is shown, because the card reads the run from the save and would
        // otherwise show the three-life run that open_run wrote.
        Save::set_run(run);
        hud().show_end_card(c.winner);
        app->step(20);
        EXPECT_EQ(sheet().title_label->text(), c.title);
        EXPECT_NE(node(c.primary), nullptr) << c.primary;
        EXPECT_EQ(node("RunChest") != nullptr, c.chest);
        if (c.chest && std::string(c.name) == "lost run after four levels")
            EXPECT_EQ(text_of("EndLine"), "Tu as gagné 4 niveaux. Coffre en métal gagné.");
        EXPECT_EQ(node("RunRevive"), nullptr) << "advert offers are off by default";
        EXPECT_NE(sheet().handle->find("EndAdversary"), nullptr);
    }
}

TEST_F(HudMenuTest, EndCardIsScheduledOnceAndWaitsLessWithFastAnimations) {
    struct Case {
        bool fast;
        double wait;
    };
    for (const Case c : {Case{false, Hud::END_CARD_S}, Case{true, Hud::END_CARD_S / 2}}) {
        SCOPED_TRACE(c.fast);
        Session::reset();
        // The setting is written before the screen opens, and it halves the wait for the end card.
        Save::set_flag("fast", c.fast);
        open();
        play->game->game_over.emit(0);
        // A second end with the other winner, sent while the first card is still waiting. It must
        // neither schedule another card nor change the result, so the title stays "Tu gagnes !".
        play->game->game_over.emit(1);
        EXPECT_TRUE(hud().end_scheduled());
        // The two runs stop a tenth of a second before and after the expected wait, so a card that
        // comes too early or too late fails. The 20 frames that follow let the sheet open.
        app->run_for(c.wait - 0.1);
        EXPECT_FALSE(sheet().is_open());
        app->run_for(0.2);
        app->step(20);
        EXPECT_TRUE(sheet().is_open());
        EXPECT_EQ(sheet().title_label->text(), "Tu gagnes !") << "the first end holds";
    }
}

TEST_F(HudMenuTest, LeavingStepsWriteTheirValuesThenSwitch) {
    struct Case {
        const char* name;
        // Each step is called on its own, without the card whose button would lead to it, so the
        // table can cover the ways out one by one.
        void (Hud::*step)();
        std::string screen;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"home", &Hud::_go_home, "home", [] {}},
        {"puzzles", &Hud::_go_puzzles, "home", [] { EXPECT_TRUE(Session::open_puzzles); }},
        {"online again", &Hud::_again_online, "home", [] { EXPECT_TRUE(Session::online_requeue); }},
        {"retry level", &Hud::_retry_run_level, "play",
         [] {
             EXPECT_TRUE(Session::quick);
             EXPECT_TRUE(Session::run_play);
         }},
        {"won chest", &Hud::_open_won_chest, "home",
         [] {
             EXPECT_TRUE(Session::open_chest);
             EXPECT_TRUE(Save::run().empty());
         }},
        {"ended run", &Hud::_leave_ended_run, "home", [] { EXPECT_TRUE(Save::run().empty()); }},
        {"new run", &Hud::_new_run_after_end_fresh, "play",
         [] {
             EXPECT_EQ(KvRun::seed_of(Save::run()), 1234);
             EXPECT_EQ(Session::seed_override, 0) << "used once";
             EXPECT_FALSE(Session::quick) << "the card and the walk-in show";
             EXPECT_TRUE(Session::run_play);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session::reset();
        arrivals.clear();
        open_run(3);
        // Values are left over on purpose, and open_run has also set quick and run_play. A step
        // that needs one of them cleared has to do it itself, as the new run does with quick.
        Session::resume = true;
        // The new run takes 1234 as its seed and puts the override back to 0, so that a later run
        // is not given the same seed.
        Session::seed_override = 1234;
        (hud().*c.step)();
        app->step(2);
        EXPECT_EQ(arrivals, std::vector<std::string>{c.screen});
        // Checked after the switch. The arriving screens are empty nodes and change nothing, so
        // the values seen are those the step handed over.
        c.check();
    }
}

} // namespace

namespace {

TEST_F(HudMenuTest, OnlineCardsByReasonAndResult) {
    struct Case {
        const char* reason;
        int winner;
        std::string title, line;
    };
    // A known reason explains the end from the local player's side, so "abandon" reads differently
    // for winner 0 and winner 1. An unknown reason falls back on the score, and a lost connection
    // has no winner, hence -1.
    const Case cases[] = {
        {"abandon", 0, "Tu gagnes !", "Ton adversaire a abandonné"},
        {"abandon", 1, "Ton adversaire gagne", "Tu as abandonné"},
        {"timeout", 1, "Ton adversaire gagne", "Tu n'as pas joué trois fois de suite"},
        {"gone", 0, "Tu gagnes !", "Ton adversaire n'est pas revenu à temps"},
        {"lost", -1, "Partie interrompue",
         "La connexion avec le serveur est perdue, la partie aussi"},
        {"rules", 2, "Match nul",
         "Les deux derniers opérateurs étaient aussi avancés l'un que l'autre"},
        {"nonsense", 0, "Tu gagnes !", "6 opérateurs sortis contre 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reason) + " " + std::to_string(c.winner));
        Session::reset();
        open();
        // An online match as the card builder sees it: a link and an end reason.
        auto* link = app->root()->add(std::make_unique<Online>());
        // The match holds the link weakly. The link belongs to the root rather than the screen, so
        // it outlives the switch and is freed by hand at the end of each case.
        play->game->online = link->weak_as<Online>();
        play->game->over_reason = c.reason;
        play->game->state->escaped = {6, 2};
        hud().show_end_card(c.winner);
        app->step(20);
        EXPECT_EQ(sheet().title_label->text(), c.title);
        EXPECT_EQ(text_of("EndLine"), c.line);
        EXPECT_NE(node("AgainOnline"), nullptr);
        tap_on("AgainOnline");
        app->step(2);
        EXPECT_TRUE(Session::online_requeue);
        link->queue_free();
        // The arrival noted by this case is dropped so the list does not grow from one case to the
        // next.
        arrivals.clear();
    }
}

TEST_F(HudMenuTest, OnlinePauseNamesTheOpponentAndConfirmsTheAbandon) {
    open();
    auto* link = app->root()->add(std::make_unique<Online>());
    // The link is set after the match has opened as a free one, so the sheet has to look at the
    // match when the menu opens, not at how the screen was started.
    play->game->online = link->weak_as<Online>();
    (void)link;
    play->game->opp_name = "Lucie";
    hud().open_menu();
    app->step(20);
    EXPECT_EQ(sheet().title_label->text(), "Contre Lucie");
    EXPECT_EQ(text_of("PauseSide"), "Tu joues les opérateurs bleus, ils sortent par la droite.");
    EXPECT_EQ(node("HelpButton"), nullptr) << "no help corner online";
    EXPECT_NE(node("PauseSettings")->find("QuickMute"), nullptr) << "the mute switch";
    EXPECT_EQ(node("NewGame"), nullptr);
    // The first touch only swaps the rows for a question; nothing is given up until ConfirmAbandon
    // is pressed.
    tap_on("Abandon");
    EXPECT_TRUE(hud().confirming());
    EXPECT_NE(node("ConfirmAbandon"), nullptr);
    tap_on("ConfirmNo");
    app->step(30);
    EXPECT_FALSE(sheet().is_open()) << "\"Non, continuer\" closes the sheet";
}

TEST_F(HudMenuTest, WonLevelHostsTheRewardScreenOnce) {
    open_run(3);
    Json run = Save::run();
    // The phase "bonus" marks a level won with its reward still to be taken, and it is what gives
    // the card its RunContinue button.
    run["phase"] = "bonus";
    Save::set_run(run);
    hud().show_end_card(0);
    app->step(20);
    tap_on("RunContinue");
    app->step(5);
    ASSERT_NE(hud().get_node("RunPause"), nullptr);
    // Called again while the reward screen is already there, as a repeated touch could do; it must
    // not add a second one.
    hud()._open_run_pause();
    // The children are counted because a lookup by name stops at one match and would not reveal a
    // duplicate.
    int pauses = 0;
    for (const auto& c : hud().children()) pauses += c->name() == "RunPause" ? 1 : 0;
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(hud().go_back(), "home");
    app->step(3);
    EXPECT_EQ(arrivals, std::vector<std::string>{"home"});
}

} // namespace
