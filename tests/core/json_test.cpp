// Reading outside JSON: nesting no real file reaches is refused before it can
// exhaust the stack, and whole numbers convert without overflow.
#include <gtest/gtest.h>

#include <string>

#include "core/json.h"

namespace {
// Wraps inner in depth pairs of brackets: nested(2, "x") gives "[[x]]".
std::string nested(int depth, const std::string& inner = "") {
    return std::string(static_cast<size_t>(depth), '[') + inner +
           std::string(static_cast<size_t>(depth), ']');
}
} // namespace

TEST(KvJsonParse, NestingBeyondTheLimitIsADamagedText) {
    // The limit itself is still accepted and one level more is refused. Brackets inside a text are
    // plain characters, so a depth check has to follow quotes and escapes.
    const struct Case {
        const char* what;
        std::string text;
        bool ok;
    } cases[] = {
        {"at the limit", nested(KvJson::MAX_DEPTH), true},
        {"one past the limit", nested(KvJson::MAX_DEPTH + 1), false},
        {"tens of thousands deep", "{\"a\": " + nested(100000) + "}", false},
        {"objects count as arrays do", std::string(300, '{'), false},
        {"unclosed past the limit", std::string(100000, '['), false},
        {"brackets inside a text do not nest", "{\"a\": \"" + std::string(5000, '[') + "\"}", true},
        {"an escaped quote keeps the text open", "[\"\\\"" + std::string(5000, '{') + "\"]", true},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so the test fails if parse leaves it
        // unwritten.
        bool ok = !c.ok;
        const Json v = KvJson::parse(c.text, &ok);
        EXPECT_EQ(ok, c.ok) << c.what;
        EXPECT_EQ(v.is_discarded(), !c.ok) << c.what;
    }
}

TEST(KvJsonNumbers, WholeNumbersAcrossTheFullRange) {
    // A double can hold 2^63 but not INT64_MAX, so the upper limit has to refuse 2^63 itself,
    // while -2^63 fits exactly. Fractions are cut toward zero: -2.9 gives -2.
    const struct Case {
        Json v;
        int64_t want;
    } cases[] = {
        {Json(INT64_MAX), INT64_MAX},
        {Json(INT64_MIN), INT64_MIN},
        {Json(-9223372036854775808.0), INT64_MIN},
        // 2^63 does not fit: the default.
        {Json(9223372036854775808.0), -1},
        {Json(1e300), -1},
        {Json(-2.9), -2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KvJson::as_int(c.v, -1, INT64_MIN, INT64_MAX), c.want) << c.v.dump();
}
