// UI kit benchmarks: what a menu pays per redraw. An idle mascot redraws on every second
// frame and a hall shows the whole team, so its redraw (the view's shadow and the figure,
// caches warm) is measured alone and for a row of eight; the glyph sheet's 29 icons are
// recorded as a screen of icon buttons would be.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/device/files.h"
#include "platform/image/gpu_context.h"
#include "platform/testing/temp_dir.h"
#include "services/save.h"
#include "ui/glyph.h"
#include "ui/mascot_view.h"

namespace {

void use_packaged_data() {
    static TempDir user("kv-ui-bench");
    static GpuContext gpu; // pictures become textures as in the game
    static const bool done = [] {
        gpu.create_headless(64, 64);
        const char* dir = std::getenv("KORVANE_DATA");
        Files::set_data_root(dir ? dir : ".");
        Save::set_folder(user.path);
        return true;
    }();
    (void)done;
}

// Records a view and its figure once more; the number of figure commands recorded.
size_t redraw(UI::MascotView& m) {
    m.queue_redraw();
    m.update_canvas();
    auto* figure = static_cast<CanvasItem*>(m.get_child(0));
    figure->queue_redraw();
    return figure->update_canvas().commands().size();
}

void BM_IdleMascotsRedraw(benchmark::State& state) {
    use_packaged_data();
    std::vector<std::unique_ptr<UI::MascotView>> row;
    for (int64_t i = 0; i < state.range(0); i++) {
        auto m = UI::mascot({"stand", "cheer", "stand"}, 72, int(i % 2));
        m->ground = true;
        m->set_size(Vec2(80, 100));
        state.counters["commands"] = double(redraw(*m)); // warms the caches
        row.push_back(std::move(m));
    }
    for (auto _ : state)
        for (auto& m : row) benchmark::DoNotOptimize(redraw(*m));
}
BENCHMARK(BM_IdleMascotsRedraw)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_GlyphSheetRedraw(benchmark::State& state) {
    std::vector<std::unique_ptr<UI::Glyph>> glyphs;
    for (std::string_view kind : UI::Glyph::KINDS) {
        auto g = UI::glyph(std::string(kind), 44);
        g->set_size(Vec2(44, 44));
        glyphs.push_back(std::move(g));
    }
    for (auto _ : state)
        for (auto& g : glyphs) {
            g->queue_redraw();
            benchmark::DoNotOptimize(g->update_canvas().commands().size());
        }
}
BENCHMARK(BM_GlyphSheetRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
