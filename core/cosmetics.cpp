#include "core/cosmetics.h"

#include <algorithm>

#include "core/adventure.h"
#include "core/board.h"

const std::array<CosmeticItem, 35> KvCosmetics::CATALOG{{
    {"casque-blanc", "casque", "commun", "Le casque blanc", false},
    {"casque-jaune", "casque", "commun", "Le casque jaune", false},
    {"casque-orange", "casque", "commun", "Le casque orange", false},
    {"casque-vert", "casque", "commun", "Le casque vert", false},
    {"bonnet-laine", "casque", "commun", "Le bonnet douillet", false},
    {"casquette", "casque", "commun", "La casquette de cariste", false},
    {"casque-frontale", "casque", "rare", "Le casque à lampe", false},
    {"casque-antibruit", "casque", "rare", "Le casque antibruit", false},
    {"chapka", "casque", "rare", "La chapka du grand froid", false},
    {"casque-rayures", "casque", "rare", "Le casque qui brille", false},
    {"casque-chrome", "casque", "épique", "Le casque chromé", false},
    {"casque-viking", "casque", "épique", "Le casque viking", false},
    {"gilet-jaune", "tenue", "commun", "Le gilet jaune", false},
    {"gilet-orange", "tenue", "commun", "Le gilet orange", false},
    {"bleu-travail", "tenue", "commun", "Le bleu de travail", false},
    {"salopette", "tenue", "commun", "La salopette en jean", false},
    {"parka", "tenue", "rare", "La parka bien chaude", false},
    {"combi-cariste", "tenue", "rare", "La combi de cariste", false},
    {"tablier-cuir", "tenue", "rare", "Le tablier de docker", false},
    {"combi-camo", "tenue", "épique", "La combi camouflage", false},
    {"combi-or", "tenue", "épique", "La combi dorée", false},
    {"pompier", "tenue", "légendaire", "La tenue de pompier", true},
    {"astronaute", "tenue", "légendaire", "La tenue d'astronaute", true},
    {"chevalier", "tenue", "légendaire", "L'armure de chevalier", true},
    {"gants-cuir", "accessoire", "commun", "Les gants de cuir", false},
    {"talkie", "accessoire", "commun", "Le talkie-walkie", false},
    {"crayon-oreille", "accessoire", "commun", "Le crayon à l'oreille", false},
    {"lunettes-protection", "accessoire", "commun", "Les lunettes de sécurité", false},
    {"ceinture-outils", "accessoire", "commun", "La ceinture à outils", false},
    {"cutter", "accessoire", "commun", "Le cutter", false},
    {"scanner", "accessoire", "rare", "Le scanner bip-bip", false},
    {"sifflet", "accessoire", "rare", "Le sifflet du chef", false},
    {"casque-audio", "accessoire", "rare", "Le casque à musique", false},
    {"sac-dos", "accessoire", "rare", "Le petit sac à dos", false},
    {"cape", "accessoire", "épique", "La cape de super-héros", false},
}};

int KvCosmetics::rarity_index(std::string_view rarity) {
    for (size_t i = 0; i < RARITIES.size(); ++i)
        if (RARITIES[i] == rarity) return static_cast<int>(i);
    return -1;
}

RarityColor KvCosmetics::rarity_color(std::string_view rarity) {
    int i = rarity_index(rarity);
    return RARITY_COLORS[i < 0 ? 0 : static_cast<size_t>(i)];
}

std::string_view KvCosmetics::base_of(std::string_view slot) {
    for (size_t i = 0; i < SLOTS.size(); ++i)
        if (SLOTS[i] == slot) return BASE[i];
    return {};
}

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
        if (it == slots.end()) continue;
        // A value that is not a text is no catalogue id either.
        if (it->is_string()) {
            const auto& id = it->get_ref<const std::string&>();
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
    if (std::find(SLOTS.begin(), SLOTS.end(), slot) == SLOTS.end()) return false;
    if (id.empty()) return true;
    if (!is_valid(id)) return false;
    return is_unlocked(id, unlocked);
}
