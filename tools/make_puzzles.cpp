// make_puzzles: builds the packaged puzzle series from a seed.
//
//   make_puzzles [--seed N] [--per N] [--out FILE]
//
// Draws puzzle boards of random sizes, keeps those whose shortest solution is
// unique and fits the series' rules (check_entry), skips any layout whose
// fingerprint is already in the series, and writes --per puzzles for each
// number of moves from 1 to 5, simpler first within each move count. The
// same seed always gives the same file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli_args.h"
#include "core/json.h"
#include "core/log.h"
#include "core/puzzle.h"

namespace {
constexpr int64_t DEFAULT_SEED = 20261231;
constexpr int DEFAULT_PER = 20;
constexpr int64_t MAX_DRAWS = 2000000;

struct Found {
    KvBoard board;
    std::vector<PuzzleMove> solution;
};

int usage() {
    std::fprintf(stderr, "usage: make_puzzles [--seed N] [--per N] [--out FILE]\n");
    return 2;
}

std::vector<std::string> rows_of(const KvBoard& b) {
    std::vector<std::string> out;
    for (int y = 0; y < b.h; ++y) {
        std::string row;
        for (int x = 0; x < b.w; ++x) row.push_back(".#br"[b.at(x, y) & 3]);
        out.push_back(row);
    }
    return out;
}

PuzzleEntry entry_of(const std::string& id, int n, const Found& f) {
    Json cells = Json::array();
    for (const auto& r : rows_of(f.board)) cells.push_back(r);
    Json sol = Json::array();
    for (const auto& m : f.solution) sol.push_back(Json::array({m.col, m.up}));
    return Json{{"id", id}, {"n", n}, {"cells", cells}, {"solution", sol}};
}

// One entry per block, its rows one per line, so the file reads and diffs well.
std::string series_text(int64_t seed, const std::vector<PuzzleEntry>& entries) {
    std::string out = "{\n  \"seed\": " + std::to_string(seed) + ",\n  \"puzzles\": [\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const Json& e = entries[i];
        out += "    {\"id\": " + KvJson::dump(e["id"]) + ", \"n\": " + KvJson::dump(e["n"]) +
               ", \"solution\": " + KvJson::dump(e["solution"]) + ",\n     \"cells\": [";
        const Json& cells = e["cells"];
        for (size_t r = 0; r < cells.size(); ++r) {
            out += r == 0 ? "" : ",\n               ";
            out += KvJson::dump(cells[r]);
        }
        out += "]}";
        out += i + 1 < entries.size() ? ",\n" : "\n";
    }
    return out + "  ]\n}\n";
}
} // namespace

int main(int argc, char** argv) {
    int64_t seed = DEFAULT_SEED;
    int64_t per = DEFAULT_PER;
    std::string out_path = "data/casse-tete.json";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        if (arg == "--seed") {
            if (!CliArgs::parse_int(argv[++i], seed)) return usage();
        } else if (arg == "--per") {
            if (!CliArgs::parse_int(argv[++i], per) || per < 1 || per > 99) return usage();
        } else if (arg == "--out") {
            out_path = argv[++i];
        } else {
            return usage();
        }
    }

    // At most this many puzzles of one width per move count, so sizes vary.
    const int cols_n = KvBoard::MINI_COLS.second - KvBoard::MINI_COLS.first + 1;
    const int rows_n = KvBoard::MINI_ROWS.second - KvBoard::MINI_ROWS.first + 1;
    const int per_width = static_cast<int>((per + cols_n - 1) / cols_n) + 1;

    KvPrng rng = KvPrng::make(seed);
    std::map<int, std::vector<Found>> found;
    std::map<std::pair<int, int>, int> by_width;
    std::set<std::string> prints;
    int full = 0;
    int64_t draws = 0;
    while (full < KvPuzzle::MAX_MOVES && draws < MAX_DRAWS) {
        ++draws;
        const int cols = KvBoard::MINI_COLS.first + static_cast<int>(rng.below(cols_n));
        const int rows = KvBoard::MINI_ROWS.first + static_cast<int>(rng.below(rows_n));
        const int workers = 1 + static_cast<int>(rng.below(5));
        const double p_cheese = 0.35 + 0.25 * rng.next();
        std::optional<KvBoard> b = KvPuzzle::random_board(rng, cols, rows, workers, p_cheese);
        if (!b) continue;
        const std::string print = KvPuzzle::fingerprint(*b);
        if (prints.count(print) > 0) continue;
        const PuzzleSolve r = KvPuzzle::solve(*b);
        const int n = r.shortest;
        if (n < 1 || n > KvPuzzle::MAX_MOVES) continue;
        std::vector<Found>& bucket = found[n];
        if (static_cast<int>(bucket.size()) >= per) continue;
        if (by_width[{n, cols}] >= per_width) continue;
        if (r.wins[static_cast<size_t>(n)] != 1) continue;
        if (!KvPuzzle::series_reject(*b, n, r.solution).empty()) continue;
        Found f{*b, r.solution};
        const std::string why = KvPuzzle::check_entry(entry_of("", n, f));
        if (!why.empty()) {
            std::fprintf(stderr, "make_puzzles: check_entry refused a board: %s\n", why.c_str());
            return 1;
        }
        prints.insert(print);
        by_width[{n, cols}] += 1;
        bucket.push_back(f);
        if (static_cast<int>(bucket.size()) == per) ++full;
    }
    if (full < KvPuzzle::MAX_MOVES) {
        std::fprintf(stderr, "make_puzzles: gave up after %lld draws\n",
                     static_cast<long long>(draws));
        return 1;
    }

    std::vector<PuzzleEntry> entries;
    for (auto& [n, bucket] : found) {
        std::stable_sort(bucket.begin(), bucket.end(), [](const Found& a, const Found& b) {
            return KvPuzzle::simpler(a.board, b.board);
        });
        for (size_t i = 0; i < bucket.size(); ++i)
            entries.push_back(
                entry_of(KvLog::format("ct%d-%02d", n, static_cast<int>(i) + 1), n, bucket[i]));
    }
    // Written beside the series and renamed over it, so an interrupted run never
    // leaves the packaged series cut short.
    const std::string tmp_path = out_path + ".tmp";
    std::ofstream out(tmp_path, std::ios::binary | std::ios::trunc);
    out << series_text(seed, entries);
    out.close();
    std::error_code ec;
    if (!out || (std::filesystem::rename(tmp_path, out_path, ec), ec)) {
        std::filesystem::remove(tmp_path, ec);
        std::fprintf(stderr, "make_puzzles: cannot write %s\n", out_path.c_str());
        return 1;
    }
    std::fprintf(stderr, "make_puzzles: %zu puzzles from %lld draws, written to %s\n",
                 entries.size(), static_cast<long long>(draws), out_path.c_str());
    return 0;
}
