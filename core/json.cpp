/*
 * Parses and writes JSON without exceptions and turns loosely typed values into C++ ones, giving
 * the caller's default where a value does not fit. The keyed readers first look the member up,
 * then hand the result to the matching converter; a failed lookup yields a shared null, which no
 * converter accepts, so the default comes out by the same path as for a wrong type.
 */
#include "core/json.h"

#include <cmath>

namespace {
// Whether arrays and objects nest deeper than max anywhere in the text; brackets
// inside strings do not count.
bool nests_deeper(const std::string& text, int max) {
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            // Steps over the escaped character, so the quote in \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}
} // namespace

Json KvJson::parse(const std::string& text, bool* ok) {
    // Deep nesting is refused before parsing: copying or freeing such a value
    // recurses once per level and would overflow the stack.
    if (nests_deeper(text, MAX_DEPTH)) {
        if (ok) *ok = false;
        return Json(Json::value_t::discarded);
    }
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    Json v = Json::parse(text, nullptr, false);
    if (ok) *ok = !v.is_discarded();
    return v;
}

std::string KvJson::dump(const Json& v, int indent) {
    return v.dump(indent, ' ', false, Json::error_handler_t::replace);
}

int64_t KvJson::as_int(const Json& v, int64_t def, int64_t lo, int64_t hi) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) {
            uint64_t u = v.get<uint64_t>();
            // Tested before the cast, which would otherwise turn a value above INT64_MAX negative.
            if (u > static_cast<uint64_t>(INT64_MAX)) return def;
            int64_t i = static_cast<int64_t>(u);
            return (i < lo || i > hi) ? def : i;
        }
        int64_t i = v.get<int64_t>();
        return (i < lo || i > hi) ? def : i;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d)) return def;
        // Truncated before the range test, so 5.9 with hi = 5 gives 5, not def.
        d = std::trunc(d);
        // -2^63 and 2^63 are exact as doubles; only what lies between converts.
        if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) return def;
        const int64_t i = static_cast<int64_t>(d);
        return (i < lo || i > hi) ? def : i;
    }
    return def;
}

int64_t KvJson::as_int_clamped(const Json& v, int64_t def, int64_t lo, int64_t hi) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) {
            uint64_t u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(hi)) return hi;
            int64_t i = static_cast<int64_t>(u);
            return i < lo ? lo : i;
        }
        int64_t i = v.get<int64_t>();
        return i < lo ? lo : (i > hi ? hi : i);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Only NaN has no place in the range; an infinity falls through to lo or hi.
        if (std::isnan(d)) return def;
        d = std::trunc(d);
        if (d <= static_cast<double>(lo)) return lo;
        // For hi near INT64_MAX the double rounds up to 2^63, so >= returns hi before a cast that
        // would overflow.
        if (d >= static_cast<double>(hi)) return hi;
        return static_cast<int64_t>(d);
    }
    return def;
}

double KvJson::as_real(const Json& v, double def) {
    if (!v.is_number()) return def;
    double d = v.get<double>();
    return std::isfinite(d) ? d : def;
}

bool KvJson::as_bool(const Json& v, bool def) {
    return v.is_boolean() ? v.get<bool>() : def;
}

std::string KvJson::as_text(const Json& v, const std::string& def) {
    return v.is_string() ? v.get<std::string>() : def;
}

const Json& KvJson::get(const Json& obj, const char* key) {
    // Static, so the reference stays valid after the return; a found member is instead a reference
    // into obj and lives only as long as it does.
    static const Json null_value;
    if (!obj.is_object()) return null_value;
    auto it = obj.find(key);
    return it == obj.end() ? null_value : *it;
}

int64_t KvJson::get_int(const Json& obj, const char* key, int64_t def) {
    return as_int(get(obj, key), def);
}
double KvJson::get_real(const Json& obj, const char* key, double def) {
    return as_real(get(obj, key), def);
}
bool KvJson::get_bool(const Json& obj, const char* key, bool def) {
    return as_bool(get(obj, key), def);
}
std::string KvJson::get_text(const Json& obj, const char* key, const std::string& def) {
    return as_text(get(obj, key), def);
}
bool KvJson::has(const Json& obj, const char* key) {
    return obj.is_object() && obj.contains(key);
}
