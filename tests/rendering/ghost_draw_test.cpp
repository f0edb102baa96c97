/*
 * Checks how the ghost figure is posed and painted by reading back what a draw recorded rather
 * than comparing pixels. The pose test calls GhostPieces::pose_of alone; the others install a
 * small rig, draw on a Canvas and look at two records: the canvas commands, with their transforms,
 * colours and point counts, and the piece names of the last draw. The rig, the gesture, the looks
 * hooks and the drawn names are static state shared between draws, so a test sets them up before
 * drawing and reads the names before it draws again.
 */
#include "tests/rendering/ghost_fixture.h"

namespace {

using GhostDraw = GhostFixture;

// The art unit: sheet px per figure height. ghost_rig sets no worker_height_px, so the default of
// 356 holds and a 100 px figure scales sheet px by 100 / 356, about 0.281. Expected positions
// below are worked out with it.
constexpr float H = 356.0f;

// Reads the frame from the pose table itself, so expectations built on joint angles follow the
// table when it is retuned. k must be a valid index: the cast to size_t would turn -1 into a huge
// one.
PoseFrame key_of(PoseName pose, int k) {
    return MouseDraw::_keys().of(MouseDraw::pose_index(pose))[size_t(k)];
}

// The table covers key choice, sheet and shaping. Glance, phase and boots are checked after it,
// because they depend on the carton, the look argument or the key's own angles.
TEST(GhostPose, KeysShapingAndLook) {
    struct Case {
        const char* what;
        PoseName pose;
        float t;
        MouseDraw::BoxMode box;
        int key;
        std::string_view sheet;
        float sx, sy, lift, skew;
    };
    // Marks a column that a case leaves unchecked. It serves both key and lift, so it must stay
    // outside the values either can really be expected to have.
    const float NA = -99;
    const Case cases[] = {
        {"walk shows key 0 in its first half", "walk", 0.1f, MouseDraw::BOX_CARRY, 0, "", 1, 1, 0,
         -0.14f},
        {"and hops in its second quarter", "walk", 0.3f, MouseDraw::BOX_CARRY, 0, "", 1, 1, 0.06f,
         -0.14f},
        {"walk shows key 2 in its second half", "walk", 0.6f, MouseDraw::BOX_CARRY, 2, "", 1, 1, 0,
         -0.14f},
        {"fall inflates and flutters forward", "fall", 0.05f, MouseDraw::BOX_CARRY, NA, "gonfle",
         0.95f, 1.1f, NA, 0.09f},
        {"then back", "fall", 0.15f, MouseDraw::BOX_CARRY, NA, "gonfle", 0.95f, 1.1f, NA, -0.09f},
        {"land squashes with its picture on the impact key", "land", 0.3f, MouseDraw::BOX_CARRY, 1,
         "ecrase", 1, 1, 0, 0},
        {"and stretches on the rebound", "land", 0.6f, MouseDraw::BOX_CARRY, 2, "", 0.88f, 1.12f,
         0.06f, 0},
        {"stand breathes in its second half", "stand", 0.9f, MouseDraw::BOX_NONE, 2, "", 0.985f,
         1.03f, 0, 0},
        {"the nearest key, halves up", "stand", 0.25f, MouseDraw::BOX_CARRY, 1, "", 1, 1, 0, 0},
        {"a phase that is not a number counts as 0", "stand", std::nanf(""), MouseDraw::BOX_CARRY,
         0, "", 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The look argument stays 0 so that only pose, phase and carton shape the result. The
        // stand case at 0.25 pins the rounding: key 1 sits at phase 0.5, so 0.25 is exactly
        // halfway from key 0 and goes up to key 1.
        const GhostPose g = GhostPieces::pose_of(c.pose, c.t, 0, c.box);
        if (c.key != NA) EXPECT_EQ(g.p, key_of(c.pose, c.key));
        EXPECT_EQ(g.sheet, c.sheet);
        EXPECT_NEAR(g.sx, c.sx, 1e-5);
        EXPECT_NEAR(g.sy, c.sy, 1e-5);
        if (c.lift != NA) EXPECT_NEAR(g.lift, c.lift, 1e-5);
        EXPECT_NEAR(g.skew, c.skew, 1e-5);
    }
    // A standing figure without a carton glances ahead, up and back; with one it looks ahead.
    EXPECT_EQ(GhostPieces::pose_of("stand", 0.1f, 0, MouseDraw::BOX_NONE).look, Vec2(1, 0));
    // At t = 0.5 stand shows key 1, and 1.6 times that key's head value is added to the height of
    // the glance: on top of -0.8 without a carton, alone with one.
    const float nod = 1.6f * key_of("stand", 1)[PoseFrame::HEAD];
    EXPECT_EQ(GhostPieces::pose_of("stand", 0.5f, 0, MouseDraw::BOX_NONE).look,
              Vec2(0.6f, -0.8f + nod));
    EXPECT_EQ(GhostPieces::pose_of("stand", 0.9f, 0, MouseDraw::BOX_NONE).look, Vec2(-0.9f, 0.1f));
    EXPECT_EQ(GhostPieces::pose_of("stand", 0.5f, 0, MouseDraw::BOX_CARRY).look, Vec2(1, nod));
    EXPECT_EQ(GhostPieces::pose_of("stand", 0.5f, -3, MouseDraw::BOX_CARRY).look.x, -1)
        << "the look argument is clamped";
    // Props and the toss follow t; other poses the key's own phase.
    EXPECT_FLOAT_EQ(GhostPieces::pose_of("dizzy", 0.37f, 0, MouseDraw::BOX_CARRY).phase, 0.37f);
    EXPECT_FLOAT_EQ(GhostPieces::pose_of("toss", 0.37f, 0, MouseDraw::BOX_CARRY).phase, 0.37f);
    // 0.3 is nearest to key 1, whose place is 0.5, so the phase steps from key to key here instead
    // of following t.
    EXPECT_FLOAT_EQ(GhostPieces::pose_of("stand", 0.3f, 0, MouseDraw::BOX_CARRY).phase, 0.5f);
    // The boots: a leg swung forward moves its boot forward, lifts it and turns it.
    const GhostPose walk = GhostPieces::pose_of("walk", 0.0f, 0, MouseDraw::BOX_CARRY);
    // The leg angle of the key drives the near boot. Its x is 0.06 plus a swing of 0.12 times the
    // sine; that product never exceeds 0.12, so of the two limits only -0.11 can cut it, which
    // keeps x between -0.05 and 0.18.
    const PoseFrame k0 = key_of("walk", 0);
    EXPECT_NEAR(walk.boot_n[0],
                0.06f + std::clamp(0.12f * std::sin(k0[PoseFrame::LEG_F]), -0.11f, 0.13f), 1e-5);
    // Canvas y grows downward, so a lifted boot has a negative offset. Only the range is checked,
    // at most 0.08 of a height up.
    EXPECT_LE(walk.boot_n[1], 0.0f);
    EXPECT_GE(walk.boot_n[1], -0.08f);
    EXPECT_NEAR(walk.boot_n[2], std::clamp(-0.35f * k0[PoseFrame::LEG_F], -0.5f, 0.4f), 1e-5);
}

// Adds the standard rig and short drawing helpers. GoogleTest builds a new fixture for each test,
// so a test that calls use with a changed rig does not have to put the plain one back.
class GhostDrawn : public GhostFixture {
  protected:
    // The base must run first: it sets up the picture store that ghost_rig writes into and resets
    // GhostPieces, which would otherwise come after the rig was installed.
    void SetUp() override {
        GhostFixture::SetUp();
        use(ghost_rig());
    }
    // Draws a 100 px figure of team 0 centred on (200, 200), which puts its feet at y = 250. Keep
    // the returned canvas in a variable while using what textures_of gives back: those are
    // pointers into its command list.
    Canvas draw(PoseName pose, float t, MouseDraw::BoxMode box, Json look = Json::object(),
                bool board = false, bool blink = false, float facing = 1) {
        Canvas c;
        EXPECT_TRUE(GhostPieces::draw(c, Vec2(200, 200), 100, 0, pose, facing, 1, t, 0, blink, box,
                                      look, board));
        return c;
    }
    // Copies the names, so they can be compared with a plain vector and do not change with the
    // next draw.
    std::vector<std::string> drawn() const {
        return {GhostPieces::drawn().begin(), GhostPieces::drawn().end()};
    }
    // textures_of compares texture pointers, not names, so this has to yield the very object the
    // draw used. White is the tint under which untinted pieces are looked up.
    std::shared_ptr<Texture> pic(const std::string& name) {
        return Assets::tinted(name, Color::white());
    }
};

// Later pieces cover earlier ones, so the order is part of the look: boots under the sheet, eyes
// on it, the lower glove over everything. The held carton is drawn too but does not appear among
// these names.
TEST_F(GhostDrawn, PiecesInDrawingOrder) {
    draw("stand", 0.1f, MouseDraw::BOX_CARRY);
    EXPECT_EQ(drawn(),
              (std::vector<std::string>{"g/botte", "g/botte", "g/drap", "g/yeux", "g/main"}));
    draw("toss", 0.1f, MouseDraw::BOX_CARRY);
    EXPECT_EQ(drawn().back(), "g/yeux") << "no held carton, so no lower glove, in a toss";
    // A positive GLOVE value raises a glove even without a carton, and it then moves from the end
    // of the list to just before the sheet.
    GhostPieces::gesture_fx = GestureFx{}.with(GestureFx::GLOVE, 0.2f);
    draw("stand", 0.1f, MouseDraw::BOX_NONE);
    EXPECT_EQ(drawn(),
              (std::vector<std::string>{"g/botte", "g/botte", "g/main", "g/drap", "g/yeux"}))
        << "the raised glove lies behind the sheet";
}

TEST_F(GhostDrawn, BootsSitOnTheSheetsPointsInThePoseFrame) {
    // Both facings are drawn because only x may mirror: the offset from the feet changes sign
    // while the height stays the same.
    for (float facing : {1.0f, -1.0f}) {
        const Canvas c =
            draw("stand", 0.1f, MouseDraw::BOX_NONE, Json::object(), false, false, facing);
        const auto boots = textures_of(c, pic("g/botte"));
        ASSERT_EQ(boots.size(), 2u);
        // Feet at (200, 250); the ankle is the boot point measured from the feet.
        const Vec2 back = boots[0]->transform.xform(Vec2(0, 0));
        // The back boot point is 35 and the hem centre 50, so the ankle lies 15 sheet px behind
        // the feet: 15 * 100 / 356 = 4.21 px, giving x = 195.79 facing right and 204.21 facing
        // left.
        EXPECT_NEAR(back.x, 200 + facing * 100 * (35 - 50) / H, 1e-3);
        // The sheet's top lies one figure height over the feet, at y = 150, and the boot point 112
        // sheet px below that, at about 181.46.
        EXPECT_NEAR(back.y, 250 + 100 * (112 - H) / H, 1e-3);
        EXPECT_EQ(boots[0]->color, Color(0.78f, 0.78f, 0.78f, 1)) << "the far boot is greyed";
        EXPECT_EQ(boots[1]->color, Color(1, 1, 1, 1));
        EXPECT_EQ(boots[0]->rect, Rect2(-6, -4, 20, 14)) << "pinned at the ankle";
    }
    // The squashed sheet keeps the resting sheet's boot points, spread by the width ratio.
    const Canvas land = draw("land", 0.3f, MouseDraw::BOX_NONE);
    const auto boots = textures_of(land, pic("g/botte"));
    ASSERT_EQ(boots.size(), 2u);
    // The squashed sheet is 120 wide against 100, so the 15 px offset becomes 18. The pose's own
    // boot offset is then added only as far as it departs from BOOT_FAR.
    const GhostPose g = GhostPieces::pose_of("land", 0.3f, 0, MouseDraw::BOX_NONE);
    EXPECT_NEAR(boots[0]->transform.xform(Vec2(0, 0)).x,
                200 + 100 * ((35 - 50) / H * 1.2f + g.boot_f[0] - GhostPieces::BOOT_FAR), 1e-3);

    Json f = ghost_rig();
    f["drap-ecrase"]["sans_bottes"] = true;
    use(f);
    EXPECT_TRUE(textures_of(draw("land", 0.3f, MouseDraw::BOX_NONE), pic("g/botte")).empty());
    EXPECT_EQ(textures_of(draw("stand", 0.3f, MouseDraw::BOX_NONE), pic("g/botte")).size(), 2u)
        << "only while the sheet that says so is drawn";
}

// The sheet variant decides whether eyes are painted, so the three parts use the same pose and
// phase and change only the gesture or the rig.
TEST_F(GhostDrawn, SheetVariantsAndTheirEyes) {
    draw("fall", 0.1f, MouseDraw::BOX_NONE);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"g/botte", "g/botte", "g/gonfle"}))
        << "an inflated sheet gets no painted eyes";
    GhostPieces::gesture_fx = GestureFx{}.with(GestureFx::FLARE_EYES);
    draw("fall", 0.1f, MouseDraw::BOX_NONE);
    EXPECT_EQ(drawn().back(), "g/yeux") << "unless the gesture flares them";
    // The gesture is static. Left set, the flare could by itself bring eyes into the next draw,
    // and the check of the resting sheet's eyes below would prove nothing.
    GhostPieces::gesture_fx = GestureFx{};

    Json f = ghost_rig();
    f.erase("drap-gonfle");
    use(f);
    const Canvas c = draw("fall", 0.1f, MouseDraw::BOX_NONE);
    // Index 2 is the sheet, since the two boots come first.
    EXPECT_EQ(drawn()[2], "g/drap") << "the resting sheet stands in";
    EXPECT_EQ(drawn().back(), "g/yeux") << "with its eyes";
    const auto sheet = textures_of(c, GhostPieces::sheet_tex(GhostPieces::rig(), "drap", 0));
    ASSERT_EQ(sheet.size(), 1u);
    const float lean = GhostPieces::pose_of("fall", 0.1f, 0, MouseDraw::BOX_NONE).lean;
    // A leaning sheet has its scale times the cosine of the lean in x.x. The factor 0.95 is the
    // inflated pose's narrowing, which has to survive the change of picture.
    EXPECT_NEAR(sheet[0]->transform.x.x, 100 * 0.95f * std::cos(lean) / H, 1e-5)
        << "stretched as the inflated one";
}

// Heights are in figure heights over the feet, so 1 is the top of a resting sheet. At 0.7 stand is
// in its breathing half and grows to 1.03.
TEST_F(GhostDrawn, TopOfTheFigure) {
    EXPECT_FLOAT_EQ(GhostPieces::top_of("stand", 0.1f, Json::object()), 1.0f);
    EXPECT_FLOAT_EQ(GhostPieces::top_of("stand", 0.7f, Json::object()), 1.03f);
    EXPECT_FLOAT_EQ(GhostPieces::top_of("pirouette", 0.1f, Json::object()), 1.15f);
    // The resting hem is 110 px below a top at 356, so 246 px over the feet. The squashed sheet
    // has 84 px above its hem, which makes 330 / 356, about 0.927.
    EXPECT_NEAR(GhostPieces::top_of("land", 0.3f, Json::object()), (H - 110 + 84) / H, 1e-5)
        << "the squashed sheet's own hem over the resting sheet's hem height";
    // A null argument leaves the ghost part out of the rig altogether. The height then has a fixed
    // fallback, so callers still get a usable number with no picture to measure.
    use(Json());
    EXPECT_FLOAT_EQ(GhostPieces::top_of("stand", 0.1f, Json::object()), 1.15f);
}

// The box mode and the pose each bring cartons, and they add up: lean_pile has two of its own, and
// carrying makes three. Some poses, such as shoulder_box, show one even with BOX_NONE.
TEST_F(GhostDrawn, CartonsByPoseAndMode) {
    const auto carton = pic("carton-seul");
    // Tape is found by its exact team colour among the plain rectangles, so the pieces must be
    // drawn for team 0, as the draw helper does.
    const Color tape = GhostPieces::team_color(0);
    struct Case {
        const char* what;
        PoseName pose;
        MouseDraw::BoxMode box;
        size_t cartons;
        int tapes;
    };
    const Case cases[] = {
        {"held", "stand", MouseDraw::BOX_CARRY, 1, 1},
        {"on the floor in front", "stand", MouseDraw::BOX_DOWN, 1, 1},
        {"none", "stand", MouseDraw::BOX_NONE, 0, 0},
        {"a toss without carton", "toss", MouseDraw::BOX_NONE, 0, 0},
        {"a seat on its carton", "sit", MouseDraw::BOX_DOWN, 1, 1},
        {"a pile behind, the upper one without tape", "lean_pile", MouseDraw::BOX_DOWN, 2, 1},
        {"a pile and a held one", "lean_pile", MouseDraw::BOX_CARRY, 3, 2},
        {"on the head", "shoulder_box", MouseDraw::BOX_NONE, 1, 1},
        {"under the raised foot", "foot_box", MouseDraw::BOX_NONE, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Canvas canvas = draw(c.pose, 0.5f, c.box);
        EXPECT_EQ(textures_of(canvas, carton).size(), c.cartons);
        EXPECT_EQ(count(canvas, CanvasOp::RECT, tape), c.tapes);
        EXPECT_EQ(count(canvas, CanvasOp::POLYGON, GhostPieces::INK, 4), int(c.cartons))
            << "each carton has its dark rim";
    }
}

// draw_box records a rim, a carton and a tape, in that order, and the checks below go by index.
// The carton covers the inner part of the rim, so only an outline is left to see.
TEST_F(GhostDrawn, FloorCartonOfTheBoard) {
    Canvas c;
    GhostPieces::draw_box(c, Vec2(100, 100), 80, -1, 0.5f, 1);
    ASSERT_EQ(c.commands().size(), 3u);
    const CanvasCommand& rim = c.commands()[0];
    EXPECT_EQ(rim.color, Color::hex(0x241A14).with_alpha(0.5f));
    // Facing left, the carton stands BOX_X to the left of the feet.
    const Vec2 box = MouseDraw::box_size();
    const float near_edge = 100 - 80 * (MouseDraw::BOX_X + 0.004f);
    // Facing left, the edge nearest the feet is the right one, so it is the largest x of the rim.
    // The start value lies below any coordinate used here.
    float max_x = -1e9f;
    for (Vec2 p : rim.points) max_x = std::max(max_x, p.x);
    EXPECT_NEAR(max_x, near_edge + 2.8f, 1e-3) << "the rim grows by the ink width";
    EXPECT_EQ(c.commands()[2].color, Color::hex(0xC8322E).with_alpha(0.5f)) << "red tape";
    // The rectangle is in sheet px, the box height times 356, and not in px of the 80 px figure.
    EXPECT_NEAR(c.commands()[1].rect.size.y, box.y * H, 1e-3);
    Canvas untaped;
    // Team -1 means no tape, which leaves the rim and the carton.
    GhostPieces::draw_box(untaped, Vec2(100, 100), 80, 1, 1, -1);
    EXPECT_EQ(untaped.commands().size(), 2u);
}

// The wide dark stroke has to be recorded first, so that the light one lies on top of it and stays
// readable on any ground: (4.4 - 1.8) / 2 leaves 1.3 px of ink on each side.
TEST_F(GhostDrawn, ChalkMarkAndTeamColours) {
    Canvas c;
    GhostPieces::mark(c, {Vec2(0, 0), Vec2(10, 0)}, 2, 0.5f);
    ASSERT_EQ(c.commands().size(), 2u);
    EXPECT_FLOAT_EQ(c.commands()[0].width, 4.4f);
    EXPECT_EQ(c.commands()[0].color, GhostPieces::INK.with_alpha(0.5f));
    EXPECT_FLOAT_EQ(c.commands()[1].width, 1.8f);
    EXPECT_EQ(c.commands()[1].color, GhostPieces::OFF_WHITE.with_alpha(0.5f));
    // Compared as 8 bit values, so tiny float differences between two ways of building a colour do
    // not matter.
    EXPECT_EQ(GhostPieces::team_color(1).to_rgba8(), Color::hex(0xC8322E).to_rgba8());
    EXPECT_EQ(GhostPieces::team_color(0).to_rgba8(), Color::hex(0x3B5BDB).to_rgba8());
}

// Eyes ------------------------------------------------------------------------------------

TEST_F(GhostDrawn, EyeStatesPickTheirPictures) {
    eyes("g/yeux-dort", 0);
    eyes("g/yeux-etonne", 0);
    Json f = ghost_rig();
    f["yeux"]["dort"] = entry("g/yeux-dort", 30, 12, {{"anchor", {15, 6}}});
    f["yeux"]["etonne"] = entry("g/yeux-etonne", 30, 12, {{"anchor", {15, 6}}});
    use(f);
    struct Case {
        PoseName pose;
        float t;
        bool blink;
        const char* want;
    };
    const Case cases[] = {
        {"stand", 0.1f, false, "g/yeux"},         {"stand", 0.1f, true, "g/yeux-cligne"},
        {"nap", 0.1f, true, "g/yeux-dort"},       {"nap", 0.5f, false, "g/yeux-dort"},
        {"scared", 0.5f, false, "g/yeux-etonne"}, {"land", 0.6f, false, "g/yeux"},
    };
    for (const Case& c : cases) {
        draw(c.pose, c.t, MouseDraw::BOX_NONE, Json::object(), false, c.blink);
        EXPECT_EQ(drawn().back(), c.want) << c.pose << " " << c.t << " blink " << c.blink;
    }
    // Back to the rig without the asleep picture. Although blink is set and a blink picture
    // exists, the nap still decides and falls back to the open eyes.
    use(ghost_rig());
    draw("nap", 0.1f, MouseDraw::BOX_NONE, Json::object(), false, true);
    EXPECT_EQ(drawn().back(), "g/yeux") << "no asleep picture: the open eyes stay";
}

// Boxes are measured from the anchor, not from the picture's corner. With the anchor at (15, 6), a
// pupil from (3, 2) gives (-12, -4), and one from x 23 gives 8.
TEST_F(GhostDrawn, PupilBoxesAreKeyedByPictureAndAnchor) {
    eyes("g/fine", 4); // the front pupil from x 23
    // One pupil of 6 px, one of only 2 px and a faint column at x 26. A box stretched from 20 to
    // 26 would be 7 px wide and pass the width limit, so counting the faint pixels would show up
    // as a second box.
    Image thin(30, 12, Color::hex(0xF0E6D2));
    for (int y = 2; y < 10; y++) {
        for (int x = 3; x < 9; x++) thin.set_pixel(x, y, Color::hex(0x141010));
        for (int x = 20; x < 22; x++) thin.set_pixel(x, y, Color::hex(0x141010));
        thin.set_pixel(26, y, Color(0.05f, 0.05f, 0.05f, 0.4f)); // too transparent to count
    }
    put_png("g/thin", thin);
    Json f = ghost_rig();
    f["yeux"]["ouverts"] = entry("g/fine", 30, 12, {{"anchor", {15, 6}}});
    f["yeux"]["toutronds-ouverts"] = entry("g/fine", 30, 12, {{"anchor", {21, 6}}});
    f["yeux"]["cligne"] = entry("g/thin", 30, 12);
    use(f);
    const GhostRig& r = GhostPieces::rig();
    const auto& boxes = GhostPieces::pupil_boxes(*r.eyes("ouverts"));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].r, Rect2(-12, -4, 6, 8)) << "the back eye first";
    EXPECT_EQ(boxes[1].r, Rect2(8, -4, 6, 8));
    // With the anchor at x 21 the front pupil moves from 8 to 23 - 21 = 2. Boxes remembered by
    // picture alone would wrongly return 8 here.
    const auto& shifted = GhostPieces::pupil_boxes(*r.eyes("toutronds-ouverts"));
    ASSERT_EQ(shifted.size(), 2u) << "the same picture at another anchor has its own boxes";
    EXPECT_EQ(shifted[1].r, Rect2(2, -4, 6, 8));
    const auto& narrow = GhostPieces::pupil_boxes(*r.eyes("cligne"));
    ASSERT_EQ(narrow.size(), 1u) << "a box under 3 px wide is dropped; no anchor: the centre";
    EXPECT_EQ(narrow[0].r, Rect2(-12, -4, 6, 8));
}

// The same pose is drawn off and on the board, so any difference comes from the board flag. Rims
// and glints share one colour and are told apart by their point counts, 14 and 10.
TEST_F(GhostDrawn, BoardEyesAreLargerWithRimsAndGlints) {
    const Canvas menu = draw("stand", 0.1f, MouseDraw::BOX_NONE);
    const Canvas board = draw("stand", 0.1f, MouseDraw::BOX_NONE, Json::object(), true);
    const auto in_menu = textures_of(menu, pic("g/yeux"));
    const auto on_board = textures_of(board, pic("g/yeux"));
    ASSERT_EQ(in_menu.size(), 1u);
    ASSERT_EQ(on_board.size(), 1u);
    EXPECT_NEAR(on_board[0]->transform.x.x / in_menu[0]->transform.x.x, 1.7f, 1e-4);
    // Eyes look 3 sheet px forward at rest.
    EXPECT_NEAR(in_menu[0]->transform.xform(Vec2(0, 0)).x, 200 + 100 * (60 + 3 - 50) / H, 1e-3);
    const Color cream = GhostPieces::OFF_WHITE;
    EXPECT_EQ(count(menu, CanvasOp::POLYGON, cream), 0) << "no rims nor glints off the board";
    EXPECT_EQ(count(board, CanvasOp::POLYGON, cream, 14), 2) << "a rim under each pupil";
    EXPECT_EQ(count(board, CanvasOp::POLYGON, cream, 10), 2) << "a glint over each";
}

// A skin's eye shape comes out in one of three ways: a picture of its own if the rig has one, lids
// painted over the open eyes, or round eyes drawn without any picture.
TEST_F(GhostDrawn, EyeShapesLidsAndRoundEyes) {
    const Color lid = GhostPieces::sheet_color(0);
    struct Case {
        const char* skin;
        bool pictured; // the rig has "faches-ouverts"
        int lids;
        bool picture_drawn;
        int circles;
    };
    const Case cases[] = {
        {"uni", false, 0, true, 0}, {"raye", false, 2, true, 0},    {"os", false, 2, true, 0},
        {"os", true, 0, true, 0},   {"etoile", false, 0, false, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skin) + (c.pictured ? " pictured" : ""));
        Json f = ghost_rig();
        // The added entry reuses the ordinary open eye picture, so the picture check still holds
        // and only the missing lids show that the entry was taken.
        if (c.pictured)
            f["yeux"]["faches-ouverts"] = entry("g/yeux", 30, 12, {{"anchor", {15, 6}}});
        use(f);
        const Canvas canvas = draw("stand", 0.1f, MouseDraw::BOX_NONE, {{"skin", c.skin}});
        EXPECT_EQ(count(canvas, CanvasOp::POLYGON, lid, 4), c.lids);
        EXPECT_EQ(count(canvas, CanvasOp::POLYLINE, GhostPieces::INK, 2), c.lids)
            << "an ink line along each lid";
        EXPECT_EQ(textures_of(canvas, pic("g/yeux")).size(), c.picture_drawn ? 1u : 0u);
        int circles = 0;
        // Circles are recognised by their point counts alone. That works because this draw has no
        // carton and is off the board; etoile then gives four for each eye, 8 in all.
        for (const CanvasCommand& cmd : canvas.commands())
            if (cmd.op == CanvasOp::POLYGON &&
                (cmd.points.size() == 18 || cmd.points.size() == 16 || cmd.points.size() == 10))
                circles++;
        EXPECT_EQ(circles, c.circles) << "outline, white, pupil and glint for each eye";
    }
    // Closed eyes draw no lids and no round eyes.
    use(ghost_rig());
    const Canvas closed =
        draw("stand", 0.1f, MouseDraw::BOX_NONE, {{"skin", "etoile"}}, false, true);
    EXPECT_EQ(textures_of(closed, pic("g/yeux-cligne")).size(), 1u);
}

// Canvas y grows downward, so the larger y is the lower corner. The back lid comes first and has
// its inner end at x1, the front lid at x0, hence the opposite comparisons.
TEST_F(GhostDrawn, FaschesLidsSlopeDownTowardTheMiddle) {
    const Canvas c = draw("stand", 0.1f, MouseDraw::BOX_NONE, {{"skin", "os"}});
    std::vector<const CanvasCommand*> lids;
    for (const CanvasCommand& cmd : c.commands())
        if (cmd.op == CanvasOp::POLYGON && cmd.color == GhostPieces::sheet_color(0))
            lids.push_back(&cmd);
    ASSERT_EQ(lids.size(), 2u);
    // Points: (x0, top), (x1, top), (x1, y1), (x0, y0): the back lid is lower at its inner end.
    EXPECT_GT(lids[0]->points[2].y, lids[0]->points[3].y);
    EXPECT_LT(lids[1]->points[2].y, lids[1]->points[3].y);
}

// A wink is a 16 point patch in the sheet's colour with a three point ink line for the closed lid.
// Winking both eyes would give 2 of each and fail.
TEST_F(GhostDrawn, WinkCoversTheBackEye) {
    GhostPieces::gesture_fx = GestureFx{}.with(GestureFx::WINK);
    const Canvas c = draw("stand", 0.1f, MouseDraw::BOX_NONE);
    EXPECT_EQ(count(c, CanvasOp::POLYGON, GhostPieces::sheet_color(0), 16), 1);
    int chevrons = 0;
    for (const CanvasCommand& cmd : c.commands())
        if (cmd.op == CanvasOp::POLYLINE && cmd.color == GhostPieces::INK && cmd.points.size() == 3)
            chevrons++;
    EXPECT_EQ(chevrons, 1);
    GhostPieces::gesture_fx = GestureFx{};
}

// The mini entry has an eye point, yet no eyes are painted: that is decided by the family and not
// by the points an entry has. The glove still comes from the ghost part.
TEST_F(GhostDrawn, MiniFiguresHaveNoPaintedEyes) {
    solid("m/ouvrier", 80, 100, {200, 200, 200, 255});
    use(ghost_rig(), {{"ouvrier-debout", entry("m/ouvrier", 80, 100, {{"eye", {40, 30}}})}});
    const Json look = {{"skin", "ouvrier"}};
    EXPECT_FALSE(GhostPieces::drawn_eyes(look));
    EXPECT_TRUE(GhostPieces::drawn_eyes(Json::object()));
    draw("stand", 0.1f, MouseDraw::BOX_CARRY, look);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"m/ouvrier", "g/main"}))
        << "a mini without boot points gets no boots, only the glove";
}

} // namespace

namespace {

TEST_F(GhostDrawn, ACompletePuppetLendsItsPlainCartonAndSize) {
    solid("p/carton", 120, 100, {200, 160, 100, 255});
    // The plain carton is a top level entry of the figure rig, beside the ghost part and not
    // inside it.
    Json extra = Json::object();
    extra["carton"] = entry("p/carton", 120, 100);
    use(ghost_rig(), Json(), extra);
    // The hooks are static and would change the cartons of every later test. They are put back
    // right after the draw and before the first ASSERT, which would leave the test early.
    const MouseDraw::Looks saved = MouseDraw::_looks;
    MouseDraw::_looks.puppet_whole = [] { return true; };
    MouseDraw::_looks.puppet_box_size = [] { return Vec2(0.5f, 0.25f); };
    Canvas c;
    GhostPieces::draw_box(c, Vec2(100, 100), 80, 1, 1, 0);
    MouseDraw::_looks = saved;
    const auto cartons = textures_of(c, pic("p/carton"));
    ASSERT_EQ(cartons.size(), 1u);
    // The hook gives the size in figure heights, so 0.5 becomes 178 sheet px.
    EXPECT_NEAR(cartons[0]->rect.size.x, 0.5f * H, 1e-3);
    EXPECT_TRUE(textures_of(draw("stand", 0.1f, MouseDraw::BOX_DOWN), pic("p/carton")).empty())
        << "without a complete puppet the carton is the flat one";
}

} // namespace

namespace {

// Compares the same pose with and without the gesture, so the checks need no absolute positions.
// The transform's origin is the ankle: it may only move up, by 5 px at this size, and never
// sideways.
TEST_F(GhostDrawn, GestureTucksAndFlipsTheBoots) {
    const Canvas plain = draw("stand", 0.1f, MouseDraw::BOX_NONE);
    GhostPieces::gesture_fx = GestureFx{}.with(GestureFx::TUCK, -0.44f).with(GestureFx::FLIP);
    const Canvas tucked = draw("stand", 0.1f, MouseDraw::BOX_NONE);
    GhostPieces::gesture_fx = GestureFx{};
    const auto before = textures_of(plain, pic("g/botte"));
    const auto after = textures_of(tucked, pic("g/botte"));
    ASSERT_EQ(after.size(), 2u);
    for (size_t i = 0; i < 2; i++) {
        const Vec2 a = before[i]->transform.xform(Vec2(0, 0)),
                   b = after[i]->transform.xform(Vec2(0, 0));
        EXPECT_NEAR(b.x, a.x, 1e-3);
        EXPECT_NEAR(b.y, a.y - 0.05f * 100, 1e-3) << "tucked up by 0.05";
        EXPECT_LT(after[i]->transform.determinant(), 0) << "mirrored";
        // Turned by the tuck: the mirrored x axis points at angle pi - tuck.
        const Vec2 x = after[i]->transform.x;
        // Negating x.x takes the mirroring out before the angle is measured: an axis along
        // (-0.905, 0.426) gives atan2(0.426, 0.905) = 0.44. The length cancels, so the figure's
        // scale plays no part.
        EXPECT_NEAR(std::atan2(x.y, -x.x), 0.44f, 1e-4);
    }
}

} // namespace

namespace {

// The skin names a picture to use in place of the rig's open eyes. The board flag is set on
// purpose, since ordinary eyes would get rims and glints there and these must not.
TEST_F(GhostDrawn, ASkinsOwnEyesShowOnlyWhileOpen) {
    skins(R"({"skins": [{"id": "uni", "famille": "fantome", "depart": true},
                        {"id": "lunettes", "famille": "fantome", "yeux_image": "y/lunettes.png"}]})");
    solid("y/lunettes", 40, 20, {30, 30, 30, 255});
    const Json look = {{"skin", "lunettes"}};
    const Canvas open = draw("stand", 0.1f, MouseDraw::BOX_NONE, look, true);
    const auto own = textures_of(open, pic("y/lunettes"));
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0]->rect, Rect2(-20, -10, 40, 20)) << "centred on the eye point, own size";
    EXPECT_TRUE(textures_of(open, pic("g/yeux")).empty());
    EXPECT_EQ(count(open, CanvasOp::POLYGON, GhostPieces::OFF_WHITE), 0) << "no rims or glints";
    // With blink set the skin's picture gives way to the rig's blink picture, so a skin needs no
    // closed version of its own.
    const Canvas blinking = draw("stand", 0.1f, MouseDraw::BOX_NONE, look, true, true);
    EXPECT_TRUE(textures_of(blinking, pic("y/lunettes")).empty());
    EXPECT_EQ(textures_of(blinking, pic("g/yeux-cligne")).size(), 1u);
}

} // namespace
