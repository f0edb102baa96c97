// Sfx: the sound effects, the ambiance loop and the vibrations of one screen.
//
// The home screen and the play screen each add one child named "Sfx" and keep
// it in their member `sfx` (meta "sfx"); the rest of the game reaches it through
// near(). It loads every sound of its folder when it enters the tree (playing
// never loads) and plays effects by name on eight voices: a name without a file
// of its own plays its fallback, the same name does not start twice within
// RATE_MS, a busy set of voices drops the new effect, and a name with several
// variants never repeats the one it played last. The ambiance loops on its own
// bus and follows the "sound" setting within a frame; vibrations go through the
// platform's Haptics, at most one per haptic gap. Rate and variant memories are
// per node, so they start afresh on every screen. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/audio_buffer.h"
#include "platform/scene/audio_player.h"
#include "platform/scene/node.h"

class Sfx : public Node {
  public:
    static constexpr std::array<std::string_view, 26> NAMES{
        "shift",          "step",    "fall",  "exit",    "win",
        "lose",           "lock",    "tap",   "land",    "bump",
        "cheer",          "squeak",  "push",  "double",  "boss_in",
        "unlock",         "tick",    "sabot", "glouton", "intro_boss",
        "recompense",     "nouveau", "choix", "vie",     "aventure_gagnee",
        "aventure_perdue"};
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> FALLBACK{{
        {"intro_boss", "boss_in"},
        {"recompense", "win"},
        {"nouveau", "unlock"},
        {"choix", "tap"},
        {"vie", "lose"},
        {"aventure_gagnee", "win"},
        {"aventure_perdue", "lose"},
    }};
    static constexpr std::array<std::string_view, 2> AMBIANCES{"ambiance-1", "ambiance-2"};
    static constexpr int RATE_MS = 60;
    static constexpr int MAX_VOICES = 8;
    static constexpr float AMBIANCE_DB = -18.0f;
    static constexpr int HAPTIC_GAP_MS = 70;
    struct HapticLevel {
        std::string_view name;
        int ms;
        float strength;
    };
    static constexpr std::array<HapticLevel, 3> HAPTICS{
        {{"light", 10, 0.4f}, {"medium", 25, 0.8f}, {"heavy", 45, 1.0f}}};
    static constexpr const char* FOLDER = "res://assets/sfx";
    static constexpr const char* SOUND_BUS = "Sound";
    static constexpr const char* AMBIANCE_BUS = "Ambiance";

    // folder: where the sounds are (tests give their own).
    explicit Sfx(std::string folder = FOLDER);

    // Plays one effect: pitch in semitones, vol linear (0.01..1), variant -1 to choose.
    void play(const std::string& name, double pitch = 0.0, double vol = 1.0, int variant = -1);
    void play_variant(const std::string& name, int variant, double pitch = 0.0, double vol = 1.0);
    // The fallback when name has no sound, its fallback has one; else name.
    std::string resolve(const std::string& name) const;
    // Starts the ambiance of a level theme; the empty text stops it.
    void start_ambiance(const std::string& theme_id = "");
    void stop_ambiance();
    // "light", "medium" or "heavy".
    void haptic(const std::string& level);
    // The sound player of node or of its nearest ancestor that keeps one, or null.
    static Sfx* near(const Node* node);

    // What was loaded and what plays, for the screens and the tests.
    int variant_count(const std::string& name) const;
    // The decoded sound of one variant, null when there is none.
    std::shared_ptr<const AudioBuffer> sound(const std::string& name, int variant = 0) const;
    bool has_sound(const std::string& name) const { return variant_count(name) > 0; }
    const std::string& ambiance() const { return _ambiance; }
    bool ambiance_playing() const;
    AudioPlayer* ambiance_player() const { return _ambiance_player; }
    AudioPlayer* voice(int i) const { return _voices[static_cast<size_t>(i)]; }

    void enter_tree() override;
    void process(double delta) override;

  private:
    struct Effect {
        std::vector<std::shared_ptr<const AudioBuffer>> variants;
        int64_t last_start_ms = 0;
        bool started = false;
        int last_variant = -1;
    };
    void _load();
    void _setup_buses();
    int _choose_variant(const Effect& e);
    static bool _sound_on();

    std::string _folder;
    bool _loaded = false;
    std::map<std::string, Effect, std::less<>> _effects;
    std::map<std::string, std::shared_ptr<const AudioBuffer>, std::less<>> _ambiance_files;
    std::array<AudioPlayer*, MAX_VOICES> _voices{};
    AudioPlayer* _ambiance_player = nullptr;
    std::string _ambiance;
    int64_t _last_haptic_ms = 0;
    bool _haptic_done = false;
};
