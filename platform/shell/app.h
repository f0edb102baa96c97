// App: the application shell around one SceneTree.
//
// start() brings SDL up (the offscreen video and dummy audio drivers when
// headless, or when no video device can be opened), creates the window with
// OpenGL enabled, the real services and the tree, then runs the start hooks:
// the renderer makes its GL context and hooks the draw and present phases there.
// On desktop builds the root gets a TooltipLayer.
// run() drives frames until the window closes, the tree quits or --frames is
// reached; --screenshot is taken in the last frame, after drawing. A headless run
// (asked for or fallen back to) without --frames runs AppOptions::HEADLESS_FRAMES
// and, without --screenshot, writes its last frame to AppOptions::DEFAULT_SCREENSHOT;
// screenshot_written() then names the file, and a picture that cannot be written
// makes run() return 1. With --seed,
// or headless with a frame count, every frame is a fixed 1/60 s, so such runs
// repeat; otherwise frames follow the real clock at about 60 a second. Destruction
// frees the tree (every node leaves it), runs the shutdown hooks, then closes SDL.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/scene_tree.h"
#include "platform/shell/app_options.h"
#include "platform/shell/sdl_input.h"

struct SDL_Window;

class App {
  public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Called by start() once the window and the tree exist; a false return fails start().
    void add_start_hook(std::function<bool(App&)> fn) { _start_hooks.push_back(std::move(fn)); }
    // Called at destruction after the tree is gone and before the window closes (last added first).
    void add_shutdown_hook(std::function<void()> fn) { _shutdown_hooks.push_back(std::move(fn)); }
    // Writes the current frame to a PNG file; set by the renderer.
    void set_screenshot_hook(std::function<bool(const std::string&)> fn) {
        _screenshot = std::move(fn);
    }

    bool start();
    // Returns the exit code.
    int run();

    SceneTree& tree() { return *_tree; }
    SDL_Window* window() const { return _window; }
    bool headless() const { return _headless; }
    const AppOptions& options() const { return _options; }
    int frames_run() const { return _frames_run; }
    // The absolute path of the picture the run wrote, empty when none was.
    const std::string& screenshot_written() const { return _screenshot_written; }

  private:
    bool _init_sdl();
    bool _create_window();
    void _setup_files();
    void _take_screenshot();
    void _become_headless();

    AppOptions _options;
    bool _headless = false;
    bool _sdl_up = false;
    SDL_Window* _window = nullptr;
    std::unique_ptr<SceneTree> _tree;
    SdlInput _input;
    int _frames_run = 0;
    int _frame_limit = -1;
    std::string _screenshot_path;
    std::string _screenshot_written;
    bool _screenshot_failed = false;
    std::vector<std::function<bool(App&)>> _start_hooks;
    std::vector<std::function<void()>> _shutdown_hooks;
    std::function<bool(const std::string&)> _screenshot;
};
