// ServerTest: a server on a free loopback port, its clock frozen, with helpers
// to sign players in, connect scripted clients and move the clock.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "core/game.h"
#include "core/prng.h"
#include "server/config.h"
#include "server/server.h"
#include "tests/server/test_client.h"

class ServerTest : public ::testing::Test {
  protected:
    virtual void configure(ServerConfig&) {}

    void SetUp() override {
        ServerConfig c = quiet_config();
        c.test_control = true;
        c.dev_sign_in = true;
        start_server(c);
        if (HasFatalFailure()) return;
        control("clock", {{"freeze", true}});
    }
    void TearDown() override { server.reset(); }

    // A quiet server on a free port with several I/O threads, nothing else set.
    static ServerConfig quiet_config() {
        ServerConfig c;
        c.port = 0;
        c.quiet = true;
        c.threads = 4;
        return c;
    }
    // Applies configure() to c, starts the server and runs it on its own thread.
    void start_server(ServerConfig c) {
        configure(c);
        server = std::make_unique<GameServer>(c);
        ASSERT_TRUE(server->start());
        server->run_in_thread();
        port = server->port();
    }

    Json control(const std::string& what, const Json& body) {
        return http_call(port, "POST", "/korvane-test/" + what, KvJson::dump(body)).json;
    }
    Json state() { return http_call(port, "GET", "/korvane-test/state").json; }
    void advance(double s) { control("clock", {{"advance_s", s}}); }

    // A fresh nonce of 64 hex characters.
    static std::string nonce(int k) {
        std::string n = std::to_string(k);
        return std::string(64 - n.size(), 'a') + n;
    }
    // Signs an account in through the test control; returns its session.
    std::string sign_in(const std::string& name, int k = 1) {
        Json r = control("sign-in", {{"nonce", nonce(k)}, {"name", name}});
        return KvJson::get_text(r, "session");
    }

    // A connected client that sent its hello; `welcome` holds the answer.
    struct Player {
        std::unique_ptr<WsClient> ws;
        Json welcome;
        std::string name() const { return KvJson::get_text(welcome, "name"); }
        std::string token() const { return KvJson::get_text(welcome, "token"); }
    };
    Player join(const std::string& token = "", const std::string& account = "") {
        Player p;
        p.ws = std::make_unique<WsClient>();
        EXPECT_TRUE(p.ws->connect(port));
        p.ws->send({{"t", "hello"}, {"v", 2}, {"token", token}, {"account", account}});
        p.welcome = p.ws->read_kind("welcome");
        return p;
    }

    // Waits until the server has handled every frame this player sent: connections
    // are served on several threads, so frames of two players have no order between them.
    static void sync(Player& p) {
        p.ws->send({{"t", "ping"}});
        EXPECT_FALSE(p.ws->read_kind("pong").is_null());
    }

    // Waits until the server counts this many players online (a closed connection is
    // seen a moment after the close).
    void wait_online(int n) {
        for (int i = 0; i < 200 && KvJson::get_int(state(), "online") != n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(KvJson::get_int(state(), "online"), n);
    }

    // Two players paired by the queue, with their match messages.
    struct Pair {
        Player a, b;
        Json ma, mb;
        // The player of a team, and the other one.
        Player& of(int team) { return KvJson::get_int(ma, "you") == team ? a : b; }
        Json& match_of(int team) { return KvJson::get_int(ma, "you") == team ? ma : mb; }
    };
    Pair pair(const std::string& acc_a = "", const std::string& acc_b = "") {
        Pair p;
        p.a = join("", acc_a);
        p.b = join("", acc_b);
        p.a.ws->send({{"t", "queue"}});
        EXPECT_EQ(KvJson::get_text(p.a.ws->read_kind("waiting"), "t"), "waiting");
        p.b.ws->send({{"t", "queue"}});
        p.ma = p.a.ws->read_kind("match");
        p.mb = p.b.ws->read_kind("match");
        return p;
    }

    std::unique_ptr<GameServer> server;
    int port = 0;
};
