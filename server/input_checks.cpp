/*
 * Passes names, quick-chat indices and grades to the shared game model, and measures JSON from
 * outside with loops instead of recursion. The text scan needs no parse, so it can run before one;
 * the value walk keeps its own stack. No state is kept between calls.
 */
#include "server/input_checks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/grades.h"
#include "core/quick.h"

double ServerInputChecks::quick_gap_s() {
    return KvQuick::SERVER_GAP_S;
}

bool ServerInputChecks::quick_valid(const Json& i) {
    return KvQuick::valid(i);
}

NameCheck ServerInputChecks::check_name(const std::string& text) {
    return KvNames::check(text);
}

std::string ServerInputChecks::grade_name(int64_t points) {
    return std::string(KvGrades::of(points).name);
}

int64_t ServerInputChecks::whole(const Json& v, int64_t def, int64_t lo, int64_t hi) {
    if (!v.is_number()) return def;
    // A NaN fallback fails the finite test below, so a number that cannot be read ends as def.
    double d = KvJson::as_real(v, std::nan(""));
    if (!std::isfinite(d) || d != std::trunc(d)) return def;
    return KvJson::as_int(v, def, lo, hi);
}

int ServerInputChecks::text_depth(const std::string& text) {
    int depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            // In "a\"[" the escaped quote does not close the string, so the bracket after it is
            // not counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"')
            in_string = true;
        else if (c == '[' || c == '{')
            deepest = std::max(deepest, ++depth);
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    return deepest;
}

int ServerInputChecks::value_depth(const Json& v) {
    std::vector<std::pair<const Json*, int>> todo{{&v, 0}};
    int deepest = 0;
    while (!todo.empty()) {
        auto [j, d] = todo.back();
        todo.pop_back();
        if (!j->is_structured()) continue;
        // A plain number is 0 deep, [] is 1 and [[1]] is 2.
        deepest = std::max(deepest, d + 1);
        for (const Json& child : *j) todo.emplace_back(&child, d + 1);
    }
    return deepest;
}

bool ServerInputChecks::storable(const Json& v) {
    // Depth is tested first, so dump is never given a value nested beyond the limit.
    if (value_depth(v) > STORED_DEPTH_MAX) return false;
    return KvJson::dump(v).size() <= STORED_SIZE_MAX;
}
