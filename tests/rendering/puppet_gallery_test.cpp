// The puppet gallery: the puppet look drawn from the packaged rig on real GL, written to
// build/default/puppet_gallery.png for people to look at: every pose in both teams, the
// reference build, the female body with each hair, faces, every outfit and its female cut,
// hats, accessories, trophy marks, skin tones, folded arms and the recruits' heads.
#include <gtest/gtest.h>

#include <string>

#include "core/adventure.h"
#include "core/cosmetics.h"
#include "core/recruits.h"
#include "platform/device/files.h"
#include "platform/draw/canvas.h"
#include "platform/draw/renderer.h"
#include "platform/testing/headless_gpu.h"
#include "platform/text/font.h"
#include "rendering/assets.h"
#include "rendering/mouse_draw.h"
#include "rendering/puppet_draw.h"

namespace {

// Builds one tall picture from the top down and saves it as a PNG. Each block of the single test
// paints a titled band, places figures on it through one helper, then moves y down by the band's
// height, so the last y is the height of the picture. All drawing is recorded on one canvas and
// rendered once at the end. The checks cover whether rig entries exist and whether the image gets
// written; how the figures look is left to the reader of the picture.
const Color BOARD = Color::hex(0x2C3446);
const Color PANEL = Color::hex(0xFFF3DF);
const Color CREAM_INK = Color::hex(0x3B2A1E);
// Width of every band and of the saved image. Columns are not wrapped to fit it: at a step of 190
// from x = 90, the thirteenth figure stands at 2370 and loses part of its right side.
constexpr float W = 2400;

class PuppetGallery : public ::testing::Test {
  protected:
    void SetUp() override {
        Files::set_data_root(KV_SOURCE_DIR);
        Assets::reset();
        // The rig is shared static state, so a rig set by an earlier test is dropped here and the
        // packaged one is drawn.
        PuppetDraw::_set_rig(nullptr);
        // Floor cartons drawn through the figure entry come in the puppet look too.
        MouseDraw::force_look = "ouvrier";
        font = Font::fallback();
    }
    // Both settings outlive the test object; left in place, they would change what later tests in
    // the same program draw.
    void TearDown() override {
        MouseDraw::force_look.clear();
        PuppetDraw::_set_rig(nullptr);
    }

    // The transform is reset first, so the position counts in picture pixels whatever was drawn
    // before.
    void label(Canvas& c, Vec2 at, const std::string& text, Color color, int size = 12) {
        c.reset_transform();
        c.string(font, at, text, size, color);
    }
    // Call this before the figures of the band: the rectangle spans the full width and would cover
    // anything already drawn there.
    void band(Canvas& c, float y, float h, Color color, const std::string& title, Color ink) {
        c.reset_transform();
        c.rect(Rect2(0, y, W, h), color);
        label(c, Vec2(12, y + 20), title, ink, 16);
    }
    // Takes the point between the feet, while the puppet is drawn from its middle, half a size
    // higher: feet at y = 200 with s = 96 give a centre at 152. The faint floor line goes in
    // first, so the figure covers it and a floating or sinking foot shows.
    void figure(Canvas& c, Vec2 feet, float s, int team, PoseName pose, float t,
                MouseDraw::BoxMode box, const std::string& costume = "",
                PuppetDraw::Build build = PuppetDraw::CHIBI, const std::string& mark = "",
                bool armband = false, const FigureLook& look = MouseDraw::no_look(),
                float facing = 1.0f) {
        c.reset_transform();
        c.line(feet + Vec2(-0.45f * s, 0), feet + Vec2(0.45f * s, 0),
               Color(0.23f, 0.16f, 0.12f, 0.25f), 2);
        PuppetDraw::draw(c, feet - Vec2(0, 0.5f * s), s, team, pose, facing, 1.0f, t, false, box,
                         costume, build, mark, armband, look);
    }

    std::shared_ptr<Font> font;
};

TEST_F(PuppetGallery, EveryPartOfThePuppetLook) {
    Renderer* renderer = HeadlessGpu::renderer();
    // These two checks end the test, because nothing useful can be drawn without them. The EXPECT
    // checks further down only report, so one missing piece still leaves a picture to look at.
    ASSERT_TRUE(renderer) << "no headless GL context";
    ASSERT_TRUE(PuppetDraw::whole()) << "the packaged rig has no complete puppet";
    Canvas c;
    float y = 0;
    const std::vector<PoseName> poses = MouseDraw::pose_names();

    // Every pose, blue and red: on the board carrying, in menus with the carton down.
    for (int board = 1; board >= 0; board--) {
        const float s = 96, step = 128, row = 150;
        const Color bg = board ? BOARD : PANEL, ink = board ? PANEL : CREAM_INK;
        // Rounded up, so an odd pose count puts the extra pose in the first row: 15 poses split
        // into 8 and 7.
        const size_t half = (poses.size() + 1) / 2;
        const float h = 4 * row + 40;
        band(c, y, h, bg,
             board ? "Chibi poses carrying, blue then red" : "Chibi poses, carton down", ink);
        for (size_t i = 0; i < poses.size(); i++) {
            const float x = 70 + float(i % half) * step;
            for (int team = 0; team < 2; team++) {
                // Each team fills two rows, blue in rows 0 and 1, red in 2 and 3. With 15 poses,
                // pose 9 in red lands in column 1 of row 3, at y + 600, inside the band's 640.
                const float base_y = y + 150 + float(team * 2 + int(i / half)) * row;
                figure(c, Vec2(x, base_y), s, team, poses[i], 0.35f,
                       board ? MouseDraw::BOX_CARRY : MouseDraw::BOX_DOWN);
                label(c, Vec2(x - 24, base_y + 16), std::string(poses[i]), ink, 10);
            }
        }
        y += h;
    }

    // The reference build, a few poses.
    {
        const float s = 130, h = 210;
        band(c, y, h, PANEL, "Reference build: stand, carry, walk, sit, point, cheer, nap, toss",
             CREAM_INK);
        const struct {
            PoseName pose;
            MouseDraw::BoxMode box;
            float t;
        } rows[] = {{"stand", MouseDraw::BOX_NONE, 0.2f}, {"stand", MouseDraw::BOX_CARRY, 0.2f},
                    {"walk", MouseDraw::BOX_NONE, 0.3f},  {"sit", MouseDraw::BOX_DOWN, 0.5f},
                    {"point", MouseDraw::BOX_NONE, 0.5f}, {"cheer", MouseDraw::BOX_NONE, 0.5f},
                    {"nap", MouseDraw::BOX_DOWN, 0.5f},   {"toss", MouseDraw::BOX_DOWN, 0.45f}};
        for (size_t i = 0; i < std::size(rows); i++)
            figure(c, Vec2(90 + float(i) * 170, y + 190), s, int(i % 2), rows[i].pose, rows[i].t,
                   rows[i].box, "", PuppetDraw::REAL);
        y += h;
    }

    // The female body with each hair, then the five faces of both bodies.
    {
        const float s = 150, h = 230;
        band(c, y, h, PANEL,
             "Female body: own hair, queue, carre, chignon; faces neutre, joie, triste, "
             "surpris, dort (him, then her)",
             CREAM_INK);
        const char* hers[] = {"ouvriere", "ouvriere@queue", "ouvriere@carre", "ouvriere@chignon"};
        for (size_t i = 0; i < std::size(hers); i++) {
            // Checked by name because an unknown costume falls back to the base puppet, which
            // would look like a valid figure in the picture.
            EXPECT_TRUE(PuppetDraw::has_costume(hers[i])) << hers[i];
            figure(c, Vec2(90 + float(i) * 150, y + 200), s, int(i % 2), "stand", 0.2f,
                   MouseDraw::BOX_NONE, hers[i]);
        }
        // A face is not chosen directly: it follows from the pose and the moment, so these poses
        // stand in the order of the faces in the title.
        const PoseName faces[] = {"stand", "cheer", "sad", "scared", "nap"};
        for (int body = 0; body < 2; body++)
            for (size_t i = 0; i < std::size(faces); i++)
                figure(c, Vec2(720 + float(body * 5 + int(i)) * 160, y + 200), s, body, faces[i],
                       0.5f, MouseDraw::BOX_NONE, body ? "ouvriere@carre" : "");
        y += h;
    }

    // Every outfit on him and on her (with its cut), blue and red, with the board's armband.
    {
        const float s = 130, h = 2 * 190 + 40;
        band(c, y, h, BOARD, "Outfits: him (blue), her with the cut (red), with the armband",
             PANEL);
        int i = 0;
        for (const CosmeticItem& item : KvCosmetics::by_slot("tenue")) {
            const std::string id(item.id);
            EXPECT_TRUE(PuppetDraw::has_piece(id)) << id;
            EXPECT_TRUE(PuppetDraw::has_costume(id + "-f")) << id;
            const float x = 90 + float(i) * 190;
            figure(c, Vec2(x, y + 200), s, 0, "stand", 0.2f, MouseDraw::BOX_NONE, id,
                   PuppetDraw::CHIBI, "", true);
            // Parts apply from left to right, so the body and hair come first, then the outfit,
            // then its cut, which has to be last to replace the outfit's torso.
            figure(c, Vec2(x, y + 390), s, 1, "wave", 0.4f, MouseDraw::BOX_NONE,
                   "ouvriere@queue+" + id + "+" + id + "-f", PuppetDraw::CHIBI, "", true);
            label(c, Vec2(x - 40, y + 410), id, PANEL, 11);
            i++;
        }
        y += h;
    }

    // Hats and accessories.
    {
        const float s = 140, h = 2 * 200 + 40;
        band(c, y, h, PANEL, "Hats (top) and accessories (bottom)", CREAM_INK);
        int i = 0;
        for (const CosmeticItem& item : KvCosmetics::by_slot("casque")) {
            EXPECT_TRUE(PuppetDraw::has_piece(item.id)) << item.id;
            // Hats and accessories travel in the look, keyed by slot, while the costume string
            // stays empty and leaves the body plain.
            FigureLook look = Json::object();
            look["casque"] = std::string(item.id);
            const float x = 90 + float(i) * 190;
            figure(c, Vec2(x, y + 210), s, i % 2, "stand", 0.2f, MouseDraw::BOX_NONE, "",
                   PuppetDraw::CHIBI, "", false, look);
            label(c, Vec2(x - 40, y + 226), std::string(item.id), CREAM_INK, 11);
            i++;
        }
        i = 0;
        for (const CosmeticItem& item : KvCosmetics::by_slot("accessoire")) {
            EXPECT_TRUE(PuppetDraw::has_piece(item.id)) << item.id;
            FigureLook look = Json::object();
            look["accessoire"] = std::string(item.id);
            const float x = 90 + float(i) * 190;
            // These two items are shown walking with the facing reversed; the others stand facing
            // 1.
            const bool behind = item.id == "sac-dos" || item.id == "cape";
            figure(c, Vec2(x, y + 420), s, i % 2, behind ? "walk" : "stand", 0.3f,
                   MouseDraw::BOX_NONE, "", PuppetDraw::CHIBI, "", false, look,
                   behind ? -1.0f : 1.0f);
            label(c, Vec2(x - 40, y + 436), std::string(item.id), CREAM_INK, 11);
            i++;
        }
        y += h;
    }

    // Trophy marks, tones 1 to 4, folded arms in both builds, recruits.
    {
        const float s = 140, h = 2 * 200 + 40;
        band(c, y, h, BOARD,
             "Marks (top); tones 1-4, folded arms (chibi, reference), recruits (bottom)", PANEL);
        for (size_t i = 0; i < KvAdventure::MARKS.size(); i++) {
            const std::string id(KvAdventure::MARKS[i].id);
            const float x = 90 + float(i) * 190;
            figure(c, Vec2(x, y + 210), s, int(i % 2), "stand", 0.2f, MouseDraw::BOX_NONE, "",
                   PuppetDraw::CHIBI, id, false, MouseDraw::no_look(),
                   KvAdventure::MARKS[i].at == "back" ? -1.0f : 1.0f);
            label(c, Vec2(x - 40, y + 226), id, PANEL, 11);
        }
        // This x runs on through the whole bottom row: tones at 90, 240, 390 and 540, folded arms
        // at 690 and 840, and the recruits from 1010 in steps of 150.
        float x = 90;
        for (int tone = 1; tone <= 4; tone++, x += 150) {
            FigureLook look = Json::object();
            look["peau"] = tone;
            figure(c, Vec2(x, y + 420), s, 0, "wave", 0.4f, MouseDraw::BOX_NONE, "",
                   PuppetDraw::CHIBI, "", false, look);
        }
        EXPECT_TRUE(PuppetDraw::has_folded_arms());
        figure(c, Vec2(x, y + 420), s, 1, "bras_croises", 0.3f, MouseDraw::BOX_NONE);
        x += 150;
        figure(c, Vec2(x, y + 420), s, 0, "bras_croises", 0.3f, MouseDraw::BOX_NONE, "",
               PuppetDraw::REAL);
        x += 170;
        for (const RecruitRecord& r : KvRecruits::all()) {
            // The look is built first because the costume is derived from it; both are then passed
            // on, with the pose chosen per recruit.
            const FigureLook look = MouseDraw::recruit_cosm(Json::object(), r.id());
            const std::string costume = MouseDraw::costume_of(look, 0);
            figure(c, Vec2(x, y + 420), s, 0, MouseDraw::recruit_pose(r.id(), "stand"), 0.3f,
                   MouseDraw::BOX_NONE, costume, PuppetDraw::CHIBI, "", false, look);
            label(c, Vec2(x - 30, y + 436), r.id(), PANEL, 11);
            x += 150;
        }
        y += h;
    }

    // The band heights add up to 3020, so the picture is 2400 by 3020 pixels.
    Image img = HeadlessGpu::render(c, int(W), int(y), Color::white());
    ASSERT_FALSE(img.is_empty());
    const std::string path = std::string(KV_BINARY_DIR) + "/puppet_gallery.png";
    EXPECT_TRUE(img.save_png(path)) << path;
}

} // namespace
