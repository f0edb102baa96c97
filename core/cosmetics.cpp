/*
 * Answers questions about wearable items from one constant table: which exist, whether a player
 * may use them, and what a team ends up wearing. Lookups by id go through by_id, whose empty
 * record stands for not found, and is_valid is built on it. can_equip tests a new choice against
 * both the catalogue and the owned ids, while worn repairs a saved map against the catalogue
 * alone, then adds or removes the mark and the skin according to the team.
 */
#include "core/cosmetics.h"

#include <algorithm>

#include "core/adventure.h"
#include "core/board.h"
#include "core/tr.h"

// The array size must follow the number of rows: one row too many does not compile, and one too
// few leaves a record with an empty id at the end. Rarity and slot texts must match RARITIES and
// SLOTS exactly, accents included.
const std::array<CosmeticItem, 35> KvCosmetics::CATALOG{{
    {"casque-blanc", "casque", "commun", KV_TR("Le casque blanc"), false},
    {"casque-jaune", "casque", "commun", KV_TR("Le casque jaune"), false},
    {"casque-orange", "casque", "commun", KV_TR("Le casque orange"), false},
    {"casque-vert", "casque", "commun", KV_TR("Le casque vert"), false},
    {"bonnet-laine", "casque", "commun", KV_TR("Le bonnet douillet"), false},
    {"casquette", "casque", "commun", KV_TR("La casquette de cariste"), false},
    {"casque-frontale", "casque", "rare", KV_TR("Le casque à lampe"), false},
    {"casque-antibruit", "casque", "rare", KV_TR("Le casque antibruit"), false},
    {"chapka", "casque", "rare", KV_TR("La chapka du grand froid"), false},
    {"casque-rayures", "casque", "rare", KV_TR("Le casque qui brille"), false},
    {"casque-chrome", "casque", "épique", KV_TR("Le casque chromé"), false},
    {"casque-viking", "casque", "épique", KV_TR("Le casque viking"), false},
    {"gilet-jaune", "tenue", "commun", KV_TR("Le gilet jaune"), false},
    {"gilet-orange", "tenue", "commun", KV_TR("Le gilet orange"), false},
    {"bleu-travail", "tenue", "commun", KV_TR("Le bleu de travail"), false},
    {"salopette", "tenue", "commun", KV_TR("La salopette en jean"), false},
    {"parka", "tenue", "rare", KV_TR("La parka bien chaude"), false},
    {"combi-cariste", "tenue", "rare", KV_TR("La combi de cariste"), false},
    {"tablier-cuir", "tenue", "rare", KV_TR("Le tablier de docker"), false},
    {"combi-camo", "tenue", "épique", KV_TR("La combi camouflage"), false},
    {"combi-or", "tenue", "épique", KV_TR("La combi dorée"), false},
    {"pompier", "tenue", "légendaire", KV_TR("La tenue de pompier"), true},
    {"astronaute", "tenue", "légendaire", KV_TR("La tenue d'astronaute"), true},
    {"chevalier", "tenue", "légendaire", KV_TR("L'armure de chevalier"), true},
    {"gants-cuir", "accessoire", "commun", KV_TR("Les gants de cuir"), false},
    {"talkie", "accessoire", "commun", KV_TR("Le talkie-walkie"), false},
    {"crayon-oreille", "accessoire", "commun", KV_TR("Le crayon à l'oreille"), false},
    {"lunettes-protection", "accessoire", "commun", KV_TR("Les lunettes de sécurité"), false},
    {"ceinture-outils", "accessoire", "commun", KV_TR("La ceinture à outils"), false},
    {"cutter", "accessoire", "commun", KV_TR("Le cutter"), false},
    {"scanner", "accessoire", "rare", KV_TR("Le scanner bip-bip"), false},
    {"sifflet", "accessoire", "rare", KV_TR("Le sifflet du chef"), false},
    {"casque-audio", "accessoire", "rare", KV_TR("Le casque à musique"), false},
    {"sac-dos", "accessoire", "rare", KV_TR("Le petit sac à dos"), false},
    {"cape", "accessoire", "épique", KV_TR("La cape de super-héros"), false},
}};

int KvCosmetics::rarity_index(std::string_view rarity) {
    for (size_t i = 0; i < RARITIES.size(); ++i)
        if (RARITIES[i] == rarity) return static_cast<int>(i);
    return -1;
}

RarityColor KvCosmetics::rarity_color(std::string_view rarity) {
    // -1 has to become 0 before the cast, since as a size_t it would index far past the four
    // colours.
    int i = rarity_index(rarity);
    return RARITY_COLORS[i < 0 ? 0 : static_cast<size_t>(i)];
}

// BASE runs parallel to SLOTS, so the index found in one reads the other. "tenue" is found at 1
// and gives an empty text, the same answer as an unknown slot.
std::string_view KvCosmetics::base_of(std::string_view slot) {
    for (size_t i = 0; i < SLOTS.size(); ++i)
        if (SLOTS[i] == slot) return BASE[i];
    return {};
}

// Returns a reference to a table row or to one shared empty record; both live until the program
// ends.
const CosmeticItem& KvCosmetics::by_id(std::string_view id) {
    static const CosmeticItem none{};
    if (id.empty()) return none;
    for (const auto& item : CATALOG)
        if (item.id == id) return item;
    return none;
}

bool KvCosmetics::is_valid(std::string_view id) {
    return !by_id(id).empty();
}

std::vector<CosmeticItem> KvCosmetics::by_slot(std::string_view slot) {
    std::vector<CosmeticItem> out;
    for (const auto& item : CATALOG)
        if (item.slot == slot) out.push_back(item);
    return out;
}

// Does not consult the catalogue, so skin and mark ids can be tested too. The empty id passes
// because wearing nothing needs no ownership.
bool KvCosmetics::is_unlocked(std::string_view id, const std::vector<std::string>& unlocked) {
    if (id.empty() || id == OWNED_BY_ALL) return true;
    return std::find(unlocked.begin(), unlocked.end(), id) != unlocked.end();
}

WornCosmetics KvCosmetics::worn(WornCosmetics slots, int team,
                                const std::vector<std::string>& unlocked, const std::string& skin) {
    if (!slots.is_object()) slots = Json::object();
    for (size_t i = 0; i < SLOTS.size(); ++i) {
        std::string key(SLOTS[i]);
        auto it = slots.find(key);
        // A slot missing from the map stays missing; the default replaces only a value that is
        // present but unusable.
        if (it == slots.end()) continue;
        // A value that is not a text is no catalogue id either.
        if (it->is_string()) {
            const auto& id = it->get_ref<const std::string&>();
            // An empty text is kept as a choice of nothing, so an emptied "casque" does not turn
            // back into "casque-blanc".
            if (id.empty() || is_valid(id)) continue;
        }
        *it = std::string(BASE[i]);
    }
    if (team == KvBoard::TEAM_BLUE) {
        slots["marque"] = KvAdventure::worn_mark(unlocked);
        slots["skin"] = skin;
    } else {
        slots.erase("marque");
        slots.erase("skin");
    }
    return slots;
}

bool KvCosmetics::can_equip(std::string_view slot, std::string_view id,
                            const std::vector<std::string>& unlocked) {
    // The slot is tested before the empty id: "tenue" with an empty id is accepted as taking the
    // outfit off, but "marque" with an empty id is refused.
    if (std::find(SLOTS.begin(), SLOTS.end(), slot) == SLOTS.end()) return false;
    if (id.empty()) return true;
    if (!is_valid(id)) return false;
    return is_unlocked(id, unlocked);
}
