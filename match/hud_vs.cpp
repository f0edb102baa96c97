// Hud::VsCard: the versus card of a run level.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/adventure.h"
#include "core/json.h"
#include "match/hud.h"
#include "platform/base/utf8.h"
#include "platform/draw/canvas.h"
#include "platform/text/font.h"
#include "rendering/assets.h"
#include "rendering/cosmetics_view.h"
#include "rendering/ghost_pieces.h"
#include "rendering/mouse_draw.h"
#include "services/t.h"
#include "ui/tape.h"

namespace {

// A box style at an opacity.
StyleBox faded(StyleBox box, float a) {
    // The box comes in by value, so the caller's style keeps its own opacity. Each alpha is
    // multiplied, not replaced, so a half-clear shadow at a = 0.5 ends at a quarter.
    box.bg_color.a *= a;
    box.border_color.a *= a;
    box.shadow_color.a *= a;
    return box;
}

} // namespace

// The tape is a child control, owned by the tree; _tape is a plain pointer that draw uses to move
// and fade it.
Hud::VsCard::VsCard() : Control("VsCard") {
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    auto tape = std::make_unique<UI::Tape>();
    tape->set_name("VsTape");
    _tape = add(std::move(tape));
}

// Centres the card in the area left by the safe insets, not in the whole viewport. The width keeps
// 16 px free on each side until MAX_W caps it; the height is 66% of the safe height, held between
// MIN_H and MAX_H.
Rect2 Hud::VsCard::card_rect(Vec2 vp, const SafeInsets& safe) {
    const float sw = vp.x - safe.left - safe.right;
    const float sh = vp.y - safe.top - safe.bottom;
    const float w = std::min(MAX_W, sw - 32);
    const float h = std::clamp(sh * 0.66f, MIN_H, MAX_H);
    return Rect2(safe.left + (sw - w) / 2, safe.top + (sh - h) / 2, w, h);
}

// The stored level counts from 0, so level 0 reads "niveau 1".
std::string Hud::VsCard::title_of(const AdventureConfig& c) {
    return T::f("%s · niveau %d", Json::array({T::t(KvJson::get_text(c, "theme_name")),
                                               KvJson::get_int(c, "level") + 1}));
}

// An ease that runs from 0 to 1 and overshoots on the way. At x = 0, u is -1 and the sum is 1 - 2
// + 1 = 0; at x = 2/3 it peaks at 1 + 1/27, about 1.037; at x = 1 it is exactly 1.
double Hud::VsCard::_back(double x) {
    const double u = x - 1.0;
    return 1.0 + 2.0 * u * u * u + u * u;
}

// Resets both clocks and the closing flag, so the same card can be shown again. Processing has to
// be switched on here because process switches it off when the fade ends.
void Hud::VsCard::show_card(const AdventureConfig& c) {
    cfg = c;
    _t = 0.0;
    _closing = false;
    _close_t = 0.0;
    _prepare();
    show();
    set_process(true);
    queue_redraw();
}

// Looks up texts, looks and textures once per showing, so that draw, which runs every frame, only
// reads the results.
void Hud::VsCard::_prepare() {
    _title = title_of(cfg);
    _name = T::t(KvJson::get_text(cfg, "adv_name"));
    _initial.clear();
    if (!_name.empty()) {
        // Decoding first takes a whole code point, so an accented first letter is not cut in the
        // middle of its bytes.
        const std::vector<uint32_t> u = Utf8::decode(_name);
        if (!u.empty()) Utf8::append(_initial, Utf8::upper(u[0]));
    }
    _desc = T::lines(KvJson::get(cfg, "adv_desc"));
    _me_look = CosmeticsView::equipped(0);
    _adv_look = costume_of(cfg);
    const std::string adv = KvJson::get_text(cfg, "adv");
    _adv_figure = !adv.empty() && GhostPieces::adv_tex(adv) != nullptr;
    const std::string portrait = KvJson::get_text(cfg, "portrait");
    _portrait = portrait.empty() ? nullptr : Assets::tex(portrait);
    const KvColor k = KvAdventure::tint_of(Json{{"theme", KvJson::get_text(cfg, "theme_id")}});
    _tint = Color(float(k.r), float(k.g), float(k.b), 1.0f);
}

// Only starts the fade; process hides the card and emits closed once it is over. The guard keeps a
// second press from starting the fade again.
void Hud::VsCard::close() {
    if (_closing || !is_visible()) return;
    _closing = true;
    _close_t = 0.0;
}

void Hud::VsCard::process(double delta) {
    if (!is_visible()) return;
    if (!_closing) {
        // _t stands still once the fade begins, so the entrance and the figures freeze while the
        // card goes.
        _t += delta;
        // The fade is counted inside VS_S: the card holds for VS_S - VS_FADE_S, then fades for
        // VS_FADE_S.
        if (_t >= Hud::VS_S - Hud::VS_FADE_S) close();
    } else {
        _close_t += delta;
        if (_close_t >= Hud::VS_FADE_S) {
            hide();
            _closing = false;
            set_process(false);
            // Emitted last, so listeners find the card already hidden and no longer processing.
            closed.emit();
            return;
        }
    }
    queue_redraw();
}

void Hud::VsCard::gui_input(const InputEvent& event) {
    if (event.is_press()) {
        accept_event();
        close();
    }
}

void Hud::VsCard::draw(Canvas& canvas) {
    float a = float(std::clamp(_t / 0.15, 0.0, 1.0));
    // Taking the smaller value avoids a jump when a press comes during the fade-in: closed at 0.06
    // s, the card stays at 0.4 until the fade-out drops below that.
    if (_closing) a = std::min(a, float(1.0 - _close_t / Hud::VS_FADE_S));
    a = std::max(a, 0.0f);
    Color dim = UI::DIM;
    dim.a *= a;
    canvas.rect(Rect2(Vec2(), size()), dim);

    const Rect2 base = card_rect(size(), UI::safe_area(*this));
    const float w = base.size.x, h = base.size.y;
    // The panel grows from 94% to full size in 0.2 s about its centre. Only r is scaled; w and h
    // stay at full size, so the contents follow r's corner without being resized.
    const float pop = 0.94f + 0.06f * float(std::clamp(_t / 0.2, 0.0, 1.0));
    const Vec2 centre = base.center();
    const Rect2 r(centre - base.size * (0.5f * pop), base.size * pop);
    canvas.style_box(faded(UI::box(UI::PANEL, 22, _tint, 3, UI::Pad{0, 0, 0, 0}, 10), a), r);
    _tape->set_position(r.position + Vec2(-8, -12));
    _tape->set_modulate(Color(1, 1, 1, a));

    const float duel_y = r.position.y + 0.2f * h;
    const float desc_y = duel_y + 0.6f * h;
    const Color ink(UI::INK.r, UI::INK.g, UI::INK.b, a);
    const Color muted(UI::MUTED.r, UI::MUTED.g, UI::MUTED.b, a);
    const auto display = UI::font("display");
    const auto regular = UI::font("regular");
    const auto bold = UI::font("bold");
    canvas.string(display, Vec2(r.position.x + 16, r.position.y + 0.16f * h), _title, UI::T_LG, ink,
                  HAlign::CENTER, w - 32);

    // The adversary comes in from SLIDE_PX to the right, passes its place by about 1/27 of that
    // distance at 0.2 s and settles at 0.3 s.
    const float slide = float((1.0 - _back(std::clamp(_t / 0.3, 0.0, 1.0))) * SLIDE_PX);
    const float c1 = r.position.x + 0.175f * w;
    const float c2 = r.position.x + 0.5f * w;
    const float c3 = r.position.x + 0.825f * w + slide;
    // The duel band is 0.6 * h high, and 36 px of it are kept for the names. With h = 200 the
    // figures get 120 - 36 = 84 px; from h = 220 they stay at 96.
    const float ps = std::min(96.0f, 0.6f * h - 36);
    const float mid_y = duel_y + 0.36f * 0.6f * h;
    const float name_y = duel_y + 0.4f * (0.6f * h - ps) + ps + 14;

    MouseDraw::draw(canvas, Vec2(c1, mid_y), 0.92f * ps, 0, "wave", 1.0f, a,
                    float(std::fmod(0.8 * _t, 1.0)), 0.0f, false, MouseDraw::BOX_NONE, _me_look);
    canvas.string(regular, Vec2(c1 - 60, name_y), T::t("Toi"), UI::T_SM, muted, HAlign::CENTER,
                  120);
    canvas.string(display, Vec2(c2 - 0.12f * w, mid_y + 12), "VS", UI::T_XL, ink, HAlign::CENTER,
                  0.24f * w);

    MouseDraw::draw(canvas, Vec2(c3 - 0.62f * ps, mid_y), 0.8f * ps, 1, "flex", -1.0f, a,
                    float(std::fmod(1.5 * _t, 1.0)), 0.0f, false, MouseDraw::BOX_NONE, _adv_look);
    const Rect2 pic(c3 - 0.2f * ps, duel_y + 0.42f * (0.6f * h - ps), 0.8f * ps, 0.8f * ps);
    const std::string adv = KvJson::get_text(cfg, "adv");
    // Three choices in order: the adversary's own figure, then the portrait, then a tile with the
    // initial. A figure that fails to draw falls through to the next one.
    bool drawn = false;
    if (_adv_figure)
        drawn = GhostPieces::draw_adv(canvas, Vec2(pic.center().x, pic.end().y + 0.12f * ps),
                                      1.1f * ps, adv, 1.0f, a);
    if (!drawn && _portrait) {
        canvas.texture_rect(_portrait, pic, Color(1, 1, 1, a));
        drawn = true;
    }
    if (!drawn) {
        const Color dark(_tint.r * 0.55f, _tint.g * 0.55f, _tint.b * 0.55f, a);
        canvas.style_box(faded(UI::box(dark, 12, Color(0, 0, 0, 0.35f), 1, UI::Pad{0, 0, 0, 0}), a),
                         pic);
        canvas.string(display, Vec2(pic.position.x, pic.position.y + 0.72f * pic.size.y), _initial,
                      UI::T_XL, Color(UI::ON_DARK.r, UI::ON_DARK.g, UI::ON_DARK.b, a),
                      HAlign::CENTER, pic.size.x);
    }
    // Centred on the same 0.825 * w as the figure but without slide, so the name stays put while
    // the figure arrives.
    canvas.string(bold, Vec2(r.position.x + 0.825f * w - 0.17f * w, name_y), _name, UI::T_SM, ink,
                  HAlign::CENTER, 0.34f * w);
    if (!_desc.empty())
        canvas.paragraph(regular, Rect2(r.position.x + 24, desc_y + 18 - UI::T_XS, w - 48, 48),
                         _desc, UI::T_XS, HAlign::CENTER, 2, muted);
}
