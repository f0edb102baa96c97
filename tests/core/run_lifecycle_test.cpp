/*
 * Drives a run record through its life: a new run, levels finished as won, drawn or lost, rewards
 * offered and chosen, and the final chest. The record is plain JSON whose phase decides which
 * KvRun call takes effect: finish_level works in "play", choose and skip_reward in the reward
 * phases, revive in "lost". Expected offers are drawn again here from the record's own seed, so
 * they follow the same random sequence as the code under test. The later tests repair damaged
 * records, let the computer play whole runs, and restore a stored level from its text form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "collection_support.h"
#include "core/adventure.h"
#include "core/ai.h"
#include "core/game.h"
#include "core/log.h"
#include "core/prng.h"
#include "core/recruits.h"
#include "core/run.h"

namespace {

// The packaged recruits (seven of nine have a look, so offers hold three).
class RunFixture : public CollectionTest {};

// The ids keep the order of the item table, which is also the order in which offers are listed.
std::vector<std::string> item_ids() {
    std::vector<std::string> ids;
    for (const auto& it : KvRun::ITEMS) ids.emplace_back(it.id);
    return ids;
}

// The offer as the reward screen must see it: picks drawn by index from the
// pool, listed in pool order.
std::vector<std::string> expected_offer(const RunRecord& r, std::vector<std::string> pool, int n) {
    // The generator starts afresh from the level seed and the offer salt, so one record state
    // gives one offer however often it is drawn. Call this while the record still stands at the
    // level and attempt of the offer, because the seed is read from it.
    KvPrng rng = KvPrng::make(KvRun::level_seed(r) ^ KvRun::SALT_OFFER);
    std::vector<std::string> left = pool, picked;
    // Picks are removed from the remaining list, so none comes twice and the index range shrinks
    // with the draws. A pool smaller than n ends the loop early: two entries with n 3 give an
    // offer of two.
    while (static_cast<int>(picked.size()) < n && !left.empty()) {
        auto at = left.begin() +
                  static_cast<std::ptrdiff_t>(rng.below(static_cast<int64_t>(left.size())));
        picked.push_back(*at);
        left.erase(at);
    }
    std::vector<std::string> out;
    for (const auto& id : pool)
        if (std::find(picked.begin(), picked.end(), id) != picked.end()) out.push_back(id);
    return out;
}

// File order is kept, since the order of the pool decides what a drawn index means.
std::vector<std::string> recruits_with_look() {
    std::vector<std::string> ids;
    for (const auto& r : KvRecruits::all())
        if (KvRecruits::has_look(r.id())) ids.push_back(r.id());
    return ids;
}

} // namespace

TEST_F(RunFixture, NewRun) {
    RunRecord r = KvRun::new_run(42);
    EXPECT_EQ(r, (Json{{"v", 1},
                       {"line", "brasko"},
                       {"seed", 42},
                       {"level", 0},
                       {"attempt", 0},
                       {"lives", 3},
                       {"roster", {"std", "std", "std"}},
                       {"items", Json::array()},
                       {"phase", "play"},
                       {"offer", Json::object()},
                       {"coins", 0},
                       {"log", Json::array()}}));
    // An unknown line name falls back to "brasko", and start levels are held within 0 to 7: 9
    // becomes 7 and -3 becomes 0.
    EXPECT_EQ(KvRun::new_run(1, 0, "nulle_part")["line"], "brasko");
    RunRecord late = KvRun::new_run(1, 9, "hardcore");
    EXPECT_EQ(late["level"], 7);
    // The hardcore roster starts with three mice and gains one for each level, so a start at level
    // 7 has 3 + 7 = 10.
    EXPECT_EQ(late["roster"].size(), 10u);
    EXPECT_EQ(KvRun::new_run(1, -3)["level"], 0);

    RunRecord hc = KvRun::new_run(5, 0, "hardcore");
    EXPECT_EQ(hc["lives"], 1);
    EXPECT_EQ(hc["roster"], Json::array({"std", "std", "std"}));
    KvRun::finish_level(hc, true, false, 1, 3);
    ASSERT_EQ(KvRun::phase_of(hc), "bonus");
    // The extra mouse arrives with the step to the next level, so the roster is measured after
    // choose and not after finish_level.
    ASSERT_TRUE(KvRun::choose(hc, KvRun::choices(hc).front()));
    EXPECT_EQ(hc["roster"].size(), 4u) << "the hardcore line grows a mouse every level";
}

TEST_F(RunFixture, FirstWin) {
    RunRecord r = KvRun::new_run(1);
    // The arguments after the record are won, drawn, red mice out and red mice in total.
    KvRun::finish_level(r, true, false, 0, 3);
    EXPECT_EQ(r["phase"], "bonus");
    EXPECT_EQ(r["level"], 0) << "the level advances only in choose";
    EXPECT_EQ(r["coins"], 20);
    ASSERT_EQ(r["log"].size(), 1u);
    EXPECT_EQ(r["log"][0], (Json{{"level", 0},
                                 {"attempt", 0},
                                 {"result", "won"},
                                 {"adv", "autopilote"},
                                 {"boss", ""},
                                 {"red_out", 0},
                                 {"red_total", 3},
                                 {"tier", "or"},
                                 {"coins", 20}}));
    // Worked out before choose, while the record is still at level 0.
    const std::vector<std::string> want = expected_offer(r, item_ids(), 3);
    EXPECT_EQ(KvRun::choices(r), want);
    EXPECT_EQ(r["offer"], (Json{{"choices", want}}));
    // Level seed 1000010 with the offer salt draws the whistle, the chip, then the
    // kit; the offer lists them as the table does.
    EXPECT_EQ(want, (std::vector<std::string>{"av-sifflet", "av-trousse", "av-puce"}));

    // The pick lands in the bag and the run moves on.
    const std::string pick = want.back();
    // A refused id must leave the offer as it was, because the next call picks from it.
    EXPECT_FALSE(KvRun::choose(r, "av-pas-offert"));
    EXPECT_TRUE(KvRun::choose(r, pick));
    EXPECT_EQ(r["items"], Json::array({pick}));
    EXPECT_EQ(r["level"], 1);
    EXPECT_EQ(r["attempt"], 0);
    EXPECT_EQ(r["phase"], "play");
    EXPECT_EQ(r["offer"], Json::object());
    // Only the kit adds a life, and it does so at the moment it is chosen.
    EXPECT_EQ(r["lives"], pick == "av-trousse" ? 4 : 3);
    EXPECT_TRUE(KvRun::choices(r).empty());
    EXPECT_FALSE(KvRun::choose(r, pick)) << "nothing to choose in phase play";
}

// The kit is in the pool only while a life can be gained: not at five lives and not on a one-life
// line. It may also be offered again when already held, as the row with four lives shows. The
// other items drop out once they are in the bag.
TEST_F(RunFixture, OffersListItemsInPoolOrder) {
    struct Case {
        const char* line;
        int lives;
        std::vector<std::string> held;
        std::vector<std::string> pool;
    } cases[] = {
        {"brasko", 3, {}, {"av-antenne", "av-sifflet", "av-trousse", "av-puce"}},
        {"brasko", 5, {}, {"av-antenne", "av-sifflet", "av-puce"}},   // lives full
        {"hardcore", 1, {}, {"av-antenne", "av-sifflet", "av-puce"}}, // one-life line
        {"brasko", 5, {"av-antenne"}, {"av-sifflet", "av-puce"}},     // offered whole
        {"brasko", 4, {"av-trousse", "av-puce"}, {"av-antenne", "av-sifflet", "av-trousse"}},
        {"hardcore", 1, {"av-antenne", "av-sifflet", "av-puce"}, {}}, // nothing left
    };
    for (const auto& c : cases) {
        for (int64_t seed : {1, 99, 123456789}) {
            // The record is set up by hand, without a finished level, because offer reads only the
            // fields it needs from it. It stores the offer as well as returning it, so choices can
            // be compared right after.
            RunRecord r = KvRun::new_run(seed, 2, c.line);
            r["lives"] = c.lives;
            r["items"] = c.held;
            r["phase"] = "bonus";
            const RunOffer o = KvRun::offer(r);
            const std::vector<std::string> want = expected_offer(r, c.pool, 3);
            EXPECT_EQ(o, (Json{{"choices", want}})) << c.line << " seed " << seed;
            EXPECT_EQ(KvRun::choices(r), want);
            // With three entries or fewer the draw takes them all, and since pool order is
            // restored the offer equals the pool for any seed.
            if (c.pool.size() <= 3) {
                EXPECT_EQ(want, c.pool);
            }
        }
    }
}

TEST_F(RunFixture, RecruitOfferAndChoice) {
    RunRecord r = KvRun::new_run(7);
    KvRun::finish_level(r, true, false, 0, 3);
    ASSERT_TRUE(KvRun::choose(r, KvRun::choices(r).front()));
    KvRun::finish_level(r, true, false, 2, 3); // a mini boss: bronze raised to argent
    EXPECT_EQ(r["phase"], "recruit");
    EXPECT_EQ(r["log"][1]["tier"], "argent");
    // The first win with no red mouse out paid 20 and this one pays 10, which makes 30.
    EXPECT_EQ(r["coins"], 30);
    const std::vector<std::string> want = expected_offer(r, recruits_with_look(), 3);
    ASSERT_EQ(want.size(), 3u);
    EXPECT_EQ(KvRun::choices(r), want);
    EXPECT_TRUE(KvRun::choose(r, want[1]));
    // The recruit is added after the three standard mice instead of replacing one.
    EXPECT_EQ(r["roster"], Json::array({"std", "std", "std", want[1]}));
    EXPECT_EQ(r["level"], 2);
    EXPECT_EQ(r["items"].size(), 1u);

    // A recruit already in the roster is not offered again.
    r["phase"] = "recruit";
    std::vector<std::string> pool = recruits_with_look();
    pool.erase(std::find(pool.begin(), pool.end(), want[1]));
    // choices reads the stored offer, which choose has emptied. Setting the phase alone draws
    // nothing, so offer must run before there is something to choose.
    EXPECT_EQ(KvRun::choices(r).size(), 0u);
    KvRun::offer(r);
    EXPECT_EQ(KvRun::choices(r), expected_offer(r, pool, 3));
}

TEST_F(RunFixture, RecruitOfferOfOneWithFewLooks) {
    // Two recruits with a look and three without: the pool keeps the two, the offer one.
    Json list = Json::array();
    for (const char* id : {"nu1", "f1", "nu2", "f2", "nu3"})
        list.push_back(std::string(id).front() == 'f'
                           ? Json{{"id", id}, {"corps", "femme"}, {"tete", "queue"}}
                           : Json{{"id", id}});
    KvRecruits::load_from(scratch_file("recrues.json", KvJson::dump(Json{{"recrues", list}})),
                          collection_fixture("rig/pieces.json"));
    // Two looks are below the six needed for a choice of three, so the expected draws below use a
    // size of one.
    ASSERT_FALSE(KvRecruits::choice_of_three());
    RunRecord r = KvRun::new_run(3, 1);
    r["phase"] = "recruit";
    KvRun::offer(r);
    EXPECT_EQ(KvRun::choices(r), expected_offer(r, {"f1", "f2"}, 1));

    // With no look at all, every recruit not in the roster is in the pool.
    r["roster"] = {"std", "f1", "f2"};
    KvRun::offer(r);
    EXPECT_EQ(KvRun::choices(r), expected_offer(r, {"nu1", "nu2", "nu3"}, 1));
}

TEST_F(RunFixture, WithoutARecruitsFileRecruitOffersAreEmpty) {
    // The id is copied before load_from replaces the list that holds it.
    const std::string packaged = KvRecruits::all().front().id();
    KvLog::Capture log;
    KvRecruits::load_from(collection_fixture("absent.json"), collection_fixture("rig/pieces.json"));
    RunRecord r = KvRun::new_run(8);
    KvRun::finish_level(r, true, false, 0, 3);
    ASSERT_TRUE(KvRun::choose(r, KvRun::choices(r).front()));
    KvRun::finish_level(r, true, false, 0, 3);
    EXPECT_EQ(r["phase"], "recruit");
    // An empty offer does not change the phase. The run waits in "recruit" until skip_reward moves
    // it on.
    EXPECT_EQ(r["offer"], (Json{{"choices", Json::array()}}));

    r["roster"] = {"std", packaged, "std"};
    // Names that are no longer known turn into standard mice, so the roster keeps its length and
    // the level still has enough mice.
    KvRun::normalize(r);
    EXPECT_EQ(r["roster"], Json::array({"std", "std", "std"})) << "no recruit is known any more";
    EXPECT_EQ(r["phase"], "recruit");
    EXPECT_TRUE(KvRun::skip_reward(r));
    EXPECT_EQ(r["level"], 2);
    EXPECT_EQ(KvRun::bonus_to(packaged), KvRun::TO_TEAM);
}

// The counters run as follows: the draw leaves 3 lives and raises the attempt to 1, two losses
// lead to 1 life and attempt 3, and the third loss ends the run at attempt 4. A level lost or
// drawn is played again in the same phase, without a reward step.
TEST_F(RunFixture, LossesDrawsAndTheEnd) {
    RunRecord r = KvRun::new_run(11);
    const int64_t seed0 = KvRun::level_seed(r);
    KvRun::finish_level(r, false, true, 1, 3);
    EXPECT_EQ(r["phase"], "play");
    EXPECT_EQ(r["lives"], 3) << "a draw costs no life";
    EXPECT_EQ(r["attempt"], 1);
    EXPECT_EQ(r["log"][0]["result"], "draw");
    EXPECT_NE(KvRun::level_seed(r), seed0) << "a retry plays a new board";
    KvRun::finish_level(r, false, false, 3, 3);
    KvRun::finish_level(r, false, false, 3, 3);
    EXPECT_EQ(r["lives"], 1);
    EXPECT_EQ(r["phase"], "play");
    KvRun::finish_level(r, false, false, 3, 3);
    EXPECT_EQ(r["phase"], "lost");
    EXPECT_EQ(r["log"].size(), 4u);
    EXPECT_EQ(r["log"][3]["coins"], 0);
    EXPECT_EQ(r["log"][3]["tier"], "");
    EXPECT_EQ(KvRun::chest_kind(r), "bois");

    // A full copy is compared so that a change in any field would show, including the log and the
    // coins.
    const Json before = r;
    KvRun::finish_level(r, true, false, 0, 3);
    EXPECT_EQ(r, before) << "finish_level outside play changes nothing";

    // The one revive: the attempt stays, so the board is new.
    KvRun::revive(r);
    EXPECT_EQ(r["phase"], "play");
    EXPECT_EQ(r["lives"], 1);
    EXPECT_EQ(r["revived"], true);
    EXPECT_EQ(r["attempt"], 4);
    // The revived run has a single life, so this loss ends it again. The "revived" mark stays in
    // the record and makes the second revive do nothing.
    KvRun::finish_level(r, false, false, 3, 3);
    const Json lost = r;
    KvRun::revive(r);
    EXPECT_EQ(r, lost) << "a run is revived once";

    RunRecord hc = KvRun::new_run(11, 0, "ouvertia_hardcore");
    KvRun::finish_level(hc, false, false, 3, 3);
    EXPECT_EQ(hc["phase"], "lost");
    const Json hc_lost = hc;
    KvRun::revive(hc);
    EXPECT_EQ(hc, hc_lost) << "no revive on a hardcore line";
    RunRecord playing = KvRun::new_run(11);
    const Json fresh = playing;
    KvRun::revive(playing);
    EXPECT_EQ(playing, fresh);
}

TEST_F(RunFixture, LastLevelAndChests) {
    // Level 7 is the last one, so a win there goes straight to "won" and skips the reward phases.
    RunRecord r = KvRun::new_run(5, 7);
    KvRun::finish_level(r, true, false, 0, 6);
    EXPECT_EQ(r["phase"], "won");
    EXPECT_EQ(r["offer"], Json::object()) << "no offer after the last level";
    EXPECT_EQ(r["log"][0]["tier"], "or") << "a boss raises or to or";
    EXPECT_EQ(r["log"][0]["coins"], 20);
    EXPECT_EQ(KvRun::chest_kind(r), "or");

    // The chest depends on the wins counted in the log, not on its length: four won entries and a
    // lost one count as four and give "metal". A log that is not a list counts as no wins.
    RunRecord m = KvRun::new_run(5);
    m["phase"] = "lost";
    m["log"] = Json::array();
    for (int i = 0; i < 4; ++i) m["log"].push_back({{"result", "won"}});
    m["log"].push_back({{"result", "lost"}});
    EXPECT_EQ(KvRun::levels_won(m), 4);
    EXPECT_EQ(KvRun::chest_kind(m), "metal");
    m["log"] = "x";
    EXPECT_EQ(KvRun::levels_won(m), 0);
}

TEST_F(RunFixture, EmptyOfferMovesOnThroughSkipReward) {
    RunRecord r = KvRun::new_run(9, 6, "hardcore");
    // Holding these three items empties the pool, since the kit is not offered on a one-life line.
    r["items"] = {"av-antenne", "av-sifflet", "av-puce"};
    KvRun::finish_level(r, true, false, 1, 9);
    ASSERT_EQ(r["phase"], "bonus");
    ASSERT_TRUE(KvRun::choices(r).empty());
    EXPECT_FALSE(KvRun::choose(r, "av-trousse"));
    // The refused pick above must not have moved the run; this copy also serves to show that
    // skipping leaves the items alone.
    const Json waiting = r;
    EXPECT_TRUE(KvRun::skip_reward(r));
    EXPECT_EQ(r["level"], 7);
    EXPECT_EQ(r["attempt"], 0);
    EXPECT_EQ(r["phase"], "play");
    EXPECT_EQ(r["offer"], Json::object());
    EXPECT_EQ(r["items"], waiting["items"]);
    // Skipping advances the level just as choosing does, growth included: level 6 has nine mice
    // and level 7 has ten.
    EXPECT_EQ(r["roster"].size(), 10u);

    // Refused with choices to make, and outside the reward phases.
    RunRecord offered = KvRun::new_run(9);
    KvRun::finish_level(offered, true, false, 0, 3);
    const Json before = offered;
    // Skipping is possible only when there is nothing to pick, so a reward on offer cannot be
    // passed over.
    EXPECT_FALSE(KvRun::skip_reward(offered));
    EXPECT_EQ(offered, before);
    RunRecord playing = KvRun::new_run(9);
    EXPECT_FALSE(KvRun::skip_reward(playing));
    EXPECT_EQ(playing["level"], 0);
}

// In the roster, unknown names and values that are not texts become "std" in place. In the bag,
// unknown items are dropped, so the two lists are repaired differently.
TEST_F(RunFixture, NormalizeRepairsLegacyRecords) {
    const std::string recruit = KvRecruits::all().front().id();
    Json r = KvRun::new_run(21, 2);
    r["roster"] = {"std", "personne", recruit, 3};
    r["items"] = {"av-puce", "upgrade-perdu", "av-antenne"};
    r["upgrades"] = {"coup_envoi", "coup_envoi"};
    KvRun::normalize(r);
    EXPECT_EQ(r["roster"], Json::array({"std", "std", recruit, "std"}));
    EXPECT_EQ(r["items"], Json::array({"av-puce", "av-antenne", "av-sifflet"}));
    // Removing the old key is what makes the repair repeatable. If it stayed, another normalize
    // would find the same entries to convert again.
    EXPECT_FALSE(r.contains("upgrades"));
    KvRun::normalize(r);
    EXPECT_EQ(r["items"].size(), 3u) << "the legacy upgrade turns into a whistle once";

    // The whistle is already held, so the old upgrade adds no second one.
    Json held = KvRun::new_run(21);
    held["items"] = {"av-sifflet"};
    held["upgrades"] = {"coup_envoi"};
    KvRun::normalize(held);
    EXPECT_EQ(held["items"], Json::array({"av-sifflet"}));

    // A roster or item list of the wrong type becomes an empty list; no standard mice are filled
    // in.
    Json bad = {{"line", "brasko"}, {"roster", "x"}, {"items", 7}};
    KvRun::normalize(bad);
    EXPECT_EQ(bad["roster"], Json::array());
    EXPECT_EQ(bad["items"], Json::array());
    EXPECT_EQ(bad["phase"], "play") << "a missing phase is repaired to play";

    // An empty object means there is no run, so normalize must not fill it with defaults that
    // would make it look like one.
    Json empty = Json::object();
    EXPECT_EQ(KvRun::normalize(empty), Json::object());
}

// The two old phase names do not say which reward was pending, so the level decides: 0 leads to
// "bonus" and 1 to "recruit". The offer can be restored exactly because it is drawn from the run's
// own seed.
TEST_F(RunFixture, NormalizeDrawsTheRewardAgain) {
    for (int level : {0, 1}) {
        RunRecord won = KvRun::new_run(33, level);
        KvRun::finish_level(won, true, false, 0, 3);
        for (const char* legacy : {"reward", "upgrade"}) {
            RunRecord old = won;
            old["phase"] = legacy;
            old["offer"] = Json::object();
            KvRun::normalize(old);
            EXPECT_EQ(old["phase"], won["phase"]) << legacy << " at level " << level;
            EXPECT_EQ(old["offer"], won["offer"]);
        }
    }
    RunRecord lost_offer = KvRun::new_run(33, 1);
    KvRun::finish_level(lost_offer, true, false, 0, 3);
    const Json want = lost_offer["offer"];
    // An offer of the wrong type is drawn again even though the phase is already a known one.
    lost_offer["offer"] = "x";
    KvRun::normalize(lost_offer);
    EXPECT_EQ(lost_offer["phase"], "recruit");
    EXPECT_EQ(lost_offer["offer"], want);

    for (const char* phase : {"play", "bonus", "won", "lost"}) {
        RunRecord r = KvRun::new_run(33);
        r["phase"] = phase;
        KvRun::normalize(r);
        EXPECT_EQ(r["phase"], phase) << "a known phase stays";
    }
    // Unknown phase names and phases that are not texts both fall back to "play", so the run can
    // go on from its current level.
    RunRecord unknown = KvRun::new_run(33, 3);
    unknown["phase"] = "pause";
    KvRun::normalize(unknown);
    EXPECT_EQ(unknown["phase"], "play");
    unknown["phase"] = 4;
    KvRun::normalize(unknown);
    EXPECT_EQ(unknown["phase"], "play");
}

TEST_F(RunFixture, DamagedRecordsKeepDefaults) {
    // Lives of 1e19 are cut to five, and the loss then leaves 4. The log is a text here and is
    // replaced by a list that holds the new entry.
    Json r = {{"phase", "play"}, {"roster", 5}, {"log", "x"}, {"lives", 1e19}, {"coins", -4}};
    KvRun::finish_level(r, false, false, 1, 3);
    EXPECT_EQ(r["lives"], 4) << "lives are clamped to at most five before the loss";
    EXPECT_EQ(r["log"].size(), 1u);
    EXPECT_EQ(r["attempt"], 1);
    // The level is cut to 7, so this win counts as the last level and ends the run. The attempt is
    // raised to 0, and coins that are not a number count as 0 before the 20 are added.
    Json w = {{"phase", "play"}, {"coins", "beaucoup"}, {"level", 1e19}, {"attempt", -1e19}};
    KvRun::finish_level(w, true, false, 0, 6);
    EXPECT_EQ(w["phase"], "won");
    EXPECT_EQ(w["coins"], 20);
    EXPECT_EQ(w["log"][0]["level"], 7);
    EXPECT_EQ(w["log"][0]["attempt"], 0);
    Json no_lives = {{"phase", "play"}};
    KvRun::finish_level(no_lives, false, false, 0, 3);
    EXPECT_EQ(no_lives["lives"], 2) << "missing lives read as three";
    // A text in place of the list of choices counts as no choices, even when the id asked for
    // equals that text.
    Json odd = {{"phase", "bonus"}, {"offer", {{"choices", "av-puce"}}}};
    EXPECT_TRUE(KvRun::choices(odd).empty());
    EXPECT_FALSE(KvRun::choose(odd, "av-puce"));
    // A record that is not an object is left untouched by both calls, rather than being turned
    // into one.
    Json not_object = Json::array();
    KvRun::finish_level(not_object, true, false, 0, 3);
    EXPECT_FALSE(KvRun::choose(not_object, "x"));
    EXPECT_EQ(not_object, Json::array());
}

// Whole runs: the computer plays both teams, the player's side without slips.
namespace {

// The winner is -1 until play_level sets it to a team or to KvGame::DRAW. The finished game is
// kept so that the caller can check its mice.
struct LevelOutcome {
    int winner = -1;
    int red_out = 0;
    int red_total = 0;
    KvGame game;
};

// Bounds a level in which neither side finishes; play_level reports such a game as a draw.
constexpr int MOVE_CAP = 300;

// The seed and the opponent's level both come from the level reference, so the same reference and
// depth set up the same game. Blue is searched at a fixed depth, while red plays through the
// opponent's named level.
LevelOutcome play_level(const LevelRef& ref, int blue_depth) {
    const int64_t seed = KvRun::seed_of(ref);
    const std::string ai = KvAdventure::ai_of(ref);
    LevelOutcome out{.game = KvGame::new_game(seed, ai, ref)};
    KvGame& g = out.game;
    while (!g.over && g.moves_played() < MOVE_CAP) {
        std::optional<HistoryEntry> m =
            g.turn == KvBoard::TEAM_BLUE ? KvAi::choose_depth(g, blue_depth) : KvAi::choose(g, ai);
        // No value means that the team has no move, and the turn has to be passed or the loop
        // would ask the same team again.
        if (m)
            g.apply(m->col, m->up);
        else
            g.pass_turn();
    }
    out.winner = g.over ? g.winner : KvGame::DRAW;
    out.red_out = g.escaped[KvBoard::TEAM_RED];
    out.red_total = g.mice[KvBoard::TEAM_RED];
    return out;
}

// Levels counts wins only. Drawn levels appear in none of the three counters.
struct RunStats {
    int levels = 0;
    int losses = 0;
    int skips = 0;
};

// Plays one step per pass, either a level or a reward, until the run is won or lost. Coins and
// lives are tracked separately in purse and lives_want and compared with the record, so an error
// in the bookkeeping shows even if the run still ends well.
RunStats play_run(RunRecord& r, int blue_depth) {
    RunStats st;
    int64_t purse = 0;
    int lives_want = KvRun::lives_of(r);
    // The limit keeps a run that never ends from hanging the test. If it is reached, the phase is
    // not "won" and the caller's check fails.
    for (int guard = 0; guard < 60; ++guard) {
        const std::string phase = KvRun::phase_of(r);
        if (phase == "won" || phase == "lost") break;
        if (phase != "play") {
            const std::vector<std::string> offered = KvRun::choices(r);
            // Sizes are taken before choose; the old roster size is then the index at which the
            // new recruit must stand.
            const size_t items = r["items"].size(), roster = r["roster"].size();
            const int lives = KvRun::lives_of(r);
            if (offered.empty()) {
                EXPECT_TRUE(KvRun::skip_reward(r));
                ++st.skips;
                continue;
            }
            EXPECT_TRUE(KvRun::choose(r, offered.front()));
            if (phase == "recruit") {
                EXPECT_EQ(r["roster"][roster], offered.front());
                EXPECT_EQ(r["items"].size(), items);
            } else {
                EXPECT_EQ(r["items"].back(), offered.front());
                // A kit adds one life, up to five.
                if (offered.front() == "av-trousse") lives_want = std::min(lives + 1, 5);
                EXPECT_EQ(KvRun::lives_of(r), lives_want);
            }
            continue;
        }
        const LadderEntry& e = KvRun::entry(r);
        const LevelRef ref = KvRun::level_ref(r);
        EXPECT_EQ(KvAdventure::mods_of(ref), KvRun::mods(r));
        // The roster has to cover the mice that the ladder asks for at this level.
        EXPECT_GE(r["roster"].size(), static_cast<size_t>(e.mice));
        const LevelOutcome o = play_level(ref, blue_depth);
        EXPECT_EQ(o.game.mice, (std::array<int, 2>{e.mice, e.mice}));
        const int lives = KvRun::lives_of(r);
        // The log length before finish_level is the index of the entry it is about to add.
        const size_t log_n = KvRun::log_of(r).size();
        KvRun::finish_level(r, o.winner == KvBoard::TEAM_BLUE, o.winner == KvGame::DRAW, o.red_out,
                            o.red_total);
        const Json& entry = r["log"][log_n];
        purse += KvJson::as_int(entry["coins"]);
        if (o.winner == KvBoard::TEAM_BLUE)
            ++st.levels;
        else if (o.winner != KvGame::DRAW) {
            ++st.losses;
            // The expected count is lowered inside the check; the macro evaluates its arguments
            // once, so one loss takes one life.
            EXPECT_EQ(KvRun::lives_of(r), --lives_want);
        }
        // Only a red win costs a life; after a win or a draw the count is unchanged.
        EXPECT_EQ(lives, KvRun::lives_of(r) + (o.winner == KvBoard::TEAM_RED ? 1 : 0));
    }
    EXPECT_EQ(KvRun::coins_of(r), purse);
    EXPECT_EQ(KvRun::lives_of(r), lives_want);
    return st;
}

} // namespace

// The numbers of losses are exact results of these seeds and depths, so a change to the move
// search, the random draws or the ladder may call for new rows. The first row loses three levels
// on a line that starts with three lives, which is possible only because a kit gave one back on
// the way.
TEST_F(RunFixture, WholeRunsFromFirstToLastLevel) {
    // Seeds and depths for which the player's side wins through, some of
    // them after lost levels.
    struct Case {
        const char* line;
        int64_t seed;
        int blue_depth;
        int losses;
    } cases[] = {{"brasko", 3, 2, 3},
                 {"hardcore", 24, 4, 0},
                 {"ouvertia", 1, 3, 2},
                 {"ouvertia_hardcore", 1, 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        RunRecord r = KvRun::new_run(c.seed, 0, c.line);
        const RunStats st = play_run(r, c.blue_depth);
        EXPECT_EQ(st.losses, c.losses);
        EXPECT_EQ(KvRun::phase_of(r), "won");
        EXPECT_EQ(st.levels, 8);
        EXPECT_EQ(KvRun::levels_won(r), 8);
        // The last win does not advance the level, so after eight won levels the index stays at 7.
        EXPECT_EQ(KvRun::level_of(r), 7);
        EXPECT_EQ(KvRun::chest_kind(r), "or");
        // Four bonus steps and three recruit steps on the way.
        const size_t recruits =
            r["roster"].size() - std::count(r["roster"].begin(), r["roster"].end(), "std");
        EXPECT_EQ(recruits, 3u);
        // A bonus step ends either with an item in the bag or with a skip, so the two add up to
        // four: 4 + 0 on the normal lines and 3 + 1 on the hardcore ones.
        EXPECT_EQ(r["items"].size() + static_cast<size_t>(st.skips), 4u);
        EXPECT_EQ(st.skips, KvRun::is_hardcore(c.line) ? 1 : 0)
            << "a one-life line runs out of items at its fourth bonus step";
        // On the normal lines only recruits are added, 3 + 3 = 6. A hardcore line gains one mouse
        // at each of the seven level changes, 3 + 7 = 10, and a recruit takes the new place
        // instead of adding another.
        EXPECT_EQ(r["roster"].size(), KvRun::is_hardcore(c.line) ? 10u : 6u);
    }
}

// The level is started from its reference, played for a while, stored and read back. The
// opponent's settings checked first are compared again after loading, since a resumed level must
// go on with the same strength and not only the same board.
TEST_F(RunFixture, StoredRunLevelReplaysToTheSameBoard) {
    RunRecord r = KvRun::new_run(1234567, 3, "ouvertia");
    r["items"] = {"av-sifflet", "av-puce"};
    const LevelRef ref = KvRun::level_ref(r);
    KvGame g = KvGame::new_game(KvRun::seed_of(ref), KvAdventure::ai_of(ref), ref);
    EXPECT_EQ(g.first_team, KvBoard::TEAM_BLUE);
    EXPECT_EQ(g.ai_malus, 1);
    EXPECT_EQ(g.ai_slip, 80);
    EXPECT_EQ(g.ai_bonus, 1);
    // At most 24 turns are played, so that a history exists to be stored and compared.
    for (int i = 0; i < 24 && !g.over; ++i) {
        std::optional<HistoryEntry> m =
            g.turn == KvBoard::TEAM_BLUE ? KvAi::choose_depth(g, 1) : KvAi::choose(g, "easy");
        if (m)
            g.apply(m->col, m->up);
        else
            g.pass_turn();
    }
    const GameRecord stored = g.to_dict();
    // The reference travels inside the stored game, which lets from_dict restore the adventure
    // without the run record.
    EXPECT_EQ(stored["adventure"], ref);
    // Through the save's text form, as a resumed level is.
    const GameRecord read = KvJson::parse(KvJson::dump(stored));
    const KvGame back = KvGame::from_dict(read);
    EXPECT_EQ(back.board.to_ascii(), g.board.to_ascii());
    EXPECT_EQ(back.history, g.history);
    EXPECT_EQ(back.turn, g.turn);
    EXPECT_EQ(back.escaped, g.escaped);
    EXPECT_EQ(back.mice, g.mice);
    EXPECT_EQ(back.first_team, g.first_team);
    EXPECT_EQ(back.ai_slip, g.ai_slip);
    EXPECT_EQ(back.ai_malus, g.ai_malus);
    EXPECT_EQ(back.adventure(), ref);
    // The terrain reached the board: the pillars drawn for this level.
    const KvGame fresh = KvGame::new_game(KvRun::seed_of(ref), "easy", ref);
    Json free_terrain = ref;
    // Only the "run" value differs between the two references while seed and opponent are the
    // same, so a different board must come from that value.
    free_terrain["run"] = 0;
    const KvGame free_game = KvGame::new_game(KvRun::seed_of(ref), "easy", free_terrain);
    EXPECT_EQ(free_game.mice, (std::array<int, 2>{6, 6}));
    EXPECT_NE(fresh.board.to_ascii(), free_game.board.to_ascii());
}
