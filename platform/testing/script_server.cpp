/*
 * Runs a scripted HTTP and WebSocket server on the loopback address for tests, with or without
 * TLS. One background thread runs the io_context and with it all network work and all handlers,
 * while the test thread sets handlers, reads what was recorded and asks for sends. Each accepted
 * connection reads one HTTP request, which either is answered and ends the connection or turns it
 * into a WebSocket with a numbered id. Handlers and records are shared under one mutex; the
 * connections themselves are touched only on the server's thread, to which outside calls are
 * posted.
 */
#include "platform/testing/script_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/testing/test_certs.h"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;

namespace {

// Hides the stream type, so that plain and TLS connections fit in one map. The calls are made on
// the server's thread.
class WsBase {
  public:
    virtual ~WsBase() = default;
    virtual void send(std::string frame) = 0;
    virtual void close(int code) = 0;
    virtual void cut() = 0;
};

} // namespace

// The io_context is declared before the acceptor and the connections, as their sockets depend on
// it and must be destroyed first.
struct ScriptServer::Impl {
    net::io_context ioc{1};
    ssl::context ctx{ssl::context::tls_server};
    tcp::acceptor acceptor{ioc};
    bool tls = false;
    bool good = false;
    int port = 0;
    std::thread thread;

    // Guards the handlers, the id counter and the maps and list below, which both threads use.
    mutable std::mutex lock;
    HttpHandler http_handler;
    FrameHandler frame_handler;
    OpenHandler open_handler;
    int next_conn = 1;
    // Entries stay after a connection has ended, so an old id still finds its object.
    std::map<int, std::shared_ptr<WsBase>> conns;
    // An entry appears when the WebSocket handshake succeeds and later turns false, but is never
    // removed.
    std::map<int, bool> live;
    std::map<int, std::string> targets;
    std::map<int, std::vector<std::string>> frames;
    std::vector<HttpSeen> seen;

    void accept();
    template <class Stream>
    void serve(std::shared_ptr<Stream> stream);

    ~Impl() {
        // The thread is stopped and joined before the connections go, so no handler can still be
        // using them. If the constructor failed early there is no thread to join.
        ioc.stop();
        if (thread.joinable()) thread.join();
        conns.clear();
    }
};

namespace {

// One WebSocket connection. Its queue and flags need no lock, as only the server's thread uses
// them. Each pending operation holds a shared_ptr to the object, which keeps it alive until the
// operation ends.
template <class Stream>
class WsConn : public WsBase, public std::enable_shared_from_this<WsConn<Stream>> {
  public:
    WsConn(ScriptServer::Impl& server, int id, Stream&& stream)
        : _server(server), _id(id), _ws(std::move(stream)) {}

    // Takes the upgrade request already read by HttpConn, since it can't be read from the stream
    // again.
    void start(http::request<http::string_body> req) {
        auto self = this->shared_from_this();
        // Messages over 1 MiB (1 << 20 bytes) make the read fail, which ends the connection's read
        // loop.
        _ws.read_message_max(1 << 20);
        _ws.async_accept(req, [self](beast::error_code ec) {
            if (ec) return;
            ScriptServer::OpenHandler open;
            {
                // The handler is copied under the lock and called without it: it may call the
                // server's own methods, which take the same mutex, and that mutex is not
                // recursive.
                std::lock_guard<std::mutex> g(self->_server.lock);
                self->_server.live[self->_id] = true;
                open = self->_server.open_handler;
            }
            if (open) open(self->_id);
            // Reading starts after the open handler returns, so that handler runs before the first
            // frame is handled.
            self->_read();
        });
    }

    // A WebSocket stream allows one write at a time, so frames queue up. Of three quick sends the
    // first starts at once, and the others follow as each write completes.
    void send(std::string frame) override {
        _out.push_back(std::move(frame));
        if (!_writing) _write();
    }
    void close(int code) override {
        _close_code = code;
        // The code is kept, and the completion of the last queued write then starts the close.
        if (_writing) return; // after the queued frames
        _close_now();
    }
    void _close_now() {
        auto self = this->shared_from_this();
        int code = _close_code;
        // Zero means no close is waiting, so a write that completes later does not start a second
        // one.
        _close_code = 0;
        _ws.async_close(websocket::close_reason(static_cast<uint16_t>(code)),
                        [self](beast::error_code) {});
    }
    // Drops the TCP connection without a WebSocket close frame, as a lost network would. Errors
    // are ignored because the socket may be closed already.
    void cut() override {
        beast::error_code ignored;
        beast::get_lowest_layer(_ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(_ws).socket().close(ignored);
    }

  private:
    // Reads one frame and then calls itself again from the completion. An error, which includes a
    // normal close by the peer, ends the chain and marks the connection as no longer live.
    void _read() {
        auto self = this->shared_from_this();
        _ws.async_read(_buf, [self](beast::error_code ec, size_t) {
            if (ec) {
                std::lock_guard<std::mutex> g(self->_server.lock);
                self->_server.live[self->_id] = false;
                return;
            }
            std::string frame = beast::buffers_to_string(self->_buf.data());
            // Without this the next frame would be appended to the old one.
            self->_buf.consume(self->_buf.size());
            ScriptServer::FrameHandler handler;
            {
                std::lock_guard<std::mutex> g(self->_server.lock);
                // Recorded before the handler runs, so the handler already finds the frame in
                // received().
                self->_server.frames[self->_id].push_back(frame);
                handler = self->_server.frame_handler;
            }
            if (handler) handler(self->_id, frame);
            self->_read();
        });
    }
    void _write() {
        _writing = true;
        auto self = this->shared_from_this();
        _ws.text(true);
        // The buffer only points at the queue's first string, so that string must stay until the
        // write has completed. Adding to the end of a deque does not move it.
        _ws.async_write(net::buffer(_out.front()), [self](beast::error_code ec, size_t) {
            self->_writing = false;
            self->_out.pop_front();
            if (!ec && !self->_out.empty()) return self->_write();
            // Reached when the queue is empty or the write failed, so a waiting close comes after
            // the frames queued before it.
            if (self->_close_code) self->_close_now();
        });
    }

    ScriptServer::Impl& _server;
    int _id;
    websocket::stream<Stream> _ws;
    beast::flat_buffer _buf;
    std::deque<std::string> _out;
    bool _writing = false;
    int _close_code = 0;
};

// One client connection up to its single request. Buffer, request, response and timer are members
// because the asynchronous calls work on them after the starting method has returned.
template <class Stream>
struct HttpConn : std::enable_shared_from_this<HttpConn<Stream>> {
    ScriptServer::Impl& server;
    Stream stream;
    beast::flat_buffer buf;
    http::request<http::string_body> req;
    http::response<http::string_body> res;
    net::steady_timer timer;

    HttpConn(ScriptServer::Impl& s, Stream&& st) : server(s), stream(std::move(st)), timer(s.ioc) {}

    void start() {
        auto self = this->shared_from_this();
        http::async_read(stream, buf, req, [self](beast::error_code ec, size_t) {
            if (ec) return;
            self->route();
        });
    }

    void route() {
        if (websocket::is_upgrade(req)) {
            int id;
            {
                std::lock_guard<std::mutex> g(server.lock);
                // Ids count up from 1 in the order of upgrade requests. The target is noted here,
                // before the handshake, so it is known even if the handshake fails.
                id = server.next_conn++;
                server.targets[id] = std::string(req.target());
            }
            auto ws = std::make_shared<WsConn<Stream>>(server, id, std::move(stream));
            {
                std::lock_guard<std::mutex> g(server.lock);
                // Entered before start, so that an open handler can already send to this id.
                server.conns[id] = ws;
            }
            ws->start(std::move(req));
            return;
        }
        ScriptServer::HttpSeen seen;
        seen.method = std::string(req.method_string());
        seen.target = std::string(req.target());
        seen.body = req.body();
        for (const auto& f : req) {
            std::string name(f.name_string());
            // Lower-case names let a test look up a header however the client spelled it. The cast
            // avoids negative values, which tolower does not allow. If a header comes twice, the
            // later value wins.
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            seen.headers[name] = std::string(f.value());
        }
        ScriptServer::HttpHandler handler;
        {
            std::lock_guard<std::mutex> g(server.lock);
            // The request is recorded before the handler is called, and the call is made outside
            // the lock, so the handler may use the server's methods.
            server.seen.push_back(seen);
            handler = server.http_handler;
        }
        ScriptServer::HttpReply reply;
        if (handler)
            reply = handler(seen);
        else
            reply.status = 404;
        res.result(static_cast<unsigned>(reply.status));
        res.version(11);
        for (const auto& [k, v] : reply.headers) res.set(k, v);
        res.body() = reply.body;
        res.keep_alive(false);
        // Sets the length header from the body, so it has to come after the body is filled in.
        res.prepare_payload();
        auto self = this->shared_from_this();
        timer.expires_after(std::chrono::milliseconds(reply.delay_ms));
        // The delay is a timer, not a sleep, so other connections go on being served meanwhile.
        timer.async_wait([self](beast::error_code) {
            http::async_write(self->stream, self->res, [self](beast::error_code, size_t) {
                beast::error_code ignored;
                // Ends the connection once the reply is out, in line with keep_alive(false).
                beast::get_lowest_layer(self->stream)
                    .socket()
                    .shutdown(tcp::socket::shutdown_both, ignored);
            });
        });
    }
};

} // namespace

// Accepts one connection, then arms itself for the next. Closing the acceptor completes the
// pending accept with an error, which ends the chain.
void ScriptServer::Impl::accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec) return;
        if (tls) {
            auto s = std::make_shared<beast::ssl_stream<beast::tcp_stream>>(std::move(socket), ctx);
            // The handshake runs on its own, so a slow client does not hold up the next accept. A
            // client that fails it is dropped and appears in no record.
            s->async_handshake(ssl::stream_base::server, [this, s](beast::error_code e) {
                if (e) return;
                auto c = std::make_shared<HttpConn<beast::ssl_stream<beast::tcp_stream>>>(
                    *this, std::move(*s));
                c->start();
            });
        } else {
            auto c = std::make_shared<HttpConn<beast::tcp_stream>>(
                *this, beast::tcp_stream(std::move(socket)));
            c->start();
        }
        accept();
    });
}

ScriptServer::Options ScriptServer::tls_options(const TestCerts& certs) {
    Options o;
    o.cert_file = certs.cert_file;
    o.key_file = certs.key_file;
    return o;
}

// Never lets a setup failure escape: a bad certificate file or a failed bind gives ok() false.
ScriptServer::ScriptServer(Options options) : _impl(std::make_unique<Impl>()) {
    try {
        Impl& m = *_impl;
        // A certificate path is what switches TLS on.
        if (!options.cert_file.empty()) {
            m.tls = true;
            m.ctx.use_certificate_chain_file(options.cert_file);
            m.ctx.use_private_key_file(options.key_file, ssl::context::pem);
        }
        // Port 0 lets the system pick a free port, which is read back after the bind; servers
        // running at once don't collide.
        tcp::endpoint ep(net::ip::make_address("127.0.0.1"), 0);
        m.acceptor.open(ep.protocol());
        m.acceptor.set_option(net::socket_base::reuse_address(true));
        m.acceptor.bind(ep);
        m.acceptor.listen();
        m.port = m.acceptor.local_endpoint().port();
        // Must come before the thread starts: run returns at once when there is no work pending.
        m.accept();
        m.thread = std::thread([&m] {
            // An exception thrown by a handler would end the process if it left the thread; caught
            // here, it ends only the serving.
            try {
                m.ioc.run();
            } catch (const std::exception&) {
            }
        });
        m.good = true;
    } catch (const std::exception&) {
        _impl->good = false;
    }
}

ScriptServer::~ScriptServer() = default;

bool ScriptServer::ok() const {
    return _impl->good;
}
int ScriptServer::port() const {
    return _impl->port;
}

// The path is appended as it is, so it must bring its own leading slash. The host can be any name
// that leads to this machine, such as one that a certificate carries.
std::string ScriptServer::ws_url(const std::string& path, const std::string& host) const {
    return std::string(_impl->tls ? "wss://" : "ws://") + host + ":" + std::to_string(port()) +
           path;
}
std::string ScriptServer::http_url(const std::string& path, const std::string& host) const {
    return std::string(_impl->tls ? "https://" : "http://") + host + ":" + std::to_string(port()) +
           path;
}

// Replaces the handler for later events; a call already under way keeps the copy it took.
void ScriptServer::on_http(HttpHandler handler) {
    std::lock_guard<std::mutex> g(_impl->lock);
    _impl->http_handler = std::move(handler);
}
void ScriptServer::on_frame(FrameHandler handler) {
    std::lock_guard<std::mutex> g(_impl->lock);
    _impl->frame_handler = std::move(handler);
}
void ScriptServer::on_open(OpenHandler handler) {
    std::lock_guard<std::mutex> g(_impl->lock);
    _impl->open_handler = std::move(handler);
}

// Counts every WebSocket handshake that ever succeeded, closed connections included.
int ScriptServer::opened() const {
    std::lock_guard<std::mutex> g(_impl->lock);
    return static_cast<int>(_impl->live.size());
}
bool ScriptServer::is_live(int conn) const {
    std::lock_guard<std::mutex> g(_impl->lock);
    // Looked up with find, as operator[] would add an entry for an unknown id and so raise
    // opened().
    auto it = _impl->live.find(conn);
    return it != _impl->live.end() && it->second;
}
std::string ScriptServer::target(int conn) const {
    std::lock_guard<std::mutex> g(_impl->lock);
    auto it = _impl->targets.find(conn);
    return it == _impl->targets.end() ? std::string() : it->second;
}
std::vector<std::string> ScriptServer::received(int conn) const {
    std::lock_guard<std::mutex> g(_impl->lock);
    auto it = _impl->frames.find(conn);
    return it == _impl->frames.end() ? std::vector<std::string>() : it->second;
}
std::vector<ScriptServer::HttpSeen> ScriptServer::http_seen() const {
    std::lock_guard<std::mutex> g(_impl->lock);
    return _impl->seen;
}

namespace {
// Looks the connection up under the lock and runs fn on the server's thread. An unknown id is
// ignored. The call returns before fn has run, and calls made from one thread are carried out in
// their order.
template <class Fn>
void with_conn(ScriptServer::Impl& m, int conn, Fn fn) {
    std::shared_ptr<WsBase> c;
    {
        std::lock_guard<std::mutex> g(m.lock);
        auto it = m.conns.find(conn);
        if (it == m.conns.end()) return;
        c = it->second;
    }
    net::post(m.ioc, [c, fn] { fn(*c); });
}
} // namespace

void ScriptServer::send(int conn, const std::string& frame) {
    // The frame is captured by value, as it is used after this call has returned.
    with_conn(*_impl, conn, [frame](WsBase& c) { c.send(frame); });
}
void ScriptServer::close(int conn, int code) {
    with_conn(*_impl, conn, [code](WsBase& c) { c.close(code); });
}
void ScriptServer::cut(int conn) {
    with_conn(*_impl, conn, [](WsBase& c) { c.cut(); });
}
// Closes the acceptor on the server's thread, where it is used, and waits for that. Connections
// already accepted go on.
void ScriptServer::stop_listening() {
    Impl* m = _impl.get();
    std::mutex done_lock;
    bool done = false;
    net::post(m->ioc, [m, &done_lock, &done] {
        beast::error_code ignored;
        m->acceptor.close(ignored);
        std::lock_guard<std::mutex> g(done_lock);
        done = true;
    });
    wait_for([&] {
        std::lock_guard<std::mutex> g(done_lock);
        return done;
    });
}

// Polls about once a millisecond on the calling thread. The predicate comes before the deadline
// test, so it is tried at least once, even with ms = 0, and once more after the last sleep.
bool ScriptServer::wait_for(const std::function<bool()>& pred, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
