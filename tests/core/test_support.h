// Helpers shared by the model tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board.h"
#include "core/game.h"
#include "core/prng.h"

// Builds a board from rows given top row first.
inline KvBoard board_rows(const std::vector<std::string>& rows, int w = KvBoard::W,
                          int h = KvBoard::H) {
    KvBoard b(w, h);
    std::string text;
    for (const auto& r : rows) text += r + "\n";
    return KvBoard::from_ascii(text, b);
}

inline std::vector<std::string> rows_of(const KvBoard& b) {
    std::vector<std::string> out;
    std::string t = b.to_ascii();
    size_t pos = 0;
    while (pos <= t.size()) {
        size_t nl = t.find('\n', pos);
        if (nl == std::string::npos) nl = t.size();
        out.push_back(t.substr(pos, nl - pos));
        pos = nl + 1;
    }
    return out;
}

// Plays one seeded random legal move; passes (and gives false) when the side is stuck.
inline bool play_random_move(KvGame& g, KvPrng& rng) {
    KvColumns cols = g.legal_columns();
    if (cols.empty()) {
        g.pass_turn();
        return false;
    }
    int c = cols[static_cast<int>(rng.below(cols.size()))];
    g.apply(c, rng.next() < 0.5);
    return true;
}

// Plays a match with seeded random legal moves, passing when a side is stuck.
inline KvGame play_random(int64_t seed, int max_moves = 400) {
    KvGame g = KvGame::new_game(seed, "easy");
    KvPrng rng = KvPrng::make(seed ^ 0x5eed);
    for (int i = 0; i < max_moves && !g.over; ++i) play_random_move(g, rng);
    return g;
}

// Expects two matches in the same state: board, turn, scores, end, countdown, passes,
// history and streak.
inline void expect_same_game(const KvGame& a, const KvGame& b, const std::string& what) {
    EXPECT_EQ(a.board, b.board) << what;
    EXPECT_EQ(a.turn, b.turn) << what;
    EXPECT_EQ(a.escaped, b.escaped) << what;
    EXPECT_EQ(a.over, b.over) << what;
    EXPECT_EQ(a.winner, b.winner) << what;
    EXPECT_EQ(a.moves_left, b.moves_left) << what;
    EXPECT_EQ(a.passes, b.passes) << what;
    EXPECT_EQ(a.history, b.history) << what;
    EXPECT_EQ(a.streak_col, b.streak_col) << what;
    EXPECT_EQ(a.streak_n, b.streak_n) << what;
}
