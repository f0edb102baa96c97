// Ads: the rewarded-ad offer, behind a build setting that is off by default.
//
// `available` says whether a moment ("vie", "pieces", "coffre") may offer an
// advert now; with offers off (the default build) it is always false, so no
// offer is ever shown. `show` asks for consent once (the card "AdsConsent"),
// plays the placeholder advert (FakeAd) and then runs the reward, which is
// bound to the host's life: a host freed meanwhile gets nothing, and the
// advert chest's day is stored only when its reward runs. No advert plays
// without a "oui"; a damaged consent counts as never asked. The overlays take
// every touch and the back request while they are shown.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"

class BoxContainer;
class Button;
class Clock;
class Node;

class Ads {
  public:
    static constexpr std::array<std::string_view, 3> MOMENTS{"vie", "pieces", "coffre"};
    static constexpr int CONSENT_LAYER = 90;

    Ads() = delete;

    // The build setting (KV_AD_OFFERS), unless a test overrides it.
    static bool enabled();
    // Tests: offers on or off whatever the build; nullopt restores the build's own.
    static void set_enabled(std::optional<bool> on);

    // Whether an offer may be shown now; ctx may hold "run" (for "vie") and "coins" (for
    // "pieces"). The day comes from the tree of `at` when given, else from the system.
    static bool available(const std::string& moment, const Json& ctx = Json::object(),
                          const Node* at = nullptr);
    // Consent when never asked, then the advert, then on_reward (while host lives).
    static void show(Node& host, const std::string& moment, std::function<void()> on_reward);
    // Whole days since 1970-01-01 in local time.
    static int64_t day(const Clock& clock);
    // The settings row "Pubs contre un cadeau" that changes the consent later.
    static Button* consent_row(BoxContainer& body, float w);
};
