/*
 * Turns a whole WAV or MP3 file held in memory into interleaved 16-bit samples. Loading reads the
 * bytes, picks a decoder by the name's ending and logs a warning when either step fails. WAV bytes
 * pass a chunk check before SDL sees them, and SDL then converts the sample format but not the
 * rate. MP3 bytes are fed to mpg123 in one go and drained block by block. Both paths end in the
 * constructor, which settles the rate, the channel count and whole frames.
 */
#include "platform/audio/audio_buffer.h"

#include <SDL.h>
#include <cstring>
#include <mpg123.h>

#include "core/log.h"
#include "platform/device/files.h"

namespace {
bool ends_with(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

uint32_t le32(const std::string& b, size_t at) {
    // Each byte goes through unsigned char first, else one of 0x80 or more would sign-extend and
    // set the higher bits. The bytes 44 AC 00 00 give 0xAC44 = 44100. The caller makes sure that
    // at + 3 is inside the string.
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// What the chunks of a RIFF WAVE file say, checked against the bytes really there.
struct WavChunks {
    bool fits = false; // every chunk header lies within the file, and fmt and data are whole
    bool has_data = false;
    uint32_t data_len = 0;
    int channels = 1;
    int rate = 0;
};

WavChunks scan_wav(const std::string& b) {
    WavChunks w;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return w;
    size_t at = 12;
    bool has_fmt = false;
    while (at + 8 <= b.size()) {
        const uint32_t len = le32(b, at + 4);
        const size_t body = at + 8;
        // Compared by subtraction, which cannot wrap because the loop condition holds body <=
        // b.size(); adding a huge len to body could overflow where size_t is 32 bits.
        const bool whole = len <= b.size() - body;
        if (b.compare(at, 4, "fmt ") == 0) {
            // Sixteen whole bytes are needed before the channel count and rate are read from bytes
            // 2 to 7 of the chunk.
            if (!whole || len < 16) return w;
            has_fmt = true;
            w.channels = static_cast<unsigned char>(b[body + 2]) |
                         static_cast<unsigned char>(b[body + 3]) << 8;
            // The top bit is dropped so the int is never negative; a rate of 0 passes here and
            // becomes 44100 in the constructor.
            w.rate = static_cast<int>(le32(b, body + 4) & 0x7fffffffu);
        } else if (b.compare(at, 4, "data") == 0) {
            // A length past the end of the file would have the decoder ask for it all.
            if (!whole) return w;
            w.has_data = true;
            w.data_len = len;
            // The scan ends at the first data chunk, so a fmt chunk that comes after it is not
            // seen and the file is refused.
            break;
        }
        if (!whole) return w;
        // RIFF chunks are padded to an even length that len leaves out: a 5-byte body moves on by
        // 6.
        at = body + len + (len & 1u);
    }
    w.fits = has_fmt && w.has_data;
    return w;
}

// mpg123_init is needed once per process before any handle.
bool mpg123_ready() {
    // The static runs the call once and keeps its result, so a failed start is not tried again.
    static const bool ok = mpg123_init() == MPG123_OK;
    return ok;
}
} // namespace

// Any channel count but 2 is taken as mono. Five samples given as stereo are cut to four, which is
// two frames.
AudioBuffer::AudioBuffer(int rate, int channels, std::vector<int16_t> samples)
    : _rate(rate > 0 ? rate : 44100), _channels(channels == 2 ? 2 : 1),
      _samples(std::move(samples)) {
    // A ragged tail of a stereo buffer is cut so every frame is whole.
    if (_samples.size() % _channels) _samples.resize(_samples.size() - _samples.size() % _channels);
}

std::shared_ptr<const AudioBuffer> AudioBuffer::load(const std::string& path) {
    std::string bytes;
    if (!Files::read(path, bytes)) {
        KvLog::warn("AudioBuffer: cannot read " + path);
        return nullptr;
    }
    // The ending is matched with its case, so a name in ".MP3" goes to the WAV decoder.
    std::shared_ptr<const AudioBuffer> buf =
        ends_with(path, ".mp3") ? from_mp3(bytes) : from_wav(bytes);
    if (!buf) KvLog::warn("AudioBuffer: cannot decode " + path);
    return buf;
}

std::shared_ptr<const AudioBuffer> AudioBuffer::from_wav(const std::string& bytes) {
    if (bytes.empty()) return nullptr;
    const WavChunks chunks = scan_wav(bytes);
    if (!chunks.fits) return nullptr;
    // No sample at all: silence, without asking the decoder for an empty block.
    if (chunks.data_len == 0)
        return std::make_shared<AudioBuffer>(chunks.rate, chunks.channels, std::vector<int16_t>{});
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 len = 0;
    // The 1 has SDL close rw on success and on failure alike, so no path here frees it.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &data, &len)) return nullptr;
    if (!data || len == 0) {
        SDL_FreeWAV(data);
        return std::make_shared<AudioBuffer>(spec.freq, spec.channels >= 2 ? 2 : 1,
                                             std::vector<int16_t>{});
    }
    int channels = spec.channels >= 2 ? 2 : 1;
    // Converted to signed 16-bit at the file's own rate, keeping at most two channels.
    SDL_AudioCVT cvt;
    // The same rate on both sides leaves only the format and channel count to convert. A result of
    // 0 means nothing needs converting and is not an error.
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                          static_cast<Uint8>(channels), spec.freq) < 0) {
        SDL_FreeWAV(data);
        return nullptr;
    }
    // SDL converts in place and the data may grow on the way, so the buffer has len_mult times the
    // input size. 1000 bytes of 8-bit mono become 2000 bytes of 16-bit.
    std::vector<Uint8> work(static_cast<size_t>(len) * (cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(work.data(), data, len);
    SDL_FreeWAV(data);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    // len_cvt is set by the conversion, so without one the input length is the output length.
    size_t out_len = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
    std::vector<int16_t> samples(out_len / 2);
    std::memcpy(samples.data(), work.data(), samples.size() * 2);
    return std::make_shared<AudioBuffer>(spec.freq, channels, std::move(samples));
}

std::shared_ptr<const AudioBuffer> AudioBuffer::from_mp3(const std::string& bytes) {
    if (bytes.empty() || !mpg123_ready()) return nullptr;
    int err = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) return nullptr;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Clears the accepted formats, then allows signed 16-bit alone at every rate mpg123 knows. The
    // loop below reads the output as int16_t and relies on this.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t rate_count = 0;
    mpg123_rates(&rates, &rate_count);
    for (size_t i = 0; i < rate_count; i++)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    std::vector<int16_t> samples;
    long rate = 0;
    int channels = 0;
    if (mpg123_open_feed(mh) != MPG123_OK) {
        mpg123_delete(mh);
        return nullptr;
    }
    unsigned char out[16384];
    size_t done = 0;
    // The first call hands over all the input; the later ones pass none and only collect output,
    // at most 16384 bytes or 8192 samples each.
    int ret = mpg123_decode(mh, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                            out, sizeof out, &done);
    bool failed = false;
    for (;;) {
        if (ret == MPG123_NEW_FORMAT) {
            int enc = 0;
            mpg123_getformat(mh, &rate, &channels, &enc);
        } else if (ret == MPG123_ERR) {
            failed = true;
            break;
        }
        if (done > 0) {
            const int16_t* p = reinterpret_cast<const int16_t*>(out);
            samples.insert(samples.end(), p, p + done / 2);
        }
        // In feed mode this is the normal end: the input is used up. It is tested after the copy
        // so that the last block is kept.
        if (ret == MPG123_NEED_MORE) break;
        ret = mpg123_decode(mh, nullptr, 0, out, sizeof out, &done);
    }
    mpg123_delete(mh);
    // An error after some sound was decoded keeps that sound; only an error with nothing before it
    // fails here.
    if (failed && samples.empty()) return nullptr;
    // An MP3 without samples gives null, whereas an empty WAV gives an empty buffer.
    if (rate <= 0 || channels <= 0 || samples.empty()) return nullptr;
    return std::make_shared<AudioBuffer>(static_cast<int>(rate), channels, std::move(samples));
}
