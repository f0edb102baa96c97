/*
 * Checks the board's text form, column shift, counts and size limits on small hand-built
 * positions. A position is set with put or parsed by from_ascii, then read back cell by cell or
 * compared as a whole board. Bad text does not stop the parser: it logs a message and still fills
 * what it can, so those tests open a KvLog::Capture before the call and compare the captured lines
 * exactly.
 */
#include <gtest/gtest.h>

#include "core/board.h"
#include "core/log.h"
#include "test_support.h"

TEST(KvBoard, EmptyFullBoardReadsAsTenRowsOfDots) {
    KvBoard b;
    auto rows = rows_of(b);
    ASSERT_EQ(rows.size(), 10u);
    for (const auto& r : rows) EXPECT_EQ(r, std::string(15, '.'));
    EXPECT_EQ(b.to_ascii().back(), '.') << "no line feed after the last row";
}

TEST(KvBoard, AsciiRoundTripIgnoresBlankAndCommentLines) {
    KvBoard b;
    b.put(0, 0, KvBoard::CHEESE);
    b.put(3, 9, KvBoard::BLUE);
    b.put(14, 4, KvBoard::RED);
    std::string text = b.to_ascii();
    // The first 16 characters are row 0 and its line feed (15 + 1), so the extra lines fall
    // between two rows and not inside one.
    std::string noisy =
        "; a comment\n\n" + text.substr(0, 16) + "\n   \n; more\n" + text.substr(16);
    KvLog::Capture cap;
    EXPECT_EQ(KvBoard::from_ascii(text), b);
    EXPECT_EQ(KvBoard::from_ascii(noisy), b);
    EXPECT_TRUE(cap.lines().empty());
}

TEST(KvBoard, ShortRowLogsOnceAndKeepsTheRest) {
    KvBoard into;
    // The cheese marks the cell that the 14-character row does not reach. On an empty board, a
    // kept cell and a cleared one would look alike.
    into.put(14, 0, KvBoard::CHEESE);
    std::string text = std::string(14, 'b') + "\n";
    for (int i = 1; i < 10; ++i) text += std::string(15, '.') + "\n";
    KvLog::Capture cap;
    KvBoard::from_ascii(text, into);
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0], "KvBoard.from_ascii: row 0 has 14 characters, expected 15");
    EXPECT_EQ(into.at(13, 0), KvBoard::BLUE);
    EXPECT_EQ(into.at(14, 0), KvBoard::CHEESE) << "the cell right of a short row keeps its value";
}

TEST(KvBoard, RowCountErrors) {
    struct Case {
        int rows;
        std::vector<std::string> lines;
    } cases[] = {
        {11, {"KvBoard.from_ascii: more than 10 rows"}},
        {12, {"KvBoard.from_ascii: more than 10 rows"}},
        {9, {"KvBoard.from_ascii: 9 rows, expected 10"}},
    };
    for (const auto& c : cases) {
        std::string text;
        // Index 10 is the eleventh row and the only one holding mice, so a red count of 0 shows it
        // was dropped. With 12 rows, the twelfth adds no second message.
        for (int i = 0; i < c.rows; ++i)
            text += (i == 10 ? std::string(15, 'r') : std::string(15, '.')) + "\n";
        KvLog::Capture cap;
        KvBoard b = KvBoard::from_ascii(text);
        EXPECT_EQ(cap.lines(), c.lines) << c.rows << " rows";
        EXPECT_EQ(b.count(KvBoard::TEAM_RED), 0) << "rows after the tenth are ignored";
    }
}

TEST(KvBoard, UnknownCharacterBecomesEmpty) {
    // A character is counted as one cell whatever its UTF-8 length.
    struct Case {
        std::string row, shown;
    } cases[] = {{"bxr", "x"}, {"b\u00e9r", "\u00e9"}, {"b\u2014r", "\u2014"}, {"b\xffr", "\xff"}};
    for (const auto& c : cases) {
        KvLog::Capture cap;
        KvBoard b(3, 1);
        // Cheese in the middle tells a cell overwritten with EMPTY from one left alone. Red at
        // column 2 shows that the unknown character took one column, even when it is three bytes
        // long.
        b.put(1, 0, KvBoard::CHEESE);
        KvBoard::from_ascii(c.row, b);
        EXPECT_EQ(cap.lines(),
                  std::vector<std::string>{"KvBoard.from_ascii: unknown cell '" + c.shown + "'"})
            << c.row;
        EXPECT_EQ(b.at(0, 0), KvBoard::BLUE) << c.row;
        EXPECT_EQ(b.at(1, 0), KvBoard::EMPTY) << c.row;
        EXPECT_EQ(b.at(2, 0), KvBoard::RED) << c.row;
    }
}

TEST(KvBoard, MiniBoardShape) {
    KvBoard b = KvBoard::make_mini(5, 6);
    EXPECT_EQ(b.w, 7);
    EXPECT_EQ(b.h, 6);
    EXPECT_EQ(b.first_col, 1);
    EXPECT_EQ(b.last_col, 5);
    EXPECT_EQ(b.exit_col(KvBoard::TEAM_BLUE), 6);
    // The mice fill the whole row, side columns 0 and 6 included, and columns_with must leave
    // those two out.
    for (int x = 0; x < b.w; ++x) b.put(x, 0, KvBoard::BLUE);
    EXPECT_EQ(b.columns_with(KvBoard::TEAM_BLUE).to_vector(), (std::vector<int>{1, 2, 3, 4, 5}));
    // The plain constructor leaves two columns on each side where make_mini leaves one: a width of
    // 9 plays on 2 to 6.
    KvBoard other(9, 5);
    EXPECT_EQ(other.first_col, 2);
    EXPECT_EQ(other.last_col, 6);
}

TEST(KvBoard, ShiftWrapsAndRestores) {
    KvBoard b;
    b.put(4, 0, KvBoard::BLUE);
    b.put(4, 5, KvBoard::CHEESE);
    KvBoard before = b;
    // With true the column moves one step towards row 0: row 5 goes to 4 and row 0 wraps to 9.
    // With false it moves back the other way.
    b.shift(4, true);
    EXPECT_EQ(b.at(4, 9), KvBoard::BLUE);
    EXPECT_EQ(b.at(4, 4), KvBoard::CHEESE);
    b.shift(4, false);
    EXPECT_EQ(b, before);
    b.put(5, 9, KvBoard::RED);
    b.shift(5, false);
    EXPECT_EQ(b.at(5, 0), KvBoard::RED);
}

TEST(KvBoard, CountsAndStorageOrder) {
    // Mice are listed column by column, and by row within a column, so (0, 1) comes before (2, 0).
    KvBoard b = board_rows({"..b..", "r.b..", "...#b"}, 5, 3);
    EXPECT_EQ(b.count(KvBoard::TEAM_BLUE), 3);
    EXPECT_EQ(b.mice_in_col(2, KvBoard::TEAM_BLUE), 2);
    EXPECT_EQ(b.cheese_in_col(3), 1);
    auto all = b.mice();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], (KvCell{0, 1}));
    EXPECT_EQ(all[1], (KvCell{2, 0}));
    EXPECT_EQ(all[2], (KvCell{2, 1}));
    EXPECT_EQ(all[3], (KvCell{4, 2}));
}

TEST(KvBoard, ProgressOnTheFullBoard) {
    EXPECT_EQ(KvBoard::progress(KvBoard::TEAM_RED, 0), 14);
    EXPECT_EQ(KvBoard::progress(KvBoard::TEAM_BLUE, 14), 14);
    EXPECT_EQ(KvBoard::exit_x(KvBoard::TEAM_RED), 0);
    EXPECT_EQ(KvBoard::dir_of(KvBoard::TEAM_RED), -1);
}

TEST(KvBoard, OversizedBoardsAreClamped) {
    KvBoard b(1000, 1000);
    EXPECT_LE(b.w * b.h, KvBoard::MAX_CELLS);
    KvBoard m = KvBoard::make_mini(-3, 0);
    EXPECT_GE(m.w, 3);
    EXPECT_GE(m.h, 1);
}
