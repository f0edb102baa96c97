/*
 * Accepts TCP connections, serves HTTP on them with or without TLS, and turns a request for the
 * WebSocket path into a session of the match service. The acceptor runs on the first I/O context
 * and hands sockets round the contexts in turn; from then on a connection's reads, writes and
 * timers stay on its own context. Frames and HTTP requests travel inward under the service lock,
 * while the service's replies are queued per connection and written after that lock is released. A
 * Slot travels with the connection from HTTP to WebSocket, so the totals stay right across the
 * upgrade. `listen` must succeed before anything is accepted, and `stop` ends accepting only.
 */
#include "server/net.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <cerrno>
#include <deque>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/log.h"
#include "server/clock.h"
#include "server/http.h"
#include "server/input_checks.h"
#include "server/link.h"
#include "server/log.h"
#include "server/match_service.h"
#include "server/service_lock.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// Bounds the reading of one request, including the idle wait for the next one on a kept
// connection, and then separately the writing of its answer.
constexpr auto HTTP_TIMEOUT = std::chrono::seconds(30);
// Used twice: for the TLS handshake and for the WebSocket handshake.
constexpr auto HANDSHAKE_TIMEOUT = std::chrono::seconds(10);
// A pack download may take as long as the client waits for it.
constexpr auto PACK_TIMEOUT = std::chrono::seconds(180);
// How often an unfinished WebSocket message is looked at, and how long a cut
// connection gets to answer its close.
constexpr auto FRAME_CHECK = std::chrono::milliseconds(250);
constexpr auto CLOSE_GRACE = std::chrono::seconds(2);
// Accepting again after the process ran out of descriptors, or after another failure.
constexpr auto STARVED_PAUSE = std::chrono::milliseconds(100);
constexpr auto FAILED_PAUSE = std::chrono::milliseconds(10);
constexpr auto STARVED_LOG_GAP = std::chrono::seconds(10);
// Counted in messages, not bytes, and the one being written is included.
constexpr size_t OUT_QUEUE_MAX = 512;

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

template <class Stream>
constexpr bool IS_TLS = std::is_same_v<Stream, TlsStream>;

// Asio's no_descriptors is the limit of this process (EMFILE). ENFILE, the limit of the whole
// system, has no asio name, so it is compared by number.
bool out_of_descriptors(const beast::error_code& ec) {
    return ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space ||
           ec == asio::error::no_memory ||
           (ec.category() == boost::system::system_category() && ec.value() == ENFILE);
}

// Failures of one pending connection only: the next one is accepted at once.
bool one_connection_failed(const beast::error_code& ec) {
    // On Linux, accept also hands over network errors already pending on the new socket, such as
    // EPROTO, and EPERM when a firewall rule forbids the connection. Neither says anything about
    // the listening socket.
    return ec == asio::error::connection_aborted || ec == asio::error::connection_reset ||
           (ec.category() == boost::system::system_category() &&
            (ec.value() == EPROTO || ec.value() == EPERM));
}

} // namespace

// Held by shared_ptr from pending handlers and from each Slot, so it can outlive the ServerNet
// that made it. The references below are not owned: what they refer to must live until the last
// connection and handler are gone.
struct ServerNet::Impl : std::enable_shared_from_this<ServerNet::Impl> {
    // Must not be empty: the constructor builds the acceptor and the pause timer on its front.
    std::vector<asio::io_context*> ios; // one per I/O thread; the first also accepts
    size_t next_io = 0;                 // acceptor only
    ServiceMutex& service;              // held while the match service (or the test control) runs
    const ServerConfig& config;
    ServerHttp& http;
    ServerMatchService& online;
    const ServerClock& clock;
    tcp::acceptor acceptor; // on the first I/O thread, like the pause timer
    asio::steady_timer pause;
    std::optional<asio::ssl::context> tls;
    // Raised on the acceptor's thread and lowered on whichever thread destroys a Slot, hence
    // atomic.
    std::atomic<int> count{0};
    std::atomic<int> bound_port{-1};
    std::atomic<bool> stopped{false};
    // Out of descriptors (acceptor's thread only): one line per episode, and episodes that
    // follow each other closely (descriptors freed one by one) count as one.
    bool starved_logged = false;
    // Starts one gap in the past so that the first shortage is logged at once.
    std::chrono::steady_clock::time_point starved_log_at =
        std::chrono::steady_clock::now() - STARVED_LOG_GAP;
    std::mutex peers_mutex;
    std::unordered_map<std::string, int> peers; // connections per peer address

    Impl(std::vector<asio::io_context*> ios_, ServiceMutex& s, const ServerConfig& c, ServerHttp& h,
         ServerMatchService& o, const ServerClock& k)
        : ios(std::move(ios_)), service(s), config(c), http(h), online(o), clock(k),
          acceptor(*ios.front()), pause(*ios.front()) {}
    // The I/O thread of the next connection, in turn.
    asio::any_io_executor next_executor() { return ios[next_io++ % ios.size()]->get_executor(); }
    void accept();
    void admit(tcp::socket socket);
    void accept_failed(const beast::error_code& ec);
    // Takes one place for the address, or returns false when it is full. With a limit of 2, the
    // third connection finds n at 2 and is refused. The lookup creates a zero entry for a new
    // address, which is erased again if the limit itself is zero, so refusals leave nothing in the
    // map.
    bool take_peer(const std::string& peer) {
        std::lock_guard<std::mutex> lock(peers_mutex);
        int& n = peers[peer];
        if (n >= config.max_per_address) {
            if (n == 0) peers.erase(peer);
            return false;
        }
        n += 1;
        return true;
    }
    void give_peer(const std::string& peer) {
        std::lock_guard<std::mutex> lock(peers_mutex);
        auto it = peers.find(peer);
        // The entry goes with its last connection, so the map holds only addresses that are
        // connected now.
        if (it != peers.end() && --it->second <= 0) peers.erase(it);
    }
};

namespace {

// Holds one place in the connection counts (total and per address) for as long as a
// connection lives.
struct Slot {
    std::shared_ptr<ServerNet::Impl> net;
    std::string peer;
    // Counts the total only: `take_peer` must already have succeeded for this address, because the
    // destructor gives back both places.
    Slot(std::shared_ptr<ServerNet::Impl> n, std::string p)
        : net(std::move(n)), peer(std::move(p)) {
        net->count += 1;
    }
    ~Slot() {
        net->count -= 1;
        net->give_peer(peer);
    }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
};

// One WebSocket, on the I/O thread it was given. A frame is parsed here and handed to the
// match service at once, under its lock, by the thread that read it; the
// service's send, close and abort are queued in the service's order and done
// once the lock is released: at once for a connection of this thread, posted
// to the connection's thread otherwise. The end of a connection is always reported later, from a
// handler of its own, never from inside one of the service's calls.
template <class Stream>
class WsSession : public ServerLink, public std::enable_shared_from_this<WsSession<Stream>> {
  public:
    WsSession(Stream&& stream, std::unique_ptr<Slot> slot)
        : _ws(std::move(stream)), _slot(std::move(slot)), _frame_timer(_ws.get_executor()) {}

    void run(http::request<http::string_body> req) {
        const ServerConfig& c = _slot->net->config;
        // The WebSocket layer has its own timeouts, set below. The deadline left over from the
        // HTTP read would otherwise still run and cut the connection.
        beast::get_lowest_layer(_ws).expires_never();
        websocket::stream_base::timeout t{};
        t.handshake_timeout = HANDSHAKE_TIMEOUT;
        // The setting is in seconds and may have a fraction: 1.5 becomes 1500 ms.
        t.idle_timeout = std::chrono::milliseconds(static_cast<int64_t>(c.idle_s * 1000));
        // No pings are sent on the peer's behalf, so a client that stays silent for the idle time
        // is cut. The read then fails and reports the end.
        t.keep_alive_pings = false;
        _ws.set_option(t);
        _ws.read_message_max(static_cast<size_t>(c.ws_message_max));
        _ws.auto_fragment(false);
        _ws.async_accept(req, [self = this->shared_from_this()](beast::error_code ec) {
            // The service has not heard of this connection yet, so there is nothing to report. The
            // Slot is released with the last reference to the session.
            if (ec) return;
            ServerNet::Impl& net = *self->_slot->net;
            // The id is set and the service told before the first read starts, so no frame can
            // reach the service ahead of its connection.
            self->_id = net.online.reserve_id();
            {
                ServiceLock lock(net.service, ServiceLock::SHARED);
                net.online.connect_shared(self->_id, self);
            }
            self->_read();
        });
    }

    void send(const std::string& text) override { _queue(Outgoing::SEND, text); }

    void close() override { _queue(Outgoing::CLOSE, {}); }

    void abort() override { _queue(Outgoing::ABORT, {}); }

  private:
    enum class Outgoing { SEND, CLOSE, ABORT };

    // Called under the service lock, so what is queued keeps the service's order;
    // the queue is drained on this connection's thread once the lock is released.
    void _queue(Outgoing what, std::string text) {
        // At most one drain is pending. If one service call sends three messages, the first
        // schedules the drain and the other two only join the queue.
        bool schedule = false;
        {
            std::lock_guard<std::mutex> lock(_queued_mutex);
            _queued.emplace_back(what, std::move(text));
            schedule = !_drain_due;
            _drain_due = true;
        }
        if (!schedule) return;
        // The drain waits for the service lock to be released, so no socket work happens under it.
        // `dispatch` runs it inline on this connection's own thread and posts it from another.
        ServiceLock::after([self = this->shared_from_this()] {
            asio::dispatch(self->_ws.get_executor(), [self] { self->_drain(); });
        });
    }

    void _drain() {
        std::vector<std::pair<Outgoing, std::string>> work;
        {
            // The whole batch is swapped out and the flag cleared under one lock. A message queued
            // after this point therefore schedules a drain of its own and cannot be left behind.
            std::lock_guard<std::mutex> lock(_queued_mutex);
            work.swap(_queued);
            _drain_due = false;
        }
        for (auto& [what, text] : work) {
            if (what == Outgoing::SEND)
                _send_now(text);
            else if (what == Outgoing::CLOSE)
                _close(websocket::close_reason(websocket::close_code::normal));
            else
                _abort_now();
        }
    }

    void _read() {
        // Reads whatever part of a message has arrived instead of waiting for all of it, which
        // lets `_on_read` notice a message that stays unfinished. The size 0 leaves the amount to
        // Beast.
        _ws.async_read_some(_buf, 0,
                            [self = this->shared_from_this()](beast::error_code ec, size_t) {
                                self->_on_read(ec);
                            });
    }

    void _on_read(beast::error_code ec) {
        if (ec) {
            _gone();
            return;
        }
        if (!_ws.is_message_done()) {
            // Part of a message: it must be finished within the frame time.
            if (_partial_since < 0) {
                _partial_since = _slot->net->clock.now_s();
                _check_frame();
            }
        } else {
            // Also ends the chain of frame checks: the next one sees the negative value and
            // returns.
            _partial_since = -1;
            // Binary messages are dropped, but still consumed below so that the next message
            // starts with an empty buffer.
            if (_ws.got_text() && !_dead) _deliver(beast::buffers_to_string(_buf.data()));
            _buf.consume(_buf.size());
        }
        // Looked at again because the delivery may have run the drain on this thread, and an abort
        // in it has already closed the socket.
        if (!_dead) _read();
    }

    void _deliver(const std::string& text) {
        // The depth is counted on the raw text, so the parser is never given anything nested
        // deeper than the limit.
        if (ServerInputChecks::text_depth(text) > ServerInputChecks::TEXT_DEPTH_MAX) return;
        bool ok = false;
        // Parsing is done before either lock is taken, so a long message does not hold up other
        // connections.
        Json msg = KvJson::parse(text, &ok);
        if (!ok || !msg.is_object()) return; // junk is ignored
        ServerNet::Impl& net = *_slot->net;
        if (!ServerMatchService::shares_lock(msg)) {
            ServiceLock lock(net.service);
            net.online.receive_message(_id, msg);
            return;
        }
        ServiceLock lock(net.service, ServiceLock::SHARED);
        net.online.receive_shared(_id, msg);
    }

    void _check_frame() {
        // Setting the expiry cancels a wait still pending, so there is one chain of checks even
        // when a new message begins before the old check fires.
        _frame_timer.expires_after(FRAME_CHECK);
        _frame_timer.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (ec || self->_dead || self->_partial_since < 0) return;
            ServerNet::Impl& net = *self->_slot->net;
            // With a limit of 1 s, the checks at about 0.25, 0.5 and 0.75 s carry on and the one
            // at about 1 s closes. A message can thus overrun by roughly one FRAME_CHECK.
            if (net.clock.now_s() - self->_partial_since < net.config.frame_s) {
                self->_check_frame();
                return;
            }
            self->_close(
                websocket::close_reason(websocket::close_code::policy_error, "unfinished message"));
            // A peer that does not answer the close is cut.
            self->_frame_timer.expires_after(CLOSE_GRACE);
            self->_frame_timer.async_wait([self](beast::error_code e2) {
                if (!e2) self->_abort_now();
            });
        });
    }

    void _send_now(const std::string& text) {
        // Once a close is asked for, new messages are dropped, while those already in `_out` still
        // go out before the close frame.
        if (_closing || _dead) return;
        if (_out.size() >= OUT_QUEUE_MAX) { // a reader that does not keep up
            _abort_now();
            return;
        }
        _out.push_back(text);
        // Beast allows one write at a time on a stream. If one is under way, its handler picks
        // this message up.
        if (!_writing) _write_next();
    }

    void _close(websocket::close_reason reason) {
        if (_closing || _dead) return;
        _closing = true;
        _reason = std::move(reason);
        // With a write under way, the close is left to the write handler, which sends it when
        // `_out` is empty.
        if (!_writing) _close_now();
    }

    // Closes the socket without a WebSocket close. Operations still pending then finish with an
    // error, and their handlers find `_dead` or `_reported` set.
    void _abort_now() {
        if (_dead) return;
        _dead = true;
        beast::error_code ec;
        beast::get_lowest_layer(_ws).socket().shutdown(tcp::socket::shutdown_both, ec);
        beast::get_lowest_layer(_ws).socket().close(ec);
        _frame_timer.cancel();
        _gone();
    }

    void _write_next() {
        _writing = true;
        _ws.text(true);
        // The buffer points into the front string, which must stay in place until the handler pops
        // it. Adding to the back of a deque does not move its elements.
        _ws.async_write(asio::buffer(_out.front()),
                        [self = this->shared_from_this()](beast::error_code ec, size_t) {
                            self->_writing = false;
                            if (ec) {
                                self->_abort_now();
                                return;
                            }
                            self->_out.pop_front();
                            if (!self->_out.empty())
                                self->_write_next();
                            else if (self->_closing && !self->_dead)
                                self->_close_now();
                        });
    }

    void _close_now() {
        // The handler has nothing to do: the outstanding read fails when the connection closes,
        // and that reports the end.
        _ws.async_close(_reason, [self = this->shared_from_this()](beast::error_code) {});
    }

    // Reports the end of the connection to the service once.
    void _gone() {
        // Both a failed read and an abort come here, and an abort usually makes the read fail as
        // well, so the service would otherwise be told twice.
        if (_reported) return;
        _reported = true;
        _dead = true;
        _frame_timer.cancel();
        // Posted because the caller may be in the middle of a drain, and this takes the service
        // lock alone. It captures the net and the id, not the session.
        if (_id)
            asio::post(_ws.get_executor(), [net = _slot->net, id = _id] {
                ServiceLock lock(net->service);
                net->online.disconnect(id);
            });
    }

    // Must stay declared before `_frame_timer`, which is built from its executor.
    websocket::stream<Stream> _ws;
    std::unique_ptr<Slot> _slot;
    asio::steady_timer _frame_timer;
    beast::flat_buffer _buf;
    std::deque<std::string> _out;
    std::mutex _queued_mutex; // what the service asked, not yet drained
    std::vector<std::pair<Outgoing, std::string>> _queued;
    bool _drain_due = false;
    websocket::close_reason _reason;
    uint64_t _id = 0;
    double _partial_since = -1; // server clock time the unfinished message began
    bool _writing = false;
    bool _closing = false;
    bool _dead = false;
    bool _reported = false;
};

// One HTTP connection, on the I/O thread it was given, until it becomes a WebSocket or closes.
template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
  public:
    HttpSession(Stream&& stream, std::unique_ptr<Slot> slot, bool loopback)
        : _stream(std::move(stream)), _slot(std::move(slot)), _loopback(loopback),
          _timer(_stream.get_executor()) {}

    // On a failed TLS handshake nothing is called: the handler held the last reference, so the
    // session, its socket and its Slot go with it.
    void start() {
        if constexpr (IS_TLS<Stream>) {
            beast::get_lowest_layer(_stream).expires_after(HANDSHAKE_TIMEOUT);
            _stream.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (!ec) self->_read();
                                    });
        } else {
            _read();
        }
    }

  private:
    void _read() {
        // A parser serves one message, so each request on a kept connection gets a new one. `_buf`
        // is kept, since it may already hold the start of the next request.
        _parser.emplace();
        _parser->header_limit(8192);
        _parser->body_limit(static_cast<uint64_t>(_slot->net->config.http_body_max));
        beast::get_lowest_layer(_stream).expires_after(HTTP_TIMEOUT);
        http::async_read(_stream, _buf, *_parser,
                         [self = this->shared_from_this()](beast::error_code ec, size_t) {
                             self->_on_read(ec);
                         });
    }

    void _on_read(beast::error_code ec) {
        if (ec == http::error::body_limit) {
            // The header was parsed before the body went over the limit, so method and target can
            // still be logged. The connection is not kept, because the rest of the body is still
            // unread on it.
            HttpOut o = HttpOut::json(413, Json::object());
            _write(o, std::string(_parser->get().method_string()),
                   std::string(_parser->get().target()), false);
            return;
        }
        // Covers the peer closing, the timeout and oversized headers alike: the connection closes
        // without an answer.
        if (ec) {
            _shutdown();
            return;
        }
        http::request<http::string_body> req = _parser->release();
        std::string target(req.target());
        // An upgrade request for another path falls through and is answered as ordinary HTTP.
        if (websocket::is_upgrade(req)) {
            if (ServerHttp::path_of(target) == ServerNet::WS_PATH) {
                ServerLog::http("GET", target, 101);
                // The stream and the Slot move to the new session, so this one must not touch them
                // again. It dies when the current handler returns.
                std::make_shared<WsSession<Stream>>(std::move(_stream), std::move(_slot))
                    ->run(std::move(req));
                return;
            }
        }
        auto in = std::make_shared<HttpIn>();
        in->method = std::string(req.method_string());
        in->target = target;
        in->authorization = std::string(req[http::field::authorization]);
        in->content_type = std::string(req[http::field::content_type]);
        in->body = std::move(req.body());
        in->loopback = _loopback;
        bool keep = req.keep_alive();
        ServerNet::Impl& net = *_slot->net;
        // Requests that do not involve the service are handled without its lock.
        if (!net.http.on_service(*in)) {
            _answer(net.http.handle(*in), in->method, target, keep);
            return;
        }
        HttpOut out;
        {
            // The lock covers only the making of the answer. Writing comes after its release, so a
            // slow client cannot hold up the matches.
            ServiceLock lock(net.service);
            out = net.http.handle(*in);
        }
        _answer(out, in->method, target, keep);
    }

    void _answer(const HttpOut& out, const std::string& method, const std::string& target,
                 bool keep) {
        // The delay is a timer and not a sleep, as other connections share this thread. The answer
        // is copied into the handler because the caller's is gone by then.
        if (out.delay_ms > 0) {
            _timer.expires_after(std::chrono::milliseconds(out.delay_ms));
            _timer.async_wait([self = this->shared_from_this(), out, method, target, keep](
                                  beast::error_code) { self->_write(out, method, target, keep); });
            return;
        }
        _write(out, method, target, keep);
    }

    void _write(const HttpOut& out, const std::string& method, const std::string& target,
                bool keep) {
        ServerLog::http(method, target, out.status);
        beast::get_lowest_layer(_stream).expires_after(HTTP_TIMEOUT);
        // Runs after either kind of write. It frees the response, then reads the next request or
        // closes.
        auto done = [self = this->shared_from_this(), keep](beast::error_code ec, size_t) {
            self->_pending.reset();
            if (ec || !keep)
                self->_shutdown();
            else
                self->_read();
        };
        // An answer with a file is streamed from disk. If the file cannot be opened, the code
        // below answers 404 with an empty object instead.
        if (!out.file.empty()) {
            http::file_body::value_type file;
            beast::error_code ec;
            file.open(out.file.c_str(), beast::file_mode::scan, ec);
            if (!ec) {
                auto res = std::make_shared<http::response<http::file_body>>(
                    std::piecewise_construct, std::make_tuple(std::move(file)),
                    std::make_tuple(http::status::ok, 11));
                res->set(http::field::content_type, out.content_type);
                res->keep_alive(keep);
                res->prepare_payload();
                // `async_write` only refers to the response, so the session owns it until `done`
                // runs.
                _pending = res;
                beast::get_lowest_layer(_stream).expires_after(PACK_TIMEOUT);
                http::async_write(_stream, *res, std::move(done));
                return;
            }
            KvLog::error("ServerNet: cannot open the pack");
        }
        auto res = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(out.file.empty() ? out.status : 404), 11);
        res->set(http::field::content_type,
                 out.file.empty() ? out.content_type : "application/json");
        res->set(http::field::cache_control, "no-store");
        res->body() = out.file.empty() ? out.body : "{}";
        res->keep_alive(keep);
        // Sets the Content-Length from the body, so it must come after the body is assigned.
        res->prepare_payload();
        _pending = res;
        http::async_write(_stream, *res, std::move(done));
    }

    void _shutdown() {
        beast::error_code ec;
        // Decided at compile time because only the plain stream has a `socket()` member of its
        // own.
        if constexpr (IS_TLS<Stream>) {
            beast::get_lowest_layer(_stream).socket().close(ec);
        } else {
            _stream.socket().shutdown(tcp::socket::shutdown_send, ec);
            _stream.socket().close(ec);
        }
    }

    Stream _stream;
    std::unique_ptr<Slot> _slot;
    bool _loopback;
    asio::steady_timer _timer;
    beast::flat_buffer _buf;
    std::optional<http::request_parser<http::string_body>> _parser;
    // Typed as void so that it can own a file response or a string response; shared_ptr still
    // destroys the right type.
    std::shared_ptr<void> _pending;
};

} // namespace

void ServerNet::Impl::accept() {
    // The new socket is bound to the chosen I/O context, but this handler runs on the acceptor's
    // own.
    acceptor.async_accept(
        next_executor(), [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
            if (self->stopped || !self->acceptor.is_open()) return;
            if (ec) {
                self->accept_failed(ec);
                return;
            }
            self->admit(std::move(socket));
            // Take every connection already waiting, not one per wake-up.
            for (;;) {
                beast::error_code e;
                // Depends on the acceptor being non-blocking, as `listen` sets it. Otherwise this
                // call would block the first I/O thread once the backlog is empty.
                tcp::socket next = self->acceptor.accept(self->next_executor(), e);
                if (e == asio::error::would_block || e == asio::error::try_again) break;
                if (e && one_connection_failed(e)) continue;
                if (e) {
                    // `accept_failed` arranges the next accept itself, so returning here avoids
                    // starting a second one.
                    self->accept_failed(e);
                    return;
                }
                self->admit(std::move(next));
            }
            self->accept();
        });
}

void ServerNet::Impl::accept_failed(const beast::error_code& ec) {
    if (one_connection_failed(ec)) {
        accept();
        return;
    }
    bool starving = out_of_descriptors(ec);
    auto now = std::chrono::steady_clock::now();
    // Suppose a shortage is logged at 0 s and accepting resumes at 1 s. A new shortage at 3 s
    // stays silent, being within the 10 s gap, while one at 11 s is logged again.
    if (starving && !starved_logged && now - starved_log_at >= STARVED_LOG_GAP) {
        KvLog::errorf("ServerNet: out of file descriptors (%s); accepting is paused",
                      ec.message().c_str());
        starved_logged = true;
        starved_log_at = now;
    } else if (!starving)
        KvLog::errorf("ServerNet: accept failed: %s", ec.message().c_str());
    // Retrying at once would spin, because the waiting connection keeps the accept failing until
    // something is freed.
    pause.expires_after(starving ? STARVED_PAUSE : FAILED_PAUSE);
    pause.async_wait([self = shared_from_this()](beast::error_code e) {
        if (!e && !self->stopped) self->accept();
    });
}

void ServerNet::Impl::admit(tcp::socket socket) {
    // A connection admitted within 500 ms of the log line (five pauses) does not yet end the
    // episode, as one freed descriptor may be followed by another failure.
    if (starved_logged && std::chrono::steady_clock::now() - starved_log_at >= STARVED_PAUSE * 5) {
        starved_logged = false;
        KvLog::info("ServerNet: accepting again");
    }
    beast::error_code ec;
    tcp::endpoint remote = socket.remote_endpoint(ec);
    // Only this thread raises the count, so it cannot pass the limit between this check and the
    // Slot below. The endpoint lookup fails if the peer has already gone.
    if (ec || count.load() >= config.max_connections) {
        socket.close(ec);
        return;
    }
    // The address without its port, so all connections from one host share a count.
    std::string peer = remote.address().to_string();
    // Must come before the Slot is made: a Slot for a refused connection would give back a place
    // it never took.
    if (!take_peer(peer)) {
        socket.close(ec);
        return;
    }
    bool loopback = remote.address().is_loopback();
    // Small frames such as moves go out at once instead of waiting to be merged. A failure here is
    // ignored.
    socket.set_option(tcp::no_delay(true), ec);
    auto slot = std::make_unique<Slot>(shared_from_this(), std::move(peer));
    // Taken before the socket is moved away. The session is started by a post to it, so its work
    // begins on its own I/O thread.
    asio::any_io_executor ex = socket.get_executor();
    if (tls) {
        auto s = std::make_shared<HttpSession<TlsStream>>(
            TlsStream(beast::tcp_stream(std::move(socket)), *tls), std::move(slot), loopback);
        asio::post(ex, [s] { s->start(); });
    } else {
        auto s = std::make_shared<HttpSession<PlainStream>>(PlainStream(std::move(socket)),
                                                            std::move(slot), loopback);
        asio::post(ex, [s] { s->start(); });
    }
}

ServerNet::ServerNet(std::vector<asio::io_context*> ios, ServiceMutex& service,
                     const ServerConfig& config, ServerHttp& http, ServerMatchService& online,
                     const ServerClock& clock)
    : _impl(std::make_shared<Impl>(std::move(ios), service, config, http, online, clock)) {}

// Does not stop accepting: the pending accept holds the Impl, so `stop` must be called first.
ServerNet::~ServerNet() = default;

// Lowers the wanted connection count to what the descriptor limit allows after FD_RESERVE. With a
// limit of FD_RESERVE + 200, 500 wanted gives 200 and 100 wanted stays 100. A limit within the
// reserve still leaves 1, and a limit of zero or less counts as unknown.
int ServerNet::connection_bound(int wanted, long fd_limit) {
    if (fd_limit <= 0) return wanted;
    long room = fd_limit - FD_RESERVE;
    if (room < 1) room = 1;
    return room < wanted ? static_cast<int>(room) : wanted;
}

bool ServerNet::listen() {
    Impl& n = *_impl;
    if (!n.config.tls_cert.empty()) {
        n.tls.emplace(asio::ssl::context::tls_server);
        beast::error_code ec;
        // Leaves TLS 1.2 and later.
        n.tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                           asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                           asio::ssl::context::no_tlsv1_1);
        n.tls->use_certificate_chain_file(n.config.tls_cert, ec);
        if (!ec) n.tls->use_private_key_file(n.config.tls_key, asio::ssl::context::pem, ec);
        if (ec) {
            KvLog::errorf("ServerNet: cannot load the certificate or key: %s",
                          ec.message().c_str());
            return false;
        }
    }
    beast::error_code ec;
    auto address = asio::ip::make_address(n.config.address, ec);
    if (ec) {
        KvLog::errorf("ServerNet: bad address %s", n.config.address.c_str());
        return false;
    }
    tcp::endpoint ep(address, static_cast<unsigned short>(n.config.port));
    // Each step runs only if the ones before it succeeded, so `ec` keeps the first error for the
    // log.
    n.acceptor.open(ep.protocol(), ec);
    if (!ec) n.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) n.acceptor.bind(ep, ec);
    if (!ec) n.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (!ec) n.acceptor.non_blocking(true, ec);
    if (ec) {
        KvLog::errorf("ServerNet: cannot listen on %s:%d: %s", n.config.address.c_str(),
                      n.config.port, ec.message().c_str());
        return false;
    }
    // Read back from the socket, because with a configured port of 0 the system picks one.
    n.bound_port = n.acceptor.local_endpoint(ec).port();
    n.accept();
    return true;
}

int ServerNet::port() const {
    // Stays -1 until `listen` has succeeded.
    return _impl->bound_port.load();
}

void ServerNet::stop() {
    // Set before the post, so an accept handler that runs ahead of it admits nothing. The closing
    // is posted because the acceptor and the timer belong to the first I/O thread. Open
    // connections are left alone.
    _impl->stopped = true;
    asio::post(_impl->acceptor.get_executor(), [impl = _impl] {
        beast::error_code ec;
        impl->acceptor.close(ec);
        impl->pause.cancel();
    });
}

int ServerNet::connections() const {
    // Counts HTTP connections and WebSockets together.
    return _impl->count.load();
}
