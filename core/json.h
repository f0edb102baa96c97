// KvJson: the JSON type of every stored or sent record, and conversions that never throw.
//
// Stored documents and server messages are outside input: a number may be a
// huge real, a text may stand where a number belongs, a key may be missing.
// Every reader goes through these helpers, which give the caller's default
// for anything that does not fit, and never overflow.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

using Json = nlohmann::ordered_json;

class KvJson {
  public:
    // Deepest nesting of arrays and objects that parse accepts; no real file comes near it.
    static constexpr int MAX_DEPTH = 256;

    // Parses text; on any error, or nesting deeper than MAX_DEPTH, returns a
    // discarded value and sets ok false.
    static Json parse(const std::string& text, bool* ok = nullptr);
    // Serialises without throwing (invalid UTF-8 is replaced).
    static std::string dump(const Json& v, int indent = -1);

    static bool is_number(const Json& v) { return v.is_number(); }
    // A whole number by truncation; non-numbers, non-finite reals and values
    // outside [lo, hi] give def (out-of-range values are not clamped).
    static int64_t as_int(const Json& v, int64_t def = 0, int64_t lo = INT64_MIN / 2,
                          int64_t hi = INT64_MAX / 2);
    // Like as_int, but a number outside [lo, hi] is clamped into it.
    static int64_t as_int_clamped(const Json& v, int64_t def, int64_t lo, int64_t hi);
    static double as_real(const Json& v, double def = 0.0);
    static bool as_bool(const Json& v, bool def = false);
    static std::string as_text(const Json& v, const std::string& def = "");

    // Member lookups: a missing key or a non-object gives def.
    static const Json& get(const Json& obj, const char* key);
    static int64_t get_int(const Json& obj, const char* key, int64_t def = 0);
    static double get_real(const Json& obj, const char* key, double def = 0.0);
    static bool get_bool(const Json& obj, const char* key, bool def = false);
    static std::string get_text(const Json& obj, const char* key, const std::string& def = "");
    static bool has(const Json& obj, const char* key);
};
