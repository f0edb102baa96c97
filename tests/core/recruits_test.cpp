/*
 * Loads small recruit lists and picture rigs into KvRecruits and checks what comes back: cleaned
 * records, the head found for a recruit, and the counts that decide how many recruits are offered.
 * The loaded data is shared static state, so a test calls load_from before it asks anything,
 * either through RecruitsFixture or by itself with files it writes. A damaged rig costs only the
 * heads that need it, without a log line, while a damaged recruits file gives an empty list and a
 * logged reason.
 */
#include <gtest/gtest.h>

#include "collection_support.h"
#include "core/log.h"
#include "core/recruits.h"

namespace {

// Of these 23 entries 19 are kept. The four dropped ones have no id, an empty id, a number as id,
// or are not an object. The ids name the edge case that the entry stands for.
const char* RECRUITS = R"({"recrues": [
  {"id": "nu"},
  {"prenom": "Sans id"}, {"id": ""}, {"id": 4}, 5,
  {"id": "pale", "peau": 0}, {"id": "fonce", "peau": 9}, {"id": "moyen", "peau": 2.7},
  {"id": "texte", "peau": "3", "corps": "robot", "geste": ""},
  {"id": "leon", "prenom": "Léon", "tete": "recrues.leon", "geste": "wave", "corps": "homme"},
  {"id": "perdu", "tete": "recrues.perdu"},
  {"id": "vecteur", "tete": "recrues.vecteur"},
  {"id": "seule", "tete": "recrues.seule"},
  {"id": "sans_image", "tete": "recrues.sans_image"},
  {"id": "neutre_texte", "tete": "recrues.neutre_texte"},
  {"id": "liste", "tete": "recrues.liste"},
  {"id": "trop_loin", "tete": "recrues.seule.image"},
  {"id": "par_la", "tete": "recrues.leon.nulle"},
  {"id": "points", "tete": ".recrues..seule."},
  {"id": "homme_chignon", "tete": "chignon"},
  {"id": "femme_chignon", "corps": "femme", "tete": "chignon", "peau": 3},
  {"id": "femme_rig", "corps": "femme", "tete": "recrues.seule"},
  {"id": "femme_autre", "corps": "femme", "tete": "frange"}
]})";

// Use this fixture for tests on the list above; tests that load their own files derive from
// CollectionTest directly.
class RecruitsFixture : public CollectionTest {
  protected:
    void SetUp() override {
        CollectionTest::SetUp();
        KvRecruits::load_from(scratch_file("recrues.json", RECRUITS),
                              collection_fixture("rig/pieces.json"));
    }
    // Expected heads are read from the loaded rig rather than copied here, so a change inside
    // these nodes of the picture file needs no change in the tables.
    static const Json& rig_node(const char* name) { return KvRecruits::rig()["recrues"][name]; }
};

// A recruits file of n women with a hair style and m recruits without a look.
std::string hair_recruits(int n, int m) {
    // The women's style "queue" counts as a look without any rig, so the number of looks is
    // exactly n even when the rig file is absent.
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back({{"id", "f" + std::to_string(i)}, {"corps", "femme"}, {"tete", "queue"}});
    for (int i = 0; i < m; ++i) list.push_back({{"id", "h" + std::to_string(i)}});
    return KvJson::dump(Json{{"recrues", list}});
}

} // namespace

// Missing or unusable fields get defaults: the name falls back to the id, the body to "homme", the
// gesture to "stand", the tone to 1. Numeric tones are cut to a whole number and held within 1 to
// 4, so 0 gives 1, 2.7 gives 2 and 9 gives 4, while the text "3" is not converted and gives 1.
TEST_F(RecruitsFixture, Normalisation) {
    struct Case {
        const char* id;
        const char* name;
        const char* corps;
        const char* tete;
        int peau;
        const char* geste;
    } cases[] = {
        {"nu", "nu", "homme", "", 1, "stand"}, // only an id
        {"pale", "pale", "homme", "", 1, "stand"},
        {"fonce", "fonce", "homme", "", 4, "stand"},
        {"moyen", "moyen", "homme", "", 2, "stand"},
        {"texte", "texte", "homme", "", 1, "stand"}, // a tone that is not a number; an odd body
        {"leon", "Léon", "homme", "recrues.leon", 1, "wave"},
        {"femme_chignon", "femme_chignon", "femme", "chignon", 3, "stand"},
    };
    for (const auto& c : cases) {
        const RecruitRecord& r = KvRecruits::by_id(c.id);
        // An unknown id yields an empty record, so the test stops here instead of comparing fields
        // that are not there.
        ASSERT_FALSE(r.empty()) << c.id;
        EXPECT_EQ(r.id(), c.id);
        EXPECT_EQ(r.name(), c.name) << c.id;
        EXPECT_EQ(r.corps(), c.corps) << c.id;
        EXPECT_EQ(r.tete(), c.tete) << c.id;
        EXPECT_EQ(r.peau(), c.peau) << c.id;
        EXPECT_EQ(r.geste(), c.geste) << c.id;
    }
    // Comparing the whole object also proves that the record holds these six keys and no others,
    // with "prenom" stored as "name".
    EXPECT_EQ(KvRecruits::by_id("nu").json(), (Json{{"id", "nu"},
                                                    {"name", "nu"},
                                                    {"corps", "homme"},
                                                    {"tete", ""},
                                                    {"peau", 1},
                                                    {"geste", "stand"}}));
}

TEST_F(RecruitsFixture, EntriesWithoutATextIdAreSkipped) {
    const auto& all = KvRecruits::all();
    ASSERT_EQ(all.size(), 19u);
    EXPECT_EQ(all.front().id(), "nu");
    EXPECT_EQ(all[1].id(), "pale") << "file order";
    // Lookups of unknown ids answer with something empty, so callers can test the result instead
    // of checking the id first.
    EXPECT_TRUE(KvRecruits::by_id("").empty());
    EXPECT_TRUE(KvRecruits::by_id("inconnu").empty());
    EXPECT_TRUE(KvRecruits::head("inconnu").empty());
    EXPECT_FALSE(KvRecruits::has_look("inconnu"));
}

// A head is found by walking the dotted path from the rig root, and the node reached counts only
// if it has a usable neutral picture. For a woman a known hair style is taken first and gives a
// "coiffure" object; other values are tried as a rig path, which is why "recrues.seule" works for
// her and "frange" gives nothing.
TEST_F(RecruitsFixture, Heads) {
    struct Case {
        const char* id;
        Json want; // empty: no look
    } cases[] = {
        {"nu", Json::object()}, // an empty path judges the rig root, which has no picture
        {"leon", rig_node("leon")},
        {"perdu", Json::object()}, // its neutral picture is missing
        {"vecteur", rig_node("vecteur")},
        {"seule", rig_node("seule")},
        {"sans_image", Json::object()},
        {"neutre_texte", Json::object()},
        {"liste", Json::object()},
        {"trop_loin", Json::object()}, // reaches a text, not an object
        {"par_la", Json::object()},
        {"points", rig_node("seule")}, // empty parts of the path are skipped
        {"homme_chignon", KvRecruits::rig()["chignon"]},
        {"femme_chignon", Json{{"coiffure", "chignon"}}},
        {"femme_rig", rig_node("seule")},
        {"femme_autre", Json::object()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KvRecruits::head(c.id), c.want) << c.id;
        // has_look must agree with head: it is true exactly when the head is not empty.
        EXPECT_EQ(KvRecruits::has_look(c.id), !c.want.empty()) << c.id;
    }
    EXPECT_TRUE(KvRecruits::head("leon").contains("joie")) << "the whole node, every expression";
    EXPECT_FALSE(KvRecruits::head("homme_chignon").contains("coiffure"))
        << "a man's \"chignon\" is a rig path like any other";
}

TEST_F(RecruitsFixture, HeadsAreMemoised) {
    // Comparing addresses shows that a second call returns the stored object. The empty result for
    // "perdu" is stored too, so a failed search keeps its address like a found one.
    const RecruitHead* first = &KvRecruits::head("leon");
    const RecruitHead* none = &KvRecruits::head("perdu");
    EXPECT_EQ(&KvRecruits::head("leon"), first);
    EXPECT_EQ(&KvRecruits::head("perdu"), none);
    // The seven are leon, vecteur, seule, points, homme_chignon, femme_chignon and femme_rig.
    // "points" and "femme_rig" share the node of "seule" but count separately, since recruits are
    // counted and not pictures.
    EXPECT_EQ(KvRecruits::looks_count(), 7);
    EXPECT_TRUE(KvRecruits::choice_of_three());
}

TEST_F(CollectionTest, ChoiceOfThreeNeedsSixLooks) {
    struct Case {
        int looks, others;
        bool want;
    } cases[] = {{5, 0, false}, {5, 4, false}, {6, 0, true}, {7, 2, true}, {0, 0, false}};
    // The rows also show that load_from drops the earlier count: going from 7 looks to 0 must not
    // leave the old answer. Recruits without a look do not help, so 5 with 4 others still fails.
    for (const auto& c : cases) {
        KvRecruits::load_from(scratch_file("recrues.json", hair_recruits(c.looks, c.others)),
                              collection_fixture("absent.json"));
        EXPECT_EQ(KvRecruits::looks_count(), c.looks);
        EXPECT_EQ(KvRecruits::choice_of_three(), c.want)
            << c.looks << " recruits with a look, " << c.others << " without";
    }
}

// The four texts fail in different ways: cut off, not an object, no "marionnette" key, and a
// "marionnette" that is not an object. They all end as an empty rig.
TEST_F(CollectionTest, BrokenRigGivesRecruitsWithoutHeads) {
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"broken.json", "{\"marionnette\": {"},
        {"list.json", "[1, 2]"},
        {"other.json", "{\"autre\": {}}"},
        {"text.json", "{\"marionnette\": \"pieces\"}"},
    };
    std::string recruits = scratch_file(
        "recrues.json",
        R"({"recrues": [{"id": "a", "tete": "recrues.seule"}, {"id": "b", "corps": "femme", "tete": "carre"}]})");
    for (const auto& c : cases) {
        // A new capture in each pass ties the silence check to one file.
        KvLog::Capture log;
        KvRecruits::load_from(recruits, scratch_file(c.name, c.text));
        EXPECT_EQ(KvRecruits::rig(), Json::object()) << c.name;
        EXPECT_FALSE(KvRecruits::has_look("a")) << c.name;
        EXPECT_EQ(KvRecruits::head("b"), (Json{{"coiffure", "carre"}}))
            << "a hair style needs no rig (" << c.name << ")";
        EXPECT_TRUE(log.lines().empty()) << "the rig reader is silent";
    }
    KvRecruits::load_from(recruits, collection_fixture("absent.json"));
    EXPECT_EQ(KvRecruits::rig(), Json::object());
    EXPECT_EQ(KvRecruits::all().size(), 2u);
}

// The rig is good here, so the empty list comes from the recruits file alone. The logged text
// tells apart a file that cannot be read, one that cannot be parsed, and one without a list under
// "recrues".
TEST_F(CollectionTest, UnreadableRecruitFilesGiveNoRecruits) {
    struct Case {
        const char* name;
        const char* text;
        const char* logged;
    } cases[] = {
        {"broken.json", "{\"recrues\": [{\"id\": \"a\"}", "KvRecruits: cannot parse"},
        {"list.json", "[{\"id\": \"a\"}]", "KvRecruits: no \"recrues\" list in"},
        {"map.json", "{\"recrues\": {\"a\": {\"id\": \"a\"}}}",
         "KvRecruits: no \"recrues\" list in"},
    };
    for (const auto& c : cases) {
        // The capture has to exist before load_from, because the message is written during
        // loading.
        KvLog::Capture log;
        KvRecruits::load_from(scratch_file(c.name, c.text), collection_fixture("rig/pieces.json"));
        EXPECT_TRUE(KvRecruits::all().empty()) << c.name;
        EXPECT_FALSE(KvRecruits::choice_of_three()) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name;
    }
    KvLog::Capture log;
    KvRecruits::load_from(collection_fixture("absent.json"), collection_fixture("rig/pieces.json"));
    EXPECT_TRUE(KvRecruits::all().empty());
    EXPECT_TRUE(log.contains("KvRecruits: cannot read"));
}
