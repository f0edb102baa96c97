// KvAdventure: the adversaries of run levels, their trophy marks and barks, the
// themed places, and the level configuration built from a run level's reference.
//
// Every run level is played in a themed place against a parody adversary that
// dresses the red team, taunts before a boss, comments on the match in short
// lines and has a last word at the end. `config_ref` turns a LevelRef into the
// AdventureConfig that the match and its screens read, and `apply_to_game`
// writes its computer settings and item effects into a new match. Barks are
// rationed by a per-match BarkMemo: a gap of moves between two lines, "lock"
// at most twice, "last_one" once. All the texts are French translation keys.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/run.h"

class KvGame;
struct MoveResult;

// AdventureConfig: the configuration of a run level, a JSON object; see run_config.
// It shares "adv", "boss", "ai", "ai_bonus", "ai_slip", "mice", "mods", "level",
// "attempt" and "seed" with the LevelRef it comes from, and the readers below
// serve both.
using AdventureConfig = Json;

struct KvColor {
    double r = 1, g = 1, b = 1;
    bool operator==(const KvColor&) const = default;
    Json to_json() const { return Json::array({r, g, b}); }
};

// A row of ADVERSARIES; the empty record has empty texts.
struct Adversary {
    std::string_view id;
    std::string_view skin;
    std::string_view name; // with its article
    std::string_view pronoun;
    KvColor color;
    std::string_view taunt;
    std::string_view line_lose; // said when the player wins
    std::string_view line_win;  // said when the player loses
    std::string_view crew;      // its trophy mark, empty for ordinary adversaries
    bool hallucinates = false;

    bool empty() const { return id.empty(); }
};

struct BossMark {
    std::string_view id;
    std::string_view boss;
    std::string_view name;
    std::string_view at; // "head_top", "back" or "torso"
    bool helmet = false;
};

// One adversary's lines per moment; an empty text is no line.
struct AdversaryBarks {
    using Lines = std::array<std::string_view, 2>;
    std::string_view adv;
    Lines out_him, out_you, lock, last_one, hallucinate;
};

// The theme's Terrain, as plain numbers.
struct ThemeTerrain {
    std::array<int, 4> pillars{};
    int pillar_count = 0;
    int pillar_phase = 0;
    double p_cheese = 0.55;
    int wall_gaps = 4;
    int cheese_wall = 5;
    Json to_json() const;
};

struct LevelTheme {
    std::string_view id;
    std::string_view name; // with its article
    std::string_view wall;
    KvColor tint;
    ThemeTerrain terrain;
};

// What the match screen keeps between two barks of one match.
struct BarkMemo {
    std::map<std::string, int> said;
    std::optional<int> at; // moves played at the last bark
    std::string moment;
};

class KvAdventure {
  public:
    static constexpr double P_CHEESE_REF = 0.55;
    static constexpr std::array<std::string_view, 5> BARK_MOMENTS{"out_him", "out_you", "lock",
                                                                  "last_one", "hallucinate"};
    static constexpr std::array<std::string_view, 2> BARK_BOSS_ONLY{"lock", "last_one"};
    static constexpr int BARK_GAP = 3;
    static constexpr int BARK_LOCK_MAX = 2;
    // Bounds on depth read from a stored level: a damaged save must not make the
    // computer search for ever. The ladders use 0 and 1.
    static constexpr int AI_BONUS_MIN = -20;
    static constexpr int AI_BONUS_MAX = 8;
    static constexpr int AI_MALUS_MAX = 100;
    static constexpr KvColor WHITE{1, 1, 1};

    static const std::array<Adversary, 16> ADVERSARIES;
    static const std::array<BossMark, 8> MARKS;
    static const std::array<AdversaryBarks, 16> BARKS;
    static const std::array<LevelTheme, 10> THEMES;
    static const ThemeTerrain TERRAIN_BASE;

    // Adversaries, marks and barks ----------------------------------------------------

    static const Adversary& adversary(std::string_view id);
    static const BossMark* mark(std::string_view id);
    // The adversary's skin when the skins file has it, else KvSkins::START.
    static std::string skin_of(std::string_view adv);
    // The boss mark the blue team wears: the last mark, in table order, that is owned.
    static std::string worn_mark(const std::vector<std::string>& owned);
    // The mark a won level gives: its boss's crew when not owned yet, else empty.
    static std::string mark_won(const AdventureConfig& cfg, const std::vector<std::string>& owned);
    static std::string bark_moment(const KvGame& game, const MoveResult& result, int human,
                                   const AdventureConfig& cfg,
                                   const std::map<std::string, int>& said);
    // The line to say after a move, or empty; counts it in the memo.
    static std::string bark(const KvGame& game, const MoveResult& result, int human,
                            const AdventureConfig& cfg, BarkMemo& memo);

    // Themes and the level configuration ---------------------------------------------

    static int theme_index(std::string_view theme_id);
    static int theme_count() { return static_cast<int>(THEMES.size()); }
    // The row's id; empty for an index out of the table.
    static std::string theme_id(int index);
    // run_config for a run level ("run" > 0), else an empty object.
    static AdventureConfig config_ref(const LevelRef& ref);
    static AdventureConfig run_config(const LevelRef& ref);
    // The wall art key of the ref's "theme"; empty when it is not a theme.
    static std::string wall_of(const Json& ref);
    // The tint of the ref's "theme"; white when it is not a theme.
    static KvColor tint_of(const Json& ref);
    static void apply_to_game(KvGame& game, const AdventureConfig& cfg);

    // Typed reads shared by LevelRef and AdventureConfig --------------------------------

    static bool is_run(const Json& ref);
    static std::string adv_of(const Json& ref);
    static std::string boss_of(const Json& ref);
    static std::string ai_of(const Json& ref); // default "easy"
    static int ai_bonus_of(const Json& ref);
    static int ai_slip_of(const Json& ref); // as stored, not limited to a percent
    // [blue, red]; [6, 6] when absent.
    static std::array<int, 2> mice_of(const Json& ref);
    // The mods object, or an empty one.
    static RunMods mods_of(const Json& ref);
    // The configuration's crew mark; empty for a LevelRef.
    static std::string crew_of(const AdventureConfig& cfg);
};
