/*
 * Renders voices into float blocks, normally on SDL's callback thread, while other threads change
 * the voices under the same lock. Starting or stopping a voice does not touch the output: it
 * stores a count of output frames, measured from the start of the last mix, and the next mix uses
 * that count up. Playback position moves forward only while mixing, which is also where a voice is
 * found to have ended and its finish is counted. Opening and closing the device start and end the
 * callbacks.
 */
#include "platform/audio/audio_soft_mixer.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/log.h"

namespace {
int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void device_callback(void* user, Uint8* stream, int len) {
    auto* mixer = static_cast<AudioSoftMixer*>(user);
    // SDL gives the length in bytes and a stereo float frame takes 8, so 8192 bytes are 1024
    // frames.
    mixer->mix(reinterpret_cast<float*>(stream),
               len / static_cast<int>(sizeof(float) * AudioSoftMixer::CHANNELS));
}

SDL_AudioDeviceID open_sdl_device(AudioSoftMixer* mixer) {
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = AudioSoftMixer::RATE;
    want.format = AUDIO_F32SYS;
    want.channels = AudioSoftMixer::CHANNELS;
    want.samples = AudioSoftMixer::DEVICE_FRAMES;
    want.callback = device_callback;
    want.userdata = mixer;
    SDL_AudioSpec have;
    // The mixer's own format is kept: SDL converts for the device when it must.
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}
} // namespace

AudioSoftMixer::AudioSoftMixer(std::function<int64_t()> now)
    : _now(now ? std::move(now) : std::function<int64_t()>(now_ns)) {
    // Until the first mix, time_since_last_mix() counts from construction.
    _last_mix_ns = _now();
}

AudioSoftMixer::~AudioSoftMixer() {
    close_device();
}

bool AudioSoftMixer::open_device() {
    // A repeated call must not initialise SDL audio again, as close_device() quits it only once.
    if (_device) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        _device = open_sdl_device(this);
        if (!_device) {
            KvLog::warn(std::string("AudioSoftMixer: no audio device (") + SDL_GetError() +
                        "), playing on the dummy driver");
            // Balances the init above, so that the retry below starts SDL audio anew and reads the
            // driver variable again.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    } else {
        KvLog::warn(std::string("AudioSoftMixer: no audio driver (") + SDL_GetError() +
                    "), playing on the dummy driver");
    }
    if (!_device) {
        // The dummy driver consumes audio in real time and is never chosen by itself.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            KvLog::error(std::string("AudioSoftMixer: SDL audio cannot start: ") + SDL_GetError());
            return false;
        }
        _device = open_sdl_device(this);
        if (!_device) {
            KvLog::error(std::string("AudioSoftMixer: cannot open audio: ") + SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    }
    // SDL opens devices paused; callbacks begin only after this.
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void AudioSoftMixer::close_device() {
    if (!_device) return;
    // Closing ends the callbacks, so the destructor does this before the members go. Do not hold
    // _lock here: a callback may be waiting for it.
    SDL_CloseAudioDevice(_device);
    _device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string AudioSoftMixer::driver() const {
    if (!_device) return "";
    const char* d = SDL_GetCurrentAudioDriver();
    return d ? d : "";
}

void AudioSoftMixer::mix(float* out, int frames) {
    // Voices are added onto the block, so it must start silent.
    std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * CHANNELS);
    std::lock_guard<std::mutex> g(_lock);
    _last_mix_ns = _now();
    _last_mix_frames = frames;
    _bus_gains(_gains);
    for (Voice& v : _voices) {
        if (!v.used || !v.playing || !v.buffer) continue;
        const AudioBuffer& b = *v.buffer;
        const int64_t n = b.frames();
        // An empty buffer has no sample to read and would make the loop's fmod divide by zero. The
        // voice stops without counting a finish.
        if (n <= 0) {
            v.playing = false;
            continue;
        }
        // A start or a stop asked for between mixes takes effect that far into this one.
        int first = 0;
        if (v.delay > 0) {
            // With a delay of 441 and 1024 frames, sound starts at output frame 441. A delay
            // longer than the block silences all of it and carries the rest over.
            first = static_cast<int>(std::min<int64_t>(v.delay, frames));
            v.delay -= first;
        }
        int last = frames;
        bool stopping = false;
        if (v.stop_in >= 0) {
            if (v.stop_in <= frames) {
                // A stop that falls before the delayed start gives an empty range, so the voice is
                // never heard.
                last = std::max(first, static_cast<int>(v.stop_in));
                stopping = true;
            } else {
                // The stop lies beyond this block, so only the remainder is kept for the next one.
                v.stop_in -= frames;
            }
        }
        int bus = _bus_index_locked(v.bus);
        // An unknown bus name falls back to the gain at index 0.
        float gain = v.gain * _gains[static_cast<size_t>(bus < 0 ? 0 : bus)];
        // Buffer frames advanced per output frame: a 22050 Hz buffer at speed 1 moves by 0.5, so
        // every second output frame lies between two samples.
        const double step = static_cast<double>(v.speed) * b.rate() / RATE;
        const float scale = gain / 32768.0f;
        double pos = v.frame;
        for (int i = first; i < last; i++) {
            // The end is noticed at the first output frame that needs data past it. A voice that
            // uses its last sample at the end of a block therefore finishes in the next mix.
            if (pos >= static_cast<double>(n)) {
                if (v.loop) {
                    // The overshoot is kept so that loops stay in time: 100.5 in a 100-frame
                    // buffer continues at 0.5.
                    pos = std::fmod(pos, static_cast<double>(n));
                } else {
                    v.playing = false;
                    // A voice already stopped does not also finish.
                    if (!stopping && v.stop_in < 0) v.finished++;
                    break;
                }
            }
            int64_t i0 = static_cast<int64_t>(pos);
            // The sample after the last one is the first again in a loop, silence otherwise.
            int64_t i1 = i0 + 1;
            bool past = i1 >= n;
            if (past) i1 = v.loop ? 0 : i0;
            float t = static_cast<float>(pos - static_cast<double>(i0));
            for (int c = 0; c < CHANNELS; c++) {
                float a = b.at(i0, c);
                float z = past && !v.loop ? 0.0f : static_cast<float>(b.at(i1, c));
                // Blends the two neighbours by the fraction: 100 and 200 at 0.25 give 125. The
                // scale then maps 16-bit values to floats, so 16384 at gain 1 becomes 0.5.
                out[i * CHANNELS + c] += (a + (z - a) * t) * scale;
            }
            pos += step;
        }
        v.frame = pos;
        // Leftover times are cleared, since a stop_in of 0 or more marks a voice as stopping.
        if (stopping || !v.playing) {
            v.playing = false;
            v.stop_in = -1;
            v.delay = 0;
        }
    }
    for (int i = 0; i < frames * CHANNELS; i++) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

double AudioSoftMixer::_frames_since_mix() const {
    const int64_t ns = _now() - _last_mix_ns.load();
    // Before the first mix there is no block to measure against, so changes apply at the start of
    // the next one.
    if (_last_mix_frames <= 0 || ns <= 0) return 0.0;
    // 10 ms is 441 frames at 44100 Hz. The cap below keeps a late callback from pushing a start or
    // stop back by more than one block.
    const double frames = static_cast<double>(ns) * RATE / 1e9;
    return std::min(frames, static_cast<double>(_last_mix_frames));
}

// Call with _lock held, and drop the pointer before releasing it: create_voice() can grow the
// vector and move every voice.
const AudioSoftMixer::Voice* AudioSoftMixer::_voice(int voice) const {
    if (voice < 1 || voice > static_cast<int>(_voices.size())) return nullptr;
    const Voice& v = _voices[static_cast<size_t>(voice - 1)];
    return v.used ? &v : nullptr;
}

AudioSoftMixer::Voice* AudioSoftMixer::_voice(int voice) {
    return const_cast<Voice*>(static_cast<const AudioSoftMixer*>(this)->_voice(voice));
}

int AudioSoftMixer::create_voice() {
    std::lock_guard<std::mutex> g(_lock);
    // Freed slots are reused, lowest first: after freeing 2 of 1, 2 and 3, the next id is 2 again.
    // An id kept after free_voice() may thus name another voice.
    for (size_t i = 0; i < _voices.size(); i++) {
        if (!_voices[i].used) {
            _voices[i] = Voice();
            _voices[i].used = true;
            return static_cast<int>(i + 1);
        }
    }
    _voices.emplace_back();
    _voices.back().used = true;
    return static_cast<int>(_voices.size());
}

void AudioSoftMixer::free_voice(int voice) {
    // Declared before the guard, so it is destroyed after the unlock and a last reference frees
    // its samples without holding up the callback.
    std::shared_ptr<const AudioBuffer> gone;
    std::lock_guard<std::mutex> g(_lock);
    if (Voice* v = _voice(voice)) {
        gone = std::move(v->buffer);
        *v = Voice();
    }
}

void AudioSoftMixer::set_voice_buffer(int voice, std::shared_ptr<const AudioBuffer> buffer) {
    std::lock_guard<std::mutex> g(_lock);
    if (Voice* v = _voice(voice)) {
        // The old buffer is released outside the callback's lock by swapping it out here.
        v->buffer.swap(buffer);
        v->playing = false;
        v->frame = 0.0;
        v->delay = 0;
        v->stop_in = -1;
    }
}

void AudioSoftMixer::set_voice_bus(int voice, const std::string& bus) {
    std::lock_guard<std::mutex> g(_lock);
    if (Voice* v = _voice(voice)) v->bus = bus;
}

void AudioSoftMixer::set_voice_volume_db(int voice, float db) {
    std::lock_guard<std::mutex> g(_lock);
    if (Voice* v = _voice(voice)) {
        // A level that is not a number, or an endless one, is silence.
        const float gain = db_to_linear(db);
        v->gain = std::isfinite(gain) ? gain : 0.0f;
    }
}

void AudioSoftMixer::set_voice_speed(int voice, float speed) {
    std::lock_guard<std::mutex> g(_lock);
    // NaN is tested first because std::clamp would let it through.
    if (Voice* v = _voice(voice))
        v->speed = std::isnan(speed) ? 1.0f : std::clamp(speed, 0.01f, 16.0f);
}

void AudioSoftMixer::set_voice_loop(int voice, bool loop) {
    std::lock_guard<std::mutex> g(_lock);
    if (Voice* v = _voice(voice)) v->loop = loop;
}

void AudioSoftMixer::play_voice(int voice, double from) {
    std::lock_guard<std::mutex> g(_lock);
    Voice* v = _voice(voice);
    if (!v || !v->buffer) return;
    // It starts on the whole output frame before the call, as far back in the buffer as
    // that frame is before the call, so it is at `from` when the call is made.
    const double since = _frames_since_mix();
    const double whole = std::floor(since);
    const double step = static_cast<double>(v->speed) * v->buffer->rate() / RATE;
    // Example: a call 441.25 frames after the mix, at step 0.5 and from = 1.0 s at 22050 Hz, gives
    // 22050 - 0.125 = 22049.875, with a delay of 441. Near the buffer's start the result can be
    // negative, hence the clamp.
    double frame = std::isnan(from) ? 0.0 : from * v->buffer->rate() - (since - whole) * step;
    v->frame = std::clamp(frame, 0.0, static_cast<double>(v->buffer->frames()));
    v->playing = true;
    v->delay = static_cast<int64_t>(whole);
    // Cancels a stop still waiting for the next mix.
    v->stop_in = -1;
}

void AudioSoftMixer::stop_voice(int voice) {
    std::lock_guard<std::mutex> g(_lock);
    Voice* v = _voice(voice);
    // A second stop before the next mix keeps the first one's time.
    if (v && v->playing && v->stop_in < 0)
        v->stop_in = static_cast<int64_t>(std::floor(_frames_since_mix()));
}

bool AudioSoftMixer::voice_playing(int voice) const {
    std::lock_guard<std::mutex> g(_lock);
    const Voice* v = _voice(voice);
    // False as soon as a stop is requested, although the next mix may still render the voice's
    // last frames.
    return v && v->playing && v->stop_in < 0;
}

double AudioSoftMixer::voice_position(int voice) const {
    std::lock_guard<std::mutex> g(_lock);
    const Voice* v = _voice(voice);
    if (!v || !v->buffer) return 0.0;
    return v->frame / v->buffer->rate();
}

uint64_t AudioSoftMixer::voice_finished_count(int voice) const {
    std::lock_guard<std::mutex> g(_lock);
    const Voice* v = _voice(voice);
    return v ? v->finished : 0;
}

double AudioSoftMixer::time_since_last_mix() const {
    // Takes no lock: the timestamp is atomic.
    return static_cast<double>(_now() - _last_mix_ns.load()) / 1e9;
}
