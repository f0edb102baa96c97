// Tweens: the easing curves, sequences, groups, loops, kill and lifetimes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/log.h"
#include "platform/base/color.h"
#include "platform/base/easing.h"
#include "platform/scene/tween.h"
#include "platform/testing/test_app.h"

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double C1 = 1.70158;
constexpr double C2 = C1 * 1.525;
// One more than C1 so that the ease-in form C3 * t^3 - C1 * t^2 ends at exactly 1 when t is 1.
constexpr double C3 = C1 + 1;

// Four parabolas joined where they reach 1. The first hits 1 at t = 1 / 2.75, and the later arcs
// dip to 0.75, 0.9375 and 0.984375. At t = 1 the last one adds 7.5625 * (0.125 / 2.75)^2 =
// 0.015625 and ends on 1.
double bounce_out(double t) {
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return n * (t - 1.5 / d) * (t - 1.5 / d) + 0.75;
    if (t < 2.5 / d) return n * (t - 2.25 / d) * (t - 2.25 / d) + 0.9375;
    return n * (t - 2.625 / d) * (t - 2.625 / d) + 0.984375;
}

// The usual closed forms of each curve, written independently of the engine's.
double reference(Trans tr, Ease e, double t) {
    switch (tr) {
    case Trans::LINEAR:
        return t;
    case Trans::SINE:
        if (e == Ease::IN) return 1 - std::cos(t * PI / 2);
        if (e == Ease::OUT) return std::sin(t * PI / 2);
        return -(std::cos(PI * t) - 1) / 2;
    case Trans::QUAD:
        if (e == Ease::IN) return t * t;
        if (e == Ease::OUT) return 1 - (1 - t) * (1 - t);
        return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
    case Trans::CUBIC:
        if (e == Ease::IN) return t * t * t;
        if (e == Ease::OUT) return 1 - std::pow(1 - t, 3);
        return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
    case Trans::BACK:
        if (e == Ease::IN) return C3 * t * t * t - C1 * t * t;
        if (e == Ease::OUT) return 1 + C3 * std::pow(t - 1, 3) + C1 * std::pow(t - 1, 2);
        // Both halves meet at 0.5: with t = 0.5 the second form gives (1 * ((C2 + 1) * -1 + C2) +
        // 2) / 2, which is 0.5 as well.
        return t < 0.5 ? (std::pow(2 * t, 2) * ((C2 + 1) * 2 * t - C2)) / 2
                       : (std::pow(2 * t - 2, 2) * ((C2 + 1) * (t * 2 - 2) + C2) + 2) / 2;
    case Trans::BOUNCE:
        // Ease-in is ease-out run backwards and turned upside down; the in-out form below puts one
        // half-size copy of each end to end.
        if (e == Ease::IN) return 1 - bounce_out(1 - t);
        if (e == Ease::OUT) return bounce_out(t);
        return t < 0.5 ? (1 - bounce_out(1 - 2 * t)) / 2 : (1 + bounce_out(2 * t - 1)) / 2;
    }
    return t;
}
} // namespace

TEST(Easing, EveryCurveMatchesItsFormulaAtSamplePoints) {
    const Trans trans[] = {Trans::LINEAR, Trans::SINE, Trans::QUAD,
                           Trans::CUBIC,  Trans::BACK, Trans::BOUNCE};
    const Ease eases[] = {Ease::IN, Ease::OUT, Ease::IN_OUT};
    // These names are picked with the same indexes as trans and eases, so the arrays must stay in
    // the same order or a failure names the wrong curve.
    const char* tn[] = {"linear", "sine", "quad", "cubic", "back", "bounce"};
    const char* en[] = {"in", "out", "in-out"};
    for (int a = 0; a < 6; a++)
        for (int b = 0; b < 3; b++)
            for (double t : {0.0, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 1.0})
                EXPECT_NEAR(Easing::ease(trans[a], eases[b], t), reference(trans[a], eases[b], t),
                            1e-9)
                    << tn[a] << " " << en[b] << " at " << t;
}

TEST(Easing, BackOvershootsAndEndsExactly) {
    // Out-back peaks above 1 before settling; in-back dips below 0 first.
    EXPECT_GT(Easing::ease(Trans::BACK, Ease::OUT, 0.6), 1.0);
    // By the formula, C3 * 0.027 - C1 * 0.09 is about -0.08 here, a clear dip and not a rounding
    // error.
    EXPECT_LT(Easing::ease(Trans::BACK, Ease::IN, 0.3), 0.0);
    EXPECT_NEAR(Easing::ease(Trans::BACK, Ease::OUT, 1.0), 1.0, 1e-12);
    EXPECT_NEAR(Easing::ease(Trans::BOUNCE, Ease::OUT, 1.0), 1.0, 1e-12);
    // Progress outside [0, 1] is held at the ends.
    EXPECT_EQ(Easing::ease(Trans::QUAD, Ease::IN, 1.5), 1.0);
    EXPECT_EQ(Easing::ease(Trans::QUAD, Ease::IN, -1.0), 0.0);
}

// Steps of a quarter second so frame times are exact in binary.
class TweenTest : public ::testing::Test {
  protected:
    // Must stay above node, whose initializer already uses the app. The root owns the node, so the
    // pointer dangles once a test frees it.
    TestApp app{0.25};
    Node* node = app.root()->add_child(std::make_unique<Node>("n"));
};

TEST_F(TweenTest, PropertyFollowsItsCurveAndFinishesOnce) {
    double v = -1;
    int finished = 0;
    auto tw = node->create_tween();
    tw->property([&](double x) { v = x; }, 0.0, 100.0, 1.0)
        .set_trans(Trans::QUAD)
        .set_ease(Ease::IN);
    tw->finished.connect([&]() { finished++; });
    app.step();
    // A quarter of the way in, the quadratic ease-in gives 0.25 * 0.25 = 0.0625 of 100; half way
    // it gives 0.25, hence the 25 below.
    EXPECT_NEAR(v, 6.25, 1e-9);
    app.step();
    EXPECT_NEAR(v, 25.0, 1e-9);
    app.step(2);
    EXPECT_NEAR(v, 100.0, 1e-9);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tw->is_running());
    // Extra frames would show a second finished signal. They also let the tree forget the tween,
    // even though the test still holds it.
    app.step(3);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(app.tree().tween_count(), 0);
}

TEST_F(TweenTest, SequenceParallelIntervalCallbackWithLeftoverTime) {
    std::vector<std::string> log;
    double a = 0, b = 0;
    auto tw = node->create_tween();
    tw->property([&](double x) { a = x; }, 0.0, 1.0, 0.5);
    // Joins the group of the step before it, so both start at time 0 and the group lasts as long
    // as its longer member, 1 second.
    tw->parallel().property([&](double x) { b = x; }, 0.0, 2.0, 1.0);
    tw->interval(0.25);
    tw->callback(
        [&]() { log.push_back("done a=" + std::to_string(a) + " b=" + std::to_string(b)); });
    // At 0.5 s the first property is done and the second is half way from 0 to 2, which is 1.
    app.step(2);
    EXPECT_EQ(a, 1.0);
    EXPECT_EQ(b, 1.0) << "the parallel step runs alongside the first";
    EXPECT_TRUE(log.empty());
    app.step(2);
    EXPECT_EQ(b, 2.0);
    EXPECT_TRUE(log.empty()) << "the interval waits a quarter second after the group";
    // The group ends at 1.0 s and the interval at 1.25 s, which is this fifth frame. The callback
    // takes no time, so it runs in the same frame.
    app.step();
    EXPECT_EQ(log, (std::vector<std::string>{"done a=1.000000 b=2.000000"}));
}

TEST_F(TweenTest, CallbackMayAppendStepsToItsOwnTween) {
    std::vector<int> ran;
    auto tw = node->create_tween();
    // A raw pointer, because a callback holding the shared one would make the tween own itself and
    // never be released.
    Tween* self = tw.get();
    tw->callback([&]() {
        ran.push_back(0);
        // Enough new groups to move the tween's step storage.
        for (int i = 1; i <= 40; i++) self->callback([&ran, i]() { ran.push_back(i); });
    });
    bool finished = false;
    tw->finished.connect([&]() { finished = true; });
    // Callbacks use up no time, so one frame has to get through the original step and the 40 it
    // appends, and only then finish.
    app.step();
    ASSERT_EQ(ran.size(), 41u) << "the appended steps run after the one that added them";
    for (int i = 0; i <= 40; i++) EXPECT_EQ(ran[size_t(i)], i);
    EXPECT_TRUE(finished);
}

TEST_F(TweenTest, OneFrameCanCrossSeveralSteps) {
    std::vector<double> seen;
    auto tw = node->create_tween();
    tw->property([&](double x) { seen.push_back(x); }, 0.0, 1.0, 0.1);
    tw->property([&](double x) { seen.push_back(x); }, 10.0, 20.0, 0.3);
    app.step();
    // 0.25 s: the first step ends (1.0) and the second is 0.15 s into its 0.3 s.
    ASSERT_EQ(seen.size(), 2u);
    // The frame overshoots the end of the first step, yet its setter still gets the exact final
    // value, once, before the leftover time goes to the next step.
    EXPECT_EQ(seen[0], 1.0);
    // 0.15 s of 0.3 s is half way, so 10 + 10 * 0.5 = 15.
    EXPECT_NEAR(seen[1], 15.0, 1e-9);
}

TEST_F(TweenTest, LoopsRepeatTheSequence) {
    int calls = 0, loops = 0, finished = 0;
    auto tw = node->create_tween();
    tw->set_loops(3);
    tw->interval(0.25);
    tw->callback([&]() { calls++; });
    tw->loop_finished.connect([&](int) { loops++; });
    tw->finished.connect([&]() { finished++; });
    // Three passes of 0.25 s need about three frames; the rest show that no fourth pass starts.
    // loop_finished counts the last pass too, while finished comes once for the whole tween.
    app.step(10);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(loops, 3);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenTest, EndlessLoopOfNothingStops) {
    int calls = 0;
    auto tw = node->create_tween();
    // Zero means no limit. Because the sequence takes no time, repeating it would never use up the
    // frame's time, so the tween has to notice this, stop after one pass and log it.
    tw->set_loops(0);
    tw->callback([&]() { calls++; });
    // Has to exist before the step, since the message is logged during it.
    KvLog::Capture cap;
    app.step();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(tw->is_running());
    EXPECT_TRUE(cap.contains("endless loop"));
}

TEST_F(TweenTest, KilledWithItsNodeAndByKill) {
    int writes = 0, finished = 0;
    auto tw = node->create_tween();
    tw->property([&](double) { writes++; }, 0.0, 1.0, 1.0);
    tw->finished.connect([&]() { finished++; });
    app.step();
    EXPECT_EQ(writes, 1);
    node->queue_free();
    // The first of these frames still writes and then frees the node at its end, which makes two
    // writes together with the frame before.
    app.step(5);
    EXPECT_EQ(writes, 2) << "the frame of the free still runs the tween; later ones do not";
    EXPECT_FALSE(tw->is_running());
    // Being killed is not finishing, so the signal stays silent.
    EXPECT_EQ(finished, 0);

    Node* other = app.root()->add_child(std::make_unique<Node>("o"));
    auto tw2 = other->create_tween();
    int w2 = 0;
    tw2->property([&](double) { w2++; }, 0.0, 1.0, 1.0);
    // Killed before its first frame, so not even the starting value is written.
    tw2->kill();
    app.step(2);
    EXPECT_EQ(w2, 0);
}

TEST_F(TweenTest, StepBoundToAnotherNodeKillsTheTweenWhenThatNodeGoes) {
    Node* target = app.root()->add_child(std::make_unique<Node>("target"));
    int writes = 0;
    auto tw = node->create_tween();
    // The tween belongs to node, which survives; the binding adds target as a second node that
    // this step depends on.
    tw->property([&](double) { writes++; }, 0.0, 1.0, 1.0).bind(target);
    app.step();
    // Destroys target between frames, so unlike with queue_free() no further write is allowed.
    app.root()->remove_child(target).reset();
    app.step(3);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(tw->is_running());
}

TEST_F(TweenTest, PausedWithTheTreeUnlessItsNodeRunsAlways) {
    double v = 0, w = 0;
    // The returned handle is dropped at the end of the statement; the tween goes on because the
    // tree keeps it.
    node->create_tween()->property([&](double x) { v = x; }, 0.0, 1.0, 1.0);
    Node* menu = app.root()->add_child(std::make_unique<Node>("menu"));
    menu->set_process_mode(ProcessMode::ALWAYS);
    menu->create_tween()->property([&](double x) { w = x; }, 0.0, 1.0, 1.0);
    app.tree().set_paused(true);
    app.step(2);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(w, 0.5);
    app.tree().set_paused(false);
    app.step();
    // The paused half second isn't made up for: the tween starts from 0 and has moved by one
    // frame.
    EXPECT_EQ(v, 0.25);
}

TEST_F(TweenTest, LatestTweenOnAValueWins) {
    double v = 0;
    node->create_tween()->property([&](double x) { v = x; }, 0.0, 1.0, 1.0);
    node->create_tween()->property([&](double x) { v = x; }, 10.0, 20.0, 1.0);
    app.step();
    // Both tweens write v in this frame, 0.25 from the first and 10 + 10 * 0.25 = 12.5 from the
    // second. The one created later writes last, so its value stays.
    EXPECT_EQ(v, 12.5);
}

TEST_F(TweenTest, FromCurrentReadsTheValueWhenTheStepStarts) {
    double v = 4;
    auto tw = node->create_tween();
    tw->interval(0.25);
    tw->property_from_current([&]() { return v; }, [&](double x) { v = x; }, 8.0, 0.5);
    // Changed after the step was added but before it starts. The interval takes the first frame
    // and the second is half way through the step, so going from 6 to 8 gives 7; a value read
    // while building would go from 4 to 8 and give 6.
    v = 6;
    app.step(2);
    EXPECT_EQ(v, 7.0);
}

TEST_F(TweenTest, DelayedStepWaitsInsideItsGroup) {
    double v = 0;
    auto tw = node->create_tween();
    tw->property([&](double x) { v = x; }, 0.0, 1.0, 0.5).set_delay(0.5);
    app.step(2);
    EXPECT_EQ(v, 0.0);
    // At 0.75 s the delay of 0.5 s is over and half of the 0.5 s step has run.
    app.step();
    EXPECT_EQ(v, 0.5);
}

TEST_F(TweenTest, ColoursTweenChannelByChannelWithStraightAlpha) {
    Color c;
    auto tw = node->create_tween();
    tw->property([&](Color x) { c = x; }, Color(1, 0, 0, 0.2f), Color(0, 0.5f, 1, 1), 1.0);
    struct Frame {
        Color want;
    };
    // Each frame moves a channel by a quarter of its distance: red 1 to 0.75, green 0 to 0.125,
    // blue 0 to 0.25, and alpha 0.2 + 0.8 * 0.25 = 0.4. The colours are not multiplied by alpha on
    // the way.
    for (const Frame& f : {Frame{{0.75f, 0.125f, 0.25f, 0.4f}}, Frame{{0.5f, 0.25f, 0.5f, 0.6f}},
                           Frame{{0.25f, 0.375f, 0.75f, 0.8f}}, Frame{{0, 0.5f, 1, 1}}}) {
        app.step();
        EXPECT_NEAR(c.r, f.want.r, 1e-6);
        EXPECT_NEAR(c.g, f.want.g, 1e-6);
        EXPECT_NEAR(c.b, f.want.b, 1e-6);
        EXPECT_NEAR(c.a, f.want.a, 1e-6) << "alpha is tweened like the other channels";
    }
    // An overshooting ease leaves 0..1 on the way; packing clamps it.
    tw = node->create_tween();
    tw->property([&](Color x) { c = x; }, Color(0.5f, 0.5f, 0.5f, 1), Color(1, 1, 1, 1), 1.0)
        .set_trans(Trans::BACK)
        .set_ease(Ease::OUT);
    // Half way through, the out-back curve is at about 1.088, so red is about 0.5 + 0.5 * 1.088 =
    // 1.04 and the tween itself must not clamp it.
    app.step(2);
    EXPECT_GT(c.r, 1.0f);
    EXPECT_EQ(c.to_rgba8() & 0xFFu, 255u);
}

TEST(ColorTest, ArithmeticAndHash) {
    // The channel values are sums of powers of two, so floats hold them exactly and plain equality
    // works.
    EXPECT_EQ(Color(0.25f, 0.5f, 0.75f, 1) + Color(0.25f, 0.25f, 0.25f, 0),
              Color(0.5f, 0.75f, 1, 1));
    EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 1) - Color(0.25f, 0.5f, 0, 0.5f),
              Color(0.25f, 0, 0.5f, 0.5f));
    EXPECT_EQ(Color(0.5f, 1, 0, 1) * 0.5f, Color(0.25f, 0.5f, 0, 0.5f));
    EXPECT_EQ(2.0f * Color(0.25f, 0, 0.5f, 0.5f), Color(0.5f, 0, 1, 1));
    const std::hash<Color> h;
    EXPECT_EQ(h(Color(0, 0.5f, 1, 1)), h(Color(0, 0.5f, 1, 1)));
    // The hash map relies on equal keys having equal hashes, and the two zeros compare equal
    // although their bits differ.
    EXPECT_EQ(h(Color(-0.0f, 0, 0, 1)), h(Color(0, 0, 0, 1))) << "-0 equals 0, so hashes alike";
    EXPECT_NE(h(Color(1, 0, 0, 1)), h(Color(0, 1, 0, 1)));
    EXPECT_NE(h(Color(1, 0, 0, 1)), h(Color(1, 0, 0, 0.5f)));
    std::unordered_map<Color, int> cache;
    cache[Color::hex(0xF2C14E)] = 1;
    cache[Color::hex(0x3B5BDB)] = 2;
    EXPECT_EQ(cache.at(Color::hex(0xF2C14E)), 1);
    // Alpha is part of the key, so the same colour at half opacity has no entry.
    EXPECT_EQ(cache.count(Color::hex(0xF2C14E).with_alpha(0.5f)), 0u);
}
