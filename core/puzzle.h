// KvPuzzle: the puzzle series, and the tools with which the series is authored.
//
// A puzzle is a small board holding blue mice only, to be emptied in exactly
// its number of moves. The series file is read again on every load, so an
// update pack's new series shows without a restart; its entries are handed
// over unchecked; `playable` tells the entries a player may start. The
// authoring tools (solver, random board, fingerprint,
// ranking, acceptance test) define what a valid entry is; the game itself
// only loads entries and builds their boards.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/board.h"
#include "core/game.h"
#include "core/json.h"
#include "core/prng.h"
#include "core/rules.h"

// PuzzleEntry: one element of the series' "puzzles" list ("id", "n", "cells", "solution").
using PuzzleEntry = Json;

// A move of a puzzle: a column and a direction.
using PuzzleMove = HistoryEntry;

// What solve found.
struct PuzzleSolve {
    // wins[d]: the winning move sequences of length d that the search counts.
    std::vector<int64_t> wins;
    int shortest = -1;
    std::vector<PuzzleMove> solution;
    int states = 0;

    Json to_json() const;
};

class KvPuzzle {
  public:
    static constexpr int MAX_MOVES = 5;
    static constexpr const char* DATA = "data/casse-tete.json";
    static constexpr int MIN_START_FROM = 3;
    static constexpr int MIN_START_MOVES = 3;
    static constexpr int TWO_COLUMNS_FROM = 2;
    static constexpr int TWO_COLUMNS_MIN = 2;
    static constexpr int QUIET_FIRST_FROM = 4;

    // WORKERS[n]: the lowest and highest allowed number of blue mice for n moves.
    static constexpr std::array<std::pair<int, int>, MAX_MOVES + 1> WORKERS{
        {{1, 0}, {1, 2}, {1, 5}, {2, 5}, {2, 5}, {2, 5}}};
    // Whether count blue mice are allowed for n moves; false for n outside 1..5.
    static bool workers_allowed(int n, int count);

    // The series' entries, in order; empty when the file is missing or of the wrong shape.
    // path is under the data root (KvData).
    static std::vector<PuzzleEntry> load_series(const std::string& path = DATA);
    // Whether the entry has a row to build its board from. An entry without one
    // would count as solved before any move: no puzzle is started from it.
    static bool playable(const PuzzleEntry& entry);
    // The entry's start board (not settled).
    static KvBoard board_of(const PuzzleEntry& entry);
    // A puzzle board sized from its rows. Text without any row gives the smallest
    // puzzle board, empty, with a log line: such an entry counts as already solved.
    static KvBoard from_ascii(const std::string& text);

    // Authoring tools.
    static std::vector<PuzzleMove> moves(const KvBoard& board);
    static SettleResult play(KvBoard& board, int col, bool up);
    static bool won(const KvBoard& board);
    static PuzzleSolve solve(const KvBoard& board, int max_depth = MAX_MOVES, bool full = false);
    static std::optional<KvBoard> random_board(KvPrng& rng, int cols, int rows, int workers,
                                               double p_cheese = 0.5);
    static std::string fingerprint(const KvBoard& board);
    // The empty text when a board, move count and solution fit the series' rules.
    static std::string series_reject(const KvBoard& board, int n,
                                     const std::vector<PuzzleMove>& solution);
    static bool simpler(const KvBoard& a, const KvBoard& b);
    // The empty text when the entry is a valid series entry, else why not.
    static std::string check_entry(const PuzzleEntry& entry);

    // A move list as text, "[[1, true], [3, false]]".
    static std::string moves_text(const std::vector<PuzzleMove>& list);
    // An entry's "solution" read as [whole number, bool] pairs.
    static std::vector<PuzzleMove> recorded_solution(const PuzzleEntry& entry);
};
