// The figure gallery: every figure of the ghost look drawn from the packaged rig on real GL,
// and every pose in the three looks side by side, written to build/default/figure_gallery.png
// for people to look at.
#include <gtest/gtest.h>

#include <string>

#include "core/adventure.h"
#include "core/recruits.h"
#include "core/skins.h"
#include "platform/device/files.h"
#include "platform/draw/canvas.h"
#include "platform/draw/renderer.h"
#include "platform/testing/headless_gpu.h"
#include "platform/text/font.h"
#include "rendering/assets.h"
#include "rendering/ghost_pieces.h"
#include "rendering/mouse_draw.h"
#include "rendering/puppet_draw.h"

namespace {

// BOARD and PANEL are the two backgrounds. PANEL is also the ink for text on the board, and
// CREAM_INK the ink for text on PANEL.
const Color BOARD = Color::hex(0x2C3446);
const Color PANEL = Color::hex(0xFFF3DF);
const Color CREAM_INK = Color::hex(0x3B2A1E);

// Helpers that place things in page coordinates on one tall canvas. Each resets the transform
// first, so what was drawn before cannot shift it.
class FigureGallery : public ::testing::Test {
  protected:
    void SetUp() override {
        // The data root is set before the resets, so that what is loaded afterwards comes from the
        // source tree.
        Files::set_data_root(KV_SOURCE_DIR);
        Assets::reset();
        GhostPieces::reset();
        font = Font::fallback();
    }
    // The ghost's state is static and would otherwise carry over into later tests of the same
    // process.
    void TearDown() override { GhostPieces::reset(); }

    void label(Canvas& c, Vec2 at, const std::string& text, Color color, int size = 13) {
        c.reset_transform();
        c.string(font, at, text, size, color);
    }
    // Must come before the figures of its section, since the rectangle fills the full page width
    // and would cover them.
    void band(Canvas& c, float y, float h, Color color, const std::string& title, Color ink) {
        c.reset_transform();
        c.rect(Rect2(0, y, W, h), color);
        label(c, Vec2(12, y + 20), title, ink, 16);
    }
    // One figure with its floor line.
    void figure(Canvas& c, Vec2 feet, float s, int team, PoseName pose, float t,
                MouseDraw::BoxMode box, const FigureLook& look, bool board, bool blink = false) {
        c.reset_transform();
        c.line(feet + Vec2(-0.45f * s, 0), feet + Vec2(0.45f * s, 0),
               board ? Color(1, 1, 1, 0.18f) : Color(0.23f, 0.16f, 0.12f, 0.25f), 2);
        // The ghost is placed by its centre, half a height above the feet: with s = 92 that is 46
        // px above the floor line.
        const bool drawn = GhostPieces::draw(c, feet - Vec2(0, 0.5f * s), s, team, pose, 1.0f, 1.0f,
                                             t, 0.0f, blink, box, look, board);
        // Expected rather than asserted, so one failing pose is named and the rest of the sheet is
        // still drawn.
        EXPECT_TRUE(drawn) << pose;
    }

    // The page width is fixed; its height is the sum of the bands.
    static constexpr float W = 2400;
    std::shared_ptr<Font> font;
};

// Builds the whole sheet on one canvas, band after band. Each block paints its background at y,
// draws over it and then adds its own height to y, so a block can be added or moved without
// touching the others. The picture gets its size only when it is rendered at the end.
TEST_F(FigureGallery, EveryFigureOfTheGhostLook) {
    Renderer* renderer = HeadlessGpu::renderer();
    // Asserted, because without a context or the ghost's pieces there is nothing to draw the sheet
    // with.
    ASSERT_TRUE(renderer) << "no headless GL context";
    ASSERT_TRUE(GhostPieces::whole()) << "the packaged rig has no ghost";
    Canvas c;
    float y = 0;
    const std::vector<PoseName> poses = MouseDraw::pose_names();
    const FigureLook none = Json::object();

    // Every pose, blue and red, on the board (carrying) and in menus (carton down).
    for (int board = 1; board >= 0; board--) {
        const float s = 92, step = 128, row = 150;
        const Color bg = board ? BOARD : PANEL, ink = board ? PANEL : CREAM_INK;
        // Rounded up so that an odd count still fits in two rows: 31 poses give 16 columns, with
        // pose 15 ending the first row and pose 16 starting the second.
        const size_t half = (poses.size() + 1) / 2;
        // Four rows, two for each team, plus 40 px for the title and the last labels: 640 px.
        const float h = 4 * row + 40;
        band(c, y, h, bg,
             board ? "Poses on the board (carrying), blue then red"
                   : "Poses in menus (carton down), blue then red",
             ink);
        for (size_t i = 0; i < poses.size(); i++) {
            const float x = 60 + float(i % half) * step;
            for (int team = 0; team < 2; team++) {
                // Blue takes rows 0 and 1, red rows 2 and 3. The lowest floor is at y + 140 + 3 *
                // 150 = y + 590, which leaves room for its label inside the band.
                const float base_y = y + 140 + float(team * 2 + int(i / half)) * row;
                figure(c, Vec2(x, base_y), s, team, poses[i], 0.3f,
                       board ? MouseDraw::BOX_CARRY : MouseDraw::BOX_DOWN, none, board == 1);
                label(c, Vec2(x - 24, base_y + 16), std::string(poses[i]), ink, 10);
            }
        }
        y += h;
    }

    // At the board's own size (a 42 px figure) and twice that, as a phone shows them.
    {
        const float h = 200;
        band(c, y, h, BOARD, "At board size (42 px) and 2x", PANEL);
        const char* skins[] = {"uni", "pois", "etoile", "os", "dore", "ouvrier", "livreur"};
        const PoseName at_size[] = {"stand", "walk", "fall", "land", "cheer", "sad"};
        float x = 40;
        // Both sizes share one row: 14 figures at 52.5 px, a gap of 30 and 14 figures at 105 px
        // end at x = 2275, inside the page width.
        for (float s : {42.0f, 84.0f}) {
            for (size_t i = 0; i < std::size(skins); i++) {
                FigureLook look = Json::object();
                look["skin"] = skins[i];
                // Seven skins share six poses, so the seventh, livreur, stands like the first.
                const PoseName pose = at_size[i % std::size(at_size)];
                for (int team = 0; team < 2; team++) {
                    figure(c, Vec2(x, y + 60 + (s > 50 ? 110 : 40) + float(team) * 0), s, team,
                           pose, 0.3f, MouseDraw::BOX_CARRY, look, true);
                    x += s * 1.25f;
                }
            }
            x += 30;
        }
        y += h;
    }

    // Every skin, blue and red, standing in a menu.
    {
        const std::vector<SkinRecord> skins = GhostPieces::shown_skins();
        // With 84 px for each skin, the 28th is centred at x = 2328 and a 29th would be at 2412,
        // past the right edge. A longer list needs a smaller step or a second row.
        const float s = 120, step = 84, h = 2 * 150 + 40;
        band(c, y, h, PANEL, "Every skin standing, blue and red", CREAM_INK);
        for (size_t i = 0; i < skins.size(); i++) {
            const float x = 60 + float(i) * step;
            FigureLook look = Json::object();
            look["skin"] = skins[i].id();
            for (int team = 0; team < 2; team++)
                figure(c, Vec2(x, y + 170 + float(team) * 150), s, team, "stand", 0.1f,
                       MouseDraw::BOX_NONE, look, false);
            // Cut to ten characters to keep to its column: "ouvriere-dore" is shown as
            // "ouvriere-d".
            label(c, Vec2(x - 30, y + h - 6), skins[i].id().substr(0, 10), CREAM_INK, 10);
        }
        y += h;
    }

    // Eye states and shapes, large, on the board and in a menu.
    {
        const float s = 190, h = 2 * 250 + 30;
        band(c, y, h, BOARD,
             "Eyes: open, blink, asleep, astonished, wink; shapes ronds, "
             "endormis, faches, toutronds; board (top) and menu (bottom)",
             PANEL);
        c.reset_transform();
        // The band was painted in the board colour; this covers its lower part with the menu
        // colour and ends exactly at the band's height, 270 + 260 = 530.
        c.rect(Rect2(0, y + 270, W, 260), PANEL);
        struct Eyes {
            const char* skin;
            PoseName pose;
            float t;
            bool blink;
            bool wink;
            const char* what;
        };
        // The first five rows keep the same skin so that only the state of the eyes differs; the
        // others change the skin to show its eye shape. The two etoile rows differ only in time.
        const Eyes eyes[] = {
            {"uni", "stand", 0.1f, false, false, "ouverts"},
            {"uni", "stand", 0.1f, true, false, "cligne"},
            {"uni", "nap", 0.5f, true, false, "dort"},
            {"uni", "scared", 0.5f, false, false, "etonne"},
            {"uni", "stand", 0.1f, false, true, "clin"},
            {"raye", "stand", 0.1f, false, false, "endormis"},
            {"os", "stand", 0.1f, false, false, "faches"},
            {"etoile", "stand", 0.1f, false, false, "toutronds"},
            {"etoile", "stand", 0.6f, false, false, "toutronds up"},
            {"dore", "look_up", 0.5f, false, false, "dore up"},
        };
        for (int board = 1; board >= 0; board--)
            for (size_t i = 0; i < std::size(eyes); i++) {
                const float x = 130 + float(i) * 225;
                FigureLook look = Json::object();
                look["skin"] = eyes[i].skin;
                // A wink is not an argument of draw. It goes through the static gesture_fx, which
                // has to be set before the figure is drawn.
                if (eyes[i].wink) GhostPieces::gesture_fx = GestureFx{}.with(GestureFx::WINK);
                figure(c, Vec2(x, y + (board ? 240 : 500)), s, int(i % 2), eyes[i].pose, eyes[i].t,
                       MouseDraw::BOX_NONE, look, board == 1, eyes[i].blink);
                // Cleared straight after the figure, or the following ones would wink too.
                GhostPieces::gesture_fx = GestureFx{};
                label(c, Vec2(x - 40, y + (board ? 262 : 522)), eyes[i].what,
                      board ? PANEL : CREAM_INK, 12);
            }
        y += h;
    }

    // Mini bodies, guests and recruits: standing, falling, landing, blue and red.
    {
        std::vector<std::pair<std::string, FigureLook>> looks;
        for (const char* skin :
             {"ouvrier", "ouvrier-pois", "ouvriere", "ouvriere-dore", "livreur", "mascotte"}) {
            FigureLook look = Json::object();
            look["skin"] = skin;
            looks.emplace_back(skin, look);
        }
        // Recruits are dressed over an empty look, so what shows comes from their own record and
        // not from a base outfit.
        for (const RecruitRecord& r : KvRecruits::all())
            looks.emplace_back(r.id(), MouseDraw::recruit_cosm(Json::object(), r.id()));
        const float s = 110, step = 58, row = 140, h = 4 * row + 40;
        band(c, y, h, PANEL, "Mini figures, guests and recruits: stand, fall, land; blue then red",
             CREAM_INK);
        const size_t half = (looks.size() + 1) / 2;
        for (size_t i = 0; i < looks.size(); i++) {
            // Each look takes three steps of 58 px, one for each pose, and a gap of 36: 210 px
            // from one look to the next.
            const float x = 50 + float(i % half) * (3 * step + 36);
            for (int team = 0; team < 2; team++) {
                const float floor_y = y + 150 + float(team * 2 + int(i / half)) * row;
                int k = 0;
                for (PoseName pose : {PoseName("stand"), PoseName("fall"), PoseName("land")})
                    figure(c, Vec2(x + float(k++) * step, floor_y), s, team, pose,
                           pose == "land" ? 0.3f : 0.2f, MouseDraw::BOX_NONE, looks[i].second,
                           false);
                label(c, Vec2(x - 20, floor_y + 16), looks[i].first, CREAM_INK, 11);
            }
        }
        y += h;
    }

    // The sixteen adversaries.
    {
        const float h = 260;
        band(c, y, h, BOARD, "Adversaries", PANEL);
        // The sixteenth is centred at 80 + 15 * 145 = 2255. One more would sit at 2400, right on
        // the page edge.
        for (size_t i = 0; i < KvAdventure::ADVERSARIES.size(); i++) {
            const std::string id(KvAdventure::ADVERSARIES[i].id);
            const float x = 80 + float(i) * 145;
            c.reset_transform();
            EXPECT_TRUE(GhostPieces::draw_adv(c, Vec2(x, y + 225), 180, id, i % 2 ? -1.0f : 1.0f))
                << id;
            label(c, Vec2(x - 50, y + h - 8), id, PANEL, 11);
        }
        y += h;
    }

    // Each gesture step by step, as the menu mascot shapes it.
    {
        const float s = 130, h = 250;
        band(c, y, h, PANEL, "Gestures, step by step", CREAM_INK);
        float x = 80;
        // Gestures have different numbers of steps, so x moves on with each step drawn and adds a
        // wider gap after each gesture.
        for (const Gesture& g : MouseDraw::GESTURES) {
            label(c, Vec2(x - 40, y + h - 8), std::string(g.name), CREAM_INK, 12);
            for (const GestureStep& step : g.steps) {
                const Vec2 feet(x, y + 210);
                GhostPieces::gesture_fx = step.effects;
                c.reset_transform();
                // Drawn before the step's transform is set, so the floor stays flat and in place
                // and the lift, shift and turn can be judged against it.
                c.line(feet + Vec2(-0.4f * s, 0), feet + Vec2(0.4f * s, 0),
                       Color(0.23f, 0.16f, 0.12f, 0.25f), 2);
                // Applied from right to left: squash, then turn, then move to the feet. A squash
                // of 0.1 makes the figure 1.1 times as wide and 0.9 times as high. The lift is
                // negated because y grows downwards.
                const Transform2D shape =
                    Transform2D::translation(feet + Vec2(step.dx * s, -step.lift * s)) *
                    Transform2D::rotation(step.turn) *
                    Transform2D::scaling(Vec2(1 + step.squash, 1 - step.squash));
                // figure() would reset this transform, so the ghost is drawn directly here.
                c.set_transform(shape);
                // Centred half a height above the origin, which puts the feet on it: the figure
                // squashes and turns about its feet, not its middle.
                EXPECT_TRUE(GhostPieces::draw(c, Vec2(0, -0.5f * s), s, 0, step.pose, 1.0f, 1.0f,
                                              step.t, 0.0f, step.blink, MouseDraw::BOX_NONE, none,
                                              false));
                GhostPieces::gesture_fx = GestureFx{};
                x += 92;
            }
            x += 40;
        }
        y += h;
    }

    // Every pose in the three looks side by side: ghost, puppet, flat; blue above red.
    {
        const float s = 74, fig = 96, cell = 3 * fig + 40, row = 2 * 100 + 44;
        // A cell is 3 * 96 + 40 = 328 px wide, so seven fit in the 2360 px available. The row
        // count is rounded up: 15 poses take three rows.
        const int per_row = int((W - 40) / cell);
        const int rows = (int(poses.size()) + per_row - 1) / per_row;
        const float h = float(rows) * row + 40;
        band(c, y, h, BOARD, "Every pose in the three looks: ghost, puppet, flat; blue above red",
             PANEL);
        // Checked up front because the puppet's draw calls below are not checked themselves.
        ASSERT_TRUE(PuppetDraw::whole());
        for (size_t i = 0; i < poses.size(); i++) {
            const float x0 = 50 + float(int(i) % per_row) * cell;
            const float y0 = y + 40 + float(int(i) / per_row) * row;
            for (int team = 0; team < 2; team++) {
                const float feet_y = y0 + 95 + float(team) * 100;
                for (int look = 0; look < 3; look++) {
                    const Vec2 feet(x0 + float(look) * fig, feet_y);
                    const Vec2 center = feet - Vec2(0, 0.5f * s);
                    c.reset_transform();
                    c.line(feet + Vec2(-0.4f * s, 0), feet + Vec2(0.4f * s, 0),
                           Color(1, 1, 1, 0.18f), 2);
                    // The three looks get the same centre, size, pose, time and box, so any
                    // difference between neighbours comes from the look itself.
                    if (look == 0)
                        EXPECT_TRUE(GhostPieces::draw(c, center, s, team, poses[i], 1.0f, 1.0f,
                                                      0.3f, 0.0f, false, MouseDraw::BOX_CARRY, none,
                                                      true));
                    else if (look == 1)
                        PuppetDraw::draw(c, center, s, team, poses[i], 1.0f, 1.0f, 0.3f, false,
                                         MouseDraw::BOX_CARRY, "", PuppetDraw::CHIBI);
                    else
                        MouseDraw::_draw_flat(c, center, s, team, poses[i], 1.0f, 1.0f, 0.3f,
                                              MouseDraw::BOX_CARRY, none);
                }
            }
            label(c, Vec2(x0 - 20, y0 + row - 22), std::string(poses[i]), PANEL, 11);
        }
        y += h;
    }

    // By now y is the height of all the bands together, which makes it the height of the picture.
    Image img = HeadlessGpu::render(c, int(W), int(y), Color::white());
    ASSERT_FALSE(img.is_empty());
    // No reference picture is compared. The test proves that the pieces draw and that the file is
    // written; judging the result is left to people.
    const std::string path = std::string(KV_BINARY_DIR) + "/figure_gallery.png";
    EXPECT_TRUE(img.save_png(path)) << path;
}

} // namespace
