/*
 * Draws first names from a packaged pool, gives each roster slot its key, and tidies and vets
 * typed names. Text is walked one code point at a time by a single helper, which the tidying,
 * counting, folding and squeezing build on. The banned list and the name under check go through
 * the same folding and squeezing, so the two sides compare like with like; a change to either step
 * affects both. The pool and the banned set each sit in a process-wide cache that the loaders
 * replace and the reset clears.
 */
#include "core/names.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <limits>

#include "core/packaged.h"
#include "core/prng.h"

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;
constexpr std::string_view WHO = "KvNames";

// Calls f(code point) for each character of text; an invalid sequence is
// passed as U+FFFD.
template <typename F>
void each_char(std::string_view text, F&& f) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t len = static_cast<int32_t>(
        std::min<size_t>(text.size(), static_cast<size_t>(std::numeric_limits<int32_t>::max())));
    int32_t i = 0;
    while (i < len) {
        UChar32 c;
        U8_NEXT(s, i, len, c);
        f(c < 0 ? REPLACEMENT : static_cast<char32_t>(c));
    }
}

void append_utf8(std::string& out, char32_t c) {
    uint8_t buf[U8_MAX_LENGTH];
    int32_t n = 0;
    U8_APPEND_UNSAFE(buf, n, static_cast<UChar32>(c));
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

size_t char_count(std::string_view text) {
    size_t n = 0;
    each_char(text, [&](char32_t) { ++n; });
    return n;
}

char32_t lower(char32_t c) {
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

const std::string_view* fold_of(const KvNames::Fold* table, size_t size, char32_t c) {
    for (size_t i = 0; i < size; ++i)
        if (table[i].from == c) return &table[i].to;
    return nullptr;
}

const std::string_view* accent_of(char32_t c) {
    return fold_of(KvNames::ACCENTS, std::size(KvNames::ACCENTS), c);
}

const std::string_view* leet_of(char32_t c) {
    return fold_of(KvNames::LEET, std::size(KvNames::LEET), c);
}

// Whether the full lower-case and upper-case forms of c differ, so that "ß"
// (upper-case "SS") counts as a letter like "é" does.
bool case_forms_differ(char32_t c) {
    // ICU's string functions take UTF-16, so c is first encoded as one or two units. "ß" gives
    // "SS" against "ß", two units against one, and so differs.
    UChar one[U16_MAX_LENGTH];
    int32_t len = 0;
    U16_APPEND_UNSAFE(one, len, static_cast<UChar32>(c));
    UChar up[16], low[16];
    UErrorCode up_err = U_ZERO_ERROR, low_err = U_ZERO_ERROR;
    const int32_t nu = u_strToUpper(up, 16, one, len, "", &up_err);
    const int32_t nl = u_strToLower(low, 16, one, len, "", &low_err);
    // Falls back to the one-to-one case mappings when a full form fails or does not fit.
    if (U_FAILURE(up_err) || U_FAILURE(low_err) || nu > 16 || nl > 16) {
        const UChar32 u = static_cast<UChar32>(c);
        return u_tolower(u) != u_toupper(u);
    }
    return nu != nl || !std::equal(up, up + nu, low);
}

bool is_letter(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    // A character without case forms, such as a CJK ideograph, fails this test and the accent
    // lookup, so it is not a letter here.
    if (case_forms_differ(c)) return true;
    return accent_of(lower(c)) != nullptr;
}

bool is_allowed(char32_t c) {
    if (c >= '0' && c <= '9') return true;
    // The c < 128 test must precede the cast: U+0120 cut to one byte would be 0x20 and pass as a
    // space.
    if (c < 128 && KvNames::ALLOWED_SIGNS.find(static_cast<char>(c)) != std::string_view::npos)
        return true;
    return is_letter(c);
}

std::vector<std::string> pool_from(const Json& doc) {
    std::vector<std::string> names;
    if (doc.is_object()) {
        const Json& list = KvJson::get(doc, "prenoms");
        if (list.is_array())
            for (const Json& v : list)
                if (v.is_string() && !v.get_ref<const std::string&>().empty())
                    names.push_back(v.get<std::string>());
    }
    // Keeps the pool non-empty, which the draw relies on: it picks an index below the pool's size.
    if (names.empty()) names = {"Marcel", "Simone", "Lucien"};
    return names;
}

std::unordered_set<std::string> banned_from(const Json& doc) {
    std::unordered_set<std::string> set;
    if (!doc.is_object()) return set;
    for (const char* lang : {"fr", "en", "es"}) {
        const Json& list = KvJson::get(doc, lang);
        if (!list.is_array()) continue;
        for (const Json& entry : list) {
            if (!entry.is_string()) continue;
            for (const std::string& word : KvNames::words_of(entry.get_ref<const std::string&>())) {
                set.insert(word);
                std::string sq = KvNames::squeeze(word);
                // Words hold only a..z, so the "~" keeps squeezed forms apart from plain ones. The
                // minimum of four keeps short forms out: "boo" would squeeze to "bo" and also
                // match that word.
                if (char_count(sq) >= 4) set.insert("~" + sq);
            }
        }
    }
    return set;
}

KvPackaged::Cache<std::vector<std::string>>& pool_cache() {
    static KvPackaged::Cache<std::vector<std::string>> c;
    return c;
}

KvPackaged::Cache<std::unordered_set<std::string>>& banned_cache() {
    static KvPackaged::Cache<std::unordered_set<std::string>> c;
    return c;
}

bool hits(const std::unordered_set<std::string>& set, const std::string& candidate) {
    // Exact match first, then the squeezed form: a listed "hello" is stored as "~helo" too, so
    // "heelllo" also hits.
    if (set.count(candidate)) return true;
    std::string sq = KvNames::squeeze(candidate);
    return char_count(sq) >= 4 && set.count("~" + sq) > 0;
}

// The integer after "std": an optional sign and at least one digit.
bool std_digits(std::string_view key, std::string_view& digits, bool& negative) {
    if (key.substr(0, KvNames::STD.size()) != KvNames::STD) return false;
    std::string_view rest = key.substr(KvNames::STD.size());
    negative = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty()) return false;
    for (char c : rest)
        if (c < '0' || c > '9') return false;
    digits = rest;
    return true;
}

} // namespace

const std::vector<std::string>& KvNames::pool() {
    return pool_cache().get(
        [] { return pool_from(KvPackaged::read(POOL_PATH, WHO).value_or(Json())); });
}

std::vector<std::string> KvNames::draw(int64_t seed, int n) {
    std::vector<std::string> out;
    if (n <= 0) return out;
    const std::vector<std::string>& all = pool();
    KvPrng rng = KvPrng::make(seed);
    std::vector<std::string> left;
    out.reserve(static_cast<size_t>(n));
    while (out.size() < static_cast<size_t>(n)) {
        // Starts over with a full copy once each name is used: a pool of 3 and n = 5 gives the
        // three names, then two from the new copy.
        if (left.empty()) left = all;
        size_t i = static_cast<size_t>(rng.below(static_cast<int64_t>(left.size())));
        out.push_back(std::move(left[i]));
        // Erasing keeps the order of the rest; a swap with the last element would change which
        // names a seed gives.
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return out;
}

std::vector<std::string> KvNames::member_keys(const Json& roster, int n) {
    std::vector<std::string> keys;
    int k = 0;
    for (int i = 0; i < n; ++i) {
        std::string value(STD);
        // A slot past the end of the roster, or a roster that is no array, keeps STD and becomes a
        // standard operator.
        if (roster.is_array() && static_cast<size_t>(i) < roster.size()) {
            const Json& v = roster[static_cast<size_t>(i)];
            value = v.is_string() ? v.get<std::string>() : KvJson::dump(v);
        }
        // k counts standard slots, not positions: "std", "abc", "std" gives "std1", "abc", "std2".
        if (value.empty() || value == STD)
            keys.push_back(std::string(STD) + std::to_string(++k));
        else
            keys.push_back(value);
    }
    return keys;
}

bool KvNames::is_std(std::string_view key) {
    std::string_view digits;
    bool negative;
    return std_digits(key, digits, negative);
}

int64_t KvNames::std_index(std::string_view key) {
    std::string_view digits;
    bool negative;
    if (!std_digits(key, digits, negative)) return 0;
    // Accumulate toward the sign so INT64_MIN is reachable; saturate on overflow.
    constexpr int64_t LO = std::numeric_limits<int64_t>::min();
    constexpr int64_t HI = std::numeric_limits<int64_t>::max();
    int64_t v = 0;
    for (char c : digits) {
        int d = c - '0';
        if (negative) {
            if (v < (LO + d) / 10) return LO;
            v = v * 10 - d;
        } else {
            // Tests before multiplying, as signed overflow is undefined. With v =
            // 922337203685477580 a digit 7 still fits and gives INT64_MAX, while 8 returns HI.
            if (v > (HI - d) / 10) return HI;
            v = v * 10 + d;
        }
    }
    return v;
}

std::string KvNames::tidy(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    each_char(text, [&](char32_t c) {
        if (c < 32 || c == 127) c = ' ';
        // Drops leading spaces and repeats, so "  Jean   Paul " becomes "Jean Paul " and the trim
        // below removes the last space. Comparing one byte is enough, since the bytes of a longer
        // UTF-8 character are all 0x80 or above.
        if (c == ' ' && (out.empty() || out.back() == ' ')) return;
        append_utf8(out, c);
    });
    size_t a = 0, b = out.size();
    while (a < b && static_cast<unsigned char>(out[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(out[b - 1]) <= ' ') --b;
    return out.substr(a, b - a);
}

NameCheck KvNames::check(std::string_view text) {
    NameCheck r;
    r.name = tidy(text);
    bool signs_ok = true;
    size_t count = 0;
    each_char(r.name, [&](char32_t c) {
        ++count;
        if (!is_allowed(c)) signs_ok = false;
    });
    // The first failure decides, so a name both too long and with a refused sign reports TOO_LONG.
    if (r.name.empty())
        r.why = EMPTY;
    else if (count > static_cast<size_t>(MAX_LEN))
        r.why = TOO_LONG;
    else if (!signs_ok)
        r.why = SIGNS;
    else if (is_banned(r.name))
        r.why = WORD;
    r.ok = r.why.empty();
    return r;
}

std::vector<std::string> KvNames::words_of(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    auto end_word = [&] {
        if (!word.empty()) words.push_back(std::move(word));
        word.clear();
    };
    each_char(text, [&](char32_t c) {
        // Lower-cased first because the accent table holds only lower-case letters: "É" becomes
        // "é", then "e".
        c = lower(c);
        const std::string_view* fold = accent_of(c);
        if (fold == nullptr) fold = leet_of(c);
        if (fold != nullptr) {
            // Every fold gives one letter of a..z or the pair "oe" / "ae".
            word += *fold;
        } else if (c >= 'a' && c <= 'z') {
            word += static_cast<char>(c);
        } else {
            // Anything else ends the word: "Jean-Paul" gives "jean" and "paul", while "M4rcel"
            // stays one word, "marcel".
            end_word();
        }
    });
    end_word();
    return words;
}

std::string KvNames::squeeze(std::string_view word) {
    std::string out;
    char32_t last = 0;
    bool first = true;
    each_char(word, [&](char32_t c) {
        if (!first && c == last) return;
        append_utf8(out, c);
        last = c;
        first = false;
    });
    return out;
}

bool KvNames::is_banned(std::string_view text) {
    std::vector<std::string> words = words_of(text);
    if (words.empty()) return false;
    const std::unordered_set<std::string>& set = banned();
    if (set.empty()) return false;
    std::string joined;
    for (const std::string& w : words) {
        if (hits(set, w)) return true;
        joined += w;
    }
    // Joining catches a word split by signs or spaces, as "ba.d" gives "ba" and "d", then "bad". A
    // single word was already tested in the loop.
    return words.size() >= 2 && hits(set, joined);
}

const std::unordered_set<std::string>& KvNames::banned() {
    // Without a value from the reader, a null document gives an empty set, and is_banned then
    // refuses nothing.
    return banned_cache().get(
        [] { return banned_from(KvPackaged::read(BANNED_PATH, WHO).value_or(Json())); });
}

void KvNames::load_pool_from(const std::string& path) {
    pool_cache().set(pool_from(KvPackaged::read_file(path, WHO).value_or(Json())));
}

void KvNames::load_banned_from(const std::string& path) {
    banned_cache().set(banned_from(KvPackaged::read_file(path, WHO).value_or(Json())));
}

void KvNames::reset_caches() {
    pool_cache().clear();
    banned_cache().clear();
}
