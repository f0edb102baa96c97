// AudioRecordingMixer: a mixer that plays nothing and records what it is asked.
//
// The services of a test tree use it. Each voice keeps its settings, and every
// play_voice is recorded with the settings it started with. A voice plays until
// a test ends it (finish) or stops it, and its position moves only when a test
// sets it, so the code above it can be checked exactly, frame by frame.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_mixer.h"

class AudioRecordingMixer : public AudioMixer {
  public:
    struct Start {
        int voice = 0;
        std::shared_ptr<const AudioBuffer> buffer;
        std::string bus;
        float volume_db = 0.0f;
        float speed = 1.0f;
        bool loop = false;
        double from = 0.0;
    };
    struct Voice {
        std::shared_ptr<const AudioBuffer> buffer;
        std::string bus = MASTER;
        float volume_db = 0.0f;
        float speed = 1.0f;
        bool loop = false;
        bool playing = false;
        double position = 0.0;
        uint64_t finished = 0;
    };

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
    double time_since_last_mix() const override { return since_mix; }

    // Test controls.
    // The voice reaches the end of its buffer (unless it loops).
    void finish(int voice);
    void set_position(int voice, double seconds);
    // Ends every playing voice that does not loop.
    void finish_all();
    // The voice's settings, or null when it does not exist.
    const Voice* voice(int voice) const;
    int playing_count() const;
    int voice_count() const { return static_cast<int>(_voices.size()); }

    std::vector<Start> starts;
    std::vector<int> stops;
    double since_mix = 0.0;

  private:
    Voice* _get(int voice);
    std::map<int, Voice> _voices;
    int _next = 1;
};
