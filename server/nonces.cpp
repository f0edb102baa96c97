#include "server/nonces.h"

#include "server/random.h"

namespace {
constexpr size_t MAX_PENDING = 100000;
}

bool ServerNonces::valid(const std::string& nonce) {
    return ServerRandom::is_hex(nonce, 64);
}

void ServerNonces::seen(const std::string& nonce, double now) {
    if (!valid(nonce) || _entries.count(nonce)) return;
    if (_entries.size() >= MAX_PENDING) expire(now);
    if (_entries.size() >= MAX_PENDING) return;
    _entries[nonce].since = now;
}

void ServerNonces::bind(const std::string& nonce, int64_t account, const std::string& session,
                        double now) {
    if (!valid(nonce)) return;
    auto it = _entries.find(nonce);
    if (it == _entries.end() || now - it->second.since >= _lifetime_s) {
        _entries[nonce] = Entry{now, {}};
        it = _entries.find(nonce);
    }
    it->second.bound = Bound{account, session};
}

ServerNonces::Bound ServerNonces::lookup(const std::string& nonce, double now) {
    auto it = _entries.find(nonce);
    if (it == _entries.end()) return {};
    if (now - it->second.since >= _lifetime_s) {
        _entries.erase(it);
        return {};
    }
    return it->second.bound;
}

void ServerNonces::expire(double now) {
    for (auto it = _entries.begin(); it != _entries.end();)
        it = now - it->second.since >= _lifetime_s ? _entries.erase(it) : std::next(it);
}
