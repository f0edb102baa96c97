// ServerTestControl: the test-control interface, for tests that drive a running server.
//
// Off unless the server is started with it, and then answered only to peers on
// this machine. Under /korvane-test/ it completes a sign-in for a nonce, forces
// an endpoint's status, body or delay, sets a match's seed and history, sends
// a raw frame to a player's connection, cuts a connection, freezes or moves
// the server clock, and reports the service's state. `handle` runs where the
// match service runs; `forced` may be asked from any thread.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

#include "server/clock.h"
#include "server/http_message.h"
#include "server/match_service.h"
#include "server/nonces.h"
#include "server/store.h"

class ServerTestControl {
  public:
    static constexpr const char* PREFIX = "/korvane-test/";

    ServerTestControl(ServerMatchService& online, ServerStore& store, ServerNonces& nonces,
                      ServerClock& clock)
        : _online(online), _store(store), _nonces(nonces), _clock(clock) {}

    HttpOut handle(const HttpIn& in, const std::string& path);
    // The answer forced for this path, if any.
    bool forced(const std::string& path, HttpOut& out) const;

  private:
    ServerMatchService& _online;
    ServerStore& _store;
    ServerNonces& _nonces;
    ServerClock& _clock;
    mutable std::mutex _forced_mutex;
    std::unordered_map<std::string, HttpOut> _forced;
};
