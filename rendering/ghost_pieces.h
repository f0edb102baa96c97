// GhostPieces: the ghost look's sheets, their pattern tiles and their baked pieces.
//
// A skin's sheet is patterned through a tile whose red, green and blue say,
// pixel by pixel, how much the cloth is darkened, lightened and gilded. `tile`
// makes a skin's tile from its own tile picture or, without one, from its named
// motif ("pois", "raye", "carreaux", "etoile", "rapiece", "fleurs", "os",
// "toile", "circuits", "dore") on a 72 x 72 repeating tile, and keeps it for the
// whole run. Static state, main thread only.
#pragma once

#include <string>

#include "platform/image/image.h"

class GhostPieces {
  public:
    // Side of a motif tile in pixels.
    static constexpr int TILE = 72;

    // The tile of a skin with that motif and tile picture name (a trailing ".png" dropped);
    // nullptr for a plain skin. The picture wins when it loads. Cached, misses too.
    static const Image* tile(const std::string& motif, const std::string& tuile = "");
    // Test seam: forgets every tile.
    static void reset_tiles();
};
