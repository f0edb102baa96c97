// KvGen: builds the full 15 x 10 board of a new match from a seeded generator.
//
// The draw order is part of the game's determinism: the same seed and terrain
// give the same board on every device. The board comes out unsettled; the
// match state settles it.
#pragma once

#include <array>

#include "core/board.h"
#include "core/json.h"
#include "core/prng.h"

// Terrain: the board parameters of a level, a JSON object whose every key is
// optional ("pillars", "pillar_phase", "p_cheese", "wall_gaps", "cheese_wall", "mice").
using Terrain = Json;

class KvGen {
  public:
    static constexpr std::array<int, 4> PILLARS{1, 6, 8, 13};
    static constexpr int WALL = 7;
    static constexpr int CHEESE_WALL = 5;
    static constexpr std::array<int, 5> NO_MICE{0, 6, 7, 8, 14};
    static constexpr int BLUE_BAND = 5;
    static constexpr int RED_BAND = 9;
    static constexpr int BAND_W = 4;
    static constexpr double P_CHEESE = 0.55;
    static constexpr double P_MOUSE = 0.6;

    static KvBoard generate(KvPrng& rng, const Terrain& terrain = Json::object());
    // The [blue, red] "mice" pair of a terrain or level configuration, each a whole
    // number clamped to 0..1000 (MICE when not a number); false, out unchanged, without a pair.
    static bool mice_of(const Json& obj, std::array<int, 2>& out);
    static bool pillar_row(int y) { return y % 3 == 0; }
};
