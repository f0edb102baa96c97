/*
 * Builds the picture on first entry, then advances a clock each frame that moves it, while the
 * glow is painted from the colour picked at that entry.
 */
#include "match/item_show.h"

#include <algorithm>
#include <cmath>

#include "core/adventure.h"
#include "core/cosmetics.h"
#include "core/run.h"
#include "ui/ui.h"

namespace {
constexpr int GLOW_DISCS = 5;
}

ItemShow::ItemShow() : Control("ItemShow") {
    set_mouse_filter(MouseFilter::IGNORE);
}

Color ItemShow::glow_color(const std::string& id) {
    if (KvAdventure::mark(id)) return UI::GOLD;
    const RunItem& item = KvRun::item(id);
    // An id without an item counts as "commun"; a rarity missing from the table gets the line
    // colour instead of an index of -1.
    const std::string_view rarity = item.empty() ? std::string_view("commun") : item.rarity;
    const int i = KvCosmetics::rarity_index(rarity);
    if (i < 0) return UI::LINE;
    const RarityColor& c = KvCosmetics::RARITY_COLORS[size_t(i)];
    return Color(float(c.r), float(c.g), float(c.b));
}

void ItemShow::enter_tree() {
    Control::enter_tree();
    // Entering the tree again keeps the first picture and glow, even if item_id has changed.
    if (!_pic) {
        _glow = glow_color(item_id);
        auto pic = UI::item_vignette(item_id, px);
        pic->set_mouse_filter(MouseFilter::IGNORE);
        _pic = add(std::move(pic));
    }
    set_process(true);
    _place();
}

void ItemShow::process(double delta) {
    clock += delta;
    _place();
    queue_redraw();
}

void ItemShow::size_changed() {
    _place();
}

void ItemShow::_place() {
    if (!_pic) return;
    const float dy = FLOAT_PX * std::sin(FLOAT_RATE * float(clock));
    _pic->set_size(Vec2(px, px));
    _pic->set_position(Vec2((size().x - px) / 2, (size().y - px) / 2 + dy));
}

void ItemShow::draw(Canvas& canvas) {
    const float r = std::min(size().x, size().y) / 2;
    const Vec2 c = size() / 2;
    for (int i = 0; i < GLOW_DISCS; i++) {
        // Radii shrink from r to 0.64 * r while alpha rises from 0.10 to 0.26, so the overlapping
        // discs are strongest in the middle.
        const float radius = r * (0.55f + 0.45f * (1.0f - float(i) / GLOW_DISCS));
        canvas.circle(c, radius, _glow.with_alpha(0.1f + 0.04f * float(i)));
    }
}
