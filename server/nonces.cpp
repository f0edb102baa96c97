/*
 * Keeps a map from nonce to entry beside a queue of creation times, both guarded by one mutex.
 * Opening the page or signing in adds an entry, polls read it, and expiry takes old ones from the
 * queue's front. A renewed nonce leaves its earlier queue record behind, so a record removes an
 * entry only when their times match.
 */
#include "server/nonces.h"

#include "server/random.h"

bool ServerNonces::valid(const std::string& nonce) {
    return ServerRandom::is_hex(nonce, 64);
}

ServerNonces::Entry& ServerNonces::_add(const std::string& nonce, double now) {
    while (_entries.size() >= MAX_ENTRIES && !_order.empty()) {
        auto& [since, key] = _order.front();
        auto it = _entries.find(key);
        if (it != _entries.end() && it->second.since == since) _entries.erase(it);
        _order.pop_front();
    }
    Entry& e = _entries[nonce];
    e = Entry{now, {}};
    _order.emplace_back(now, nonce);
    return e;
}

void ServerNonces::seen(const std::string& nonce, double now) {
    if (!valid(nonce)) return;
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _entries.find(nonce);
    // Reopening the page must not reset a live entry, which may already be bound.
    if (it != _entries.end() && now - it->second.since < _lifetime_s) return;
    _add(nonce, now);
}

void ServerNonces::bind(const std::string& nonce, int64_t account, const std::string& session,
                        double now) {
    if (!valid(nonce)) return;
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _entries.find(nonce);
    // A live entry keeps its original time, so binding does not extend its life: with a lifetime
    // of 600, a nonce seen at 0 and bound at 590 still ends at 600.
    Entry& e = it == _entries.end() || now - it->second.since >= _lifetime_s ? _add(nonce, now)
                                                                             : it->second;
    e.bound = Bound{account, session};
}

ServerNonces::Bound ServerNonces::lookup(const std::string& nonce, double now) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _entries.find(nonce);
    if (it == _entries.end() || now - it->second.since >= _lifetime_s) return {};
    return it->second.bound;
}

void ServerNonces::expire(double now) {
    std::lock_guard<std::mutex> lock(_mutex);
    while (!_order.empty() && now - _order.front().first >= _lifetime_s) {
        auto& [since, key] = _order.front();
        auto it = _entries.find(key);
        if (it != _entries.end() && it->second.since == since) _entries.erase(it);
        _order.pop_front();
    }
}

size_t ServerNonces::size() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _entries.size();
}
