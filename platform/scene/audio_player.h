// AudioPlayer: a node that plays one decoded sound on one bus.
//
// The player owns a voice of the tree's mixer while it is inside the tree; its
// settings (stream, bus, level in dB, speed factor, loop) are kept by the node
// and carried to the voice whenever it has one. play(from) starts the stream at
// a position in seconds; playback_position() is where the last mix left it and
// time_since_last_mix() how long ago that was, so their sum is the position now.
// `finished` is emitted on the main thread, in the poll phase of the frame after
// a stream that does not loop reached its end. Outside the tree it plays nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_buffer.h"
#include "platform/base/signal.h"
#include "platform/scene/node.h"

class AudioMixer;

class AudioPlayer : public Node {
  public:
    explicit AudioPlayer(std::string name = "AudioPlayer");
    ~AudioPlayer() override;

    void set_stream(std::shared_ptr<const AudioBuffer> stream);
    const std::shared_ptr<const AudioBuffer>& stream() const { return _stream; }
    void set_bus(const std::string& bus);
    const std::string& bus() const { return _bus; }
    void set_volume_db(float db);
    float volume_db() const { return _volume_db; }
    // Speed factor: 2 plays an octave up in half the time.
    void set_pitch_scale(float speed);
    float pitch_scale() const { return _speed; }
    void set_loop(bool loop);
    bool loop() const { return _loop; }

    void play(double from = 0.0);
    void stop();
    bool is_playing() const;
    double playback_position() const;
    double time_since_last_mix() const;
    // The stream's length in seconds, 0 without one.
    double stream_length() const { return _stream ? _stream->length_seconds() : 0.0; }

    Signal<> finished;

    void enter_tree() override;
    void exit_tree() override;

  private:
    void _poll();

    std::shared_ptr<const AudioBuffer> _stream;
    std::string _bus = "Master";
    float _volume_db = 0.0f;
    float _speed = 1.0f;
    bool _loop = false;
    AudioMixer* _mixer = nullptr;
    int _voice = 0;
    uint64_t _finished_seen = 0;
    Connection _hook = 0;
};
