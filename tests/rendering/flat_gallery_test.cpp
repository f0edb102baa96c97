// Draws the flat look on one page for people to look at, with real GL: every pose in both
// teams and the three carton modes, props mid-cycle, the complete outfits, RAM sticks with
// their bands, the sixteen adversary figures, the handles, the ribbon and the ticks. Saved
// as build/.../flat_gallery.png.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/adventure.h"
#include "platform/draw/canvas.h"
#include "platform/gui/control.h"
#include "platform/testing/test_app.h"
#include "rendering/assets.h"
#include "rendering/metrics.h"
#include "rendering/mouse_draw.h"
#include "ui/ui.h"

namespace {

constexpr int W = 1640;
constexpr int H = 1960;

class Page : public Control {
  public:
    Page(std::function<void(Canvas&)> paint, float scale)
        : _paint(std::move(paint)), _scale(scale) {}

  protected:
    // The page is drawn in window pixels whatever the design scale above it.
    void draw(Canvas& canvas) override {
        canvas.set_transform(Transform2D::scaling(Vec2(1.0f / _scale, 1.0f / _scale)));
        _paint(canvas);
        canvas.reset_transform();
    }

  private:
    std::function<void(Canvas&)> _paint;
    float _scale;
};

void caption(Canvas& c, Vec2 at, const std::string& text, Color color = UI::MUTED, int size = 13) {
    c.string(UI::font("semibold"), at, text, size, color);
}

void picture(Canvas& c, const std::string& name, const Rect2& r, Color tint = Color::white()) {
    if (auto tex = Assets::tex(name)) c.texture_rect(tex, r, tint);
}

void paint(Canvas& c) {
    c.rect(Rect2(0, 0, W, H), UI::PANEL, true, 1, false);
    c.string(UI::font("bold"), Vec2(24, 36), "Korvane · le look plat", 24, UI::INK);

    // Poses: a card per pose, blue over red, carry / down / none left to right.
    const float s = 64;
    const char* modes[] = {"porte", "posé", "sans"};
    for (int i = 0; i < MouseDraw::POSE_COUNT; ++i) {
        const PoseName pose = MouseDraw::POSES[size_t(i)].name;
        const float x0 = 16.0f + float(i % 7) * 230.0f;
        const float y0 = 56.0f + float(i / 7) * 196.0f;
        c.rect(Rect2(x0, y0, 222, 188), i % 2 ? UI::PANEL2 : UI::PANEL2.lightened(0.3f));
        caption(c, Vec2(x0 + 8, y0 + 16), std::string(pose), UI::INK);
        for (int team = 0; team < 2; ++team) {
            for (int mode = 0; mode < 3; ++mode) {
                const Vec2 center(x0 + 30.0f + float(mode) * 70.0f,
                                  y0 + 24.0f + float(team) * 82.0f + s / 2.0f);
                c.rect(Rect2(center.x - 30, center.y + s / 2 - 1, 60, 2), UI::LINE);
                // Mid-cycle; the throw held up in the hands so it stays in its card.
                const float t = pose == "toss" ? 0.15f : 0.5f;
                MouseDraw::draw(c, center, s, team, pose, 1.0f, 1.0f, t, 0.0f, false,
                                MouseDraw::BoxMode(mode));
            }
        }
        if (i == 0)
            for (int mode = 0; mode < 3; ++mode)
                caption(c, Vec2(x0 + 12.0f + float(mode) * 70.0f, y0 + 186), modes[mode]);
    }

    // Outfits, facing both ways, in the carry geometry whatever the pose.
    float y = 1052;
    caption(c, Vec2(16, y), "Tenues complètes", UI::INK, 15);
    const char* outfits[] = {"pompier", "astronaute", "chevalier"};
    const char* poses[] = {"stand", "cheer", "walk", "sit"};
    float x = 40;
    for (const char* outfit : outfits) {
        FigureLook look = FigureLook::object();
        look["tenue"] = outfit;
        for (int k = 0; k < 4; ++k) {
            MouseDraw::draw(c, Vec2(x, y + 80), 100, k % 2, poses[k], k == 3 ? -1.0f : 1.0f, 1.0f,
                            0.5f, 0, false, k == 3 ? MouseDraw::BOX_DOWN : MouseDraw::BOX_CARRY,
                            look);
            x += 110;
        }
        x += 40;
    }

    // RAM sticks: floor cartons and piles with bands, a throw in flight, the icon itself.
    y = 1240;
    caption(c, Vec2(16, y), "Barrettes de RAM", UI::INK, 15);
    MouseDraw::ram = true;
    for (int team = 0; team < 2; ++team) {
        const float bx = 40.0f + float(team) * 300.0f;
        MouseDraw::draw(c, Vec2(bx, y + 70), 90, team, "stand", 1, 1, 0.3f, 0, false,
                        MouseDraw::BOX_DOWN);
        MouseDraw::draw(c, Vec2(bx + 120, y + 70), 90, team, "toss", 1, 1, 0.9f, 0, false,
                        MouseDraw::BOX_DOWN);
        for (int i = 0; i < 5; ++i)
            MouseDraw::draw_box(
                c, Vec2(bx + 200.0f + float(i % 3 - 1) * 18.0f, y + 70 - float(i / 3) * 28.0f), 90,
                -1, 1, team);
    }
    MouseDraw::ram = false;
    picture(c, "objets/barrette-ram", Rect2(640, y + 10, 96, 96));
    picture(c, "objets/barrette-ram", Rect2(740, y - 10, 192, 192));
    MouseDraw::draw_box(c, Vec2(980, y + 70), 90, 1, 1, 0);
    caption(c, Vec2(960, y + 130), "carton-seul");

    // Handles, the lock ribbon, the tape, the ticks and the padlock, on the board's dark.
    c.rect(Rect2(1040, y - 20, 584, 210), UI::BOARD_BG);
    for (int team = 0; team < 2; ++team) {
        for (int k = 0; k < 2; ++k) {
            const float gw = k == 0 ? 30.0f : 60.0f;
            const float cx = 1080.0f + float(team * 2 + k) * 80.0f;
            const float gy = y + 110;
            picture(c, "manche-tige",
                    Rect2(cx - gw * Metrics::SHAFT_RATIO / 2, y, gw * Metrics::SHAFT_RATIO,
                          gy - y - gw * Metrics::GRIP_RATIO / 2 + 1));
            auto grip = Assets::tinted("manche-poignee-gris", UI::team_color(team));
            const Rect2 r(cx - gw / 2, gy - gw * Metrics::GRIP_RATIO / 2, gw,
                          gw * Metrics::GRIP_RATIO);
            if (grip) c.texture_rect(grip, r);
            if (k == 1) picture(c, "croix-ruban", Rect2(cx - gw / 4, gy - gw / 4, gw / 2, gw / 2));
        }
    }
    picture(c, "manche-poignee-bleu", Rect2(1400, y + 10, 60, 48));
    picture(c, "manche-poignee-rouge", Rect2(1470, y + 10, 60, 48));
    picture(c, "ui/ruban", Rect2(1060, y + 150, 96, 23));
    picture(c, "ui/ruban", Rect2(1180, y + 140, 192, 46));
    for (int k = 0; k < 2; ++k) {
        const float r = k == 0 ? 12.0f : 24.0f;
        const Vec2 at(1420.0f + float(k) * 60.0f, y + 120);
        c.circle(at, r, UI::GREEN);
        picture(c, "ui/coche", Rect2(at - Vec2(0.62f * r, 0.62f * r), Vec2(1.24f * r, 1.24f * r)));
    }
    picture(c, "ui/cadenas", Rect2(1540, y + 100, 20, 20));
    picture(c, "ui/cadenas", Rect2(1570, y + 90, 40, 40));

    // The adversaries at two sizes, on cream and on the board.
    y = 1450;
    caption(c, Vec2(16, y), "Adversaires", UI::INK, 15);
    for (size_t i = 0; i < KvAdventure::ADVERSARIES.size(); ++i) {
        const std::string id(KvAdventure::ADVERSARIES[i].id);
        const float ax = 16.0f + float(i) * 101.0f;
        if (i % 2) c.rect(Rect2(ax - 2, y + 10, 100, 154), UI::BOARD_BG);
        picture(c, "adv-" + id, Rect2(ax + 2, y + 12, 96, 144));
        picture(c, "adv-" + id, Rect2(ax + 30, y + 172, 40, 60));
        caption(c, Vec2(ax, y + 250), id.substr(0, 12), UI::MUTED, 11);
    }

    // The props at a large size, through their poses, and a throw in four moments.
    y = 1730;
    caption(c, Vec2(16, y), "Accessoires", UI::INK, 15);
    const char* prop_poses[] = {"dizzy", "cry", "sit", "nap"};
    for (int k = 0; k < 4; ++k) {
        MouseDraw::draw(c, Vec2(110.0f + float(k) * 230.0f, y + 110), 160, k % 2, prop_poses[k], 1,
                        1, 0.5f, 0, false, MouseDraw::BOX_DOWN);
    }
    const float throws[] = {0.06f, 0.3f, 0.485f, 0.94f};
    for (int k = 0; k < 4; ++k)
        MouseDraw::draw(c, Vec2(1030.0f + float(k) * 150.0f, y + 120), 120, 0, "toss", -1, 1,
                        throws[k], 0, false, MouseDraw::BOX_DOWN);
}

} // namespace

TEST(FlatGallery, EveryPoseTeamAndCartonModeWithTheKitPictures) {
    TestApp app(1.0 / 60.0, Vec2(W, H));
    const std::string saved_look = MouseDraw::force_look;
    const int saved_style = MouseDraw::force_style;
    MouseDraw::force_look = "ouvrier";
    MouseDraw::force_style = 0;
    auto page = std::make_unique<Page>(paint, app.tree().viewport().scale);
    page->set_size(app.tree().viewport_size());
    app.root()->add_child(std::move(page));
    app.step();
    const Image img = app.screenshot();
    MouseDraw::force_look = saved_look;
    MouseDraw::force_style = saved_style;
    ASSERT_FALSE(img.is_empty()) << "no headless GL";
    const std::string path = std::string(KV_BINARY_DIR) + "/flat_gallery.png";
    EXPECT_TRUE(img.save_png(path)) << path;
}
