// AudioMixer: the audio buses and the voices that play on them.
//
// Every sound the game plays is a voice: a decoded buffer with a bus, a level in
// decibels, a speed factor (resampled, so pitch moves with it), a loop flag and
// a playback position. Buses have a name, a level in decibels, a mute flag and
// the bus they send into; bus 0 is "Master" and sends nowhere, and buses can be
// added while the game runs. AudioPlayer nodes own voices; game code reaches the
// buses through the tree (tree->audio()).
//
// The bus list lives here; the voices are the implementation's. AudioSoftMixer
// mixes them on SDL's audio callback; AudioRecordingMixer records what was asked
// and lets tests move positions and end sounds. Every call is made on the main
// thread; an implementation that mixes elsewhere guards its state itself.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_buffer.h"

class AudioMixer {
  public:
    static constexpr const char* MASTER = "Master";

    AudioMixer();
    virtual ~AudioMixer() = default;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Buses ------------------------------------------------------------------

    int bus_count() const;
    // -1 when no bus has that name.
    int bus_index(const std::string& name) const;
    // Empty for an index out of range.
    std::string bus_name(int bus) const;
    // A new bus "Bus N" at the index (the end when out of range or negative), at 0 dB,
    // sending into "Master"; returns its index. Master stays first.
    int add_bus(int at = -1);
    void set_bus_name(int bus, const std::string& name);
    void set_bus_volume_db(int bus, float db);
    float bus_volume_db(int bus) const;
    void set_bus_mute(int bus, bool mute);
    bool is_bus_mute(int bus) const;
    // The bus it sends into; a name no bus has (or its own) sends into "Master".
    void set_bus_send(int bus, const std::string& target);
    std::string bus_send(int bus) const;
    // The linear gain from a bus to the output: its level and those of every bus it
    // sends through, 0 when any of them is muted.
    float bus_gain(const std::string& name) const;

    // Voices -----------------------------------------------------------------

    // A new stopped voice on "Master"; ids are never 0.
    virtual int create_voice() = 0;
    virtual void free_voice(int voice) = 0;
    // Stops the voice and gives it a new buffer (null for none).
    virtual void set_voice_buffer(int voice, std::shared_ptr<const AudioBuffer> buffer) = 0;
    virtual void set_voice_bus(int voice, const std::string& bus) = 0;
    virtual void set_voice_volume_db(int voice, float db) = 0;
    // Speed factor, clamped to 0.01..16; 1 plays at the buffer's own rate.
    virtual void set_voice_speed(int voice, float speed) = 0;
    virtual void set_voice_loop(int voice, bool loop) = 0;
    // Starts from a position in seconds (clamped to the buffer); nothing without a buffer.
    virtual void play_voice(int voice, double from) = 0;
    virtual void stop_voice(int voice) = 0;
    virtual bool voice_playing(int voice) const = 0;
    // Seconds into the buffer at the last mix.
    virtual double voice_position(int voice) const = 0;
    // How many times the voice reached the end of a buffer that does not loop.
    virtual uint64_t voice_finished_count(int voice) const = 0;
    // Seconds since the last mix began: position + this is where playback is now.
    virtual double time_since_last_mix() const = 0;

    static float db_to_linear(float db);
    static float linear_to_db(float linear);

  protected:
    struct Bus {
        std::string name;
        float volume_db = 0.0f;
        bool mute = false;
        std::string send;
    };
    // Gain of every bus to the output, in bus order; called with _lock held.
    void _bus_gains(std::vector<float>& out) const;
    int _bus_index_locked(const std::string& name) const;
    // The bus at the index, or null when it is below first or past the end; called with
    // _lock held. Master is index 0, so first = 1 leaves it out.
    Bus* _bus_locked(int bus, int first = 0);
    const Bus* _bus_locked(int bus, int first = 0) const;

    mutable std::mutex _lock;
    std::vector<Bus> _buses;
};
