/*
 * Keeps a WebSocket connection on its own I/O thread while the main thread works without waiting
 * for the network. connect() builds an Impl and starts the thread; send_text() and close() post
 * work to it. Frames and state changes come back through Shared under its lock, and poll() copies
 * them into fields that only the main thread uses, from which read() takes frames. The caller must
 * therefore keep calling poll() to see new frames or a changed state.
 */
#include "platform/net/websocket_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <mutex>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <thread>
#include <vector>

#include "platform/device/net_url.h"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;
using State = WebSocketClient::State;

namespace {

// Frames the main thread has not taken yet are capped too, so a flood while the
// reader looks away cannot grow without end.
constexpr size_t MAX_UNREAD_BYTES = 1 << 20;

// What the I/O thread hands to the main thread, under the lock.
struct Shared {
    std::mutex lock;
    std::deque<std::string> inbox;
    size_t inbox_bytes = 0;
    State state = State::CONNECTING;
    std::string error;
    int close_code = 0;

    void set(State s, const std::string& why = "", int code = 0) {
        std::lock_guard<std::mutex> g(lock);
        // CLOSED is final, so the first reason stays: _fail() closes the socket, and the aborted
        // read that follows cannot overwrite its message.
        if (state == State::CLOSED) return;
        state = s;
        if (s == State::CLOSED) {
            error = why;
            close_code = code;
        }
    }
    // False when the unread frames would pass the cap.
    bool push(std::string frame) {
        std::lock_guard<std::mutex> g(lock);
        // The cap is 1048576 bytes: with 1000000 unread, a frame of 48576 still fits and one byte
        // more is refused. poll() resets the count.
        if (inbox_bytes + frame.size() > MAX_UNREAD_BYTES) return false;
        inbox_bytes += frame.size();
        inbox.push_back(std::move(frame));
        return true;
    }
};

class ConnBase {
  public:
    virtual ~ConnBase() = default;
    // All three run on the I/O thread.
    virtual void start() = 0;
    virtual void send(std::string text) = 0;
    virtual void close(int code) = 0;
};

// Runs the connection as a chain of asynchronous steps: resolve, connect, TLS if SECURE, upgrade,
// then a read loop beside a write queue. One thread runs them all, so the fields need no lock.
// Handlers capture a bare this, which holds because Impl joins the thread before destroying the
// object.
template <class Next>
class Conn : public ConnBase {
  public:
    static constexpr bool SECURE = !std::is_same_v<Next, beast::tcp_stream>;

    template <class... A>
    Conn(Shared& shared, net::io_context& ioc, NetUrl url, WebSocketClient::Options options,
         A&&... stream_args)
        : _shared(shared), _resolver(ioc), _ws(std::forward<A>(stream_args)...),
          _url(std::move(url)), _options(std::move(options)) {}

    void start() override {
        _resolver.async_resolve(
            _url.host, std::to_string(_url.port),
            [this](beast::error_code ec, tcp::resolver::results_type r) { _resolved(ec, r); });
    }

    void send(std::string text) override {
        if (!_open || _closing) return;
        // The stream allows one write at a time, so a frame added during a write waits for that
        // write's handler to send it.
        _outbox.push_back(std::move(text));
        if (!_writing) _write_next();
    }

    void close(int code) override {
        if (!_open) {
            _fail("closed before opening");
            return;
        }
        if (_closing) return;
        _closing = true;
        _close_code = code;
        _shared.set(State::CLOSING);
        if (!_writing) _start_close();
    }

  private:
    std::chrono::steady_clock::duration _limit() const {
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(_options.connect_limit_s));
    }

    void _resolved(beast::error_code ec, const tcp::resolver::results_type& results) {
        if (ec) return _fail("cannot resolve the host");
        // connect() tested the host as written; the loop below tests the addresses it resolved to.
        std::vector<tcp::endpoint> endpoints;
        for (const auto& entry : results) {
            const tcp::endpoint& ep = entry.endpoint();
            // A plain connection carries credentials in the clear: this machine only.
            if (!SECURE && !ep.address().is_loopback()) continue;
            endpoints.push_back(ep);
        }
        if (endpoints.empty()) return _fail("no usable address for the host");
        // One deadline covers connecting and the TLS handshake, since nothing renews it before
        // _upgrade(). With a limit of 5 seconds these two share 5 seconds, and the upgrade then
        // gets its own 5; resolving is not counted.
        beast::get_lowest_layer(_ws).expires_after(_limit());
        beast::get_lowest_layer(_ws).async_connect(
            endpoints, [this](beast::error_code e, const tcp::endpoint&) { _connected(e); });
    }

    void _connected(beast::error_code ec) {
        if (ec) return _fail("cannot connect: " + ec.message());
        // Decided at compile time, as a plain tcp_stream has no TLS layer to call.
        if constexpr (SECURE) {
            SSL* native = _ws.next_layer().native_handle();
            // The server name extension carries host names only, so an IP address skips it and is
            // matched against the certificate's address entries instead.
            bool ip = _url.host_is_ip();
            if (!ip && !SSL_set_tlsext_host_name(native, _url.host.c_str()))
                return _fail("cannot set the TLS server name");
            X509_VERIFY_PARAM* param = SSL_get0_param(native);
            X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
            int ok = ip ? X509_VERIFY_PARAM_set1_ip_asc(param, _url.host.c_str())
                        : X509_VERIFY_PARAM_set1_host(param, _url.host.c_str(), 0);
            if (ok != 1) return _fail("cannot set the expected host");
            // The handshake does the checking, so the expected host and this mode must be set
            // before it; verify_peer makes a mismatch end it.
            _ws.next_layer().set_verify_mode(ssl::verify_peer);
            _ws.next_layer().async_handshake(ssl::stream_base::client, [this](beast::error_code e) {
                if (e) return _fail("TLS: " + e.message());
                _upgrade();
            });
        } else {
            _upgrade();
        }
    }

    void _upgrade() {
        // The websocket layer keeps its own timer, and the two must not run together.
        beast::get_lowest_layer(_ws).expires_never();
        websocket::stream_base::timeout t{};
        // This limit also bounds the closing handshake. An open connection that stays quiet is not
        // dropped for idling.
        t.handshake_timeout = _limit();
        t.idle_timeout = websocket::stream_base::none();
        t.keep_alive_pings = false;
        _ws.set_option(t);
        _ws.set_option(websocket::stream_base::decorator([](websocket::request_type& req) {
            req.set(beast::http::field::user_agent, "korvane");
        }));
        _ws.read_message_max(_options.max_frame);
        _ws.text(true);
        _ws.async_handshake(_url.host_header(), _url.target, [this](beast::error_code e) {
            if (e) return _fail("upgrade refused: " + e.message());
            _open = true;
            _shared.set(State::OPEN);
            _read();
            if (!_outbox.empty() && !_writing) _write_next();
        });
    }

    void _read() {
        _ws.async_read(_buffer, [this](beast::error_code ec, size_t) {
            if (ec) {
                // During a close, an error here is the expected end and not a failure; the code is
                // the one the peer sent.
                if (ec == websocket::error::closed || _closing) {
                    _shared.set(State::CLOSED, "", _ws.reason().code);
                    return;
                }
                if (ec == websocket::error::message_too_big) return _fail("frame too big");
                return _fail(ec.message());
            }
            if (!_shared.push(beast::buffers_to_string(_buffer.data())))
                return _fail("too many unread frames");
            // async_read appends to the buffer, so the delivered message is removed before the
            // next read.
            _buffer.consume(_buffer.size());
            _read();
        });
    }

    void _write_next() {
        _writing = true;
        // The write refers to the front string without copying it, so the string stays queued
        // until the handler runs. Adding to the back of a deque does not move it.
        _ws.async_write(net::buffer(_outbox.front()), [this](beast::error_code ec, size_t) {
            _writing = false;
            _outbox.pop_front();
            if (ec) return _fail(ec.message());
            if (!_outbox.empty() && !_closing) return _write_next();
            if (_closing) _start_close();
        });
    }

    void _start_close() {
        // Frames not yet begun are dropped: with three queued and the first being written, that
        // one goes out and the other two do not.
        _outbox.clear();
        _ws.async_close(websocket::close_reason(static_cast<uint16_t>(_close_code)),
                        [this](beast::error_code ec) {
                            if (ec) return _fail(ec.message());
                            _shared.set(State::CLOSED, "", _ws.reason().code);
                        });
    }

    // Closing the socket makes pending operations finish with errors; their own calls to this
    // method then leave the recorded reason unchanged.
    void _fail(const std::string& why) {
        _shared.set(State::CLOSED, why);
        beast::error_code ignored;
        beast::get_lowest_layer(_ws).socket().close(ignored);
        _resolver.cancel();
    }

    Shared& _shared;
    tcp::resolver _resolver;
    websocket::stream<Next> _ws;
    beast::flat_buffer _buffer;
    std::deque<std::string> _outbox;
    NetUrl _url;
    WebSocketClient::Options _options;
    bool _open = false;
    bool _writing = false;
    bool _closing = false;
    int _close_code = 1000;
};

} // namespace

// Owns the thread and what it works on. Members are destroyed in reverse order, so conn, which
// refers to shared, ioc and ctx, must be declared after them.
struct WebSocketClient::Impl {
    net::io_context ioc{1};
    ssl::context ctx{ssl::context::tls_client};
    Shared shared;
    std::unique_ptr<ConnBase> conn;
    std::thread thread;

    ~Impl() {
        // Nothing runs on the thread once it is joined; pending handlers are only destroyed.
        ioc.stop();
        if (thread.joinable()) thread.join();
        conn.reset();
    }
};

WebSocketClient::WebSocketClient() : WebSocketClient(Options{}) {}

WebSocketClient::WebSocketClient(Options options) : _options(std::move(options)) {}

WebSocketClient::~WebSocketClient() = default;

bool WebSocketClient::connect(const std::string& url) {
    if (_state != State::IDLE) return false;
    // Each failure below leaves the state at CLOSED, and the check above accepts only IDLE, so a
    // client can try to connect once.
    _state = State::CLOSED;
    NetUrl parsed = NetUrl::parse(url);
    if (!parsed.valid || (parsed.scheme != "ws" && parsed.scheme != "wss")) {
        _error = "not a WebSocket address";
        return false;
    }
    if (!parsed.secure && !NetUrl::is_loopback(parsed.host)) {
        _error = "plain ws:// is only for this machine";
        return false;
    }
    try {
        auto impl = std::make_unique<Impl>();
        if (parsed.secure) {
            beast::error_code ec;
            SSL_CTX_set_min_proto_version(impl->ctx.native_handle(), TLS1_2_VERSION);
            impl->ctx.set_default_verify_paths(ec);
            if (!_options.ca_file.empty()) {
                impl->ctx.load_verify_file(_options.ca_file, ec);
                if (ec) {
                    _error = "cannot read the CA file";
                    return false;
                }
            }
            impl->conn = std::make_unique<Conn<beast::ssl_stream<beast::tcp_stream>>>(
                impl->shared, impl->ioc, parsed, _options, impl->ioc, impl->ctx);
        } else {
            impl->conn = std::make_unique<Conn<beast::tcp_stream>>(impl->shared, impl->ioc, parsed,
                                                                   _options, impl->ioc);
        }
        ConnBase* conn = impl->conn.get();
        // Posted before the thread starts, because run() returns at once when it has no work.
        net::post(impl->ioc, [conn] { conn->start(); });
        Impl* raw = impl.get();
        impl->thread = std::thread([raw] {
            // An exception leaving a thread's function would end the program, so it is turned into
            // a closed state.
            try {
                raw->ioc.run();
            } catch (const std::exception& e) {
                raw->shared.set(State::CLOSED, e.what());
            }
        });
        _impl = std::move(impl);
    } catch (const std::exception&) {
        _error = "cannot start the connection";
        _impl.reset();
        return false;
    }
    _state = State::CONNECTING;
    return true;
}

void WebSocketClient::poll() {
    if (!_impl) return;
    State seen;
    {
        std::lock_guard<std::mutex> g(_impl->shared.lock);
        while (!_impl->shared.inbox.empty()) {
            _frames.push_back(std::move(_impl->shared.inbox.front()));
            _impl->shared.inbox.pop_front();
        }
        _impl->shared.inbox_bytes = 0;
        seen = _impl->shared.state;
        if (seen == State::CLOSED) {
            _error = _impl->shared.error;
            _close_code = _impl->shared.close_code;
        }
    }
    if (_state == State::CLOSED) return;
    // If the peer closes with two frames unread, an OPEN state stays OPEN until a poll() made
    // after both are read.
    if (seen == State::CLOSED && !_frames.empty()) {
        // The frames come first: the state moves on once they are read.
        if (_state == State::CONNECTING) _state = State::OPEN;
        return;
    }
    // The posted close has not run yet; taking OPEN here would undo the CLOSING that close() set.
    if (_state == State::CLOSING && seen == State::OPEN) return;
    _state = seen;
}

// Hands out frames oldest first; when there is none, out is left unchanged.
bool WebSocketClient::read(std::string& out) {
    if (_frames.empty()) return false;
    out = std::move(_frames.front());
    _frames.pop_front();
    return true;
}

// True means handed to the I/O thread, not sent: a frame that reaches a closing connection is
// dropped there.
bool WebSocketClient::send_text(std::string text) {
    if (_state != State::OPEN || !_impl) return false;
    ConnBase* conn = _impl->conn.get();
    try {
        net::post(_impl->ioc, [conn, t = std::move(text)]() mutable { conn->send(std::move(t)); });
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void WebSocketClient::close(int code) {
    if (!_impl || _state == State::CLOSED || _state == State::CLOSING) return;
    // No close frame is sent at this stage: destroying Impl stops the thread and drops the
    // connection.
    if (_state == State::CONNECTING) {
        _impl.reset();
        _state = State::CLOSED;
        _error = "closed before opening";
        return;
    }
    ConnBase* conn = _impl->conn.get();
    try {
        net::post(_impl->ioc, [conn, code] { conn->close(code); });
    } catch (const std::exception&) {
    }
    _state = State::CLOSING;
}
