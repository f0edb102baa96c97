// Drawing benchmarks: a 1920 x 1080 screen of 2,000 anti-aliased shapes and 500
// lines of text, tessellated on the CPU and drawn by the software GL renderer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/draw/canvas.h"
#include "platform/draw/draw_list.h"
#include "platform/draw/render_target.h"
#include "platform/draw/renderer.h"
#include "platform/draw/tessellator.h"
#include "platform/image/gpu_context.h"
#include "platform/scene/canvas_item.h"
#include "platform/shell/scene_renderer.h"
#include "platform/text/font.h"

namespace {

// Size of the render target; the layout formulas below also wrap their coordinates at W and H less
// a margin, so the shapes and the small rectangles stay on the target.
const int W = 1920;
const int H = 1080;

// The data folder comes from KORVANE_DATA, or is the working directory when that is unset. A null
// result from Font::load selects the fallback font, so the text is still drawn, but its figures
// then belong to another typeface.
std::shared_ptr<Font> bench_font() {
    const char* dir = std::getenv("KORVANE_DATA");
    const std::string root = dir ? dir : ".";
    std::shared_ptr<Font> f = Font::load(root + "/fonts/Inter-Regular.ttf");
    return f ? f : Font::fallback();
}

// The screen: 2,000 shapes of five kinds and 500 lines of French text.
const Canvas& screen() {
    // Built on the first call and shared afterwards by the benchmarks that draw this screen. They
    // call it ahead of their timed loop, so recording the commands is not measured.
    static const Canvas canvas = [] {
        Canvas c;
        const auto font = bench_font();
        StyleBox box;
        box.bg_color = Color::hex(0xFFF3DF);
        box.set_corner_radius_all(12);
        box.border_width = 1;
        box.border_color = Color::hex(0xE0C49A);
        for (int i = 0; i < 2000; ++i) {
            // The strides 97 and 53 scatter shapes without a random generator, so every run draws
            // the same screen. For i = 20, x is 1940 % 1860 = 80 and y is 1060 % 1020 = 40. The
            // largest x, 1859, plus the widest shape, 56, still ends inside 1920.
            const float x = float((i * 97) % (W - 60)), y = float((i * 53) % (H - 60));
            const Color col(float(i % 7) / 7.0f, float(i % 5) / 5.0f, float(i % 3) / 3.0f, 0.9f);
            switch (i % 5) {
            case 0:
                c.circle(Vec2(x + 20, y + 20), 18, col);
                break;
            case 1:
                c.style_box(box, Rect2(x, y, 56, 40));
                break;
            case 2:
                c.polygon(
                    {Vec2(x, y + 40), Vec2(x + 20, y), Vec2(x + 40, y + 40), Vec2(x + 20, y + 25)},
                    col);
                break;
            case 3:
                c.polyline({Vec2(x, y), Vec2(x + 20, y + 30), Vec2(x + 40, y + 5)}, col, 4);
                break;
            default:
                c.rect(Rect2(x, y, 30, 24), col);
                break;
            }
        }
        for (int i = 0; i < 500; ++i) {
            // The start stays at or below x = 1519, which leaves 400 pixels for the line, and y
            // runs from 20 to 1069. Appending i gives each line its own text.
            const float x = float((i * 211) % (W - 400)), y = 20.0f + float((i * 37) % (H - 30));
            c.string(font, Vec2(x, y),
                     "Déjà six sorties ? L’équipe bleue gagne… " + std::to_string(i), 15,
                     Color::hex(0x3B2A1E));
        }
        return c;
    }();
    return canvas;
}

void BM_TessellateScreen(benchmark::State& state) {
    const Canvas& c = screen();
    DrawList list;
    Tessellator tess;
    for (auto _ : state) {
        // Emptied per iteration while the object itself is kept, so the counters read after the
        // loop describe one screen, whatever the number of iterations.
        list.clear();
        c.render(tess, Transform2D(), list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["triangles"] = double(list.triangle_count());
    state.counters["batches"] = double(list.batches().size());
}
BENCHMARK(BM_TessellateScreen)->Unit(benchmark::kMillisecond);

// One canvas item per command of the screen above.
class OneCommand : public CanvasItem {
  public:
    explicit OneCommand(const CanvasCommand& c) : _c(c) {}

  protected:
    // Replays the stored command through the public drawing calls. The transform goes first
    // because it has to be in force when the shape is recorded. Rectangles take the default
    // branch, so a new kind of command added to screen() needs its own case here or it is drawn as
    // a rectangle.
    void draw(Canvas& canvas) override {
        canvas.set_transform(_c.transform);
        switch (_c.op) {
        case CanvasOp::CIRCLE:
            // Circles keep their centre, and strings their origin, in rect.position.
            canvas.circle(_c.rect.position, _c.radius, _c.color);
            break;
        case CanvasOp::STYLE_BOX:
            canvas.style_box(_c.style, _c.rect);
            break;
        case CanvasOp::POLYGON:
            canvas.polygon(_c.points, _c.color);
            break;
        case CanvasOp::POLYLINE:
            canvas.polyline(_c.points, _c.color, _c.width);
            break;
        case CanvasOp::STRING:
            canvas.string(_c.font, _c.rect.position, _c.text, _c.font_size, _c.color);
            break;
        default:
            canvas.rect(_c.rect, _c.color);
            break;
        }
    }

  private:
    // A copy, so the item does not depend on the canvas it was read from.
    CanvasCommand _c;
};

// The same screen as 2,500 items of a tree, none of which changed since the last frame.
void BM_SceneUnchangedFrame(benchmark::State& state) {
    Node root("Root");
    for (const CanvasCommand& c : screen().commands()) root.add(std::make_unique<OneCommand>(c));
    SceneRenderer scene;
    // This untimed frame absorbs the first tessellation of all the items; the loop then measures
    // frames in which nothing changed.
    scene.frame(&root, Transform2D());
    size_t batches = 0;
    for (auto _ : state) {
        const DrawList& list = scene.frame(&root, Transform2D());
        batches = list.batches().size();
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["items"] = double(root.get_child_count());
    state.counters["retessellated"] = double(scene.retessellated());
    state.counters["batches"] = double(batches);
}
BENCHMARK(BM_SceneUnchangedFrame)->Unit(benchmark::kMillisecond);

// A headless GL context, a renderer and a full HD target, or the bench skipped.
struct Gl {
    // Declared first, hence destroyed last: the renderer and the target go while the context still
    // exists.
    GpuContext gpu;
    Renderer renderer;
    RenderTarget target;
    bool open(benchmark::State& state) {
        // The order matters, since the renderer and the target need the context; && stops at the
        // first failure. After false the state is already marked as skipped and the caller must
        // return without entering its loop.
        if (gpu.create_headless(64, 64) && renderer.init() && target.create(W, H)) return true;
        state.SkipWithError("no headless GL context");
        return false;
    }
};

void BM_RenderScreen1080p(benchmark::State& state) {
    Gl gl;
    if (!gl.open(state)) return;
    Renderer& renderer = gl.renderer;
    RenderTarget& target = gl.target;
    const Canvas& c = screen();
    DrawList list;
    Tessellator tess;
    int calls = 0;
    for (auto _ : state) {
        list.clear();
        c.render(tess, Transform2D(), list);
        renderer.begin_target(target, Color::hex(0x1E1712));
        renderer.draw(list);
        calls = renderer.draw_calls();
        renderer.end();
        // Kept inside the timing, unlike in submit(), so an iteration covers tessellation,
        // submission and the wait for the pixels.
        renderer.finish();
    }
    // kIsRate divides the iterations by the measured time: 100 iterations in 2 seconds read as 50.
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = double(calls);
}
BENCHMARK(BM_RenderScreen1080p)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What the software GL driver costs on the submitting thread: one call of n small
// anti-aliased rectangles (10 triangles each), and n calls of one rectangle each. The
// rasterisation itself runs on the driver's threads and is waited for outside the timing.
void submit(benchmark::State& state, const Canvas& c) {
    Gl gl;
    if (!gl.open(state)) return;
    Renderer& renderer = gl.renderer;
    RenderTarget& target = gl.target;
    DrawList list;
    Tessellator tess;
    // Tessellated once, before the loop, so the timing holds submission alone.
    c.render(tess, Transform2D(), list);
    for (auto _ : state) {
        renderer.begin_target(target, Color::hex(0x1E1712));
        renderer.draw(list);
        renderer.end();
        // Waiting here lets the next iteration start with no work left over from this one.
        state.PauseTiming();
        renderer.finish();
        state.ResumeTiming();
    }
    state.counters["triangles"] = double(list.indices().size() / 3);
    state.counters["draw_calls"] = double(renderer.draw_calls());
}

// For i = 100 this gives x = 3700 % 1900 = 1800 and y = 1300 % 1060 = 240. Rectangles end at x =
// 1909 and y = 1069 at most.
Rect2 small_rect(int i) {
    return Rect2(float((i * 37) % (W - 20)), float((i * 13) % (H - 20)), 10, 10);
}

void BM_SubmitTriangles(benchmark::State& state) {
    Canvas c;
    for (int i = 0; i < state.range(0); ++i) c.rect(small_rect(i), Color(0.9f, 0.5f, 0.2f, 1));
    submit(state, c);
}
BENCHMARK(BM_SubmitTriangles)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SubmitCalls(benchmark::State& state) {
    Canvas c;
    // The two clips are 1920 and 1919 wide, both beyond the 1909 that small_rect can reach, so
    // they split the batch without cutting a rectangle.
    for (int i = 0; i < state.range(0); ++i) {
        // Alternating clips break the batch, one call per rectangle.
        c.push_clip(Rect2(0, 0, float(W - (i % 2)), float(H)));
        c.rect(small_rect(i), Color(0.9f, 0.5f, 0.2f, 1));
        c.pop_clip();
    }
    submit(state, c);
}
BENCHMARK(BM_SubmitCalls)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
