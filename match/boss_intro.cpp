/*
 * Turns one clock, t, into the position, scale, opacity and letter count of each part of a boss's
 * entrance. show_card sets off the chain: _fill loads the texts and the adversary, _layout
 * measures them into resting places, and _apply puts the parts where the clock says, relative to
 * those places. process then moves t forward and calls _apply each frame until the end of the
 * timeline or a press calls close, after which it counts _fade instead. The stage reads the clock,
 * feet and height through its pointer to the intro; the bubble draws its tail at the height
 * _layout gave it.
 */
#include "match/boss_intro.h"

#include <algorithm>
#include <cmath>

#include "core/json.h"
#include "match/board_view.h"
#include "match/hud.h"
#include "platform/gui/box_container.h"
#include "platform/gui/label.h"
#include "platform/text/text_lines.h"
#include "rendering/ghost_pieces.h"
#include "rendering/mouse_draw.h"
#include "services/save.h"
#include "services/sfx.h"
#include "services/t.h"
#include "ui/tape.h"

namespace {

constexpr float PI = 3.14159265358979f;

std::unique_ptr<Control> full_rect_slot(const std::string& name) {
    auto c = std::make_unique<Control>(name);
    c->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    c->set_mouse_filter(Control::MouseFilter::IGNORE);
    return c;
}

} // namespace

BossIntro::BossIntro() : Control("BossIntro") {
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::STOP);
    hide();

    _bg = add(full_rect_slot("IntroBg"));

    auto stage = std::make_unique<Stage>(this);
    _stage = add(std::move(stage));

    auto name = UI::panel(UI::PANEL, UI::RADIUS, UI::Pad{20, 12, 20, 12});
    name->set_name("IntroName");
    name->set_style(
        UI::box(UI::PANEL, UI::RADIUS, Color::transparent(), 0, UI::Pad{20, 12, 20, 12}, 10));
    auto col = std::make_unique<BoxContainer>(true);
    col->set_separation(4);
    col->set_mouse_filter(MouseFilter::IGNORE);
    // The chip gets a box of its own so that _fill can replace it on each showing without
    // disturbing the name label below.
    auto chip_slot = std::make_unique<BoxContainer>(false);
    chip_slot->set_name("IntroChipSlot");
    chip_slot->set_mouse_filter(MouseFilter::IGNORE);
    _chip_slot = col->add(std::move(chip_slot));
    auto label = UI::title("", UI::T_XL, UI::INK);
    label->set_name("IntroNameLabel");
    _name_label = col->add(std::move(label));
    name->add(std::move(col));
    _name = add(std::move(name));

    auto tape = std::make_unique<UI::Tape>();
    tape->set_name("IntroTape");
    tape->set_size(UI::Tape::SIZE);
    _tape = add(std::move(tape));

    auto bubble = std::make_unique<Bubble>();
    auto said = UI::label("", UI::T_LG, UI::INK, "semibold");
    said->set_name("IntroSaid");
    said->set_wrap(Label::Wrap::SMART);
    said->set_v_align(Label::VAlign::CENTER);
    _said = bubble->add(std::move(said));
    _bubble = add(std::move(bubble));
}

float BossIntro::_phase(float k, float a, float b) {
    // The 0.001 floor keeps an empty span, a equal to b, from dividing by zero.
    return std::clamp((k - a) / std::max(b - a, 0.001f), 0.0f, 1.0f);
}

float BossIntro::_back(float x) {
    const float u = x - 1.0f;
    return 1.0f + 2.0f * u * u * u + u * u;
}

float BossIntro::puppet_dx(float k) const {
    // With puppet_s 200 the adversary starts 320 to the right, and the ease's overshoot carries it
    // about 12 left of its place before it settles at 0.
    return (1.0f - _back(_phase(k, ENTER_A, ENTER_B))) * (0.9f * puppet_s + 140.0f);
}

// Wraps the text 40 narrower than the bubble, slightly tighter than the 36 of side padding, then
// adds 30 for the padding above and below with a little to spare. An empty text or a missing font
// counts no lines, which leaves 30.
float BossIntro::bubble_height(const std::string& text, float width) {
    std::shared_ptr<Font> font = UI::font("semibold");
    int lines = 0;
    if (font && !text.empty())
        lines = int(TextLines::layout(*font, text, width - 40.0f, UI::T_LG, {.wrap = true}).size());
    const float line_h = font ? font->line_height(UI::T_LG) : float(UI::T_LG);
    return std::ceil(float(lines) * line_h + 30.0f);
}

float BossIntro::tail_y() const {
    return _bubble->tail_y;
}

void BossIntro::show_card(const AdventureConfig& c) {
    cfg = c.is_object() ? c : AdventureConfig::object();
    dur = Save::flag("fast", false) ? FAST_S : DUR_S;
    t = 0.0;
    _closing = false;
    _fade = 0.0;
    // Must come before _layout, which reads _final for the figure's height and measures the name
    // card and taunt set here.
    _fill();
    show();
    set_process(true);
    _layout();
    _apply();
    if (Sfx* sfx = Sfx::near(this)) sfx->play("intro_boss");
}

void BossIntro::close() {
    // A second press during the fade must not set _fade back to 0, or repeated taps would hold the
    // intro on screen.
    if (_closing || !is_visible()) return;
    _closing = true;
    _fade = 0.0;
}

void BossIntro::seek(double time) {
    // Only the clock moves: a fade already under way keeps its progress.
    t = std::clamp(time, 0.0, dur);
    _apply();
}

void BossIntro::process(double delta) {
    if (!is_visible()) return;
    if (!_closing) {
        t += delta;
        if (t >= dur) {
            t = dur;
            close();
        }
    } else {
        // t stands still from here on, so the picture fades at the moment where it was closed.
        _fade += delta;
        if (_fade >= FADE_S) {
            hide();
            _closing = false;
            set_process(false);
            // Emitted last, once all state is settled, so a listener may call show_card straight
            // away without its set_process(true) being undone. The return also skips _apply.
            closed.emit();
            return;
        }
    }
    _apply();
}

void BossIntro::gui_input(const InputEvent& event) {
    if (!event.is_press()) return;
    accept_event();
    close();
}

void BossIntro::size_changed() {
    Control::size_changed();
    // While hidden there is nothing to place; show_card lays out afresh for the size it finds.
    if (is_visible()) _layout();
}

void BossIntro::_fill() {
    while (_bg->get_child_count() > 0) _bg->remove_child(_bg->get_child(0));
    auto ground = std::make_unique<BoardView::PlaceGround>(KvJson::get_text(cfg, "theme_id"));
    ground->set_name("IntroGround");
    ground->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    _bg->add(std::move(ground));

    while (_chip_slot->get_child_count() > 0) _chip_slot->remove_child(_chip_slot->get_child(0));
    _final = KvJson::get_text(cfg, "boss") == "final";
    _adv = KvJson::get_text(cfg, "adv");
    _look = Hud::costume_of(cfg);
    auto chip = _final ? UI::chip(T::t("Boss final !"), UI::GOLD)
                       : UI::chip(T::t("Mini-boss !"), UI::KRAFT);
    chip->set_name("IntroChip");
    _chip_slot->add(std::move(chip));

    _name_label->set_text(T::t(KvJson::get_text(cfg, "adv_name")));
    _said->set_text(T::t(KvJson::get_text(cfg, "taunt")));
    _said->set_visible_characters(0);
    _said_count = _said->get_total_character_count();
    // An empty taunt leaves the bubble at its least height.
    _said->set_visible(!_said->text().empty());
}

void BossIntro::_layout() {
    const Vec2 vp = UI::viewport_size(*this);
    const SafeInsets safe = UI::safe_area(*this);
    const Rect2 area(safe.left, safe.top, vp.x - safe.left - safe.right,
                     vp.y - safe.top - safe.bottom);
    const float area_r = area.position.x + area.size.x, area_b = area.position.y + area.size.y;
    // For a usable height of 400 a final boss stands 288 tall and a mini-boss 264; at 480 the
    // final boss would reach 345.6 and is held to 320.
    puppet_s = std::clamp(area.size.y * (_final ? 0.72f : 0.66f), 140.0f, 320.0f);
    feet = Vec2(area_r - std::max(0.42f * puppet_s, 96.0f), area_b - 12.0f);

    const Vec2 name_min = _name->get_combined_minimum_size();
    _name->set_size(name_min);
    _name_rest = area.position + Vec2(24, 20);

    const float left = area.position.x + 24.0f;
    // The bubble hangs from this right edge, which leaves room for the tail and a gap before the
    // figure. When the space is under 200 wide, the bubble keeps 200 and grows leftwards past the
    // margin.
    const float right = feet.x - 0.38f * puppet_s - TAIL - 8.0f;
    const float bw = std::clamp(right - left, 200.0f, BUBBLE_MAX_W);
    const float bh = bubble_height(_said->text(), bw);
    _said->set_custom_minimum_size(Vec2(bw - 36.0f, bh - 24.0f));
    _bubble->set_size(Vec2(bw, bh));

    const float head_y = feet.y - 0.78f * puppet_s;
    const float top = _name_rest.y + name_min.y + 16.0f;
    const float bottom = area_b - 16.0f - bh;
    // A very short screen puts the bubble under the name card rather than off the screen.
    const float rest_y = std::max(std::min(std::max(head_y - bh / 2.0f, top), bottom), top);
    _bubble_rest = Vec2(right - bw, rest_y);
    // The tail points at head height even where the bubble had to move, but stays 22 from either
    // end. The inner max matters for an empty taunt: a height of 30 would give an upper bound of
    // 8, below the lower one, which std::clamp does not allow.
    _bubble->tail_y = std::clamp(head_y - rest_y, 22.0f, std::max(bh - 22.0f, 22.0f));
    _bubble->queue_redraw();
    _apply();
}

void BossIntro::_apply() {
    const float k = progress();
    const float fading = _closing ? float(1.0 - _fade / FADE_S) : 1.0f;
    // Fades in over the first 6% of the timeline, 0.24 s of 4 s. The two factors multiply, so a
    // press at k = 0.03 fades out from half opacity without a jump.
    set_modulate(Color(1, 1, 1, std::clamp(std::min(k / 0.06f, 1.0f) * fading, 0.0f, 1.0f)));

    const float n = _phase(k, NAME_A, NAME_B);
    // At n = 0 the card's top is at -120 whatever its resting height, because the offset includes
    // _name_rest.y.
    const Vec2 name_at = _name_rest - Vec2(0, (1.0f - _back(n)) * (_name_rest.y + 120.0f));
    _name->set_position(name_at);
    _name->set_visible(n > 0.0f);
    _tape->set_position(name_at + TAPE_AT);
    _tape->set_visible(n > 0.0f);

    // Growth ends at TYPE_A, exactly where typing begins, so letters appear only in a full-size
    // bubble.
    const float b = _phase(k, BUBBLE_A, TYPE_A);
    _bubble->set_position(_bubble_rest);
    // Scaling about the right edge at tail height keeps the tail's root still while the rest
    // spreads out from it.
    _bubble->set_pivot_offset(Vec2(_bubble->size().x, _bubble->tail_y));
    // The ease starts at 0; the floor keeps the scale from ever being zero.
    const float sc = std::max(_back(b), 0.01f);
    _bubble->set_scale(Vec2(sc, sc));
    _bubble->set_visible(b > 0.0f);

    const float typed = _phase(k, TYPE_A, TYPE_END);
    const int total = _said_count;
    // For 40 letters at k = 0.5, typed is 0.23 / 0.45, about 0.51, so 20 letters show. Once typing
    // is over, -1 lifts the limit instead of relying on the count.
    _said->set_visible_characters(typed >= 1.0f ? -1 : int(std::floor(typed * float(total))));

    Vec2 shake;
    if (_final) {
        // Seconds since the slide ended, at 0.64 s of 4 s. The shake is timed in seconds, so it
        // lasts equally long on the fast timeline.
        const double u = t - double(ENTER_B) * dur;
        if (u > 0.0 && u < SHAKE_S)
            shake = Vec2(float(6.0 * std::sin(90.0 * u)), float(3.0 * std::cos(70.0 * u)));
    }
    _stage->set_position(shake);
    _stage->queue_redraw();
}

// Stage ----------------------------------------------------------------------------------

BossIntro::Stage::Stage(BossIntro* owner) : Control("IntroStage"), intro(owner) {
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::IGNORE);
}

void BossIntro::Stage::draw(Canvas& canvas) {
    // cfg is empty before the first show_card, and also when that was given something other than
    // an object; no figure is drawn then.
    if (!intro || intro->cfg.empty()) return;
    const float k = intro->progress();
    const float dx = intro->puppet_dx(k);
    const float s = intro->puppet_s;
    const Vec2 feet = intro->feet + Vec2(dx, 0);
    _shadow.resize(24);
    for (size_t i = 0; i < _shadow.size(); i++) {
        const float a = 2.0f * PI * float(i) / float(_shadow.size());
        // The ellipse is centred on the feet without the hop, so the shadow slides with the figure
        // but stays on the floor while it bounces.
        _shadow[i] = feet + Vec2(0.32f * s * std::cos(a), 0.05f * s * std::sin(a));
    }
    canvas.polygon(_shadow, Color(0, 0, 0, 0.35f));
    const float hop = k < 0.5f ? 0.04f * s * std::abs(std::sin(5.0f * float(intro->t))) : 0.0f;
    // A true result means the adversary has been drawn; otherwise the mouse figure below stands
    // in, placed by its middle rather than its feet.
    if (GhostPieces::draw_adv(canvas, feet - Vec2(0, hop), 1.05f * s, intro->_adv)) return;
    const float phase = std::fmod(0.9f * float(intro->t), 1.0f);
    MouseDraw::draw(canvas, feet - Vec2(0, s / 2.0f), s, KvBoard::TEAM_RED,
                    k < 0.5f ? "flex" : "point", -1.0f, 1.0f, phase, 0.0f, false,
                    MouseDraw::BOX_NONE, intro->_look);
}

// Bubble ---------------------------------------------------------------------------------

BossIntro::Bubble::Bubble() : PanelContainer("IntroBubble") {
    set_mouse_filter(MouseFilter::IGNORE);
    // The 18 and 12 of padding are the source of the 36 and 24 that _layout takes off for the
    // label, so they must change together.
    set_style(UI::box(UI::PANEL, UI::RADIUS, UI::LINE, 2, UI::Pad{18, 12, 18, 12}, 6));
    _tri.resize(3);
}

void BossIntro::Bubble::draw(Canvas& canvas) {
    PanelContainer::draw(canvas);
    // Starting 2 inside the edge lets the tail's fill cover the panel's 2-wide border, so bubble
    // and tail read as one shape. At width 340 the base is at 338 and the tip at 352, outside the
    // panel.
    const float x = size().x - 2.0f;
    _tri[0] = Vec2(x, tail_y - 10.0f);
    _tri[1] = Vec2(x + TAIL, tail_y + 2.0f);
    _tri[2] = Vec2(x, tail_y + 10.0f);
    canvas.polygon(_tri, UI::PANEL);
    canvas.polyline(_tri, UI::LINE, 2.0f, true);
}
