// The figures' life: idle gestures, impatience, notices and the end of the match.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "board_fixture.h"

namespace {

// The multiset ignores the order of the choices but keeps repeats, so a gesture offered twice has
// to be listed twice in the expectation. idle_choices fills the caller's array and returns how
// many entries it wrote; the rest stay null and must not be read.
std::multiset<std::string> choices_of(const BoardView& v, const BoardSprite& sp) {
    std::array<const char*, 16> out{};
    const int n = v.idle_choices(sp, out);
    std::multiset<std::string> s;
    for (int i = 0; i < n; ++i) s.insert(out[static_cast<size_t>(i)]);
    return s;
}

// The first row sets the width, so there must be at least one row, and the others should be just
// as long.
KvBoard board_of(const std::vector<std::string>& rows) {
    KvBoard b(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    std::string text;
    for (const std::string& r : rows) text += r + "\n";
    KvBoard::from_ascii(text, b);
    return b;
}

} // namespace

TEST_F(BoardTest, IdleGesturesFollowTheBoxAndTheSurroundings) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int x, y;
        std::multiset<std::string> expect;
    };
    const std::multiset<std::string> hands{"scratch", "yawn", "stretch", "look_up", "poke"};
    // The set is taken by value, so hands itself stays as it is for the next case and for the
    // check without a box.
    auto with = [](std::multiset<std::string> s, std::initializer_list<const char*> more) {
        for (const char* m : more) s.insert(m);
        return s;
    };
    // Read side by side, the cases give the conditions. "toss" goes missing under a roof and in
    // the top row, so it needs a free cell above. A figure standing on another loses "sit" and
    // "nap" and gains "balance". A mate of the same team adds "wave" three times, whether there is
    // one neighbour or two; an opponent adds nothing.
    const std::vector<Case> cases = {
        {"on the floor, nothing above",
         {"...", "...", ".b."},
         1,
         2,
         with(hands, {"sit", "sit", "nap", "nap", "toss", "toss"})},
        {"on cheese under a roof",
         {".#.", ".b.", ".#."},
         1,
         1,
         with(hands, {"sit", "sit", "nap", "nap"})},
        {"on another operator: carries its box",
         {"...", ".b.", ".r."},
         1,
         1,
         {"stretch", "look_up", "balance", "toss", "toss"}},
        {"in the top row", {".b.", ".#.", "..."}, 1, 0, with(hands, {"sit", "sit", "nap", "nap"})},
        {"a mate beside it",
         {"...", "...", "bb."},
         1,
         2,
         with(hands, {"sit", "sit", "nap", "nap", "toss", "toss", "wave", "wave", "wave"})},
        {"mates on both sides wave once",
         {"...", "...", "bbb"},
         1,
         2,
         with(hands, {"sit", "sit", "nap", "nap", "toss", "toss", "wave", "wave", "wave"})},
        {"an opponent beside it",
         {"...", "...", "rb."},
         1,
         2,
         with(hands, {"sit", "sit", "nap", "nap", "toss", "toss"})},
    };
    add_view();
    for (const Case& c : cases) {
        view->sync_from(board_of(c.rows));
        const int i = view->_find_sprite(c.x, c.y);
        // A negative index means that no figure stands there. The check has to stop the test here,
        // because the next line casts the index to size_t.
        ASSERT_GE(i, 0) << c.what;
        EXPECT_EQ(choices_of(*view, view->sprites[static_cast<size_t>(i)]), c.expect) << c.what;
    }
    view->sync_from(board_of({"...", "...", ".b."}));
    // Set after the sync, on the only figure of the board, which stands in the open where sitting
    // and tossing would otherwise be on offer.
    view->sprites[0].no_box = true;
    EXPECT_EQ(choices_of(*view, view->sprites[0]), hands) << "no box: neither sits nor tosses";
}

TEST_F(BoardTest, AtMostThreeIdleGesturesAndOnlyWhileATurnIsDecided) {
    add_view();
    view->sync_from(board_of({"......", "......", "bbbbbb"}));
    // A due time of 0.0 makes all six figures want a gesture at once. Three get one and wait 3 to
    // 7 board seconds for the next; the other three are put off by 0.5 to 2 seconds, so they try
    // again sooner.
    for (BoardSprite& sp : view->sprites) sp.next_idle = 0.0;
    game->phase = "animating";
    app->step();
    for (const BoardSprite& sp : view->sprites)
        EXPECT_TRUE(sp.act.empty()) << "not while animating";
    game->phase = "select";
    app->step();
    int idle = 0;
    for (const BoardSprite& sp : view->sprites) {
        if (sp.act_idle) {
            ++idle;
            EXPECT_GE(sp.next_idle - view->board_time(), 3.0 - 1e-9);
            EXPECT_LE(sp.next_idle - view->board_time(), 7.0 + 1e-9);
        } else {
            EXPECT_GE(sp.next_idle - view->board_time(), 0.5 - 1e-9) << "a busy figure retries";
            EXPECT_LE(sp.next_idle - view->board_time(), 2.0 + 1e-9);
        }
    }
    EXPECT_EQ(idle, 3);
    game->phase = "opponent";
    // Both resets are needed: cleared gestures free the three places and due times of 0.0 make
    // everyone ready again, so only the phase can keep the figures still.
    for (BoardSprite& sp : view->sprites) {
        BoardView::_clear_act(sp);
        sp.next_idle = 0.0;
    }
    app->step();
    for (const BoardSprite& sp : view->sprites)
        EXPECT_TRUE(sp.act.empty()) << "not during the online opponent's turn";
}

TEST_F(BoardTest, ImpatienceTapsAFootEverySecondInTurnAfterEightRealSeconds) {
    Save::set_flag("fast", true);
    add_view();
    view->sync_from(board_of({"....", "....", "b.b."}));
    // Pushes the idle gestures out of reach, so that none of them occupies a figure when its turn
    // to tap comes.
    for (BoardSprite& sp : view->sprites) sp.next_idle = 1e9;
    game->phase = "select";
    game->changed.emit();
    app->run_for(7.9);
    for (const BoardSprite& sp : view->sprites) EXPECT_NE(sp.act, "tap_foot") << "too early";
    std::vector<int> tappers;
    // A negative value means no tap yet, so the first tap records a time but no gap.
    double last = -1;
    std::vector<double> gaps;
    for (int i = 0; i < 200; ++i) {
        app->step();
        // A gesture time of exactly 0.0 catches a tap in the frame it begins. Clearing it at once
        // keeps it from being counted twice and leaves the figure free for its next turn.
        for (BoardSprite& sp : view->sprites)
            if (sp.act == "tap_foot" && sp.act_t == 0.0) {
                tappers.push_back(sp.id);
                if (last >= 0) gaps.push_back(view->phase_t() - last);
                last = view->phase_t();
                BoardView::_clear_act(sp);
            }
    }
    // Four taps give three gaps; without this minimum the two loops below could pass with nothing
    // to compare.
    ASSERT_GE(tappers.size(), 4u);
    for (size_t i = 1; i < tappers.size(); ++i)
        EXPECT_NE(tappers[i], tappers[i - 1]) << "the local figures take turns";
    for (double g : gaps)
        EXPECT_NEAR(g, 0.5, 0.02) << "a tap every board second is half a real one";
}

TEST_F(BoardTest, NoticesScareEveryStandingFigureButOnlineOnesChangeNothing) {
    add_view();
    view->sync_from(board_of({"...", "...", "b.r"}));
    // The online notice comes first, while no sound has been played and no figure has a gesture,
    // so any effect it had would show.
    game->message.emit("x", Game::ONLINE_KIND);
    EXPECT_TRUE(sounds.empty());
    for (const BoardSprite& sp : view->sprites) EXPECT_TRUE(sp.act.empty());
    game->message.emit("Plus que 5 coups chacun", "warning");
    // One squeak for the whole notice, although two figures, one of each team, are scared by it.
    EXPECT_EQ(sounds, std::vector<std::string>{"squeak"});
    for (const BoardSprite& sp : view->sprites) EXPECT_EQ(sp.act, "scared");
}

TEST_F(BoardTest, OpponentsThinkWhenTheComputerTakesItsTurn) {
    add_view();
    view->sync_from(board_of({"......", "......", "rrrrb."}));
    game->phase = "thinking";
    game->changed.emit();
    std::multiset<std::string> acts;
    // Which figures are picked is left open: the multiset only fixes two thinkers and one
    // scratcher. The fourth opponent and the local figure must stay without a gesture.
    for (const BoardSprite& sp : view->sprites)
        if (!sp.act.empty()) {
            EXPECT_EQ(sp.team, 1);
            acts.insert(sp.act);
        }
    EXPECT_EQ(acts, (std::multiset<std::string>{"think", "think", "scratch"}));
}

TEST_F(BoardTest, TheEndOfTheMatchSetsEndlessGestures) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int winner;
        int escaped;
        // Walkers appear only when the winner has no operator left on the board, and at most three
        // come back: 6 escaped give 3, 2 give 2, and 5 with one still standing give 0.
        int walkers;
    };
    const std::vector<Case> cases = {
        {"a draw", {"....", "b..r"}, 2, 0, 0},
        {"won with an operator still on the board", {"....", "b..r"}, 0, 5, 0},
        {"won by the last escape", {"....", "...r"}, 0, 6, 3},
        {"won by the last escape after two", {"....", "...r"}, 0, 2, 2},
        {"an online match without a winner", {"....", "b..r"}, -1, 0, 0},
    };
    for (const Case& c : cases) {
        KvGame g = KvGame::on_board(board_of(c.rows), 0);
        g.escaped = {c.escaped, 0};
        // The game holds a plain pointer to this local match, so it is set back to null before g
        // goes out of scope at the end of each case.
        game->state = &g;
        add_view();
        view->sync_from(board_of(c.rows));
        // Walkers are appended behind the figures already there, so this count separates the two
        // groups in the loops below.
        const size_t before = view->sprites.size();
        game->game_over.emit(c.winner);
        ASSERT_EQ(view->sprites.size(), before + static_cast<size_t>(c.walkers)) << c.what;
        for (size_t i = 0; i < before; ++i) {
            const BoardSprite& sp = view->sprites[i];
            const bool even = sp.id % 2 == 0;
            // Stays empty for winner -1, which then demands that the figures have no gesture at
            // all.
            std::string want;
            if (c.winner == 2)
                want = "shrug";
            else if (c.winner == sp.team)
                want = even ? "dance" : "cheer";
            else if (c.winner >= 0)
                want = even ? "sad" : "cry";
            EXPECT_EQ(sp.act, want) << c.what;
            if (!want.empty()) {
                EXPECT_TRUE(std::isinf(sp.act_len)) << c.what << ": for ever";
            }
        }
        for (size_t i = before; i < view->sprites.size(); ++i) {
            const BoardSprite& sp = view->sprites[i];
            EXPECT_GT(sp.x, 3.0) << c.what << ": walkers start beyond the exit";
            EXPECT_EQ(sp.facing, -1) << "facing back into the board";
            EXPECT_TRUE(sp.no_box);
        }
        app->run_for(2.0);
        for (size_t i = before; i < view->sprites.size(); ++i) {
            const BoardSprite& sp = view->sprites[i];
            // Column 3 is the last of the four. The walkers line up inwards from it, 0.45 of a
            // cell apart: 3.0, 2.55 and 2.1 for three of them.
            EXPECT_NEAR(sp.x, 3.0 - 0.45 * static_cast<double>(i - before), 1e-9) << c.what;
            EXPECT_EQ(sp.pose, "stand");
            EXPECT_EQ(sp.act, sp.id % 2 == 0 ? "dance" : "cheer") << c.what;
        }
        game->state = nullptr;
        sounds.clear();
    }
}
