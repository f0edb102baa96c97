#include "match/turn_timer.h"

#include <cmath>

#include "platform/gui/label.h"
#include "services/sfx.h"
#include "services/t.h"

TurnTimer::TurnTimer() : PanelContainer("TurnTimer") {
    set_style(UI::box(UI::PANEL, 16.0f, UI::LINE, 1, UI::Pad{14, 8, 14, 8}, 4));
    set_mouse_filter(MouseFilter::IGNORE);
    auto label = UI::label("", UI::T_LG, UI::INK, "bold", HAlign::CENTER);
    label->set_name("TurnTimerLabel");
    label->set_v_align(Label::VAlign::CENTER);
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
    }
    show();
    if (left <= TICK_FROM && left != _last_tick) _tick(left);
    _last_tick = left <= TICK_FROM ? left : -1;
}

void TurnTimer::_tick(int left) {
    if (left <= 0) return;
    if (Sfx* sfx = Sfx::near(this)) sfx->play("tick", double(TICK_FROM - left));
}

void TurnTimer::place(const SafeInsets& safe, float top_pad) {
    set_rect(Rect2(Vec2(safe.left + 16.0f, safe.top + top_pad + 4.0f), SIZE));
}
