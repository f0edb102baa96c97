/*
 * Finds the grade of a rating by scanning the grade table, then derives the next grade, the
 * progress and the missing points from that same lookup. The scan keeps the last match, so the
 * table's lower bounds must stay in ascending order.
 */
#include "core/grades.h"

#include <algorithm>
#include <limits>

int KvGrades::index_of(int64_t points) {
    int index = 0;
    for (size_t i = 0; i < GRADES.size(); ++i)
        if (GRADES[i].from <= points) index = static_cast<int>(i);
    return index;
}

const GradeInfo& KvGrades::of(int64_t points) {
    return GRADES[static_cast<size_t>(index_of(points))];
}

GradeInfo KvGrades::next_of(int64_t points) {
    size_t next = static_cast<size_t>(index_of(points)) + 1;
    return next < GRADES.size() ? GRADES[next] : GradeInfo{};
}

double KvGrades::progress(int64_t points) {
    GradeInfo next = next_of(points);
    if (next.empty()) return 1.0;
    const GradeInfo& here = of(points);
    // For example, 1025 lies between 950 and 1100, so 75 / 150 gives 0.5; a negative rating counts
    // in the first grade and clamps to 0.
    double p = (static_cast<double>(points) - static_cast<double>(here.from)) /
               static_cast<double>(next.from - here.from);
    return std::clamp(p, 0.0, 1.0);
}

int64_t KvGrades::to_next(int64_t points) {
    GradeInfo next = next_of(points);
    if (next.empty() || points >= next.from) return 0;
    // Unsigned difference: exact even for the most negative ratings.
    uint64_t gap = static_cast<uint64_t>(next.from) - static_cast<uint64_t>(points);
    return static_cast<int64_t>(
        std::min<uint64_t>(gap, static_cast<uint64_t>(std::numeric_limits<int64_t>::max())));
}

int KvGrades::top_percent(int64_t lower) {
    return static_cast<int>(100 - std::clamp<int64_t>(lower, 0, 99));
}
