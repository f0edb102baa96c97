// CliArgs: what the command-line tools share to read their arguments.
//
// The tools run on the model alone (kv_core), so this stays a header of their own.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdlib>

class CliArgs {
  public:
    // Reads a whole decimal number that fills s; false (out unchanged) otherwise.
    static bool parse_int(const char* s, int64_t& out) {
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(s, &end, 10);
        if (errno != 0 || end == s || *end != '\0') return false;
        out = v;
        return true;
    }
};
