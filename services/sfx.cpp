/*
 * Plays short effects on a fixed set of voices, loops one ambiance on its own player and sends
 * vibrations. Entering the tree routes the players to their buses and loads the folder once;
 * play() then only picks among buffers already in memory. The chosen ambiance name is kept apart
 * from the player's state, so process() can stop and restart the loop as the sound setting
 * changes. Clock and random numbers come from the scene tree, so effects and vibrations do nothing
 * outside it.
 */
#include "services/sfx.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_mixer.h"
#include "platform/device/files.h"
#include "platform/scene/scene_tree.h"
#include "services/save.h"

namespace {
bool starts_with(std::string_view s, std::string_view head) {
    return s.size() >= head.size() && s.compare(0, head.size(), head) == 0;
}
bool ends_with(std::string_view s, std::string_view tail) {
    // The size test comes first: with a shorter text the unsigned subtraction would wrap round.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
} // namespace

Sfx::Sfx(std::string folder) : Node("Sfx"), _folder(std::move(folder)) {
    for (int i = 0; i < MAX_VOICES; i++) {
        _voices[static_cast<size_t>(i)] =
            add(std::make_unique<AudioPlayer>("Voice" + std::to_string(i)));
    }
    _ambiance_player = add(std::make_unique<AudioPlayer>("Ambiance"));
    _ambiance_player->set_volume_db(AMBIANCE_DB);
    _ambiance_player->set_loop(true);
    // Every known name gets its entry here and _load() only fills them, so a file whose name is
    // not in NAMES is never picked up as an effect.
    for (std::string_view n : NAMES) _effects.emplace(std::string(n), Effect());
    set_process_mode(ProcessMode::ALWAYS);
    set_process(true);
}

void Sfx::enter_tree() {
    _setup_buses();
    // A node that enters the tree again keeps its buffers; a second load would append every
    // variant twice.
    if (!_loaded) _load();
}

void Sfx::_setup_buses() {
    AudioMixer& mixer = get_tree()->audio();
    std::string voices_bus = mixer.bus_index(SOUND_BUS) >= 0 ? SOUND_BUS : AudioMixer::MASTER;
    // The bus may already be there from an earlier entry, so it is added only when missing.
    if (mixer.bus_index(AMBIANCE_BUS) < 0) {
        int bus = mixer.add_bus();
        mixer.set_bus_name(bus, AMBIANCE_BUS);
        mixer.set_bus_send(bus, voices_bus);
    }
    for (AudioPlayer* v : _voices) v->set_bus(voices_bus);
    _ambiance_player->set_bus(AMBIANCE_BUS);
}

void Sfx::_load() {
    _loaded = true;
    // Listed names come sorted, which is the variants' order.
    std::vector<std::string> files = Files::list_dir(_folder);
    for (auto& [name, effect] : _effects) {
        // A variant's index is its place among the files that loaded, not the number in its name:
        // with only step-1.mp3 and step-3.mp3, step-3 is variant 1.
        std::string head = name + "-";
        for (const std::string& f : files) {
            if (!starts_with(f, head) || !ends_with(f, ".mp3")) continue;
            if (auto buf = AudioBuffer::load(_folder + "/" + f)) effect.variants.push_back(buf);
        }
        // The single .wav is a second choice, used also when .mp3 variants exist but none of them
        // loads.
        if (effect.variants.empty() &&
            std::find(files.begin(), files.end(), name + ".wav") != files.end()) {
            if (auto buf = AudioBuffer::load(_folder + "/" + name + ".wav"))
                effect.variants.push_back(buf);
        }
    }
    for (std::string_view a : AMBIANCES) {
        std::string file = std::string(a) + ".mp3";
        if (std::find(files.begin(), files.end(), file) == files.end()) continue;
        if (auto buf = AudioBuffer::load(_folder + "/" + file))
            _ambiance_files[std::string(a)] = buf;
    }
}

int Sfx::variant_count(const std::string& name) const {
    auto it = _effects.find(name);
    return it == _effects.end() ? 0 : static_cast<int>(it->second.variants.size());
}

std::shared_ptr<const AudioBuffer> Sfx::sound(const std::string& name, int variant) const {
    auto it = _effects.find(name);
    if (it != _effects.end()) {
        const auto& v = it->second.variants;
        return variant >= 0 && variant < static_cast<int>(v.size())
                   ? v[static_cast<size_t>(variant)]
                   : nullptr;
    }
    auto a = _ambiance_files.find(name);
    return a == _ambiance_files.end() || variant != 0 ? nullptr : a->second;
}

// Follows one fallback step, not a chain. The result can still be a name without sound, so play()
// tests the variants again.
std::string Sfx::resolve(const std::string& name) const {
    if (has_sound(name)) return name;
    for (const auto& [from, to] : FALLBACK)
        if (from == name && has_sound(std::string(to))) return std::string(to);
    return name;
}

bool Sfx::_sound_on() {
    return Save::flag("sound", true);
}

int Sfx::_choose_variant(const Effect& e) {
    const int count = static_cast<int>(e.variants.size());
    if (count <= 1) return 0;
    Random& rng = get_tree()->random();
    int pick = static_cast<int>(rng.randi_range(0, count - 1));
    // On a repeat, moves 1 to count - 1 places round the list, which cannot end on the same index.
    // With 3 variants and pick 2, the extra 0 or 1 gives 3 % 3 = 0 or 4 % 3 = 1.
    if (pick == e.last_variant)
        pick = static_cast<int>((pick + 1 + rng.randi_range(0, count - 2)) % count);
    return pick;
}

// Every refusal comes before the first change to the effect, so a dropped request neither restarts
// the rate window nor alters the variant memory.
void Sfx::play(const std::string& name, double pitch, double vol, int variant) {
    std::string key = resolve(name);
    if (!is_inside_tree() || !_sound_on()) return;
    auto it = _effects.find(key);
    if (it == _effects.end() || it->second.variants.empty()) return;
    Effect& e = it->second;
    const int64_t now = static_cast<int64_t>(get_tree()->clock().ticks_ms());
    // The window belongs to the resolved name, so a name playing its fallback shares that one's
    // limit. After a start at 1000 ms, 1059 is dropped and 1060 plays.
    if (e.started && now - e.last_start_ms < RATE_MS) return;
    AudioPlayer* voice = nullptr;
    for (AudioPlayer* v : _voices) {
        if (!v->is_playing()) {
            voice = v;
            break;
        }
    }
    if (!voice) return;
    int index = variant == -1 ? _choose_variant(e) : variant;
    if (index < 0 || index >= static_cast<int>(e.variants.size())) index = 0;
    e.started = true;
    e.last_start_ms = now;
    e.last_variant = index;
    voice->set_stream(e.variants[static_cast<size_t>(index)]);
    // Twelve semitones double the speed: pitch 12 gives 2.0, 0 gives 1.0 and -12 gives 0.5.
    voice->set_pitch_scale(static_cast<float>(std::pow(2.0, pitch / 12.0)));
    // The lower bound keeps zero, which has no finite decibel value, out of the conversion.
    voice->set_volume_db(AudioMixer::linear_to_db(static_cast<float>(std::clamp(vol, 0.01, 1.0))));
    voice->play(0.0);
}

void Sfx::play_variant(const std::string& name, int variant, double pitch, double vol) {
    // A negative index is out of range, so it plays variant 0 rather than a random one.
    play(name, pitch, vol, variant < 0 ? 0 : variant);
}

bool Sfx::ambiance_playing() const {
    return _ambiance_player->is_playing();
}

void Sfx::start_ambiance(const std::string& theme_id) {
    if (theme_id.empty() && _ambiance.empty()) return;
    if (!theme_id.empty() && theme_id == _ambiance && ambiance_playing()) return;
    std::string name;
    if (theme_id == "quai")
        name = "ambiance-1";
    else if (theme_id == "froid")
        name = "ambiance-2";
    else if (_ambiance_files.count(theme_id))
        name = theme_id;
    else if (!theme_id.empty()) {
        int pick = is_inside_tree() ? static_cast<int>(get_tree()->random().randi_range(0, 1)) : 0;
        name = std::string(AMBIANCES[static_cast<size_t>(pick)]);
    }
    auto file = _ambiance_files.find(name);
    if (name.empty() || file == _ambiance_files.end()) {
        stop_ambiance();
        return;
    }
    // The name is recorded before the sound setting is looked at, so an ambiance chosen while
    // sound is off starts from process() once it is on.
    _ambiance = name;
    _ambiance_player->stop();
    _ambiance_player->set_stream(file->second);
    if (!_sound_on() || !is_inside_tree()) return;
    _ambiance_player->play(0.0);
}

void Sfx::stop_ambiance() {
    // Clearing the name is what keeps process() from starting the loop again.
    _ambiance.clear();
    _ambiance_player->stop();
}

void Sfx::process(double) {
    if (_ambiance.empty()) return;
    bool on = _sound_on();
    bool playing = ambiance_playing();
    if (!on && playing) {
        _ambiance_player->stop();
    } else if (on && !playing && _ambiance_files.count(_ambiance)) {
        _ambiance_player->set_stream(_ambiance_files[_ambiance]);
        _ambiance_player->play(0.0);
    }
}

void Sfx::haptic(const std::string& level) {
    if (!is_inside_tree() || !Save::flag("haptics", true)) return;
    const HapticLevel* found = nullptr;
    for (const HapticLevel& h : HAPTICS)
        if (h.name == level) found = &h;
    if (!found) return;
    const int64_t now = static_cast<int64_t>(get_tree()->clock().ticks_ms());
    // One gap serves all levels: a "heavy" 50 ms after a "light" is dropped. An unknown level has
    // returned earlier and does not use up the gap.
    if (_haptic_done && now - _last_haptic_ms < HAPTIC_GAP_MS) return;
    _haptic_done = true;
    _last_haptic_ms = now;
    get_tree()->haptics().vibrate(found->ms, found->strength);
}

// The search begins at node itself, and the meta is asked before the child at each step. An entry
// of another type fails the cast and the climb goes on.
Sfx* Sfx::near(const Node* node) {
    for (const Node* n = node; n; n = n->get_parent()) {
        if (auto* s = dynamic_cast<Sfx*>(n->get_meta_node("sfx"))) return s;
        if (auto* s = dynamic_cast<Sfx*>(n->get_node("Sfx"))) return s;
    }
    return nullptr;
}
