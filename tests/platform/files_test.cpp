// Files: the pack overlay on packaged files, user files, hashes and random bytes.
#include <gtest/gtest.h>

#include <zip.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>

#include "core/data_path.h"
#include "core/log.h"
#include "platform/device/files.h"
#include "platform/image/image.h"
#include "platform/testing/test_app.h"
#include "platform/text/fallback_font.h"
#include "platform/text/font.h"

namespace {

// A packaged data root and packs made for one test, inside the test's user folder.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = app.user_dir() + "/packaged";
        // The pack tests override a.json and leave b.json to the disk. x.ttf holds plain text,
        // which makes it the damaged font in the last test.
        write_disk(root + "/data/a.json", "{\"from\":\"packaged\"}");
        write_disk(root + "/data/b.json", "{\"b\":1}");
        write_disk(root + "/fonts/x.ttf", "font");
        Files::set_data_root(root);
    }
    // The data root is shared by the whole process, so it is put back for the tests that run
    // afterwards.
    void TearDown() override { Files::set_data_root(old_root); }

    // An ASSERT in a helper returns only from the helper. A failed write marks the test as failed,
    // but its body goes on.
    static void write_disk(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(Files::write(path, text));
    }

    // Names that end in a slash become folder entries, and their text is ignored. Names must not
    // be empty, since back() is called on each. The checks are EXPECTs because ASSERT cannot be
    // used in a function that returns a value.
    std::string make_zip(const std::string& name, const std::map<std::string, std::string>& files) {
        std::string path = app.user_dir() + "/" + name;
        int err = 0;
        // ZIP_TRUNCATE drops the contents of an existing archive, so reusing a name leaves no old
        // entries behind.
        zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        EXPECT_NE(z, nullptr);
        for (const auto& [entry, text] : files) {
            if (entry.back() == '/') {
                zip_dir_add(z, entry.c_str(), ZIP_FL_ENC_UTF_8);
                continue;
            }
            // libzip frees the copy once the archive is written.
            void* copy = malloc(text.size() ? text.size() : 1);
            // An empty text still gets a one-byte block, because malloc(0) may return null.
            // Nothing is copied into it, and the source below is given the real size of 0.
            memcpy(copy, text.data(), text.size());
            zip_source_t* src = zip_source_buffer(z, copy, text.size(), 1);
            zip_file_add(z, entry.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        }
        // Closing is what writes the archive and reads the queued sources, so the file can be
        // mounted only after this call.
        EXPECT_EQ(zip_close(z), 0);
        return path;
    }

    TestApp app;
    // Members are initialised in declaration order, so this records the root in force once the app
    // exists and before SetUp() replaces it.
    std::string old_root = Files::data_root();
    std::string root;
};

} // namespace

TEST_F(FilesTest, MountedPackHidesThePackagedFileAndListingsMerge) {
    std::string pack = make_zip("korvane-12.zip", {{"data/a.json", "{\"from\":\"pack\"}"},
                                                   {"data/c.json", "{}"},
                                                   {"data/sub/d.json", "{}"},
                                                   {"extra/", ""}});
    ASSERT_TRUE(Files::mount(pack));
    bool ok = false;
    EXPECT_EQ(KvJson::get_text(Files::read_json("res://data/a.json", &ok), "from"), "pack");
    EXPECT_TRUE(ok);
    std::string b;
    EXPECT_TRUE(Files::read("res://data/b.json", b)) << "files the pack lacks still come from disk";
    EXPECT_EQ(b, "{\"b\":1}");
    // a.json is in both places but listed once. sub has no entry of its own in the pack; it is
    // derived from data/sub/d.json. The comparison also requires sorted names.
    EXPECT_EQ(Files::list_dir("res://data"),
              (std::vector<std::string>{"a.json", "b.json", "c.json", "sub"}));
    EXPECT_EQ(Files::list_dir("res://"), (std::vector<std::string>{"data", "extra", "fonts"}));
    EXPECT_TRUE(Files::exists("res://data/c.json"));
    EXPECT_TRUE(Files::is_dir("res://data/sub"));
    EXPECT_TRUE(Files::is_dir("res://extra"));
    // Core's loaders see the overlay too.
    bool core_ok = false;
    EXPECT_EQ(KvData::read_text("data/a.json", core_ok), "{\"from\":\"pack\"}");
    EXPECT_TRUE(core_ok);
    EXPECT_TRUE(KvData::exists("data/c.json")) << "a file only the pack has";
    EXPECT_FALSE(KvData::exists("data/none.json"));
    // A later pack hides an earlier one.
    ASSERT_TRUE(Files::mount(make_zip("korvane-13.zip", {{"data/a.json", "13"}})));
    std::string a;
    EXPECT_TRUE(Files::read("res://data/a.json", a));
    EXPECT_EQ(a, "13");
    // Drops both packs at once. The disk copy was only hidden, so it shows again, while c.json,
    // which only a pack had, disappears from both Files and KvData.
    Files::unmount_all();
    EXPECT_TRUE(Files::read("res://data/a.json", a));
    EXPECT_EQ(a, "{\"from\":\"packaged\"}");
    EXPECT_FALSE(Files::exists("res://data/c.json"));
    EXPECT_FALSE(KvData::exists("data/c.json"));
}

TEST_F(FilesTest, DamagedOrMissingPackMountsNothing) {
    write_disk(app.user_dir() + "/bad.zip", "not a zip at all");
    KvLog::Capture cap;
    EXPECT_FALSE(Files::mount(app.user_dir() + "/bad.zip"));
    EXPECT_FALSE(Files::mount(app.user_dir() + "/absent.zip"));
    EXPECT_TRUE(Files::mounted().empty());
    EXPECT_TRUE(cap.contains("Files.mount: cannot open"));
}

namespace {

// A one-entry zip whose directory (zip64 fields) claims `claimed` bytes for a stored
// entry that holds `data`.
std::string zip_claiming(const std::string& name, const std::string& data, uint64_t claimed) {
    // Written byte by byte because the two sizes have to disagree: the compressed size is the real
    // data.size(), and the uncompressed size is whatever the caller claims.
    std::string out;
    // Appends the low `bytes` bytes of v, lowest first, as zip requires. For example, le(45, 2)
    // adds the bytes 45 and 0.
    auto le = [&out](uint64_t v, int bytes) {
        for (int i = 0; i < bytes; i++) out += char((v >> (8 * i)) & 0xFF);
    };
    // Computes the real CRC-32 of the data one bit at a time, so a reader cannot reject the entry
    // for a wrong checksum and the size stays the only thing that is off.
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only for a set bit, without a branch.
        for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    // The extra field is 2 + 2 + 8 + 8 = 20 bytes, the length that both headers state. Its own
    // size field counts only the 16 bytes after the first four, and the uncompressed size comes
    // before the compressed one.
    auto zip64 = [&]() { le(1, 2), le(16, 2), le(claimed, 8), le(data.size(), 8); };
    le(0x04034b50, 4), le(45, 2), le(0, 2), le(0, 2), le(0, 4), le(crc, 4);
    // 0xFFFFFFFF in both 32-bit sizes sends the reader to the zip64 field, which can hold claims
    // too big for 32 bits.
    le(0xFFFFFFFF, 4), le(0xFFFFFFFF, 4), le(name.size(), 2), le(20, 2);
    out += name;
    zip64();
    out += data;
    // Must be taken right after the data, as the end record points here. For data/a.json with 7
    // bytes it is 30 + 11 + 20 + 7 = 68.
    const size_t dir_at = out.size();
    le(0x02014b50, 4), le(45, 2), le(45, 2), le(0, 2), le(0, 2), le(0, 4), le(crc, 4);
    le(0xFFFFFFFF, 4), le(0xFFFFFFFF, 4), le(name.size(), 2), le(20, 2), le(0, 2), le(0, 2);
    le(0, 2), le(0, 4), le(0, 4);
    out += name;
    zip64();
    const size_t dir_size = out.size() - dir_at;
    // The end record closes the archive with one entry and the size and offset of the directory.
    // Both must match the bytes written above, or a reader would not find the entry.
    le(0x06054b50, 4), le(0, 2), le(0, 2), le(1, 2), le(1, 2), le(dir_size, 4), le(dir_at, 4);
    le(0, 2);
    return out;
}

} // namespace

TEST_F(FilesTest, PackEntryClaimingMoreBytesThanItHoldsReadsAsMissing) {
    // The entry holds 7 bytes. The claims are absurdly large, one byte too many and four too few,
    // so a mismatch is refused in either direction.
    for (uint64_t claimed : {uint64_t(1) << 60, uint64_t(8), uint64_t(3)}) {
        write_disk(app.user_dir() + "/claims.zip",
                   zip_claiming("data/a.json", "{\"x\":1}", claimed));
        // Mounting succeeds in spite of the claim; the mismatch comes to light only when the entry
        // is read.
        ASSERT_TRUE(Files::mount(app.user_dir() + "/claims.zip"));
        KvLog::Capture cap;
        std::string out;
        // SetUp() put a readable data/a.json on disk, yet the read fails: a damaged pack entry
        // still hides the packaged file instead of falling back to it.
        EXPECT_FALSE(Files::read("res://data/a.json", out)) << claimed;
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(cap.contains("Files: damaged entry data/a.json")) << claimed;
        Files::unmount_all();
    }
    // The same fixture with the true size reads, so the claim is what was refused.
    write_disk(app.user_dir() + "/claims.zip", zip_claiming("data/a.json", "{\"x\":1}", 7));
    ASSERT_TRUE(Files::mount(app.user_dir() + "/claims.zip"));
    std::string out;
    EXPECT_TRUE(Files::read("res://data/a.json", out));
    EXPECT_EQ(out, "{\"x\":1}");
}

TEST_F(FilesTest, PathsThatLeaveTheirFolderAreRefused) {
    // This file really exists one level above the data root, so the first two paths fail because
    // they are refused and not because nothing is there.
    write_disk(app.user_dir() + "/secret.txt", "no");
    std::string out;
    for (const char* p : {"res://../secret.txt", "res://data/../../secret.txt", "user://../x",
                          "user://a/./b", "res:///etc/passwd", "user://"}) {
        EXPECT_FALSE(Files::read(p, out)) << p;
        EXPECT_FALSE(Files::write(p, "x")) << p;
    }
    EXPECT_FALSE(Files::write("res://data/new.json", "{}")) << "packaged files are read-only";
}

TEST_F(FilesTest, UserFilesWriteReadRenameRemove) {
    EXPECT_TRUE(Files::write("user://update/state.json.tmp", "{\"tries\":1}"));
    EXPECT_TRUE(Files::fsync("user://update/state.json.tmp"));
    // The target already exists when the rename happens. Reading tries = 1 afterwards proves that
    // it was replaced and not left as it was.
    EXPECT_TRUE(Files::write("user://update/state.json", "old"));
    EXPECT_TRUE(Files::rename_replace("user://update/state.json.tmp", "user://update/state.json"));
    bool ok = false;
    EXPECT_EQ(KvJson::get_int(Files::read_json("user://update/state.json", &ok), "tries"), 1);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(Files::exists("user://update/state.json.tmp"));
    EXPECT_EQ(Files::list_dir("user://update"), (std::vector<std::string>{"state.json"}));
    EXPECT_TRUE(Files::remove("user://update/state.json"));
    EXPECT_FALSE(Files::exists("user://update/state.json"));
    // ok is still true from the earlier read, so a failed read has to set it to false and not
    // merely leave it alone.
    Files::read_json("user://update/state.json", &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Files::write("user://bad.json", "{oops"));
    Files::read_json("user://bad.json", &ok);
    EXPECT_FALSE(ok) << "bad JSON is a value, not an exception";
}

TEST_F(FilesTest, FoldersAndFilesAreMadeForTheUserOnly) {
    // Masking with 0777 keeps the permission bits and drops the file type, which stat() returns in
    // the same field.
    auto mode = [](const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 0777;
    };
    const std::string top = app.user_dir() + "/fresh";
    // Neither level exists yet, and both must come out private, not just the last one. The
    // trailing slash must be accepted as well.
    ASSERT_TRUE(Files::make_dirs(top + "/user/"));
    EXPECT_EQ(mode(top), 0700u);
    EXPECT_EQ(mode(top + "/user"), 0700u);
    EXPECT_TRUE(Files::write("user://update/state.json", "{}"));
    EXPECT_EQ(mode(app.user_dir() + "/update"), 0700u);
    EXPECT_EQ(mode(app.user_dir() + "/update/state.json"), 0600u);
    EXPECT_TRUE(Files::make_dirs(top)) << "an existing folder is fine";
    // state.json is a file, so no folder can be made below it.
    EXPECT_FALSE(Files::make_dirs(app.user_dir() + "/update/state.json/x"));
}

TEST_F(FilesTest, Sha256OfKnownContents) {
    EXPECT_TRUE(Files::write("user://abc.txt", "abc"));
    EXPECT_EQ(Files::sha256_file("user://abc.txt"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(Files::write("user://empty.txt", ""));
    EXPECT_EQ(Files::sha256_file("user://empty.txt"),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // A missing file gives an empty string, while an empty file gives a real digest, so callers
    // can tell the two apart.
    EXPECT_EQ(Files::sha256_file("user://none.txt"), "");
    // A large file goes through in chunks with the same result as in one piece.
    std::string big(300000, 'k');
    EXPECT_TRUE(Files::write("user://big.bin", big));
    EXPECT_EQ(Files::sha256_file("user://big.bin"), Files::sha256_bytes(big));
}

TEST(SecureRandom, GivesFreshBytes) {
    std::string a = Files::secure_random_hex(16), b = Files::secure_random_hex(16);
    // Each byte becomes two hex digits, so 16 bytes give 32 characters.
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b);
}

TEST(FilesRoots, UserFolderFollowsTheOverrideOrder) {
    EXPECT_EQ(Files::find_user_root("/given"), "/given");
    setenv("KORVANE_USER", "/from-env", 1);
    EXPECT_EQ(Files::find_user_root(""), "/from-env");
    unsetenv("KORVANE_USER");
    // The environment belongs to the whole process, so the old value is kept and restored below. A
    // variable that was set but empty is treated as unset.
    std::string old_xdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", "/xdg", 1);
    // The XDG folder is shared between programs and gets a subfolder appended; the argument and
    // KORVANE_USER are used as they stand.
    EXPECT_EQ(Files::find_user_root(""), "/xdg/korvane");
    if (old_xdg.empty())
        unsetenv("XDG_DATA_HOME");
    else
        setenv("XDG_DATA_HOME", old_xdg.c_str(), 1);
}

TEST(FilesRoots, DataRootIsFoundAboveTheExecutable) {
    std::string old = getenv("KORVANE_DATA") ? getenv("KORVANE_DATA") : "";
    // Cleared so that a value from the caller's environment cannot affect the search.
    unsetenv("KORVANE_DATA");
    // The tests run from the build tree: the source tree's data folder is above no build
    // folder, so look from a folder inside the source tree instead.
    EXPECT_EQ(Files::find_data_root("", std::string(KV_SOURCE_DIR) + "/tests/platform"),
              KV_SOURCE_DIR);
    EXPECT_EQ(Files::find_data_root("/given", "/x"), "/given");
    if (!old.empty()) setenv("KORVANE_DATA", old.c_str(), 1);
}

TEST_F(FilesTest, PicturesAndFontsAreReadThroughThePacks) {
    const std::string inter = std::string(KV_SOURCE_DIR) + "/fonts/Inter-Regular.ttf";
    // The skip leaves the test body at once, before any pack is made or mounted.
    if (!std::filesystem::exists(inter)) GTEST_SKIP() << "fonts/ not fetched";
    // Every call reuses the same scratch file, so the bytes are returned by value and the next
    // picture cannot change an earlier one.
    auto png = [&](int w, int h, Color c) {
        const std::string tmp = app.user_dir() + "/tmp.png";
        EXPECT_TRUE(Image(w, h, c).save_png(tmp));
        std::string bytes;
        EXPECT_TRUE(Files::read(tmp, bytes));
        return bytes;
    };
    // The length is passed explicitly because font data can contain zero bytes, where a string
    // built from the pointer alone would end.
    const std::string fallback(reinterpret_cast<const char*>(FallbackFont::data()),
                               FallbackFont::size());
    write_disk(root + "/assets/p.png", png(2, 2, Color(1, 0, 0, 1)));
    write_disk(root + "/fonts/f.ttf", fallback);
    std::string inter_bytes;
    ASSERT_TRUE(Files::read(inter, inter_bytes));

    // Font and picture are both loaded once before the mount. If either were then kept by path,
    // the checks after the mount would see the old one and fail.
    const float packaged_width = Font::load("res://fonts/f.ttf")->string_width("Korvane", 20);
    EXPECT_EQ(Image::load("res://assets/p.png").get_pixel(0, 0), Color(1, 0, 0, 1));
    ASSERT_TRUE(
        Files::mount(make_zip("korvane-20.zip", {{"assets/p.png", png(3, 1, Color(0, 0, 1, 1))},
                                                 {"fonts/f.ttf", inter_bytes},
                                                 {"assets/bad.png", "not a picture"}})));
    const Image replaced = Image::load("res://assets/p.png");
    EXPECT_EQ(replaced.width(), 3) << "the pack's picture is seen";
    EXPECT_EQ(replaced.get_pixel(0, 0), Color(0, 0, 1, 1));
    const std::shared_ptr<Font> font = Font::load("res://fonts/f.ttf");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->string_width("Korvane", 20), Font::load(inter)->string_width("Korvane", 20))
        << "the pack's font is seen";
    EXPECT_NE(font->string_width("Korvane", 20), packaged_width);
    // The picture keeps its own width of 3 instead of the requested 6, so the size arguments do
    // not scale a PNG.
    EXPECT_EQ(Image::load_svg("res://assets/p.png", 6, 2).width(), 3) << "any picture, by content";

    struct Bad {
        const char* path;
        const char* line;
    };
    for (const Bad& b :
         {Bad{"res://assets/missing.png", "Image: cannot read res://assets/missing.png"},
          Bad{"res://assets/bad.png", "Image: cannot decode res://assets/bad.png"},
          Bad{"res://../outside.png", "Image: cannot read res://../outside.png"}}) {
        // A new capture for each path makes the count of exactly one line refer to that load
        // alone.
        KvLog::Capture cap;
        EXPECT_TRUE(Image::load(b.path).is_empty()) << b.path;
        EXPECT_EQ(cap.lines().size(), 1u) << b.path;
        EXPECT_TRUE(cap.contains(b.line)) << b.path;
    }
    for (const char* path : {"res://fonts/missing.ttf", "res://fonts/x.ttf"}) {
        KvLog::Capture cap;
        // Compares pointers: both failures return the one shared fallback font, not merely a
        // similar one. Callers therefore learn of the failure only from the log.
        EXPECT_EQ(Font::load(path), Font::fallback()) << path << ": missing or damaged, built in";
        EXPECT_TRUE(cap.contains(path));
    }
    EXPECT_EQ(Font::load(app.user_dir() + "/missing.ttf"), nullptr) << "a plain path stays strict";
}
