/*
 * Checks how a picture is recoloured, from the weighing of single pixels to the cached textures.
 * The early tests call the helpers directly: two tables, or the red of a mask, give each pixel a
 * weight, and a cloth map gathers the listed pixels, their weights and the shade of the cloth. The
 * Tint tests then ask for textures by name, where the cloth is tinted first and the skin toned
 * after. They compare exact pixels for the arithmetic, and pointers to tell a reused texture from
 * a new one.
 */
#include "core/log.h"
#include "tests/rendering/assets_fixture.h"

namespace {

using Px = std::array<int, 4>;
using Tint = MemoryPictures;

// The first table is indexed by red + green + blue and climbs from 210 to 330, so 270 gives 60 /
// 120 = 0.5; it falls to 0 at 600. The second is indexed by the gap between the largest and
// smallest channel and fades from 30 to 42, so 36 gives 0.5.
TEST(AssetsWeights, GreyHeuristicTables) {
    const struct {
        int s;
        float weight;
    } by_sum[] = {{0, 0}, {210, 0}, {270, 0.5f}, {330, 1}, {599, 1}, {600, 0}, {765, 0}};
    for (const auto& c : by_sum) EXPECT_FLOAT_EQ(Assets::_by_sum()[c.s], c.weight) << c.s;
    const struct {
        int d;
        float weight;
    } by_spread[] = {{0, 1}, {30, 1}, {36, 0.5f}, {42, 0}, {255, 0}};
    for (const auto& c : by_spread) EXPECT_FLOAT_EQ(Assets::_by_spread()[c.d], c.weight) << c.d;
}

TEST(AssetsCloth, GreyHeuristicListsMidGreysAndMeasuresTheFullyWeightedOnes) {
    const Image image = pixels(8, 1,
                               {{128, 128, 128, 255},   // cloth, counted
                                {100, 100, 100, 255},   // lum 100: 0.75
                                {91, 90, 89, 255},      // lum 90: 0.5
                                {250, 250, 250, 255},   // near white
                                {128, 128, 128, 0},     // transparent
                                {140, 100, 100, 255},   // spread 40: 1/6
                                {60, 60, 60, 255},      // too dark
                                {128, 128, 128, 100}}); // listed, too faint to count
    // Positions are byte offsets, so pixel 5 is listed as 20. Its weight is (42 - 40) / 12 = 1/6.
    // The shade comes from the first pixel alone, 3 * 128 = 384 of 765: the last one also weighs
    // 1, but its alpha of 100 keeps it out.
    const ClothMap map = Assets::_cloth_of(image);
    EXPECT_EQ(map.positions, (std::vector<int32_t>{0, 4, 8, 20, 28}));
    ASSERT_EQ(map.amounts.size(), 5u);
    const float want[] = {1, 0.75f, 0.5f, 1.0f / 6.0f, 1};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(map.amounts[i], want[i], 1e-6) << i;
    EXPECT_FLOAT_EQ(map.shade, 384.0f / 765.0f);
}

TEST(AssetsCloth, NothingFullyWeightedGivesAHalfShadeAndWhiteOrColourGivesNothing) {
    // The weights are 0.75 and 0.5, so no pixel qualifies for measuring the shade and it stays at
    // 0.5.
    const ClothMap dim = Assets::_cloth_of(pixels(2, 1, {{100, 100, 100, 255}, {90, 90, 90, 255}}));
    EXPECT_EQ(dim.positions.size(), 2u);
    for (float a : dim.amounts) EXPECT_LT(a, 1.0f);
    EXPECT_FLOAT_EQ(dim.shade, 0.5f);
    EXPECT_TRUE(Assets::_cloth_of(pixels(2, 1, {{255, 255, 255, 255}, {210, 205, 200, 255}}))
                    .positions.empty());
    // Both sums lie in the range of full weight; the spreads of 157 and 119 are what rule these
    // colours out.
    EXPECT_TRUE(Assets::_cloth_of(pixels(2, 1, {{229, 72, 77, 255}, {60, 179, 113, 255}}))
                    .positions.empty());
}

TEST(AssetsCloth, TeamMaskWeighsByItsRedAndCountsOnlyStrongOpaquePixels) {
    const Image image = pixels(
        2, 2, {{200, 40, 40, 255}, {10, 10, 10, 255}, {128, 128, 128, 0}, {60, 60, 60, 100}});
    const Image mask =
        pixels(2, 2, {{255, 0, 0, 255}, {128, 0, 0, 255}, {255, 0, 0, 255}, {250, 0, 0, 255}});
    // The picture's own colour does not matter here: the first pixel is far from grey and still
    // weighs 1. The third is transparent and is left out despite its full mask. The shade is the
    // first pixel's, 200 + 40 + 40 = 280 of 765, since the second weighs too little and the fourth
    // is too faint.
    const ClothMap map = Assets::_team_of(image, mask);
    EXPECT_EQ(map.positions, (std::vector<int32_t>{0, 4, 12}));
    ASSERT_EQ(map.amounts.size(), 3u);
    EXPECT_FLOAT_EQ(map.amounts[0], 1.0f);
    EXPECT_FLOAT_EQ(map.amounts[1], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(map.amounts[2], 250.0f / 255.0f);
    EXPECT_FLOAT_EQ(map.shade, 280.0f / 765.0f);
}

TEST(AssetsCloth, AMaskOfAnotherSizeIsResizedToThePicture) {
    const Image image(4, 1, Color(0.5f, 0.5f, 0.5f));
    const ClothMap one = Assets::_team_of(Image(2, 2, Color::white()), Image(1, 1, Color::white()));
    EXPECT_EQ(one.positions, (std::vector<int32_t>{0, 4, 8, 12}));
    // Two mask pixels stretched over four give a falling ramp. The middle weights are only
    // bounded, so the test does not depend on the exact values of the resize.
    const ClothMap half = Assets::_team_of(image, pixels(2, 1, {{255, 0, 0, 255}, {0, 0, 0, 255}}));
    ASSERT_EQ(half.positions, (std::vector<int32_t>{0, 4, 8})) << "a red of 0 leaves a pixel alone";
    EXPECT_FLOAT_EQ(half.amounts[0], 1.0f);
    EXPECT_GT(half.amounts[1], 0.5f);
    EXPECT_LT(half.amounts[2], 0.5f);
}

TEST(AssetsTint, AnAllBlackMaskedClothStaysBlack) {
    // The only fully weighted pixel is black: the cloth's shade is 0.
    Image image = pixels(2, 1, {{0, 0, 0, 255}, {60, 60, 60, 255}});
    // A shade of 0 must not upset the division by it. The second pixel goes 128/255 of the way
    // from 60 to full red: 60 + 195 * 0.502 = 158 for red, 60 - 60 * 0.502 = 30 for the others.
    Assets::team_image(image, pixels(2, 1, {{255, 0, 0, 255}, {128, 0, 0, 255}}), Color(1, 0, 0));
    EXPECT_EQ(at(image, 0, 0), (Px{0, 0, 0, 255}));
    EXPECT_EQ(at(image, 1, 0), (Px{158, 30, 30, 255}));
}

TEST_F(Tint, RepaintsClothKeepingItsShading) {
    put_png(
        "drap",
        pixels(
            4, 1,
            {{128, 128, 128, 255}, {100, 100, 100, 255}, {91, 90, 89, 255}, {250, 250, 250, 255}}));
    // The first pixel alone sets the shade, 128. The second is 100/128 = 0.78 as bright, so its
    // target red is 199, and its weight of 0.75 gives 100 + 0.75 * 99 = 174. The last is near
    // white, weighs 0 and is untouched.
    auto t = Assets::tinted("drap", Color(1, 0.5f, 0));
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->image(), nullptr);
    const Image& out = *t->image();
    // The cloth's own brightness becomes the colour (127.5 rounds away from zero, down to 127);
    // each listed pixel's brightness is read before any of its channels changes.
    const Px want[] = {
        {255, 127, 0, 255}, {174, 100, 25, 255}, {135, 90, 44, 255}, {250, 250, 250, 255}};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(at(out, x, 0), want[x]) << x;
    EXPECT_TRUE(out.has_mipmaps());
    EXPECT_EQ(Assets::tinted("drap", Color(1, 0.5f, 0, 0.2f)), t) << "alpha is ignored";
    EXPECT_NE(Assets::tinted("drap", Color(0, 0.5f, 1)), t);
}

TEST_F(Tint, WhiteIgnoresTheMaskAndStillFinishesACopy) {
    put_png("grip", pixels(3, 1, {{128, 128, 128, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}}));
    put_png("grip-mask", Image(3, 1, Color::white()));
    // Tinting this grey with white as with other colours would turn it to 255, as it is its own
    // shade. White skips the repainting but still yields a separate finished texture, shared by
    // requests with and without a mask.
    auto plain = Assets::tinted("grip", Color::white());
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain, Assets::tex("grip"));
    EXPECT_EQ(Assets::tinted("grip", Color::white(), "grip-mask"), plain);
    EXPECT_EQ(at(*plain->image(), 0, 0), (Px{128, 128, 128, 255}));
    // The alpha-edge fix gives the transparent neighbour the visible colour.
    EXPECT_EQ(at(*plain->image(), 1, 0), (Px{128, 128, 128, 0}));
    EXPECT_TRUE(plain->image()->has_mipmaps());

    // The transparent neighbour turns red, not grey, so the edge fix has to run after the tint.
    auto red = Assets::tinted("grip", Color(1, 0, 0));
    EXPECT_EQ(at(*red->image(), 1, 0), (Px{255, 0, 0, 0}));
}

TEST_F(Tint, AMissingMaskFallsBackToTheHeuristicSilently) {
    put_png("grip", pixels(1, 1, {{128, 128, 128, 255}}));
    KvLog::Capture log;
    auto t = Assets::tinted("grip", Color(0, 0, 1), "no-such-mask");
    ASSERT_NE(t, nullptr);
    // A single grey pixel is its own shade, so it becomes exactly the requested colour.
    EXPECT_EQ(at(*t->image(), 0, 0), (Px{0, 0, 255, 255}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Tint, AMissingPictureWarnsOnceAndIsNotCached) {
    KvLog::Capture log;
    EXPECT_EQ(Assets::tinted("nope", Color(1, 0, 0)), nullptr);
    // The later calls also name masks that were never looked up. An unchanged total shows that the
    // missing picture ends the call before its mask is read.
    const int looked = total_reads();
    EXPECT_EQ(Assets::tinted("nope", Color(1, 0, 0)), nullptr);
    EXPECT_EQ(Assets::tinted("nope", Color(0, 0, 1), "mask"), nullptr);
    EXPECT_EQ(Assets::skinned("nope", "peau", Color(0.5f, 0.5f, 0.5f)), nullptr);
    EXPECT_EQ(total_reads(), looked) << "the miss of the plain lookup is reused";
    int lines = 0;
    for (const auto& line : log.lines())
        lines += line.find("Assets.tinted: no image nope") != std::string::npos;
    // Four failed requests, with different colours and through both functions, give a single
    // warning.
    EXPECT_EQ(lines, 1);
}

TEST_F(Tint, SkinToneMultipliesMaskedPixelsAfterTheTint) {
    put_png("bras",
            pixels(3, 1, {{128, 128, 128, 255}, {200, 150, 120, 255}, {200, 150, 120, 255}}));
    // The third pixel is masked by half, so half of the factor applies: 200 * (1 - 0.5 * 0.502) =
    // 150. The two skin pixels have a spread of 80 and are not cloth, so the tint leaves them
    // alone.
    put_png("peau", pixels(3, 1, {{255, 0, 0, 255}, {255, 0, 0, 255}, {128, 0, 0, 255}}));
    struct Case {
        const char* what;
        Color factor, cloth;
        Px want[3];
    };
    // In the last case the grey becomes red 255 and is then halved to 127.5, stored as 128. Toning
    // first would give (64, 128, 128), whose spread of 64 no longer counts as cloth.
    const Case cases[] = {
        {"tone only",
         Color(0.5f, 1.2f, 1.5f),
         Color::white(),
         {{64, 154, 192, 255}, {100, 180, 180, 255}, {150, 165, 150, 255}}},
        {"a channel above 1 clamps at 255",
         Color(1, 1, 2.5f),
         Color::white(),
         {{128, 128, 255, 255}, {200, 150, 255, 255}, {200, 150, 210, 255}}},
        {"cloth tinted first, then toned",
         Color(0.5f, 1, 1),
         Color(1, 0, 0),
         {{128, 0, 0, 255}, {100, 150, 120, 255}, {150, 150, 120, 255}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = Assets::skinned("bras", "peau", c.factor, c.cloth);
        ASSERT_NE(t, nullptr);
        for (int x = 0; x < 3; ++x) EXPECT_EQ(at(*t->image(), x, 0), c.want[x]) << x;
        // The alpha of the tone plays no part, so the same texture comes back.
        EXPECT_EQ(Assets::skinned("bras", "peau", c.factor.with_alpha(0.3f), c.cloth), t);
    }
}

// Compares pointers because pixels would prove little: this skin colour is not cloth, so the red
// tint does not change it. Equality shows that no second texture was made.
TEST_F(Tint, SkinnedGivesTheTintedTextureWhenThereIsNothingToTone) {
    put_png("bras", pixels(1, 1, {{200, 150, 120, 255}}));
    const Color red(1, 0, 0);
    auto base = Assets::tinted("bras", red);
    EXPECT_EQ(Assets::skinned("bras", "peau", Color(1, 1, 1, 0.5f), red), base);
    EXPECT_EQ(Assets::skinned("bras", "", Color(0.5f, 0.5f, 0.5f), red), base);
    EXPECT_EQ(Assets::skinned("bras", "no-such-mask", Color(0.5f, 0.5f, 0.5f), red), base);
}

} // namespace
