// Utf8: code-point level helpers over UTF-8 text.
//
// Counting, decoding and encoding code points, and upper-casing one code point
// (Latin, Latin-1 and Latin Extended-A, Greek and Cyrillic basics: the letters
// the game's French, English and Spanish texts use). Malformed bytes decode as
// U+FFFD, one per bad byte, so a damaged text never stops drawing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Utf8 {
  public:
    static std::vector<uint32_t> decode(std::string_view text);
    // Decodes into `out` (cleared first), keeping its capacity.
    static void decode_into(std::string_view text, std::vector<uint32_t>& out);
    static std::string encode(const std::vector<uint32_t>& cps, size_t from = 0,
                              size_t count = SIZE_MAX);
    static void append(std::string& out, uint32_t cp);
    static size_t count(std::string_view text);
    static uint32_t upper(uint32_t cp);
    static std::string to_upper(std::string_view text);
};
