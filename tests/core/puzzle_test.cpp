// Puzzle series: loading, boards of entries, the solver and the acceptance test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/data_path.h"
#include "core/log.h"
#include "core/puzzle.h"
#include "tests/core/test_support.h"

namespace {
using Moves = std::vector<PuzzleMove>;

// Writes each move as the pair [col, up]. Tests that need a malformed entry start from this one
// and then erase or overwrite a key.
PuzzleEntry entry(int n, const std::vector<std::string>& rows, const Moves& solution) {
    Json cells = Json::array();
    for (const auto& r : rows) cells.push_back(r);
    Json sol = Json::array();
    for (const auto& m : solution) sol.push_back(Json::array({m.col, m.up}));
    return Json{{"id", "t"}, {"n", n}, {"cells", cells}, {"solution", sol}};
}

KvBoard mini(const std::vector<std::string>& rows) {
    Json cells = Json::array();
    for (const auto& r : rows) cells.push_back(r);
    return KvPuzzle::board_of(Json{{"cells", cells}});
}

// The board of random_board(make(2), 4, 5, 2).
const std::vector<std::string> EXAMPLE{"...b#.", ".###..", ".####.", "......", ".b#.#."};

// Serves the given files in place of the data folder while it lives.
class ServedFiles {
  public:
    // The lambda captures this, so the object must stay where it was made: the reader of a copied
    // object would still point at the first one. The destructor puts the old reader back before
    // the maps go.
    explicit ServedFiles(std::map<std::string, std::string> files) : _files(std::move(files)) {
        _old = KvData::set_reader([this](const std::string& rel, std::string& text) {
            // Counted before the lookup, so a request for an unknown path adds to the count too.
            ++reads[rel];
            auto it = _files.find(rel);
            if (it == _files.end()) return false;
            text = it->second;
            return true;
        });
    }
    ~ServedFiles() { KvData::set_reader(_old); }
    void set(const std::string& rel, const std::string& text) { _files[rel] = text; }
    std::map<std::string, int> reads;

  private:
    std::map<std::string, std::string> _files;
    KvData::Reader _old;
};
} // namespace

TEST(PuzzleExample, RandomBoardFingerprintAndBothSolves) {
    KvPrng rng = KvPrng::make(2);
    std::optional<KvBoard> b = KvPuzzle::random_board(rng, 4, 5, 2);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(rows_of(*b), EXAMPLE);
    EXPECT_EQ(b->first_col, 1);
    EXPECT_EQ(b->last_col, 4);
    // Four inner columns by five rows: the two side columns are left out and a mouse is written as
    // '.'. The layout appears mirrored here, so the inner top row "..b#" becomes "#...".
    EXPECT_EQ(KvPuzzle::fingerprint(*b), "4x5:#.../.###/####/..../#.#./");
    EXPECT_EQ(*b, mini(EXAMPLE));

    PuzzleSolve r = KvPuzzle::solve(*b, 5);
    // wins[d] is the number of winning sequences of d moves, so depth 5 gives six entries. The
    // search stops at the first depth with a win, here 3 with 7 sequences, and the deeper entries
    // stay 0.
    EXPECT_EQ(r.wins, (std::vector<int64_t>{0, 0, 0, 7, 0, 0}));
    EXPECT_EQ(r.shortest, 3);
    EXPECT_EQ(r.solution, (Moves{{1, true}, {1, true}, {3, false}}));
    EXPECT_EQ(r.states, 13);

    // The third argument carries the search on to the full depth: 11 wins of four moves and 67 of
    // five appear, while shortest and solution stay as they were.
    PuzzleSolve f = KvPuzzle::solve(*b, 5, true);
    EXPECT_EQ(f.wins, (std::vector<int64_t>{0, 0, 0, 7, 11, 67}));
    EXPECT_EQ(f.shortest, 3);
    EXPECT_EQ(f.solution, r.solution);
    EXPECT_EQ(f.states, 48);

    // The recorded solution empties the board in three moves.
    KvBoard play = *b;
    for (const auto& m : r.solution) KvPuzzle::play(play, m.col, m.up);
    EXPECT_TRUE(KvPuzzle::won(play));
}

TEST(PuzzleSolver, BoardWithoutBlueMouseIsSolvedAtOnce) {
    KvBoard b = mini({"..#...", "......", ".#..#.", "......"});
    PuzzleSolve r = KvPuzzle::solve(b, 5);
    // The empty sequence is the single win at depth 0, so nothing has to be explored.
    EXPECT_EQ(r.wins, (std::vector<int64_t>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r.shortest, 0);
    EXPECT_TRUE(r.solution.empty());
    EXPECT_EQ(r.states, 0);
}

TEST(PuzzleSolver, UnsolvableWithinDepthGivesNoSolution) {
    PuzzleSolve r = KvPuzzle::solve(mini(EXAMPLE), 2);
    EXPECT_EQ(r.wins, (std::vector<int64_t>{0, 0, 0}));
    // The board needs three moves, so a limit of 2 finds no win. The result is -1, since 0 means a
    // board that is already solved.
    EXPECT_EQ(r.shortest, -1);
    EXPECT_TRUE(r.solution.empty());
}

TEST(PuzzleSolver, MovesListEachBlueColumnUpThenDown) {
    KvBoard b = mini({".b..b.", "......", "..#...", ".#..#."});
    // Column 2 holds a '#' but no blue mouse, so it gives no move.
    EXPECT_EQ(KvPuzzle::moves(b), (Moves{{1, true}, {1, false}, {4, true}, {4, false}}));
}

TEST(PuzzleFingerprint, MirroredLayoutsAndOtherMiceShareIt) {
    KvBoard a = mini({"..#...", ".b....", ".##.#."});
    // This is the first board mirrored left to right; the next one keeps its '#' cells and shifts
    // the mouse from column 4 to column 3.
    KvBoard b = mini({"...#..", "....b.", ".#.##."});
    KvBoard c = mini({"...#..", "...b..", ".#.##."});
    EXPECT_EQ(KvPuzzle::fingerprint(a), KvPuzzle::fingerprint(b));
    EXPECT_EQ(KvPuzzle::fingerprint(b), KvPuzzle::fingerprint(c));
    // Here the board is written unmirrored, unlike in PuzzleExample. In both cases the text is the
    // one of the two readings that sorts first, as '#' comes before '.' in ASCII.
    EXPECT_EQ(KvPuzzle::fingerprint(a), "4x3:.#../..../##.#/");
    EXPECT_NE(KvPuzzle::fingerprint(a),
              KvPuzzle::fingerprint(mini({"..#...", "......", ".#..#."})));
}

TEST(PuzzleRanking, SimplerComparesMovesThenAreaThenMice) {
    // Each comparison is settled at a later level: 2 opening moves against 4, then 24 cells
    // against 30, then 2 mice against 3 on equal area. The last check keeps the order strict, as a
    // board is not simpler than itself.
    KvBoard one_col = mini({"......", ".b....", ".#....", "......"});
    KvBoard two_cols = mini({"......", ".b.b..", ".#.#..", "......"});
    KvBoard two_cols_taller = mini({"......", ".b.b..", ".#.#..", "......", "......"});
    KvBoard two_cols_more_mice = mini({".b....", ".b.b..", ".#.#..", "......"});
    EXPECT_TRUE(KvPuzzle::simpler(one_col, two_cols));
    EXPECT_FALSE(KvPuzzle::simpler(two_cols, one_col));
    EXPECT_TRUE(KvPuzzle::simpler(two_cols, two_cols_taller));
    EXPECT_TRUE(KvPuzzle::simpler(two_cols, two_cols_more_mice));
    EXPECT_FALSE(KvPuzzle::simpler(two_cols, two_cols));
}

TEST(PuzzleBoards, EntryRowsSizeTheBoard) {
    KvLog::Capture log;
    KvBoard b = mini({"......", "..#...", "......", ".b....", "..#.#."});
    EXPECT_EQ(b.w, 6);
    EXPECT_EQ(b.h, 5);
    // Columns 0 and 5 are the side columns, which leaves 1 to 4 for play. at() takes the column
    // first, then the row counted from the top.
    EXPECT_EQ(b.first_col, 1);
    EXPECT_EQ(b.last_col, 4);
    EXPECT_EQ(b.at(1, 3), KvBoard::BLUE);
    EXPECT_TRUE(log.lines().empty());
}

TEST(PuzzleBoards, CommentsAndBlankLinesAreNotRows) {
    // Six lines come in. The blank one and the two that start with ';' are dropped, and outer
    // spaces are trimmed, so the mouse ends up at column 2 of row 0.
    KvBoard b = KvPuzzle::from_ascii("; a puzzle\n\n  ..b...  \n......\n; end\n..#.#.\n");
    EXPECT_EQ(b.w, 6);
    EXPECT_EQ(b.h, 3);
    EXPECT_EQ(b.at(2, 0), KvBoard::BLUE);
}

TEST(PuzzleBoards, MalformedRowsStillGiveABoardAndLog) {
    KvLog::Capture log;
    // Neither fault loses the board: the short row keeps its mouse in a board 6 wide, and the 'x'
    // becomes an empty cell. Row numbers in the log count from 0.
    KvBoard b = mini({"......", "..b", ".x#.#."});
    EXPECT_EQ(b.w, 6);
    EXPECT_EQ(b.h, 3);
    EXPECT_EQ(b.at(2, 1), KvBoard::BLUE);
    EXPECT_EQ(b.at(1, 2), KvBoard::EMPTY);
    EXPECT_TRUE(log.contains("KvBoard.from_ascii: row 1 has 3 characters, expected 6"));
    EXPECT_TRUE(log.contains("KvBoard.from_ascii: unknown cell 'x'"));
}

TEST(PuzzleBoards, RowsThatAreNotTextAreLeftOutAndLogged) {
    KvLog::Capture log;
    // Rows are logged by their place in this list, so the dropped items are 1, 3 and 5, while the
    // kept ones close up into rows 0 to 2.
    Json cells = Json::array({"......", 7, "..b...", nullptr, ".#..#.", Json::array({"......"})});
    KvBoard b = KvPuzzle::board_of(Json{{"cells", cells}});
    EXPECT_EQ(b, mini({"......", "..b...", ".#..#."}));
    EXPECT_EQ(log.lines().size(), 3u);
    for (const char* line :
         {"KvPuzzle.board_of: row 1 is not text", "KvPuzzle.board_of: row 3 is not text",
          "KvPuzzle.board_of: row 5 is not text"})
        EXPECT_TRUE(log.contains(line)) << line;
}

TEST(PuzzleBoards, AMultiByteCharacterIsOneCellOfTheWidth) {
    struct Case {
        std::vector<std::string> rows;
        std::string logged;
    };
    // The unknown characters take 2, 3 and 1 bytes, yet each row must measure six cells. Counting
    // bytes would make the first row 7 long, and the length mismatch would log a second line. A
    // lone \xff is not valid UTF-8 and still fills one cell.
    const std::vector<Case> cases{
        {{"..é...", "..b...", ".#..#."}, "KvBoard.from_ascii: unknown cell 'é'"},
        {{".\xe2\x82\xac....", "..b...", ".#..#."}, "KvBoard.from_ascii: unknown cell '€'"},
        {{"..\xff...", "..b...", ".#..#."}, "KvBoard.from_ascii: unknown cell '\xff'"},
    };
    for (const auto& c : cases) {
        KvLog::Capture log;
        KvBoard b = mini(c.rows);
        EXPECT_EQ(b.w, 6) << c.rows[0];
        EXPECT_EQ(b.at(2, 1), KvBoard::BLUE) << c.rows[0];
        EXPECT_EQ(log.lines().size(), 1u) << c.rows[0] << ": only the unknown cell is logged";
        EXPECT_TRUE(log.contains(c.logged)) << c.rows[0];
    }
}

TEST(PuzzleBoards, EntryWithoutRowsGivesAnEmptyBoardThatCountsAsSolved) {
    const std::vector<PuzzleEntry> cases{
        Json{{"id", "a"}, {"n", 1}},
        Json{{"id", "b"}, {"n", 1}, {"cells", Json::array()}},
        Json{{"id", "c"}, {"n", 1}, {"cells", "...b.."}},
        Json{{"id", "d"}, {"n", 1}, {"cells", Json::array({"; only a comment", "   "})}},
        Json::array({1, 2}),
    };
    for (const auto& e : cases) {
        KvLog::Capture log;
        KvBoard b = KvPuzzle::board_of(e);
        EXPECT_EQ(b.w, KvBoard::MINI_COLS.first + 2) << e.dump();
        EXPECT_EQ(b.h, KvBoard::MINI_ROWS.first) << e.dump();
        EXPECT_EQ(b.count(KvBoard::TEAM_BLUE), 0) << e.dump();
        EXPECT_TRUE(log.contains("KvPuzzle.from_ascii: no rows")) << e.dump();
        EXPECT_EQ(KvPuzzle::solve(b).shortest, 0) << e.dump();
        // The list has no n, which reads as 0 and is refused first. The objects have n 1 and fail
        // because the empty board is won in 0 moves.
        EXPECT_EQ(KvPuzzle::check_entry(e), e.is_object() ? "shortest 0, not 1" : "n 0");
        EXPECT_FALSE(KvPuzzle::playable(e)) << e.dump() << ": no puzzle may start from it";
    }
    EXPECT_TRUE(KvPuzzle::playable(Json{{"cells", Json::array({"; top", 3, "...b.."})}}))
        << "one text row is enough, whatever else the list holds";
}

TEST(PuzzleBoards, OversizedRowsAreClampedToTheBoardStorage) {
    KvLog::Capture log;
    // 40 rows of 60 make 2400 cells. The mouse must keep its place at column 3 of row 0, so the
    // excess may not be cut from the left or the top.
    std::vector<std::string> rows(40, std::string(60, '.'));
    rows[0][3] = 'b';
    KvBoard b = mini(rows);
    EXPECT_LE(b.w, KvBoard::MAX_W);
    EXPECT_LE(b.w * b.h, KvBoard::MAX_CELLS);
    EXPECT_EQ(b.at(3, 0), KvBoard::BLUE);
    EXPECT_FALSE(log.lines().empty());
}

TEST(PuzzleSeries, LoaderErrorCasesGiveAnEmptySeries) {
    const std::map<std::string, std::string> files{
        {"data/not-json.json", "{\"puzzles\": ["},
        {"data/list.json", "[{\"id\": \"a\"}]"},
        {"data/puzzles-object.json", "{\"puzzles\": {\"id\": \"a\"}}"},
        {"data/puzzles-text.json", "{\"puzzles\": \"a\"}"},
        {"data/no-puzzles.json", "{\"series\": []}"},
        {"data/empty.json", ""},
    };
    ServedFiles served(files);
    for (const auto& [rel, text] : files) EXPECT_TRUE(KvPuzzle::load_series(rel).empty()) << rel;
    EXPECT_TRUE(KvPuzzle::load_series("data/missing.json").empty());
    EXPECT_TRUE(KvPuzzle::load_series("/nonexistent/casse-tete.json").empty());
}

TEST(PuzzleSeries, EntriesComeAsTheyAreAndTheFileIsReadAtEveryCall) {
    ServedFiles served(std::map<std::string, std::string>{
        {"data/s.json", R"({"puzzles": [{"id": "x", "n": 9}, 3, "y"]})"}});
    std::vector<PuzzleEntry> first = KvPuzzle::load_series("data/s.json");
    // The number and the string count too, so code that walks a series has to cope with entries
    // that are not objects.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], (Json{{"id", "x"}, {"n", 9}}));
    EXPECT_EQ(first[1], Json(3));
    served.set("data/s.json", R"({"puzzles": [{"id": "z"}]})");
    std::vector<PuzzleEntry> second = KvPuzzle::load_series("data/s.json");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(KvJson::get_text(second[0], "id"), "z");
    // Two loads make two reads: nothing is cached between calls, which is why the text changed
    // through set() showed up.
    EXPECT_EQ(served.reads["data/s.json"], 2);
}

TEST(PuzzleSeries, ReadsFromTheDataRootOnDisk) {
    const std::string dir = std::string(KV_BINARY_DIR) + "/puzzle_test_data";
    std::filesystem::create_directories(dir);
    {
        // The enclosing block closes the stream, which flushes the text to disk before load_series
        // opens the file.
        std::ofstream out(dir + "/s.json");
        out << R"({"puzzles": [{"id": "disk"}]})";
    }
    std::vector<PuzzleEntry> s = KvPuzzle::load_series(dir + "/s.json");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(KvJson::get_text(s[0], "id"), "disk");
    // A directory is not a series.
    EXPECT_TRUE(KvPuzzle::load_series(dir).empty());
}

TEST(PuzzleRules, SeriesRejectGivesTheFirstFailingRule) {
    // The first move of [[3, false], ...] drops the mouse of column 3 into the exit.
    const std::vector<std::string> quick_exit{"......", "......", "...b#.", ".b##.."};
    const std::vector<std::string> one_column_two_mice{"......", ".b....", ".b....", ".#...."};
    struct Case {
        std::vector<std::string> rows;
        int n;
        Moves solution;
        std::string want;
    };
    // One board can fail different rules as n changes. Both mice of one_column_two_mice share
    // column 1, so it has two opening moves: too few at n 3, enough at n 2, where the solution
    // then fails for using a single column. The lone mouse at n 3 has two opening moves as well
    // but reports workers, so that rule comes first.
    const std::vector<Case> cases{
        {EXAMPLE, 0, {}, "workers"},
        {EXAMPLE, 6, {{1, true}}, "workers"},
        {{"......", ".b....", ".#...."}, 3, {{1, true}, {2, true}, {1, true}}, "workers"},
        {{"..b...", ".bb...", ".##..."}, 1, {{1, true}}, "workers"},
        {one_column_two_mice, 3, {{1, true}, {2, true}, {1, true}}, "start moves"},
        {one_column_two_mice, 2, {{1, true}, {1, true}}, "one column"},
        {EXAMPLE, 2, {{1, true}, {1, true}}, "one column"},
        {EXAMPLE, 3, {{1, true}, {1, true}, {3, false}}, ""},
        {quick_exit,
         4,
         {{3, false}, {1, true}, {1, true}, {1, true}},
         "first move gets a worker out"},
        {quick_exit, 3, {{3, false}, {1, true}, {1, true}}, ""},
        {quick_exit, 4, {{1, true}, {3, false}, {1, true}, {1, true}}, ""},
    };
    // The solutions need not win: EXAMPLE takes three moves, yet its two-move case is judged by
    // the columns used. quick_exit shows that the first-move rule applies at n 4 but not at n 3.
    for (const auto& c : cases)
        EXPECT_EQ(KvPuzzle::series_reject(mini(c.rows), c.n, c.solution), c.want)
            << "n " << c.n << " " << KvPuzzle::moves_text(c.solution);
}

TEST(PuzzleRules, CheckEntryGivesTheFirstFailure) {
    // A unique one-move puzzle, and a sequence of three moves that also wins it.
    const std::vector<std::string> one{".b##.#.", ".###...", "...#.#.", "....#..", ".#....."};
    const Moves longer{{1, false}, {1, true}, {1, true}};
    KvBoard b = mini(one);
    for (const auto& m : longer) KvPuzzle::play(b, m.col, m.up);
    // Makes sure the longer sequence does win, so its rejection below comes from differing from
    // the solver's move.
    ASSERT_TRUE(KvPuzzle::won(b));

    struct Case {
        PuzzleEntry entry;
        std::string want;
    };
    PuzzleEntry no_n = entry(1, one, {{1, true}});
    // A missing n and the text "1" in the next entry both read as 0, which is outside the accepted
    // range.
    no_n.erase("n");
    PuzzleEntry text_n = entry(1, one, {{1, true}});
    text_n["n"] = "1";
    PuzzleEntry no_solution = entry(1, one, {});
    no_solution.erase("solution");
    PuzzleEntry bad_move = entry(1, one, {});
    // A column given as text reads as -1 while the direction is kept, giving [-1, true]. A
    // direction that is not a boolean turns the whole move into [-1, false].
    bad_move["solution"] = Json::array({Json::array({"1", true})});
    // A direction is true or false, nothing else: the move is malformed.
    auto direction = [&](const Json& up) {
        PuzzleEntry e = entry(1, one, {});
        e["solution"] = Json::array({Json::array({1, up})});
        return e;
    };
    // The cases go from the range of n through shortest length, number of solutions and recorded
    // solution to the series rules. The search stops at n moves, so EXAMPLE at n 2 reports -1
    // rather than 3; at n 3 it reports the same 7 wins that solve() counts.
    const std::vector<Case> cases{
        {no_n, "n 0"},
        {text_n, "n 0"},
        {entry(6, one, {{1, true}}), "n 6"},
        {entry(-2, one, {{1, true}}), "n -2"},
        {entry(2, one, {{1, true}}), "shortest 1, not 2"},
        {entry(2, EXAMPLE, {{1, true}, {1, true}}), "shortest -1, not 2"},
        {entry(3, EXAMPLE, {{1, true}, {1, true}, {3, false}}), "7 solutions"},
        {entry(1, one, longer), "recorded solution [[1, false], [1, true], [1, true]], the "
                                "solver's [[1, true]]"},
        {entry(1, one, {{1, false}}), "recorded solution [[1, false]], the solver's [[1, true]]"},
        {no_solution, "recorded solution [], the solver's [[1, true]]"},
        {bad_move, "recorded solution [[-1, true]], the solver's [[1, true]]"},
        {direction(1), "recorded solution [[-1, false]], the solver's [[1, true]]"},
        {direction("true"), "recorded solution [[-1, false]], the solver's [[1, true]]"},
        {direction(nullptr), "recorded solution [[-1, false]], the solver's [[1, true]]"},
        {direction(true), ""},
        {entry(1, one, {{1, true}}), ""},
        // Unique shortest solutions that break a series rule.
        {entry(3, {".#..#..", ".##.#..", "..##.#.", ".b####."},
               {{1, false}, {3, false}, {4, true}}),
         "workers"},
        {entry(3, {".#...#.", "....##.", ".#b#.#.", ".##.#..", "..b##.."},
               {{2, true}, {3, true}, {4, true}}),
         "start moves"},
        {entry(2, {"..#.#.", ".#.b#.", "..###.", ".####.", "...#.."}, {{3, true}, {3, true}}),
         "one column"},
        {entry(4, {".b#b##.", ".#.#...", ".#.#...", "....#..", ".b####."},
               {{3, false}, {1, false}, {2, true}, {2, true}}),
         "first move gets a worker out"},
    };
    for (const auto& c : cases) EXPECT_EQ(KvPuzzle::check_entry(c.entry), c.want) << c.entry.dump();
}

// The packaged series: every entry valid, ids and layouts distinct, and the
// series climbs from one-move to five-move puzzles, simpler boards first
// within each number of moves.
TEST(PackagedSeries, EveryEntryPassesCheckEntry) {
    std::vector<PuzzleEntry> series = KvPuzzle::load_series();
    ASSERT_FALSE(series.empty()) << "no series at " << KvData::path(KvPuzzle::DATA);
    std::set<std::string> ids, prints;
    std::map<int, int> per_n;
    int last_n = 0;
    std::optional<KvBoard> last_board;
    for (const auto& e : series) {
        const std::string id = KvJson::get_text(e, "id");
        EXPECT_FALSE(id.empty()) << e.dump();
        EXPECT_TRUE(ids.insert(id).second) << "duplicate id " << id;
        const KvBoard board = KvPuzzle::board_of(e);
        // Fingerprints ignore mirroring and mice, so two entries with the same '#' pattern clash
        // even when their mice stand elsewhere.
        EXPECT_TRUE(prints.insert(KvPuzzle::fingerprint(board)).second)
            << "duplicate layout " << id;
        EXPECT_EQ(KvPuzzle::check_entry(e), "") << id;
        const int n = static_cast<int>(KvJson::get_int(e, "n"));
        EXPECT_GE(n, last_n) << id << " comes after a puzzle of more moves";
        // Boards are ranked only against the previous one with the same n, so the order starts
        // afresh when n rises. Boards that tie pass, since simpler() is false both ways.
        if (n == last_n && last_board) {
            EXPECT_FALSE(KvPuzzle::simpler(board, *last_board))
                << id << " is simpler than the puzzle before it";
        }
        last_n = n;
        last_board = board;
        per_n[n] += 1;
    }
    // Indexing the map creates a zero for an n without puzzles, so a gap in the series fails here.
    for (int n = 1; n <= KvPuzzle::MAX_MOVES; ++n) EXPECT_GE(per_n[n], 15) << n << " moves";
}

TEST(PackagedSeries, EntriesFitTheMiniBoardSizes) {
    for (const auto& e : KvPuzzle::load_series()) {
        KvBoard b = KvPuzzle::board_of(e);
        // The width includes the home and exit columns: a board 6 wide has 4 columns to compare
        // with MINI_COLS. The height has no such margin.
        const int cols = b.w - 2;
        EXPECT_GE(cols, KvBoard::MINI_COLS.first);
        EXPECT_LE(cols, KvBoard::MINI_COLS.second);
        EXPECT_GE(b.h, KvBoard::MINI_ROWS.first);
        EXPECT_LE(b.h, KvBoard::MINI_ROWS.second);
        // Home and exit columns start empty.
        for (int y = 0; y < b.h; ++y) {
            EXPECT_EQ(b.at(0, y), KvBoard::EMPTY) << KvJson::get_text(e, "id");
            EXPECT_EQ(b.at(b.w - 1, y), KvBoard::EMPTY) << KvJson::get_text(e, "id");
        }
    }
}
