// The updater: manifest checks, the stored pack, and whole cycles against the running server.
#include <filesystem>
#include <fstream>
#include <zip.h>

#include "platform/device/files.h"
#include "platform/testing/test_certs.h"
#include "services/updater.h"
#include "tests/services/account_fixture.h"

namespace {
// Tests Updater through its static checks on manifests and packs, and through whole runs against a
// local server. The fixture builds a pack and a manifest on disk and gives the server their paths;
// a test changes the offer by rewriting those files or by forcing an answer. A run reports its
// progress through the status signal, which the fixture collects in seen. Tests then compare these
// statuses with the files in the update folder and with the state that Boot reads at the next
// start.
const char* MANIFEST_PATH = "/korvane/maj/manifest.json";

// A zip whose one file, data/maj-essai.txt, holds text.
std::string make_pack(const std::string& path, const std::string& text) {
    int err = 0;
    // ZIP_TRUNCATE discards an archive already at this path, so a test can replace the served pack
    // in place.
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return "";
    // The last argument, 0, leaves the buffer with the caller: libzip neither copies nor frees it,
    // so text must stay alive until zip_close has read it.
    zip_source_t* src = zip_source_buffer(z, text.data(), text.size(), 0);
    zip_file_add(z, "data/maj-essai.txt", src, ZIP_FL_OVERWRITE);
    // The archive is written only here, so the digest has to be taken afterwards.
    zip_close(z);
    return Files::sha256_file(path);
}

// The file name follows the build: 501 gives korvane-501.zip. The engine version is the running
// one, so a test that wants a mismatch must overwrite it.
Json manifest(const std::string& sha, int64_t build = 500) {
    return Json{{"file", "korvane-" + std::to_string(build) + ".zip"},
                {"sha256", sha},
                {"build", build},
                {"engine_version", Updater::engine_version()}};
}

struct Status {
    std::string text;
    bool busy;
    // EXPECT_EQ on vectors of Status needs this operator, and the stream operator below makes a
    // failed comparison readable.
    bool operator==(const Status& o) const { return text == o.text && busy == o.busy; }
};
std::ostream& operator<<(std::ostream& os, const Status& s) {
    return os << s.text << (s.busy ? " (busy)" : "");
}
} // namespace

TEST(UpdaterManifest, Validity) {
    const std::string sha(64, 'a');
    std::string accents;
    // "é" takes two bytes in UTF-8, so 32 of them make 64 bytes but only 32 characters. Together
    // with the case of 63 letters and one "é", which is 65 bytes and accepted, this pins the
    // digest length to characters and not bytes.
    for (int i = 0; i < 32; ++i) accents += "é";
    struct Case {
        const char* what;
        Json m;
        bool valid;
    } cases[] = {
        {"a full manifest", manifest(sha), true},
        {"build as a real",
         Json{{"file", "korvane-7.zip"},
              {"sha256", sha},
              {"build", 7.0},
              {"engine_version", "1.2.3"}},
         true},
        {"build as a text",
         Json{{"file", "korvane-7.zip"},
              {"sha256", sha},
              {"build", "7"},
              {"engine_version", "1.2.3"}},
         false},
        {"a path separator",
         Json{{"file", "../korvane-7.zip"},
              {"sha256", sha},
              {"build", 7},
              {"engine_version", "1.2.3"}},
         false},
        {"a folder",
         Json{{"file", "x/korvane-7.zip"},
              {"sha256", sha},
              {"build", 7},
              {"engine_version", "1.2.3"}},
         false},
        {"another prefix",
         Json{{"file", "pack-7.zip"}, {"sha256", sha}, {"build", 7}, {"engine_version", "1.2.3"}},
         false},
        {"no digits",
         Json{{"file", "korvane-.zip"}, {"sha256", sha}, {"build", 7}, {"engine_version", "1.2.3"}},
         false},
        {"another extension",
         Json{{"file", "korvane-7.zip.sh"},
              {"sha256", sha},
              {"build", 7},
              {"engine_version", "1.2.3"}},
         false},
        {"a short digest",
         Json{{"file", "korvane-7.zip"},
              {"sha256", sha.substr(1)},
              {"build", 7},
              {"engine_version", "1.2.3"}},
         false},
        {"64 characters, one of two bytes",
         Json{{"file", "korvane-7.zip"},
              {"sha256", sha.substr(1) + "é"},
              {"build", 7},
              {"engine_version", "1.2.3"}},
         true},
        {"64 bytes but 32 characters",
         Json{{"file", "korvane-7.zip"},
              {"sha256", accents},
              {"build", 7},
              {"engine_version", "1.2.3"}},
         false},
        {"no engine", Json{{"file", "korvane-7.zip"}, {"sha256", sha}, {"build", 7}}, false},
        {"engine as a number",
         Json{{"file", "korvane-7.zip"}, {"sha256", sha}, {"build", 7}, {"engine_version", 1}},
         false},
        {"a list", Json::array({1}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(Updater::valid_manifest(c.m), c.valid) << c.what;

    // The engine versions must be equal as whole texts: the running version with ".0" added is
    // already another engine. This check is separate from valid_manifest, since a well-formed
    // manifest may still ask for a different engine.
    EXPECT_TRUE(Updater::same_engine(manifest(sha)));
    EXPECT_FALSE(Updater::same_engine(Json{{"engine_version", "99.0.0"}}));
    EXPECT_FALSE(Updater::same_engine(Json{{"engine_version", Updater::engine_version() + ".0"}}));
}

class UpdaterTest : public AccountTest {
  protected:
    std::vector<std::string> server_args() override {
        const char* tmp = std::getenv("TMPDIR");
        // mkdtemp writes the final name over the six X, so it needs a writable string and not a
        // literal.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kv-maj-XXXXXX";
        dir = mkdtemp(pattern.data());
        pack = dir + "/served.zip";
        manifest_file = dir + "/manifest.json";
        sha = make_pack(pack, "du paquet");
        // serve writes to manifest_file, and the manifest carries the digest of the pack, so both
        // must be set before this call.
        serve(manifest(sha));
        return {"--manifest", manifest_file, "--pack", pack};
    }
    void SetUp() override {
        AccountTest::SetUp();
        // The tree takes ownership; updater only points into it and must be replaced when a test
        // frees the object.
        updater = app->root()->add(std::make_unique<Updater>());
        updater->status.connect([this](const std::string& t, bool busy) {
            seen.push_back(Status{t, busy});
        });
    }
    void TearDown() override {
        AccountTest::TearDown();
        // Comes after the base teardown, because the server was given files inside this folder.
        std::filesystem::remove_all(dir);
    }
    // The manifest the server serves from now on.
    void serve(const Json& m) { std::ofstream(manifest_file, std::ios::trunc) << m.dump(); }
    // One run of the updater to its end; the statuses it reported.
    std::vector<Status> run() {
        // The result then holds the statuses of this run alone, even when a test runs the updater
        // several times.
        seen.clear();
        updater->run();
        // run() does not wait for the end, so the app is pumped until running() turns false; a run
        // that hangs fails here.
        EXPECT_TRUE(pump([&] { return !updater->running(); }, 10.0));
        return seen;
    }
    std::string last() const { return seen.empty() ? "" : seen.back().text; }
    std::vector<std::string> update_files() const {
        std::vector<std::string> out;
        const std::string d = app->user_dir() + "/update";
        // The folder need not exist before a first install, and directory_iterator throws on a
        // missing path.
        if (std::filesystem::exists(d))
            for (const auto& e : std::filesystem::directory_iterator(d))
                out.push_back(e.path().filename().string());
        // Directory order is unspecified, so the names are sorted before they are compared.
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string dir, pack, manifest_file, sha;
    Updater* updater = nullptr;
    std::vector<Status> seen;
};

TEST_F(UpdaterTest, CycleInstallsAndTheNextStartMountsThePack) {
    const std::vector<Status> expected{{Updater::SEARCHING, true},
                                       {Updater::DOWNLOADING, true},
                                       {Updater::CLOSE_TO_FINISH, false}};
    EXPECT_EQ(run(), expected);
    EXPECT_TRUE(updater->installed());
    EXPECT_EQ(update_files(), (std::vector<std::string>{"korvane-500.zip", "state.json"}));
    // A fresh install starts with tries at 0, and confirm() after the mount must leave it at 0
    // again.
    EXPECT_EQ(Boot::read_state(),
              (Json{{"file", "korvane-500.zip"}, {"build", 500}, {"tries", 0}}));

    // The next start.
    Files::unmount_all();
    // Mounting goes by the stored state, so this shows that what the run wrote is enough for a
    // start to find the pack.
    ASSERT_TRUE(Boot::mount());
    std::string text;
    ASSERT_TRUE(Files::read("res://data/maj-essai.txt", text));
    EXPECT_EQ(text, "du paquet");
    Boot::confirm();
    EXPECT_EQ(KvJson::get_int(Boot::read_state(), "tries"), 1 - 1);

    // The same manifest again: what runs is already that build.
    auto again = std::make_unique<Updater>();
    updater->queue_free();
    // A new object stands in for the updater of the next start. Signal connections belong to the
    // old one, so status has to be connected again.
    updater = app->root()->add(std::move(again));
    updater->status.connect([this](const std::string& t, bool busy) {
        seen.push_back(Status{t, busy});
    });
    // Build 500 is mounted and the manifest offers 500, so the run ends after the search, with no
    // DOWNLOADING status.
    EXPECT_EQ(run(),
              (std::vector<Status>{{Updater::SEARCHING, true}, {Updater::UP_TO_DATE, false}}));
    EXPECT_FALSE(updater->installed());
    Files::unmount_all();
}

TEST_F(UpdaterTest, NewerPackReplacesTheOldOne) {
    run();
    ASSERT_EQ(last(), Updater::CLOSE_TO_FINISH);
    // The server keeps the same pack path, so new bytes there need a manifest with their digest
    // and a higher build. After the second run only pack 501 may remain beside the state.
    const std::string newer = make_pack(pack, "plus neuf");
    serve(manifest(newer, 501));
    run();
    ASSERT_EQ(last(), Updater::CLOSE_TO_FINISH);
    EXPECT_EQ(update_files(), (std::vector<std::string>{"korvane-501.zip", "state.json"}));
}

TEST_F(UpdaterTest, EveryFailureEndsWithItsStatusAndInstallsNothing) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* status;
    } cases[] = {
        {"manifest answered 500", [&] { server.force(MANIFEST_PATH, 500); }, Updater::NO_NETWORK},
        {"manifest answered 201", [&] { server.force(MANIFEST_PATH, 201, manifest(sha)); },
         Updater::NO_NETWORK},
        {"manifest not JSON", [&] { server.force(MANIFEST_PATH, 200, "<html>"); },
         Updater::UNREADABLE},
        {"build written as a text",
         [&] {
             // A build given as text makes the manifest invalid, so it counts as unreadable
             // although it is correct JSON.
             Json m = manifest(sha);
             m["build"] = "500";
             serve(m);
         },
         Updater::UNREADABLE},
        {"another platform version",
         [&] {
             // The manifest stays valid in form; only the engine differs, which leads to REINSTALL
             // and not to UNREADABLE.
             Json m = manifest(sha);
             m["engine_version"] = "99.0.0";
             serve(m);
         },
         Updater::REINSTALL},
        {"build equal to the app's", [&] { serve(manifest(sha, Updater::BUILD)); },
         Updater::UP_TO_DATE},
        {"digest of another file", [&] { serve(manifest(std::string(64, '0'))); },
         Updater::DAMAGED},
        {"digest in capitals",
         [&] {
             // Capitals keep the length right, so the manifest is accepted and the pack fetched.
             // The digest comparison is case-sensitive and then rejects it.
             std::string upper = sha;
             for (char& c : upper) c = static_cast<char>(std::toupper(c));
             serve(manifest(upper));
         },
         Updater::DAMAGED},
        {"pack answered 404", [&] { server.force("/korvane/maj/korvane-500.zip", 404); },
         Updater::NO_NETWORK},
        {"pack above the cap", [&] { updater->max_pack_bytes = 16; }, Updater::NO_NETWORK},
        {"no server", [&] { app->os().env["KV_HTTP"] = dead_base(); }, Updater::NO_NETWORK},
        {"offline", [&] { app->os().env["KV_OFFLINE"] = "1"; }, Updater::NO_NETWORK},
    };
    // The cases share one app and one server, so everything a case may have changed is reset
    // before its own arrange() runs. Without this a forced answer or the offline switch would
    // decide the next case too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve(manifest(sha));
        // A status of 0 lifts a forced answer, and the server goes back to its real files.
        server.force(MANIFEST_PATH, 0);
        server.force("/korvane/maj/korvane-500.zip", 0);
        app->os().env["KV_HTTP"] = server.base();
        app->os().env.erase("KV_OFFLINE");
        // One case lowers this cap to 16 bytes, less than even an empty zip takes, so no pack
        // could pass after it.
        updater->max_pack_bytes = Updater::MAX_PACK_BYTES;
        c.arrange();
        std::vector<Status> s = run();
        ASSERT_FALSE(s.empty());
        // SEARCHING comes first even when offline or without a server, so a listener sees a busy
        // status before the final one.
        EXPECT_EQ(s.front(), (Status{Updater::SEARCHING, true}));
        EXPECT_EQ(s.back(), (Status{c.status, false}));
        EXPECT_FALSE(updater->installed());
        // The list covers a partial download and the state file as well as a finished pack.
        EXPECT_EQ(update_files(), std::vector<std::string>{}) << "nothing left behind";
        EXPECT_TRUE(Boot::read_state().empty());
    }
}

TEST_F(UpdaterTest, StoreBuildDoesNothing) {
    app->os().features = {"store"};
    updater->run();
    EXPECT_FALSE(updater->running());
    // Gives a status sent late the time to arrive, so the empty list below means something.
    pump_for(0.1);
    EXPECT_TRUE(seen.empty());
}

TEST_F(UpdaterTest, APartLeftByAKilledDownloadIsRemovedAtTheNextStart) {
    ASSERT_TRUE(Files::make_dirs(Boot::DIR));
    const std::string part = Boot::pack_path("korvane-700.zip") + Updater::PART_SUFFIX;
    const std::string pack_file = Boot::pack_path("korvane-699.zip");
    const std::string other = std::string(Boot::DIR) + "/notes.txt";
    for (const std::string& f : {part, pack_file, other}) ASSERT_TRUE(Files::write(f, "octets"));
    // queue_free takes effect during a step, so the old updater is gone before its successor is
    // added.
    updater->queue_free();
    app->step();
    // Adding the updater is enough to trigger the cleanup; no run is started. Only the file ending
    // in PART_SUFFIX goes.
    app->root()->add(std::make_unique<Updater>());
    EXPECT_FALSE(Files::exists(part)) << "the cut download is gone";
    EXPECT_TRUE(Files::exists(pack_file)) << "a finished pack stays";
    EXPECT_TRUE(Files::exists(other));
}

TEST_F(UpdaterTest, StoreChecksTheDigestAndMovesThePart) {
    ASSERT_TRUE(Files::make_dirs(Boot::DIR));
    const std::string part = Boot::pack_path("korvane-600.zip") + Updater::PART_SUFFIX;
    ASSERT_TRUE(Files::write(part, "octets"));
    // The file's real digest is not 64 times "f", so store must refuse, delete the part and write
    // no state.
    EXPECT_FALSE(Updater::store(part, std::string(64, 'f'), "korvane-600.zip", 600));
    EXPECT_FALSE(Files::exists(part)) << "a damaged part is deleted";
    EXPECT_TRUE(Boot::read_state().empty());

    ASSERT_TRUE(Files::write(part, "octets"));
    // With the right digest the part takes its final name and the state names the new build.
    EXPECT_TRUE(Updater::store(part, Files::sha256_bytes("octets"), "korvane-600.zip", 600));
    EXPECT_FALSE(Files::exists(part));
    EXPECT_TRUE(Files::exists(Boot::pack_path("korvane-600.zip")));
    EXPECT_EQ(KvJson::get_int(Boot::read_state(), "build"), 600);

    EXPECT_FALSE(Updater::store(Boot::pack_path("gone.part"), Files::sha256_bytes(""),
                                "korvane-601.zip", 601))
        << "a missing part has no digest";
}

TEST_F(UpdaterTest, StoreThatCannotFinishLeavesNoNewPackBehind) {
    // An earlier install is on record, and both failures below must leave it as it is, so that the
    // next start still has a valid entry.
    ASSERT_TRUE(Boot::write_state(Json{{"file", "korvane-600.zip"}, {"build", 600}, {"tries", 0}}));
    // A plain disk path for the std::filesystem calls, while part is reached through Files.
    const std::string target = app->user_dir() + "/update/korvane-700.zip";
    const std::string part = Boot::pack_path("korvane-700.zip") + Updater::PART_SUFFIX;
    struct Case {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"the pack's name is taken by a folder",
         [&] { std::filesystem::create_directories(target + "/dedans"); }},
        {"the state cannot be written",
         [] {
             // Simulates a failed write at the point where the pack would be recorded; a pack left
             // in place would then be one that the state does not name.
             Boot::set_state_writer([](const std::string&, const std::string&) { return false; });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // store deletes the part when it fails, so each case has to write it anew.
        ASSERT_TRUE(Files::write(part, "neuf"));
        c.arrange();
        EXPECT_FALSE(Updater::store(part, Files::sha256_bytes("neuf"), "korvane-700.zip", 700));
        // Passing nullptr ends the override, so the failing writer does not reach later cases or
        // tests.
        Boot::set_state_writer(nullptr);
        EXPECT_FALSE(Files::exists(part)) << "the part is deleted";
        // Asks for a regular file and not for mere existence, since in the first case a folder
        // holds this name.
        EXPECT_FALSE(std::filesystem::is_regular_file(target)) << "no pack that no state names";
        EXPECT_EQ(KvJson::get_text(Boot::read_state(), "file"), "korvane-600.zip");
        // Removes that folder, so the second case fails because of the state alone and not because
        // the name is taken.
        std::filesystem::remove_all(target);
    }
}

class UpdaterTlsTest : public UpdaterTest {
  protected:
    std::vector<std::string> server_args() override {
        // The base call comes first because it creates dir, where the certificates are then
        // written.
        std::vector<std::string> args = UpdaterTest::server_args();
        certs = TestCerts::make(dir, {"localhost"}, {"127.0.0.1"});
        // Failure is only noted in certs.ok here: ASSERT macros need a function that returns void,
        // so the test itself checks it.
        if (certs.ok) server.set_tls(certs.ca_file, certs.cert_file, certs.key_file);
        return args;
    }
    TestCerts certs;
};

TEST_F(UpdaterTlsTest, PackComesOverVerifiedTls) {
    ASSERT_TRUE(certs.ok);
    // Guards against a server that fell back to plain HTTP, where the last run would succeed
    // without proving anything about TLS.
    ASSERT_EQ(server.base().rfind("https://", 0), 0u);
    run();
    // A refused certificate is reported like any other failed connection.
    EXPECT_EQ(last(), Updater::NO_NETWORK) << "a server whose CA is not trusted";
    // The same updater succeeds on its next run, so the CA file is looked up after this point and
    // not fixed when the updater was created.
    app->os().env["KV_CA_FILE"] = certs.ca_file;
    run();
    EXPECT_EQ(last(), Updater::CLOSE_TO_FINISH);
    EXPECT_TRUE(updater->installed());
}
