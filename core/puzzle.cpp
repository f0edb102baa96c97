/*
 * Loads puzzle entries, builds their boards, and searches, generates and judges puzzles. A move
 * shifts one column and settles the board for blue; the puzzle is won when no blue mouse is left.
 * The solver works breadth first, counting winning sequences and keeping the first shortest one.
 * check_entry joins the parts: it builds an entry's board, solves it, compares the recorded
 * solution and applies the series' rules.
 */
#include "core/puzzle.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/data_path.h"
#include "core/log.h"

Json PuzzleSolve::to_json() const {
    Json sol = Json::array();
    for (const auto& m : solution) sol.push_back(Json::array({m.col, m.up}));
    return Json{{"wins", wins}, {"shortest", shortest}, {"solution", sol}, {"states", states}};
}

bool KvPuzzle::workers_allowed(int n, int count) {
    // This bound also keeps n a valid index into WORKERS, whose slot 0 is {1, 0} and admits no
    // count.
    if (n < 1 || n > MAX_MOVES) return false;
    const auto& range = WORKERS[static_cast<size_t>(n)];
    return count >= range.first && count <= range.second;
}

std::vector<PuzzleEntry> KvPuzzle::load_series(const std::string& path) {
    bool ok = false;
    const std::string text = KvData::read_text(path, ok);
    if (!ok) return {};
    bool parsed = false;
    Json root = KvJson::parse(text, &parsed);
    if (!parsed || !root.is_object()) return {};
    const Json& list = KvJson::get(root, "puzzles");
    if (!list.is_array()) return {};
    return std::vector<PuzzleEntry>(list.begin(), list.end());
}

namespace {
// The entry's rows joined by line feeds; a row that is not text is left out, and said so.
std::string cells_text(const PuzzleEntry& entry, bool log) {
    std::string text;
    const Json& cells = KvJson::get(entry, "cells");
    if (!cells.is_array()) return text;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i].is_string()) {
            if (log) KvLog::errorf("KvPuzzle.board_of: row %zu is not text", i);
            continue;
        }
        text += cells[i].get_ref<const std::string&>();
        text += '\n';
    }
    return text;
}
} // namespace

bool KvPuzzle::playable(const PuzzleEntry& entry) {
    return !KvBoard::rows_of(cells_text(entry, false)).empty();
}

KvBoard KvPuzzle::from_ascii(const std::string& text) {
    const std::vector<std::string_view> rows = KvBoard::rows_of(text);
    if (rows.empty()) {
        // Nothing to size the board by: an empty board, which counts as solved.
        KvLog::error("KvPuzzle.from_ascii: no rows");
        return KvBoard::make_mini(KvBoard::MINI_COLS.first, KvBoard::MINI_ROWS.first);
    }
    // The first row alone sets the width, and two of its characters lie outside the playable
    // columns: a first row 7 wide gives make_mini(5, rows).
    KvBoard b = KvBoard::make_mini(KvBoard::text_width(rows[0]) - 2, static_cast<int>(rows.size()));
    KvBoard::from_ascii(text, b);
    return b;
}

KvBoard KvPuzzle::board_of(const PuzzleEntry& entry) {
    return from_ascii(cells_text(entry, true));
}

std::vector<PuzzleMove> KvPuzzle::moves(const KvBoard& board) {
    std::vector<PuzzleMove> out;
    for (int c : board.columns_with(KvBoard::TEAM_BLUE)) {
        out.push_back({c, true});
        out.push_back({c, false});
    }
    return out;
}

SettleResult KvPuzzle::play(KvBoard& board, int col, bool up) {
    board.shift(col, up);
    return KvRules::settle(board, KvBoard::TEAM_BLUE);
}

bool KvPuzzle::won(const KvBoard& board) {
    return board.count(KvBoard::TEAM_BLUE) == 0;
}

namespace {
// A position in one layer of the search. count adds up the move sequences that arrive here, while
// parent and move remember only the first of them, which is enough to rebuild one solution.
struct Node {
    KvBoard board;
    int64_t count = 0;
    int parent = -1; // index in the previous layer
    PuzzleMove move;
};

// The board's dimensions are not part of the key, so keys may only be compared between boards of
// one shape, as the copies within a single solve are.
std::string key_of(const KvBoard& b) {
    return std::string(reinterpret_cast<const char*>(b.cells.data()),
                       static_cast<size_t>(b.size()));
}

// Rebuilds a winning path backwards; depth must be at least 1. The last move is passed in because
// a won position is never stored as a node, and index names its parent in layer depth - 1. For
// depth 3, path[2] is last, then layers 2 and 1 fill path[1] and path[0].
std::vector<PuzzleMove> path_to(const std::vector<std::vector<Node>>& layers, int depth, int index,
                                PuzzleMove last) {
    std::vector<PuzzleMove> path(static_cast<size_t>(depth));
    path[static_cast<size_t>(depth - 1)] = last;
    for (int d = depth - 1; d >= 1; --d) {
        const Node& n = layers[static_cast<size_t>(d)][static_cast<size_t>(index)];
        path[static_cast<size_t>(d - 1)] = n.move;
        index = n.parent;
    }
    return path;
}
} // namespace

// Searches one layer per move, merging equal positions within a layer. Without full, a position
// already reached by fewer moves is dropped and the search ends at the first depth with a win.
// With full, both limits are lifted, so wins also counts longer sequences, up to max_depth.
PuzzleSolve KvPuzzle::solve(const KvBoard& board, int max_depth, bool full) {
    PuzzleSolve r;
    // A negative depth is treated as 0, so wins has at least the slot 0 written below.
    max_depth = std::max(max_depth, 0);
    r.wins.assign(static_cast<size_t>(max_depth) + 1, 0);
    if (won(board)) {
        r.wins[0] = 1;
        r.shortest = 0;
        return r;
    }
    // layers[d] holds the positions first reached by d moves, in insertion order.
    std::vector<std::vector<Node>> layers(1);
    layers[0].push_back({board, 1, -1, {}});
    std::unordered_set<std::string> seen{key_of(board)};
    std::unordered_map<std::string, int> next_index;
    SettleResult scratch;
    for (int d = 1; d <= max_depth; ++d) {
        std::vector<Node> next;
        next_index.clear();
        // Taken afresh each round: the push_back that ends the round may move the layers and leave
        // an older reference dangling.
        const std::vector<Node>& layer = layers[static_cast<size_t>(d - 1)];
        for (int i = 0; i < static_cast<int>(layer.size()); ++i) {
            const Node& pos = layer[static_cast<size_t>(i)];
            // Counts positions expanded, not boards produced, so won boards and those reached at
            // max_depth are not included.
            r.states += 1;
            for (int c : pos.board.columns_with(KvBoard::TEAM_BLUE)) {
                for (bool up : {true, false}) {
                    KvBoard copy = pos.board;
                    copy.shift(c, up);
                    KvRules::settle_into(copy, KvBoard::TEAM_BLUE, scratch);
                    if (won(copy)) {
                        // One winning move ends as many sequences as lead to this position: with a
                        // count of 3 it adds 3.
                        r.wins[static_cast<size_t>(d)] += pos.count;
                        if (r.shortest < 0) {
                            r.shortest = d;
                            r.solution = path_to(layers, d, i, {c, up});
                        }
                        // A won board is not stored, so no sequence goes on after the last mouse
                        // has left.
                        continue;
                    }
                    // Boards at the last depth would never be expanded. Skipping them leaves next
                    // empty, which also ends the loop.
                    if (d == max_depth) continue;
                    std::string key = key_of(copy);
                    // This layer's index must be consulted before seen, since seen also holds the
                    // keys just added to this layer. The other way round, a second route to the
                    // same position would be dropped and its count lost: routes with counts 2 and
                    // 1 must leave the node at 3.
                    auto found = next_index.find(key);
                    if (found != next_index.end()) {
                        next[static_cast<size_t>(found->second)].count += pos.count;
                        continue;
                    }
                    if (!full && seen.count(key) > 0) continue;
                    next_index.emplace(key, static_cast<int>(next.size()));
                    next.push_back({copy, pos.count, i, {c, up}});
                    seen.insert(std::move(key));
                }
            }
        }
        // Tested only after the whole layer is done, so wins[d] holds all the shortest sequences
        // and not just the first one found.
        if (!full && r.wins[static_cast<size_t>(d)] > 0) break;
        if (next.empty()) break;
        layers.push_back(std::move(next));
    }
    return r;
}

// Draws once per cell for cheese, then shuffles the free cells and puts mice on the first ones.
// Changing the order of cells or draws changes the board a given seed produces. Gives nothing when
// too few cells are free, or when settling changes the number of blue mice.
std::optional<KvBoard> KvPuzzle::random_board(KvPrng& rng, int cols, int rows, int workers,
                                              double p_cheese) {
    KvBoard b = KvBoard::make_mini(cols, rows);
    std::vector<KvCell> free;
    for (int x = 1; x <= b.last_col; ++x)
        for (int y = 0; y < b.h; ++y) {
            if (rng.next() < p_cheese)
                b.put(x, y, KvBoard::CHEESE);
            else
                free.push_back({x, y});
        }
    if (static_cast<int>(free.size()) < workers) return std::nullopt;
    rng.shuffle(free);
    for (int i = 0; i < workers; ++i)
        b.put(free[static_cast<size_t>(i)].x, free[static_cast<size_t>(i)].y, KvBoard::BLUE);
    KvRules::settle(b, KvBoard::TEAM_BLUE);
    if (b.count(KvBoard::TEAM_BLUE) != workers) return std::nullopt;
    return b;
}

// Names a cheese layout the same way as its left-right mirror by keeping the smaller of the two
// texts. Mice are written as dots, so their places make no difference. One row of three columns
// with cheese in the first gives "#../" and "..#/"; '#' sorts before '.', so the result is
// "3x1:#../".
std::string KvPuzzle::fingerprint(const KvBoard& board) {
    std::string plain, mirrored;
    for (int y = 0; y < board.h; ++y) {
        for (int x = board.first_col; x <= board.last_col; ++x) {
            plain.push_back(board.at(x, y) == KvBoard::CHEESE ? '#' : '.');
            const int mx = board.first_col + board.last_col - x;
            mirrored.push_back(board.at(mx, y) == KvBoard::CHEESE ? '#' : '.');
        }
        plain.push_back('/');
        mirrored.push_back('/');
    }
    const int cols = board.last_col - board.first_col + 1;
    return KvLog::format("%dx%d:", cols, board.h) + std::min(plain, mirrored);
}

// Tries the rules in order and names the first one broken. They grow stricter with n: 1 checks
// only the workers, 2 adds the two columns, 3 the start moves, and 4 the quiet first move.
std::string KvPuzzle::series_reject(const KvBoard& board, int n,
                                    const std::vector<PuzzleMove>& solution) {
    const int blue = board.count(KvBoard::TEAM_BLUE);
    if (!workers_allowed(n, blue)) return "workers";
    // moves gives two per listed column, so a minimum of 3 really asks for two columns: one gives
    // 2 moves, two give 4.
    if (n >= MIN_START_FROM && static_cast<int>(moves(board).size()) < MIN_START_MOVES)
        return "start moves";
    if (n >= TWO_COLUMNS_FROM) {
        std::set<int> cols;
        for (const auto& m : solution) cols.insert(m.col);
        if (static_cast<int>(cols.size()) < TWO_COLUMNS_MIN) return "one column";
    }
    if (n >= QUIET_FIRST_FROM && !solution.empty()) {
        // play changes the board it is given, so the trial move needs a copy.
        KvBoard copy = board;
        play(copy, solution[0].col, solution[0].up);
        if (copy.count(KvBoard::TEAM_BLUE) < blue) return "first move gets a worker out";
    }
    return std::string();
}

// Compares start moves first, then playable area, then blue mice; a later value counts only when
// the earlier ones are equal. {4, 20, 3} is simpler than {4, 25, 2} despite having more mice.
bool KvPuzzle::simpler(const KvBoard& a, const KvBoard& b) {
    const std::array<int, 3> ka{static_cast<int>(moves(a).size()), (a.w - 2) * a.h,
                                a.count(KvBoard::TEAM_BLUE)};
    const std::array<int, 3> kb{static_cast<int>(moves(b).size()), (b.w - 2) * b.h,
                                b.count(KvBoard::TEAM_BLUE)};
    return ka < kb;
}

std::string KvPuzzle::moves_text(const std::vector<PuzzleMove>& list) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += ", ";
        out += KvLog::format("[%d, %s]", list[i].col, list[i].up ? "true" : "false");
    }
    return out + "]";
}

std::vector<PuzzleMove> KvPuzzle::recorded_solution(const PuzzleEntry& entry) {
    std::vector<PuzzleMove> out;
    const Json& list = KvJson::get(entry, "solution");
    if (!list.is_array()) return out;
    for (const auto& m : list) {
        // A malformed move reads as [-1, false], which no solver finds.
        bool up = false;
        if (!m.is_array() || m.size() < 2 || !KvGame::read_direction(m[1], up)) {
            // Keeps the bad move's place in the list; leaving it out could make a faulty record
            // equal to the solver's solution.
            out.push_back({-1, false});
            continue;
        }
        out.push_back({static_cast<int>(KvJson::as_int(m[0], -1, -1, KvBoard::MAX_W)), up});
    }
    return out;
}

// n is bounded first because it becomes the search depth and the index into wins. The recorded
// moves are compared only once the solution is known to be unique, as the solver's would otherwise
// be just one of several.
std::string KvPuzzle::check_entry(const PuzzleEntry& entry) {
    const int64_t n64 = KvJson::as_int(KvJson::get(entry, "n"), 0);
    if (n64 < 1 || n64 > MAX_MOVES) return KvLog::format("n %lld", static_cast<long long>(n64));
    const int n = static_cast<int>(n64);
    const KvBoard board = board_of(entry);
    const PuzzleSolve r = solve(board, n);
    if (r.shortest != n) return KvLog::format("shortest %d, not %d", r.shortest, n);
    const int64_t count = r.wins[static_cast<size_t>(n)];
    if (count != 1) return KvLog::format("%lld solutions", static_cast<long long>(count));
    const std::vector<PuzzleMove> recorded = recorded_solution(entry);
    if (recorded != r.solution)
        return "recorded solution " + moves_text(recorded) + ", the solver's " +
               moves_text(r.solution);
    return series_reject(board, n, recorded);
}
