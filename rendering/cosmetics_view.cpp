/*
 * Joins the save to the cosmetics catalogue: one path turns a team's stored slots into a look and
 * corrects misfiled items, the other checks an item before storing it. Pictures are looked up
 * separately, by item id. No look is cached here, so each one reflects the save at the time of the
 * call.
 */
#include "rendering/cosmetics_view.h"

#include <algorithm>

#include "core/cosmetics.h"
#include "rendering/assets.h"
#include "services/save.h"

FigureLook CosmeticsView::equipped(int team) {
    const std::vector<std::string> unlocked = Save::unlocked_skins();
    const std::string skin = team == 0 ? Save::skin() : std::string();
    FigureLook look = KvCosmetics::worn(Save::cosmetics(team), team, unlocked, skin);
    // An item kept under another slot's name (a cape as a helmet) reads as that slot's default.
    for (size_t i = 0; i < KvCosmetics::SLOTS.size(); ++i) {
        auto it = look.find(std::string(KvCosmetics::SLOTS[i]));
        if (it == look.end() || !it->is_string()) continue;
        const auto& id = it->get_ref<const std::string&>();
        if (id.empty()) continue;
        // SLOTS and BASE are read as parallel arrays, so index i must mean the same slot in both.
        if (KvCosmetics::by_id(id).slot != KvCosmetics::SLOTS[i])
            *it = std::string(KvCosmetics::BASE[i]);
    }
    return look;
}

bool CosmeticsView::equip(int team, const std::string& slot, const std::string& id) {
    if (team != 0 && team != 1) return false;
    if (!KvCosmetics::can_equip(slot, id, Save::unlocked_skins())) return false;
    // An empty id names no item to compare, so can_equip alone decides on it.
    if (!id.empty() && KvCosmetics::by_id(id).slot != slot) return false;
    Save::set_cosmetic(team, slot, id);
    return true;
}

bool CosmeticsView::is_unlocked(const std::string& id) {
    return KvCosmetics::is_unlocked(id, Save::unlocked_skins());
}

std::shared_ptr<Texture> CosmeticsView::tex(const std::string& id) {
    if (id.empty()) return nullptr;
    return Assets::tex("skins/" + id);
}

std::shared_ptr<Texture> CosmeticsView::chest_tex(const std::string& kind, bool open) {
    return Assets::tex("skins/coffre-" + kind + (open ? "-ouvert" : "-ferme"));
}
