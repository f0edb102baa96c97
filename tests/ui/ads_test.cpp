// The rewarded-ad offer: availability per setting, consent, moment and day; the consent
// card, the advert's countdown, the back request over both, and a host freed mid-advert.
#include <gtest/gtest.h>

#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/testing/test_app.h"
#include "services/save.h"
#include "services/t.h"
#include "ui/ads.h"
#include "ui/fake_ad.h"

namespace {

// A screen that counts the back requests that reach it.
class Screen : public Control {
  public:
    Screen() : Control("Screen") { set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT); }
    void back_requested() override { backs++; }
    int backs = 0;
};

// Frames last 0.25 s, so four steps make one second and step(20) makes five, longer than the
// three-second advert. Offers are switched on for each test, because a default build has them off.
struct AdsFixture : ::testing::Test {
    TestApp app{0.25};
    Screen* screen = nullptr;
    int rewards = 0;

    void SetUp() override {
        Save::set_folder(app.user_dir());
        // The countdown test compares French text, so the language is fixed here.
        T::use("fr");
        Ads::set_enabled(true);
        screen = app.open_screen(std::make_unique<Screen>());
    }
    // nullopt drops the override, so a test outside this fixture sees the build's own setting
    // again.
    void TearDown() override { Ads::set_enabled(std::nullopt); }
    // Opens the offer on the screen and runs one frame, so that the card or the advert can be
    // found right after.
    void show(const std::string& moment = "pieces") {
        Ads::show(*screen, moment, [this]() { rewards++; });
        app.step();
    }
    // Taps the middle of the named button through real input. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void press(const std::string& name) {
        auto* b = app.find<Button>(name);
        ASSERT_NE(b, nullptr) << name;
        const Rect2 r = b->global_rect();
        app.tap(r.position + r.size * 0.5f);
    }
    // "(none)" tells a label that is gone from one whose text is empty.
    std::string count() {
        auto* l = app.find<Label>("AdCount");
        return l ? l->text() : "(none)";
    }
};

} // namespace

TEST(AdsBuild, ADefaultBuildOffersNoAdvertAtAnyMoment) {
    TestApp app;
    Save::set_folder(app.user_dir());
    // Consent is given and coins are passed, so the refusal has to come from the build setting and
    // not from those.
    Save::set_ads_consent("oui");
    EXPECT_FALSE(Ads::enabled()) << "offers are off unless the build turns them on";
    for (std::string_view m : Ads::MOMENTS)
        EXPECT_FALSE(Ads::available(std::string(m), {{"coins", 10}}, app.root())) << m;
}

TEST_F(AdsFixture, AvailabilityBySettingConsentAndMoment) {
    // The runs differ from the accepted one, lost, in one point each: already revived, another
    // line, another phase, or no phase at all. A rejected case therefore points at the rule that
    // rejected it.
    const Json lost = {{"line", "ouvertia"}, {"phase", "lost"}};
    const Json revived = {{"line", "ouvertia"}, {"phase", "lost"}, {"revived", true}};
    const Json hardcore = {{"line", "ouvertia_hardcore"}, {"phase", "lost"}};
    const Json playing = {{"line", "ouvertia"}, {"phase", "play"}};
    const Json no_phase = {{"line", "ouvertia"}};
    struct Case {
        const char* what;
        bool enabled;
        const char* consent;
        const char* moment;
        Json ctx;
        bool want;
    } cases[] = {
        {"offers off", false, "oui", "pieces", {{"coins", 3}}, false},
        {"offers off, chest", false, "oui", "coffre", Json::object(), false},
        {"refused", true, "non", "pieces", {{"coins", 3}}, false},
        {"refused, chest", true, "non", "coffre", Json::object(), false},
        {"never asked", true, "", "pieces", {{"coins", 3}}, true},
        {"accepted", true, "oui", "pieces", {{"coins", 3}}, true},
        {"damaged consent counts as never asked", true, "peut-être", "coffre", Json::object(),
         true},
        {"no coins", true, "oui", "pieces", {{"coins", 0}}, false},
        {"coins absent", true, "oui", "pieces", Json::object(), false},
        {"coins not a number", true, "oui", "pieces", {{"coins", "beaucoup"}}, false},
        {"a lost run", true, "oui", "vie", {{"run", lost}}, true},
        {"revived once", true, "oui", "vie", {{"run", revived}}, false},
        {"hardcore", true, "oui", "vie", {{"run", hardcore}}, false},
        {"still playing", true, "oui", "vie", {{"run", playing}}, false},
        {"a run without a phase", true, "oui", "vie", {{"run", no_phase}}, false},
        {"no run saved", true, "oui", "vie", Json::object(), false},
        {"no chest yet", true, "oui", "coffre", Json::object(), true},
        {"another moment", true, "oui", "bonus", {{"coins", 3}}, false},
    };
    for (const Case& c : cases) {
        // Both settings are written for each case, so no row depends on the one before it.
        Ads::set_enabled(c.enabled);
        Save::set_ads_consent(c.consent);
        EXPECT_EQ(Ads::available(c.moment, c.ctx, app.root()), c.want) << c.what;
    }
}

TEST_F(AdsFixture, TheAdvertChestComesBackAtLocalMidnight) {
    // 23:59 local time with the zone one hour ahead of UTC.
    const double utc_midnight = 1767225600.0; // 2026-01-01
    const double elapsed = double(app.clock().ticks_usec()) / 1e6;
    // The clock has already run for elapsed seconds, so these are taken off the start to land
    // exactly on the wanted time. 86400 - 3600 - 60 = 82740 s after midnight is 22:59:00 UTC,
    // which the 60-minute bias turns into 23:59:00 local.
    app.clock().set_unix_start(utc_midnight + 86400 - 3600 - 60 - elapsed);
    app.clock().set_timezone_bias(60);
    const int64_t today = Ads::day(app.clock());
    Save::set_ads_consent("oui");
    // -1 matches no current day, so the chest counts as not yet taken.
    Save::set_ad_chest_day(-1);
    EXPECT_TRUE(Ads::available("coffre", {}, app.root()));
    Save::set_ad_chest_day(today);
    EXPECT_FALSE(Ads::available("coffre", {}, app.root()));
    app.clock().advance(59);
    EXPECT_FALSE(Ads::available("coffre", {}, app.root())) << "23:59:59";
    // This second reaches 00:00 local while UTC is only at 23:00, so a day counted in UTC would
    // not change here and the check would fail.
    app.clock().advance(1);
    EXPECT_EQ(Ads::day(app.clock()), today + 1);
    EXPECT_TRUE(Ads::available("coffre", {}, app.root())) << "00:00 local";
}

TEST_F(AdsFixture, AcceptingPlaysTheAdvertThenRewardsOnce) {
    show();
    ASSERT_NE(app.find("AdsConsent"), nullptr);
    EXPECT_EQ(app.find("FakeAd"), nullptr);
    press("AdsYes");
    EXPECT_EQ(Save::ads_consent(), "oui");
    // The tap stores the answer at once; the swap from card to advert is checked a frame later.
    app.step();
    EXPECT_EQ(app.find("AdsConsent"), nullptr);
    ASSERT_NE(app.find("FakeAd"), nullptr);
    app.step(20);
    // Five seconds have passed, well beyond the end of the advert, so a reward paid twice would
    // show as 2.
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(app.find("FakeAd"), nullptr) << "the advert removed itself";
    show(); // asked once: the next offer goes straight to the advert
    EXPECT_EQ(app.find("AdsConsent"), nullptr);
    EXPECT_NE(app.find("FakeAd"), nullptr);
}

TEST_F(AdsFixture, DecliningGivesNothingAndEndsTheOffers) {
    show();
    press("AdsNo");
    app.step(20);
    EXPECT_EQ(Save::ads_consent(), "non");
    EXPECT_EQ(app.find("AdsConsent"), nullptr);
    EXPECT_EQ(app.find("FakeAd"), nullptr);
    EXPECT_EQ(rewards, 0);
    // Five coins would otherwise open the "pieces" moment, so the refusal alone has to close it.
    for (std::string_view m : Ads::MOMENTS)
        EXPECT_FALSE(Ads::available(std::string(m), {{"coins", 5}}, app.root())) << m;
    // Ads::show is called here although nothing is available: it has to respect the refusal itself
    // and not rely on its caller having asked available() first.
    show();
    app.step(20);
    EXPECT_EQ(app.find("FakeAd"), nullptr) << "no advert without a oui";
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdsFixture, TheCardClosesOnlyThroughItsButtons) {
    show();
    app.tap(Vec2(20, 20)); // the backdrop
    app.step();
    EXPECT_NE(app.find("AdsConsent"), nullptr);
    // The consent is still empty, which counts as never asked, so a tap beside the card is not
    // stored as a refusal.
    EXPECT_EQ(Save::ads_consent(), "");
}

TEST_F(AdsFixture, TheCountdownShowsThreeTwoOneAndNeverZero) {
    Save::set_ads_consent("oui");
    // Called directly because the fixture's show() would run a frame before the first sample is
    // taken.
    Ads::show(*screen, "pieces", [this]() { rewards++; });
    std::vector<std::string> seen;
    for (int i = 0; i < 14; i++) {
        app.step();
        seen.push_back(count());
    }
    // The seconds left are rounded up. After frame 3, 2.25 s remain and read 3; after frame 4
    // exactly 2.0 s remain and read 2; after frame 11, 0.25 s still reads 1. Frame 12 reaches 3.0
    // s and the label is gone, so no zero is ever shown.
    const std::vector<std::string> want = {"Encore 3 secondes",
                                           "Encore 3 secondes",
                                           "Encore 3 secondes",
                                           "Encore 2 secondes",
                                           "Encore 2 secondes",
                                           "Encore 2 secondes",
                                           "Encore 2 secondes",
                                           "Encore 1 seconde",
                                           "Encore 1 seconde",
                                           "Encore 1 seconde",
                                           "Encore 1 seconde",
                                           "(none)",
                                           "(none)",
                                           "(none)"};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(rewards, 1);
    // Zero is held at one second and takes the singular; 2.01 shows that any fraction rounds up.
    EXPECT_EQ(FakeAd::countdown(0.0), "Encore 1 seconde");
    EXPECT_EQ(FakeAd::countdown(2.01), "Encore 3 secondes");
}

TEST_F(AdsFixture, TheOverlaysTakeTheBackRequest) {
    show();
    app.back();
    // The screen lies under the overlay, so a back request that passed through would raise its
    // count.
    EXPECT_EQ(screen->backs, 0) << "over the consent card";
    press("AdsYes");
    app.step();
    app.back();
    EXPECT_EQ(screen->backs, 0) << "over the advert";
    app.step(20);
    // The same request now reaches the screen, which shows that the zeros above came from the
    // overlays and not from a back request that never arrived.
    app.back();
    EXPECT_EQ(screen->backs, 1) << "once both are gone";
}

TEST_F(AdsFixture, AHostFreedMidAdvertGetsNoRewardAndTheChestDayIsKept) {
    Save::set_ads_consent("oui");
    Save::set_ad_chest_day(-1);
    auto* host = screen->add(std::make_unique<Control>("ChestView"));
    Ads::show(*host, "coffre", [this]() { rewards++; });
    // Four frames are one second, so the advert is still running when its host is freed.
    app.step(4);
    host->queue_free();
    // These five seconds run past the moment the advert would have ended, so a reward still tied
    // to the freed host would have been paid by now.
    app.step(20);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(Save::ad_chest_day(), -1) << "stored only when the reward runs";

    // A second host that lives to the end shows that the interrupted advert blocks neither the
    // next one nor its reward, and that the day is stored this time.
    auto* again = screen->add(std::make_unique<Control>("ChestView"));
    Ads::show(*again, "coffre", [this]() { rewards++; });
    app.step(20);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(Save::ad_chest_day(), Ads::day(app.clock()));
}

TEST_F(AdsFixture, TheConsentRowChangesTheConsentLater) {
    Save::set_ads_consent("non");
    auto column = std::make_unique<BoxContainer>(true);
    // row stays valid after the move below: only the ownership of the column changes hands, not
    // the objects in it.
    Button* row = Ads::consent_row(*column, 320);
    BoxContainer* col = screen->add(std::move(column));
    col->set_size(Vec2(320, 60));
    // A frame has to lay the column out before the row has the rectangle that the taps aim at.
    app.step();
    // The row starts unpressed for "non"; each tap then flips the stored consent, first to "oui"
    // and back again.
    EXPECT_FALSE(row->is_pressed());
    const Rect2 r = row->global_rect();
    app.tap(r.position + r.size * 0.5f);
    EXPECT_EQ(Save::ads_consent(), "oui");
    app.tap(r.position + r.size * 0.5f);
    EXPECT_EQ(Save::ads_consent(), "non");
}
