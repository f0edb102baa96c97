// ServerNet: the listening socket and every connection, HTTP and WebSocket alike.
//
// One port serves both: each request is read by Beast; an upgrade on the
// online path becomes a WebSocket whose frames go to the match service, anything
// else is answered by ServerHttp. With a certificate and key every connection
// starts with a TLS handshake. Each I/O thread runs an I/O context of its own
// and connections are dealt to them in turn, so a connection only ever runs
// on its thread, with no strand to queue through; the match service is entered
// only under its lock, by the thread that read the frame, and it reaches
// another connection by posting to that connection's thread. Accepting drains the listen queue on
// every wake-up and pauses briefly when the process runs out of descriptors.
// Connections are bounded in total and per peer address; every read has a
// time-out, a WebSocket message left unfinished too long is cut, WebSocket
// messages and request bodies have a size cap.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/config.h"
#include "server/service_lock.h"

namespace boost::asio {
class io_context;
}

class ServerClock;
class ServerHttp;
class ServerMatchService;

class ServerNet {
  public:
    static constexpr const char* WS_PATH = "/korvane-online/ws";
    // Descriptors kept back from connections (database, listener, pack files, logs).
    static constexpr int FD_RESERVE = 64;

    // `service` is held whenever the match service (or the test control) runs.
    // `ios`: one I/O context per I/O thread, the first one also accepting.
    ServerNet(std::vector<boost::asio::io_context*> ios, ServiceMutex& service,
              const ServerConfig& config, ServerHttp& http, ServerMatchService& online,
              const ServerClock& clock);
    ~ServerNet();
    ServerNet(const ServerNet&) = delete;
    ServerNet& operator=(const ServerNet&) = delete;

    // The connection bound that the descriptor limit allows: at most `wanted`.
    static int connection_bound(int wanted, long fd_limit);
    // Binds and starts accepting; false with a log line on failure.
    bool listen();
    int port() const;
    // Stops accepting (from any thread).
    void stop();
    int connections() const;

    struct Impl;

  private:
    std::shared_ptr<Impl> _impl;
};
