// Sound effects, ambiances and vibrations: fallbacks, the rate rule, voices, variants,
// pitch and level, buses, ambiance choice, the "sound" watch and the haptic gap.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/log.h"
#include "platform/audio/audio_buffer.h"
#include "platform/audio/audio_recording_mixer.h"
#include "platform/testing/test_app.h"
#include "platform/testing/test_wav.h"
#include "save_fixture.h"
#include "services/save.h"
#include "services/sfx.h"

namespace {

// A short 16-bit mono WAV file whose first sample tells the files apart.
std::string wav(int16_t mark) {
    // 441 samples at 44100 per second last 10 ms. All of them have the same value, so files made
    // with different marks differ in content.
    return TestWav::bytes(44100, 1, std::vector<int16_t>(441, mark));
}

std::string packaged(const std::string& name) {
    // The source folder is fixed at build time, so the shipped sounds are found whatever directory
    // the test runs in.
    return std::string(KV_SOURCE_DIR) + "/assets/sfx/" + name;
}

// A test tree, a fresh save and a sound folder of the test's own.
class SfxTest : public SaveFolder {
  protected:
    TestApp app;
    std::string sounds;
    Node* screen = nullptr;

    void SetUp() override {
        // The base class has to run first, because it creates the folder that the sound path is
        // built on.
        SaveFolder::SetUp();
        sounds = dir + "/sfx";
        std::filesystem::create_directories(sounds);
        // The tree owns the node; this pointer is for access only.
        screen = app.root()->add_child(std::make_unique<Node>("Screen"));
    }

    void wav_file(const std::string& name, int16_t mark = 1000) const {
        std::ofstream(sounds + "/" + name + ".wav", std::ios::binary) << wav(mark);
    }
    void copy(const std::string& from, const std::string& to) const {
        std::filesystem::copy_file(packaged(from), sounds + "/" + to,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Real MP3 files are copied because the loops are looked up as MP3; wav_file() could not stand
    // in for them.
    void ambiances() const {
        copy("ambiance-1.mp3", "ambiance-1.mp3");
        copy("ambiance-2.mp3", "ambiance-2.mp3");
    }

    // Adds the sound player under the screen (it loads the folder then).
    Sfx* make() {
        auto* sfx = static_cast<Sfx*>(screen->add_child(std::make_unique<Sfx>(sounds)));
        // A weak link in the screen's metadata, so it becomes empty once the player is freed
        // instead of dangling.
        screen->set_meta("sfx", sfx->weak());
        return sfx;
    }
    AudioRecordingMixer& mixer() { return app.audio(); }
    // The variant index of the buffer the last start played.
    int last_variant(Sfx* sfx, const std::string& name) {
        // Compares buffer pointers, not samples: the player hands the mixer the same buffer object
        // it returns from sound(). The result is -1 when the last start belongs to another name.
        const auto& buf = mixer().starts.back().buffer;
        for (int i = 0; i < sfx->variant_count(name); i++)
            if (sfx->sound(name, i) == buf) return i;
        return -1;
    }
    // Moves the clock without running a frame, so the rate rule can be tested to the millisecond.
    void later(int ms) { app.clock().advance(ms / 1000.0); }
};

} // namespace

TEST_F(SfxTest, FallbacksApplyOnlyWhenTheNameHasNoSoundOfItsOwn) {
    struct Case {
        std::vector<std::string> files;
        std::string name;
        std::string resolved;
        bool sounds;
    };
    // Each row gives the files present, the name played, the name it resolves to and whether it
    // sounds. With just "lose" present, "vie" plays it; with both, "vie" plays its own. A name
    // without any usable file resolves to itself and stays silent, and "lose" has no fallback of
    // its own, so a "win" file does not help it.
    const std::vector<Case> cases = {
        {{"lose"}, "vie", "lose", true},
        {{"lose", "vie"}, "vie", "vie", true},
        {{}, "vie", "vie", false},
        {{"boss_in"}, "intro_boss", "boss_in", true},
        {{"win"}, "recompense", "win", true},
        {{"unlock"}, "nouveau", "unlock", true},
        {{"tap"}, "choix", "tap", true},
        {{"win"}, "aventure_gagnee", "win", true},
        {{"lose"}, "aventure_perdue", "lose", true},
        {{"win"}, "lose", "lose", false},
        {{"tap"}, "tap", "tap", true},
    };
    for (const Case& c : cases) {
        // Starts each row from an empty folder; a file left from the row before could hide a
        // missing fallback.
        std::filesystem::remove_all(sounds);
        std::filesystem::create_directories(sounds);
        int16_t mark = 100;
        for (const auto& f : c.files) wav_file(f, mark++);
        Sfx* sfx = make();
        EXPECT_EQ(sfx->resolve(c.name), c.resolved) << c.name;
        // Starts pile up over all rows, so each row checks the growth by one or zero and not the
        // total.
        size_t before = mixer().starts.size();
        sfx->play(c.name);
        ASSERT_EQ(mixer().starts.size(), before + (c.sounds ? 1 : 0)) << c.name;
        if (c.sounds) {
            EXPECT_EQ(mixer().starts.back().buffer, sfx->sound(c.resolved)) << c.name;
        }
        // The player is destroyed at the end of the frame, so the step is needed before the next
        // row makes its own.
        sfx->queue_free();
        app.step();
    }
}

TEST_F(SfxTest, AMissingFolderIsSilentAndADamagedFileIsLeftOut) {
    {
        KvLog::Capture log;
        // Built by hand and not with make(), because it has to point at a folder that does not
        // exist.
        auto* none =
            static_cast<Sfx*>(screen->add_child(std::make_unique<Sfx>(dir + "/no-such-folder")));
        none->play("tap");
        none->start_ambiance("quai");
        EXPECT_TRUE(mixer().starts.empty());
        EXPECT_EQ(none->ambiance(), "");
        EXPECT_TRUE(log.lines().empty()) << "a missing folder gives no message";
        none->queue_free();
        app.step();
    }
    wav_file("lose");
    std::ofstream(sounds + "/vie.wav", std::ios::binary) << "RIFF....WAVEfmt broken";
    copy("win-1.mp3", "win-1.mp3");
    std::ofstream(sounds + "/win-2.mp3", std::ios::binary) << std::string(3000, '\x55');
    std::ofstream(sounds + "/ambiance-1.mp3", std::ios::binary) << "";
    Sfx* sfx = make();
    // The second file is 3000 bytes of filler that does not decode, so one variant of two remains
    // and the name still plays.
    EXPECT_EQ(sfx->variant_count("win"), 1);
    EXPECT_EQ(sfx->resolve("vie"), "lose") << "a damaged file is no sound: the fallback plays";
    sfx->play("vie");
    ASSERT_EQ(mixer().starts.size(), 1u);
    EXPECT_EQ(mixer().starts.back().buffer, sfx->sound("lose"));
    sfx->start_ambiance("quai");
    // The ambiance file exists but is empty. The name must stay empty too, or the watch would try
    // to start a loop that has no sound.
    EXPECT_EQ(sfx->ambiance(), "");
    EXPECT_FALSE(sfx->ambiance_playing());
}

// The wait runs from the last sound that really played. With plays at 0, 30 and 70 ms, the one at
// 30 is dropped and the one at 70 sounds; if the dropped call restarted the wait, 70 would be only
// 40 ms later and silent.
TEST_F(SfxTest, TheSameNameWaitsSixtyMilliseconds) {
    wav_file("step");
    wav_file("fall");
    wav_file("lose");
    Sfx* sfx = make();
    sfx->play("step");
    later(30);
    sfx->play("step");
    EXPECT_EQ(mixer().starts.size(), 1u) << "30 ms apart: one sound";
    sfx->play("fall");
    EXPECT_EQ(mixer().starts.size(), 2u) << "another name is not held back";
    later(40);
    sfx->play("step");
    EXPECT_EQ(mixer().starts.size(), 3u) << "70 ms after the first: a second one";

    later(100);
    sfx->play("step");
    later(59);
    sfx->play("step");
    EXPECT_EQ(mixer().starts.size(), 4u) << "59 ms apart: one sound";
    // The limit is inclusive: exactly 60 ms after the last start is enough.
    later(1);
    sfx->play("step");
    EXPECT_EQ(mixer().starts.size(), 5u) << "60 ms apart: two";

    // The wait belongs to the name played: "vie" and "aventure_perdue" play "lose".
    sfx->play("lose");
    later(30);
    // Both names resolve to "lose", which played 30 ms ago. With a wait per requested name, the
    // same sound would be heard three times almost at once.
    sfx->play("vie");
    sfx->play("aventure_perdue");
    EXPECT_EQ(mixer().starts.size(), 6u) << "a fallback waits with the sound it plays";
    later(40);
    sfx->play("vie");
    ASSERT_EQ(mixer().starts.size(), 7u);
    EXPECT_EQ(mixer().starts.back().buffer, sfx->sound("lose"));
}

TEST_F(SfxTest, EightVoicesAndTheNinthIsDropped) {
    // Nine different names, so the rate rule holds none of them back and the voice limit alone
    // decides.
    const std::vector<std::string> names = {"shift", "step", "fall", "exit", "win",
                                            "lose",  "lock", "tap",  "land"};
    for (const auto& n : names) wav_file(n);
    Sfx* sfx = make();
    for (const auto& n : names) sfx->play(n);
    EXPECT_EQ(mixer().starts.size(), 8u);
    EXPECT_EQ(mixer().playing_count(), 8);
    EXPECT_TRUE(mixer().stops.empty()) << "a playing effect is never cut";
    mixer().finish(mixer().starts[3].voice);
    // No time has passed since "land" was dropped, and it plays now: a sound dropped for lack of a
    // voice must not start its own wait.
    sfx->play("land");
    ASSERT_EQ(mixer().starts.size(), 9u);
    EXPECT_EQ(mixer().starts.back().voice, mixer().starts[3].voice) << "the freed voice is reused";
}

TEST_F(SfxTest, VariantsNeverRepeatAndOutOfRangeIsTheFirst) {
    // Three different recordings under the names a, b and c, so each variant can be recognised by
    // its samples.
    copy("win-1.mp3", "step-a.mp3");
    copy("win-2.mp3", "step-b.mp3");
    copy("ambiance-1.mp3", "step-c.mp3");
    copy("win-1.mp3", "push-1.mp3");
    copy("win-2.mp3", "push-2.mp3");
    wav_file("step");                 // variants win over the single file
    copy("win-1.mp3", "steps-1.mp3"); // another name
    wav_file("step-d");               // not an MP3
    Sfx* sfx = make();
    // Counts step-a, step-b and step-c. The plain step.wav, the longer name steps-1 and the WAV
    // file step-d must all stay out.
    ASSERT_EQ(sfx->variant_count("step"), 3);
    // Variants count in file-name order.
    const std::vector<std::string> sources = {"win-1.mp3", "win-2.mp3", "ambiance-1.mp3"};
    for (int i = 0; i < 3; i++) {
        auto expected = AudioBuffer::load(packaged(sources[static_cast<size_t>(i)]));
        ASSERT_TRUE(expected && sfx->sound("step", i));
        // Samples are compared because the expected buffer is loaded separately and is another
        // object.
        EXPECT_EQ(sfx->sound("step", i)->samples(), expected->samples()) << "variant " << i;
    }
    std::set<int> seen;
    // Matches no variant, so the first play is free to be any of the three.
    int previous = -1;
    for (int i = 0; i < 120; i++) {
        sfx->play("step");
        int v = last_variant(sfx, "step");
        ASSERT_GE(v, 0);
        EXPECT_NE(v, previous) << "play " << i << " repeated variant " << v;
        previous = v;
        seen.insert(v);
        // Frees the voice and then passes the 60 ms wait, so that each of the 120 plays really
        // starts a sound.
        mixer().finish_all();
        later(100);
    }
    EXPECT_EQ(seen.size(), 3u);

    sfx->play_variant("push", 5);
    EXPECT_EQ(last_variant(sfx, "push"), 0) << "index 5 of two variants plays the first";
    later(100);
    sfx->play_variant("push", 1);
    EXPECT_EQ(last_variant(sfx, "push"), 1);
    later(100);
    // With two variants and number 1 played last, the rule against repeats leaves only 0, so this
    // random choice has a certain result.
    sfx->play("push");
    EXPECT_EQ(last_variant(sfx, "push"), 0) << "a fixed variant also counts as the last one";
}

TEST_F(SfxTest, PitchInSemitonesAndLevelInDecibels) {
    wav_file("tick");
    Sfx* sfx = make();
    struct Case {
        double pitch;
        double vol;
        float speed;
        float db;
    };
    // Speed is 2 to the power of pitch / 12: 12 semitones double it, and 5 give about 1.3348.
    // Level is 20 times the base-10 logarithm of the volume: 0.5 gives -6.02 dB and 0.1 gives -20
    // dB. Volume 0 has no logarithm and stops at -40 dB, while 3.0 is held at 0 dB.
    const std::vector<Case> cases = {
        {0.0, 1.0, 1.0f, 0.0f},     {5.0, 1.0, 1.3348398f, 0.0f}, {12.0, 0.5, 2.0f, -6.0206f},
        {-12.0, 0.1, 0.5f, -20.0f}, {0.0, 0.0, 1.0f, -40.0f},     {0.0, 3.0, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        sfx->play("tick", c.pitch, c.vol);
        ASSERT_FALSE(mixer().starts.empty());
        const auto& s = mixer().starts.back();
        EXPECT_NEAR(s.speed, c.speed, 1e-4) << "pitch " << c.pitch;
        EXPECT_NEAR(s.volume_db, c.db, 1e-3) << "vol " << c.vol;
        mixer().finish_all();
        later(100);
    }
    EXPECT_EQ(mixer().starts.size(), cases.size());
}

TEST_F(SfxTest, VoicesUseSoundOrMasterAndTheAmbianceGetsItsBus) {
    wav_file("tap");
    ambiances();
    Sfx* sfx = make();
    AudioRecordingMixer& m = mixer();
    // Adding the player to the tree creates this bus; no sound has to be played first.
    ASSERT_GE(m.bus_index("Ambiance"), 0);
    EXPECT_EQ(m.bus_send(m.bus_index("Ambiance")), "Master");
    sfx->play("tap");
    EXPECT_EQ(m.starts.back().bus, "Master");
    sfx->start_ambiance("quai");
    EXPECT_EQ(m.starts.back().bus, "Ambiance");
    EXPECT_FLOAT_EQ(m.starts.back().volume_db, -18.0f);
    EXPECT_TRUE(m.starts.back().loop);
    sfx->queue_free();
    app.step();

    // A project with its own "Sound" bus.
    TestApp other;
    // The "Sound" bus must exist before the player is added, because the player chooses where the
    // Ambiance bus sends when it creates it.
    int sound = other.audio().add_bus();
    other.audio().set_bus_name(sound, "Sound");
    auto* s2 = static_cast<Sfx*>(other.root()->add_child(std::make_unique<Sfx>(sounds)));
    EXPECT_EQ(other.audio().bus_send(other.audio().bus_index("Ambiance")), "Sound");
    s2->play("tap");
    EXPECT_EQ(other.audio().starts.back().bus, "Sound");
    // The three are Master, Sound and Ambiance. A second player in the same tree must find the
    // existing Ambiance bus and not add a fourth.
    EXPECT_EQ(other.audio().bus_count(), 3) << "the Ambiance bus is added once";
    other.root()->add_child(std::make_unique<Sfx>(sounds));
    EXPECT_EQ(other.audio().bus_count(), 3);
}

TEST_F(SfxTest, AmbianceFollowsTheTheme) {
    ambiances();
    Sfx* sfx = make();
    struct Case {
        std::string theme;
        std::set<std::string> expected;
    };
    // "quai" and "froid" each have a fixed loop, and the name of a loop selects itself. "usine"
    // has none of its own, so either loop is a right answer.
    const std::vector<Case> cases = {
        {"quai", {"ambiance-1"}},
        {"froid", {"ambiance-2"}},
        {"ambiance-2", {"ambiance-2"}},
        {"usine", {"ambiance-1", "ambiance-2"}},
    };
    for (const Case& c : cases) {
        // Without the stop, a row that picks the loop already playing would start nothing, and the
        // checks would read an older start.
        sfx->stop_ambiance();
        sfx->start_ambiance(c.theme);
        EXPECT_EQ(c.expected.count(sfx->ambiance()), 1u) << c.theme << " gave " << sfx->ambiance();
        EXPECT_TRUE(sfx->ambiance_playing()) << c.theme;
        EXPECT_EQ(mixer().starts.back().buffer, sfx->sound(sfx->ambiance()));
        EXPECT_DOUBLE_EQ(mixer().starts.back().from, 0.0);
    }
    // Another theme draws either loop, and both come up.
    std::set<std::string> drawn;
    // The choice is random, so it is repeated 40 times to see both loops; the stop before each
    // start forces a new one.
    for (int i = 0; i < 40; i++) {
        sfx->stop_ambiance();
        sfx->start_ambiance("usine");
        drawn.insert(sfx->ambiance());
    }
    EXPECT_EQ(drawn.size(), 2u);

    sfx->start_ambiance("quai");
    size_t starts = mixer().starts.size();
    // "quai" is already playing this loop. The comparison is made on the loop and not on the
    // requested theme, so the music does not jump back to its beginning.
    sfx->start_ambiance("ambiance-1");
    EXPECT_EQ(mixer().starts.size(), starts) << "the loop already playing is not restarted";
    sfx->start_ambiance("");
    EXPECT_FALSE(sfx->ambiance_playing());
    EXPECT_EQ(sfx->ambiance(), "");
    // Stopping when nothing plays must be harmless.
    sfx->start_ambiance("");
    EXPECT_EQ(sfx->ambiance(), "");
}

TEST_F(SfxTest, AmbianceWithoutItsFileStopsAndForgets) {
    copy("ambiance-1.mp3", "ambiance-1.mp3");
    Sfx* sfx = make();
    sfx->start_ambiance("quai");
    ASSERT_TRUE(sfx->ambiance_playing());
    // The loop for "froid" is missing. The old one must stop all the same, or the new level would
    // keep the ambiance of the last one.
    sfx->start_ambiance("froid");
    EXPECT_FALSE(sfx->ambiance_playing());
    EXPECT_EQ(sfx->ambiance(), "");
}

TEST_F(SfxTest, TheSoundSettingSilencesAndTheWatchFollowsItEveryFrame) {
    wav_file("tap");
    ambiances();
    Save::set_flag("sound", false);
    Sfx* sfx = make();
    sfx->play("tap");
    sfx->start_ambiance("froid");
    EXPECT_TRUE(mixer().starts.empty()) << "sound off: no effect and no ambiance";
    // The wanted loop is remembered although it is not playing; this is how the watch knows what
    // to start when the setting comes back on.
    EXPECT_EQ(sfx->ambiance(), "ambiance-2") << "the name is kept for the watch";
    app.step();
    EXPECT_FALSE(sfx->ambiance_playing());

    Save::set_flag("sound", true);
    // Changing the setting does nothing by itself. The player reads it in its frame update, so one
    // step has to pass.
    app.step();
    EXPECT_TRUE(sfx->ambiance_playing()) << "turned on during a level: the loop starts at once";
    EXPECT_DOUBLE_EQ(mixer().starts.back().from, 0.0);
    Save::set_flag("sound", false);
    app.step();
    EXPECT_FALSE(sfx->ambiance_playing());
    Save::set_flag("sound", true);
    // The settings can be changed from a pause menu, so the watch must not stop with the rest of
    // the game.
    app.tree().set_paused(true);
    app.step();
    EXPECT_TRUE(sfx->ambiance_playing()) << "the watch runs while the game is paused";
    // The setting is still on here, so a name left behind would make the next frame start the loop
    // again.
    sfx->stop_ambiance();
    app.step();
    EXPECT_FALSE(sfx->ambiance_playing()) << "no name, no watch";
}

TEST_F(SfxTest, NothingPlaysOutsideTheTree) {
    wav_file("tap");
    ambiances();
    // Lives on the stack and is not added to a tree, so it has no mixer, clock or vibration device
    // to reach; each call must return quietly.
    Sfx loose(sounds);
    loose.play("tap");
    loose.start_ambiance("quai");
    loose.haptic("heavy");
    EXPECT_TRUE(mixer().starts.empty());
    EXPECT_TRUE(app.haptics().pulses.empty());
}

TEST_F(SfxTest, HapticsKeepTheirGapAndLevels) {
    Sfx* sfx = make();
    // A reference to the recorder's own list, so it grows with each pulse and needs no new lookup.
    auto& pulses = app.haptics().pulses;
    sfx->haptic("medium");
    later(50);
    sfx->haptic("medium");
    ASSERT_EQ(pulses.size(), 1u) << "50 ms apart: one vibration";
    EXPECT_EQ(pulses[0].ms, 25);
    EXPECT_FLOAT_EQ(pulses[0].strength, 0.8f);
    later(20);
    // All levels share one gap, counted from the last vibration that was felt. The call dropped at
    // 50 ms did not restart it, so this one at 70 ms goes through.
    sfx->haptic("light");
    ASSERT_EQ(pulses.size(), 2u) << "70 ms after the first: a second one";
    EXPECT_EQ(pulses[1].ms, 10);
    EXPECT_FLOAT_EQ(pulses[1].strength, 0.4f);
    later(100);
    sfx->haptic("heavy");
    ASSERT_EQ(pulses.size(), 3u);
    EXPECT_EQ(pulses[2].ms, 45);
    EXPECT_FLOAT_EQ(pulses[2].strength, 1.0f);
    later(100);
    sfx->haptic("strong");
    EXPECT_EQ(pulses.size(), 3u) << "an unknown level does nothing";
    Save::set_flag("haptics", false);
    // Passes the gap first, so that the setting alone can be the reason for the silence.
    later(100);
    sfx->haptic("heavy");
    EXPECT_EQ(pulses.size(), 3u) << "haptics off";
}

TEST_F(SfxTest, NearFindsTheClosestScreensPlayer) {
    Sfx* sfx = make();
    Node* deep = screen->add_child(std::make_unique<Node>("Hud"))
                     ->add_child(std::make_unique<Node>("Button"));
    // The search starts at the given node and goes up through its parents: Button, Hud, then the
    // screen that has the player.
    EXPECT_EQ(Sfx::near(deep), sfx);
    EXPECT_EQ(Sfx::near(screen), sfx);
    // The root is above the screen, and the search does not go down into children, so nothing is
    // found.
    EXPECT_EQ(Sfx::near(app.root()), nullptr);
    // An overlay keeping its own player is nearer.
    Node* overlay = screen->add_child(std::make_unique<Node>("Overlay"));
    auto* own = static_cast<Sfx*>(overlay->add_child(std::make_unique<Sfx>(sounds)));
    Node* inside = overlay->add_child(std::make_unique<Node>("Card"));
    // The way up from the card meets the overlay before the screen, so the overlay's own player is
    // the answer.
    EXPECT_EQ(Sfx::near(inside), own);
    EXPECT_EQ(Sfx::near(nullptr), nullptr);
}
