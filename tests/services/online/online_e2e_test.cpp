// The online link against the game's server program on loopback: two devices on
// one machine, each with its own save folder, tree and fake clock, and real
// sockets to a real server whose clock the test keeps still.
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "core/game.h"
#include "core/prng.h"
#include "platform/testing/test_app.h"
#include "services/online.h"
#include "services/save.h"
#include "tests/support/server_process.h"

namespace {

// mkdtemp writes the chosen name over the six X's, so it needs a string it can change. An unset or
// empty TMPDIR means /tmp, and a folder that cannot be made gives an empty string.
std::string temp_folder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kv-device-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : "";
}

// One phone: its tree and clock, its save folder, its link, and what the link said.
struct Device {
    // The address is set before the link is created. The tree owns the link, and the handlers
    // below capture this device's address, so a Device must not be moved or copied once built.
    explicit Device(const std::string& url, const std::string& save_folder) : folder(save_folder) {
        app.os().env["KV_URL"] = url;
        link = app.root()->add(std::make_unique<Online>());
        link->welcomed.connect([this](const std::string& n, int, bool in) {
            log.push_back(std::string("welcomed ") + (in ? "in_match" : "free"));
            name = n;
        });
        // Runs for a new match and also when the server sends a running one again. The game is
        // rebuilt from the seed and the whole history, so nothing of the old model has to be right
        // for a resync to repair it.
        link->matched.connect([this](const Json& m) {
            log.push_back("matched");
            match = m;
            game = KvGame::replay(Online::match_seed(m), "online", Online::match_history(m));
            auto_pass();
            team = Online::match_you(m);
            in_match = true;
        });
        link->moved.connect([this](const Json& m) { on_moved(m); });
        link->over.connect([this](int w, const std::string& r) {
            log.push_back("over " + std::to_string(w) + " " + r);
        });
        link->failed.connect([this](const std::string& c) { log.push_back("failed " + c); });
        link->opp_gone.connect([this](double) { log.push_back("opp_gone"); });
        link->opp_back.connect([this] { log.push_back("opp_back"); });
        link->quick.connect([this](int i) { log.push_back("quick " + std::to_string(i)); });
        link->waiting.connect([this] { log.push_back("waiting"); });
        link->link_lost.connect([this] { log.push_back("link_lost"); });
        link->unreachable.connect([this] { log.push_back("unreachable"); });
    }

    // The client's own rule: a side with no legal column passes, with no message.
    void auto_pass() {
        while (!game.over && game.legal_columns().empty()) game.pass_turn();
    }

    // A move from the server, checked against the local model like the match screen does.
    void on_moved(const Json& m) {
        const int col = Online::move_col(m);
        // n is the count of moves played before this one, so a repeated or skipped move does not
        // fit. A refused move changes neither the game nor moves_seen, which makes a wait for the
        // echo run out and leaves "bad move" in the log.
        if (Online::move_n(m) != game.moves_played() || Online::move_team(m) != game.turn ||
            col < 0 || !game.is_legal(col)) {
            log.push_back("bad move " + m.dump());
            return;
        }
        game.apply(col, Online::move_up(m));
        auto_pass();
        moves_seen++;
    }

    // Save has one folder at a time for the whole process. It must be switched before each
    // device's frame, or one device would read and write the other's token.
    void step() {
        Save::set_folder(folder);
        app.step();
    }
    bool has(const std::string& e) const {
        return std::find(log.begin(), log.end(), e) != log.end();
    }

    TestApp app;
    std::string folder;
    Online* link = nullptr;
    std::vector<std::string> log;
    std::string name;
    Json match;
    KvGame game;
    // No side until a match has been received.
    int team = -1;
    bool in_match = false;
    int moves_seen = 0;
};

class OnlineServer : public ::testing::Test {
  protected:
    void SetUp() override {
        Save::set_files(nullptr);
        Save::set_clock(nullptr);
        ASSERT_TRUE(server.start()) << "korvane-server did not start";
        // The port is known once the server is running, so the address is built after start() and
        // before the first device needs it.
        url = "ws://127.0.0.1:" + std::to_string(server.port()) + "/korvane-online/ws";
        a = add_device(temp_folder());
        b = add_device(temp_folder());
    }
    // The devices go first, so no link or app is left to write into a folder being removed. Save
    // is then pointed at a path that belongs to no device.
    void TearDown() override {
        devices.clear();
        for (const auto& f : folders) std::filesystem::remove_all(f);
        Save::set_folder(std::filesystem::temp_directory_path().string() + "/kv-device-gone");
    }
    Device* add_device(const std::string& folder) {
        // The same folder may be listed twice when two devices share a save; removing it a second
        // time finds nothing and does no harm.
        folders.push_back(folder);
        devices.push_back(std::make_unique<Device>(url, folder));
        return devices.back().get();
    }

    // Frames on every device, without moving their clocks, until pred holds.
    bool pump(const std::function<bool()>& pred, int ms = 15000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // Answers from the server take real time, and with a frame delta of zero that wait does
        // not use up game time. Timers of the link, such as those for retries and pings, therefore
        // stand still while a test waits.
        for (auto& d : devices) d->app.clock().set_frame_delta(0.0);
        bool ok = false;
        while (std::chrono::steady_clock::now() < end) {
            for (auto& d : devices) d->step();
            // Checked after every device has had its frame, so a condition on both sees them at
            // the same point. If it never holds, the result is false after the real-time limit.
            if (pred()) {
                ok = true;
                break;
            }
            // Yields the processor for a moment, so the server gets its turn instead of competing
            // with a busy loop.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        // Frames run outside pump() move the clock by 1/60 s again, which tests that call step()
        // themselves rely on.
        for (auto& d : devices) d->app.clock().set_frame_delta(1.0 / 60.0);
        return ok;
    }
    // persist is set before the link opens. It is left off in the test of an unreachable server,
    // which expects the link to give up.
    void welcome(Device* d) {
        d->link->persist = true;
        d->link->open();
        ASSERT_TRUE(pump([&] { return d->link->is_welcomed(); })) << "no welcome";
    }
    void pair() {
        welcome(a);
        welcome(b);
        ASSERT_TRUE(a->link->send(Json{{"t", "queue"}}));
        // The second device queues once the first is known to be waiting, so the two requests
        // cannot cross.
        ASSERT_TRUE(pump([&] { return a->has("waiting"); }));
        ASSERT_TRUE(b->link->send(Json{{"t", "queue"}}));
        ASSERT_TRUE(pump([&] { return a->in_match && b->in_match; })) << "no match";
    }
    // Both models agree on the turn between moves, so asking a's game is enough.
    Device* mover() { return a->game.turn == a->team ? a : b; }
    // The side to move plays its first legal move; both devices see the echo.
    void play_one() {
        Device* m = mover();
        // The sender does not apply its own move when it sends it: it waits for the echo like the
        // opponent. One move therefore raises the sum of both counts by two, and n is read from a
        // game that does not contain the move yet.
        const int before = a->moves_seen + b->moves_seen;
        HistoryEntry mv = m->game.legal_moves().at(0);
        ASSERT_TRUE(m->link->send(
            Json{{"t", "move"}, {"col", mv.col}, {"up", mv.up}, {"n", m->game.moves_played()}}));
        ASSERT_TRUE(pump([&] { return a->moves_seen + b->moves_seen == before + 2; }))
            << "the move was not echoed to both";
    }

    ServerProcess server;
    std::string url;
    std::vector<std::string> folders;
    std::vector<std::unique_ptr<Device>> devices;
    Device* a = nullptr;
    Device* b = nullptr;
};

// Compares the state field by field, so a failure names the part that drifted apart. The move
// number serves the messages only.
void expect_same_game(const KvGame& x, const KvGame& y, int move) {
    EXPECT_EQ(x.history, y.history) << "after move " << move;
    EXPECT_TRUE(x.board == y.board) << "after move " << move;
    EXPECT_EQ(x.turn, y.turn) << "after move " << move;
    EXPECT_EQ(x.escaped, y.escaped) << "after move " << move;
    EXPECT_EQ(x.moves_left, y.moves_left) << "after move " << move;
    EXPECT_EQ(x.over, y.over) << "after move " << move;
    EXPECT_EQ(x.winner, y.winner) << "after move " << move;
}

TEST_F(OnlineServer, TwoDevicesPlayAWholeMatchToItsEnd) {
    pair();
    EXPECT_NE(a->team, b->team);
    EXPECT_EQ(Online::match_seed(a->match), Online::match_seed(b->match));
    EXPECT_EQ(Online::match_opp(a->match), b->name);
    EXPECT_EQ(Online::match_opp(b->match), a->name);
    expect_same_game(a->game, b->game, 0);
    // Random legal moves from a fixed seed, so a different match each seed but a repeatable one.
    KvPrng prng = KvPrng::make(20261231);
    int moves = 0;
    // The limit of 400 moves ends the loop if the game never does; the check on game.over after it
    // then fails.
    while (!a->game.over && moves < 400) {
        Device* m = mover();
        std::vector<HistoryEntry> legal = m->game.legal_moves();
        ASSERT_FALSE(legal.empty());
        HistoryEntry mv =
            legal[static_cast<size_t>(prng.below(static_cast<int64_t>(legal.size())))];
        const int seen = a->moves_seen + b->moves_seen;
        ASSERT_TRUE(m->link->send(
            Json{{"t", "move"}, {"col", mv.col}, {"up", mv.up}, {"n", m->game.moves_played()}}));
        ASSERT_TRUE(pump([&] { return a->moves_seen + b->moves_seen == seen + 2; }))
            << "move " << moves << " was not echoed to both";
        ++moves;
        expect_same_game(a->game, b->game, moves);
        // A failed EXPECT does not stop a test. Leaving here keeps the first difference in view
        // instead of repeating it for each later move.
        if (HasFailure()) return;
    }
    ASSERT_TRUE(a->game.over) << "no end after " << moves << " moves";
    RecordProperty("moves", moves);
    // The expected text uses the winner of the local model, so the match is also a check that the
    // server reaches the same result by its own rules.
    const std::string over = "over " + std::to_string(a->game.winner) + " rules";
    ASSERT_TRUE(pump([&] { return a->has(over) && b->has(over); })) << "the server's end differs";
    // rfind with position 0 can match at the very start only, which makes it a test for the prefix
    // "bad move".
    for (Device* d : {a, b})
        for (const auto& e : d->log) EXPECT_EQ(e.rfind("bad move", 0), std::string::npos) << e;
    Json state = server.control("state", Json::object());
    EXPECT_TRUE(KvJson::get(state, "matches").empty()) << "the server forgot the match";
}

TEST_F(OnlineServer, WelcomeGivesEachDeviceItsToken) {
    welcome(a);
    welcome(b);
    // Each token is read with Save switched to that device's folder, since the last frame may have
    // left it on the other one.
    Save::set_folder(a->folder);
    const std::string token_a = Save::online_token();
    Save::set_folder(b->folder);
    const std::string token_b = Save::online_token();
    EXPECT_EQ(token_a.size(), 32u);
    EXPECT_EQ(token_b.size(), 32u);
    EXPECT_NE(token_a, token_b);
    EXPECT_NE(a->name, b->name);
    // The token brings back the same guest on the next connection.
    const std::string name = a->name;
    // The name was copied first because the next welcome overwrites a->name; comparing the field
    // with itself would prove nothing.
    a->link->close_link();
    welcome(a);
    EXPECT_EQ(a->name, name);
}

TEST_F(OnlineServer, ASecondConnectionOfTheSameProfileReplacesTheFirst) {
    welcome(a);
    // The twin signs in with the token that a has already saved, so a must be welcomed first.
    Device* twin = add_device(a->folder); // same save, so the same token
    welcome(twin);
    ASSERT_TRUE(pump([&] { return a->link->state() == "idle"; }));
    EXPECT_TRUE(a->has("failed replaced"));
    EXPECT_FALSE(a->has("unreachable"));
    EXPECT_FALSE(a->has("link_lost"));
    // Two hundred frames of 1/60 s are about 3.3 s of game time, in which a pending retry could
    // show itself. Two devices that both reconnected would keep throwing each other out.
    for (int i = 0; i < 200; i++) a->step();
    EXPECT_EQ(a->link->state(), "idle") << "no retry after being replaced";
    EXPECT_TRUE(twin->link->is_welcomed());
}

TEST_F(OnlineServer, UnreachableServer) {
    server.stop();
    a->link->open();
    ASSERT_TRUE(pump([&] { return a->link->state() == "idle"; }));
    // The whole log is compared, so the single report must come without a "link_lost" or a
    // "failed" beside it.
    EXPECT_EQ(a->log, std::vector<std::string>{"unreachable"});
}

TEST_F(OnlineServer, ResyncInAMatchSendsTheWholeMatchAgain) {
    pair();
    play_one();
    play_one();
    // The log still holds "matched" from the pairing. Without clearing it the wait would end at
    // once and prove nothing.
    a->log.clear();
    a->link->resync();
    ASSERT_TRUE(pump([&] { return a->has("matched"); }));
    EXPECT_EQ(a->log.front(), "welcomed in_match");
    // Compares the history the server sent with the one b built move by move, before the two
    // rebuilt games are compared.
    EXPECT_EQ(Online::match_history(a->match), b->game.history_json());
    expect_same_game(a->game, b->game, 2);
}

TEST_F(OnlineServer, LostLinkComesBackIntoTheMatch) {
    pair();
    play_one();
    // An empty object is the control channel's answer when the order was carried out. The server
    // cuts a's connection while the match goes on.
    ASSERT_EQ(server.control("drop", Json{{"name", a->name}}), Json::object());
    ASSERT_TRUE(pump([&] { return a->link->state() == "retry"; }));
    EXPECT_TRUE(a->has("link_lost"));
    // Waited for before a comes back, so the opponent is sure to have been told of the absence and
    // "opp_back" has something to answer.
    ASSERT_TRUE(pump([&] { return b->has("opp_gone"); }));
    // Back in the foreground, the waiting attempt is made at once.
    a->app.tree().app_resumed.emit();
    // No frame has run since the signal, so the welcome cannot have been logged yet and is not
    // lost by clearing here.
    a->log.clear();
    ASSERT_TRUE(pump([&] { return a->has("matched"); }));
    EXPECT_EQ(a->log.front(), "welcomed in_match");
    ASSERT_TRUE(pump([&] { return b->has("opp_back"); }));
    expect_same_game(a->game, b->game, 1);
    // A move after the return shows that the new connection carries the match in both directions,
    // not just that the state was restored.
    play_one();
    expect_same_game(a->game, b->game, 2);
}

TEST_F(OnlineServer, HeldLinkTakesTheMovesOnceReleased) {
    pair();
    // Holding stops b from handling what arrives, not from sending: the test works even when b is
    // the side to move.
    b->link->held = true;
    Device* m = mover();
    HistoryEntry mv = m->game.legal_moves().at(0);
    ASSERT_TRUE(m->link->send(
        Json{{"t", "move"}, {"col", mv.col}, {"up", mv.up}, {"n", m->game.moves_played()}}));
    ASSERT_TRUE(pump([&] { return a->moves_seen == 1; }));
    // The pause gives the move time to reach b's socket, and the 30 frames give the link every
    // chance to deliver it. The count of 0 then comes from the hold and not from a slow network.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    for (int i = 0; i < 30; i++) b->step();
    EXPECT_EQ(b->moves_seen, 0);
    b->link->held = false;
    ASSERT_TRUE(pump([&] { return b->moves_seen == 1; }));
    expect_same_game(a->game, b->game, 1);
}

TEST_F(OnlineServer, QuickChatAndInjectedFramesReachTheSignals) {
    pair();
    ASSERT_TRUE(a->link->quick_ok);
    ASSERT_TRUE(a->link->send(Json{{"t", "quick"}, {"i", 3}}));
    ASSERT_TRUE(pump([&] { return b->has("quick 3"); }));
    EXPECT_FALSE(a->has("quick 3")) << "relayed to the opponent only";
    // 3.0 is a whole number and counts as 3, while 14 is out of range and 2.5 is not whole. The
    // frames arrive in the order they are sent, so "opp_back" at the end marks that the three
    // before it have been dealt with.
    for (const char* frame : {R"({"t":"quick","i":3.0})", R"({"t":"quick","i":14})",
                              R"({"t":"quick","i":2.5})", R"({"t":"opp_back"})"})
        ASSERT_EQ(server.control("frame", Json{{"name", a->name}, {"text", frame}}),
                  Json::object());
    ASSERT_TRUE(pump([&] { return a->has("opp_back"); }));
    // The one entry comes from the injected 3.0, since a's own message went to the opponent alone.
    EXPECT_EQ(std::count(a->log.begin(), a->log.end(), "quick 3"), 1);
    EXPECT_FALSE(a->has("quick 14"));
}

TEST_F(OnlineServer, AnsweredPingsKeepAnIdleMatchOpen) {
    pair();
    // Six rounds of 10 s make a minute of game time with no move played, long enough for pings to
    // fall due while the real wait stays short.
    for (int i = 0; i < 6; i++) {
        a->app.clock().advance(10.0);
        b->app.clock().advance(10.0);
        ASSERT_TRUE(pump([&] { return a->link->is_open() && b->link->is_open(); }));
        // The condition never holds, so each call simply runs frames for about 1 ms. Twenty of
        // them give pings and their answers real time to travel while the game's clock stands
        // still.
        for (int k = 0; k < 20; k++) pump([] { return false; }, 1);
    }
    EXPECT_TRUE(a->link->is_welcomed());
    EXPECT_TRUE(b->link->is_welcomed());
    EXPECT_FALSE(a->has("link_lost"));
    // An open state could be out of date; a move echoed to both devices shows that the connections
    // still work.
    play_one();
}

} // namespace
