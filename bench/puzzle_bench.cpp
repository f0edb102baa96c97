// Timings of the puzzle authoring tools: the solver and the acceptance test.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/puzzle.h"

namespace {
KvBoard example() {
    KvPrng rng = KvPrng::make(2);
    return *KvPuzzle::random_board(rng, 4, 5, 2);
}
} // namespace

static void BM_PuzzleSolve(benchmark::State& state) {
    const KvBoard b = example();
    const bool full = state.range(0) != 0;
    for (auto _ : state) benchmark::DoNotOptimize(KvPuzzle::solve(b, 5, full).states);
}
BENCHMARK(BM_PuzzleSolve)->Arg(0)->Arg(1);

// The whole packaged series through check_entry, as its test does.
static void BM_PuzzleCheckSeries(benchmark::State& state) {
    const std::vector<PuzzleEntry> series = KvPuzzle::load_series();
    for (auto _ : state)
        for (const auto& e : series) benchmark::DoNotOptimize(KvPuzzle::check_entry(e));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(series.size()));
}
BENCHMARK(BM_PuzzleCheckSeries)->Unit(benchmark::kMillisecond);
