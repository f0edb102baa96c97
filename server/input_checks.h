// ServerInputChecks: what the server checks and reads in what clients send.
//
// Player names, quick-chat indices and grade names follow the same rules as the
// game itself, from the shared model; whole numbers from outside are read
// without overflow; JSON from outside is measured without recursion before
// anything recurses over it. Handlers ask them here, in one place.
#pragma once

#include <string>

#include "core/json.h"
#include "core/names.h"

class ServerInputChecks {
  public:
    // Seconds between two quick-chat messages relayed for one player.
    static double quick_gap_s();
    // A quick-chat index as a client sends it: a finite whole number in range.
    static bool quick_valid(const Json& i);
    // The player-name check of the game.
    static NameCheck check_name(const std::string& text);
    // A whole number read from outside: a finite integral number within [lo, hi], else def
    // (2.0 is 2; 2.5, 1e300, a text or a boolean give def).
    static int64_t whole(const Json& v, int64_t def, int64_t lo, int64_t hi);
    // Nesting allowed in any request body or frame, and in a JSON value the server stores.
    static constexpr int TEXT_DEPTH_MAX = 32;
    static constexpr int STORED_DEPTH_MAX = 8;
    static constexpr size_t STORED_SIZE_MAX = 32768;
    // The deepest nesting of arrays and objects in a JSON text, read without recursion
    // (brackets inside strings do not count).
    static int text_depth(const std::string& text);
    // The deepest nesting of a parsed value, measured without recursion.
    static int value_depth(const Json& v);
    // A value fit to be stored: at most STORED_DEPTH_MAX deep and STORED_SIZE_MAX bytes written.
    static bool storable(const Json& v);
    // The French grade name for a rating.
    static std::string grade_name(int64_t points);
};
