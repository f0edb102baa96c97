// KvAdventure: the level configuration of run levels.
//
// For now it knows no run levels: config_ref gives an empty configuration for
// every reference, so new_game makes a free game. apply_to_game already writes
// a configuration's settings into a match.
#pragma once

#include <string>
#include <vector>

#include "core/json.h"

class KvGame;

// AdventureConfig: the configuration of a run level, a JSON object.
using AdventureConfig = Json;

class KvAdventure {
  public:
    static AdventureConfig config_ref(const Json& ref);
    static void apply_to_game(KvGame& game, const AdventureConfig& cfg);
    // The boss mark the blue team wears: the last mark, in table order, that is owned.
    static std::string worn_mark(const std::vector<std::string>& owned);
};
