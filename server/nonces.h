// ServerNonces: sign-ins in progress, each tied to the nonce the app polls with.
//
// A nonce is kept once the browser opens the sign-in page with it; once the
// player signs in it is bound to an account and a fresh session, which every
// later poll with that nonce receives until the nonce expires (the app may
// cancel a poll in flight and ask again). A poll never stores anything: a
// nonce the page never saw is simply pending. Entries are kept in the order
// they were made, so `expire`, run on the server's periodic tick, drops the
// old ones from the front without scanning the rest. Held in memory only,
// bounded, and safe to use from any thread.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

class ServerNonces {
  public:
    static constexpr size_t MAX_ENTRIES = 100000;

    struct Bound {
        int64_t account = 0;
        std::string session;
    };

    explicit ServerNonces(double lifetime_s) : _lifetime_s(lifetime_s) {}
    static bool valid(const std::string& nonce); // 64 lowercase hex characters
    // The sign-in page was opened with this nonce.
    void seen(const std::string& nonce, double now);
    void bind(const std::string& nonce, int64_t account, const std::string& session, double now);
    // The binding of a fresh nonce; account 0 when pending, unknown or expired.
    Bound lookup(const std::string& nonce, double now) const;
    // Drops the nonces older than the lifetime.
    void expire(double now);
    size_t size() const;

  private:
    struct Entry {
        double since = 0;
        Bound bound;
    };
    // Makes a fresh entry (the oldest one goes when full); the lock is held.
    Entry& _add(const std::string& nonce, double now);

    double _lifetime_s;
    mutable std::mutex _mutex;
    std::unordered_map<std::string, Entry> _entries;
    std::deque<std::pair<double, std::string>> _order; // (since, nonce), oldest first
};
