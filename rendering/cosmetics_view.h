// CosmeticsView: what a team wears, the wardrobe's equip, and item and chest pictures.
//
// The bridge between the save, the cosmetics catalogue and the drawing code.
// `equipped` turns a team's stored slots, the unlocked ids and the chosen skin
// into the FigureLook every figure draw takes, built afresh on every call;
// `equip` stores an item in a slot when the wardrobe's rule allows it. Static
// operations, no state of their own; main thread only.
#pragma once

#include <memory>
#include <string>

#include "core/json.h"
#include "platform/image/texture.h"

// The look of one figure: text keys ("casque", "tenue", "accessoire", "marque", "skin", and
// the callers' own), every one optional.
using FigureLook = Json;

class CosmeticsView {
  public:
    // What team 0 (blue) or 1 (red) wears; only the blue team's map has "marque" and "skin".
    static FigureLook equipped(int team);
    // Stores `id` in `slot` of the team's record; false (nothing stored) when the slot is not
    // a wearable one, the id is not an unlocked catalogue item of that slot, or not empty.
    static bool equip(int team, const std::string& slot, const std::string& id);
    // True for the empty id, the item everyone owns, and unlocked items.
    static bool is_unlocked(const std::string& id);
    // The picture "skins/<id>", or nullptr (also for the empty id).
    static std::shared_ptr<Texture> tex(const std::string& id);
    // The picture of a chest kind ("bois", "metal", "or"), closed or open.
    static std::shared_ptr<Texture> chest_tex(const std::string& kind, bool open);
};
