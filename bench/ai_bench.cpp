// Time of the computer's choice at each difficulty over a fixed corpus of
// self-played positions (openings, middle games, endgames), with the number of
// positions searched per second.
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "core/ai.h"
#include "core/game.h"

namespace {
// The values index by_phase in corpus(), so they must stay 0, 1 and 2.
enum Phase { OPENING, MIDDLE, ENDGAME };

// The tests run in order, so fewer than 8 moves means an opening whatever is left on the board.
// After 20 moves, 3 blue and 2 red make an endgame; 3 and 3 are a middle game as long as
// moves_left is negative.
Phase phase_of(const KvGame& g) {
    if (g.moves_n < 8) return OPENING;
    const int left = g.board.count(KvBoard::TEAM_BLUE) + g.board.count(KvBoard::TEAM_RED);
    if (g.moves_left >= 0 || left <= 5) return ENDGAME;
    return MIDDLE;
}

// 80 positions of each phase, from medium-against-medium matches with slips.
const std::vector<KvGame>& corpus() {
    // Built once, on the first call, and shared by all the benchmarks. choose_over_corpus asks for
    // it ahead of its timed loop, so the self-play is not measured.
    static const std::vector<KvGame> positions = [] {
        constexpr size_t PER_PHASE = 80;
        std::vector<KvGame> by_phase[3];
        for (int64_t seed = 1; seed < 400; ++seed) {
            KvGame g = KvGame::new_game(seed, "medium");
            g.ai_slip = 25;
            while (!g.over && g.moves_played() < 300) {
                std::vector<KvGame>& bucket = by_phase[phase_of(g)];
                // Takes every third move number, shifted by the seed, so that matches contribute
                // different moves: seed 1 keeps 1, 4, 7 and seed 2 keeps 2, 5, 8.
                if (bucket.size() < PER_PHASE && g.moves_n % 3 == seed % 3)
                    bucket.push_back(g.copy());
                std::optional<HistoryEntry> m = KvAi::choose(g.copy(), "medium");
                if (m)
                    g.apply(m->col, m->up);
                else
                    g.pass_turn();
            }
            // Checked between matches only. If the seeds run out first, a phase keeps fewer than
            // 80 positions.
            if (by_phase[0].size() >= PER_PHASE && by_phase[1].size() >= PER_PHASE &&
                by_phase[2].size() >= PER_PHASE)
                break;
        }
        std::vector<KvGame> all;
        for (auto& b : by_phase)
            for (auto& g : b) {
                // The copies still carry the 25 set for self-play.
                g.ai_slip = 0;
                all.push_back(g);
            }
        return all;
    }();
    return positions;
}

// With all set, the phase in only is ignored.
void choose_over_corpus(benchmark::State& state, const char* difficulty, Phase only, bool all) {
    std::vector<KvGame> positions;
    for (const KvGame& g : corpus())
        if (all || phase_of(g) == only) positions.push_back(g);
    size_t i = 0;
    int64_t searched = 0;
    for (auto _ : state) {
        std::optional<HistoryEntry> m = KvAi::choose(positions[i], difficulty);
        benchmark::DoNotOptimize(m);
        searched += KvAi::nodes.load();
        // Wraps round the corpus, which must not be empty. When the iterations are no multiple of
        // its size, the first positions count more: 300 over 240 positions time the first 60
        // twice.
        i = (i + 1) % positions.size();
    }
    state.counters["positions"] = static_cast<double>(positions.size());
    // The same total is reported twice, divided by time here and by iterations below: 5,000
    // searched in 10 iterations shows as 500 per move.
    state.counters["searched/s"] =
        benchmark::Counter(static_cast<double>(searched), benchmark::Counter::kIsRate);
    state.counters["searched/move"] =
        benchmark::Counter(static_cast<double>(searched), benchmark::Counter::kAvgIterations);
}
} // namespace

static void BM_ChooseEasy(benchmark::State& s) {
    choose_over_corpus(s, "easy", OPENING, true);
}
static void BM_ChooseMedium(benchmark::State& s) {
    choose_over_corpus(s, "medium", OPENING, true);
}
static void BM_ChooseHard(benchmark::State& s) {
    choose_over_corpus(s, "hard", OPENING, true);
}
static void BM_ChooseHardOpenings(benchmark::State& s) {
    choose_over_corpus(s, "hard", OPENING, false);
}
static void BM_ChooseHardMiddleGames(benchmark::State& s) {
    choose_over_corpus(s, "hard", MIDDLE, false);
}
static void BM_ChooseHardEndgames(benchmark::State& s) {
    choose_over_corpus(s, "hard", ENDGAME, false);
}
BENCHMARK(BM_ChooseEasy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChooseMedium)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChooseHard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChooseHardOpenings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChooseHardMiddleGames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChooseHardEndgames)->Unit(benchmark::kMicrosecond);
