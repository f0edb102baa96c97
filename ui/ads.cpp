/*
 * Decides whether a rewarded advert may be offered, and takes the player from the offer through
 * consent to the reward. available reads the build switch, the stored consent and the rule of the
 * moment; show then plays the advert at once, asks first, or does nothing. The reward travels in a
 * shared pointer through the card's and the advert's callbacks, while the host is held weakly
 * until the advert is built. Both overlays hang from the tree's root, not from the host. Consent
 * and the chest's day are kept in Save.
 */
#include "ui/ads.h"

#include <cmath>

#include "core/run.h"
#include "platform/device/clock.h"
#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/center_container.h"
#include "platform/gui/color_rect.h"
#include "platform/gui/label.h"
#include "platform/gui/panel_container.h"
#include "platform/scene/canvas_layer.h"
#include "platform/scene/scene_tree.h"
#include "services/save.h"
#include "services/t.h"
#include "ui/fake_ad.h"
#include "ui/ui.h"

#ifndef KV_AD_OFFERS
#define KV_AD_OFFERS 0
#endif

namespace {

// Empty means the build setting applies. Returned by reference so that set_enabled can write to
// it.
std::optional<bool>& override_flag() {
    static std::optional<bool> flag;
    return flag;
}

// The consent card's layer: it takes the back request while it is shown.
class ConsentLayer : public CanvasLayer {
  public:
    ConsentLayer() : CanvasLayer(Ads::CONSENT_LAYER, "AdsConsent") {}

  protected:
    void enter_tree() override {
        CanvasLayer::enter_tree();
        set_process_input(true);
    }
    void input(const InputEvent& event) override {
        // Marks the back request as handled without answering the card, which closes through its
        // two buttons.
        if (event.kind == InputKind::BACK && get_tree()) get_tree()->set_input_as_handled();
    }
};

// The host may have been freed while the consent card was up; then no advert is shown.
void play_advert(const Weak<Node>& host, const std::string& moment,
                 std::shared_ptr<std::function<void()>> on_reward) {
    Node* h = host.get();
    if (!h || !h->get_tree()) return;
    auto ad = std::make_unique<FakeAd>();
    FakeAd* raw = ad.get();
    // Bound to the host: freed with it, the reward is dropped.
    raw->finished.connect(h, [h, moment, on_reward]() {
        // The day is stored before the reward runs, so a reward that asks available again finds
        // today's chest already used.
        if (moment == "coffre" && h->get_tree())
            Save::set_ad_chest_day(Ads::day(h->get_tree()->clock()));
        // Calling an empty std::function would throw, so a missing reward is skipped.
        if (*on_reward) (*on_reward)();
    });
    h->get_tree()->root()->add_child(std::move(ad));
}

void ask_consent(const Weak<Node>& host, const std::string& moment,
                 std::shared_ptr<std::function<void()>> on_reward) {
    Node* h = host.get();
    if (!h || !h->get_tree()) return;
    auto layer = std::make_unique<ConsentLayer>();
    auto dim = std::make_unique<ColorRect>(UI::DIM, "Dim");
    dim->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    dim->set_mouse_filter(Control::MouseFilter::STOP);
    layer->add(std::move(dim));
    auto centre = std::make_unique<CenterContainer>("Centre");
    centre->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    centre->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto card = UI::card(UI::PANEL, UI::RADIUS);
    card->set_custom_minimum_size(Vec2(420, 0));
    auto col = std::make_unique<BoxContainer>(true, "Column");
    col->set_separation(8);
    col->set_mouse_filter(Control::MouseFilter::IGNORE);
    col->add(UI::title(T::t("Des pubs, seulement si tu le veux"), UI::T_LG, UI::INK));
    col->add(UI::paragraph(T::t("Une courte pub contre un petit cadeau, quand tu le choisis. "
                                "Jamais entre deux niveaux. Tu peux changer d'avis dans les "
                                "Réglages."),
                           388, UI::T_SM, UI::MUTED));
    auto row = std::make_unique<BoxContainer>(false, "Buttons");
    row->set_separation(8);
    row->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto yes = UI::button(T::t("D'accord"), true);
    yes->set_name("AdsYes");
    yes->set_h_size_flags(Control::EXPAND_FILL);
    auto no = UI::link(T::t("Non merci"));
    no->set_name("AdsNo");
    // add takes ownership and hands back a plain pointer, which the connections below need after
    // the move.
    Button* yes_raw = row->add(std::move(yes));
    Button* no_raw = row->add(std::move(no));
    col->add(std::move(row));
    card->add(std::move(col));
    centre->add(std::move(card));
    layer->add(std::move(centre));
    ConsentLayer* raw = layer.get();
    Weak<Node> card_layer = raw->weak();
    yes_raw->pressed.connect(yes_raw, [card_layer, host, moment, on_reward]() {
        if (Node* l = card_layer.get()) {
            // queue_free leaves the layer alive for the rest of the frame, so a second press on
            // either button can still arrive and is dropped here.
            if (l->is_queued_for_deletion()) return; // one answer per card
            l->queue_free();
        }
        // Stored even if the host is gone by now; play_advert then returns without showing
        // anything.
        Save::set_ads_consent("oui");
        play_advert(host, moment, on_reward);
    });
    no_raw->pressed.connect(no_raw, [card_layer]() {
        if (Node* l = card_layer.get()) {
            if (l->is_queued_for_deletion()) return;
            l->queue_free();
        }
        Save::set_ads_consent("non");
    });
    h->get_tree()->root()->add_child(std::move(layer));
}

} // namespace

bool Ads::enabled() {
    if (override_flag()) return *override_flag();
    return KV_AD_OFFERS != 0;
}

void Ads::set_enabled(std::optional<bool> on) {
    override_flag() = on;
}

int64_t Ads::day(const Clock& clock) {
    // The bias is added, so zones ahead of UTC count as positive: 23:00 UTC on day 0 with a bias
    // of 120 gives 90000 seconds, which is day 1.
    const double local = clock.unix_time() + double(clock.timezone_bias_minutes()) * 60.0;
    // floor, not a plain cast, keeps times before 1970 on the right day: -1 second is day -1, not
    // 0.
    return int64_t(std::floor(local / 86400.0));
}

bool Ads::available(const std::string& moment, const Json& ctx, const Node* at) {
    if (!enabled() || Save::ads_consent() == "non") return false;
    if (moment == "coffre") {
        // Uses the same tree clock that play_advert stores the day from, so the two days are
        // comparable.
        if (at && at->get_tree()) return Save::ad_chest_day() != day(at->get_tree()->clock());
        const RealClock system;
        return Save::ad_chest_day() != day(system);
    }
    if (moment == "vie") {
        // A run in ctx takes precedence over the saved one. Anything but an object means there is
        // no run to revive.
        const Json run = ctx.is_object() && ctx.contains("run") ? ctx["run"] : Save::run();
        if (!run.is_object()) return false;
        return KvJson::get_text(run, "phase") == "lost" && !KvRun::revived(run) &&
               !KvRun::is_hardcore(KvJson::get_text(run, "line"));
    }
    if (moment == "pieces") return ctx.is_object() && KvJson::get_int(ctx, "coins", 0) > 0;
    return false;
}

void Ads::show(Node& host, const std::string& moment, std::function<void()> on_reward) {
    // Shared so that copies of the callbacks all refer to one reward function.
    auto reward = std::make_shared<std::function<void()>>(std::move(on_reward));
    const std::string consent = Save::ads_consent();
    if (consent == "oui") {
        play_advert(host.weak(), moment, reward);
        return;
    }
    // No advert without a "oui": a refusal stops here, anything else was never asked.
    if (consent == "non") return;
    ask_consent(host.weak(), moment, reward);
}

Button* Ads::consent_row(BoxContainer& body, float w) {
    // Switching off stores "non", which counts as a refusal, so show will not ask again.
    return body.add(UI::switch_row(
        T::t("Pubs contre un cadeau"), "", Save::ads_consent() == "oui",
        [](bool on) { Save::set_ads_consent(on ? "oui" : "non"); }, w));
}
