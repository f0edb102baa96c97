#include "server/input_checks.h"

#include <cmath>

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
    double d = KvJson::as_real(v, std::nan(""));
    if (!std::isfinite(d) || d != std::trunc(d)) return def;
    return KvJson::as_int(v, def, lo, hi);
}
