// KvRun: the run, the game's campaign of eight levels against a ladder of adversaries.
//
// The fixed content (the four lines with their ladders, the stories, the bonus
// items, tiers and coins) sits in constant tables; the run record that moves
// through the levels is a JSON object of the save, changed in place by the
// static functions below and never stored here. Every reader of a record takes
// a missing or ill-typed key as its default and clamps numbers, so a damaged
// save cannot push a level or a seed out of range. Everything a level needs to
// be rebuilt (its seed, terrain, computer settings and item effects) goes into
// its LevelRef, which the match keeps in its GameRecord.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/text_pair.h"

class RecruitRecord;

// RunRecord: one run in progress ("v", "line", "seed", "level", "attempt", "lives",
// "roster", "items", "phase", "offer", "coins", "log", "revived").
using RunRecord = Json;
// LevelRef: one run level's reference ("run", "line", "level", "attempt", "seed",
// "theme", "ai", "ai_bonus", "adv", "ai_slip", "boss", "mice", "terrain", "mods", "place").
using LevelRef = Json;
// RunMods: the effects of the held items ("blue_first", "ignore_opp_lock", "ai_malus").
using RunMods = Json;
// RunOffer: {"choices": [ids]}.
using RunOffer = Json;

// One level of a ladder. A zero ai_slip or density stands for an absent key.
struct LadderEntry {
    int mice = 3;
    std::string_view theme;
    std::string_view place; // replaces the theme's name when not empty
    std::string_view ai;
    int ai_bonus = 0;
    int ai_slip = 0;
    std::string_view adv;
    std::string_view boss; // "mini", "final" or empty
    int gaps = 4;
    int density = 0;
};

struct RunLine {
    std::string_view id;
    std::string_view name; // the story's title, a translation key
    std::string_view story;
    std::string_view color;
    int lives = 3;
    bool hardcore = false;
    std::string_view after; // the line to beat first; empty for the first line
    std::array<LadderEntry, 8> ladder;
};

// A bonus item; the empty record has empty texts.
struct RunItem {
    std::string_view id;
    std::string_view name; // translation key
    std::string_view rarity;
    std::string_view mod;
    std::string_view desc; // translation key

    bool empty() const { return id.empty(); }
};

class KvRun {
  public:
    static constexpr int LEVELS = 8;
    static constexpr int LIVES = 3;
    static constexpr int LIVES_MAX = 5;
    static constexpr int MICE_MIN = 3;
    static constexpr int MICE_MAX = 10;
    static constexpr int SLIP_SOMETIMES = 40;
    static constexpr int64_t SALT_TERRAIN = 8275105;
    static constexpr int64_t SALT_OFFER = 1048133;
    static constexpr int64_t SEED_MASK = 2147483647;
    static constexpr int OFFER_SIZE = 3;
    static constexpr const char* TO_NEW = "new";
    static constexpr const char* TO_TEAM = "team";
    static constexpr const char* TO_YOU = "you";
    static constexpr std::array<std::string_view, 2> SWITCHES{"blue_first", "ignore_opp_lock"};
    static constexpr std::array<std::string_view, 2> STORIES{"brasko", "ouvertia"};
    static constexpr std::array<std::string_view, 3> TIERS{"bronze", "argent", "or"};
    static constexpr std::array<int, 3> COINS{5, 10, 20}; // per tier, in TIERS order
    static constexpr std::array<std::string_view, 5> PHASES{"play", "bonus", "recruit", "won",
                                                            "lost"};

    static const std::array<std::vector<int>, 3> PILLAR_SETS;
    static const std::array<RunLine, 4> LINES;
    static const std::array<RunItem, 4> ITEMS;

    // Lookups over the tables ----------------------------------------------------

    // The line's row; an id that is not a line gives nullptr.
    static const RunLine* line(std::string_view id);
    // An unknown line reads as "brasko".
    static std::string story_of(std::string_view line_id);
    static bool is_hardcore(std::string_view line_id);
    static std::string line_for(std::string_view story, bool hardcore);
    static bool line_open(std::string_view line_id, const std::vector<std::string>& beaten,
                          bool tester = false);
    static int line_lives(std::string_view line_id);
    static const std::array<LadderEntry, 8>& ladder(const RunRecord& record);
    // The entry of the record's level, the level clamped to the ladder.
    static const LadderEntry& entry(const RunRecord& record);
    static const RunItem& item(std::string_view id);
    static const RecruitRecord& recruit(std::string_view id);
    // TO_NEW, TO_YOU or TO_TEAM: where a chosen reward goes.
    static std::string bonus_to(std::string_view id);
    // COINS of a tier id; 0 for any other text.
    static int coins_of_tier(std::string_view tier);

    // Typed reads of a record; a LevelRef shares the first five -------------------

    // The stored line when it is a text, else "brasko".
    static std::string line_of(const Json& record);
    static int level_of(const Json& record);   // 0..7, default 0
    static int attempt_of(const Json& record); // >= 0, default 0
    static int64_t seed_of(const Json& record);
    static int lives_of(const RunRecord& record); // default LIVES
    static std::string phase_of(const RunRecord& record);
    static int64_t coins_of(const RunRecord& record);
    static std::vector<std::string> roster_of(const RunRecord& record);
    static std::vector<std::string> items_of(const RunRecord& record);
    // The log array, or an empty array.
    static const Json& log_of(const RunRecord& record);
    static bool revived(const RunRecord& record);

    // The lifecycle -----------------------------------------------------------------

    static RunRecord new_run(int64_t seed, int start_level = 0,
                             const std::string& line_id = "brasko");
    // Pads the roster with "std" up to the level's mice; never removes.
    static void fill_roster(RunRecord& record);
    // In 0..SEED_MASK; the sum is taken in 64 bits before the mask.
    static int64_t level_seed(const RunRecord& record);
    static LevelRef level_ref(const RunRecord& record);
    static RunMods mods(const RunRecord& record);
    // A theme's cheese base, a ladder's density and a terrain noise, as a probability.
    static double cheese_rate(double base, int density, int noise);
    // The computer of a level: {"adv", "ai", "ai_bonus", "ai_slip", "ai_malus"}.
    static Json rule_lines(const Json& entry);
    static TextPair depth_line(int depth, bool she = false);
    static std::string tier(int red_out, int red_total, int bonus = 0);
    static RunRecord& finish_level(RunRecord& record, bool won, bool draw, int red_out,
                                   int red_total);
    static RunRecord& revive(RunRecord& record);
    // Draws the reward offer of the won level and stores it in the record.
    static RunOffer offer(RunRecord& record);
    // The offered ids in phases "bonus" and "recruit", else none.
    static std::vector<std::string> choices(const RunRecord& record);
    static bool choose(RunRecord& record, const std::string& id);
    // Moves a run whose reward offer came out empty on to its next level, as
    // choose would after a choice; only in "bonus" or "recruit" with no choices.
    static bool skip_reward(RunRecord& record);
    // Repairs a stored record; an empty record is returned unchanged.
    static RunRecord& normalize(RunRecord& record);
    static int levels_won(const RunRecord& record);
    static std::string chest_kind(const RunRecord& record);

  private:
    static void _next_level(RunRecord& record);
};
