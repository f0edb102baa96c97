// The font cache over fixture data roots: which face each weight resolves to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/log.h"
#include "platform/device/files.h"
#include "platform/testing/temp_dir.h"
#include "platform/text/font.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

// A data root holding some of the packaged fonts; the cache starts empty and the
// real data root comes back at the end.
class FontRoot : public ::testing::Test {
  protected:
    // The cache is emptied after the root changes, since faces loaded from the previous root would
    // otherwise still be handed out.
    void SetUp() override {
        _old_root = Files::data_root();
        fs::create_directories(_dir.path + "/fonts");
        Files::set_data_root(_dir.path);
        UI::forget_fonts();
    }
    // The root is restored first and the cache emptied after it, so that later tests load the real
    // fonts and not faces from this folder.
    void TearDown() override {
        Files::set_data_root(_old_root);
        UI::forget_fonts();
    }
    void add(const std::string& file) {
        fs::copy_file(std::string(KV_SOURCE_DIR) + "/fonts/" + file, _dir.path + "/fonts/" + file,
                      fs::copy_options::overwrite_existing);
    }
    // The file exists but cannot be parsed, which is a different case from a missing one.
    void damage(const std::string& file) {
        std::ofstream(_dir.path + "/fonts/" + file) << "not a font";
    }
    // Reduces a face to a word the tests can compare: "null", "fallback" when it is the shared
    // built-in font, or else the bare file name.
    static std::string face(std::string_view weight) {
        auto f = UI::font(weight);
        if (!f) return "null";
        if (f == Font::fallback()) return "fallback";
        return fs::path(f->name()).filename().string();
    }

  private:
    TempDir _dir{"kv-ui-fonts"};
    std::string _old_root;
};

const char* ALL[] = {"Fredoka.ttf", "Inter-Regular.ttf", "Inter-SemiBold.ttf", "Inter-Bold.ttf"};

} // namespace

TEST_F(FontRoot, EveryWeightHasItsFaceWhenAllFilesArePackaged) {
    for (const char* f : ALL) add(f);
    struct Case {
        const char* weight;
        const char* face;
    } cases[] = {
        {"regular", "Inter-Regular.ttf"}, {"semibold", "Inter-SemiBold.ttf"},
        {"bold", "Inter-Bold.ttf"},       {"display", "Fredoka.ttf"},
        {"heavy", "Inter-Regular.ttf"},   {"", "Inter-Regular.ttf"},
    };
    // The unknown names "heavy" and "" resolve to the regular face.
    for (const Case& c : cases) EXPECT_EQ(face(c.weight), c.face) << "weight " << c.weight;
    // Each weight is one shared face.
    EXPECT_EQ(UI::font("bold"), UI::font("bold"));
    EXPECT_NE(UI::font("heavy"), UI::font("regular")) << "heavy is cached under its own name";
}

TEST_F(FontRoot, DisplayIsFredokaAtWeight600) {
    for (const char* f : ALL) add(f);
    auto display = UI::font("display");
    auto plain = Font::load(std::string(KV_SOURCE_DIR) + "/fonts/Fredoka.ttf");
    ASSERT_TRUE(display && plain);
    // The variable font's default instance is lighter: 600 draws wider strokes and text.
    EXPECT_NE(display->string_width("Korvane", 40), plain->string_width("Korvane", 40));
    // The file name cannot show which instance is in use, so the text width stands in for it: it
    // must equal that of the same file set to 600.
    auto at600 = plain->variation("wght", 600.0f);
    EXPECT_FLOAT_EQ(display->string_width("Korvane", 40), at600->string_width("Korvane", 40));
}

TEST_F(FontRoot, DisplayFallsBackToTheBoldFaceWithoutFredoka) {
    add("Inter-Bold.ttf");
    add("Inter-Regular.ttf");
    EXPECT_EQ(face("display"), "Inter-Bold.ttf");
    // Only display has a second choice. Semibold goes straight to the built-in font even though
    // bold and regular are present.
    EXPECT_EQ(face("semibold"), "fallback");
}

TEST_F(FontRoot, NoFontsGiveTheBuiltInFontOnceAndKeepItWhenAFileArrivesLater) {
    KvLog::Capture log;
    for (const char* w : {"regular", "semibold", "bold", "display"})
        EXPECT_EQ(face(w), "fallback") << w;
    EXPECT_TRUE(log.contains("UI.font")) << "a missing font is reported";
    log.clear();
    add("Inter-Regular.ttf");
    // The new file would be picked up only after UI::forget_fonts().
    EXPECT_EQ(face("regular"), "fallback") << "the cache holds the miss";
    EXPECT_TRUE(log.lines().empty()) << "a cached miss is not reported again";
}

TEST_F(FontRoot, DamagedFilesGiveTheBuiltInFont) {
    damage("Inter-Regular.ttf");
    damage("Fredoka.ttf");
    add("Inter-Bold.ttf");
    KvLog::Capture log;
    EXPECT_EQ(face("regular"), "fallback");
    // A damaged Fredoka.ttf gives the built-in font even with the bold file present, whereas a
    // missing one gives the bold face.
    EXPECT_EQ(face("display"), "fallback");
    EXPECT_EQ(face("bold"), "Inter-Bold.ttf");
}
