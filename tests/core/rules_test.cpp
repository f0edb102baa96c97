/*
 * Checks the movement rules on small hand-made boards: how mice fall, walk and leave once the
 * board settles, and which columns a team may play. On the full board x runs from 0 to 14 and y
 * grows downwards to 9. Blue walks right and leaves at column 14, red walks left and leaves at
 * column 0. A settle result lists moves in the order they happen, and the path of a move is read
 * through the result that holds it.
 */
#include <gtest/gtest.h>

#include "core/rules.h"
#include "test_support.h"

namespace {
// A step is a change of one cell: {1, 0} is right, {-1, 0} left and {0, 1} down.
std::vector<PathStep> steps(std::initializer_list<std::pair<int, int>> l) {
    std::vector<PathStep> out;
    for (auto [dx, dy] : l) out.push_back({dx, dy});
    return out;
}
std::vector<PathStep> repeat(PathStep s, int n) {
    return std::vector<PathStep>(static_cast<size_t>(n), s);
}
} // namespace

// The mouse first falls from row 0 to row 4, onto the cheese at (10, 5). Its walk is a second
// move: one step right, then four down onto the cheese at (11, 9). It ends at (11, 8) because the
// cheese at (12, 8) blocks the next step. A fall met during a walk belongs to that walk and opens
// no new move.
TEST(KvRulesSettle, FallsThenWalksOntoCheese) {
    KvBoard b;
    b.put(10, 5, KvBoard::CHEESE);
    b.put(11, 9, KvBoard::CHEESE);
    b.put(12, 8, KvBoard::CHEESE);
    b.put(10, 0, KvBoard::BLUE);
    SettleResult r = KvRules::settle(b, KvBoard::TEAM_BLUE);
    ASSERT_EQ(r.moves.size(), 2u);
    EXPECT_EQ(r.moves[0].from, (KvCell{10, 0}));
    EXPECT_EQ(r.path(r.moves[0]), repeat({0, 1}, 4));
    EXPECT_EQ(r.moves[1].from, (KvCell{10, 4}));
    EXPECT_EQ(r.path(r.moves[1]), steps({{1, 0}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}));
    EXPECT_EQ(r.end_of(r.moves[1]), (KvCell{11, 8}));
    EXPECT_EQ(r.escaped, (std::array<int, 2>{0, 0}));
}

TEST(KvRulesSettle, WalkersPassOverMiceAndLeaveInOrder) {
    KvBoard b = board_rows({"..brb"}, 15, 1);
    // The row is copied to the floor of a full board so that nobody falls and the moves are pure
    // walks. The blue mouse at x 2 needs 12 steps to reach 14, passing the red one at 3 and the
    // blue one at 4 on its way. Entry 0 of escaped is blue and entry 1 is red.
    KvBoard full;
    for (int x = 0; x < 15; ++x) full.put(x, 9, b.at(x, 0));
    SettleResult r = KvRules::settle(full, KvBoard::TEAM_BLUE);
    ASSERT_EQ(r.moves.size(), 3u);
    EXPECT_EQ(r.moves[0].from, (KvCell{2, 9}));
    EXPECT_EQ(r.moves[0].n_steps, 12);
    EXPECT_TRUE(r.moves[0].escape);
    EXPECT_EQ(r.moves[1].from, (KvCell{4, 9}));
    EXPECT_EQ(r.moves[1].n_steps, 10);
    EXPECT_EQ(r.moves[2].team, KvBoard::TEAM_RED);
    EXPECT_EQ(r.path(r.moves[2]), repeat({-1, 0}, 3));
    EXPECT_TRUE(r.moves[2].escape);
    EXPECT_EQ(r.escaped, (std::array<int, 2>{2, 1}));
}

// Both mice can leave, so the mover alone decides the order. Teams are numbered 0 and 1, which
// makes 1 - mover the other team.
TEST(KvRulesSettle, MoverGoesFirst) {
    for (int mover : {KvBoard::TEAM_RED, KvBoard::TEAM_BLUE}) {
        KvBoard b;
        b.put(2, 9, KvBoard::RED);
        b.put(12, 9, KvBoard::BLUE);
        SettleResult r = KvRules::settle(b, mover);
        ASSERT_EQ(r.moves.size(), 2u);
        EXPECT_EQ(r.moves[0].team, mover);
        EXPECT_EQ(r.moves[1].team, 1 - mover);
        EXPECT_TRUE(r.moves[0].escape && r.moves[1].escape);
    }
}

TEST(KvRulesSettle, WalkIntoExitColumnFallsAndLeaves) {
    KvBoard b;
    b.put(12, 4, KvBoard::BLUE);
    b.put(12, 5, KvBoard::CHEESE);
    b.put(13, 5, KvBoard::CHEESE);
    SettleResult r = KvRules::settle(b, KvBoard::TEAM_BLUE);
    ASSERT_EQ(r.moves.size(), 1u);
    // Two steps over the cheese lead to column 14 at row 4; five more take the mouse down to row
    // 9, where it leaves. The whole way is one move.
    EXPECT_EQ(r.path(r.moves[0]), steps({{1, 0}, {1, 0}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}));
    EXPECT_TRUE(r.moves[0].escape);
    EXPECT_EQ(r.escaped[KvBoard::TEAM_BLUE], 1);

    // Column 14 is an exit for blue only. The cheese at x 13 keeps red from walking, so any change
    // here would be a wrong escape.
    KvBoard home;
    home.put(14, 9, KvBoard::RED);
    home.put(13, 9, KvBoard::CHEESE);
    SettleResult none = KvRules::settle(home, KvBoard::TEAM_RED);
    EXPECT_TRUE(none.moves.empty());
    EXPECT_EQ(home.at(14, 9), KvBoard::RED) << "red never leaves by its home column";
}

// The only movement is red falling from row 0 to row 8, with cheese at (4, 8) stopping its walk.
// Blue's departure is attached to that move, so team says who moved and escape_team says who left;
// code that counts escapes by team would credit red.
TEST(KvRulesSettle, MouseAlreadyAtItsExitLeavesOnTheFirstMove) {
    KvBoard b;
    b.put(14, 9, KvBoard::BLUE); // already at its exit
    b.put(5, 0, KvBoard::RED);
    b.put(5, 9, KvBoard::CHEESE);
    b.put(4, 8, KvBoard::CHEESE);
    SettleResult r = KvRules::settle(b, KvBoard::TEAM_BLUE);
    ASSERT_FALSE(r.moves.empty());
    EXPECT_EQ(r.moves[0].team, KvBoard::TEAM_RED);
    EXPECT_TRUE(r.moves[0].escape);
    EXPECT_EQ(r.moves[0].escape_team, KvBoard::TEAM_BLUE) << "the mouse that left is blue";
    EXPECT_EQ(r.escaped, (std::array<int, 2>{1, 0}));

    KvBoard still;
    still.put(14, 9, KvBoard::BLUE);
    SettleResult none = KvRules::settle(still, KvBoard::TEAM_BLUE);
    EXPECT_TRUE(none.moves.empty());
    EXPECT_EQ(still.at(14, 9), KvBoard::BLUE) << "with nothing moving it stays";
}

TEST(KvRulesSettle, NothingMoves) {
    KvBoard b;
    b.put(3, 9, KvBoard::BLUE);
    b.put(4, 9, KvBoard::CHEESE);
    SettleResult r = KvRules::settle(b, KvBoard::TEAM_RED);
    EXPECT_TRUE(r.moves.empty());
    EXPECT_EQ(r.escaped, (std::array<int, 2>{0, 0}));
}

// The target is the first empty cell in the walking direction. Mice are passed over, so from x 2
// the mouse at 3 is skipped and 4 is found. Cheese or the board edge before an empty cell gives
// -1.
TEST(KvRulesSettle, WalkTarget) {
    KvBoard b = board_rows({"..bb.#.r#"}, 9, 1);
    EXPECT_EQ(KvRules::walk_target(b, 2, 0, 1), 4);
    EXPECT_EQ(KvRules::walk_target(b, 4, 0, 1), -1) << "cheese first";
    EXPECT_EQ(KvRules::walk_target(b, 7, 0, -1), 6);
    EXPECT_EQ(KvRules::walk_target(b, 7, 0, 1), -1);
    EXPECT_EQ(KvRules::walk_target(b, 0, 0, -1), -1) << "leaving the board";
}

// Two locks narrow the choice: the column passed as opp, and a column with a streak of six, five
// being still allowed. With columns 3 and 5, opp 5 and a streak of six on 3, both locks together
// would leave nothing, so the streak lock gives way and 3 remains. The opp lock gives way too when
// its column is the only one. Columns without a mouse are not listed.
TEST(KvRulesLegal, Locks) {
    struct Case {
        std::vector<int> cols;
        int opp, streak_col, streak_n;
        std::vector<int> want;
    } cases[] = {
        {{3, 5}, 5, -1, 0, {3}},
        {{5}, 5, -1, 0, {5}},
        {{3, 5, 9}, 5, 3, 6, {9}},
        {{3, 5}, 5, 3, 6, {3}},
        {{3, 5, 9}, -1, 3, 5, {3, 5, 9}},
        {{3, 5, 9}, -1, 3, 6, {5, 9}},
        {{}, -1, -1, 0, {}},
    };
    for (const auto& c : cases) {
        KvBoard b;
        for (int x : c.cols) b.put(x, 0, KvBoard::BLUE);
        auto got = KvRules::legal_columns(b, KvBoard::TEAM_BLUE, c.opp, c.streak_col, c.streak_n);
        EXPECT_EQ(got.to_vector(), c.want) << "opp " << c.opp << " streak " << c.streak_n;
    }
}

// The two outermost columns on either side are not playable even with a mouse in them, so this
// list is empty although red has four mice.
TEST(KvRulesLegal, UnshiftableColumnsGiveNothing) {
    KvBoard b;
    for (int x : {0, 1, 13, 14}) b.put(x, 0, KvBoard::RED);
    EXPECT_TRUE(KvRules::legal_columns(b, KvBoard::TEAM_RED, -1, -1, 0).empty());
}
