/*
 * Checks the tables of adversaries, marks, themes and barks, and the code that turns a stored
 * level into game settings and spoken lines. Data runs one way: KvRun makes a level ref,
 * config_ref flattens it into a config with defaults and limits, then apply_to_game copies
 * settings into a KvGame, while bark_moment and bark read the config after a move. bark adds a
 * BarkMemo that the caller keeps between moves, so the order of calls on one memo matters. The
 * skin list is shared by the whole process, and tests that depend on it set it first.
 */
#include <gtest/gtest.h>

#include <set>

#include "collection_support.h"
#include "core/adventure.h"
#include "core/ai.h"
#include "core/game.h"
#include "core/run.h"
#include "core/skins.h"

namespace {

// Keeps the filled slots and drops the empty ones, so size() on the result counts written lines,
// not the capacity of Lines.
std::vector<std::string_view> lines_of(const AdversaryBarks::Lines& l) {
    std::vector<std::string_view> out;
    for (auto s : l)
        if (!s.empty()) out.push_back(s);
    return out;
}

// Every text a player reads, with the typography the game uses.
void expect_french_text(std::string_view text, const std::string& what) {
    EXPECT_FALSE(text.empty()) << what;
    // The straight apostrophe is refused and the curly one passes, as in "d’expédition". Three
    // separate dots and double spaces are refused in the same way below.
    EXPECT_EQ(text.find('\''), std::string_view::npos) << what << ": " << text;
    EXPECT_EQ(text.find("..."), std::string_view::npos) << what << ": " << text;
    EXPECT_EQ(text.find("  "), std::string_view::npos) << what << ": " << text;
}

// Builds the ref through a real run placed at the wanted level, so tests see the same keys the
// game stores. The fixed default seed makes the result repeatable.
LevelRef ref_of(const char* line, int level, int64_t seed = 1) {
    return KvRun::level_ref(KvRun::new_run(seed, level, line));
}

} // namespace

TEST(AdventureTables, AdversariesMarksAndBarks) {
    // Another test loads a skin list of two entries from a file. Without this reset, is_valid and
    // skin_of below would depend on the order in which tests run.
    KvSkins::reset();
    std::vector<std::string_view> ladder_order;
    for (int line : {0, 2})
        for (const auto& e : KvRun::LINES[static_cast<size_t>(line)].ladder)
            ladder_order.push_back(e.adv);
    ASSERT_EQ(ladder_order.size(), KvAdventure::ADVERSARIES.size());
    for (size_t i = 0; i < KvAdventure::ADVERSARIES.size(); ++i) {
        const Adversary& a = KvAdventure::ADVERSARIES[i];
        const std::string id(a.id);
        EXPECT_EQ(a.id, ladder_order[i]);
        EXPECT_TRUE(KvSkins::is_valid(a.skin)) << id;
        EXPECT_EQ(KvAdventure::skin_of(a.id), a.skin);
        EXPECT_TRUE(a.pronoun == "il" || a.pronoun == "elle") << id;
        for (auto t : {a.name, a.taunt, a.line_lose, a.line_win}) expect_french_text(t, id);
        // Places 1, 3, 5 and 7 of each group of eight are bosses. Index 11 gives 11 % 8 = 3, which
        // is odd, so a boss; index 8 gives 0, a plain adversary that starts the second ladder.
        const bool boss = i % 8 % 2 == 1;
        EXPECT_EQ(!a.crew.empty(), boss) << id;
        if (boss) {
            // The link runs both ways: the boss names its mark through crew, and the mark names
            // its boss. Renaming an id on one side breaks the pair.
            const BossMark* m = KvAdventure::mark(a.crew);
            ASSERT_NE(m, nullptr) << id;
            EXPECT_EQ(m->boss, a.id);
        }
        EXPECT_EQ(a.hallucinates, id == "tchatjpt" || id == "agent");
    }
    EXPECT_EQ(KvAdventure::adversary("roadstair").pronoun, "elle");
    EXPECT_EQ(KvAdventure::adversary("orbe").pronoun, "elle");
    EXPECT_EQ(KvAdventure::adversary("carte_graphique").pronoun, "elle");
    // An unknown id gives an empty record instead of failing, which is what lets a config without
    // an adversary be built.
    EXPECT_TRUE(KvAdventure::adversary("personne").empty());

    for (const auto& m : KvAdventure::MARKS) expect_french_text(m.name, std::string(m.id));
    EXPECT_TRUE(KvAdventure::MARKS[0].helmet);
    EXPECT_TRUE(KvAdventure::MARKS[3].helmet);
    EXPECT_EQ(KvAdventure::MARKS[2].at, "back");
    EXPECT_EQ(KvAdventure::MARKS[7].at, "torso");

    // Line counts per moment: two out lines for all, lock and last_one for the bosses,
    // hallucinations for the two who hallucinate.
    for (size_t i = 0; i < KvAdventure::BARKS.size(); ++i) {
        const AdversaryBarks& b = KvAdventure::BARKS[i];
        const Adversary& a = KvAdventure::adversary(b.adv);
        // The expected counts below come from this adversary's crew and hallucinates fields, so a
        // bark entry with an unknown id must stop here.
        ASSERT_FALSE(a.empty()) << b.adv;
        const std::string id(b.adv);
        const bool final_boss = id == "dal_brasko" || id == "tovi_quarn";
        EXPECT_EQ(lines_of(b.out_him).size(), 2u) << id;
        EXPECT_EQ(lines_of(b.out_you).size(), 2u) << id;
        // A lock line can be spoken twice in a match. The two final bosses have a different line
        // for each time, other bosses have one, and adversaries without a crew have none.
        EXPECT_EQ(lines_of(b.lock).size(), a.crew.empty() ? 0u : (final_boss ? 2u : 1u)) << id;
        EXPECT_EQ(lines_of(b.last_one).size(), a.crew.empty() ? 0u : 1u) << id;
        EXPECT_EQ(lines_of(b.hallucinate).size(), a.hallucinates ? 2u : 0u) << id;
        for (const auto* l : {&b.out_him, &b.out_you, &b.lock, &b.last_one, &b.hallucinate})
            for (auto s : lines_of(*l)) expect_french_text(s, id);
    }
}

TEST(AdventureTables, Themes) {
    // Levels store themes as an index, and names are looked up by id, so the loop checks that
    // theme_index and theme_id undo each other for every entry.
    ASSERT_EQ(KvAdventure::theme_count(), 10);
    for (int i = 0; i < KvAdventure::theme_count(); ++i) {
        const LevelTheme& t = KvAdventure::THEMES[static_cast<size_t>(i)];
        EXPECT_EQ(KvAdventure::theme_index(t.id), i);
        EXPECT_EQ(KvAdventure::theme_id(i), t.id);
        EXPECT_EQ(t.wall, t.id);
        expect_french_text(t.name, std::string(t.id));
    }
    // Failed lookups have fixed answers: -1 for an unknown id, and an empty string for an index
    // just past the end (10) or below zero.
    EXPECT_EQ(KvAdventure::theme_index("grenier"), -1);
    EXPECT_EQ(KvAdventure::theme_id(10), "");
    EXPECT_EQ(KvAdventure::theme_id(-1), "");
    // The whole object is compared, so a key that is missing, added or written with another value
    // fails, not just a wrong number.
    EXPECT_EQ(KvAdventure::THEMES[2].terrain.to_json(), (Json{{"pillars", {1, 8, 13}},
                                                              {"pillar_phase", 2},
                                                              {"p_cheese", 0.5},
                                                              {"wall_gaps", 2},
                                                              {"cheese_wall", 4}}));
    for (const auto& l : KvRun::LINES) expect_french_text(l.name, std::string(l.id));
    for (const auto& it : KvRun::ITEMS) {
        expect_french_text(it.name, std::string(it.id));
        expect_french_text(it.desc, std::string(it.id));
    }
    expect_french_text(KvRun::LINES[0].ladder[0].place, "place");
    expect_french_text(KvRun::LINES[0].ladder[1].place, "place");
}

TEST(AdventureMarks, WornAndWon) {
    // The place in the list does not decide which mark is worn: the winner stands first in this
    // call and last in the next. An id such as "uni", which is not a mark, is passed over.
    EXPECT_EQ(KvAdventure::worn_mark({"pull-gris", "casque-cybertruc"}), "pull-gris");
    EXPECT_EQ(KvAdventure::worn_mark({"casque-cybertruc", "uni", "oeil-orbe"}), "oeil-orbe");
    EXPECT_EQ(KvAdventure::worn_mark({}), "");

    const AdventureConfig boss = KvAdventure::config_ref(ref_of("brasko", 1));
    EXPECT_EQ(boss["crew"], "casque-cybertruc");
    // A mark is won when the level has a crew that is a known mark and the player does not own it
    // yet. Owning it already, as in the next check, gives an empty string, so nothing is awarded
    // twice.
    EXPECT_EQ(KvAdventure::mark_won(boss, {}), "casque-cybertruc");
    EXPECT_EQ(KvAdventure::mark_won(boss, {"casque-cybertruc"}), "");
    // Owning some other id does not block the award; just the level's own mark is looked for in
    // the list.
    EXPECT_EQ(KvAdventure::mark_won(KvAdventure::config_ref(ref_of("ouvertia", 7)), {"x"}),
              "pull-gris");
    EXPECT_EQ(KvAdventure::mark_won(KvAdventure::config_ref(ref_of("brasko", 0)), {}), "");
    // Works on a copy so that the boss config keeps its real crew. The crew is then replaced by a
    // name that no mark carries.
    AdventureConfig odd = boss;
    odd["crew"] = "casquette";
    EXPECT_EQ(KvAdventure::mark_won(odd, {}), "") << "a crew that is not a mark";
}

TEST_F(CollectionTest, SkinOfAnAdversaryFallsBackToTheStartSkin) {
    // The list holds just two skins. The skin of "dogecoine" is among them and is kept; that of
    // "autopilote" is not, so the start skin "uni" takes its place, as it does for an unknown
    // adversary.
    KvSkins::load_from(scratch_file("skins.json", R"({"skins": [{"id": "uni"}, {"id": "dore"}]})"));
    EXPECT_EQ(KvAdventure::skin_of("dogecoine"), "dore");
    EXPECT_EQ(KvAdventure::skin_of("autopilote"), "uni") << "circuits is not in the file";
    EXPECT_EQ(KvAdventure::skin_of("personne"), "uni");
}

TEST(AdventureConfig, FreeGamesHaveNone) {
    // An empty object is the sign of a free game. A missing run, a run of 0, a run stored as text
    // and a ref that is not an object all lead to it, even when other keys such as theme are
    // present.
    EXPECT_EQ(KvAdventure::config_ref(Json::object()), Json::object());
    EXPECT_EQ(KvAdventure::config_ref({{"run", 0}, {"theme", "quai"}}), Json::object());
    EXPECT_EQ(KvAdventure::config_ref({{"run", "1"}}), Json::object());
    EXPECT_EQ(KvAdventure::config_ref(Json::array()), Json::object());
    // 1e19 is above the largest 64-bit integer, about 9.2e18, yet it must still count as a run and
    // not turn into 0.
    EXPECT_FALSE(KvAdventure::config_ref({{"run", 1e19}}).empty());
}

TEST(AdventureConfig, OfARunLevel) {
    RunRecord r = KvRun::new_run(1, 5, "brasko");
    r["items"] = {"av-puce"};
    const LevelRef ref = KvRun::level_ref(r);
    const AdventureConfig cfg = KvAdventure::config_ref(ref);
    // Lists the full config, so a key added to config_ref has to be added here too. The first
    // description line follows from the depth: easy looks 1 half-move ahead, the bonus adds 1 and
    // the malus takes 1, which leaves one move. The second line goes with the slip of 50.
    const Json want = {
        {"run", 1},
        {"line", "brasko"},
        {"theme", 4},
        {"theme_id", "spacez"},
        {"theme_name", "La base de SpaceZ"},
        {"wall", "spacez"},
        {"tint", {1.0, 0.95, 0.88}},
        {"terrain", ref["terrain"]},
        {"level", 5},
        {"attempt", 0},
        {"seed", KvRun::level_seed(r)},
        {"ai", "easy"},
        {"adv", "roadstair"},
        {"adv_name", "La Roadstair"},
        {"adv_desc", Json::array({text_pair("Elle ne prévoit qu'un coup."),
                                  text_pair("Elle joue un peu n'importe comment.")})},
        {"adv_color", {0.88, 0.22, 0.3}},
        {"taunt", std::string(KvAdventure::adversary("roadstair").taunt)},
        {"line_lose", std::string(KvAdventure::adversary("roadstair").line_lose)},
        {"line_win", std::string(KvAdventure::adversary("roadstair").line_win)},
        {"crew", "reacteurs-roadstair"},
        {"pronoun", "elle"},
        {"portrait", "adv-roadstair"},
        {"boss", "mini"},
        {"ai_bonus", 1},
        {"ai_slip", 50},
        {"mice", {5, 5}},
        {"mods", {{"ai_malus", 1}}},
        {"ref", ref},
    };
    EXPECT_EQ(cfg, want);
    // The name shown for a level is more precise than the theme's own name, which is just "Le quai
    // de réception" in the sparse ref tested below.
    EXPECT_EQ(KvAdventure::config_ref(ref_of("brasko", 0))["theme_name"],
              "Le quai de réception de la Gigausine");
    EXPECT_EQ(KvAdventure::config_ref(ref_of("hardcore", 1))["theme_name"],
              "Le quai d’expédition de la Gigausine");
}

TEST(AdventureConfig, DefaultsOfASparseRef) {
    // With an unknown theme the index falls back to 0, and wall, tint and terrain come from that
    // first theme. theme_id alone keeps the unknown text as it was stored.
    const AdventureConfig cfg = KvAdventure::config_ref({{"run", 1}, {"theme", "grenier"}});
    EXPECT_EQ(cfg["theme"], 0);
    EXPECT_EQ(cfg["theme_id"], "grenier");
    EXPECT_EQ(cfg["theme_name"], "Le quai de réception");
    EXPECT_EQ(cfg["wall"], "quai");
    EXPECT_EQ(cfg["tint"], Json::array({1.0, 0.93, 0.78}));
    EXPECT_EQ(cfg["terrain"], KvAdventure::THEMES[0].terrain.to_json());
    EXPECT_EQ(cfg["adv"], "");
    EXPECT_EQ(cfg["adv_name"], "");
    EXPECT_EQ(cfg["adv_color"], Json::array({1, 1, 1}));
    EXPECT_EQ(cfg["pronoun"], "il");
    EXPECT_EQ(cfg["mice"], Json::array({6, 6}));
    EXPECT_EQ(cfg["mods"], Json::object());
    EXPECT_EQ(cfg["ai"], "easy");
    EXPECT_EQ(cfg["line"], "");
    EXPECT_EQ(cfg["adv_desc"], Json::array({text_pair("Il ne prévoit qu'un coup.")}));
    // Unlike config_ref, these two lookups do not fall back to the first theme: an unknown one
    // gives no wall name and plain white.
    EXPECT_EQ(KvAdventure::wall_of({{"theme", "grenier"}}), "");
    EXPECT_EQ(KvAdventure::tint_of({{"theme", "grenier"}}), KvAdventure::WHITE);
    EXPECT_EQ(KvAdventure::wall_of({{"theme", "froid"}}), "froid");
    EXPECT_EQ(KvAdventure::tint_of({{"theme", "froid"}}), (KvColor{0.76, 0.89, 1.0}));
    EXPECT_EQ(KvAdventure::config_ref({{"run", 1}})["theme_id"], "quai");

    // The terrain is a copy: changing it leaves the ref alone.
    LevelRef no_terrain = {{"run", 1}, {"theme", "racks"}};
    AdventureConfig c2 = KvAdventure::config_ref(no_terrain);
    EXPECT_EQ(c2["terrain"], KvAdventure::THEMES[1].terrain.to_json());
    // Writes into both nested objects, terrain and ref, since a shallow link in either one would
    // change the caller's level.
    c2["terrain"]["p_cheese"] = 0.1;
    c2["ref"]["theme"] = "froid";
    EXPECT_EQ(no_terrain, (Json{{"run", 1}, {"theme", "racks"}}));

    // Numbers beyond the integer range are limited, not wrapped: level stops at 7, the seed at the
    // lowest 64-bit value and a mouse count at 1000. The text "x" is not a number, so that team
    // gets the default of 6.
    const AdventureConfig huge = KvAdventure::config_ref(
        {{"run", 1}, {"level", 1e19}, {"seed", -1e19}, {"mice", {1e19, "x"}}, {"ai_slip", 1e19}});
    EXPECT_EQ(huge["level"], 7);
    EXPECT_EQ(huge["seed"], INT64_MIN);
    EXPECT_EQ(huge["mice"], Json::array({1000, 6}));
}

TEST(AdventureConfig, ApplyToGame) {
    // A seed whose first-team draw gives red.
    LevelRef ref = ref_of("brasko", 2);
    int64_t seed = 1;
    while (KvGame::new_game(seed, "easy", ref).first_team != KvBoard::TEAM_RED) ++seed;
    // The ref must carry the same seed as the game built from it, because the ref is later
    // compared with what the game reports through adventure().
    ref["seed"] = seed;
    const KvGame plain = KvGame::new_game(seed, "easy", ref);
    EXPECT_EQ(plain.turn, KvBoard::TEAM_RED);
    EXPECT_FALSE(plain.blue_first);

    // Red was drawn to start with this seed, so a game that opens with blue proves that blue_first
    // replaced the draw. The board must stay the same as in the plain game, because the random
    // numbers are still taken in the same order.
    ref["mods"] = {{"blue_first", true}, {"ai_malus", 2}, {"ignore_opp_lock", true}};
    ref["ai_slip"] = 150;
    ref["ai"] = "medium";
    const KvGame g = KvGame::new_game(seed, "medium", ref);
    EXPECT_EQ(g.first_team, KvBoard::TEAM_BLUE);
    EXPECT_EQ(g.turn, KvBoard::TEAM_BLUE);
    EXPECT_EQ(g.board.to_ascii(), plain.board.to_ascii()) << "the draw was still consumed";
    EXPECT_TRUE(g.ignore_opp_lock);
    EXPECT_EQ(g.ai_malus, 2);
    // The limit of 100 is applied when the config reaches the game. The config itself keeps the
    // stored 150, as checked a few lines below.
    EXPECT_EQ(g.ai_slip, 100);
    EXPECT_EQ(g.ai_bonus, 0);
    EXPECT_EQ(g.mice, (std::array<int, 2>{4, 4}));
    EXPECT_EQ(g.need, g.mice);
    // Mice that are already out count toward the team's total, so board and escapes are added
    // before comparing with 4.
    EXPECT_EQ(g.board.count(KvBoard::TEAM_BLUE) + g.escaped[0], 4);
    EXPECT_EQ(g.adventure(), ref);
    const AdventureConfig cfg = KvAdventure::config_ref(ref);
    EXPECT_EQ(cfg["ai_slip"], 150);
    EXPECT_EQ(cfg["adv_desc"][0], text_pair("Il ne prévoit qu'un coup.")) << "3 - 2 half-moves";
    // Medium looks 3 half-moves ahead, so a malus of 5 would give -2. The description stops at one
    // move, the lowest depth.
    ref["mods"]["ai_malus"] = 5;
    EXPECT_EQ(KvAdventure::config_ref(ref)["adv_desc"][0], text_pair("Il ne prévoit qu'un coup."));
}

TEST(AdventureConfig, DamagedDepthsStayBounded) {
    // A stored level with absurd depths must not leave the computer searching for ever.
    struct Case {
        // Json holds the stored values because 1e19 does not fit in an int; the limits have to act
        // on the raw number before it is narrowed.
        Json bonus, malus;
        int want_bonus, want_malus;
    };
    // Values beyond a limit land on that limit, a negative malus becomes 0 so that it can never
    // add depth, and the ordinary pair of 1 and 2 passes through unchanged.
    const Case cases[] = {{100, 0, KvAdventure::AI_BONUS_MAX, 0},
                          {1e19, -1e19, KvAdventure::AI_BONUS_MAX, 0},
                          {-1e19, 1e19, KvAdventure::AI_BONUS_MIN, KvAdventure::AI_MALUS_MAX},
                          {0, -100, 0, 0},
                          {1, 2, 1, 2}};
    for (const Case& c : cases) {
        LevelRef ref = ref_of("brasko", 2);
        ref["ai_bonus"] = c.bonus;
        ref["mods"] = {{"ai_malus", c.malus}};
        KvGame g;
        KvAdventure::apply_to_game(g, KvAdventure::config_ref(ref));
        EXPECT_EQ(g.ai_bonus, c.want_bonus) << c.bonus.dump();
        EXPECT_EQ(g.ai_malus, c.want_malus) << c.malus.dump();
    }
}

// Barks ------------------------------------------------------------------------------

namespace {

// A match state with `played` history entries, the player's need and escapes as given.
KvGame state(int played, int need = 6, int escaped = 0) {
    KvGame g;
    g.history.assign(static_cast<size_t>(played), HistoryEntry{3, true});
    g.moves_n = played;
    g.need = {need, need};
    g.escaped = {escaped, 0};
    return g;
}

// The escapes of this move are given per team, blue first. They are separate from the totals in
// the game state, so a test has to set both to describe one event.
MoveResult move(int team, int blue_out, int red_out) {
    MoveResult r;
    r.team = team;
    r.col = 5;
    r.escaped_now = {blue_out, red_out};
    return r;
}

AdventureConfig cfg_of(const char* line, int level) {
    return KvAdventure::config_ref(ref_of(line, level));
}

} // namespace

TEST(AdventureBarks, Moments) {
    const AdventureConfig plain = cfg_of("brasko", 0); // autopilote
    const AdventureConfig boss = cfg_of("brasko", 1);  // cybertruc
    const std::map<std::string, int> none;
    // The rows fix the order of priority. A player's mouse getting out wins over the adversary's,
    // and on a boss level last_one wins over both when one mouse is still needed: 6 - 5 = 1. Once
    // last_one has been said, the same event falls back to out_you.
    struct Case {
        const char* what;
        KvGame game;
        MoveResult result;
        const AdventureConfig* cfg;
        std::map<std::string, int> said;
        const char* want;
    } cases[] = {
        {"adversary out", state(4), move(1, 0, 1), &plain, none, "out_him"},
        {"player out", state(4, 6, 1), move(0, 1, 0), &plain, none, "out_you"},
        {"both out", state(4, 6, 1), move(1, 1, 1), &plain, none, "out_you"},
        {"last one on a boss", state(4, 6, 5), move(0, 1, 1), &boss, none, "last_one"},
        {"last one, no boss", state(4, 6, 5), move(0, 1, 0), &plain, none, "out_you"},
        {"last one said", state(4, 6, 5), move(0, 1, 0), &boss, {{"last_one", 1}}, "out_you"},
        {"two left", state(4, 6, 4), move(0, 1, 0), &boss, none, "out_you"},
        {"nothing", state(4), move(1, 0, 0), &plain, none, ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(KvAdventure::bark_moment(c.game, c.result, 0, *c.cfg, c.said), c.want) << c.what;
    EXPECT_EQ(KvAdventure::bark_moment(state(4), move(1, 0, 1), 2, plain, none), "")
        << "the human team is not a team";

    MoveResult winning = move(0, 1, 0);
    // The end of the match can show in the move result or in the game state. Each is set alone,
    // here and just below, to prove that either one is enough to silence the bark.
    winning.over = true;
    EXPECT_EQ(KvAdventure::bark_moment(state(4, 6, 6), winning, 0, plain, none), "")
        << "a winning move gives no bark";
    KvGame over = state(4);
    over.over = true;
    EXPECT_EQ(KvAdventure::bark_moment(over, move(1, 0, 1), 0, plain, none), "");
    MoveResult refused = move(1, 0, 1);
    refused.ok = false;
    EXPECT_EQ(KvAdventure::bark_moment(state(4), refused, 0, plain, none), "");
}

// The bark does not receive a flag saying that the computer slipped. It repeats the roll from
// seed, slip and move number, so these three must match what the computer used.
TEST(AdventureBarks, HallucinationFollowsTheSlipRoll) {
    const AdventureConfig cfg = cfg_of("ouvertia", 2); // tchatjpt, 80 percent
    const std::map<std::string, int> none;
    int slipped = 0, kept = 0;
    for (int n = 1; n <= 40; ++n) {
        KvGame g = state(n);
        g.seed_ = KvJson::as_int(cfg["seed"]);
        g.ai_slip = 80;
        // With n moves in the history, the move just played was rolled when n - 1 had been played.
        // Using n would test the roll of the next move.
        const bool slips = KvAi::slips(g.seed_, g.ai_slip, n - 1);
        EXPECT_EQ(KvAdventure::bark_moment(g, move(1, 0, 0), 0, cfg, none),
                  slips ? "hallucinate" : "")
            << "move " << n;
        EXPECT_EQ(KvAdventure::bark_moment(g, move(0, 0, 0), 0, cfg, none), "")
            << "the player's own move";
        (slips ? slipped : kept)++;
    }
    // Both outcomes have to occur within the 40 moves, or the comparison above would prove just
    // one half of the rule.
    EXPECT_GT(slipped, 0);
    EXPECT_GT(kept, 0);
    // At 100 percent every roll is a slip, so the silence here can come just from the adversary,
    // not from the dice.
    KvGame g = state(3);
    g.ai_slip = 100;
    EXPECT_EQ(KvAdventure::bark_moment(g, move(1, 0, 0), 0, cfg_of("ouvertia", 0), none), "")
        << "the scalper does not hallucinate";
}

TEST(AdventureBarks, GapAndAlternation) {
    const AdventureConfig cfg = cfg_of("brasko", 0);
    const AdversaryBarks& lines = KvAdventure::BARKS[0];
    BarkMemo memo;
    // The memo is captured by reference and carries over from call to call. Each call below
    // depends on the ones before it.
    auto at = [&](int played) {
        return KvAdventure::bark(state(played), move(1, 0, 1), 0, cfg, memo);
    };
    EXPECT_EQ(at(10), lines.out_him[0]);
    EXPECT_EQ(memo.at, 10);
    EXPECT_EQ(memo.moment, "out_him");
    EXPECT_EQ(at(11), "");
    EXPECT_EQ(at(12), "");
    EXPECT_EQ(memo.said["out_him"], 1) << "a refused moment is not counted";
    EXPECT_EQ(at(13), lines.out_him[1]);
    EXPECT_EQ(at(16), lines.out_him[0]);
    EXPECT_EQ(memo.said["out_him"], 3);

    // A last one refused by the gap does not come back.
    const AdventureConfig boss = cfg_of("brasko", 1);
    BarkMemo m2;
    EXPECT_EQ(KvAdventure::bark(state(5), move(1, 0, 1), 0, boss, m2),
              KvAdventure::BARKS[1].out_him[0]);
    // One move after the bark at 5 is too soon. The refusal leaves the memo without a last_one
    // entry.
    EXPECT_EQ(KvAdventure::bark(state(6, 6, 5), move(0, 1, 0), 0, boss, m2), "");
    EXPECT_EQ(m2.said.count("last_one"), 0u);
    EXPECT_EQ(KvAdventure::bark(state(9, 6, 5), move(1, 0, 1), 0, boss, m2),
              KvAdventure::BARKS[1].out_him[1]);

    // A fresh memo has no earlier bark to keep a distance from, so the same kind of event is
    // spoken at once.
    BarkMemo m3;
    EXPECT_EQ(KvAdventure::bark(state(5, 6, 5), move(0, 1, 0), 0, boss, m3),
              KvAdventure::BARKS[1].last_one[0]);
    // An adversary without barks, or without lines for the moment, says nothing.
    AdventureConfig nobody = cfg;
    nobody["adv"] = "personne";
    BarkMemo m4;
    EXPECT_EQ(KvAdventure::bark(state(5), move(1, 0, 1), 0, nobody, m4), "");
    EXPECT_TRUE(m4.said.empty());
}

TEST(AdventureBarks, LockOnBossLevelsAtMostTwice) {
    // Play a boss level until a red move locks a column holding the player's mice.
    const LevelRef ref = ref_of("brasko", 7);
    const AdventureConfig boss = KvAdventure::config_ref(ref);
    AdventureConfig plain = boss;
    // Differs from the boss config in this one field, which shows that the lock bark depends on
    // boss and not on the adversary's name.
    plain["boss"] = "";
    KvGame g = KvGame::new_game(KvRun::seed_of(ref), "easy", ref);
    g.ai_slip = 0;
    bool found = false;
    for (int guard = 0; guard < 200 && !g.over && !found; ++guard) {
        if (g.turn == KvBoard::TEAM_RED) {
            for (const HistoryEntry& m : g.legal_moves()) {
                // Tries the move on a copy, so the match itself goes on unchanged when the move
                // turns out not to lock.
                KvGame next = g.copy();
                const MoveResult r = next.apply(m.col, m.up);
                // Leaves out moves that would lead to another answer: an escape has its own moment
                // and a finished match has none. Blue must be next, since the locked columns are
                // those of the side to move.
                if (r.escaped_now[0] + r.escaped_now[1] == 0 && !next.over &&
                    next.turn == KvBoard::TEAM_BLUE && next.locked_columns().contains(m.col)) {
                    EXPECT_EQ(KvAdventure::bark_moment(next, r, 0, boss, {}), "lock");
                    EXPECT_EQ(KvAdventure::bark_moment(next, r, 0, boss, {{"lock", 1}}), "lock");
                    EXPECT_EQ(KvAdventure::bark_moment(next, r, 0, boss, {{"lock", 2}}), "");
                    EXPECT_EQ(KvAdventure::bark_moment(next, r, 0, plain, {}), "");
                    BarkMemo memo;
                    EXPECT_EQ(KvAdventure::bark(next, r, 0, boss, memo),
                              KvAdventure::BARKS[7].lock[0]);
                    found = true;
                    break;
                }
            }
        }
        // No locking move yet, so the match advances by a shallow search for either side. An empty
        // answer means that the side cannot move and has to pass.
        std::optional<HistoryEntry> m = KvAi::choose_depth(g, 1);
        if (m)
            g.apply(m->col, m->up);
        else
            g.pass_turn();
    }
    // Without this check the test would pass without having compared a single lock bark.
    EXPECT_TRUE(found) << "no locking move came up";
}
