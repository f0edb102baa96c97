/*
 * Layout runs in a fixed order: cut the text into lines, shorten each to the width, then drop the
 * lines past the limit and mark the last one kept. The limit comes last because only then is it
 * known whether text was dropped. Measuring is left to the font, and nothing is kept between
 * calls.
 */
#include "platform/text/text_lines.h"

#include <algorithm>

#include "platform/text/font.h"

namespace {
// Three bytes in UTF-8, the length with_dots compares at the end of a line.
const char* const DOTS = "…";

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

std::vector<std::string> hard_lines(std::string_view text) {
    std::vector<std::string> out;
    size_t from = 0;
    while (true) {
        const size_t nl = text.find('\n', from);
        // Also runs for the piece after a final break: "a\n" gives "a" and "", and empty text
        // gives one empty line.
        out.emplace_back(text.substr(from, nl == std::string_view::npos ? text.npos : nl - from));
        if (nl == std::string_view::npos) break;
        from = nl + 1;
    }
    return out;
}

// The line with "…" after it, cut to the width when there is one.
std::string with_dots(const Font& font, std::string line, float width, int size) {
    while (!line.empty() && is_blank(line.back())) line.pop_back();
    // Already cut by the per-line ellipsis.
    if (line.size() < 3 || line.compare(line.size() - 3, 3, DOTS) != 0) line += DOTS;
    if (width <= 0.0f) return line;
    return font.ellipsize(line, width, size);
}
} // namespace

std::vector<std::string> TextLines::layout(const Font& font, std::string_view text, float width,
                                           int size, Rules rules) {
    std::vector<std::string> lines;
    if (rules.wrap && width > 0.0f) {
        lines = font.break_lines(text, width, size);
        // Keeps at least one line, as hard_lines does for empty text.
        if (lines.empty()) lines.emplace_back();
    } else {
        lines = hard_lines(text);
    }
    if (rules.ellipsis && width > 0.0f)
        for (std::string& l : lines) l = font.ellipsize(l, width, size);
    if (rules.max_lines > 0 && int(lines.size()) > rules.max_lines) {
        lines.resize(size_t(rules.max_lines));
        // With max_lines 2, three lines become two, and the second gets the dots even when it fits
        // the width.
        lines.back() = with_dots(font, lines.back(), width, size);
    }
    return lines;
}

float TextLines::widest_word(const Font& font, std::string_view text, int size) {
    float widest = 0.0f;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_blank(text[i])) ++i;
        size_t end = i;
        while (end < text.size() && !is_blank(text[end])) ++end;
        if (end > i) widest = std::max(widest, font.string_width(text.substr(i, end - i), size));
        i = end;
    }
    return widest;
}
