/*
 * Checks the computer player in two ways: against fixed moves and node counts, and against a slow
 * minimax written here without cuts. Positions come from self-played matches, and reference_choice
 * gives the move that choose_depth must return for them. KvAi::nodes is a counter shared by the
 * whole process that starts again with each choice, so tests read it straight after the call they
 * measure. The last tests play full matches and run searches on several threads while the original
 * match changes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/ai.h"
#include "core/game.h"
#include "core/prng.h"
#include "test_support.h"

namespace {
std::string move_text(const std::optional<HistoryEntry>& m) {
    if (!m) return "none";
    return std::to_string(m->col) + (m->up ? " up" : " down");
}

// Plays the move on a copy and returns it, so callers can compare the position before and after.
KvGame after(const KvGame& g, const HistoryEntry& m) {
    KvGame c = g.copy();
    c.apply(m.col, m.up);
    return c;
}

// Plain minimax over the same tree, without cuts or ordering.
int64_t minimax(const KvGame& g, int team, int depth, int ply) {
    // A finished match is scored even when depth remains. ply is the distance from the root and
    // makes early wins worth more than late ones.
    if (g.over || depth <= 0) return KvAi::value_of(g, team, ply);
    std::vector<HistoryEntry> moves = KvAi::ordered_moves(g);
    if (moves.empty()) {
        KvGame c = g.copy();
        c.pass_turn();
        // A pass uses up a ply but no depth, so a stuck side does not shorten the look-ahead. The
        // recursion still ends, because two passes in a row finish the match.
        return minimax(c, team, depth, ply + 1);
    }
    const bool mine = g.turn == team;
    // Starts at the worst value for the side to move, so the first child always replaces it.
    int64_t best = mine ? -KvAi::INF : KvAi::INF;
    for (const auto& m : moves) {
        const int64_t v = minimax(after(g, m), team, depth - 1, ply + 1);
        best = mine ? std::max(best, v) : std::min(best, v);
    }
    return best;
}

// The move the search must give: the best penalised minimax value, ties going
// to the first child in stable order of static value.
std::optional<HistoryEntry> reference_choice(const KvGame& g, int depth) {
    const int team = g.turn;
    std::vector<HistoryEntry> moves = KvAi::ordered_moves(g);
    if (moves.empty()) return std::nullopt;
    struct Child {
        HistoryEntry move;
        int64_t key;
        int64_t value;
    };
    std::vector<Child> kids;
    for (const auto& m : moves) {
        KvGame c = after(g, m);
        // The root move has used one level of depth, and its child stands at ply 1. The value is
        // always taken from the view of the team that chooses.
        int64_t v = minimax(c, team, depth - 1, 1);
        // The penalty applies to root moves alone and never to one that ends the match, so a
        // winning move keeps its full value.
        if (!c.over && g.seen_recently(c.board)) v -= KvAi::REPEAT_PENALTY;
        kids.push_back({m, KvAi::value_of(c, team, 1), v});
    }
    // The sort must be stable: children with equal static value keep the order of ordered_moves,
    // and that order decides ties.
    std::stable_sort(kids.begin(), kids.end(),
                     [](const Child& a, const Child& b) { return a.key > b.key; });
    const Child* best = &kids[0];
    // The strict comparison keeps the earlier child on equal values. With >= the last one would
    // win and the result would no longer match the search.
    for (const auto& k : kids)
        if (k.value > best->value) best = &k;
    return best->move;
}

// Every position of a few self-played matches (easy computer with slips).
std::vector<KvGame> self_play_positions(int matches, int every) {
    std::vector<KvGame> out;
    for (int seed = 1; seed <= matches; ++seed) {
        // Gives seeds 10, 17, 24 and so on, so the positions are the same on every run.
        KvGame g = KvGame::new_game(seed * 7 + 3, "easy");
        // Slips bring in random moves, which makes the positions more varied than the computer's
        // own best play would.
        g.ai_slip = 40;
        for (int i = 0; i < 300 && !g.over; ++i) {
            // Stores the position before the move, from turn 0 on and then every so many turns.
            // Passes count as turns too.
            if (i % every == 0) out.push_back(g);
            std::optional<HistoryEntry> m = KvAi::choose(g.copy(), "easy");
            if (m)
                g.apply(m->col, m->up);
            else
                g.pass_turn();
        }
    }
    return out;
}
} // namespace

TEST(KvAi, OpeningSearchOfSeedOne) {
    const KvGame g = KvGame::new_game(1, "hard");
    struct Case {
        int depth;
        int64_t nodes;
    };
    // At depth 1 the count is 8, one for each of blue's eight opening moves. The larger counts
    // depend on the cuts and on the order of moves, so a change to either shows up here even if
    // the move stays the same.
    for (const Case& c : {Case{1, 8}, Case{3, 99}, Case{5, 584}}) {
        std::optional<HistoryEntry> m = KvAi::choose_depth(g.copy(), c.depth);
        EXPECT_EQ(move_text(m), "6 down") << "depth " << c.depth;
        EXPECT_EQ(KvAi::nodes.load(), c.nodes) << "positions searched at depth " << c.depth;
    }
}

TEST(KvAi, DifficultySetsDepth) {
    struct Case {
        std::string difficulty;
        int bonus, malus;
        int64_t nodes;
    };
    // The best move is the same at depths 1, 3 and 5, so the node count is what reveals the depth:
    // 8, 99 or 584. Medium plus 2 gives 5, and hard plus 1 minus 3 gives 3. Unknown names count as
    // easy, and the depth never falls below 1.
    const std::vector<Case> cases{
        {"easy", 0, 0, 8},
        {"medium", 0, 0, 99},
        {"hard", 0, 0, 584},
        {"online", 0, 0, 8},
        {"", 0, 0, 8},
        {"medium", 2, 0, 584},
        {"hard", 0, 2, 99},
        {"hard", 1, 3, 99},
        {"hard", 0, 100, 8},
        {"easy", 0, 1, 8},
        {"easy", -5, 0, 8},
        {"hard", 0, 2147483647, 8},
        {"easy", 2147483647, 2147483647, 8},
    };
    EXPECT_EQ(KvAi::depth_of("hard"), 5);
    // Names are compared with their case, so "Hard" is unknown and gets the depth of easy.
    EXPECT_EQ(KvAi::depth_of("Hard"), 1);
    for (const Case& c : cases) {
        KvGame g = KvGame::new_game(1, c.difficulty);
        // The limits are set directly on the game, past apply_to_game, so choose has to cope with
        // extreme values by itself. Easy plus 2147483647 would already overflow a 32-bit sum.
        g.ai_bonus = c.bonus;
        g.ai_malus = c.malus;
        std::optional<HistoryEntry> m = KvAi::choose(g.copy(), c.difficulty);
        EXPECT_EQ(move_text(m), "6 down") << c.difficulty << " +" << c.bonus << " -" << c.malus;
        EXPECT_EQ(KvAi::nodes.load(), c.nodes)
            << c.difficulty << " +" << c.bonus << " -" << c.malus << ": wrong depth";
    }
}

TEST(KvAi, RedTriesColumnsFromTheRight) {
    const KvGame g = KvGame::new_game(2, "hard");
    ASSERT_EQ(g.turn, KvBoard::TEAM_RED);
    // Red's list is the mirror image of blue's: on 15 columns, 3 becomes 14 - 3 = 11. Up comes
    // before down for both sides. The order matters because it settles ties between equal moves.
    const std::vector<HistoryEntry> want{{11, true}, {11, false}, {10, true}, {10, false},
                                         {9, true},  {9, false},  {8, true},  {8, false}};
    EXPECT_EQ(KvAi::ordered_moves(g), want);
    for (int depth : {1, 3, 5})
        EXPECT_EQ(move_text(KvAi::choose_depth(g.copy(), depth)), "8 down") << "depth " << depth;

    const KvGame blue = KvGame::new_game(1, "hard");
    const std::vector<HistoryEntry> blue_want{{3, true}, {3, false}, {4, true}, {4, false},
                                              {5, true}, {5, false}, {6, true}, {6, false}};
    EXPECT_EQ(KvAi::ordered_moves(blue), blue_want);
}

TEST(KvAi, SlipRollsOfSeedOne) {
    const std::vector<int64_t> rolls{81, 50, 33, 86, 45, 42, 75, 97, 39, 90};
    for (int n = 0; n < 10; ++n) {
        // Each move number has its own generator, so a roll can be repeated later without knowing
        // the earlier ones.
        KvPrng rng = KvPrng::make((1 ^ KvAi::SALT_SLIP) + n * 7919);
        EXPECT_EQ(rng.below(100), rolls[static_cast<size_t>(n)]) << "move number " << n;
        // A slip needs a roll strictly below the percentage. Of the ten rolls, 33, 45, 42 and 39
        // are below 50; the 50 at move 1 is not.
        const bool slip = n == 2 || n == 4 || n == 5 || n == 8;
        EXPECT_EQ(KvAi::slips(1, 50, n), slip) << "move number " << n;
        // Rolls run from 0 to 99, so 100 percent always slips and 0 never does. A negative
        // percentage acts like 0.
        EXPECT_TRUE(KvAi::slips(1, 100, n)) << "move number " << n;
        EXPECT_FALSE(KvAi::slips(1, 0, n)) << "move number " << n;
        EXPECT_FALSE(KvAi::slips(1, -20, n)) << "move number " << n;
    }
    // The seed expression is 64-bit before make keeps its low 32 bits.
    const int64_t big = 3000000000LL;
    KvPrng rng = KvPrng::make((big ^ KvAi::SALT_SLIP) + 5 * 7919);
    EXPECT_EQ(KvAi::slips(big, 50, 5), rng.below(100) < 50);
}

TEST(KvAi, AlwaysRandomWithFullSlip) {
    KvGame g = KvGame::new_game(1, "easy");
    g.ai_slip = 100;
    // The count must be non-zero before the random move, or the zero checked below would prove
    // nothing.
    KvAi::choose_depth(g, 3); // leaves a count behind
    ASSERT_NE(KvAi::nodes.load(), 0);
    EXPECT_EQ(move_text(KvAi::choose(g.copy(), "hard")), "3 down");
    EXPECT_EQ(KvAi::nodes.load(), 0) << "a random move searches nothing";

    // The roll is keyed by the move number, which the copy keeps.
    for (int i = 0; i < 6; ++i) {
        KvGame c = g.copy();
        EXPECT_EQ(c.moves_n, g.moves_played());
        std::optional<HistoryEntry> m = KvAi::choose(c, "hard");
        ASSERT_TRUE(m);
        KvPrng rng = KvPrng::make((1 ^ KvAi::SALT_SLIP) + g.moves_played() * 7919);
        // The first number was spent on the slip roll, and the second picks the move. Leaving this
        // call out would shift the draw and select another move.
        rng.below(100);
        std::vector<HistoryEntry> moves = KvAi::ordered_moves(g);
        EXPECT_EQ(*m, moves[static_cast<size_t>(rng.below(static_cast<int64_t>(moves.size())))])
            << "move number " << i;
        g.apply(m->col, m->up);
    }
}

TEST(KvAi, NoLegalMoveGivesNothing) {
    // Blue's only mouse stands in a column that may not be shifted.
    KvGame g = KvGame::new_game(1, "hard");
    g.board =
        board_rows({"...............", "...............", "...............", "...............",
                    "...............", "...............", "...............", "...............",
                    "...............", ".b........r..##"});
    // Makes sure that the hand-made board really leaves blue without a move; otherwise the checks
    // below would test something else.
    ASSERT_TRUE(g.legal_columns().empty());
    EXPECT_EQ(move_text(KvAi::choose(g.copy(), "hard")), "none");
    EXPECT_EQ(move_text(KvAi::choose_depth(g.copy(), 3)), "none");
    EXPECT_TRUE(KvAi::ordered_moves(g).empty());
    // A full slip must not try to draw from an empty list of moves, so the empty case has to be
    // handled before the random pick as well.
    g.ai_slip = 100;
    EXPECT_EQ(move_text(KvAi::choose(g.copy(), "hard")), "none");

    KvGame done = KvGame::new_game(1, "hard");
    // Two passes in a row end the match, and a finished match gives no move either.
    done.pass_turn();
    done.pass_turn();
    ASSERT_TRUE(done.over);
    EXPECT_EQ(move_text(KvAi::choose(done.copy(), "hard")), "none");
}

TEST(KvAi, SearchPassesForAStuckOpponent) {
    // Red cannot move; the search passes for it and looks on at the same depth.
    KvGame g = KvGame::new_game(1, "hard");
    g.board =
        board_rows({"...............", "...............", "...............", "...............",
                    "...............", "...............", "...............", "...............",
                    "......b........", ".............#r"});
    ASSERT_FALSE(g.legal_columns().empty());
    // Odd and even depths are both tried, because a pass changes which side moves at the last
    // level. The reference passes without using depth, so the search has to do the same.
    for (int depth : {1, 2, 3, 4})
        EXPECT_EQ(KvAi::choose_depth(g.copy(), depth), reference_choice(g, depth))
            << "depth " << depth;
}

TEST(KvAi, EvaluateIsZeroSum) {
    KvGame g = KvGame::new_game(1, "easy");
    g.board =
        board_rows({"...............", "...b......r....", "...............", "...............",
                    "...............", "...............", "...............", "...............",
                    "...............", "..............."});
    g.escaped = {1, 0};
    // 2 * (3 + 10) - 2 * 14 + 40 * (1 - 0)
    EXPECT_EQ(KvAi::evaluate(g, KvBoard::TEAM_BLUE), 38);
    EXPECT_EQ(KvAi::evaluate(g, KvBoard::TEAM_RED), -38);

    // The board's own width counts.
    g.board = board_rows({"b.r....", ".......", ".......", ".......", "......."}, 7, 5);
    g.escaped = {0, 2};
    // 2 * (0 + 2) - 2 * 6 - 80
    EXPECT_EQ(KvAi::evaluate(g, KvBoard::TEAM_BLUE), -88);

    const KvGame start = KvGame::new_game(1, "easy");
    // While the match is still open, ply has no effect on the value.
    EXPECT_EQ(KvAi::value_of(start, KvBoard::TEAM_BLUE, 3), KvAi::evaluate(start, 0));
}

TEST(KvAi, ValueOfAFinishedMatch) {
    struct Case {
        int winner, team, ply;
        int64_t value;
    };
    // A win loses one point per ply and a loss gains one, so the search wins as early and loses as
    // late as it can. A draw is 0 for both sides at any ply.
    const std::vector<Case> cases{
        {0, 0, 1, KvAi::WIN - 1}, {0, 0, 5, KvAi::WIN - 5},  {1, 0, 1, -KvAi::WIN + 1},
        {1, 1, 2, KvAi::WIN - 2}, {0, 1, 4, -KvAi::WIN + 4}, {KvGame::DRAW, 0, 3, 0},
        {KvGame::DRAW, 1, 1, 0},
    };
    for (const Case& c : cases) {
        KvGame g = KvGame::new_game(1, "easy");
        g.over = true;
        g.winner = c.winner;
        EXPECT_EQ(KvAi::value_of(g, c.team, c.ply), c.value)
            << "winner " << c.winner << " team " << c.team << " ply " << c.ply;
    }
    // A quick win beats a slow one, and any win beats any static value.
    EXPECT_GT(KvAi::WIN - 1, KvAi::WIN - 3);
    // Static values must stay well under the win range, even with far more escapes than a normal
    // match has, or the search could prefer a good position to a win.
    EXPECT_GT(KvAi::WIN - 40, 2 * KvAi::ESCAPE_BONUS * 64 + 64 * 64);
}

TEST(KvAi, TakesAnImmediateWin) {
    // Wherever one move gets a mouse out, make that escape the winning one.
    int found = 0;
    for (const KvGame& pos : self_play_positions(12, 1)) {
        if (pos.over) continue;
        const int team = pos.turn;
        bool can_win = false;
        for (const auto& m : KvAi::ordered_moves(pos))
            if (after(pos, m).escaped[static_cast<size_t>(team)] >
                pos.escaped[static_cast<size_t>(team)])
                can_win = true;
        if (!can_win) continue;
        KvGame g = pos.copy();
        // One more escape now wins for the side to move, while the other side's target is out of
        // reach, so it cannot win first.
        g.need[static_cast<size_t>(team)] = g.escaped[static_cast<size_t>(team)] + 1;
        g.need[static_cast<size_t>(1 - team)] = 1000;
        // Depth 3 also sees wins that come later. It still has to take the one at hand, which
        // works because a win at ply 1 is worth more than one at ply 3.
        for (int depth : {1, 3}) {
            std::optional<HistoryEntry> m = KvAi::choose_depth(g.copy(), depth);
            ASSERT_TRUE(m);
            KvGame c = after(g, *m);
            EXPECT_TRUE(c.over && c.winner == team)
                << "depth " << depth << " played " << move_text(m) << " instead of winning";
        }
        if (++found == 20) break;
    }
    EXPECT_GT(found, 5);
}

TEST(KvAi, RepeatPenaltyLowersARootMove) {
    // At depth 1 a root move's value is its static value, so the test can
    // compute the margins: a best move less than 25 ahead of the runner-up
    // loses its place once its position is recent; one further ahead keeps it.
    int flipped = 0, kept = 0;
    for (const KvGame& pos : self_play_positions(10, 3)) {
        if (pos.over) continue;
        const int team = pos.turn;
        std::vector<HistoryEntry> moves = KvAi::ordered_moves(pos);
        if (moves.size() < 2) continue;
        std::optional<HistoryEntry> best = KvAi::choose_depth(pos.copy(), 1);
        ASSERT_TRUE(best);
        const KvGame best_child = after(pos, *best);
        // Skipped when the best child is over, since no penalty applies there, or already recent,
        // since its value would hold the penalty before the test adds it.
        if (best_child.over || pos.seen_recently(best_child.board)) continue;
        const int64_t best_value = KvAi::value_of(best_child, team, 1);
        int64_t second = -KvAi::INF;
        bool same_board = false;
        for (const auto& m : moves) {
            if (m == *best) continue;
            const KvGame c = after(pos, m);
            // Two moves can lead to the same board. Marking it as recent would then lower both,
            // and the margin computed here would be wrong.
            if (c.board == best_child.board) same_board = true;
            int64_t v = KvAi::value_of(c, team, 1);
            if (!c.over && pos.seen_recently(c.board)) v -= KvAi::REPEAT_PENALTY;
            second = std::max(second, v);
        }
        if (same_board) continue;
        KvGame g = pos.copy();
        // The list has a fixed size. A full one has no free slot for another hash, so the position
        // is passed over.
        if (g.recent_n == KvGame::RECENT_MAX) continue;
        g.recent[static_cast<size_t>(g.recent_n++)] = best_child.board.hash();
        std::optional<HistoryEntry> now = KvAi::choose_depth(g.copy(), 1);
        EXPECT_EQ(now, reference_choice(g, 1));
        // The best move sorts first, so a tie after the penalty keeps it.
        if (best_value - KvAi::REPEAT_PENALTY >= second) {
            EXPECT_EQ(now, best) << "a lead of at least the penalty is kept";
            ++kept;
        } else {
            EXPECT_NE(now, best) << "the repeat penalty was not applied";
            ++flipped;
        }
    }
    // Both branches must have been taken several times, or one half of the rule would go untested.
    EXPECT_GT(flipped, 3);
    EXPECT_GT(kept, 3);
}

TEST(KvAi, SearchAgreesWithPlainMinimax) {
    // The cuts never change the answer: on self-played positions, with and
    // without recent positions among the children, the move is the one a full
    // minimax gives.
    int checked = 0;
    for (const KvGame& pos : self_play_positions(8, 4)) {
        if (pos.over) continue;
        KvGame g = pos.copy();
        // Mark every other child's position as recent.
        std::vector<HistoryEntry> moves = KvAi::ordered_moves(g);
        // Takes children 0, 2, 4 and so on, so penalised and unpenalised moves compete at the same
        // root.
        for (size_t i = 0; i < moves.size(); i += 2) {
            if (g.recent_n == KvGame::RECENT_MAX) break;
            g.recent[static_cast<size_t>(g.recent_n++)] = after(pos, moves[i]).board.hash();
        }
        // The cast gives both pointers the same type, which the braced list needs. Each position
        // is searched as it was played and again with the extra recent entries.
        for (const KvGame* p : {&pos, static_cast<const KvGame*>(&g)})
            for (int depth : {1, 2, 3})
                EXPECT_EQ(KvAi::choose_depth(p->copy(), depth), reference_choice(*p, depth))
                    << "depth " << depth << " at move " << p->moves_n;
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

TEST(KvAi, SameStateSameMove) {
    for (const KvGame& pos : self_play_positions(4, 9)) {
        std::optional<HistoryEntry> a = KvAi::choose(pos.copy(), "hard");
        // Must be read before the second search, which overwrites the counter. Equal counts show
        // that the search took the same path, not just that it ended on the same move.
        const int64_t n = KvAi::nodes.load();
        std::optional<HistoryEntry> b = KvAi::choose(pos.copy(), "hard");
        EXPECT_EQ(a, b);
        EXPECT_EQ(KvAi::nodes.load(), n);
        // Searching the match itself or its copy is the same.
        EXPECT_EQ(KvAi::choose(pos, "hard"), a);
    }
}

TEST(KvAi, ComputerMatchesAtEveryPairOfDifficulties) {
    struct Options {
        int slip, bonus, malus;
    };
    // The last option takes 4 from the depth: hard goes from 5 to 1, while medium would reach -1
    // and is held at 1.
    const std::vector<Options> options{{0, 0, 0}, {30, 1, 0}, {10, 0, 4}};
    int64_t seed = 10;
    for (const char* blue : KvGame::DIFFICULTIES)
        for (const char* red : KvGame::DIFFICULTIES)
            for (size_t o = 0; o < options.size(); ++o) {
                ++seed;
                const std::string what = std::string(blue) + " vs " + red + " option " +
                                         std::to_string(o) + " seed " + std::to_string(seed);
                KvGame g = KvGame::new_game(seed, "hard");
                g.ai_slip = options[o].slip;
                g.ai_bonus = options[o].bonus;
                g.ai_malus = options[o].malus;
                int guard = 0;
                while (!g.over && guard++ < 400) {
                    const char* side = g.turn == KvBoard::TEAM_BLUE ? blue : red;
                    std::optional<HistoryEntry> m = KvAi::choose(g.copy(), side);
                    if (!m) {
                        // An empty answer is accepted just when no column can be moved; otherwise
                        // the computer would be passing by mistake.
                        ASSERT_TRUE(g.legal_columns().empty()) << what << ": gave up a move";
                        g.pass_turn();
                        continue;
                    }
                    ASSERT_TRUE(g.is_legal(m->col)) << what << ": illegal " << move_text(m);
                    ASSERT_TRUE(g.apply(m->col, m->up).ok) << what;
                }
                EXPECT_TRUE(g.over) << what << ": the match never ended";
                // Rebuilds the finished match from its stored form and compares the two, so slips,
                // passes and depth settings have to survive the round trip.
                KvGame r = KvGame::from_dict(g.to_dict());
                expect_same_game(g, r, what + " replayed");
            }
}

TEST(KvAi, WorkersSearchWhileTheMatchGoesOn) {
    // Each worker searches its own copy while the main thread keeps playing
    // the original match and reading the node counter.
    KvGame g = KvGame::new_game(77, "hard");
    struct Job {
        KvGame snapshot;
        std::optional<HistoryEntry> answer;
        std::thread worker;
    };
    std::vector<Job> jobs;
    // The workers hold references to elements of this vector. The loop adds at most 12 jobs, so
    // with this room reserved no push_back moves the earlier ones in memory.
    jobs.reserve(12);
    KvPrng rng = KvPrng::make(5);
    int64_t seen = 0;
    for (int i = 0; i < 12 && !g.over; ++i) {
        jobs.push_back({g.copy(), std::nullopt, {}});
        Job& job = jobs.back();
        // This copy is made on the main thread and moved into the worker, so the worker never
        // reads g while it is being changed.
        KvGame work = g.copy();
        job.worker = std::thread(
            [&job, work]() mutable { job.answer = KvAi::choose(std::move(work), "hard"); });
        // Meanwhile: a random move on the original, as a player would.
        for (int k = 0; k < 2 && !g.over; ++k) {
            // Reads the counter while workers may be writing to it, which is why it has to be
            // atomic. Several searches share it here, so its value is not compared with anything
            // exact.
            seen += KvAi::nodes.load();
            if (play_random_move(g, rng)) (void)g.to_dict();
        }
    }
    // All workers are joined before an answer is read. A std::thread destroyed while still
    // joinable would also end the program.
    for (Job& job : jobs) job.worker.join();
    EXPECT_GE(seen, 0);
    // Searches each snapshot again with no other thread running and expects the same move. The
    // snapshot was copied before the main thread played on, so it still shows the position the
    // worker was given.
    for (const Job& job : jobs)
        EXPECT_EQ(job.answer, KvAi::choose(job.snapshot, "hard"))
            << "a worker's answer depends on what the main thread did";
}
