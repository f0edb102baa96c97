// GhostPieces, second half: the posed figure (`draw` in 13 steps), its pose, height, cartons,
// chalk strokes, and the painted eyes with their lids and the wink.
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/draw/canvas.h"
#include "rendering/assets.h"
#include "rendering/ghost_pieces.h"
#include "ui/ui.h"

namespace {

// Turns a pose name, a time and a look into a painted figure. draw resolves the rig and skin, asks
// pose_of for lift, scale, lean, boots and gaze, then paints from back to front through nested
// frames: floor, squashed figure, leaning body and sheet picture. Lengths in the first three
// frames are fractions of the figure size s; those in the sheet frame are picture units,
// art_unit() of them to one s. Helpers map shape points themselves, gather them in one shared
// scratch vector and fill them under the identity transform, so the caller's canvas transform must
// be put back afterwards. Names of the drawn pictures collect in a list that draw empties near its
// start.
constexpr float TAU = 6.28318530718f;

// A NaN passes through, since both comparisons with it are false. pose_of therefore replaces
// non-finite input before clamping it.
float clampf(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}

// The alpha replaces the colour's own instead of multiplying it.
Color at_alpha(Color c, float alpha) {
    return Color(c.r, c.g, c.b, alpha);
}

// Transform2D with the origin at o and the axes given.
Transform2D frame(Vec2 x, Vec2 y, Vec2 o) {
    return Transform2D(x, y, o);
}

// The translation is applied on the right, so `by` is in t's own units: picture units for a sheet
// frame, fractions of s for the floor or body frame.
Transform2D moved(const Transform2D& t, Vec2 by) {
    return t * Transform2D::translation(by);
}

// Scales about t's origin, which stays where it is. Moving to a point first and scaling after
// therefore keeps that point fixed.
Transform2D scaled(const Transform2D& t, float k) {
    return t * Transform2D::scaling(Vec2(k, k));
}

// Returns x, y and rotation in the order draw reads them as o[0], o[1] and o[2]. Negative y is up,
// and a negative knee lifts the boot further while a positive one is ignored. With leg 1 and knee
// 0 the boot moves about 0.10 forward, rises about 0.023 and turns by -0.35.
std::array<float, 3> boot(float x0, float leg, float knee) {
    return {x0 + clampf(0.12f * std::sin(leg), -0.11f, 0.13f),
            -clampf(0.05f * (1.0f - std::cos(leg)) - 0.02f * std::min(knee, 0.0f), 0.0f, 0.08f),
            clampf(-0.35f * leg, -0.5f, 0.4f)};
}

bool in(std::string_view name, std::span<const std::string_view> list) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Scratch points for the shapes of a draw, reused from frame to frame.
std::vector<Vec2>& scratch() {
    // One vector serves every caller: the clear keeps its memory but wipes the previous shape.
    // Fill one shape before asking for the next, and don't hold two of these references for
    // different points.
    static std::vector<Vec2> points;
    points.clear();
    return points;
}

// A filled polygon whose points are already mapped to the canvas: drawn with no transform;
// nothing for fewer than three points or no area.
void fill_polygon(Canvas& canvas, const std::vector<Vec2>& points, Color color) {
    if (points.size() < 3) return;
    // Shoelace sum, which gives twice the signed area: a unit square yields 2 or -2 depending on
    // its winding, hence the fabs below.
    float area = 0.0f;
    for (size_t i = 0; i < points.size(); i++) {
        const Vec2 a = points[i], b = points[(i + 1) % points.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // Written as a negated comparison so that a NaN area, from a NaN point, is refused as well.
    if (!(std::fabs(area) > 1e-6f)) return;
    // The identity stays set on the canvas after the call. Callers set the transform they need
    // next or restore their saved one.
    canvas.set_transform(Transform2D());
    canvas.polygon(points, color);
}

// The n points of an ellipse, mapped by a frame.
void ellipse(std::vector<Vec2>& out, const Transform2D& f, Vec2 c, Vec2 r, int n) {
    // Appends without clearing, so callers empty the vector between shapes. Dividing by n leaves
    // the last point one step short of the first, since the polygon closes itself.
    for (int i = 0; i < n; i++) {
        const float a = TAU * float(i) / float(n);
        out.push_back(f.xform(c + Vec2(r.x * std::cos(a), r.y * std::sin(a))));
    }
}

Vec2 centre(const Rect2& r) {
    return r.position + r.size * 0.5f;
}

} // namespace

// Pose ------------------------------------------------------------------------------------

GhostPose GhostPieces::pose_of(PoseName pose, float t, float look, MouseDraw::BoxMode box) {
    // Takes the nearest keyframe without blending between keys, derives the general values from
    // it, then lets one pose branch override them. The order matters: the branches rely on the
    // defaults set before them and replace just what differs.
    GhostPose g;
    int index = MouseDraw::pose_index(pose);
    // An unknown name becomes "stand". The pose is then replaced by the table's own name, so the
    // comparisons below see the pose really used.
    if (index < 0) index = MouseDraw::pose_index("stand");
    const PoseEntry& entry = MouseDraw::POSES[size_t(index)];
    pose = entry.name;
    if (!std::isfinite(t)) t = 0.0f;
    if (!std::isfinite(look)) look = 0.0f;
    // Stopping short of 1 keeps the step counts below in range: int(3 * 0.999) is 2 and int(8 *
    // 0.999) is 7, so t = 1 stays in the last step.
    const float u = clampf(t, 0.0f, 0.999f);
    const std::span<const PoseFrame> keys = MouseDraw::_keys().of(index);
    const int last = std::max(int(keys.size()) - 1, 0);
    // Rounds to the nearest key. With five keys last is 4, so u = 0.3 gives floor(1.7) = 1 and u =
    // 0.5 gives floor(2.5) = 2. With no keys last is 0 and the rest frame is used.
    int key = std::clamp(int(std::floor(u * float(last) + 0.5f)), 0, last);
    // Walking uses two keys, 0 for the first half of the cycle and 2 for the second, limited to
    // the last key there is.
    if (pose == "walk") key = std::min(u < 0.5f ? 0 : 2, last);
    g.p = keys.empty() ? MouseDraw::REST : keys[size_t(key)];
    g.phase = float(key) / float(std::max(last, 1));
    // A toss and poses with a prop need continuous motion, so they get the time itself instead of
    // the stepped key fraction. It is the t passed in, not the capped u.
    if (pose == "toss" || !entry.prop.empty()) g.phase = t;
    const PoseFrame& p = g.p;
    // The key's Y grows downwards like the canvas, while lift counts upwards.
    g.lift = -p[PoseFrame::Y];
    // A seat drops the key's sideways shift here. draw still reads the raw X to tell whether the
    // figure sits on the carton.
    g.dx = MouseDraw::is_seat(pose) ? 0.0f : p[PoseFrame::X];
    // A positive squash widens and shortens: 0.1 gives scales of 1.1 across and 0.9 up.
    g.sx = 1.0f + p[PoseFrame::SQ];
    g.sy = 1.0f - p[PoseFrame::SQ];
    // In radians, and held to a quarter either way: a key lean of 1 gives 0.45, cut to 0.25.
    g.lean = clampf(0.45f * p[PoseFrame::LEAN], -0.25f, 0.25f);
    g.boot_n = boot(BOOT_NEAR, p[PoseFrame::LEG_F], p[PoseFrame::KNEE_F]);
    g.boot_f = boot(BOOT_FAR, p[PoseFrame::LEG2], p[PoseFrame::KNEE2]);
    g.eye = p[PoseFrame::EYE];
    if (pose == "walk") {
        // The figure is raised in the second and fourth quarters of the cycle: u = 0.3 gives
        // int(1.2) = 1 and a hop, u = 0.6 gives 2 and no lift.
        g.lift = int(4.0f * u) % 2 == 1 ? HOP : 0.0f;
        g.lean = WALK_LEAN;
        // draw adds the skew to the lean for the vertical axis alone, so the sheet's height tilts
        // by WALK_LEAN minus WALK_TRAIL while its width tilts by WALK_LEAN.
        g.skew = -WALK_TRAIL;
    } else if (pose == "fall") {
        // This is a request: drawn_sheet falls back to the resting sheet when the variant doesn't
        // load.
        g.sheet = "gonfle";
        g.sx = 1.0f - 0.5f * FALL_STRETCH;
        g.sy = 1.0f + FALL_STRETCH;
        // The skew changes sign at each eighth of the cycle, which makes the cloth flap while the
        // lean stays as the key gave it.
        g.skew = int(8.0f * u) % 2 == 0 ? FLUTTER : -FLUTTER;
    } else if (pose == "land") {
        // Past this squash the variant sheet is asked for and the scales return to 1, so the key's
        // squash is not applied on top of the variant. Below it the resting sheet keeps the key's
        // squash.
        if (p[PoseFrame::SQ] > 0.05f) {
            g.sheet = "ecrase";
            g.sx = g.sy = 1.0f;
        }
    } else if (in(pose, RESTING) || in(pose, MouseDraw::HALL_POSES)) {
        // The key's squash is dropped here. The first half of the cycle is at rest and the second
        // is the breath: a BREATH of 0.02 would give 1.02 in height and 0.99 in width.
        g.sx = g.sy = 1.0f;
        if (pose == "stand") g.lift = 0.0f;
        if (int(2.0f * u) % 2 == 1) {
            g.sy = 1.0f + BREATH;
            g.sx = 1.0f - 0.5f * BREATH;
        }
    }
    Vec2 glance(1.0f, 0.0f);
    // The wandering glance is for a standing figure that carries nothing. The others look straight
    // ahead, where positive x is the way the figure faces, since the sheet frame is mirrored with
    // it.
    if (pose == "stand" && box != MouseDraw::BOX_CARRY) {
        static constexpr Vec2 GLANCES[3] = {{1.0f, 0.0f}, {0.6f, -0.8f}, {-0.9f, 0.1f}};
        // Each glance lasts a third of the cycle: u = 0.2 picks the first, 0.5 the second and 0.9
        // the third.
        glance = GLANCES[std::clamp(int(3.0f * u), 0, 2)];
    }
    // The glance, the caller's look and the head's tilt add up, then each axis is held to -1..1. A
    // glance of 0.6 with a look of 0.7 gives 1, not 1.3.
    g.look = Vec2(clampf(glance.x + look, -1.0f, 1.0f),
                  clampf(glance.y + 1.6f * p[PoseFrame::HEAD], -1.0f, 1.0f));
    return g;
}

namespace {

// The sheet a pose draws: the variant when the rig has it and it loads, else the resting one.
const GhostEntry& drawn_sheet(const GhostRig& rig, const GhostPose& pose, std::string_view& key) {
    // The key changes together with the returned entry. draw bakes by the key but measures by the
    // entry, so both must name the same sheet. The returned reference is the rig's own member,
    // which lets draw compare addresses to know whether the figure is at rest.
    key = GhostPieces::STATES[0];
    if (pose.sheet == "gonfle" && rig.gonfle.loads()) {
        key = GhostPieces::STATES[1];
        return rig.gonfle;
    }
    if (pose.sheet == "ecrase" && rig.ecrase.loads()) {
        key = GhostPieces::STATES[2];
        return rig.ecrase;
    }
    return rig.drap;
}

} // namespace

// Gives the height of the sheet picture's upper edge above the floor, as a fraction of the figure
// size. An empty rig or an unknown pose gives 1.15. Lean isn't counted, nor is the extra lift draw
// adds when the figure sits on a carton.
float GhostPieces::top_of(PoseName pose, float t, const FigureLook& cosm) {
    const GhostRig& r = rig_of(cosm);
    if (r.empty() || !MouseDraw::is_pose(pose)) return 1.15f;
    const GhostPose g = pose_of(pose, t, 0.0f, MouseDraw::BOX_NONE);
    std::string_view key;
    const GhostEntry& sheet = drawn_sheet(r, g, key);
    const float h = art_unit();
    // The gap between floor and hem comes from the resting sheet even when a variant is drawn, as
    // in draw. With h = 100, a resting hem at 90 and a variant hem at 110, the top is (0.1 + 1.1)
    // * sy above the lift.
    const float hem_up = (h - r.drap.hem.y) / h;
    return g.lift + (hem_up + sheet.hem.y / h) * g.sy;
}

// Small routines --------------------------------------------------------------------------

void GhostPieces::_pinned(Canvas& canvas, const GhostEntry& entry, const Transform2D& f,
                          Color tint) {
    // Places the picture so that its pin falls on f's origin, which makes rotations in f turn
    // about the ankle, wrist or eye anchor. The canvas keeps f afterwards.
    if (!entry.loads()) return;
    // The list holds a view of the entry's own string, so it is valid as long as the rig is.
    _drawn_list().push_back(entry.image);
    canvas.set_transform(f);
    canvas.texture_rect(entry.tex, Rect2(-entry.pin, entry.size), tint);
}

// Two strokes over the same points: the wide ink one first, then the narrower pale one. That
// leaves an ink edge of (2.2 - 0.9) / 2 = 0.65 w on each side. Fewer than two points draw nothing.
void GhostPieces::mark(Canvas& canvas, const std::vector<Vec2>& points, float w, float alpha) {
    if (points.size() < 2) return;
    const Transform2D base = canvas.transform();
    canvas.polyline(points, at_alpha(INK, alpha), 2.2f * w, true, LineJoin::ROUND, LineCap::ROUND);
    canvas.polyline(points, at_alpha(OFF_WHITE, alpha), 0.9f * w, true, LineJoin::ROUND,
                    LineCap::ROUND);
    canvas.set_transform(base);
}

// Here c is the carton's upper left corner in f's units, not its middle, and w is the rim's
// thickness in canvas units. A negative team draws the fallback carton without its band.
void GhostPieces::_carton(Canvas& canvas, const Transform2D& f, Vec2 c, Vec2 size, int team,
                          float alpha, float w) {
    const Transform2D base = canvas.transform();
    // The rim's base is inset by 0.004 at both sides and 0.012 at the top, and stays flush at the
    // bottom: 0.012 is added to the origin and the same amount taken off the height.
    const Vec2 p0 = c + Vec2(0.004f, 0.012f);
    const Vec2 sz = size - Vec2(0.008f, 0.012f);
    Vec2 q[4] = {f.xform(p0), f.xform(p0 + Vec2(sz.x, 0)), f.xform(p0 + sz),
                 f.xform(p0 + Vec2(0, sz.y))};
    const Vec2 mid = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
    std::vector<Vec2>& rim = scratch();
    // Each corner moves outwards by w on both axes after mapping. The rim thus keeps its thickness
    // whatever f's scale, and the signs stay right when f is mirrored. With w = 2 the corner above
    // and left of the middle moves by (-2, -2).
    for (Vec2 v : q) {
        const Vec2 d = v - mid;
        rim.push_back(v + Vec2(d.x > 0   ? w
                               : d.x < 0 ? -w
                                         : 0.0f,
                               d.y > 0   ? w
                               : d.y < 0 ? -w
                                         : 0.0f));
    }
    fill_polygon(canvas, rim, at_alpha(INK, alpha));
    const float h = art_unit();
    // Returns to picture units with the origin at the carton's corner: at h = 200, a carton 0.3
    // wide is drawn in a rectangle 60 wide.
    const Transform2D box = scaled(moved(f, c), 1.0f / h);
    canvas.set_transform(box);
    const Rect2 r(0, 0, size.x * h, size.y * h);
    const Color tint(1, 1, 1, alpha);
    // A false result leads to the flat carton. Its transform is set again so the fallback doesn't
    // depend on the one draw_ram leaves behind.
    if (!MouseDraw::draw_ram(canvas, r, team, tint)) {
        canvas.set_transform(box);
        if (const std::shared_ptr<Texture>& tex = _carton_tex()) canvas.texture_rect(tex, r, tint);
        // The band is 16% of the width and centred, since 0.42 + 0.08 = 0.5. It is drawn even when
        // the carton texture is null.
        if (team >= 0)
            canvas.rect(
                Rect2(0.42f * r.size.x, 0.04f * r.size.y, 0.16f * r.size.x, 0.92f * r.size.y),
                at_alpha(team_color(team), alpha));
    }
    canvas.set_transform(base);
}

// The centre is that of the figure's square, so the floor is half of s below it. The carton's top
// is placed at -box.y, which rests its bottom on that floor. facing scales the x axis, so -1
// mirrors the carton's side.
void GhostPieces::draw_box(Canvas& canvas, Vec2 center, float s, float facing, float alpha,
                           int team) {
    const Vec2 feet = center + Vec2(0, 0.5f * s);
    const Transform2D base = canvas.transform();
    const Transform2D floor = base * frame({facing * s, 0}, {0, s}, feet);
    const Vec2 box = MouseDraw::box_size();
    _carton(canvas, floor, Vec2(MouseDraw::BOX_X, -box.y), box, team, alpha,
            clampf(INK_K * s, INK_MIN, INK_MAX));
}

// The same test that lets draw paint eyes on a resting sheet.
bool GhostPieces::drawn_eyes(const FigureLook& cosm) {
    const GhostRig& r = rig_of(cosm);
    return !r.empty() && r.drap.has_eye && r.has_yeux;
}

// Finds the dark area on each side of the anchor by scanning the picture once. The result is kept
// twice: in a map shared by all entries and as a pointer on the entry, which spares later calls
// from building the key.
const std::vector<PupilBox>& GhostPieces::pupil_boxes(const GhostEntry& entry) {
    if (entry.boxes) return *entry.boxes;
    static std::map<std::string, std::vector<PupilBox>, std::less<>> cache;
    const Vec2 size = entry.tex ? entry.tex->size() : Vec2();
    const Vec2 anchor = entry.has_pin ? entry.pin : size * 0.5f;
    // Boxes are relative to the anchor, so two entries sharing a picture at different anchors
    // are two keys.
    const std::string key =
        entry.image + "|" + std::to_string(anchor.x) + "," + std::to_string(anchor.y);
    auto it = cache.find(key);
    if (it == cache.end()) {
        std::vector<PupilBox> boxes;
        std::shared_ptr<Texture> tex = Assets::tex(entry.image);
        const Image* img = tex ? tex->image() : nullptr;
        if (img && !img->is_empty()) {
            const Vec2 a = entry.has_pin ? entry.pin : img->size() * 0.5f;
            // The limits start inside out so that the first matching pixel sets all four. The
            // flags tell a side with no such pixel from a real box.
            float x0[2] = {1e30f, 1e30f}, y0[2] = {1e30f, 1e30f}, x1[2] = {-1e30f, -1e30f},
                  y1[2] = {-1e30f, -1e30f};
            bool any[2] = {false, false};
            const std::vector<uint8_t>& px = img->data();
            for (int y = 0; y < img->height(); y++)
                for (int x = 0; x < img->width(); x++) {
                    const uint8_t* p = &px[(size_t(y) * img->width() + x) * 4];
                    // Keeps pixels more than half opaque: an alpha of 127 is refused, 128 passes.
                    if (p[3] / 255.0f <= 0.5f) continue;
                    // Weights the channels as Rec. 709 luma does, so a pure green pixel at 0.72 is
                    // too bright to count while a pure blue one at 0.07 is dark enough.
                    const float lum = (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.0f;
                    if (lum >= 0.3f) continue;
                    const int side = float(x) < a.x ? 0 : 1;
                    const float rx = float(x) - a.x, ry = float(y) - a.y;
                    x0[side] = std::min(x0[side], rx), y0[side] = std::min(y0[side], ry);
                    // The extra 1 covers the whole pixel: a lone pixel at 4 spans 4 to 5, not an
                    // empty width.
                    x1[side] = std::max(x1[side], rx + 1), y1[side] = std::max(y1[side], ry + 1);
                    any[side] = true;
                }
            // Areas narrower than three pixels are dropped as specks. The left box comes first
            // when both exist, but a lone right one also lands at index 0, so users that need a
            // given eye must check for two boxes.
            for (int side = 0; side < 2; side++)
                if (any[side] && x1[side] - x0[side] >= 3.0f)
                    boxes.push_back(
                        {Rect2(x0[side], y0[side], x1[side] - x0[side], y1[side] - y0[side])});
        }
        // An unreadable picture is stored as an empty list, so it isn't tried again.
        it = cache.emplace(key, std::move(boxes)).first;
    }
    // Map nodes don't move when others are added, so this address stays valid as the cache grows.
    entry.boxes = &it->second;
    return it->second;
}

// Eyes ------------------------------------------------------------------------------------

namespace {

// Without a record or a shape the answer is "ronds", for which _paint_eyes adds nothing over the
// picture.
std::string_view eye_shape(std::string_view skin) {
    const SkinRecord& record = KvSkins::by_id(skin);
    if (record.empty() || record.yeux().empty()) return "ronds";
    return record.yeux();
}

// "yeux"[shape-state] when the rig pictures that shape, else "yeux"[state], else "ouverts".
const GhostEntry* eye_picture(const GhostRig& rig, std::string_view shape, std::string_view st,
                              bool& pictured) {
    // Tells the caller that the shape is already in the picture, so that it isn't painted a second
    // time on top.
    pictured = false;
    char key[64];
    const int n = std::snprintf(key, sizeof key, "%.*s-%.*s", int(shape.size()), shape.data(),
                                int(st.size()), st.data());
    // A name that doesn't fit the buffer would be cut short, so it is not looked up and the plain
    // state is tried instead.
    if (n > 0 && n < int(sizeof key)) {
        if (const GhostEntry* e = rig.eyes(std::string_view(key, size_t(n)))) {
            pictured = true;
            return e;
        }
    }
    if (const GhostEntry* e = rig.eyes(st)) return e;
    // Can still be null when the rig has no such picture. Both callers then leave without
    // painting.
    return rig.eyes("ouverts");
}

} // namespace

// The state picks a picture, then one of three routes paints it: the skin's own eye image, eyes
// built wholly from ellipses, or the rig's picture with whites, glints and lids around it. px_per
// is the number of canvas units in one picture unit. With board set, the eyes are enlarged and
// gain whites and glints.
void GhostPieces::_paint_eyes(Canvas& canvas, const GhostRig& rig, const Transform2D& sheet,
                              Vec2 eye, const GhostPose& pose, PoseName name, bool blink,
                              bool board, float px_per, float alpha, std::string_view skin,
                              int team) {
    const Transform2D base = canvas.transform();
    std::string_view st = "ouverts";
    // A blink wins over the pose. Otherwise an eye value below 0.2 shuts the lids, above 1.2
    // widens them, and both limits themselves count as plainly open.
    if (blink || pose.eye < 0.2f)
        st = name == "nap" ? "dort" : "cligne";
    else if (pose.eye > 1.2f)
        st = "etonne";
    std::string_view shape = eye_shape(skin);
    bool pictured = false;
    const GhostEntry* picture = eye_picture(rig, shape, st, pictured);
    if (!picture) return;
    const bool open = st != "cligne" && st != "dort";
    // The shape's extras are dropped when the picture already shows the shape or the lids are
    // shut.
    if (pictured || !open) shape = "ronds";
    const float k = board ? BOARD_EYES : 1.0f;
    // The gaze moves the eyes by up to 3 picture units on each axis. Scaling comes after the move,
    // so enlarged eyes grow around their anchor, which is also the origin the pupil boxes are
    // measured from.
    const Transform2D f = scaled(moved(sheet, eye + pose.look * 3.0f), k);
    // Widths fixed in canvas units are divided by px below, so it must not reach zero, as it would
    // for a figure of size 0.
    const float px = std::max(px_per * k, 0.0001f);
    const float ink = clampf(3.0f * px, 1.2f, 3.0f);
    const Color white(1, 1, 1, alpha);

    const SkinRecord& record = KvSkins::by_id(skin);
    // The skin's image stands for open eyes alone, so a blink still shows the rig's closed
    // picture. A null texture falls through to the usual route.
    if (open && !record.empty() && !record.yeux_image().empty()) {
        if (const std::shared_ptr<Texture>& own = _own_eyes(record.yeux_image())) {
            canvas.set_transform(f);
            canvas.texture_rect(own, Rect2(-own->size() * 0.5f, own->size()), white);
            canvas.set_transform(base);
            return;
        }
    }
    // Shut eyes have no pupils to decorate. The empty list is static because boxes is a reference
    // and needs something that outlives this statement; the loops below then do nothing.
    static const std::vector<PupilBox> NONE;
    const std::vector<PupilBox>& boxes = open ? pupil_boxes(*picture) : NONE;

    if (shape == "toutronds" && !boxes.empty()) {
        for (const PupilBox& b : boxes) {
            const Vec2 c = centre(b.r);
            // For a box 20 wide with px = 0.5 the radius is 10 normally, and 0.36 * 20 + 1.5 / 0.5
            // = 10.2 on a board. The fixed part keeps small board eyes readable.
            const float r = std::max(b.r.size.x, b.r.size.y) * (board ? 0.36f : 0.5f) +
                            (board ? 1.5f / px : 0.0f);
            std::vector<Vec2>& pts = scratch();
            // ink is in canvas units, so it is divided by px to make an outline of even thickness
            // in the picture's frame. The pale disc drawn over it leaves just that ring.
            ellipse(pts, f, c, Vec2(r + ink / px, r + ink / px), 18);
            fill_polygon(canvas, pts, at_alpha(INK, alpha));
            pts.clear();
            ellipse(pts, f, c, Vec2(r, r), 18);
            fill_polygon(canvas, pts, at_alpha(OFF_WHITE, alpha));
            // With the gaze fully along one axis the pupil reaches 0.32 r + 0.55 r = 0.87 r, which
            // is still inside the white.
            const Vec2 pupil = c + pose.look * (0.32f * r);
            pts.clear();
            ellipse(pts, f, pupil, Vec2(0.55f * r, 0.55f * r), 16);
            fill_polygon(canvas, pts, at_alpha(INK, alpha));
            // The glint keeps a radius of at least 0.9 canvas units: with r = 10 and px = 0.5 the
            // floor of 1.8 wins over 1.6.
            const float g = std::max(0.16f * r, 0.9f / px);
            pts.clear();
            ellipse(pts, f, pupil + Vec2(0.16f * r, -0.18f * r), Vec2(g, g), 10);
            fill_polygon(canvas, pts, at_alpha(OFF_WHITE, alpha));
        }
        canvas.set_transform(base);
        return;
    }
    // The whites go under the picture and spread a fixed number of canvas units past each pupil
    // box. Painting them after the picture would hide the pupils.
    if (board)
        for (const PupilBox& b : boxes) {
            std::vector<Vec2>& pts = scratch();
            ellipse(
                pts, f, centre(b.r),
                Vec2(0.5f * b.r.size.x + EYE_WHITE_PX / px, 0.5f * b.r.size.y + EYE_WHITE_PX / px),
                14);
            fill_polygon(canvas, pts, at_alpha(OFF_WHITE, alpha));
        }
    _pinned(canvas, *picture, f, white);
    // Glints come after the picture, as they lie on the dark pupils. They follow the gaze and sit
    // 12% of the box height above its middle.
    if (board)
        for (const PupilBox& b : boxes) {
            const Vec2 c =
                centre(b.r) + Vec2(0.22f * pose.look.x * b.r.size.x,
                                   0.22f * pose.look.y * b.r.size.y - 0.12f * b.r.size.y);
            const float g = std::max(0.5f * GLINT * b.r.size.x, 0.9f / px);
            std::vector<Vec2>& pts = scratch();
            ellipse(pts, f, c, Vec2(g, g), 10);
            fill_polygon(canvas, pts, at_alpha(OFF_WHITE, alpha));
        }
    if (shape == "endormis" || shape == "faches") {
        const Color lid = at_alpha(sheet_color(team), alpha);
        // The lid must cover more than the pupil box: 1.5 picture units, plus 1.5 canvas units on
        // a board. With px = 0.5 that is 3 + 1.5 = 4.5.
        const float m = (board ? 1.5f / px : 0.0f) + 1.5f;
        for (const PupilBox& b : boxes) {
            const float x0 = b.r.position.x - m, x1 = b.r.end().x + m;
            const float top = b.r.position.y - m - 1.0f;
            float y0, y1;
            if (shape == "endormis") {
                y0 = y1 = b.r.position.y + 0.5f * b.r.size.y;
            } else {
                // Both lids slope down towards the middle of the face. For a box from -10 to 10
                // the outer end is at -6.4 and the inner at 2.4. The eye left of the anchor has
                // its outer end at x0, the other one at x1, hence the swap.
                const float hi = b.r.position.y + 0.18f * b.r.size.y;
                const float lo = b.r.position.y + 0.62f * b.r.size.y;
                const bool back = centre(b.r).x < 0.0f;
                y0 = back ? hi : lo;
                y1 = back ? lo : hi;
            }
            std::vector<Vec2>& pts = scratch();
            pts.push_back(f.xform(Vec2(x0, top)));
            pts.push_back(f.xform(Vec2(x1, top)));
            pts.push_back(f.xform(Vec2(x1, y1)));
            pts.push_back(f.xform(Vec2(x0, y0)));
            fill_polygon(canvas, pts, lid);
            // The edge is drawn from mapped points under the identity so that ink is a true canvas
            // width. It follows the fill, which would otherwise cover half of the line.
            canvas.set_transform(Transform2D());
            canvas.line(f.xform(Vec2(x0, y0)), f.xform(Vec2(x1, y1)), at_alpha(INK, alpha), ink,
                        true, LineCap::ROUND);
        }
    }
    canvas.set_transform(base);
}

// Painted over eyes that _paint_eyes has already drawn: a patch hides the back eye, a bent stroke
// replaces it and a star goes beside the front one.
void GhostPieces::_wink(Canvas& canvas, const GhostRig& rig, const Transform2D& sheet, Vec2 eye,
                        const GhostPose& pose, float px_per, float alpha, std::string_view skin,
                        int team) {
    bool pictured = false;
    const GhostEntry* picture = eye_picture(rig, eye_shape(skin), "ouverts", pictured);
    if (!picture) return;
    const std::vector<PupilBox>& boxes = pupil_boxes(*picture);
    // With a single box there is no telling which eye it is, so the wink is left out.
    if (boxes.size() < 2) return;
    const Transform2D base = canvas.transform();
    const Transform2D f = moved(sheet, eye + pose.look * 3.0f);
    const float px = std::max(px_per, 0.0001f);
    const Rect2 back = boxes[0].r, front = boxes[1].r;
    const Vec2 c = centre(back);
    std::vector<Vec2>& pts = scratch();
    // The patch has the team's sheet colour and reaches 2 canvas units past the pupil box on each
    // side.
    ellipse(pts, f, c, Vec2(0.5f * back.size.x + 2.0f / px, 0.5f * back.size.y + 2.0f / px), 16);
    fill_polygon(canvas, pts, at_alpha(sheet_color(team), alpha));
    // A narrow eye still gets a readable stroke: a box 10 wide and 20 high gives max(10, 14) / 2 =
    // 7.
    const float hw = 0.5f * std::max(back.size.x, 0.7f * back.size.y);
    pts.clear();
    // Left above, right at mid height, left below: a ">" in the sheet's frame, mirrored along with
    // the figure.
    pts.push_back(f.xform(c + Vec2(-hw, -0.42f * back.size.y)));
    pts.push_back(f.xform(c + Vec2(hw, 0.0f)));
    pts.push_back(f.xform(c + Vec2(-hw, 0.42f * back.size.y)));
    canvas.set_transform(Transform2D());
    canvas.polyline(pts, at_alpha(INK, alpha), clampf(4.5f * px, 2.5f, 5.0f), true, LineJoin::ROUND,
                    LineCap::ROUND);
    // The star sits past the front eye's outer side and slightly above its top: for a box 10 wide
    // ending at 30, x is 33.5.
    const Vec2 star =
        f.xform(Vec2(front.end().x + 0.35f * front.size.x, front.position.y - 0.1f * front.size.y));
    canvas.set_transform(Transform2D());
    MouseDraw::_star(canvas, star, std::max(16.0f * px, 4.0f), at_alpha(UI::GOLD, alpha),
                     at_alpha(INK, alpha), clampf(2.0f * px, 1.2f, 2.0f));
    canvas.set_transform(base);
}

// The figure ------------------------------------------------------------------------------

bool GhostPieces::draw(Canvas& canvas, Vec2 center, float s, int team, PoseName pose, float facing,
                       float alpha, float t, float look, bool blink, MouseDraw::BoxMode box,
                       const FigureLook& cosm, bool board) {
    // 1. The rig, the pose and the sheet.
    std::string_view skin;
    // Also sets skin to the one really used after fallbacks. It is the skin, not the raw look,
    // that picks the bake and the eyes further down.
    const GhostRig& r = _resolve(cosm, skin);
    // Leaving here paints nothing and leaves the list of drawn pictures as the previous draw left
    // it. The false result tells the caller to draw something else or nothing.
    if (r.empty() || !r.drap.loads()) return false;
    std::vector<std::string_view>& drawn = _drawn_list();
    // From here the list collects sheet, glove, boot and rig eye pictures in painting order.
    // Cartons, props and a skin's own eye image are not recorded.
    drawn.clear();
    const int index = MouseDraw::pose_index(pose);
    const PoseEntry& entry =
        MouseDraw::POSES[size_t(index < 0 ? MouseDraw::pose_index("stand") : index)];
    pose = entry.name;
    GhostPose g = pose_of(pose, t, look, box);
    std::string_view key;
    const GhostEntry& rest = r.drap;
    const GhostEntry& sheet = drawn_sheet(r, g, key);
    // An address comparison: drawn_sheet returns the rig's drap itself when no variant is used.
    const bool resting = &sheet == &rest;
    const float h = art_unit();
    const float hem_up = (h - rest.hem.y) / h;
    const float w = clampf(INK_K * s, INK_MIN, INK_MAX);
    const Vec2 box_wh = MouseDraw::box_size();
    const float cw = box_wh.x, ch = box_wh.y;
    const bool seat = MouseDraw::is_seat(pose);
    const Transform2D base = canvas.transform();
    const Color white(1, 1, 1, alpha);

    // 2. Seated on a carton.
    if (box == MouseDraw::BOX_DOWN && seat) {
        // Painted first so that the figure sits in front of it.
        draw_box(canvas, center, s, facing, alpha, team);
        // A larger key X marks a seat on the carton. The figure is centred over it and raised so
        // that its hem ends just above the top: with ch = 0.4 and hem_up = 0.1 the lift is 0.32
        // and the hem is at 0.42. The boots get fixed places in place of the key's.
        if (g.p[PoseFrame::X] > 0.2f) {
            g.dx = g.dx + MouseDraw::BOX_X + 0.5f * cw;
            g.lift = ch - 0.8f * hem_up;
            g.boot_n = {0.14f, 0.0f, -0.2f};
            g.boot_f = {0.03f, 0.0f, -0.2f};
        }
    }

    // 3. The frames, and the hall cartons behind the figure.
    const Vec2 feet = center + Vec2(0, 0.5f * s);
    // The floor frame ignores lift, squash and lean, so cartons on the ground stay still while the
    // figure moves.
    const Transform2D floor = base * frame({facing * s, 0}, {0, s}, feet);
    // The figure frame adds lift and squash but no lean. Boots hang from this one, so they don't
    // tilt with the sheet.
    const Transform2D m = base * frame({facing * s * g.sx, 0}, {0, s * g.sy},
                                       feet + Vec2(facing * g.dx * s, -g.lift * s));
    const float tilt = g.lean + g.skew;
    // The body frame has its origin at the hem, which makes the hem the pivot of the lean. A lean
    // of 0.1 with a skew of -0.06 turns the horizontal axis by 0.1 and the vertical one by 0.04.
    const Transform2D body = m * frame({std::cos(g.lean), std::sin(g.lean)},
                                       {-std::sin(tilt), std::cos(tilt)}, {0, -hem_up});
    // Maps picture units to the body so that the drawn sheet's own hem falls on the pivot.
    // Variants of other sizes therefore line up with the resting sheet.
    const Transform2D sheet_f = body * frame({1 / h, 0}, {0, 1 / h}, -sheet.hem / h);
    // How much wider the drawn sheet is than the resting one. The boots are spread by the same
    // factor below.
    const float ratio = rest.size.x > 0 ? sheet.size.x / rest.size.x : 1.0f;
    if (entry.set == "foot") {
        _carton(canvas, floor, Vec2(MouseDraw::BOX_X + 0.06f, -ch), box_wh, team, alpha, w);
    } else if (entry.set == "pile") {
        _carton(canvas, floor, Vec2(-(0.3f + cw), -ch), box_wh, team, alpha, w);
        // The upper carton is set 0.06 further back than the lower one and gets team -1, so the
        // fallback picture has no band on it.
        _carton(canvas, floor, Vec2(-(0.36f + cw), -2 * ch), box_wh, -1, alpha, w);
    }

    // 4. The boots, the back one first.
    const bool no_boots = rest.sans_bottes || sheet.sans_bottes;
    // Pairs a boot's picture with its point on the resting sheet, its pose offset and the x that
    // offset is counted from.
    struct Side {
        const GhostEntry* piece;
        bool has_point;
        Vec2 point;
        std::array<float, 3> offset;
        float rest_x;
        float grey;
    };
    const Side sides[2] = {
        {&r.botte_arriere, rest.has_botte_arriere, rest.botte_arriere, g.boot_f, BOOT_FAR,
         FAR_TINT},
        {&r.botte_avant, rest.has_botte_avant, rest.botte_avant, g.boot_n, BOOT_NEAR, 1.0f}};
    for (const Side& side : sides) {
        if (no_boots || !side.piece->present || !side.has_point) continue;
        Vec2 at = (side.point - rest.hem) / h;
        at.x *= ratio;
        std::array<float, 3> o = side.offset;
        // The tuck gesture overrides the boot's rise and turn and keeps its sideways place.
        if (gesture_fx.has(GestureFx::TUCK)) o = {o[0], -0.05f, gesture_fx.get(GestureFx::TUCK)};
        // The pose offset holds an absolute x, so the resting x is taken away to leave the
        // movement alone: a boot at BOOT_NEAR + 0.1 shifts by 0.1 from its point on the sheet.
        const Vec2 ankle = Vec2(0, -hem_up) + at + Vec2(o[0] - side.rest_x, o[1]);
        // The order is move to the ankle, turn there, then shrink to picture units. Turning before
        // the move would swing the boot around the figure's origin.
        Transform2D f =
            scaled(m * Transform2D::translation(ankle) * Transform2D::rotation(o[2]), 1.0f / h);
        // Applied last on the right, so the boot is mirrored about its own ankle and keeps its
        // place.
        if (gesture_fx.get(GestureFx::FLIP) != 0.0f) f = f * Transform2D::mirror(true, false);
        _pinned(canvas, *side.piece, f, Color(side.grey, side.grey, side.grey, alpha));
    }

    // 5. The raised glove, behind the sheet.
    Transform2D glove;
    const bool waving = gesture_fx.has(GestureFx::GLOVE) && r.main_haute.present;
    if (waving) {
        // The wrist is kept at or beyond 90% of the sheet's width, so the glove shows past the
        // cloth drawn over it: on a sheet 200 wide, a point at 150 is moved to 180.
        const Vec2 wrist(sheet.has_main_haute ? std::max(sheet.main_haute.x, 0.9f * sheet.size.x)
                                              : 0.9f * sheet.size.x,
                         0.4f * sheet.size.y);
        glove = scaled(moved(sheet_f, wrist) *
                           Transform2D::rotation(GLOVE_UP + gesture_fx.get(GestureFx::GLOVE)),
                       GLOVE_K);
        _pinned(canvas, r.main_haute, glove, white);
    }

    // 6. The sheet.
    if (std::shared_ptr<Texture> tex = sheet_tex(r, key, team, skin)) {
        // Records the entry's picture name, although the texture drawn is usually its team and
        // skin bake.
        drawn.push_back(sheet.image);
        canvas.set_transform(sheet_f);
        canvas.texture_rect(tex, Rect2(Vec2(), sheet.size), white);
    }

    // 7. The eyes.
    const float px_per = s * g.sy / h;
    if (resting && rest.has_eye && r.has_yeux) {
        _paint_eyes(canvas, r, sheet_f, rest.eye, g, pose, blink, board, px_per, alpha, skin, team);
        // Must follow _paint_eyes, since the wink covers one of the eyes painted there.
        if (gesture_fx.get(GestureFx::WINK) != 0.0f)
            _wink(canvas, r, sheet_f, rest.eye, g, px_per, alpha, skin, team);
    } else if (gesture_fx.get(GestureFx::FLARE_EYES) != 0.0f && rest.has_eye && r.has_yeux) {
        // A variant sheet gets painted eyes just for this gesture. Their place is the resting
        // offset from the head's top, shortened to 85%: an eye 40 below the top goes 34 below the
        // variant's.
        const Vec2 at = sheet.head_top + (rest.eye - rest.head_top) * 0.85f;
        _paint_eyes(canvas, r, sheet_f, at, g, pose, blink, board, px_per, alpha, skin, team);
    }

    // 8. Wave marks around the raised glove.
    if (waving && r.main_haute.loads()) {
        static std::vector<Vec2> arc;
        for (int k = 0; k < 2; k++) {
            arc.clear();
            // Two arcs at 1.3 and 1.65 glove widths, each of seven points from -0.5 to 0.5
            // radians. Being mapped through the glove's frame, they swing with it.
            const float radius = r.main_haute.size.x * (1.3f + 0.35f * float(k));
            for (int j = 0; j <= 6; j++) {
                const float a = -0.5f + float(j) / 6.0f;
                arc.push_back(glove.xform(
                    Vec2(radius * std::cos(a), radius * std::sin(a) - 0.1f * r.main_haute.size.y)));
            }
            // The arc points are canvas points already, and mark strokes them under whatever
            // transform is set.
            canvas.set_transform(Transform2D());
            mark(canvas, arc, w, alpha);
        }
    }

    // 9. The shouldered carton.
    if (entry.set == "shoulder")
        _carton(canvas, body, Vec2(-0.5f * cw, -(rest.hem.y - sheet.head_top.y) / h - 0.8f * ch),
                box_wh, team, alpha, w);

    // 10. The held carton, or the floor carton in front.
    if (box == MouseDraw::BOX_CARRY && pose != "toss") {
        // A variant sheet uses a fixed hand place in body units instead of the resting sheet's
        // point.
        const Vec2 wrist = resting ? (rest.main_basse - rest.hem) / h : Vec2(0.25f, -0.3f);
        _carton(canvas, body, Vec2(wrist.x - CARRY_BACK, wrist.y - CARRY_TOP * ch), box_wh, team,
                alpha, w);
        // The hand is drawn after the carton so that it lies in front of it.
        if (r.main_basse.present)
            _pinned(canvas, r.main_basse, scaled(moved(body, wrist), 1.0f / h), white);
    } else if (box == MouseDraw::BOX_DOWN && !seat && pose != "toss" && entry.set.empty()) {
        _carton(canvas, floor, Vec2(DOWN_X, -ch), box_wh, team, alpha, w);
    }

    // 11. The tossed carton.
    const Transform2D head = scaled(moved(sheet_f, sheet.head_top), h / MouseDraw::PX);
    if (pose == "toss" && box != MouseDraw::BOX_NONE) {
        canvas.set_transform(Transform2D());
        // For a toss, g.phase is the continuous time, which keeps the carton's flight from jumping
        // between keys.
        MouseDraw::_draw_tossed_box(canvas, head, center, s, facing, alpha, g.phase, box, team);
    }

    // 12. The pose's prop.
    if (!entry.prop.empty() && entry.prop != "mug" && entry.prop != "crumbs" &&
        entry.prop != "umbrella") {
        MouseDraw::PropAnchors at;
        // Anchors are mapped to the canvas before the identity is set: 40 picture units above the
        // head, then 20 below the eye, or 60 below the head's top on a sheet with no eye point.
        at.over = sheet_f.xform(sheet.head_top + Vec2(0, -40));
        at.eye =
            sheet_f.xform(sheet.has_eye ? sheet.eye + Vec2(0, 20) : sheet.head_top + Vec2(0, 60));
        at.zzz = head;
        canvas.set_transform(Transform2D());
        MouseDraw::_prop(canvas, at, s, entry.prop, TAU * g.phase, alpha, true);
    }
    // The steps above leave various transforms behind, so the caller's is put back here once for
    // all of them.
    canvas.set_transform(base);

    // 13.
    return true;
}
