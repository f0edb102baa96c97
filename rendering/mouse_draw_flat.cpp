// The flat look of MouseDraw: pre-drawn body pictures over two stroked legs, the flat
// floor carton, the tossed carton, the RAM stick, the props and the four-point star.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/cosmetics.h"
#include "core/json.h"
#include "platform/device/files.h"
#include "platform/draw/canvas.h"
#include "rendering/assets.h"
#include "rendering/metrics.h"
#include "rendering/mouse_draw.h"
#include "ui/ui.h"

namespace {

// Draws one figure as a single flat body picture pinned at the hips above two stroked legs,
// together with its cosmetics, carton and prop. `_draw_flat` samples the pose, builds a feet
// frame, a hip frame and a head frame from it, and hands these to the helpers that paint each
// part. Cartons pass through one routine that prefers a RAM stick and falls back to the carton
// picture. Paint order decides what overlaps what, so the sequence of calls matters. Helpers that
// change the canvas transform put it back, and polylines and polygons share one point buffer,
// which is why the code is limited to one thread.
constexpr float PI = 3.14159265f;
constexpr float TAU = 2.0f * PI;

float smoothstep(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

// Multiplies the colour's own alpha rather than replacing it, so a translucent colour stays
// translucent in proportion.
Color at_alpha(Color c, float alpha) {
    return c.with_alpha(c.a * alpha);
}

// Points for one polyline or polygon, kept between frames so drawing allocates nothing
// once the canvas has grown (main thread only, one shape at a time).
std::vector<Vec2>& scratch(size_t n) {
    static std::vector<Vec2> points;
    points.resize(n);
    return points;
}

// The names of the fixed pictures, made once, so looking them up allocates nothing.
const std::string& name_of(const char* name) {
    static const std::array<std::string, 11> names{MouseDraw::PIECES[0].pictures[0],
                                                   MouseDraw::PIECES[0].pictures[1],
                                                   MouseDraw::PIECES[1].pictures[0],
                                                   MouseDraw::PIECES[1].pictures[1],
                                                   MouseDraw::PIECES[2].pictures[0],
                                                   MouseDraw::PIECES[2].pictures[1],
                                                   MouseDraw::PIECES[3].pictures[0],
                                                   MouseDraw::PIECES[3].pictures[1],
                                                   MouseDraw::SHOE,
                                                   MouseDraw::BOX,
                                                   MouseDraw::RAM_ICON};
    // The comparison is by text, so any pointer with the same characters finds its entry.
    for (const std::string& n : names)
        if (n == name) return n;
    // A name outside the list goes into one shared string, so the returned reference holds that
    // name just until the next unlisted lookup.
    static std::string other;
    other = name;
    return other;
}

// The rig's "objets" table, read once from the packaged rig file.
const Json* rig_override = nullptr;

const Json& rig_objects() {
    // Checked before the static table on each call, so an override can be set or removed at any
    // time, even after the file has been read.
    if (rig_override) return *rig_override;
    static const Json objects = [] {
        std::string text;
        // Each failure ends in an empty object that is kept for the rest of the run: the file is
        // not tried again, and `rig_ram_name` then falls back to the default picture name.
        if (!Files::read("res://assets/warehouse/pieces.json", text)) return Json::object();
        bool ok = false;
        const Json rig = KvJson::parse(text, &ok);
        if (!ok || !rig.is_object()) return Json::object();
        auto top = rig.find("marionnette");
        if (top == rig.end() || !top->is_object()) return Json::object();
        auto objets = top->find("objets");
        if (objets == top->end() || !objets->is_object()) return Json::object();
        return *objets;
    }();
    return objects;
}

// The name of the rig's RAM picture: its "image" less ".png", the default name without an
// entry, empty for an entry without "image".
std::string rig_ram_name() {
    const Json& objects = rig_objects();
    auto it = objects.find(MouseDraw::RAM);
    if (it == objects.end()) return std::string("marionnette/objets/") + MouseDraw::RAM;
    if (!it->is_object()) return "";
    std::string image = KvJson::get_text(*it, "image");
    if (image.size() >= 4 && image.compare(image.size() - 4, 4, ".png") == 0)
        image.resize(image.size() - 4);
    return image;
}

// The flag tells `ram_parts` which geometry fits the texture: the icon has margins around the
// stick, while the rig picture is used whole.
struct Cargo {
    std::shared_ptr<Texture> tex;
    bool icon = false;
};

// Tries the icon first if preferred, then the rig's picture. An empty `tex` means that no RAM
// stick is drawn, and `carton` then paints the ordinary box.
Cargo cargo() {
    if (!MouseDraw::ram) return {};
    if (MouseDraw::ram_icon) {
        if (auto icon = Assets::tex(name_of(MouseDraw::RAM_ICON))) return {icon, true};
    }
    const std::string name = rig_ram_name();
    if (name.empty()) return {};
    return {Assets::tinted(name, Color::white()), false};
}

// The rectangle of the floor carton in the floor frame (art px, origin at the feet).
constexpr Rect2 FLOOR_BOX{MouseDraw::BOX_X * MouseDraw::PX, -MouseDraw::BOX_SIZE.y,
                          MouseDraw::BOX_SIZE.x, MouseDraw::BOX_SIZE.y};

// A carton in the current transform: a RAM stick when one is drawn, else the lone carton.
void carton(Canvas& ci, const Rect2& rect, int team, float alpha) {
    const Color tint(1, 1, 1, alpha);
    if (MouseDraw::draw_ram(ci, rect, team, tint)) return;
    if (auto box = Assets::tex(name_of(MouseDraw::BOX))) ci.texture_rect(box, rect, tint);
}

} // namespace

// Pieces ---------------------------------------------------------------------

const MouseDraw::FlatPiece& MouseDraw::piece(std::string_view key) {
    for (const FlatPiece& p : PIECES)
        if (p.key == key) return p;
    return PIECES[0];
}

// The pose's own piece wins over the carton mode: "cheer" with BOX_CARRY gives "up", so no carton
// is seen in the hands. For other poses, BOX_DOWN and BOX_NONE both give "free".
std::string_view MouseDraw::flat_piece(std::string_view pose, BoxMode box) {
    const std::string_view own = pose_piece(pose);
    if (!own.empty()) return own;
    return box == BOX_CARRY ? "carry" : "free";
}

Color MouseDraw::_cloth(int team) {
    return UI::team_color(team);
}

// Legs -----------------------------------------------------------------------

Vec2 MouseDraw::_knee(Vec2 hip, Vec2 ankle) {
    const Vec2 d = ankle - hip;
    const float len = d.length();
    // Written as a negation so that a NaN length also returns the hip, instead of reaching the
    // division below.
    if (!(len > 0.0f)) return hip;
    // Keeps the span just under two segments, so the height under the square root does not go
    // negative for a distant ankle.
    const float dist = std::min(len, 2.0f * LEG - 0.001f);
    const Vec2 u = d / len;
    const float side = std::sqrt(std::max(LEG * LEG - dist * dist / 4.0f, 0.0f));
    // (u.y, -u.x) is the perpendicular toward the facing side: a leg pointing down, u = (0, 1),
    // gives (1, 0), so the knee bends forward.
    return hip + u * (dist / 2.0f) + Vec2(u.y, -u.x) * side;
}

void MouseDraw::_leg(Canvas& ci, const Transform2D& m, Vec2 hip, float a, float k, Color cloth,
                     Color ink, Color shoe_tint, float s) {
    // The two angles serve to place the ankle, half the reach along each direction. The drawn knee
    // is then recomputed from hip and ankle by `_knee`, so it need not lie exactly at angle a.
    const Vec2 ankle = hip + (_dir(a) + _dir(a + k)) * (LEG_REACH / 2.0f);
    const Vec2 knee = _knee(hip, ankle);
    const Transform2D base = ci.transform();
    std::vector<Vec2>& line = scratch(3);
    // Points are transformed here rather than through the canvas, so squash and mirroring move the
    // joints but leave the stroke width even.
    line[0] = m.xform(hip);
    line[1] = m.xform(knee);
    line[2] = m.xform(ankle);
    const float width = LEG_W * s;
    // The wider ink stroke goes first and the cloth covers its middle, leaving an outline of at
    // least half a pixel on each side.
    ci.polyline(line, ink, width + 2.0f * std::max(Metrics::INK * s, 0.5f), true, LineJoin::ROUND,
                LineCap::ROUND);
    ci.polyline(line, cloth, width, true, LineJoin::ROUND, LineCap::ROUND);
    if (auto shoe = Assets::tex(name_of(SHOE))) {
        // The shoe follows 70% of the shin's angle a + k, starting from SHOE_FLAT for a vertical
        // shin. The minus sign is there because limb angles grow in the opposite sense to canvas
        // rotation.
        const Transform2D frame = m * Transform2D::translation(ankle) *
                                  Transform2D::rotation(SHOE_FLAT - 0.7f * (a + k)) *
                                  Transform2D::scaling(Vec2(1.0f / PX, 1.0f / PX));
        _image(ci, frame, shoe, SHOE_ANKLE, SHOE_SIZE, shoe_tint);
    }
    ci.set_transform(base);
}

// Puts the picture's `pin` point on the origin of `frame`, so the frame's rotation turns the
// picture about that point. A null texture draws nothing, which lets callers pass a lookup result
// unchecked.
void MouseDraw::_image(Canvas& ci, const Transform2D& frame, const std::shared_ptr<Texture>& tex,
                       Vec2 pin, Vec2 size, Color tint) {
    if (!tex) return;
    const Transform2D base = ci.transform();
    ci.set_transform(base * frame);
    ci.texture_rect(tex, Rect2(-pin, size), tint);
    ci.set_transform(base);
}

// Cartons --------------------------------------------------------------------

void MouseDraw::_draw_box_flat(Canvas& ci, Vec2 center, float s, float facing, float alpha,
                               int team) {
    const Transform2D base = ci.transform();
    // Moves the origin to the feet and the unit to art pixels, the frame FLOOR_BOX is written in.
    // A negative facing mirrors the carton to the other side.
    ci.set_transform(base * Transform2D::translation(center + Vec2(0, 0.5f * s)) *
                     Transform2D::scaling(Vec2(facing * s / PX, s / PX)));
    carton(ci, FLOOR_BOX, team, alpha);
    ci.set_transform(base);
}

void MouseDraw::_down_boxes(Canvas& ci, Vec2 center, float s, float facing, float alpha, int team) {
    draw_box(ci, center, s, facing, alpha, team);
}

// Timeline of the throw: lifted from rest to the hands until 0.12, held until 0.22, in the air
// until 0.75, held until 0.88, then lowered back to rest. It starts and ends at the same point, so
// the cycle repeats without a jump.
MouseDraw::TossAt MouseDraw::_toss_at(const Transform2D& head, Vec2 center, float s, float facing,
                                      float t, BoxMode box) {
    const Vec2 hands = head.xform(TOSS_HANDS);
    // With BOX_DOWN the rest point is the centre of the floor carton, 0.06 + 68/356 = 0.25 units
    // ahead of the feet, so the throw picks up where the standing carton would be. Otherwise it is
    // the chest.
    const Vec2 rest = box == BOX_DOWN ? center + Vec2(facing * (BOX_X + 0.5f * BOX_SIZE.x / PX) * s,
                                                      0.5f * s - 0.5f * BOX_SIZE.y / PX * s)
                                      : head.xform(TOSS_CHEST);
    // Matches the pose sampler, which also counts a non-finite phase as 0, so the carton and the
    // arms stay in step.
    if (!std::isfinite(t)) t = 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    if (t < 0.12f) return {rest + (hands - rest) * smoothstep(t / 0.12f), 0.0f};
    if (t > 0.22f && t < 0.75f) {
        const float v = (t - 0.22f) / 0.53f;
        // A parabola that is zero at both ends and peaks at TOSS_HEIGHT when v = 0.5, at t =
        // 0.485. The carton makes one full turn meanwhile, so it lands at the angle it left with.
        return {hands - Vec2(0, 4.0f * TOSS_HEIGHT * v * (1.0f - v) * s), TAU * v * facing};
    }
    if (t > 0.88f) return {hands + (rest - hands) * smoothstep((t - 0.88f) / 0.12f), 0.0f};
    return {hands, 0.0f};
}

void MouseDraw::_draw_tossed_box(Canvas& ci, const Transform2D& head, Vec2 center, float s,
                                 float facing, float alpha, float t, BoxMode box, int team) {
    const TossAt at = _toss_at(head, center, s, facing, t, box);
    const Transform2D base = ci.transform();
    ci.set_transform(base * Transform2D::translation(at.at) * Transform2D::rotation(at.turn) *
                     Transform2D::scaling(Vec2(facing * s / PX, s / PX)));
    // The rectangle is centred on the origin so that the carton spins about its middle.
    carton(ci, Rect2(-BOX_SIZE / 2.0f, BOX_SIZE), team, alpha);
    ci.set_transform(base);
}

// RAM stick ------------------------------------------------------------------

std::shared_ptr<Texture> MouseDraw::cargo_tex() {
    return cargo().tex;
}

MouseDraw::RamParts MouseDraw::ram_parts(const Rect2& rect, int team) {
    const Cargo c = cargo();
    if (!c.tex) return {};
    RamParts parts;
    parts.tex = c.tex;
    if (c.icon) {
        // The icon's rectangles are given on a 96 px grid; k converts them to the real texture,
        // for example 2 for a picture 192 px wide.
        const float k = float(c.tex->width()) / 96.0f;
        // The stick keeps its own proportions and stands on the bottom edge of the carton
        // rectangle: 136 px wide gives 136 * 48 / 88 = 74 px of height, leaving the top 36 of 110
        // px empty.
        const float h = rect.size.x * RAM_ICON_STICK.size.y / RAM_ICON_STICK.size.x;
        parts.source = Rect2(RAM_ICON_STICK.position * k, RAM_ICON_STICK.size * k);
        parts.target = Rect2(rect.position.x, rect.end().y - h, rect.size.x, h);
        parts.plate = Rect2(parts.target.position,
                            Vec2(rect.size.x, h * RAM_ICON_PLATE / RAM_ICON_STICK.size.y));
    } else {
        // The rig's picture is stretched over the whole carton rectangle, and its plate is given
        // as fractions of that height.
        parts.source = Rect2(Vec2(0, 0), c.tex->size());
        parts.target = rect;
        parts.plate =
            Rect2(rect.position.x, rect.position.y + rect.size.y * RAM_PIC_PLATE.position.y,
                  rect.size.x, rect.size.y * RAM_PIC_PLATE.size.y);
    }
    // Other team values, such as -1, leave the stick without a band. The band covers the left
    // quarter of the plate, 34 px of 136.
    if (team == 0 || team == 1) {
        parts.has_band = true;
        parts.band =
            Rect2(parts.plate.position, Vec2(parts.plate.size.x * RAM_BAND, parts.plate.size.y));
        parts.band_color = UI::team_color(team);
    }
    return parts;
}

bool MouseDraw::draw_ram(Canvas& ci, const Rect2& rect, int team, Color tint) {
    const RamParts parts = ram_parts(rect, team);
    if (parts.empty()) return false;
    ci.texture_rect_region(parts.tex, parts.target, parts.source, tint);
    // Just the tint's alpha reaches the band, so the team colour keeps its hue while fading with
    // the stick.
    if (parts.has_band) ci.rect(parts.band, parts.band_color.with_alpha(tint.a));
    return true;
}

// Keeps the pointer, not a copy, so the table must outlive its use here.
void MouseDraw::_set_rig_objects(const Json* objects) {
    rig_override = objects;
}

// Props ----------------------------------------------------------------------

void MouseDraw::_star(Canvas& ci, Vec2 c, float r, Color color, Color line, float w) {
    // The notches lie at 0.35 r on both axes, about half as far from the centre as the tips. The
    // points alternate tip and notch around the star, and that order is what gives its outline.
    const float in = 0.35f * r;
    const Vec2 offsets[8] = {{0, -r}, {in, -in}, {r, 0},  {in, in},
                             {0, r},  {-in, in}, {-r, 0}, {-in, -in}};
    std::vector<Vec2>& points = scratch(8);
    for (size_t k = 0; k < 8; ++k) points[k] = c + offsets[k];
    ci.polygon(points, color);
    if (line.a > 0.0f) ci.polyline(points, line, w, true, LineJoin::MITER, LineCap::BUTT, true);
}

void MouseDraw::_prop(Canvas& ci, const PropAnchors& at, float s, std::string_view prop,
                      float phase, float alpha, bool puppet) {
    const Color line = at_alpha(LINE_3D, alpha);
    const float w = s / 60.0f;
    const Transform2D base = ci.transform();
    if (prop == "stars" && at.over) {
        for (int i = 0; i < 3; ++i) {
            // Three stars a third of a turn apart circle on a flattened ellipse, making one round
            // per pose cycle.
            const float a = phase + TAU * float(i) / 3.0f;
            const Vec2 c = *at.over + Vec2(0.26f * std::cos(a), 0.08f * std::sin(a)) * s;
            _star(ci, c, 0.075f * s, at_alpha(UI::GOLD, alpha),
                  puppet ? line : Color::transparent(), puppet ? w : 0.0f);
        }
    } else if (prop == "tears" && at.eye) {
        // Two drops fall per cycle: phase 1.5 pi gives 0.5, which is halfway down the 0.24-unit
        // fall.
        const float drop = std::fmod(phase / PI, 1.0f);
        const Vec2 c = *at.eye + Vec2(0, 0.24f * drop * s);
        ci.circle(c, 0.036f * s, at_alpha(TEAR, alpha));
        if (puppet) ci.circle(c, 0.036f * s, line, false, w);
    } else if (prop == "mug" && at.hand) {
        const float u = phase / TAU;
        // Returns before the transform is changed, so nothing has to be restored.
        if (u < MUG_SHOWN.x || u > MUG_SHOWN.y) return;
        const Color ink = puppet ? line : at_alpha(INK, alpha);
        // The hand frame is in art pixels, so the outline width is divided by that frame's scale s
        // / PX; s / 60 becomes 356 / 60 = 5.9 art px at any figure size.
        const float rim = puppet ? w * PX / s : 4.0f;
        const float grip = puppet ? w * PX / s : 5.0f;
        ci.set_transform(base * *at.hand);
        ci.arc(Vec2(-13, -14), 8, PI / 2.0f, 3.0f * PI / 2.0f, 10, ink, grip, true);
        const Rect2 cup(-MUG_SIZE.x / 2.0f, -MUG_SIZE.y, MUG_SIZE.x, MUG_SIZE.y);
        ci.rect(cup, Color(0.97f, 0.96f, 0.93f, alpha));
        ci.rect(Rect2(-10, -27, 20, 6), Color(0.45f, 0.28f, 0.15f, alpha));
        ci.rect(cup, ink, false, rim);
        for (int i = 0; i < 2; ++i) {
            std::vector<Vec2>& steam = scratch(6);
            for (int k = 0; k < 6; ++k)
                steam[size_t(k)] =
                    Vec2(-5.0f + 10.0f * float(i) +
                             4.0f * std::sin(3.0f * phase + float(k) + 2.0f * float(i)),
                         -34.0f - 7.0f * float(k));
            ci.polyline(steam, Color(1, 1, 1, alpha * 0.55f), 3.0f, true);
        }
        ci.set_transform(base);
    } else if (prop == "zzz" && at.zzz) {
        const float u = phase / TAU;
        if (u < 0.25f || u > 0.82f) return;
        const auto font = UI::font("bold");
        for (int i = 0; i < 3; ++i) {
            // The letters run a third of a rise apart: at u = 0.45, letter 1 has k = 0.6 + 0.33 =
            // 0.93. It is then nearly faded out, which hides its jump back to the start.
            const float k = std::fmod((u - 0.25f) * 3.0f + float(i) / 3.0f, 1.0f);
            // Only the position goes through the frame. The text is drawn in canvas coordinates,
            // so letters are neither tilted with the head nor mirrored with the figure.
            const Vec2 p = at.zzz->xform(Vec2(18.0f * k + 10.0f * float(i), -70.0f * k));
            const int size = std::max(6, int((0.1f + 0.06f * k) * s));
            const float fade = alpha * (1.0f - k);
            const Color edge = (puppet ? LINE_3D : INK).with_alpha(fade);
            ci.string(font, p, "z", size, Color(0.96f, 0.96f, 0.98f, fade), HAlign::LEFT, -1.0f,
                      std::max(2, size / 4), edge);
        }
    }
}

// The figure -----------------------------------------------------------------

void MouseDraw::_draw_flat(Canvas& ci, Vec2 center, float s, int team, PoseName pose, float facing,
                           float alpha, float t, BoxMode box, const FigureLook& cosm) {
    const int index = pose_index(pose);
    // The replacement is needed beyond sampling: the pose name indexes POSES near the end, where
    // -1 would be out of range.
    if (index < 0) pose = "stand";
    const PoseFrame p = _sample(pose, t);
    const Color cloth = at_alpha(_cloth(team), alpha);
    const Color far(cloth.r * FAR_TINT, cloth.g * FAR_TINT, cloth.b * FAR_TINT, cloth.a);
    const Color ink = at_alpha(INK, alpha);
    const Vec2 feet = center + Vec2(0, 0.5f * s);
    const float sq = p[PoseFrame::SQ];
    // The origin is at the feet, so squash leaves them on the floor: sq = 0.1 draws the figure 1.1
    // wide and 0.9 tall.
    const Transform2D m = Transform2D::translation(feet) *
                          Transform2D::scaling(Vec2(facing * s * (1.0f + sq), s * (1.0f - sq)));
    const Vec2 hip = HIP + Vec2(p[PoseFrame::X], p[PoseFrame::Y]);
    const bool seat = is_seat(pose);
    const bool tossing = pose == "toss" && box != BOX_NONE;

    // A seat carton goes down before the legs so that the figure appears to sit on it; for other
    // poses the floor carton is painted after the legs.
    if (box == BOX_DOWN && seat) _down_boxes(ci, center, s, facing, alpha, team);

    // The far leg comes first, darkened by FAR_TINT, so the near leg overlaps it.
    _leg(ci, m, hip - Vec2(HIP_SPREAD, 0), p[PoseFrame::LEG2], p[PoseFrame::KNEE2], far, ink,
         Color(FAR_TINT, FAR_TINT, FAR_TINT, alpha), s);
    _leg(ci, m, hip + Vec2(HIP_SPREAD, 0), p[PoseFrame::LEG_F], p[PoseFrame::KNEE_F], cloth, ink,
         Color(1, 1, 1, alpha), s);

    const FlatPiece* body = &piece(flat_piece(pose, box));
    std::shared_ptr<Texture> picture = Assets::tex(name_of(body->pictures[team == 0 ? 0 : 1]));
    Color tint(1, 1, 1, alpha);
    bool complete = false;
    const std::string outfit = KvJson::get_text(cosm, "tenue");
    // A complete outfit replaces the whole body picture, so it uses the "carry" size and pins
    // whatever the pose. The team shows through the tint instead of a blue or red picture. If its
    // texture is missing, the ordinary body stays.
    if (!outfit.empty() && KvCosmetics::by_id(outfit).complete) {
        if (auto whole = CosmeticsView::tex(outfit)) {
            picture = whole;
            body = &piece("carry");
            tint = at_alpha(UI::team_light(team), alpha);
            complete = true;
        }
    }
    const Transform2D frame =
        m * Transform2D::translation(hip) *
        Transform2D::rotation(p[PoseFrame::LEAN] + 0.4f * p[PoseFrame::HEAD]) *
        Transform2D::scaling(Vec2(1.0f / PX, 1.0f / PX));

    // Skipped while tossing, because the thrown carton is the one from the floor and would
    // otherwise appear twice.
    if (box == BOX_DOWN && !seat && !tossing) _down_boxes(ci, center, s, facing, alpha, team);

    _image(ci, frame, picture, body->hip, body->size, tint);
    if (cosm.is_object() && !cosm.empty()) {
        for (std::string_view slot : KvCosmetics::SLOTS) {
            // The complete outfit was already drawn as the body; a partial one is layered here
            // like any other slot.
            if (complete && slot == "tenue") continue;
            const std::string id = KvJson::get_text(cosm, std::string(slot).c_str());
            if (id.empty()) continue;
            // Cosmetics reuse the body's pin and size, so they line up with it and follow its
            // tilt.
            _image(ci, frame, CosmeticsView::tex(id), body->hip, body->size, Color(1, 1, 1, alpha));
        }
    }

    // Moves the origin from the hips to the head point; for "free" that is 2.7 px forward and 167
    // px up. The throw and the props start here, so they follow lean and squash.
    const Transform2D head = frame * Transform2D::translation(body->head - body->hip);
    if (tossing) _draw_tossed_box(ci, head, center, s, facing, alpha, t, box, team);

    const std::string_view prop = POSES[size_t(pose_index(pose))].prop;
    if (!prop.empty()) {
        PropAnchors at;
        at.over = head.xform(OVER_HEAD);
        at.eye = head.xform(AT_EYE);
        // MUG_AT is the cup's centre, while `_prop` expects its bottom, hence half of the 30 px
        // height is added.
        at.hand = head * Transform2D::translation(MUG_AT + Vec2(0, 15));
        at.zzz = head * Transform2D::translation(ZZZ_FROM);
        _prop(ci, at, s, prop, TAU * t, alpha, false);
    }
}
