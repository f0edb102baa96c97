#include "core/rules.h"

#include <array>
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

// The mice of a board, column by column from the left, each column from the top.
struct MouseList {
    std::array<Entry, KvBoard::MAX_CELLS> at;
    int n = 0;

    void gather(const KvBoard& b) {
        n = 0;
        for (int x = 0; x < b.w; ++x)
            for (int y = 0; y < b.h; ++y) {
                const int v = b.at(x, y);
                if (v >= KvBoard::BLUE) at[static_cast<size_t>(n++)] = {x, y, KvBoard::team_of(v)};
            }
    }
    void remove_at(int x, int y) {
        for (int i = 0; i < n; ++i) {
            if (at[static_cast<size_t>(i)].x != x || at[static_cast<size_t>(i)].y != y) continue;
            for (int k = i + 1; k < n; ++k)
                at[static_cast<size_t>(k - 1)] = at[static_cast<size_t>(k)];
            --n;
            return;
        }
    }
};

bool can_fall(const KvBoard& b, int x, int y) {
    return y < b.h - 1 && b.at(x, y + 1) == KvBoard::EMPTY;
}

bool can_walk(const KvBoard& b, const Entry& e) {
    return KvRules::walk_target(b, e.x, e.y, KvBoard::dir_of(e.team)) != -1;
}

// Tiers of the next mouse to move: the mover's falls, the mover's falls or walks,
// then the same for the other team.
bool fall_only(int tier) {
    return tier == 1 || tier == 3;
}

// The index of the next mouse to move and its tier, or -1: in the first tier
// that has one, the mouse nearest its home column, then lowest.
int next_mouse(const KvBoard& b, const MouseList& list, int team, int& tier_out) {
    for (int tier = 1; tier <= 4; ++tier) {
        const int want = tier <= 2 ? team : 1 - team;
        int chosen = -1;
        long best = 0;
        for (int i = 0; i < list.n; ++i) {
            const Entry& e = list.at[static_cast<size_t>(i)];
            if (e.team != want) continue;
            if (!can_fall(b, e.x, e.y) && (fall_only(tier) || !can_walk(b, e))) continue;
            const long key =
                static_cast<long>(std::abs(e.x - b.home_col(e.team))) * b.h + (b.h - 1 - e.y);
            if (chosen < 0 || key < best) {
                chosen = i;
                best = key;
            }
        }
        if (chosen >= 0) {
            tier_out = tier;
            return chosen;
        }
    }
    return -1;
}

// Moves one mouse as far as it goes: falling first, walking when allowed, and
// records each cell of its path.
void run_mouse(KvBoard& b, Entry& e, bool walks, SettleResult& out) {
    const int cell = b.at(e.x, e.y);
    const int dx = KvBoard::dir_of(e.team);
    for (;;) {
        if (can_fall(b, e.x, e.y)) {
            b.put(e.x, e.y, KvBoard::EMPTY);
            ++e.y;
            b.put(e.x, e.y, cell);
            out.steps.push_back({0, 1});
            continue;
        }
        if (!walks) return;
        const int target = KvRules::walk_target(b, e.x, e.y, dx);
        if (target < 0) return;
        b.put(e.x, e.y, KvBoard::EMPTY);
        b.put(target, e.y, cell);
        for (int cx = e.x; cx != target; cx += dx) out.steps.push_back({dx, 0});
        e.x = target;
    }
}

// The column a mouse leaves the board from, or -1: red at the bottom of
// column 0 first, then blue at the bottom of the last column.
int exit_column(const KvBoard& b) {
    const int bottom = b.h - 1;
    const int v0 = b.at(0, bottom);
    if (v0 >= KvBoard::BLUE && KvBoard::team_of(v0) == KvBoard::TEAM_RED) return 0;
    const int v1 = b.at(b.w - 1, bottom);
    if (v1 >= KvBoard::BLUE && KvBoard::team_of(v1) == KvBoard::TEAM_BLUE) return b.w - 1;
    return -1;
}
} // namespace

void KvRules::settle_into(KvBoard& board, int team, SettleResult& out) {
    out.clear();
    // At most MAX_CELLS mice; the list lives on the stack.
    MouseList list;
    list.gather(board);
    for (;;) {
        int tier = 0;
        const int chosen = next_mouse(board, list, team, tier);
        if (chosen < 0) return;
        Entry& e = list.at[static_cast<size_t>(chosen)];
        MouseMove m;
        m.team = e.team;
        m.from = {e.x, e.y};
        m.first_step = static_cast<int>(out.steps.size());
        run_mouse(board, e, !fall_only(tier), out);
        m.n_steps = static_cast<int>(out.steps.size()) - m.first_step;
        const int gone_x = exit_column(board);
        if (gone_x >= 0) {
            const int bottom = board.h - 1;
            const int gone_team = KvBoard::team_of(board.at(gone_x, bottom));
            board.put(gone_x, bottom, KvBoard::EMPTY);
            m.escape = true;
            m.escape_team = gone_team;
            out.escaped[static_cast<size_t>(gone_team)] += 1;
            list.remove_at(gone_x, bottom);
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
