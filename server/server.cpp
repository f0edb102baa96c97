#include "server/server.h"

#include <boost/asio.hpp>

#include "core/log.h"
#include "server/dev_sign_in.h"
#include "server/http.h"
#include "server/log.h"
#include "server/match_service.h"
#include "server/net.h"
#include "server/nonces.h"
#include "server/store.h"
#include "server/test_control.h"

namespace {
constexpr auto TICK = std::chrono::milliseconds(50);
}

struct GameServer::Ticker {
    boost::asio::steady_timer timer;
    explicit Ticker(boost::asio::io_context& io) : timer(io) {}
};

GameServer::GameServer(ServerConfig config)
    : _config(std::move(config)), _io(std::make_unique<boost::asio::io_context>(1)) {
    _store = std::make_unique<ServerStore>();
    _nonces = std::make_unique<ServerNonces>(_config.nonce_s);
    _online = std::make_unique<ServerMatchService>(_config, *_store, _clock);
    if (_config.test_control)
        _control = std::make_unique<ServerTestControl>(*_online, *_store, *_nonces, _clock);
    if (_config.dev_sign_in) _sign_in = std::make_unique<DevSignIn>(*_store, *_nonces, _clock);
    _http = std::make_unique<ServerHttp>(_config, *_store, *_nonces, _clock, _sign_in.get(),
                                         _control.get());
    _net = std::make_unique<ServerNet>(*_io, _config, *_http, *_online);
    _ticker = std::make_unique<Ticker>(*_io);
    ServerLog::set_quiet(_config.quiet);
}

GameServer::~GameServer() {
    stop();
    // Connections hold sockets of the I/O context: release them while it still exists.
    _online.reset();
    _net.reset();
    _ticker.reset();
    _io.reset();
}

bool GameServer::start() {
    boost::system::error_code ec;
    auto address = boost::asio::ip::make_address(_config.address, ec);
    if (_config.dev_sign_in && !ec && !address.is_loopback())
        KvLog::warn("GameServer: the development sign-in trusts anyone who reaches the page; "
                    "it is on for a non-loopback address");
    if (!_store->open(_config.db)) return false;
    if (!_net->listen()) return false;
    _port = _net->port();
    _schedule_tick();
    return true;
}

void GameServer::_schedule_tick() {
    _ticker->timer.expires_after(TICK);
    _ticker->timer.async_wait([this](boost::system::error_code ec) {
        if (ec || _stopped) return;
        _online->tick();
        _schedule_tick();
    });
}

void GameServer::run() {
    _io->run();
}

void GameServer::run_in_thread() {
    _thread = std::thread([this] { _io->run(); });
}

void GameServer::stop() {
    if (_stopped.exchange(true)) return;
    if (_io) {
        boost::asio::post(*_io, [this] {
            _net->stop();
            _ticker->timer.cancel();
            _online->abort_all();
        });
        // Give the posted shutdown a moment, then stop whatever is still waiting.
        if (_thread.joinable()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            _io->stop();
            _thread.join();
        } else {
            _io->stop();
        }
    }
}

int GameServer::port() const {
    return _net->port();
}
