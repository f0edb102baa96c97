/*
 * Runs a timed overlay that ends by itself and reports it once. Entering the tree builds the
 * children if needed and starts the countdown; process then subtracts frame time until nothing is
 * left and calls _finish, which emits the signal and queues the node for deletion. _left drives
 * both the text and the end, and _done guards against ending twice.
 */
#include "ui/fake_ad.h"

#include <algorithm>
#include <cmath>

#include "core/board.h"
#include "platform/gui/box_container.h"
#include "platform/gui/center_container.h"
#include "platform/gui/color_rect.h"
#include "platform/gui/label.h"
#include "platform/scene/scene_tree.h"
#include "rendering/cosmetics_view.h"
#include "services/t.h"
#include "ui/mascot_view.h"
#include "ui/ui.h"

FakeAd::FakeAd() : CanvasLayer(LAYER, "FakeAd") {}

std::string FakeAd::countdown(double left) {
    // Rounds up and stops at 1: 2.1 seconds left show as 3, and 0 still shows as 1.
    const int64_t shown = std::max<int64_t>(1, int64_t(std::ceil(left)));
    return T::n(shown, "Encore %d seconde", "Encore %d secondes");
}

void FakeAd::_build() {
    auto back = std::make_unique<ColorRect>(UI::PANEL, "Backdrop");
    back->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    back->set_mouse_filter(Control::MouseFilter::STOP);
    add(std::move(back));
    auto centre = std::make_unique<CenterContainer>("Centre");
    centre->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    centre->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto col = std::make_unique<BoxContainer>(true, "Column");
    col->set_separation(8);
    col->set_alignment(BoxContainer::Alignment::CENTER);
    col->set_mouse_filter(Control::MouseFilter::IGNORE);
    col->add(UI::title(T::t("Pub de test"), UI::T_XL, UI::INK, HAlign::CENTER));
    auto m = UI::mascot({"stand", "yawn", "stand"}, 96, KvBoard::TEAM_BLUE,
                        CosmeticsView::equipped(KvBoard::TEAM_BLUE));
    m->set_custom_minimum_size(Vec2(120, 104));
    m->set_h_size_flags(Control::SHRINK_CENTER);
    col->add(std::move(m));
    auto count = UI::label("", UI::T_LG, UI::MUTED, "bold", HAlign::CENTER);
    count->set_name("AdCount");
    _count = col->add(std::move(count));
    centre->add(std::move(col));
    add(std::move(centre));
}

void FakeAd::enter_tree() {
    CanvasLayer::enter_tree();
    // The children are built once; entering the tree again reuses them.
    if (!_count) _build();
    _left = seconds;
    _count->set_text(countdown(_left));
    set_process(true);
    set_process_input(true);
    // process returns early when nothing is left, so a zero length has to finish here. Deferring
    // lets the node finish entering the tree first.
    if (seconds <= 0) call_deferred([this]() { _finish(); });
}

void FakeAd::process(double delta) {
    if (_done || _left <= 0) return;
    // Compares whole seconds before and after the step: going from 2.01 to 1.99 changes 3 to 2 and
    // updates the label.
    const int64_t before = int64_t(std::ceil(_left));
    _left -= delta;
    // The text changes once a second.
    if (int64_t(std::ceil(_left)) != before) _count->set_text(countdown(_left));
    if (_left <= 0) _finish();
}

void FakeAd::input(const InputEvent& event) {
    // Nothing behind the advert answers the back request while it runs.
    if (event.kind == InputKind::BACK && get_tree()) get_tree()->set_input_as_handled();
}

void FakeAd::_finish() {
    if (_done) return;
    _done = true;
    _left = 0;
    // Emitted before queue_free, so listeners run while the advert still exists.
    finished.emit();
    queue_free();
}
