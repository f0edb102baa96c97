// find_last_move: a match one move from its end by the rules, found by playing
// seeded random moves, for tests of how a match ends.
#pragma once

#include <cstdint>
#include <vector>

#include "core/game.h"
#include "core/prng.h"

struct LastMove {
    int64_t seed = 0; // 0: none found
    Json history = Json::array();
    KvGame game; // the match before the move
    HistoryEntry move;
};

inline LastMove find_last_move() {
    KvPrng rng = KvPrng::make(11);
    for (int64_t seed = 1; seed < 100; ++seed) {
        KvGame g = KvGame::new_game(seed, "online");
        while (!g.over && g.legal_columns().empty()) g.pass_turn();
        for (int step = 0; step < 400 && !g.over; ++step) {
            std::vector<HistoryEntry> moves = g.legal_moves();
            for (const HistoryEntry& m : moves) {
                KvGame h = g.copy();
                h.apply(m.col, m.up);
                if (h.over) return {seed, g.history_json(), g.copy(), m};
            }
            HistoryEntry pick = moves[rng.below(static_cast<int64_t>(moves.size()))];
            g.apply(pick.col, pick.up);
            while (!g.over && g.legal_columns().empty()) g.pass_turn();
        }
    }
    return {};
}
