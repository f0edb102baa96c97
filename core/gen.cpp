/*
 * Builds a board from terrain settings and a random generator. The terrain is read once into
 * Settings, then columns and rows are visited in shuffled order and each cell is decided in turn,
 * after which missing mice are added and long empty runs are broken up with cheese. Those last two
 * passes draw nothing at random. Changing the number or order of draws changes the board a seed
 * gives.
 */
#include "core/gen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/log.h"

namespace {
// Terrain whole numbers are truncated; values far outside any sensible range
// are clamped so arithmetic on them stays defined.
int terrain_int(const Json& t, const char* key, int def) {
    return static_cast<int>(KvJson::as_int_clamped(KvJson::get(t, key), def, -1000000, 1000000));
}

// The pillar phase as its whole number modulo 3, from 0 up, however large it is.
int phase_mod3(const Json& v) {
    // Unsigned is tested first because is_number_integer also holds for it, and a value above the
    // signed range would be misread there. For signed values the added 3 keeps the result from
    // being negative: -1 gives 2.
    if (v.is_number_unsigned()) return static_cast<int>(v.get<uint64_t>() % 3u);
    if (v.is_number_integer()) return static_cast<int>((v.get<int64_t>() % 3 + 3) % 3);
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d)) return 0;
        // Reduced while still a double, since casting a huge value to int is undefined.
        const double m = std::fmod(std::trunc(d), 3.0);
        return static_cast<int>(m < 0 ? m + 3.0 : m);
    }
    return 0;
}

bool in(const std::vector<int>& list, int v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// The terrain read once with its defaults.
struct Settings {
    std::vector<int> pillars;
    int phase = 0;
    double p_cheese = KvGen::P_CHEESE;
    int wall_gaps = 4;
    int cheese_wall = KvGen::CHEESE_WALL;
    std::array<int, 2> want{KvBoard::MICE, KvBoard::MICE};

    bool gap_row(int y) const {
        static constexpr int GAPS[4] = {0, 3, 6, 9};
        for (int i = 0; i < wall_gaps; ++i)
            if (GAPS[i] == y) return true;
        return false;
    }
};

Settings read_terrain(const Terrain& terrain) {
    Settings s;
    s.pillars.assign(KvGen::PILLARS.begin(), KvGen::PILLARS.end());
    const Json& pj = KvJson::get(terrain, "pillars");
    // An empty list means no pillars at all, whereas a missing one keeps the defaults.
    if (pj.is_array()) {
        s.pillars.clear();
        for (const auto& v : pj)
            if (v.is_number())
                s.pillars.push_back(static_cast<int>(KvJson::as_int_clamped(v, -1, -1000, 1000)));
    }
    s.phase = phase_mod3(KvJson::get(terrain, "pillar_phase"));
    s.p_cheese = KvJson::get_real(terrain, "p_cheese", KvGen::P_CHEESE);
    // The upper bound keeps gap_row inside its four entries; a value of 2 opens rows 0 and 3.
    s.wall_gaps = std::clamp(terrain_int(terrain, "wall_gaps", 4), 1, 4);
    s.cheese_wall = terrain_int(terrain, "cheese_wall", KvGen::CHEESE_WALL);
    KvGen::mice_of(terrain, s.want);
    return s;
}

// The side whose random mice may stand in column x, or -1.
int side_of_column(int x) {
    // Excluded columns are tested before the bands, so they get no random mice even where a band
    // covers them.
    if (std::find(KvGen::NO_MICE.begin(), KvGen::NO_MICE.end(), x) != KvGen::NO_MICE.end())
        return -1;
    if (x <= KvGen::BLUE_BAND) return KvBoard::TEAM_BLUE;
    if (x >= KvGen::RED_BAND) return KvBoard::TEAM_RED;
    return -1;
}

// Decides one cell of the random pass; its draws are part of the board's identity.
void decide_cell(KvBoard& b, KvPrng& rng, const Settings& s, int x, int y,
                 std::array<int, 2>& placed) {
    if (x == 0 || x == KvBoard::W - 1) {
        b.put(x, y, KvBoard::EMPTY);
        return;
    }
    if (in(s.pillars, x)) {
        // With a phase of 1 the cheese falls on rows 2, 5 and 8.
        b.put(x, y, (y + s.phase) % 3 == 0 ? KvBoard::CHEESE : KvBoard::EMPTY);
        return;
    }
    if (x == KvGen::WALL) {
        b.put(x, y, s.gap_row(y) ? KvBoard::EMPTY : KvBoard::CHEESE);
        return;
    }
    // A column already at the cheese limit skips this draw altogether, so the order of the two
    // tests matters to all later cells.
    if (b.cheese_in_col(x) < s.cheese_wall && rng.next() > 1.0 - s.p_cheese) {
        b.put(x, y, KvBoard::CHEESE);
        return;
    }
    // Drawn before the placement rules are checked; testing them first would save draws and shift
    // the rest of the sequence.
    if (!(rng.next() > 1.0 - KvGen::P_MOUSE)) return;
    const int side = side_of_column(x);
    if (side < 0) return;
    if (placed[static_cast<size_t>(side)] >= s.want[static_cast<size_t>(side)]) return;
    if (b.mice_in_col(x, side) >= 2) return;
    const int cell = KvBoard::cell_of(side);
    // The random pass puts at most one mouse of a side in a row and two in a column; fill_missing
    // does not apply these limits.
    for (int cx = 0; cx < KvBoard::W; ++cx)
        if (b.at(cx, y) == cell) return;
    b.put(x, y, cell);
    placed[static_cast<size_t>(side)] += 1;
}

// The mice the random pass could not place, in the band's free cells from the
// home side and from the bottom up.
void fill_missing(KvBoard& b, int side, int missing) {
    if (missing <= 0) return;
    std::vector<KvCell> free_cells;
    for (int k = 0; k < KvGen::BAND_W; ++k) {
        const int x = side == KvBoard::TEAM_BLUE ? KvGen::BLUE_BAND - k : KvGen::RED_BAND + k;
        for (int y = KvBoard::H - 1; y >= 0; --y)
            if (b.at(x, y) == KvBoard::EMPTY) free_cells.push_back({x, y});
    }
    if (static_cast<int>(free_cells.size()) < missing)
        KvLog::errorf("KvGen: only %d free cells for %d missing mice",
                      static_cast<int>(free_cells.size()), missing);
    const int n = std::min(missing, static_cast<int>(free_cells.size()));
    for (int i = 0; i < n; ++i)
        b.put(free_cells[static_cast<size_t>(i)].x, free_cells[static_cast<size_t>(i)].y,
              KvBoard::cell_of(side));
}

// Every third empty cell in a row down a shiftable column becomes cheese.
void break_empty_runs(KvBoard& b) {
    for (int x = 1; x <= KvBoard::W - 2; ++x) {
        int run = 0;
        for (int y = 0; y < KvBoard::H; ++y) {
            if (b.at(x, y) != KvBoard::EMPTY) {
                run = 0;
                continue;
            }
            // Counting restarts after each cheese placed, so seven empty cells from row 0 get
            // cheese at rows 2 and 5, and no three in a row stay empty.
            if (++run == 3) {
                b.put(x, y, KvBoard::CHEESE);
                run = 0;
            }
        }
    }
}
} // namespace

bool KvGen::mice_of(const Json& obj, std::array<int, 2>& out) {
    const Json& m = KvJson::get(obj, "mice");
    // out is left as it was here, so callers put their defaults in it beforehand.
    if (!m.is_array() || m.size() < 2) return false;
    out = {static_cast<int>(KvJson::as_int_clamped(m[0], KvBoard::MICE, 0, 1000)),
           static_cast<int>(KvJson::as_int_clamped(m[1], KvBoard::MICE, 0, 1000))};
    return true;
}

KvBoard KvGen::generate(KvPrng& rng, const Terrain& terrain) {
    const Settings s = read_terrain(terrain);
    KvBoard b;
    std::array<int, 2> placed{0, 0};
    std::vector<int> xs(KvBoard::W), ys(KvBoard::H);
    for (int i = 0; i < KvBoard::W; ++i) xs[static_cast<size_t>(i)] = i;
    for (int i = 0; i < KvBoard::H; ++i) ys[static_cast<size_t>(i)] = i;
    // Both shuffles use up draws before any cell is decided, columns first; the same row order
    // then serves for each column.
    rng.shuffle(xs);
    rng.shuffle(ys);
    for (int x : xs)
        for (int y : ys) decide_cell(b, rng, s, x, y, placed);
    for (int side = 0; side < 2; ++side)
        fill_missing(b, side,
                     s.want[static_cast<size_t>(side)] - placed[static_cast<size_t>(side)]);
    // Runs last because cheese added earlier would take free cells that the missing mice need.
    break_empty_runs(b);
    return b;
}
