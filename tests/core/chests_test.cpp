/*
 * Checks how a chest's seed turns into a rarity and then an item or coins. A draw takes two
 * numbers from a KvPrng made from the seed: the first, below 100, is compared with the running
 * sums of the kind's odds, and the second indexes the items of that rarity not yet owned. When
 * none is left, the result holds coins and no item. The tests rebuild the same generator or search
 * for a seed with a wanted roll, so they depend on the order in which draw uses its numbers.
 */
#include <gtest/gtest.h>

#include "collection_support.h"
#include "core/chests.h"
#include "core/cosmetics.h"
#include "core/prng.h"

using Ids = std::vector<std::string>;

namespace {

// The first seed whose rarity roll (the draw's first number, over 100) is the given one.
int64_t seed_with_roll(int64_t roll) {
    // The loop has no upper bound, so roll must lie in 0 to 99: below(100) gives nothing else, and
    // the search would not end.
    for (int64_t seed = 1;; ++seed)
        if (KvPrng::make(seed).below(100) == roll) return seed;
}

// Keeps the catalogue's order, which matters to the test that indexes the result with the draw's
// second number.
Ids catalogue_of(std::string_view rarity) {
    Ids out;
    for (const auto& item : KvCosmetics::CATALOG)
        if (item.rarity == rarity) out.emplace_back(item.id);
    return out;
}

} // namespace

TEST(KvChests, OddsOfEveryKind) {
    EXPECT_EQ(KvChests::odds("metal"),
              (RarityOdds{{"commun", 40}, {"rare", 35}, {"épique", 20}, {"légendaire", 5}}));
    EXPECT_EQ(KvChests::odds("bois"),
              (RarityOdds{{"commun", 60}, {"rare", 28}, {"épique", 10}, {"légendaire", 2}}));
    EXPECT_EQ(KvChests::odds("or"),
              (RarityOdds{{"commun", 15}, {"rare", 35}, {"épique", 35}, {"légendaire", 15}}));
    EXPECT_EQ(KvChests::odds("carton"), KvChests::odds("bois")) << "an unknown kind is wooden";
}

// Weights become whole percentages that total 100. Shares are rounded down, then the missing
// points go to the largest remainders, the earlier rarity first on a tie. For 1, 1, 1, 4 the
// shares round down to 14, 14, 14 and 57, which is 99, and the first of the equal remainders takes
// the last point.
TEST(KvChests, OddsRounding) {
    struct Case {
        std::array<int, 4> weights;
        std::array<int, 4> want;
    } cases[] = {
        {{1, 1, 1, 0}, {34, 33, 33, 0}},  // equal remainders: one point to the first
        {{1, 2, 0, 0}, {33, 67, 0, 0}},   // the larger remainder gets the point
        {{1, 1, 1, 4}, {15, 14, 14, 57}}, // 14.29 x 3 and 57.14: one point missing
        {{0, 0, 0, 0}, {25, 25, 25, 25}}, // total 0 divides by 1; the points go round
        {{7, 0, 0, 0}, {100, 0, 0, 0}},   {{1, 1, 1, 1}, {25, 25, 25, 25}},
        {{2, 2, 2, 3}, {22, 22, 22, 34}}, // 22.22 x 3 and 33.33: the point goes to the last
    };
    for (const auto& c : cases) {
        RarityOdds odds = KvChests::odds_of(c.weights);
        ASSERT_EQ(odds.size(), 4u);
        int sum = 0;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(odds[i].first, KvCosmetics::RARITIES[i]);
            EXPECT_EQ(odds[i].second, c.want[i])
                << "weights " << c.weights[0] << "," << c.weights[1] << "," << c.weights[2] << ","
                << c.weights[3] << " at " << odds[i].first;
            sum += odds[i].second;
        }
        EXPECT_EQ(sum, 100);
    }
}

// For bois, the odds 60, 28, 10 and 2 give running sums of 60, 88, 98 and 100. Roll 59 is below 60
// and gives commun; roll 60 is not, so it passes on to rare. The limits are 40, 75 and 95 for
// metal, and 15, 50 and 85 for or.
TEST(KvChests, RollsPickTheFirstRarityWhoseRunningSumExceedsThem) {
    struct Case {
        const char* kind;
        int64_t roll;
        const char* want;
    } cases[] = {
        {"bois", 0, "commun"},      {"bois", 59, "commun"},     {"bois", 60, "rare"},
        {"bois", 87, "rare"},       {"bois", 88, "épique"},     {"bois", 97, "épique"},
        {"bois", 98, "légendaire"}, {"bois", 99, "légendaire"}, {"metal", 39, "commun"},
        {"metal", 40, "rare"},      {"metal", 75, "épique"},    {"metal", 95, "légendaire"},
        {"or", 14, "commun"},       {"or", 15, "rare"},         {"or", 50, "épique"},
        {"or", 84, "épique"},       {"or", 85, "légendaire"},   {"inconnu", 98, "légendaire"},
        {"inconnu", 60, "rare"},
    };
    for (const auto& c : cases) {
        // Nothing is owned, so the drawn rarity still has a fresh item and the draw cannot turn
        // into coins.
        ChestDraw d = KvChests::draw(c.kind, seed_with_roll(c.roll), {});
        EXPECT_EQ(d.rarity, c.want) << c.kind << " roll " << c.roll;
        EXPECT_TRUE(d.is_new);
        EXPECT_EQ(KvCosmetics::by_id(d.item).rarity, c.want) << "the item has the drawn rarity";
    }
}

TEST(KvChests, CatalogueDrawWithAFixedSeed) {
    // Seed 1: 0.6271 gives roll 62 ("rare"), then 0.0027 picks the first fresh item.
    EXPECT_EQ(KvChests::draw("bois", 1, {}), (ChestDraw{"casque-frontale", "rare", true, 0}));
    EXPECT_EQ(KvChests::draw("bois", 1, {"casque-frontale", "cape"}),
              (ChestDraw{"casque-antibruit", "rare", true, 0}));
    // Seed 1 on a gold chest: roll 62 is "épique"; 0.0027 x 5 picks the first.
    EXPECT_EQ(KvChests::draw("or", 1, {}), (ChestDraw{"casque-chrome", "épique", true, 0}));
    EXPECT_EQ(KvChests::draw("bois", 1, catalogue_of("rare")), (ChestDraw{"", "rare", false, 30}))
        << "every rare item owned: the rarity's coins, and the rarity is kept";
}

TEST(KvChests, CatalogueDrawNeverOffersTheStarterItem) {
    Ids others;
    for (const auto& id : catalogue_of("commun"))
        if (id != KvCosmetics::OWNED_BY_ALL) others.push_back(id);
    // The second case owns every common item but the starter one. A common draw then has nothing
    // left to give and must pay 10 coins instead of handing out the starter.
    const struct Case {
        const char* what;
        Ids owned;
    } cases[] = {{"nothing owned", {}}, {"every other common item owned", others}};
    for (const auto& c : cases) {
        int commons = 0;
        for (int64_t seed = 1; seed <= 400; ++seed) {
            const ChestDraw d = KvChests::draw("bois", seed, c.owned);
            if (d.rarity != "commun") continue;
            ++commons;
            EXPECT_NE(d.item, KvCosmetics::OWNED_BY_ALL) << c.what << ", seed " << seed;
            if (!c.owned.empty()) {
                EXPECT_EQ(d, (ChestDraw{"", "commun", false, 10})) << c.what << ", seed " << seed;
            }
        }
        // Common odds are 60 in 100, so about 240 of the 400 seeds should count. The floor of 100
        // keeps the loop from passing because it skipped nearly every seed.
        EXPECT_GT(commons, 100) << "the seeds reach the common rarity";
    }
}

TEST(KvChests, SecondNumberPicksAmongFreshItems) {
    for (int64_t seed : {2, 3, 17, 123456, -5}) {
        KvPrng rng = KvPrng::make(seed);
        // This call must come before the one that picks the item, although roll is only printed:
        // draw spends its first number on the rarity, so the generator has to move on by one.
        int64_t roll = rng.below(100);
        // The rarity depends on the kind and the roll, not on what is owned, so a draw with
        // nothing owned reveals it in advance.
        std::string rarity = KvChests::draw("metal", seed, {}).rarity;
        Ids pool = catalogue_of(rarity);
        // Owning the first item shifts the fresh list by one against the pool, so the same index
        // into the whole pool would name another item.
        Ids owned{pool.front()};
        Ids fresh(pool.begin() + 1, pool.end());
        ChestDraw d = KvChests::draw("metal", seed, owned);
        EXPECT_EQ(d.item, fresh[static_cast<size_t>(rng.below(static_cast<int64_t>(fresh.size())))])
            << "seed " << seed << " roll " << roll;
        EXPECT_EQ(KvChests::draw("metal", seed, owned), d) << "the same draw repeats";
    }
}

// The fourth argument switches the draw to skins, and the fifth lists the guest skins that may
// come out. Two endings in coins differ: a rarity with no skin to give pays 10 as commun, while
// one whose skins are all owned keeps its name and pays its own value, 400 for légendaire.
TEST_F(CollectionTest, SkinDraws) {
    KvSkins::load_from(collection_fixture("skins.json"));
    // On a bois chest, 98 is the lowest légendaire roll, and 70 falls in the rare range of 60 to
    // 87.
    int64_t legendary = seed_with_roll(98), rare = seed_with_roll(70);
    EXPECT_EQ(KvChests::draw("bois", legendary, {}, true), (ChestDraw{"", "commun", false, 10}))
        << "no legendary skin a chest can give: 10 coins as commun";
    EXPECT_EQ(KvChests::draw("bois", legendary, {}, true, {"star"}),
              (ChestDraw{"star", "légendaire", true, 0}))
        << "a listed guest can come out";
    EXPECT_EQ(KvChests::draw("bois", legendary, {"star"}, true, {"star"}),
              (ChestDraw{"", "légendaire", false, 400}));
    ChestDraw d = KvChests::draw("bois", rare, {"etoile", "chef"}, true);
    EXPECT_EQ(d, (ChestDraw{"chef-dore", "rare", true, 0})) << "the only fresh rare skin";
    EXPECT_EQ(KvChests::draw("bois", rare, {"etoile", "chef", "chef-dore"}, true),
              (ChestDraw{"", "rare", false, 30}));
}

// Unknown names are answered in three ways: a price of -1, a coin value of 0, and the weights of
// bois. A kind can therefore have weights and still no price.
TEST(KvChests, PricesAndCoins) {
    EXPECT_EQ(KvChests::price_of("bois"), 50);
    EXPECT_EQ(KvChests::price_of("metal"), 120);
    EXPECT_EQ(KvChests::price_of("or"), 300);
    EXPECT_EQ(KvChests::price_of("carton"), -1);
    EXPECT_EQ(KvChests::coin_value("épique"), 100);
    EXPECT_EQ(KvChests::coin_value("légendaire"), 400);
    EXPECT_EQ(KvChests::coin_value("mythique"), 0);
    EXPECT_EQ(KvChests::weights_of("carton"), KvChests::weights_of("bois"));
}
