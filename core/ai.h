// KvAi: the computer opponent of games against the computer and run levels.
//
// A move is either a random one, played with the match's `ai_slip` percent
// chance on a roll keyed by the seed and the move number, or the answer of an
// alpha-beta search to a fixed depth in half-moves over a zero-sum static
// evaluation, with a small penalty for root moves that return to a recent
// position. The search is part of the game's contract: the same match state
// (recent positions included) gives the same move and examines the same number
// of positions. Children of inner nodes are evaluated and sorted (stably, best
// first for the side to move) so the cuts come early; the nodes one ply above
// the leaves try the moves unsorted and stop at the first cut.
//
// `choose` runs on a worker thread on the caller's `copy` of the match and on
// the copies it makes; it touches nothing else but `nodes`. Search buffers are
// reused from node to node, so the search does not allocate per position.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/game.h"

class KvAi {
  public:
    // Search depth in half-moves per difficulty; any other text counts as 1.
    static constexpr std::array<std::pair<const char*, int>, 3> DEPTH{
        {{"easy", 1}, {"medium", 3}, {"hard", 5}}};
    static constexpr int64_t ESCAPE_BONUS = 20;
    static constexpr int64_t WIN = 100000;
    static constexpr int64_t INF = int64_t{1} << 40;
    static constexpr int64_t REPEAT_PENALTY = 25;
    static constexpr int64_t SALT_SLIP = 23071;
    // Two moves (up, down) per legal column.
    static constexpr int MAX_MOVES = 2 * KvColumns::CAP;

    // Positions examined by the latest choice. Written by the searching thread
    // (0 at the start, the count at the end); safe to read from any thread.
    static inline std::atomic<int64_t> nodes{0};

    // DEPTH of a difficulty text.
    static int depth_of(const std::string& difficulty);

    // The computer's move for the side to move, or nothing when it has no
    // legal move (the caller then passes for it).
    static std::optional<HistoryEntry> choose(const KvGame& game, const std::string& difficulty);
    // Whether the computer plays a random move at move number n (passes included).
    static bool slips(int64_t seed, int percent, int64_t n);
    // The search alone, to `depth` half-moves.
    static std::optional<HistoryEntry> choose_depth(const KvGame& game, int depth);
    // Static value of the position for team: mice further right count for
    // blue, escapes weigh ESCAPE_BONUS on each side; zero-sum.
    static int64_t evaluate(const KvGame& game, int team);
    // WIN - ply, 0 or -WIN + ply for a finished match; else evaluate.
    static int64_t value_of(const KvGame& game, int team, int ply);
    // The legal moves in search order: columns ascending (descending when red
    // is to move), each as up then down.
    static std::vector<HistoryEntry> ordered_moves(const KvGame& game);
};
