// The figure entry: which look draws a figure and its floor carton for each state of the rig,
// what each look is handed, the carton size, the gesture pool and base, the hip point.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/draw/canvas.h"
#include "rendering/mouse_draw.h"

namespace {

// What the stub looks saw: the last look that drew, and its arguments.
struct Seen {
    std::string figure; // "ghost", "puppet", "flat"
    std::string box;
    std::string pose;
    float t = -1;
    std::string costume;
    int build = -1;
    std::string mark;
    bool armband = false;
    // Counts refused tries too, since the stub adds one before it looks at the rig.
    int ghost_tries = 0;
};

// Stub looks whose answers each case sets.
struct Rig {
    bool ghost = false;  // the ghost part is usable
    bool puppet = false; // the puppet parts are complete
    bool eyes = false;   // the figure's ghost has painted eyes
};

// The stub lambdas capture nothing, so they reach the case's state through these two objects. Both
// outlive a single test, which is why SetUp clears them.
Seen seen;
Rig rig;

MouseDraw::Looks stub_looks() {
    // Starts from the real looks, so an entry that is not replaced below keeps its real function.
    MouseDraw::Looks looks = MouseDraw::real_looks();
    looks.ghost_draw = [](Canvas&, Vec2, float, int, PoseName pose, float, float, float t, float,
                          bool, MouseDraw::BoxMode, const FigureLook&, bool) {
        ++seen.ghost_tries;
        // A refusal leaves the rest of the record untouched, so whatever figure is found there
        // afterwards was written by the look that took over.
        if (!rig.ghost) return false;
        seen.figure = "ghost";
        seen.pose = std::string(pose);
        seen.t = t;
        return true;
    };
    looks.ghost_box = [](Canvas&, Vec2, float, float, float, int) { seen.box = "ghost"; };
    looks.ghost_whole = [] { return rig.ghost; };
    looks.ghost_eyes = [](const FigureLook&) { return rig.ghost && rig.eyes; };
    looks.puppet_draw = [](Canvas&, Vec2, float, int, PoseName pose, float, float, float t, bool,
                           MouseDraw::BoxMode, const std::string& costume, int build,
                           const std::string& mark, bool armband, const FigureLook&) {
        seen.figure = "puppet";
        seen.pose = std::string(pose);
        seen.t = t;
        seen.costume = costume;
        seen.build = build;
        seen.mark = mark;
        seen.armband = armband;
    };
    looks.puppet_box = [](Canvas&, Vec2, float, float, float, int) { seen.box = "puppet"; };
    looks.puppet_whole = [] { return rig.puppet; };
    // Differs on purpose from the flat carton, about 0.382 by 0.309, so the size alone tells which
    // source answered.
    looks.puppet_box_size = [] { return Vec2(0.5f, 0.4f); };
    // The same point for any pose and phase, so a pose offset added on top of it would show up in
    // the hip test.
    looks.puppet_hip = [](PoseName, float, int) { return Vec2(0.01f, -0.42f); };
    looks.puppet_costume = [](const std::string& c) { return c == "parka"; };
    looks.flat_draw = [](Canvas&, Vec2, float, int, PoseName pose, float, float, float t,
                         MouseDraw::BoxMode, const FigureLook&) {
        seen.figure = "flat";
        seen.pose = std::string(pose);
        seen.t = t;
    };
    looks.flat_box = [](Canvas&, Vec2, float, float, float, int) { seen.box = "flat"; };
    return looks;
}

class LookChoice : public ::testing::Test {
  protected:
    void SetUp() override {
        // The table of looks is shared by the whole program. TearDown puts the real one back, so
        // that later tests do not draw with stubs.
        MouseDraw::_looks = stub_looks();
        seen = {};
        rig = {};
    }
    void TearDown() override {
        MouseDraw::_looks = MouseDraw::real_looks();
        // The empty name and -1 mean no override; a value left behind by one case would decide the
        // look in the next test.
        MouseDraw::force_look = "";
        MouseDraw::force_style = -1;
    }
    Canvas canvas;

    // Draws the figure and then a floor carton at the same place and size, so one call fills both
    // the figure and the box fields of the record.
    void draw_one(std::string_view pose = "stand", float t = 0.0f,
                  const FigureLook& cosm = MouseDraw::no_look(), bool board = false) {
        MouseDraw::draw(canvas, Vec2(50, 50), 80, 0, pose, 1, 1, t, 0, false, MouseDraw::BOX_CARRY,
                        cosm, board);
        MouseDraw::draw_box(canvas, Vec2(50, 50), 80, 1, 1, 0);
    }
};

const Vec2 FLAT_BOX(136.0f / 356.0f, 110.0f / 356.0f);

} // namespace

// The figure and its carton follow the ghost first, then the puppet, then the flat look, but the
// carton size depends on the puppet parts alone. With a ghost and an incomplete puppet, the ghost
// draws the carton and the size is still the flat one.
TEST_F(LookChoice, EachStateOfTheRigPicksItsLook) {
    struct Case {
        const char* what;
        Rig rig;
        const char* figure;
        const char* box;
        Vec2 box_size;
        bool wink;
    } cases[] = {
        {"no usable rig", {false, false, false}, "flat", "flat", FLAT_BOX, false},
        {"ghost and puppet", {true, true, true}, "ghost", "ghost", Vec2(0.5f, 0.4f), true},
        {"ghost, eyes not painted", {true, true, false}, "ghost", "ghost", Vec2(0.5f, 0.4f), false},
        {"ghost, puppet incomplete", {true, false, true}, "ghost", "ghost", FLAT_BOX, true},
        {"puppet only", {false, true, true}, "puppet", "puppet", Vec2(0.5f, 0.4f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig = c.rig;
        // Cleared for each row, so that a look recorded by the row before cannot pass for this one
        // and ghost_tries counts from 0.
        seen = {};
        draw_one();
        EXPECT_EQ(seen.figure, c.figure);
        EXPECT_EQ(seen.box, c.box);
        EXPECT_EQ(MouseDraw::box_size(), c.box_size);
        const std::vector<GestureName> pool = MouseDraw::gesture_pool(MouseDraw::no_look());
        // The two pools differ by clin alone, and the order counts: clin stands before culbute,
        // not at the end.
        const std::vector<GestureName> plain{"saut", "salut", "danse", "culbute"};
        const std::vector<GestureName> all{"saut", "salut", "danse", "clin", "culbute"};
        EXPECT_EQ(pool, c.wink ? all : plain);
        EXPECT_EQ(seen.ghost_tries, 1) << "the ghost is always tried first";
    }
}

TEST_F(LookChoice, TheSwitchesOverrideTheRig) {
    struct Case {
        const char* look;
        // -1 leaves the choice to the rig and 0 forces the flat figure. 1 asks for the 3D one but
        // cannot conjure it: with ouvrier and an incomplete puppet the flat figure still draws.
        int style;
        Rig rig;
        const char* want_look;
        bool want_3d;
        const char* figure;
    } cases[] = {
        {"", -1, {true, true, true}, "fantome", true, "ghost"},
        {"ouvrier", -1, {true, true, true}, "ouvrier", true, "puppet"},
        {"ouvrier", 0, {true, true, true}, "ouvrier", false, "flat"},
        {"ouvrier", 1, {true, false, true}, "ouvrier", false, "flat"},
        {"ouvrier", 1, {true, true, true}, "ouvrier", true, "puppet"},
        {"robot", -1, {true, true, true}, "fantome", true, "ghost"},
        {"fantome", 0, {false, true, false}, "fantome", false, "flat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.look) + " / " + std::to_string(c.style));
        MouseDraw::force_look = c.look;
        MouseDraw::force_style = c.style;
        rig = c.rig;
        seen = {};
        draw_one();
        EXPECT_EQ(MouseDraw::look(), c.want_look);
        // Tells which look is selected, not which one drew: the last row selects fantome, draws
        // flat, and still expects true here. An unknown name such as robot also counts as fantome.
        EXPECT_EQ(MouseDraw::ghost(), std::string(c.want_look) != "ouvrier");
        EXPECT_EQ(MouseDraw::style3d(), c.want_3d);
        EXPECT_EQ(seen.figure, c.figure);
    }
    // A ghost that cannot be used is never asked for the wink.
    MouseDraw::force_look = "ouvrier";
    // The rig would allow the wink here, as ghost and eyes are both on, so it is the switches that
    // take clin out of the pool. force_style still holds 0 from the last row.
    rig = {true, false, true};
    EXPECT_EQ(MouseDraw::gesture_pool(MouseDraw::no_look()).size(), 4u);
}

TEST_F(LookChoice, EveryLookGetsAPoseOfTheTableAndAFinitePhase) {
    struct Case {
        const char* pose;
        float t;
        const char* want_pose;
        float want_t;
    } cases[] = {
        {"wave", 0.4f, "wave", 0.4f},
        {"moonwalk", 0.4f, "stand", 0.4f},
        {"", 0.4f, "stand", 0.4f},
        {"nap", std::numeric_limits<float>::quiet_NaN(), "nap", 0.0f},
        {"nap", std::numeric_limits<float>::infinity(), "nap", 0.0f},
    };
    // The three rigs lead to the ghost, the puppet and the flat figure in turn, so the cleaning of
    // pose and phase is checked for each look.
    for (Rig r : {Rig{true, true, false}, Rig{false, true, false}, Rig{false, false, false}}) {
        rig = r;
        for (const Case& c : cases) {
            seen = {};
            draw_one(c.pose, c.t);
            EXPECT_EQ(seen.pose, c.want_pose) << seen.figure << " " << c.pose;
            // An exact comparison is enough: a good phase must arrive unchanged, and a NaN that
            // slipped through would equal nothing, not even itself.
            EXPECT_EQ(seen.t, c.want_t) << seen.figure << " " << c.pose;
        }
    }
}

// The same cosmetics are drawn off and on the board. On the board the costume is dropped, the
// armband appears and the build changes. The record needs no clearing between draws, because the
// puppet stub rewrites each of the fields read here.
TEST_F(LookChoice, ThePuppetGetsItsCostumeBuildMarkAndArmband) {
    rig = {false, true, false};
    const FigureLook cosm = {{"tenue", "parka"}, {"marque", "etoile-or"}};
    draw_one("stand", 0, cosm, false);
    EXPECT_EQ(seen.costume, "parka");
    EXPECT_EQ(seen.mark, "etoile-or");
    EXPECT_FALSE(seen.armband);
    EXPECT_EQ(seen.build, MouseDraw::MENU_BUILD);

    draw_one("stand", 0, cosm, true);
    EXPECT_EQ(seen.costume, "") << "no outfit on the board";
    EXPECT_TRUE(seen.armband);
    EXPECT_EQ(seen.build, MouseDraw::BOARD_BUILD);

    draw_one("stand", 0, FigureLook{{"marque", 7}}, false);
    EXPECT_EQ(seen.mark, "") << "a mark that is not a text";
}

// The base leaves the origin only when a seat pose meets a carton on the floor; either one alone
// gives a zero vector. It is the middle of the carton's top: 0.06 plus half the width, and the
// full height. For the flat carton that is 0.06 + 68/356, about 0.251, and 110/356, about 0.309.
TEST_F(LookChoice, GestureBaseStandsOnTheFloorCartonOfASeat) {
    struct Case {
        const char* pose;
        MouseDraw::BoxMode box;
        bool puppet;
        Vec2 want;
    } cases[] = {
        {"sit", MouseDraw::BOX_DOWN, false, Vec2(0.06f + 68.0f / 356.0f, 110.0f / 356.0f)},
        {"sit", MouseDraw::BOX_DOWN, true, Vec2(0.06f + 0.25f, 0.4f)},
        {"sit", MouseDraw::BOX_CARRY, false, Vec2()},
        {"sit", MouseDraw::BOX_NONE, true, Vec2()},
        {"stand", MouseDraw::BOX_DOWN, false, Vec2()},
        {"nap", MouseDraw::BOX_DOWN, true, Vec2()},
    };
    for (const Case& c : cases) {
        // The ghost is usable in each row, so a change in the base comes from the puppet's carton
        // size and not from the figure that draws.
        rig = {true, c.puppet, false};
        const Vec2 got = MouseDraw::gesture_base(c.pose, c.box);
        EXPECT_NEAR(got.x, c.want.x, 1e-6f) << c.pose << " " << c.box;
        EXPECT_NEAR(got.y, c.want.y, 1e-6f) << c.pose << " " << c.box;
    }
}

TEST_F(LookChoice, HipIsTheFlatHipMovedByThePoseOrThePuppetsHip) {
    // 2/9 is the phase of key 2 of sit's ten keys, which shifts the hip by 0.48 and -0.04. The rig
    // is all false here, so the flat hip is the starting point: x is -0.150 + 0.48, about 0.330.
    const Vec2 seated = MouseDraw::hip_at("sit", 2.0f / 9.0f);
    EXPECT_NEAR(seated.x, -53.3f / 356.0f + 0.48f, 1e-6f);
    EXPECT_NEAR(seated.y, -110.0f / 356.0f - 0.04f, 1e-6f);
    const Vec2 unknown = MouseDraw::hip_at("moonwalk", 0.5f);
    EXPECT_NEAR(unknown.y, -110.0f / 356.0f - 0.006f, 1e-6f) << "draws as stand";
    const Vec2 lost = MouseDraw::hip_at("sit", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(lost, MouseDraw::HIP) << "a phase that is not a number is the first key";
    rig.puppet = true;
    // At this phase sit would shift the flat hip by 0.48; the puppet's own answer must come back
    // without that shift.
    EXPECT_EQ(MouseDraw::hip_at("sit", 0.3f), Vec2(0.01f, -0.42f));
}
