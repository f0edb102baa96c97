// Translation: lookups, the format operator, plurals in three languages, pairs, guests, start-up.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/data_path.h"
#include "core/log.h"
#include "save_fixture.h"
#include "services/t.h"

namespace {

// Checks the T translation calls against small in-memory tables, so the expected texts do not
// depend on the packaged translations. The Translations fixture installs a reader over its files
// map, drops the cached tables with T::reload and starts in French, where the key is itself the
// shown text; tests then switch language with T::use. The reader, the language and the tables sit
// behind static calls and outlive a test, so the fixture puts them back afterwards. The
// FormatOperator cases need no table and call T::format directly.
const std::map<std::string, std::string> TABLES = {{"data/i18n/en.po", R"(msgid "HAUT"
msgstr "UP"

msgid "Glisse la colonne pointée vers le %s : un opérateur tombe."
msgstr "Slide the highlighted column %s: an operator drops."

msgid "%d pièce"
msgstr "%d coin"

msgid "%d pièces"
msgstr "%d coins"

msgid "Opérateur %s"
msgstr "Operator %s"

msgid "Réduction de 100 %"
msgstr "100% off"

msgid "Deux %s"
msgstr "%s and %s, %d times, 100%%"
)"},
                                                   {"data/i18n/es.po", R"(msgid "HAUT"
msgstr "ARRIBA"

msgid "%d pièce"
msgstr "%d moneda"

msgid "%d pièces"
msgstr "%d monedas"
)"}};

// Tables from memory, a fresh save folder, French and no device language.
class Translations : public SaveFolder {
  protected:
    // The reader looks in this copy at call time, so a test may edit or erase an entry after
    // SetUp. T notices only when it reads that table again.
    std::map<std::string, std::string> files = TABLES;
    // set_reader returns the reader it replaces; this one is kept for TearDown.
    KvData::Reader _old;

    void SetUp() override {
        SaveFolder::SetUp();
        _old = KvData::set_reader([this](const std::string& rel, std::string& text) {
            auto it = files.find(rel);
            // An unknown path answers false, as a file that cannot be read would.
            if (it == files.end()) return false;
            text = it->second;
            return true;
        });
        // Must follow the reader swap: a table cached through the earlier reader would otherwise
        // still answer the lookups.
        T::reload();
        T::set_device_locale("");
        T::use("fr");
    }
    void TearDown() override {
        // The installed lambda holds this, so it has to be gone before the fixture is destroyed.
        // The reload then drops what was read through it.
        KvData::set_reader(_old);
        T::reload();
        T::use("fr");
        SaveFolder::TearDown();
    }
};

TEST_F(Translations, FrenchShowsTheKeyAndAMissingEntryFallsBackToIt) {
    EXPECT_EQ(T::t("HAUT"), "HAUT");
    T::use("en");
    EXPECT_EQ(T::t("HAUT"), "UP");
    EXPECT_EQ(T::t("Pas dans la table"), "Pas dans la table");
    EXPECT_EQ(T::t(""), "");
    T::use("es");
    EXPECT_EQ(T::t("HAUT"), "ARRIBA");
    // The Spanish table lacks this key, so the French text comes back. T::t does not format, which
    // is why %s is still there.
    EXPECT_EQ(T::t("Opérateur %s"), "Opérateur %s");
}

struct Plural {
    const char* lang;
    int64_t count;
    std::string text;
};

// French takes the singular for 0, 1 and -1, while English and Spanish take the plural for 0.
// German has no table here, so the French texts show, yet 0 gives "0 pièces": the plural form
// follows the language code and not the language of the text found.
TEST_F(Translations, PluralsFollowEachLanguagesRule) {
    const Plural cases[] = {
        {"fr", 0, "0 pièce"},   {"fr", 1, "1 pièce"},   {"fr", 2, "2 pièces"},
        {"fr", -1, "-1 pièce"}, {"en", 0, "0 coins"},   {"en", 1, "1 coin"},
        {"en", 2, "2 coins"},   {"es", 0, "0 monedas"}, {"es", 1, "1 moneda"},
        {"es", 7, "7 monedas"}, {"de", 0, "0 pièces"},  {"de", 1, "1 pièce"},
    };
    for (const Plural& c : cases) {
        T::use(c.lang);
        EXPECT_EQ(T::n(c.count, "%d pièce", "%d pièces"), c.text) << c.lang << " " << c.count;
    }
    T::use("fr");
    EXPECT_TRUE(T::one(0));
    T::use("en");
    EXPECT_FALSE(T::one(0));
}

struct Formatted {
    const char* label;
    std::string text;
    Json args;
    std::string out;
    // GoogleTest finds this by argument-dependent lookup and prints the label for a parameter
    // instead of its raw bytes.
    friend void PrintTo(const Formatted& f, std::ostream* os) { *os << f.label; }
};

class FormatOperator : public ::testing::TestWithParam<Formatted> {};

TEST_P(FormatOperator, FillsWhatItCanAndNeverReadsPastTheArguments) {
    EXPECT_EQ(T::format(GetParam().text, GetParam().args), GetParam().out);
}

// A placeholder without an argument stays as written, and surplus arguments are dropped. Unknown
// forms such as %5d are copied and not filled, even with an argument at hand. For %d, 3.7 is cut
// to 3, but 1e300 does not fit a 64-bit integer and is shown as a real. A bare Json(3) counts as a
// list of one.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatOperator,
    ::testing::Values(
        Formatted{"text_and_number", "%s a %d pièces", Json::array({"Léa", 3}), "Léa a 3 pièces"},
        Formatted{"percent", "100 %% sûr", Json::array(), "100 % sûr"},
        Formatted{"missing_arguments", "%s et %s, %d fois", Json::array({"a"}), "a et %s, %d fois"},
        Formatted{"no_arguments", "%d%s", Json::array(), "%d%s"},
        Formatted{"extra_arguments", "%s", Json::array({"a", "b", 1}), "a"},
        Formatted{"unknown_specifiers_kept", "%n %x %5d %", Json::array({1}), "%n %x %5d %"},
        Formatted{"lone_trailing_percent", "50 %", Json::array({1}), "50 %"},
        Formatted{"single_value", "+%d", Json(3), "+3"},
        Formatted{"real_for_d_truncates", "%d", Json::array({3.7}), "3"},
        Formatted{"huge_real_for_d", "%d", Json::array({1e300}), "1e+300"},
        Formatted{"text_for_d", "%d", Json::array({"douze"}), "douze"},
        Formatted{"number_for_s", "%s/%s/%s", Json::array({12, 1.5, true}), "12/1.5/true"},
        Formatted{"utf8_untouched", "« %s » …", Json::array({"é"}), "« é » …"}));

TEST_F(Translations, ATranslationAskingForMoreArgumentsShowsItsPlaceholders) {
    T::use("en");
    // Only the first %s has an argument. The other placeholders stay visible, while %% still
    // becomes a single sign.
    EXPECT_EQ(T::f("Deux %s", Json::array({"rouge"})), "rouge and %s, %d times, 100%");
    EXPECT_EQ(T::f("Opérateur %s", "12"), "Operator 12");
}

TEST_F(Translations, PairsRenderNestedPairsInTheCurrentLanguage) {
    const TextPair up = text_pair("HAUT");
    // A pair keeps the key and its arguments, not a finished text, so this same object can be
    // rendered in French and then in English.
    const TextPair line =
        text_pair("Glisse la colonne pointée vers le %s : un opérateur tombe.", Json::array({up}));
    EXPECT_EQ(T::pair(line), "Glisse la colonne pointée vers le HAUT : un opérateur tombe.");
    T::use("en");
    EXPECT_EQ(T::pair(up), "UP");
    EXPECT_EQ(T::pair(line), "Slide the highlighted column UP: an operator drops.");
    EXPECT_EQ(T::pair(text_pair("+%d", Json::array({3}))), "+3");
    // A percent sign in a pair without arguments is never formatted.
    EXPECT_EQ(T::pair(text_pair("Réduction de 100 %")), "100% off");
    // Both signs stay: without arguments the format step is skipped, where T::format with an empty
    // list would turn %% into one sign.
    EXPECT_EQ(T::pair(Json::array({"100 %%"})), "100 %%");
    EXPECT_EQ(T::pair(Json::array()), "");
    EXPECT_EQ(T::pair(Json("HAUT")), "");
    // Deep nesting: each level is rendered before the level that holds it.
    TextPair deep = text_pair("HAUT");
    // Five wraps around HAUT give five pairs of brackets around its English text.
    for (int i = 0; i < 5; ++i) deep = text_pair("(%s)", Json::array({deep}));
    EXPECT_EQ(T::pair(deep), "(((((UP)))))");
    // Arguments that are not a list are ignored; a number key is its text.
    EXPECT_EQ(T::pair(Json::array({"+%d", 3})), "+%d");
    EXPECT_EQ(T::pair(Json::array({7})), "7");
}

TEST_F(Translations, LinesJoinPairsAndSkipOtherElements) {
    T::use("es");
    const Json pairs = Json::array({text_pair("HAUT"), "pas une paire", 3,
                                    text_pair("%d pièce", Json::array({1})), Json::array()});
    // Each rendered pair is followed by a space, the last one too. The text, the number and the
    // empty list add nothing, not even a space.
    EXPECT_EQ(T::lines(pairs), "ARRIBA 1 moneda ");
    EXPECT_EQ(T::lines(Json::object()), "");
}

// Only "Souris ", an optional sign and digits up to the end count as a guest name. The number is
// carried over as text, so "+7" keeps its sign.
TEST_F(Translations, GuestNamesAreShownInThePlayersLanguage) {
    const std::pair<std::string, std::string> cases[] = {
        {"Souris 12", "Opérateur 12"},
        {"Souris -3", "Opérateur -3"},
        {"Souris +7", "Opérateur +7"},
        {"Souris Grise", "Souris Grise"},
        {"Souris12", "Souris12"},
        {"Souris ", "Souris "},
        {"Souris +", "Souris +"},
        {"Souris 1 2", "Souris 1 2"},
        {"Léa", "Léa"},
    };
    for (const auto& [raw, shown] : cases) EXPECT_EQ(T::guest(raw), shown) << raw;
    T::use("en");
    EXPECT_EQ(T::guest("Souris 12"), "Operator 12");
}

// The language part must match a listed code as a whole, whatever its case: "FR_ca" gives fr, but
// "frr_DE" and "esu" do not match on their first two letters.
TEST_F(Translations, DefaultLocaleIsTheDeviceLanguageWhenListedElseEnglish) {
    const std::pair<std::string, std::string> cases[] = {
        {"de_DE", "en"}, {"es_MX", "es"}, {"fr", "fr"},       {"FR_ca", "fr"},  {"", "en"},
        {"e", "en"},     {"en-GB", "en"}, {"es.UTF-8", "es"}, {"frr_DE", "en"}, {"esu", "en"}};
    for (const auto& [device, code] : cases) {
        T::set_device_locale(device);
        EXPECT_EQ(T::default_locale(), code) << device;
    }
}

TEST_F(Translations, BootUsesTheStoredChoiceElseTheDevice) {
    T::set_device_locale("de_DE");
    T::boot(false);
    EXPECT_EQ(T::locale(), "en");
    EXPECT_EQ(Save::lang(), ""); // following the device is never stored

    T::set_locale("es");
    EXPECT_EQ(Save::lang(), "es");
    // T::use changes the current language without storing it, so the next boot goes back to the
    // stored es.
    T::use("fr");
    T::boot(false);
    EXPECT_EQ(T::locale(), "es");

    // A stored code that is not listed still goes through and shows the French keys.
    Save::set_lang("de");
    T::boot(false);
    EXPECT_EQ(T::locale(), "de");
    EXPECT_EQ(T::t("HAUT"), "HAUT");
}

TEST_F(Translations, BootAfterAMountReadsTheTablesAgain) {
    T::use("en");
    EXPECT_EQ(T::t("HAUT"), "UP");
    // The English table is already cached by the lookup above, so this edit stays unseen until
    // something makes T read again.
    files["data/i18n/en.po"] = "msgid \"HAUT\"\nmsgstr \"ABOVE\"\n";
    Save::set_lang("en");
    T::boot(false);
    EXPECT_EQ(T::t("HAUT"), "UP"); // the cached table stays without a mount
    T::boot(true);
    EXPECT_EQ(T::t("HAUT"), "ABOVE");
}

TEST_F(Translations, AMissingTableShowsTheKeys) {
    KvLog::Capture log;
    files.erase("data/i18n/es.po");
    KvData::Reader previous =
        KvData::set_reader([](const std::string&, std::string&) { return false; });
    // Taken before the variable changes, because this value is written back at the end.
    const std::string root = KvData::root();
    setenv("KORVANE_DATA", dir.c_str(), 1);
    // SetUp emptied the cache and this test has not used Spanish yet, so the table really has to
    // be read, and the failure is logged.
    T::use("es");
    EXPECT_EQ(T::t("HAUT"), "HAUT");
    EXPECT_TRUE(log.contains("T: cannot read data/i18n/es.po"));
    setenv("KORVANE_DATA", root.c_str(), 1);
    // Puts the fixture's own reader back; TearDown then restores the one from before the test.
    KvData::set_reader(previous);
}

} // namespace
