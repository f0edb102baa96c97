// GameServer: the whole server, ready to run on its own I/O threads.
//
// It owns the configuration, the clock, the store, the match service, the
// HTTP routes, the test control (when enabled) and the network. Connections
// are dealt to `threads` I/O threads (one per core by default), each with
// an I/O context of its own; the match
// service (every match, the queue and the rooms), the test control and the
// periodic tick run one at a time under one lock, entered by the thread that
// read the frame, so a move costs no hand-over between threads. The tick drives
// the service's timers and expires nonces, held guests and the frame log
// summary. The program runs it from its main thread; tests start it on a
// free loopback port in the background.
#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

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
    // Serves until stop() (blocking; the calling thread runs the first I/O context).
    void run();
    // Serves on background threads.
    void run_in_thread();
    // Stops serving and joins the background threads, if any.
    void stop();
    int port() const;
    int threads() const { return _threads; }
    const ServerConfig& config() const { return _config; }

  private:
    void _schedule_tick();
    void _run(size_t i);

    ServerConfig _config;
    int _threads = 1;
    std::vector<std::unique_ptr<boost::asio::io_context>> _ios; // one per I/O thread
    struct Service;
    std::unique_ptr<Service> _service;
    ServerClock _clock;
    std::unique_ptr<ServerStore> _store;
    std::unique_ptr<ServerNonces> _nonces;
    std::unique_ptr<ServerMatchService> _online;
    std::unique_ptr<ServerTestControl> _control;
    std::unique_ptr<SignInProvider> _sign_in;
    std::unique_ptr<ServerHttp> _http;
    std::unique_ptr<ServerNet> _net;
    std::vector<std::thread> _pool;
    std::atomic<bool> _stopped{false};
};
