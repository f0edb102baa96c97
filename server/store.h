// ServerStore: the server's lasting records in one SQLite database.
//
// Accounts (name, rank points, ranked games, tester mark, the profile's
// adventure object), sign-in sessions and guest tokens (kept only as their
// SHA-256 digest) and the best ladder level per player and story. A path of
// ":memory:" gives a database that lives as long as the store (tests).
// A new guest is only held in memory, with its number, until it plays a
// match (`keep_guest` writes it); guests that never play are forgotten
// GUEST_PENDING_S after they came (`sweep`, on the server's tick). Every
// call is safe from any thread (one lock around the database); failures
// come back as empty values and a log line.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/json.h"

struct sqlite3;

struct RankRow {
    std::string name;
    int64_t rank_pts = 0;
};

class ServerStore {
  public:
    static constexpr int64_t START_PTS = 1000;
    static constexpr double GUEST_PENDING_S = 3600.0;
    static constexpr size_t GUEST_PENDING_MAX = 50000;

    ServerStore() = default;
    ~ServerStore();
    ServerStore(const ServerStore&) = delete;
    ServerStore& operator=(const ServerStore&) = delete;

    bool open(const std::string& path);

    // The account of a sign-in provider's subject, made on first use; 0 on failure.
    int64_t account_for(const std::string& provider, const std::string& subject,
                        const std::string& name);
    // {"id","name","rankPts","tester"}, or an empty object for an unknown id.
    Json player(int64_t id) const;
    bool set_name(int64_t id, const std::string& name);
    bool set_adventure(int64_t id, const Json& adventure);
    Json adventure(int64_t id) const;
    bool set_tester(int64_t id, bool tester);
    bool set_rank_pts(int64_t id, int64_t pts);
    // One ranked game: points move by delta, never below 0.
    bool add_result(int64_t id, int64_t delta);

    // A new bearer credential for the account (64 hex characters); empty on failure.
    std::string new_session(int64_t account);
    int64_t session_account(const std::string& bearer) const;

    // A new guest with this token, held in memory; its number (for "Souris <n>"), 0 on failure.
    int64_t new_guest(const std::string& token, double now);
    // The number of a stored or held guest, 0 when unknown.
    int64_t guest_number(const std::string& token) const;
    // Writes a held guest (it plays a match); true when it is stored.
    bool keep_guest(int64_t number);
    // Forgets the held guests older than GUEST_PENDING_S.
    void sweep(double now);
    int64_t stored_guests() const;

    // {"rating","games","players","lower"} or an empty object for an unknown id.
    Json rank(int64_t id) const;
    std::vector<RankRow> leaderboard(int limit) const;

    // Keeps the larger level for (who, line).
    bool record_progress(const std::string& who, const std::string& line, int level);
    // {"players":N,"reached":[p1..p8]}.
    Json progress(const std::string& line, int levels) const;

  private:
    bool _exec(const char* sql);
    mutable std::mutex _mutex;
    sqlite3* _db = nullptr;
    struct HeldGuest {
        std::string digest;
        double since = 0;
    };
    int64_t _next_guest = 1;
    std::unordered_map<int64_t, HeldGuest> _held;
    std::unordered_map<std::string, int64_t> _held_by_digest;
    std::deque<std::pair<double, int64_t>> _held_order; // oldest first
};
