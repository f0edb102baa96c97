// The WebSocket client against a scripted server on loopback, plain and TLS.
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "platform/net/websocket_client.h"
#include "platform/testing/script_server.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_certs.h"

namespace {

using State = WebSocketClient::State;

// Polls until pred holds or two seconds of real time pass.
bool pump(WebSocketClient& ws, const std::function<bool()>& pred, int ms = 2000) {
    // Polling comes before the predicate in the same try, so pred judges what that poll has just
    // brought in. The result is false when the time runs out first.
    return ScriptServer::wait_for(
        [&] {
            ws.poll();
            return pred();
        },
        ms);
}

bool pump_state(WebSocketClient& ws, State s) {
    return pump(ws, [&] { return ws.state() == s; });
}

// A port on loopback where nothing listens (a closed server's).
int closed_port() {
    // The port is read into the return value before the server is destroyed, so the caller gets a
    // number that was bound a moment ago.
    ScriptServer gone;
    return gone.port();
}

TEST(WebSocketClient, RoundTripKeepsFrameOrder) {
    ScriptServer server;
    ASSERT_TRUE(server.ok());
    // The prefix tells a reply from the text that was sent, so a client that merely looped its own
    // frames back would fail.
    server.on_frame([&](int conn, const std::string& f) { server.send(conn, "echo:" + f); });
    WebSocketClient ws;
    ASSERT_TRUE(ws.connect(server.ws_url("/korvane-online/ws?x=1")));
    EXPECT_EQ(ws.state(), State::CONNECTING);
    ASSERT_TRUE(pump_state(ws, State::OPEN)) << ws.error();
    // The script server counts connections from 1, and the target keeps its query string.
    EXPECT_EQ(server.target(1), "/korvane-online/ws?x=1");
    for (int i = 0; i < 20; i++) EXPECT_TRUE(ws.send_text("m" + std::to_string(i)));
    // Nothing is read until the 20 replies are queued, so the loop below checks the order of the
    // queue, and the read after it shows that an empty queue gives false.
    ASSERT_TRUE(pump(ws, [&] { return ws.frames_waiting() == 20; }));
    std::string f;
    for (int i = 0; i < 20; i++) {
        ASSERT_TRUE(ws.read(f));
        EXPECT_EQ(f, "echo:m" + std::to_string(i));
    }
    EXPECT_FALSE(ws.read(f));
}

TEST(WebSocketClient, FramesBeforeTheCloseComeFirst) {
    ScriptServer server;
    server.on_open([&](int conn) {
        server.send(conn, "a");
        server.send(conn, "b");
        server.close(conn, 4001);
    });
    WebSocketClient ws;
    ASSERT_TRUE(ws.connect(server.ws_url()));
    // Let the whole exchange land before the first poll.
    ASSERT_TRUE(ScriptServer::wait_for([&] { return server.opened() == 1 && !server.is_live(1); }));
    // The server being done with its end doesn't prove that the bytes have reached the client,
    // hence a short extra wait before the single poll.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // This one poll has both frames and the close to deal with; it must deliver the frames and
    // hold the close back.
    ws.poll();
    EXPECT_EQ(ws.state(), State::OPEN) << "the state shows CLOSED only once the frames are read";
    std::string f;
    ASSERT_TRUE(ws.read(f));
    EXPECT_EQ(f, "a");
    ASSERT_TRUE(ws.read(f));
    EXPECT_EQ(f, "b");
    // With the queue empty, the next poll may let the state move on to CLOSED.
    ws.poll();
    EXPECT_EQ(ws.state(), State::CLOSED);
    EXPECT_EQ(ws.close_code(), 4001);
    // A close that arrives with a code is a normal end and leaves no error text, unlike the
    // dropped connection tested further down.
    EXPECT_EQ(ws.error(), "");
    EXPECT_FALSE(ws.send_text("late"));
}

TEST(WebSocketClient, AFrameOverTheCapEndsTheConnection) {
    ScriptServer server;
    // The sizes sit on both sides of the 1024 cap set below: 1000 passes, and 1025 is one byte too
    // many.
    server.on_open([&](int conn) {
        server.send(conn, std::string(1000, 'x'));
        server.send(conn, std::string(1025, 'y'));
    });
    WebSocketClient::Options o;
    o.max_frame = 1024;
    WebSocketClient ws(o);
    ASSERT_TRUE(ws.connect(server.ws_url()));
    std::string f;
    std::vector<std::string> got;
    // Reading has to happen inside the predicate. The state doesn't show CLOSED while frames are
    // unread, so waiting for it without draining the queue would time out.
    ASSERT_TRUE(pump(ws, [&] {
        while (ws.read(f)) got.push_back(f);
        return ws.state() == State::CLOSED;
    }));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].size(), 1000u);
    EXPECT_EQ(ws.error(), "frame too big");
}

TEST(WebSocketClient, TextThatIsNotUtf8EndsTheConnection) {
    ScriptServer server;
    // Byte 0xE9 opens a three-byte UTF-8 sequence, but the text ends there, so the frame is
    // malformed.
    server.on_open([&](int conn) { server.send(conn, "caf\xe9"); });
    WebSocketClient ws;
    ASSERT_TRUE(ws.connect(server.ws_url()));
    ASSERT_TRUE(pump_state(ws, State::CLOSED));
    EXPECT_EQ(ws.frames_waiting(), 0u);
    EXPECT_NE(ws.error(), "");
}

TEST(WebSocketClient, ClientCloseDoesTheHandshake) {
    ScriptServer server;
    WebSocketClient ws;
    ASSERT_TRUE(ws.connect(server.ws_url()));
    ASSERT_TRUE(pump_state(ws, State::OPEN));
    // close() changes the state at once; CLOSED follows only through later polls, when the
    // handshake is over.
    ws.close(1000);
    EXPECT_EQ(ws.state(), State::CLOSING);
    ASSERT_TRUE(pump_state(ws, State::CLOSED));
    EXPECT_EQ(ws.error(), "");
    // The server sees the end in its own time, so its side is waited for rather than checked
    // straight away.
    EXPECT_TRUE(ScriptServer::wait_for([&] { return !server.is_live(1); }));
}

TEST(WebSocketClient, AbruptDropAndRefusedConnection) {
    ScriptServer server;
    WebSocketClient ws;
    ASSERT_TRUE(ws.connect(server.ws_url()));
    ASSERT_TRUE(pump_state(ws, State::OPEN));
    // The connection is lost here without the client having asked for it, so an error text is
    // required where the handshake test above demands none.
    server.cut(1);
    ASSERT_TRUE(pump_state(ws, State::CLOSED));
    EXPECT_NE(ws.error(), "");

    WebSocketClient refused;
    // connect() accepts the address because it is well formed; the refusal by the port shows up
    // later, through polling.
    ASSERT_TRUE(refused.connect("ws://127.0.0.1:" + std::to_string(closed_port()) + "/ws"));
    ASSERT_TRUE(pump_state(refused, State::CLOSED));
    EXPECT_NE(refused.error(), "");
}

TEST(WebSocketClient, RefusesAddressesAtOnce) {
    struct Case {
        const char* url;
        const char* why;
    };
    const Case cases[] = {
        {"http://127.0.0.1/ws", "not a WebSocket address"},
        {"ws:/127.0.0.1/ws", "not a WebSocket address"},
        {"ws://user@127.0.0.1/ws", "not a WebSocket address"},
        {"ws://127.0.0.1:99999/ws", "not a WebSocket address"},
        {"ws://example.com/korvane-online/ws", "plain ws:// is only for this machine"},
        {"ws://10.0.0.1/korvane-online/ws", "plain ws:// is only for this machine"},
        {"ws://127.0.0.1.example.com/ws", "plain ws:// is only for this machine"},
    };
    for (const Case& c : cases) {
        WebSocketClient ws;
        EXPECT_FALSE(ws.connect(c.url)) << c.url;
        EXPECT_EQ(ws.state(), State::CLOSED) << c.url;
        EXPECT_EQ(ws.error(), c.why) << c.url;
    }
    WebSocketClient twice;
    ScriptServer server;
    ASSERT_TRUE(twice.connect(server.ws_url()));
    // A client that already has a connection under way refuses a second one, even to a good
    // address.
    EXPECT_FALSE(twice.connect(server.ws_url()));
}

TEST(WebSocketClient, DestroyingWhileConnectingOrOpenReturnsAtOnce) {
    ScriptServer server;
    // The clock spans both blocks. Each client is destroyed at its closing brace, so a destructor
    // that waited for the peer would use up the two seconds.
    auto start = std::chrono::steady_clock::now();
    {
        WebSocketClient ws;
        ASSERT_TRUE(ws.connect(server.ws_url()));
    }
    {
        WebSocketClient ws;
        ASSERT_TRUE(ws.connect(server.ws_url()));
        ASSERT_TRUE(pump_state(ws, State::OPEN));
        // Leaves a text that may still be on its way when the destructor runs.
        ws.send_text("bye");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

class WebSocketTls : public ::testing::Test {
  protected:
    void SetUp() override {
        certs = TestCerts::make(dir.path, {"localhost"}, {});
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use server
        // without checking it.
        ASSERT_TRUE(certs.ok);
        server = std::make_unique<ScriptServer>(ScriptServer::tls_options(certs));
        ASSERT_TRUE(server->ok());
        server->on_frame([this](int conn, const std::string& f) { server->send(conn, f); });
    }
    // Members are destroyed in reverse order, so the server goes before the directory its
    // certificates were made in.
    TempDir dir{"kv-ws"};
    TestCerts certs;
    std::unique_ptr<ScriptServer> server;
};

TEST_F(WebSocketTls, TrustedCaAndMatchingHostOpen) {
    WebSocketClient::Options o;
    o.ca_file = certs.ca_file;
    WebSocketClient ws(o);
    ASSERT_TRUE(ws.connect(server->ws_url("/korvane-online/ws", "localhost")));
    ASSERT_TRUE(pump_state(ws, State::OPEN)) << ws.error();
    ws.send_text("secret");
    ASSERT_TRUE(pump(ws, [&] { return ws.frames_waiting() == 1; }));
}

TEST_F(WebSocketTls, UnknownCaOrHostOutsideTheCertificateIsRefused) {
    struct Case {
        const char* label;
        std::string ca;
        const char* host;
    };
    // Each row spoils one thing: the first keeps the right host without the test CA, the second
    // keeps the CA with the wrong host.
    const Case cases[] = {
        {"unknown CA", "", "localhost"},
        // The certificate names localhost only, not the address.
        {"host not in the certificate", certs.ca_file, "127.0.0.1"},
    };
    for (const Case& c : cases) {
        WebSocketClient::Options o;
        o.ca_file = c.ca;
        WebSocketClient ws(o);
        // The address itself is fine, so connect() succeeds and the failure comes from the TLS
        // handshake during polling.
        ASSERT_TRUE(ws.connect(server->ws_url("/korvane-online/ws", c.host))) << c.label;
        ASSERT_TRUE(pump_state(ws, State::CLOSED)) << c.label;
        EXPECT_NE(ws.error().find("TLS"), std::string::npos) << c.label << ": " << ws.error();
    }
    // Neither attempt may get as far as an open WebSocket on the server's side.
    EXPECT_EQ(server->opened(), 0);
}

TEST_F(WebSocketTls, MissingCaFileFailsAtOnce) {
    WebSocketClient::Options o;
    o.ca_file = dir.path + "/none.pem";
    WebSocketClient ws(o);
    // The CA file is checked within connect(), so the error is there without a poll.
    EXPECT_FALSE(ws.connect(server->ws_url("/korvane-online/ws", "localhost")));
    EXPECT_EQ(ws.error(), "cannot read the CA file");
}

} // namespace
