/*
 * Checks the tiles that GhostPieces::tile hands out for a motif name and, optionally, a picture
 * path. The tests read single pixels with at and take red, green and blue as darken, lighten and
 * gild amounts, with alpha at 255. One test pins sample pixels, one compares the tile's edges with
 * its inside, and the last two cover the null, unknown-name, picture and fallback cases. The
 * fixture supplies pictures from memory and counts reads, which is how the caching of both found
 * and absent pictures is observed.
 */
#include <cstdlib>

#include "tests/rendering/assets_fixture.h"

namespace {

using Px = std::array<int, 4>;
using Tiles = MemoryPictures;

// These names feed the seam test alone. The sample pixels below spell out their own, so a new
// motif has to be added in both places.
const char* const MOTIFS[] = {"pois",   "raye", "carreaux", "etoile",   "rapiece",
                              "fleurs", "os",   "toile",    "circuits", "dore"};

TEST_F(Tiles, MotifsAtSamplePixels) {
    struct Case {
        const char* motif;
        int x, y;
        Px want; // darken, lighten, gild, alpha
    };
    // Coverage runs from 0 to 255. In carreaux one band gives 140, so two crossing bands would
    // give 280 and are held at 255. In dore the lighten channel reads 64 off the band and 89 on
    // it, while a sparkle leaves the 64 alone and raises gild to 255.
    const Case cases[] = {
        {"pois", 18, 18, {255, 0, 0, 255}},
        {"pois", 36, 36, {0, 0, 0, 255}},
        {"raye", 3, 12, {255, 0, 0, 255}},
        {"raye", 3, 30, {0, 0, 0, 255}},
        {"raye", 3, 48, {255, 0, 0, 255}},
        {"carreaux", 9, 9, {255, 0, 0, 255}},  // crossing bands clamp at 1
        {"carreaux", 27, 9, {140, 0, 0, 255}}, // one band
        {"carreaux", 27, 27, {0, 0, 0, 255}},
        {"etoile", 20, 30, {0, 255, 0, 255}}, // the point straight down
        {"etoile", 14, 14, {0, 255, 0, 255}}, // up and to the left: a floored angle
        {"etoile", 20, 9, {0, 0, 0, 255}},    // the notch straight up
        {"etoile", 56, 16, {0, 255, 0, 255}},
        {"rapiece", 20, 20, {115, 0, 0, 255}}, // patch A
        {"rapiece", 52, 52, {0, 153, 0, 255}}, // patch B
        {"rapiece", 7, 20, {0, 0, 0, 255}},    // between patch and stitches
        {"rapiece", 5, 13, {255, 0, 0, 255}},  // a stitch left of A
        {"rapiece", 5, 16, {0, 0, 0, 255}},    // between two stitches
        {"fleurs", 20, 20, {255, 0, 0, 255}},  // heart
        {"fleurs", 20, 13, {0, 255, 0, 255}},  // top petal
        {"os", 22, 20, {0, 255, 0, 255}},
        {"os", 22, 28, {0, 0, 0, 255}},
        {"toile", 0, 50, {255, 0, 0, 255}},     // the joining edge
        {"toile", 46, 36, {255, 0, 0, 255}},    // first ring
        {"circuits", 6, 18, {0, 255, 0, 255}},  // a hole
        {"circuits", 9, 18, {255, 0, 0, 255}},  // its pad
        {"circuits", 18, 50, {255, 0, 0, 255}}, // a trace
        {"circuits", 60, 60, {0, 0, 0, 255}},
        {"dore", 18, 22, {0, 64, 255, 255}}, // a sparkle on the base light
        {"dore", 5, 5, {0, 89, 0, 255}},     // the diagonal band
        {"dore", 40, 5, {0, 64, 0, 255}},
    };
    for (const auto& c : cases) {
        const Image* tile = GhostPieces::tile(c.motif);
        // A missing tile ends the test here, because the lines below dereference the pointer.
        ASSERT_NE(tile, nullptr) << c.motif;
        EXPECT_EQ(tile->width(), GhostPieces::TILE);
        EXPECT_EQ(tile->height(), GhostPieces::TILE);
        EXPECT_EQ(at(*tile, c.x, c.y), c.want) << c.motif << " at " << c.x << "," << c.y;
    }
}

// Across the tile's edge the coverage changes no faster than inside the tile.
TEST_F(Tiles, MotifsAreSeamless) {
    // The bound is the tile's own steepest step between neighbours, taken over the three channels
    // together. A hard-edged motif may therefore be just as hard across the seam, and a soft one
    // has to stay soft there.
    for (const char* motif : MOTIFS) {
        const Image* tile = GhostPieces::tile(motif);
        ASSERT_NE(tile, nullptr);
        const int n = GhostPieces::TILE;
        int inside = 0, across = 0;
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c) {
                // j stops one short of the last pixel so that j + 1 stays inside the tile. With i
                // fixed, the first comparison walks along a row and the second down a column.
                for (int j = 0; j + 1 < n; ++j) {
                    inside =
                        std::max(inside, std::abs(at(*tile, j, i)[c] - at(*tile, j + 1, i)[c]));
                    inside =
                        std::max(inside, std::abs(at(*tile, i, j)[c] - at(*tile, i, j + 1)[c]));
                }
                // When the tile repeats, pixel n - 1 lies next to pixel 0 of the following copy,
                // so those two are compared as neighbours.
                across = std::max(across, std::abs(at(*tile, n - 1, i)[c] - at(*tile, 0, i)[c]));
                across = std::max(across, std::abs(at(*tile, i, n - 1)[c] - at(*tile, i, 0)[c]));
            }
        EXPECT_LE(across, inside) << motif;
    }
}

TEST_F(Tiles, PlainSkinsHaveNoTileAndUnknownMotifsChangeNothing) {
    EXPECT_EQ(GhostPieces::tile("uni"), nullptr);
    EXPECT_EQ(GhostPieces::tile(""), nullptr);
    // With no motif to fall back on, a picture that fails to load leaves null, so callers have to
    // be ready for it.
    EXPECT_EQ(GhostPieces::tile("", "absent.png"), nullptr);
    // An unknown name differs from a plain skin: it gets a real tile whose three amounts are zero.
    const Image* zeros = GhostPieces::tile("plaid");
    ASSERT_NE(zeros, nullptr);
    for (int y = 0; y < GhostPieces::TILE; y += 7)
        for (int x = 0; x < GhostPieces::TILE; x += 7)
            EXPECT_EQ(at(*zeros, x, y), (Px{0, 0, 0, 255}));
}

TEST_F(Tiles, APictureTileWinsWhenItLoadsAndIsShared) {
    // Three greys show the conversion: dark 20 becomes full darken, light 240 at alpha 128 becomes
    // lighten 128, and light 240 at alpha 0 becomes nothing. The tile's own alpha is 255 in each
    // case.
    put_png("motifs/tuile",
            pixels(3, 1, {{20, 20, 20, 255}, {240, 240, 240, 128}, {240, 240, 240, 0}}));
    const Image* tile = GhostPieces::tile("pois", "motifs/tuile.png");
    ASSERT_NE(tile, nullptr);
    // The tile keeps the picture's width of 3 and is not stretched to TILE.
    EXPECT_EQ(tile->width(), 3);
    EXPECT_EQ(at(*tile, 0, 0), (Px{255, 0, 0, 255}));
    EXPECT_EQ(at(*tile, 1, 0), (Px{0, 128, 0, 255}));
    EXPECT_EQ(at(*tile, 2, 0), (Px{0, 0, 0, 255}));
    // The same arguments give back the same pointer, not an equal copy.
    EXPECT_EQ(GhostPieces::tile("pois", "motifs/tuile.png"), tile);
    const int looked = total_reads();
    const Image* fallback = GhostPieces::tile("pois", "motifs/absente.png");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->width(), GhostPieces::TILE);
    EXPECT_EQ(GhostPieces::tile("pois", "motifs/absente.png"), fallback);
    EXPECT_GT(total_reads(), looked);
    // The count is taken after the absent picture has been looked up, so an unchanged value means
    // the failure itself is remembered and not tried again.
    const int again = total_reads();
    GhostPieces::tile("pois", "motifs/absente.png");
    EXPECT_EQ(total_reads(), again);
}

} // namespace
