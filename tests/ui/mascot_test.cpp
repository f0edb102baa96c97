// The mascot view: placement, the idle cycle and bob, redraw parity, gestures with their
// sounds, lifts under a ceiling, the caller's rectangles and taps.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/node2d.h"
#include "platform/testing/test_app.h"
#include "rendering/ghost_pieces.h"
#include "services/save.h"
#include "services/sfx.h"
#include "ui/mascot_view.h"

namespace {

// Distance from the feet to the top of the figure, as a fraction of its size. The ghost figure has
// a top for each pose and moment, the other one a constant 1.15, so tests that use this hold for
// either.
float top_factor(std::string_view pose, float t) {
    return MouseDraw::ghost() ? GhostPieces::top_of(pose, t, Json::object()) : 1.15f;
}

// A view in a screen that keeps a sound player.
struct MascotFixture : ::testing::Test {
    // A frame lasts 0.01 s, so step(n) advances the clocks by n hundredths of a second.
    TestApp app{0.01};
    Node* screen = nullptr;
    Sfx* sfx = nullptr;
    UI::MascotView* view = nullptr;

    void SetUp() override {
        Save::set_folder(app.user_dir()); // the figures read the player's look
        auto s = std::make_unique<Control>("Screen");
        screen = app.open_screen(std::move(s));
        sfx = static_cast<Sfx*>(screen->add_child(std::make_unique<Sfx>()));
        // Publishes the player on the screen under "sfx", which is how the view below it can reach
        // the sounds. It is a weak reference, as the screen's tree already owns the player.
        screen->set_meta("sfx", sfx->weak());
        auto m = UI::mascot({"stand"}, 64);
        // The view covers x 100 to 200 and y 200 to 300. Tests add these offsets when they compare
        // global values, and tap its centre at (150, 250).
        m->set_position(Vec2(100, 200));
        m->set_size(Vec2(100, 100));
        view = screen->add(std::move(m));
        // This first frame already counts 0.01 s on the view's clocks.
        app.step();
    }
    // The sounds started so far, by effect name.
    std::vector<std::string> sounds() {
        // Started sounds are known only by their buffer, so each is matched against the variants
        // of every name. Whichever variant was picked, the test sees the same name; a buffer that
        // matches nothing is left out.
        std::vector<std::string> out;
        for (const auto& start : app.audio().starts)
            for (std::string_view name : Sfx::NAMES)
                for (int v = 0; v < sfx->variant_count(std::string(name)); v++)
                    if (sfx->sound(std::string(name), v) == start.buffer) out.emplace_back(name);
        return out;
    }
    Node2D* figure() { return view->find_as<Node2D>("Figure"); }
};

// A summary of what a canvas holds, to tell one recording from another.
float signature(const Canvas& c) {
    float sum = float(c.commands().size());
    for (const auto& cmd : c.commands()) {
        sum += cmd.rect.position.x + cmd.rect.position.y;
        for (Vec2 p : cmd.points) sum += p.x * 0.5f + p.y;
    }
    return sum;
}

} // namespace

// The size is the smallest of px, height / 1.15 and 0.95 of the width. A 100 by 50 view is limited
// by its height to 43.5, a 40 by 300 one by its width to 38, and 200 by 300 leaves the full 64.
// The feet stand 2 above the bottom edge, so an empty view gives -2.
TEST(MascotPlacement, FigureSizeAndFeetFromTheViewsSize) {
    struct Case {
        Vec2 size;
        float px, s, feet_y;
    } cases[] = {
        {{100, 50}, 64, 50 / 1.15f, 48},
        {{200, 300}, 64, 64, 298},
        {{40, 300}, 64, 38, 298},
        {{0, 0}, 64, 0, -2},
    };
    for (const Case& c : cases) {
        // The view is in no tree here: placement depends only on its own fields and size.
        UI::MascotView v;
        v.px = c.px;
        v.set_size(c.size);
        EXPECT_NEAR(v.figure_size(), c.s, 1e-3) << c.size.x << "x" << c.size.y;
        EXPECT_NEAR(v.gesture_base().y, c.feet_y, 1e-3) << c.size.x << "x" << c.size.y;
    }
    UI::MascotView shifted;
    shifted.set_size(Vec2(200, 100));
    shifted.px = 80;
    // A shift is a fraction of the figure size, so 0.25 at 80 moves it 20 units. The view faces
    // left, yet the figure moves right.
    shifted.shift = 0.25f;
    shifted.facing = -1;
    EXPECT_FLOAT_EQ(shifted.place_point().x, 100 + 0.25f * 80) << "against its facing";
    shifted.poses = {"sit"};
    shifted.box = MouseDraw::BOX_DOWN;
    const Vec2 b = MouseDraw::gesture_base("sit", MouseDraw::BOX_DOWN);
    // The seat's offset is given for a figure facing right, so with facing -1 it is subtracted.
    EXPECT_NEAR(shifted.gesture_base().x, shifted.place_point().x - b.x * 80, 1e-3)
        << "seated on the carton beside it";
}

// Red faces left by default, and the explicit last argument wins over the team. The minimum height
// is 0.7 of the size, so 72 asks for 50.4.
TEST(MascotPlacement, TheFactoryFacesByTeamUnlessToldAndIgnoresThePointer) {
    auto red = UI::mascot({"stand"}, 72, KvBoard::TEAM_RED);
    EXPECT_EQ(red->facing, -1.0f);
    EXPECT_EQ(UI::mascot({"stand"}, 72, KvBoard::TEAM_RED, Json::object(), 1)->facing, 1.0f);
    EXPECT_EQ(UI::mascot({"stand"}, 72)->facing, 1.0f);
    EXPECT_EQ(red->name(), "Mascot");
    EXPECT_EQ(red->custom_minimum_size(), Vec2(72, 72 * 0.7f));
    EXPECT_EQ(red->mouse_filter(), Control::MouseFilter::IGNORE);
    EXPECT_EQ(red->texture_filter(), CanvasItem::Filter::LINEAR_MIPMAPS);
    EXPECT_NE(red->find_as<Node2D>("Figure"), nullptr);
    // Defaults that other tests rely on: 1.8 s per pose, a negative hold_t for a phase that runs
    // freely, and minus infinity for no ceiling.
    EXPECT_EQ(red->pose_s, 1.8);
    EXPECT_EQ(red->hold_t, -1.0f);
    EXPECT_TRUE(std::isinf(red->ceiling_y) && red->ceiling_y < 0);
}

// Three poses of 1.8 s make a cycle of 5.4 s. At 2.0 the second pose is on; at 5.6 the cycle has
// wrapped to the first; 7.3 is 1.9 s into the second round, so the second pose shows again.
TEST_F(MascotFixture, IdleCycleHoldAndBob) {
    view->poses = {"stand", "cheer", "stand"};
    struct Frame {
        double at;
        const char* pose;
    } frames[] = {{1.0, "stand"}, {2.0, "cheer"}, {3.5, "cheer"},
                  {4.0, "stand"}, {5.6, "stand"}, {7.3, "cheer"}};
    double now = 0.01; // the frame of SetUp
    for (const Frame& f : frames) {
        // Rounded before the cast, because a quotient such as 0.99 / 0.01 may land just under the
        // whole number and lose a frame.
        app.step(int(std::round((f.at - now) / 0.01)));
        now = f.at;
        EXPECT_EQ(view->idle_pose(), f.pose) << "at " << f.at;
    }
    // 7.3 s is 0.1 s into a pose, which makes a phase of about 0.056.
    EXPECT_NEAR(view->idle_phase(), std::fmod(7.3, 1.8) / 1.8, 1e-3);
    view->hold_t = 0.5f;
    app.step(37);
    EXPECT_EQ(view->idle_phase(), 0.5f) << "frozen while the cycle goes on";

    UI::MascotView still;
    still.set_size(Vec2(100, 100));
    still.bob = 0.1f;
    // The amplitude is bob times the figure size, here 0.1 * 64 = 6.4, and a fresh view starts in
    // the middle of its swing at 3.2.
    EXPECT_NEAR(still.bob_now(), 0.5f * 6.4f, 1e-4) << "starts at half the amplitude";
    view->bob = 0.1f;
    const float s = view->figure_size();
    // Runs to a quarter into the next 2.4 s period. The clock stands at 7.3 + 0.37 = 7.67, the
    // next period starts at 9.6 and its peak comes at 10.2, so 253 frames are needed.
    app.step(int(std::round((2.4 * std::ceil(now / 2.4) + 0.6 - now - 0.37) / 0.01)));
    EXPECT_NEAR(view->bob_now(), 0.1f * s, 0.02f) << "full amplitude a quarter period in";
}

TEST_F(MascotFixture, AnIdleViewRedrawsOnEvenFramesAndAPlayingOneOnEvery) {
    // Between the frame's processing and its drawing: which frames asked for a redraw.
    std::vector<std::pair<uint64_t, bool>> asked;
    // The layout phase comes after the view has asked for its redraw and before drawing answers
    // it, so the request can still be seen here.
    app.tree().add_phase_hook(FramePhase::LAYOUT, [&]() {
        asked.emplace_back(app.tree().frame_count(), figure()->redraw_queued());
    });
    app.step(6);
    ASSERT_EQ(asked.size(), 6u);
    for (const auto& [frame, redraw] : asked)
        EXPECT_EQ(redraw, frame % 2 == 0) << "idle, frame " << frame;
    // Drops the idle frames, so that index 0 is the first frame of the gesture in the loops below.
    asked.clear();
    ASSERT_TRUE(view->play_gesture("salut")); // 0.45 s
    app.step(50);
    int redrawn = 0;
    for (const auto& [frame, redraw] : asked) redrawn += redraw;
    EXPECT_EQ(asked.size(), 50u);
    // Every frame of the gesture and the one after it; then every second frame.
    for (size_t i = 0; i < 46; i++) EXPECT_TRUE(asked[i].second) << "playing, frame " << i;
    for (size_t i = 46; i < asked.size(); i++)
        EXPECT_EQ(asked[i].second, asked[i].first % 2 == 0) << "idle again, frame " << i;
}

// The first step's sound starts inside play_gesture, before any frame runs; later ones start as
// their step is reached. A refused second gesture leaves the running one as it was.
TEST_F(MascotFixture, AGestureSoundsItsFirstStepAtOnceAndEndsAfterItsSteps) {
    ASSERT_TRUE(view->play_gesture("saut"));
    EXPECT_EQ(view->gesture(), "saut");
    EXPECT_EQ(view->step(), 0);
    EXPECT_EQ(sounds(), std::vector<std::string>{"squeak"});
    EXPECT_FALSE(view->play_gesture("danse")) << "one at a time";
    app.step(68); // 0.68 s in
    EXPECT_EQ(view->gesture(), "saut");
    EXPECT_EQ(view->step(), 3);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"squeak", "land"}));
    // Brings the gesture to 0.70 s, just past its end. The step then reads -1, which stands for no
    // gesture.
    app.step(2);
    EXPECT_EQ(view->gesture(), "") << "the jump lasts 0.69 s";
    EXPECT_EQ(view->step(), -1);
    EXPECT_EQ(view->gesture_transform().origin, Vec2()) << "back to the identity";
}

// Sounds belong to the step a frame ends in. A 0.6 s frame goes from step 1 straight to step 3, so
// the sound of step 2 is dropped instead of being played late.
TEST_F(MascotFixture, AStepALongFrameSkipsPlaysNoSound) {
    ASSERT_TRUE(view->play_gesture("culbute"));
    app.step(20); // 0.2 s: the fall
    EXPECT_EQ(view->step(), 1);
    app.clock().set_frame_delta(0.6); // one long frame passes the whole landing
    app.step();
    // Back to the usual frame length at once, as the delta stays in force for every later frame.
    app.clock().set_frame_delta(0.01);
    EXPECT_EQ(view->step(), 3);
    EXPECT_EQ(sounds(), std::vector<std::string>{"bump"}) << "no landing sound";
}

// An unknown name is no error: a gesture from the pool for the figure's look is played instead.
// The test asks only for membership, since any of the pool may come up.
TEST_F(MascotFixture, AnUnknownNamePlaysFromThePoolAndHoldsFreezeSilently) {
    ASSERT_TRUE(view->play_gesture("pirouette"));
    const std::string played = view->gesture();
    const auto pool = MouseDraw::gesture_pool(view->cosm);
    EXPECT_NE(std::find(pool.begin(), pool.end(), played), pool.end()) << played;
    // Two seconds let the unknown-length gesture finish; while it runs, the next play_gesture
    // would be refused.
    app.step(200);

    ASSERT_TRUE(view->play_gesture("culbute"));
    const size_t before = sounds().size();
    view->hold_step(2);
    app.step(100);
    EXPECT_EQ(view->step(), 2) << "frozen on the third step";
    EXPECT_EQ(sounds().size(), before) << "without that step's sound";
    // A step beyond the end is held at the last one, so 9 becomes 4 in this gesture of five steps.
    view->hold_step(9);
    EXPECT_EQ(view->step(), 4) << "the last step";
    // A negative step lifts the hold, and the gesture runs on from there to its end.
    view->hold_step(-1);
    app.step(30);
    EXPECT_EQ(view->gesture(), "");
}

// y grows downwards, so a lift reduces it and the ceiling is a lower bound on the figure's top.
// The lift is what the step asks for, cut to the room left under the ceiling less 2 pixels.
TEST_F(MascotFixture, AJumpUnderACeilingLiftsOnlyUpToTwoPixelsBelowIt) {
    const float s = view->figure_size();
    ASSERT_TRUE(view->play_gesture("saut"));
    app.step(32); // 0.32 s: the third step, the highest
    ASSERT_EQ(view->step(), 2);
    const GestureStep& st = MouseDraw::gesture("saut")->steps[2];
    const float full = st.lift * s;
    EXPECT_NEAR(view->lift_now(), full, 1e-3) << "no ceiling";
    // Global y of the figure's top without any lift, in the pose of the current step, since the
    // ceiling is given in global coordinates too.
    const float rest_top =
        view->global_transform().origin.y + view->gesture_base().y - top_factor(st.pose, st.t) * s;
    view->ceiling_y = rest_top - 10;
    // 10 pixels of room less the 2 kept free leave 8. The minimum covers a figure whose full lift
    // is smaller than that.
    EXPECT_NEAR(view->lift_now(), std::min(full, 8.0f), 1e-3);
    // The ceiling now lies below the top of the head. The room is negative, and the lift must stop
    // at 0 rather than push the feet into the floor.
    view->ceiling_y = rest_top + 5;
    EXPECT_EQ(view->lift_now(), 0.0f) << "a ceiling below the top: no lift at all";
    EXPECT_NEAR(view->feet_now().y, view->gesture_base().y, 1e-3);

    // The shadow stays on the floor, shrunk by the step.
    view->ground = true;
    app.step();
    const auto& cmds = view->canvas().commands();
    ASSERT_FALSE(cmds.empty());
    float top = 1e9f, bottom = -1e9f, left = 1e9f, right = -1e9f;
    for (Vec2 p : cmds[0].points) {
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        left = std::min(left, p.x), right = std::max(right, p.x);
    }
    EXPECT_NEAR((top + bottom) / 2, view->place_point().y + 0.5f * s, 0.01f);
    // The shadow's half width is 0.2 of the figure size, and this step shrinks it to 0.55 of that.
    // Its centre stays at the floor whatever the lift.
    EXPECT_NEAR(right - left, 2 * 0.2f * s * 0.55f, 0.05f);
    EXPECT_EQ(cmds[0].color, UI::BLUE.with_alpha(0.6f));
}

// The salute tilts the figure without lifting it. The top is measured upright, so a caller that
// places something above the head does not see it swing with the turn.
TEST_F(MascotFixture, TopNowFollowsTheStepAndIgnoresTheTurn) {
    const float s = view->figure_size();
    const float rest = view->top_now();
    EXPECT_NEAR(rest,
                view->global_transform().origin.y + view->gesture_base().y -
                    top_factor("stand", 0) * s,
                1e-3);
    ASSERT_TRUE(view->play_gesture("salut")); // turned, not lifted
    app.step();
    EXPECT_NEAR(view->top_now(), rest, 1e-3);
}

// The rectangles are global, hence the 100 and 200 of the view's position. The body is 0.64 of the
// size wide around the feet; the face is 0.6 wide and starts 0.08 below the body's top.
TEST_F(MascotFixture, RectanglesForTheCallers) {
    const float s = view->figure_size();
    const Rect2 plain = view->body_rect();
    const Vec2 f = view->gesture_base();
    EXPECT_NEAR(plain.position.x, 100 + f.x - 0.32f * s, 1e-3);
    EXPECT_NEAR(plain.size.x, 0.64f * s, 1e-3);
    EXPECT_NEAR(plain.end().y, 200 + view->place_point().y + 0.5f * s, 1e-3) << "to the floor";
    const Rect2 face = view->face_rect();
    EXPECT_NEAR(face.position.y - plain.position.y, 0.08f * s, 1e-3);
    EXPECT_NEAR(face.size.x, 0.6f * s, 1e-3);
    view->box = MouseDraw::BOX_DOWN;
    const Rect2 boxed = view->body_rect();
    // This view faces right, so a carton extends the rectangle at its right end only and leaves
    // the left edge in place.
    EXPECT_GT(boxed.end().x, plain.end().x) << "the carton on the facing side";
    EXPECT_NEAR(boxed.position.x, plain.position.x, 1e-3);
    view->poses.clear();
    EXPECT_EQ(view->body_rect().position, plain.position) << "measured as stand";
}

TEST_F(MascotFixture, NothingIsDrawnWithoutPosesOrSize) {
    view->poses.clear();
    view->ground = true;
    // An idle figure redraws every second frame, so two steps are needed to be certain that the
    // canvas reflects the change.
    app.step(2);
    EXPECT_TRUE(view->canvas().commands().empty());
    EXPECT_TRUE(figure()->canvas().commands().empty());
    view->poses = {"stand"};
    // The factory has set a custom minimum size, so it is cleared before the view is shrunk to
    // nothing.
    view->set_custom_minimum_size(Vec2());
    view->set_size(Vec2(0, 0));
    app.step(2);
    EXPECT_TRUE(figure()->canvas().commands().empty());
}

TEST_F(MascotFixture, ATapPlaysOneGestureAndIsTakenEvenDuringOne) {
    int taps = 0;
    view->tappable = true;
    // The factory makes the view ignore the pointer, so being tappable takes both the flag and
    // this filter.
    view->set_mouse_filter(Control::MouseFilter::STOP);
    view->tapped.connect([&]() { taps++; });
    app.tap(Vec2(150, 250));
    EXPECT_EQ(taps, 1);
    const std::string first = view->gesture();
    EXPECT_FALSE(first.empty());
    // The second tap comes while the gesture plays: the signal is sent again, but the gesture
    // already running goes on.
    app.tap(Vec2(150, 250));
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(view->gesture(), first) << "neither restarted nor queued";
    view->tappable = false;
    // Lets the gesture end, so that the empty name at the end can only mean that the last tap
    // started nothing.
    app.step(200);
    app.tap(Vec2(150, 250));
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(view->gesture(), "");
}

TEST_F(MascotFixture, AFloorCartonStaysOnTheFloorDuringAGesture) {
    view->box = MouseDraw::BOX_DOWN;
    app.step(2);
    // Taken after two frames, so the count reflects an idle view with its carton set.
    const size_t idle = view->canvas().commands().size();
    ASSERT_TRUE(view->play_gesture("danse"));
    // 0.1 s in, the view's own canvas holds more than at rest. The carton is recorded there and
    // not with the lifted figure, which is what keeps it on the floor.
    app.step(10); // the second step, lifted with a note
    EXPECT_GT(view->canvas().commands().size(), idle) << "the carton and the note";
}

TEST_F(MascotFixture, ClocksStopOutsideTheTree) {
    app.step(50);
    const float phase = view->idle_phase();
    // Ownership passes to this local, which keeps the node alive and the raw view pointer valid
    // while it is detached.
    std::unique_ptr<Node> out = screen->remove_child(view);
    // Half a second passes for the app but not for the view, whose phase must not have moved at
    // all.
    app.step(50);
    EXPECT_EQ(view->idle_phase(), phase);
    // Gives the view back to the screen, so that the fixture is torn down with its tree complete.
    screen->add_child(std::move(out));
}
