// The server against clients that mean harm: JSON nested to overflow a stack,
// nonce floods, one address holding every slot, a WebSocket message trickled
// and never finished. Each gets a clear status or close, and the others carry on.
#include <gtest/gtest.h>

#include <boost/asio.hpp>

#include <sys/socket.h>
#include <sys/time.h>

#include <chrono>
#include <string>
#include <thread>

#include "server/input_checks.h"
#include "server/nonces.h"
#include "tests/server/server_fixture.h"

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

std::map<std::string, std::string> bearer(const std::string& s) {
    return {{"authorization", "Bearer " + s}};
}

// {"a":{"a":...{}...}} nested `depth` deep.
std::string nested(int depth) {
    std::string text;
    for (int i = 1; i < depth; ++i) text += "{\"a\":";
    text += "{}";
    text += std::string(static_cast<size_t>(depth - 1), '}');
    return text;
}

// [[[...]]] nested `depth` deep: two bytes a level.
std::string arrays(int depth) {
    return std::string(static_cast<size_t>(depth), '[') +
           std::string(static_cast<size_t>(depth), ']');
}

// A bare TCP client that speaks just enough WebSocket to leave a message unfinished.
class RawSocket {
  public:
    bool connect(int port) {
        boost::system::error_code ec;
        _socket.connect(
            tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)),
            ec);
        if (ec) return false;
        timeval tv{0, 200000};
        setsockopt(_socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        return true;
    }
    bool upgrade() {
        write("GET /korvane-online/ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
              "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
              "Sec-WebSocket-Version: 13\r\n\r\n");
        std::string head;
        for (int i = 0; i < 20 && head.find("\r\n\r\n") == std::string::npos; ++i) head += read();
        return head.rfind("HTTP/1.1 101", 0) == 0;
    }
    void write(const std::string& bytes) {
        boost::system::error_code ec;
        asio::write(_socket, asio::buffer(bytes), ec);
    }
    // What arrives within 0.2 s; "" on silence, "EOF" once the server closed.
    std::string read() {
        char buf[512];
        ssize_t n = ::recv(_socket.native_handle(), buf, sizeof buf, 0);
        if (n == 0) return "EOF";
        return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
    }
    // True once the server sent a close frame or closed the socket (within s seconds).
    bool closed_within(double s, int* code = nullptr) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(s);
        while (std::chrono::steady_clock::now() < end) {
            std::string got = read();
            if (got == "EOF") return true;
            if (got.size() >= 4 && static_cast<unsigned char>(got[0]) == 0x88) {
                if (code)
                    *code = (static_cast<unsigned char>(got[2]) << 8) |
                            static_cast<unsigned char>(got[3]);
                return true;
            }
        }
        return false;
    }

  private:
    asio::io_context _io;
    tcp::socket _socket{_io};
};

// A masked text frame header announcing `length` (< 126) bytes, and its mask.
std::string frame_head(int length) {
    return std::string{'\x81', static_cast<char>(0x80 | length), '\x01', '\x02', '\x03', '\x04'};
}

} // namespace

TEST(InputChecksTest, NestingIsMeasuredWithoutRecursion) {
    struct Case {
        std::string text;
        int depth;
    };
    const Case cases[] = {
        {"", 0},
        {"12", 0},
        {R"({"a":[1,{"b":2}]})", 3},
        {R"({"a":"[[[[{{{"})", 1}, // brackets inside a string do not count
        {R"({"a":"\"[[[["})", 1},  // nor after an escaped quote
        {R"({"a":"\\"}[[)", 2},    // an escaped backslash ends the string
        {"]]]]{", 1},              // stray closers do not go below zero
        {nested(16000), 16000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServerInputChecks::text_depth(c.text), c.depth) << c.text.substr(0, 40);

    EXPECT_EQ(ServerInputChecks::value_depth(KvJson::parse(R"({"a":[1,{"b":[]}]})")), 4);
    EXPECT_TRUE(ServerInputChecks::storable(KvJson::parse(nested(8))));
    EXPECT_FALSE(ServerInputChecks::storable(KvJson::parse(nested(9))));
    Json wide = Json::object();
    for (int i = 0; i < 2000; ++i) wide["level" + std::to_string(i)] = "done and starred";
    EXPECT_FALSE(ServerInputChecks::storable(wide));
}

TEST_F(ServerTest, ADeepOrHugeAdventureIsRefusedAndMatchesCarryOn) {
    Pair p = pair();
    std::string s = sign_in("Alma");
    std::string huge = "{\"levels\":\"" + std::string(40000, 'x') + "\"}";
    struct Case {
        std::string adventure;
        int status;
    };
    const Case cases[] = {
        {R"({"level":3,"stars":[1,2,3]})", 200},
        {nested(8), 200},
        {nested(9), 400},
        {"{\"a\":" + arrays(16000) + "}", 400}, // 32 KiB, inside the body cap
        {huge, 400},
    };
    for (const Case& c : cases) {
        std::string body = "{\"name\":\"Alma\",\"adventure\":" + c.adventure + "}";
        EXPECT_EQ(http_call(port, "PUT", "/api/korvane/profile", body, bearer(s)).status, c.status)
            << c.adventure.substr(0, 40);
    }
    // A frame nested as deep is ignored like any junk.
    p.a.ws->send_text("{\"t\":\"ping\",\"x\":" + arrays(1000) + "}");
    EXPECT_TRUE(p.a.ws->read_kind("pong", 0.3).is_null());
    sync(p.a);
    EXPECT_EQ(http_call(port, "GET", "/api/korvane/profile", "", bearer(s)).status, 200);
    EXPECT_EQ(state()["matches"].size(), 1u);
}

TEST_F(ServerTest, PollsForNoncesThePageNeverSawStoreNothing) {
    for (int k = 0; k < 300; ++k) {
        HttpResult r = http_call(port, "POST", "/api/korvane/session/poll",
                                 KvJson::dump(Json{{"nonce", nonce(100000 + k)}}));
        ASSERT_EQ(r.status, 200);
        ASSERT_EQ(KvJson::get_bool(r.json, "pending"), true);
    }
    EXPECT_EQ(KvJson::get_int(state(), "nonces"), 0);

    // The page keeps the nonce; once signed in, every poll gets the session until it expires.
    std::string n = nonce(7);
    EXPECT_EQ(http_call(port, "GET", "/korvane/auth/start?nonce=" + n).status, 200);
    EXPECT_EQ(KvJson::get_int(state(), "nonces"), 1);
    std::string session = sign_in("Brune", 7);
    for (int i = 0; i < 2; ++i) {
        HttpResult r =
            http_call(port, "POST", "/api/korvane/session/poll", KvJson::dump(Json{{"nonce", n}}));
        EXPECT_EQ(KvJson::get_text(r.json, "session"), session);
    }
    advance(601);
    // Expiry runs on the server's own tick.
    for (int i = 0; i < 100 && KvJson::get_int(state(), "nonces") != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(KvJson::get_int(state(), "nonces"), 0);
    HttpResult late =
        http_call(port, "POST", "/api/korvane/session/poll", KvJson::dump(Json{{"nonce", n}}));
    EXPECT_EQ(KvJson::get_bool(late.json, "pending"), true);
}

TEST(ServerNoncesTest, ExpiryGoesInTimeOrderAndAFullTableDropsTheOldest) {
    ServerNonces nonces(600);
    auto n = [](int k) {
        std::string s = std::to_string(k);
        return std::string(64 - s.size(), 'b') + s;
    };
    nonces.seen(n(1), 0);
    nonces.seen(n(2), 100);
    nonces.bind(n(3), 9, "s3", 200); // bound without the page: kept from its binding
    nonces.seen("not a nonce", 0);
    EXPECT_EQ(nonces.size(), 3u);
    nonces.expire(650);
    EXPECT_EQ(nonces.size(), 2u);
    EXPECT_EQ(nonces.lookup(n(3), 650).session, "s3");
    // Bound again after it lapsed: it lives on from the new binding.
    nonces.bind(n(2), 8, "s2", 720);
    nonces.expire(810);
    EXPECT_EQ(nonces.size(), 1u);
    EXPECT_EQ(nonces.lookup(n(2), 810).session, "s2");
    EXPECT_EQ(nonces.lookup(n(2), 1320).account, 0);

    ServerNonces full(600);
    const int max = static_cast<int>(ServerNonces::MAX_ENTRIES);
    for (int k = 0; k < max; ++k) full.bind(n(k), k + 1, "s", 1);
    full.bind(n(max), 5, "new", 2);
    EXPECT_EQ(full.size(), ServerNonces::MAX_ENTRIES);
    EXPECT_EQ(full.lookup(n(max), 2).session, "new");
    EXPECT_EQ(full.lookup(n(0), 2).account, 0) << "the oldest should have made room";
    EXPECT_EQ(full.lookup(n(1), 2).account, 2);
}

class PeerCapServerTest : public ServerTest {
    void configure(ServerConfig& c) override { c.max_per_address = 3; }
};

TEST_F(PeerCapServerTest, OneAddressCannotHoldEverySlot) {
    Player a = join();
    Player b = join();
    Player c = join();
    ASSERT_FALSE(c.welcome.is_null());
    WsClient extra;
    bool served = extra.connect(port) && extra.send({{"t", "hello"}, {"v", 2}}) &&
                  !extra.read_kind("welcome", 0.5).is_null();
    EXPECT_FALSE(served) << "a fourth connection from the same address was served";
    EXPECT_EQ(http_call(port, "GET", "/lumeric/confidentialite", "", {}, 1.0).status, 0);
    // A place freed is a place taken again.
    c.ws->close();
    bool back = false;
    for (int i = 0; i < 50 && !back; ++i) {
        back = http_call(port, "GET", "/lumeric/confidentialite", "", {}, 1.0).status == 200;
        if (!back) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(back);
    a.ws->send({{"t", "ping"}});
    EXPECT_FALSE(a.ws->read_kind("pong").is_null());
}

TEST_F(ServerTest, AMessageLeftUnfinishedIsCutOnTheServerClock) {
    RawSocket slow;
    ASSERT_TRUE(slow.connect(port));
    ASSERT_TRUE(slow.upgrade());
    slow.write(frame_head(100) + std::string(10, 'x'));
    Player other = join();
    for (int i = 0; i < 3; ++i) { // trickled: never idle, never finished
        slow.write("x");
        EXPECT_FALSE(slow.closed_within(0.2));
    }
    advance(server->config().frame_s + 1);
    int code = 0;
    EXPECT_TRUE(slow.closed_within(2.0, &code));
    EXPECT_EQ(code, 1008);
    sync(other); // the others carry on

    // A message that is finished in time is served.
    RawSocket quick;
    ASSERT_TRUE(quick.connect(port));
    ASSERT_TRUE(quick.upgrade());
    std::string hello = R"({"t":"ping"})";
    std::string masked;
    for (size_t i = 0; i < hello.size(); ++i)
        masked.push_back(static_cast<char>(hello[i] ^ "\x01\x02\x03\x04"[i % 4]));
    quick.write(frame_head(static_cast<int>(hello.size())) + masked.substr(0, 5));
    advance(server->config().frame_s - 1);
    quick.write(masked.substr(5));
    EXPECT_FALSE(quick.closed_within(0.5));
}
