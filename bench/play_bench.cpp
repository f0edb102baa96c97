// Play screen benchmark: one whole frame of a free match at 1920 x 1080 while a column
// slides: the tree's update, the recorded drawing of every visible item, their
// tessellation and the submission of the batches to GL (the GPU's own work is waited
// for outside the timing).
//
// Figures (CPU per frame, this machine, Mesa llvmpipe): /0 0.31 ms; /1 4.84 ms with the
// still layer sent as ~10,000 triangles every frame, 2.5 to 2.7 ms with it baked into one
// picture (its bake, at each slide's start and end, about one frame in eight, included;
// /0 draws without GL, so its layer is not baked). What /1 adds to /0 is
// Mesa's own work on the submitting thread: vertex processing, triangle setup and binning,
// about 0.2 us per triangle and 6 us per draw call (BM_SubmitTriangles, BM_SubmitCalls),
// for the ~6,000 triangles and ~75 calls left; the upload of the list is a small part
// (drawing the same list twice, uploaded once, costs twice as much).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "core/game.h"
#include "match/board_view.h"
#include "match/game.h"
#include "match/play.h"
#include "platform/draw/render_target.h"
#include "platform/draw/renderer.h"
#include "platform/image/gpu_context.h"
#include "platform/shell/scene_renderer.h"
#include "platform/testing/test_app.h"
#include "services/save.h"
#include "services/session.h"

namespace {

const int W = 1920;
const int H = 1080;

void BM_PlayFrame(benchmark::State& state) {
    TestApp app(1.0 / 60.0, {float(W), float(H)});
    Save::set_folder(app.user_dir());
    Session::reset();
    Play* play = app.open_screen(std::make_unique<Play>());
    if (!play->started()) {
        state.SkipWithError("the play screen did not start");
        return;
    }
    BoardView& view = *play->board;
    view.entrance.finish(view.sprites);
    for (int i = 0; i < 2000 && play->game->phase != "select"; ++i) {
        if (play->game->searching()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        app.step();
    }
    if (play->game->phase != "select") {
        state.SkipWithError("the match never reached the player's turn");
        return;
    }
    GpuContext gpu;
    Renderer renderer;
    RenderTarget target;
    // Argument 1: the batches go to GL (here Mesa's software driver, whose vertex work runs
    // on this thread); 0: the frame stops at the tessellated list.
    const bool gl = state.range(0) != 0 && gpu.create_headless(64, 64) && renderer.init() &&
                    target.create(W, H);
    SceneRenderer scene;

    // The shift of a move with no operator moving, queued again as each one ends.
    const KvColumns legal = play->game->state->legal_columns();
    const Json slide = Json{{"col", legal[0]}, {"up", true}, {"team", 0}, {"moves", Json::array()}};
    auto frame = [&] {
        if (!view.is_animating()) play->game->step.emit(slide);
        app.step();
        if (gl) {
            renderer.begin_target(target, scene.clear_color());
            scene.draw(app.tree(), renderer, W, H);
            renderer.end();
        } else {
            const float scale = app.tree().viewport().scale;
            const DrawList& list =
                scene.frame(app.root(), Transform2D::scaling(Vec2(scale, scale)));
            benchmark::DoNotOptimize(list.vertices().data());
        }
    };
    for (int i = 0; i < 300; ++i) {
        frame(); // textures baked, buffers grown
        if (gl) renderer.finish();
    }
    const int still_before = view.layer()->draws;
    for (auto _ : state) {
        frame();
        if (gl) {
            state.PauseTiming();
            renderer.finish();
            state.ResumeTiming();
        }
    }
    {
        const float scale = app.tree().viewport().scale;
        const DrawList& list = scene.frame(app.root(), Transform2D::scaling(Vec2(scale, scale)));
        state.counters["vertices"] = double(list.vertices().size());
        state.counters["indices"] = double(list.indices().size());
        state.counters["batches"] = double(list.batches().size());
    }
    // Each slide redraws the still layer as it starts and as it ends (baked again with GL).
    state.counters["still_redraws"] = benchmark::Counter(double(view.layer()->draws - still_before),
                                                         benchmark::Counter::kAvgIterations);
    state.counters["still_baked"] = view.layer()->baked() ? 1.0 : 0.0;
    state.counters["retessellated"] = double(scene.retessellated());
    state.counters["draw_calls"] = double(scene.draw_calls());
    state.counters["gl"] = gl ? 1.0 : 0.0;
    Save::set_folder("/tmp/kv-play-bench-gone");
}
BENCHMARK(BM_PlayFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
