// One-shot timers: frame time under pause, real time, callbacks bound to nodes.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/testing/test_app.h"

TEST(Timer, FrameTimeTimerStopsWhilePausedUnlessAlways) {
    TestApp app(0.25);
    Node* n = app.root()->add_child(std::make_unique<Node>("n"));
    int pausable = 0, always = 0;
    app.tree().after(n, 1.0, [&]() { pausable++; });
    app.tree().after(
        n, 1.0, [&]() { always++; }, true);
    // Two frames of 0.25 s bring both timers to 0.5 s. The four paused frames carry the second one
    // past 1.0 s while the first stays at 0.5 s, so it needs two more frames after the pause.
    app.step(2);
    app.tree().set_paused(true);
    app.step(4);
    EXPECT_EQ(always, 1);
    EXPECT_EQ(pausable, 0);
    app.tree().set_paused(false);
    app.step();
    EXPECT_EQ(pausable, 0);
    app.step();
    EXPECT_EQ(pausable, 1);
    app.step(4);
    EXPECT_EQ(pausable, 1) << "one-shot";
}

TEST(Timer, RealTimeTimerFollowsTheClockNotTheFrames) {
    TestApp app(0.25);
    int fired = 0;
    auto t = app.tree().create_timer(1.0, false, true);
    t->timeout.connect([&]() { fired++; });
    app.clock().advance(0.9);
    app.step();
    // The clock moved 0.9 s plus one 0.25 s frame, 1.15 s in total; counting frame time alone
    // would give 0.25 s and no call.
    EXPECT_EQ(fired, 1) << "0.9 s passed outside the frames plus one frame";
}

TEST(Timer, CallbackOfAFreedNodeNeverRuns) {
    TestApp app(0.25);
    Node* n = app.root()->add_child(std::make_unique<Node>("n"));
    int fired = 0;
    auto t = app.tree().after(n, 0.5, [&]() { fired++; });
    // The node goes at the end of the first frame, at 0.25 s, before the timer is due at 0.5 s.
    n->queue_free();
    app.step(4);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(t->is_done());
}

TEST(Timer, CancelledTimerStaysQuiet) {
    TestApp app(0.25);
    int fired = 0;
    auto t = app.tree().after(nullptr, 0.25, [&]() { fired++; });
    // The timer would be due in the first frame, so the cancel is what keeps it quiet.
    t->cancel();
    app.step(3);
    EXPECT_EQ(fired, 0);
}

TEST(Timer, OutOfRangeWaitsStayDefined) {
    struct Case {
        double seconds;
        bool real_time;
        bool fires;
    };
    // Positive infinity and 1e300 stay pending even after an hour, while NaN and negative infinity
    // act like a wait of zero and fire.
    const Case cases[] = {{INFINITY, false, false}, {INFINITY, true, false}, {1e300, true, false},
                          {-INFINITY, true, true},  {NAN, false, true},      {NAN, true, true}};
    for (const Case& c : cases) {
        TestApp app(0.25);
        int fired = 0;
        auto t = app.tree().create_timer(c.seconds, false, c.real_time);
        t->timeout.connect([&]() { fired++; });
        app.clock().advance(3600.0);
        app.step(2);
        EXPECT_EQ(fired, c.fires ? 1 : 0) << c.seconds << (c.real_time ? " real" : " frame");
        EXPECT_LE(t->time_left(), SceneTreeTimer::MAX_SECONDS);
    }
}
