// A figure's body, hair and costume from its look, its recruit and the saved body choice;
// recruits dressed and posed; the hall poses a figure may take.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "core/recruits.h"
#include "core/skins.h"
#include "platform/testing/temp_dir.h"
#include "rendering/mouse_draw.h"
#include "services/save.h"

namespace {

// Heads: "leon" a rig head, "lea" a hair style, "nu" none, "perdu" a head whose picture is
// missing.
const char* RECRUITS = R"({"recrues": [
  {"id": "leon", "tete": "recrues.leon", "corps": "homme", "geste": "wave", "peau": 3},
  {"id": "lea", "tete": "chignon", "corps": "femme", "geste": "saut", "peau": 2},
  {"id": "nu", "corps": "femme", "geste": "cheer"},
  {"id": "perdu", "tete": "recrues.perdu", "geste": "cheer"},
  {"id": "mime", "tete": "recrues.seule", "geste": "shrug"}
]})";

// With two skins in each family there is a real choice to make, so the tests ask KvSkins for the
// expected skin instead of writing it down.
const char* SKINS = R"({"skins": [
  {"id": "uni", "famille": "fantome"}, {"id": "pois", "famille": "fantome"},
  {"id": "ouvrier", "famille": "ouvrier"}, {"id": "ouvrier-raye", "famille": "ouvrier"},
  {"id": "ouvriere", "famille": "ouvriere"}, {"id": "ouvriere-pois", "famille": "ouvriere"}
]})";

// The rig's costumes and mini faces, as the stubbed puppet and ghost answer them.
std::set<std::string> costumes;
// The stubs read this and the costume set when they are called, so a test can change either
// between rows without installing the stubs again.
bool folded_arms = false;

// Recruits, skins, the save and the hooks in MouseDraw::_looks are all shared by the process.
// SetUp replaces them with small known ones, and TearDown puts them back or points them away so
// that other tests do not see them.
class FigureLookTest : public ::testing::Test {
  protected:
    TempDir dir{"kv-figure-look"};

    void SetUp() override {
        write("recrues.json", RECRUITS);
        write("skins.json", SKINS);
        KvRecruits::load_from(dir.path + "/recrues.json",
                              std::string(KV_SOURCE_DIR) +
                                  "/tests/core/fixtures/collection/rig/pieces.json");
        KvSkins::load_from(dir.path + "/skins.json");
        Save::set_files(nullptr);
        Save::set_folder(dir.path);
        costumes = {"ouvriere", "parka", "parka-f", "gilet"};
        folded_arms = true;
        // Starts from the real hooks and replaces three; any other hook keeps its real answer.
        MouseDraw::Looks looks = MouseDraw::real_looks();
        looks.puppet_costume = [](const std::string& c) { return costumes.count(c) == 1; };
        looks.puppet_folded = [] { return folded_arms; };
        // Only leon and nu have a mini face. The empty string means none, and such a recruit gets
        // no "visage" key in its look.
        looks.ghost_face = [](const std::string& id) {
            return std::string(id == "leon" || id == "nu" ? "mini-" + id : "");
        };
        MouseDraw::_looks = looks;
    }
    void TearDown() override {
        MouseDraw::_looks = MouseDraw::real_looks();
        Save::set_folder(dir.path + "/gone");
        KvRecruits::reset();
        KvSkins::reset();
    }
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the next line loads it.
        std::ofstream(dir.path + "/" + name, std::ios::binary) << text;
    }
    // Saved settings written as a whole document, so wrong types can be stored too.
    void settings(const Json& values) {
        // Replaces the whole save, so no flag or hair from an earlier row is left over. Setting
        // the same folder again afterwards makes Save take up the new file.
        write(Save::PATH, KvJson::dump(Json{{"settings", values}}));
        Save::set_folder(dir.path);
    }
};

} // namespace

TEST_F(FigureLookTest, BodyHairAndCostumeFromTheLookTheRecruitAndTheSavedChoice) {
    // The saved choice used by most rows: the female body with the "carre" hair.
    const char* her = R"({"ouvriere": true, "coiffure": "carre"})";
    struct Figure {
        const char* saved; // the settings
        const char* look;
        int team;
        bool board;
        bool rig_has_her; // the rig has the female body's costume
    };
    // The costume is built up in order: the body's costume, "@" and the hair, "+" and the outfit,
    // "+" and its female cut, as in "ouvriere@carre+parka+parka-f". The male body adds no part of
    // its own, so the same outfit on it gives just "parka".
    struct Want {
        const char* body;
        const char* hair;
        const char* costume;
    };
    // Body, hair and costume are checked together because they depend on each other. With the
    // female body saved, recruit leon still gives "homme" and no hair, since his rig head replaces
    // both. Recruit nu has a female body in her record but no head, so her record changes nothing
    // and the look's own "homme" stays.
    struct Case {
        const char* what;
        Figure figure;
        Want want;
    } cases[] = {
        {"blue takes the saved body and hair",
         {her, "{}", 0, false, true},
         {"femme", "carre", "ouvriere@carre"}},
        {"red never does", {her, "{}", 1, false, true}, {"homme", "", ""}},
        {"nor a figure of no team", {her, "{}", -1, false, true}, {"homme", "", ""}},
        {"no saved flag is the male body, the saved hair stays",
         {R"({"coiffure": "carre"})", "{}", 0, false, true},
         {"homme", "carre", ""}},
        {"a flag of the wrong type reads as absent",
         {R"({"ouvriere": "oui"})", "{}", 0, false, true},
         {"homme", "", ""}},
        {"a saved hair that is not a style",
         {R"({"ouvriere": true, "coiffure": "frange"})", "{}", 0, false, true},
         {"femme", "", "ouvriere"}},
        {"a saved hair of the wrong type",
         {R"({"ouvriere": true, "coiffure": 5})", "{}", 0, false, true},
         {"femme", "", "ouvriere"}},
        {"without the female body in the rig",
         {her, "{}", 0, false, false},
         {"femme", "carre", ""}},
        {"the look's own body and hair win",
         {her, R"({"corps": "homme", "coiffure": "queue"})", 0, false, true},
         {"homme", "queue", ""}},
        {"a red figure with a body of its own",
         {"{}", R"({"corps": "femme", "coiffure": "queue"})", 1, false, true},
         {"femme", "queue", "ouvriere@queue"}},
        {"a body the game does not know passes through",
         {"{}", R"({"corps": "robot"})", 0, false, true},
         {"robot", "", ""}},
        {"a costume is the whole string",
         {her, R"({"costume": "boss-grue", "tenue": "parka", "recrue": "leon"})", 0, true, true},
         {"homme", "", "boss-grue"}},
        {"no outfit on the board",
         {her, R"({"tenue": "parka"})", 0, true, true},
         {"femme", "carre", "ouvriere@carre"}},
        {"an outfit and its female cut",
         {her, R"({"tenue": "parka"})", 0, false, true},
         {"femme", "carre", "ouvriere@carre+parka+parka-f"}},
        {"an outfit without a female cut",
         {her, R"({"tenue": "gilet"})", 0, false, true},
         {"femme", "carre", "ouvriere@carre+gilet"}},
        {"the cut only after the female body",
         {her, R"({"tenue": "parka"})", 1, false, true},
         {"homme", "", "parka"}},
        {"an outfit that is not a costume",
         {her, R"({"tenue": "cape"})", 1, false, true},
         {"homme", "", ""}},
        {"a recruit's rig head",
         {her, R"({"recrue": "leon", "tenue": "gilet"})", 0, false, true},
         {"homme", "", "recrue:leon+gilet"}},
        {"a recruit's hair style",
         {"{}", R"({"recrue": "lea"})", 1, false, true},
         {"femme", "chignon", "ouvriere@chignon"}},
        {"a recruit without a look leaves the look's keys",
         {her, R"({"recrue": "nu", "corps": "homme"})", 0, false, true},
         {"homme", "carre", ""}},
        {"a recruit head into nothing is no look",
         {her, R"({"recrue": "perdu"})", 0, false, true},
         {"femme", "carre", "ouvriere@carre"}},
        {"an unknown recruit",
         {"{}", R"({"recrue": "personne"})", 1, false, true},
         {"homme", "", ""}},
        {"keys of the wrong type read as empty",
         {her, R"({"corps": 1, "tenue": true, "coiffure": []})", 0, false, true},
         {"femme", "carre", "ouvriere@carre"}},
        {"a look that is not a map",
         {her, "[1, 2]", 0, false, true},
         {"femme", "carre", "ouvriere@carre"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings(KvJson::parse(c.figure.saved));
        // Filled again for every row, because the insert below would otherwise last into the next
        // one. Without "ouvriere" the body and hair are still reported, but the costume is empty:
        // hair is only shown on top of a body costume.
        costumes = {"parka", "parka-f", "gilet"};
        if (c.figure.rig_has_her) costumes.insert("ouvriere");
        // Parsed from text so that a row can hold a list or values of the wrong type as well as a
        // proper look.
        const FigureLook look = KvJson::parse(c.figure.look);
        EXPECT_EQ(MouseDraw::body_of(look, c.figure.team), c.want.body);
        EXPECT_EQ(MouseDraw::hair_of(look, c.figure.team), c.want.hair);
        EXPECT_EQ(MouseDraw::costume_of(look, c.figure.team, c.figure.board), c.want.costume);
    }
}

TEST_F(FigureLookTest, TheChoiceIsReadAgainOnEveryCall) {
    settings(Json::object());
    EXPECT_EQ(MouseDraw::body_of(FigureLook::object(), 0), "homme");
    // Changed through Save after a first read, so an answer remembered from that read would still
    // say "homme" and fail.
    Save::set_flag(MouseDraw::BODY_FLAG, true);
    Save::set_text(MouseDraw::HAIR_KEY, "queue");
    EXPECT_EQ(MouseDraw::body_of(FigureLook::object(), 0), "femme");
    EXPECT_EQ(MouseDraw::costume_of(FigureLook::object(), 0), "ouvriere@queue");
}

TEST_F(FigureLookTest, RecruitsAreDressedFromTheirRecords) {
    const FigureLook base = {{"casque", "casque-blanc"}, {"skin", "pois"}};
    // A recruit with a mini face takes a skin from the family of its body: leon from "ouvrier", nu
    // from "ouvriere". Without a mini face, as for lea and perdu, no family is asked for.
    const std::string any_skin = KvSkins::recruit_skin("lea");
    const std::string his_skin = KvSkins::recruit_skin("leon", "ouvrier");
    const std::string her_skin = KvSkins::recruit_skin("nu", "ouvriere");
    // Looks are compared whole, so an unexpected key fails as well as a missing one. "recrue" and
    // "peau" are added only for a recruit whose head can be shown: lea and leon get them, nu and
    // perdu do not. An empty or unknown id leaves the base as it was.
    struct Case {
        const char* id;
        FigureLook want;
    } cases[] = {
        {"", base},
        {"std", base},
        {"personne", base},
        {"lea", {{"casque", "casque-blanc"}, {"skin", any_skin}, {"recrue", "lea"}, {"peau", 2}}},
        {"leon",
         {{"casque", "casque-blanc"},
          {"skin", his_skin},
          {"visage", "mini-leon"},
          {"recrue", "leon"},
          {"peau", 3}}},
        {"nu", {{"casque", "casque-blanc"}, {"skin", her_skin}, {"visage", "mini-nu"}}},
        {"perdu", {{"casque", "casque-blanc"}, {"skin", KvSkins::recruit_skin("perdu")}}},
    };
    for (const Case& c : cases) {
        const FigureLook got = MouseDraw::recruit_cosm(base, c.id);
        EXPECT_EQ(got, c.want) << c.id << ": " << KvJson::dump(got);
    }
    // The expected skins come from KvSkins too, so a pick from the wrong family would agree with
    // itself above; the family is checked separately.
    EXPECT_EQ(KvSkins::family(her_skin), "ouvriere");
    EXPECT_EQ(KvSkins::family(his_skin), "ouvrier");
    // A look that is not a map is dressed from an empty one.
    EXPECT_EQ(MouseDraw::recruit_cosm(Json(), "lea")["recrue"], "lea");
}

// The gesture is used only if it names a pose and the recruit has a head that can be shown;
// otherwise the caller's fallback comes back. The gesture of nu, "cheer", is a pose, but without a
// head she still gets "hands_hips".
TEST_F(FigureLookTest, ARecruitsPoseIsItsGestureWhenThatIsAPose) {
    struct Case {
        const char* id;
        const char* want;
    } cases[] = {
        {"leon", "wave"},        // a pose
        {"mime", "shrug"},       // a pose, and a rig head
        {"lea", "hands_hips"},   // "saut" is a gesture, not a pose
        {"nu", "hands_hips"},    // no head look
        {"perdu", "hands_hips"}, // a head whose picture is missing
        {"", "hands_hips"},      // no recruit
        {"personne", "hands_hips"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MouseDraw::recruit_pose(c.id, "hands_hips"), c.want) << c.id;
}

TEST_F(FigureLookTest, HallPosesDropTheFoldedArmsWhenThePuppetCannotShowThem) {
    settings(Json::object());
    const std::vector<PoseName> all(MouseDraw::HALL_POSES.begin(), MouseDraw::HALL_POSES.end());
    // Vectors compare by position, so the remaining poses must also keep their order. A pose added
    // to HALL_POSES has to be added here too.
    const std::vector<PoseName> without{"foot_box", "hands_hips", "shoulder_box", "lean_pile"};
    // The folded arms stay only when the puppet has that torso and the figure wears no costume.
    // The outfit "parka" is a costume and drops them; "cape" is not one and changes nothing. The
    // saved female body drops them without any outfit, because it is a costume itself.
    struct Case {
        const char* what;
        bool folded;
        Json saved;
        FigureLook look;
        std::vector<PoseName> want;
    } cases[] = {
        {"a plain figure", true, Json::object(), FigureLook::object(), all},
        {"no folded-arms torso", false, Json::object(), FigureLook::object(), without},
        {"an outfit", true, Json::object(), {{"tenue", "parka"}}, without},
        {"a costume", true, Json::object(), {{"costume", "boss-grue"}}, without},
        {"the saved female body", true, {{"ouvriere", true}}, FigureLook::object(), without},
        {"an outfit that is not a costume", true, Json::object(), {{"tenue", "cape"}}, all},
    };
    for (const Case& c : cases) {
        // Both the stub's answer and the save are set before the call, since hall_poses depends on
        // the two of them as well as on the look.
        folded_arms = c.folded;
        settings(c.saved);
        EXPECT_EQ(MouseDraw::hall_poses(c.look), c.want) << c.what;
    }
}
