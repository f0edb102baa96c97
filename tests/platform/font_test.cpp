/*
 * Checks how Font shapes, measures, wraps, cuts and rasterises text, and how Utf8 counts,
 * upper-cases, decodes and encodes it. The tests use the built-in font, and faces from the fonts
 * folder when they are on disk, so a checkout without them still has something to test. The limits
 * for wrapping and cutting are mostly measured with the font under test, which lets the same
 * expectations hold for whichever face is present.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/log.h"
#include "platform/base/utf8.h"
#include "platform/text/font.h"

namespace {

// The game's fonts when the set-up step fetched them, else the built-in one.
std::shared_ptr<Font> game_font(const char* file) {
    const std::string path = std::string(KV_SOURCE_DIR) + "/fonts/" + file;
    // A missing file gives nullptr, not the built-in font, so callers must test the result:
    // fonts_under_test leaves the face out, and two tests skip themselves.
    if (!std::filesystem::exists(path)) return nullptr;
    return Font::load(path);
}

std::vector<std::shared_ptr<Font>> fonts_under_test() {
    // The built-in font goes in first, so the list is never empty and back() means Inter when it
    // is there, else the built-in font.
    std::vector<std::shared_ptr<Font>> out = {Font::fallback()};
    if (auto inter = game_font("Inter-Regular.ttf")) out.push_back(inter);
    return out;
}

const char* FRENCH = "Élève à l’école · déjà « prêt » – 3 × 4 … œuvre";

} // namespace

TEST(FontTest, FallbackIsBuiltInAndMissingFilesFail) {
    ASSERT_TRUE(Font::fallback());
    EXPECT_EQ(Font::fallback(), Font::fallback());
    // Capturing starts after the fallback checks, so the two lines counted below belong to the two
    // failed loads, one each.
    KvLog::Capture log;
    EXPECT_EQ(Font::load("/nonexistent/font.ttf"), nullptr);
    EXPECT_EQ(Font::load_bytes({1, 2, 3}, "junk"), nullptr);
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(FontTest, FrenchTextShapesWithoutMissingGlyphs) {
    for (const auto& font : fonts_under_test()) {
        const ShapedText& st = font->shape(FRENCH, 17);
        EXPECT_EQ(st.code_points, Utf8::count(FRENCH));
        for (const ShapedGlyph& g : st.glyphs) {
            // Glyph 0 is the slot a font keeps for characters it does not have.
            EXPECT_NE(g.glyph, 0u)
                << font->name() << ": a missing glyph at code point " << g.cluster;
        }
        EXPECT_GT(st.width, 0.0f);
    }
}

TEST(FontTest, CodePointsTheFaceLacksComeFromTheFallback) {
    auto inter = game_font("Inter-Regular.ttf");
    if (!inter) GTEST_SKIP() << "fonts/ not fetched";
    // U+2605 (a star) is in the built-in font; check which face draws each glyph.
    const std::string text = "a\u2605b";
    // The test asks the face instead of assuming, so line two of the font checks holds whether or
    // not Inter draws the star itself.
    const bool inter_has = inter->has_code_point(0x2605);
    const ShapedText& st = inter->shape(text, 15);
    ASSERT_EQ(st.glyphs.size(), 3u);
    EXPECT_EQ(st.glyphs[0].font, inter.get());
    EXPECT_EQ(st.glyphs[1].font, inter_has ? inter.get() : Font::fallback().get());
    EXPECT_NE(st.glyphs[1].glyph, 0u);
}

TEST(FontTest, ControlCharactersDrawNothing) {
    const auto font = Font::fallback();
    const ShapedText& st = font->shape("a\nb\t", 15);
    ASSERT_EQ(st.glyphs.size(), 2u);
    // Clusters index the source code points, not the glyphs: a is 0, the newline 1 and b 2, so the
    // skipped newline still counts.
    EXPECT_EQ(st.glyphs[1].cluster, 2u);
    EXPECT_NEAR(st.width, font->string_width("ab", 15), 0.01f);
}

TEST(FontTest, MetricsScaleWithSize) {
    for (const auto& font : fonts_under_test()) {
        EXPECT_GT(font->ascent(20), 0.0f);
        EXPECT_GT(font->descent(20), 0.0f);
        EXPECT_GE(font->line_height(20), font->ascent(20) + font->descent(20) - 0.01f);
        EXPECT_NEAR(font->ascent(40), 2 * font->ascent(20), 0.01f);
        EXPECT_NEAR(font->string_width("Bonjour", 30), 2 * font->string_width("Bonjour", 15), 1.0f);
        EXPECT_EQ(font->string_width("", 15), 0.0f);
        const Vec2 size = font->string_size("Bonjour", 15);
        EXPECT_EQ(size.y, font->line_height(15));
    }
}

TEST(FontTest, BreakLinesTable) {
    const auto font = fonts_under_test().back();
    const int S = 15;
    auto w = [&](const char* t) { return font->string_width(t, S); };
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    // The extra pixel on most widths keeps rounding from deciding a case. With room for "un deux",
    // the third word moves down and the space at the break is dropped; a double space inside a
    // line comes out as one.
    const std::vector<Case> cases = {
        {"", 100, {""}},
        {"un deux trois", w("un deux trois") + 1, {"un deux trois"}},
        {"un deux trois", w("un deux") + 1, {"un deux", "trois"}},
        {"un deux trois", w("deux") + 1, {"un", "deux", "trois"}},
        {"un  deux", w("un deux") + 1, {"un deux"}},
        {"ligne\nsuivante", 1000, {"ligne", "suivante"}},
        {"a\n\nb", 1000, {"a", "", "b"}},
        // A word that cannot fit a line alone is cut inside, and only that word.
        {"ab abcdefgh", w("abcd") + 0.5f, {"ab", "abcd", "efgh"}},
        {"mot", 0.0f, {"m", "o", "t"}},
        // No-break spaces glue and stay as they are.
        {"Déjà prêt\u202f?", w("Déjà prêt") + 1, {"Déjà", "prêt\u202f?"}},
        {"gagne 5\u00a0000 pièces", w("gagne 5") + 1, {"gagne", "5\u00a0000", "pièces"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(font->break_lines(c.text, c.width, S), c.lines)
            << "\"" << c.text << "\" in " << c.width;
    }
    // Every line of a long French paragraph fits and nothing is lost but spaces.
    const std::string para = "Les opérateurs déplacent les colonnes une à une ; chaque équipe doit "
                             "faire sortir six opérateurs "
                             "avant l’autre. Déjà prêts ? C’est parti…";
    const auto lines = font->break_lines(para, 120, S);
    std::string joined;
    for (const auto& l : lines) {
        EXPECT_LE(font->string_width(l, S), 120.0f) << l;
        // One space stands in for the one dropped at each break, and the last is trimmed before
        // comparing. A word cut inside would gain a space here and fail the comparison.
        joined += l + " ";
    }
    EXPECT_EQ(joined.substr(0, joined.size() - 1), para);
}

TEST(FontTest, EllipsisCutsToTheWidth) {
    const auto font = fonts_under_test().back();
    const int S = 15;
    const std::string text = "Championnat régional";
    EXPECT_EQ(font->ellipsize(text, 1000, S), text) << "a text that fits is unchanged";
    // The whole text is wider than "Champion", so the ellipsis has to take its room from those
    // letters; "Champ" must still survive.
    const float limit = font->string_width("Champion", S);
    const std::string cut = font->ellipsize(text, limit, S);
    EXPECT_LE(font->string_width(cut, S), limit);
    // The ellipsis is one code point but three bytes in UTF-8, hence the 3.
    EXPECT_EQ(cut.substr(cut.size() - 3), "…");
    EXPECT_EQ(cut.rfind("Champ", 0), 0u);
    EXPECT_EQ(font->ellipsize("Mot long", font->string_width("Mot", S) + 0.1f, S).find(" …"),
              std::string::npos)
        << "no space before the ellipsis";
    EXPECT_EQ(font->ellipsize(text, 0.5f, S), "") << "not even the ellipsis fits";
}

TEST(FontTest, VariationChangesTheFaceNotTheOriginal) {
    auto fredoka = game_font("Fredoka.ttf");
    if (!fredoka) GTEST_SKIP() << "fonts/ not fetched";
    const float regular = fredoka->string_width("Korvane", 28);
    auto bold = fredoka->variation("wght", 700);
    ASSERT_TRUE(bold);
    auto light = fredoka->variation("wght", 300);
    EXPECT_GT(bold->string_width("Korvane", 28), light->string_width("Korvane", 28));
    // Measured again after both variations were made, and compared exactly, so a variation that
    // altered the shared face would show.
    EXPECT_EQ(fredoka->string_width("Korvane", 28), regular);
    KvLog::Capture log;
    EXPECT_FALSE(Font::fallback()->variation("wght", 600)->set_variation("wdth", 50))
        << "no such axis";
}

TEST(FontTest, GlyphAtlasEntriesAndOutlines) {
    const auto font = Font::fallback();
    const ShapedText& st = font->shape("Aé ", 20);
    ASSERT_EQ(st.glyphs.size(), 3u);
    const GlyphImage& a = font->glyph_image(st.glyphs[0].glyph, 20, 0);
    ASSERT_TRUE(a.page);
    EXPECT_GT(a.rect.size.x, 4.0f);
    EXPECT_LT(a.offset.y, 0.0f) << "an A rises above the baseline";
    // Comparing addresses proves the cached entry is returned. The reference a is also read after
    // the outlined glyph is made, so entries must stay in place when others are added.
    const GlyphImage& again = font->glyph_image(st.glyphs[0].glyph, 20, 0);
    EXPECT_EQ(&again, &a) << "one raster per glyph, size and outline";
    const GlyphImage& outlined = font->glyph_image(st.glyphs[0].glyph, 20, 2);
    // An outline of 2 adds 2 on the left and 2 on the right, which is the 4; the tolerance leaves
    // room for rounding to whole pixels.
    EXPECT_NEAR(outlined.rect.size.x, a.rect.size.x + 4, 1.5f)
        << "the outline adds its width on each side";
    EXPECT_FALSE(font->glyph_image(st.glyphs[2].glyph, 20, 0).page) << "a space has no pixels";
}

TEST(Utf8Test, CountUpperAndDamagedBytes) {
    EXPECT_EQ(Utf8::count("été…"), 4u);
    // Not all pairs are a fixed distance apart: é and É differ by 0x20, but œ and Œ by 1, and ÿ
    // has its capital outside Latin-1.
    EXPECT_EQ(Utf8::to_upper("éèàçœ ïÿ"), "ÉÈÀÇŒ ÏŸ");
    EXPECT_EQ(Utf8::upper('a'), uint32_t('A'));
    // Subtracting 0x20, as for its neighbours, would turn ÷ into ×.
    EXPECT_EQ(Utf8::upper(0xF7), 0xF7u) << "÷ has no capital";
    EXPECT_EQ(Utf8::upper(0x3B1), 0x391u);
    // The literal is split because \xff followed by b would be read as one longer hex escape. The
    // length 4 counts a, 0xFF, b and 0xC3.
    const std::vector<uint32_t> bad = Utf8::decode(std::string("a\xff"
                                                               "b\xc3",
                                                               4));
    // 0xFF cannot occur in UTF-8 and 0xC3 lacks its second byte; each becomes one U+FFFD, and the
    // b between them is kept.
    EXPECT_EQ(bad, (std::vector<uint32_t>{'a', 0xFFFD, 'b', 0xFFFD}));
    EXPECT_EQ(Utf8::encode({0x2019, 'x'}), "’x");
}
