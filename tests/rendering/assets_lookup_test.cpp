/*
 * Checks which file Assets::tex picks for a name, and when it goes back to the reader. Most tests
 * serve bytes from the fixture's map, giving competing files different sizes so that the width of
 * the texture tells which one won, while the read counts show what was tried. The last test works
 * on real files in a temporary root and a mounted zip. Since results are remembered between calls,
 * a test that changes the source resets Assets before asking again.
 */
#include <filesystem>
#include <zip.h>

#include "core/log.h"
#include "platform/device/files.h"
#include "tests/rendering/assets_fixture.h"

namespace {

// The declared size becomes the texture size, so a few bytes of text can ask for a picture of
// 100000 by 100000.
std::string svg_of(int w, int h) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " +
           std::to_string(h) + "\"><rect width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" fill=\"#D9A86C\"/></svg>";
}

using Lookup = MemoryPictures;

TEST_F(Lookup, AMissIsLookedForOnce) {
    EXPECT_EQ(Assets::tex("ui/absent"), nullptr);
    const int first = total_reads();
    // Proves that the first request reached the reader; without it, equal totals could both be 0.
    // The exact number is left open.
    EXPECT_GT(first, 0);
    EXPECT_EQ(Assets::tex("ui/absent"), nullptr);
    EXPECT_EQ(total_reads(), first);
}

TEST_F(Lookup, VectorPictureWinsOverBitmapAndPreviewOnlyInDebug) {
    // The three forms of this picture are 6, 5 and 2 pixels wide.
    files[Assets::path(Assets::WAREHOUSE_SVG, "carton")] = svg_of(6, 3);
    put_png("carton", Image(5, 5, Color::white()));
    put_png("seul", Image(5, 5, Color::white()));
    files[Assets::path(Assets::PREVIEW, "carton")] = png_bytes(Image(2, 2, Color::white()));

    auto svg = Assets::tex("carton");
    ASSERT_NE(svg, nullptr);
    EXPECT_EQ(svg->width(), 6);
    EXPECT_EQ(svg->height(), 3);
    EXPECT_EQ(reads[Assets::path(Assets::PREVIEW, "carton")], 0);
    ASSERT_NE(svg->image(), nullptr) << "textures keep their pixels";
    EXPECT_EQ(Assets::tex("carton"), svg) << "cached";

    auto png = Assets::tex("seul");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->width(), 5);

    // Drops the texture 6 pixels wide that was just cached. The read counts belong to the fixture
    // and survive the reset.
    Assets::reset();
    Assets::set_debug(true);
    auto preview = Assets::tex("carton");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->width(), 2);
    // The one read dates from the first lookup, so in debug the preview is taken before the vector
    // file is tried.
    EXPECT_EQ(reads[Assets::path(Assets::WAREHOUSE_SVG, "carton")], 1) << "not read again";
}

TEST_F(Lookup, DamagedFilesAreMissesAndTheNextFormIsTried) {
    const std::string png = png_bytes(Image(4, 4, Color::white()));
    struct Case {
        const char* what;
        std::string svg; // empty: no vector file
        std::string bitmap;
        int width; // 0: a miss
    };
    const Case cases[] = {
        {"empty bitmap", "", "", 0},
        {"truncated bitmap", "", png.substr(0, png.size() / 2), 0},
        {"not a picture", "", "{\"json\": true}", 0},
        {"oversized vector picture", svg_of(100000, 100000), "", 0},
        {"damaged vector picture over a good bitmap", "<svg width=\"", png, 4},
        {"vector picture without a size", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>",
         "", 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh name for each case, as a remembered result would hide the next one.
        const std::string name = "bad" + std::to_string(n++);
        if (!c.svg.empty()) files[Assets::path(Assets::WAREHOUSE_SVG, name)] = c.svg;
        files[Assets::path(Assets::WAREHOUSE, name)] = c.bitmap;
        KvLog::Capture log;
        auto t = Assets::tex(name);
        EXPECT_EQ(t ? t->width() : 0, c.width);
    }
}

// The real packaged files: a mounted pack hides the packaged picture of the same name.
TEST(LookupFiles, APackHidesThePackagedPicture) {
    TempDir root("kv-assets-root");
    const std::string old_root = Files::data_root();
    Files::set_data_root(root.path);
    std::filesystem::create_directories(root.path + "/assets/warehouse/ui");
    ASSERT_TRUE(Image(3, 3, Color::white()).save_png(root.path + "/assets/warehouse/ui/coche.png"));
    const std::string bitmap = png_bytes(Image(7, 7, Color::white()));
    const std::string pack = root.path + "/korvane-9.zip";
    int err = 0;
    zip_t* z = zip_open(pack.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    // The final 1 passed to zip_source_buffer hands the buffer to libzip, which releases it with
    // free, so it must come from malloc. The bytes have to stay valid until zip_close writes the
    // archive.
    void* copy = malloc(bitmap.size());
    memcpy(copy, bitmap.data(), bitmap.size());
    zip_file_add(z, "assets/warehouse/ui/coche.png", zip_source_buffer(z, copy, bitmap.size(), 1),
                 ZIP_FL_OVERWRITE);
    ASSERT_EQ(zip_close(z), 0);

    // This test does not use the fixture, so it sets the global state of Assets itself.
    Assets::set_reader(nullptr);
    Assets::set_debug(false);
    Assets::reset();
    auto packaged = Assets::tex("ui/coche");
    ASSERT_NE(packaged, nullptr);
    EXPECT_EQ(packaged->width(), 3);
    ASSERT_TRUE(Files::mount(pack));
    // The packaged picture, 3 pixels wide, is cached by now and would hide the pack.
    Assets::reset();
    auto from_pack = Assets::tex("ui/coche");
    // Global state is restored before the last checks, because a failed ASSERT leaves the function
    // at once.
    Files::unmount_all();
    Files::set_data_root(old_root);
    Assets::reset();
    ASSERT_NE(from_pack, nullptr);
    EXPECT_EQ(from_pack->width(), 7);
}

} // namespace
