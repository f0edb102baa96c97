// KvChests: chest kinds, their rarity weights, prices and the seeded reward draw.
//
// Opening a chest draws a rarity from the kind's weights, then an item of that
// rarity the player does not own yet (a skin, or a catalogue item; never one
// that every player owns from the start); when every
// item of the rarity is owned the chest pays coins instead. The draw takes all
// its randomness from one KvPrng made from the given seed, so the same seed,
// owned list and pool always give the same reward. `odds` is the whole-percent
// line shown to the player; its percents always add up to 100.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// [rarity id, whole percent] in RARITIES order.
using RarityOdds = std::vector<std::pair<std::string, int>>;

// The result of opening one chest.
struct ChestDraw {
    std::string item; // the id won, empty when none
    std::string rarity;
    bool is_new = false;
    int coins = 0; // paid instead of an item
    bool operator==(const ChestDraw&) const = default;
};

class KvChests {
  public:
    static constexpr std::array<std::string_view, 3> KINDS{"bois", "metal", "or"};

    struct KindWeights {
        std::string_view kind;
        std::array<int, 4> weights; // over "commun", "rare", "épique", "légendaire"
    };
    static constexpr std::array<KindWeights, 3> WEIGHTS{{
        {"bois", {60, 28, 10, 2}},
        {"metal", {40, 35, 20, 5}},
        {"or", {15, 35, 35, 15}},
    }};

    struct KindPrice {
        std::string_view kind;
        int coins;
    };
    static constexpr std::array<KindPrice, 3> CHEST_PRICE{
        {{"bois", 50}, {"metal", 120}, {"or", 300}}};

    struct RarityCoins {
        std::string_view rarity;
        int coins;
    };
    static constexpr std::array<RarityCoins, 4> COIN_VALUE{
        {{"commun", 10}, {"rare", 30}, {"épique", 100}, {"légendaire", 400}}};

    // The weights of a kind; a kind not in the table weighs as "bois".
    static const std::array<int, 4>& weights_of(std::string_view kind);
    // The price of a kind in coins, or -1 for a kind that is not sold.
    static int price_of(std::string_view kind);
    // Coins paid for a rarity that holds nothing new; 0 for an unknown rarity.
    static int coin_value(std::string_view rarity);

    static RarityOdds odds(std::string_view kind);
    // Whole percents of any weights: floors, then the missing points by largest remainder.
    static RarityOdds odds_of(const std::array<int, 4>& weights);

    // owned: the save's unlocked ids; skins draws skins instead of catalogue items;
    // guests: the guest skins that may come out.
    static ChestDraw draw(std::string_view kind, int64_t seed,
                          const std::vector<std::string>& owned, bool skins = false,
                          const std::vector<std::string>& guests = {});
};
