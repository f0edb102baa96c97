/*
 * Checks quick-chat indexes, turns them into phrase texts or face names, and decides whether
 * enough time has passed to send again.
 */
#include "core/quick.h"

#include <cmath>

bool KvQuick::valid(const Json& value) {
    if (value.is_number_unsigned()) return value.get<uint64_t>() < static_cast<uint64_t>(count());
    if (value.is_number_integer()) {
        int64_t i = value.get<int64_t>();
        return i >= 0 && i < count();
    }
    if (value.is_number_float()) {
        double d = value.get<double>();
        // A whole float counts as an index: 3.0 passes, 3.5 does not.
        return std::isfinite(d) && d == std::trunc(d) && d >= 0.0 && d < count();
    }
    return false;
}

std::string KvQuick::phrase(int i) {
    if (i < 0 || i >= static_cast<int>(PHRASES.size())) return std::string();
    return std::string(PHRASES[static_cast<size_t>(i)].text);
}

std::string KvQuick::face(int i) {
    if (!is_face(i)) return std::string();
    // Faces follow the eight phrases, so 8 is FACES[0] and 13 is FACES[5].
    return std::string(FACES[static_cast<size_t>(i - 8)]);
}

bool KvQuick::may_send(double last, double now, double gap) {
    return last < 0.0 || now - last >= gap;
}
