// Timings of the model's hot operations: a move, a board, a copy, a replay.
#include <benchmark/benchmark.h>

#include "core/game.h"
#include "core/gen.h"
#include "core/prng.h"

namespace {
// One seeded random legal move, or a pass when the side to play is stuck.
void random_move(KvGame& g, KvPrng& rng) {
    KvColumns cols = g.legal_columns();
    if (cols.empty())
        g.pass_turn();
    else
        g.apply(cols[static_cast<int>(rng.below(cols.size()))], rng.next() < 0.5);
}

KvGame midgame(int moves) {
    KvGame g = KvGame::new_game(42, "easy");
    KvPrng rng = KvPrng::make(99);
    for (int i = 0; i < moves && !g.over; ++i) random_move(g, rng);
    return g;
}
} // namespace

static void BM_Apply(benchmark::State& state) {
    KvGame base = midgame(12);
    KvColumns cols = base.legal_columns();
    MoveResult r;
    int i = 0;
    for (auto _ : state) {
        KvGame g = base.copy();
        g.apply(cols[i % cols.size()], (i & 1) != 0, r);
        ++i;
        benchmark::DoNotOptimize(r.ok);
    }
}
BENCHMARK(BM_Apply);

static void BM_Generate(benchmark::State& state) {
    int64_t seed = 1;
    for (auto _ : state) {
        KvPrng rng = KvPrng::make(seed++);
        KvBoard b = KvGen::generate(rng);
        benchmark::DoNotOptimize(b.cells[0]);
    }
}
BENCHMARK(BM_Generate);

static void BM_Copy(benchmark::State& state) {
    KvGame g = midgame(30);
    for (auto _ : state) {
        KvGame c = g.copy();
        benchmark::DoNotOptimize(c.board.cells[0]);
    }
}
BENCHMARK(BM_Copy);

static void BM_Replay60(benchmark::State& state) {
    // Keep replaying until the history holds 60 entries (passes included).
    KvGame g = KvGame::new_game(7, "easy");
    KvPrng rng = KvPrng::make(3);
    while (g.moves_played() < 60) {
        if (g.over) g = KvGame::new_game(static_cast<int64_t>(rng.below(1000000)) + 1, "easy");
        random_move(g, rng);
    }
    Json hist = g.history_json();
    for (auto _ : state) {
        KvGame r = KvGame::replay(g.seed_, "easy", hist);
        benchmark::DoNotOptimize(r.moves_n);
    }
    state.counters["moves"] = static_cast<double>(hist.size());
}
BENCHMARK(BM_Replay60);
