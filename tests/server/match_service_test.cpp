/*
 * Plays the online protocol against a running server with WebSocket clients, mostly two at a time,
 * and checks the frames each side receives. join returns a Player with its socket and welcome
 * frame; pair returns two players with their match frames, and its of picks one by team. Tests
 * rebuild the game from a match frame with game_of and choose moves from that local copy, which
 * must follow the same rules as the server. Deadlines are mostly reached by moving the server's
 * clock with advance. Frames that bring no answer are followed by a sync or a ping, so that the
 * server has handled them before the next step.
 */
#include <gtest/gtest.h>

#include <set>

#include "server/match_service.h"
#include "tests/server/last_move.h"
#include "tests/server/server_fixture.h"

namespace {

std::string t_of(const Json& m) {
    return KvJson::get_text(m, "t");
}

// Replays the history on top of the seed, so the result stands where the match stands now, also
// when the frame was sent in the middle of a match.
KvGame game_of(const Json& match) {
    return KvGame::replay(KvJson::get_int(match, "seed"), "online", KvJson::get(match, "history"));
}

} // namespace

TEST_F(ServerTest, WelcomeGivesANewGuestATokenAndAName) {
    Player p = join();
    EXPECT_EQ(t_of(p.welcome), "welcome");
    EXPECT_EQ(p.token().size(), 32u);
    EXPECT_EQ(p.token().find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(p.name().rfind("Souris ", 0), 0u) << p.name();
    EXPECT_EQ(KvJson::get_bool(p.welcome, "quick"), true);
    EXPECT_EQ(KvJson::get_int(p.welcome, "online"), 1);
    // The last argument is the value used for an absent field. It differs from the expected one
    // here and in similar checks, so a field that was left out fails the test.
    EXPECT_EQ(KvJson::get_bool(p.welcome, "in_match", true), false);
    EXPECT_EQ(KvJson::get_int(p.welcome, "in_game", -1), 0);

    // The same token later is the same guest; an unknown token makes a new one.
    std::string token = p.token(), name = p.name();
    // Closing first makes the next join a return. Joining while still connected would be a
    // replacement, which is tested further down.
    p.ws->close();
    Player again = join(token);
    EXPECT_EQ(again.name(), name);
    EXPECT_EQ(again.token(), token);
    // The token has the right shape but was not given out by this server. It is not adopted: the
    // guest gets a fresh token and another name.
    Player other = join(std::string(32, 'f'));
    EXPECT_NE(other.token(), token);
    EXPECT_NE(other.name(), name);
}

TEST_F(ServerTest, AccountHelloUsesTheAccountNameAndABadCredentialIsAGuest) {
    std::string session = sign_in("Zoé");
    Player p = join("", session);
    EXPECT_EQ(p.name(), "Zoé");
    // An account player is given a guest token as well, next to the account session.
    EXPECT_EQ(p.token().size(), 32u);
    Json acc = p.ws->read_kind("account");
    EXPECT_EQ(KvJson::get_text(acc, "name"), "Zoé");

    // A session the server does not know brings no error: the player goes on as a guest, and no
    // account frame follows.
    Player guest = join("", "not-a-session");
    EXPECT_EQ(guest.name().rfind("Souris ", 0), 0u);
    EXPECT_TRUE(guest.ws->read_kind("account", 0.3).is_null());
}

TEST_F(ServerTest, ASecondConnectionReplacesTheOlderOne) {
    Player first = join();
    Player second = join(first.token());
    EXPECT_EQ(second.name(), first.name());
    // The older connection is first told why and then closed, so its client can tell a replacement
    // from a lost connection.
    Json err = first.ws->read_kind("error");
    EXPECT_EQ(KvJson::get_text(err, "code"), "replaced");
    EXPECT_TRUE(first.ws->wait_closed());
    // The newer connection carries on.
    second.ws->send({{"t", "ping"}});
    Json pong = second.ws->read_kind("pong");
    // The count is 1 because the replaced connection no longer counts as a player online.
    EXPECT_EQ(KvJson::get_int(pong, "online"), 1);
}

TEST_F(ServerTest, AnotherProtocolVersionIsToldToUpdate) {
    // Only the whole number 2 is the current version. An older and a newer one, the text "2", 2.5
    // and a missing field, written here as null, are all told to update.
    for (Json v : {Json(1), Json(3), Json("2"), Json(2.5), Json()}) {
        WsClient c;
        ASSERT_TRUE(c.connect(port));
        Json hello{{"t", "hello"}, {"token", ""}, {"account", ""}};
        if (!v.is_null()) hello["v"] = v;
        c.send(hello);
        Json m = c.read();
        EXPECT_EQ(t_of(m), "update_required") << KvJson::dump(v);
        EXPECT_FALSE(KvJson::get_text(m, "url").empty());
        EXPECT_TRUE(c.wait_closed());
        // 1000 is the WebSocket code for a normal closure, so the client does not see this as a
        // failure.
        EXPECT_EQ(c.close_code(), 1000);
    }
}

TEST_F(ServerTest, FramesBeforeTheHelloAndJunkAreIgnored) {
    WsClient c;
    ASSERT_TRUE(c.connect(port));
    // Everything sent before the hello is dropped without an answer and without closing the
    // connection: the hello below is still welcomed.
    c.send({{"t", "ping"}});
    c.send({{"t", "queue"}});
    c.send_text("not json");
    c.send_text("[1,2]");
    c.send({{"t", 5}});
    EXPECT_TRUE(c.drain(0.3).empty());
    c.send({{"t", "hello"}, {"v", 2}, {"token", ""}, {"account", ""}});
    EXPECT_EQ(t_of(c.read()), "welcome");
    c.send({{"t", "no_such_kind"}});
    // 1e999 is too large for a double. The frame must be dropped like other junk and must not end
    // the connection.
    c.send_text("{\"t\":\"move\",\"col\":1e999}");
    // The ping marks the end of the silent frames. Its pong being the very next frame shows that
    // the earlier ones brought no reply.
    c.send({{"t", "ping"}});
    EXPECT_EQ(t_of(c.read()), "pong"); // nothing else came first
}

TEST_F(ServerTest, PingAnswersWithTheCounts) {
    Pair p = pair();
    Player watcher = join();
    watcher.ws->send({{"t", "ping"}});
    Json pong = watcher.ws->read_kind("pong");
    // The watcher is online but not playing, so online is 3 while in_game counts the two players
    // of the match.
    EXPECT_EQ(KvJson::get_int(pong, "online"), 3);
    EXPECT_EQ(KvJson::get_int(pong, "in_game"), 2);
}

TEST_F(ServerTest, QueuePairsTwoPlayersIntoOneMatch) {
    Pair p = pair();
    ASSERT_EQ(t_of(p.ma), "match");
    ASSERT_EQ(t_of(p.mb), "match");
    // The set equals {0, 1} only if the two players got different teams, whichever way round. An
    // absent field would read as -1 and fail.
    std::set<int64_t> teams{KvJson::get_int(p.ma, "you", -1), KvJson::get_int(p.mb, "you", -1)};
    EXPECT_EQ(teams, (std::set<int64_t>{0, 1}));
    EXPECT_EQ(KvJson::get_int(p.ma, "seed"), KvJson::get_int(p.mb, "seed"));
    int64_t seed = KvJson::get_int(p.ma, "seed");
    EXPECT_GE(seed, 1);
    EXPECT_LE(seed, 2000000000);
    EXPECT_EQ(KvJson::get_text(p.ma, "opp"), p.b.name());
    EXPECT_EQ(KvJson::get_text(p.mb, "opp"), p.a.name());
    // Both players are guests, so the match is not ranked. Two accounts are needed for that, as
    // the ranked test below shows.
    EXPECT_EQ(KvJson::get_bool(p.ma, "ranked", true), false);
    EXPECT_DOUBLE_EQ(KvJson::get_real(p.ma, "deadline_s"), 20.0);
    EXPECT_TRUE(KvJson::get(p.ma, "history").is_array());
}

TEST_F(ServerTest, ARepeatedQueueDoesNotPairAPlayerWithHimself) {
    Player a = join();
    a.ws->send({{"t", "queue"}});
    a.ws->send({{"t", "queue"}});
    // The repeated queue is answered with a second waiting but takes no second slot, as the count
    // of 1 below confirms.
    EXPECT_EQ(t_of(a.ws->read()), "waiting");
    EXPECT_EQ(t_of(a.ws->read()), "waiting");
    EXPECT_TRUE(a.ws->read_kind("match", 0.3).is_null());
    EXPECT_EQ(KvJson::get_int(state(), "queued"), 1);
    a.ws->send({{"t", "cancel"}});
    // A cancel has no answer of its own. The pong shows that it has been handled, and without it
    // the state could be read too early.
    a.ws->send({{"t", "ping"}});
    a.ws->read_kind("pong");
    EXPECT_EQ(KvJson::get_int(state(), "queued"), 0);
}

TEST_F(ServerTest, TwoAccountsPlayRankedAndTheirPointsMove) {
    std::string s1 = sign_in("Alma", 1), s2 = sign_in("Brune", 2);
    Pair p = pair(s1, s2);
    ASSERT_EQ(KvJson::get_bool(p.ma, "ranked"), true);
    // Player a may be on either team, so the expected winner is worked out from the side a was
    // given.
    int leaver = KvJson::get_int(p.ma, "you") == 0 ? 0 : 1; // a leaves
    p.a.ws->send({{"t", "leave"}});
    Json over = p.b.ws->read_kind("over");
    EXPECT_EQ(KvJson::get_int(over, "winner"), 1 - leaver);
    Json ra = http_call(port, "GET", "/api/korvane/rank?id=1").json;
    Json rb = http_call(port, "GET", "/api/korvane/rank?id=2").json;
    // Both started at 1000. The loser drops 16 points and the winner gains 16, so the sum stays
    // 2000.
    EXPECT_EQ(KvJson::get_int(ra, "rating"), 984);
    EXPECT_EQ(KvJson::get_int(rb, "rating"), 1016);
    EXPECT_EQ(KvJson::get_int(ra, "games"), 1);
    EXPECT_EQ(KvJson::get_int(rb, "players"), 2);
    // One of the two ranked players is below Brune, and 1 of 2 is 50 percent.
    EXPECT_EQ(KvJson::get_int(rb, "lower"), 50);
    Json board = http_call(port, "GET", "/api/korvane/leaderboard?limit=50").json;
    ASSERT_EQ(board["rows"].size(), 2u);
    EXPECT_EQ(board["rows"][0]["name"], "Brune");
    EXPECT_EQ(board["rows"][0]["tier"], "Bronze");
    EXPECT_EQ(board["rows"][0]["rankPts"], 1016);
    EXPECT_EQ(board["rows"][1]["name"], "Alma");
    // The limit is applied after sorting by points, so the one row left is the leader and not the
    // first account made.
    Json top = http_call(port, "GET", "/api/korvane/leaderboard?limit=1").json;
    ASSERT_EQ(top["rows"].size(), 1u);
    EXPECT_EQ(top["rows"][0]["name"], "Brune");
}

TEST_F(ServerTest, RoomCodesStartAMatchAndTellTheirThreeErrors) {
    Player owner = join();
    owner.ws->send({{"t", "room_create"}});
    Json room = owner.ws->read_kind("room");
    std::string code = KvJson::get_text(room, "code");
    // Later steps join with this code, so the test stops here if it is not well formed.
    ASSERT_TRUE(ServerMatchService::valid_code(code)) << code;

    Player joiner = join();
    struct Case {
        Json code;
        const char* error;
    };
    // This code is well formed but belongs to no room. The other choice is taken in case the
    // server happened to draw ZZZZ.
    std::string other = code == "ZZZZ" ? "YYYY" : "ZZZZ";
    // Malformed codes, a number in place of text and a good code without a room share one error.
    // Each must also be answered without harm to the connection, which is used again for the next
    // case.
    const Case cases[] = {{"ABCI", "room_not_found"},
                          {"abcd", "room_not_found"},
                          {"ABC", "room_not_found"},
                          {Json(1234), "room_not_found"},
                          {other, "room_not_found"}};
    for (const Case& c : cases) {
        joiner.ws->send({{"t", "room_join"}, {"code", c.code}});
        EXPECT_EQ(KvJson::get_text(joiner.ws->read_kind("error"), "code"), c.error)
            << KvJson::dump(c.code);
    }
    // Joining one's own room is refused with its own error and leaves the room open, since the
    // joiner enters it right after.
    owner.ws->send({{"t", "room_join"}, {"code", code}});
    EXPECT_EQ(KvJson::get_text(owner.ws->read_kind("error"), "code"), "room_own");

    joiner.ws->send({{"t", "room_join"}, {"code", code}});
    Json mj = joiner.ws->read_kind("match");
    Json mo = owner.ws->read_kind("match");
    EXPECT_EQ(KvJson::get_text(mj, "opp"), owner.name());
    EXPECT_EQ(KvJson::get_text(mo, "opp"), joiner.name());
    EXPECT_EQ(KvJson::get_bool(mj, "ranked", true), false);
    // The room is used up when the match starts, so its code cannot bring in a third player.
    EXPECT_EQ(KvJson::get_int(state(), "rooms"), 0);
}

TEST_F(ServerTest, AnExpiredOrCancelledRoomIsToldApart) {
    Player owner = join();
    owner.ws->send({{"t", "room_create"}});
    std::string code = KvJson::get_text(owner.ws->read_kind("room"), "code");
    Player joiner = join();
    advance(599);
    owner.ws->send({{"t", "room_create"}}); // a new room replaces the old one
    std::string code2 = KvJson::get_text(owner.ws->read_kind("room"), "code");
    // Codes are drawn by the server and could come out the same twice. In that case the old code
    // would open the new room and start a match, so this check is skipped.
    if (code2 != code) {
        joiner.ws->send({{"t", "room_join"}, {"code", code}});
        EXPECT_EQ(KvJson::get_text(joiner.ws->read_kind("error"), "code"), "room_not_found");
    }
    // The second room's time runs from its own creation, and 601 seconds are past it. An expired
    // code is still remembered, so the joiner hears room_expired and not room_not_found.
    advance(601);
    joiner.ws->send({{"t", "room_join"}, {"code", code2}});
    EXPECT_EQ(KvJson::get_text(joiner.ws->read_kind("error"), "code"), "room_expired");

    owner.ws->send({{"t", "room_create"}});
    std::string code3 = KvJson::get_text(owner.ws->read_kind("room"), "code");
    owner.ws->send({{"t", "cancel"}});
    // The cancel and the join travel on different connections, so their order is not fixed. The
    // sync makes sure the cancel has been handled first.
    sync(owner);
    joiner.ws->send({{"t", "room_join"}, {"code", code3}});
    // A cancelled room is forgotten at once and gets the same error as a code that was never given
    // out.
    EXPECT_EQ(KvJson::get_text(joiner.ws->read_kind("error"), "code"), "room_not_found");
}

TEST_F(ServerTest, ARoomOutlivesItsOwnersDisconnection) {
    Player owner = join();
    std::string token = owner.token();
    owner.ws->send({{"t", "room_create"}});
    std::string code = KvJson::get_text(owner.ws->read_kind("room"), "code");
    owner.ws->close();
    // The room belongs to the player behind the token and not to the socket. The match frame
    // therefore reaches the new connection, which did not create the room.
    Player back = join(token);
    Player joiner = join();
    joiner.ws->send({{"t", "room_join"}, {"code", code}});
    EXPECT_EQ(t_of(joiner.ws->read_kind("match")), "match");
    EXPECT_EQ(t_of(back.ws->read_kind("match")), "match");
}

TEST_F(ServerTest, MovesAreCheckedAndRelayedToBoth) {
    Pair p = pair();
    KvGame g = game_of(p.ma);
    int mover = g.turn;
    Player& me = p.of(mover);
    Player& opp = p.of(1 - mover);
    int n = g.moves_played();
    int legal = g.legal_columns()[0];
    // Stays -1 if every column is legal, which is outside the board and so still an illegal column
    // to send.
    int illegal = -1;
    for (int c = 0; c < KvBoard::MAX_W; ++c)
        if (!g.is_legal(c)) {
            illegal = c;
            break;
        }
    struct Case {
        const char* what;
        bool by_mover;
        Json msg;
    };
    // Each case spoils one thing in a move that would otherwise be accepted. n must equal the
    // number of moves already played, so one less is stale and one more is ahead. Types are
    // strict: a column must be a whole number that fits, and up must be a boolean, not 1.
    const Case cases[] = {
        {"the wrong side", false, {{"t", "move"}, {"col", legal}, {"up", true}, {"n", n}}},
        {"a stale number", true, {{"t", "move"}, {"col", legal}, {"up", true}, {"n", n - 1}}},
        {"a number ahead", true, {{"t", "move"}, {"col", legal}, {"up", true}, {"n", n + 1}}},
        {"an illegal column", true, {{"t", "move"}, {"col", illegal}, {"up", true}, {"n", n}}},
        {"a real column", true, {{"t", "move"}, {"col", legal + 0.5}, {"up", true}, {"n", n}}},
        {"a huge column", true, {{"t", "move"}, {"col", 1e300}, {"up", true}, {"n", n}}},
        {"a text column", true, {{"t", "move"}, {"col", "1"}, {"up", true}, {"n", n}}},
        {"a number as up", true, {{"t", "move"}, {"col", legal}, {"up", 1}, {"n", n}}},
        {"no number", true, {{"t", "move"}, {"col", legal}, {"up", true}}},
    };
    for (const Case& c : cases) {
        // The refusal must be the next frame on the sender's own connection. The drains after the
        // loop show that neither side was sent anything else.
        WsClient& ws = *(c.by_mover ? me.ws : opp.ws);
        ws.send(c.msg);
        Json err = ws.read();
        EXPECT_EQ(t_of(err), "error") << c.what;
        EXPECT_EQ(KvJson::get_text(err, "code"), "bad_move") << c.what;
    }
    EXPECT_TRUE(me.ws->drain(0.1).empty());
    EXPECT_TRUE(opp.ws->drain(0.1).empty());

    me.ws->send({{"t", "move"}, {"col", legal}, {"up", false}, {"n", n}});
    // The mover gets the same frame as the opponent, so both clients apply a move when the server
    // confirms it.
    for (WsClient* ws : {me.ws.get(), opp.ws.get()}) {
        Json mv = ws->read();
        ASSERT_EQ(t_of(mv), "move");
        EXPECT_EQ(KvJson::get_int(mv, "col"), legal);
        EXPECT_EQ(KvJson::get_bool(mv, "up", true), false);
        // The number is the count before this move, the same n that the mover sent.
        EXPECT_EQ(KvJson::get_int(mv, "n"), n);
        EXPECT_EQ(KvJson::get_int(mv, "team"), mover);
        EXPECT_EQ(KvJson::get_bool(mv, "auto", true), false);
        // An accepted move starts a fresh 20 seconds for the next turn.
        EXPECT_DOUBLE_EQ(KvJson::get_real(mv, "deadline_s"), 20.0);
    }
    // The same move again is now stale.
    me.ws->send({{"t", "move"}, {"col", legal}, {"up", false}, {"n", n}});
    EXPECT_EQ(KvJson::get_text(me.ws->read(), "code"), "bad_move");
}

TEST_F(ServerTest, AResyncHelloSendsTheWholeMatchAgain) {
    Pair p = pair();
    KvGame g = game_of(p.ma);
    Player& me = p.of(g.turn);
    int col = g.legal_columns()[0];
    // One move is made first, so that the history sent again must hold more than the match frame
    // did at the start.
    me.ws->send({{"t", "move"}, {"col", col}, {"up", true}, {"n", g.moves_played()}});
    me.ws->read_kind("move");
    // The local game applies the same move and then passes any side that has no legal column. The
    // history from the server must equal the result.
    g.apply(col, true);
    while (!g.over && g.legal_columns().empty()) g.pass_turn();
    // This hello comes on the connection that is already open, with its own token. It is a request
    // to resend, so nothing is replaced or closed.
    me.ws->send({{"t", "hello"}, {"v", 2}, {"token", me.token()}, {"account", ""}});
    Json w = me.ws->read();
    EXPECT_EQ(t_of(w), "welcome");
    EXPECT_EQ(KvJson::get_bool(w, "in_match"), true);
    Json m = me.ws->read();
    ASSERT_EQ(t_of(m), "match");
    EXPECT_EQ(KvJson::get(m, "history"), g.history_json());
}

TEST_F(ServerTest, TheLastMoveEndsTheMatchByTheRules) {
    LastMove spot = find_last_move();
    ASSERT_GT(spot.seed, 0);
    Pair p = pair();
    // Puts the match that this player is in into the prepared position. Both sides get a new match
    // frame, and both must read it before going on.
    control("match", {{"name", p.a.name()}, {"seed", spot.seed}, {"history", spot.history}});
    Json ma = p.a.ws->read_kind("match");
    p.b.ws->read_kind("match");
    KvGame g = game_of(ma);
    Player& me = p.of(g.turn);
    me.ws->send(
        {{"t", "move"}, {"col", spot.move.col}, {"up", spot.move.up}, {"n", g.moves_played()}});
    // The move is applied locally too, so that the expected winner comes from the rules and is not
    // written into the test.
    g.apply(spot.move.col, spot.move.up);
    for (WsClient* ws : {p.a.ws.get(), p.b.ws.get()}) {
        // The final move is sent before the over frame, so a client can show the move that ended
        // the match.
        EXPECT_EQ(t_of(ws->read()), "move");
        Json over = ws->read();
        EXPECT_EQ(t_of(over), "over");
        EXPECT_EQ(KvJson::get_text(over, "reason"), "rules");
        // A missing winner would read as -5, which is neither team, so it cannot pass as a result.
        EXPECT_EQ(KvJson::get_int(over, "winner", -5), g.winner);
    }
    // The match is forgotten: a new hello is outside any match.
    p.a.ws->send({{"t", "hello"}, {"v", 2}, {"token", p.a.token()}, {"account", ""}});
    EXPECT_EQ(KvJson::get_bool(p.a.ws->read_kind("welcome"), "in_match", true), false);
}

TEST_F(ServerTest, ARunOutClockPlaysForTheSideAndThreeInARowIsATimeout) {
    Pair p = pair();
    // The side that moves first is made the idle one, so its first turn runs out in the first
    // round.
    int idle = static_cast<int>(game_of(p.ma).turn); // this side never plays
    Player& sleeper = p.of(idle);
    Player& awake = p.of(1 - idle);
    int sleeper_autos = 0;
    for (int round = 0; round < 10 && sleeper_autos < 3; ++round) {
        // Exactly the 20 seconds of one turn, so the clock runs out and the server plays a move,
        // marked as auto, for the side to move.
        advance(20.0);
        Json mv = awake.ws->read_kind("move");
        ASSERT_EQ(t_of(mv), "move");
        EXPECT_EQ(KvJson::get_bool(mv, "auto"), true);
        EXPECT_EQ(t_of(sleeper.ws->read_kind("move")), "move");
        // An automatic move can fall to either side, and only those of the idle side count towards
        // the three.
        if (KvJson::get_int(mv, "team") == idle) ++sleeper_autos;
        // The third one ends the match, so asking for the match again below would bring no match
        // frame.
        if (sleeper_autos == 3) break;
        // The awake side answers at once, which keeps its own count at zero.
        KvGame g = game_of(
            awake.ws->send({{"t", "hello"}, {"v", 2}, {"token", awake.token()}, {"account", ""}})
                ? awake.ws->read_kind("match")
                : Json());
        if (g.over) break;
        // If the turn is with the idle side again, nothing is sent and the next round runs its
        // clock out.
        if (g.turn == 1 - idle) {
            int col = g.legal_columns()[0];
            awake.ws->send({{"t", "move"}, {"col", col}, {"up", true}, {"n", g.moves_played()}});
            // Both sides read this move now. Left unread, it would be taken for the automatic move
            // of the next round.
            awake.ws->read_kind("move");
            sleeper.ws->read_kind("move");
        }
    }
    ASSERT_EQ(sleeper_autos, 3);
    Json over = awake.ws->read_kind("over");
    EXPECT_EQ(KvJson::get_text(over, "reason"), "timeout");
    EXPECT_EQ(KvJson::get_int(over, "winner"), 1 - idle);
    EXPECT_EQ(KvJson::get_text(sleeper.ws->read_kind("over"), "reason"), "timeout");
}

TEST_F(ServerTest, LeaveEndsTheMatchForBoth) {
    Pair p = pair();
    // Taken from the match frame because player a may be on either team; the other team must win.
    int team_a = static_cast<int>(KvJson::get_int(p.ma, "you"));
    p.a.ws->send({{"t", "leave"}});
    for (WsClient* ws : {p.a.ws.get(), p.b.ws.get()}) {
        Json over = ws->read_kind("over");
        EXPECT_EQ(KvJson::get_text(over, "reason"), "abandon");
        EXPECT_EQ(KvJson::get_int(over, "winner"), 1 - team_a);
    }
    // The match is removed once it is over, and not kept until the players disconnect.
    EXPECT_EQ(state()["matches"].size(), 0u);
}

TEST_F(ServerTest, APlayerWhoComesBackInTimeResumesTheMatch) {
    Pair p = pair();
    std::string token = p.a.token();
    // The drop cuts the connection from the server's side, so the player is lost without having
    // said leave.
    ASSERT_TRUE(control("drop", {{"name", p.a.name()}}).is_object());
    Json gone = p.b.ws->read_kind("opp_gone");
    EXPECT_DOUBLE_EQ(KvJson::get_real(gone, "grace_s"), 60.0);
    advance(10);
    Player back = join(token);
    EXPECT_EQ(KvJson::get_bool(back.welcome, "in_match"), true);
    Json m = back.ws->read_kind("match");
    EXPECT_EQ(KvJson::get_int(m, "you"), KvJson::get_int(p.ma, "you"));
    EXPECT_EQ(KvJson::get_int(m, "seed"), KvJson::get_int(p.ma, "seed"));
    // 20 seconds less the 10 spent away: the turn's clock keeps running while a player is absent.
    EXPECT_NEAR(KvJson::get_real(m, "deadline_s"), 10.0, 1e-6);
    EXPECT_EQ(t_of(p.b.ws->read_kind("opp_back")), "opp_back");
    advance(55); // past the first grace: nothing ends, the grace was cancelled
    EXPECT_TRUE(p.b.ws->read_kind("over", 0.3).is_null());
}

TEST_F(ServerTest, APlayerWhoStaysAwayLosesTheMatch) {
    Pair p = pair();
    int team_b = static_cast<int>(KvJson::get_int(p.mb, "you"));
    p.a.ws->close();
    p.b.ws->read_kind("opp_gone");
    // One second past the grace of 60 that the opponent was told about.
    advance(61);
    Json over = p.b.ws->read_kind("over");
    EXPECT_EQ(KvJson::get_text(over, "reason"), "gone");
    EXPECT_EQ(KvJson::get_int(over, "winner"), team_b);
    // Coming back too late gives the same guest, but outside any match.
    Player later = join(p.a.token());
    EXPECT_EQ(KvJson::get_bool(later.welcome, "in_match", true), false);
}

TEST_F(ServerTest, QuickChatIsRelayedToTheOpponentAndRateLimited) {
    Pair p = pair();
    // 3.0 is a whole number and passes as 3, while 2.5 below is refused.
    p.a.ws->send({{"t", "quick"}, {"i", 3.0}});
    Json q = p.b.ws->read_kind("quick");
    EXPECT_EQ(KvJson::get(q, "i"), Json(3));
    EXPECT_TRUE(p.a.ws->read_kind("quick", 0.2).is_null()); // not echoed to the sender
    p.a.ws->send({{"t", "quick"}, {"i", 4}});               // within the gap: dropped
    // The sync has the server handle the frame before the clock moves. Otherwise it could be
    // judged at the later time and fall outside the gap.
    sync(p.a);
    advance(1.9);
    p.a.ws->send({{"t", "quick"}, {"i", 5}}); // still within it
    sync(p.a);
    EXPECT_TRUE(p.b.ws->read_kind("quick", 0.3).is_null());
    // 1.9 and 0.2 make 2.1 seconds since the message that was relayed, which is past the gap. The
    // dropped ones did not restart it, or the last message below would be dropped as well.
    advance(0.2);
    // 14 and -1 are just outside the range, and the others are not whole numbers. None of them
    // starts a new gap, since 13 goes through straight after, with no move of the clock.
    for (Json bad : {Json(14), Json(-1), Json(2.5), Json("3"), Json(true)})
        p.a.ws->send({{"t", "quick"}, {"i", bad}});
    sync(p.a);
    EXPECT_TRUE(p.b.ws->read_kind("quick", 0.3).is_null());
    p.a.ws->send({{"t", "quick"}, {"i", 13}});
    EXPECT_EQ(KvJson::get(p.b.ws->read_kind("quick"), "i"), Json(13));
}

TEST_F(ServerTest, QuickChatOutsideAMatchIsDropped) {
    Player a = join();
    a.ws->send({{"t", "quick"}, {"i", 1}});
    a.ws->send({{"t", "ping"}});
    // The pong is the first frame to arrive, so the quick message brought neither an error nor an
    // echo.
    EXPECT_EQ(t_of(a.ws->read()), "pong");
}

TEST_F(ServerTest, AnOversizedFrameClosesTheConnection) {
    Player a = join();
    // The frame is a well-formed ping of more than 5000 bytes, so the size alone makes the server
    // close the connection.
    a.ws->send_text("{\"t\":\"ping\",\"pad\":\"" + std::string(5000, 'x') + "\"}");
    EXPECT_TRUE(a.ws->wait_closed());
}

class QuietServerTest : public ServerTest {
    void configure(ServerConfig& c) override { c.quick = false; }
};

TEST_F(QuietServerTest, QuickChatCanBeTurnedOff) {
    Pair p = pair();
    // The client learns from the welcome that quick chat is off. A client that sends one anyway
    // has it dropped.
    EXPECT_EQ(KvJson::get_bool(p.a.welcome, "quick", true), false);
    p.a.ws->send({{"t", "quick"}, {"i", 1}});
    EXPECT_TRUE(p.b.ws->read_kind("quick", 0.3).is_null());
}

TEST_F(ServerTest, AQueueSlotWaitsBrieflyForItsPlayer) {
    Player a = join();
    std::string token = a.token();
    a.ws->send({{"t", "queue"}});
    a.ws->read_kind("waiting");
    a.ws->close();
    // Waits until the server has noticed the close. Before that it would still take a for present
    // and could pair the two at once.
    wait_online(0);
    Player b = join();
    b.ws->send({{"t", "queue"}});
    b.ws->read_kind("waiting");
    EXPECT_TRUE(b.ws->read_kind("match", 0.2).is_null()); // no match with an absent player
    // Within the grace of the slot, which the next test shows to be over after 21 seconds.
    advance(10);
    Player back = join(token);
    // The returning player has not queued again: the slot was kept under the token, and the match
    // starts once both are present.
    EXPECT_EQ(t_of(back.ws->read_kind("match")), "match");
    EXPECT_EQ(t_of(b.ws->read_kind("match")), "match");
}

TEST_F(ServerTest, AQueueSlotLapsesAfterItsGrace) {
    Player a = join();
    std::string token = a.token();
    a.ws->send({{"t", "queue"}});
    a.ws->read_kind("waiting");
    a.ws->close();
    a.ws.reset();
    wait_online(0);
    Player b = join();
    b.ws->send({{"t", "queue"}});
    b.ws->read_kind("waiting");
    advance(21);
    Player back = join(token);
    EXPECT_EQ(KvJson::get_bool(back.welcome, "in_match", true), false);
    EXPECT_TRUE(back.ws->read_kind("match", 0.3).is_null());
    // The one left is b. The slot of a lapsed after 21 seconds, and coming back did not renew it.
    EXPECT_EQ(KvJson::get_int(state(), "queued"), 1);
}

// Shortens the idle limit to one second so that it can be reached by really sleeping.
class IdleServerTest : public ServerTest {
    void configure(ServerConfig& c) override { c.idle_s = 1.0; }
};

TEST_F(IdleServerTest, ASilentConnectionIsDropped) {
    Player a = join();
    Player b = join();
    // Four pauses of 0.4 seconds make 1.6, past the limit of one second for a, while b is silent
    // for no more than about 0.4 at a time and stays connected.
    for (int i = 0; i < 4; ++i) { // b keeps talking, a says nothing
        b.ws->send({{"t", "ping"}});
        b.ws->read_kind("pong");
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    EXPECT_TRUE(a.ws->wait_closed(1.0));
    b.ws->send({{"t", "ping"}});
    EXPECT_EQ(t_of(b.ws->read_kind("pong")), "pong");
}

TEST_F(ServerTest, CountChangesAreSentAsStatsAtMostEveryFiveSeconds) {
    Player a = join();
    // The join itself changed the count, so a stats frame is due once five seconds have passed.
    advance(5.1);
    Json first = a.ws->read_kind("stats");
    EXPECT_EQ(KvJson::get_int(first, "online"), 1);
    Player b = join();
    advance(1.0); // changed, but too soon
    EXPECT_TRUE(a.ws->read_kind("stats", 0.3).is_null());
    // 1.0 and 4.2 make 5.2 seconds since the last stats. The change held back earlier is sent now
    // and not lost.
    advance(4.2);
    Json second = a.ws->read_kind("stats");
    EXPECT_EQ(KvJson::get_int(second, "online"), 2);
    EXPECT_EQ(KvJson::get_int(second, "in_game", -1), 0);
    advance(6.0); // nothing changed: nothing sent
    EXPECT_TRUE(a.ws->read_kind("stats", 0.3).is_null());
}

TEST_F(ServerTest, TwoClientsPlayAWholeMatchAndStayInStep) {
    Pair p = pair();
    // There is one local game per client, each fed from its own connection, so a frame that
    // differs between the two sides makes them part.
    KvGame ga = game_of(p.ma), gb = game_of(p.mb);
    ASSERT_EQ(ga.history_json(), gb.history_json());
    KvPrng rng = KvPrng::make(3);
    Json over_a, over_b;
    // The bound keeps a match that does not end from running on. The check of ga.over after the
    // loop then fails the test.
    for (int step = 0; step < 500 && over_a.is_null(); ++step) {
        Player& me = p.of(ga.turn);
        std::vector<HistoryEntry> moves = ga.legal_moves();
        ASSERT_FALSE(moves.empty());
        // below gives an index under the size, which must not be 0; the assertion above guards
        // that.
        HistoryEntry pick = moves[rng.below(static_cast<int64_t>(moves.size()))];
        me.ws->send({{"t", "move"}, {"col", pick.col}, {"up", pick.up}, {"n", ga.moves_played()}});
        for (auto [ws, g] : {std::pair{p.a.ws.get(), &ga}, std::pair{p.b.ws.get(), &gb}}) {
            Json mv = ws->read_kind("move");
            // The number, the side and the column are checked before the move is applied, so a
            // difference shows at the move where it starts and not as a wrong result later.
            ASSERT_EQ(KvJson::get_int(mv, "n"), g->moves_played());
            ASSERT_EQ(KvJson::get_int(mv, "team"), g->turn);
            ASSERT_TRUE(g->is_legal(static_cast<int>(KvJson::get_int(mv, "col"))));
            g->apply(static_cast<int>(KvJson::get_int(mv, "col")), KvJson::get_bool(mv, "up"));
            while (!g->over && g->legal_columns().empty()) g->pass_turn();
        }
        ASSERT_EQ(ga.history_json(), gb.history_json()) << "the devices parted at move " << step;
        if (ga.over) {
            over_a = p.a.ws->read_kind("over");
            over_b = p.b.ws->read_kind("over");
        }
    }
    ASSERT_TRUE(ga.over);
    EXPECT_EQ(KvJson::get_text(over_a, "reason"), "rules");
    EXPECT_EQ(KvJson::get_int(over_a, "winner", -5), ga.winner);
    // Both sides get the same over frame. It names the winner by team and not from the receiver's
    // point of view.
    EXPECT_EQ(over_a, over_b);
}

TEST_F(ServerTest, ReplacingADeviceDuringAMatchKeepsTheMatchWithoutAGrace) {
    Pair p = pair();
    // Player a is still connected here, so this is a replacement and not a return after a loss.
    Player other_device = join(p.a.token());
    EXPECT_EQ(KvJson::get_bool(other_device.welcome, "in_match"), true);
    Json m = other_device.ws->read_kind("match");
    EXPECT_EQ(KvJson::get_int(m, "you"), KvJson::get_int(p.ma, "you"));
    EXPECT_EQ(KvJson::get_text(p.a.ws->read_kind("error"), "code"), "replaced");
    EXPECT_TRUE(p.a.ws->wait_closed());
    // The opponent hears of no absence, and nothing ends after the grace.
    EXPECT_TRUE(p.b.ws->read_kind("opp_gone", 0.3).is_null());
    advance(61);
    // Other frames may arrive, since turns run out while the clock moves 61 seconds. What must not
    // come is an end for absence, so just that reason is checked.
    for (const Json& msg : p.b.ws->drain(0.3))
        EXPECT_FALSE(t_of(msg) == "over" && KvJson::get_text(msg, "reason") == "gone");
}

// Three places are enough to fill the server with ordinary players and try one more.
class TinyServerTest : public ServerTest {
    void configure(ServerConfig& c) override { c.max_connections = 3; }
};

TEST_F(TinyServerTest, ConnectionsBeyondTheBoundAreRefused) {
    Player a = join();
    Player b = join();
    Player c = join();
    WsClient extra;
    // The refusal may show in two ways, and both count: the connection fails, or it opens but the
    // hello gets no answer within half a second.
    bool refused = !extra.connect(port);
    if (!refused) {
        extra.send({{"t", "hello"}, {"v", 2}, {"token", ""}, {"account", ""}});
        refused = extra.read(0.5).is_null();
    }
    EXPECT_TRUE(refused);
    c.ws->close();
    c.ws.reset();
    // The freed place is taken again once the server has seen the close.
    bool welcomed = false;
    // The server may take a moment to notice the close, so up to 20 attempts are made with a pause
    // of 0.1 seconds after each that fails.
    for (int i = 0; i < 20 && !welcomed; ++i) {
        // The client lives for one attempt, so a failed try gives up its connection before the
        // next and does not take the free place itself.
        WsClient d;
        if (d.connect(port)) {
            d.send({{"t", "hello"}, {"v", 2}, {"token", ""}, {"account", ""}});
            welcomed = t_of(d.read(0.2)) == "welcome";
        }
        if (!welcomed) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(welcomed);
}
