#include "platform/testing/headless_gpu.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/draw/canvas.h"
#include "platform/draw/draw_list.h"
#include "platform/draw/render_target.h"
#include "platform/draw/renderer.h"
#include "platform/draw/tessellator.h"
#include "platform/image/gpu_context.h"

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
#if defined(__SANITIZE_THREAD__)
        // The software rasteriser's own threads are not instrumented: under ThreadSanitizer
        // they would be reported as races, so it draws on the calling thread.
        setenv("LP_NUM_THREADS", "0", 0);
#endif
        if (!shared->gpu.create_headless(64, 64)) return nullptr;
    } else if (!shared->gpu.make_current()) {
        return nullptr;
    }
    if (!shared->renderer.valid() && !shared->renderer.init()) return nullptr;
    return &shared->renderer;
}

Image HeadlessGpu::render(const Canvas& canvas, int w, int h, Color clear) {
    Renderer* r = renderer();
    RenderTarget rt;
    if (r == nullptr || !rt.create(w, h)) return Image();
    DrawList list;
    Tessellator tess;
    canvas.render(tess, Transform2D(), list);
    r->begin_target(rt, clear);
    r->draw(list);
    Image out = r->screenshot();
    r->end();
    return out;
}
