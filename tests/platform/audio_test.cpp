// The mixer: decoding, levels and buses, resampling, loops and ends, when calls between
// mixes take effect, and the player node (the device itself: threads/audio_device_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/audio_buffer.h"
#include "platform/audio/audio_recording_mixer.h"
#include "platform/audio/audio_soft_mixer.h"
#include "platform/scene/audio_player.h"
#include "platform/testing/test_app.h"
#include "platform/testing/test_wav.h"

namespace {

// A mono buffer of frames samples all at value.
std::shared_ptr<const AudioBuffer> constant(int frames, int16_t value, int rate = 44100) {
    return std::make_shared<AudioBuffer>(rate, 1, std::vector<int16_t>(frames, value));
}

// A clock that stands still: calls between two mixes land at the start of the next one.
int64_t still() {
    return 0;
}

std::vector<float> render(AudioSoftMixer& m, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    m.mix(out.data(), frames);
    return out;
}

} // namespace

TEST(AudioBuffer, DecodesWavAndRefusesOtherBytes) {
    auto mono = AudioBuffer::from_wav(TestWav::bytes(22050, 1, {0, 1000, -1000, 32767}));
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->rate(), 22050);
    EXPECT_EQ(mono->channels(), 1);
    EXPECT_EQ(mono->frames(), 4);
    EXPECT_EQ(mono->at(2, 0), -1000);
    EXPECT_EQ(mono->at(2, 1), -1000) << "a mono buffer gives its channel to both sides";

    auto stereo = AudioBuffer::from_wav(TestWav::bytes(44100, 2, {1, 2, 3, 4}));
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->frames(), 2);
    EXPECT_EQ(stereo->at(1, 1), 4);
    EXPECT_NEAR(stereo->length_seconds(), 2.0 / 44100, 1e-12);

    EXPECT_FALSE(AudioBuffer::from_wav("not a wav file"));
    EXPECT_FALSE(AudioBuffer::from_wav(""));
    EXPECT_FALSE(AudioBuffer::from_mp3(std::string(4000, '\x55')));
    EXPECT_FALSE(AudioBuffer::from_mp3(""));
    EXPECT_FALSE(AudioBuffer::load("assets/sfx/no-such-sound.wav"));
}

TEST(AudioBuffer, WavLengthsAreHeldToTheFile) {
    const std::string good = TestWav::bytes(22050, 2, {1, 2, 3, 4});
    const size_t data_len_at = good.find("data") + 4;
    auto with_data_len = [&](uint32_t len, size_t keep) {
        std::string b = good.substr(0, keep);
        for (int i = 0; i < 4; ++i) b[data_len_at + i] = static_cast<char>((len >> (8 * i)) & 0xff);
        return b;
    };
    // A header claiming gigabytes is refused at once, not asked of the allocator.
    EXPECT_FALSE(AudioBuffer::from_wav(with_data_len(0xfffffff0u, good.size())));
    // One sample short of what the header says.
    EXPECT_FALSE(AudioBuffer::from_wav(with_data_len(8, good.size() - 2)));

    // No data at all loads as silence with the file's own format.
    auto empty = AudioBuffer::from_wav(with_data_len(0, data_len_at + 4));
    ASSERT_TRUE(empty) << "an empty sound is silence, not a failure";
    EXPECT_EQ(empty->frames(), 0);
    EXPECT_EQ(empty->rate(), 22050);
    EXPECT_EQ(empty->channels(), 2);

    // A fmt chunk cut short by the end of the file.
    EXPECT_FALSE(AudioBuffer::from_wav(good.substr(0, 20)));
}

TEST(AudioMixerBuses, GainsFollowLevelsMutesAndSends) {
    AudioRecordingMixer m;
    ASSERT_EQ(m.bus_count(), 1);
    EXPECT_EQ(m.bus_name(0), "Master");
    int sound = m.add_bus();
    m.set_bus_name(sound, "Sound");
    int amb = m.add_bus();
    m.set_bus_name(amb, "Ambiance");
    m.set_bus_send(amb, "Sound");
    EXPECT_EQ(m.bus_index("Ambiance"), 2);
    EXPECT_EQ(m.bus_send(amb), "Sound");
    EXPECT_EQ(m.bus_send(sound), "Master");

    m.set_bus_volume_db(sound, -6.0f);
    m.set_bus_volume_db(amb, -12.0f);
    EXPECT_NEAR(m.bus_gain("Ambiance"), std::pow(10.0, -18.0 / 20), 1e-5);
    EXPECT_NEAR(m.bus_gain("Sound"), std::pow(10.0, -6.0 / 20), 1e-5);
    EXPECT_NEAR(m.bus_gain("Nowhere"), 1.0, 1e-6) << "an unknown bus plays on Master";
    m.set_bus_mute(sound, true);
    EXPECT_EQ(m.bus_gain("Ambiance"), 0.0f) << "a muted bus silences what sends into it";
    m.set_bus_mute(sound, false);

    m.set_bus_send(amb, "Gone");
    EXPECT_EQ(m.bus_send(amb), "Master");
    // A loop of sends still ends.
    m.set_bus_send(sound, "Ambiance");
    m.set_bus_send(amb, "Sound");
    EXPECT_GE(m.bus_gain("Sound"), 0.0f);

    m.set_bus_name(0, "Other");
    EXPECT_EQ(m.bus_name(0), "Master") << "Master keeps its name";
    EXPECT_EQ(m.add_bus(1), 1) << "a bus can be inserted after Master";
    EXPECT_EQ(m.bus_index("Sound"), 2);
}

TEST(AudioSoftMixer, MixesLevelsAndBusesAndClips) {
    AudioSoftMixer m(still);
    int v = m.create_voice();
    m.set_voice_buffer(v, constant(4410, 16384));
    m.play_voice(v, 0.0);
    auto out = render(m, 64);
    EXPECT_NEAR(out[0], 0.5f, 1e-4);
    EXPECT_NEAR(out[1], 0.5f, 1e-4);

    m.set_voice_volume_db(v, -6.0206f);
    EXPECT_NEAR(render(m, 8)[0], 0.25f, 1e-3);

    int bus = m.add_bus();
    m.set_bus_name(bus, "Sound");
    m.set_bus_volume_db(bus, -6.0206f);
    m.set_voice_bus(v, "Sound");
    EXPECT_NEAR(render(m, 8)[0], 0.125f, 1e-3);
    m.set_bus_mute(bus, true);
    EXPECT_EQ(render(m, 8)[0], 0.0f);
    m.set_bus_mute(bus, false);

    // Two loud voices add up and the sum is clipped.
    m.set_voice_bus(v, "Master");
    m.set_voice_volume_db(v, 6.0f);
    int w = m.create_voice();
    m.set_voice_buffer(w, constant(4410, 30000));
    m.play_voice(w, 0.0);
    EXPECT_EQ(render(m, 8)[0], 1.0f);
}

TEST(AudioSoftMixer, SpeedResamplesAndPositionsFollow) {
    AudioSoftMixer m(still);
    int v = m.create_voice();
    // A ramp makes the interpolation visible.
    std::vector<int16_t> ramp(1000);
    for (int i = 0; i < 1000; i++) ramp[static_cast<size_t>(i)] = static_cast<int16_t>(i * 10);
    m.set_voice_buffer(v, std::make_shared<AudioBuffer>(44100, 1, ramp));
    m.set_voice_speed(v, 0.5f);
    m.play_voice(v, 0.0);
    auto out = render(m, 4);
    EXPECT_NEAR(out[2] * 32768.0f, 5.0f, 0.01f) << "half speed lands between two samples";
    EXPECT_NEAR(m.voice_position(v), 2.0 / 44100, 1e-9);

    m.set_voice_speed(v, 2.0f);
    m.play_voice(v, 100.0 / 44100);
    render(m, 50);
    EXPECT_NEAR(m.voice_position(v), 200.0 / 44100, 1e-9);

    // A buffer at half the mix rate plays at its own rate: 100 output frames are 50 of its own.
    int w = m.create_voice();
    m.set_voice_buffer(w, constant(22050, 1000, 22050));
    m.play_voice(w, 0.25);
    render(m, 100);
    EXPECT_NEAR(m.voice_position(w), 0.25 + 50.0 / 22050, 1e-9);
    EXPECT_GE(m.time_since_last_mix(), 0.0);
    EXPECT_LT(m.time_since_last_mix(), 1.0);
}

// Speeds, starts and levels that are not numbers never reach the callback as such: the mix
// stays in range and reads only inside the buffer.
TEST(AudioSoftMixer, ValuesThatAreNotNumbersStayHarmless) {
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    const float fnan = static_cast<float>(nan);
    const float finf = static_cast<float>(inf);
    struct Case {
        float speed;
        double from;
        float db;
        float bus_db;
    };
    const std::vector<Case> cases = {
        {fnan, 0.0, 0.0f, 0.0f}, {finf, 0.0, 0.0f, 0.0f},  {1.0f, nan, 0.0f, 0.0f},
        {1.0f, inf, 0.0f, 0.0f}, {1.0f, -inf, 0.0f, 0.0f}, {1.0f, 0.0, fnan, 0.0f},
        {1.0f, 0.0, finf, 0.0f}, {-2.0f, 0.0, 0.0f, 0.0f}, {1.0f, 0.0, 0.0f, fnan},
        {1.0f, 0.0, 0.0f, finf},
    };
    for (const Case& c : cases) {
        AudioSoftMixer m(still);
        m.set_bus_volume_db(0, c.bus_db);
        int v = m.create_voice();
        m.set_voice_buffer(v, constant(100, 16384));
        m.set_voice_speed(v, c.speed);
        m.set_voice_volume_db(v, c.db);
        m.play_voice(v, c.from);
        for (int round = 0; round < 3; round++) {
            for (float x : render(m, 64)) {
                ASSERT_TRUE(std::isfinite(x))
                    << c.speed << " " << c.from << " " << c.db << " " << c.bus_db;
                ASSERT_LE(std::abs(x), 1.0f);
            }
        }
        EXPECT_TRUE(std::isfinite(m.voice_position(v)));
    }
}

TEST(AudioSoftMixer, EndsOrLoops) {
    AudioSoftMixer m(still);
    int v = m.create_voice();
    m.set_voice_buffer(v, constant(100, 16384));
    m.play_voice(v, 0.0);
    auto out = render(m, 150);
    EXPECT_FALSE(m.voice_playing(v));
    EXPECT_EQ(m.voice_finished_count(v), 1u);
    EXPECT_EQ(out[2 * 120], 0.0f) << "silence after the end";

    m.set_voice_loop(v, true);
    m.play_voice(v, 0.0);
    out = render(m, 250);
    EXPECT_TRUE(m.voice_playing(v));
    EXPECT_NEAR(out[2 * 220], 0.5f, 1e-4) << "a loop goes on past its end";
    EXPECT_NEAR(m.voice_position(v), 50.0 / 44100, 1e-9);
    EXPECT_EQ(m.voice_finished_count(v), 1u);

    m.stop_voice(v);
    EXPECT_EQ(render(m, 4)[0], 0.0f);
    m.free_voice(v);
    EXPECT_FALSE(m.voice_playing(v));
    m.play_voice(v, 0.0); // a freed voice ignores calls
    EXPECT_EQ(m.create_voice(), v) << "freed voices are reused";
}

// A voice started or stopped between two mixes takes effect at the matching point of the next
// one, where its position plus the time since the last mix puts it: one voice handing over to
// another on the same sound plays on without a jump, whenever the calls come.
TEST(AudioSoftMixer, StartsAndStopsLandWhereTheTimeSinceTheMixPutsThem) {
    static int64_t now = 0;
    const int CHUNK = 1024;
    std::vector<int16_t> ramp(20000);
    for (size_t i = 0; i < ramp.size(); i++) ramp[i] = static_cast<int16_t>(i);
    auto buf = std::make_shared<AudioBuffer>(44100, 1, ramp);
    for (double after : {0.0, 0.01, 0.02, 0.0232}) {
        now = 1'000'000'000;
        AudioSoftMixer m([]() { return now; });
        int a = m.create_voice();
        int b = m.create_voice();
        m.set_voice_buffer(a, buf);
        m.set_voice_buffer(b, buf);
        m.play_voice(a, 0.0);
        render(m, CHUNK);
        now += static_cast<int64_t>(after * 1e9);
        m.play_voice(b, m.voice_position(a) + m.time_since_last_mix());
        m.stop_voice(a);
        EXPECT_FALSE(m.voice_playing(a));
        EXPECT_TRUE(m.voice_playing(b));
        auto out = render(m, CHUNK);
        double worst = 0.0;
        for (int i = 0; i < CHUNK; i++)
            worst =
                std::max(worst, std::abs(out[2 * static_cast<size_t>(i)] * 32768.0 - (CHUNK + i)));
        EXPECT_LT(worst, 0.01) << "hand-over " << after << " s after the mix";
        EXPECT_NEAR(m.voice_position(b), 2.0 * CHUNK / 44100, 1e-9);
        EXPECT_NEAR(render(m, 4)[0] * 32768.0, 2 * CHUNK, 0.01) << "b goes on alone";
    }
}

TEST(AudioPlayer, DrivesItsVoiceInsideTheTree) {
    TestApp app;
    AudioRecordingMixer& mix = app.audio();
    auto owned = std::make_unique<AudioPlayer>("P");
    AudioPlayer* p = owned.get();
    p->set_stream(constant(44100, 100));
    p->set_bus("Sound");
    p->set_volume_db(-3.0f);
    p->set_pitch_scale(1.5f);
    p->play(); // outside the tree: nothing
    EXPECT_TRUE(mix.starts.empty());

    app.root()->add_child(std::move(owned));
    EXPECT_EQ(mix.voice_count(), 1);
    p->play(0.25);
    ASSERT_EQ(mix.starts.size(), 1u);
    EXPECT_EQ(mix.starts[0].bus, "Sound");
    EXPECT_FLOAT_EQ(mix.starts[0].volume_db, -3.0f);
    EXPECT_FLOAT_EQ(mix.starts[0].speed, 1.5f);
    EXPECT_DOUBLE_EQ(mix.starts[0].from, 0.25);
    EXPECT_TRUE(p->is_playing());
    EXPECT_DOUBLE_EQ(p->stream_length(), 1.0);

    int finished = 0;
    p->finished.connect([&]() { finished++; });
    mix.set_position(mix.starts[0].voice, 0.5);
    mix.since_mix = 0.01;
    EXPECT_DOUBLE_EQ(p->playback_position(), 0.5);
    EXPECT_DOUBLE_EQ(p->time_since_last_mix(), 0.01);
    mix.finish(mix.starts[0].voice);
    EXPECT_EQ(finished, 0) << "finished comes on the main thread's next frame";
    app.step();
    EXPECT_EQ(finished, 1);
    app.step();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(p->is_playing());

    p->queue_free();
    app.step();
    EXPECT_EQ(mix.voice_count(), 0) << "the voice goes with the node";
}
