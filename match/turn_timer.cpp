#include "match/turn_timer.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/label.h"
#include "services/sfx.h"
#include "services/t.h"

TurnTimer::TurnTimer() : PanelContainer("TurnTimer") {
    // Narrow margins: the box takes the exit column's width, the text stays centred in it.
    set_style(UI::box(UI::PANEL, 12.0f, UI::LINE, 1, UI::Pad{PAD_X, PAD_Y, PAD_X, PAD_Y}, 4));
    set_mouse_filter(MouseFilter::IGNORE);
    auto label = UI::label("", UI::T_LG, UI::INK, "bold", HAlign::CENTER);
    label->set_name("TurnTimerLabel");
    label->set_v_align(Label::VAlign::CENTER);
    label->set_wrap(Label::Wrap::SMART);
    label->set_line_spacing(-4.0f);
    _label = add(std::move(label));
    hide();
}

int TurnTimer::seconds_shown(double turn_left) {
    return int(std::ceil(turn_left));
}

void TurnTimer::update(bool online, const std::string& phase, double turn_left) {
    if (!online || phase != "select" || !(turn_left >= 0.0)) {
        hide();
        _last_tick = -1;
        return;
    }
    const int left = seconds_shown(turn_left);
    // The text changes once a second, not every frame.
    if (left != _shown) {
        _shown = left;
        _label->set_text(T::f("%d s", Json(left)));
        _fit();
    }
    show();
    if (left <= TICK_FROM && left != _last_tick) _tick(left);
    _last_tick = left <= TICK_FROM ? left : -1;
}

void TurnTimer::_tick(int left) {
    if (left <= 0) return;
    if (Sfx* sfx = Sfx::near(this)) sfx->play("tick", double(TICK_FROM - left));
}

void TurnTimer::place(const Rect2& column) {
    const float w = std::clamp(column.size.x - 2.0f * MARGIN, 0.0f, SIZE.x);
    set_rect(Rect2(column.position.x + (column.size.x - w) / 2.0f, column.position.y, w, SIZE.y));
    _fit();
}

void TurnTimer::_fit() {
    // The text wraps at the box's inner width; the box then grows to the lines' height.
    const float inner = std::max(size().x - 2.0f * PAD_X, 0.0f);
    _label->set_size(Vec2(inner, _label->size().y));
    set_size(Vec2(size().x, std::max(SIZE.y, get_combined_minimum_size().y)));
}
