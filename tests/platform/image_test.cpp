/*
 * Checks Image from loading and saving through pixel access, resizing, blending, cropping, edge
 * repair and mipmaps. Most tests build a tiny picture whose result can be worked out by hand, then
 * compare single pixels with a small tolerance for 8-bit rounding. Those that need files write
 * them to a temporary folder shared by the run. Bad input is expected to give an empty image or
 * leave the image unchanged.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "core/log.h"
#include "platform/image/image.h"
#include "platform/testing/temp_dir.h"

namespace {

// A path in a folder of this run's own, removed when the tests end.
std::string temp_path(const std::string& name) {
    // Being static, the folder is made on the first call and shared by later ones, so tests need
    // different file names.
    static TempDir dir("kv-image");
    return dir.path + "/" + name;
}

void write_text(const std::string& path, const std::string& text) {
    // Binary mode keeps line ends as given; the stream closes on return, so the file is complete
    // before it is loaded.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

const char* SVG =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30" viewBox="0 0 40 30">
<rect x="0" y="0" width="20" height="30" fill="#ff0000"/><rect x="20" y="0" width="20" height="30" fill="#0000ff"/>
</svg>)";

} // namespace

TEST(ImageTest, SvgLoadsAtItsOwnSizeOrAGivenOne) {
    const std::string path = temp_path("pic.svg");
    write_text(path, SVG);
    const Image own = Image::load(path);
    EXPECT_EQ(own.width(), 40);
    EXPECT_EQ(own.height(), 30);
    EXPECT_NEAR(own.get_pixel(5, 15).r, 1.0f, 0.02f);
    EXPECT_NEAR(own.get_pixel(35, 15).b, 1.0f, 0.02f);
    const Image big = Image::load_svg(path, 80, 60);
    EXPECT_EQ(big.width(), 80);
    EXPECT_EQ(big.height(), 60);
    // At twice the size, x = 70 matches x = 35 in the source, inside the blue half.
    EXPECT_NEAR(big.get_pixel(70, 30).b, 1.0f, 0.02f);
    // A bound of another shape keeps the picture's aspect; one side alone sets the scale.
    struct SizeCase {
        int asked_w, asked_h, w, h;
    };
    // The smaller scale wins: 80 x 30 allows 2 across but 1 down, so the picture stays 40 x 30. A
    // 0 leaves that side free: width 80 gives scale 2, height 15 gives one half.
    const SizeCase sizes[] = {{80, 30, 40, 30}, {80, 0, 80, 60}, {0, 15, 20, 15}};
    for (const SizeCase& c : sizes) {
        const Image img = Image::load_svg(path, c.asked_w, c.asked_h);
        EXPECT_EQ(img.width(), c.w) << c.asked_w << " x " << c.asked_h;
        EXPECT_EQ(img.height(), c.h) << c.asked_w << " x " << c.asked_h;
    }
    std::remove(path.c_str());
}

TEST(ImageTest, PngSavesAndLoadsBack) {
    Image img(5, 3, Color(0, 0, 0, 0));
    img.set_pixel(1, 2, Color(1, 0.5f, 0, 1));
    img.set_pixel(4, 0, Color(0, 0, 1, 0.5f));
    const std::string path = temp_path("pic.png");
    ASSERT_TRUE(img.save_png(path));
    const Image back = Image::load(path);
    ASSERT_EQ(back.width(), 5);
    ASSERT_EQ(back.height(), 3);
    // Compares the stored bytes without tolerance, so colour and partial alpha must both survive
    // the round trip exactly.
    EXPECT_EQ(back.data(), img.data());
    std::remove(path.c_str());
}

TEST(ImageTest, BadInputGivesAnEmptyImageAndALogLine) {
    KvLog::Capture log;
    EXPECT_TRUE(Image::load(temp_path("missing.png")).is_empty());
    EXPECT_TRUE(Image::load_bytes({1, 2, 3, 4, 5}).is_empty());
    // Four RGBA pixels need 16 bytes and only 3 are given.
    EXPECT_TRUE(Image::from_rgba(2, 2, {1, 2, 3}).is_empty());
    EXPECT_FALSE(log.lines().empty());
    EXPECT_FALSE(Image().save_png(temp_path("never.png")));
    EXPECT_TRUE(Image(Image::MAX_SIDE + 1, 4).is_empty())
        << "an absurd size is refused, not allocated";
    Image small(2, 2, Color::white());
    small.resize(100000, 100000);
    // A refused resize leaves the picture as it was instead of emptying it.
    EXPECT_EQ(small.width(), 2);
}

TEST(ImageTest, PixelsOutsideAreIgnored) {
    Image img(2, 2, Color::white());
    img.set_pixel(-1, 0, Color::black());
    img.set_pixel(2, 0, Color::black());
    EXPECT_EQ(img.get_pixel(5, 5), Color::transparent());
    EXPECT_EQ(img.get_pixel(0, 0), Color::white());
}

TEST(ImageTest, BilinearResizeBlendsNeighbours) {
    Image img(2, 1);
    img.set_pixel(0, 0, Color(0, 0, 0, 1));
    img.set_pixel(1, 0, Color(1, 1, 1, 1));
    // Pixel centres are matched: target x maps to (x + 0.5) / 2 - 0.5, giving -0.25, 0.25, 0.75
    // and 1.25. The outer two are held at the edge pixels, hence 0 and 1.
    const Image wide = img.resized(4, 1);
    EXPECT_NEAR(wide.get_pixel(0, 0).r, 0.0f, 0.01f);
    EXPECT_NEAR(wide.get_pixel(1, 0).r, 0.25f, 0.01f);
    EXPECT_NEAR(wide.get_pixel(2, 0).r, 0.75f, 0.01f);
    EXPECT_NEAR(wide.get_pixel(3, 0).r, 1.0f, 0.01f);

    // A transparent neighbour does not darken the colour.
    Image edge(2, 1);
    edge.set_pixel(0, 0, Color(1, 0, 0, 1));
    edge.set_pixel(1, 0, Color(0, 0, 0, 0));
    const Image e2 = edge.resized(4, 1);
    // Colour is weighted by alpha: the clear pixel takes a quarter of the alpha but adds no black.
    // Plain averaging would give a red of 0.75.
    EXPECT_NEAR(e2.get_pixel(1, 0).r, 1.0f, 0.01f);
    EXPECT_NEAR(e2.get_pixel(1, 0).a, 0.75f, 0.01f);
}

TEST(ImageTest, BlendRectIsAlphaOver) {
    Image dst(4, 4, Color(0, 0, 1, 1));
    Image src(2, 2, Color(1, 0, 0, 0.5f));
    dst.blend_rect(src, Rect2(0, 0, 2, 2), Vec2(3, 3)); // one pixel lands, the rest is outside
    const Color p = dst.get_pixel(3, 3);
    EXPECT_NEAR(p.r, 0.5f, 0.01f);
    EXPECT_NEAR(p.b, 0.5f, 0.01f);
    EXPECT_NEAR(p.a, 1.0f, 0.01f);
    EXPECT_EQ(dst.get_pixel(2, 2), Color(0, 0, 1, 1));

    Image clear(1, 1, Color::transparent());
    clear.blend_rect(src, Rect2(0, 0, 1, 1), Vec2(0, 0));
    // The blended colour is divided by the resulting alpha: 0.5 / 0.5 gives full red, not a
    // half-dark one.
    EXPECT_NEAR(clear.get_pixel(0, 0).r, 1.0f, 0.01f) << "over nothing the colour stays";
    EXPECT_NEAR(clear.get_pixel(0, 0).a, 0.5f, 0.01f);
}

TEST(ImageTest, RegionIsClippedToTheImage) {
    Image img(4, 4, Color::black());
    img.set_pixel(3, 3, Color::white());
    // Only columns and rows 2 and 3 exist, so the region shrinks to 2 x 2 and pixel (3, 3) becomes
    // (1, 1).
    const Image r = img.get_region(Rect2(2, 2, 10, 10));
    EXPECT_EQ(r.width(), 2);
    EXPECT_EQ(r.height(), 2);
    EXPECT_EQ(r.get_pixel(1, 1), Color::white());
    EXPECT_TRUE(img.get_region(Rect2(8, 8, 2, 2)).is_empty());
}

TEST(ImageTest, AlphaEdgeFixSpreadsVisibleColour) {
    Image img(5, 1, Color(0, 0, 0, 0));
    img.set_pixel(0, 0, Color(1, 0, 0, 1));
    // The argument is the reach in pixels: red gets to x = 1 and 2, while x = 4 is too far away.
    img.fix_alpha_edges(2);
    EXPECT_NEAR(img.get_pixel(1, 0).r, 1.0f, 0.01f);
    EXPECT_NEAR(img.get_pixel(2, 0).r, 1.0f, 0.01f);
    EXPECT_EQ(img.get_pixel(1, 0).a, 0.0f) << "alpha is kept";
    EXPECT_EQ(img.get_pixel(4, 0).r, 0.0f) << "beyond the reach nothing changes";

    // A nearly transparent dark pixel takes the colour too; a faint but visible one keeps its own.
    const uint8_t faint = Image::VISIBLE_ALPHA - 1;
    Image edge =
        Image::from_rgba(3, 1, {255, 0, 0, 255, 0, 0, 0, faint, 0, 0, 255, Image::VISIBLE_ALPHA});
    edge.fix_alpha_edges(1);
    const uint8_t* px = edge.data().data();
    // Four bytes per pixel, so this is the middle one. Its visible neighbours count equally
    // whatever their alpha: (255 + 0) / 2 is 127 after truncation.
    EXPECT_EQ(std::vector<uint8_t>(px + 4, px + 8), (std::vector<uint8_t>{127, 0, 127, faint}))
        << "between red and blue, alpha kept";
    EXPECT_EQ(std::vector<uint8_t>(px + 8, px + 12),
              (std::vector<uint8_t>{0, 0, 255, Image::VISIBLE_ALPHA}));
}

TEST(ImageTest, MipmapsHalveToOnePixelAndAverage) {
    Image img(8, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x)
            img.set_pixel(x, y, (x + y) % 2 ? Color::white() : Color::black());
    }
    img.generate_mipmaps();
    // The levels are 4 x 2, 2 x 1 and 1 x 1; a side that has reached 1 stays there while the other
    // goes on halving.
    ASSERT_EQ(img.mipmap_count(), 3);
    EXPECT_EQ(img.mipmap(1).width(), 4);
    EXPECT_EQ(img.mipmap(1).height(), 2);
    EXPECT_EQ(img.mipmap(3).width(), 1);
    EXPECT_EQ(img.mipmap(3).height(), 1);
    // Half of the 32 pixels are white, so the last level is mid grey.
    EXPECT_NEAR(img.mipmap(3).get_pixel(0, 0).r, 0.5f, 0.01f);
    EXPECT_TRUE(img.mipmap(4).is_empty());
}
