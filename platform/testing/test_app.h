// TestApp: a scene tree on fake services for the tests of any screen.
//
// Frames are stepped with a fixed delta on a fake clock (real-time timers move
// with it), and input is injected in design units: each injected event is
// queued and a frame runs, as if the platform had polled it. The window is the
// design size unless a test resizes it, so units and pixels agree. The user
// folder is a fresh temporary folder, removed with the app; packaged files come
// from KORVANE_DATA through the packs mounted during the test (unmounted at the end).
// Every frame records the draws of the visible canvas items, so tests read what
// a control drew from its canvas; `screenshot` renders the tree with real GL.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_recording_mixer.h"
#include "platform/image/image.h"
#include "platform/scene/input_event.h"
#include "platform/scene/scene_tree.h"

class SceneRenderer;

class TestApp {
  public:
    explicit TestApp(double frame_delta = 1.0 / 60.0, Vec2 window = {844, 390});
    ~TestApp();
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

    // The temporary user folder (also Files::user_root()).
    const std::string& user_dir() const { return _user_dir; }

    // The current tree drawn headless at the window's size; empty without GL.
    Image screenshot();

    SceneTree& tree() { return *_tree; }
    Node* root() { return _tree->root(); }
    FakeClock& clock() { return *_clock; }
    FakeDisplay& display() { return *_display; }
    FakeKeyboard& keyboard() { return *_keyboard; }
    FakeHaptics& haptics() { return *_haptics; }
    FakeOs& os() { return *_os; }
    AudioRecordingMixer& audio() { return *_audio; }

    // Makes screen current at once and runs one frame; returns it.
    template <typename T>
    T* open_screen(std::unique_ptr<T> screen) {
        T* raw = screen.get();
        _tree->set_screen_now(std::move(screen));
        step();
        return raw;
    }

    // The first node of that name and type below the root (depth-first), or null.
    template <typename T = Node>
    T* find(const std::string& name) {
        return root()->find_as<T>(name);
    }

    // Runs n frames of the fixed delta.
    void step(int frames = 1);
    // Runs frames until at least seconds of frame time have passed.
    void run_for(double seconds);

    // Queues one event and runs a frame.
    void send(const InputEvent& event);
    // A finger down and up at pos (one frame each).
    void tap(Vec2 pos, int index = 0);
    // A finger down at from, moved to to in `moves` equal steps, then lifted (one frame each).
    void drag(Vec2 from, Vec2 to, int moves = 4, int index = 0);
    // The left mouse button down and up at pos.
    void click(Vec2 pos);
    // A key pressed and released.
    void key(int keycode, int modifiers = 0);
    void text(const std::string& text);
    void back();

  private:
    FakeClock* _clock;
    FakeDisplay* _display;
    FakeKeyboard* _keyboard;
    FakeHaptics* _haptics;
    FakeOs* _os;
    std::string _user_dir;
    std::string _old_user_root;
    AudioRecordingMixer* _audio;
    std::unique_ptr<SceneRenderer> _scene;
    std::unique_ptr<SceneTree> _tree;
};
