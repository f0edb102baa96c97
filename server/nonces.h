// ServerNonces: sign-ins in progress, each tied to the nonce the app polls with.
//
// A nonce is seen when the browser opens the sign-in page or the app polls;
// once the player signs in it is bound to an account and a fresh session,
// which every later poll with that nonce receives until the nonce expires
// (the app may cancel a poll in flight and ask again). Held in memory only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

class ServerNonces {
  public:
    struct Bound {
        int64_t account = 0;
        std::string session;
    };

    explicit ServerNonces(double lifetime_s) : _lifetime_s(lifetime_s) {}
    static bool valid(const std::string& nonce); // 64 lowercase hex characters
    void seen(const std::string& nonce, double now);
    void bind(const std::string& nonce, int64_t account, const std::string& session, double now);
    // The binding of a fresh nonce; account 0 when pending, unknown or expired.
    Bound lookup(const std::string& nonce, double now);
    void expire(double now);

  private:
    struct Entry {
        double since = 0;
        Bound bound;
    };
    double _lifetime_s;
    std::unordered_map<std::string, Entry> _entries;
};
