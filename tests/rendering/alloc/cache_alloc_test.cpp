// Asking again for a picture, a recoloured copy or a tile allocates nothing: drawing an
// unchanged screen every frame only looks these up.
#include <gtest/gtest.h>

#include "rendering/assets.h"
#include "rendering/ghost_pieces.h"
#include "tests/rendering/assets_fixture.h"
#include "tests/support/alloc_count.h"

namespace {

using CacheHits = MemoryPictures;

TEST_F(CacheHits, AllocateNothing) {
    put_png("fantome/drap-au-repos", pixels(2, 1, {{128, 128, 128, 255}, {200, 150, 120, 255}}));
    put_png("fantome/masque-de-peau", pixels(2, 1, {{0, 0, 0, 255}, {255, 0, 0, 255}}));
    // Names longer than a string keeps inline, so a copy of one would allocate.
    const std::string drap = "fantome/drap-au-repos", peau = "fantome/masque-de-peau",
                      mask = "fantome/masque-d-equipe", missing = "fantome/image-absente";
    const std::string pois = "pois", tuile = "motifs/tuile-absente.png";
    const Color blue(0.41f, 0.53f, 0.77f), tone(0.8f, 0.7f, 0.6f);
    auto ask = [&] {
        long found = 0;
        found += Assets::tex(drap) != nullptr;
        found += Assets::tex(missing) != nullptr;
        found += Assets::tinted(drap, blue) != nullptr;
        found += Assets::tinted(drap, blue, mask) != nullptr;
        found += Assets::tinted(missing, blue) != nullptr;
        found += Assets::skinned(drap, peau, tone, blue) != nullptr;
        found += GhostPieces::tile(pois, tuile) != nullptr;
        return found;
    };
    const long warm = ask();
    EXPECT_EQ(warm, 5);
    long found = 0;
    const long before = AllocCount::now();
    for (int frame = 0; frame < 10; ++frame) found += ask();
    const long made = AllocCount::now() - before;
    EXPECT_EQ(found, 10 * warm);
    EXPECT_EQ(made, 0);
}

} // namespace
