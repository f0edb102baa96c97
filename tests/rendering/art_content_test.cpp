// The shipped chest pictures, and the gallery page of the pattern tiles and the chests.
#include <gtest/gtest.h>

#include "platform/device/files.h"
#include "rendering/assets.h"
#include "rendering/cosmetics_view.h"
#include "rendering/ghost_pieces.h"

namespace {

const char* const KINDS[] = {"bois", "metal", "or"};

// Points the process-wide data root at the source tree and takes away any custom reader, so the
// tests see the real shipped files. The old root is put back afterwards, since later tests in the
// same binary share that state.
class ShippedArt : public ::testing::Test {
  protected:
    // Read while the fixture is constructed, which comes before SetUp replaces the root.
    std::string old_root = Files::data_root();
    void SetUp() override {
        Files::set_data_root(KV_SOURCE_DIR);
        Assets::set_reader(nullptr);
        // Textures and tiles remembered from an earlier test would otherwise answer in place of
        // the shipped files.
        Assets::reset();
        GhostPieces::reset_tiles();
    }
    void TearDown() override {
        Assets::reset();
        Files::set_data_root(old_root);
    }
};

TEST_F(ShippedArt, EveryChestLoadsAndIsPartlyOpaque) {
    for (const char* kind : KINDS)
        for (bool open : {false, true}) {
            SCOPED_TRACE(std::string(kind) + (open ? " open" : " closed"));
            const auto t = CosmeticsView::chest_tex(kind, open);
            ASSERT_NE(t, nullptr);
            ASSERT_NE(t->image(), nullptr);
            EXPECT_EQ(t->width(), 256);
            EXPECT_EQ(t->height(), 212);
            int solid = 0, clear = 0;
            const auto& px = t->image()->data();
            // Starts at 3 and steps by 4 to visit the alpha bytes alone. A 256 by 212 picture has
            // 54272 pixels, so more than 18090 must be fully opaque and at least one fully
            // transparent.
            for (size_t i = 3; i < px.size(); i += 4) {
                solid += px[i] == 255;
                clear += px[i] == 0;
            }
            EXPECT_GT(solid, int(px.size() / 4 / 3));
            EXPECT_GT(clear, 0);
        }
}

// The sheet colours of the two teams and the gold of the patterns, as the ghost bake uses them.
constexpr uint8_t SHEET[2][3] = {{105, 134, 195}, {200, 50, 46}};
constexpr uint8_t GILD[3] = {255, 213, 74};

// Repeats the tile by wrapping x and y, and reads its channels as weights rather than colours: red
// darkens the sheet, green lightens it, blue gilds it.
Image swatch(const Image& tile, int team, int repeat) {
    Image out(tile.width() * repeat, tile.height() * repeat);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const uint8_t* t =
                &tile.data()[(size_t(y % tile.height()) * tile.width() + x % tile.width()) * 4];
            const float dk = t[0] / 255.0f, lt = t[1] / 255.0f, gd = t[2] / 255.0f;
            uint8_t* o = &out.data()[(size_t(y) * out.width() + x) * 4];
            for (int c = 0; c < 3; ++c) {
                float v = SHEET[team][c];
                // For the first team's red of 105, full darkening gives 63, while full lightening
                // alone gives 105 + 0.55 * 150 = 187.5, stored as 188. Gold comes last, so a full
                // blue weight replaces whatever the first two steps made.
                v += (0.6f * v - v) * dk;
                v += 0.55f * (255 - v) * lt;
                v += (GILD[c] - v) * gd;
                o[c] = uint8_t(std::clamp(std::round(v), 0.0f, 255.0f));
            }
            o[3] = 255;
        }
    return out;
}

void place(Image& page, const Image& picture, int x, int y) {
    page.blend_rect(picture, Rect2(0, 0, float(picture.width()), float(picture.height())),
                    Vec2(float(x), float(y)));
}

TEST_F(ShippedArt, GalleryPage) {
    const char* motifs[] = {"pois",   "raye", "carreaux", "etoile",   "rapiece",
                            "fleurs", "os",   "toile",    "circuits", "dore"};
    const int gap = 16, side = 3 * GhostPieces::TILE;
    // Six chests set the width: 6 * 272 + 16 = 1648. The double-size row needs 3 * 528 + 16 = 1600
    // and fits as well.
    Image page(6 * (256 + gap) + gap, 4 * (side + gap) + 2 * (212 + gap) + 2 * (424 + gap) + gap,
               Color::hex(0xFFF3DF));
    int y = gap;
    for (int half = 0; half < 2; ++half)
        for (int team = 0; team < 2; ++team) {
            for (int i = 0; i < 5; ++i) {
                // The first five patterns fill two rows, one for each team, then the last five do
                // the same.
                const Image* tile = GhostPieces::tile(motifs[half * 5 + i]);
                ASSERT_NE(tile, nullptr);
                place(page, swatch(*tile, team, 3), gap + i * (side + gap), y);
            }
            y += side + gap;
        }
    // The chests at their own size on a cream panel and on the dark board, then at twice it.
    Image board(page.width(), 212 + gap, Color::hex(0x141416));
    // Must be drawn before the chests, which are blended over it. It starts 8 pixels above the
    // second row and ends 8 below.
    place(page, board, 0, y + 212 + gap / 2);
    for (int row = 0; row < 2; ++row) {
        int x = gap;
        for (const char* kind : KINDS)
            for (bool open : {false, true}) {
                const auto t = CosmeticsView::chest_tex(kind, open);
                ASSERT_NE(t, nullptr);
                place(page, *t->image(), x, y);
                x += 256 + gap;
            }
        y += 212 + gap;
    }
    for (bool open : {false, true}) {
        int x = gap;
        for (const char* kind : KINDS) {
            const std::string file = std::string(KV_SOURCE_DIR) +
                                     "/assets/warehouse/skins/coffre-" + kind +
                                     (open ? "-ouvert" : "-ferme") + ".svg";
            // Rasterises the vector file directly at double size, without going through the
            // textures Assets holds.
            const Image big = Image::load_svg(file, 512, 424);
            ASSERT_FALSE(big.is_empty()) << file;
            place(page, big, x, y);
            x += 512 + gap;
        }
        y += 424 + gap;
    }
    // The colours and layout of the page are not compared; the test fails only on a picture that
    // does not load or a page that cannot be written.
    EXPECT_TRUE(page.save_png(std::string(KV_BINARY_DIR) + "/tiles.png"));
}

} // namespace
