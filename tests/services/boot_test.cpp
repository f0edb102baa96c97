// Start-up: the one-try rule of update packs, the state file as outside input, the
// build flavour, and a mounted pack's files and translations taking effect.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/data_path.h"
#include "core/log.h"
#include "platform/device/files.h"
#include "platform/testing/test_app.h"
#include "services/boot.h"
#include "services/save.h"
#include "services/screens.h"
#include "services/stand_in_screens.h"
#include "services/store_build.h"
#include "services/t.h"

namespace {

// A fresh start: a test app with its user folder, no pack mounted, the build
// flavour from the fake Os, and the stand-in home screen behind HOME.
class Startup : public ::testing::Test {
  protected:
    TestApp app;
    // Folder of the packs and of state.json, set in SetUp because it depends on the app's user
    // folder.
    std::string update;

    void SetUp() override {
        update = app.user_dir() + "/update";
        // Boot, StoreBuild, Save, T and Screens are reached through static calls, so what one test
        // sets would carry over to the next in the same process. SetUp and TearDown both put it
        // back.
        Boot::reset_mounted();
        Boot::set_state_writer(nullptr);
        StoreBuild::set_os(&app.os());
        Save::set_folder(app.user_dir());
        Save::set_tutorial_done(true);
        T::reload();
        Screens::set_factory(Screens::HOME, [] { return std::make_unique<StandInHome>(); });
    }
    void TearDown() override {
        Screens::set_factory(Screens::HOME, nullptr);
        // app is destroyed after TearDown, so the pointer to its Os must be given up here.
        StoreBuild::set_os(nullptr);
        Boot::set_state_writer(nullptr);
        Boot::reset_mounted();
        Files::unmount_all();
        T::reload();
        T::use("fr");
        Save::set_folder(app.user_dir() + "/gone");
    }

    // The next start of the app: packs unmounted, nothing remembered.
    void restart() {
        // Only what is in memory is cleared. The pack and state.json stay on disk with their try
        // count, as they would after a crash or a normal exit.
        Files::unmount_all();
        Boot::reset_mounted();
        T::reload();
    }

    // Writes a real zip into the update folder, with one entry for each path and text of the map.
    // It does not touch the state, so Boot knows nothing of the pack until install or plant_state.
    void make_pack(const std::string& name, const std::map<std::string, std::string>& files) {
        std::filesystem::create_directories(update);
        const std::string path = update + "/" + name;
        int err = 0;
        zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        for (const auto& [entry, text] : files) {
            // libzip reads the data only in zip_close, so each text needs a buffer that lives
            // until then. The last argument of zip_source_buffer hands the buffer over to be
            // released with free, hence malloc. The extra byte keeps the size above zero for an
            // empty text.
            char* copy = static_cast<char*>(malloc(text.size() + 1));
            std::memcpy(copy, text.data(), text.size());
            zip_source_t* src = zip_source_buffer(z, copy, text.size(), 1);
            ASSERT_GE(zip_file_add(z, entry.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8), 0);
        }
        ASSERT_EQ(zip_close(z), 0);
    }
    // Writes the bytes as they are, creating folders on the way. The temporary stream is closed at
    // the end of the statement, so the file is complete on return.
    void plant(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Goes around Boot::install, so a test can start from states that install would refuse or
    // never write.
    void plant_state(const Json& state) { plant(update + "/state.json", state.dump()); }
    bool has(const std::string& path) const { return std::filesystem::exists(path); }
    bool has_state() const { return has(update + "/state.json"); }
    bool has_pack(const std::string& name) const { return has(update + "/" + name); }
    Json state() const { return Boot::read_state(); }
    // The fallback of -1 keeps a missing count apart from a real 0.
    int64_t tries() const { return KvJson::get_int(state(), "tries", -1); }
};

// Follows the try count through two starts: install writes 0, mount raises it to 1, and confirm
// sets it back to 0. That reset is what lets the second mount succeed.
TEST_F(Startup, ANormalCycleMountsConfirmsAndMountsAgain) {
    make_pack("korvane-464.zip", {{"data/x.txt", "pack"}});
    ASSERT_TRUE(Boot::install("korvane-464.zip", 464));
    EXPECT_EQ(state(), (Json{{"file", "korvane-464.zip"}, {"build", 464}, {"tries", 0}}));

    ASSERT_TRUE(Boot::mount());
    EXPECT_EQ(tries(), 1);
    EXPECT_EQ(Files::mounted().size(), 1u);
    EXPECT_EQ(Boot::effective_build(), 464);

    Boot::confirm(); // the home screen is reached
    EXPECT_EQ(tries(), 0);
    EXPECT_EQ(KvJson::get_text(state(), "file"), "korvane-464.zip");

    restart();
    EXPECT_TRUE(Boot::mount());
    EXPECT_EQ(tries(), 1);
}

// The same cycle without confirm: the first mount leaves tries at 1, and the second start takes
// that 1 as a failed try. It deletes pack and state, and the app is back at its built-in build.
TEST_F(Startup, APackThatNeverReachedHomeIsUsedForOneStartOnly) {
    make_pack("korvane-464.zip", {{"data/x.txt", "pack"}});
    ASSERT_TRUE(Boot::install("korvane-464.zip", 464));
    ASSERT_TRUE(Boot::mount());
    restart(); // the start crashed before the home screen
    EXPECT_FALSE(Boot::mount());
    EXPECT_FALSE(has_pack("korvane-464.zip"));
    EXPECT_FALSE(has_state());
    EXPECT_TRUE(Files::mounted().empty());
    EXPECT_EQ(Boot::effective_build(), Boot::BUILD);
}

// One state that mount must refuse. The label names the case in failure output, through PrintTo.
struct Discarded {
    const char* label;
    Json state;
    bool pack_on_disk;
    friend void PrintTo(const Discarded& d, std::ostream* os) { *os << d.label; }
};

class DiscardedAtStart : public Startup, public ::testing::WithParamInterface<Discarded> {};

TEST_P(DiscardedAtStart, LeavesNoPackAndNoState) {
    const Discarded& c = GetParam();
    // The cases name either pack 463 or pack 500, so both are put on disk. Only the one named in
    // the state is expected to go.
    if (c.pack_on_disk) make_pack("korvane-463.zip", {{"data/x.txt", "pack"}});
    if (c.pack_on_disk) make_pack("korvane-500.zip", {{"data/x.txt", "pack"}});
    plant_state(c.state);
    EXPECT_FALSE(Boot::mount());
    EXPECT_TRUE(Files::mounted().empty());
    EXPECT_FALSE(has_state());
    EXPECT_FALSE(has_pack(KvJson::get_text(c.state, "file")));
}

// Build 463 is refused here while 464 mounts in the first test, so a pack has to be newer than the
// built-in build, not equal to it. A build that is missing or given as text is not taken as a
// number, even "500". A try count of 1.0 counts as a used try just like 1. A state whose pack file
// is absent is removed too.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiscardedAtStart,
    ::testing::Values(
        Discarded{"stale_at_the_built_in_build",
                  {{"file", "korvane-463.zip"}, {"build", 463}, {"tries", 0}},
                  true},
        Discarded{"older_build", {{"file", "korvane-463.zip"}, {"build", 12}, {"tries", 0}}, true},
        Discarded{"build_missing", {{"file", "korvane-500.zip"}, {"tries", 0}}, true},
        Discarded{"build_as_text", {{"file", "korvane-500.zip"}, {"build", "500"}}, true},
        Discarded{"tried_once", {{"file", "korvane-500.zip"}, {"build", 500}, {"tries", 1}}, true},
        Discarded{
            "tries_as_real", {{"file", "korvane-500.zip"}, {"build", 500.0}, {"tries", 1.0}}, true},
        Discarded{"pack_file_missing",
                  {{"file", "korvane-500.zip"}, {"build", 500}, {"tries", 0}},
                  false}));

// Numbers of the state may come back as reals ("build": 500.0).
TEST_F(Startup, AStateWithRealNumbersMounts) {
    // The counterpart of the "tries_as_real" case: 500.0 and 0.0 pass as 500 and 0, so the pack
    // mounts and the count moves on to 1.
    make_pack("korvane-500.zip", {{"data/x.txt", "pack"}});
    plant_state({{"file", "korvane-500.zip"}, {"build", 500.0}, {"tries", 0.0}});
    EXPECT_TRUE(Boot::mount());
    EXPECT_EQ(tries(), 1);
    EXPECT_EQ(Boot::effective_build(), 500);
}

// The state is in order here, so the trouble shows only when the file is opened as a zip. Both go,
// so the next start does not meet the same pack again.
TEST_F(Startup, APackThatCannotBeMountedIsDiscarded) {
    plant(update + "/korvane-500.zip", "not a zip");
    plant_state({{"file", "korvane-500.zip"}, {"build", 500}, {"tries", 0}});
    EXPECT_FALSE(Boot::mount());
    EXPECT_FALSE(has_pack("korvane-500.zip"));
    EXPECT_FALSE(has_state());
}

TEST_F(Startup, AStateNamingAnythingButAPackFileIsDroppedAndNothingElseIsTouched) {
    // Files that a careless deletion would hit: "../korvane.json" and "../korvane-500.zip" lead
    // from the update folder to the user folder, and "notes.zip" lies beside the packs.
    const std::string victims[] = {app.user_dir() + "/korvane.json", update + "/notes.zip",
                                   app.user_dir() + "/korvane-500.zip"};
    for (const std::string& v : victims) plant(v, "keep me");
    // Accepted names are "korvane-", digits and ".zip", nothing else. The fourth name begins like
    // a pack but its path leads to korvane.json in the user folder. Others put a letter among the
    // digits, leave the digits out, change the case, or add a space or a suffix.
    const char* names[] = {"../korvane.json",
                           "../korvane-500.zip",
                           "notes.zip",
                           "korvane-500.zip/../../korvane.json",
                           "/etc/hostname",
                           "sub/korvane-500.zip",
                           "korvane-5a0.zip",
                           "korvane-.zip",
                           "korvane-500.zip.part",
                           "korvane-500.ZIP",
                           "Korvane-500.zip",
                           " korvane-500.zip",
                           ""};
    for (const char* name : names) {
        // A new capture for each name, so the message found belongs to this name and not to an
        // earlier one.
        KvLog::Capture log;
        plant_state({{"file", name}, {"build", 500}, {"tries", 0}});
        EXPECT_FALSE(Boot::mount()) << name;
        EXPECT_TRUE(log.contains("Boot: the update state names no pack file")) << name;
        EXPECT_FALSE(has_state()) << name;
        EXPECT_TRUE(Files::mounted().empty()) << name;
        // mount has removed the state, so it is planted again for discard, which must not follow
        // the bad name either. install has to refuse the same name.
        plant_state({{"file", name}, {"build", 500}, {"tries", 0}});
        Boot::discard();
        EXPECT_FALSE(Boot::install(name, 600)) << name;
    }
    // Checked after the loop, so it covers mount, discard and install for the whole list.
    for (const std::string& v : victims) EXPECT_TRUE(has(v)) << v;
}

TEST_F(Startup, AnUnreadableStateIsNoPack) {
    // The first two are not valid JSON; the rest are valid but not objects. Both kinds read as an
    // empty object, with a log line.
    for (const char* text : {"", "{", "[1,2]", "\"korvane-500.zip\"", "null", "42"}) {
        KvLog::Capture log;
        plant(update + "/state.json", text);
        EXPECT_EQ(Boot::read_state(), Json::object()) << text;
        EXPECT_TRUE(log.contains("Boot: damaged update state")) << text;
        EXPECT_FALSE(Boot::mount()) << text;
    }
    KvLog::Capture log;
    // A missing file ends the same way for mount but must stay silent, since it is the normal case
    // when no update was installed.
    std::filesystem::remove(update + "/state.json");
    EXPECT_FALSE(Boot::mount());
    EXPECT_TRUE(log.lines().empty()); // no state is no fault
}

TEST_F(Startup, WhenTheTryCannotBeRecordedThePackIsNotMounted) {
    make_pack("korvane-500.zip", {{"data/x.txt", "pack"}});
    ASSERT_TRUE(Boot::install("korvane-500.zip", 500));
    // Put in place after install, which has to write its own state first.
    Boot::set_state_writer([](const std::string&, const std::string&) { return false; });
    // If the try went uncounted, a pack that crashes the start would be tried again each time. So
    // mount gives up, but keeps the state with its count of 0.
    EXPECT_FALSE(Boot::mount());
    EXPECT_TRUE(Files::mounted().empty());
    EXPECT_EQ(tries(), 0);
}

// The disk fills up halfway through each state write.
TEST_F(Startup, AStateWriteThatFailsKeepsThePreviousState) {
    const Json tried{{"file", "korvane-500.zip"}, {"build", 500}, {"tries", 1}};
    const Json fresh{{"file", "korvane-500.zip"}, {"build", 500}, {"tries", 0}};
    struct Step {
        const char* label;
        Json before;
        std::function<void()> act;
    };
    // Install and mount must also report the failure; for confirm only the files left behind are
    // checked.
    const Step steps[] = {
        {"confirm", tried, [] { Boot::confirm(); }},
        {"install", fresh, [] { EXPECT_FALSE(Boot::install("korvane-501.zip", 501)); }},
        {"mount", fresh, [] { EXPECT_FALSE(Boot::mount()); }},
    };
    // Packs and state are planted again in each round, so what one step leaves behind cannot
    // affect the next.
    for (const Step& s : steps) {
        make_pack("korvane-500.zip", {{"data/x.txt", "pack"}});
        make_pack("korvane-501.zip", {{"data/x.txt", "pack"}});
        plant_state(s.before);
        // Writes half the text to the path Boot hands over, then reports failure. The old state
        // could not survive this if the new one were written straight over state.json.
        Boot::set_state_writer([](const std::string& path, const std::string& text) {
            Files::write(path, text.substr(0, text.size() / 2));
            return false;
        });
        s.act();
        Boot::set_state_writer(nullptr);
        EXPECT_EQ(state(), s.before) << s.label;
        EXPECT_FALSE(has(update + "/state.json.tmp")) << s.label;
        EXPECT_TRUE(Files::mounted().empty()) << s.label;
    }
}

// The planted state would mount in other builds (newer build, no try used), so the "store" tag
// alone causes the removal.
TEST_F(Startup, AStoreBuildDeletesALeftoverPack) {
    app.os().features = {"store"};
    make_pack("korvane-500.zip", {{"data/x.txt", "pack"}});
    plant_state({{"file", "korvane-500.zip"}, {"build", 500}, {"tries", 0}});
    EXPECT_FALSE(Boot::mount());
    EXPECT_FALSE(has_pack("korvane-500.zip"));
    EXPECT_FALSE(has_state());
    EXPECT_TRUE(Files::mounted().empty());
}

// Mounting 500 brings its count to 1, and installing 501 must start again from 0 and delete the
// old file. When old and new names are equal, that deletion has to be skipped, or the pack just
// installed would be lost.
TEST_F(Startup, InstallReplacesThePreviousPackAndResetsTheTry) {
    make_pack("korvane-500.zip", {{"data/x.txt", "500"}});
    ASSERT_TRUE(Boot::install("korvane-500.zip", 500));
    ASSERT_TRUE(Boot::mount());
    make_pack("korvane-501.zip", {{"data/x.txt", "501"}});
    ASSERT_TRUE(Boot::install("korvane-501.zip", 501));
    EXPECT_FALSE(has_pack("korvane-500.zip"));
    EXPECT_EQ(state(), (Json{{"file", "korvane-501.zip"}, {"build", 501}, {"tries", 0}}));
    // Installing the same name again keeps its file.
    ASSERT_TRUE(Boot::install("korvane-501.zip", 501));
    EXPECT_TRUE(has_pack("korvane-501.zip"));
}

// A build is stale when it is not above the one in effect. With 470 mounted, 470 and 465 are stale
// and 471 is not, although 465 is newer than the built-in build.
TEST_F(Startup, NewerAndStaleCountFromThePackThatRuns) {
    EXPECT_TRUE(Boot::pack_is_stale(Boot::BUILD));
    EXPECT_FALSE(Boot::pack_is_stale(Boot::BUILD + 1));
    make_pack("korvane-470.zip", {{"data/x.txt", "pack"}});
    ASSERT_TRUE(Boot::install("korvane-470.zip", 470));
    ASSERT_TRUE(Boot::mount());
    EXPECT_EQ(Boot::effective_build(), 470);
    EXPECT_TRUE(Boot::pack_is_stale(470));
    EXPECT_TRUE(Boot::pack_is_stale(465));
    EXPECT_FALSE(Boot::pack_is_stale(471));
}

// Covers two situations: no state at all, and a pack that is installed but not mounted in this
// start. The counting writer would report success, so a count of 0 shows it was never called.
TEST_F(Startup, ConfirmWithoutAPackWritesNothing) {
    Boot::confirm();
    EXPECT_FALSE(has_state());
    plant_state({{"file", "korvane-500.zip"}, {"build", 500}, {"tries", 0}});
    int writes = 0;
    Boot::set_state_writer([&](const std::string&, const std::string&) { return ++writes > 0; });
    Boot::confirm();
    EXPECT_EQ(writes, 0);
}

// The tags and the debug flag go into the fake Os; the remaining fields are the answers expected.
struct Flavour {
    std::vector<std::string> tags;
    bool debug;
    bool store, updates, guest_only, google;
};

// Without tags only a debug build updates itself. "store" turns updates off even in debug, while
// "ios" alone changes nothing. Both tags together leave guest play only, without Google.
TEST_F(Startup, TheBuildFlavourFollowsTheFeatureTags) {
    const Flavour cases[] = {
        {{}, false, false, false, false, true},
        {{}, true, false, true, false, true},
        {{"store"}, true, true, false, false, true},
        {{"store", "ios"}, false, true, false, true, false},
        {{"ios"}, true, false, true, false, true},
    };
    for (const Flavour& c : cases) {
        // The fake Os is changed after StoreBuild received it, so the answers must be worked out
        // at each call and not remembered.
        app.os().features = c.tags;
        app.os().debug = c.debug;
        EXPECT_EQ(StoreBuild::store(), c.store);
        EXPECT_EQ(Boot::is_store(), c.store);
        EXPECT_EQ(StoreBuild::updates(), c.updates);
        EXPECT_EQ(StoreBuild::guest_only(), c.guest_only);
        EXPECT_EQ(StoreBuild::google(), c.google);
    }
    app.os().features = {"ios"};
    EXPECT_TRUE(Boot::feature("ios"));
    EXPECT_FALSE(Boot::feature("android"));
}

// The start-up screen from start to the home screen.
TEST_F(Startup, BootMountsThePackThenStartsItsTranslationsThenGoesHome) {
    Save::set_lang("en");
    bool ok = false;
    // Kept to show at the end that the installed text differs from the pack's, without which the
    // check on the pack's text would prove nothing.
    const std::string installed = KvData::read_text("data/prenoms.json", ok);
    ASSERT_TRUE(ok);
    make_pack("korvane-500.zip", {{"data/prenoms.json", "{\"prenoms\": [\"Zoé\"]}"},
                                  {"data/i18n/en.po", "msgid \"HAUT\"\nmsgstr \"UPWARDS\"\n"}});
    ASSERT_TRUE(Boot::install("korvane-500.zip", 500));
    // The installed table was read before the start: the boot must read it again.
    T::use("en");
    ASSERT_EQ(T::t("HAUT"), "UP");

    // Opening the screen runs the whole start: mount, then translations, then home. In another
    // order, the installed "UP" would still be shown in place of "UPWARDS".
    app.open_screen(std::make_unique<Boot>());
    EXPECT_FALSE(app.tree().quit_on_go_back());
    EXPECT_EQ(T::locale(), "en");
    EXPECT_EQ(T::t("HAUT"), "UPWARDS");
    EXPECT_EQ(T::t("BAS"), "BAS"); // the pack's table replaces the installed one whole
    EXPECT_EQ(KvData::read_text("data/prenoms.json", ok), "{\"prenoms\": [\"Zoé\"]}");
    EXPECT_NE(installed, "{\"prenoms\": [\"Zoé\"]}");
    ASSERT_NE(app.tree().current_screen(), nullptr);
    EXPECT_EQ(app.tree().current_screen()->name(), "Home");
    EXPECT_EQ(tries(), 0); // the home screen confirmed it
}

// The pack was tried once, so boot drops it and still reaches the home screen in the same start,
// with the installed "UP".
TEST_F(Startup, BootWithATriedPackUsesTheInstalledTranslations) {
    Save::set_lang("en");
    make_pack("korvane-500.zip", {{"data/i18n/en.po", "msgid \"HAUT\"\nmsgstr \"UPWARDS\"\n"}});
    plant_state({{"file", "korvane-500.zip"}, {"build", 500}, {"tries", 1}});
    app.open_screen(std::make_unique<Boot>());
    EXPECT_EQ(T::t("HAUT"), "UP");
    EXPECT_FALSE(has_pack("korvane-500.zip"));
    EXPECT_EQ(app.tree().current_screen()->name(), "Home");
}

// German has no table of its own here and falls back to English, while "es_ES" is cut to "es". The
// choice is not saved, so the second start follows the changed device language.
TEST_F(Startup, BootFollowsTheDeviceWhenNothingIsStored) {
    app.os().set_locale("de_DE");
    app.open_screen(std::make_unique<Boot>());
    EXPECT_EQ(T::locale(), "en");
    app.os().set_locale("es_ES");
    app.open_screen(std::make_unique<Boot>());
    EXPECT_EQ(T::locale(), "es");
    EXPECT_EQ(Save::lang(), "");
}

} // namespace
