// KvBoard: the playing field, a grid of one-byte cells stored column by column.
//
// Each cell is empty, cheese or a mouse of one team. The board performs the
// only move a player makes, shifting one column by one row with wrap-around,
// and reads and writes the one-character-per-cell text form of puzzles. It
// holds no rules: settling is KvRules, the random board is KvGen. Cells live
// inline, so copying a board never allocates.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct KvCell {
    int x = 0;
    int y = 0;
    bool operator==(const KvCell&) const = default;
};

// A short list of columns kept inline (at most MAX_W entries).
struct KvColumns {
    static constexpr int CAP = 32;
    std::array<int8_t, CAP> v{};
    int n = 0;
    void push(int c) { v[static_cast<size_t>(n++)] = static_cast<int8_t>(c); }
    int size() const { return n; }
    bool empty() const { return n == 0; }
    int operator[](int i) const { return v[static_cast<size_t>(i)]; }
    bool contains(int c) const;
    void remove(int c);
    std::vector<int> to_vector() const;
    const int8_t* begin() const { return v.data(); }
    const int8_t* end() const { return v.data() + n; }
};

class KvBoard {
  public:
    static constexpr int W = 15;
    static constexpr int H = 10;
    static constexpr int MICE = 6;
    static constexpr int FIRST_COL = 2;
    static constexpr int LAST_COL = 12;
    static constexpr std::pair<int, int> MINI_COLS{4, 9};
    static constexpr std::pair<int, int> MINI_ROWS{4, 8};

    static constexpr uint8_t EMPTY = 0;
    static constexpr uint8_t CHEESE = 1;
    static constexpr uint8_t BLUE = 2;
    static constexpr uint8_t RED = 3;

    static constexpr int TEAM_BLUE = 0;
    static constexpr int TEAM_RED = 1;

    // Sizes are clamped so the cells fit the inline storage.
    static constexpr int MAX_W = 32;
    static constexpr int MAX_H = 32;
    static constexpr int MAX_CELLS = 256;

    std::array<uint8_t, MAX_CELLS> cells{};
    int w = W;
    int h = H;
    int first_col = FIRST_COL;
    int last_col = LAST_COL;

    KvBoard(int width = W, int height = H);

    static KvBoard make_mini(int cols, int rows);
    KvBoard dup() const { return *this; }

    static bool is_mouse(int value) { return value >= BLUE; }
    static int team_of(int value) { return value - BLUE; }
    static int cell_of(int team) { return BLUE + team; }
    static int dir_of(int team) { return team == TEAM_BLUE ? 1 : -1; }
    static int exit_x(int team) { return team == TEAM_BLUE ? W - 1 : 0; }
    static int home_x(int team) { return team == TEAM_BLUE ? 0 : W - 1; }
    static int progress(int team, int x) { return team == TEAM_BLUE ? x : W - 1 - x; }

    int exit_col(int team) const { return team == TEAM_BLUE ? w - 1 : 0; }
    int home_col(int team) const { return team == TEAM_BLUE ? 0 : w - 1; }

    int size() const { return w * h; }
    uint8_t at(int x, int y) const { return cells[static_cast<size_t>(x * h + y)]; }
    void put(int x, int y, int value) {
        cells[static_cast<size_t>(x * h + y)] = static_cast<uint8_t>(value);
    }

    void shift(int x, bool up);
    int mice_in_col(int x, int team) const;
    int cheese_in_col(int x) const;
    int count(int team) const;
    std::vector<KvCell> mice(int team = -1) const;
    KvColumns columns_with(int team) const;

    std::string to_ascii() const;
    static KvBoard from_ascii(const std::string& text);
    static KvBoard& from_ascii(const std::string& text, KvBoard& into);
    // Bytes of the text character at `i`: one per UTF-8 character, a malformed byte
    // counting as one. A text row spans one cell per character.
    static size_t char_size(std::string_view text, size_t i);
    static int text_width(std::string_view row);
    // The rows of a board's text: its lines trimmed, without empty lines and
    // lines that begin with ';'.
    static std::vector<std::string_view> rows_of(std::string_view text);
    // The text without the white space around it.
    static std::string_view trim(std::string_view s);

    // Equal size, range and cells.
    bool operator==(const KvBoard& o) const;
    // A hash of the cell bytes (FNV-1a); never stored or sent.
    uint64_t hash() const;
};
