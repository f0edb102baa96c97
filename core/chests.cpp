/*
 * Turns a chest kind into a price, into percentages to show and into a seeded draw. The
 * percentages and the draw read the same weights through weights_of, but only the percentages are
 * rounded. A draw picks a rarity first, then an item of it that is not owned, and falls back to
 * coins; its result is only returned, so recording it is up to the caller.
 */
#include "core/chests.h"

#include <algorithm>
#include <cmath>

#include "core/cosmetics.h"
#include "core/prng.h"
#include "core/skins.h"

// An unknown kind gets the first row's weights, whereas price_of answers -1 for it.
const std::array<int, 4>& KvChests::weights_of(std::string_view kind) {
    for (const auto& w : WEIGHTS)
        if (w.kind == kind) return w.weights;
    return WEIGHTS[0].weights;
}

int KvChests::price_of(std::string_view kind) {
    for (const auto& p : CHEST_PRICE)
        if (p.kind == kind) return p.coins;
    return -1;
}

int KvChests::coin_value(std::string_view rarity) {
    for (const auto& c : COIN_VALUE)
        if (c.rarity == rarity) return c.coins;
    return 0;
}

RarityOdds KvChests::odds(std::string_view kind) {
    return odds_of(weights_of(kind));
}

RarityOdds KvChests::odds_of(const std::array<int, 4>& weights) {
    int64_t total = 0;
    for (int w : weights) total += w;
    // Avoids dividing by zero when all weights are 0; the loop below then hands out 25 points to
    // each rarity.
    double div = static_cast<double>(std::max<int64_t>(total, 1));
    RarityOdds out;
    std::array<double, 4> rest{};
    int sum = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        double exact = 100.0 * static_cast<double>(weights[i]) / div;
        double p = std::floor(exact);
        rest[i] = exact - p;
        out.emplace_back(std::string(KvCosmetics::RARITIES[i]), static_cast<int>(p));
        sum += static_cast<int>(p);
    }
    // Equal remainders keep the rarities' order.
    std::array<size_t, 4> order{0, 1, 2, 3};
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return rest[a] > rest[b]; });
    // Points lost to rounding down go to the largest remainders, so the total is 100. Weights 1,
    // 1, 1, 0 floor to 33, 33, 33, 0, and the missing point goes to the first.
    for (int missing = 100 - sum, k = 0; missing > 0; --missing, ++k)
        out[order[static_cast<size_t>(k) % order.size()]].second += 1;
    return out;
}

ChestDraw KvChests::draw(std::string_view kind, int64_t seed, const std::vector<std::string>& owned,
                         bool skins, const std::vector<std::string>& guests) {
    KvPrng rng = KvPrng::make(seed);
    const auto& weights = weights_of(kind);
    int64_t total = 0;
    for (int w : weights) total += w;
    int64_t roll = rng.below(total);
    size_t pick = 0;
    int64_t running = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        running += weights[i];
        // The comparison is strict because rolls start at 0: with weights 3, 1, 0, 0, rolls 0 to 2
        // pick the first rarity and 3 the second. A weight of 0 is never picked.
        if (running > roll) {
            pick = i;
            break;
        }
    }
    std::string rarity(KvCosmetics::RARITIES[pick]);

    std::vector<std::string> pool;
    if (skins) {
        pool = KvSkins::chest_pool(rarity, guests);
    } else {
        // An item every player owns from the start is never new.
        for (const auto& item : KvCosmetics::CATALOG)
            if (item.rarity == rarity && !KvCosmetics::is_unlocked(item.id, {}))
                pool.emplace_back(item.id);
    }
    std::vector<std::string> fresh;
    for (const auto& id : pool)
        if (std::find(owned.begin(), owned.end(), id) == owned.end()) fresh.push_back(id);

    if (!fresh.empty()) {
        // Second use of the generator, after the rarity roll; swapping them would change what a
        // given seed yields.
        size_t at = static_cast<size_t>(rng.below(static_cast<int64_t>(fresh.size())));
        return {fresh[at], rarity, true, 0};
    }
    // Everything of this rarity is owned, so its coin value is paid. With no item at all in the
    // rarity, the draw is reported and paid as "commun" instead.
    if (!pool.empty()) return {"", rarity, false, coin_value(rarity)};
    return {"", "commun", false, coin_value("commun")};
}
