/*
 * Turns calls into short SQL statements on a single SQLite connection, each prepared afresh and
 * finalised before `_mutex` is released. A statement that cannot be prepared or run shows up as a
 * missing row or a false, which the methods turn into their empty value. New guests take another
 * path: they sit in memory, findable by number and by digest and queued by age, until `keep_guest`
 * moves them into the table or the cap or `sweep` drops them. `open` has to succeed before
 * anything can be stored.
 */
#include "server/store.h"

#include <sqlite3.h>

#include <cmath>

#include "core/log.h"
#include "server/random.h"

namespace {

// One prepared statement, finalised on scope exit.
class Statement {
  public:
    // With a null database or SQL that does not prepare, `_st` stays null and bind, row and run do
    // nothing or return false, so callers need to check only the last step.
    Statement(sqlite3* db, const char* sql) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &_st, nullptr) != SQLITE_OK) {
            KvLog::errorf("ServerStore: cannot prepare: %s", sqlite3_errmsg(db));
            _st = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(_st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return _st != nullptr; }
    Statement& bind(int i, int64_t v) {
        if (_st) sqlite3_bind_int64(_st, i, v);
        return *this;
    }
    Statement& bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes. It is needed because the string may be a
        // temporary that is gone before the step, as with the digest in `session_account`.
        if (_st) sqlite3_bind_text(_st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True when a row is ready.
    bool row() { return _st && sqlite3_step(_st) == SQLITE_ROW; }
    // True when the statement ran to its end.
    bool run() {
        if (!_st) return false;
        int rc = sqlite3_step(_st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            KvLog::errorf("ServerStore: %s", sqlite3_errmsg(sqlite3_db_handle(_st)));
            return false;
        }
        return true;
    }
    // Columns count from 0, while the parameters given to `bind` count from 1.
    int64_t i64(int col) const { return sqlite3_column_int64(_st, col); }
    std::string text(int col) const {
        const unsigned char* p = sqlite3_column_text(_st, col);
        return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
    }

  private:
    sqlite3_stmt* _st = nullptr;
};

// Run on every `open`; IF NOT EXISTS leaves a table that is already there as it is, so a column
// added here does not reach an existing database. The default of 1000 points equals START_PTS, and
// the two have to stay equal. `record_progress` needs the primary key on (who, line) for its ON
// CONFLICT clause.
const char* SCHEMA = R"sql(
CREATE TABLE IF NOT EXISTS accounts(
  id INTEGER PRIMARY KEY, provider TEXT NOT NULL, subject TEXT NOT NULL, name TEXT NOT NULL,
  rank_pts INTEGER NOT NULL DEFAULT 1000, games INTEGER NOT NULL DEFAULT 0,
  tester INTEGER NOT NULL DEFAULT 0, adventure TEXT NOT NULL DEFAULT '{}',
  UNIQUE(provider, subject));
CREATE TABLE IF NOT EXISTS sessions(digest TEXT PRIMARY KEY, account INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS guests(id INTEGER PRIMARY KEY, digest TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS progress(who TEXT NOT NULL, line TEXT NOT NULL,
  level INTEGER NOT NULL, PRIMARY KEY(who, line));
)sql";

} // namespace

ServerStore::~ServerStore() {
    if (_db) sqlite3_close(_db);
}

bool ServerStore::_exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        KvLog::errorf("ServerStore: %s", err ? err : "error");
        // SQLite allocated the message, so SQLite has to free it; a null pointer is accepted.
        sqlite3_free(err);
        return false;
    }
    return true;
}

bool ServerStore::open(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_db) sqlite3_close(_db);
    _db = nullptr;
    // NOMUTEX leaves out SQLite's own lock on the connection, so any use of `_db` has to happen
    // under `_mutex`.
    if (sqlite3_open_v2(path.c_str(), &_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        KvLog::errorf("ServerStore: cannot open the database: %s",
                      _db ? sqlite3_errmsg(_db) : "no memory");
        // SQLite usually hands back a handle even when opening fails, to carry the error message,
        // and that handle must be closed too.
        if (_db) sqlite3_close(_db);
        _db = nullptr;
        return false;
    }
    // Waits up to two seconds when another connection holds the file, instead of failing at once.
    sqlite3_busy_timeout(_db, 2000);
    if (path != ":memory:") {
        _exec("PRAGMA journal_mode=WAL");
        _exec("PRAGMA synchronous=NORMAL");
    }
    if (!_exec(SCHEMA)) return false;
    Statement q(_db, "SELECT COALESCE(MAX(id), 0) FROM guests");
    // Numbering goes on after the highest stored guest: with 41 stored the next is 42, and an
    // empty table gives 1. Numbers of held guests that were never written can come up again after
    // a restart.
    _next_guest = q.row() ? q.i64(0) + 1 : 1;
    return true;
}

// The lookup and the insert share one hold of the lock, so two first sign-ins of the same subject
// cannot both miss and insert. An account that exists keeps its stored name; `name` counts only
// when the row is made.
int64_t ServerStore::account_for(const std::string& provider, const std::string& subject,
                                 const std::string& name) {
    std::lock_guard<std::mutex> lock(_mutex);
    {
        Statement q(_db, "SELECT id FROM accounts WHERE provider=? AND subject=?");
        q.bind(1, provider).bind(2, subject);
        if (q.row()) return q.i64(0);
    }
    Statement ins(_db, "INSERT INTO accounts(provider, subject, name) VALUES(?,?,?)");
    ins.bind(1, provider).bind(2, subject).bind(3, name);
    if (!ins.run()) return 0;
    // The last row id belongs to the connection, so it is this insert's only while the lock is
    // still held.
    return sqlite3_last_insert_rowid(_db);
}

Json ServerStore::player(int64_t id) const {
    std::lock_guard<std::mutex> lock(_mutex);
    Statement q(_db, "SELECT name, rank_pts, tester FROM accounts WHERE id=?");
    q.bind(1, id);
    if (!q.row()) return Json::object();
    Json p = Json::object();
    p["id"] = id;
    p["name"] = q.text(0);
    p["rankPts"] = q.i64(1);
    p["tester"] = q.i64(2) != 0;
    return p;
}

// True means that the statement ran, not that a row changed: an UPDATE for an unknown id matches
// nothing and still succeeds. The other setters and `add_result` behave the same way.
bool ServerStore::set_name(int64_t id, const std::string& name) {
    std::lock_guard<std::mutex> lock(_mutex);
    Statement q(_db, "UPDATE accounts SET name=? WHERE id=?");
    return q.bind(1, name).bind(2, id).run();
}

bool ServerStore::set_adventure(int64_t id, const Json& adventure) {
    std::lock_guard<std::mutex> lock(_mutex);
    Statement q(_db, "UPDATE accounts SET adventure=? WHERE id=?");
    return q.bind(1, KvJson::dump(adventure)).bind(2, id).run();
}

Json ServerStore::adventure(int64_t id) const {
    std::lock_guard<std::mutex> lock(_mutex);
    Statement q(_db, "SELECT adventure FROM accounts WHERE id=?");
    q.bind(1, id);
    if (!q.row()) return Json::object();
    bool ok = false;
    Json a = KvJson::parse(q.text(0), &ok);
    // Stored text that does not parse, or is not an object, reads the same as an unknown id.
    return ok && a.is_object() ? a : Json::object();
}

bool ServerStore::set_tester(int64_t id, bool tester) {
    std::lock_guard<std::mutex> lock(_mutex);
    Statement q(_db, "UPDATE accounts SET tester=? WHERE id=?");
    return q.bind(1, tester ? 1 : 0).bind(2, id).run();
}

bool ServerStore::set_rank_pts(int64_t id, int64_t pts) {
    std::lock_guard<std::mutex> lock(_mutex);
    Statement q(_db, "UPDATE accounts SET rank_pts=? WHERE id=?");
    return q.bind(1, pts < 0 ? 0 : pts).bind(2, id).run();
}

bool ServerStore::add_result(int64_t id, int64_t delta) {
    std::lock_guard<std::mutex> lock(_mutex);
    // The floor is applied inside the UPDATE, so no separate read is needed: 20 points with a
    // delta of -35 become MAX(0, -15) = 0. The game is counted whatever the delta.
    Statement q(_db, "UPDATE accounts SET rank_pts=MAX(0, rank_pts + ?), games=games+1 "
                     "WHERE id=?");
    return q.bind(1, delta).bind(2, id).run();
}

std::string ServerStore::new_session(int64_t account) {
    std::lock_guard<std::mutex> lock(_mutex);
    std::string bearer = ServerRandom::hex(32);
    if (bearer.empty()) return "";
    Statement q(_db, "INSERT INTO sessions(digest, account) VALUES(?,?)");
    // The digest is taken over the hex text, as `session_account` does with the text it is given;
    // the two must change together. The bearer itself is not stored, so this return is the one
    // chance to hand it out.
    if (!q.bind(1, ServerRandom::sha256_hex(bearer)).bind(2, account).run()) return "";
    return bearer;
}

int64_t ServerStore::session_account(const std::string& bearer) const {
    std::lock_guard<std::mutex> lock(_mutex);
    // Overlong input is refused before any hashing; a real bearer has 64 characters.
    if (bearer.empty() || bearer.size() > 256) return 0;
    Statement q(_db, "SELECT account FROM sessions WHERE digest=?");
    q.bind(1, ServerRandom::sha256_hex(bearer));
    return q.row() ? q.i64(0) : 0;
}

int64_t ServerStore::new_guest(const std::string& token, double now) {
    std::string digest = ServerRandom::sha256_hex(token);
    if (digest.empty()) return 0;
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_db) return 0;
    // At the cap the oldest guests make room. A queue entry may name a guest that `keep_guest` has
    // already moved out; it is popped without freeing a place, and the loop goes on to the next.
    while (_held.size() >= GUEST_PENDING_MAX && !_held_order.empty()) {
        auto it = _held.find(_held_order.front().second);
        if (it != _held.end()) {
            _held_by_digest.erase(it->second.digest);
            _held.erase(it);
        }
        _held_order.pop_front();
    }
    int64_t number = _next_guest++;
    _held[number] = HeldGuest{digest, now};
    _held_by_digest[digest] = number;
    // `sweep` looks only at the front, so entries have to be added in order of time.
    _held_order.emplace_back(now, number);
    return number;
}

// Held guests are looked up first, then the table. `keep_guest` moves a guest under a single hold
// of the lock, so a lookup cannot fall between the two.
int64_t ServerStore::guest_number(const std::string& token) const {
    if (token.empty() || token.size() > 256) return 0;
    std::string digest = ServerRandom::sha256_hex(token);
    std::lock_guard<std::mutex> lock(_mutex);
    auto held = _held_by_digest.find(digest);
    if (held != _held_by_digest.end()) return held->second;
    Statement q(_db, "SELECT id FROM guests WHERE digest=?");
    q.bind(1, digest);
    return q.row() ? q.i64(0) : 0;
}

// False for a number that is not held, which includes a guest stored by an earlier call.
bool ServerStore::keep_guest(int64_t number) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _held.find(number);
    if (it == _held.end()) return false;
    Statement q(_db, "INSERT OR IGNORE INTO guests(id, digest) VALUES(?,?)");
    if (!q.bind(1, number).bind(2, it->second.digest).run()) return false;
    // Erased only after the write succeeded, so a failed write leaves the guest held for another
    // try. The digest is read through `it`, so `_held` has to go last. The entry in `_held_order`
    // stays behind and is skipped when it reaches the front.
    _held_by_digest.erase(it->second.digest);
    _held.erase(it);
    return true;
}

void ServerStore::sweep(double now) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Stops at the first entry that is too young. A guest that came at 100 s is dropped once `now`
    // reaches 3700.
    while (!_held_order.empty() && now - _held_order.front().first >= GUEST_PENDING_S) {
        auto it = _held.find(_held_order.front().second);
        if (it != _held.end()) {
            _held_by_digest.erase(it->second.digest);
            _held.erase(it);
        }
        _held_order.pop_front();
    }
}

int64_t ServerStore::stored_guests() const {
    std::lock_guard<std::mutex> lock(_mutex);
    Statement q(_db, "SELECT COUNT(*) FROM guests");
    return q.row() ? q.i64(0) : 0;
}

Json ServerStore::rank(int64_t id) const {
    std::lock_guard<std::mutex> lock(_mutex);
    int64_t pts = 0, games = 0;
    {
        Statement q(_db, "SELECT rank_pts, games FROM accounts WHERE id=?");
        q.bind(1, id);
        if (!q.row()) return Json::object();
        pts = q.i64(0);
        games = q.i64(1);
    }
    int64_t players = 0, below = 0;
    {
        // The comparison yields 0 or 1, so the sum counts the players with fewer points. SUM over
        // no rows is NULL, hence the COALESCE. Accounts without a ranked game are left out of both
        // counts, though such an account can still ask for its own rank.
        Statement q(_db, "SELECT COUNT(*), COALESCE(SUM(rank_pts < ?), 0) FROM accounts "
                         "WHERE games > 0");
        q.bind(1, pts);
        if (q.row()) {
            players = q.i64(0);
            below = q.i64(1);
        }
    }
    Json r = Json::object();
    r["rating"] = pts;
    r["games"] = games;
    r["players"] = players;
    // The share of ranked players below this one, in whole percent: 3 of 8 is 37.5 and rounds to
    // 38. The factor 100.0 keeps the division from being an integer one.
    r["lower"] = players > 0 ? static_cast<int64_t>(std::lround(100.0 * below / players)) : 0;
    return r;
}

std::vector<RankRow> ServerStore::leaderboard(int limit) const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<RankRow> rows;
    // The id breaks ties, so players with equal points keep a steady order, older accounts first.
    Statement q(_db, "SELECT name, rank_pts FROM accounts WHERE games > 0 "
                     "ORDER BY rank_pts DESC, id ASC LIMIT ?");
    q.bind(1, limit);
    while (q.row()) rows.push_back({q.text(0), q.i64(1)});
    return rows;
}

bool ServerStore::record_progress(const std::string& who, const std::string& line, int level) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Here the plain `level` is the stored value and `excluded.level` the new one: 5 stored and 3
    // reported stays 5.
    Statement q(_db, "INSERT INTO progress(who, line, level) VALUES(?,?,?) "
                     "ON CONFLICT(who, line) DO UPDATE SET level=MAX(level, excluded.level)");
    return q.bind(1, who).bind(2, line).bind(3, level).run();
}

// Gives, for each level from 1 to `levels`, the percentage of players whose best is at least that
// level. With `levels` 8, three players at 2 and one at 5, `at_least` holds 4 for levels 1 and 2
// and 1 for levels 3 to 5, so `reached` is 100, 100, 25, 25, 25, 0, 0, 0. `levels` sizes the
// vector and must not be negative.
Json ServerStore::progress(const std::string& line, int levels) const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<int64_t> at_least(static_cast<size_t>(levels) + 1, 0);
    int64_t players = 0;
    Statement q(_db, "SELECT level, COUNT(*) FROM progress WHERE line=? GROUP BY level");
    q.bind(1, line);
    while (q.row()) {
        int64_t level = q.i64(0), n = q.i64(1);
        players += n;
        // A best level above `levels` counts towards all the levels asked for; index 0 stays
        // unused.
        for (int64_t k = 1; k <= levels && k <= level; ++k) at_least[static_cast<size_t>(k)] += n;
    }
    Json reached = Json::array();
    for (int k = 1; k <= levels; ++k)
        reached.push_back(players > 0 ? static_cast<int64_t>(std::lround(
                                            100.0 * at_least[static_cast<size_t>(k)] / players))
                                      : 0);
    Json r = Json::object();
    r["players"] = players;
    r["reached"] = reached;
    return r;
}
