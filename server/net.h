// ServerNet: the listening socket and every connection, HTTP and WebSocket alike.
//
// One port serves both: each request is read by Beast; an upgrade on the
// online path becomes a WebSocket handed to ServerMatchService, anything else is
// answered by ServerHttp. With a certificate and key every connection starts
// with a TLS handshake. Connections are counted and bounded, every read has a
// time-out, WebSocket messages and request bodies have a size cap.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "server/config.h"

namespace boost::asio {
class io_context;
}

class ServerHttp;
class ServerMatchService;

class ServerNet {
  public:
    static constexpr const char* WS_PATH = "/korvane-online/ws";

    ServerNet(boost::asio::io_context& io, const ServerConfig& config, ServerHttp& http,
              ServerMatchService& online);
    ~ServerNet();
    ServerNet(const ServerNet&) = delete;
    ServerNet& operator=(const ServerNet&) = delete;

    // Binds and starts accepting; false with a log line on failure.
    bool listen();
    int port() const;
    void stop();
    int connections() const;

    struct Impl;

  private:
    std::shared_ptr<Impl> _impl;
};
