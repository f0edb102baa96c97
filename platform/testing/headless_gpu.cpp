#include "platform/testing/headless_gpu.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/image/gpu_context.h"
#include "platform/draw/renderer.h"

namespace {

struct Shared {
    GpuContext gpu;
    Renderer renderer;
    ~Shared() {
        // SDL shut down under the context: nothing of it may be called any more.
        if (!SDL_WasInit(SDL_INIT_VIDEO)) gpu.abandon();
    }
};

} // namespace

Renderer* HeadlessGpu::renderer() {
    // Destroyed at exit, before the leak checker looks at what the driver holds.
    static Shared instance;
    Shared* shared = &instance;
    if (shared->gpu.valid() && !SDL_WasInit(SDL_INIT_VIDEO)) shared->gpu.abandon();
    if (!shared->gpu.valid()) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!shared->gpu.create_headless(64, 64)) return nullptr;
    } else if (!shared->gpu.make_current()) {
        return nullptr;
    }
    if (!shared->renderer.valid() && !shared->renderer.init()) return nullptr;
    return &shared->renderer;
}
