// Loading, writing and migrating the save document.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/log.h"
#include "core/names.h"
#include "save_fixture.h"

namespace {

using SaveDocument = SaveFolder;

// Drives Save through real files in a temporary folder and checks what a load, a change or a
// migration leaves on disk. Tests plant files first and then call an accessor, because the
// document is loaded lazily on first use and kept in memory afterwards; reload() drops it so that
// the next accessor reads the disk again. A write goes to a temporary file, the main file becomes
// the backup, and the temporary file takes the main name, so most checks compare the main file
// with the backup after one or two changes. Replacement SaveFiles objects make single steps fail
// or count them.
TEST_F(SaveDocument, FreshDocumentHasTheNewPlayerSettings) {
    Json f = Save::fresh();
    EXPECT_EQ(f, (Json{{"settings", Json{{"skin", "ouvrier"}, {"modes_intro", true}}}}));
}

TEST_F(SaveDocument, NoFilesGiveTheFreshDocumentWrittenTwice) {
    // Counts calls to create(), which a document write makes once for its temporary file, so the
    // count equals the number of writes.
    auto counter = std::make_shared<CountingFiles>();
    Save::set_files(counter);
    // This first accessor triggers the load, and the load itself does both writes. The lines below
    // only read the result.
    EXPECT_EQ(Save::text("skin"), "ouvrier");
    EXPECT_TRUE(Save::flag(Save::MODES_INTRO, false));
    EXPECT_EQ(Save::coins(), 0);
    EXPECT_EQ(counter->writes, 2) << "once with the install id, once with the names";

    Json main = on_disk();
    EXPECT_EQ(main["schema"], 1);
    EXPECT_EQ(main["settings"], (Json{{"modes_intro", true}, {"skin", "ouvrier"}}));
    std::string id = main["install_id"];
    EXPECT_EQ(id.size(), 32u);
    for (int k = 1; k <= 10; ++k) {
        const Json& name = main["equipe"]["std" + std::to_string(k)];
        EXPECT_TRUE(name.is_string() && !name.get<std::string>().empty()) << k;
    }
    EXPECT_EQ(main["equipe"].size(), 10u);
    // The second write rotated the first into the backup, so the backup has the id but no team
    // yet. This pins the order: the id must exist before the names, since they are drawn from it.
    Json bak = on_disk(Save::BAK);
    EXPECT_EQ(bak["install_id"], id) << "the backup is the first write";
    EXPECT_FALSE(bak.contains("equipe"));
    EXPECT_FALSE(exists("korvane.json.tmp"));
}

TEST_F(SaveDocument, FileIsSortedWithTwoSpaceIndentAndSchema) {
    // Keys are given out of order at both levels, zeta before alpha and b before a, so the
    // expected text shows that sorting also reaches nested objects. The array keeps its own order.
    Json doc{{"zeta", 1}, {"alpha", Json{{"b", true}, {"a", Json::array({1, "x"})}}}};
    ASSERT_TRUE(Save::write_atomic(at("doc.json"), doc));
    EXPECT_EQ(doc["schema"], 1) << "the schema is stamped in memory as well";
    EXPECT_EQ(slurp("doc.json"), "{\n"
                                 "  \"alpha\": {\n"
                                 "    \"a\": [\n"
                                 "      1,\n"
                                 "      \"x\"\n"
                                 "    ],\n"
                                 "    \"b\": true\n"
                                 "  },\n"
                                 "  \"schema\": 1,\n"
                                 "  \"zeta\": 1\n"
                                 "}\n");
}

TEST_F(SaveDocument, EverySuccessfulWriteKeepsThePreviousDocumentAsBackup) {
    // The planted document has no "schema" key. Loading it writes nothing, so the file is still
    // exactly the planted one when the first change rotates it into the backup.
    plant_doc(Save::PATH, settled_doc());
    Save::add_coins(5);
    EXPECT_FALSE(exists("korvane.json.tmp"));
    EXPECT_EQ(on_disk()["coins"], 5);
    EXPECT_EQ(S(on_disk(Save::BAK)), S(settled_doc())) << "the first write keeps the planted file";

    Save::add_coins(2);
    EXPECT_FALSE(exists("korvane.json.tmp"));
    EXPECT_EQ(on_disk()["coins"], 7);
    EXPECT_EQ(on_disk(Save::BAK)["coins"], 5) << "the backup holds the document before this write";
    EXPECT_EQ(on_disk(Save::BAK)["schema"], 1);
}

TEST_F(SaveDocument, ReaderAcceptsAnyKeyOrderAndLayout) {
    // The number stands on its own line and the keys are unsorted, unlike anything the writer
    // produces. 12.9 must read as 12, not round to 13.
    plant(Save::PATH, "{\"coins\":\n 12.9, \"install_id\": \"0123456789abcdef0123456789abcdef\"}");
    EXPECT_EQ(Save::coins(), 12) << "numbers with a fraction are truncated";
}

// Main files that do not hold a non-empty object: the backup is used, and the
// main file is kept aside rather than rotated over the good backup.
struct DamagedMain {
    const char* label;
    // A plain pointer, so the text has to live as long as the test run. Literals do, and DEEP_SAVE
    // does because it is a constant at namespace scope.
    const char* text;
    friend void PrintTo(const DamagedMain& c, std::ostream* os) { *os << c.label; }
};

// Nested tens of thousands deep: copying or writing it would overflow the stack.
const std::string DEEP_SAVE =
    "{\"coins\": 4, \"stats\": " + std::string(100000, '[') + std::string(100000, ']') + "}";

class SaveDamagedMain : public SaveFolder, public ::testing::WithParamInterface<DamagedMain> {};

// The load moves the bad main file aside, so the first write finds no main file to rotate and the
// backup stays at 40 coins. The second write rotates normally: main goes from 41 to 42 and the
// backup becomes 41.
TEST_P(SaveDamagedMain, BackupIsUsedAndKept) {
    Json good = settled_doc({{"coins", 40}});
    plant(Save::PATH, std::string(GetParam().text));
    plant_doc(Save::BAK, good);
    // The capture has to exist before the first accessor, because the message is logged during the
    // lazy load.
    KvLog::Capture log;
    EXPECT_EQ(Save::coins(), 40);
    EXPECT_EQ(slurp("korvane.json.damaged"), GetParam().text) << "the damaged file is kept whole";
    EXPECT_TRUE(log.contains("korvane.json.damaged"));

    Save::add_coins(1);
    EXPECT_EQ(on_disk()["coins"], 41);
    EXPECT_EQ(S(on_disk(Save::BAK)), S(good)) << "the good backup survives the first write";
    Save::add_coins(1);
    EXPECT_EQ(on_disk(Save::BAK)["coins"], 41);
}

// The cases cover text that does not parse, valid JSON of the wrong kind (a list, a number) and an
// object with nothing in it. All count as damaged, so a file holding just {} does not win over a
// good backup.
INSTANTIATE_TEST_SUITE_P(Files, SaveDamagedMain,
                         ::testing::Values(DamagedMain{"empty_object", "{}"},
                                           DamagedMain{"list", "[1, 2, 3]"},
                                           DamagedMain{"truncated", "{\"coins\": 4, \"sett"},
                                           DamagedMain{"not_json", "coins = 4"},
                                           DamagedMain{"empty_file", ""},
                                           DamagedMain{"number", "17"},
                                           DamagedMain{"nested_too_deep", DEEP_SAVE.c_str()}),
                         [](const auto& info) { return std::string(info.param.label); });

// Each file is moved aside under its own name plus ".damaged", so neither overwrites the other,
// and play starts from the fresh document.
TEST_F(SaveDocument, BothFilesDamagedGiveAFreshDocumentAndKeepBoth) {
    plant(Save::PATH, "{\"coins\": ");
    plant(Save::BAK, "[]");
    EXPECT_EQ(Save::coins(), 0);
    EXPECT_EQ(Save::text("skin"), "ouvrier");
    EXPECT_EQ(slurp("korvane.json.damaged"), "{\"coins\": ");
    EXPECT_EQ(slurp("korvane.json.bak.damaged"), "[]");
}

// The plain ".damaged" name and ".damaged.2" are both taken, so the search for a free name must go
// on to ".damaged.3". A plain rename would overwrite the 900 coins that the player might still
// recover by hand.
TEST_F(SaveDocument, ADamagedFileNeverReplacesOneMovedAsideBefore) {
    // Both files were lost once; the player started over; now the main file breaks again.
    plant("korvane.json.damaged", "{\"coins\": 900, \"sett");
    plant("korvane.json.damaged.2", "older still");
    plant(Save::PATH, "{\"coins\": 3, \"sett");
    plant_doc(Save::BAK, settled_doc({{"coins", 2}}));
    KvLog::Capture log;
    EXPECT_EQ(Save::coins(), 2);
    EXPECT_EQ(slurp("korvane.json.damaged"), "{\"coins\": 900, \"sett");
    EXPECT_EQ(slurp("korvane.json.damaged.2"), "older still");
    EXPECT_EQ(slurp("korvane.json.damaged.3"), "{\"coins\": 3, \"sett");
    EXPECT_TRUE(log.contains("Save: damaged file moved to " + at("korvane.json.damaged.3")));
}

// The main file is there but cannot be read.
class UnreadableMain : public SaveFiles {
  public:
    ReadResult read(const std::string& path, std::string& out) override {
        // Matches on the last 12 characters, the length of "korvane.json", so the backup and the
        // moved-aside names still read normally. The size test comes first because the subtraction
        // is unsigned and would wrap on a shorter path.
        if (path.size() >= 12 && path.compare(path.size() - 12, 12, "korvane.json") == 0)
            return ReadResult::FAILED;
        return SaveFiles::read(path, out);
    }
};

// A failed read is treated like damage and not like a missing file. Taking it for missing would
// leave the main file in place, and the next write would rotate it over the backup that was just
// used.
TEST_F(SaveDocument, UnreadableMainFileFallsBackToTheBackup) {
    plant_doc(Save::PATH, settled_doc({{"coins", 1}}));
    plant_doc(Save::BAK, settled_doc({{"coins", 9}}));
    Save::set_files(std::make_shared<UnreadableMain>());
    EXPECT_EQ(Save::coins(), 9);
    // slurp() opens the file directly and not through the replaced SaveFiles, so it can show that
    // the unreadable file was moved with its content intact.
    EXPECT_EQ(KvJson::parse(slurp("korvane.json.damaged"))["coins"], 1);
    Save::add_coins(1);
    EXPECT_EQ(on_disk(Save::BAK)["coins"], 9);
}

// Nothing can be renamed to a ".damaged" name.
class NoMoveAside : public SaveFiles {
  public:
    bool rename(const std::string& from, const std::string& to) override {
        // Refuses just the move aside; the two renames of an ordinary write still go through,
        // which the later writes in the test depend on.
        if (to.find(".damaged") != std::string::npos) return false;
        return SaveFiles::rename(from, to);
    }
};

// The bad file has to stay under the main name, so the first write must skip the rotation and put
// the new document straight over it: main 10, backup still 9. After that the main file is good
// again, and the second write gives main 11, backup 10.
TEST_F(SaveDocument, DamagedMainThatCannotBeMovedIsNotRotatedOverTheBackup) {
    plant(Save::PATH, "{\"trunc");
    plant_doc(Save::BAK, settled_doc({{"coins", 9}}));
    Save::set_files(std::make_shared<NoMoveAside>());
    KvLog::Capture log;
    EXPECT_EQ(Save::coins(), 9);
    EXPECT_TRUE(log.contains("Save: cannot move damaged file " + at(Save::PATH)));
    Save::add_coins(1);
    EXPECT_EQ(on_disk()["coins"], 10);
    EXPECT_EQ(on_disk(Save::BAK)["coins"], 9) << "the damaged file replaced the good backup";
    Save::add_coins(1);
    EXPECT_EQ(on_disk(Save::BAK)["coins"], 10) << "later writes rotate as usual";
}

// With no main file there is nothing to rotate, so the first write must leave the backup alone:
// main 4, backup 3.
TEST_F(SaveDocument, MissingMainFileUsesTheBackupAndKeepsIt) {
    plant_doc(Save::BAK, settled_doc({{"coins", 3}}));
    EXPECT_EQ(Save::coins(), 3);
    Save::add_coins(1);
    EXPECT_EQ(on_disk()["coins"], 4);
    EXPECT_EQ(on_disk(Save::BAK)["coins"], 3);
}

TEST_F(SaveDocument, LoadHappensOnceAndFileIsNeverReadAgain) {
    plant_doc(Save::PATH, settled_doc({{"coins", 3}}));
    EXPECT_EQ(Save::coins(), 3);
    // Changes the file behind Save's back. A second read would return 99.
    plant_doc(Save::PATH, settled_doc({{"coins", 99}}));
    EXPECT_EQ(Save::coins(), 3);
}

TEST_F(SaveDocument, FilesAreForTheUserOnly) {
    // Neither "deep" nor "user" exists yet, so saving has to create both levels, and both must
    // come out private.
    Save::set_folder(dir + "/deep/user");
    Save::add_coins(1);
    // More than one write is needed for a backup to exist, and its mode is checked as well.
    Save::add_coins(1);
    struct stat st;
    ASSERT_EQ(stat((dir + "/deep/user/korvane.json").c_str(), &st), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: 0600 is read and
    // write for the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((dir + "/deep/user/korvane.json.bak").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((dir + "/deep/user").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((dir + "/deep").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SaveDocument, StaleTemporaryFileIsReplacedWithPrivateMode) {
    plant("korvane.json.tmp", "left over");
    // Sets a readable mode whatever the umask was. A mode passed when opening a file applies only
    // if the file is created, so reusing the leftover would keep 0644 and the rename would carry
    // it to the main file.
    chmod(at("korvane.json.tmp").c_str(), 0644);
    Save::add_coins(1);
    EXPECT_FALSE(exists("korvane.json.tmp"));
    struct stat st;
    ASSERT_EQ(stat(at(Save::PATH).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The install id ------------------------------------------------------------

TEST_F(SaveDocument, StoredInstallIdIsKept) {
    plant_doc(Save::PATH, settled_doc());
    EXPECT_EQ(Save::install_id(), "0123456789abcdef0123456789abcdef");
    // The seed is the first seven hex digits of the id read as a number: "0123456" gives
    // 0x0123456, or 1193046.
    EXPECT_EQ(Save::team_seed(), 0x0123456);
}

struct BadId {
    const char* label;
    // Held as Json and not as a string, so that a number or a list can be planted as the id.
    Json value;
    friend void PrintTo(const BadId& c, std::ostream* os) { *os << c.label; }
};

class SaveBadInstallId : public SaveFolder, public ::testing::WithParamInterface<BadId> {};

// An id is valid only as a string of exactly 32 lowercase hex digits. Anything else is replaced
// during the load, and the new id must then be stable, since the team names derive from it.
TEST_P(SaveBadInstallId, IsReplacedByANewRandomOne) {
    Json doc = settled_doc();
    doc["install_id"] = GetParam().value;
    plant_doc(Save::PATH, doc);
    std::string id = Save::install_id();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    // Reading the disk right after the call catches an id that was handed out but not stored; a
    // restart would then draw another one.
    EXPECT_EQ(on_disk()["install_id"], id) << "a new id is written before it is returned";
    EXPECT_EQ(Save::install_id(), id);
    int64_t seed = Save::team_seed();
    EXPECT_EQ(seed, std::stoll(id.substr(0, 7), nullptr, 16));
    // Seven hex digits hold 28 bits, so the largest seed is 0xfffffff, one below 1 << 28.
    EXPECT_LT(seed, 1 << 28);
}

// Lengths 31 and 33 sit on either side of the valid 32. "signed" has the right length but starts
// with a minus, which a number parser would accept, so the check must go character by character.
INSTANTIATE_TEST_SUITE_P(Values, SaveBadInstallId,
                         ::testing::Values(BadId{"short", "0123456789abcdef0123456789abcde"},
                                           BadId{"long", "0123456789abcdef0123456789abcdef0"},
                                           BadId{"upper", "0123456789ABCDEF0123456789ABCDEF"},
                                           BadId{"not_hex", "0123456789abcdef0123456789abcdeg"},
                                           BadId{"signed", "-123456789abcdef0123456789abcdef"},
                                           BadId{"number", 12345}, BadId{"list", Json::array()}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SaveDocument, NewInstallIdsDiffer) {
    std::string a = Save::install_id();
    // Another folder drops the document in memory and starts from no files, as a second
    // installation would.
    Save::set_folder(dir + "/other");
    EXPECT_NE(Save::install_id(), a);
}

// Tutorial migration --------------------------------------------------------

struct TutorialCase {
    const char* label;
    // Top-level keys laid over settled_doc(), replacing a key that is already there.
    Json extra;
    bool done;
    friend void PrintTo(const TutorialCase& c, std::ostream* os) { *os << c.label; }
};

class SaveTutorialMigration : public SaveFolder,
                              public ::testing::WithParamInterface<TutorialCase> {};

// Saves with traces of play but no finished tutorial get "tutorial_done" set when they are loaded.
TEST_P(SaveTutorialMigration, PlayersWhoPlayedSkipTheTutorial) {
    Json doc = settled_doc(GetParam().extra);
    plant_doc(Save::PATH, doc);
    EXPECT_EQ(Save::tutorial_done(), GetParam().done);
    // A write is expected only when the answer is true and the planted document did not say so
    // already.
    if (GetParam().done && !KvJson::get_bool(GetParam().extra, "tutorial_done")) {
        EXPECT_EQ(on_disk()["tutorial_done"], true) << "the migration is written at load";
    } else {
        // The planted document has no "schema" and each write stamps one, so even a rewrite with
        // the same values would fail this comparison.
        EXPECT_EQ(S(on_disk()), S(doc)) << "nothing to migrate: nothing written";
    }
}

// For "current" the presence of the key is enough, even when it is null, and it overrides a stored
// false. "stats", "stars" and "ranked" count when they are non-empty containers: an empty one, a
// string or a number proves nothing. A "tutorial_done" that is not a boolean reads as false.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveTutorialMigration,
    ::testing::Values(
        TutorialCase{"stats", {{"stats", {{"easy", {{"w", 1}}}}}}, true},
        TutorialCase{"current", {{"current", {{"seed", 4}}}, {"tutorial_done", false}}, true},
        TutorialCase{"current_null", {{"current", nullptr}}, true},
        TutorialCase{"stars_list", {{"stars", Json::array({1})}}, true},
        TutorialCase{"ranked", {{"ranked", {{"pts", 1000}}}}, true},
        TutorialCase{"already_done", {{"tutorial_done", true}, {"stats", {{"easy", 1}}}}, true},
        TutorialCase{"nothing_played", Json::object(), false},
        TutorialCase{"empty_stats", {{"stats", Json::object()}, {"stars", Json::array()}}, false},
        TutorialCase{"stats_of_wrong_type", {{"stats", "many"}, {"ranked", 3}}, false},
        TutorialCase{"done_not_a_bool", {{"tutorial_done", "yes"}}, false}),
    [](const auto& info) { return std::string(info.param.label); });

// Team names ----------------------------------------------------------------

TEST_F(SaveDocument, DamagedTeamNameIsRefilledWithTheSameName) {
    plant_doc(Save::PATH, settled_doc({{"equipe", Json::object()}}));
    // member_name() runs first because it forces the load that fills and writes the team;
    // on_disk() would otherwise see the empty object. If no name came back, the null value has
    // size 0 and the next check stops the test.
    Json drawn = Save::member_name("std1").empty() ? Json() : on_disk()["equipe"];
    ASSERT_EQ(drawn.size(), 10u);

    Json team = drawn;
    // The other nine get names that no draw is expected to give, so refilling the whole team
    // instead of the one empty slot would show.
    for (int k = 1; k <= 10; ++k) team["std" + std::to_string(k)] = "Perso" + std::to_string(k);
    team["std3"] = "";
    plant_doc(Save::PATH, settled_doc({{"equipe", team}}));
    reload();
    // The name matches because both planted documents have the same install id, and so the same
    // seed.
    EXPECT_EQ(Save::member_name("std3"), drawn["std3"]);
    Json after = on_disk()["equipe"];
    EXPECT_EQ(after["std3"], drawn["std3"]) << "the refill is written at load";
    for (int k = 1; k <= 10; ++k) {
        if (k != 3) {
            EXPECT_EQ(after["std" + std::to_string(k)], "Perso" + std::to_string(k));
        }
    }
}

// A null team and a list in its place are both replaced by a full draw. The install id is the same
// in both documents, so the two teams must be equal.
TEST_F(SaveDocument, SameInstallationDrawsTheSameNames) {
    plant_doc(Save::PATH, settled_doc({{"equipe", nullptr}}));
    Save::member_name("std1");
    Json first = on_disk()["equipe"];
    plant_doc(Save::PATH, settled_doc({{"equipe", Json::array({"Bob"})}}));
    reload();
    Save::member_name("std1");
    EXPECT_EQ(S(on_disk()["equipe"]), S(first));
    std::vector<std::string> drawn = KvNames::draw(0x0123456);
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(first["std" + std::to_string(k)], drawn[static_cast<size_t>(k - 1)])
            << "names are the draw seeded with the first seven digits of the install id";
}

TEST_F(SaveDocument, TeamNameOfTheWrongTypeIsRefilled) {
    Json team = settled_doc()["equipe"];
    team["std7"] = 7;
    plant_doc(Save::PATH, settled_doc({{"equipe", team}}));
    // The draw is counted from 0, so std7 is entry 6.
    std::string seventh = KvNames::draw(0x0123456)[6];
    EXPECT_EQ(Save::member_name("std7"), seventh);
    EXPECT_EQ(on_disk()["equipe"]["std7"], seventh);
}

TEST_F(SaveDocument, MemberNamesOfRecruitsAndUnknownKeys) {
    plant_doc(Save::PATH, settled_doc());
    EXPECT_EQ(Save::member_name("std2"), "Nom2");
    EXPECT_EQ(Save::member_name("marcel"), "Marcel") << "a recruit is named from its table";
    EXPECT_EQ(Save::member_name("nobody"), "");
    EXPECT_EQ(Save::member_name("std11"), "") << "only ten standard operators";
}

TEST_F(SaveDocument, RenamingAMemberStoresTheTidiedName) {
    plant_doc(Save::PATH, settled_doc());
    // Outer blanks are dropped and the run of space, tab, space inside becomes a single space.
    NameCheck c = Save::set_member_name("std4", "  Jean \t Paul ");
    EXPECT_TRUE(c.ok);
    EXPECT_EQ(on_disk()["equipe"]["std4"], "Jean Paul");
    EXPECT_EQ(Save::member_name("std4"), "Jean Paul");

    c = Save::set_member_name("std4", "Jean!");
    EXPECT_FALSE(c.ok);
    // The reason is a short key, and the refused name must change neither memory nor disk, so the
    // earlier name is still there below.
    EXPECT_EQ(c.why, "signes");
    EXPECT_EQ(on_disk()["equipe"]["std4"], "Jean Paul");
    // A recruit can be renamed too, although it is not one of the ten std entries. The stored name
    // then wins over the one from its table.
    EXPECT_TRUE(Save::set_member_name("marcel", "Marco").ok);
    EXPECT_EQ(Save::member_name("marcel"), "Marco");
}

// Guards against a rename creating a team with a single entry, which would leave std2 to std10
// without names.
TEST_F(SaveDocument, RenamingWithoutATeamFillsTheStandardNamesFirst) {
    plant_doc(Save::PATH, settled_doc());
    Save::member_name("std1");
    Json doc = on_disk();
    doc.erase("equipe");
    doc["tutorial_done"] = true;
    plant_doc(Save::PATH, doc);
    reload();
    // The load fills the team already; the rename keeps the nine others.
    EXPECT_TRUE(Save::set_member_name("std1", "Zoé").ok);
    Json team = on_disk()["equipe"];
    EXPECT_EQ(team["std1"], "Zoé");
    // std2 is entry 1 of the draw for this install id, so it shows that the missing slots were
    // filled from the seed.
    EXPECT_EQ(team["std2"], KvNames::draw(0x0123456)[1]);
}

} // namespace
