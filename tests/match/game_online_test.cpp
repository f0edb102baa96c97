// Online match control against a link whose sends and resyncs are recorded:
// server moves and their checks, the inbox, re-matches, clocks and every end.
#include <gtest/gtest.h>

#include "services/online.h"
#include "services/save.h"
#include "services/t.h"
#include "tests/match/match_fixture.h"

namespace {

// The real link's signals, with its sends and resyncs kept instead of sent.
class FakeLink : public Online {
  public:
    // The message is kept before the result is returned, so a send that reports failure is
    // recorded too.
    bool send(const Json& msg) override {
        sent.push_back(msg);
        return send_ok;
    }
    // Only counted: no match message comes back by itself, so a controller that asked for a resync
    // stays in "syncing" until the test feeds it something.
    void resync() override { ++resyncs; }

    std::vector<Json> sent;
    int resyncs = 0;
    // Read at each send, so a case can make sending fail in the middle of a match.
    bool send_ok = true;
};

// Shared by the match messages and the models built in the tests, so both start from the same
// position.
constexpr int64_t SEED = 31;

// history is a list of [col, up] pairs, empty for a match that has just begun.
Json match_msg(int you, const Json& history = Json::array(), double deadline = 20.0) {
    return Json{{"t", "match"},   {"you", you},         {"opp", "Zoé"},
                {"seed", SEED},   {"history", history}, {"deadline_s", deadline},
                {"ranked", false}};
}

// "n" counts the moves played before this one and "team" is the side to move, so the message must
// be built before the move is applied to g. The first move of a match carries n = 0.
Json move_msg(const KvGame& g, const HistoryEntry& m, bool automatic = false) {
    return Json{{"t", "move"},    {"col", m.col},       {"up", m.up},       {"n", g.moves_played()},
                {"team", g.turn}, {"deadline_s", 20.0}, {"auto", automatic}};
}

} // namespace

class OnlineTest : public MatchTest {
  protected:
    void SetUp() override {
        MatchTest::SetUp();
        auto l = std::make_unique<FakeLink>();
        // The raw pointer is taken before the move, which leaves l null. From then on the tree
        // owns the link.
        link = l.get();
        app->root()->add_child(std::move(l));
        link->held = true;
        // The side that begins comes from the seed, so it is read from a model made with the same
        // seed and mode as the match.
        start_as = KvGame::new_game(SEED, "online").first_team;
    }
    // Starts with the local player to move first, or second.
    void start(bool local_first = true) {
        // Sides are 0 and 1, so 1 - start_as is the other one: with start_as = 1, a local player
        // who moves second is side 0.
        const int you = local_first ? start_as : 1 - start_as;
        game->start_online(*link, match_msg(you));
    }
    // The next move of the side to move, as the server would relay it.
    Json next_move(bool automatic = false) {
        // Reads the controller's current model, so call it again after each applied move to get
        // the right "n" and side.
        const HistoryEntry m = game->state->legal_moves().front();
        return move_msg(*game->state, m, automatic);
    }

    FakeLink* link = nullptr;
    int start_as = 0;
};

TEST_F(OnlineTest, StartTakesTheMatchAndReleasesTheLink) {
    for (bool first : {true, false}) {
        Game* g = add_game();
        // The previous pass released the link, so it is held again to make the check below mean
        // something.
        link->held = true;
        g->start_online(*link, match_msg(first ? start_as : 1 - start_as));
        EXPECT_FALSE(link->held) << "released once the handlers listen";
        EXPECT_TRUE(link->persist);
        EXPECT_EQ(g->opp_name, "Zoé");
        EXPECT_EQ(g->phase, first ? "select" : "opponent");
        EXPECT_DOUBLE_EQ(g->turn_left(), 20.0);
        // The controllers share one link, so this one is freed, with a frame run, before the next
        // starts listening.
        g->queue_free();
        app->step();
    }
}

TEST_F(OnlineTest, LocalMoveIsSentAndAppliedOnlyWhenRelayed) {
    start(true);
    const HistoryEntry m = game->state->legal_moves().front();
    // Built before the play, from the position the server would relay it on.
    const Json relayed = move_msg(*game->state, m);
    ASSERT_TRUE(game->play(m.col, m.up));
    EXPECT_EQ(game->phase, "sent");
    ASSERT_EQ(link->sent.size(), 1u);
    // The outgoing move names neither side nor clock, only the move and the count before it.
    EXPECT_EQ(link->sent[0], (Json{{"t", "move"}, {"col", m.col}, {"up", m.up}, {"n", 0}}));
    EXPECT_EQ(game->state->moves_played(), 0) << "not applied before the echo";
    link->receive(relayed);
    EXPECT_EQ(game->phase, "animating");
    EXPECT_EQ(game->state->moves_played(), 1);
    EXPECT_TRUE(Save::current().empty()) << "online moves are never saved";
}

TEST_F(OnlineTest, ServerMovesThatDoNotFollowResync) {
    start(false);
    // Taken while the fixture's controller still exists, since next_move reads its model.
    const Json good = next_move();
    // Each case on a controller of its own.
    game->queue_free();
    app->step();
    // The controller is gone after that frame, so the pointer must not be used again.
    game = nullptr;
    struct Case {
        const char* what;
        Json msg;
    };
    Json stale = good;
    // No move has been played, so the fitting count is 0: -1 is one behind and 1 is one ahead.
    stale["n"] = -1;
    Json ahead = good;
    ahead["n"] = 1;
    Json wrong_team = good;
    wrong_team["team"] = 1 - good["team"].get<int>();
    Json bad_col = good;
    bad_col["col"] = 0;
    Json text_col = good;
    // The right key with the wrong JSON type has to lead to a resync like any other misfit, not to
    // an exception.
    text_col["col"] = "3";
    const std::vector<Case> cases{{"one move behind", stale},
                                  {"one move ahead", ahead},
                                  {"the wrong side", wrong_team},
                                  {"an illegal column", bad_col},
                                  {"a column that is not a number", text_col}};
    for (const auto& c : cases) {
        Game* g = add_game();
        link->resyncs = 0;
        // The local player moves second, so the controller is waiting for a server move when the
        // message arrives.
        g->start_online(*link, match_msg(1 - start_as));
        ASSERT_EQ(g->phase, "opponent");
        log.clear();
        link->receive(c.msg);
        EXPECT_EQ(g->phase, "syncing") << c.what;
        EXPECT_EQ(link->resyncs, 1) << c.what;
        EXPECT_EQ(g->state->moves_played(), 0) << c.what << ": never applied";
        g->queue_free();
        app->step();
    }
}

TEST_F(OnlineTest, InboxWaitsForEachAnimation) {
    start(false);
    const Json first = next_move();
    // The second move is prepared on a copy already advanced by the first. It gets n = 1 and the
    // right side while the controller's own model stays untouched.
    KvGame ahead = game->state->copy();
    ahead.apply(first["col"].get<int>(), first["up"].get<bool>());
    const Json second = move_msg(ahead, ahead.legal_moves().front());
    link->receive(first);
    ASSERT_EQ(game->phase, "animating");
    link->receive(second);
    // Two events now wait behind the first animation: the second move, then the end of the match.
    link->over.emit(1 - game->human, "timeout");
    EXPECT_EQ(game->state->moves_played(), 1) << "the second waits for the animation";
    // One animation's end takes the second move from the inbox and starts its animation, which in
    // turn holds back the end.
    game->animation_done();
    EXPECT_EQ(game->state->moves_played(), 2);
    EXPECT_EQ(game->phase, "animating");
    EXPECT_NE(game->phase, "over") << "the end waits behind the move";
    game->animation_done();
    EXPECT_EQ(game->phase, "over");
    EXPECT_EQ(game->over_reason, "timeout");
}

TEST_F(OnlineTest, RematchWithTheSameOrAnotherHistory) {
    start(false);
    const Json first = next_move();
    link->receive(first);
    ASSERT_EQ(game->phase, "animating");
    // The same single move the controller has already applied, though its animation is still
    // running. Only the clock should change, from 20 to 12 seconds.
    const Json same = Json::array({Json::array({first["col"], first["up"]})});
    log.clear();
    link->receive(match_msg(1 - start_as, same, 12.0));
    EXPECT_EQ(game->phase, "animating") << "the animation goes on";
    EXPECT_DOUBLE_EQ(game->turn_left(), 12.0);
    EXPECT_TRUE(log.empty());

    KvGame other = KvGame::new_game(SEED, "online");
    // The last legal move is used because next_move takes the first, which gives a history of
    // equal length but different content.
    const HistoryEntry alt = other.legal_moves().back();
    other.apply(alt.col, alt.up);
    log.clear();
    link->receive(match_msg(1 - start_as, Json::array({Json::array({alt.col, alt.up})})));
    EXPECT_EQ(game->state->history, other.history);
    EXPECT_EQ(game->state->board, other.board);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "rebuilt") << "rebuilt without animation";
}

TEST_F(OnlineTest, LowClockWarnsOncePerTurnWhileTheLocalPlayerMoves) {
    start(true);
    messages.clear();
    // The clock starts at 20 s: 5.5 s are left here, then 4.5 s after the next run, so the warning
    // falls between the two.
    app->run_for(14.5);
    EXPECT_TRUE(messages.empty());
    app->run_for(1.0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], T::f("Plus que %d secondes pour jouer", Json::array({5})));
    // 19.5 s have passed and half a second is left, so it is still the same turn.
    app->run_for(4.0);
    EXPECT_EQ(messages.size(), 1u) << "once per turn; the server plays when it runs out";
    EXPECT_EQ(game->phase, "select");
}

TEST_F(OnlineTest, EveryEndAndItsReason) {
    const struct Case {
        const char* what;
        std::function<void(Game*, FakeLink*)> act;
        // Simulated seconds to run after the act. With 0 the match must be over as soon as the act
        // returns, without a frame.
        double wait;
        // -1 means no winner, and -2 stands for the side opposite the local player, worked out in
        // the loop.
        int winner;
        const char* reason;
    } cases[] = {
        {"the server's end", [](Game*, FakeLink* l) { l->over.emit(1, "gone"); }, 0, 1, "gone"},
        {"a winner out of range", [](Game*, FakeLink* l) { l->over.emit(7, "rules"); }, 0, -1,
         "rules"},
        {"the profile opened elsewhere", [](Game*, FakeLink* l) { l->failed.emit("replaced"); }, 0,
         -1, "lost"},
        {"an update required",
         [](Game*, FakeLink* l) { l->update_required.emit("https://korvane.example/maj"); }, 0, -1,
         "update"},
        {"a welcome in no match", [](Game*, FakeLink* l) { l->welcomed.emit("moi", 3, false); }, 0,
         -1, "lost"},
        {"a link lost for 75 s", [](Game*, FakeLink* l) { l->link_lost.emit(); }, 75.5, -1, "lost"},
        {"a leave", [](Game* g, FakeLink*) { g->abandon(); }, 3.5, -2, "abandon"},
        {"a leave that could not be sent",
         [](Game* g, FakeLink* l) {
             // The leave cannot reach the server, so there is no reply to wait for and the end
             // comes within 0.05 s, against 3.5 s for a leave that was sent.
             l->send_ok = false;
             g->abandon();
         },
         0.05, -2, "abandon"},
        // The server out of step: three match messages in a row that do not load.
        {"three unloadable re-matches",
         [](Game*, FakeLink* l) {
             // Side 5 is not 0 or 1, so none of the three loads. One such message only leads to
             // "syncing"; the third in a row gives the match up.
             for (int k = 0; k < 3; ++k) l->receive(match_msg(5));
         },
         0, -1, "lost"},
    };
    for (const auto& c : cases) {
        Game* g = add_game();
        // An earlier case may have left sends failing on the shared link.
        link->send_ok = true;
        g->start_online(*link, match_msg(start_as));
        log.clear();
        c.act(g, link);
        if (c.wait > 0) app->run_for(c.wait);
        EXPECT_EQ(g->phase, "over") << c.what;
        EXPECT_EQ(g->over_reason, c.reason) << c.what;
        // For a leave with the local player as side 0, the expected winner is 1.
        const int want = c.winner == -2 ? 1 - g->human : c.winner;
        EXPECT_EQ(g->final_winner, want) << c.what;
        // Starting the match turned persist on, and each of these ends has to turn it off again.
        EXPECT_FALSE(link->persist) << c.what;
        EXPECT_EQ(log.back(), "game_over:" + std::to_string(want)) << c.what;
        g->queue_free();
        app->step();
    }
}

TEST_F(OnlineTest, SyncingEndsAtOnceOnAnEndOrAWelcomeInNoMatch) {
    for (bool by_welcome : {false, true}) {
        Game* g = add_game();
        g->start_online(*link, match_msg(1 - start_as));
        Json stale = move_msg(*g->state, g->state->legal_moves().front());
        // The model has played 0 moves, so a count of 5 cannot follow and forces the resync.
        stale["n"] = 5;
        link->receive(stale);
        ASSERT_EQ(g->phase, "syncing");
        // The fake link never answers the resync, so this event alone must bring the controller
        // out of "syncing".
        if (by_welcome)
            link->welcomed.emit("moi", 2, false);
        else
            link->over.emit(start_as, "abandon");
        EXPECT_EQ(g->phase, "over") << (by_welcome ? "welcome" : "over") << ": no hanging";
        g->queue_free();
        app->step();
    }
}

TEST_F(OnlineTest, BadMatchMessagesAreNotLoaded) {
    KvGame g = KvGame::new_game(SEED, "online");
    Json broken = Json::array({Json::array({0, true})}); // column 0 is never legal
    Json text_side = match_msg(0);
    text_side["you"] = "0";
    const struct Case {
        const char* what;
        Json msg;
    } cases[] = {{"a side of 2", match_msg(2)},
                 {"a side that is text", text_side},
                 {"a history that does not replay", match_msg(0, broken)}};
    for (const auto& c : cases) {
        Game* gm = add_game();
        link->resyncs = 0;
        // The very first match message is the bad one, so the controller has no earlier state to
        // fall back on and must ask again.
        gm->start_online(*link, c.msg);
        EXPECT_EQ(gm->phase, "syncing") << c.what;
        EXPECT_EQ(link->resyncs, 1) << c.what;
        gm->queue_free();
        app->step();
    }
}

TEST_F(OnlineTest, AFloodedInboxResyncs) {
    start(false);
    link->receive(next_move());
    ASSERT_EQ(game->phase, "animating");
    // Built after the first move was applied, so it follows correctly: what triggers the resync is
    // the number of waiting messages, not their content.
    Json later = next_move();
    // Exactly INBOX_MAX messages are accepted while the animation runs; the next one is the first
    // too many.
    for (size_t k = 0; k < Game::INBOX_MAX; ++k) link->receive(later);
    EXPECT_EQ(link->resyncs, 0);
    link->receive(later);
    EXPECT_EQ(link->resyncs, 1);
}

TEST_F(OnlineTest, ARulesEndRecordsRankedPointsWithoutAChestWhenUnranked) {
    start(true);
    const int64_t before = KvJson::get_int(Save::ranked(), "pts");
    // The end is set by hand on the model, and the phase to "animating", so that animation_done
    // takes the path of a match that has just been won.
    game->state->over = true;
    game->state->winner = game->human;
    game->phase = "animating";
    game->animation_done();
    EXPECT_EQ(game->phase, "over");
    EXPECT_EQ(game->over_reason, "rules");
    // The match message says "ranked" is false, yet the win still adds 16 points. What it
    // withholds is the chest.
    EXPECT_EQ(KvJson::get_int(Save::ranked(), "pts"), before + 16);
    EXPECT_EQ(KvJson::get_int(Save::ranked(), "w"), 1);
    EXPECT_TRUE(Save::chests_pending().empty()) << "an unranked match gives no daily chest";
}
