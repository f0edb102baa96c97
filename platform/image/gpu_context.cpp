/*
 * Creates, switches and tears down an OpenGL context on an SDL window that is either the caller's
 * or its own hidden one. Both create calls first destroy what the object held and then share
 * _make_context. Ownership flags record what was started here, so teardown leaves the caller's
 * window and video subsystem alone. A file-wide id names the current context, so that users of GL
 * objects can tell when theirs belong to another.
 */
#include "platform/image/gpu_context.h"

#include <SDL2/SDL.h>

#include <string>

#include "core/log.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro tested above, while Clang answers through __has_feature. That test sits in
// its own nested #if because a compiler without __has_feature could not parse the call.
#define KV_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_LEAK_CHECKED 1
#endif
#endif
#ifdef KV_LEAK_CHECKED
#include <dlfcn.h>
#endif

#ifdef KV_LEAK_CHECKED
// The sanitizer runtime can misread the dynamic TLS blocks of the GL drivers it sees
// loaded and crash while scanning them for leaks at exit; it does not follow them.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif

namespace {
// The first is the id of the current context, the second the last id given out. The counter never
// goes back, so the id of a destroyed context is not reused.
int g_generation = 0;
int g_counter = 0;
} // namespace

// Mesa keeps allocations for the life of its libraries and SDL unloads them, so the
// leak checker would blame them on nobody.
void GpuContext::keep_gl_libraries_loaded() {
#ifdef KV_LEAK_CHECKED
    const char* libs[] = {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
                          "libGL.so.1",       "libEGL.so.1",      "libGLESv2.so.2"};
    // RTLD_NODELETE keeps a library mapped even after its handles are closed. A name absent on
    // this machine just makes dlopen return null, which is ignored.
    for (const char* lib : libs) dlopen(lib, RTLD_NOW | RTLD_NODELETE);
    const char* dirs[] = {"/usr/lib/x86_64-linux-gnu/dri/", "/usr/lib/aarch64-linux-gnu/dri/",
                          "/usr/lib/dri/"};
    for (const char* dir : dirs)
        dlopen((std::string(dir) + "swrast_dri.so").c_str(), RTLD_NOW | RTLD_NODELETE);
#endif
}

int GpuContext::generation() {
    return g_generation;
}

void GpuContext::set_attributes() {
#ifdef KV_GLES
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
}

// The window stays the caller's: _owns_window remains false after destroy, so it is not destroyed
// here. set_attributes must have run before that window was made.
bool GpuContext::create(SDL_Window* window) {
    destroy();
    keep_gl_libraries_loaded();
    return _make_context(window);
}

bool GpuContext::_make_context(SDL_Window* window) {
    if (!window) return false;
    _window = window;
    SDL_GLContext ctx = SDL_GL_CreateContext(window);
    if (!ctx) {
        KvLog::error(std::string("GpuContext: cannot create the GL context: ") + SDL_GetError());
        // Cleared on failure, so window() gives null; create_headless therefore cleans up through
        // its own local pointer.
        _window = nullptr;
        return false;
    }
    _context = ctx;
    SDL_GL_MakeCurrent(window, ctx);
    // Interval 0 means that swaps do not wait for the vertical refresh.
    SDL_GL_SetSwapInterval(0);
    // Incremented first, so ids begin at 1 and 0 stays free to mean no context.
    _id = ++g_counter;
    g_generation = _id;
    return true;
}

bool GpuContext::create_headless(int width, int height) {
    destroy();
    keep_gl_libraries_loaded();
    // Video that is already running is used as it is, with its driver, and is not shut down later.
    // The hint has to come before the initialisation, which is when SDL picks the driver.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            KvLog::error(std::string("GpuContext: cannot start SDL video: ") + SDL_GetError());
            return false;
        }
        _owns_video = true;
    }
    set_attributes();
    SDL_Window* w =
        SDL_CreateWindow("korvane", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
        KvLog::error(std::string("GpuContext: cannot create a window: ") + SDL_GetError());
        if (_owns_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        _owns_video = false;
        return false;
    }
    _owns_window = true;
    if (!_make_context(w)) {
        SDL_DestroyWindow(w);
        _owns_window = false;
        if (_owns_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        _owns_video = false;
        return false;
    }
    return true;
}

// Goes in reverse order of creation: context, window, video. Each handle and flag is reset, so a
// second call, such as the destructor's, finds nothing to do.
void GpuContext::destroy() {
    if (_context) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
        _context = nullptr;
        // Only the current context clears the id: with contexts 1 and 2 made and 2 current,
        // destroying 1 leaves the generation at 2.
        if (g_generation == _id) g_generation = 0;
        _id = 0;
    }
    if (_owns_window && _window) SDL_DestroyWindow(_window);
    _window = nullptr;
    _owns_window = false;
    if (_owns_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    _owns_video = false;
}

GpuContext::~GpuContext() {
    destroy();
}

void GpuContext::swap() const {
    if (_window && _context) SDL_GL_SwapWindow(_window);
}

bool GpuContext::make_current() {
    if (!_context || !_window) return false;
    if (SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context)) != 0) return false;
    // Set only once SDL has switched. The context gets its old id back, so objects made under it
    // match the generation again.
    g_generation = _id;
    return true;
}

void GpuContext::abandon() {
    if (_context && g_generation == _id) g_generation = 0;
    _context = nullptr;
    _window = nullptr;
    // Dropping the ownership flags as well keeps the destructor from calling SDL afterwards.
    _owns_window = _owns_video = false;
    _id = 0;
}
