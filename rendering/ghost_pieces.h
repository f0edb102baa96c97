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
#include <string_view>

#include "platform/base/vec2.h"
#include "platform/image/image.h"
#include "rendering/mouse_draw.h"

class Canvas;

class GhostPieces {
  public:
    // Side of a motif tile in pixels.
    static constexpr int TILE = 72;

    // The tile of a skin with that motif and tile picture name (a trailing ".png" dropped);
    // nullptr for a plain skin. The picture wins when it loads. Cached, misses too.
    static const Image* tile(const std::string& motif, const std::string& tuile = "");
    // Test seam: forgets every tile.
    static void reset_tiles();

    // Until the ghost rig is read, no figure has a ghost: draw answers false and draws
    // nothing, and the figure entry falls back to the other looks.

    // One figure in the ghost look; false, drawing nothing, when its rig is empty.
    static bool draw(Canvas& canvas, Vec2 center, float s, int team, std::string_view pose,
                     float facing, float alpha, float t, float look, bool blink,
                     MouseDraw::BoxMode box, const FigureLook& figure, bool board = false);
    // A floor carton in front of the feet, in the ghost manner.
    static void draw_box(Canvas& canvas, Vec2 center, float s, float facing, float alpha,
                         int team = -1);
    // The ghost rig exists and its resting sheet picture loads.
    static bool whole();
    // The figure's ghost gets painted eyes.
    static bool drawn_eyes(const FigureLook& figure);
    // The mini face drawn for a recruit, or "".
    static std::string face_of_recruit(const std::string& recruit);
};
