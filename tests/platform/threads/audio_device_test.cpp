// The mixer on SDL's dummy audio driver: the device's callback thread mixes while the
// main thread starts, stops and reads voices.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/audio_soft_mixer.h"

namespace {
std::shared_ptr<const AudioBuffer> constant(int frames, int16_t value) {
    return std::make_shared<AudioBuffer>(44100, 1, std::vector<int16_t>(frames, value));
}

// Waits up to 3 s of wall time for pred.
bool soon(const std::function<bool()>& pred) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!pred() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return pred();
}
} // namespace

// The callback runs, positions move, and a stop or a new start takes effect in a later mix.
TEST(AudioDevice, PlaysStopsAndRestartsOnTheDummyDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioSoftMixer m;
    ASSERT_TRUE(m.open_device());
    EXPECT_EQ(m.driver(), "dummy");
    int v = m.create_voice();
    m.set_voice_buffer(v, constant(44100 * 4, 1000));
    m.play_voice(v, 0.0);
    EXPECT_TRUE(soon([&]() { return m.voice_position(v) > 0.0; }));
    EXPECT_LT(m.time_since_last_mix(), 1.0);

    m.stop_voice(v);
    EXPECT_FALSE(m.voice_playing(v));
    // Once a mix has applied the stop, the position stays where it ended.
    double at = 0.0;
    EXPECT_TRUE(soon([&]() {
        double before = m.voice_position(v);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        at = m.voice_position(v);
        return at == before;
    }));
    EXPECT_LT(at, 1.0);

    m.play_voice(v, 2.0);
    EXPECT_TRUE(m.voice_playing(v));
    EXPECT_TRUE(soon([&]() { return m.voice_position(v) > 2.0; }));
    m.close_device();
    EXPECT_FALSE(m.device_open());
}

// A machine without any usable sound device still gets a running mixer.
TEST(AudioDevice, FallsBackToTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioSoftMixer m;
    EXPECT_TRUE(m.open_device());
    EXPECT_EQ(m.driver(), "dummy");
}
