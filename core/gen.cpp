#include "core/gen.h"

#include <algorithm>
#include <vector>

#include "core/log.h"

namespace {
// Terrain whole numbers are truncated; values far outside any sensible range
// are clamped so arithmetic on them stays defined.
int terrain_int(const Json& t, const char* key, int def) {
    return static_cast<int>(KvJson::as_int_clamped(KvJson::get(t, key), def, -1000000, 1000000));
}

bool in(const std::vector<int>& list, int v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}
} // namespace

KvBoard KvGen::generate(KvPrng& rng, const Terrain& terrain) {
    std::vector<int> pillars(PILLARS.begin(), PILLARS.end());
    const Json& pj = KvJson::get(terrain, "pillars");
    if (pj.is_array()) {
        pillars.clear();
        for (const auto& v : pj)
            if (v.is_number())
                pillars.push_back(static_cast<int>(KvJson::as_int_clamped(v, -1, -1000, 1000)));
    }
    const int phase = terrain_int(terrain, "pillar_phase", 0);
    const double p_cheese = KvJson::get_real(terrain, "p_cheese", P_CHEESE);
    const int wall_gaps = std::clamp(terrain_int(terrain, "wall_gaps", 4), 1, 4);
    const int cheese_wall = terrain_int(terrain, "cheese_wall", CHEESE_WALL);
    std::array<int, 2> want{KvBoard::MICE, KvBoard::MICE};
    const Json& mj = KvJson::get(terrain, "mice");
    if (mj.is_array() && mj.size() >= 2) {
        want[0] = static_cast<int>(KvJson::as_int_clamped(mj[0], KvBoard::MICE, 0, 1000));
        want[1] = static_cast<int>(KvJson::as_int_clamped(mj[1], KvBoard::MICE, 0, 1000));
    }
    const int gaps[4] = {0, 3, 6, 9};
    auto gap_row = [&](int y) {
        for (int i = 0; i < wall_gaps; ++i)
            if (gaps[i] == y) return true;
        return false;
    };

    KvBoard b;
    std::array<int, 2> placed{0, 0};
    std::vector<int> xs(KvBoard::W), ys(KvBoard::H);
    for (int i = 0; i < KvBoard::W; ++i) xs[static_cast<size_t>(i)] = i;
    for (int i = 0; i < KvBoard::H; ++i) ys[static_cast<size_t>(i)] = i;
    rng.shuffle(xs);
    rng.shuffle(ys);

    const double cheese_above = 1.0 - p_cheese;
    const double mouse_above = 1.0 - P_MOUSE;
    for (int x : xs) {
        for (int y : ys) {
            if (x == 0 || x == KvBoard::W - 1) {
                b.put(x, y, KvBoard::EMPTY);
                continue;
            }
            if (in(pillars, x)) {
                // Positive modulo so a negative phase still repeats every third row.
                int m = ((y + phase) % 3 + 3) % 3;
                b.put(x, y, m == 0 ? KvBoard::CHEESE : KvBoard::EMPTY);
                continue;
            }
            if (x == WALL) {
                b.put(x, y, gap_row(y) ? KvBoard::EMPTY : KvBoard::CHEESE);
                continue;
            }
            if (b.cheese_in_col(x) < cheese_wall) {
                double d1 = rng.next();
                if (d1 > cheese_above) {
                    b.put(x, y, KvBoard::CHEESE);
                    continue;
                }
            }
            double d2 = rng.next();
            if (!(d2 > mouse_above)) continue;
            if (std::find(NO_MICE.begin(), NO_MICE.end(), x) != NO_MICE.end()) continue;
            int side;
            if (x <= BLUE_BAND)
                side = KvBoard::TEAM_BLUE;
            else if (x >= RED_BAND)
                side = KvBoard::TEAM_RED;
            else
                continue;
            if (placed[static_cast<size_t>(side)] >= want[static_cast<size_t>(side)]) continue;
            if (b.mice_in_col(x, side) >= 2) continue;
            const int cell = KvBoard::cell_of(side);
            bool row_has = false;
            for (int cx = 0; cx < KvBoard::W && !row_has; ++cx) row_has = b.at(cx, y) == cell;
            if (row_has) continue;
            b.put(x, y, cell);
            placed[static_cast<size_t>(side)] += 1;
        }
    }

    for (int side = 0; side < 2; ++side) {
        int missing = want[static_cast<size_t>(side)] - placed[static_cast<size_t>(side)];
        if (missing <= 0) continue;
        std::vector<KvCell> free_cells;
        for (int k = 0; k < BAND_W; ++k) {
            int x = side == KvBoard::TEAM_BLUE ? BLUE_BAND - k : RED_BAND + k;
            for (int y = KvBoard::H - 1; y >= 0; --y)
                if (b.at(x, y) == KvBoard::EMPTY) free_cells.push_back({x, y});
        }
        if (static_cast<int>(free_cells.size()) < missing)
            KvLog::errorf("KvGen: only %d free cells for %d missing mice",
                          static_cast<int>(free_cells.size()), missing);
        int n = std::min(missing, static_cast<int>(free_cells.size()));
        for (int i = 0; i < n; ++i)
            b.put(free_cells[static_cast<size_t>(i)].x, free_cells[static_cast<size_t>(i)].y,
                  KvBoard::cell_of(side));
    }

    for (int x = 1; x <= KvBoard::W - 2; ++x) {
        int run = 0;
        for (int y = 0; y < KvBoard::H; ++y) {
            if (b.at(x, y) != KvBoard::EMPTY) {
                run = 0;
                continue;
            }
            if (++run == 3) {
                b.put(x, y, KvBoard::CHEESE);
                run = 0;
            }
        }
    }
    return b;
}
