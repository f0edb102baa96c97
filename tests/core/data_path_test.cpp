// Packaged data paths: the data root, and the reader that may stand before the disk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/data_path.h"

namespace {
// Sets KORVANE_DATA while it lives, then restores it.
class DataRoot {
  public:
    // The three states of the variable stay apart: null unsets it, "" sets it to an empty value,
    // and other text is set as given.
    explicit DataRoot(const char* value) {
        // The old value is copied before setenv runs, since the pointer from getenv may no longer
        // hold once the environment changes.
        if (const char* old = std::getenv("KORVANE_DATA")) _old = old;
        if (value)
            setenv("KORVANE_DATA", value, 1);
        else
            unsetenv("KORVANE_DATA");
    }
    ~DataRoot() {
        if (_old)
            setenv("KORVANE_DATA", _old->c_str(), 1);
        else
            unsetenv("KORVANE_DATA");
    }

  private:
    // Empty when the variable was not set at construction, which differs from set but empty; the
    // destructor uses this to choose between unsetenv and setenv.
    std::optional<std::string> _old;
};
} // namespace

TEST(DataPath, RootComesFromTheEnvironmentElseTheCurrentFolder) {
    {
        DataRoot root("/opt/korvane");
        EXPECT_EQ(KvData::root(), "/opt/korvane");
        EXPECT_EQ(KvData::path("data/casse-tete.json"), "/opt/korvane/data/casse-tete.json");
    }
    {
        // A slash at the end of the root is not doubled when the relative path is joined to it.
        DataRoot root("/opt/korvane/");
        EXPECT_EQ(KvData::path("data/x.json"), "/opt/korvane/data/x.json");
    }
    // Unset and empty count alike: both give the root ".".
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        DataRoot root(unset);
        EXPECT_EQ(KvData::root(), ".");
        EXPECT_EQ(KvData::path("data/x.json"), "./data/x.json");
    }
    // An absolute path comes back as it is, with no root put before it.
    EXPECT_EQ(KvData::path("/tmp/x.json"), "/tmp/x.json");
}

TEST(DataPath, ReaderIsAskedFirstAndTheDiskOtherwise) {
    const std::string dir = std::string(KV_BINARY_DIR) + "/data_path_test";
    std::filesystem::create_directories(dir + "/data");
    {
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before it is read back.
        std::ofstream(dir + "/data/a.json") << "disk a";
        std::ofstream(dir + "/data/b.json") << "disk b";
    }
    DataRoot root(dir.c_str());
    bool ok = false;
    EXPECT_EQ(KvData::read_text("data/a.json", ok), "disk a");
    EXPECT_TRUE(ok);

    // Answering false hands the request on to the disk, which is how data/b.json is still found.
    // The previous reader is returned so that it can be put back.
    KvData::Reader old = KvData::set_reader([](const std::string& rel, std::string& text) {
        if (rel != "data/a.json") return false;
        text = "pack a";
        return true;
    });
    EXPECT_EQ(KvData::read_text("data/a.json", ok), "pack a");
    EXPECT_TRUE(ok);
    EXPECT_EQ(KvData::read_text("data/b.json", ok), "disk b");
    EXPECT_TRUE(ok);
    // Neither source has this file. Since ok was true after the last call, the failing read has to
    // write false itself.
    EXPECT_EQ(KvData::read_text("data/c.json", ok), "");
    EXPECT_FALSE(ok);
    // A folder is no file.
    EXPECT_EQ(KvData::read_text("data", ok), "");
    EXPECT_FALSE(ok);

    // The reader outlives the test unless it is put back, and later reads of data/a.json would
    // then still give "pack a".
    KvData::set_reader(old);
    EXPECT_EQ(KvData::read_text("data/a.json", ok), "disk a");
}

TEST(DataPath, ExistenceTestIsAskedFirstAndTheDiskOtherwise) {
    const std::string dir = std::string(KV_BINARY_DIR) + "/data_path_exists_test";
    std::filesystem::create_directories(dir + "/data/sub");
    std::ofstream(dir + "/data/on_disk.png") << "png";
    DataRoot root(dir.c_str());
    struct Case {
        const char* rel;
        bool plain, with_pack;
    };
    // One path for each outcome: on disk only, known to the callback only, known to neither, and a
    // folder, which does not count as an existing file.
    const Case cases[] = {{"data/on_disk.png", true, true},
                          {"data/from_pack.png", false, true},
                          {"data/nowhere.png", false, false},
                          {"data/sub", false, false}};
    for (const Case& c : cases) EXPECT_EQ(KvData::exists(c.rel), c.plain) << c.rel;
    KvData::Exists old =
        KvData::set_exists([](const std::string& rel) { return rel == "data/from_pack.png"; });
    for (const Case& c : cases) EXPECT_EQ(KvData::exists(c.rel), c.with_pack) << c.rel;
    KvData::set_exists(old);
    // With the old test back in place, the path only the callback knew is gone again.
    EXPECT_FALSE(KvData::exists("data/from_pack.png"));
}
