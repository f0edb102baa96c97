// The online turn timer, frame by frame on the fake clock: what it reads, when it shows,
// and the ticks of the last five seconds with their rising pitch.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "match/turn_timer.h"
#include "platform/audio/audio_recording_mixer.h"
#include "platform/gui/label.h"
#include "platform/testing/test_app.h"
#include "services/save.h"
#include "services/sfx.h"

namespace {

// The timer under a screen with its sound player, as on the play screen.
class TimerScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        Save::set_folder(app.user_dir());
        auto s = std::make_unique<Control>("Screen");
        s->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
        screen = app.open_screen(std::move(s));
        sfx = screen->add(std::make_unique<Sfx>());
        screen->set_meta("sfx", sfx->weak());
        timer = screen->add(std::make_unique<TurnTimer>());
        app.step();
    }
    void TearDown() override { Save::set_folder("/tmp/kv-timer-gone"); }

    // The pitches, in semitones, of every "tick" started so far.
    std::vector<int> ticks() const {
        std::vector<int> out;
        for (const auto& s : app_audio().starts)
            if (s.buffer && s.buffer == sfx->sound("tick", 0))
                out.push_back(int(std::lround(12.0 * std::log2(s.speed))));
        return out;
    }
    const AudioRecordingMixer& app_audio() const { return const_cast<TestApp&>(app).audio(); }

    // Frames of the player's turn from `from` seconds left down to `to`.
    void count_down(double from, double to, const std::string& phase = "select") {
        const double dt = 1.0 / 60.0;
        for (double left = from; left > to; left -= dt) {
            timer->update(true, phase, left);
            app.step();
        }
    }

    TestApp app;
    Control* screen = nullptr;
    Sfx* sfx = nullptr;
    TurnTimer* timer = nullptr;
};

TEST_F(TimerScreen, ReadsTheSecondsRoundedUpAndStaysSilentAboveFive) {
    timer->update(true, "select", 5.5);
    EXPECT_TRUE(timer->is_visible());
    EXPECT_EQ(timer->label()->text(), "6 s");
    EXPECT_TRUE(ticks().empty());
    timer->update(true, "select", 12.01);
    EXPECT_EQ(timer->label()->text(), "13 s");
}

TEST_F(TimerScreen, TicksOnceAtEachOfTheLastFiveSecondsRisingASemitone) {
    count_down(7.0, 0.0);
    EXPECT_EQ(ticks(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(TimerScreen, AClockLandingOnZeroPlaysNothing) {
    timer->update(true, "select", 0.0);
    EXPECT_TRUE(timer->is_visible());
    EXPECT_EQ(timer->label()->text(), "0 s");
    EXPECT_TRUE(ticks().empty());
}

TEST_F(TimerScreen, HiddenOffTheTurnOfflineOrWithoutADeadline) {
    struct Case {
        bool online;
        const char* phase;
        double left;
    };
    for (const Case& c : std::vector<Case>{{false, "select", 4.0},
                                           {true, "sent", 4.0},
                                           {true, "opponent", 4.0},
                                           {true, "over", 4.0},
                                           {true, "select", -1.0},
                                           {true, "select", std::nan("")}}) {
        timer->update(true, "select", 3.2);
        ASSERT_TRUE(timer->is_visible());
        timer->update(c.online, c.phase, c.left);
        EXPECT_FALSE(timer->is_visible()) << c.phase << " " << c.left;
        EXPECT_EQ(timer->last_tick(), -1) << "the last tick is forgotten";
    }
}

TEST_F(TimerScreen, ASentMoveHidesItAndTheNextTurnTicksAfresh) {
    count_down(3.9, 3.1);
    EXPECT_EQ(ticks(), (std::vector<int>{1}));
    timer->update(true, "sent", 3.4);
    EXPECT_FALSE(timer->is_visible());
    // The same second on the next turn ticks again.
    app.run_for(1.0);
    count_down(3.9, 3.1);
    EXPECT_EQ(ticks(), (std::vector<int>{1, 1}));
}

TEST_F(TimerScreen, SitsAtTheTopLeftOfTheSafeArea) {
    timer->place(SafeInsets{47, 10, 47, 21}, 8.0f);
    EXPECT_EQ(timer->position(), Vec2(63, 22));
    EXPECT_FLOAT_EQ(timer->size().x, 120.0f);
    EXPECT_GE(timer->size().y, 30.0f) << "the box grows to its text";
}

} // namespace
