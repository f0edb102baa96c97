// Frames played under the shared lock, on the online service itself with
// in-memory links: a move that ends its match, and a queue request, are
// finished by whatever next holds the lock alone (a frame, a leave, the
// tick); matches on several threads play side by side while newcomers,
// hellos and ticks come in; the counts reach every connection even when a tick
// sends only some of them.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "core/prng.h"
#include "server/log.h"
#include "server/match_service.h"
#include "server/service_lock.h"
#include "tests/server/fake_link.h"
#include "tests/server/last_move.h"
#include "tests/server/memory_service.h"

namespace {

constexpr const char* HELLO = R"({"t":"hello","v":2,"token":"","account":""})";

Json move_frame(int col, bool up, int n) {
    return Json{{"t", "move"}, {"col", col}, {"up", up}, {"n", n}};
}

class SharedFramesTest : public MemoryServiceTest {
  protected:
    struct Pair {
        std::shared_ptr<FakeLink> links[2];
        uint64_t ids[2] = {0, 0};
        std::string names[2];
        // The index (0 or 1) of the connection playing `team`.
        int of(int team) const { return team == first_team ? 0 : 1; }
        int first_team = 0;
    };

    uint64_t join(std::shared_ptr<FakeLink>& link) {
        link = std::make_shared<FakeLink>();
        uint64_t id = online->connect(link);
        online->receive(id, HELLO);
        return id;
    }

    Pair pair() {
        Pair p;
        for (int i = 0; i < 2; ++i) {
            p.ids[i] = join(p.links[i]);
            p.names[i] = KvJson::get_text(p.links[i]->last("welcome"), "name");
            online->receive(p.ids[i], R"({"t":"queue"})");
        }
        p.first_team = static_cast<int>(KvJson::get_int(p.links[0]->last("match"), "you"));
        return p;
    }
};

} // namespace

TEST(SharedFramesKinds, OnlyMovesAndPingsShareTheLock) {
    struct Case {
        const char* frame;
        bool shared;
    } cases[] = {
        {R"({"t":"move","col":3,"up":true,"n":0})", true},
        {R"({"t":"ping"})", true},
        {R"({"t":"queue"})", true},
        {HELLO, false},
        {R"({"t":"cancel"})", false},
        {R"({"t":"leave"})", false},
        {R"({"t":"quick","i":1})", false},
        {R"({"t":7})", false},
        {R"({"col":3})", false},
        {"[]", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServerMatchService::shares_lock(KvJson::parse(c.frame)), c.shared) << c.frame;
}

TEST_F(SharedFramesTest, AMoveThatEndsTheMatchIsClosedByTheRulesWhoeverComesNext) {
    LastMove last = find_last_move();
    ASSERT_GT(last.seed, 0);
    enum Next { OTHER_FRAME, LEAVE_BY_LOSER, TICK };
    for (Next next : {OTHER_FRAME, LEAVE_BY_LOSER, TICK}) {
        SCOPED_TRACE(next);
        Pair p = pair();
        ASSERT_TRUE(online->set_game(p.names[0], last.game));
        int mover = p.of(last.game.turn);
        online->receive_shared(p.ids[mover],
                               move_frame(last.move.col, last.move.up, last.game.moves_played()));
        // Played and relayed, not yet over.
        EXPECT_EQ(p.links[1 - mover]->count("move"), 1);
        EXPECT_EQ(p.links[1 - mover]->count("over"), 0);
        KvGame after = last.game.copy();
        after.apply(last.move.col, last.move.up);
        ASSERT_TRUE(after.over);
        // A move of the other side in between is refused.
        online->receive_shared(p.ids[1 - mover], move_frame(0, true, after.moves_played()));
        EXPECT_EQ(KvJson::get_text(p.links[1 - mover]->last("error"), "code"), "bad_move");
        if (next == OTHER_FRAME) { // somebody else's hello
            std::shared_ptr<FakeLink> other;
            join(other);
        }
        if (next == LEAVE_BY_LOSER) {
            int loser = after.winner == KvGame::DRAW ? 0 : p.of(1 - after.winner);
            online->receive(p.ids[loser], R"({"t":"leave"})");
        }
        if (next == TICK) online->tick();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(p.links[i]->count("over"), 1);
            Json over = p.links[i]->last("over");
            EXPECT_EQ(KvJson::get_text(over, "reason"), "rules");
            EXPECT_EQ(KvJson::get_int(over, "winner", -5), after.winner);
        }
        online->tick(); // nothing more
        EXPECT_EQ(p.links[0]->count("over"), 1);
    }
}

TEST_F(SharedFramesTest, CountsReachEveryConnectionOverSeveralTicks) {
    const int n = 2 * static_cast<int>(ServerMatchService::STATS_PER_TICK) + 100;
    std::vector<std::shared_ptr<FakeLink>> links(static_cast<size_t>(n));
    for (auto& l : links) join(l);
    clock.advance(config.stats_gap_s + 0.1);
    auto reached = [&] {
        int k = 0;
        for (auto& l : links) k += l->count("stats");
        return k;
    };
    online->tick();
    EXPECT_EQ(reached(), static_cast<int>(ServerMatchService::STATS_PER_TICK));
    for (int i = 0; i < 3; ++i) online->tick();
    EXPECT_EQ(reached(), n); // each once
    for (auto& l : links) EXPECT_EQ(KvJson::get_int(l->last("stats"), "online"), n);
}

TEST_F(SharedFramesTest, MatchesOnSeveralThreadsPlayWhileHellosAndTicksComeAlone) {
    // Each thread plays its own matches to the end through the shared path, as the I/O
    // threads do; another keeps joining and ticking alone. Run under ThreadSanitizer.
    constexpr int THREADS = 4, MATCHES = 2;
    ServiceMutex mutex;
    std::vector<Pair> pairs;
    for (int i = 0; i < THREADS * MATCHES; ++i) pairs.push_back(pair());
    std::atomic<int> done{0};
    std::vector<std::thread> players;
    for (int t = 0; t < THREADS; ++t)
        players.emplace_back([&, t] {
            KvPrng rng = KvPrng::make(static_cast<uint32_t>(t + 1));
            for (int k = 0; k < MATCHES; ++k) {
                Pair& p = pairs[static_cast<size_t>(t * MATCHES + k)];
                Json m;
                {
                    ServiceLock lock(mutex, ServiceLock::SHARED);
                    m = p.links[0]->last("match");
                }
                KvGame g =
                    KvGame::replay(KvJson::get_int(m, "seed"), "online", KvJson::get(m, "history"));
                for (int step = 0; step < 2000 && !g.over; ++step) {
                    std::vector<HistoryEntry> moves = g.legal_moves();
                    HistoryEntry pick = moves[rng.below(static_cast<int64_t>(moves.size()))];
                    {
                        ServiceLock lock(mutex, ServiceLock::SHARED);
                        online->receive_shared(p.ids[p.of(g.turn)],
                                               move_frame(pick.col, pick.up, g.moves_played()));
                    }
                    g.apply(pick.col, pick.up);
                    while (!g.over && g.legal_columns().empty()) g.pass_turn();
                }
            }
            done += 1;
        });
    // Newcomers connect under the shared lock, as the network does, then say hello alone.
    std::vector<std::shared_ptr<FakeLink>> late;
    while (done.load() < THREADS) {
        late.push_back(std::make_shared<FakeLink>());
        uint64_t id = online->reserve_id();
        {
            ServiceLock lock(mutex, ServiceLock::SHARED);
            online->connect_shared(id, late.back());
        }
        ServiceLock lock(mutex);
        online->receive(id, HELLO);
        online->tick();
    }
    for (const auto& l : late) EXPECT_EQ(l->count("welcome"), 1);
    for (auto& th : players) th.join();
    online->tick();
    for (const Pair& p : pairs)
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(p.links[i]->count("over"), 1);
            EXPECT_EQ(KvJson::get_text(p.links[i]->last("over"), "reason"), "rules");
            EXPECT_EQ(p.links[i]->count("error"), 0);
        }
    EXPECT_EQ(online->in_game(), 0);
}

TEST_F(SharedFramesTest, AQueueRequestIsPairedByTheNextCallTakenAloneAndACancelStillCounts) {
    enum Then { TICK, CANCEL_BETWEEN };
    for (Then then : {TICK, CANCEL_BETWEEN}) {
        SCOPED_TRACE(then);
        std::shared_ptr<FakeLink> a, b;
        uint64_t ia = join(a), ib = join(b);
        online->receive_shared(ia, KvJson::parse(R"({"t":"queue"})"));
        EXPECT_EQ(a->count("waiting"), 1);
        // a's request waits in the inbox; his cancel, taken alone, comes after it.
        if (then == CANCEL_BETWEEN) online->receive(ia, R"({"t":"cancel"})");
        online->receive_shared(ib, KvJson::parse(R"({"t":"queue"})"));
        EXPECT_EQ(b->count("match"), 0); // not yet
        online->tick();
        EXPECT_EQ(a->count("match"), then == TICK ? 1 : 0);
        EXPECT_EQ(b->count("match"), then == TICK ? 1 : 0);
        EXPECT_EQ(KvJson::get_int(online->state(), "queued"), then == TICK ? 0 : 1);
        online->receive(ib, R"({"t":"cancel"})");
    }
}
