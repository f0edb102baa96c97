// Draws every key of every pose as a stick figure straight from its channels, and saves the
// page as build/.../pose_sheet.png, so the poses can be judged without any look.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "rendering/mouse_draw.h"
#include "tests/platform/render_support.h"

namespace {

using F = PoseFrame;

const Color PAPER = Color::hex(0xFFF8EC);
const Color INK = Color::hex(0x3B2A1E);
const Color NEAR = Color::hex(0x3B5BDB);
const Color FAR = Color::hex(0x3B5BDB).darkened(0.45f);
const Color SKIN = Color::hex(0xFFE2C2);
const Color FLOOR = Color::hex(0xE0C49A);
// Frames a key that the pose uses more than once.
const Color SHARED = Color::hex(0xF6B92B);

// Stick proportions, figure units.
constexpr float THIGH = 0.15f, SHIN = 0.145f, FOOT = 0.07f;
// The shoulder lies 0.03 below the top of the torso, so the arms start under the neck and not at
// it.
constexpr float TORSO = 0.27f, SHOULDER = 0.24f;
constexpr float UPPER_ARM = 0.13f, FOREARM = 0.12f;
constexpr float HEAD_R = 0.1f;

// Takes the angle convention from the drawing code itself, so the sheet cannot drift away from how
// the looks read the channels.
Vec2 dir(float a) {
    return MouseDraw::_dir(a);
}

// The floor carton a seat pose sits on, in front of the feet.
void carton(Canvas& c, Vec2 feet, float s) {
    const Vec2 box = MouseDraw::box_size() * s;
    const Rect2 r(feet.x + MouseDraw::BOX_X * s, feet.y - box.y, box.x, box.y);
    c.rect(r, Color::hex(0xC99A5B));
    c.rect(r, INK, false, std::max(1.5f, 0.02f * s));
}

// One figure of size s with its feet at `feet`, facing right.
void stick(Canvas& c, Vec2 feet, float s, const PoseFrame& p, bool seat) {
    // Squash widens and flattens by the same amount: the 0.36 of land's first crouch gives 1.36
    // times the width and 0.64 times the height.
    const float sq = p[F::SQ];
    // Maps figure units to the page. The scaling is about the feet, so a squashed figure stays on
    // the floor line.
    const auto at = [&](Vec2 u) { return feet + Vec2(u.x * (1 + sq), u.y * (1 - sq)) * s; };
    const float w = std::max(2.0f, 0.035f * s);
    // The flat figure's hips, so a seated figure lands on its carton as there.
    const Vec2 hip = MouseDraw::HIP + Vec2(p[F::X], p[F::Y]);
    // The page's y grows downwards, hence the minus: no lean points straight up, and a positive
    // lean tips towards the right, where the figure faces.
    const Vec2 up(std::sin(p[F::LEAN]), -std::cos(p[F::LEAN]));
    const Vec2 neck = hip + up * TORSO;
    const Vec2 shoulder = hip + up * SHOULDER;

    const auto leg = [&](float a, float k, Color col) {
        const Vec2 knee = hip + dir(a) * THIGH;
        const Vec2 ankle = knee + dir(a + k) * SHIN;
        // A quarter turn from the shin's angle keeps the foot square to the shin however the leg
        // swings.
        const Vec2 toe = ankle + dir(a + k - 1.5708f) * -FOOT;
        c.polyline({at(hip), at(knee), at(ankle), at(toe)}, col, w, true, LineJoin::ROUND,
                   LineCap::ROUND);
    };
    // Arms are measured on the torso, which is turned by lean.
    const auto arm = [&](float a, float e, Color col) {
        const Vec2 elbow = shoulder + dir(a - p[F::LEAN]) * UPPER_ARM;
        // The elbow adds to the upper arm's angle, as the knee does to the thigh's. At rest the
        // forearm is at 0.35 + 1.15 = 1.5.
        const Vec2 hand = elbow + dir(a + e - p[F::LEAN]) * FOREARM;
        c.polyline({at(shoulder), at(elbow), at(hand)}, col, w, true, LineJoin::ROUND,
                   LineCap::ROUND);
        c.circle(at(hand), w * 0.9f, col);
    };

    // The order of drawing is the depth: carton, far limbs, torso, near leg, head, and the near
    // arm last.
    if (seat) carton(c, feet, s);
    leg(p[F::LEG2], p[F::KNEE2], FAR);
    arm(p[F::ARM2], p[F::ELBOW2], FAR);
    c.line(at(hip), at(neck), INK, w * 1.4f, true, LineCap::ROUND);
    leg(p[F::LEG_F], p[F::KNEE_F], NEAR);

    const float tilt = p[F::LEAN] + p[F::HEAD];
    const Vec2 head_up(std::sin(tilt), -std::cos(tilt));
    const Vec2 head_fwd(std::cos(tilt), std::sin(tilt));
    const Vec2 head = neck + head_up * HEAD_R;
    // Only the centre goes through the squash, so the head keeps its round shape in a crouch.
    c.circle(at(head), HEAD_R * s, SKIN);
    c.circle(at(head), HEAD_R * s, INK, false, w * 0.7f);

    // Eye: a line when shut, a dot when open, a ringed dot when wide open.
    const Vec2 eye = at(head + head_fwd * 0.055f + head_up * 0.02f);
    const float open = p[F::EYE];
    if (open < 0.2f) {
        c.line(eye - head_fwd * (0.022f * s), eye + head_fwd * (0.022f * s), INK, w * 0.6f);
    } else {
        const float r = 0.016f * s * std::clamp(open, 0.3f, 1.5f);
        // The white disc comes first so that the dot lands on top of it.
        if (open > 1.2f) c.circle(eye, r * 1.6f, Color::white());
        c.circle(eye, r, INK);
    }
    // Mouth: a dash when shut, an opening that grows with the channel.
    const Vec2 mouth = at(head + head_fwd * 0.06f - head_up * 0.045f);
    const float m = p[F::MOUTH];
    if (m < 0.05f) {
        c.line(mouth - head_fwd * (0.018f * s), mouth + head_fwd * (0.018f * s), INK, w * 0.5f);
    } else {
        c.circle(mouth, (0.008f + 0.022f * m) * s, Color::hex(0x8A2B1E));
    }

    // Drawn after the face, so a hand raised to the head covers it.
    arm(p[F::ARM], p[F::ELBOW], NEAR);
}

// A stand-in for the ghost look beside each key: only the key's squash, lift, shift, lean and
// legs shape a sheet with two boots, as the ghost takes them, and its eyes show the eye state.
void ghost(Canvas& c, Vec2 feet, float s, std::string_view pose, const PoseFrame& p) {
    // These poses ignore the squash of their keys; stand ignores the lift as well.
    const bool resting = pose == "stand" || pose == "sit" || pose == "think" || pose == "look_up" ||
                         pose == "point" || pose == "shrug" || pose == "tap_foot" ||
                         std::find(MouseDraw::HALL_POSES.begin(), MouseDraw::HALL_POSES.end(),
                                   pose) != MouseDraw::HALL_POSES.end();
    // Lift is positive upwards, the reverse of the y channel. A seat pose gets no shift from its
    // keys, because the ghost goes to the carton in one step further down.
    float lift = -p[F::Y], dx = MouseDraw::is_seat(pose) ? 0.0f : p[F::X];
    float sx = 1 + p[F::SQ], sy = 1 - p[F::SQ];
    // The ghost takes less than half of the lean, and no more than a quarter: nap's 0.64 would
    // give 0.288 and is held at 0.25.
    float lean = std::clamp(0.45f * p[F::LEAN], -0.25f, 0.25f), skew = 0.0f;
    if (pose == "walk") {
        lean = 0.07f;
        skew = -0.14f;
    } else if (pose == "fall") {
        sx = 0.95f;
        sy = 1.1f;
    } else if (resting) {
        sx = sy = 1;
        if (pose == "stand") lift = 0;
    }
    // Gives the boot's x, y and tilt from the leg alone. For the near leg of walk's first key, leg
    // 0.6 and knee -0.1, x moves from 0.06 to about 0.128, the boot rises about 0.011 and the tilt
    // is -0.21.
    const auto boot = [](float x0, float leg, float knee) {
        return std::array<float, 3>{
            x0 + std::clamp(0.12f * std::sin(leg), -0.11f, 0.13f),
            -std::clamp(0.05f * (1 - std::cos(leg)) - 0.02f * std::min(knee, 0.0f), 0.0f, 0.08f),
            std::clamp(-0.35f * leg, -0.5f, 0.4f)};
    };
    constexpr float HEM_UP = 0.1f;
    const Vec2 box = MouseDraw::box_size();
    if (MouseDraw::is_seat(pose)) {
        carton(c, feet, s);
        // Splits sit into standing and seated: keys 1 to 8 have x at 0.26 or more, while the two
        // ends are at 0.
        if (p[F::X] > 0.2f) {
            dx = MouseDraw::BOX_X + 0.5f * box.x;
            // The hem hangs HEM_UP above the origin, so taking off 0.8 of that leaves it 0.02
            // above the carton's top.
            lift = box.y - 0.8f * HEM_UP;
        }
    }
    const Vec2 origin = feet + Vec2(dx * s, -lift * s);
    const auto pose_at = [&](Vec2 u) { return origin + Vec2(u.x * sx, u.y * sy) * s; };
    const Vec2 ax(std::cos(lean), std::sin(lean));
    // Skew enters this axis and not the other, so the walking sheet is sheared while its hem keeps
    // the angle of the lean.
    const Vec2 ay(-std::sin(lean + skew), std::cos(lean + skew));
    const auto body_at = [&](Vec2 u) { return pose_at(Vec2(0, -HEM_UP) + ax * u.x + ay * u.y); };

    const Color cloth = Color::hex(0xF2EEE6), ink = INK;
    // Boots go down before the cloth, the far one first, so the sheet hides whatever reaches above
    // its hem.
    for (const auto& b :
         {boot(-0.07f, p[F::LEG2], p[F::KNEE2]), boot(0.06f, p[F::LEG_F], p[F::KNEE_F])}) {
        const Vec2 at = pose_at(Vec2(b[0], b[1]));
        const Vec2 toe = Vec2(std::cos(b[2]), std::sin(b[2])) * (0.07f * s);
        c.line(at - toe * 0.4f, at + toe, ink, 0.06f * s, true, LineCap::ROUND);
    }
    std::vector<Vec2> outline;
    // A half circle from the left side over the top at -0.78 to the right side. The hem below then
    // runs back from right to left, so the points make one loop.
    for (int i = 0; i <= 16; ++i) {
        const float a = 3.14159265f * float(i) / 16.0f;
        outline.push_back(body_at(Vec2(-0.28f * std::cos(a), -0.5f - 0.28f * std::sin(a))));
    }
    for (int i = 0; i <= 12; ++i) {
        const float x = 0.28f - 0.56f * float(i) / 12.0f;
        // 0.785 is about a quarter of pi, so the wave touches zero at points 0, 4, 8 and 12 and
        // the hem gets three scallops.
        outline.push_back(body_at(Vec2(x, -0.03f * std::abs(std::sin(float(i) * 0.785f)))));
    }
    c.polygon(outline, cloth);
    c.polyline(outline, ink, std::max(1.5f, 0.03f * s), true, LineJoin::ROUND, LineCap::ROUND,
               true);
    const float eye = p[F::EYE];
    for (float ex : {0.02f, 0.15f}) {
        const Vec2 at = body_at(Vec2(ex, -0.55f - 0.15f * p[F::HEAD]));
        if (eye < 0.2f) {
            c.line(at - Vec2(0.03f, 0) * s, at + Vec2(0.03f, 0) * s, ink, 0.025f * s);
        } else {
            const float r = (eye > 1.2f ? 0.05f : 0.035f) * s;
            c.circle(at, r, ink);
            if (eye > 1.2f) c.circle(at - Vec2(0.012f, 0.015f) * s, r * 0.35f, Color::white());
        }
    }
}

std::string attributes(const PoseEntry& e) {
    std::string out;
    // Naming the type of the first pair is enough for the list; the others are converted to it.
    // Empty attributes are skipped, so lean_pile reads: hands poing, set pile.
    for (auto [k, v] : {std::pair<const char*, std::string_view>{"prop", e.prop},
                        {"piece", e.piece},
                        {"hands", e.hands},
                        {"set", e.set}}) {
        if (v.empty()) continue;
        out += std::string(out.empty() ? "" : ", ") + k + " " + std::string(v);
    }
    return out;
}

} // namespace

using PoseSheet = GpuTest;

// Lays out one row of cells for each pose and draws each key twice, as a stick figure and as the
// ghost. The test itself checks that the page rendered and was saved; judging the poses is left to
// whoever opens the picture.
TEST_F(PoseSheet, EveryKeyOfEveryPoseAsAStickFigure) {
    const auto font = font_file("Inter-Regular.ttf");
    const auto bold = font_file("Inter-Bold.ttf");
    const PoseKeys& keys = MouseDraw::_keys();

    constexpr float S = 96, GHOST_S = 62, CELL_W = 180, CELL_H = 150, LABEL_W = 116;
    // Ten keys is the length of sit, the longest pose. A longer one would run into the next column
    // unless this grows with it.
    constexpr int COLUMNS = 2, MAX_KEYS = 10;
    // Rounds up, so that an odd count keeps its last pose: 35 poses in two columns need 18 rows.
    const int rows = (MouseDraw::POSE_COUNT + COLUMNS - 1) / COLUMNS;
    const float col_w = LABEL_W + MAX_KEYS * CELL_W + 20;
    const int W = int(COLUMNS * col_w + 20), H = int(rows * CELL_H + 70);

    Canvas c;
    c.rect(Rect2(0, 0, float(W), float(H)), PAPER, true, 1, false);
    c.string(bold, Vec2(20, 36),
             "Poses: every key as a stick figure (near side blue, far side dark) and as the ghost "
             "takes it; gold frame: a shared key frame; seats on a floor carton",
             20, INK);
    for (int i = 0; i < MouseDraw::POSE_COUNT; ++i) {
        const PoseEntry& e = MouseDraw::POSES[size_t(i)];
        // Fills the page column by column: pose 17 ends the first column and pose 18 starts the
        // second.
        const float x0 = 20 + float(i / rows) * col_w;
        const float y0 = 56 + float(i % rows) * CELL_H;
        c.string(bold, Vec2(x0, y0 + 24), std::string(e.name), 16, INK);
        c.string(font, Vec2(x0, y0 + 44), std::to_string(e.keys.size()) + " keys", 12, INK);
        c.string(font, Vec2(x0, y0 + 62), attributes(e), 11, INK);
        const auto frames = keys.of(i);
        for (size_t k = 0; k < frames.size(); ++k) {
            const float cx = x0 + LABEL_W + float(k) * CELL_W;
            // Compares where the key data lives, not its values, so two keys typed out separately
            // with equal numbers are not marked. The count includes the key itself, hence more
            // than 1. Empty keys are left out, as they simply mean rest.
            const bool shared = std::count_if(e.keys.begin(), e.keys.end(), [&](PoseKey o) {
                                    return !o.empty() && o.data() == e.keys[k].data();
                                }) > 1;
            c.rect(Rect2(cx + 2, y0 + 2, CELL_W - 4, CELL_H - 8), shared ? SHARED : FLOOR, false,
                   shared ? 2.0f : 1.0f);
            const Vec2 feet(cx + CELL_W * 0.32f, y0 + CELL_H - 22);
            c.line(Vec2(cx + 6, feet.y), Vec2(cx + CELL_W - 6, feet.y), FLOOR, 2);
            stick(c, feet, S, frames[k], MouseDraw::is_seat(e.name));
            ghost(c, feet + Vec2(CELL_W * 0.48f, 0), GHOST_S, e.name, frames[k]);
            char phase[16];
            // Keys are spread evenly over 0 to 1, so key 2 of 10 is at 0.22. A single key would
            // divide by zero and is given 0.
            std::snprintf(phase, sizeof phase, "%zu  t %.2f", k,
                          frames.size() > 1 ? float(k) / float(frames.size() - 1) : 0.0f);
            c.string(font, Vec2(cx + 8, y0 + CELL_H - 8), phase, 10, INK);
        }
    }

    const Image page = render(c, W, H, PAPER);
    // Stops here on an empty page, so that no blank picture is written.
    ASSERT_FALSE(page.is_empty());
    const std::string path = std::string(KV_BINARY_DIR) + "/pose_sheet.png";
    ASSERT_TRUE(page.save_png(path)) << path;
}
