// The online service's connections coming and going, driven in memory: a
// connection the service has closed (replaced or refused) gets no say any more;
// a player who is away keeps his turn clock, and a room's owner who is away
// when his code is typed gets the match and his grace.
#include <gtest/gtest.h>

#include <memory>

#include "server/log.h"
#include "server/match_service.h"
#include "tests/server/fake_link.h"
#include "tests/server/memory_service.h"

namespace {

// Drives the service through connect, receive, disconnect and tick on a clock moved by hand, so
// the timeouts here need no waiting.
class ConnectionTest : public MemoryServiceTest {
  protected:
    // The test keeps its own pointer to the link, so the frames sent can still be read after the
    // service has closed the connection.
    uint64_t open(std::shared_ptr<FakeLink>& link) {
        link = std::make_shared<FakeLink>();
        return online->connect(link);
    }
    // A guest that said hello; its welcome's token.
    std::string guest(std::shared_ptr<FakeLink>& link, uint64_t& id,
                      const std::string& token = "") {
        id = open(link);
        online->receive(id, hello(2, token));
        return KvJson::get_text(link->last("welcome"), "token");
    }
    // Moving the clock fires nothing by itself; the tick does. However long the step, there is one
    // tick, at its end.
    void advance(double s) {
        clock.advance(s);
        online->tick();
    }
    // The tests pass version 2 to be welcomed and version 1 to be refused. An empty token asks for
    // a new guest, a known one for the same player again.
    static std::string hello(int v, const std::string& token) {
        return KvJson::dump(Json{{"t", "hello"}, {"v", v}, {"token", token}, {"account", ""}});
    }
};

} // namespace

TEST_F(ConnectionTest, AClosedConnectionCannotTakeThePlayerBack) {
    std::shared_ptr<FakeLink> first, second, other;
    uint64_t a = open(first);
    online->receive(a, hello(2, ""));
    std::string token = KvJson::get_text(first->last("welcome"), "token");
    ASSERT_EQ(token.size(), 32u);
    uint64_t b = open(second);
    // The same token on a second connection moves the player over to it, and the first is told
    // "replaced" and closed.
    online->receive(b, hello(2, token));
    ASSERT_EQ(KvJson::get_text(first->last("error"), "code"), "replaced");
    ASSERT_TRUE(first->closed);
    uint64_t c = open(other);
    online->receive(c, hello(2, ""));
    // This player waits in the queue as a probe: if a later queue frame from a dead connection
    // were accepted, a match would show up on his link at once.
    online->receive(c, R"({"t":"queue"})");

    // Frames still in flight from the replaced connection.
    size_t before = first->sent.size();
    for (const std::string& frame :
         {hello(2, token), std::string(R"({"t":"queue"})"), std::string(R"({"t":"ping"})")})
        online->receive(a, frame);
    // Not even the ping is answered.
    EXPECT_EQ(first->sent.size(), before);
    EXPECT_EQ(second->count("error"), 0);
    EXPECT_FALSE(second->closed);
    EXPECT_EQ(other->count("match"), 0) << "the replaced connection queued the player";
    // The two are the second connection's player and the one waiting; the replaced connection no
    // longer counts.
    EXPECT_EQ(online->online(), 2);

    // A connection refused for its version stays refused.
    std::shared_ptr<FakeLink> old_app;
    uint64_t d = open(old_app);
    online->receive(d, hello(1, ""));
    ASSERT_EQ(old_app->count("update_required"), 1);
    ASSERT_TRUE(old_app->closed);
    // A valid hello on the same connection comes too late, since the refusal holds for the
    // connection and not just for that frame.
    online->receive(d, hello(2, ""));
    online->receive(d, R"({"t":"queue"})");
    EXPECT_EQ(old_app->count("welcome"), 0);
    EXPECT_EQ(other->count("match"), 0);
    EXPECT_EQ(online->online(), 2);

    // The newer connection carries on.
    online->receive(b, R"({"t":"queue"})");
    // The waiting player is matched at last, which proves he was still queued and that the zero
    // counts above came from ignored frames.
    EXPECT_EQ(second->count("match"), 1);
    EXPECT_EQ(other->count("match"), 1);
}

TEST_F(ConnectionTest, AnAbsentPlayersClockKeepsRunningThroughHisGrace) {
    std::shared_ptr<FakeLink> links[2];
    uint64_t ids[2];
    for (int i = 0; i < 2; ++i) {
        guest(links[i], ids[i]);
        online->receive(ids[i], R"({"t":"queue"})");
    }
    Json m = links[0]->last("match");
    ASSERT_TRUE(m.is_object());
    // The side to move is worked out by replaying the match message's seed and history. The absent
    // player has to be the one on turn, or his clock would not be the one running.
    KvGame g = KvGame::replay(KvJson::get_int(m, "seed"), "online", KvJson::get(m, "history"));
    int gone = g.turn;
    // The message came over links[0], so its "you" is that player's team: if it equals the side to
    // move, index 0 leaves, otherwise index 1.
    int i_gone = KvJson::get_int(m, "you") == gone ? 0 : 1;
    FakeLink& stays = *links[1 - i_gone];
    online->disconnect(ids[i_gone]);
    EXPECT_DOUBLE_EQ(KvJson::get_real(stays.last("opp_gone"), "grace_s"), 60.0);

    // Twenty seconds use up the turn but not the 60 second grace, so a move is played for the
    // absent side and the match goes on.
    advance(20.0);
    Json mv = stays.last("move");
    ASSERT_TRUE(mv.is_object()) << "no move was played for the absent side";
    EXPECT_EQ(KvJson::get_int(mv, "team"), gone);
    EXPECT_EQ(KvJson::get_bool(mv, "auto"), true);
    EXPECT_EQ(stays.count("over"), 0);
    advance(20.0);
    EXPECT_EQ(stays.count("over"), 0);
    // 20 + 20 + 20.5 makes 60.5 seconds since the disconnect.
    advance(20.5); // past the grace, which comes before the next clock
    Json over = stays.last("over");
    EXPECT_EQ(KvJson::get_text(over, "reason"), "gone");
    // Teams are numbered 0 and 1, so 1 - gone is the side that stayed.
    EXPECT_EQ(KvJson::get_int(over, "winner"), 1 - gone);
}

TEST_F(ConnectionTest, ARoomJoinedWhileItsOwnerIsAwayStartsHisGrace) {
    std::shared_ptr<FakeLink> owner, joiner, back;
    uint64_t o, j, b;
    std::string token = guest(owner, o);
    online->receive(o, R"({"t":"room_create"})");
    std::string code = KvJson::get_text(owner->last("room"), "code");
    ASSERT_TRUE(ServerMatchService::valid_code(code));
    // The room has to outlive its owner's connection, because the code is typed after he has left.
    online->disconnect(o);
    guest(joiner, j);
    online->receive(j, KvJson::dump(Json{{"t", "room_join"}, {"code", code}}));
    Json mj = joiner->last("match");
    ASSERT_TRUE(mj.is_object());
    // The joiner is told of the absence along with the match, and the full 60 seconds are granted.
    EXPECT_DOUBLE_EQ(KvJson::get_real(joiner->last("opp_gone"), "grace_s"), 60.0);

    advance(5.0);
    // The token brings the owner back 5 seconds into his grace. He gets the same match, recognised
    // by its seed, on the side opposite the joiner's.
    guest(back, b, token);
    EXPECT_EQ(KvJson::get_bool(back->last("welcome"), "in_match"), true);
    Json mb = back->last("match");
    EXPECT_EQ(KvJson::get_int(mb, "you"), 1 - KvJson::get_int(mj, "you"));
    EXPECT_EQ(KvJson::get_int(mb, "seed"), KvJson::get_int(mj, "seed"));
    EXPECT_EQ(joiner->count("opp_back"), 1);
    // 65 seconds after the join the grace would have run out, had the return not cancelled it. The
    // check rules out just the reason "gone", not some other ending.
    advance(60.0);
    Json over = joiner->last("over");
    EXPECT_NE(KvJson::get_text(over, "reason"), "gone");
}

TEST_F(ConnectionTest, AGuestIsStoredOnlyOnceHePlays) {
    std::shared_ptr<FakeLink> links[3];
    uint64_t ids[3];
    std::string tokens[3];
    // Each hello yields a token at once, before anything is stored.
    for (int i = 0; i < 3; ++i) tokens[i] = guest(links[i], ids[i]);
    EXPECT_EQ(store.stored_guests(), 0) << "a hello alone wrote a guest";

    // Back before playing, with the token: the same name.
    std::string name = KvJson::get_text(links[2]->last("welcome"), "name");
    online->disconnect(ids[2]);
    std::shared_ptr<FakeLink> again;
    uint64_t id_again;
    guest(again, id_again, tokens[2]);
    EXPECT_EQ(KvJson::get_text(again->last("welcome"), "name"), name);
    EXPECT_EQ(KvJson::get_text(again->last("welcome"), "token"), tokens[2]);
    // The third guest leaves without having queued, so he remains unstored while the other two
    // play.
    online->disconnect(id_again);

    for (int i = 0; i < 2; ++i) online->receive(ids[i], R"({"t":"queue"})");
    ASSERT_TRUE(links[0]->last("match").is_object());
    // Being matched is what stores a guest, so the count goes from 0 to 2.
    EXPECT_EQ(store.stored_guests(), 2);

    // Past the holding time, the one who never played is a stranger; the others are not.
    store.sweep(clock.now_s() + ServerStore::GUEST_PENDING_S);
    // The sweep was handed a time GUEST_PENDING_S ahead, while the clock itself has not moved. A
    // guest number of 0 means the token is unknown.
    EXPECT_EQ(store.guest_number(tokens[2]), 0);
    EXPECT_NE(store.guest_number(tokens[0]), 0);
    std::shared_ptr<FakeLink> later;
    uint64_t id_later;
    // A lapsed token is not an error: the hello is welcomed as a new guest's, with another token
    // and another name.
    std::string fresh = guest(later, id_later, tokens[2]);
    EXPECT_NE(fresh, tokens[2]);
    EXPECT_NE(KvJson::get_text(later->last("welcome"), "name"), name);
}
