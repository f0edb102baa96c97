// korvane-cli: generates, plays and replays matches from the command line.
//
//   korvane-cli play [--seed N]        generate a match, play it to the end with
//                                      seeded random legal moves, print the record
//   korvane-cli replay FILE            replay a GameRecord file, print the final board
//   korvane-cli ai [--seed N] [--blue D] [--red D] [--slip N] [--bonus N] [--malus N]
//                                      computer against computer at difficulties D
//                                      (easy, medium, hard), printing each move, then
//                                      the record and whether it replays to the same end
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "cli_args.h"
#include "core/ai.h"
#include "core/game.h"
#include "core/prng.h"

namespace {
// Far more than the longest match's record.
constexpr int64_t MAX_RECORD_BYTES = 16 * 1024 * 1024;

// Returns the exit status for bad arguments, so callers can write return usage(). Failures after
// the arguments are accepted return 1 instead.
int usage() {
    std::fprintf(stderr, "usage: korvane-cli play [--seed N] | korvane-cli replay FILE\n"
                         "       korvane-cli ai [--seed N] [--blue D] [--red D] [--slip N]"
                         " [--bonus N] [--malus N]\n");
    return 2;
}

void print_board(const KvGame& g) {
    std::printf("%s\n", g.board.to_ascii().c_str());
    std::printf("escaped blue %d red %d, turn %s\n", g.escaped[0], g.escaped[1],
                g.turn == 0 ? "blue" : "red");
}

// 0 and 1 are the sides as numbered in g.turn and g.escaped. A match stopped before it is over
// falls to the default case unless its winner holds one of the named values.
const char* winner_name(int w) {
    switch (w) {
    case 0:
        return "blue";
    case 1:
        return "red";
    case KvGame::DRAW:
        return "draw";
    default:
        return "none";
    }
}

int play(int64_t seed) {
    KvGame g = KvGame::new_game(seed, "easy");
    std::printf("seed %lld\n", static_cast<long long>(seed));
    print_board(g);
    // The moves draw from a generator of their own, with a seed derived from the match seed, so
    // the same --seed plays the same moves.
    KvPrng rng = KvPrng::make(seed ^ 0x2545F491);
    int guard = 0;
    // The guard counts turns, passes included, and ends the loop after 2000 even if the match is
    // not over. The board and record are then printed as they stand.
    while (!g.over && guard++ < 2000) {
        KvColumns cols = g.legal_columns();
        // Taken before the move, because g.turn may already name the other side when the line is
        // printed.
        const char* side = g.turn == 0 ? "blue" : "red";
        // A side with no legal column has to pass. This also keeps the draw below from indexing an
        // empty list.
        if (cols.empty()) {
            std::printf("%s passes\n", side);
            g.pass_turn();
            continue;
        }
        // Draws an index, not a column: with legal columns 0, 2 and 5, a draw of 1 plays column 2.
        // The column is drawn before the direction, and swapping the two draws would change the
        // match a seed gives.
        int col = cols[static_cast<int>(rng.below(cols.size()))];
        bool up = rng.next() < 0.5;
        MoveResult r = g.apply(col, up);
        std::printf("%s shifts %d %s, escaped %d/%d\n", side, col, up ? "up" : "down",
                    r.escaped_now[0], r.escaped_now[1]);
    }
    print_board(g);
    std::printf("winner %s\n", winner_name(g.winner));
    std::printf("%s\n", KvJson::dump(g.to_dict()).c_str());
    return 0;
}

// The numbers are 64-bit because CliArgs::parse_int fills them through a pointer. main brings
// slip, bonus and malus into range before ai_match narrows them to int.
struct AiOptions {
    int64_t seed = 1;
    std::string blue = "hard";
    std::string red = "hard";
    int64_t slip = 0;
    int64_t bonus = 0;
    int64_t malus = 0;
};

// Returns 0 only when the match, rebuilt from its own record, ends in the same state, so the exit
// status can serve as a check.
int ai_match(const AiOptions& o) {
    KvGame g = KvGame::new_game(o.seed, "hard");
    g.ai_slip = static_cast<int>(o.slip);
    g.ai_bonus = static_cast<int>(o.bonus);
    g.ai_malus = static_cast<int>(o.malus);
    std::printf("seed %lld, blue %s, red %s, slip %d, bonus %d, malus %d\n",
                static_cast<long long>(o.seed), o.blue.c_str(), o.red.c_str(), g.ai_slip,
                g.ai_bonus, g.ai_malus);
    print_board(g);
    int guard = 0;
    while (!g.over && guard++ < 2000) {
        // Read before the move, so the printed number and the slip test both refer to the position
        // the side plays from.
        const int n = g.moves_played();
        const char* side = g.turn == 0 ? "blue" : "red";
        // The search gets a copy, so the match itself changes only through apply and pass_turn. An
        // empty result means the side passes.
        std::optional<HistoryEntry> m = KvAi::choose(g.copy(), g.turn == 0 ? o.blue : o.red);
        if (!m) {
            std::printf("%3d %s passes\n", n, side);
            g.pass_turn();
            continue;
        }
        // Only adds "(random)" to the printed line; the move has already been chosen.
        const bool slip = KvAi::slips(g.seed_, g.ai_slip, n);
        // The count lives in KvAi, not in the chosen move, so it is read before the next search.
        const long long searched = static_cast<long long>(KvAi::nodes.load());
        MoveResult r = g.apply(m->col, m->up);
        if (!r.ok) {
            std::fprintf(stderr, "korvane-cli: the computer chose an illegal move\n");
            return 1;
        }
        std::printf("%3d %s shifts %d %s%s, %lld positions, escaped %d/%d\n", n, side, m->col,
                    m->up ? "up" : "down", slip ? " (random)" : "", searched, r.escaped_now[0],
                    r.escaped_now[1]);
    }
    print_board(g);
    std::printf("winner %s\n", winner_name(g.winner));
    const GameRecord rec = g.to_dict();
    std::printf("%s\n", KvJson::dump(rec).c_str());
    // Rebuilds from the record object, not from the printed text. History is compared as well as
    // the final state, so two different matches ending on the same board do not count as equal.
    const KvGame r = KvGame::from_dict(rec);
    const bool same = r.board == g.board && r.escaped == g.escaped && r.over == g.over &&
                      r.winner == g.winner && r.history == g.history;
    std::printf("replay %s\n", same ? "matches" : "DIFFERS");
    return same ? 0 : 1;
}

bool is_difficulty(const std::string& d) {
    for (const char* name : KvGame::DIFFICULTIES)
        if (d == name) return true;
    return false;
}

int replay(const char* path) {
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    // Opening a directory as a stream can succeed on some systems, hence the separate test.
    // Passing ec selects the overload that reports errors without throwing.
    if (!in || std::filesystem::is_directory(path, ec)) {
        std::fprintf(stderr, "korvane-cli: cannot read %s\n", path);
        return 1;
    }
    // Read up to one byte past the bound: a device such as /dev/zero never ends.
    std::string text(static_cast<size_t>(MAX_RECORD_BYTES) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short file sets the stream's fail state, so the byte count decides: 300 bytes read leave a
    // text of 300.
    text.resize(static_cast<size_t>(in.gcount()));
    // The extra byte in the buffer tells a file of exactly the limit, which is accepted, from a
    // longer one.
    if (text.size() > static_cast<size_t>(MAX_RECORD_BYTES)) {
        std::fprintf(stderr, "korvane-cli: %s is larger than %lld bytes\n", path,
                     static_cast<long long>(MAX_RECORD_BYTES));
        return 1;
    }
    bool ok = false;
    Json rec = KvJson::parse(text, &ok);
    if (!ok || !rec.is_object()) {
        std::fprintf(stderr, "korvane-cli: %s is not a JSON object\n", path);
        return 1;
    }
    KvGame g = KvGame::from_dict(rec);
    print_board(g);
    std::printf("moves %d, over %s, winner %s\n", g.moves_played(), g.over ? "yes" : "no",
                winner_name(g.winner));
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string cmd = argv[1];
    if (cmd == "play") {
        int64_t seed = 1;
        for (int i = 2; i < argc; ++i) {
            std::string a = argv[i];
            // A --seed without a value fails this test and ends in usage. When the option is
            // repeated, the last value counts.
            if (a == "--seed" && i + 1 < argc) {
                if (!CliArgs::parse_int(argv[++i], seed)) {
                    std::fprintf(stderr, "korvane-cli: --seed takes a whole number\n");
                    return 2;
                }
            } else {
                return usage();
            }
        }
        return play(seed);
    }
    if (cmd == "replay" && argc == 3) return replay(argv[2]);
    if (cmd == "ai") {
        AiOptions o;
        for (int i = 2; i < argc; ++i) {
            std::string a = argv[i];
            // Each ai option takes a value, so a lone last argument is refused before its name is
            // examined.
            if (i + 1 >= argc) return usage();
            const char* v = argv[++i];
            // Points at the field a numeric option fills. Null means the name is not numeric, and
            // the difficulty options are tried next.
            int64_t* num = a == "--seed"    ? &o.seed
                           : a == "--slip"  ? &o.slip
                           : a == "--bonus" ? &o.bonus
                           : a == "--malus" ? &o.malus
                                            : nullptr;
            if (num) {
                if (!CliArgs::parse_int(v, *num)) {
                    std::fprintf(stderr, "korvane-cli: %s takes a whole number\n", a.c_str());
                    return 2;
                }
            } else if (a == "--blue" || a == "--red") {
                if (!is_difficulty(v)) {
                    std::fprintf(stderr, "korvane-cli: %s takes easy, medium or hard\n", a.c_str());
                    return 2;
                }
                (a == "--blue" ? o.blue : o.red) = v;
            } else {
                return usage();
            }
        }
        // Checked once all options are read, so their order does not matter.
        if (o.bonus < -20 || o.bonus > 8 || o.malus < 0 || o.malus > 100) {
            std::fprintf(stderr, "korvane-cli: --bonus takes -20..8, --malus 0..100\n");
            return 2;
        }
        // Slip is clamped where the other two are refused: 150 becomes 100 and -5 becomes 0.
        o.slip = std::clamp<int64_t>(o.slip, 0, 100);
        return ai_match(o);
    }
    return usage();
}
