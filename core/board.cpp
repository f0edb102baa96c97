/*
 * Works on a flat byte array where cell (x, y) sits at x * h + y, so a column is one contiguous
 * run that can be rotated or counted on its own. Row 0 is the top line of the text form, and only
 * the first w * h bytes belong to the board. Parsing runs from rows_of, which picks the lines,
 * through char_size, which splits them into characters, to put; bad input is logged and parsing
 * goes on with what fits.
 */
#include "core/board.h"

#include <algorithm>
#include <cstring>

#include "core/log.h"

bool KvColumns::contains(int c) const {
    for (int i = 0; i < n; ++i)
        if (v[static_cast<size_t>(i)] == c) return true;
    return false;
}

// Compacts in place: k never passes i, so no entry is overwritten before it is read. The order is
// kept and duplicates of c go too.
void KvColumns::remove(int c) {
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (v[static_cast<size_t>(i)] != c) v[static_cast<size_t>(k++)] = v[static_cast<size_t>(i)];
    n = k;
}

std::vector<int> KvColumns::to_vector() const {
    return std::vector<int>(begin(), end());
}

KvBoard::KvBoard(int width, int height) {
    width = std::clamp(width, 1, MAX_W);
    height = std::clamp(height, 1, MAX_H);
    // Width wins over height: 32 by 32 would need 1024 cells, so it becomes 32 by 256 / 32 = 8.
    if (width * height > MAX_CELLS) height = MAX_CELLS / width;
    w = width;
    h = height;
    // first_col stays 2, so a board narrower than 5 has an empty playable range.
    if (w != W || h != H) last_col = w - 3;
}

KvBoard KvBoard::make_mini(int cols, int rows) {
    // Leaves room for one edge column on each side: 6 columns make a board 8 wide, playable from 1
    // to 6.
    cols = std::clamp(cols, 1, MAX_W - 2);
    KvBoard b(cols + 2, rows);
    b.first_col = 1;
    b.last_col = b.w - 2;
    return b;
}

// Going up, the top cell reappears at the bottom; going down, the bottom cell reappears at the
// top. x is not checked and must be a column of the board.
void KvBoard::shift(int x, bool up) {
    uint8_t* col = cells.data() + x * h;
    if (up)
        std::rotate(col, col + 1, col + h);
    else
        std::rotate(col, col + h - 1, col + h);
}

int KvBoard::mice_in_col(int x, int team) const {
    const uint8_t want = static_cast<uint8_t>(cell_of(team));
    const uint8_t* col = cells.data() + x * h;
    return static_cast<int>(std::count(col, col + h, want));
}

int KvBoard::cheese_in_col(int x) const {
    const uint8_t* col = cells.data() + x * h;
    return static_cast<int>(std::count(col, col + h, CHEESE));
}

int KvBoard::count(int team) const {
    const uint8_t want = static_cast<uint8_t>(cell_of(team));
    return static_cast<int>(std::count(cells.begin(), cells.begin() + size(), want));
}

// A negative team lists the mice of both teams, column by column and top to bottom.
std::vector<KvCell> KvBoard::mice(int team) const {
    std::vector<KvCell> out;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            int v = at(x, y);
            if (v >= BLUE && (team < 0 || team_of(v) == team)) out.push_back({x, y});
        }
    return out;
}

KvColumns KvBoard::columns_with(int team) const {
    KvColumns out;
    // The range fields are public, so they are cut to the grid before indexing. Mice outside the
    // playable range give no column.
    int lo = std::max(first_col, 0), hi = std::min(last_col, w - 1);
    for (int x = lo; x <= hi; ++x)
        if (mice_in_col(x, team) > 0) out.push(x);
    return out;
}

std::string KvBoard::to_ascii() const {
    static const char* chars = ".#br";
    std::string out;
    out.reserve(static_cast<size_t>((w + 1) * h));
    for (int y = 0; y < h; ++y) {
        if (y > 0) out.push_back('\n');
        for (int x = 0; x < w; ++x) {
            int v = at(x, y);
            out.push_back(v < 4 ? chars[v] : '?');
        }
    }
    return out;
}

KvBoard KvBoard::from_ascii(const std::string& text) {
    KvBoard b;
    from_ascii(text, b);
    return b;
}

std::string_view KvBoard::trim(std::string_view s) {
    const char* ws = " \t\r\n\v\f";
    const size_t a = s.find_first_not_of(ws);
    if (a == std::string_view::npos) return {};
    const size_t b = s.find_last_not_of(ws);
    return s.substr(a, b - a + 1);
}

// The rows are views into the text, which must outlive them.
std::vector<std::string_view> KvBoard::rows_of(std::string_view text) {
    std::vector<std::string_view> rows;
    size_t pos = 0;
    // At the last line nl becomes text.size(), so pos ends one past it and stops the loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        const std::string_view line = trim(text.substr(pos, nl - pos));
        pos = nl + 1;
        if (!line.empty() && line[0] != ';') rows.push_back(line);
    }
    return rows;
}

namespace {
// Splits a line into its text characters.
std::vector<std::string> characters(std::string_view s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        const size_t n = KvBoard::char_size(s, i);
        out.emplace_back(s.substr(i, n));
        i += n;
    }
    return out;
}
} // namespace

// The board is not cleared first: cells that missing rows or short lines do not reach keep their
// earlier value. Surplus rows and characters are dropped.
KvBoard& KvBoard::from_ascii(const std::string& text, KvBoard& into) {
    int row = 0;
    for (const std::string_view line : rows_of(text)) {
        if (row >= into.h) {
            KvLog::errorf("KvBoard.from_ascii: more than %d rows", into.h);
            break;
        }
        const std::vector<std::string> chars = characters(line);
        int len = static_cast<int>(chars.size());
        if (len != into.w)
            KvLog::errorf("KvBoard.from_ascii: row %d has %d characters, expected %d", row, len,
                          into.w);
        int n = std::min(into.w, len);
        for (int x = 0; x < n; ++x) {
            const std::string& c = chars[static_cast<size_t>(x)];
            // strchr also matches the terminating zero, so a zero byte is ruled out beforehand.
            const char* found = c.size() == 1 && c[0] != '\0' ? std::strchr(".#br", c[0]) : nullptr;
            if (found == nullptr) {
                KvLog::errorf("KvBoard.from_ascii: unknown cell '%s'", c.c_str());
                into.put(x, row, EMPTY);
            } else {
                into.put(x, row, static_cast<int>(found - ".#br"));
            }
        }
        ++row;
    }
    if (row != into.h) KvLog::errorf("KvBoard.from_ascii: %d rows, expected %d", row, into.h);
    return into;
}

bool KvBoard::operator==(const KvBoard& o) const {
    return w == o.w && h == o.h && first_col == o.first_col && last_col == o.last_col &&
           std::equal(cells.begin(), cells.begin() + size(), o.cells.begin());
}

// Size and playable range are left out, so boards that differ by == can share a hash.
uint64_t KvBoard::hash() const {
    uint64_t x = 1469598103934665603ull;
    for (int i = 0; i < size(); ++i) {
        x ^= cells[static_cast<size_t>(i)];
        x *= 1099511628211ull;
    }
    return x;
}

// The result is at least 1, so loops that advance by it always end. A sequence cut short or with a
// bad continuation byte counts as one byte.
size_t KvBoard::char_size(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

int KvBoard::text_width(std::string_view row) {
    int count = 0;
    for (size_t i = 0; i < row.size(); i += char_size(row, i)) ++count;
    return count;
}
