// AudioBuffer: a sound decoded to 16-bit PCM, ready for the mixer.
//
// Sounds are decoded whole when they are loaded (WAV through SDL, MP3 through
// mpg123), so playing never decodes. A buffer holds one or two interleaved
// channels at its own sample rate; the mixer resamples it. Buffers are shared
// read-only between the main thread and the audio callback, so they are made
// once and never changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AudioBuffer {
  public:
    AudioBuffer(int rate, int channels, std::vector<int16_t> samples);

    // A file (a res://, user:// or plain path, see Files) decoded; MP3 when the name ends in
    // ".mp3", WAV otherwise. Null (with a warning) when it cannot be read or decoded.
    static std::shared_ptr<const AudioBuffer> load(const std::string& path);
    // Decodes bytes already in memory; null when they are not that format.
    static std::shared_ptr<const AudioBuffer> from_wav(const std::string& bytes);
    static std::shared_ptr<const AudioBuffer> from_mp3(const std::string& bytes);

    int rate() const { return _rate; }
    int channels() const { return _channels; }
    // Sample frames (one sample per channel).
    int64_t frames() const { return static_cast<int64_t>(_samples.size()) / _channels; }
    double length_seconds() const { return static_cast<double>(frames()) / _rate; }
    const std::vector<int16_t>& samples() const { return _samples; }
    // The sample of one channel at a frame; a mono buffer gives its one channel to both.
    int16_t at(int64_t frame, int channel) const {
        return _samples[static_cast<size_t>(frame * _channels +
                                            (channel < _channels ? channel : 0))];
    }

  private:
    int _rate;
    int _channels;
    std::vector<int16_t> _samples;
};
