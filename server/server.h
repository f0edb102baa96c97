// GameServer: the whole server, ready to run in this thread or a thread of its own.
//
// It owns the configuration, the clock, the store, the online service, the
// HTTP routes, the test control (when enabled) and the network, and drives
// the service's timers from one periodic tick. The program runs it on its
// main thread; tests start it on a free loopback port in a background thread.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "server/clock.h"
#include "server/config.h"

namespace boost::asio {
class io_context;
}
class ServerStore;
class ServerNonces;
class ServerMatchService;
class ServerTestControl;
class SignInProvider;
class ServerHttp;
class ServerNet;

class GameServer {
  public:
    explicit GameServer(ServerConfig config);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Opens the database and starts listening; false with a log line on failure.
    bool start();
    // Serves until stop() (blocking).
    void run();
    // Serves on a background thread.
    void run_in_thread();
    // Stops serving and joins the background thread, if any.
    void stop();
    int port() const;
    const ServerConfig& config() const { return _config; }

  private:
    void _schedule_tick();

    ServerConfig _config;
    std::unique_ptr<boost::asio::io_context> _io;
    ServerClock _clock;
    std::unique_ptr<ServerStore> _store;
    std::unique_ptr<ServerNonces> _nonces;
    std::unique_ptr<ServerMatchService> _online;
    std::unique_ptr<ServerTestControl> _control;
    std::unique_ptr<SignInProvider> _sign_in;
    std::unique_ptr<ServerHttp> _http;
    std::unique_ptr<ServerNet> _net;
    struct Ticker;
    std::unique_ptr<Ticker> _ticker;
    std::thread _thread;
    std::atomic<bool> _stopped{false};
    int _port = -1;
};
