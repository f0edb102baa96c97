/*
 * Keeps the list of audio buses and works out how loud each one reaches the output. Master is put
 * in first by the constructor and stays at index 0, which the gain walk uses as its end. Sends are
 * stored as names and looked up when needed, so inserting a bus does not disturb them. Public
 * methods take the lock and then use the helpers marked as locked; since the mutex is not
 * recursive, they must not call one another.
 */
#include "platform/audio/audio_mixer.h"

#include <cmath>

AudioMixer::AudioMixer() {
    _buses.push_back({MASTER, 0.0f, false, ""});
}

int AudioMixer::bus_count() const {
    std::lock_guard<std::mutex> g(_lock);
    return static_cast<int>(_buses.size());
}

int AudioMixer::_bus_index_locked(const std::string& name) const {
    // The first match wins when two buses share a name.
    for (size_t i = 0; i < _buses.size(); i++)
        if (_buses[i].name == name) return static_cast<int>(i);
    return -1;
}

const AudioMixer::Bus* AudioMixer::_bus_locked(int bus, int first) const {
    if (bus < first || bus >= static_cast<int>(_buses.size())) return nullptr;
    return &_buses[static_cast<size_t>(bus)];
}

AudioMixer::Bus* AudioMixer::_bus_locked(int bus, int first) {
    return const_cast<Bus*>(static_cast<const AudioMixer*>(this)->_bus_locked(bus, first));
}

int AudioMixer::bus_index(const std::string& name) const {
    std::lock_guard<std::mutex> g(_lock);
    return _bus_index_locked(name);
}

std::string AudioMixer::bus_name(int bus) const {
    std::lock_guard<std::mutex> g(_lock);
    const Bus* b = _bus_locked(bus);
    return b ? b->name : "";
}

int AudioMixer::add_bus(int at) {
    std::lock_guard<std::mutex> g(_lock);
    int n = static_cast<int>(_buses.size());
    // Index 0 is refused like one out of range, which keeps Master first. With three buses,
    // add_bus(1) puts "Bus 3" at 1 and moves the later ones up by one, so indexes held by callers
    // may shift.
    if (at < 1 || at > n) at = n;
    _buses.insert(_buses.begin() + at, Bus{"Bus " + std::to_string(n), 0.0f, false, MASTER});
    return at;
}

void AudioMixer::set_bus_name(int bus, const std::string& name) {
    std::lock_guard<std::mutex> g(_lock);
    // Master keeps its name: every send ends there.
    Bus* b = _bus_locked(bus, 1);
    // Other buses' sends are not rewritten: those that name the old name fall back to Master while
    // no bus bears it.
    if (b && !name.empty()) b->name = name;
}

void AudioMixer::set_bus_volume_db(int bus, float db) {
    std::lock_guard<std::mutex> g(_lock);
    if (Bus* b = _bus_locked(bus)) b->volume_db = db;
}

float AudioMixer::bus_volume_db(int bus) const {
    std::lock_guard<std::mutex> g(_lock);
    const Bus* b = _bus_locked(bus);
    return b ? b->volume_db : 0.0f;
}

void AudioMixer::set_bus_mute(int bus, bool mute) {
    std::lock_guard<std::mutex> g(_lock);
    if (Bus* b = _bus_locked(bus)) b->mute = mute;
}

bool AudioMixer::is_bus_mute(int bus) const {
    std::lock_guard<std::mutex> g(_lock);
    const Bus* b = _bus_locked(bus);
    return b && b->mute;
}

void AudioMixer::set_bus_send(int bus, const std::string& target) {
    std::lock_guard<std::mutex> g(_lock);
    // The target is not checked here, so it may name a bus that is added later.
    if (Bus* b = _bus_locked(bus, 1)) b->send = target;
}

std::string AudioMixer::bus_send(int bus) const {
    std::lock_guard<std::mutex> g(_lock);
    const Bus* b = _bus_locked(bus, 1);
    if (!b) return "";
    int t = _bus_index_locked(b->send);
    return t < 0 || t == bus ? MASTER : b->send;
}

float AudioMixer::bus_gain(const std::string& name) const {
    std::lock_guard<std::mutex> g(_lock);
    std::vector<float> gains;
    _bus_gains(gains);
    int i = _bus_index_locked(name);
    // An unknown name gets Master's gain.
    return gains[static_cast<size_t>(i < 0 ? 0 : i)];
}

void AudioMixer::_bus_gains(std::vector<float>& out) const {
    const size_t n = _buses.size();
    out.resize(n);
    for (size_t i = 0; i < n; i++) {
        // Walks the sends to Master; a loop of sends is cut after as many steps as there are buses.
        float gain = 1.0f;
        size_t at = i;
        for (size_t step = 0; step <= n; step++) {
            const Bus& b = _buses[at];
            // Gains multiply along the way: a bus at -6 dB sending into Master at -6 dB gives
            // about 0.501 * 0.501 = 0.251. Mute uses an exact 0, which no ordinary level in
            // decibels reaches.
            gain *= b.mute ? 0.0f : db_to_linear(b.volume_db);
            if (at == 0) break;
            int next = _bus_index_locked(b.send);
            at = next < 0 || static_cast<size_t>(next) == at ? 0 : static_cast<size_t>(next);
            // Only a loop gets to step n, as a chain without one meets Master by step n - 1.
            // Master is applied here so that its level and mute still hold for looping buses.
            if (step == n) gain *= _buses[0].mute ? 0.0f : db_to_linear(_buses[0].volume_db);
        }
        // A level that is not a number, or an endless one, is silence.
        out[i] = std::isfinite(gain) ? gain : 0.0f;
    }
}

float AudioMixer::db_to_linear(float db) {
    return std::pow(10.0f, db / 20.0f);
}

float AudioMixer::linear_to_db(float linear) {
    // Zero and below have no logarithm and give -80; 1 gives 0 and 0.5 about -6.02.
    return linear <= 0.0f ? -80.0f : 20.0f * std::log10(linear);
}
