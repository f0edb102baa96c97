/*
 * Keeps one run of a story line, from its first level to its win or loss, as a single JSON record
 * that the functions read and change in place. new_run builds the record, level_ref turns it into
 * a playable level, and finish_level logs the result and moves the phase from "play" to a reward,
 * "won" or "lost". In a reward phase, offer stores the choices, and choose or skip_reward goes on
 * to the next level. Terrain and offers are drawn from level_seed, so the same record gives the
 * same draws again. Stored values are read through clamping or filtering accessors, and normalize
 * converts records of an older shape.
 */
#include "core/run.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/adventure.h"
#include "core/ai.h"
#include "core/prng.h"
#include "core/recruits.h"

namespace {
// Used by the "quai" rows alone: two levels share that theme, and the place is what tells them
// apart.
constexpr std::string_view PLACE_IN = KV_TR("Le quai de réception de la Gigausine");
constexpr std::string_view PLACE_OUT = KV_TR("Le quai d’expédition de la Gigausine");
constexpr std::string_view BRASKO_TITLE = KV_TR("La Guerre des quais");
constexpr std::string_view OUVERTIA_TITLE = KV_TR("2001 : l’odyssée de l’entrepôt");
// Leaves room in an int, so attempt_of can cast down and finish_level can add one without
// overflow.
constexpr int64_t ATTEMPT_MAX = 1000000000;
constexpr int64_t COINS_MAX = 1000000000;
} // namespace

// level_ref picks a set with a literal below(3), so a set added here is not drawn until that bound
// changes too. Reordering the sets changes the terrain that a given seed yields.
const std::array<std::vector<int>, 3> KvRun::PILLAR_SETS{{{1, 6, 8, 13}, {1, 6, 13}, {1, 8, 13}}};

// mice, theme, place, ai, ai_bonus, ai_slip, adv, boss, gaps, density
const std::array<RunLine, 4> KvRun::LINES{{
    {"brasko",
     BRASKO_TITLE,
     "brasko",
     "#F2C14E",
     3,
     false,
     "",
     {{
         {3, "quai", PLACE_IN, "easy", 0, 80, "autopilote", "", 4, 4},
         {3, "quai", PLACE_OUT, "easy", 1, 95, "cybertruc", "mini", 4, 4},
         {4, "siege_y", "", "easy", 0, 80, "oiseau", "", 4, 0},
         {4, "siege_y", "", "easy", 1, 80, "grogue", "mini", 4, 0},
         {5, "spacez", "", "easy", 0, 65, "starmane", "", 4, 0},
         {5, "spacez", "", "easy", 1, 50, "roadstair", "mini", 4, 0},
         {6, "orbite", "", "easy", 0, 20, "dogecoine", "", 4, 0},
         {6, "orbite", "", "easy", 1, 35, "dal_brasko", "final", 4, 0},
     }}},
    {"hardcore",
     BRASKO_TITLE,
     "brasko",
     "#D9534F",
     1,
     true,
     "brasko",
     {{
         {3, "quai", PLACE_IN, "easy", 0, 0, "autopilote", "", 4, 4},
         {4, "quai", PLACE_OUT, "easy", 0, 0, "cybertruc", "mini", 4, -2},
         {5, "siege_y", "", "medium", 0, 0, "oiseau", "", 3, -4},
         {6, "siege_y", "", "medium", 0, 0, "grogue", "mini", 4, -4},
         {7, "spacez", "", "medium", 0, 0, "starmane", "", 4, 0},
         {8, "spacez", "", "medium", 0, 0, "roadstair", "mini", 3, 0},
         {9, "orbite", "", "medium", 0, 0, "dogecoine", "", 2, -4},
         {10, "orbite", "", "medium", 0, 0, "dal_brasko", "final", 2, -4},
     }}},
    {"ouvertia",
     OUVERTIA_TITLE,
     "ouvertia",
     "#3CB371",
     3,
     false,
     "brasko",
     {{
         {3, "boutique", "", "easy", 0, 80, "scalpeur", "", 4, 4},
         {3, "boutique", "", "easy", 1, 95, "orbe", "mini", 4, 4},
         {4, "ouvertia", "", "easy", 0, 80, "tchatjpt", "", 4, 0},
         {4, "ouvertia", "", "easy", 1, 80, "trombi", "mini", 4, 0},
         {5, "usine_puces", "", "easy", 0, 62, "ouafeur", "", 4, 0},
         {5, "usine_puces", "", "easy", 1, 50, "carte_graphique", "mini", 4, 0},
         {6, "porte_etoiles", "", "easy", 0, 20, "agent", "", 4, 0},
         {6, "porte_etoiles", "", "easy", 1, 35, "tovi_quarn", "final", 4, 0},
     }}},
    {"ouvertia_hardcore",
     OUVERTIA_TITLE,
     "ouvertia",
     "#D9534F",
     1,
     true,
     "ouvertia",
     {{
         {3, "boutique", "", "easy", 0, 0, "scalpeur", "", 4, 4},
         {4, "boutique", "", "easy", 0, 0, "orbe", "mini", 4, -2},
         {5, "ouvertia", "", "medium", 0, 25, "tchatjpt", "", 4, -4},
         {6, "ouvertia", "", "medium", 0, 0, "trombi", "mini", 4, -4},
         {7, "usine_puces", "", "easy", 1, 0, "ouafeur", "", 4, 0},
         {8, "usine_puces", "", "medium", 0, 0, "carte_graphique", "mini", 3, 4},
         {9, "porte_etoiles", "", "medium", 1, 20, "agent", "", 2, -4},
         {10, "porte_etoiles", "", "medium", 0, 0, "tovi_quarn", "final", 2, -4},
     }}},
}};

// Order matters: offer builds its pool in this order and draws by index, so moving an item changes
// what a seed offers. The fourth field is matched as text: "life" acts once in choose, while the
// others reach the level through mods.
const std::array<RunItem, 4> KvRun::ITEMS{{
    {"av-antenne", KV_TR("L’antenne Starlinque"), "commun", "ignore_opp_lock",
     KV_TR("La colonne que l’adversaire vient de pousser reste libre pour toi.")},
    {"av-sifflet", KV_TR("Le sifflet du contremaître"), "commun", "blue_first",
     KV_TR("Ton équipe joue toujours le premier coup.")},
    {"av-trousse", KV_TR("La trousse de secours"), "commun", "life",
     KV_TR("Une vie de plus, tout de suite.")},
    {"av-puce", KV_TR("La puce Neurolinque"), "rare", "ai_malus",
     KV_TR("L’ordinateur prévoit un coup de moins à chaque puce.")},
}};

// Lookups ---------------------------------------------------------------------------

const RunLine* KvRun::line(std::string_view id) {
    for (const auto& l : LINES)
        if (l.id == id) return &l;
    return nullptr;
}

// An unknown id takes the story of the first row, as line_lives and ladder also fall back to that
// row.
std::string KvRun::story_of(std::string_view line_id) {
    const RunLine* l = line(line_id);
    return std::string(l ? l->story : LINES[0].story);
}

bool KvRun::is_hardcore(std::string_view line_id) {
    const RunLine* l = line(line_id);
    return l && l->hardcore;
}

std::string KvRun::line_for(std::string_view story, bool hardcore) {
    for (const auto& l : LINES)
        if (l.story == story && l.hardcore == hardcore) return std::string(l.id);
    // Reached when no row has this pair of story and difficulty; the answer is then a line of the
    // first story, at the difficulty asked for.
    return hardcore ? "hardcore" : "brasko";
}

// A line opens once `beaten` holds the id in its `after` field: "ouvertia" needs "brasko", and
// "ouvertia_hardcore" needs "ouvertia". An empty `after` is open from the start.
bool KvRun::line_open(std::string_view line_id, const std::vector<std::string>& beaten,
                      bool tester) {
    const RunLine* l = line(line_id);
    // Comes before the tester shortcut, so an unknown id stays closed even for a tester.
    if (!l) return false;
    if (tester || l->after.empty()) return true;
    return std::find(beaten.begin(), beaten.end(), l->after) != beaten.end();
}

int KvRun::line_lives(std::string_view line_id) {
    const RunLine* l = line(line_id);
    return l ? l->lives : LINES[0].lives;
}

const std::array<LadderEntry, 8>& KvRun::ladder(const RunRecord& record) {
    const RunLine* l = line(line_of(record));
    return (l ? *l : LINES[0]).ladder;
}

// The index relies on level_of clamping to 0..LEVELS-1, so LEVELS must not exceed the eight rows
// of a ladder.
const LadderEntry& KvRun::entry(const RunRecord& record) {
    return ladder(record)[static_cast<size_t>(level_of(record))];
}

// An unknown id gives a shared blank item instead of a null, so callers can read `mod` or test
// empty() directly.
const RunItem& KvRun::item(std::string_view id) {
    static const RunItem none{};
    for (const auto& i : ITEMS)
        if (i.id == id) return i;
    return none;
}

const RecruitRecord& KvRun::recruit(std::string_view id) {
    return KvRecruits::by_id(id);
}

// The recruit table is tried first, so an id present in both tables counts as a recruit. An id
// found in neither ends up as TO_TEAM.
std::string KvRun::bonus_to(std::string_view id) {
    if (!recruit(id).empty()) return TO_NEW;
    if (item(id).mod == "life") return TO_YOU;
    return TO_TEAM;
}

// TIERS and COINS are parallel arrays: a tier's reward sits at the same index. An unknown tier
// pays 0.
int KvRun::coins_of_tier(std::string_view tier) {
    for (size_t i = 0; i < TIERS.size(); ++i)
        if (TIERS[i] == tier) return COINS[i];
    return 0;
}

// Typed reads -----------------------------------------------------------------------

std::string KvRun::line_of(const Json& record) {
    return KvJson::get_text(record, "line", "brasko");
}

int KvRun::level_of(const Json& record) {
    return static_cast<int>(KvJson::as_int_clamped(KvJson::get(record, "level"), 0, 0, LEVELS - 1));
}

int KvRun::attempt_of(const Json& record) {
    return static_cast<int>(
        KvJson::as_int_clamped(KvJson::get(record, "attempt"), 0, 0, ATTEMPT_MAX));
}

int64_t KvRun::seed_of(const Json& record) {
    return KvJson::as_int_clamped(KvJson::get(record, "seed"), 0, INT64_MIN, INT64_MAX);
}

// The fallback is LIVES whatever the line, not the line's own count, which new_run writes
// explicitly. The lower bound of -1 lets a spent count be read as it is.
int KvRun::lives_of(const RunRecord& record) {
    return static_cast<int>(
        KvJson::as_int_clamped(KvJson::get(record, "lives"), LIVES, -1, LIVES_MAX));
}

std::string KvRun::phase_of(const RunRecord& record) {
    return KvJson::get_text(record, "phase");
}

int64_t KvRun::coins_of(const RunRecord& record) {
    return KvJson::as_int_clamped(KvJson::get(record, "coins"), 0, 0, COINS_MAX);
}

namespace {
// Entries that are not strings are dropped, so the result can be shorter than the stored array.
// Anything but an array gives an empty list.
std::vector<std::string> texts_of(const Json& list) {
    std::vector<std::string> out;
    if (!list.is_array()) return out;
    for (const auto& v : list)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

// Gives a reference into the record that can be pushed to at once. A missing key is created, and a
// value of another type is replaced by an empty array, because push_back on a string or number
// would throw. The record must already be an object.
Json& array_at(Json& record, const char* key) {
    Json& v = record[key];
    if (!v.is_array()) v = Json::array();
    return v;
}

bool holds(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
} // namespace

std::vector<std::string> KvRun::roster_of(const RunRecord& record) {
    return texts_of(KvJson::get(record, "roster"));
}

std::vector<std::string> KvRun::items_of(const RunRecord& record) {
    return texts_of(KvJson::get(record, "items"));
}

// The static empty array lets a reference be returned even when the log is missing or malformed.
const Json& KvRun::log_of(const RunRecord& record) {
    static const Json empty = Json::array();
    const Json& log = KvJson::get(record, "log");
    return log.is_array() ? log : empty;
}

bool KvRun::revived(const RunRecord& record) {
    return KvJson::get_bool(record, "revived", false);
}

// Lifecycle -------------------------------------------------------------------------

RunRecord KvRun::new_run(int64_t seed, int start_level, const std::string& line_id) {
    // The id is settled before the record is built, so the stored line and its number of lives
    // come from the same row.
    const std::string id = line(line_id) ? line_id : "brasko";
    RunRecord r = {{"v", 1},
                   {"line", id},
                   {"seed", seed},
                   {"level", std::clamp(start_level, 0, LEVELS - 1)},
                   {"attempt", 0},
                   {"lives", line_lives(id)},
                   {"roster", Json::array()},
                   {"items", Json::array()},
                   {"phase", "play"},
                   {"offer", Json::object()},
                   {"coins", 0},
                   {"log", Json::array()}};
    // Last, because fill_roster finds the wanted team size from the line and level already in the
    // record.
    fill_roster(r);
    return r;
}

// Pads the roster with "std" up to the mice of the current ladder row and takes nobody away. With
// 3 mice on one level and 4 on the next, a team that gained a recruit in between needs no padding,
// while one that gained nobody gets one "std".
void KvRun::fill_roster(RunRecord& record) {
    if (!record.is_object()) return;
    Json& roster = array_at(record, "roster");
    const size_t want = static_cast<size_t>(std::clamp(entry(record).mice, MICE_MIN, MICE_MAX));
    while (roster.size() < want) roster.push_back("std");
}

// Mixes run seed, level and attempt, so a retry gets another terrain. Seed 1, level 2, attempt 1
// give 1000003 + 7 + 15838 + 104729 = 1120577 before the mask. Changing a factor would change the
// levels and offers of runs already saved.
int64_t KvRun::level_seed(const RunRecord& record) {
    // Level and attempt enter as stored: only the ladder row is clamped.
    auto stored = [&](const char* key) {
        return static_cast<uint64_t>(
            KvJson::as_int_clamped(KvJson::get(record, key), 0, INT64_MIN, INT64_MAX));
    };
    // Unsigned arithmetic wraps where a signed sum would overflow; for every
    // stored value in range it is the plain 64-bit sum.
    const uint64_t sum = 1000003ull + static_cast<uint64_t>(seed_of(record)) * 7ull +
                         stored("level") * 7919ull + stored("attempt") * 104729ull;
    return static_cast<int64_t>(sum & static_cast<uint64_t>(SEED_MASK));
}

// Works in whole hundredths, so floating-point error in the base does not reach the result. Base
// 0.55 with density 4 and noise -2 gives 57, hence 0.57; base 0.60 with 4 and 4 gives 68, which is
// held at 65, hence 0.65.
double KvRun::cheese_rate(double base, int density, int noise) {
    // std::round takes halves away from zero.
    const double hundredths = std::round(base * 100.0) + density + noise;
    return std::clamp(hundredths, 45.0, 65.0) / 100.0;
}

LevelRef KvRun::level_ref(const RunRecord& record) {
    const LadderEntry& e = entry(record);
    const int64_t s = level_seed(record);
    // A theme name that is not found gives a negative index, and the first theme stands in for it.
    const int ti = KvAdventure::theme_index(e.theme);
    const LevelTheme& theme = KvAdventure::THEMES[static_cast<size_t>(ti < 0 ? 0 : ti)];
    Json terrain = theme.terrain.to_json();

    // The three draws below must keep their order and bounds, since each one advances the
    // generator and a new draw in between would shift the later ones. The salt gives terrain a
    // different starting point from the one offer uses.
    KvPrng rng = KvPrng::make(s ^ SALT_TERRAIN);
    const auto& pillars = PILLAR_SETS[static_cast<size_t>(rng.below(3))];
    const int64_t phase = rng.below(3);
    // below(9) yields 0 to 8, so the noise runs from -4 to 4 hundredths.
    const int noise = static_cast<int>(rng.below(9)) - 4;

    terrain["pillars"] = pillars;
    terrain["pillar_phase"] = phase;
    const double base = KvJson::get_real(terrain, "p_cheese", KvAdventure::P_CHEESE_REF);
    terrain["p_cheese"] = cheese_rate(base, e.density, noise);
    terrain["wall_gaps"] = e.gaps;

    // The same clamp as in fill_roster, so the level's team size agrees with the size the roster
    // was padded to. Both teams get this number.
    const int mice = std::clamp(e.mice, MICE_MIN, MICE_MAX);
    LevelRef ref = {{"run", 1},
                    {"line", line_of(record)},
                    {"level", level_of(record)},
                    {"attempt", attempt_of(record)},
                    {"seed", s},
                    {"theme", std::string(e.theme)},
                    {"ai", std::string(e.ai)},
                    {"ai_bonus", e.ai_bonus},
                    {"adv", std::string(e.adv)},
                    {"ai_slip", e.ai_slip},
                    {"boss", std::string(e.boss)},
                    {"mice", Json::array({mice, mice})},
                    {"terrain", terrain},
                    {"mods", mods(record)}};
    // The key is left out, not stored empty, when the ladder row names no place.
    if (!e.place.empty()) ref["place"] = std::string(e.place);
    return ref;
}

// Turns the held items into level modifiers. The two switches are simply set, so a repeat changes
// nothing, while other modifiers count up: "av-puce" listed twice gives ai_malus 2. "life" is
// skipped because choose has already added it to the lives.
RunMods KvRun::mods(const RunRecord& record) {
    RunMods m = Json::object();
    for (const auto& id : items_of(record)) {
        const std::string_view mod = item(id).mod;
        if (mod.empty() || mod == "life") continue;
        const std::string key(mod);
        if (mod == "blue_first" || mod == "ignore_opp_lock")
            m[key] = true;
        else
            m[key] = KvJson::as_int(KvJson::get(m, key.c_str()), 0) + 1;
    }
    return m;
}

TextPair KvRun::depth_line(int depth, bool she) {
    if (depth <= 1)
        return text_pair(she ? KV_TR("Elle ne prévoit qu'un coup.")
                             : KV_TR("Il ne prévoit qu'un coup."));
    if (depth == 2)
        return text_pair(she ? KV_TR("Elle prévoit ta réponse.") : KV_TR("Il prévoit ta réponse."));
    return text_pair(she ? KV_TR("Elle prévoit %d coups.") : KV_TR("Il prévoit %d coups."),
                     Json::array({depth}));
}

Json KvRun::rule_lines(const Json& entry) {
    const Adversary& adv = KvAdventure::adversary(KvJson::get_text(entry, "adv"));
    const bool she = adv.pronoun == "elle";
    const std::string ai = KvJson::get_text(entry, "ai");
    auto number = [&](const char* key) {
        // The wide clamp keeps the sum for the depth far from overflow and lets it fit the later
        // cast to int.
        return KvJson::as_int_clamped(KvJson::get(entry, key), 0, -1000000, 1000000);
    };
    // The depth does not fall below one move: a base of 2 with bonus 1 and malus 3 would be 0 and
    // becomes 1.
    const int64_t depth =
        std::max<int64_t>(1, KvAi::depth_of(ai) + number("ai_bonus") - number("ai_malus"));
    const int64_t slip = number("ai_slip");

    Json lines = Json::array();
    lines.push_back(depth_line(static_cast<int>(depth), she));
    if (slip <= 0) return lines;
    if (adv.hallucinates) {
        // Turns a percentage into "one move in N": 25 gives 4, and 62 gives 1.61, rounded to 2. At
        // 80 the result is 1, which would read oddly, so the vaguer sentence is used below 2. The
        // early return above has already ruled out a division by zero.
        const int64_t every = static_cast<int64_t>(std::round(100.0 / static_cast<double>(slip)));
        if (every >= 2)
            lines.push_back(text_pair("Il hallucine : un coup sur %d, il joue n'importe quoi.",
                                      Json::array({every})));
        else
            lines.push_back(text_pair("Il hallucine : il joue un peu n'importe comment."));
    } else if (slip > SLIP_SOMETIMES) {
        lines.push_back(text_pair(she ? KV_TR("Elle joue un peu n'importe comment.")
                                      : KV_TR("Il joue un peu n'importe comment.")));
    } else {
        lines.push_back(
            text_pair(she ? KV_TR("Elle se trompe parfois.") : KV_TR("Il se trompe parfois.")));
    }
    return lines;
}

// Fewer escaped reds mean a higher tier: none gives index 2, at most a third gives 1, more gives
// 0. With 6 reds, 2 out is still 1 (2 * 3 <= 6) and 3 out is 0. The bonus raises the index, capped
// at 2, and a negative bonus counts as none.
std::string KvRun::tier(int red_out, int red_total, int bonus) {
    int64_t i = 0;
    if (red_out <= 0)
        i = 2;
    else if (int64_t{red_out} * 3 <= red_total)
        i = 1;
    const int64_t t = std::clamp<int64_t>(i + std::max(bonus, 0), 0, 2);
    return std::string(TIERS[static_cast<size_t>(t)]);
}

// Acts in phase "play" alone, so a repeated call after a win changes nothing. After a loss or draw
// that leaves lives the phase is still "play", so the caller must report each played level once.
// If both `won` and `draw` are set, the win counts.
RunRecord& KvRun::finish_level(RunRecord& record, bool won, bool draw, int red_out, int red_total) {
    if (!record.is_object() || phase_of(record) != "play") return record;
    const LadderEntry& e = entry(record);
    const int level = level_of(record);
    // Built before the record changes, so the log keeps the attempt that was just played and not
    // the next one.
    Json log_entry = {{"level", level},
                      {"attempt", attempt_of(record)},
                      {"result", won ? "won" : (draw ? "draw" : "lost")},
                      {"adv", std::string(e.adv)},
                      {"boss", std::string(e.boss)},
                      {"red_out", red_out},
                      {"red_total", red_total},
                      {"tier", ""},
                      {"coins", 0}};
    if (won) {
        const std::string t = tier(red_out, red_total, e.boss.empty() ? 0 : 1);
        const int coins = coins_of_tier(t);
        log_entry["tier"] = t;
        log_entry["coins"] = coins;
        record["coins"] = coins_of(record) + coins;
        array_at(record, "log").push_back(std::move(log_entry));
        // The last level leads straight to "won", with no offer, so no reward can push the run
        // past the ladder.
        if (level >= LEVELS - 1) {
            record["phase"] = "won";
        } else {
            // The phase must be set before offer runs, because offer reads it to decide between
            // recruits and items.
            record["phase"] = e.boss == "mini" ? "recruit" : "bonus";
            offer(record);
        }
        return record;
    }
    // A draw also moves to the next attempt, and so to a new level seed, but costs no life.
    record["attempt"] = attempt_of(record) + 1;
    int lives = lives_of(record);
    if (!draw) record["lives"] = --lives;
    array_at(record, "log").push_back(std::move(log_entry));
    // Losing with 1 life left gives 0 and ends the run; with 2 left, the level is played again.
    record["phase"] = lives <= 0 ? "lost" : "play";
    return record;
}

// Works once per run, from "lost", and not on a hardcore line. The attempt was already raised by
// the loss, so the level comes back with another seed.
RunRecord& KvRun::revive(RunRecord& record) {
    if (!record.is_object() || phase_of(record) != "lost" || revived(record) ||
        is_hardcore(line_of(record)))
        return record;
    record["lives"] = 1;
    record["phase"] = "play";
    record["revived"] = true;
    return record;
}

RunOffer KvRun::offer(RunRecord& record) {
    if (!record.is_object()) return Json::object();
    // Depends on the won level and its attempt, so offer must run before _next_level changes both.
    // The pool also depends on the roster or items held, so the same seed repeats an offer only
    // while those are unchanged.
    KvPrng rng = KvPrng::make(level_seed(record) ^ SALT_OFFER);
    const bool recruits = phase_of(record) == "recruit";
    std::vector<std::string> pool;
    int n = OFFER_SIZE;
    if (recruits) {
        const std::vector<std::string> roster = roster_of(record);
        std::vector<std::string> looks;
        for (const auto& r : KvRecruits::all()) {
            if (holds(roster, r.id())) continue;
            pool.push_back(r.id());
            if (KvRecruits::has_look(r.id())) looks.push_back(r.id());
        }
        // Recruits with a look displace the rest; the full pool is kept only when no remaining
        // recruit has one.
        if (!looks.empty()) pool = std::move(looks);
        if (!KvRecruits::choice_of_three()) n = 1;
    } else {
        const std::vector<std::string> held = items_of(record);
        const int lives = lives_of(record);
        // On a line that starts with a single life, the extra life is not offered at all.
        const bool lives_left = line_lives(line_of(record)) > 1;
        for (const auto& it : ITEMS) {
            // The life item is limited by the current lives and not by possession, so it can come
            // back; other items are offered until held.
            const bool ok =
                it.mod == "life" ? lives < LIVES_MAX && lives_left : !holds(held, it.id);
            if (ok) pool.emplace_back(it.id);
        }
    }
    // Draw by index, then list the picks in pool order.
    std::vector<size_t> left(pool.size());
    for (size_t i = 0; i < left.size(); ++i) left[i] = i;
    std::vector<bool> picked(pool.size(), false);
    // Draws without replacement: `left` holds the pool indices still available. From {0, 1, 2, 3},
    // a draw at 2 takes index 2 and leaves {0, 1, 3}; a draw at 2 then takes index 3. A pool
    // smaller than n is used up and gives fewer choices, and an empty one gives none, the case
    // skip_reward handles.
    for (int k = 0; k < n && !left.empty(); ++k) {
        const size_t at = static_cast<size_t>(rng.below(static_cast<int64_t>(left.size())));
        picked[left[at]] = true;
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
    }
    Json ids = Json::array();
    for (size_t i = 0; i < pool.size(); ++i)
        if (picked[i]) ids.push_back(pool[i]);
    RunOffer o = {{"choices", ids}};
    record["offer"] = o;
    return o;
}

// Outside the two reward phases the answer is empty, whatever the stored offer still holds.
std::vector<std::string> KvRun::choices(const RunRecord& record) {
    const std::string phase = phase_of(record);
    if (phase != "bonus" && phase != "recruit") return {};
    return texts_of(KvJson::get(KvJson::get(record, "offer"), "choices"));
}

void KvRun::_next_level(RunRecord& record) {
    record["level"] = level_of(record) + 1;
    record["attempt"] = 0;
    record["offer"] = Json::object();
    record["phase"] = "play";
    // Must follow the level change, since the team size comes from the new ladder row.
    fill_roster(record);
}

// Accepts only an id in the current offer and returns false, with the record unchanged, for any
// other. A success leaves the reward phase, so a second call cannot take another reward.
bool KvRun::choose(RunRecord& record, const std::string& id) {
    if (!record.is_object()) return false;
    const std::string phase = phase_of(record);
    if (phase != "bonus" && phase != "recruit") return false;
    if (!holds(choices(record), id)) return false;
    if (phase == "recruit") {
        // Added before _next_level, so the recruit fills a place that would otherwise go to a
        // "std".
        array_at(record, "roster").push_back(id);
    } else {
        array_at(record, "items").push_back(id);
        // The life takes effect here, once, up to LIVES_MAX; the item stays in the list as well.
        if (item(id).mod == "life") record["lives"] = std::min(lives_of(record) + 1, LIVES_MAX);
    }
    _next_level(record);
    return true;
}

// The way on when the offer came out empty, for instance when the held items leave nothing to
// give. It refuses while there is a choice to make.
bool KvRun::skip_reward(RunRecord& record) {
    if (!record.is_object()) return false;
    const std::string phase = phase_of(record);
    if ((phase != "bonus" && phase != "recruit") || !choices(record).empty()) return false;
    _next_level(record);
    return true;
}

RunRecord& KvRun::normalize(RunRecord& record) {
    if (!record.is_object() || record.empty()) return record;

    Json roster = Json::array();
    const Json& old_roster = KvJson::get(record, "roster");
    if (old_roster.is_array())
        for (const auto& v : old_roster) {
            const std::string id = KvJson::as_text(v);
            // An unknown recruit becomes "std" instead of being dropped, so the team keeps its
            // size.
            roster.push_back(id == "std" || recruit(id).empty() ? std::string("std") : id);
        }
    record["roster"] = roster;

    Json items = Json::array();
    std::vector<std::string> kept;
    for (const auto& id : items_of(record))
        if (!item(id).empty()) {
            items.push_back(id);
            kept.push_back(id);
        }
    // An older upgrade is carried over as the item "av-sifflet", unless that item is already held.
    // The old key is erased afterwards, so the conversion is not repeated.
    if (holds(texts_of(KvJson::get(record, "upgrades")), "coup_envoi") &&
        !holds(kept, "av-sifflet"))
        items.push_back("av-sifflet");
    record["items"] = items;
    record.erase("upgrades");

    const std::string phase = phase_of(record);
    const bool known = std::find(PHASES.begin(), PHASES.end(), phase) != PHASES.end();
    const bool legacy = phase == "reward" || phase == "upgrade";
    // Tested before the general older case, which would otherwise open a reward after the final
    // level.
    if (legacy && KvJson::as_int(KvJson::get(record, "level"), 0) >= LEVELS - 1) {
        // The won level was the final: the line is over, nothing is left to replay.
        record["phase"] = "won";
    } else if (legacy || (phase == "recruit" && choices(record).empty())) {
        // The reward kind is worked out again from the ladder row, then the offer is redrawn. This
        // relies on the roster and items repaired above, because offer leaves out what they hold.
        record["phase"] = entry(record).boss == "mini" ? "recruit" : "bonus";
        offer(record);
    } else if (!known) {
        // An unknown or missing phase resumes the run at its current level.
        record["phase"] = "play";
    }
    return record;
}

// Counts wins in the log, not the level reached, so a run started at a higher level is not
// credited with the levels it skipped.
int KvRun::levels_won(const RunRecord& record) {
    int n = 0;
    for (const auto& e : log_of(record))
        if (KvJson::get_text(e, "result") == "won") ++n;
    return n;
}

// A finished line gives "or" whatever the count; otherwise four wins give "metal" and fewer give
// "bois".
std::string KvRun::chest_kind(const RunRecord& record) {
    if (phase_of(record) == "won") return "or";
    return levels_won(record) >= 4 ? "metal" : "bois";
}
