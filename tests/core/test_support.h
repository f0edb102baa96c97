// Helpers shared by the model tests.
#pragma once

#include <string>
#include <vector>

#include "core/board.h"

// Builds a board from rows given top row first.
inline KvBoard board_rows(const std::vector<std::string>& rows, int w = KvBoard::W,
                          int h = KvBoard::H) {
    KvBoard b(w, h);
    std::string text;
    for (const auto& r : rows) text += r + "\n";
    return KvBoard::from_ascii(text, b);
}

inline std::vector<std::string> rows_of(const KvBoard& b) {
    std::vector<std::string> out;
    std::string t = b.to_ascii();
    size_t pos = 0;
    while (pos <= t.size()) {
        size_t nl = t.find('\n', pos);
        if (nl == std::string::npos) nl = t.size();
        out.push_back(t.substr(pos, nl - pos));
        pos = nl + 1;
    }
    return out;
}
