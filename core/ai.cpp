#include "core/ai.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "core/prng.h"

namespace {
// A move list that lives inline.
struct MoveList {
    std::array<HistoryEntry, KvAi::MAX_MOVES> v{};
    int n = 0;
};

void list_moves(const KvGame& g, MoveList& out) {
    out.n = 0;
    const KvColumns cols = g.legal_columns();
    const bool red = g.turn == KvBoard::TEAM_RED;
    for (int i = 0; i < cols.size(); ++i) {
        const int c = red ? cols[cols.size() - 1 - i] : cols[i];
        out.v[static_cast<size_t>(out.n++)] = {c, true};
        out.v[static_cast<size_t>(out.n++)] = {c, false};
    }
}

// `copy` of the match into a reused slot: every field but the history, whose
// buffer is kept so that later moves on the slot do not allocate.
void copy_into(const KvGame& from, KvGame& into) {
    into = from;
    into.history.clear();
}

// The children of one position, kept for the ply they are at.
struct Frame {
    MoveList moves;
    std::vector<KvGame> child;
    std::array<int64_t, KvAi::MAX_MOVES> value{};
    // Indices into child, in search order.
    std::array<uint8_t, KvAi::MAX_MOVES> order{};
    int n = 0;
    // The position after a pass, or the scratch child of the last ply.
    KvGame spare;
};

class Search {
  public:
    int team = 0;
    int64_t nodes = 0;

    Frame& frame(int ply) {
        while (static_cast<int>(_frames.size()) <= ply)
            _frames.push_back(std::make_unique<Frame>());
        return *_frames[static_cast<size_t>(ply)];
    }

    // Applies each move of f.moves to a copy of g, values the children at ply
    // and sorts them stably, best for team first when team is to move.
    void children(const KvGame& g, int ply, Frame& f) {
        f.n = f.moves.n;
        if (static_cast<int>(f.child.size()) < f.n) f.child.resize(static_cast<size_t>(f.n));
        for (int i = 0; i < f.n; ++i) {
            KvGame& c = f.child[static_cast<size_t>(i)];
            const HistoryEntry& m = f.moves.v[static_cast<size_t>(i)];
            copy_into(g, c);
            c.apply(m.col, m.up, _result);
            f.value[static_cast<size_t>(i)] = KvAi::value_of(c, team, ply);
        }
        const bool best_first = g.turn == team;
        // Insertion sort: stable, and no buffer to allocate.
        for (int i = 0; i < f.n; ++i) {
            const uint8_t idx = static_cast<uint8_t>(i);
            const int64_t v = f.value[idx];
            int j = i;
            while (j > 0) {
                const int64_t u = f.value[f.order[static_cast<size_t>(j - 1)]];
                if (best_first ? !(v > u) : !(v < u)) break;
                f.order[static_cast<size_t>(j)] = f.order[static_cast<size_t>(j - 1)];
                --j;
            }
            f.order[static_cast<size_t>(j)] = idx;
        }
    }

    int64_t search(const KvGame& g, int depth, int64_t alpha, int64_t beta, int ply) {
        ++nodes;
        if (g.over || depth <= 0) return KvAi::value_of(g, team, ply);
        Frame& f = frame(ply + 1);
        list_moves(g, f.moves);
        if (f.moves.n == 0) {
            // A pass costs no depth; two in a row end the match, so this ends.
            copy_into(g, f.spare);
            f.spare.pass_turn();
            return search(f.spare, depth, alpha, beta, ply + 1);
        }
        const bool mine = g.turn == team;
        if (depth == 1) {
            int64_t best = mine ? -KvAi::INF : KvAi::INF;
            for (int i = 0; i < f.moves.n; ++i) {
                const HistoryEntry& m = f.moves.v[static_cast<size_t>(i)];
                copy_into(g, f.spare);
                f.spare.apply(m.col, m.up, _result);
                ++nodes;
                const int64_t v = KvAi::value_of(f.spare, team, ply + 1);
                if (mine) {
                    best = std::max(best, v);
                    alpha = std::max(alpha, v);
                } else {
                    best = std::min(best, v);
                    beta = std::min(beta, v);
                }
                if (alpha >= beta) break;
            }
            return best;
        }
        children(g, ply + 1, f);
        int64_t v = mine ? -KvAi::INF : KvAi::INF;
        for (int i = 0; i < f.n; ++i) {
            const KvGame& c = f.child[f.order[static_cast<size_t>(i)]];
            const int64_t s = search(c, depth - 1, alpha, beta, ply + 1);
            if (mine) {
                v = std::max(v, s);
                alpha = std::max(alpha, v);
            } else {
                v = std::min(v, s);
                beta = std::min(beta, v);
            }
            if (alpha >= beta) break;
        }
        return v;
    }

  private:
    std::vector<std::unique_ptr<Frame>> _frames;
    MoveResult _result;
};

uint32_t slip_seed(int64_t seed, int64_t n) {
    // 64-bit arithmetic (wrapping), then reduced to 32 bits by make.
    const uint64_t s = (static_cast<uint64_t>(seed) ^ static_cast<uint64_t>(KvAi::SALT_SLIP)) +
                       static_cast<uint64_t>(n) * 7919u;
    return static_cast<uint32_t>(s);
}
} // namespace

int KvAi::depth_of(const std::string& difficulty) {
    for (const auto& [name, depth] : DEPTH)
        if (difficulty == name) return depth;
    return 1;
}

bool KvAi::slips(int64_t seed, int percent, int64_t n) {
    if (percent <= 0) return false;
    return KvPrng::make(slip_seed(seed, n)).below(100) < percent;
}

std::optional<HistoryEntry> KvAi::choose(const KvGame& game, const std::string& difficulty) {
    if (slips(game.seed_, game.ai_slip, game.moves_n)) {
        KvPrng rng = KvPrng::make(slip_seed(game.seed_, game.moves_n));
        rng.below(100); // the roll slips made
        MoveList moves;
        list_moves(game, moves);
        if (moves.n > 0) {
            nodes.store(0, std::memory_order_relaxed);
            return moves.v[static_cast<size_t>(rng.below(moves.n))];
        }
    }
    const int64_t depth =
        static_cast<int64_t>(depth_of(difficulty)) + game.ai_bonus - int64_t{game.ai_malus};
    return choose_depth(game, static_cast<int>(std::clamp<int64_t>(depth, 1, INT_MAX)));
}

std::optional<HistoryEntry> KvAi::choose_depth(const KvGame& game, int depth) {
    nodes.store(0, std::memory_order_relaxed);
    Search s;
    s.team = game.turn;
    Frame& root = s.frame(1);
    list_moves(game, root.moves);
    if (root.moves.n == 0) return std::nullopt;
    s.children(game, 1, root);
    HistoryEntry best = root.moves.v[root.order[0]];
    int64_t best_value = -INF;
    int64_t alpha = -INF;
    for (int i = 0; i < root.n; ++i) {
        const uint8_t idx = root.order[static_cast<size_t>(i)];
        const KvGame& c = root.child[idx];
        int64_t v = s.search(c, depth - 1, alpha, INF, 1);
        if (!c.over && game.seen_recently(c.board)) v -= REPEAT_PENALTY;
        if (v > best_value) {
            best = root.moves.v[idx];
            best_value = v;
        }
        alpha = std::max(alpha, v);
    }
    nodes.store(s.nodes, std::memory_order_relaxed);
    return best;
}

int64_t KvAi::evaluate(const KvGame& game, int team) {
    const KvBoard& b = game.board;
    int64_t sum = 0;
    int64_t n = 0;
    // Cells are stored column by column, and a mouse is a cell code of 2 or 3.
    static_assert(KvBoard::BLUE == 2 && KvBoard::RED == 3);
    for (int x = 0; x < b.w; ++x) {
        const uint8_t* col = b.cells.data() + x * b.h;
        int in_col = 0;
        for (int y = 0; y < b.h; ++y) in_col += col[y] >> 1;
        sum += int64_t{x} * in_col;
        n += in_col;
    }
    const int64_t d =
        2 * sum - n * (b.w - 1) + 2 * ESCAPE_BONUS * (int64_t{game.escaped[0]} - game.escaped[1]);
    return team == KvBoard::TEAM_BLUE ? d : -d;
}

int64_t KvAi::value_of(const KvGame& game, int team, int ply) {
    if (!game.over) return evaluate(game, team);
    if (game.winner == team) return WIN - ply;
    if (game.winner == KvGame::DRAW) return 0;
    return -WIN + ply;
}

std::vector<HistoryEntry> KvAi::ordered_moves(const KvGame& game) {
    MoveList moves;
    list_moves(game, moves);
    return {moves.v.begin(), moves.v.begin() + moves.n};
}
