// The run reward screen: what each phase shows, its sizes, discoveries and their sounds,
// choosing and saving, the flight into the team, leaving at any moment, the empty offer.
#include <gtest/gtest.h>

#include "match/member.h"
#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "run_pause_fixture.h"

namespace {

std::string text_of(RunPause* p, const std::string& name) {
    auto* l = p->find_as<Label>(name);
    return l ? l->text() : "<none>";
}

// The two items differ in where they land: LIFE goes to the hearts and raises the lives, while
// TEAM_ITEM goes to the team's bag and is then listed by items_of.
const std::string LIFE = "av-trousse";
const std::string TEAM_ITEM = "av-sifflet";

TEST_F(RunPauseTest, EachPhaseShowsItsCardsOrHandsBack) {
    const std::vector<std::string> three = recruit_ids(3);
    // The cases index up to three[1], so a shorter list has to stop the test here.
    ASSERT_EQ(three.size(), 3u);
    struct Case {
        // A function rather than a ready record, because the first case has to clear the saved run
        // instead of storing one.
        const char* what;
        std::function<void()> save;
        std::vector<std::string> log;
        std::string card;     // a node the screen shows, empty when it shows nothing
        std::string subtitle; // PageSub
    };
    const std::vector<Case> cases = {
        {"no run", [] { Save::clear_run(); }, {"leave"}, "", ""},
        {"a run to play", [] { Save::set_run(KvRun::new_run(3)); }, {"done"}, "", ""},
        {"a won run",
         [] {
             RunRecord r = KvRun::new_run(3);
             r["phase"] = "won";
             Save::set_run(r);
         },
         {"leave"},
         "",
         ""},
        {"a lost run",
         [] {
             RunRecord r = KvRun::new_run(3);
             r["phase"] = "lost";
             Save::set_run(r);
         },
         {"leave"},
         "",
         ""},
        {"a bonus",
         [] {
             Save::set_run(with_offer(won_run(0), {LIFE, TEAM_ITEM}));
         },
         {},
         "PauseBonus_" + TEAM_ITEM,
         "Choisis un bonus"},
        {"three recruits",
         [&] { Save::set_run(with_offer(won_run(1), three)); },
         {},
         "PauseRecruit_" + three[1],
         "Choisis une recrue"},
        {"one recruit",
         [&] { Save::set_run(with_offer(won_run(1), {three[0]})); },
         {},
         "PauseJoin_" + three[0],
         "Une nouvelle recrue"},
    };
    for (const Case& c : cases) {
        // Cleared before open(), not after it: with nothing to choose, the screen reports during
        // opening, and that entry is what the next check reads.
        log.clear();
        c.save();
        RunPause* p = open();
        EXPECT_EQ(log, c.log) << c.what << ": the host hears it though it connected after adding";
        if (c.card.empty()) {
            // PauseChoices is the row that holds the cards, so its absence shows that no choice
            // was built at all, whatever the ids.
            EXPECT_EQ(p->find("PauseChoices"), nullptr) << c.what << " shows nothing";
        } else {
            EXPECT_NE(p->find(c.card), nullptr) << c.what;
            EXPECT_EQ(text_of(p, "PageSub"), c.subtitle) << c.what;
            EXPECT_EQ(p->phase(), KvRun::phase_of(Save::run())) << c.what;
        }
        close(p);
    }
}

// The level in the record counts from zero and the title from one: won_run(0) reads 1/8 and
// won_run(3) reads 4/8.
TEST_F(RunPauseTest, TitleCountsTheLevelWonOnTheLadder) {
    Save::set_run(won_run(0));
    RunPause* p = open();
    EXPECT_EQ(text_of(p, "PageTitle"), "Niveau 1/8 réussi");
    Save::set_run(with_offer(won_run(3), {TEAM_ITEM}));
    // show_step() reads the saved run again on the open screen, so the title follows a new record
    // without closing and reopening.
    p->show_step();
    EXPECT_EQ(text_of(p, "PageTitle"), "Niveau 4/8 réussi");
}

TEST_F(RunPauseTest, BodyAndCardSizes) {
    // With no insets the body is the window less 48 across and 156 down: 844 - 48 = 796 and 390 -
    // 156 = 234.
    EXPECT_EQ(RunPause::body_size(Vec2(844, 390), SafeInsets{}), Vec2(796, 234));
    // The same margins would leave 252 x 44 here, so both floors apply, 320 and 160.
    EXPECT_EQ(RunPause::body_size(Vec2(300, 200), SafeInsets{}), Vec2(320, 160))
        << "a tiny screen keeps the floors";
    // Insets come off before the margins: 844 - 47 - 47 - 48 = 702 and 390 - 21 - 156 = 213.
    EXPECT_EQ(RunPause::body_size(Vec2(844, 390), SafeInsets{47, 0, 47, 21}), Vec2(702, 213));

    const std::vector<std::string> three = recruit_ids(3);
    struct Case {
        const char* what;
        RunRecord run;
        std::string card;
        Vec2 size;
    };
    const std::vector<Case> cases = {
        {"a bonus of three", with_offer(won_run(0), {LIFE, TEAM_ITEM, "av-puce"}),
         "PauseBonus_av-puce", Vec2(216, 216)},
        {"three recruits and a trophy",
         with_trophy(with_offer(won_run(1), three), "casque-cybertruc"), "PauseRecruit_" + three[0],
         Vec2(190, 224)},
    };
    for (const Case& c : cases) {
        Save::set_run(c.run);
        RunPause* p = open();
        auto* card = p->find_as<Control>(c.card);
        ASSERT_NE(card, nullptr) << c.what;
        // The minimum size is the one the screen asks for; the size after layout could be
        // stretched by the container.
        EXPECT_EQ(card->custom_minimum_size(), c.size) << c.what;
        close(p);
    }

    // A single recruit gets one wide PauseJoin card in place of the PauseRecruit cards, so its
    // nodes are looked up under other names.
    Save::set_run(with_offer(won_run(1), {three[0]}));
    RunPause* p = open();
    auto* join = p->find_as<Control>("PauseJoin_" + three[0]);
    auto* floor = p->find_as<Control>("JoinFloor");
    ASSERT_NE(join, nullptr);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(join->custom_minimum_size().x, 432);
    EXPECT_EQ(floor->custom_minimum_size(), Vec2(172, 120));
}

// Each refused case breaks one condition only: the unknown mark keeps the recruit phase, and the
// bonus phase keeps a mark that is shown elsewhere. A failure therefore points at the rule that
// broke.
TEST_F(RunPauseTest, TrophyCardOnlyAfterAKnownMarkInTheRecruitPhase) {
    const std::vector<std::string> two = recruit_ids(2);
    struct Case {
        const char* what;
        RunRecord run;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"a recruit phase with a mark", with_trophy(with_offer(won_run(1), two), "visiere-grogue"),
         true},
        {"an unknown mark", with_trophy(with_offer(won_run(1), two), "chapeau-inconnu"), false},
        {"a bonus phase", with_trophy(won_run(0), "visiere-grogue"), false},
    };
    for (const Case& c : cases) {
        Save::set_run(c.run);
        RunPause* p = open();
        EXPECT_EQ(p->find("MarkCard") != nullptr, c.shown) << c.what;
        if (c.shown) {
            EXPECT_NE(p->find("MarkItem"), nullptr);
            EXPECT_EQ(text_of(p, "MarkName"), "La visière du Grogue");
        }
        close(p);
    }
}

TEST_F(RunPauseTest, NewOffersGetStickersAndASoundOnlyTheFirstTime) {
    Save::set_run(with_offer(won_run(0), {LIFE, TEAM_ITEM}));
    RunPause* p = open();
    // An id counts as new for the whole of the first visit, although opening the screen already
    // records it as discovered; the second opening below shows that record.
    EXPECT_TRUE(p->is_new(LIFE));
    EXPECT_NE(p->find("PauseBonus_" + LIFE)->find("NewSticker"), nullptr);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"recompense"}));
    // "nouveau" follows "recompense" after NEW_SOUND_S; the extra 0.05 s is three frames of margin
    // for rounding.
    app->run_for(RunPause::NEW_SOUND_S + 0.05);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"recompense", "nouveau"}));

    // A resize rebuilds the cards without discovering or sounding again.
    app->display().set_window_size(Vec2(1280, 800));
    app->step(3);
    EXPECT_EQ(sounds().size(), 2u);
    close(p);

    // Leaving and coming back: the same offer is known.
    p = open();
    // Time has to pass before the sounds are compared, because "nouveau" starts late and would be
    // missed by an immediate check. Only "recompense" plays again.
    app->run_for(0.5);
    EXPECT_FALSE(p->is_new(LIFE));
    EXPECT_EQ(p->find("NewSticker"), nullptr);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"recompense", "nouveau", "recompense"}));
}

// choose() writes the finished choice to the save before the animation ends, so the flight is
// display only and can be cut short without losing the reward.
TEST_F(RunPauseTest, ChoosingSavesAtOnceAndLeavingDuringTheFlightKeepsIt) {
    Save::set_run(with_offer(won_run(0), {LIFE, TEAM_ITEM}));
    RunPause* p = open();
    ASSERT_TRUE(p->choose(TEAM_ITEM));
    EXPECT_TRUE(p->in_flight());
    // Read while the reward is still in the air: level 0 has become 1, the phase is "play" and the
    // item is already held.
    const Json saved = Save::run();
    EXPECT_EQ(KvRun::level_of(saved), 1);
    EXPECT_EQ(KvRun::phase_of(saved), "play");
    EXPECT_EQ(KvRun::items_of(saved), std::vector<std::string>{TEAM_ITEM});
    EXPECT_FALSE(p->choose(LIFE)) << "no second choice during a flight";

    app->step(5);
    // Emitted by hand to stand for the player leaving in mid-flight. The clock then runs on after
    // the close, so that a "done" still pending would reach the log.
    p->leave.emit();
    close(p);
    app->run_for(1.5);
    EXPECT_EQ(log, (std::vector<std::string>{"leave"})) << "no done after a leave";
    EXPECT_EQ(KvRun::phase_of(Save::run()), "play");
    EXPECT_EQ(KvRun::level_of(Save::run()), 1);
}

TEST_F(RunPauseTest, ARefusedChoiceShowsTheSavedRunAgain) {
    Save::set_run(with_offer(won_run(0), {LIFE, TEAM_ITEM}));
    RunPause* p = open();
    // A refused id starts no flight and leaves the saved phase at "bonus", with the cards still
    // there to pick from.
    EXPECT_FALSE(p->choose("av-puce")) << "an id not on offer";
    EXPECT_FALSE(p->in_flight());
    EXPECT_EQ(KvRun::phase_of(Save::run()), "bonus");
    EXPECT_NE(p->find("PauseBonus_" + LIFE), nullptr);

    // The run moved on elsewhere meanwhile: the screen hands back.
    RunRecord moved = Save::run();
    // The choice is made on a copy and saved behind the screen's back, so the cards on display are
    // now older than the saved run.
    ASSERT_TRUE(KvRun::choose(moved, LIFE));
    Save::set_run(moved);
    // TEAM_ITEM is on the cards shown, yet the saved run is already in "play". The saved run
    // decides, so the choice is refused and the screen reports "done".
    EXPECT_FALSE(p->choose(TEAM_ITEM));
    app->step();
    EXPECT_EQ(log, (std::vector<std::string>{"done"}));
}

TEST_F(RunPauseTest, TheRewardLandsWhereItGoesAndTheTargetHops) {
    const std::vector<std::string> two = recruit_ids(2);
    struct Case {
        const char* what;
        RunRecord run;
        std::string id;
        std::string to;
        // The place in the team row, or -1 when the reward goes to the bag or the hearts.
        int index;
        const char* hops; // the node that hops, null for none
    };
    RunRecord recruit = with_offer(won_run(1), two);
    // Counted before the choice, because a recruit joins at the end: a team of three fills places
    // 0 to 2 and the newcomer becomes TeamMember_3.
    const int roster = int(KvRun::roster_of(recruit).size());
    const std::vector<Case> cases = {
        {"an item for the team", with_offer(won_run(0), {LIFE, TEAM_ITEM}), TEAM_ITEM, "bag", -1,
         "TeamBag"},
        {"the life item", with_offer(won_run(0), {LIFE, TEAM_ITEM}), LIFE, "you", -1, "HeartsChip"},
        {"a recruit", recruit, two[1], "new", roster, nullptr},
    };
    for (const Case& c : cases) {
        log.clear();
        Save::set_run(c.run);
        RunPause* p = open();
        ASSERT_TRUE(p->choose(c.id)) << c.what;
        EXPECT_EQ(p->last_target().to, c.to) << c.what;
        EXPECT_EQ(p->last_target().index, c.index) << c.what;
        auto* flyer = p->find_as<Control>("Flyer");
        ASSERT_NE(flyer, nullptr) << c.what;
        EXPECT_EQ(flyer->z_index(), 10);
        app->run_for(RunPause::FLY_S + 0.05);
        EXPECT_FALSE(p->in_flight()) << c.what;
        EXPECT_EQ(p->find("Flyer"), nullptr) << c.what;
        if (c.hops) {
            auto* target = p->find_as<Control>(c.hops);
            ASSERT_NE(target, nullptr);
            // Checked straight after landing, while the hop still holds the scale away from 1;
            // later it could have settled.
            EXPECT_NE(target->scale(), Vec2(1, 1)) << c.what << ": the target hops";
        } else {
            auto* m = p->find_as<Member>("TeamMember_" + std::to_string(c.index));
            ASSERT_NE(m, nullptr) << c.what << ": the new member stands in the row";
            EXPECT_EQ(m->kind(), c.id);
        }
        EXPECT_TRUE(log.empty()) << c.what << ": done waits a moment";
        app->run_for(RunPause::DONE_DELAY_S + 0.05);
        EXPECT_EQ(log, (std::vector<std::string>{"done"})) << c.what;
        close(p);
    }
}

TEST_F(RunPauseTest, TheLifeItemAddsAHeartUpToFive) {
    struct Case {
        int lives;
        int full_after;
    };
    // Two lives become three, while five stay at five because of the cap.
    for (const Case c : {Case{2, 3}, Case{5, 5}}) {
        RunRecord run = with_offer(won_run(0), {LIFE, TEAM_ITEM});
        run["lives"] = c.lives;
        Save::set_run(run);
        RunPause* p = open();
        ASSERT_TRUE(p->choose(LIFE));
        // Landing at once skips the flight, so the hearts are read in their final state.
        p->land_now();
        EXPECT_EQ(KvRun::lives_of(Save::run()), c.full_after) << c.lives << " lives";
        auto* hearts = p->find_as<Control>("Hearts");
        ASSERT_NE(hearts, nullptr);
        // The row has at least three hearts: three lives give max(3, 3) = 3 and five give max(5,
        // 3) = 5.
        EXPECT_EQ(hearts->get_child_count(), std::max(c.full_after, 3)) << c.lives << " lives";
        close(p);
    }
}

TEST_F(RunPauseTest, APressDuringTheFlightOnlyLandsIt) {
    Save::set_run(with_offer(won_run(0), {LIFE, TEAM_ITEM}));
    RunPause* p = open();
    // Found before the choice so that the tap can aim at a card the player could have picked
    // instead. If the press reached that card, LIFE would be chosen as well.
    auto* other = p->find_as<Control>("PauseBonus_" + LIFE);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(p->choose(TEAM_ITEM));
    app->step(2);
    app->tap(other->global_rect().center());
    EXPECT_FALSE(p->in_flight()) << "the press landed the flight";
    EXPECT_EQ(KvRun::items_of(Save::run()), std::vector<std::string>{TEAM_ITEM});
    // The flight has already landed, so this second call must change nothing; otherwise the log
    // would hold "done" twice.
    p->land_now();
    app->run_for(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"done"})) << "landed once, done once";
    EXPECT_EQ(KvRun::level_of(Save::run()), 1) << "no second reward chosen";
}

TEST_F(RunPauseTest, AFlightWithoutItsSourceStartsFromTheMiddle) {
    Save::set_run(with_offer(won_run(0), {LIFE, TEAM_ITEM}));
    RunPause* p = open();
    // The cards are gone (a rebuild) before the choice comes in.
    Control* row = p->find_as<Control>("PauseChoices");
    ASSERT_NE(row, nullptr);
    // Taking the row out of the tree leaves the chosen card without a place on screen for the
    // flight to start from.
    row->get_parent()->remove_child(row);
    ASSERT_TRUE(p->choose(TEAM_ITEM));
    auto* flyer = p->find_as<Control>("Flyer");
    ASSERT_NE(flyer, nullptr);
    // No frame has run since choose(), so the flyer is still at its start. Its position is the top
    // left corner, hence the added half size; the middle of 844 x 390 is (422, 195).
    const Vec2 centre = flyer->position() + flyer->size() / 2;
    EXPECT_NEAR(centre.x, 422, 1);
    EXPECT_NEAR(centre.y, 195, 1);
}

TEST_F(RunPauseTest, AnEmptyOfferOffersContinueAndMovesOn) {
    // A one-life line whose three other items are all held has nothing left to offer.
    RunRecord run = KvRun::new_run(8, 2, "hardcore");
    run["items"] = Json::array({"av-antenne", "av-sifflet", "av-puce"});
    KvRun::finish_level(run, true, false, 3, 3);
    // These two checks guard the setup: with any item left to offer, the screen would show cards
    // and no continue button.
    ASSERT_EQ(KvRun::phase_of(run), "bonus");
    ASSERT_TRUE(KvRun::choices(run).empty());
    Save::set_tester(true);
    Save::set_text("run_line", "hardcore");
    ASSERT_EQ(Save::run_line(), "hardcore");
    Save::set_run(run);
    RunPause* p = open();
    auto* go = p->find_as<Button>("PauseContinue");
    ASSERT_NE(go, nullptr) << "an empty offer still has a way on";
    // Continuing moves the run from level 2 to level 3 and into "play" with nothing added; "done"
    // follows after the usual delay.
    app->tap(go->global_rect().center());
    EXPECT_EQ(KvRun::phase_of(Save::run()), "play");
    EXPECT_EQ(KvRun::level_of(Save::run()), 3);
    app->run_for(RunPause::DONE_DELAY_S + 0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"done"}));
}

TEST_F(RunPauseTest, TheHomeButtonLeaves) {
    Save::set_run(won_run(0));
    RunPause* p = open();
    auto* home = p->find_as<Button>("PauseHome");
    ASSERT_NE(home, nullptr);
    app->tap(home->global_rect().center());
    EXPECT_EQ(log, (std::vector<std::string>{"leave"}));
    // Leaving does not use up the offer: the saved run stays in "bonus".
    EXPECT_EQ(KvRun::phase_of(Save::run()), "bonus");
}

} // namespace

namespace {

TEST_F(RunPauseTest, AResizeRebuildsOnlyWhenTheBodyMovedFarEnoughAndNothingFlies) {
    Save::set_run(with_offer(won_run(0), {"av-trousse", "av-sifflet"}));
    RunPause* p = open();
    const Vec2 first = p->built_for();
    EXPECT_EQ(first, Vec2(796, 234));

    app->display().set_window_size(Vec2(850, 390));
    app->step(2);
    EXPECT_EQ(p->built_for(), first) << "6 px is not worth a rebuild";

    app->display().set_window_size(Vec2(900, 390));
    app->step(2);
    EXPECT_NE(p->built_for(), first) << "a real resize rebuilds";
    // The rebuild has to bring the cards back, not just record a new body size.
    EXPECT_NE(p->find("PauseBonus_av-sifflet"), nullptr);

    const Vec2 before = p->built_for();
    ASSERT_TRUE(p->choose("av-sifflet"));
    // Going from 900 back to 844 is the same 56 px step that caused a rebuild above, so only the
    // flight can be holding it back.
    app->display().set_window_size(Vec2(844, 390));
    app->step(2);
    EXPECT_EQ(p->built_for(), before) << "no rebuild while the reward flies";
    EXPECT_TRUE(p->in_flight());
}

} // namespace
