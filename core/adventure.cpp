#include "core/adventure.h"

#include <algorithm>
#include <array>

#include "core/board.h"
#include "core/game.h"

AdventureConfig KvAdventure::config_ref(const Json&) {
    return Json::object();
}

void KvAdventure::apply_to_game(KvGame& game, const AdventureConfig& cfg) {
    const Json& ref = KvJson::get(cfg, "ref");
    game.set_adventure(ref.is_object() ? ref : Json::object());
    game.ai_bonus =
        static_cast<int>(KvJson::as_int_clamped(KvJson::get(cfg, "ai_bonus"), 0, -100, 100));
    game.ai_slip = static_cast<int>(KvJson::as_int_clamped(KvJson::get(cfg, "ai_slip"), 0, 0, 100));
    const Json& mods = KvJson::get(cfg, "mods");
    game.blue_first = KvJson::get_bool(mods, "blue_first", false);
    game.ignore_opp_lock = KvJson::get_bool(mods, "ignore_opp_lock", false);
    game.ai_malus =
        static_cast<int>(KvJson::as_int_clamped(KvJson::get(mods, "ai_malus"), 0, -100, 100));
    if (game.blue_first) {
        game.first_team = KvBoard::TEAM_BLUE;
        game.turn = KvBoard::TEAM_BLUE;
    }
}

std::string KvAdventure::worn_mark(const std::vector<std::string>& owned) {
    // The trophy marks in table order; a later mark wins over an earlier one.
    static constexpr std::array<const char*, 8> MARK_ORDER{
        "casque-cybertruc", "visiere-grogue", "reacteurs-roadstair", "casque-orbite",
        "oeil-orbe",        "yeux-trombi",    "veste-cuir",          "pull-gris"};
    for (size_t i = MARK_ORDER.size(); i-- > 0;)
        if (std::find(owned.begin(), owned.end(), MARK_ORDER[i]) != owned.end())
            return MARK_ORDER[i];
    return "";
}
