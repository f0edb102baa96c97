// TextLines: how a text is cut into the lines it is drawn as.
//
// One rule for every wrapped text of the game (labels, buttons, canvas
// paragraphs): without wrapping each "\n" starts a line; with wrapping the
// text breaks between words at the width (inside a word only when it cannot fit
// a line alone, as Font::break_lines does). With `ellipsis` each line too wide
// is cut with "…". With `max_lines` > 0 only that many lines are kept, and when
// lines were dropped the last kept one ends in "…" (cut to the width when there
// is one). `widest_word` gives the least width that keeps every word whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Font;

class TextLines {
  public:
    struct Rules {
        bool wrap = false;
        bool ellipsis = false;
        int max_lines = 0; // 0 or less: every line
    };

    // The lines of `text` at `width` (no width, or wrapping off: the hard lines).
    static std::vector<std::string> layout(const Font& font, std::string_view text, float width,
                                           int size, Rules rules);
    // The width of the widest word (a run without spaces or "\n").
    static float widest_word(const Font& font, std::string_view text, int size);
};
