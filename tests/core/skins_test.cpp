/*
 * Loads a fixture table into KvSkins and checks how entries are normalised, looked up, grouped and
 * drawn from. KvSkins is used through static calls on one shared table, so the fixture reloads it
 * before each of its tests and no test relies on what another left behind. The hash and retired-id
 * tests need no table and use plain TEST. The last test loads unusable files instead and expects
 * an empty table plus a log message.
 */
#include <gtest/gtest.h>

#include "collection_support.h"
#include "core/log.h"
#include "core/skins.h"

using Ids = std::vector<std::string>;

namespace {

class SkinsFixture : public CollectionTest {
  protected:
    void SetUp() override {
        // Overriding SetUp replaces the base version, so it has to be called explicitly or its
        // preparation would be skipped.
        CollectionTest::SetUp();
        KvSkins::load_from(collection_fixture("skins.json"));
    }
};

// Keeps the order of the list, so comparisons through it check the order as well as the members.
Ids ids_of(const std::vector<SkinRecord>& list) {
    Ids out;
    for (const auto& s : list) out.push_back(s.id());
    return out;
}

} // namespace

TEST_F(SkinsFixture, EntriesWithoutATextIdAreSkipped) {
    // Family lists and chest pools keep this order, and recruit_skin picks by position, so moving
    // an entry in the fixture changes the results expected further down.
    EXPECT_EQ(ids_of(KvSkins::all()),
              (Ids{"uni", "bizarre", "pois", "etoile", "ouvrier", "chef", "chef-dore", "ouvriere",
                   "depart-rare", "livreur", "star", "inconnu"}));
}

// Missing or invalid values are replaced when the table is loaded: the name by the id, the family
// by "fantome", the rarity by "commun", the pattern by "uni" and the eyes by "ronds". Accessors
// therefore return usable values for any loaded skin.
TEST_F(SkinsFixture, Normalisation) {
    struct Case {
        const char* id;
        const char* nom;
        const char* famille;
        const char* rarete;
        bool depart;
        const char* motif;
        const char* yeux;
        const char* visage;
    } cases[] = {
        // only an id and a family that is not one of the families
        {"bizarre", "bizarre", "fantome", "commun", false, "uni", "ronds", ""},
        {"pois", "Pois", "fantome", "commun", false, "pois", "faches", ""},
        // values outside their lists, and a "depart" that is not a boolean
        {"inconnu", "inconnu", "fantome", "commun", false, "uni", "ronds", ""},
        // a guest: rarity forced into the guest rarities, never a starting skin, a face of its own
        {"livreur", "livreur", "invite", "rare", false, "uni", "ronds", "invite-livreur"},
        {"star", "star", "invite", "légendaire", false, "uni", "ronds", "vedette"},
        {"chef", "Le chef", "ouvrier", "rare", false, "uni", "ronds", "chef"},
    };
    for (const auto& c : cases) {
        const SkinRecord& s = KvSkins::by_id(c.id);
        // Without this stop, an unknown id would produce a run of misleading failures on the empty
        // record below.
        ASSERT_FALSE(s.empty()) << c.id;
        EXPECT_EQ(s.nom(), c.nom) << c.id;
        EXPECT_EQ(s.famille(), c.famille) << c.id;
        EXPECT_EQ(s.rarete(), c.rarete) << c.id;
        EXPECT_EQ(s.depart(), c.depart) << c.id;
        EXPECT_EQ(s.motif(), c.motif) << c.id;
        EXPECT_EQ(s.yeux(), c.yeux) << c.id;
        EXPECT_EQ(s.visage(), c.visage) << c.id;
        EXPECT_EQ(s.tuile(), "") << c.id;
        EXPECT_EQ(s.yeux_image(), "") << c.id;
    }
}

TEST_F(SkinsFixture, UnknownKeysPassThrough) {
    const SkinRecord& s = KvSkins::by_id("etoile");
    EXPECT_EQ(s.tuile(), "tuiles/etoile");
    EXPECT_EQ(s.json()["teinte"], (Json{1, 2, 3}));
    // The ten are id, nom, famille, rarete, depart, motif, yeux, visage, tuile and yeux_image; the
    // eleventh here is teinte.
    EXPECT_EQ(s.json().size(), 11u) << "the ten known keys and the one the file adds";
}

TEST_F(SkinsFixture, LookupsOfUnknownIds) {
    // An unknown id gives an empty record instead of an error. Its family is "", not the "fantome"
    // default, as normalisation applies to loaded entries only; is_guest is then false.
    EXPECT_TRUE(KvSkins::by_id("nulle-part").empty());
    EXPECT_EQ(KvSkins::by_id("nulle-part").famille(), "");
    EXPECT_FALSE(KvSkins::is_valid(""));
    EXPECT_EQ(KvSkins::family("nulle-part"), "");
    EXPECT_EQ(KvSkins::family("chef"), "ouvrier");
    EXPECT_TRUE(KvSkins::is_guest("star"));
    EXPECT_FALSE(KvSkins::is_guest("nulle-part"));
    EXPECT_EQ(ids_of(KvSkins::of_family("ouvrier")), (Ids{"ouvrier", "chef", "chef-dore"}));
    EXPECT_TRUE(KvSkins::of_family("robot").empty());
}

// Skins are grouped by the key family + ":" + face. An empty face gives the family's common
// character, named after the family, while a named face makes a character of its own: chef and
// chef-dore share "ouvrier:chef".
TEST_F(SkinsFixture, CharacterGrouping) {
    auto chars = KvSkins::characters();
    struct Want {
        const char* key;
        const char* nom;
        Ids skins;
    } want[] = {
        {"fantome:", "Fantôme", {"uni", "bizarre", "pois", "etoile", "depart-rare", "inconnu"}},
        {"ouvrier:", "Opérateur", {"ouvrier"}},
        {"ouvrier:chef", "Le chef", {"chef", "chef-dore"}}, // named after its first skin
        {"ouvriere:", "Opératrice", {"ouvriere"}},
        {"invite:invite-livreur", "livreur", {"livreur"}},
        {"invite:vedette", "star", {"star"}},
    };
    // The loop indexes want by the size of chars, so unequal sizes must stop the test first.
    ASSERT_EQ(chars.size(), std::size(want));
    for (size_t i = 0; i < chars.size(); ++i) {
        EXPECT_EQ(chars[i].key, want[i].key) << i;
        EXPECT_EQ(chars[i].nom, want[i].nom) << want[i].key;
        EXPECT_EQ(chars[i].skins, want[i].skins) << want[i].key;
    }
    EXPECT_EQ(chars[2].famille, "ouvrier");
    EXPECT_EQ(chars[2].visage, "chef");
    // An empty record still gets a key, falling back to the "fantome" family even though famille()
    // on such a record is empty.
    EXPECT_EQ(KvSkins::character_key(SkinRecord()), "fantome:");
}

// A skin is usable when it is in the table and is either a starting skin or in the owned list.
// Owning an id alone is not enough.
TEST_F(SkinsFixture, OwnedList) {
    struct Case {
        const char* id;
        Ids owned;
        bool want;
    } cases[] = {
        {"uni", {}, true}, // starting skin
        {"pois", {}, false},
        {"pois", {"pois"}, true},
        {"nulle-part", {"nulle-part"}, false}, // not in the file, even when owned
        {"livreur", {}, false},                // a guest is never a starting skin
        {"livreur", {"livreur"}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KvSkins::is_unlocked(c.id, c.owned), c.want) << "skin '" << c.id << "'";
}

TEST_F(SkinsFixture, ChestPools) {
    EXPECT_EQ(KvSkins::chest_pool("rare"), (Ids{"etoile", "chef", "chef-dore"}))
        << "no starting skin, no guest";
    // The second argument names the guests allowed in. They must still match the rarity: livreur
    // is rare and joins, star is "légendaire" and stays out.
    EXPECT_EQ(KvSkins::chest_pool("rare", {"livreur", "star"}),
              (Ids{"etoile", "chef", "chef-dore", "livreur"}));
    EXPECT_EQ(KvSkins::chest_pool("légendaire"), Ids{});
    EXPECT_EQ(KvSkins::chest_pool("légendaire", {"star"}), Ids{"star"});
    EXPECT_EQ(KvSkins::chest_pool("commun"), (Ids{"bizarre", "pois", "inconnu"}));
    // An unknown rarity gives an empty pool, so a caller must be ready to find nothing to draw.
    EXPECT_EQ(KvSkins::chest_pool("mythique"), Ids{});
}

TEST_F(SkinsFixture, RecruitSkins) {
    // 440920331 % 10 non-guest skins = 1; % 3 workers = 2.
    struct Case {
        const char* recruit;
        const char* family;
        const char* want;
    } cases[] = {
        {"std", "", "uni"},        {"", "", "uni"},
        {"abc", "", "bizarre"},    {"abc", "ouvrier", "chef-dore"},
        {"abc", "invite", "uni"}, // guests are never a recruit's skin
        {"abc", "robot", "uni"},  // empty pool
        {"std", "ouvrier", "uni"},
    };
    for (const auto& c : cases) {
        // The pick is stable_hash(recruit) modulo the pool size. For "abc", index 1 of the ten
        // non-guest skins is bizarre and index 2 of the three workers is chef-dore. The ids "std"
        // and "" skip the hash and give uni whatever the family.
        EXPECT_EQ(KvSkins::recruit_skin(c.recruit, c.family), c.want)
            << "recruit '" << c.recruit << "' family '" << c.family << "'";
        // A second call must agree with the first: the choice depends on its arguments and the
        // table, not on a running generator.
        EXPECT_EQ(KvSkins::recruit_skin(c.recruit, c.family),
                  KvSkins::recruit_skin(c.recruit, c.family));
    }
}

// Recruit skins depend on these exact values, so another hash would change the look of existing
// recruits. The top bit is cleared to keep the result non-negative, which a modulo used as an
// index needs.
TEST(KvSkins, StableHash) {
    EXPECT_EQ(KvSkins::stable_hash("abc"), 440920331);
    EXPECT_EQ(KvSkins::stable_hash(""), 18652613) << "2166136261 with its top bit cleared";
    for (const char* t : {"marcel", "Léa", "a much longer recruit id with spaces"})
        EXPECT_GE(KvSkins::stable_hash(t), 0) << t;
}

// Only the listed retired ids are mapped to a replacement. Whole ids count, not prefixes:
// ouvrier-pois looks like the retired ones but comes back unchanged, as does an empty id.
TEST(KvSkins, RetiredSkins) {
    struct Case {
        const char* id;
        const char* want;
    } cases[] = {
        {"ouvriere-os", "ouvriere"},
        {"ouvrier-fleurs", "ouvrier"},
        {"ouvrier-circuits", "ouvrier"},
        {"ouvriere-toile", "ouvriere"},
        {"uni", "uni"},
        {"ouvrier-pois", "ouvrier-pois"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(KvSkins::replaced(c.id), c.want) << c.id;
}

// The three files fail in different ways: cut-off JSON, a list at the top level, and a "skins"
// value that is an object instead of a list.
TEST_F(CollectionTest, UnreadableSkinFilesGiveNoSkins) {
    struct Case {
        const char* name;
        const char* text;
        const char* logged;
    } cases[] = {
        {"broken.json", "{\"skins\": [ {\"id\": \"uni\" ", "KvSkins: cannot parse"},
        {"list.json", "[{\"id\": \"uni\"}]", "KvSkins: no \"skins\" list in"},
        {"map.json", "{\"skins\": {\"uni\": {\"id\": \"uni\"}}}", "KvSkins: no \"skins\" list in"},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps a message logged by an earlier file from satisfying
        // the check.
        KvLog::Capture log;
        KvSkins::load_from(scratch_file(c.name, c.text));
        EXPECT_TRUE(KvSkins::all().empty()) << c.name;
        // With no skins to choose from, recruit_skin still returns uni, so its result is not proof
        // that the skin exists in the table.
        EXPECT_EQ(KvSkins::recruit_skin("abc"), "uni") << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name;
    }
    KvLog::Capture log;
    KvSkins::load_from(collection_fixture("absent.json"));
    EXPECT_TRUE(KvSkins::all().empty());
    EXPECT_TRUE(log.contains("KvSkins: cannot read")) << "a missing table is reported";
}
