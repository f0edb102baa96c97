// The packaged skins, recruits and recruit heads: every id another table names exists,
// and every value the drawing code knows is used.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "collection_support.h"
#include "core/cosmetics.h"
#include "core/recruits.h"
#include "core/skins.h"

namespace {

// The skins the adversaries dress the red team in.
const char* ADVERSARY_SKINS[] = {
    "circuits",
    "ouvrier-carreaux",
    "fleurs",
    "toile",
    "etoile",
    "ouvriere-raye",
    "dore",
    "ouvrier-dore",
    "ouvrier-rapiece",
    "ouvriere-pois",
    "raye",
    "carreaux",
    "ouvriere-carreaux",
};

// The pose names a recruit's gesture may take.
const std::set<std::string> POSES{
    "stand",    "walk",  "scratch",      "yawn",       "stretch",  "nibble",    "wave",
    "tap_foot", "think", "look_up",      "poke",       "balance",  "stumble",   "fall",
    "climb",    "land",  "dizzy",        "bump",       "shrug",    "cheer",     "dance",
    "flex",     "point", "sad",          "cry",        "scared",   "umbrella",  "sit",
    "toss",     "nap",   "bras_croises", "hands_hips", "foot_box", "lean_pile", "shoulder_box",
};

// Reads a data file straight from the source tree, past the loaders, so that tests can compare the
// raw entries with the loaded records. A parse failure is only recorded, because the ASSERT macros
// need a function that returns void; the callers check for an array before they index.
Json packaged(const char* relative) {
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    bool ok = false;
    Json v = KvJson::parse(text.str(), &ok);
    EXPECT_TRUE(ok) << relative << " parses";
    return v;
}

class PackagedContent : public CollectionTest {
  protected:
    // The variable has to be set before a table is loaded, and a value already in the environment
    // is kept. The base SetUp then empties the caches, so the first use of a table in the test
    // loads the packaged file and not something an earlier test left behind.
    void SetUp() override {
        // ctest points the game at the source tree; a direct run starts from it too.
        if (!std::getenv("KORVANE_DATA")) setenv("KORVANE_DATA", KV_SOURCE_DIR, 1);
        CollectionTest::SetUp();
    }
};

} // namespace

// Compares raw entries with the records loaded from them. A value the loader had to replace, or an
// entry it had to skip, shows up as a difference.
TEST_F(PackagedContent, SkinsFileIsCanonical) {
    Json file = packaged(KvSkins::PATH);
    const Json& entries = file["skins"];
    ASSERT_TRUE(entries.is_array());
    // Equal sizes let one index pair a raw entry with its record. After a skipped entry the two
    // lists would be out of step, so the test stops here.
    ASSERT_EQ(KvSkins::all().size(), entries.size()) << "no entry is skipped";
    std::set<std::string> ids;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Json& raw = entries[i];
        const SkinRecord& s = KvSkins::all()[i];
        EXPECT_TRUE(ids.insert(s.id()).second) << "duplicate skin " << s.id();
        for (const char* key : {"nom", "famille", "rarete", "motif", "yeux"})
            EXPECT_EQ(raw[key], s.json()[key]) << s.id() << " states a valid \"" << key << "\"";
        // For a retired skin, replaced gives another id, so getting the same id back shows that
        // this one is still current.
        EXPECT_EQ(KvSkins::replaced(s.id()), s.id()) << "retired skin " << s.id() << " in the file";
        // A guest skin may not be marked depart, where a missing key counts as false, and its
        // rarity must be one that guests are allowed to have.
        if (s.famille() == KvSkins::GUEST) {
            EXPECT_FALSE(raw.value("depart", false)) << s.id();
            EXPECT_NE(std::find(KvSkins::GUEST_RARITIES.begin(), KvSkins::GUEST_RARITIES.end(),
                                s.rarete()),
                      KvSkins::GUEST_RARITIES.end())
                << s.id();
        }
    }
}

TEST_F(PackagedContent, EverySkinOtherTablesNameExists) {
    // The owned list is empty, so these three must be unlocked without having been won or bought.
    for (const char* id : {KvSkins::START, KvSkins::NEW_PLAYER, "ouvriere"}) {
        EXPECT_TRUE(KvSkins::is_valid(id)) << id;
        EXPECT_TRUE(KvSkins::is_unlocked(id, {})) << id << " is owned from the start";
    }
    for (const char* id : ADVERSARY_SKINS) EXPECT_TRUE(KvSkins::is_valid(id)) << id;
    // The skin that stands in for a removed one must itself exist, or the replacement would lead
    // to another unknown id.
    for (const auto& r : KvSkins::REMOVED) EXPECT_TRUE(KvSkins::is_valid(r.by)) << r.by;
    // With an empty pool, a skin draw of that rarity could only pay coins as commun.
    for (const auto& rarity : KvCosmetics::RARITIES)
        EXPECT_FALSE(KvSkins::chest_pool(rarity).empty()) << "a chest can give a " << rarity;
}

// Works in the opposite direction to the check of the file: there a skin's values must be known,
// here a known value must have a skin. A motif added to MOTIFS fails until some packaged skin
// wears it.
TEST_F(PackagedContent, SkinsUseEveryValueTheDrawingKnows) {
    std::set<std::string> families, rarities, motifs, eyes;
    for (const auto& s : KvSkins::all()) {
        families.insert(s.famille());
        rarities.insert(s.rarete());
        motifs.insert(s.motif());
        eyes.insert(s.yeux());
    }
    for (auto f : KvSkins::FAMILIES) EXPECT_TRUE(families.count(std::string(f))) << f;
    for (auto r : KvCosmetics::RARITIES) EXPECT_TRUE(rarities.count(std::string(r))) << r;
    for (auto m : KvSkins::MOTIFS) EXPECT_TRUE(motifs.count(std::string(m))) << m;
    for (auto e : KvSkins::EYES) EXPECT_TRUE(eyes.count(std::string(e))) << e;
}

TEST_F(PackagedContent, RecruitsFileIsCanonical) {
    Json file = packaged(KvRecruits::PATH);
    const Json& entries = file["recrues"];
    ASSERT_TRUE(entries.is_array());
    const auto& all = KvRecruits::all();
    ASSERT_EQ(all.size(), entries.size()) << "no entry is skipped";
    EXPECT_GE(all.size(), 6u);
    std::set<std::string> ids, bodies, hairs;
    std::set<int> tones;
    for (size_t i = 0; i < all.size(); ++i) {
        const Json& raw = entries[i];
        const RecruitRecord& r = all[i];
        EXPECT_TRUE(ids.insert(r.id()).second) << "duplicate recruit " << r.id();
        EXPECT_EQ(raw.value("prenom", ""), r.name()) << r.id() << " has a first name";
        EXPECT_EQ(raw.value("corps", ""), r.corps()) << r.id();
        // A missing key reads as 0 here. Even if the loaded record held 0 too, tones would then
        // contain 0 and the last comparison, with exactly 1 to 4, would fail.
        EXPECT_EQ(raw.value("peau", 0), r.peau()) << r.id();
        EXPECT_TRUE(POSES.count(r.geste())) << r.id() << " gesture " << r.geste();
        bodies.insert(r.corps());
        tones.insert(r.peau());
        const Json& head = KvRecruits::head(r.id());
        // Not all heads have a coiffure, and those without one add nothing to the styles counted
        // as used.
        if (head.contains("coiffure")) hairs.insert(head["coiffure"].get<std::string>());
        // A recruit may go without a head, but one that names a head must get a look from it.
        if (!r.tete().empty()) {
            EXPECT_TRUE(KvRecruits::has_look(r.id())) << r.id() << " names a head that draws";
        }
        EXPECT_TRUE(KvSkins::is_valid(KvSkins::recruit_skin(r.id()))) << r.id();
    }
    for (auto b : KvRecruits::BODIES) EXPECT_TRUE(bodies.count(std::string(b))) << b;
    for (auto h : KvRecruits::HAIRS) EXPECT_TRUE(hairs.count(std::string(h))) << h;
    // Comparing whole sets catches both a tone that no recruit has and a tone outside 1 to 4. The
    // body and hair loops above only catch unused values.
    EXPECT_EQ(tones, (std::set<int>{1, 2, 3, 4}));
}

TEST_F(PackagedContent, RecruitsWithAndWithoutHeads) {
    int rig_heads = 0, without = 0;
    for (const auto& r : KvRecruits::all()) {
        const Json& head = KvRecruits::head(r.id());
        // Emptiness has to be tested first: an empty head has no coiffure either and would be
        // counted as a head of the rig. Heads with a coiffure go into neither count.
        if (head.empty())
            ++without;
        else if (!head.contains("coiffure"))
            ++rig_heads;
    }
    EXPECT_GT(rig_heads, 0) << "some recruits wear a head of the rig";
    EXPECT_GT(without, 0) << "some recruits have no look";
    EXPECT_TRUE(KvRecruits::choice_of_three()) << "recruit offers hold three choices";
}
