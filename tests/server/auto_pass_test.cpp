// The auto-pass, on the online service itself with in-memory links: a side
// left with no shiftable column is passed for at once, the pass stays in the
// history as [-1, false] and counts in the move numbers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "server/log.h"
#include "server/match_service.h"
#include "tests/server/fake_link.h"
#include "tests/server/memory_service.h"

namespace {

class AutoPassTest : public MemoryServiceTest {
  protected:
    void SetUp() override {
        MemoryServiceTest::SetUp();
        for (int i = 0; i < 2; ++i) {
            links[i] = std::make_shared<FakeLink>();
            ids[i] = online->connect(links[i]);
            online->receive(ids[i], R"({"t":"hello","v":2,"token":"","account":""})");
            names[i] = KvJson::get_text(links[i]->last("welcome"), "name");
            online->receive(ids[i], R"({"t":"queue"})");
        }
        Json m = links[0]->last("match");
        ASSERT_TRUE(m.is_object());
        team_of_first = static_cast<int>(KvJson::get_int(m, "you"));
    }
    FakeLink& link_of(int team) { return *links[team == team_of_first ? 0 : 1]; }
    uint64_t id_of(int team) { return ids[team == team_of_first ? 0 : 1]; }

    // Blue mice on the floor of columns 3 and 4, held by a cheese block in column 5;
    // red's one mouse in column 1, outside the shiftable range, held by a block in 0.
    static KvGame stuck_red(int turn) {
        KvGame g = KvGame::new_game(5, "online");
        for (int x = 0; x < g.board.w; ++x)
            for (int y = 0; y < g.board.h; ++y) g.board.put(x, y, KvBoard::EMPTY);
        int floor = g.board.h - 1;
        g.board.put(3, floor, KvBoard::BLUE);
        g.board.put(4, floor, KvBoard::BLUE);
        g.board.put(1, floor, KvBoard::RED);
        g.board.put(0, floor, KvBoard::CHEESE);
        g.board.put(5, floor, KvBoard::CHEESE);
        g.turn = turn;
        g.last_col = -1;
        g.last_team = -1;
        return g;
    }

    std::shared_ptr<FakeLink> links[2];
    uint64_t ids[2] = {0, 0};
    std::string names[2];
    int team_of_first = 0;
};

} // namespace

TEST_F(AutoPassTest, ASideWithoutALegalColumnIsPassedForAtOnce) {
    ASSERT_TRUE(stuck_red(KvBoard::TEAM_RED).legal_columns().empty());
    ASSERT_TRUE(online->set_game(names[0], stuck_red(KvBoard::TEAM_RED)));
    Json m = link_of(KvBoard::TEAM_BLUE).last("match");
    EXPECT_EQ(KvJson::get(m, "history"), Json::parse("[[-1,false]]"));
    // Blue moves next, numbered after the pass.
    online->receive(id_of(KvBoard::TEAM_BLUE), R"({"t":"move","col":3,"up":true,"n":1})");
    Json mv = link_of(KvBoard::TEAM_RED).last("move");
    EXPECT_EQ(KvJson::get_int(mv, "n"), 1);
    EXPECT_EQ(KvJson::get_int(mv, "team"), KvBoard::TEAM_BLUE);
}

TEST_F(AutoPassTest, AMoveThatLeavesTheOpponentStuckIsFollowedByAPass) {
    ASSERT_TRUE(online->set_game(names[0], stuck_red(KvBoard::TEAM_BLUE)));
    FakeLink& red = link_of(KvBoard::TEAM_RED);
    size_t red_before = red.sent.size();
    online->receive(id_of(KvBoard::TEAM_BLUE), R"({"t":"move","col":3,"up":true,"n":0})");
    // One move message, never one for the pass.
    int moves = 0;
    for (size_t i = red_before; i < red.sent.size(); ++i)
        if (KvJson::get_text(red.sent[i], "t") == "move") {
            ++moves;
            EXPECT_NE(KvJson::get_int(red.sent[i], "col"), -1);
        }
    EXPECT_EQ(moves, 1);
    online->receive(id_of(KvBoard::TEAM_RED), R"({"t":"hello","v":2,"token":"","account":""})");
    Json h = KvJson::get(red.last("match"), "history");
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[1], Json::array({-1, false})); // exactly false
    EXPECT_TRUE(h[1][1].is_boolean());
    // Blue plays again with n counting the pass; red is refused.
    online->receive(id_of(KvBoard::TEAM_RED), R"({"t":"move","col":1,"up":true,"n":2})");
    EXPECT_EQ(KvJson::get_text(red.last("error"), "code"), "bad_move");
    online->receive(id_of(KvBoard::TEAM_BLUE), R"({"t":"move","col":4,"up":false,"n":2})");
    Json mv = red.last("move");
    EXPECT_EQ(KvJson::get_int(mv, "col"), 4);
    EXPECT_EQ(KvJson::get_int(red.last("move"), "n"), 2);
}
