// The translation catalogues against the code: every French text the game shows
// has an English and a Spanish entry, and no entry outlives its text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/data_path.h"
#include "core/json.h"
#include "services/po_catalog.h"
#include "services/t.h"

namespace {

const std::string SOURCE = KV_SOURCE_DIR;
const std::string BINARY = KV_BINARY_DIR;

// Display texts that live in the packaged tables rather than in the code:
// file, the key of its list, and the field of each element.
struct DataTexts {
    const char* file;
    const char* list;
    const char* field;
};
const DataTexts DATA_TEXTS[] = {
    {"data/skins.json", "skins", "nom"},
    {"data/recrues.json", "recrues", "prenom"},
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The French keys of the code, through the extraction script; empty with a failure on error.
std::set<std::string> code_keys() {
    // One file per process: ctest runs the cases of this suite side by side.
    const std::string pot = BINARY + "/korvane-texts-" + std::to_string(getpid()) + ".pot";
    const std::string cmd =
        "sh '" + SOURCE + "/tools/extract_texts.sh' '" + pot + "' '" + SOURCE + "'";
    if (std::system(cmd.c_str()) != 0) {
        ADD_FAILURE() << "extraction failed (is gettext installed?): " << cmd;
        return {};
    }
    std::set<std::string> keys;
    for (const PoEntry& e : PoCatalog::parse(slurp(pot), pot)) {
        if (!e.msgid.empty()) keys.insert(e.msgid);
        if (!e.msgid_plural.empty()) keys.insert(e.msgid_plural);
    }
    std::remove(pot.c_str());
    return keys;
}

std::set<std::string> data_keys() {
    std::set<std::string> keys;
    for (const DataTexts& d : DATA_TEXTS) {
        bool ok = false;
        const Json doc = KvJson::parse(KvData::read_file(SOURCE + "/" + d.file, ok));
        EXPECT_TRUE(ok) << d.file;
        for (const Json& item : KvJson::get(doc, d.list)) {
            const std::string text = KvJson::get_text(item, d.field);
            if (!text.empty()) keys.insert(text);
        }
    }
    return keys;
}

// The placeholders of a text in order ("%s", "%d"), "%%" left out.
std::vector<std::string> placeholders(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (text[i + 1] == 's' || text[i + 1] == 'd') out.push_back(text.substr(i, 2));
        ++i;
    }
    return out;
}

class Catalogues : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        keys = new std::set<std::string>(code_keys());
        const std::set<std::string> data = data_keys();
        keys->insert(data.begin(), data.end());
    }
    static void TearDownTestSuite() {
        delete keys;
        keys = nullptr;
    }
    static std::set<std::string>* keys;
};
std::set<std::string>* Catalogues::keys = nullptr;

TEST_F(Catalogues, TheExtractionFindsTheModelsTexts) {
    // One of each kind of source, so a broken keyword list cannot pass unseen.
    for (const char* key :
         {"HAUT", "Glisse la colonne pointée vers le %s : un opérateur tombe.", "Bien joué !",
          "Le casque blanc", "Contremaître", "Opérateur %s", "Le drap blanc", "Déjà à jour"})
        EXPECT_EQ(keys->count(key), 1u) << key;
}

TEST_F(Catalogues, EachCatalogueHoldsExactlyTheTextsOfTheCode) {
    ASSERT_FALSE(keys->empty());
    for (const T::Catalog& c : T::CATALOGS) {
        const std::string path = SOURCE + "/" + std::string(c.path);
        const std::string text = slurp(path);
        ASSERT_FALSE(text.empty()) << path;
        std::map<std::string, int> seen;
        for (const PoEntry& e : PoCatalog::parse(text, path)) {
            if (e.msgid.empty()) continue;
            ++seen[e.msgid];
            EXPECT_EQ(keys->count(e.msgid), 1u)
                << c.path << ":" << e.line << " holds a text the code no longer uses: " << e.msgid;
            EXPECT_FALSE(e.fuzzy || e.has_context || !e.msgid_plural.empty())
                << c.path << ":" << e.line << " must be a plain entry: " << e.msgid;
            ASSERT_EQ(e.msgstr.size(), 1u) << c.path << ":" << e.line;
            EXPECT_FALSE(e.msgstr[0].empty())
                << c.path << ":" << e.line << " is not translated: " << e.msgid;
            EXPECT_EQ(placeholders(e.msgstr[0]), placeholders(e.msgid))
                << c.path << ":" << e.line << " changes the placeholders of: " << e.msgid;
        }
        for (const auto& [id, count] : seen)
            EXPECT_EQ(count, 1) << c.path << " holds " << id << " " << count << " times";
        for (const std::string& key : *keys)
            EXPECT_EQ(seen.count(key), 1u) << c.path << " lacks an entry for: " << key;
    }
}

TEST_F(Catalogues, GettextAcceptsEachCatalogue) {
    for (const T::Catalog& c : T::CATALOGS) {
        const std::string cmd =
            "msgfmt --check -o /dev/null '" + SOURCE + "/" + std::string(c.path) + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
}

} // namespace
