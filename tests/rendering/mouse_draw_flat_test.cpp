// The flat look on a recording canvas: leg geometry, the body picture per pose and carton
// mode, the drawing order of the floor carton, the tossed carton's path, RAM sticks, props,
// the star and the complete outfits. Pictures are small PNGs served from memory.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets_fixture.h"
#include "platform/draw/canvas.h"
#include "rendering/metrics.h"
#include "rendering/mouse_draw.h"
#include "ui/ui.h"

namespace {

constexpr float PI = 3.14159265f;
using MD = MouseDraw;

void expect_near(Vec2 got, Vec2 want, float eps, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
}

// Fixture for tests that draw a whole figure. MouseDraw keeps its look, style, RAM switches and
// rig objects in static state, so each test starts from fixed values and puts them back
// afterwards; otherwise one test's choice would leak into the next.
class FlatLook : public MemoryPictures {
  protected:
    void SetUp() override {
        MemoryPictures::SetUp();
        saved_look = MD::force_look;
        saved_style = MD::force_style;
        MD::force_look = "ouvrier";
        MD::force_style = 0;
        MD::ram = false;
        MD::ram_icon = true;
        // MouseDraw is handed the address of a member of this fixture, so TearDown has to replace
        // it with nullptr before the fixture is destroyed.
        MD::_set_rig_objects(&no_rig);
        // Every body picture, the shoe and the carton exist as small blanks, because a picture
        // that is missing is skipped and the order tests would find no command for it.
        for (const MD::FlatPiece& p : MD::PIECES)
            for (const char* name : p.pictures) put_png(name, Image(8, 8));
        put_png(MD::SHOE, Image(8, 8));
        put_png(MD::BOX, Image(8, 8));
    }
    void TearDown() override {
        MD::force_look = saved_look;
        MD::force_style = saved_style;
        MD::ram = false;
        MD::ram_icon = true;
        MD::_set_rig_objects(nullptr);
        MemoryPictures::TearDown();
    }

    // Index of the first texture command drawing that picture, -1 when none.
    static int first_of(const Canvas& c, const std::string& name, int from = 0) {
        const auto tex = Assets::tex(name);
        const auto& cmds = c.commands();
        // The trailing test on tex matters: a name without a picture gives a null texture, which
        // would otherwise match any command whose texture is null.
        for (size_t i = size_t(from); i < cmds.size(); ++i)
            if (cmds[i].op == CanvasOp::TEXTURE_RECT && cmds[i].texture == tex && tex)
                return int(i);
        return -1;
    }
    // Gives 0 for a name that has no picture, which the overlay test relies on for an outfit
    // without one.
    static int count_of(const Canvas& c, const std::string& name) {
        const auto tex = Assets::tex(name);
        int n = 0;
        for (const CanvasCommand& cmd : c.commands())
            if (cmd.op == CanvasOp::TEXTURE_RECT && cmd.texture == tex && tex) ++n;
        return n;
    }
    // Indices of the commands of one kind, in drawing order, so that they can be compared with the
    // result of first_of.
    static std::vector<int> ops(const Canvas& c, CanvasOp op) {
        std::vector<int> at;
        for (size_t i = 0; i < c.commands().size(); ++i)
            if (c.commands()[i].op == op) at.push_back(int(i));
        return at;
    }

    Json no_rig = Json::object();
    std::string saved_look;
    int saved_style = -1;
};

// Legs -----------------------------------------------------------------------

TEST(FlatLeg, KneeBetweenHipAndAnkle) {
    // Half of a 90 px leg is 45 and each segment is 48, so the knee stands sqrt(48² - 45²) = 16.7
    // px off the line from hip to ankle. Dividing by 356 turns art pixels into figure units.
    const float d = std::sqrt(48.0f * 48.0f - 45.0f * 45.0f) / 356.0f;
    // The leg is held just short of fully straight. Half of this reach against a full segment
    // still leaves a bend of about 0.012, well above the tolerance of 0.001, so the last row can
    // tell a clamped leg from a straight one.
    const float reach = 2 * MD::LEG - 0.001f;
    const float bend = std::sqrt(MD::LEG * MD::LEG - reach * reach / 4);
    struct Case {
        const char* what;
        Vec2 ankle;
        Vec2 knee;
    } cases[] = {
        {"hanging straight: the knee bends forward, halfway down",
         {0, 90.0f / 356.0f},
         {d, 45.0f / 356.0f}},
        {"pointing forward: the knee bends up", {90.0f / 356.0f, 0}, {45.0f / 356.0f, -d}},
        {"the hip itself: no direction, the knee is the hip", {0, 0}, {0, 0}},
        {"out of reach: the leg stretches to its full length", {0, 1.0f}, {bend, reach / 2}},
    };
    // With y pointing down and x forward, the bend goes to +x for a hanging leg and to -y for one
    // pointing forward. An ankle on the hip has no direction to normalise, so that row also guards
    // against a division by zero.
    for (const Case& c : cases) expect_near(MD::_knee(Vec2(0, 0), c.ankle), c.knee, 1e-3f, c.what);
}

TEST_F(FlatLook, LegIsInkedThenColouredAndItsShoeTurnsWithIt) {
    // a is the angle of the upper segment, k the turn added at the knee and s the size in pixels.
    // The second row bends the knee: the lower segment then lies at 0.5 - 0.8 = -0.3.
    struct Case {
        float a, k, s;
    } cases[] = {{0, 0, 100}, {0.5f, -0.8f, 100}, {0, 0, 10}};
    for (const Case& c : cases) {
        Canvas canvas;
        const Transform2D m =
            Transform2D::translation(Vec2(200, 300)) * Transform2D::scaling(Vec2(c.s, c.s));
        const Vec2 hip(0, -110.0f / 356.0f);
        // One leg makes exactly three commands in this order: the ink line, the narrower coloured
        // line over it, and the shoe. The indices below depend on that.
        MD::_leg(canvas, m, hip, c.a, c.k, UI::BLUE, MD::INK, Color::white(), c.s);
        const auto& cmds = canvas.commands();
        ASSERT_EQ(cmds.size(), 3u);
        const float w = MD::LEG_W * c.s;
        // The ink adds a border on both sides, at least half a pixel each, so that the outline of
        // a small figure does not vanish.
        EXPECT_FLOAT_EQ(cmds[0].width, w + 2.0f * std::max(Metrics::INK * c.s, 0.5f));
        EXPECT_EQ(cmds[0].color, MD::INK);
        EXPECT_FLOAT_EQ(cmds[1].width, w);
        EXPECT_EQ(cmds[1].color, UI::BLUE);
        // Each segment contributes half of LEG_REACH along its own direction. Summing the two
        // directions gives the ankle without going through the knee.
        const Vec2 ankle = hip + (MD::_dir(c.a) + MD::_dir(c.a + c.k)) * (MD::LEG_REACH / 2);
        ASSERT_EQ(cmds[1].points.size(), 3u);
        expect_near(cmds[1].points[0], m.xform(hip), 1e-3f, "hip");
        expect_near(cmds[1].points[2], m.xform(ankle), 1e-3f, "ankle");
        // The shoe: its ankle pin on the ankle, turned by the rest turn less 0.7 (a + k).
        const CanvasCommand& shoe = cmds[2];
        EXPECT_EQ(shoe.op, CanvasOp::TEXTURE_RECT);
        // The rectangle is drawn in the shoe's own space, so its position plus the pin's place in
        // the picture is the point that must land on the ankle, whatever the turn.
        expect_near(shoe.transform.xform(Vec2(0, 0) + shoe.rect.position + MD::SHOE_ANKLE),
                    m.xform(ankle), 1e-3f, "ankle pin");
        // The angle is read back from the transform's x axis. In the second row a + k = -0.3, so
        // the shoe stands at SHOE_FLAT + 0.21.
        EXPECT_NEAR(std::atan2(shoe.transform.x.y, shoe.transform.x.x),
                    MD::SHOE_FLAT - 0.7f * (c.a + c.k), 1e-4f);
        EXPECT_NEAR(shoe.transform.x.length(), c.s / 356.0f, 1e-5f) << "1/356 per art px";
    }
}

TEST_F(FlatLook, LegOfARestingFigureStandsItsAnkleTwentyArtPixelsUp) {
    Canvas canvas;
    // At size 356 one art pixel is one canvas unit, so the feet are at 356 / 2 = 178 and the ankle
    // is expected near 158.
    MD::_draw_flat(canvas, Vec2(0, 0), 356, 0, "stand", 1, 1, 0, MD::BOX_NONE, MD::no_look());
    const auto lines = ops(canvas, CanvasOp::POLYLINE);
    ASSERT_EQ(lines.size(), 4u) << "ink and colour of two legs";
    // Each leg adds an ink line and then a colour line, so the fourth polyline is the coloured one
    // of the second leg, and its third point is the ankle.
    const Vec2 ankle = canvas.commands()[size_t(lines[3])].points[2];
    EXPECT_NEAR(ankle.y, 178.0f - 20.0f, 2.0f) << "feet at y = s / 2";
}

// Body pictures --------------------------------------------------------------

TEST(FlatPiece, BodyPictureByPoseAndCartonMode) {
    // The pose decides first: cheer and toss raise the arms and sad and nap lower them, whatever
    // the carton mode. The mode matters for stand and walk, where carrying picks the carry
    // picture.
    struct Case {
        const char* pose;
        MD::BoxMode box;
        const char* piece;
    } cases[] = {
        {"stand", MD::BOX_CARRY, "carry"}, {"stand", MD::BOX_DOWN, "free"},
        {"stand", MD::BOX_NONE, "free"},   {"walk", MD::BOX_CARRY, "carry"},
        {"cheer", MD::BOX_CARRY, "up"},    {"cheer", MD::BOX_NONE, "up"},
        {"toss", MD::BOX_DOWN, "up"},      {"sad", MD::BOX_CARRY, "down"},
        {"nap", MD::BOX_DOWN, "down"},     {"sit", MD::BOX_DOWN, "free"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MD::flat_piece(c.pose, c.box), c.piece) << c.pose << " " << int(c.box);
    // An unknown key falls back to the carry piece, so a caller gets a usable piece and not an
    // error.
    EXPECT_EQ(MD::piece("nothing").key, "carry");
}

TEST_F(FlatLook, EachTeamDrawsItsOwnBodyPictureOnItsHipPin) {
    for (int team = 0; team < 2; ++team) {
        Canvas canvas;
        MD::_draw_flat(canvas, Vec2(50, 50), 100, team, "cheer", -1, 0.5f, 0, MD::BOX_NONE,
                       MD::no_look());
        const MD::FlatPiece& up = MD::piece("up");
        // The other team's picture must be absent as well, since drawing both would still satisfy
        // the checks that follow.
        EXPECT_EQ(first_of(canvas, up.pictures[1 - team]), -1);
        const int at = first_of(canvas, up.pictures[team]);
        ASSERT_GE(at, 0);
        const CanvasCommand& body = canvas.commands()[size_t(at)];
        // Placing the picture at minus its hip pin puts the hip on the origin of the transform, so
        // mirroring and turning happen about the hip.
        EXPECT_EQ(body.rect.position, -up.hip);
        EXPECT_EQ(body.rect.size, up.size);
        EXPECT_FLOAT_EQ(body.color.a, 0.5f);
        EXPECT_LT(body.transform.x.x, 0.0f) << "facing left mirrors x";
    }
}

// Order of the floor carton --------------------------------------------------

TEST_F(FlatLook, FloorCartonOrderByPoseAndMode) {
    struct Case {
        const char* pose;
        MD::BoxMode box;
        const char* where; // "first", "under body", "none"
    } cases[] = {
        {"sit", MD::BOX_DOWN, "first"}, {"stand", MD::BOX_DOWN, "under body"},
        {"toss", MD::BOX_DOWN, "none"}, {"stand", MD::BOX_CARRY, "none"},
        {"sit", MD::BOX_NONE, "none"},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        // The cycle is at 0.5, so in the toss row the carton is in the air and must not be left on
        // the floor too.
        MD::_draw_flat(canvas, Vec2(0, 0), 100, 0, c.pose, 1, 1, 0.5f, c.box, MD::no_look());
        const auto lines = ops(canvas, CanvasOp::POLYLINE);
        const int body = first_of(canvas, MD::piece(MD::flat_piece(c.pose, c.box)).pictures[0]);
        const int carton = first_of(canvas, MD::BOX);
        ASSERT_GE(body, 0) << c.pose;
        const std::string where = c.where;
        if (where == "first") {
            // A seated figure has the carton behind everything, legs included, hence index 0.
            EXPECT_EQ(carton, 0) << c.pose;
        } else if (where == "under body") {
            // For a standing figure the carton hides the legs but stays behind the body: it comes
            // after the last leg line and before the body picture.
            EXPECT_GT(carton, lines.back()) << c.pose;
            EXPECT_LT(carton, body) << c.pose;
        } else {
            // Index -1 means no carton at all; one drawn after the body is the thrown one in front
            // of the figure.
            EXPECT_TRUE(carton == -1 || carton > body) << c.pose << ": only a thrown carton";
        }
    }
}

TEST_F(FlatLook, TossThrowsTheFloorCartonFromItsCentreOrTheHeldOneFromTheChest) {
    for (float facing : {1.0f, -1.0f}) {
        Canvas canvas;
        const Vec2 center(100, 100);
        const float s = 356;
        // At cycle 0 the throw has not moved yet, so the carton has to be where the floor carton
        // stood; any offset would show as a jump when the toss begins.
        MD::_draw_flat(canvas, center, s, 0, "toss", facing, 1, 0, MD::BOX_DOWN, MD::no_look());
        ASSERT_EQ(count_of(canvas, MD::BOX), 1) << "the thrown carton only";
        const CanvasCommand& box = canvas.commands()[size_t(first_of(canvas, MD::BOX))];
        const Vec2 centre = box.transform.xform(box.rect.position + box.rect.size / 2.0f);
        // The near edge is 0.06 s ahead of the feet, and 68 and 55 are half of the carton's 136 by
        // 110. Facing right this gives x = 100 + 21.36 + 68 = 189.36 and y = 100 + 178 - 55 = 223;
        // facing left only x changes, to 10.64.
        expect_near(centre, center + Vec2(facing * (0.06f + 68.0f / 356.0f) * s, 0.5f * s - 55),
                    0.05f, "floor carton centre");
    }
    Canvas none;
    MD::_draw_flat(none, Vec2(0, 0), 100, 0, "toss", 1, 1, 0.5f, MD::BOX_NONE, MD::no_look());
    EXPECT_EQ(count_of(none, MD::BOX), 0) << "no carton, no throw";
}

// The tossed carton's path ---------------------------------------------------

TEST(FlatToss, PathOfTheThrow) {
    const Transform2D head = Transform2D::translation(Vec2(300, 200));
    const Vec2 hands = head.xform(MD::TOSS_HANDS);
    const Vec2 rest = head.xform(MD::TOSS_CHEST);
    const float s = 100;
    // One cycle: chest to hands by 0.15, up and back to the hands by 0.8, then to the chest at 1,
    // so the end joins the start. The lift is eased: after two thirds of its time, at 0.1, it has
    // covered 0.9259 of the way, where a steady move would have 0.6667. At 0.485 the carton is
    // 0.32 * 100 = 32 above the hands and half turned.
    struct Case {
        float t;
        Vec2 at;
        float turn;
    } cases[] = {
        {0.0f, rest, 0},   {0.1f, rest + (hands - rest) * 0.9259f, 0},
        {0.15f, hands, 0}, {0.485f, hands - Vec2(0, 0.32f * s), PI},
        {0.8f, hands, 0},  {1.0f, rest, 0},
    };
    for (const Case& c : cases) {
        const MD::TossAt got = MD::_toss_at(head, Vec2(0, 0), s, 1, c.t, MD::BOX_CARRY);
        expect_near(got.at, c.at, 0.05f, "t = " + std::to_string(c.t));
        EXPECT_NEAR(got.turn, c.turn, 0.01f) << c.t;
    }
    // Only the sign of the turn is checked for a left-facing figure, at the top of the flight
    // where the half turn makes it plain.
    EXPECT_NEAR(MD::_toss_at(head, Vec2(0, 0), s, -1, 0.485f, MD::BOX_CARRY).turn, -PI, 0.01f)
        << "the turn follows the facing";
}

// RAM sticks -----------------------------------------------------------------

TEST_F(FlatLook, RamPartsOfTheIconAtTwoSizesWithAndWithoutBand) {
    MD::ram = true;
    const Rect2 rect(10, 20, 136, 110);
    for (int side : {96, 192}) {
        // The same name gets a picture of another size on each pass, so the assets are reset first
        // to have the new one looked up.
        Assets::reset();
        put_png(MD::RAM_ICON, Image(side, side));
        for (int team : {-1, 0, 1}) {
            const MD::RamParts parts = MD::ram_parts(rect, team);
            ASSERT_FALSE(parts.empty());
            const float k = float(side) / 96.0f;
            // The source is cut from the icon in proportion to its side: 88 by 48 at 96 px, 176 by
            // 96 at 192 px. The target must not change with the icon's resolution.
            EXPECT_EQ(parts.source, Rect2(4 * k, 26 * k, 88 * k, 48 * k));
            // The cut keeps its proportions at full width: 136 * 48 / 88 = 74.18. That is less
            // than the 110 available, so the stick is set on the bottom edge, from y = 55.82 to
            // 130.
            EXPECT_NEAR(parts.target.size.y, 74.18f, 0.01f);
            EXPECT_FLOAT_EQ(parts.target.end().y, rect.end().y) << "on the rectangle's bottom";
            EXPECT_FLOAT_EQ(parts.target.size.x, 136);
            // The plate is 40 of the 48 source rows: 136 * 40 / 88 = 61.82.
            EXPECT_NEAR(parts.plate.size.y, 61.82f, 0.01f);
            EXPECT_EQ(parts.has_band, team >= 0);
            if (team >= 0) {
                // The band takes a quarter of the width, 136 / 4 = 34, over the height of the
                // plate. Team -1 has no band.
                EXPECT_FLOAT_EQ(parts.band.size.x, 34);
                EXPECT_FLOAT_EQ(parts.band.size.y, parts.plate.size.y);
                EXPECT_EQ(parts.band_color, UI::team_color(team));
            }
        }
    }
}

TEST_F(FlatLook, RamStickFromTheRigPicture) {
    MD::ram = true;
    // With the icon switched off, the icon picture put below must be ignored in favour of the one
    // the rig names.
    MD::ram_icon = false;
    put_png(MD::RAM_ICON, Image(96, 96));
    put_png("objets/tenue-ram", Image(40, 102));
    Json rig = Json::object();
    rig[MD::RAM] = {{"image", "objets/tenue-ram.png"}};
    // The rig is passed by address, so the edits further down take effect without setting it
    // again.
    MD::_set_rig_objects(&rig);
    const Rect2 rect(0, 0, 136, 102);
    const MD::RamParts parts = MD::ram_parts(rect, 1);
    ASSERT_FALSE(parts.empty());
    // Unlike the icon, the rig picture is used whole and stretched over the full rectangle.
    EXPECT_EQ(parts.source, Rect2(0, 0, 40, 102));
    EXPECT_EQ(parts.target, rect);
    EXPECT_EQ(parts.plate, Rect2(0, 4, 136, 87));
    EXPECT_EQ(parts.band, Rect2(0, 4, 34, 87));

    // An entry that names no image and a missing entry are different cases: the first means no
    // stick at all, the second falls back to a default picture name.
    rig[MD::RAM] = Json::object(); // an entry without "image": no RAM stick
    EXPECT_TRUE(MD::ram_parts(rect, 1).empty());
    rig.erase(MD::RAM); // no entry: the default name, which has no picture here
    EXPECT_TRUE(MD::ram_parts(rect, 1).empty());
    put_png(std::string("marionnette/objets/") + MD::RAM, Image(20, 20));
    // The default name was already looked up without success above, so the reset comes before the
    // picture is expected to be found.
    Assets::reset();
    EXPECT_FALSE(MD::ram_parts(rect, 1).empty());
}

TEST_F(FlatLook, RamOffOrWithoutPictureKeepsPlainCartons) {
    put_png(MD::RAM_ICON, Image(96, 96));
    Canvas off;
    // The picture exists but the switch is off: the call must return false and leave the canvas
    // empty, as the caller then draws the carton itself.
    EXPECT_FALSE(MD::draw_ram(off, Rect2(0, 0, 136, 110), 0, Color::white()));
    EXPECT_TRUE(off.empty());
    EXPECT_EQ(MD::cargo_tex(), nullptr);

    MD::ram = true;
    Canvas on;
    EXPECT_TRUE(MD::draw_ram(on, Rect2(0, 0, 136, 110), 0, Color(1, 1, 1, 0.4f)));
    // The stick first, then the team band over it as a plain rectangle, so the tint's alpha has to
    // be applied to the band separately.
    ASSERT_EQ(on.commands().size(), 2u);
    EXPECT_EQ(on.commands()[1].op, CanvasOp::RECT);
    EXPECT_FLOAT_EQ(on.commands()[1].color.a, 0.4f) << "the band at the tint's alpha";
    Canvas floor;
    MD::draw_box(floor, Vec2(0, 0), 100, 1, 1, 1);
    EXPECT_EQ(first_of(floor, MD::BOX), -1) << "a RAM stick instead";

    // RAM stays switched on while its picture is removed, so draw_box has to fall back on the
    // picture lookup and not on the switch alone.
    files.erase(Assets::path(Assets::WAREHOUSE, MD::RAM_ICON));
    Assets::reset();
    Canvas plain;
    MD::draw_box(plain, Vec2(0, 0), 100, 1, 1, 1);
    EXPECT_EQ(count_of(plain, MD::BOX), 1) << "no RAM picture: the carton";
}

TEST_F(FlatLook, FloorCartonStandsAheadOfTheFeet) {
    Canvas canvas;
    MD::_draw_box_flat(canvas, Vec2(100, 100), 356, -1, 0.7f, -1);
    ASSERT_EQ(canvas.commands().size(), 1u);
    const CanvasCommand& box = canvas.commands()[0];
    // The rectangle is given from the feet, with y upwards negative: 0.06 * 356 = 21.36 ahead, and
    // 110 tall ending on the floor.
    EXPECT_EQ(box.rect, Rect2(0.06f * 356, -110, 136, 110));
    // The floor is at 100 + 178 = 278 and the top edge at 168. Mirroring lies in the transform, so
    // the same rectangle lands at x = 100 - 21.36 = 78.64.
    expect_near(box.transform.xform(box.rect.position), Vec2(100 - 0.06f * 356, 278 - 110), 1e-3f,
                "near edge BOX_X ahead of the feet, mirrored");
    EXPECT_FLOAT_EQ(box.color.a, 0.7f);
}

// Props and the star ---------------------------------------------------------

TEST(FlatProp, MugAndSleepLettersOnlyInTheirWindows) {
    MD::PropAnchors at;
    at.hand = Transform2D::translation(Vec2(10, 10));
    at.zzz = Transform2D::translation(Vec2(50, 50));
    // u is the fraction of the cycle and is turned into a phase of 2 pi u for the call. The rows
    // sit close to both ends of each window: the mug shows at 0.2 and 0.86, the letters at 0.25
    // and 0.82. Names without a drawing here give an empty canvas.
    struct Case {
        const char* prop;
        float u;
        bool drawn;
    } cases[] = {
        {"mug", 0.1f, false}, {"mug", 0.2f, true},     {"mug", 0.5f, true},  {"mug", 0.86f, true},
        {"mug", 0.9f, false}, {"zzz", 0.2f, false},    {"zzz", 0.25f, true}, {"zzz", 0.82f, true},
        {"zzz", 0.9f, false}, {"crumbs", 0.5f, false}, {"", 0.5f, false},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        MD::_prop(canvas, at, 100, c.prop, 2 * PI * c.u, 1);
        EXPECT_EQ(!canvas.empty(), c.drawn) << c.prop << " at " << c.u;
    }
    Canvas nowhere;
    // The phase is inside the mug's window, so the missing anchor is what stops the drawing.
    MD::_prop(nowhere, MD::PropAnchors{}, 100, "mug", PI, 1);
    EXPECT_TRUE(nowhere.empty()) << "no anchor, nothing";
}

TEST(FlatProp, SleepLettersRiseGrowAndFade) {
    MD::PropAnchors at;
    // The anchor is scaled by half to show that the letters' offsets pass through it while their
    // font size depends on s alone.
    at.zzz = Transform2D::translation(Vec2(50, 60)) * Transform2D::scaling(Vec2(0.5f, 0.5f));
    const float s = 200;
    for (bool puppet : {false, true}) {
        Canvas canvas;
        MD::_prop(canvas, at, s, "zzz", 2 * PI * 0.25f, 0.8f, puppet);
        const auto& cmds = canvas.commands();
        ASSERT_EQ(cmds.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const float k = float(i) / 3.0f;
            const CanvasCommand& z = cmds[size_t(i)];
            EXPECT_EQ(z.text, "z");
            // Letter 2 has k = 2/3, so its offset is (32, -46.67); halved and moved by the anchor
            // it lands at (66, 36.67).
            expect_near(z.rect.position, at.zzz->xform(Vec2(18 * k + 10 * float(i), -70 * k)),
                        1e-3f, "letter " + std::to_string(i));
            // The size is cut to a whole number, so the expectation repeats the same float
            // expression; a rounded constant could differ by one. Letter 0 gets 20 and an outline
            // of 20 / 4 = 5.
            const int size = std::max(6, int((0.1f + 0.06f * k) * s));
            EXPECT_EQ(z.font_size, size) << i;
            EXPECT_EQ(z.outline_size, std::max(2, size / 4)) << i;
            EXPECT_NEAR(z.color.a, 0.8f * (1 - k), 1e-4f) << i;
            // The outline's alpha is set to 1 before comparing, so that only its colour is checked
            // here: it differs between the flat and the puppet style.
            EXPECT_EQ(z.outline_color.with_alpha(1), puppet ? MD::LINE_3D : MD::INK);
        }
    }
}

TEST(FlatProp, StarsCircleOverTheHeadAndTearsFall) {
    MD::PropAnchors at;
    at.over = Vec2(100, 50);
    at.eye = Vec2(120, 80);
    const float s = 100;
    Canvas stars;
    MD::_prop(stars, at, s, "stars", 0, 1, true);
    const auto polys =
        std::count_if(stars.commands().begin(), stars.commands().end(),
                      [](const CanvasCommand& c) { return c.op == CanvasOp::POLYGON; });
    EXPECT_EQ(polys, 3);
    // The first star at angle 0: 0.26 s to the right of the anchor, top point r above.
    const CanvasCommand& first = stars.commands()[0];
    // With s = 100 the star's centre is at (126, 50) and its radius is 7.5, so the top point is at
    // (126, 42.5).
    expect_near(first.points[0], Vec2(100 + 0.26f * s, 50 - 0.075f * s), 1e-3f, "first star");
    EXPECT_EQ(first.color, UI::GOLD);
    EXPECT_EQ(stars.commands()[1].op, CanvasOp::POLYLINE) << "outlined style";

    Canvas tears;
    MD::_prop(tears, at, s, "tears", PI / 2, 1);
    ASSERT_EQ(tears.commands().size(), 1u) << "plain style: no ring";
    // A quarter of the phase circle brings the tear half of its 0.24 s fall: 80 + 12 = 92.
    expect_near(tears.commands()[0].rect.position, Vec2(120, 80 + 0.24f * 0.5f * s), 1e-3f,
                "half way down");
    EXPECT_FLOAT_EQ(tears.commands()[0].radius, 0.036f * s);
}

TEST(FlatStar, EightPointsWithInnerPointsAtAThirdOfTheRadius) {
    Canvas canvas;
    MD::_star(canvas, Vec2(0, 0), 10, UI::GOLD);
    ASSERT_EQ(canvas.commands().size(), 1u) << "no outline without a line colour";
    const auto& p = canvas.commands()[0].points;
    ASSERT_EQ(p.size(), 8u);
    expect_near(p[0], Vec2(0, -10), 1e-5f, "top");
    // Inner points are 0.35 of the radius away on each axis, so for a radius of 10 they lie 4.95
    // from the centre. Points run clockwise from the top, which puts the fifth one after it
    // opposite the first inner point.
    expect_near(p[1], Vec2(3.5f, -3.5f), 1e-5f, "inner");
    expect_near(p[5], Vec2(-3.5f, 3.5f), 1e-5f, "inner");
    Canvas outlined;
    MD::_star(outlined, Vec2(0, 0), 10, UI::GOLD, MD::LINE_3D, 2);
    ASSERT_EQ(outlined.commands().size(), 2u);
    EXPECT_TRUE(outlined.commands()[1].closed);
    EXPECT_FLOAT_EQ(outlined.commands()[1].width, 2);
}

// Complete outfits -----------------------------------------------------------

TEST_F(FlatLook, CompleteOutfitUsesTheCarryGeometryTintedLight) {
    put_png("skins/pompier", Image(8, 8));
    put_png("skins/casque-blanc", Image(8, 8));
    FigureLook look = FigureLook::object();
    look["tenue"] = "pompier";
    look["casque"] = "casque-blanc";
    const MD::FlatPiece& carry = MD::piece("carry");
    // A complete outfit brings its own body, so the three poses, which normally use the up, down
    // and free pictures, must all give the carry rectangle and leave their usual picture out.
    for (const char* pose : {"cheer", "sad", "stand"}) {
        Canvas canvas;
        MD::_draw_flat(canvas, Vec2(0, 0), 100, 1, pose, 1, 0.5f, 0, MD::BOX_NONE, look);
        ASSERT_EQ(count_of(canvas, "skins/pompier"), 1) << pose << ": drawn once, no overlay";
        const CanvasCommand& body = canvas.commands()[size_t(first_of(canvas, "skins/pompier"))];
        EXPECT_EQ(body.rect, Rect2(-carry.hip, carry.size)) << pose;
        // The outfit picture is shared by both teams; the light team colour is what tells them
        // apart.
        EXPECT_EQ(body.color, UI::team_light(1).with_alpha(0.5f));
        EXPECT_EQ(first_of(canvas, MD::piece(MD::flat_piece(pose, MD::BOX_NONE)).pictures[1]), -1);
        EXPECT_GT(first_of(canvas, "skins/casque-blanc"), first_of(canvas, "skins/pompier"))
            << "the helmet over it";
    }
}

TEST_F(FlatLook, OutfitThatIsNotCompleteOrHasNoPictureIsAnOverlay) {
    put_png("skins/gilet-jaune", Image(8, 8));
    // Two ways to end up with the usual body: the first outfit has a picture and is laid over it,
    // the second has none and adds nothing.
    for (const char* outfit : {"gilet-jaune", "astronaute"}) {
        FigureLook look = FigureLook::object();
        look["tenue"] = outfit;
        Canvas canvas;
        MD::_draw_flat(canvas, Vec2(0, 0), 100, 0, "cheer", 1, 1, 0, MD::BOX_NONE, look);
        const int body = first_of(canvas, MD::piece("up").pictures[0]);
        ASSERT_GE(body, 0) << outfit << ": the usual body";
        // White leaves the picture's colours unchanged: the tint belongs to complete outfits, as
        // these body pictures are already separate for each team.
        EXPECT_EQ(canvas.commands()[size_t(body)].color, Color::white());
        EXPECT_EQ(count_of(canvas, std::string("skins/") + outfit), outfit[0] == 'g' ? 1 : 0);
    }
}

TEST_F(FlatLook, MissingPicturesAreSkipped) {
    Assets::reset();
    // Without any file the body, shoes and carton all have to be skipped, while the leg lines need
    // no picture.
    files.clear();
    Canvas canvas;
    MD::_draw_flat(canvas, Vec2(0, 0), 100, 0, "stand", 1, 1, 0.5f, MD::BOX_DOWN, MD::no_look());
    EXPECT_TRUE(
        std::none_of(canvas.commands().begin(), canvas.commands().end(),
                     [](const CanvasCommand& c) { return c.op == CanvasOp::TEXTURE_RECT; }));
    EXPECT_EQ(ops(canvas, CanvasOp::POLYLINE).size(), 4u) << "the legs still stand";
}

} // namespace
