// KvNames: first names of the standard operators and the check of names players type.
//
// The player's crew has up to ten standard operators, keyed "std1" to "std10",
// whose first names are drawn once per install from the packaged pool by a
// seeded generator, so one seed always gives the same names. `member_keys`
// turns a team roster into the key of each slot. `tidy` and `check` clean and
// vet a name typed for the player or for an operator: length, allowed signs
// and the packaged banned words, matched through accent and look-alike folding.
//
// Text is UTF-8 and counted in Unicode code points; a letter is decided from
// Unicode case data. The pool and the banned set are read once, on first use,
// and kept for the process (safe to read from several threads); tests may
// point them at other files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/json.h"

// NameCheck: what `check` says of a typed name.
struct NameCheck {
    bool ok = false;
    std::string name; // the tidied name, in every case
    std::string why;  // empty when ok, else EMPTY, TOO_LONG, SIGNS or WORD
};

class KvNames {
  public:
    static constexpr const char* POOL_PATH = "data/prenoms.json";
    static constexpr const char* BANNED_PATH = "data/mots-interdits.json";
    static constexpr int MAX_LEN = 20;
    static constexpr int STD_MAX = 10;
    static constexpr std::string_view STD = "std";
    static constexpr std::string_view EMPTY = "vide";
    static constexpr std::string_view TOO_LONG = "long";
    static constexpr std::string_view SIGNS = "signes";
    static constexpr std::string_view WORD = "mot";
    static constexpr std::string_view ALLOWED_SIGNS = " -'._";

    struct Fold {
        char32_t from;
        std::string_view to;
    };
    static constexpr Fold ACCENTS[29] = {
        {U'à', "a"}, {U'á', "a"}, {U'â', "a"}, {U'ã', "a"},  {U'ä', "a"},  {U'å', "a"},
        {U'ç', "c"}, {U'è', "e"}, {U'é', "e"}, {U'ê', "e"},  {U'ë', "e"},  {U'ì', "i"},
        {U'í', "i"}, {U'î', "i"}, {U'ï', "i"}, {U'ñ', "n"},  {U'ò', "o"},  {U'ó', "o"},
        {U'ô', "o"}, {U'õ', "o"}, {U'ö', "o"}, {U'ù', "u"},  {U'ú', "u"},  {U'û', "u"},
        {U'ü', "u"}, {U'ý', "y"}, {U'ÿ', "y"}, {U'œ', "oe"}, {U'æ', "ae"},
    };
    // Look-alike signs and the letter each stands for.
    static constexpr Fold LEET[12] = {
        {U'0', "o"}, {U'1', "i"}, {U'3', "e"}, {U'4', "a"}, {U'5', "s"}, {U'7', "t"},
        {U'8', "b"}, {U'@', "a"}, {U'$', "s"}, {U'!', "i"}, {U'|', "i"}, {U'€', "e"},
    };

    // The first-name pool, in file order; never empty.
    static const std::vector<std::string>& pool();
    // n first names, without repetition until the pool is used up.
    static std::vector<std::string> draw(int64_t seed, int n = STD_MAX);
    // The member key of each of n slots: "std1", "std2", ... for standard
    // operators ("std" or an empty text in the roster), the recruit id otherwise.
    static std::vector<std::string> member_keys(const Json& roster, int n);
    // "std" followed by an integer (digits with an optional sign).
    static bool is_std(std::string_view key);
    // The integer of a standard key (saturated to the int64 range), else 0.
    static int64_t std_index(std::string_view key);

    // Control characters become spaces, runs of spaces shrink to one, both
    // ends are trimmed. Invalid UTF-8 becomes U+FFFD, which `check` refuses.
    static std::string tidy(std::string_view text);
    static NameCheck check(std::string_view text);
    static bool is_banned(std::string_view text);
    // The text's words, lower-cased and folded through ACCENTS and LEET to a..z.
    static std::vector<std::string> words_of(std::string_view text);
    // Every run of one repeated character becomes a single character.
    static std::string squeeze(std::string_view word);
    // The banned words, plus "~" and the squeezed form of each word of four
    // squeezed characters or more.
    static const std::unordered_set<std::string>& banned();

    // Tests: read the pool or the banned words from this file instead of the
    // packaged one (same fallbacks), or go back to the packaged files.
    static void load_pool_from(const std::string& path);
    static void load_banned_from(const std::string& path);
    static void reset_caches();
};
