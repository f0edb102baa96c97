// korvane-cli: generates, plays and replays matches from the command line.
//
//   korvane-cli play [--seed N]        generate a match, play it to the end with
//                                      seeded random legal moves, print the record
//   korvane-cli replay FILE            replay a GameRecord file, print the final board
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/game.h"
#include "core/prng.h"

namespace {
int usage() {
    std::fprintf(stderr, "usage: korvane-cli play [--seed N] | korvane-cli replay FILE\n");
    return 2;
}

bool parse_int(const char* s, int64_t& out) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (errno != 0 || end == s || *end != '\0') return false;
    out = v;
    return true;
}

void print_board(const KvGame& g) {
    std::printf("%s\n", g.board.to_ascii().c_str());
    std::printf("escaped blue %d red %d, turn %s\n", g.escaped[0], g.escaped[1],
                g.turn == 0 ? "blue" : "red");
}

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
    KvPrng rng = KvPrng::make(seed ^ 0x2545F491);
    int guard = 0;
    while (!g.over && guard++ < 2000) {
        KvColumns cols = g.legal_columns();
        const char* side = g.turn == 0 ? "blue" : "red";
        if (cols.empty()) {
            std::printf("%s passes\n", side);
            g.pass_turn();
            continue;
        }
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

int replay(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "korvane-cli: cannot read %s\n", path);
        return 1;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    bool ok = false;
    Json rec = KvJson::parse(ss.str(), &ok);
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
            if (a == "--seed" && i + 1 < argc) {
                if (!parse_int(argv[++i], seed)) {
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
    return usage();
}
