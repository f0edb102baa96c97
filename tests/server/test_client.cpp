/*
 * Gives tests blocking calls over Boost.Beast: WsClient and http_call run an io_context on the
 * calling thread until a result or a deadline comes. In WsClient one read at a time is posted on
 * the socket; its handler fills the inbox, and the reading calls take parsed messages from there.
 * No handler runs between calls, because no other thread drives the context. Once closed is set,
 * by a failed read or by close, no further read starts. The HTTP and TLS functions share nothing
 * with WsClient: each opens its own connection for one exchange.
 */
#include "tests/server/test_client.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <deque>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {
// Fractions below a millisecond are cut off: 0.2 gives 200 ms, 0.0004 gives 0.
std::chrono::milliseconds ms(double s) {
    return std::chrono::milliseconds(static_cast<int64_t>(s * 1000));
}
} // namespace

struct WsClient::Impl {
    asio::io_context io;
    websocket::stream<beast::tcp_stream> ws{io};
    beast::flat_buffer buf;
    // True while an async_read is outstanding. Beast allows only one at a time on a stream, so
    // start_read checks this first.
    bool reading = false;
    bool closed = false;
    // Stays -1 until a read fails, then holds the code of the close reason the stream recorded.
    int code = -1;
    std::deque<std::string> inbox;

    // Posts a read whose handler posts the next one, so messages keep coming for as long as some
    // call runs the context. Calling it again while a read is pending does nothing.
    void start_read() {
        if (reading || closed) return;
        reading = true;
        ws.async_read(buf, [this](beast::error_code ec, size_t) {
            reading = false;
            if (ec) {
                closed = true;
                code = ws.reason().code;
                return;
            }
            inbox.push_back(beast::buffers_to_string(buf.data()));
            // async_read appends to the buffer. Without this, the messages "a" and "b" would reach
            // the inbox as "a" and "ab".
            buf.consume(buf.size());
            start_read();
        });
    }
    // Runs the context until a message is waiting or the time is up.
    bool wait_message(double timeout_s) {
        auto end = std::chrono::steady_clock::now() + ms(timeout_s);
        start_read();
        while (inbox.empty() && !closed && std::chrono::steady_clock::now() < end) {
            // A context that ran out of work stays stopped, and run_one_until would then return at
            // once without running a handler.
            io.restart();
            io.run_one_until(end);
        }
        // The inbox decides, not closed: messages that came in before the connection ended can
        // still be read.
        return !inbox.empty();
    }
};

WsClient::WsClient() : _impl(std::make_unique<Impl>()) {}

WsClient::~WsClient() {
    // Harmless after an explicit close, which has set closed already.
    close();
}

bool WsClient::connect(int port, const std::string& path) {
    beast::error_code ec;
    auto& lowest = beast::get_lowest_layer(_impl->ws);
    lowest.expires_after(std::chrono::seconds(5));
    lowest.connect(
        tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)), ec);
    if (ec) return false;
    _impl->ws.handshake("127.0.0.1:" + std::to_string(port), path, ec);
    // Removes the deadline set above, which would otherwise still apply to the asynchronous reads
    // and writes made later.
    lowest.expires_never();
    return !ec;
}

bool WsClient::send(const Json& msg) {
    return send_text(KvJson::dump(msg));
}

bool WsClient::send_text(const std::string& text) {
    if (_impl->closed) return false;
    bool done = false;
    beast::error_code result;
    _impl->ws.text(true);
    _impl->ws.async_write(asio::buffer(text), [&](beast::error_code ec, size_t) {
        result = ec;
        done = true;
    });
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The handler that runs may be the one of the pending read, so the loop goes on until done is
    // set. Messages that arrive meanwhile wait in the inbox.
    while (!done && std::chrono::steady_clock::now() < end) {
        _impl->io.restart();
        _impl->io.run_one_until(end);
    }
    return done && !result;
}

Json WsClient::read(double timeout_s, bool with_stats) {
    // The deadline is fixed once, so skipped "stats" messages use up the caller's time instead of
    // renewing it.
    auto end = std::chrono::steady_clock::now() + ms(timeout_s);
    for (;;) {
        double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
        // With a time of zero this returns null even if a message is waiting.
        if (left <= 0 || !_impl->wait_message(left)) return Json();
        std::string text = std::move(_impl->inbox.front());
        _impl->inbox.pop_front();
        Json msg = KvJson::parse(text);
        if (!with_stats && KvJson::get_text(msg, "t") == "stats") continue;
        return msg;
    }
}

Json WsClient::read_kind(const std::string& t, double timeout_s) {
    auto end = std::chrono::steady_clock::now() + ms(timeout_s);
    for (;;) {
        double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return Json();
        // read drops "stats" by itself, so it must be told to let them through when they are the
        // kind looked for. Messages of other kinds are taken from the inbox and lost.
        Json msg = read(left, t == "stats");
        if (msg.is_null()) return msg;
        if (KvJson::get_text(msg, "t") == t) return msg;
    }
}

std::vector<Json> WsClient::drain(double timeout_s) {
    std::vector<Json> out;
    auto end = std::chrono::steady_clock::now() + ms(timeout_s);
    for (;;) {
        double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        Json msg = read(left);
        // Null means the time is up or the connection has closed, so a close ends the collection
        // early with what was gathered.
        if (msg.is_null()) break;
        out.push_back(msg);
    }
    return out;
}

bool WsClient::wait_closed(double timeout_s) {
    auto end = std::chrono::steady_clock::now() + ms(timeout_s);
    while (!_impl->closed && std::chrono::steady_clock::now() < end) {
        // Unread messages are thrown away here. A read must still be pending, because the close is
        // noticed only when a read fails.
        _impl->inbox.clear();
        _impl->start_read();
        _impl->io.restart();
        _impl->io.run_one_until(end);
    }
    return _impl->closed;
}

int WsClient::close_code() const {
    return _impl->code;
}

void WsClient::close() {
    if (_impl->closed) return;
    // Set first, so that the handler of the aborted read cannot post another one.
    _impl->closed = true;
    beast::error_code ec;
    beast::get_lowest_layer(_impl->ws).socket().shutdown(tcp::socket::shutdown_both, ec);
    beast::get_lowest_layer(_impl->ws).socket().close(ec);
    // Lets the aborted read's handler run while Impl still exists, since it uses its members.
    _impl->io.restart();
    _impl->io.run_for(std::chrono::milliseconds(20));
}

HttpResult http_call(int port, const std::string& method, const std::string& target,
                     const std::string& body, const std::map<std::string, std::string>& headers,
                     double timeout_s) {
    HttpResult r;
    asio::io_context io;
    beast::tcp_stream stream(io);
    http::request<http::string_body> req{http::string_to_verb(method), target, 11};
    req.set(http::field::host, "127.0.0.1");
    for (const auto& [k, v] : headers) req.set(k, v);
    if (!body.empty() || method == "POST" || method == "PUT") {
        // Checked after the caller's headers are in, so a content type given there wins over the
        // JSON default.
        if (req[http::field::content_type].empty())
            req.set(http::field::content_type, "application/json");
        req.body() = body;
        // Works out Content-Length from the body, so it has to come after the body is set.
        req.prepare_payload();
    }
    beast::flat_buffer buf;
    http::response_parser<http::string_body> parser;
    // 64 MiB, above Beast's default limit for a response, so that large downloads fit.
    parser.body_limit(64 * 1024 * 1024);
    bool done = false;
    // One deadline for connect, write and read together; no step sets it again.
    stream.expires_after(ms(timeout_s));
    stream.async_connect(
        tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)),
        [&](beast::error_code ec) {
            if (ec) {
                done = true;
                return;
            }
            http::async_write(stream, req, [&](beast::error_code ec2, size_t) {
                if (ec2) {
                    done = true;
                    return;
                }
                http::async_read(stream, buf, parser, [&](beast::error_code ec3, size_t) {
                    done = true;
                    if (ec3) return;
                    r.status = static_cast<int>(parser.get().result_int());
                    r.body = parser.get().body();
                    r.content_type = std::string(parser.get()[http::field::content_type]);
                });
            });
        });
    // Returns when the chain of handlers has ended, by an answer, an error or the deadline. Until
    // then the handlers use the locals of this function by reference. After an error, status is
    // still 0.
    io.run();
    (void)done;
    bool ok = false;
    Json j = KvJson::parse(r.body, &ok);
    if (ok) r.json = j;
    return r;
}

namespace {

using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// Connects and completes the TLS handshake, checking the certificate and the host.
bool tls_connect(TlsStream& s, asio::ssl::context& ctx, int port, const std::string& ca) {
    beast::error_code ec;
    // The stream was made from ctx earlier but still sees this certificate, as OpenSSL looks in
    // the context's store during the handshake.
    ctx.load_verify_file(ca, ec);
    if (ec) return false;
    s.set_verify_mode(asio::ssl::verify_peer);
    // For an address, this looks for an IP entry among the certificate's alternative names; a
    // matching common name is not enough.
    s.set_verify_callback(asio::ssl::host_name_verification("127.0.0.1"));
    auto& low = beast::get_lowest_layer(s);
    low.expires_after(std::chrono::seconds(5));
    low.connect(
        tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)), ec);
    if (ec) return false;
    s.handshake(asio::ssl::stream_base::client, ec);
    return !ec;
}

} // namespace

int tls_get(int port, const std::string& target, const std::string& ca_file) {
    asio::io_context io;
    asio::ssl::context ctx(asio::ssl::context::tls_client);
    TlsStream s(io, ctx);
    if (!tls_connect(s, ctx, port, ca_file)) return 0;
    http::request<http::empty_body> req{http::verb::get, target, 11};
    req.set(http::field::host, "127.0.0.1");
    beast::error_code ec;
    http::write(s, req, ec);
    if (ec) return 0;
    beast::flat_buffer buf;
    http::response<http::string_body> res;
    http::read(s, buf, res, ec);
    return ec ? 0 : static_cast<int>(res.result_int());
}

Json tls_hello(int port, const std::string& ca_file) {
    asio::io_context io;
    asio::ssl::context ctx(asio::ssl::context::tls_client);
    websocket::stream<TlsStream> ws(io, ctx);
    // TLS has to be up on the inner stream before the WebSocket upgrade can travel over it.
    if (!tls_connect(ws.next_layer(), ctx, port, ca_file)) return Json();
    beast::error_code ec;
    ws.handshake("127.0.0.1", "/korvane-online/ws", ec);
    if (ec) return Json();
    ws.write(asio::buffer(std::string(R"({"t":"hello","v":2,"token":"","account":""})")), ec);
    beast::flat_buffer buf;
    if (!ec) ws.read(buf, ec);
    beast::get_lowest_layer(ws).expires_never();
    if (ec) return Json();
    return KvJson::parse(beast::buffers_to_string(buf.data()));
}
