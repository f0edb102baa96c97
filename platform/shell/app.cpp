#include "platform/shell/app.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/log.h"
#include "platform/audio/audio_soft_mixer.h"
#include "platform/device/files.h"
#include "platform/gui/tooltip_layer.h"
#include "platform/image/gpu_context.h"

#ifdef KV_LEAK_CHECKED
// libdbus (which SDL uses on the desktop) keeps buffers until process exit by design.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

namespace {

void use_headless_drivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}
} // namespace

App::App(AppOptions options) : _options(std::move(options)) {
    _frame_limit = _options.frames;
    _screenshot_path = _options.screenshot;
    // A screenshot is of a drawn frame: without a frame count, the first one.
    if (!_screenshot_path.empty() && _frame_limit < 0) _frame_limit = 1;
    if (_options.headless) _become_headless();
}

void App::_become_headless() {
    _headless = true;
    // A run without a window ends by itself and leaves a picture to look at.
    if (_frame_limit < 0) _frame_limit = AppOptions::HEADLESS_FRAMES;
    if (_screenshot_path.empty()) _screenshot_path = AppOptions::DEFAULT_SCREENSHOT;
}

App::~App() {
    _tree.reset();
    for (auto it = _shutdown_hooks.rbegin(); it != _shutdown_hooks.rend(); ++it) (*it)();
    _shutdown_hooks.clear();
    if (_window) SDL_DestroyWindow(_window);
    if (_sdl_up) SDL_Quit();
}

bool App::_init_sdl() {
    GpuContext::keep_gl_libraries_loaded();
    if (_headless) use_headless_drivers();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
        _sdl_up = true;
        const char* driver = SDL_GetCurrentVideoDriver();
        std::string name = driver ? driver : "";
        if (!_headless && (name == "offscreen" || name == "dummy")) {
            // SDL fell back to a driver that shows nothing: there is no display.
            KvLog::warn("App: no display, running headless");
            _become_headless();
        }
        if (_headless) setenv("SDL_AUDIODRIVER", "dummy", 1);
        return true;
    }
    if (_headless) {
        KvLog::error(std::string("App: SDL cannot start: ") + SDL_GetError());
        return false;
    }
    // No display (a server, CI): run headless rather than fail or wait.
    KvLog::warn(std::string("App: no video device (") + SDL_GetError() + "), running headless");
    SDL_Quit();
    _become_headless();
    use_headless_drivers();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        KvLog::error(std::string("App: SDL cannot start: ") + SDL_GetError());
        return false;
    }
    _sdl_up = true;
    return true;
}

bool App::_create_window() {
    // The renderer's context: OpenGL 3.3 core (ES 3.0 on mobile builds), double-buffered, with a
    // stencil.
    GpuContext::set_attributes();
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    uint32_t flags = SDL_WINDOW_OPENGL;
    if (_headless)
        flags |= SDL_WINDOW_HIDDEN;
    else
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    _window = SDL_CreateWindow("Korvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               _options.width, _options.height, flags);
    if (!_window) {
        // Without OpenGL the shell still runs (nothing is drawn).
        KvLog::warn(std::string("App: no OpenGL window (") + SDL_GetError() + ")");
        _window = SDL_CreateWindow("Korvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   _options.width, _options.height, flags & ~SDL_WINDOW_OPENGL);
    }
    if (!_window) {
        KvLog::error(std::string("App: cannot create the window: ") + SDL_GetError());
        return false;
    }
    return true;
}

void App::_setup_files() {
    char* base = SDL_GetBasePath();
    std::string exe_dir = base ? base : "";
    SDL_free(base);
    std::string data = Files::find_data_root(_options.data_dir, exe_dir);
    Files::set_data_root(data);
    // Core's loaders read the same root.
    setenv("KORVANE_DATA", data.c_str(), 1);
    Files::install_data_reader();
    std::string user = Files::find_user_root(_options.user_dir);
    Files::set_user_root(user);
    if (!Files::make_dirs(user)) KvLog::warn("App: cannot create the user folder " + user);
}

bool App::start() {
    if (!_options.ok) {
        KvLog::error("App: " + _options.error);
        return false;
    }
    if (!_init_sdl() || !_create_window()) return false;
    _setup_files();

    Services s;
    // A fixed clock makes --seed runs and counted headless runs (tests, screenshots) repeat.
    bool fixed = _options.has_seed || (_headless && _frame_limit >= 0);
    if (fixed) {
        // Frames are fixed; the date and the time zone stay the real ones.
        RealClock real;
        auto clock = std::make_unique<FakeClock>(1.0 / 60.0, real.unix_time());
        clock->set_timezone_bias(real.timezone_bias_minutes());
        s.clock = std::move(clock);
    } else {
        s.clock = std::make_unique<RealClock>();
    }
    s.display = std::make_unique<SdlDisplay>(_window, _headless);
    s.keyboard = std::make_unique<SdlKeyboard>();
    s.haptics = std::make_unique<NoHaptics>();
    s.os = std::make_unique<SdlOs>(_options.args);
    auto mixer = std::make_unique<AudioSoftMixer>();
    mixer->open_device();
    s.audio = std::move(mixer);
    _tree = std::make_unique<SceneTree>(std::move(s));
    if (_options.has_seed) _tree->random().set_seed(_options.seed);
    // Tooltips are a desktop thing: phones have no pointer to rest.
    if (!_tree->os().has_feature("ios") && !_tree->os().has_feature("android"))
        _tree->root()->add(std::make_unique<TooltipLayer>());
    // Runs before any present hook the renderer adds: the frame is drawn, not yet shown.
    _tree->add_phase_hook(FramePhase::PRESENT, [this]() {
        if (_frame_limit >= 0 && _frames_run + 1 >= _frame_limit) _take_screenshot();
    });
    // Keyboard input arrives as key events; text only while a field asks for it.
    SDL_StopTextInput();

    for (auto& hook : _start_hooks)
        if (!hook(*this)) return false;
    return true;
}

void App::_take_screenshot() {
    if (_screenshot_path.empty()) return;
    if (!_screenshot) {
        KvLog::warn("App: no renderer, no screenshot written");
        return;
    }
    if (!_screenshot(_screenshot_path)) {
        KvLog::error("App: cannot write the screenshot " + _screenshot_path);
        _screenshot_failed = true;
        return;
    }
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(_screenshot_path, ec);
    _screenshot_written = ec ? _screenshot_path : full.lexically_normal().string();
}

int App::run() {
    if (!_tree) return 1;
    const uint32_t FRAME_MS = 16;
    while (_frame_limit < 0 || _frames_run < _frame_limit) {
        uint32_t start_ms = SDL_GetTicks();
        SDL_Event ev;
        bool quit = false;
        while (SDL_PollEvent(&ev))
            if (!_input.handle(ev, *_tree)) quit = true;
        if (quit) break;
        _tree->frame(_tree->clock().next_frame_delta());
        _frames_run++;
        if (_tree->quit_requested()) break;
        if (!_headless || _frame_limit < 0) {
            // Without vsync the loop would spin: keep to about 60 frames a second
            // (counted headless runs go as fast as they can).
            uint32_t took = SDL_GetTicks() - start_ms;
            if (took < FRAME_MS) SDL_Delay(FRAME_MS - took);
        }
    }
    if (_screenshot_failed) return 1;
    return _tree->exit_code();
}
