/*
 * Drives KvGame through whole matches and single moves, from fixed seeds and from boards laid by
 * hand. A match is made by new_game, from_puzzle, replay or from_dict, moves on through apply and
 * pass_turn, and goes back out through history_json and to_dict, so several tests compare a played
 * match with its rebuilt twin. Where one rule is wanted, the test overwrites the board, turn, need
 * or counters of a fresh game and reaches the rule in a move or two. Many expected values hang on
 * the board of seed 1, so a change in how boards are generated or settled shows up here too.
 */
#include <gtest/gtest.h>

#include "core/game.h"
#include "core/gen.h"
#include "core/log.h"
#include "core/prng.h"
#include "test_support.h"

TEST(KvGame, NewGameSeedOne) {
    KvGame g = KvGame::new_game(1, "easy");
    std::vector<std::string> want{".##..##.##...#.", ".......#...#...", "...b#.b#rr.....",
                                  ".######.####r#.", ".....#.#..##r..", "...#.bb#..###..",
                                  ".##.###.##..##.", "..####.#....#..", "..##.#.#rr..#..",
                                  ".#.#bb#.######."};
    EXPECT_EQ(rows_of(g.board), want);
    EXPECT_EQ(g.escaped, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(g.turn, KvBoard::TEAM_BLUE);
    // A column is open to a team when it holds one of its mice. Blue stands in columns 3 and 6 of
    // the third row, 5 and 6 of the sixth, and 4 and 5 of the last, which gives 3, 4, 5, 6.
    EXPECT_EQ(g.legal_columns().to_vector(), (std::vector<int>{3, 4, 5, 6}));
    // Writing the turn directly, without a move, leaves no last column to bar, so red gets each
    // column where it has a mouse: 8, 9 and 12.
    g.turn = KvBoard::TEAM_RED;
    EXPECT_EQ(g.legal_columns().to_vector(), (std::vector<int>{8, 9, 12}));
    // The starting board already counts as one recent position.
    EXPECT_EQ(g.recent_n, 1);

    KvPrng rng = KvPrng::make(1);
    KvBoard b = KvGen::generate(rng);
    EXPECT_EQ(KvRules::settle(b, 0).moves.size(), 12u);
}

TEST(KvGame, FirstTeamBySeed) {
    struct Case {
        // A first value of 0 is blue and 1 is red; the seed alone settles who begins.
        int seed, first;
    } cases[] = {{1, 0}, {2, 1}, {3, 0}, {4, 0}, {5, 1}};
    for (auto c : cases) EXPECT_EQ(KvGame::new_game(c.seed, "easy").first_team, c.first) << c.seed;
}

// Two passes in a row end the match as a draw, and a move between them starts the count again. The
// sequence here is pass, move, pass, pass, so the fourth entry ends it.
TEST(KvGame, PassesAndDraw) {
    KvGame g = KvGame::new_game(1, "easy");
    g.pass_turn();
    // Taken after the pass, so this is a column of the other team; legal_columns always answers
    // for the team in turn.
    int c = g.legal_columns()[0];
    ASSERT_TRUE(g.apply(c, true).ok);
    g.pass_turn();
    EXPECT_FALSE(g.over) << "pass, move, pass is no draw";
    g.pass_turn();
    EXPECT_TRUE(g.over);
    EXPECT_EQ(g.winner, KvGame::DRAW);
    EXPECT_EQ(g.moves_played(), 4);
    // A pass is stored in the history as column -1 with direction false and counts as a move
    // played, hence four entries for one shift.
    EXPECT_EQ(g.history.back(), (HistoryEntry{-1, false}));
    EXPECT_EQ(g.history[2], (HistoryEntry{-1, false}));
    // Once the match is over the state must stay frozen: a pass adds no entry and leaves the turn
    // alone, no column is legal, and apply refuses.
    int turn = g.turn;
    g.pass_turn();
    EXPECT_EQ(g.moves_played(), 4) << "a finished match ignores passes";
    EXPECT_EQ(g.turn, turn);
    EXPECT_TRUE(g.legal_columns().empty());
    EXPECT_FALSE(g.apply(3, true).ok);
}

// A pass changes the turn but neither the recent positions nor the last shifted column. That
// column was blue's own, so when the turn comes back to blue, opponent_col gives -1 and nothing is
// barred.
TEST(KvGame, PassKeepsLocksAndRecent) {
    KvGame h = KvGame::new_game(1, "easy");
    h.apply(3, true); // red to move
    int r = h.recent_n;
    h.pass_turn(); // red passes; blue to move
    EXPECT_EQ(h.recent_n, r);
    EXPECT_EQ(h.last_col, 3);
    EXPECT_EQ(h.opponent_col(), -1) << "blue is never barred from its own column";
    h.pass_turn();
    EXPECT_TRUE(h.over);
}

TEST(KvGame, ReplayStopsAtTheFirstBadEntry) {
    KvGame g = KvGame::new_game(1, "easy");
    int c1 = g.legal_columns()[0];
    g.apply(c1, true);
    int c2 = g.legal_columns()[0];
    g.apply(c2, false);
    // Two good moves that each variant below shares; the third entry is the bad one, so each
    // replay has to stop at two moves.
    Json base = Json::array({Json::array({c1, true}), Json::array({c2, false})});
    Json illegal = base;
    illegal.push_back(Json::array({0, true}));
    // An entry after the bad one would be tried if replay skipped faults instead of ending at the
    // first.
    illegal.push_back(Json::array({c1, true}));
    Json not_list = base;
    not_list.push_back(5);
    not_list.push_back(Json::array({c1, true}));
    Json short_entry = base;
    short_entry.push_back(Json::array({3}));
    Json text_col = base;
    text_col.push_back(Json::array({"3", true}));
    // A direction is true or false; a number or a text makes the entry malformed.
    const int c3 = g.legal_columns()[0];
    Json number_up = base;
    number_up.push_back(Json::array({c3, 1}));
    Json text_up = base;
    text_up.push_back(Json::array({c3, "true"}));
    Json null_up = base;
    null_up.push_back(Json::array({c3, nullptr}));
    for (const Json* h :
         {&illegal, &not_list, &short_entry, &text_col, &number_up, &text_up, &null_up}) {
        // apply logs an illegal move, as IllegalApplyChangesNothing shows; a replay that meets one
        // must leave the log empty.
        KvLog::Capture cap;
        KvGame r = KvGame::replay(1, "easy", *h);
        EXPECT_EQ(r.moves_played(), 2) << h->dump();
        EXPECT_EQ(r.board, g.board);
        EXPECT_TRUE(cap.lines().empty()) << "a replay stops without a word";
    }
}

TEST(KvGame, ReplayAcceptsPassesWhenColumnsAreLegal) {
    // The pass entry [-1, false] is accepted although the team in turn could move, and two of them
    // end the replayed match as they would a live one.
    KvGame r = KvGame::replay(1, "easy",
                              Json::array({Json::array({-1, false}), Json::array({-1, false})}));
    EXPECT_TRUE(r.over);
    EXPECT_EQ(r.winner, KvGame::DRAW);
}

TEST(KvGame, FromDictDefaults) {
    KvGame a = KvGame::from_dict(Json::object());
    KvGame b = KvGame::new_game(0, "easy");
    expect_same_game(a, b, "empty record");
    EXPECT_EQ(a.difficulty, "easy");
    // Each known field has the wrong type here, and each must fall back by itself to the value an
    // empty record gives: seed 0, "easy", no moves.
    Json bad = {{"seed", "x"}, {"difficulty", 3}, {"history", "nope"}, {"adventure", 7}};
    expect_same_game(KvGame::from_dict(bad), b, "ill-typed record");
    KvGame huge = KvGame::from_dict(Json{{"seed", 1e300}});
    expect_same_game(huge, b, "a seed that does not fit falls back to 0");

    // Any whole number is a seed: the board is that of its low 32 bits, and the
    // seed is written back whole.
    const std::vector<Json> seeds{Json((int64_t{1} << 62) + 5), Json(INT64_MAX), Json(INT64_MIN),
                                  Json(-(int64_t{1} << 62) - 7), Json(9.0e18)};
    for (const Json& seed : seeds) {
        // The double in the list, 9.0e18, is below 2^63 and has an exact integer value, so this
        // cast neither overflows nor rounds.
        const int64_t whole =
            seed.is_number_float() ? static_cast<int64_t>(seed.get<double>()) : seed.get<int64_t>();
        KvGame g = KvGame::from_dict(Json{{"seed", seed}});
        EXPECT_EQ(g.seed_, whole) << seed.dump();
        // The mask keeps the low 32 bits, also for negative seeds: 2^62 + 5 gives the board of
        // seed 5, and -2^62 - 7 that of 4294967289. The full seed must survive in seed_, or saving
        // the match again would change its record.
        EXPECT_EQ(g.board, KvGame::new_game(whole & 0xffffffffll, "easy").board) << seed.dump();
        EXPECT_EQ(g.to_dict()["seed"], whole) << seed.dump() << ": kept on re-save";
    }
}

TEST(KvGame, RecordRoundTrip) {
    for (int64_t seed : {1, 2, 77, 123456, 2000000000}) {
        KvGame g = play_random(seed);
        GameRecord rec = g.to_dict();
        EXPECT_FALSE(rec.contains("adventure"));
        // The record goes through text and back rather than straight into from_dict, so a value
        // that JSON cannot carry unchanged would show.
        KvGame back = KvGame::from_dict(KvJson::parse(rec.dump()));
        expect_same_game(g, back, "seed " + std::to_string(seed));
    }
}

TEST(KvGame, ReplayOfManyMatchesRebuildsTheState) {
    for (int64_t seed = 1; seed <= 60; ++seed) {
        KvGame g = play_random(seed);
        // Seed, difficulty and the list of moves are enough to rebuild the whole state, which
        // works only while apply and pass_turn depend on nothing else.
        KvGame r = KvGame::replay(seed, "easy", g.history_json());
        expect_same_game(g, r, "seed " + std::to_string(seed));
    }
}

// In a solo puzzle the turn never goes to the other side: after blue's move both the result and
// the game still name blue.
TEST(KvGame, SoloKeepsTheTurn) {
    KvBoard b = KvBoard::make_mini(4, 4);
    b.put(2, 0, KvBoard::BLUE);
    b.put(3, 0, KvBoard::BLUE);
    b.put(2, 3, KvBoard::CHEESE);
    b.put(3, 3, KvBoard::CHEESE);
    b.put(4, 3, KvBoard::CHEESE);
    b.put(1, 3, KvBoard::CHEESE);
    KvGame g = KvGame::from_puzzle(b);
    EXPECT_TRUE(g.solo);
    EXPECT_EQ(g.mice, (std::array<int, 2>{2, 0}));
    // The mice hang in row 0 over empty cells with the cheese down in row 3, so settling would
    // have moved them; from_puzzle has to keep the board as drawn.
    EXPECT_EQ(g.board, b) << "a puzzle board is not settled";
    MoveResult r = g.apply(2, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.next, KvBoard::TEAM_BLUE);
    EXPECT_EQ(g.turn, KvBoard::TEAM_BLUE);
}

TEST(KvGame, IllegalApplyChangesNothing) {
    KvGame g = KvGame::new_game(1, "easy");
    g.apply(3, true);
    KvGame before = g.copy();
    // Saved apart from the copy because copy() leaves the history empty.
    auto hist = g.history;
    KvLog::Capture cap;
    MoveResult r = g.apply(3, false); // red may not shift blue's column... nor a column without red
    EXPECT_FALSE(r.ok);
    // A refused move has no next team, shown as -1, while team still names the side that tried.
    EXPECT_EQ(r.next, -1);
    EXPECT_EQ(r.team, KvBoard::TEAM_RED);
    EXPECT_TRUE(r.moves().empty());
    // The log gives the direction as a word: false is "down".
    EXPECT_EQ(cap.lines(), std::vector<std::string>{"KvGame.apply: illegal move 3 down"});
    EXPECT_EQ(g.history, hist);
    EXPECT_EQ(g.turn, before.turn);
    EXPECT_EQ(g.streak_n, before.streak_n);
    EXPECT_EQ(g.board, before.board);
}

TEST(KvGame, OpponentLockAndIgnoreOppLock) {
    // Blue at columns 3 and 5, red at 5 and 9, on an otherwise stable board.
    auto make = [] {
        // A whole game is made first, so that needs and counters hold normal values, and then its
        // board is replaced by an empty one.
        KvGame g = KvGame::new_game(1, "easy");
        g.board = KvBoard();
        for (int x = 0; x < 15; ++x) g.board.put(x, 9, KvBoard::CHEESE);
        // With row 9 as floor and row 7 as ceiling, the mice in row 8 are shut in, and the red one
        // at (5, 6) stands on that ceiling. Column 5 thus holds a mouse of both teams, so only the
        // lock can decide who may shift it.
        for (int x = 0; x < 15; ++x) g.board.put(x, 7, KvBoard::CHEESE);
        g.board.put(3, 8, KvBoard::BLUE);
        g.board.put(4, 8, KvBoard::CHEESE);
        g.board.put(5, 8, KvBoard::BLUE);
        g.board.put(6, 8, KvBoard::CHEESE);
        g.board.put(5, 6, KvBoard::RED);
        g.board.put(4, 6, KvBoard::CHEESE);
        g.board.put(9, 8, KvBoard::RED);
        g.board.put(8, 8, KvBoard::CHEESE);
        g.turn = KvBoard::TEAM_RED;
        return g;
    };
    // The flag lifts the lock for blue only. When red shifted column 5 last, blue may use it
    // exactly if the flag is set; when blue shifted it last, red is barred either way.
    for (bool ignore : {false, true}) {
        KvGame g = make();
        g.ignore_opp_lock = ignore;
        g.last_col = 5;
        g.last_team = KvBoard::TEAM_RED;
        g.turn = KvBoard::TEAM_BLUE;
        EXPECT_EQ(g.is_legal(5), ignore) << "ignore " << ignore;
        g.last_team = KvBoard::TEAM_BLUE;
        g.turn = KvBoard::TEAM_RED;
        EXPECT_FALSE(g.is_legal(5)) << "red stays barred from blue's column";
        EXPECT_EQ(g.locked_columns().to_vector(), std::vector<int>{5});
    }
}

TEST(KvGame, CopyIsIndependent) {
    KvGame g = KvGame::new_game(5, "hard");
    g.apply(g.legal_columns()[0], true);
    KvGame c = g.copy();
    // A copy keeps the counters and recent positions but not the list of moves, so it can be
    // played on but not saved as a full record.
    EXPECT_TRUE(c.history.empty());
    EXPECT_EQ(c.moves_n, g.moves_n);
    EXPECT_EQ(c.recent_n, g.recent_n);
    c.apply(c.legal_columns()[0], false);
    EXPECT_NE(c.board, g.board);
    EXPECT_EQ(g.moves_played(), 1);
    // Two positions: the starting board and the one after the move. The move made on the copy must
    // not add a third here.
    EXPECT_EQ(g.recent_n, 2);
}

TEST(KvGame, RecentKeepsSixteen) {
    KvGame g = play_random(11, 40);
    // The list has a fixed upper size, and a long match must not grow past it. Dropping entries
    // may not cost the newest one, so the current board is still found.
    EXPECT_LE(g.recent_n, KvGame::RECENT_MAX);
    EXPECT_TRUE(g.seen_recently(g.board));
}

namespace {
// One blue mouse sealed in column 3 and one red in column 12 (each column all cheese
// but the mouse, its exit-side neighbour all cheese), plus a blue runner in column 13
// that leaves on the first move and so leaves one mouse per team.
KvGame sealed_endgame() {
    KvGame g = KvGame::new_game(1, "easy");
    g.board = KvBoard();
    for (int y = 0; y < 10; ++y) {
        for (int x : {3, 4, 11, 12}) g.board.put(x, y, KvBoard::CHEESE);
    }
    g.board.put(3, 4, KvBoard::BLUE);
    g.board.put(12, 4, KvBoard::RED);
    // One column short of blue's exit column 14, with nothing in its way.
    g.board.put(13, 0, KvBoard::BLUE);
    g.turn = KvBoard::TEAM_BLUE;
    return g;
}
} // namespace

// The countdown begins with the move that leaves one mouse per team. It then runs over sixteen
// moves, with a warning at the sixth, when ten remain. If no side has won by then, the mouse that
// has come further from its start side decides.
TEST(KvGame, CountdownStartsWarnsAndEndsByProgress) {
    KvGame g = sealed_endgame();
    MoveResult first = g.apply(3, true);
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.escaped_now, (std::array<int, 2>{1, 0}));
    EXPECT_TRUE(first.endgame);
    // The move that starts the countdown is not itself counted, so the full number is still left
    // after it.
    EXPECT_EQ(g.moves_left, KvGame::ENDGAME_MOVES);
    int warned_at = -1, moves = 0, passes = 0;
    // The bound of 40 ends the loop if the countdown never does.
    while (!g.over && moves < 40) {
        // One pass is slipped in after the third move to show that it takes no countdown step. The
        // passes check keeps it to one, since a second in a row would end the match as a draw.
        if (moves == 3 && passes == 0) {
            g.pass_turn();
            ++passes;
            continue;
        }
        KvColumns cols = g.legal_columns();
        // Each team has a single mouse, and its column must stay playable however often it was
        // shifted, or the countdown could not run out.
        ASSERT_EQ(cols.size(), 1);
        MoveResult r = g.apply(cols[0], moves % 2 == 0);
        ++moves;
        // The flag belongs to the starting move alone; it is not repeated while the countdown
        // runs.
        EXPECT_FALSE(r.endgame);
        if (r.warning) warned_at = moves;
        if (r.over) {
            EXPECT_EQ(r.next, -1);
        }
    }
    EXPECT_EQ(warned_at, 6) << "the sixth move after the start warns";
    EXPECT_EQ(moves, 16) << "the sixteenth move after the start ends it; passes do not count";
    // Progress is counted from the side opposite the exit: blue in column 3 has come 3, red in
    // column 12 has come 14 - 12 = 2.
    EXPECT_EQ(g.winner, KvBoard::TEAM_BLUE) << "blue's mouse (column 3) is further than red's (12)";
}

TEST(KvGame, CountdownLevelIsADraw) {
    KvGame g = sealed_endgame();
    // Red's mouse is moved from column 12 to 11, which raises its progress from 2 to 14 - 11 = 3,
    // level with blue. Column 10 becomes all cheese because it is now the neighbour on red's exit
    // side and must keep the mouse sealed in.
    for (int y = 0; y < 10; ++y) {
        g.board.put(12, y, KvBoard::CHEESE);
        g.board.put(11, y, y == 4 ? KvBoard::RED : KvBoard::CHEESE);
        g.board.put(10, y, KvBoard::CHEESE);
    }
    g.apply(3, true);
    while (!g.over) g.apply(g.legal_columns()[0], true);
    EXPECT_EQ(g.winner, KvGame::DRAW) << "progress 3 against 3";
}

TEST(KvGame, EscapeCreditGoesToTheMouseThatLeft) {
    // Red needs one; a blue move lets a red mouse that was already at its exit leave.
    KvGame g = KvGame::new_game(1, "easy");
    g.board = KvBoard();
    for (int x = 0; x < 15; ++x) g.board.put(x, 9, KvBoard::CHEESE);
    g.board.put(0, 9, KvBoard::RED); // at red's exit already
    g.board.put(3, 0, KvBoard::BLUE);
    // A single escape is enough for red, while blue still needs six, so the winner shows which
    // team the escape was credited to.
    g.need = {6, 1};
    g.turn = KvBoard::TEAM_BLUE;
    MoveResult r = g.apply(3, false);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.escaped_now, (std::array<int, 2>{0, 1}));
    EXPECT_TRUE(r.over);
    EXPECT_EQ(r.winner, KvBoard::TEAM_RED) << "the escape belongs to the red mouse";
    EXPECT_EQ(g.escaped, (std::array<int, 2>{0, 1}));
}

namespace {
// A blue mouse on cheese in column 12 and a red one on cheese in column 2: an up
// shift of either column lets both walk to their exits and leave in one settle,
// the mover's mouse first.
KvGame both_leave(int mover) {
    KvGame g = KvGame::new_game(1, "easy");
    g.board = KvBoard();
    // The floor stops short of columns 0 and 14, the two exits. Each mouse stands in row 8, two
    // columns from its own.
    for (int x = 1; x <= 13; ++x) g.board.put(x, 9, KvBoard::CHEESE);
    g.board.put(12, 8, KvBoard::BLUE);
    g.board.put(2, 8, KvBoard::RED);
    // Blue has 3 out and red 4, and the needs of each case are read against these.
    g.escaped = {3, 4};
    g.turn = mover;
    return g;
}
} // namespace

TEST(KvGame, SameMoveEscapesGoToTheFirstNeeded) {
    // Escapes are counted one by one, and the first team to reach its need wins. With needs {4, 5}
    // both are one short, so the mover, whose mouse leaves first, wins. With {5, 5} blue only gets
    // to 4, and red's escape right after reaches 5. With {4, 6} red gets to 5 of 6 and blue then
    // reaches 4.
    struct Case {
        int mover;
        std::array<int, 2> need;
        int winner;
    } cases[] = {
        {KvBoard::TEAM_BLUE, {4, 5}, KvBoard::TEAM_BLUE},
        {KvBoard::TEAM_RED, {4, 5}, KvBoard::TEAM_RED},
        {KvBoard::TEAM_BLUE,
         {5, 5},
         KvBoard::TEAM_RED}, // blue's escape comes first but is not its last
        {KvBoard::TEAM_RED, {4, 6}, KvBoard::TEAM_BLUE},
    };
    for (const auto& c : cases) {
        KvGame g = both_leave(c.mover);
        g.need = c.need;
        MoveResult r = g.apply(c.mover == KvBoard::TEAM_BLUE ? 12 : 2, true);
        ASSERT_TRUE(r.ok);
        // Asserted before the first entry is read, since an empty list would make that index
        // invalid.
        ASSERT_EQ(r.moves().size(), 2u);
        EXPECT_EQ(r.moves()[0].team, c.mover);
        EXPECT_EQ(r.escaped_now, (std::array<int, 2>{1, 1}));
        EXPECT_TRUE(r.over);
        EXPECT_EQ(r.winner, c.winner) << "mover " << c.mover;
        EXPECT_EQ(g.winner, c.winner);
        EXPECT_EQ(r.next, -1);
    }
}

TEST(KvGame, EscapeWinsDuringTheCountdown) {
    // One mouse per team and the countdown on its last move: blue's last needed
    // escape wins, where the countdown alone would give the match to red.
    KvGame g = KvGame::new_game(1, "easy");
    g.board = KvBoard();
    for (int x = 1; x <= 13; ++x) g.board.put(x, 9, KvBoard::CHEESE);
    g.board.put(12, 8, KvBoard::BLUE);
    g.board.put(5, 4, KvBoard::RED); // sealed: cheese beside and below
    g.board.put(4, 4, KvBoard::CHEESE);
    g.board.put(5, 5, KvBoard::CHEESE);
    g.escaped = {5, 5};
    // This move would also be the last of the countdown, so the escape and the countdown compete
    // for the result.
    g.moves_left = 1;
    g.turn = KvBoard::TEAM_BLUE;
    MoveResult r = g.apply(12, true);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.over);
    EXPECT_EQ(r.winner, KvBoard::TEAM_BLUE);
    // The win by escape is settled before the counter is lowered; in the other order the counter
    // would stand at 0.
    EXPECT_EQ(g.moves_left, 1) << "a winning escape takes no countdown step";
}

TEST(KvGame, StreakSurvivesTheOpponentsMoves) {
    KvGame g = KvGame::new_game(1, "easy"); // blue may shift 3, 4, 5, 6
    // Set by hand so that one more shift of column 3 brings blue to six in a row, the count at
    // which the column locks. A column of -1 means no streak yet.
    g.streak_col = {3, -1};
    g.streak_n = {5, 0};
    ASSERT_TRUE(g.apply(3, false).ok);
    EXPECT_EQ(g.streak_n[0], 6);
    const KvColumns red = g.legal_columns();
    ASSERT_FALSE(red.empty());
    ASSERT_TRUE(g.apply(red[0], true).ok);
    EXPECT_EQ(g.streak_col[0], 3) << "red's move does not break blue's streak";
    EXPECT_EQ(g.streak_n[0], 6);
    EXPECT_EQ(g.streak_col[1], red[0]);
    EXPECT_EQ(g.streak_n[1], 1);
    // Asks the rules for the same board and opponent lock but with no streak (-1, 0). Taking
    // column 3 out of that answer must give what the game allows, so the streak is the only cause
    // of the difference.
    KvColumns free = KvRules::legal_columns(g.board, 0, g.opponent_col(), -1, 0);
    // At least two columns are needed, because the test goes on to shift another one while 3 is
    // locked.
    ASSERT_TRUE(free.contains(3) && free.size() >= 2) << "the board keeps blue's column 3";
    free.remove(3);
    EXPECT_EQ(g.legal_columns().to_vector(), free.to_vector()) << "column 3 is locked for blue";
    const int other = free[0];
    ASSERT_TRUE(g.apply(other, false).ok);
    EXPECT_EQ(g.streak_col[0], other);
    EXPECT_EQ(g.streak_n[0], 1) << "another column starts a new streak";
}
