/*
 * Builds a SceneTree on fake services and turns each injected input into a queued event followed
 * by one frame. The constructor points the Files globals at a fresh user folder before the tree
 * exists, and the destructor undoes this after the tree is gone. Because those roots and readers
 * are global, two live apps would overwrite each other's setup.
 */
#include "platform/testing/test_app.h"

#include <unistd.h>

#include <filesystem>

#include "core/data_path.h"
#include "platform/device/files.h"
#include "platform/draw/renderer.h"
#include "platform/shell/scene_renderer.h"
#include "platform/testing/headless_gpu.h"

namespace {
// The process id separates test programs running side by side, the counter separates apps within
// one; a left-over folder of the same name is emptied first.
std::string make_user_dir() {
    static int counter = 0;
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::filesystem::path dir =
        base / ("korvane-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}
} // namespace

TestApp::TestApp(double frame_delta, Vec2 window) {
    _user_dir = make_user_dir();
    _old_user_root = Files::user_root();
    Files::set_user_root(_user_dir);
    Files::set_data_root(Files::find_data_root("", ""));
    Files::install_data_reader();
    Services s;
    auto clock = std::make_unique<FakeClock>(frame_delta);
    auto display = std::make_unique<FakeDisplay>(window);
    auto keyboard = std::make_unique<FakeKeyboard>();
    auto haptics = std::make_unique<FakeHaptics>();
    auto os = std::make_unique<FakeOs>();
    auto audio = std::make_unique<AudioRecordingMixer>();
    // These plain pointers are taken before ownership moves into the tree, and hold only while
    // _tree lives.
    _clock = clock.get();
    _display = display.get();
    _keyboard = keyboard.get();
    _haptics = haptics.get();
    _os = os.get();
    _audio = audio.get();
    s.clock = std::move(clock);
    s.display = std::move(display);
    s.keyboard = std::move(keyboard);
    s.haptics = std::move(haptics);
    s.os = std::move(os);
    s.audio = std::move(audio);
    _tree = std::make_unique<SceneTree>(std::move(s));
    _scene = std::make_unique<SceneRenderer>();
    _tree->add_phase_hook(FramePhase::DRAW, [this]() { SceneRenderer::record(_tree->root()); });
}

Image TestApp::screenshot() {
    Renderer* renderer = HeadlessGpu::renderer();
    if (!renderer) return {};
    const Vec2 size = _display->window_size() * _display->scale();
    return _scene->render_to_image(*_tree, *renderer, int(size.x), int(size.y));
}

TestApp::~TestApp() {
    // The tree goes first, while its nodes can still reach the mounted files, the readers and the
    // user folder.
    _tree.reset();
    Files::unmount_all();
    KvData::set_reader(nullptr);
    KvData::set_exists(nullptr);
    Files::set_user_root(_old_user_root);
    std::error_code ec;
    std::filesystem::remove_all(_user_dir, ec);
}

void TestApp::step(int frames) {
    for (int i = 0; i < frames; i++) _tree->frame(_clock->next_frame_delta());
}

void TestApp::run_for(double seconds) {
    double d = _clock->frame_delta();
    // Rounds up without adding a frame to exact multiples: at 1/60, 0.5 seconds runs 30 frames and
    // 0.51 (30.6 frames) runs 31.
    int frames = d > 0 ? static_cast<int>(seconds / d + 0.999999) : 1;
    step(frames < 1 ? 1 : frames);
}

void TestApp::send(const InputEvent& event) {
    _tree->push_input(event);
    step();
}

void TestApp::tap(Vec2 pos, int index) {
    send(InputEvent::touch(index, pos, true));
    send(InputEvent::touch(index, pos, false));
}

void TestApp::drag(Vec2 from, Vec2 to, int moves, int index) {
    send(InputEvent::touch(index, from, true));
    Vec2 last = from;
    for (int i = 1; i <= moves; i++) {
        // From x 0 to 100 in 4 moves, this visits 25, 50, 75 and 100, each event carrying a delta
        // of 25. With moves at 0, only the press and the release are sent.
        Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves));
        send(InputEvent::drag(index, p, p - last));
        last = p;
    }
    send(InputEvent::touch(index, to, false));
}

void TestApp::click(Vec2 pos) {
    send(InputEvent::mouse_button(MouseButton::LEFT, pos, true, MOUSE_MASK_LEFT));
    send(InputEvent::mouse_button(MouseButton::LEFT, pos, false, 0));
}

void TestApp::key(int keycode, int modifiers) {
    send(InputEvent::key(keycode, true, false, modifiers));
    send(InputEvent::key(keycode, false, false, modifiers));
}

void TestApp::text(const std::string& t) {
    send(InputEvent::text_input(t));
}

void TestApp::back() {
    send(InputEvent::back());
}
