#include "core/rules.h"

#include <cstdlib>

#include "core/game.h"

void SettleResult::clear() {
    moves.clear();
    steps.clear();
    escaped = {0, 0};
}

std::vector<PathStep> SettleResult::path(const MouseMove& m) const {
    return std::vector<PathStep>(steps.begin() + m.first_step,
                                 steps.begin() + m.first_step + m.n_steps);
}

KvCell SettleResult::end_of(const MouseMove& m) const {
    KvCell c = m.from;
    for (int i = 0; i < m.n_steps; ++i) {
        c.x += steps[static_cast<size_t>(m.first_step + i)].dx;
        c.y += steps[static_cast<size_t>(m.first_step + i)].dy;
    }
    return c;
}

Json SettleResult::move_to_json(const MouseMove& m) const {
    Json path = Json::array();
    for (int i = 0; i < m.n_steps; ++i) {
        const PathStep& s = steps[static_cast<size_t>(m.first_step + i)];
        path.push_back(Json::array({s.dx, s.dy}));
    }
    return Json{{"team", m.team},
                {"from", Json::array({m.from.x, m.from.y})},
                {"path", path},
                {"escape", m.escape}};
}

Json SettleResult::moves_to_json() const {
    Json out = Json::array();
    for (const auto& m : moves) out.push_back(move_to_json(m));
    return out;
}

Json SettleResult::to_json() const {
    return Json{{"moves", moves_to_json()}, {"escaped", Json::array({escaped[0], escaped[1]})}};
}

int KvRules::walk_target(const KvBoard& board, int x, int y, int dx) {
    for (int cx = x + dx; cx >= 0 && cx < board.w; cx += dx) {
        int v = board.at(cx, y);
        if (v == KvBoard::EMPTY) return cx;
        if (v == KvBoard::CHEESE) return -1;
    }
    return -1;
}

SettleResult KvRules::settle(KvBoard& board, int team) {
    SettleResult r;
    settle_into(board, team, r);
    return r;
}

namespace {
struct Entry {
    int x, y, team;
};

bool can_fall(const KvBoard& b, const Entry& e) {
    return e.y < b.h - 1 && b.at(e.x, e.y + 1) == KvBoard::EMPTY;
}

bool can_walk(const KvBoard& b, const Entry& e) {
    return KvRules::walk_target(b, e.x, e.y, KvBoard::dir_of(e.team)) != -1;
}
} // namespace

void KvRules::settle_into(KvBoard& board, int team, SettleResult& out) {
    out.clear();
    // At most MAX_CELLS mice; the list lives on the stack.
    std::array<Entry, KvBoard::MAX_CELLS> list;
    int n = 0;
    for (int x = 0; x < board.w; ++x)
        for (int y = 0; y < board.h; ++y) {
            int v = board.at(x, y);
            if (v >= KvBoard::BLUE) list[static_cast<size_t>(n++)] = {x, y, KvBoard::team_of(v)};
        }
    const int other = 1 - team;
    for (;;) {
        int chosen = -1;
        int tier = 0;
        for (tier = 1; tier <= 4 && chosen < 0; ++tier) {
            const int want = tier <= 2 ? team : other;
            const bool fall_only = tier == 1 || tier == 3;
            long best = 0;
            for (int i = 0; i < n; ++i) {
                const Entry& e = list[static_cast<size_t>(i)];
                if (e.team != want) continue;
                bool ok = can_fall(board, e) || (!fall_only && can_walk(board, e));
                if (!ok) continue;
                long key = static_cast<long>(std::abs(e.x - board.home_col(e.team))) * board.h +
                           (board.h - 1 - e.y);
                if (chosen < 0 || key < best) {
                    chosen = i;
                    best = key;
                }
            }
            if (chosen >= 0) break;
        }
        if (chosen < 0) break;
        Entry& e = list[static_cast<size_t>(chosen)];
        MouseMove m;
        m.team = e.team;
        m.from = {e.x, e.y};
        m.first_step = static_cast<int>(out.steps.size());
        const int cell = board.at(e.x, e.y);
        const int dx = KvBoard::dir_of(e.team);
        const bool fall_only = tier == 1 || tier == 3;
        for (;;) {
            if (e.y < board.h - 1 && board.at(e.x, e.y + 1) == KvBoard::EMPTY) {
                board.put(e.x, e.y, KvBoard::EMPTY);
                ++e.y;
                board.put(e.x, e.y, cell);
                out.steps.push_back({0, 1});
                continue;
            }
            if (fall_only) break;
            int target = walk_target(board, e.x, e.y, dx);
            if (target < 0) break;
            board.put(e.x, e.y, KvBoard::EMPTY);
            board.put(target, e.y, cell);
            for (int cx = e.x; cx != target; cx += dx) out.steps.push_back({dx, 0});
            e.x = target;
        }
        m.n_steps = static_cast<int>(out.steps.size()) - m.first_step;
        // Escape test: bottom of column 0, then of column w - 1.
        const int bottom = board.h - 1;
        int gone_x = -1;
        int v0 = board.at(0, bottom);
        if (v0 >= KvBoard::BLUE && KvBoard::team_of(v0) == KvBoard::TEAM_RED) {
            gone_x = 0;
        } else {
            int v1 = board.at(board.w - 1, bottom);
            if (v1 >= KvBoard::BLUE && KvBoard::team_of(v1) == KvBoard::TEAM_BLUE)
                gone_x = board.w - 1;
        }
        if (gone_x >= 0) {
            int gone_team = KvBoard::team_of(board.at(gone_x, bottom));
            board.put(gone_x, bottom, KvBoard::EMPTY);
            m.escape = true;
            m.escape_team = gone_team;
            out.escaped[static_cast<size_t>(gone_team)] += 1;
            for (int i = 0; i < n; ++i) {
                if (list[static_cast<size_t>(i)].x == gone_x &&
                    list[static_cast<size_t>(i)].y == bottom) {
                    for (int k = i + 1; k < n; ++k)
                        list[static_cast<size_t>(k - 1)] = list[static_cast<size_t>(k)];
                    --n;
                    break;
                }
            }
        }
        out.moves.push_back(m);
    }
}

KvColumns KvRules::legal_columns(const KvBoard& board, int team, int opp_col, int streak_col,
                                 int streak_n) {
    KvColumns cols = board.columns_with(team);
    if (cols.size() < 2) return cols;
    cols.remove(opp_col);
    if (streak_n >= KvGame::STREAK_LOCK && cols.size() >= 2) cols.remove(streak_col);
    return cols;
}
