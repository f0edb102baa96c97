/*
 * Pins down the random generator and the boards built from it. KvGen::generate draws from the
 * KvPrng it is given, so the order and number of draws decide the board: one draw more or less
 * changes each value after it. The tests therefore check exact outputs and draw counts first, then
 * whole boards, then rules that hold over many seeds and with odd terrain settings. Tests that
 * compare two boards give each its own generator made from the same seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "core/gen.h"
#include "core/log.h"
#include "core/prng.h"
#include "test_support.h"

TEST(KvPrng, ReferenceOutputs) {
    struct Case {
        int64_t seed;
        std::vector<double> want;
    } cases[] = {
        {0, {0.26642920868471265, 0.0003297457005828619, 0.2232720274478197}},
        {1, {0.6270739405881613, 0.002735721180215478, 0.5274470399599522}},
        {-1, {0.8964226141106337}},
        {4294967295ll, {0.8964226141106337}},
    };
    for (const auto& c : cases) {
        KvPrng r = KvPrng::make(c.seed);
        // Compared bit for bit, not within a tolerance: a tiny difference could tip a later choice
        // and give another board for the same seed.
        for (double w : c.want) EXPECT_EQ(r.next(), w) << "seed " << c.seed;
    }
    KvPrng r = KvPrng::make(1);
    std::vector<int64_t> got;
    for (int i = 0; i < 5; ++i) got.push_back(r.below(100));
    // below(100) follows the outputs above: 0.627 gives 62, 0.0027 gives 0 and 0.527 gives 52.
    EXPECT_EQ(got, (std::vector<int64_t>{62, 0, 52, 98, 96}));
}

TEST(KvPrng, SeedsKeepTheirLowBits) {
    // Only the low 32 bits are kept: -1 and 4294967295 share one state, and 2^32 + 5 becomes 5.
    KvPrng a = KvPrng::make(-1), b = KvPrng::make(4294967295ll), c = KvPrng::make((1ll << 32) + 5);
    EXPECT_EQ(a.a, b.a);
    EXPECT_EQ(c.a, 5u);
}

// The state a is compared instead of the shuffled order, since it shows how many draws were taken.
// Five elements take four draws, and lists of one or none must leave the state alone.
TEST(KvPrng, ShuffleDrawCount) {
    KvPrng r = KvPrng::make(7), ref = KvPrng::make(7);
    std::vector<int> one{1}, empty;
    r.shuffle(one);
    r.shuffle(empty);
    EXPECT_EQ(r.a, ref.a) << "empty and one-element lists draw nothing";
    std::vector<int> five{1, 2, 3, 4, 5};
    r.shuffle(five);
    for (int i = 0; i < 4; ++i) ref.next();
    EXPECT_EQ(r.a, ref.a) << "a list of n takes n - 1 draws";
}

TEST(KvGen, SeedOneBoard) {
    KvPrng rng = KvPrng::make(1);
    KvBoard b = KvGen::generate(rng);
    std::vector<std::string> want{".##b.##.##..r#.", "....b..#..r#...", "....#..#...r...",
                                  ".######.####r#.", "...b.#.#..##...", "...#.b.#..###..",
                                  ".##.###.##..##.", "..####.#..r.#..", "..##b#.#...r#..",
                                  ".#.#.b#.######."};
    EXPECT_EQ(rows_of(b), want);
    EXPECT_EQ(b.count(0), 6);
    EXPECT_EQ(b.count(1), 6);
    // 14 + 9 shuffle draws plus the cell draws: 138 in all.
    KvPrng count = KvPrng::make(1);
    int n = 0;
    // Steps a second generator from the same seed until its state meets the one generate left
    // behind; the steps are the draws used. The limit ends the loop if the states never meet.
    while (count.a != rng.a && n < 1000) {
        count.next();
        ++n;
    }
    EXPECT_EQ(n, 138);
}

// The 15 columns and 10 rows are shuffled one after the other from one generator, so the order of
// the rows also depends on the 14 draws the columns took.
TEST(KvGen, ShuffleOrderOfSeedOne) {
    KvPrng rng = KvPrng::make(1);
    std::vector<int> xs(15), ys(10);
    for (int i = 0; i < 15; ++i) xs[static_cast<size_t>(i)] = i;
    for (int i = 0; i < 10; ++i) ys[static_cast<size_t>(i)] = i;
    rng.shuffle(xs);
    rng.shuffle(ys);
    EXPECT_EQ(xs, (std::vector<int>{3, 4, 13, 1, 12, 7, 14, 8, 5, 2, 10, 11, 6, 0, 9}));
    EXPECT_EQ(ys, (std::vector<int>{4, 5, 6, 8, 7, 9, 0, 3, 1, 2}));
}

TEST(KvGen, SecondPassFillsBottomOfColumnFive) {
    KvPrng rng = KvPrng::make(14);
    KvBoard b = KvGen::generate(rng);
    EXPECT_EQ(b.count(KvBoard::TEAM_BLUE), 6);
    EXPECT_EQ(b.at(5, 9), KvBoard::BLUE);
    // With five blue mice wanted no second pass runs: the random pass placed five,
    // and that bottom cell is the only difference.
    KvPrng five = KvPrng::make(14);
    KvBoard c = KvGen::generate(five, Json{{"mice", {5, 6}}});
    EXPECT_EQ(c.at(5, 9), KvBoard::EMPTY);
    c.put(5, 9, KvBoard::BLUE);
    EXPECT_EQ(c, b);
}

TEST(KvGen, WallGaps) {
    struct Case {
        int gaps;
        // Open rows lie three apart from row 0, and the count is held between one and four: 0
        // still opens row 0, and 9 opens no more than 0, 3, 6 and 9.
        std::vector<int> open;
    } cases[] = {{4, {0, 3, 6, 9}}, {2, {0, 3}}, {0, {0}}, {9, {0, 3, 6, 9}}, {1, {0}}};
    for (const auto& c : cases) {
        KvPrng rng = KvPrng::make(3);
        KvBoard b = KvGen::generate(rng, Json{{"wall_gaps", c.gaps}});
        for (int y = 0; y < 10; ++y) {
            bool open = std::find(c.open.begin(), c.open.end(), y) != c.open.end();
            // Column 7's gap rows are isolated empty cells, so the run breaker never fills them.
            EXPECT_EQ(b.at(KvGen::WALL, y), open ? KvBoard::EMPTY : KvBoard::CHEESE)
                << "gaps " << c.gaps << " row " << y;
        }
    }
}

TEST(KvGen, InvariantsOverManySeeds) {
    // Negative seeds are included because they are valid too and wrap to 32 bits.
    for (int64_t seed = -50; seed < 300; ++seed) {
        KvPrng rng = KvPrng::make(seed);
        KvBoard b = KvGen::generate(rng);
        // Columns 0 and 14 are left out because they are wholly empty, as checked below;
        // everywhere else a run of three empty cells is ruled out.
        for (int x = 1; x <= 13; ++x)
            for (int y = 0; y + 2 < 10; ++y)
                ASSERT_FALSE(b.at(x, y) == 0 && b.at(x, y + 1) == 0 && b.at(x, y + 2) == 0)
                    << "seed " << seed << " column " << x << " has three empty cells at " << y;
        // Cell values below BLUE are empty or cheese, so this says that no mouse starts in the
        // edge columns or in the three middle ones.
        for (int x : {0, 6, 7, 8, 14})
            for (int y = 0; y < 10; ++y) ASSERT_LT(b.at(x, y), KvBoard::BLUE) << "seed " << seed;
        for (int y = 0; y < 10; ++y) {
            ASSERT_EQ(b.at(0, y), 0);
            ASSERT_EQ(b.at(14, y), 0);
        }
    }
}

TEST(KvGen, ShortSecondPassLogs) {
    KvLog::Capture cap;
    KvPrng rng = KvPrng::make(1);
    // Sixty blue mice cannot be placed, which forces the second pass to run out of cells and log
    // it.
    KvBoard b = KvGen::generate(rng, Json{{"mice", {60, 6}}});
    ASSERT_EQ(cap.lines().size(), 1u);
    int free_cells = -1, missing = -1;
    ASSERT_EQ(std::sscanf(cap.lines()[0].c_str(), "KvGen: only %d free cells for %d missing mice",
                          &free_cells, &missing),
              2)
        << cap.lines()[0];
    // sscanf stops checking after its last number, so the line is built again from the two values
    // to compare the ending as well.
    EXPECT_EQ(cap.lines()[0], "KvGen: only " + std::to_string(free_cells) + " free cells for " +
                                  std::to_string(missing) + " missing mice");
    EXPECT_LT(free_cells, missing);
    // Every listed cell got a mouse: the random pass's placed ones plus the free cells.
    EXPECT_EQ(b.count(KvBoard::TEAM_BLUE), 60 - missing + free_cells);
    EXPECT_LT(b.count(KvBoard::TEAM_BLUE), 60);
}

TEST(KvGen, MalformedTerrainFallsBack) {
    // Wrong types, a null, and numbers too large for an integer, all in one terrain; generate must
    // still return a board. The only value checked is the red count, where -4 becomes 0.
    Json bad = {{"pillars", "nope"},  {"p_cheese", "x"},      {"wall_gaps", 1e300},
                {"mice", {1e19, -4}}, {"pillar_phase", -7.9}, {"cheese_wall", nullptr}};
    KvLog::Capture cap;
    KvPrng rng = KvPrng::make(9);
    KvBoard b = KvGen::generate(rng, bad);
    EXPECT_EQ(b.count(KvBoard::TEAM_RED), 0);
}

TEST(KvGen, PillarPhaseKeepsItsValueModuloThree) {
    // However large the stored phase, the board is the one its number gives.
    const struct Case {
        Json phase;
        // The remainder is never negative: -1000001 gives 1. A fraction is cut toward zero first,
        // so -7.9 becomes -7 and gives 2. The largest unsigned value gives 0, while clamping it to
        // INT64_MAX would give 1.
        int same_as;
    } cases[] = {
        {Json(1000002), 0},
        {Json(-1000001), 1},
        {Json(3000000001.0), 1},
        {Json(INT64_MAX), 1},
        {Json(18446744073709551615ull), 0},
        {Json(-7.9), 2},
    };
    for (const auto& c : cases) {
        KvPrng a = KvPrng::make(4);
        KvPrng b = KvPrng::make(4);
        const KvBoard got = KvGen::generate(a, Json{{"pillar_phase", c.phase}});
        // Both boards start from seed 4, so the phase is the only thing that can make them differ.
        const KvBoard want = KvGen::generate(b, Json{{"pillar_phase", c.same_as}});
        EXPECT_EQ(got, want) << "phase " << c.phase.dump();
    }
}
