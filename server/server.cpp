/*
 * Builds the server's parts, runs one I/O context per thread and takes it all down again. start()
 * comes first, then either run(), which blocks the calling thread, or run_in_thread(), which
 * returns at once. A timer on the first context drives the match service, nonce expiry, store
 * sweep and log flushing under the service lock. stop() acts once, and the destructor calls it
 * before releasing anything.
 */
#include "server/server.h"

#include <boost/asio.hpp>

#include <sys/resource.h>

#include "core/log.h"
#include "server/dev_sign_in.h"
#include "server/http.h"
#include "server/log.h"
#include "server/match_service.h"
#include "server/net.h"
#include "server/nonces.h"
#include "server/service_lock.h"
#include "server/store.h"
#include "server/test_control.h"

namespace {
constexpr auto TICK = std::chrono::milliseconds(10);

int thread_count(int wanted) {
    if (wanted > 0) return wanted;
    // hardware_concurrency may return 0 when the count is unknown, hence the fallback to one
    // thread.
    unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}
} // namespace

// The lock of the match service, and the periodic tick that runs under it.
struct GameServer::Service {
    ServiceMutex mutex;
    boost::asio::steady_timer timer;
    explicit Service(boost::asio::io_context& io) : timer(io) {}
};

GameServer::GameServer(ServerConfig config)
    : _config(std::move(config)), _threads(thread_count(_config.threads)) {
    std::vector<boost::asio::io_context*> ios;
    for (int i = 0; i < _threads; ++i) {
        // The hint 1 tells Asio that a single thread runs this context, so never run one from two
        // threads.
        _ios.push_back(std::make_unique<boost::asio::io_context>(1));
        ios.push_back(_ios.back().get());
    }
    _service = std::make_unique<Service>(*_ios.front());
    _store = std::make_unique<ServerStore>();
    _nonces = std::make_unique<ServerNonces>(_config.nonce_s);
    _online = std::make_unique<ServerMatchService>(_config, *_store, _clock);
    if (_config.test_control)
        _control = std::make_unique<ServerTestControl>(*_online, *_store, *_nonces, _clock);
    if (_config.dev_sign_in) _sign_in = std::make_unique<DevSignIn>(*_store, *_nonces, _clock);
    _http = std::make_unique<ServerHttp>(_config, *_store, *_nonces, _clock, _sign_in.get(),
                                         _control.get());
    _net = std::make_unique<ServerNet>(ios, _service->mutex, _config, *_http, *_online, _clock);
    ServerLog::set_quiet(_config.quiet);
    ServerLog::set_log_frames(_config.log_frames);
}

GameServer::~GameServer() {
    stop();
    // Connections hold sockets of the I/O context: release them while it still exists.
    _online.reset();
    _net.reset();
    // Goes after the network object, which was given a reference to its mutex, and before the
    // contexts, as its timer lives on the first.
    _service.reset();
    // The acceptor belongs to the first context and connections elsewhere may hold it.
    while (!_ios.empty()) _ios.pop_back();
}

bool GameServer::start() {
    boost::system::error_code ec;
    auto address = boost::asio::ip::make_address(_config.address, ec);
    if (_config.dev_sign_in && !ec && !address.is_loopback())
        KvLog::warn("GameServer: the development sign-in trusts anyone who reaches the page; "
                    "it is on for a non-loopback address");
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur != RLIM_INFINITY) {
        int bound =
            ServerNet::connection_bound(_config.max_connections, static_cast<long>(r.rlim_cur));
        if (bound < _config.max_connections) {
            KvLog::warn("GameServer: the descriptor limit (" + std::to_string(r.rlim_cur) +
                        ") allows " + std::to_string(bound) + " connections, not " +
                        std::to_string(_config.max_connections));
            _config.max_connections = bound;
        }
    }
    // The store opens before the port, so a database failure leaves nothing listening; the tick is
    // armed only once both have succeeded.
    if (!_store->open(_config.db)) return false;
    if (!_net->listen()) return false;
    _schedule_tick();
    return true;
}

void GameServer::_schedule_tick() {
    _service->timer.expires_after(TICK);
    _service->timer.async_wait([this](boost::system::error_code ec) {
        // A cancelled wait arrives with an error code; returning here ends the chain of ticks.
        if (ec || _stopped) return;
        double now = _clock.now_s();
        // The timer too is only touched under the lock.
        ServiceLock lock(_service->mutex);
        _online->tick();
        _nonces->expire(now);
        _store->sweep(now);
        ServerLog::flush_frames(now);
        // Rearmed only after the work, so ticks never overlap: one that takes 4 ms puts the next
        // at least 14 ms after its own start.
        _schedule_tick();
    });
}

void GameServer::run() {
    // Starts at 1 because the calling thread runs context 0 itself; with one thread the pool stays
    // empty.
    for (size_t i = 1; i < _ios.size(); ++i) _pool.emplace_back([this, i] { _run(i); });
    _run(0);
}

void GameServer::run_in_thread() {
    for (size_t i = 0; i < _ios.size(); ++i) _pool.emplace_back([this, i] { _run(i); });
}

void GameServer::_run(size_t i) {
    // Runs until stopped, even while it has nothing to do.
    auto work = boost::asio::make_work_guard(*_ios[i]);
    _ios[i]->run();
}

void GameServer::stop() {
    // The exchange lets only the first caller through, so the destructor's call after an explicit
    // stop does nothing.
    if (_stopped.exchange(true)) return;
    if (_ios.empty()) return;
    _net->stop();
    // Posted so that the timer and the match service are shut down on the first context's thread,
    // under the lock the tick also takes.
    boost::asio::post(*_ios.front(), [this] {
        ServiceLock lock(_service->mutex);
        _service->timer.cancel();
        _online->abort_all();
    });
    // Give the posted shutdown a moment, then stop whatever is still waiting.
    if (!_pool.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (auto& io : _ios) io->stop();
    for (std::thread& t : _pool)
        if (t.joinable() && t.get_id() != std::this_thread::get_id()) t.join();
    _pool.clear();
}

int GameServer::port() const {
    return _net->port();
}
