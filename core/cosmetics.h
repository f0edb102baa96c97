// KvCosmetics: the rarities, the three wearable slots and the fixed catalogue of items.
//
// An operator wears at most one item per slot: something on the head
// ("casque"), an outfit ("tenue") and an accessory ("accessoire"). The
// catalogue is a constant table; its order is the order of every list and
// chest pool built from it. `worn` builds what a team wears from the saved
// slots, and `can_equip` is the wardrobe's rule. Owned items, skins and boss
// marks share one list of ids in the save, which every owned-test takes.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

// A row of the catalogue; the empty record has empty texts.
struct CosmeticItem {
    std::string_view id;
    std::string_view slot;
    std::string_view rarity;
    std::string_view name; // display name, a translation key
    bool complete = false; // an outfit that is a whole costume

    bool empty() const { return id.empty(); }
};

struct RarityColor {
    double r = 0, g = 0, b = 0;
    bool operator==(const RarityColor&) const = default;
};

// WornCosmetics: "casque", "tenue", "accessoire", and for the blue team "marque" and "skin".
using WornCosmetics = Json;

class KvCosmetics {
  public:
    // From the most common to the rarest; shared by skins and chests.
    static constexpr std::array<std::string_view, 4> RARITIES{"commun", "rare", "épique",
                                                              "légendaire"};
    static constexpr std::array<RarityColor, 4> RARITY_COLORS{{
        {0.62, 0.62, 0.66},
        {0.35, 0.62, 0.95},
        {0.72, 0.45, 0.95},
        {0.96, 0.71, 0.0},
    }};
    static constexpr std::array<std::string_view, 3> SLOTS{"casque", "tenue", "accessoire"};
    // The item worn by default in each slot of SLOTS; empty means nothing worn.
    static constexpr std::array<std::string_view, 3> BASE{"casque-blanc", "", ""};
    static constexpr std::string_view OWNED_BY_ALL = "casque-blanc";

    static const std::array<CosmeticItem, 35> CATALOG;

    // The colour of a rarity; an unknown rarity is drawn as "commun".
    static RarityColor rarity_color(std::string_view rarity);
    // Index of a rarity in RARITIES, or -1.
    static int rarity_index(std::string_view rarity);
    // The default item of a slot; empty for a slot that is not in SLOTS.
    static std::string_view base_of(std::string_view slot);

    static const CosmeticItem& by_id(std::string_view id);
    static bool is_valid(std::string_view id);
    static std::vector<CosmeticItem> by_slot(std::string_view slot);
    static bool is_unlocked(std::string_view id, const std::vector<std::string>& unlocked);
    // Edits and returns the given slots map; ownership is not tested here.
    static WornCosmetics worn(WornCosmetics slots, int team,
                              const std::vector<std::string>& unlocked, const std::string& skin);
    static bool can_equip(std::string_view slot, std::string_view id,
                          const std::vector<std::string>& unlocked);
};
