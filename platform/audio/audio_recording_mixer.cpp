/*
 * Keeps voices as plain records in a map and logs starts and stops without producing any sound.
 * Starting a voice appends a snapshot of its settings to one list, and stopping a playing one
 * appends its id to another. Time never ends playback here: the end comes from an explicit finish
 * call, which also raises the voice's finished count. Calls on an unknown id change nothing.
 */
#include "platform/audio/audio_recording_mixer.h"

#include <algorithm>

const AudioRecordingMixer::Voice* AudioRecordingMixer::voice(int voice) const {
    auto it = _voices.find(voice);
    return it == _voices.end() ? nullptr : &it->second;
}

AudioRecordingMixer::Voice* AudioRecordingMixer::_get(int voice) {
    return const_cast<Voice*>(this->voice(voice));
}

int AudioRecordingMixer::create_voice() {
    // Ids start at 1 and are not reused, so a freed id stays unknown.
    int id = _next++;
    _voices[id] = Voice();
    return id;
}

void AudioRecordingMixer::free_voice(int voice) {
    _voices.erase(voice);
}

void AudioRecordingMixer::set_voice_buffer(int voice, std::shared_ptr<const AudioBuffer> buffer) {
    if (Voice* v = _get(voice)) {
        v->buffer = std::move(buffer);
        // Ends playback without adding to stops or to the finished count.
        v->playing = false;
        v->position = 0.0;
    }
}

void AudioRecordingMixer::set_voice_bus(int voice, const std::string& bus) {
    if (Voice* v = _get(voice)) v->bus = bus;
}

void AudioRecordingMixer::set_voice_volume_db(int voice, float db) {
    if (Voice* v = _get(voice)) v->volume_db = db;
}

void AudioRecordingMixer::set_voice_speed(int voice, float speed) {
    if (Voice* v = _get(voice)) v->speed = std::clamp(speed, 0.01f, 16.0f);
}

void AudioRecordingMixer::set_voice_loop(int voice, bool loop) {
    if (Voice* v = _get(voice)) v->loop = loop;
}

void AudioRecordingMixer::play_voice(int voice, double from) {
    Voice* v = _get(voice);
    if (!v || !v->buffer) return;
    // A start past the end is pulled back: 5.0 in a 2-second buffer becomes 2.0.
    v->position = std::clamp(from, 0.0, v->buffer->length_seconds());
    v->playing = true;
    starts.push_back({voice, v->buffer, v->bus, v->volume_db, v->speed, v->loop, v->position});
}

void AudioRecordingMixer::stop_voice(int voice) {
    if (Voice* v = _get(voice)) {
        // Tested before the flag is cleared, so stopping twice records one stop.
        if (v->playing) stops.push_back(voice);
        v->playing = false;
    }
}

bool AudioRecordingMixer::voice_playing(int voice) const {
    const Voice* v = this->voice(voice);
    return v && v->playing;
}

double AudioRecordingMixer::voice_position(int voice) const {
    const Voice* v = this->voice(voice);
    return v ? v->position : 0.0;
}

uint64_t AudioRecordingMixer::voice_finished_count(int voice) const {
    const Voice* v = this->voice(voice);
    return v ? v->finished : 0;
}

void AudioRecordingMixer::finish(int voice) {
    Voice* v = _get(voice);
    // Idle and looping voices are left alone, so a second finish in a row is not counted.
    if (!v || !v->playing || v->loop) return;
    v->playing = false;
    v->position = v->buffer ? v->buffer->length_seconds() : 0.0;
    v->finished++;
}

void AudioRecordingMixer::set_position(int voice, double seconds) {
    if (Voice* v = _get(voice)) v->position = seconds;
}

void AudioRecordingMixer::finish_all() {
    for (auto& [id, v] : _voices) finish(id);
}

int AudioRecordingMixer::playing_count() const {
    int n = 0;
    for (const auto& [id, v] : _voices) n += v.playing ? 1 : 0;
    return n;
}
