#include "server/net.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <deque>
#include <optional>

#include "core/log.h"
#include "server/http.h"
#include "server/link.h"
#include "server/log.h"
#include "server/match_service.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

constexpr auto HTTP_TIMEOUT = std::chrono::seconds(30);
constexpr auto HANDSHAKE_TIMEOUT = std::chrono::seconds(10);
// A pack download may take as long as the client waits for it.
constexpr auto PACK_TIMEOUT = std::chrono::seconds(180);
constexpr size_t OUT_QUEUE_MAX = 512;

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

template <class Stream>
constexpr bool IS_TLS = std::is_same_v<Stream, TlsStream>;

} // namespace

struct ServerNet::Impl : std::enable_shared_from_this<ServerNet::Impl> {
    asio::io_context& io;
    const ServerConfig& config;
    ServerHttp& http;
    ServerMatchService& online;
    tcp::acceptor acceptor;
    std::optional<asio::ssl::context> tls;
    std::atomic<int> count{0};
    bool stopped = false;

    Impl(asio::io_context& io_, const ServerConfig& c, ServerHttp& h, ServerMatchService& o)
        : io(io_), config(c), http(h), online(o), acceptor(io_) {}
    void accept();
};

namespace {

// Holds one place in the connection count for as long as a connection lives.
struct Slot {
    std::shared_ptr<ServerNet::Impl> net;
    explicit Slot(std::shared_ptr<ServerNet::Impl> n) : net(std::move(n)) { net->count += 1; }
    ~Slot() { net->count -= 1; }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
};

template <class Stream>
class WsSession : public ServerLink, public std::enable_shared_from_this<WsSession<Stream>> {
  public:
    WsSession(Stream&& stream, std::unique_ptr<Slot> slot)
        : _ws(std::move(stream)), _slot(std::move(slot)) {}

    void run(http::request<http::string_body> req) {
        const ServerConfig& c = _slot->net->config;
        beast::get_lowest_layer(_ws).expires_never();
        websocket::stream_base::timeout t{};
        t.handshake_timeout = HANDSHAKE_TIMEOUT;
        t.idle_timeout = std::chrono::milliseconds(static_cast<int64_t>(c.idle_s * 1000));
        t.keep_alive_pings = false;
        _ws.set_option(t);
        _ws.read_message_max(static_cast<size_t>(c.ws_message_max));
        _ws.auto_fragment(false);
        _ws.async_accept(req, [self = this->shared_from_this()](beast::error_code ec) {
            if (ec) return;
            self->_id = self->_slot->net->online.connect(self);
            self->_read();
        });
    }

    void send(const std::string& text) override {
        if (_closing || _dead) return;
        if (_out.size() >= OUT_QUEUE_MAX) { // a reader that does not keep up
            abort();
            return;
        }
        _out.push_back(text);
        if (!_writing) _write_next();
    }

    void close() override {
        if (_closing || _dead) return;
        _closing = true;
        if (!_writing) _close_now();
    }

    void abort() override {
        if (_dead) return;
        _dead = true;
        beast::error_code ec;
        beast::get_lowest_layer(_ws).socket().shutdown(tcp::socket::shutdown_both, ec);
        beast::get_lowest_layer(_ws).socket().close(ec);
        // Reported later, never from inside the service's own call.
        asio::post(_ws.get_executor(), [self = this->shared_from_this()] { self->_gone(); });
    }

  private:
    void _read() {
        _ws.async_read(_buf, [self = this->shared_from_this()](beast::error_code ec, size_t) {
            if (ec) {
                self->_gone();
                return;
            }
            if (self->_ws.got_text() && !self->_dead) {
                std::string text = beast::buffers_to_string(self->_buf.data());
                self->_slot->net->online.receive(self->_id, text);
            }
            self->_buf.consume(self->_buf.size());
            if (!self->_dead) self->_read();
        });
    }

    void _write_next() {
        _writing = true;
        _ws.text(true);
        _ws.async_write(asio::buffer(_out.front()),
                        [self = this->shared_from_this()](beast::error_code ec, size_t) {
                            self->_writing = false;
                            if (ec) {
                                self->abort();
                                return;
                            }
                            self->_out.pop_front();
                            if (!self->_out.empty())
                                self->_write_next();
                            else if (self->_closing)
                                self->_close_now();
                        });
    }

    void _close_now() {
        _ws.async_close(websocket::close_code::normal,
                        [self = this->shared_from_this()](beast::error_code) {});
    }

    // Reports the end of the connection once.
    void _gone() {
        if (_reported) return;
        _reported = true;
        _dead = true;
        if (_id) _slot->net->online.disconnect(_id);
    }

    websocket::stream<Stream> _ws;
    std::unique_ptr<Slot> _slot;
    beast::flat_buffer _buf;
    std::deque<std::string> _out;
    uint64_t _id = 0;
    bool _writing = false;
    bool _closing = false;
    bool _dead = false;
    bool _reported = false;
};

template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
  public:
    HttpSession(Stream&& stream, std::unique_ptr<Slot> slot, bool loopback)
        : _stream(std::move(stream)), _slot(std::move(slot)), _loopback(loopback),
          _timer(_slot->net->io) {}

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
            HttpOut o = HttpOut::json(413, Json::object());
            _write(o, _parser->get().method_string(), _parser->get().target(), false);
            return;
        }
        if (ec) {
            _shutdown();
            return;
        }
        http::request<http::string_body> req = _parser->release();
        std::string target(req.target());
        if (websocket::is_upgrade(req)) {
            if (ServerHttp::path_of(target) == ServerNet::WS_PATH) {
                ServerLog::http("GET", target, 101);
                std::make_shared<WsSession<Stream>>(std::move(_stream), std::move(_slot))
                    ->run(std::move(req));
                return;
            }
        }
        HttpIn in;
        in.method = std::string(req.method_string());
        in.target = target;
        in.authorization = std::string(req[http::field::authorization]);
        in.content_type = std::string(req[http::field::content_type]);
        in.body = std::move(req.body());
        in.loopback = _loopback;
        HttpOut out = _slot->net->http.handle(in);
        bool keep = req.keep_alive();
        if (out.delay_ms > 0) {
            _timer.expires_after(std::chrono::milliseconds(out.delay_ms));
            _timer.async_wait([self = this->shared_from_this(), out, m = in.method, target,
                               keep](beast::error_code) { self->_write(out, m, target, keep); });
            return;
        }
        _write(out, in.method, target, keep);
    }

    void _write(const HttpOut& out, beast::string_view method, beast::string_view target,
                bool keep) {
        ServerLog::http(std::string(method), std::string(target), out.status);
        beast::get_lowest_layer(_stream).expires_after(HTTP_TIMEOUT);
        auto done = [self = this->shared_from_this(), keep](beast::error_code ec, size_t) {
            self->_pending.reset();
            if (ec || !keep)
                self->_shutdown();
            else
                self->_read();
        };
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
        res->prepare_payload();
        _pending = res;
        http::async_write(_stream, *res, std::move(done));
    }

    void _shutdown() {
        beast::error_code ec;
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
    std::shared_ptr<void> _pending;
};

} // namespace

void ServerNet::Impl::accept() {
    acceptor.async_accept([self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
        if (self->stopped || !self->acceptor.is_open()) return;
        if (!ec) {
            if (self->count.load() >= self->config.max_connections) {
                beast::error_code ignored;
                socket.close(ignored);
            } else {
                beast::error_code e2;
                bool loopback = socket.remote_endpoint(e2).address().is_loopback() && !e2;
                socket.set_option(tcp::no_delay(true), e2);
                auto slot = std::make_unique<Slot>(self);
                if (self->tls) {
                    std::make_shared<HttpSession<TlsStream>>(
                        TlsStream(beast::tcp_stream(std::move(socket)), *self->tls),
                        std::move(slot), loopback)
                        ->start();
                } else {
                    std::make_shared<HttpSession<PlainStream>>(PlainStream(std::move(socket)),
                                                               std::move(slot), loopback)
                        ->start();
                }
            }
        }
        self->accept();
    });
}

ServerNet::ServerNet(asio::io_context& io, const ServerConfig& config, ServerHttp& http,
                     ServerMatchService& online)
    : _impl(std::make_shared<Impl>(io, config, http, online)) {}

ServerNet::~ServerNet() {
    stop();
}

bool ServerNet::listen() {
    Impl& n = *_impl;
    if (!n.config.tls_cert.empty()) {
        n.tls.emplace(asio::ssl::context::tls_server);
        beast::error_code ec;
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
    n.acceptor.open(ep.protocol(), ec);
    if (!ec) n.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) n.acceptor.bind(ep, ec);
    if (!ec) n.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        KvLog::errorf("ServerNet: cannot listen on %s:%d: %s", n.config.address.c_str(),
                      n.config.port, ec.message().c_str());
        return false;
    }
    n.accept();
    return true;
}

int ServerNet::port() const {
    beast::error_code ec;
    auto ep = _impl->acceptor.local_endpoint(ec);
    return ec ? -1 : ep.port();
}

void ServerNet::stop() {
    _impl->stopped = true;
    beast::error_code ec;
    _impl->acceptor.close(ec);
}

int ServerNet::connections() const {
    return _impl->count.load();
}
