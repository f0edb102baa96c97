// The catalogue reader: escapes, multi-line texts, what a lookup keeps, and damaged files.
#include <gtest/gtest.h>

#include <string>

#include "core/log.h"
#include "services/po_catalog.h"

namespace {

// On a failing row `text` is empty, so those rows also check that unquote hands back nothing after
// an error instead of the part it had already read.
struct Quoted {
    const char* label;
    std::string quoted;
    bool ok;
    std::string text;
    // GoogleTest finds this by argument-dependent lookup and prints the label as the parameter,
    // instead of a dump of the struct's bytes.
    friend void PrintTo(const Quoted& q, std::ostream* os) { *os << q.label; }
};

class PoUnquote : public ::testing::TestWithParam<Quoted> {};

TEST_P(PoUnquote, ResolvesTheUsualEscapes) {
    const Quoted& c = GetParam();
    // `ok` starts as the opposite of the expected result, so a row fails if unquote returns
    // without writing the flag.
    bool ok = !c.ok;
    EXPECT_EQ(PoCatalog::unquote(c.quoted, ok), c.text);
    EXPECT_EQ(ok, c.ok);
}

// In octal_hex, \101 is 65 ('A') and \x42 is 66 ('B'). In ends_in_escape the last quote belongs to
// the escape, so the text has no closing quote and must fail like an unterminated one.
INSTANTIATE_TEST_SUITE_P(Cases, PoUnquote,
                         ::testing::Values(Quoted{"plain", "\"Bonjour\"", true, "Bonjour"},
                                           Quoted{"empty", "\"\"", true, ""},
                                           Quoted{"newline_tab", R"("a\nb\tc")", true, "a\nb\tc"},
                                           Quoted{"quote_backslash", R"("dit \"oui\" \\ non")",
                                                  true, "dit \"oui\" \\ non"},
                                           Quoted{"octal_hex", R"("\101\x42")", true, "AB"},
                                           Quoted{"utf8_kept", "\"Opérateur …\"", true,
                                                  "Opérateur …"},
                                           Quoted{"surrounding_space", "  \"x\"  ", true, "x"},
                                           Quoted{"unterminated", "\"abc", false, ""},
                                           Quoted{"bare_quote_inside", R"("a"b")", false, ""},
                                           Quoted{"ends_in_escape", R"("abc\")", false, ""},
                                           Quoted{"unknown_escape", R"("\q")", false, ""},
                                           Quoted{"hex_without_digits", R"("\xZ")", false, ""},
                                           Quoted{"not_quoted", "Bonjour", false, ""}));

TEST(PoCatalog, QuoteRoundTrips) {
    const std::string text = "L’« équipe »\n\t\"100 %\" \\ fin";
    bool ok = false;
    EXPECT_EQ(PoCatalog::unquote(PoCatalog::quote(text), ok), text);
    EXPECT_TRUE(ok);
}

const char* CATALOGUE = R"PO(# Une traduction.
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

#: core/tutorial.cpp:53
msgid "HAUT"
msgstr "UP"

#. several lines join into one text
msgid ""
"Glisse la colonne "
"vers le %s."
msgstr "Slide the column "
"%s."

#, fuzzy
msgid "Bien joué !"
msgstr "Nice one!"

msgctxt "menu"
msgid "Jouer"
msgstr "Play (menu)"

msgid "%d pièce"
msgid_plural "%d pièces"
msgstr[0] "%d coin"
msgstr[1] "%d coins"

msgid "Pas traduit"
msgstr ""
msgid "Sans ligne vide"
msgstr "No blank line"

#~ msgid "Ancien"
#~ msgstr "Old"
)PO";

TEST(PoCatalog, ParsesEveryEntryWithItsFields) {
    KvLog::Capture log;
    const auto entries = PoCatalog::parse(CATALOGUE, "en.po");
    // The header counts as an entry with an empty msgid, and the `#~` pair does not count. "Sans
    // ligne vide" is the eighth: a new msgid closes the entry before it even without a blank line.
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[0].msgid, "");
    EXPECT_EQ(entries[2].msgid, "Glisse la colonne vers le %s.");
    EXPECT_EQ(entries[2].msgstr.at(0), "Slide the column %s.");
    EXPECT_TRUE(entries[3].fuzzy);
    EXPECT_TRUE(entries[4].has_context);
    EXPECT_EQ(entries[4].msgctxt, "menu");
    EXPECT_EQ(entries[5].msgid_plural, "%d pièces");
    EXPECT_EQ(entries[5].msgstr.size(), 2u);
    EXPECT_EQ(entries[7].msgid, "Sans ligne vide");
    EXPECT_EQ(entries[1].line, 7);
    EXPECT_TRUE(log.lines().empty());
}

TEST(PoCatalog, TableKeepsOnlyPlainTranslatedEntries) {
    const PoTable table = PoCatalog::read_table(CATALOGUE);
    // Of the eight parsed entries, the header, the fuzzy one, the one with a context, the plural
    // one and the untranslated one are left out, which leaves three.
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.at("HAUT"), "UP");
    EXPECT_EQ(table.at("Glisse la colonne vers le %s."), "Slide the column %s.");
    EXPECT_EQ(table.at("Sans ligne vide"), "No blank line");
    for (const char* dropped : {"", "Bien joué !", "Jouer", "%d pièce", "Pas traduit", "Ancien"})
        EXPECT_EQ(table.count(dropped), 0u) << dropped;
}

// Reading picks up again after each damaged spot, so the good entries on both sides survive. The
// last entry ends its lines with \r\n, which checks that the carriage return does not count as
// text after the closing quote.
TEST(PoCatalog, AMalformedLineCostsOnlyItsEntry) {
    KvLog::Capture log;
    const PoTable table = PoCatalog::read_table("msgid \"Un\"\nmsgstr \"One\"\n\n"
                                                "msgid \"Deux\nmsgstr \"Two\"\n\n"
                                                "bonjour\n"
                                                "msgstr \"orphelin\"\n\n"
                                                "\"perdu\"\n"
                                                "msgid \"Sans traduction\"\n\n"
                                                "msgid \"Trois\"\r\nmsgstr \"Three\"\r\n",
                                                "es.po");
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at("Un"), "One");
    EXPECT_EQ(table.at("Trois"), "Three");
    EXPECT_TRUE(log.contains("PoCatalog: es.po line 4: bad quoted text")) << log.lines().size();
    EXPECT_TRUE(log.contains("line 7: unknown keyword"));
    EXPECT_TRUE(log.contains("line 8: msgstr without msgid"));
    EXPECT_TRUE(log.contains("line 10: text outside an entry"));
    EXPECT_TRUE(log.contains("line 11: entry without msgstr"));
}

TEST(PoCatalog, BinaryGarbageNeverCrashes) {
    KvLog::Capture log;
    std::string junk;
    // 7919 is odd, so the product modulo 256 runs through all 256 byte values before repeating.
    // The 4096 bytes therefore hold each value 16 times, with zero bytes, quotes and line feeds
    // among them.
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919) % 256);
    // The input stops right after a backslash inside an open quote, so an escape reader that
    // fetched the next character unchecked would run past the end.
    junk += "\nmsgid \"a\\";
    EXPECT_TRUE(PoCatalog::read_table(junk).empty());
}

} // namespace
