// Two controllers, each on its own tree and real link, play online matches through
// the game's server on loopback (its clock kept still): the moves chosen by the
// computer's search, both models equal after every move, a stale move that
// resyncs, and a leave that ends both sides.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "core/ai.h"
#include "match/game.h"
#include "platform/testing/test_app.h"
#include "services/online.h"
#include "services/save.h"
#include "tests/support/server_process.h"

namespace {

std::string temp_folder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kv-player-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : "";
}

// One player: a tree, a save folder, a link and the controller started on its match.
struct Player {
    Player(const std::string& url, const std::string& save_folder) : folder(save_folder) {
        app.os().env["KV_URL"] = url;
        link = app.root()->add(std::make_unique<Online>());
        game = app.root()->add(std::make_unique<Game>());
        link->matched.connect_once([this](const Json& m) {
            // As the play screen does: the controller takes over the held link.
            link->held = true;
            game->start_online(*link, m);
        });
    }
    void step() {
        Save::set_folder(folder);
        app.step();
    }
    // Plays its own turn with the easy search and ends each animation at once.
    void act() {
        Save::set_folder(folder);
        if (game->phase == "animating") {
            game->animation_done();
        } else if (game->phase == "select") {
            const std::optional<HistoryEntry> m = KvAi::choose(*game->state, "easy");
            if (m) game->play(m->col, m->up);
        }
    }

    TestApp app;
    std::string folder;
    Online* link = nullptr;
    Game* game = nullptr;
};

class GameServer : public ::testing::Test {
  protected:
    void SetUp() override {
        Save::set_files(nullptr);
        Save::set_clock(nullptr);
        ASSERT_TRUE(server.start()) << "korvane-server did not start";
        const std::string url =
            "ws://127.0.0.1:" + std::to_string(server.port()) + "/korvane-online/ws";
        for (int i = 0; i < 2; ++i) {
            folders.push_back(temp_folder());
            players.push_back(std::make_unique<Player>(url, folders.back()));
        }
        a = players[0].get();
        b = players[1].get();
    }
    void TearDown() override {
        players.clear();
        for (const auto& f : folders) std::filesystem::remove_all(f);
        Save::set_folder(std::filesystem::temp_directory_path().string() + "/kv-player-gone");
    }
    // Frames on both trees until pred holds, in real time at most ms.
    bool pump(const std::function<bool()>& pred, int ms = 15000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& p : players) p->step();
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return false;
    }
    void pair() {
        for (Player* p : {a, b}) {
            p->link->persist = true;
            p->link->open();
            ASSERT_TRUE(pump([&] { return p->link->is_welcomed(); })) << "no welcome";
            ASSERT_TRUE(p->link->send(Json{{"t", "queue"}}));
            if (p == a) ASSERT_TRUE(pump([&] { return true; }, 200));
        }
        ASSERT_TRUE(pump([&] { return a->game->state && b->game->state; })) << "no match";
    }
    static void expect_same(const KvGame& x, const KvGame& y, int move) {
        EXPECT_EQ(x.history, y.history) << "after move " << move;
        EXPECT_TRUE(x.board == y.board) << "after move " << move;
        EXPECT_EQ(x.turn, y.turn) << "after move " << move;
        EXPECT_EQ(x.escaped, y.escaped) << "after move " << move;
    }
    // Both sides at rest on the same move count: neither sent, animating nor syncing.
    bool settled() const {
        for (Player* p : {a, b})
            if (p->game->phase == "sent" || p->game->phase == "animating" ||
                p->game->phase == "syncing")
                return false;
        return a->game->state->moves_played() == b->game->state->moves_played();
    }
    // Plays until both ends are over, comparing the models whenever both rest.
    void play_out() {
        int compared = -1;
        const bool ended = pump(
            [&] {
                a->act();
                b->act();
                if (settled() && a->game->state->moves_played() != compared) {
                    compared = a->game->state->moves_played();
                    expect_same(*a->game->state, *b->game->state, compared);
                }
                return a->game->phase == "over" && b->game->phase == "over";
            },
            60000);
        ASSERT_TRUE(ended) << "no end: " << a->game->phase << " / " << b->game->phase;
    }

    ServerProcess server;
    std::vector<std::string> folders;
    std::vector<std::unique_ptr<Player>> players;
    Player* a = nullptr;
    Player* b = nullptr;
};

} // namespace

TEST_F(GameServer, TwoControllersFinishAMatchWithEqualStates) {
    pair();
    EXPECT_NE(a->game->human, b->game->human);
    EXPECT_FALSE(a->link->held);
    play_out();
    expect_same(*a->game->state, *b->game->state, -1);
    EXPECT_EQ(a->game->over_reason, "rules");
    EXPECT_EQ(b->game->over_reason, "rules");
    EXPECT_EQ(a->game->final_winner, b->game->final_winner);
    EXPECT_TRUE(a->game->state->over);
    EXPECT_GE(a->game->state->moves_played(), 10) << "a whole match, not a quick end";
}

TEST_F(GameServer, AStaleMoveResyncsAndTheMatchGoesOn) {
    pair();
    // A few moves, then a move the server never sent, one behind.
    ASSERT_TRUE(pump([&] {
        a->act();
        b->act();
        return settled() && a->game->state->moves_played() >= 2;
    }));
    Player* waiting = a->game->phase == "opponent" ? a : b;
    const KvGame& s = *waiting->game->state;
    const HistoryEntry m = s.legal_moves().front();
    waiting->link->receive(Json{{"t", "move"},
                                {"col", m.col},
                                {"up", m.up},
                                {"n", s.moves_played() - 1},
                                {"team", s.turn}});
    EXPECT_EQ(waiting->game->phase, "syncing");
    ASSERT_TRUE(pump([&] { return waiting->game->phase != "syncing"; }))
        << "the server's match message never came";
    play_out();
    expect_same(*a->game->state, *b->game->state, -1);
}

TEST_F(GameServer, ALeaveEndsBothSidesWithTheServersReason) {
    pair();
    a->game->abandon();
    ASSERT_TRUE(pump([&] { return a->game->phase == "over" && b->game->phase == "over"; }));
    EXPECT_EQ(a->game->over_reason, "abandon");
    EXPECT_EQ(b->game->over_reason, "abandon");
    EXPECT_EQ(b->game->final_winner, b->game->human);
}
