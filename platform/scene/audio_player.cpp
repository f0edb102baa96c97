/*
 * Keeps a sound's settings in the node and mirrors them to a mixer voice held between enter_tree
 * and exit_tree. Setters store the value first and forward it only while there is a voice, so they
 * work before or after entering the tree. Play and stop requests are not stored, so one made
 * outside the tree is lost. A POLL hook turns the mixer's finished count into the signal.
 */
#include "platform/scene/audio_player.h"

#include "platform/audio/audio_mixer.h"
#include "platform/scene/scene_tree.h"

AudioPlayer::AudioPlayer(std::string name) : Node(std::move(name)) {}

AudioPlayer::~AudioPlayer() {
    // Covers a player destroyed while it still holds a voice; exit_tree clears both fields, so the
    // voice is not freed twice.
    if (_mixer && _voice) _mixer->free_voice(_voice);
}

void AudioPlayer::enter_tree() {
    SceneTree* tree = get_tree();
    _mixer = &tree->audio();
    _voice = _mixer->create_voice();
    _mixer->set_voice_buffer(_voice, _stream);
    _mixer->set_voice_bus(_voice, _bus);
    _mixer->set_voice_volume_db(_voice, _volume_db);
    _mixer->set_voice_speed(_voice, _speed);
    _mixer->set_voice_loop(_voice, _loop);
    _finished_seen = 0;
    _hook = tree->add_phase_hook(
        FramePhase::POLL, [this]() { _poll(); }, this);
}

void AudioPlayer::exit_tree() {
    if (SceneTree* tree = get_tree()) tree->remove_phase_hook(FramePhase::POLL, _hook);
    _hook = 0;
    if (_mixer && _voice) _mixer->free_voice(_voice);
    _mixer = nullptr;
    _voice = 0;
}

void AudioPlayer::_poll() {
    if (!_mixer || !_voice) return;
    uint64_t n = _mixer->voice_finished_count(_voice);
    if (n == _finished_seen) return;
    // Stored before the emit: a handler may take the player out and back in, and the reset to 0 in
    // enter_tree must not be overwritten. A count that went from 2 to 4 between polls emits once.
    _finished_seen = n;
    finished.emit();
}

void AudioPlayer::set_stream(std::shared_ptr<const AudioBuffer> stream) {
    _stream = std::move(stream);
    if (_voice) _mixer->set_voice_buffer(_voice, _stream);
}

void AudioPlayer::set_bus(const std::string& bus) {
    _bus = bus;
    if (_voice) _mixer->set_voice_bus(_voice, _bus);
}

void AudioPlayer::set_volume_db(float db) {
    _volume_db = db;
    if (_voice) _mixer->set_voice_volume_db(_voice, db);
}

void AudioPlayer::set_pitch_scale(float speed) {
    _speed = speed;
    if (_voice) _mixer->set_voice_speed(_voice, speed);
}

void AudioPlayer::set_loop(bool loop) {
    _loop = loop;
    if (_voice) _mixer->set_voice_loop(_voice, loop);
}

void AudioPlayer::play(double from) {
    if (_voice) _mixer->play_voice(_voice, from);
}

void AudioPlayer::stop() {
    if (_voice) _mixer->stop_voice(_voice);
}

bool AudioPlayer::is_playing() const {
    return _voice && _mixer->voice_playing(_voice);
}

double AudioPlayer::playback_position() const {
    return _voice ? _mixer->voice_position(_voice) : 0.0;
}

double AudioPlayer::time_since_last_mix() const {
    return _mixer ? _mixer->time_since_last_mix() : 0.0;
}
