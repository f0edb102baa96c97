// The tutorial: its fixed board, the three prescribed moves, the tap and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "core/tutorial.h"

namespace {
// Steps are column and row offsets. Row 0 is the top, so a fall adds 1 to the row, and a walk goes
// one column to the right.
const PathStep FALL{0, 1};
const PathStep WALK{1, 0};

std::vector<PathStep> repeat(PathStep s, int n) {
    return std::vector<PathStep>(static_cast<size_t>(n), s);
}

std::vector<PathStep> join(std::vector<PathStep> a, const std::vector<PathStep>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A refused move must leave nothing to animate: no moves, no escapes, and no column or team in the
// JSON. The flags tell why it was refused, and the step is the one the tutorial was on and stays
// on.
void expect_refused(const TutorialResult& r, bool wrong, bool locked, int step) {
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.advanced);
    EXPECT_EQ(r.wrong, wrong);
    EXPECT_EQ(r.locked, locked);
    EXPECT_EQ(r.step, step);
    EXPECT_TRUE(r.moves().empty());
    EXPECT_EQ(r.escaped_now, (std::array<int, 2>{0, 0}));
    Json j = r.to_json();
    EXPECT_FALSE(j.contains("col"));
    EXPECT_FALSE(j.contains("team"));
}
} // namespace

TEST(Tutorial, StartsOnItsFixedBoard) {
    KvTutorial t = KvTutorial::new_tutorial();
    const KvGame& g = t.game;
    EXPECT_EQ(g.seed_, KvTutorial::SEED);
    EXPECT_EQ(g.difficulty, "easy");
    // If the fixed board were not already settled, mice would drop before the first move and the
    // prescribed columns would no longer fit.
    EXPECT_EQ(g.board, KvTutorial::fixed_board()) << "nothing moves on the fixed board";
    EXPECT_EQ(g.board.w, KvBoard::W);
    EXPECT_EQ(g.board.h, KvBoard::H);
    EXPECT_EQ(g.board.mice(KvBoard::TEAM_BLUE), (std::vector<KvCell>{{4, 7}, {10, 9}}));
    EXPECT_EQ(g.board.count(KvBoard::TEAM_RED), 0);
    EXPECT_EQ(g.turn, KvBoard::TEAM_BLUE);
    EXPECT_EQ(g.first_team, KvBoard::TEAM_BLUE);
    EXPECT_EQ(g.mice, (std::array<int, 2>{6, 6}));
    // The match asks for 6 escapes, but the board holds only two blue mice, so it cannot be won
    // here; the tutorial's own done flag ends the lesson.
    EXPECT_EQ(g.need, (std::array<int, 2>{6, 6}));
    // The starting position already counts as seen, before any move is made.
    EXPECT_TRUE(g.seen_recently(g.board));
    EXPECT_EQ(t.step, 0);
    EXPECT_FALSE(t.done);
    EXPECT_EQ(t.moves_played, 0);
    EXPECT_EQ(t.step_name(), "shift");
    EXPECT_EQ(t.locked_col(), -1);
    EXPECT_EQ(t.total_blue(), 2);
    ASSERT_TRUE(t.hint().has_value());
    // A hint pairs a column with a direction, where false means down.
    EXPECT_EQ(*t.hint(), (HistoryEntry{10, false}));
    EXPECT_EQ(t.step_text(), text_pair("Glisse la colonne pointée vers le %s : un opérateur tombe.",
                                       Json::array({text_pair("BAS")})));
}

TEST(Tutorial, PlaysThroughItsPrescribedMoves) {
    KvTutorial t = KvTutorial::new_tutorial();

    // Step 0: only column 10 down.
    expect_refused(t.apply(10, true), true, false, 0);
    expect_refused(t.apply(4, true), true, false, 0);
    // Advancing works only on the step that waits for a tap.
    EXPECT_FALSE(t.advance());
    TutorialResult r = t.apply(10, false);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.advanced);
    EXPECT_FALSE(r.wrong);
    EXPECT_FALSE(r.locked);
    EXPECT_EQ(r.col, 10);
    EXPECT_FALSE(r.up);
    EXPECT_EQ(r.team, 0);
    EXPECT_EQ(r.step, 1);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.escaped_now, (std::array<int, 2>{0, 0}));
    // The mouse wraps to the top, falls onto the cheese now in row 5, then walks
    // into column 11 and falls onto its bottom cheese, stopped by (12, 8).
    ASSERT_EQ(r.moves().size(), 2u);
    // The path comes in two legs, the second starting where the first ends: (10, 0) plus four
    // falls is (10, 4), then one step right and four falls lead to (11, 8).
    EXPECT_EQ(r.moves()[0].from, (KvCell{10, 0}));
    EXPECT_EQ(r.settle.path(r.moves()[0]), repeat(FALL, 4));
    EXPECT_EQ(r.moves()[1].from, (KvCell{10, 4}));
    EXPECT_EQ(r.settle.path(r.moves()[1]), join({WALK}, repeat(FALL, 4)));
    EXPECT_EQ(t.game.board.at(11, 8), KvBoard::BLUE);
    Json j = r.to_json();
    EXPECT_EQ(j["col"], 10);
    EXPECT_EQ(j["up"], false);
    EXPECT_EQ(j["team"], 0);
    EXPECT_EQ(j["moves"].size(), 2u);
    // Blue keeps the turn, as nobody answers its moves. Its own last column is nevertheless
    // reported as the opponent's, which is what locks column 10 for the next step.
    EXPECT_EQ(t.game.turn, KvBoard::TEAM_BLUE);
    EXPECT_EQ(t.game.opponent_col(), 10);

    // Step 1: column 10 is locked whatever the direction, column 11 down is wrong.
    EXPECT_EQ(t.step_name(), "walk");
    EXPECT_EQ(t.step_text(),
              text_pair("Ton opérateur marche vers la sortie à droite et sort : +1."));
    EXPECT_EQ(t.locked_col(), 10);
    EXPECT_EQ(*t.hint(), (HistoryEntry{11, true}));
    EXPECT_FALSE(t.game.is_legal(10));
    // The lock is reported ahead of the wrong move: column 10 is not the prescribed one either,
    // yet only locked is set.
    expect_refused(t.apply(10, false), false, true, 1);
    expect_refused(t.apply(10, true), false, true, 1);
    expect_refused(t.apply(11, false), true, false, 1);
    EXPECT_FALSE(t.advance());
    r = t.apply(11, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.step, 2);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.escaped_now, (std::array<int, 2>{1, 0}));
    ASSERT_EQ(r.moves().size(), 1u);
    // Sliding column 11 up lifts the mouse from row 8 to row 7 before it starts walking.
    EXPECT_EQ(r.moves()[0].from, (KvCell{11, 7}));
    EXPECT_TRUE(r.moves()[0].escape);
    EXPECT_EQ(r.settle.end_of(r.moves()[0]), (KvCell{14, 9}));
    EXPECT_EQ(t.game.escaped[0], 1);
    // The total stays at 2 although one mouse has left, so it can serve as the fixed goal of the
    // lesson.
    EXPECT_EQ(t.total_blue(), 2);

    // Step 2: everything waits for the tap, even the next prescribed move.
    EXPECT_EQ(t.step_name(), "lock");
    EXPECT_EQ(t.step_text(), text_pair("La colonne qu'on vient de bouger est verrouillée un tour. "
                                       "Tape pour continuer."));
    EXPECT_FALSE(t.hint().has_value());
    EXPECT_EQ(t.locked_col(), 11);
    expect_refused(t.apply(4, true), true, false, 2);
    // Column 11 is the locked one, but while the tap is awaited a move is wrong rather than
    // locked, unlike in steps 1 and 3.
    expect_refused(t.apply(11, true), true, false, 2);
    EXPECT_TRUE(t.advance());
    // The first tap has already moved the tutorial to step 3, so a second one changes nothing.
    EXPECT_FALSE(t.advance());

    // Step 3: the last move; the column of the previous one stays locked.
    EXPECT_EQ(t.step, 3);
    EXPECT_EQ(t.step_name(), "final");
    const TextPair last = text_pair("Dernier coup : glisse la colonne pointée vers le %s, fais "
                                    "sortir ton dernier opérateur.",
                                    Json::array({text_pair("HAUT")}));
    EXPECT_EQ(t.step_text(), last);
    EXPECT_EQ(*t.hint(), (HistoryEntry{4, true}));
    expect_refused(t.apply(11, true), false, true, 3);
    expect_refused(t.apply(4, false), true, false, 3);
    r = t.apply(4, true);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.done);
    // The step stays at 3 after the last move instead of going past the end, which keeps step_name
    // and step_text valid.
    EXPECT_EQ(r.step, 3);
    EXPECT_EQ(r.escaped_now, (std::array<int, 2>{1, 0}));
    ASSERT_EQ(r.moves().size(), 1u);
    // This mouse has stood at (4, 7) since the start; the upward slide puts it in row 6.
    EXPECT_EQ(r.moves()[0].from, (KvCell{4, 6}));
    EXPECT_TRUE(r.moves()[0].escape);
    EXPECT_TRUE(t.done);
    // Only the three accepted moves count, neither the refused tries nor the tap.
    EXPECT_EQ(t.moves_played, 3);
    EXPECT_EQ(t.game.board.count(KvBoard::TEAM_BLUE), 0);
    EXPECT_FALSE(t.game.over) << "the lesson ends by its own rule";

    // Done: every move is refused with no flag, and the last step stays.
    KvLog::Capture log;
    for (const HistoryEntry& m : {HistoryEntry{4, true}, HistoryEntry{10, false}}) {
        TutorialResult after = t.apply(m.col, m.up);
        expect_refused(after, false, false, 3);
        EXPECT_TRUE(after.done);
    }
    EXPECT_FALSE(t.advance());
    EXPECT_EQ(t.step_name(), "final");
    EXPECT_EQ(t.step_text(), last);
    // Moves after the end are an expected case and must not write to the log.
    EXPECT_TRUE(log.lines().empty());
}

TEST(Tutorial, MoveTheMatchRefusesIsWrong) {
    // A hinted move on a column the match does not allow (no blue mouse in it).
    KvTutorial t = KvTutorial::new_tutorial();
    // The mouse is moved by hand from column 10 to column 9, leaving the step and its hint as they
    // were. The move then matches the lesson but not the match rules.
    t.game.board.put(10, 9, KvBoard::EMPTY);
    t.game.board.put(9, 9, KvBoard::BLUE);
    KvLog::Capture log;
    expect_refused(t.apply(10, false), true, false, 0);
    // A refusal by the match must leave the tutorial untouched: nothing counted, nothing added to
    // the history.
    EXPECT_EQ(t.moves_played, 0);
    EXPECT_TRUE(t.game.history.empty());
}
