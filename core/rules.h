// KvRules: the two rules every mode shares, settling and the legal columns.
//
// After a shift the mice fall and walk one at a time, in a fixed order of four
// tiers, until none can move; a mouse at the bottom of its exit column leaves.
// Every single move is recorded in order, because the board view animates them
// one by one and the match counts escapes in that order. The order is part of
// the game's determinism: every device must settle identically.
#pragma once

#include <array>
#include <vector>

#include "core/board.h"
#include "core/json.h"

// One step of a path: [0, 1] a fall, [+-1, 0] a walk of one column.
struct PathStep {
    int dx = 0;
    int dy = 0;
    bool operator==(const PathStep&) const = default;
};

// One mouse moving once. Its steps live in the owning SettleResult's `steps`.
struct MouseMove {
    int team = 0;
    KvCell from;
    int first_step = 0;
    int n_steps = 0;
    bool escape = false;
    // Team of the mouse that left after this move, -1 for none. Usually `team`,
    // but a mouse already standing at its exit leaves on another's move.
    int escape_team = -1;
};

// The moves of one settle, in the order they happened. Buffers are reused by
// settle_into, so a caller that keeps one result settles without allocating.
struct SettleResult {
    std::vector<MouseMove> moves;
    std::vector<PathStep> steps;
    std::array<int, 2> escaped{0, 0};

    void clear();
    // The path of one move as a list of steps.
    std::vector<PathStep> path(const MouseMove& m) const;
    // Where the move ended.
    KvCell end_of(const MouseMove& m) const;
    Json move_to_json(const MouseMove& m) const;
    Json moves_to_json() const;
    Json to_json() const;
};

class KvRules {
  public:
    static SettleResult settle(KvBoard& board, int team);
    static void settle_into(KvBoard& board, int team, SettleResult& out);
    static int walk_target(const KvBoard& board, int x, int y, int dx);
    static KvColumns legal_columns(const KvBoard& board, int team, int opp_col, int streak_col,
                                   int streak_n);
};
