/*
 * Holds the player's whole state as one JSON document in memory and writes it back to disk as it
 * changes. The first access goes through _load(), which reads the main file or else the backup,
 * moves damaged files aside and fills in what later code relies on. Getters tolerate missing or
 * mistyped values and return defaults; setters edit the document and call _write(), which replaces
 * the whole file through a temporary one. The folder, file access and clock are process-wide and
 * replaceable. Nothing here locks, so calls must not overlap between threads.
 */
#include "services/save.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <random>

#include "core/cosmetics.h"
#include "core/log.h"
#include "core/recruits.h"
#include "core/run.h"
#include "core/skins.h"
#include "platform/device/files.h"
#include "services/run_progress.h"
#include "services/store_build.h"
#include "services/t.h"

namespace {

// A function-local static exists from its first use, so a call made while other statics are being
// set up still finds a valid object.
std::shared_ptr<SaveFiles>& files() {
    static std::shared_ptr<SaveFiles> f = std::make_shared<SaveFiles>();
    return f;
}

std::string& folder_ref() {
    static std::string f;
    return f;
}

std::function<int64_t()>& clock_ref() {
    static std::function<int64_t()> c;
    return c;
}

int64_t now_seconds() {
    if (clock_ref()) return clock_ref()();
    return static_cast<int64_t>(std::time(nullptr));
}

// The stored order of keys means nothing on disk: the file lists them sorted.
nlohmann::json sorted(const Json& v) {
    // The rebuild itself does the sorting, since nlohmann::json keeps its object keys in a
    // std::map: b, a comes out as a, b. Arrays keep their order, and kinds not listed here become
    // null.
    switch (v.type()) {
    case Json::value_t::object: {
        nlohmann::json out = nlohmann::json::object();
        for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = sorted(it.value());
        return out;
    }
    case Json::value_t::array: {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& x : v) out.push_back(sorted(x));
        return out;
    }
    case Json::value_t::string:
        return v.get_ref<const std::string&>();
    case Json::value_t::boolean:
        return v.get<bool>();
    case Json::value_t::number_integer:
        return v.get<int64_t>();
    case Json::value_t::number_unsigned:
        return v.get<uint64_t>();
    case Json::value_t::number_float:
        return v.get<double>();
    default:
        return nullptr;
    }
}

// With the replace handler, bytes that are not valid UTF-8 are written as U+FFFD; the default
// handler would throw and one bad text would stop the whole save.
std::string dump_sorted(const Json& v) {
    return sorted(v).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// A file's object, or an empty object when it is missing or does not hold a
// non-empty object; bad tells whether a file was there but unusable.
Json read_object(const std::string& path, bool& bad) {
    std::string text;
    SaveFiles::ReadResult r = files()->read(path, text);
    bad = false;
    if (r == SaveFiles::ReadResult::MISSING) return Json::object();
    // ok stays false when the read failed for a reason other than a missing file, so that case
    // counts as unusable too.
    bool ok = false;
    Json v = r == SaveFiles::ReadResult::OK ? KvJson::parse(text, &ok) : Json();
    if (!ok || !v.is_object() || v.empty()) {
        bad = true;
        return Json::object();
    }
    return v;
}

bool is_lower_hex(const std::string& s, size_t len) {
    if (s.size() != len) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// 16 bytes make 32 hex digits, so any other length means the source failed. The digits are lower
// case because is_lower_hex() refuses an id with capitals.
std::string new_install_id() {
    std::string id = Files::secure_random_hex(16);
    if (id.size() == 32) return id;
    // The secure source failed: the kernel's generator through another door.
    static const char* HEX = "0123456789abcdef";
    id.clear();
    try {
        std::random_device rd;
        for (int i = 0; i < 32; ++i) id += HEX[rd() & 15];
    } catch (...) {
        for (int i = 0; i < 32; ++i) id += HEX[std::rand() & 15];
    }
    return id;
}

bool non_empty_container(const Json& v) {
    return (v.is_object() || v.is_array()) && !v.empty();
}

// Entries that are not texts are skipped; order and duplicates are kept.
std::vector<std::string> texts_of(const Json& list) {
    std::vector<std::string> out;
    if (!list.is_array()) return out;
    for (const auto& x : list)
        if (x.is_string()) out.push_back(x.get<std::string>());
    return out;
}

bool contains(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Counts and balances stay far from the int64 limits, so sums never overflow.
constexpr int64_t COUNT_MAX = INT64_MAX / 4;

int64_t clamp_count(const Json& v) {
    return KvJson::as_int_clamped(v, 0, -COUNT_MAX, COUNT_MAX);
}

// An addition can only overflow when both signs agree, so the sign of b tells which limit was
// passed. The clamp then brings the result back to the range of a count, ready for the next sum.
int64_t saturating_add(int64_t a, int64_t b) {
    int64_t out;
    if (__builtin_add_overflow(a, b, &out)) out = b > 0 ? INT64_MAX : INT64_MIN;
    return std::clamp(out, -COUNT_MAX, COUNT_MAX);
}

// Used both as a run line and as a story id, and the fallback wherever a stored one is unknown or
// closed.
const char* FIRST_LINE = "brasko";

bool is_story(const std::string& id) {
    return std::find(KvRun::STORIES.begin(), KvRun::STORIES.end(), id) != KvRun::STORIES.end();
}
} // namespace

// Set-up ----------------------------------------------------------------------

void Save::set_folder(const std::string& folder) {
    // "/data//" becomes "/data", while a lone "/" is kept. Resetting _loaded makes the next access
    // read from the new folder; the document in memory is dropped without being written.
    folder_ref() = folder;
    while (folder_ref().size() > 1 && folder_ref().back() == '/') folder_ref().pop_back();
    _loaded = false;
    _doc = Json::object();
    _skip_rotation = false;
}

const std::string& Save::folder() {
    return folder_ref();
}

// Null puts back a plain SaveFiles. A document already loaded stays in memory; set_folder() is
// what forces a new read.
void Save::set_files(std::shared_ptr<SaveFiles> f) {
    files() = f ? std::move(f) : std::make_shared<SaveFiles>();
}

void Save::set_clock(std::function<int64_t()> now) {
    clock_ref() = std::move(now);
}

std::string Save::file_path(const std::string& name) {
    if (folder_ref().empty()) return name;
    if (folder_ref() == "/") return "/" + name;
    return folder_ref() + "/" + name;
}

// Document --------------------------------------------------------------------

Json Save::fresh() {
    // There is no team in it, so _ensure_team() completes and writes this document during the same
    // load.
    return Json{{"settings", Json{{"skin", KvSkins::NEW_PLAYER}, {MODES_INTRO, true}}}};
}

// The order keeps a whole file on disk: the new content goes to the temporary file first, then the
// old file becomes .bak, then the temporary one takes its place. A stop between the two renames
// leaves no main file, and _load() then reads .bak. The caller's data is changed too: it gains
// "schema", and becomes an object if it was not one.
bool Save::write_atomic(const std::string& path, Json& data) {
    if (!data.is_object()) data = Json::object();
    data["schema"] = SCHEMA;
    const std::string tmp = path + TMP_SUFFIX;
    const std::string bak = path + ".bak";
    // "a/b" gives "a", "/b" gives "/", and a bare "b" gives an empty folder, for which none is
    // made.
    size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? ""
                            : slash == 0               ? "/"
                                                       : path.substr(0, slash);
    SaveFiles& f = *files();

    if (!dir.empty()) f.make_folder(dir);
    if (!f.write_whole(tmp, dump_sorted(data))) {
        KvLog::warn("Save: cannot write " + tmp);
        // Neither the main file nor the backup has been touched yet, so only the partial temporary
        // file has to go.
        f.remove(tmp);
        return false;
    }
    // When a damaged main file could not be moved aside, rotating it would put it over a backup
    // that may be good. It is then replaced directly by the rename below.
    if (f.exists(path) && !(_skip_rotation && path == file_path(PATH))) {
        f.remove(bak);
        if (!f.rename(path, bak)) KvLog::warn("Save: cannot keep " + path + ".bak");
    }
    // If this fails after the rotation, .bak holds the previous content. The next write finds no
    // main file, so it skips the rotation and leaves that backup alone.
    if (!f.rename(tmp, path)) {
        KvLog::warn("Save: cannot rename " + tmp);
        return false;
    }
    // A rename is sure to survive a power cut only once the folder holding the name is synced.
    f.sync_folder(dir);
    // The main file is whole again, so the next write may rotate it.
    if (path == file_path(PATH)) _skip_rotation = false;
    return true;
}

bool Save::_write() {
    return write_atomic(file_path(PATH), _doc);
}

void Save::_move_aside(const std::string& path) {
    // A file moved aside before may be the only copy of older progress: keep it too.
    std::string aside = path + DAMAGED_SUFFIX;
    // The plain suffix is tried first, then ".2", ".3" and so on. The name numbered DAMAGED_KEPT
    // is used without testing for it, which bounds how many files pile up.
    for (int n = 2; n <= DAMAGED_KEPT && files()->exists(aside); ++n)
        aside = path + DAMAGED_SUFFIX + "." + std::to_string(n);
    if (files()->rename(path, aside)) {
        KvLog::warn("Save: damaged file moved to " + aside);
    } else {
        KvLog::warn("Save: cannot move damaged file " + path);
        if (path == file_path(PATH)) _skip_rotation = true;
    }
}

void Save::_load() {
    if (_loaded) return;
    // Set before the work: _ensure_team() can reach install_id(), which calls _load() again and
    // would otherwise recurse without end.
    _loaded = true;
    _skip_rotation = false;
    const std::string main_path = file_path(PATH);
    const std::string bak_path = file_path(BAK);
    bool main_bad = false;
    bool bak_bad = false;
    Json doc = read_object(main_path, main_bad);
    // The backup is read only when the main file gave nothing, so a bad backup beside a good main
    // file goes unnoticed and untouched.
    if (doc.empty()) doc = read_object(bak_path, bak_bad);
    // A damaged file is kept for the player, never written over.
    if (main_bad) _move_aside(main_path);
    // Moving files aside comes before the two steps below, since both may write the main file.
    if (bak_bad) _move_aside(bak_path);
    _doc = doc.empty() ? fresh() : std::move(doc);
    _migrate_tutorial_done();
    _ensure_team();
}

// Any trace of play counts as having done the tutorial: a non-empty "stats", "stars" or "ranked",
// or the mere presence of "current". It runs at each load, so a stored false turns true again once
// such a trace exists.
void Save::_migrate_tutorial_done() {
    if (KvJson::get_bool(_doc, "tutorial_done", false)) return;
    if (non_empty_container(KvJson::get(_doc, "stats")) ||
        non_empty_container(KvJson::get(_doc, "stars")) ||
        non_empty_container(KvJson::get(_doc, "ranked")) || _doc.contains("current")) {
        _doc["tutorial_done"] = true;
        _write();
    }
}

// Gives each standard member a name, numbered 1 to STD_MAX, without touching those already named.
// Member k takes drawn[k - 1] whichever others are missing, so the same seed gives the same member
// the same name.
void Save::_ensure_team() {
    auto key_of = [](int k) { return std::string(KvNames::STD) + std::to_string(k); };
    auto named = [&](int k) {
        const Json& v = KvJson::get(KvJson::get(_doc, "equipe"), key_of(k).c_str());
        return v.is_string() && !v.get_ref<const std::string&>().empty();
    };
    bool changed = !KvJson::get(_doc, "equipe").is_object();
    // Stays true only when no name is missing; the draw and the filling loop are then both
    // skipped.
    bool all_named = true;
    for (int k = 1; k <= KvNames::STD_MAX && all_named; ++k) all_named = named(k);
    // The seed comes from the install id, so a lost name comes back the same. It is
    // drawn before the team is held, as reading the seed may add to the document.
    std::vector<std::string> drawn;
    if (!all_named) drawn = KvNames::draw(team_seed(), KvNames::STD_MAX);
    if (changed) _doc["equipe"] = Json::object();
    // Filled in place: the stored names are never copied.
    Json& team = _doc["equipe"];
    for (int k = 1; k <= KvNames::STD_MAX && !all_named; ++k) {
        if (named(k)) continue;
        // A draw shorter than the team leaves the remaining members unnamed rather than reading
        // past its end.
        if (drawn.size() < static_cast<size_t>(k)) break;
        team[key_of(k)] = drawn[static_cast<size_t>(k - 1)];
        changed = true;
    }
    // Written only after a change, so an ordinary load with a full team costs no disk write.
    if (changed) _write();
}

std::string Save::install_id() {
    _load();
    std::string id = KvJson::get_text(_doc, "install_id");
    // Anything but ID_LEN lower-case hex digits is replaced by a new id, written at once so that
    // later starts find the same one.
    if (is_lower_hex(id, ID_LEN)) return id;
    id = new_install_id();
    _doc["install_id"] = id;
    _write();
    return id;
}

int64_t Save::team_seed() {
    int64_t seed = 0;
    // Seven hex digits are 28 bits, so the seed is at most 268435455. An id starting "0000a1f"
    // gives 10 * 256 + 1 * 16 + 15 = 2591. The arithmetic relies on install_id() returning
    // lower-case hex only.
    for (char c : install_id().substr(0, 7)) seed = seed * 16 + (c <= '9' ? c - '0' : c - 'a' + 10);
    return seed;
}

const Json& Save::_settings() {
    // Returned by reference, so it has to outlive the call; a temporary would dangle.
    static const Json empty = Json::object();
    const Json& s = KvJson::get(_doc, "settings");
    return s.is_object() ? s : empty;
}

Json& Save::_settings_mut() {
    return _object_at("settings");
}

// Creates the object when missing and replaces a value of another type. Use the reference before
// adding another top-level key, since that may move the stored values.
Json& Save::_object_at(const char* key) {
    Json& v = _doc[key];
    if (!v.is_object()) v = Json::object();
    return v;
}

Json& Save::_array_at(Json& parent, const char* key) {
    Json& v = parent[key];
    if (!v.is_array()) v = Json::array();
    return v;
}

// Settings --------------------------------------------------------------------

bool Save::flag(std::string_view name, bool def) {
    _load();
    auto it = _settings().find(std::string(name));
    if (it != _settings().end() && it->is_boolean()) return it->get<bool>();
    // The table is consulted before def, so def only matters for a name that FLAG_DEFAULTS does
    // not list. A stored value that is not a boolean is ignored.
    for (const auto& d : FLAG_DEFAULTS)
        if (d.name == name) return d.value;
    return def;
}

void Save::set_flag(std::string_view name, bool value) {
    _load();
    _settings_mut()[std::string(name)] = value;
    _write();
}

std::string Save::text(std::string_view name, const std::string& def) {
    _load();
    auto it = _settings().find(std::string(name));
    if (it != _settings().end() && it->is_string()) return it->get<std::string>();
    return def;
}

void Save::set_text(std::string_view name, const std::string& value) {
    _load();
    _settings_mut()[std::string(name)] = value;
    _write();
}

std::string Save::lang() {
    return text("lang");
}

void Save::set_lang(const std::string& code) {
    set_text("lang", code);
}

std::string Save::skin() {
    _load();
    std::string id = KvSkins::replaced(text("skin"));
    // Without a usable skin id, the settings "look" and "ouvriere" choose between two ids.
    if (id.empty() && text("look") == "ouvrier")
        id = flag("ouvriere", false) ? "ouvriere" : "ouvrier";
    // The fallback is only returned, not stored, so the saved choice takes effect again once it is
    // unlocked.
    return KvSkins::is_unlocked(id, unlocked_skins()) ? id : std::string(KvSkins::START);
}

bool Save::set_skin(const std::string& id) {
    _load();
    if (!KvSkins::is_unlocked(id, unlocked_skins())) return false;
    set_text("skin", id);
    return true;
}

std::string Save::hall_mode() {
    return text("hall_mode");
}

void Save::set_hall_mode(const std::string& mode) {
    _load();
    // An unknown mode is stored as an empty text.
    bool known = std::find(HALL_MODES.begin(), HALL_MODES.end(), mode) != HALL_MODES.end();
    _settings_mut()["hall_mode"] = known ? mode : std::string();
    // These two modes also select the matching line of the current story, so the run shown follows
    // the mode; other modes leave "run_line" alone.
    if (mode == "aventure" || mode == "hardcore")
        _settings_mut()["run_line"] = KvRun::line_for(hall_line(), mode == "hardcore");
    _write();
}

std::string Save::run_line() {
    _load();
    std::string id = text("run_line", FIRST_LINE);
    if (KvRun::line(id) == nullptr) id = FIRST_LINE;
    // A closed hardcore line falls back to the normal line of the same story, and if that is
    // closed too, to FIRST_LINE. The stored setting is not changed.
    if (line_open(id)) return id;
    std::string normal = KvRun::line_for(KvRun::story_of(id), false);
    return line_open(normal) ? normal : FIRST_LINE;
}

std::string Save::hall_line() {
    _load();
    std::string id = text("hall_line", FIRST_LINE);
    if (!is_story(id)) id = FIRST_LINE;
    // A story counts as open when its normal line is, whatever the state of its hardcore line.
    return line_open(KvRun::line_for(id, false)) ? id : FIRST_LINE;
}

void Save::set_hall_line(const std::string& id) {
    _load();
    // Read before "run_line" is overwritten, so changing story keeps the normal or hardcore
    // choice.
    bool hardcore = KvRun::is_hardcore(text("run_line", FIRST_LINE));
    _settings_mut()["hall_line"] = is_story(id) ? id : std::string(FIRST_LINE);
    // hall_line() is asked again instead of using id, so a story that is still closed selects a
    // line of FIRST_LINE. run_line() later checks whether a hardcore choice is open.
    _settings_mut()["run_line"] = KvRun::line_for(hall_line(), hardcore);
    _write();
}

bool Save::hardcore_open() {
    return line_open(KvRun::line_for(hall_line(), true));
}

std::string Save::ads_consent() {
    return text("ads_consent");
}

void Save::set_ads_consent(const std::string& value) {
    set_text("ads_consent", value);
}

bool Save::tutorial_done() {
    _load();
    return KvJson::get_bool(_doc, "tutorial_done", false);
}

void Save::set_tutorial_done(bool value) {
    _load();
    _doc["tutorial_done"] = value;
    _write();
}

// Lines and runs --------------------------------------------------------------

std::vector<std::string> Save::lines_beaten() {
    _load();
    std::vector<std::string> out = texts_of(KvJson::get(_doc, "lines_won"));
    // "hardcore_open" counts as a win on FIRST_LINE even when "lines_won" does not list it.
    if (KvJson::get_bool(_doc, "hardcore_open", false) && !contains(out, FIRST_LINE))
        out.push_back(FIRST_LINE);
    return out;
}

bool Save::line_open(const std::string& id) {
    return KvRun::line_open(id, lines_beaten(), tester());
}

// Each line keeps its own run: "run" for FIRST_LINE, and for a line "x" the key "run_x".
std::string Save::_run_key(const std::string& line) {
    return line == FIRST_LINE ? "run" : "run_" + line;
}

Json Save::run() {
    _load();
    const Json& r = KvJson::get(_doc, _run_key(run_line()).c_str());
    if (!r.is_object() || r.empty()) return Json::object();
    // normalize() works on a copy, so reading a run does not alter the document.
    Json copy = r;
    return KvRun::normalize(copy);
}

void Save::set_run(const Json& record) {
    _load();
    // The record's own line picks the slot, not the selected one; clear_run(), by contrast, erases
    // the run of the selected line.
    std::string line = KvJson::get_text(record, "line", FIRST_LINE);
    _doc[_run_key(line)] = record.is_object() ? record : Json::object();
    // Only hardcore runs outside tester mode count, and the best never goes down: with 5 stored, a
    // new run at level 2 leaves 5. RunProgress::push() later compares this number with
    // "progress_sent".
    if (KvRun::is_hardcore(line) && !tester()) {
        std::string story = KvRun::story_of(line);
        Json& best = _object_at("progress_best");
        int64_t have = clamp_count(KvJson::get(best, story.c_str()));
        best[story] = std::max<int64_t>(have, RunProgress::reached(record));
    }
    _write();
}

void Save::clear_run() {
    _load();
    _doc.erase(_run_key(run_line()));
    _write();
}

Json Save::run_stats() {
    _load();
    const Json& s = KvJson::get(_doc, "run_stats");
    // All three numbers are present whatever is stored, so callers may read them as integers
    // without a check.
    return Json{{"best", clamp_count(KvJson::get(s, "best"))},
                {"won", clamp_count(KvJson::get(s, "won"))},
                {"played", clamp_count(KvJson::get(s, "played"))}};
}

void Save::record_run_end(const Json& record) {
    _load();
    Json s = run_stats();
    s["best"] = std::max(s["best"].get<int64_t>(), static_cast<int64_t>(KvRun::levels_won(record)));
    if (KvJson::get_text(record, "phase") == "won") {
        s["won"] = saturating_add(s["won"].get<int64_t>(), 1);
        std::string line = KvJson::get_text(record, "line", FIRST_LINE);
        // Starting from lines_beaten() carries a win known only through "hardcore_open" into the
        // stored list, and the test below keeps a line from being listed twice.
        std::vector<std::string> beaten = lines_beaten();
        if (!contains(beaten, line)) beaten.push_back(line);
        _doc["lines_won"] = beaten;
        if (line == FIRST_LINE) _doc["hardcore_open"] = true;
    }
    s["played"] = saturating_add(s["played"].get<int64_t>(), 1);
    _doc["run_stats"] = s;
    _write();
}

void Save::uncount_run_end() {
    _load();
    Json s = run_stats();
    // Takes back the played count alone, not below 0; "best" and "won" keep what record_run_end()
    // gave them.
    s["played"] = std::max<int64_t>(0, s["played"].get<int64_t>() - 1);
    _doc["run_stats"] = s;
    _write();
}

int64_t Save::progress_best(const std::string& story) {
    _load();
    return clamp_count(KvJson::get(KvJson::get(_doc, "progress_best"), story.c_str()));
}

int64_t Save::progress_sent(const std::string& story) {
    _load();
    return clamp_count(KvJson::get(KvJson::get(_doc, "progress_sent"), story.c_str()));
}

void Save::set_progress_sent(const std::string& story, int64_t level) {
    _load();
    _object_at("progress_sent")[story] = level;
    _write();
}

// Game in progress ------------------------------------------------------------

GameRecord Save::current() {
    _load();
    const Json& c = KvJson::get(_doc, "current");
    // A record without "seed" counts as no game in progress.
    return KvJson::has(c, "seed") ? c : Json::object();
}

void Save::set_current(const GameRecord& record) {
    _load();
    _doc["current"] = record;
    _write();
}

void Save::clear_current() {
    _load();
    _doc.erase("current");
    _write();
}

// Chests and coins ------------------------------------------------------------

std::vector<std::string> Save::chests_pending() {
    _load();
    return texts_of(KvJson::get(_doc, "chests"));
}

void Save::add_chest(const std::string& kind) {
    _load();
    _array_at(_doc, "chests").push_back(kind);
    _write();
}

std::string Save::take_chest(const std::string& kind) {
    _load();
    // Checked first because the non-const [] below would add a null "chests" to the document.
    if (!KvJson::get(_doc, "chests").is_array()) return "";
    Json& list = _doc["chests"];
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string()) continue;
        std::string k = list[i].get<std::string>();
        // An empty kind takes the first chest of any kind, which is the oldest since add_chest()
        // appends. An empty result means nothing matched and nothing was written.
        if (!kind.empty() && k != kind) continue;
        list.erase(i);
        _write();
        return k;
    }
    return "";
}

int64_t Save::coins() {
    _load();
    return std::max<int64_t>(0, clamp_count(KvJson::get(_doc, "coins")));
}

void Save::add_coins(int64_t n) {
    _load();
    // n may be negative, and the balance stops at 0: 30 coins with -50 added give 0. spend_coins()
    // refuses the same case and leaves the 30.
    _doc["coins"] = std::max<int64_t>(0, saturating_add(coins(), n));
    _write();
}

bool Save::spend_coins(int64_t n) {
    _load();
    int64_t have = coins();
    // A negative price is refused, as subtracting it would add coins.
    if (n < 0 || have < n) return false;
    _doc["coins"] = have - n;
    _write();
    return true;
}

bool Save::grant_tester_coins() {
    _load();
    if (!tester() || KvJson::get_bool(_doc, "tester_coins_given", false)) return false;
    // Marked as given even when the balance is already high enough, so the grant happens once.
    // TESTER_COINS is a floor, not a sum added, and the result tells whether the balance was
    // raised.
    _doc["tester_coins_given"] = true;
    bool raise = coins() < TESTER_COINS;
    if (raise) _doc["coins"] = TESTER_COINS;
    _write();
    return raise;
}

// Collection ------------------------------------------------------------------

std::vector<std::string> Save::unlocked_skins() {
    _load();
    std::vector<std::string> out;
    // Ids listed in KvSkins::REMOVED are hidden from callers but stay in the file until
    // unlock_skin() next stores this filtered list.
    for (std::string& id : texts_of(KvJson::get(_doc, "skins"))) {
        bool retired = false;
        for (const auto& r : KvSkins::REMOVED) retired = retired || r.id == id;
        if (!retired) out.push_back(std::move(id));
    }
    return out;
}

void Save::unlock_skin(const std::string& id) {
    _load();
    std::vector<std::string> list = unlocked_skins();
    if (id.empty() || contains(list, id)) return;
    list.push_back(id);
    _doc["skins"] = list;
    _write();
}

namespace {
Json base_cosmetics() {
    Json out = Json::object();
    for (size_t i = 0; i < KvCosmetics::SLOTS.size(); ++i)
        out[std::string(KvCosmetics::SLOTS[i])] = std::string(KvCosmetics::BASE[i]);
    return out;
}
} // namespace

Json Save::cosmetics(int team) {
    _load();
    Json out = base_cosmetics();
    if (team != 0 && team != 1) return out;
    const Json& worn = KvJson::get(KvJson::get(_doc, "cosmetics"), std::to_string(team).c_str());
    // Walks the base slots, not the stored ones, so each slot has a value and stored keys that are
    // no slot are ignored.
    for (auto it = out.begin(); it != out.end(); ++it) {
        const Json& v = KvJson::get(worn, it.key().c_str());
        if (v.is_string()) it.value() = v;
    }
    return out;
}

void Save::set_cosmetic(int team, const std::string& slot, const std::string& id) {
    _load();
    if (team != 0 && team != 1) return;
    if (std::find(KvCosmetics::SLOTS.begin(), KvCosmetics::SLOTS.end(), slot) ==
        KvCosmetics::SLOTS.end())
        return;
    Json& all = _object_at("cosmetics");
    Json& worn = all[std::to_string(team)];
    // The first choice for a team stores the complete base set, then changes one slot of it.
    if (!worn.is_object()) worn = base_cosmetics();
    worn[slot] = id;
    _write();
}

std::vector<std::string> Save::puzzles_solved() {
    _load();
    return texts_of(KvJson::get(_doc, "puzzles_solved"));
}

// Records the puzzle as well as answering: true only the first time an id is given, so a caller
// can tie a one-time reward to it.
bool Save::puzzle_solved(const std::string& id) {
    _load();
    if (id.empty() || contains(puzzles_solved(), id)) return false;
    _array_at(_doc, "puzzles_solved").push_back(id);
    _write();
    return true;
}

// True only when the id is new for this kind; a repeat writes nothing.
bool Save::discover(const std::string& kind, const std::string& id) {
    _load();
    if (contains(discovered(kind), id)) return false;
    _array_at(_object_at("discovered"), kind.c_str()).push_back(id);
    _write();
    return true;
}

std::vector<std::string> Save::discovered(const std::string& kind) {
    _load();
    return texts_of(KvJson::get(KvJson::get(_doc, "discovered"), kind.c_str()));
}

// Results ---------------------------------------------------------------------

Json Save::stats(const std::string& difficulty) {
    _load();
    const Json& s = KvJson::get(KvJson::get(_doc, "stats"), difficulty.c_str());
    Json out = Json::object();
    // data() is read as a C string, so OUTCOMES must hold views that end with a null byte, such as
    // whole literals.
    for (auto o : OUTCOMES) out[std::string(o)] = clamp_count(KvJson::get(s, o.data()));
    return out;
}

void Save::record(const std::string& difficulty, const std::string& outcome) {
    _load();
    // counts holds only the keys in OUTCOMES; another one would give null below, and reading that
    // as an integer throws.
    if (std::find(OUTCOMES.begin(), OUTCOMES.end(), outcome) == OUTCOMES.end()) return;
    Json counts = stats(difficulty);
    counts[outcome] = saturating_add(counts[outcome].get<int64_t>(), 1);
    _object_at("stats")[difficulty] = counts;
    _write();
}

int64_t Save::games_played() {
    int64_t n = 0;
    // Only the listed difficulties are summed; results stored under another name are left out.
    for (const char* d : KvGame::DIFFICULTIES) {
        Json counts = stats(d);
        for (const auto& v : counts) n = saturating_add(n, v.get<int64_t>());
    }
    return n;
}

Json Save::ranked() {
    _load();
    const Json& r = KvJson::get(_doc, "ranked");
    // Missing points read as RANKED_START, not 0, so a new player starts there. The bounds leave
    // room to add a step without overflow.
    Json out{
        {"pts", KvJson::as_int(KvJson::get(r, "pts"), RANKED_START, INT64_MIN / 4, INT64_MAX / 4)}};
    for (auto o : OUTCOMES) out[std::string(o)] = clamp_count(KvJson::get(r, o.data()));
    return out;
}

void Save::record_ranked(const std::string& outcome) {
    _load();
    if (std::find(OUTCOMES.begin(), OUTCOMES.end(), outcome) == OUTCOMES.end()) return;
    Json r = ranked();
    r[outcome] = saturating_add(r[outcome].get<int64_t>(), 1);
    // "w" adds RANKED_STEP, "l" takes it away, and the other accepted outcomes change only their
    // count. A loss at 0 points stays at 0.
    int64_t step = outcome == "w" ? RANKED_STEP : outcome == "l" ? -RANKED_STEP : 0;
    r["pts"] = std::max<int64_t>(0, saturating_add(r["pts"].get<int64_t>(), step));
    _doc["ranked"] = r;
    _write();
}

std::string Save::_today() {
    time_t t = static_cast<time_t>(now_seconds());
    struct tm local {};
    // Local time, so the day changes at the player's midnight.
    localtime_r(&t, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}

int64_t Save::record_ranked_win() {
    _load();
    std::string today = _today();
    const Json& d = KvJson::get(_doc, "daily_ranked");
    // A stored date other than today restarts the count: 2 wins stored today give 3, the same 2
    // from another day give 1. The result includes the win being recorded.
    int64_t n = KvJson::get_text(d, "date") == today ? clamp_count(KvJson::get(d, "n")) : 0;
    n = std::max<int64_t>(0, n) + 1;
    _doc["daily_ranked"] = Json{{"date", today}, {"n", n}};
    _write();
    return n;
}

const GradeInfo& Save::rank_tier(int64_t pts) {
    return KvGrades::of(pts);
}

int64_t Save::ad_chest_day() {
    _load();
    return KvJson::get_int(_doc, "ad_chest_day", -1);
}

void Save::set_ad_chest_day(int64_t day) {
    _load();
    _doc["ad_chest_day"] = day;
    _write();
}

// Account ---------------------------------------------------------------------

std::string Save::account_session() {
    _load();
    // A guest-only build never signs in, whatever an older install stored.
    if (StoreBuild::guest_only()) return "";
    return KvJson::get_text(_doc, "account_session");
}

void Save::set_account_session(const std::string& session) {
    _load();
    _doc["account_session"] = session;
    _write();
}

int64_t Save::account_id() {
    _load();
    return std::max<int64_t>(0, KvJson::get_int(_doc, "account_id", 0));
}

void Save::set_account_id(int64_t id) {
    _load();
    // 0 stands for no account, and negative ids are turned into it on both writing and reading.
    _doc["account_id"] = std::max<int64_t>(0, id);
    _write();
}

std::string Save::account_name() {
    _load();
    return KvJson::get_text(_doc, "account_name");
}

void Save::set_account_name(const std::string& name) {
    _load();
    _doc["account_name"] = name;
    _write();
}

int64_t Save::account_rank() {
    _load();
    return KvJson::get_int(_doc, "account_rank", ACCOUNT_RANK_START);
}

void Save::set_account_rank(int64_t rank) {
    _load();
    _doc["account_rank"] = rank;
    _write();
}

NameCheck Save::choose_account_name(const std::string& name) {
    _load();
    NameCheck c = KvNames::check(name);
    if (!c.ok) return c;
    // The checked form is stored, not the raw input. The name and the mark that the player chose
    // it go out in one write, so the file cannot hold one without the other.
    _doc["account_name"] = c.name;
    _settings_mut()[NAME_CHOSEN] = true;
    _write();
    return c;
}

bool Save::name_chosen() {
    std::string name = account_name();
    // The mark alone is not enough, because set_account_name() can replace the name later without
    // clearing it.
    return flag(NAME_CHOSEN, false) && !name.empty() && !is_default_name(name);
}

bool Save::is_default_name(std::string_view name) {
    constexpr std::string_view PREFIX = "Joueur ";
    // The exact length is tested first: "Joueur 0042" is a default name, "Joueur 42" is not.
    if (name.size() != PREFIX.size() + 4 || name.substr(0, PREFIX.size()) != PREFIX) return false;
    for (char c : name.substr(PREFIX.size()))
        if (c < '0' || c > '9') return false;
    return true;
}

namespace {
// The first max code points of a UTF-8 text.
std::string first_code_points(const std::string& text, int max) {
    size_t i = 0;
    for (int n = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx, and every other byte starts a code
        // point. Stopping at the start of number max + 1 never splits one: "aéb" with max 2 keeps
        // the 3 bytes of "aé".
        bool lead = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (lead && n++ == max) break;
    }
    return text.substr(0, i);
}
} // namespace

bool Save::take_site_name(const std::string& name) {
    _load();
    // The server's text is outside input: shaped like a typed name.
    std::string tidy = KvNames::tidy(first_code_points(KvNames::tidy(name), KvNames::MAX_LEN));
    // A name the player chose wins over the site's. True means the site's name is in use, even
    // when it was already stored and nothing is written.
    if (tidy.empty() || name_chosen()) return false;
    if (account_name() != tidy) {
        _doc["account_name"] = tidy;
        _write();
    }
    return true;
}

std::string Save::online_token() {
    _load();
    std::string t = KvJson::get_text(_doc, "online_token");
    // A token of the wrong length reads as none.
    return t.size() == TOKEN_LEN ? t : std::string();
}

void Save::set_online_token(const std::string& token) {
    _load();
    // Compared with the raw stored text, not online_token(): that returns an empty text for a
    // token of the wrong length, so clearing such a token would look like no change.
    const Json& stored = KvJson::get(_doc, "online_token");
    if (stored.is_string() && stored.get_ref<const std::string&>() == token) return;
    _doc["online_token"] = token;
    _write();
}

bool Save::tester() {
    _load();
    return KvJson::get_bool(_doc, "tester", false);
}

void Save::set_tester(bool value) {
    _load();
    _doc["tester"] = value;
    _write();
}

Json Save::adventure_progress() {
    _load();
    const Json& a = KvJson::get(_doc, "adventure");
    return a.is_object() ? a : Json::object();
}

// Team names ------------------------------------------------------------------

std::string Save::member_name(const std::string& key) {
    _load();
    const Json& team = KvJson::get(_doc, "equipe");
    std::string stored = KvJson::get_text(team, key.c_str());
    // A missing standard name is repaired on demand. The name is then looked up from the document
    // again, since _ensure_team() may have replaced the object that team refers to.
    if (!team.is_object() || (KvNames::is_std(key) && stored.empty())) {
        _ensure_team();
        stored = KvJson::get_text(KvJson::get(_doc, "equipe"), key.c_str());
    }
    // A stored name wins over the recruit's own. The recruit's name is translated at each call and
    // not stored; an unknown key gives an empty text.
    if (!stored.empty()) return stored;
    const RecruitRecord& recruit = KvRecruits::by_id(key);
    return recruit.empty() ? std::string() : T::t(recruit.name());
}

NameCheck Save::set_member_name(const std::string& key, const std::string& name) {
    _load();
    NameCheck c = KvNames::check(name);
    if (!c.ok || key.empty()) return c;
    // Indexing by key throws on a value such as a number or a text, so the team is made an object
    // first.
    if (!KvJson::get(_doc, "equipe").is_object()) _ensure_team();
    _doc["equipe"][key] = c.name;
    _write();
    return c;
}
