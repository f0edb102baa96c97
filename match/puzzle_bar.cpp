/*
 * Builds the parts of a puzzle's overlay once, hidden or disabled where they do not apply yet, and
 * then keeps them in step with the controller. The controller's changed signal leads to refresh,
 * and its puzzle_almost signal starts the label and the shake. Three countdowns, for the hint, the
 * shake and the label, share process, which switches itself off when all have run out; whatever
 * starts a countdown must therefore switch it on again.
 */
#include "match/puzzle_bar.h"

#include <algorithm>
#include <cmath>

#include "match/board_view.h"
#include "match/game.h"
#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/gui/panel_container.h"
#include "services/save.h"
#include "services/sfx.h"
#include "services/t.h"

namespace {

constexpr double TWO_PI = 6.283185307179586;
constexpr const char* COUNTER_TEXT = KV_TR("Coups : %d/%d");
constexpr const char* HINT_ONE = KV_TR("Fais-les tous sortir par la porte en %d coup.");
constexpr const char* HINT_MANY = KV_TR("Fais-les tous sortir par la porte en %d coups.");
constexpr const char* UNDO_TEXT = KV_TR("Annuler le coup");
constexpr const char* RESTART_TEXT = KV_TR("Recommencer");
constexpr const char* ALMOST_TEXT = KV_TR("Presque !");

} // namespace

PuzzleBar::PuzzleBar() : Control("PuzzleBar") {
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::IGNORE);

    auto moves = UI::panel(UI::PANEL, 18.0f, UI::Pad{12, 2, 12, 2});
    moves->set_name("PuzzleMovesPanel");
    moves->set_style(UI::box(UI::PANEL, 18.0f, UI::LINE, 1, UI::Pad{12, 2, 12, 2}, 4));
    auto moves_label = UI::label("", UI::T_LG, UI::INK, "bold", HAlign::CENTER);
    moves_label->set_name("PuzzleMoves");
    _moves = moves->add(std::move(moves_label));
    _moves_panel = add(std::move(moves));

    // _round_button fills _undo and _restart through its last argument, so the signals below can
    // be connected only after these calls.
    _undo_box = add(_round_button("undo", T::t(UNDO_TEXT), "PuzzleUndo", _undo));
    _restart_box = add(_round_button("restart", T::t(RESTART_TEXT), "PuzzleRestart", _restart));
    _undo->pressed.connect(this, [this] { undo(); });
    _restart->pressed.connect(this, [this] { restart(); });

    auto hint = UI::panel(UI::PANEL, 16.0f, UI::Pad{14, 8, 14, 8});
    hint->set_name("PuzzleHint");
    hint->set_style(UI::box(UI::PANEL, 16.0f, UI::GOLD, 2, UI::Pad{14, 8, 14, 8}, 6));
    auto hint_label = UI::label("", UI::T_SM, UI::INK, "semibold", HAlign::CENTER);
    hint_label->set_name("PuzzleHintLabel");
    _hint_label = hint->add(std::move(hint_label));
    hint->hide();
    _hint = add(std::move(hint));

    auto almost = UI::panel(UI::PANEL, UI::RADIUS, UI::Pad{28, 12, 28, 12});
    almost->set_name("PuzzleAlmost");
    almost->set_style(UI::box(UI::PANEL, UI::RADIUS, UI::GOLD, 3, UI::Pad{28, 12, 28, 12}, 10));
    almost->add(UI::title(T::t(ALMOST_TEXT), 40, UI::INK, HAlign::CENTER));
    almost->hide();
    _almost = add(std::move(almost));
}

// Returns the box that holds the button and its caption, and writes the button itself to out. The
// box owns the button; out is a plain pointer that lives as long as the box.
std::unique_ptr<Control> PuzzleBar::_round_button(const std::string& glyph,
                                                  const std::string& caption,
                                                  const std::string& name, Button*& out) {
    auto box = std::make_unique<BoxContainer>(true, name + "Box");
    box->set_separation(4);
    box->set_alignment(BoxContainer::Alignment::CENTER);
    box->set_mouse_filter(MouseFilter::IGNORE);
    auto b = UI::glyph_button(glyph, BTN, UI::INK, UI::PANEL);
    b->set_name(name);
    const UI::Pad none{0, 0, 0, 0};
    // Half the button's size as corner radius makes it a circle.
    const float r = BTN / 2.0f;
    for (Button::State s : {Button::NORMAL, Button::HOVER, Button::FOCUS})
        b->set_style(s, UI::box(UI::PANEL, r, UI::LINE, 2, none));
    b->set_style(Button::PRESSED, UI::box(UI::PANEL.darkened(0.12f), r, UI::LINE, 2, none));
    // Copies the pressed style, so it has to follow the line that sets it.
    b->set_style(Button::HOVER_PRESSED, b->style(Button::PRESSED));
    b->set_style(Button::DISABLED, UI::box(UI::PANEL2, r, UI::LINE, 2, none));
    b->set_tooltip_text(caption);
    b->set_h_size_flags(SHRINK_CENTER);
    // Disabled until refresh finds a move to take back.
    b->set_disabled(true);
    out = box->add(std::move(b));
    auto cap = UI::paragraph(caption, SIDE_W - 8.0f, UI::T_XS, UI::ON_DARK);
    cap->set_name(name + "Caption");
    cap->set_h_align(HAlign::CENTER);
    cap->set_custom_minimum_size(Vec2(SIDE_W - 8.0f, 0));
    box->add(std::move(cap));
    return box;
}

Rect2 PuzzleBar::board_rect(const Rect2& full) {
    // An 800 x 400 area leaves the board 576 x 356. Below 224 px of width or 44 px of height the
    // size stops at 0 and does not turn negative.
    return Rect2(full.position.x + SIDE_W, full.position.y + TOP_H,
                 std::max(full.size.x - 2.0f * SIDE_W, 0.0f), std::max(full.size.y - TOP_H, 0.0f));
}

float PuzzleBar::shake_offset(double left) {
    // k is the share of time left and also the strength of the swing. After a twelfth of the shake
    // the sine is at its first peak and k is 11/12, giving about 9.2 px; at both ends the offset
    // is 0, so the board leaves and reaches its place without a jump.
    const double k = std::clamp(left / SHAKE_S, 0.0, 1.0);
    return float(std::sin((1.0 - k) * TWO_PI * 3.0) * SHAKE_PX * k);
}

void PuzzleBar::setup(Game* game, BoardView* board, Sfx* sfx) {
    _game = game;
    _board = board;
    _sfx = sfx;
    if (_game) {
        _game->changed.connect(this, [this] { refresh(); });
        _game->puzzle_almost.connect(this, [this] { _almost_start(); });
    }
    if (!Save::flag(HINT_FLAG, false)) {
        // Marked as seen when it is shown, not when it is dismissed, so leaving early does not
        // bring it back.
        Save::set_flag(HINT_FLAG, true);
        const int budget = _game ? _game->puzzle_n() : 0;
        _hint_label->set_text(T::n(budget, HINT_ONE, HINT_MANY));
        _hint->show();
        UI::pop_in(*_hint, HINT_DELAY_S);
        // Counted from setup, so the delay before the hint pops in is part of its six seconds.
        _hint_t = HINT_S;
        set_process(true);
    }
    refresh();
}

// Works without a controller or a state too: the counts are then 0 and both buttons stay disabled.
void PuzzleBar::refresh() {
    const KvGame* s = _game ? _game->state : nullptr;
    const int count = s ? int(s->history.size()) : 0;
    const int budget = _game ? _game->puzzle_n() : 0;
    // The shown values start at -1, which no real count equals, so the first call always writes
    // the text. Later calls touch the label only when a number has changed.
    if (count != _shown_count || budget != _shown_budget) {
        _shown_count = count;
        _shown_budget = budget;
        _moves->set_text(T::f(COUNTER_TEXT, Json::array({count, budget})));
        // The counter keeps its place in the strip as its text changes.
        const Vec2 m = _moves_panel->get_combined_minimum_size();
        const float w = std::max(m.x + 8.0f, 140.0f);
        const Rect2 r = _moves_panel->rect();
        // Widens or narrows about the present middle: from x = 100 and width 140, a width of 160
        // moves x to 90.
        _moves_panel->set_rect(Rect2(r.position.x + (r.size.x - w) / 2.0f, r.position.y, w, 36));
    }
    // The first move shows that the hint has served; its countdown just runs out unseen.
    if (count > 0) _hint->hide();
    const std::string phase = _game ? _game->phase : std::string();
    // Undo needs the "select" phase; restart is also open during "almost", so the player need not
    // wait for the automatic restart.
    _undo->set_disabled(!(phase == "select" && count > 0));
    _restart->set_disabled(!((phase == "select" || phase == "almost") && count > 0));
    // A button that cannot be pressed fades back with its caption.
    _undo_box->set_modulate(Color(1, 1, 1, _undo->is_disabled() ? DISABLED_ALPHA : 1.0f));
    _restart_box->set_modulate(Color(1, 1, 1, _restart->is_disabled() ? DISABLED_ALPHA : 1.0f));
}

// Sizes are read from the parts' minimum sizes at the time of the call, so text that changes a
// part's size afterwards needs a new layout to be centred again.
void PuzzleBar::layout(const Rect2& full, const SafeInsets& safe) {
    const Vec2 m = _moves_panel->get_combined_minimum_size();
    const float w = std::max(m.x + 8.0f, 140.0f);
    _moves_panel->set_rect(
        Rect2(full.position.x + (full.size.x - w) / 2.0f, full.position.y + 4.0f, w, 36));

    // The middle of the height below the strip, less the bottom inset. With a 400 px area at y = 0
    // and no inset it is 222: undo ends at 214 and restart begins at 230.
    const float mid = full.position.y + TOP_H + (full.size.y - TOP_H - safe.bottom) / 2.0f;
    const Vec2 u = _undo_box->get_combined_minimum_size();
    _undo_box->set_rect(Rect2(full.position.x + (SIDE_W - u.x) / 2.0f, mid - 8.0f - u.y, u.x, u.y));
    const Vec2 r = _restart_box->get_combined_minimum_size();
    _restart_box->set_rect(Rect2(full.position.x + (SIDE_W - r.x) / 2.0f, mid + 8.0f, r.x, r.y));

    const Vec2 h = _hint->get_combined_minimum_size();
    _hint->set_rect(Rect2(full.position.x + (full.size.x - h.x) / 2.0f,
                          full.position.y + TOP_H + 6.0f, h.x, h.y));

    const Vec2 a = _almost->get_combined_minimum_size();
    _almost->set_rect(Rect2(full.position + (full.size - a) * 0.5f, a));
}

bool PuzzleBar::undo() {
    // The controller makes the change and may refuse it. Nothing is refreshed here, as the counter
    // follows the controller's changed signal.
    if (!_game || !_game->undo_puzzle()) return false;
    if (_sfx) _sfx->play("tap");
    return true;
}

bool PuzzleBar::restart() {
    if (!_game || !_game->restart_puzzle()) return false;
    if (_sfx) _sfx->play("tap");
    return true;
}

void PuzzleBar::_almost_start() {
    _almost->show();
    UI::pop_in(*_almost);
    if (_sfx) _sfx->play("lock");
    // A shake already under way keeps the position noted before it.
    if (!shaking() && _board) _board_x = _board->position().x;
    // Starting again while the sequence runs sets both countdowns back to their full length.
    _shake_t = SHAKE_S;
    _almost_t = ALMOST_S;
    set_process(true);
}

void PuzzleBar::_stop_shake() {
    _shake_t = 0.0;
    // Restores only x; y is read from the board, so a vertical move made during the shake is kept.
    if (_board) _board->set_position(Vec2(_board_x, _board->position().y));
}

void PuzzleBar::process(double delta) {
    if (_hint_t > 0.0) {
        // Stopping at 0 makes the outer test fail on the next frame, so the end of each countdown
        // is handled once per start.
        _hint_t = std::max(_hint_t - delta, 0.0);
        if (_hint_t <= 0.0) _hint->hide();
    }
    if (_shake_t > 0.0) {
        _shake_t = std::max(_shake_t - delta, 0.0);
        if (_board)
            _board->set_position(Vec2(_board_x + shake_offset(_shake_t), _board->position().y));
        if (_shake_t <= 0.0) _stop_shake();
    }
    if (_almost_t > 0.0) {
        _almost_t = std::max(_almost_t - delta, 0.0);
        if (_almost_t <= 0.0) {
            _almost->hide();
            if (shaking()) _stop_shake();
            // The puzzle restarts only now, so the spent board stays in view while the label is
            // up.
            if (_game) _game->restart_puzzle();
        }
    }
    if (_hint_t <= 0.0 && _shake_t <= 0.0 && _almost_t <= 0.0) set_process(false);
}
