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

// The box takes the exit column's width: on a notched phone only 37 units of it are
// safe, so the seconds and their unit stack; a wide column keeps one line, at most 120.
TEST_F(TimerScreen, FitsTheExitColumnItIsGiven) {
    struct Case {
        const char* name;
        Rect2 column;
        float width;
        int lines;
    };
    const Case cases[] = {
        {"notched phone", Rect2(47, 8, 37, 30), 33, 2},
        {"desktop", Rect2(2, 8, 56, 30), 52, 1},
        {"very wide column", Rect2(0, 8, 300, 30), TurnTimer::SIZE.x, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        timer->update(true, "select", 19.5);
        timer->place(c.column);
        app.step();
        EXPECT_FLOAT_EQ(timer->size().x, c.width);
        EXPECT_FLOAT_EQ(timer->position().x, c.column.position.x + (c.column.size.x - c.width) / 2);
        EXPECT_FLOAT_EQ(timer->position().y, c.column.position.y);
        EXPECT_EQ(timer->label()->line_count(), c.lines);
        const Rect2 text = timer->label()->global_rect();
        EXPECT_GE(text.position.x, c.column.position.x) << "the text stays in the column";
        EXPECT_LE(text.end().x, c.column.end().x);
        EXPECT_GE(timer->size().y, text.size.y) << "the box grows to its lines";
    }
}

} // namespace
