/*
 * Exercises KvRun from its fixed tables up to the rules worked out from a run record. A record is
 * JSON whose seed, level, attempt and line feed level_seed; that number then seeds the generator
 * behind the terrain in level_ref, so the seed tests cover the base the terrain tests stand on.
 * Several tests overwrite record keys with wrong types or huge numbers, because readers must clamp
 * or fall back rather than fail. The expected values are mostly worked out by hand or redrawn
 * here, so a change of formula, draw order or table shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/adventure.h"
#include "core/prng.h"
#include "core/recruits.h"
#include "core/run.h"
#include "core/skins.h"

namespace {

// new_run takes no attempt here, so it is written into the record afterwards. Key order in the
// parameters differs from new_run, which wants the seed first.
RunRecord record_at(const std::string& line, int level, int64_t seed = 1, int attempt = 0) {
    RunRecord r = KvRun::new_run(seed, level, line);
    r["attempt"] = attempt;
    return r;
}

} // namespace

TEST(RunTables, LinesAndLaddersHoldTogether) {
    std::set<std::string> adversaries;
    // The ids are copied into owned strings so that the ladders' adversary names can be looked up
    // by value.
    for (const auto& a : KvAdventure::ADVERSARIES) adversaries.insert(std::string(a.id));
    for (const auto& line : KvRun::LINES) {
        SCOPED_TRACE(std::string(line.id));
        EXPECT_FALSE(line.name.empty());
        EXPECT_EQ(line.lives, line.hardcore ? 1 : 3);
        for (size_t i = 0; i < line.ladder.size(); ++i) {
            const LadderEntry& e = line.ladder[i];
            // The terrain test casts this index to size_t to read THEMES, where a negative value
            // would land far past the end.
            EXPECT_GE(KvAdventure::theme_index(e.theme), 0) << "level " << i + 1;
            EXPECT_TRUE(adversaries.count(std::string(e.adv))) << "level " << i + 1;
            // Hardcore adds a mouse at each level, 3 to 10 over eight levels. The other lines add
            // one every second level through integer division: 3, 3, 4, 4, 5, 5, 6, 6.
            EXPECT_EQ(e.mice,
                      line.hardcore ? 3 + static_cast<int>(i) : 3 + static_cast<int>(i) / 2);
            // The index counts from 0, so mini bosses sit at 1, 3 and 5. Index 7 is odd too, which
            // is why the final boss is tested first.
            EXPECT_EQ(e.boss, i == 7 ? "final" : (i % 2 == 1 ? "mini" : ""));
            // Keyed on the story, not the line id, so the hardcore line of brasko must name its
            // first two places as well.
            EXPECT_EQ(!e.place.empty(), line.story == "brasko" && i < 2);
        }
    }
    // The two lines of a story meet the same adversaries and share their title.
    for (auto [a, b] : {std::pair{0, 1}, std::pair{2, 3}}) {
        EXPECT_EQ(KvRun::LINES[a].name, KvRun::LINES[b].name);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(KvRun::LINES[a].ladder[i].adv, KvRun::LINES[b].ladder[i].adv);
    }
    EXPECT_NE(KvRun::LINES[0].name, KvRun::LINES[2].name);
    for (const auto& it : KvRun::ITEMS) {
        EXPECT_FALSE(it.name.empty());
        EXPECT_FALSE(it.desc.empty());
    }
}

TEST(RunTables, LineLookups) {
    // line_for turns a story and a hardcore flag into a line id. The hardcore line of brasko is
    // plainly "hardcore", so the id cannot be built by adding a suffix to the story. An unknown
    // story falls back to brasko and keeps the flag.
    EXPECT_EQ(KvRun::line_for("ouvertia", true), "ouvertia_hardcore");
    EXPECT_EQ(KvRun::line_for("ouvertia", false), "ouvertia");
    EXPECT_EQ(KvRun::line_for("brasko", true), "hardcore");
    EXPECT_EQ(KvRun::line_for("nulle_part", true), "hardcore");
    EXPECT_EQ(KvRun::line_for("nulle_part", false), "brasko");

    // A line opens when the list holds the one it depends on: ouvertia and hardcore need brasko,
    // ouvertia_hardcore needs ouvertia, and brasko needs nothing. A true third argument lifts that
    // condition, but an unknown id stays closed even then.
    EXPECT_FALSE(KvRun::line_open("ouvertia_hardcore", {"brasko"}));
    EXPECT_TRUE(KvRun::line_open("ouvertia_hardcore", {"ouvertia"}));
    EXPECT_TRUE(KvRun::line_open("ouvertia_hardcore", {}, true));
    EXPECT_FALSE(KvRun::line_open("inconnue", {"brasko", "ouvertia"}, true));
    EXPECT_TRUE(KvRun::line_open("brasko", {}));
    EXPECT_TRUE(KvRun::line_open("hardcore", {"brasko"}));
    EXPECT_TRUE(KvRun::line_open("ouvertia", {"brasko"}));
    EXPECT_FALSE(KvRun::line_open("ouvertia", {}));

    // Unlike line_open, these lookups accept an unknown id and answer as for brasko: its story,
    // not hardcore, three lives.
    EXPECT_EQ(KvRun::story_of("ouvertia_hardcore"), "ouvertia");
    EXPECT_EQ(KvRun::story_of("hardcore"), "brasko");
    EXPECT_EQ(KvRun::story_of("inconnue"), "brasko");
    EXPECT_TRUE(KvRun::is_hardcore("hardcore"));
    EXPECT_FALSE(KvRun::is_hardcore("ouvertia"));
    EXPECT_FALSE(KvRun::is_hardcore("inconnue"));
    EXPECT_EQ(KvRun::line_lives("ouvertia_hardcore"), 1);
    EXPECT_EQ(KvRun::line_lives("inconnue"), 3);
}

TEST(RunTables, EntryClampsTheLevel) {
    RunRecord r = KvRun::new_run(1, 0, "hardcore");
    // Level is written straight into the record to get past new_run. 12 reads as index 7 and -1 as
    // index 0, the two ends of the ladder.
    r["level"] = 12;
    EXPECT_EQ(KvRun::entry(r).adv, "dal_brasko");
    r["level"] = -1;
    EXPECT_EQ(KvRun::entry(r).adv, "autopilote");
    // 1e19 is above the int64_t maximum of about 9.22e18, and casting such a double to an integer
    // is undefined in C++. The value has to be limited before the cast; it then reads as level 7,
    // with 3 + 7 = 10 mice.
    r["level"] = 1e19;
    EXPECT_EQ(KvRun::entry(r).mice, 10);
    r["line"] = 5; // not a text: the first line
    // Addresses are compared, not contents: ladder must return a reference into LINES itself, and
    // a copy would fail here.
    EXPECT_EQ(&KvRun::ladder(r), &KvRun::LINES[0].ladder);
    r["line"] = "inconnue";
    EXPECT_EQ(&KvRun::ladder(r), &KvRun::LINES[0].ladder);
}

// The recruit list is shared state, so it is reset before its first entry is used. An id that is
// neither a known item nor a recruit still gets an answer, TO_TEAM.
TEST(RunTables, BonusTo) {
    KvRecruits::reset();
    // An ASSERT stops the test here, since front() on an empty list is undefined.
    ASSERT_FALSE(KvRecruits::all().empty());
    EXPECT_EQ(KvRun::bonus_to("av-trousse"), KvRun::TO_YOU);
    EXPECT_EQ(KvRun::bonus_to("av-puce"), KvRun::TO_TEAM);
    EXPECT_EQ(KvRun::bonus_to("av-sifflet"), KvRun::TO_TEAM);
    EXPECT_EQ(KvRun::bonus_to("ni-l-un-ni-l-autre"), KvRun::TO_TEAM);
    EXPECT_EQ(KvRun::bonus_to(KvRecruits::all().front().id()), KvRun::TO_NEW);
    EXPECT_TRUE(KvRun::item("av-inconnu").empty());
    EXPECT_EQ(KvRun::item("av-puce").rarity, "rare");
}

// The seed is 1000003 + 7 * seed + 7919 * level + 104729 * attempt, then masked to 31 bits. Doing
// any of the sum in 32 bits would overflow for the last case, hence the ll suffixes in its
// expected value.
TEST(RunSeeds, LevelSeedSumsInSixtyFourBitsBeforeTheMask) {
    struct Case {
        int64_t seed;
        int level, attempt;
        int64_t want;
    } cases[] = {
        {1, 0, 0, 1000003 + 7},
        {0, 0, 0, 1000003},
        {1, 3, 2, 1000003 + 7 + 3 * 7919 + 2 * 104729},
        // 14,105,784,436 before the mask: beyond 32 bits.
        {2000000000, 7, 1000,
         (1000003 + 2000000000ll * 7 + 7 * 7919 + 1000 * 104729ll) & 2147483647},
    };
    for (const auto& c : cases) {
        RunRecord r = record_at("brasko", c.level, c.seed, c.attempt);
        EXPECT_EQ(KvRun::level_seed(r), c.want) << "seed " << c.seed;
    }
    EXPECT_EQ(KvRun::level_seed(Json::object()), 1000003) << "missing keys read as 0";
    // 1000003 + 7 * 2000000000 = 14001000003; taking off 6 * 2^31 = 12884901888 leaves 1116098115.
    EXPECT_EQ(KvRun::level_seed(record_at("brasko", 0, 2000000000)), 1116098115);
}

TEST(RunSeeds, HugeStoredNumbersStayDefined) {
    // These cover doubles beyond the 64-bit range on both sides, the largest unsigned value, a
    // number written as text, and null. No exact result is fixed, only the bounds that other code
    // can count on.
    for (const Json& v : {Json(1e19), Json(-1e19), Json(18446744073709551615ull), Json(1e300),
                          Json("12"), Json(nullptr)}) {
        Json r = {{"seed", v}, {"level", v}, {"attempt", v}, {"line", "brasko"}};
        const int64_t s = KvRun::level_seed(r);
        EXPECT_GE(s, 0);
        EXPECT_LE(s, KvRun::SEED_MASK);
        EXPECT_GE(KvRun::attempt_of(r), 0);
        EXPECT_LE(KvRun::level_of(r), 7);
        LevelRef ref = KvRun::level_ref(r);
        // level_ref must hand out the very seed level_seed computes, even from a damaged record.
        EXPECT_EQ(ref["seed"], s);
    }
}

// Redraws the terrain with its own generator and compares. Each draw advances the generator, so
// swapping two draws or adding one in between changes what later draws return for a given seed.
TEST(RunTerrain, DrawsPillarsPhaseAndNoiseInThatOrder) {
    for (const char* line : {"brasko", "hardcore", "ouvertia", "ouvertia_hardcore"}) {
        for (int level = 0; level < KvRun::LEVELS; ++level) {
            // The attempt is part of the level seed, so attempt 3 starts the generator from
            // another number than attempt 0.
            for (int attempt : {0, 3}) {
                RunRecord r = record_at(line, level, 777, attempt);
                const LadderEntry& e = KvRun::entry(r);
                const int64_t s = KvRun::level_seed(r);
                // The level seed is combined with the salt before seeding; without the same xor
                // here the draws would not match those of level_ref.
                KvPrng rng = KvPrng::make(s ^ KvRun::SALT_TERRAIN);
                const auto& pillars = KvRun::PILLAR_SETS[static_cast<size_t>(rng.below(3))];
                const int64_t phase = rng.below(3);
                // below(9) gives 0 to 8, so the noise runs from -4 to 4, in hundredths of the
                // cheese rate.
                const int noise = static_cast<int>(rng.below(9)) - 4;
                const LevelTheme& theme =
                    KvAdventure::THEMES[static_cast<size_t>(KvAdventure::theme_index(e.theme))];

                LevelRef ref = KvRun::level_ref(r);
                const Json& t = ref["terrain"];
                SCOPED_TRACE(std::string(line) + " level " + std::to_string(level));
                EXPECT_EQ(t["pillars"], Json(pillars));
                EXPECT_EQ(t["pillar_phase"], phase);
                EXPECT_DOUBLE_EQ(t["p_cheese"].get<double>(),
                                 KvRun::cheese_rate(theme.terrain.p_cheese, e.density, noise));
                EXPECT_EQ(t["wall_gaps"], e.gaps);
                EXPECT_EQ(t["cheese_wall"], theme.terrain.cheese_wall);
                EXPECT_EQ(ref["seed"], s);
                // Both teams get the same number of mice from the ladder entry.
                EXPECT_EQ(ref["mice"], Json::array({e.mice, e.mice}));
            }
        }
    }
}

TEST(RunTerrain, FirstLevelOfSeedOne) {
    // Level seed 1000010: set [1, 6, 13], phase 2, noise +1 on the quay's 0.55 and density 4.
    LevelRef ref = KvRun::level_ref(KvRun::new_run(1));
    // The rate is 0.55 + (4 + 1) / 100 = 0.6. The parentheses around the Json value keep the
    // preprocessor from splitting the macro arguments at the commas inside the braces.
    EXPECT_EQ(ref["terrain"], (Json{{"pillars", {1, 6, 13}},
                                    {"pillar_phase", 2},
                                    {"p_cheese", 0.6},
                                    {"wall_gaps", 4},
                                    {"cheese_wall", 5}}));
    EXPECT_EQ(ref["place"], "Le quai de réception de la Gigausine");
    // A level without a place has no such key at all, rather than an empty text.
    EXPECT_FALSE(KvRun::level_ref(record_at("brasko", 2, 1)).contains("place"));
    EXPECT_FALSE(KvRun::level_ref(record_at("ouvertia", 0, 1)).contains("place"));
}

// The rate is base + (density + noise) / 100, rounded to two decimals and kept between 0.45 and
// 0.65. For the first case, 0.58 + (-4 + 3) / 100 = 0.57.
TEST(RunTerrain, CheeseRate) {
    struct Case {
        double base;
        int density, noise;
        double want;
    } cases[] = {
        {0.58, -4, 3, 0.57}, // the siege's base, a hardcore density and a noise of +3
        {0.625, 0, 0, 0.63}, // a half goes away from zero
        {0.545, 0, 0, 0.55}, // 54.500000000000007
        {0.55, 4, 4, 0.63},  {0.55, 4, 4 + 5, 0.65}, // clamped high
        {0.5, -4, -4, 0.45},                         // clamped low
        {0.0, 0, 0, 0.45},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(KvRun::cheese_rate(c.base, c.density, c.noise), c.want)
            << c.base << " " << c.density << " " << c.noise;
}

// Without a bonus, 0 out gives "or", at most a third of the total gives "argent" and more gives
// "bronze": 2 of 6 is exactly a third, 2 of 5 is above it. The bonus cases fit a shift of one tier
// per point that stops at either end, and a negative count reads as 0.
TEST(RunRules, TierAndCoins) {
    struct Case {
        int out, total, bonus;
        const char* want;
    } cases[] = {
        {0, 6, 0, "or"},      {1, 3, 0, "argent"}, {2, 6, 0, "argent"}, {2, 5, 0, "bronze"},
        {3, 3, 0, "bronze"},  {0, 6, 1, "or"},     {2, 6, 1, "or"},     {4, 6, 1, "argent"},
        {5, 6, -3, "bronze"}, {-2, 6, 0, "or"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KvRun::tier(c.out, c.total, c.bonus), c.want)
            << c.out << "/" << c.total << " +" << c.bonus;
    EXPECT_EQ(KvRun::coins_of_tier("bronze"), 5);
    EXPECT_EQ(KvRun::coins_of_tier("argent"), 10);
    EXPECT_EQ(KvRun::coins_of_tier("or"), 20);
    EXPECT_EQ(KvRun::coins_of_tier(""), 0);
}

TEST(RunRules, ComputerDescription) {
    // Only the malus has a default, so most calls describe the computer without one.
    auto lines = [](const char* adv, const char* ai, int bonus, int slip, int malus = 0) {
        return KvRun::rule_lines({{"adv", adv},
                                  {"ai", ai},
                                  {"ai_bonus", bonus},
                                  {"ai_slip", slip},
                                  {"ai_malus", malus}});
    };
    // The first line depends on the depth: easy starts at 1 half-move, medium at 3, and the bonus
    // is added. The second depends on the slip percentage: above 40 the play is called loose; from
    // there down, an adversary that hallucinates gets a frequency of 100 / slip, so 25 gives one
    // move in 4.
    EXPECT_EQ(lines("tchatjpt", "easy", 0, 80),
              Json::array({text_pair("Il ne prévoit qu'un coup."),
                           text_pair("Il hallucine : il joue un peu n'importe comment.")}));
    EXPECT_EQ(lines("roadstair", "medium", 0, 50),
              Json::array({text_pair("Elle prévoit %d coups.", {3}),
                           text_pair("Elle joue un peu n'importe comment.")}));
    EXPECT_EQ(lines("tchatjpt", "medium", 0, 25)[1],
              text_pair("Il hallucine : un coup sur %d, il joue n'importe quoi.", {4}));
    EXPECT_EQ(
        lines("agent", "medium", 1, 20),
        Json::array({text_pair("Il prévoit %d coups.", {4}),
                     text_pair("Il hallucine : un coup sur %d, il joue n'importe quoi.", {5})}));
    // 100 / 40 = 2.5 goes up to 3.
    EXPECT_EQ(lines("agent", "easy", 0, 40)[1],
              text_pair("Il hallucine : un coup sur %d, il joue n'importe quoi.", {3}));
    // At 40 the slip is not yet loose play, and orbe does not hallucinate, so it gets the milder
    // sentence with no frequency. The next case, at 41, is just over the limit.
    EXPECT_EQ(lines("orbe", "easy", 1, 40), Json::array({text_pair("Elle prévoit ta réponse."),
                                                         text_pair("Elle se trompe parfois.")}));
    EXPECT_EQ(lines("inconnu", "easy", 0, 41)[1], text_pair("Il joue un peu n'importe comment."));
    // A slip of 0 adds no second line.
    EXPECT_EQ(lines("cybertruc", "medium", 0, 0),
              Json::array({text_pair("Il prévoit %d coups.", {3})}));
    // The malus takes half-moves off, never below one.
    EXPECT_EQ(lines("cybertruc", "medium", 0, 0, 2)[0], text_pair("Il ne prévoit qu'un coup."));
    EXPECT_EQ(lines("cybertruc", "medium", 1, 0, 2)[0], text_pair("Il prévoit ta réponse."));
    EXPECT_EQ(lines("cybertruc", "easy", 0, 0, 9)[0], text_pair("Il ne prévoit qu'un coup."));
    // An unknown ai level counts as easy: 1 + 1 = 2 half-moves.
    EXPECT_EQ(lines("cybertruc", "robot", 1, 0)[0], text_pair("Il prévoit ta réponse."));
    // The text slip reads as 0 and so adds no line, while the huge bonus must still give a single
    // depth line.
    EXPECT_EQ(KvRun::rule_lines({{"ai_bonus", 1e19}, {"ai_slip", "x"}}).size(), 1u);

    EXPECT_EQ(KvRun::depth_line(0), text_pair("Il ne prévoit qu'un coup."));
    EXPECT_EQ(KvRun::depth_line(2, true), text_pair("Elle prévoit ta réponse."));
    EXPECT_EQ(KvRun::depth_line(5), text_pair("Il prévoit %d coups.", {5}));
}

TEST(RunRules, ModsOfHeldItems) {
    RunRecord r = KvRun::new_run(1);
    EXPECT_EQ(KvRun::mods(r), Json::object());
    // The list mixes a repeated item, an unknown id and a number. Whole objects are compared, so a
    // stray key from any of these would fail.
    r["items"] = {"av-puce", "av-trousse", "av-sifflet", "av-puce", "av-inconnu", 4, "av-antenne"};
    EXPECT_EQ(KvRun::mods(r),
              (Json{{"ai_malus", 2}, {"blue_first", true}, {"ignore_opp_lock", true}}));
    // A value that is not a list counts as holding nothing.
    r["items"] = "pas une liste";
    EXPECT_EQ(KvRun::mods(r), Json::object());
}
