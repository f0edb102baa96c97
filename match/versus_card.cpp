/*
 * Shows a full-screen card that pits the player against an adversary before a level, then reports
 * through `closed` that it has gone. `show_card` caches the texts, colours and figures from the
 * config and restarts the clock; `process` advances that clock and `draw` derives fade, pop and
 * slide from it. When the config names a boss, the intro runs first and holds the card's clock and
 * drawing until it closes. A press or the end of the clock both go through `close`, which starts
 * the fade-out.
 */
#include "match/versus_card.h"

#include <algorithm>
#include <cmath>

#include "core/board.h"
#include "core/json.h"
#include "match/boss_intro.h"
#include "match/hud.h"
#include "platform/base/utf8.h"
#include "platform/text/font.h"
#include "platform/text/text_lines.h"
#include "rendering/assets.h"
#include "rendering/ghost_pieces.h"
#include "rendering/mouse_draw.h"
#include "services/t.h"
#include "ui/tape.h"

namespace {

constexpr const char* TITLE_TEXT = KV_TR("%s · niveau %d");
constexpr const char* YOU_TEXT = KV_TR("Toi");
constexpr const char* VS_TEXT = KV_TR("VS");

// Multiplies instead of replacing, so a colour that is already translucent keeps its proportion:
// the 0.35 tile border at a fade of 0.5 is drawn at 0.175.
Color with_opacity(Color c, float a) {
    return c.with_alpha(c.a * a);
}

} // namespace

VsCard::VsCard() : Control("VsCard") {
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::STOP);
    hide();
    auto tape = std::make_unique<UI::Tape>();
    tape->set_name("VsTape");
    tape->set_size(UI::Tape::SIZE);
    tape->hide();
    _tape = add(std::move(tape));
}

VsCard::~VsCard() = default;

// Centres the card in the area inside the safe borders. On an 844 x 390 viewport without borders,
// w is 560 and h is 0.66 * 390 = 257.4, placed at (142, 66.3). The height never drops below 220,
// even when the free area is lower than that.
Rect2 VsCard::card_rect(Vec2 vp, const SafeInsets& safe) {
    const float sw = vp.x - safe.left - safe.right, sh = vp.y - safe.top - safe.bottom;
    const float w = std::max(std::min(560.0f, sw - 32.0f), 0.0f);
    const float h = std::clamp(sh * 0.66f, 220.0f, 280.0f);
    return Rect2(safe.left + (sw - w) / 2.0f, safe.top + (sh - h) / 2.0f, w, h);
}

// The config counts levels from 0 and the title from 1, so a missing level reads as "niveau 1".
std::string VsCard::title_of(const AdventureConfig& c) {
    const int64_t level = KvJson::get_int(c, "level", 0);
    return T::f(TITLE_TEXT, Json::array({T::t(KvJson::get_text(c, "theme_name")), level + 1}));
}

void VsCard::show_card(const AdventureConfig& c) {
    // A config that is not an object becomes an empty one: `draw` then paints nothing, but the
    // clock still runs and `closed` is still emitted, so a host waiting for it goes on.
    cfg = c.is_object() ? c : AdventureConfig::object();
    t = 0.0;
    _closing = false;
    _close_t = 0.0;

    _title = title_of(cfg);
    _you = T::t(YOU_TEXT);
    _vs = T::t(VS_TEXT);
    _name = T::t(KvJson::get_text(cfg, "adv_name"));
    // Cuts by code point, not by byte, so an accented first letter such as "É" stays whole.
    const std::vector<uint32_t> cps = Utf8::decode(_name);
    _initial = cps.empty() ? std::string() : Utf8::encode(cps, 0, 1);
    _lines = T::lines(KvJson::get(cfg, "adv_desc"));
    // No card width is negative, so this forces the next `draw` to lay out the new description.
    _rule_w = -1.0f;
    _adv = KvJson::get_text(cfg, "adv");
    const KvColor tint = KvAdventure::tint_of({{"theme", KvJson::get_text(cfg, "theme_id")}});
    _tint = Color(float(tint.r), float(tint.g), float(tint.b));
    const std::string portrait = KvJson::get_text(cfg, "portrait");
    _portrait = portrait.empty() ? nullptr : Assets::tex(portrait);
    _me = CosmeticsView::equipped(KvBoard::TEAM_BLUE);
    _them = Hud::costume_of(cfg);

    show();
    set_process(true);
    if (!KvJson::get_text(cfg, "boss").empty()) {
        // The intro is built once and reused, so its `closed` is connected a single time however
        // many bosses are shown.
        if (!intro) {
            intro = add(std::make_unique<BossIntro>());
            intro->closed.connect(this, [this] {
                t = 0.0;
                queue_redraw();
            });
        }
        intro->show_card(cfg);
    }
    queue_redraw();
}

bool VsCard::in_intro() const {
    return intro && intro->is_visible();
}

// Ignored while already closing, so repeated presses can't restart the fade, and during the intro,
// so the card can't end before it was seen.
void VsCard::close() {
    if (_closing || !is_visible() || in_intro()) return;
    _closing = true;
    _close_t = 0.0;
}

float VsCard::alpha() const {
    float a = float(std::clamp(t / IN_S, 0.0, 1.0));
    // Taking the smaller value avoids a jump when closing interrupts the fade-in. `t` stands still
    // while closing: closed at half of IN_S, the card stays at 0.5 until the fade-out falls below
    // that.
    if (_closing) a = std::min(a, float(1.0 - _close_t / FADE_S));
    return std::clamp(a, 0.0f, 1.0f);
}

float VsCard::slide() const {
    return (1.0f - BossIntro::_back(float(std::clamp(t / SLIDE_S, 0.0, 1.0)))) * SLIDE_PX;
}

void VsCard::process(double delta) {
    if (!is_visible()) return;
    if (in_intro()) {
        _tape->hide();
        return;
    }
    if (!_closing) {
        t += delta;
        // Starts the fade early enough for the whole showing to last about VS_S.
        if (t >= VS_S - FADE_S) close();
    } else {
        _close_t += delta;
        if (_close_t >= FADE_S) {
            // All state is settled before `closed` goes out, so a handler may call `show_card` at
            // once without its changes being undone here.
            hide();
            _closing = false;
            set_process(false);
            closed.emit();
            return;
        }
    }
    queue_redraw();
}

void VsCard::gui_input(const InputEvent& event) {
    if (!event.is_press()) return;
    accept_event();
    close();
}

void VsCard::draw(Canvas& canvas) {
    if (in_intro() || cfg.empty()) {
        // The tape is a child control that paints itself, so skipping this drawing would not hide
        // it.
        _tape->hide();
        return;
    }
    const float a = alpha();
    canvas.rect(Rect2(Vec2(), size()), with_opacity(UI::DIM, a));

    const Rect2 base = card_rect(size(), UI::safe_area(*this));
    const float w = base.size.x, h = base.size.y;
    const float pop =
        UI::POP_SCALE + (1.0f - UI::POP_SCALE) * float(std::clamp(t / POP_S, 0.0, 1.0));
    const Vec2 centre = base.position + base.size * 0.5f;
    const Rect2 r(centre - base.size * (0.5f * pop), base.size * pop);

    StyleBox card = UI::box(UI::PANEL, UI::RADIUS, _tint, 3, UI::Pad{0, 0, 0, 0}, 10);
    card.bg_color = with_opacity(card.bg_color, a);
    card.border_color = with_opacity(card.border_color, a);
    card.shadow_color = with_opacity(card.shadow_color, a);
    canvas.style_box(card, r);
    _tape->set_position(r.position + Vec2(-8, -12));
    _tape->set_modulate(Color(1, 1, 1, a));
    _tape->show();

    const Color ink = with_opacity(UI::INK, a), muted = with_opacity(UI::MUTED, a);
    const float duel_y = r.position.y + 0.2f * h;
    const float desc_y = duel_y + 0.6f * h;

    std::shared_ptr<Font> display = UI::font("display");
    std::shared_ptr<Font> regular = UI::font("regular");
    std::shared_ptr<Font> bold = UI::font("bold");
    canvas.string(display, Vec2(r.position.x + 16, r.position.y + 0.16f * h), _title, UI::T_LG, ink,
                  HAlign::CENTER, w - 32);

    const float c1 = r.position.x + 0.175f * w, c2 = r.position.x + 0.5f * w;
    const float c3 = r.position.x + 0.825f * w + slide();
    // At the lowest card height, 220, 0.6 * 220 - 36 = 96, so figures keep the 96 cap over the
    // whole 220 to 280 range.
    const float ps = std::max(std::min(96.0f, 0.6f * h - 36.0f), 0.0f);
    const float mid_y = duel_y + 0.36f * 0.6f * h;
    const float name_y = duel_y + 0.4f * (0.6f * h - ps) + ps + 14.0f;

    MouseDraw::draw(canvas, Vec2(c1, mid_y), 0.92f * ps, KvBoard::TEAM_BLUE, "wave", 1.0f, a,
                    float(std::fmod(0.8 * t, 1.0)), 0.0f, false, MouseDraw::BOX_NONE, _me);
    canvas.string(regular, Vec2(c1 - 60, name_y), _you, UI::T_SM, muted, HAlign::CENTER, 120);
    canvas.string(display, Vec2(c2 - 0.12f * w, mid_y + 12), _vs, UI::T_XL, ink, HAlign::CENTER,
                  0.24f * w);

    MouseDraw::draw(canvas, Vec2(c3 - 0.62f * ps, mid_y), 0.8f * ps, KvBoard::TEAM_RED, "flex",
                    -1.0f, a, float(std::fmod(1.5 * t, 1.0)), 0.0f, false, MouseDraw::BOX_NONE,
                    _them);

    const Rect2 pic(c3 - 0.2f * ps, duel_y + 0.42f * (0.6f * h - ps), 0.8f * ps, 0.8f * ps);
    const Vec2 pic_feet(pic.position.x + pic.size.x / 2.0f,
                        pic.position.y + pic.size.y + 0.12f * ps);
    // Falls back in order: the drawn piece for the adversary, then its portrait, then a tinted
    // tile with the initial.
    if (!GhostPieces::draw_adv(canvas, pic_feet, 1.1f * ps, _adv, 1.0f, a)) {
        if (_portrait) {
            canvas.texture_rect(_portrait, pic, Color(1, 1, 1, a));
        } else {
            StyleBox tile = UI::box(_tint.darkened(0.45f), 12.0f, Color(0, 0, 0, 0.35f), 1,
                                    UI::Pad{0, 0, 0, 0});
            tile.bg_color = with_opacity(tile.bg_color, a);
            tile.border_color = with_opacity(tile.border_color, a);
            canvas.style_box(tile, pic);
            canvas.string(display, Vec2(pic.position.x, pic.position.y + 0.72f * pic.size.y),
                          _initial, UI::T_XL, with_opacity(UI::ON_DARK, a), HAlign::CENTER,
                          pic.size.x);
        }
    }
    // Leaves out `slide()`, so the name stays in place while the figure above it moves in.
    const float name_c = r.position.x + 0.825f * w;
    canvas.string(bold, Vec2(name_c - 0.17f * w, name_y), _name, UI::T_SM, ink, HAlign::CENTER,
                  0.34f * w);

    if (!_lines.empty() && regular) {
        // Wrapping is redone only when the final card width changes; `w` ignores the pop, so the
        // animation costs no new layout. A 560 card wraps at 512.
        if (_rule_w != w) {
            _rule_w = w;
            _rule_lines = TextLines::layout(*regular, _lines, w - 48, UI::T_XS,
                                            {.wrap = true, .max_lines = 2});
        }
        const float lh = regular->line_height(UI::T_XS);
        for (size_t i = 0; i < _rule_lines.size(); i++)
            canvas.string(regular, Vec2(r.position.x + 24, desc_y + 18 + float(i) * lh),
                          _rule_lines[i], UI::T_XS, muted, HAlign::CENTER, w - 48);
    }
}
