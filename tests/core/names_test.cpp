/*
 * Tests the rules for player names and the two word files behind them. A name goes through
 * KvNames::check, which tidies it and then tests for empty, length, signs and banned words in that
 * order; the banned test folds the text into plain words with words_of and squeeze before it looks
 * them up. The name pool and the banned set are loaded once and cached for the whole process, so
 * tests that load other files run in fixtures that reset the caches afterwards. The last tests
 * cover the data root, first use from threads, and the packaged lists.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <unistd.h>

#include "core/names.h"

namespace {

// Built from the source folder, so the files are found whatever directory the tests run in.
std::string fixture(const std::string& name) {
    return std::string(KV_SOURCE_DIR) + "/tests/core/fixtures/names/" + name;
}

// The names the pool falls back to when its file is absent, damaged or holds no usable name.
const std::vector<std::string> FALLBACK{"Marcel", "Simone", "Lucien"};

// Checks against the small banned file that holds "pirate", "Crâne", "zob" and
// "mar duro", so the rules are tested apart from the packaged list.
class NamesPirate : public ::testing::Test {
  protected:
    void SetUp() override { KvNames::load_banned_from(fixture("mots-pirate.json")); }
    // Without this the small list would stay cached and later tests would check against it instead
    // of the packaged one.
    void TearDown() override { KvNames::reset_caches(); }
};

// Each of these tests loads or resets the files itself, so only the clean-up is shared.
class NamesFiles : public ::testing::Test {
  protected:
    void TearDown() override { KvNames::reset_caches(); }
};

} // namespace

TEST(KvNames, Tidy) {
    // Control characters count as blanks, a run of blanks becomes one space, and both ends are
    // trimmed. The case with a zero byte gives its length, since the text would otherwise end at
    // that byte.
    struct Case {
        std::string text, want;
    } cases[] = {
        {"  Jean \t  Paul  ", "Jean Paul"},
        {"Jean", "Jean"},
        {"\x01Jean\x1f", "Jean"},
        {"Jean\x7fPaul", "Jean Paul"},
        {std::string("Jean\0Paul", 9), "Jean Paul"},
        {"Jean\n\r\nPaul", "Jean Paul"},
        {"  \t\x01\x7f ", ""},
        {"", ""},
        {"Zoé  Lou", "Zoé Lou"},
        // Invalid UTF-8 is replaced, so the tidied name is always valid text.
        {"Jo\xffy", "Jo\xef\xbf\xbdy"},
        {"Jo\xc3", "Jo\xef\xbf\xbd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KvNames::tidy(c.text), c.want) << "tidy of [" << c.text << "]";
}

TEST_F(NamesPirate, Check) {
    const std::string e20(20, 'e'), e21(21, 'e');
    // Twenty characters but forty bytes, so a limit counted in bytes would refuse it.
    std::string acc20, acc21; // "é" twice as many bytes as characters
    for (int i = 0; i < 20; ++i) acc20 += "é";
    acc21 = acc20 + "é";
    // The reasons come in a fixed order, and the first that applies wins: "vide", "long",
    // "signes", "mot". The tidied name is returned even when it is refused. Damaged bytes turn
    // into replacement characters, which then fail as signs.
    struct Case {
        std::string text;
        std::string why; // empty: accepted
        std::string name;
    } cases[] = {
        {"  Jean \t  Paul  ", "", "Jean Paul"},
        {" \t\x01\x1f\x7f  ", "vide", ""},
        {"", "vide", ""},
        // Length counts characters of the tidied name.
        {e20, "", e20},
        {"  " + e20 + "  ", "", e20},
        {e21, "long", e21},
        {acc20, "", acc20},
        {acc21, "long", acc21},
        // Length is checked before signs.
        {"Capitaine Crochet !!!!!!!", "long", "Capitaine Crochet !!!!!!!"},
        {"Jean-Luc O'Neil", "", "Jean-Luc O'Neil"},
        {"J.B._2000", "", "J.B._2000"},
        {"Zoé", "", "Zoé"},
        {"Nikolaï", "", "Nikolaï"},
        {"Дмитрий", "", "Дмитрий"},
        {"Νίκος", "", "Νίκος"},
        {"Արամ", "", "Արամ"},
        {"ÆLFRED Œdipe", "", "ÆLFRED Œdipe"},
        // Letters whose upper-case form is longer than one character.
        {"Strauß", "", "Strauß"},
        {"ǰan", "", "ǰan"},
        {"李", "signes", "李"},
        {"Léo李", "signes", "Léo李"},
        {"Hé!", "signes", "Hé!"},
        {"Léo@", "signes", "Léo@"},
        {"Léo#1", "signes", "Léo#1"},
        {"Léo+", "signes", "Léo+"},
        {"Léo€", "signes", "Léo€"},
        {"Léo😀", "signes", "Léo😀"},
        {"Léo\xc2\xa0Max", "signes", "Léo\xc2\xa0Max"}, // no-break space
        {"٣", "signes", "٣"},                           // a digit outside 0..9
        {"Jo\xffy", "signes", "Jo\xef\xbf\xbdy"},
        {"\xc0\xaf", "signes", "\xef\xbf\xbd\xef\xbf\xbd"},                     // overlong "/"
        {"Jo\xed\xa0\x80", "signes", "Jo\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}, // surrogate
        // Signs are checked before words.
        {"p!rate", "signes", "p!rate"},
        {"Le pirate", "mot", "Le pirate"},
        {"pi rate", "mot", "pi rate"},
    };
    for (const auto& c : cases) {
        NameCheck r = KvNames::check(c.text);
        EXPECT_EQ(r.ok, c.why.empty()) << "check of [" << c.text << "]";
        EXPECT_EQ(r.why, c.why) << "check of [" << c.text << "]";
        EXPECT_EQ(r.name, c.name) << "check of [" << c.text << "]";
    }
}

// A text is banned if one of its words is, or if all its words joined are. "pir2ate" splits at the
// 2 into "pir" and "ate", which join to "pirate"; "Jean pi rate" joins to "jeanpirate" and passes.
TEST_F(NamesPirate, BannedWords) {
    struct Case {
        std::string text;
        bool banned;
    } cases[] = {
        {"pirate", true},
        {"P1r4te", true},
        {"piiirate", true},
        {"PIRATE", true},
        {"Pïràte", true},
        {"pi rate", true}, // all words joined
        {"pi.rate", true}, // a sign ends a word too
        {"pi\xffrate", true},
        {"Le pirate", true},
        {"p!r@te", true}, // look-alikes fold even though check refuses the signs
        {"pirates", false},
        {"pi-rat", false},
        {"Jean pi rate", false}, // only the whole text is joined, not part of it
        {"pir2ate", true},       // a digit outside the look-alikes splits, then joins
        // Three letters: matched only exactly, doubling escapes the squeeze.
        {"zob", true},
        {"ZOB", true},
        {"z0b", true},
        {"zzoobb", false},
        {"zoob", false},
        // Accents in the file fold like those typed.
        {"Crâne", true},
        {"crane", true},
        {"craaaane", true},
        // Every word of an entry is banned by itself.
        {"mar", true},
        {"duuuro", true},
        {"mardur", false},
        // Keys other than "fr", "en" and "es" are ignored.
        {"vilain", false},
        {"", false},
        {"...", false},
        {"Marcel", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KvNames::is_banned(c.text), c.banned) << "is_banned of [" << c.text << "]";
}

TEST_F(NamesPirate, BannedSet) {
    // A "~" marks the form matched after squeezing. Words of three letters get no such entry,
    // which is why "zzoobb" passes although it squeezes to "zob". Accents are folded on loading,
    // and "mar duro" becomes two separate words.
    std::unordered_set<std::string> want{"pirate", "~pirate", "crane", "~crane",
                                         "zob",    "mar",     "duro",  "~duro"};
    EXPECT_EQ(KvNames::banned(), want);
}

TEST(KvNames, WordsOf) {
    using W = std::vector<std::string>;
    // Look-alikes become letters (1 is i, 3 is e, 0 is o, $ is s), and accents and ligatures are
    // folded. Whatever has no Latin letter to fold to ends the word: 2, 6 and 9 split "a2b6c9d"
    // into four, the last letter of "Ærø" drops out, and a Cyrillic word leaves nothing.
    struct Case {
        std::string text;
        W want;
    } cases[] = {
        {"P1r4te", {"pirate"}},
        {"L'ŒUF dur", {"l", "oeuf", "dur"}},
        {"Ærø", {"aer"}},
        {"Ça va", {"ca", "va"}},
        {"h3ll0 w0rld", {"hello", "world"}},
        {"$up€r|", {"superi"}},
        {"a2b6c9d", {"a", "b", "c", "d"}},
        {"Дима Léo", {"leo"}},
        {"  ", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(KvNames::words_of(c.text), c.want) << c.text;
}

TEST(KvNames, Squeeze) {
    // Only neighbours that are equal are merged, so "abab" stays. The work is done by character:
    // the two bytes of "é" differ, and merging equal bytes would leave "ééé" unchanged.
    struct Case {
        std::string word, want;
    } cases[] = {
        {"piiirate", "pirate"}, {"aabbcc", "abc"}, {"abab", "abab"}, {"", ""},
        {"ééé", "é"},           {"a", "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(KvNames::squeeze(c.word), c.want) << c.word;
}

TEST(KvNames, MemberKeys) {
    using K = std::vector<std::string>;
    // The result has exactly n keys. In the first case "std" and "" take the next free numbers,
    // std1 and std2, "r7" keeps its place, the second "std" becomes std3, and std4 fills the
    // missing fifth place. A longer roster is cut, and one that is no list counts as empty.
    struct Case {
        Json roster;
        int n;
        K want;
    } cases[] = {
        {Json::array({"std", "r7", "", "std"}), 5, {"std1", "r7", "std2", "std3", "std4"}},
        {Json::array(), 3, {"std1", "std2", "std3"}},
        {Json::array({"r1", "r2", "r3"}), 2, {"r1", "r2"}},
        {Json::array({"r1", "std"}), 0, {}},
        {Json::object(), 2, {"std1", "std2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KvNames::member_keys(c.roster, c.n), c.want) << KvJson::dump(c.roster);
}

TEST(KvNames, StandardKeys) {
    // After "std" a whole number must follow, with an optional sign and leading zeros. A number
    // too large is held at the end of the 64-bit range instead of wrapping, and a key that is not
    // standard gives 0.
    struct Case {
        std::string key;
        bool is_std;
        int64_t index;
    } cases[] = {
        {"std3", true, 3},
        {"std10", true, 10},
        {"std+4", true, 4},
        {"std-2", true, -2},
        {"std007", true, 7},
        {"std99999999999999999999", true, INT64_MAX},
        {"std-99999999999999999999", true, INT64_MIN},
        {"std", false, 0},
        {"stdx", false, 0},
        {"std3x", false, 0},
        {"std-", false, 0},
        {"std 3", false, 0},
        {"r7", false, 0},
        {"STD3", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KvNames::is_std(c.key), c.is_std) << c.key;
        EXPECT_EQ(KvNames::std_index(c.key), c.index) << c.key;
    }
}

TEST_F(NamesFiles, FallbackPoolDraw) {
    KvNames::load_pool_from(fixture("absent.json"));
    EXPECT_EQ(KvNames::pool(), FALLBACK);
    // Ten names are drawn by default. Each group of three is the whole pool in a new order, so a
    // name can come twice running where two groups meet, as Lucien does.
    EXPECT_EQ(KvNames::draw(1),
              (std::vector<std::string>{"Simone", "Marcel", "Lucien", "Lucien", "Simone", "Marcel",
                                        "Simone", "Lucien", "Marcel", "Lucien"}));
    // The same seed gives the same beginning whatever the count; zero or a negative count gives an
    // empty list.
    EXPECT_EQ(KvNames::draw(1, 4),
              (std::vector<std::string>{"Simone", "Marcel", "Lucien", "Lucien"}));
    EXPECT_TRUE(KvNames::draw(1, 0).empty());
    EXPECT_TRUE(KvNames::draw(1, -3).empty());
}

TEST_F(NamesFiles, PoolFiles) {
    struct Case {
        std::string file;
        std::vector<std::string> want;
    } cases[] = {
        {"prenoms-melange.json", {"Aline", "Bruno", "Céline"}},
        {"prenoms-inutilisables.json", FALLBACK},
        {"prenoms-liste.json", FALLBACK},
        {"prenoms-cle-absente.json", FALLBACK},
        {"casse.json", FALLBACK},
        {"absent.json", FALLBACK},
    };
    for (const auto& c : cases) {
        // The first file gives a pool of its own, so the cases after it also show that a failed
        // load brings the fallback back instead of keeping the earlier names.
        KvNames::load_pool_from(fixture(c.file));
        EXPECT_EQ(KvNames::pool(), c.want) << c.file;
    }
}

// A missing or damaged list, or one that is not an object, bans nothing: names are still accepted
// rather than all refused.
TEST_F(NamesFiles, BannedFilesThatBanNothing) {
    for (const char* file : {"absent.json", "casse.json", "mots-pas-objet.json"}) {
        KvNames::load_banned_from(fixture(file));
        EXPECT_TRUE(KvNames::banned().empty()) << file;
        EXPECT_TRUE(KvNames::check("pirate").ok) << file;
    }
}

TEST_F(NamesFiles, DrawUsesThePoolUpBeforeRepeating) {
    KvNames::load_pool_from(fixture("prenoms-melange.json"));
    std::vector<std::string> names = KvNames::draw(42, 7);
    // Must hold before the iterators below reach six elements in.
    ASSERT_EQ(names.size(), 7u);
    // Seven draws from three names make two full rounds and one name more; within a round no name
    // repeats.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.begin() + 3).size(), 3u);
    EXPECT_EQ(std::set<std::string>(names.begin() + 3, names.begin() + 6).size(), 3u);
    EXPECT_EQ(KvNames::draw(42, 7), names) << "one seed, one list of names";
}

TEST_F(NamesFiles, PackagedPathFollowsTheDataRoot) {
    namespace fs = std::filesystem;
    // The process number keeps test runs going on at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("kv-names-" + std::to_string(::getpid()));
    fs::create_directories(root / "data");
    std::ofstream(root / "data" / "prenoms.json") << R"({"prenoms": ["Odile"]})";
    const char* old = std::getenv("KORVANE_DATA");
    // Copied before the variable is changed; afterwards the old pointer serves only to tell set
    // from unset.
    std::string saved = old ? old : "";
    fs::path cwd = fs::current_path();

    ::setenv("KORVANE_DATA", root.c_str(), 1);
    // The pool is cached, so each change of root needs a reset before it can be seen.
    KvNames::reset_caches();
    EXPECT_EQ(KvNames::pool(), std::vector<std::string>{"Odile"}) << "under KORVANE_DATA";

    ::unsetenv("KORVANE_DATA");
    // With the variable unset the root is ".", so the file is now found through the current
    // folder.
    fs::current_path(root);
    KvNames::reset_caches();
    EXPECT_EQ(KvNames::pool(), std::vector<std::string>{"Odile"}) << "from the current directory";

    ::setenv("KORVANE_DATA", (root / "data").c_str(), 1);
    // The root now points one level too deep: the file would have to be at data/data/prenoms.json,
    // which does not exist.
    KvNames::reset_caches();
    EXPECT_EQ(KvNames::pool(), FALLBACK) << "no pool under that root";

    // Leaves the temporary folder before it is removed, so that the process does not stay in a
    // deleted directory.
    fs::current_path(cwd);
    if (old)
        ::setenv("KORVANE_DATA", saved.c_str(), 1);
    else
        ::unsetenv("KORVANE_DATA");
    fs::remove_all(root);
}

// The server checks names from several threads; the first use loads the files once.
TEST_F(NamesFiles, FirstUseFromSeveralThreads) {
    // Empties the caches so that the threads start with nothing loaded and can meet in the first
    // load of both files.
    KvNames::reset_caches();
    std::vector<NameCheck> got(4);
    std::vector<size_t> pool_sizes(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] {
            // Each thread writes only its own element, and the vectors are not resized while
            // threads run, so the test needs no lock of its own.
            got[i] = KvNames::check("Jean Paul");
            pool_sizes[i] = KvNames::pool().size();
        });
    // All threads must have ended before their results are read.
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(got[i].ok) << "thread " << i;
        EXPECT_EQ(pool_sizes[i], KvNames::pool().size()) << "thread " << i;
    }
}

// The packaged lists: big enough, and consistent with the rules. Failures name
// an index, never a banned word.
TEST_F(NamesFiles, PackagedFiles) {
    KvNames::reset_caches();
    const std::vector<std::string>& pool = KvNames::pool();
    EXPECT_GE(pool.size(), 200u);
    EXPECT_NE(pool, FALLBACK);
    // A set drops duplicates, so a smaller size means that a name is listed more than once.
    EXPECT_EQ(std::set<std::string>(pool.begin(), pool.end()).size(), pool.size())
        << "a first name is listed twice";
    for (const std::string& name : pool) {
        NameCheck r = KvNames::check(name);
        EXPECT_TRUE(r.ok) << name << " is refused: " << r.why;
        // Names in the pool must already be in the form check returns, with no spare blanks or
        // control characters.
        EXPECT_EQ(r.name, name) << name << " is not tidy";
    }

    EXPECT_GE(KvNames::banned().size(), 150u);
    // The list is read straight from its file, because banned() holds only the folded words and no
    // longer tells language or position.
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/" + KvNames::BANNED_PATH);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool ok = false;
    Json doc = KvJson::parse(text, &ok);
    // Stops here on a damaged file, as the lookups by language below need an object.
    ASSERT_TRUE(ok && doc.is_object());
    for (const char* lang : {"fr", "en", "es"}) {
        const Json& list = KvJson::get(doc, lang);
        ASSERT_TRUE(list.is_array()) << lang;
        EXPECT_GE(list.size(), 40u) << lang;
        for (size_t i = 0; i < list.size(); ++i) {
            // An entry of several words would ban each word alone.
            ASSERT_TRUE(list[i].is_string()) << lang << " entry " << i;
            EXPECT_EQ(KvNames::words_of(list[i].get<std::string>()).size(), 1u)
                << lang << " entry " << i << " is not one word";
            EXPECT_TRUE(KvNames::is_banned(list[i].get<std::string>()))
                << lang << " entry " << i << " is not banned";
        }
    }
}
