#include "platform/testing/headless_gpu.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/gpu_context.h"
#include "platform/renderer.h"

namespace {

struct Shared {
    GpuContext gpu;
    Renderer renderer;
};

} // namespace

Renderer* HeadlessGpu::renderer() {
    // Never destroyed: the GL driver stays loaded until the process ends.
    static Shared* shared = new Shared();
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
