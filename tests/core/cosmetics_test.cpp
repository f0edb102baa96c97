/*
 * Pins the contents of the cosmetics catalogue and the rules for owning, wearing and equipping its
 * items. An unknown id or rarity is not an error: lookups answer with an empty item or a default,
 * and worn replaces bad slot values in the same spirit. Ownership is a separate question, put to
 * is_unlocked and can_equip with a list of owned ids, so worn can show an item that nobody has
 * checked.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/board.h"
#include "core/cosmetics.h"

using Ids = std::vector<std::string>;

TEST(KvCosmetics, CatalogueCountsBySlotAndRarity) {
    // Both groupings add up to the same 35 items (16 + 11 + 5 + 3 and 12 + 12 + 11), so adding an
    // item changes one expected count in each.
    std::map<std::string_view, int> by_rarity, by_slot;
    for (const auto& item : KvCosmetics::CATALOG) {
        ++by_rarity[item.rarity];
        ++by_slot[item.slot];
        EXPECT_EQ(KvCosmetics::rarity_index(item.rarity) >= 0, true) << item.id;
        EXPECT_EQ(KvCosmetics::by_id(item.id).id, item.id) << "ids are unique";
        // The flag and the rarity go together both ways: a légendaire item must be complete, and
        // no other item may be.
        EXPECT_EQ(item.complete, item.rarity == "légendaire") << item.id;
    }
    EXPECT_EQ(by_rarity["commun"], 16);
    EXPECT_EQ(by_rarity["rare"], 11);
    EXPECT_EQ(by_rarity["épique"], 5);
    EXPECT_EQ(by_rarity["légendaire"], 3);
    EXPECT_EQ(by_slot["casque"], 12);
    EXPECT_EQ(by_slot["tenue"], 12);
    EXPECT_EQ(by_slot["accessoire"], 11);
}

TEST(KvCosmetics, BySlotKeepsCatalogueOrder) {
    auto acc = KvCosmetics::by_slot("accessoire");
    ASSERT_EQ(acc.size(), 11u);
    EXPECT_EQ(acc.front().id, "gants-cuir");
    EXPECT_EQ(acc.back().id, "cape");
    EXPECT_TRUE(KvCosmetics::by_slot("chapeau").empty());
}

TEST(KvCosmetics, LookupsOfUnknownIds) {
    // An unknown id yields a reference to an empty item, so a caller has to test empty() to tell a
    // miss from a hit.
    const CosmeticItem& none = KvCosmetics::by_id("casque-inconnu");
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.slot, "");
    EXPECT_FALSE(none.complete);
    EXPECT_FALSE(KvCosmetics::is_valid(""));
    const CosmeticItem& pompier = KvCosmetics::by_id("pompier");
    EXPECT_EQ(pompier.name, "La tenue de pompier");
    EXPECT_TRUE(pompier.complete);
    EXPECT_EQ(KvCosmetics::rarity_color("légendaire"), (RarityColor{0.96, 0.71, 0.0}));
    // An unknown rarity borrows the colour of commun. Among the slots asked for below, casque has
    // a default item while tenue falls back to nothing worn.
    EXPECT_EQ(KvCosmetics::rarity_color("mythique"), KvCosmetics::rarity_color("commun"));
    EXPECT_EQ(KvCosmetics::base_of("casque"), "casque-blanc");
    EXPECT_EQ(KvCosmetics::base_of("tenue"), "");
}

TEST(KvCosmetics, OwnedList) {
    struct Case {
        const char* id;
        Ids owned;
        bool want;
    } cases[] = {
        {"casque-blanc", {}, true}, // owned by everybody
        {"", {}, true},             // nothing worn
        {"cape", {}, false},
        {"cape", {"cape"}, true},
        {"cape", {"pompier", "uni"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KvCosmetics::is_unlocked(c.id, c.owned), c.want) << "item '" << c.id << "'";
}

TEST(KvCosmetics, WornForTheRedTeamRepairsIdsWithoutTestingOwnership) {
    Json slots{{"casque", "casque-disparu"}, {"tenue", ""}, {"accessoire", "cape"}, {"skin", "x"}};
    // Neither the stored skin key nor the "pois" argument reaches the result, and the exact
    // comparison would also catch an added marque key.
    Json worn = KvCosmetics::worn(slots, KvBoard::TEAM_RED, {}, "pois");
    EXPECT_EQ(worn, (Json{{"casque", "casque-blanc"}, {"tenue", ""}, {"accessoire", "cape"}}))
        << "an unknown id becomes the slot's default; the red team gets no mark or skin";
}

TEST(KvCosmetics, WornForTheBlueTeamAddsMarkAndSkin) {
    Json slots{{"casque", "chapka"}, {"tenue", 7}, {"accessoire", "inconnu"}};
    // The mark pull-gris stands first in this list and still wins, so its place in the marks table
    // decides, not the order of the list.
    Json worn = KvCosmetics::worn(slots, KvBoard::TEAM_BLUE, {"pull-gris", "casque-cybertruc"},
                                  "ouvrier-pois");
    EXPECT_EQ(worn["casque"], "chapka");
    EXPECT_EQ(worn["tenue"], "") << "a value that is not an id is replaced by the default";
    EXPECT_EQ(worn["accessoire"], "");
    EXPECT_EQ(worn["marque"], "pull-gris") << "the mark latest in the table is worn";
    EXPECT_EQ(worn["skin"], "ouvrier-pois");

    // Defaults repair only slots that are present, so casque is not filled in with casque-blanc.
    // For the blue team marque is there even without a mark, as an empty string.
    Json partial = KvCosmetics::worn(Json{{"tenue", "parka"}}, KvBoard::TEAM_BLUE, {}, "uni");
    EXPECT_FALSE(partial.contains("casque")) << "a missing slot stays missing";
    EXPECT_EQ(partial["marque"], "");
}

TEST(KvCosmetics, EquipRule) {
    // An unknown slot refuses everything, even an empty id. In a known slot an empty id passes;
    // any other id must be in the catalogue as well as unlocked, which is why "inconnu" fails
    // although the owned list names it.
    struct Case {
        const char* slot;
        const char* id;
        Ids owned;
        bool want;
    } cases[] = {
        {"chapeau", "", {}, false},
        {"chapeau", "cape", {"cape"}, false},
        {"tenue", "", {}, true}, // taking an item off
        {"tenue", "pompier", {"pompier"}, true},
        {"tenue", "pompier", {}, false},
        {"tenue", "inconnu", {"inconnu"}, false},
        {"casque", "casque-blanc", {}, true},
        {"tenue", "cape", {"cape"}, true}, // the item's own slot is not compared
    };
    for (const auto& c : cases)
        EXPECT_EQ(KvCosmetics::can_equip(c.slot, c.id, c.owned), c.want)
            << "slot " << c.slot << ", item '" << c.id << "'";
}
