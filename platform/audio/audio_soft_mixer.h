// AudioSoftMixer: the real mixer, summing every playing voice in software.
//
// mix() renders interleaved stereo floats at RATE: each voice is resampled by
// linear interpolation at its speed factor times the ratio of its buffer's rate
// to RATE, scaled by its level and by the gain of its bus chain, and the sum is
// clipped. open_device() plays that on SDL's audio device from SDL's callback
// thread (on the "dummy" driver when there is no sound device, so headless runs
// keep real time). Voice and bus state is guarded by one lock held for each mix.
//
// A voice started or stopped between two mixes takes effect that far into the
// next one: a call made 10 ms after a mix began lands 10 ms into the next mix,
// which is where position + time_since_last_mix() said playback was. So a
// voice that takes over from another where it is now plays on without a jump.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/audio/audio_mixer.h"

class AudioSoftMixer : public AudioMixer {
  public:
    static constexpr int RATE = 44100;
    static constexpr int CHANNELS = 2;
    static constexpr int DEVICE_FRAMES = 1024;

    // now_ns: a steady clock in nanoseconds (tests give their own).
    explicit AudioSoftMixer(std::function<int64_t()> now_ns = {});
    ~AudioSoftMixer() override;

    // Opens SDL's audio device (initialising SDL audio); falls back to the "dummy"
    // driver when no device opens. False when not even that works.
    bool open_device();
    void close_device();
    bool device_open() const { return _device != 0; }
    // The SDL driver in use, empty when closed.
    std::string driver() const;

    // Renders frames of stereo output into out (2 x frames floats).
    void mix(float* out, int frames);

    int create_voice() override;
    void free_voice(int voice) override;
    void set_voice_buffer(int voice, std::shared_ptr<const AudioBuffer> buffer) override;
    void set_voice_bus(int voice, const std::string& bus) override;
    void set_voice_volume_db(int voice, float db) override;
    void set_voice_speed(int voice, float speed) override;
    void set_voice_loop(int voice, bool loop) override;
    void play_voice(int voice, double from) override;
    void stop_voice(int voice) override;
    bool voice_playing(int voice) const override;
    double voice_position(int voice) const override;
    uint64_t voice_finished_count(int voice) const override;
    double time_since_last_mix() const override;

  private:
    struct Voice {
        bool used = false;
        std::shared_ptr<const AudioBuffer> buffer;
        std::string bus = MASTER;
        float gain = 1.0f;
        float speed = 1.0f;
        bool loop = false;
        bool playing = false;
        double frame = 0.0; // position in buffer frames
        uint64_t finished = 0;
        int64_t delay = 0;    // output frames of the next mixes before it starts
        int64_t stop_in = -1; // output frames of the next mixes before it stops, -1 for none
    };
    // Output frames (with their fraction) from the start of the last mix to now, at most
    // that mix's length; called with _lock held.
    double _frames_since_mix() const;
    Voice* _voice(int voice);
    const Voice* _voice(int voice) const;

    std::vector<Voice> _voices; // id = index + 1
    std::vector<float> _gains;
    std::function<int64_t()> _now;
    std::atomic<int64_t> _last_mix_ns{0};
    int64_t _last_mix_frames = 0;
    uint32_t _device = 0;
};
