/*
 * Checks how KvGrades turns a number of points into a grade, the progress toward the next one, and
 * a "top percent" figure. Each table holds values on both sides of a limit as well as the ends of
 * the 64-bit range, where plain subtraction would overflow.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/grades.h"

TEST(KvGrades, Thresholds) {
    // A threshold belongs to the grade it opens: 949 is still Carton and 950 is Bronze. Negative
    // points stay in the lowest grade.
    struct Case {
        int64_t points;
        int index;
        std::string_view name;
    } cases[] = {
        {INT64_MIN, 0, "Carton"},  {-20, 0, "Carton"},        {0, 0, "Carton"},
        {949, 0, "Carton"},        {950, 1, "Bronze"},        {1000, 1, "Bronze"},
        {1099, 1, "Bronze"},       {1100, 2, "Argent"},       {1299, 2, "Argent"},
        {1300, 3, "Or"},           {1449, 3, "Or"},           {1450, 4, "Platine"},
        {1599, 4, "Platine"},      {1600, 5, "Diamant"},      {1799, 5, "Diamant"},
        {1800, 6, "Contremaître"}, {5000, 6, "Contremaître"}, {INT64_MAX, 6, "Contremaître"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KvGrades::index_of(c.points), c.index) << c.points << " points";
        EXPECT_EQ(KvGrades::of(c.points).name, c.name) << c.points << " points";
    }
    EXPECT_EQ(KvGrades::of(1000).color, "#CD8A4E");
    EXPECT_EQ(KvGrades::of(1800).color, "#E5484D");
}

TEST(KvGrades, ProgressAndPointsToNext) {
    // Progress is the share of the current grade already covered: 1000 lies 50 into the 150 points
    // from 950 to 1100. Below zero it stays at 0, though the distance still grows, so -20 needs
    // 970. For INT64_MIN that distance does not fit and is held at INT64_MAX. The top grade gives
    // 1, 0 and an empty next grade.
    struct Case {
        int64_t points;
        double progress;
        int64_t to_next;
        std::string_view next; // empty at the top grade
    } cases[] = {
        {1000, 50.0 / 150.0, 100, "Argent"},
        {950, 0.0, 150, "Argent"},
        {1099, 149.0 / 150.0, 1, "Argent"},
        {0, 0.0, 950, "Bronze"},
        {475, 0.5, 475, "Bronze"},
        {-20, 0.0, 970, "Bronze"},
        {INT64_MIN, 0.0, INT64_MAX, "Bronze"},
        {1700, 0.5, 100, "Contremaître"},
        {1800, 1.0, 0, ""},
        {2500, 1.0, 0, ""},
        {INT64_MAX, 1.0, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(KvGrades::progress(c.points), c.progress) << c.points << " points";
        EXPECT_EQ(KvGrades::to_next(c.points), c.to_next) << c.points << " points";
        GradeInfo next = KvGrades::next_of(c.points);
        EXPECT_EQ(next.name, c.next) << c.points << " points";
        EXPECT_EQ(next.empty(), c.next.empty()) << c.points << " points";
    }
}

TEST(KvGrades, TopPercent) {
    // The result is 100 minus the lower share, kept between 1 and 100, so 98 gives 2 while 99, 100
    // and anything above give 1.
    struct Case {
        int64_t lower;
        int top;
    } cases[] = {
        {0, 100}, {-5, 100}, {1, 99},        {50, 50},         {98, 2},
        {99, 1},  {100, 1},  {INT64_MAX, 1}, {INT64_MIN, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KvGrades::top_percent(c.lower), c.top) << "lower " << c.lower;
}
