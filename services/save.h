// Save: the player's one persistent document and every typed accessor over it.
//
// The document is one JSON object in korvane.json in the user data folder,
// read once, lazily, by the first accessor, and rewritten whole by every
// setter before it returns. A write goes to korvane.json.tmp, is flushed to
// stable storage, and only then replaces the main file, whose previous content
// becomes korvane.json.bak; a crash at any point leaves a loadable document.
// The loader falls back to the backup and then to a fresh document, moves a
// damaged file aside instead of overwriting it, and brings older documents up
// to date. Readers never fail: a missing key or a value of the wrong type
// reads as its default. Warnings name files, never a value of the document,
// which holds the account credential. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/game.h"
#include "core/grades.h"
#include "core/json.h"
#include "core/names.h"
#include "services/save_files.h"

class Save {
  public:
    static constexpr const char* PATH = "korvane.json";
    static constexpr const char* BAK = "korvane.json.bak";
    static constexpr const char* TMP_SUFFIX = ".tmp";
    static constexpr const char* DAMAGED_SUFFIX = ".damaged";
    // Damaged files kept side by side (".damaged", ".damaged.2", ...); the last name is reused.
    static constexpr int DAMAGED_KEPT = 20;
    static constexpr int SCHEMA = 1;

    static constexpr const char* MODES_INTRO = "modes_intro";
    static constexpr const char* NAME_ASKED = "name_asked";
    static constexpr const char* NAME_CHOSEN = "name_chosen";
    struct FlagDefault {
        std::string_view name;
        bool value;
    };
    static constexpr std::array<FlagDefault, 3> FLAG_DEFAULTS{
        {{"sound", true}, {"haptics", true}, {"fast", false}}};
    static constexpr std::array<std::string_view, 5> HALL_MODES{"aventure", "hardcore", "libre",
                                                                "casse_tete", "en_ligne"};
    static constexpr std::array<std::string_view, 3> OUTCOMES{"w", "l", "d"};
    static constexpr int64_t RANKED_START = 1000;
    static constexpr int64_t RANKED_STEP = 16;
    static constexpr int64_t TESTER_COINS = 1000000;
    static constexpr int64_t ACCOUNT_RANK_START = 1000;
    static constexpr size_t ID_LEN = 32;
    static constexpr size_t TOKEN_LEN = 32;

    // Set-up -----------------------------------------------------------------

    // The user data folder; the document is loaded again from there on next use.
    // An empty folder is the current directory.
    static void set_folder(const std::string& folder);
    static const std::string& folder();
    // The file operations; null restores the real ones.
    static void set_files(std::shared_ptr<SaveFiles> files);
    // The clock behind local dates (Unix seconds); null restores the system clock.
    static void set_clock(std::function<int64_t()> now);
    // folder + "/" + name.
    static std::string file_path(const std::string& name);

    // Document ---------------------------------------------------------------

    static Json fresh();
    // Stamps schema into data and writes it to path through path.tmp, keeping
    // the previous file as path.bak. False, with a warning, on any failure.
    static bool write_atomic(const std::string& path, Json& data);
    // 32 lowercase hexadecimal digits, made from a secure random source on first need.
    static std::string install_id();
    // The first seven digits of the install id as a number: the seed of the team names.
    static int64_t team_seed();

    // Settings ---------------------------------------------------------------

    static bool flag(std::string_view name, bool def = true);
    static void set_flag(std::string_view name, bool value);
    static std::string text(std::string_view name, const std::string& def = "");
    static void set_text(std::string_view name, const std::string& value);
    static std::string lang();
    static void set_lang(const std::string& code);
    static std::string skin();
    static bool set_skin(const std::string& id);
    static std::string hall_mode();
    static void set_hall_mode(const std::string& mode);
    static std::string run_line();
    static std::string hall_line();
    static void set_hall_line(const std::string& id);
    static bool hardcore_open();
    static std::string ads_consent();
    static void set_ads_consent(const std::string& value);

    static bool tutorial_done();
    static void set_tutorial_done(bool value);

    // Lines and runs ---------------------------------------------------------

    static std::vector<std::string> lines_beaten();
    static bool line_open(const std::string& id);
    // The run of run_line(), repaired; {} when there is none.
    static Json run();
    static void set_run(const Json& record);
    static void clear_run();
    // {"best", "won", "played"}.
    static Json run_stats();
    static void record_run_end(const Json& record);
    static void uncount_run_end();
    static int64_t progress_best(const std::string& story);
    static int64_t progress_sent(const std::string& story);
    static void set_progress_sent(const std::string& story, int64_t level);

    // Game in progress -------------------------------------------------------

    static GameRecord current();
    static void set_current(const GameRecord& record);
    static void clear_current();

    // Chests and coins -------------------------------------------------------

    static std::vector<std::string> chests_pending();
    static void add_chest(const std::string& kind);
    // The oldest chest (kind empty) or the first of that kind, removed; "" when none.
    static std::string take_chest(const std::string& kind = "");
    static int64_t coins();
    // Never takes the balance below zero.
    static void add_coins(int64_t n);
    static bool spend_coins(int64_t n);
    static bool grant_tester_coins();

    // Collection -------------------------------------------------------------

    // Skins, cosmetic items and trophy marks alike, without retired skins.
    static std::vector<std::string> unlocked_skins();
    static void unlock_skin(const std::string& id);
    // {"casque", "tenue", "accessoire"} worn by team 0 or 1.
    static Json cosmetics(int team);
    static void set_cosmetic(int team, const std::string& slot, const std::string& id);
    static std::vector<std::string> puzzles_solved();
    // True (and written) only for a new, non-empty id.
    static bool puzzle_solved(const std::string& id);
    static bool discover(const std::string& kind, const std::string& id);
    static std::vector<std::string> discovered(const std::string& kind);

    // Results ----------------------------------------------------------------

    // {"w", "l", "d"} against the computer at one difficulty.
    static Json stats(const std::string& difficulty);
    static void record(const std::string& difficulty, const std::string& outcome);
    static int64_t games_played();
    // {"pts", "w", "l", "d"}.
    static Json ranked();
    static void record_ranked(const std::string& outcome);
    // Counts a ranked win on today's local date; today's count.
    static int64_t record_ranked_win();
    static const GradeInfo& rank_tier(int64_t pts);
    static int64_t ad_chest_day();
    static void set_ad_chest_day(int64_t day);

    // Account ----------------------------------------------------------------

    static std::string account_session();
    static void set_account_session(const std::string& session);
    static int64_t account_id();
    static void set_account_id(int64_t id);
    static std::string account_name();
    static void set_account_name(const std::string& name);
    static int64_t account_rank();
    static void set_account_rank(int64_t rank);
    // Checks the name; a passing one is stored tidied and marked as chosen.
    static NameCheck choose_account_name(const std::string& name);
    static bool name_chosen();
    // "Joueur " and four digits: the name the server gives new accounts.
    static bool is_default_name(std::string_view name);
    // Adopts the server's name unless the player chose one; whether it did.
    static bool take_site_name(const std::string& name);
    static std::string online_token();
    static void set_online_token(const std::string& token);
    static bool tester();
    static void set_tester(bool value);
    static Json adventure_progress();

    // Team names ---------------------------------------------------------------

    // The name of a standard operator or a recruit; "" for an unknown key.
    static std::string member_name(const std::string& key);
    static NameCheck set_member_name(const std::string& key, const std::string& name);

  private:
    static inline bool _loaded = false;
    static inline Json _doc = Json::object();
    // The main file failed to load and is still in place: the next write must
    // not rotate it over the backup.
    static inline bool _skip_rotation = false;

    static void _load();
    static bool _write();
    static void _move_aside(const std::string& path);
    static void _migrate_tutorial_done();
    static void _ensure_team();
    static const Json& _settings();
    static Json& _settings_mut();
    static Json& _object_at(const char* key);
    static Json& _array_at(Json& parent, const char* key);
    static std::string _run_key(const std::string& line);
    static std::string _today();
};
