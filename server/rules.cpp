/*
 * Passes rule questions straight to the core classes, adding only a std::string copy of the grade
 * name, so rules change there.
 */
#include "server/rules.h"

#include "core/grades.h"
#include "core/quick.h"

double ServerRules::quick_gap_s() {
    return KvQuick::SERVER_GAP_S;
}

bool ServerRules::quick_valid(const Json& i) {
    return KvQuick::valid(i);
}

NameCheck ServerRules::check_name(const std::string& text) {
    return KvNames::check(text);
}

std::string ServerRules::grade_name(int64_t points) {
    return std::string(KvGrades::of(points).name);
}
