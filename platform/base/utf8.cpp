/*
 * Turns UTF-8 bytes into code points and back, and upper-cases text by way of both. decode_into
 * does the parsing for decode, count and to_upper, and append does the writing for encode and
 * to_upper, so the rules for bad input live in those two. Both put U+FFFD in place of a surrogate
 * or a value past U+10FFFF.
 */
#include "platform/base/utf8.h"

void Utf8::decode_into(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const uint8_t c = uint8_t(s[i]);
        uint32_t cp = 0xFFFD;
        int len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6 || (c >> 4) == 0xE || (c >> 3) == 0x1E) {
            len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
            uint32_t v = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
            bool ok = i + size_t(len) <= n;
            for (int k = 1; ok && k < len; ++k) {
                const uint8_t cc = uint8_t(s[i + size_t(k)]);
                if ((cc >> 6) != 0x2) ok = false;
                v = (v << 6) | (cc & 0x3F);
            }
            // The smallest value that needs this length. C0 80 gives v = 0, below 0x80, so the
            // overlong form is refused.
            const uint32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
            if (ok && v >= least && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                cp = v;
            } else {
                // Steps over the lead byte alone, so the bytes after it are read afresh: E2 41
                // gives U+FFFD, then 'A'.
                len = 1;
            }
        }
        out.push_back(cp);
        i += size_t(len);
    }
}

std::vector<uint32_t> Utf8::decode(std::string_view text) {
    std::vector<uint32_t> out;
    decode_into(text, out);
    return out;
}

void Utf8::append(std::string& out, uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        // U+00E9 gives C3 (0xC0 | 3), then A9 (0x80 | 0x29).
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string Utf8::encode(const std::vector<uint32_t>& cps, size_t from, size_t count) {
    std::string out;
    // Testing i - from avoids from + count, which would overflow with the default count of
    // SIZE_MAX. A from past the end gives an empty string.
    for (size_t i = from; i < cps.size() && i - from < count; ++i) append(out, cps[i]);
    return out;
}

size_t Utf8::count(std::string_view text) {
    // Counted through the decoder, so bad bytes count as it decodes them; its buffer is kept,
    // so labels counting their lines on every draw allocate nothing.
    thread_local std::vector<uint32_t> cps;
    decode_into(text, cps);
    return cps.size();
}

uint32_t Utf8::upper(uint32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c < 0x80) return c;
    if (c == 0xB5) return 0x39C;
    if (c == 0xFF) return 0x178;
    // 0xF7 is the division sign, which has no upper case though it sits among the letters.
    if ((c >= 0xE0 && c <= 0xFE) && c != 0xF7) return c - 32;
    // Latin Extended-A: pairs upper/lower, with the odd runs where the lower is even.
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131) return 'I';
        if (c == 0x17F) return 'S';
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c % 2 == 0) ? c - 1 : c;
        if (c == 0x138 || c == 0x149) return c;
        return (c % 2 == 1) ? c - 1 : c;
    }
    // Final sigma, 0x3C2, is left as it is: 32 below it no letter is assigned.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

std::string Utf8::to_upper(std::string_view text) {
    std::string out;
    for (uint32_t cp : decode(text)) append(out, upper(cp));
    return out;
}
