// Draws every key of every pose as a stick figure straight from its channels, and saves the
// page as build/.../pose_sheet.png, so the poses can be judged without any look.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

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
const Color SHARED = Color::hex(0xF6B92B);

// Stick proportions, figure units.
constexpr float HIP_H = 0.309f;
constexpr float THIGH = 0.15f, SHIN = 0.145f, FOOT = 0.07f;
constexpr float TORSO = 0.27f, SHOULDER = 0.24f;
constexpr float UPPER_ARM = 0.13f, FOREARM = 0.12f;
constexpr float HEAD_R = 0.1f;

Vec2 dir(float a) {
    return MouseDraw::_dir(a);
}

// One figure of size s with its feet at `feet`, facing right.
void stick(Canvas& c, Vec2 feet, float s, const PoseFrame& p) {
    const float sq = p[F::SQ];
    const auto at = [&](Vec2 u) { return feet + Vec2(u.x * (1 + sq), u.y * (1 - sq)) * s; };
    const float w = std::max(2.0f, 0.035f * s);
    const Vec2 hip(p[F::X], -HIP_H + p[F::Y]);
    const Vec2 up(std::sin(p[F::LEAN]), -std::cos(p[F::LEAN]));
    const Vec2 neck = hip + up * TORSO;
    const Vec2 shoulder = hip + up * SHOULDER;

    const auto leg = [&](float a, float k, Color col) {
        const Vec2 knee = hip + dir(a) * THIGH;
        const Vec2 ankle = knee + dir(a + k) * SHIN;
        const Vec2 toe = ankle + dir(a + k - 1.5708f) * -FOOT;
        c.polyline({at(hip), at(knee), at(ankle), at(toe)}, col, w, true, LineJoin::ROUND,
                   LineCap::ROUND);
    };
    // Arms are measured on the torso, which is turned by lean.
    const auto arm = [&](float a, float e, Color col) {
        const Vec2 elbow = shoulder + dir(a - p[F::LEAN]) * UPPER_ARM;
        const Vec2 hand = elbow + dir(a + e - p[F::LEAN]) * FOREARM;
        c.polyline({at(shoulder), at(elbow), at(hand)}, col, w, true, LineJoin::ROUND,
                   LineCap::ROUND);
        c.circle(at(hand), w * 0.9f, col);
    };

    leg(p[F::LEG2], p[F::KNEE2], FAR);
    arm(p[F::ARM2], p[F::ELBOW2], FAR);
    c.line(at(hip), at(neck), INK, w * 1.4f, true, LineCap::ROUND);
    leg(p[F::LEG_F], p[F::KNEE_F], NEAR);

    const float tilt = p[F::LEAN] + p[F::HEAD];
    const Vec2 head_up(std::sin(tilt), -std::cos(tilt));
    const Vec2 head_fwd(std::cos(tilt), std::sin(tilt));
    const Vec2 head = neck + head_up * HEAD_R;
    c.circle(at(head), HEAD_R * s, SKIN);
    c.circle(at(head), HEAD_R * s, INK, false, w * 0.7f);

    // Eye: a line when shut, a dot when open, a ringed dot when wide open.
    const Vec2 eye = at(head + head_fwd * 0.055f + head_up * 0.02f);
    const float open = p[F::EYE];
    if (open < 0.2f) {
        c.line(eye - head_fwd * (0.022f * s), eye + head_fwd * (0.022f * s), INK, w * 0.6f);
    } else {
        const float r = 0.016f * s * std::clamp(open, 0.3f, 1.5f);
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

    arm(p[F::ARM], p[F::ELBOW], NEAR);
}

std::string attributes(const PoseEntry& e) {
    std::string out;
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

TEST_F(PoseSheet, EveryKeyOfEveryPoseAsAStickFigure) {
    const auto font = font_file("Inter-Regular.ttf");
    const auto bold = font_file("Inter-Bold.ttf");
    const PoseKeys& keys = MouseDraw::_keys();

    constexpr float S = 96, CELL_W = 104, CELL_H = 150, LABEL_W = 116;
    constexpr int COLUMNS = 2, MAX_KEYS = 10;
    const int rows = (MouseDraw::POSE_COUNT + COLUMNS - 1) / COLUMNS;
    const float col_w = LABEL_W + MAX_KEYS * CELL_W + 20;
    const int W = int(COLUMNS * col_w + 20), H = int(rows * CELL_H + 70);

    Canvas c;
    c.rect(Rect2(0, 0, float(W), float(H)), PAPER, true, 1, false);
    c.string(bold, Vec2(20, 36),
             "Poses: every key, near side blue, far side dark; gold frame = "
             "a shared key frame",
             20, INK);
    for (int i = 0; i < MouseDraw::POSE_COUNT; ++i) {
        const PoseEntry& e = MouseDraw::POSES[size_t(i)];
        const float x0 = 20 + float(i / rows) * col_w;
        const float y0 = 56 + float(i % rows) * CELL_H;
        c.string(bold, Vec2(x0, y0 + 24), std::string(e.name), 16, INK);
        c.string(font, Vec2(x0, y0 + 44), std::to_string(e.keys.size()) + " keys", 12, INK);
        c.string(font, Vec2(x0, y0 + 62), attributes(e), 11, INK);
        const auto frames = keys.of(i);
        for (size_t k = 0; k < frames.size(); ++k) {
            const float cx = x0 + LABEL_W + float(k) * CELL_W;
            const bool shared = std::count_if(e.keys.begin(), e.keys.end(), [&](PoseKey o) {
                                    return !o.empty() && o.data() == e.keys[k].data();
                                }) > 1;
            c.rect(Rect2(cx + 2, y0 + 2, CELL_W - 4, CELL_H - 8), shared ? SHARED : FLOOR, false,
                   shared ? 2.0f : 1.0f);
            const Vec2 feet(cx + CELL_W * 0.45f, y0 + CELL_H - 22);
            c.line(Vec2(cx + 6, feet.y), Vec2(cx + CELL_W - 6, feet.y), FLOOR, 2);
            stick(c, feet, S, frames[k]);
            char phase[16];
            std::snprintf(phase, sizeof phase, "%zu  t %.2f", k,
                          frames.size() > 1 ? float(k) / float(frames.size() - 1) : 0.0f);
            c.string(font, Vec2(cx + 8, y0 + CELL_H - 8), phase, 10, INK);
        }
    }

    const Image page = render(c, W, H, PAPER);
    ASSERT_FALSE(page.is_empty());
    const std::string path = std::string(KV_BINARY_DIR) + "/pose_sheet.png";
    ASSERT_TRUE(page.save_png(path)) << path;
}
