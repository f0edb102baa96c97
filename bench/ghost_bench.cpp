// Ghost look benchmarks: the bake of every shipped sheet (each must stay under the warm-up's
// per-frame budget of 4,000 us, since a frame always bakes at least one), and a board's 24
// figures with cartons and eyes recorded and tessellated for a 1920 x 1080 screen, caches warm.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/device/files.h"
#include "platform/draw/canvas.h"
#include "platform/draw/draw_list.h"
#include "platform/draw/tessellator.h"
#include "rendering/ghost_pieces.h"

namespace {

void use_packaged_data() {
    static const bool done = [] {
        const char* dir = std::getenv("KORVANE_DATA");
        Files::set_data_root(dir ? dir : ".");
        return true;
    }();
    (void)done;
}

// One shipped sheet baked for a skin: its rig, key and the skin whose pattern it takes.
struct Bake {
    const GhostRig* rig;
    std::string_view key;
    std::string skin;
};

void BM_BakeSheet(benchmark::State& state, Bake bake) {
    for (auto _ : state) {
        Image baked = GhostPieces::sheet_image(*bake.rig, bake.key, 1, bake.skin);
        benchmark::DoNotOptimize(baked.data().data());
    }
    state.counters["budget_us"] = GhostPieces::WARM_USEC;
}

// Registers one bake per shipped sheet, ghost sheets with the busiest pattern and every mini
// face with a patterned skin of its family.
const bool registered = [] {
    use_packaged_data();
    const GhostRig& ghost = GhostPieces::rig();
    for (std::string_view key : GhostPieces::STATES)
        if (ghost.sheet(key)->loads())
            benchmark::RegisterBenchmark(("BM_BakeSheet/fantome/" + std::string(key)).c_str(),
                                         BM_BakeSheet, Bake{&ghost, key, "circuits"})
                ->Unit(benchmark::kMicrosecond);
    const Json rig = Files::read_json("res://assets/warehouse/pieces.json")["marionnette"];
    for (auto it = rig["mini"].begin(); it != rig["mini"].end(); ++it) {
        const std::string& name = it.key();
        if (name.size() < 7 || name.compare(name.size() - 7, 7, "-debout") != 0) continue;
        const std::string face = name.substr(0, name.size() - 7);
        const bool her = face == "ouvriere" || face == "recrue-fatou" || face == "recrue-josiane" ||
                         face == "recrue-lea" || face == "recrue-sylvie";
        const GhostRig& mini = GhostPieces::rig(her ? "ouvriere" : "ouvrier", face);
        for (std::string_view key : GhostPieces::STATES)
            if (mini.sheet(key)->loads())
                benchmark::RegisterBenchmark(
                    ("BM_BakeSheet/" + face + "/" + std::string(key)).c_str(), BM_BakeSheet,
                    Bake{&mini, key, her ? "ouvriere-dore" : "ouvrier-dore"})
                    ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

// A board of 24 ghosts in a 15 x 10 grid of 56 px cells, in the looks and poses of a match.
void BM_BoardFigures(benchmark::State& state) {
    use_packaged_data();
    const char* skins[] = {"uni", "pois", "raye", "etoile", "os", "dore"};
    const char* poses[] = {"stand", "walk", "fall", "land", "stand", "dizzy"};
    std::vector<FigureLook> looks;
    for (const char* skin : skins) looks.push_back(Json{{"skin", skin}});
    Canvas canvas;
    DrawList list;
    Tessellator tess;
    const float cell = 56, s = 1.3f * cell * 0.9f;
    auto frame = [&](float t) {
        canvas.clear();
        for (int i = 0; i < 24; i++) {
            const Vec2 centre(100 + float(i % 12) * 140, 300 + float(i / 12) * 300);
            GhostPieces::draw(canvas, centre, s, i % 2, poses[i % 6], i % 2 ? -1.0f : 1.0f, 1.0f, t,
                              0.0f, false, MouseDraw::BOX_CARRY, looks[size_t(i % 6)], true);
        }
        list.clear();
        canvas.render(tess, Transform2D(), list);
    };
    frame(0.3f); // bakes and caches
    float t = 0;
    for (auto _ : state) {
        t = t > 0.99f ? 0.0f : t + 0.01f;
        frame(t);
        benchmark::DoNotOptimize(list.vertices().data());
    }
}
BENCHMARK(BM_BoardFigures)->Unit(benchmark::kMicrosecond);

} // namespace
