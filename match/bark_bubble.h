// BarkBubble: the speech bubble over a face of the score band.
//
// The overlay keeps one, named "BarkBubble", for the adversary's remarks in
// run levels: `bark` gives it a text and the face it speaks for; it sizes
// itself with `bark_fit` (one line up to BARK_MAX_W, else at most BARK_LINES
// in a wider or smaller try), places itself above the face toward the middle
// of the screen with `bark_rect`, pops in from its tail, makes the face jump
// and hides after BARK_S or at the first touch. A touch on it never reaches
// the board. The placement and the tail are shared with the quick-chat
// bubbles, which anchor on a band row instead of a face.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/base/rect2.h"
#include "platform/base/vec2.h"
#include "platform/base/weak.h"
#include "platform/gui/panel_container.h"
#include "ui/ui.h"

class Canvas;
class Font;
class Label;

// How a bark's text fits: the bubble's width, the font size, the lines it takes.
struct BarkFit {
    float w = 0.0f;
    int size = UI::T_SM;
    int lines = 1;
};

class BarkBubble : public PanelContainer {
  public:
    static constexpr double BARK_S = 2.0;
    static constexpr float BARK_MAX_W = 220.0f;
    static constexpr float BARK_WIDE_W = 280.0f;
    static constexpr int BARK_LINES = 2;
    static constexpr float BARK_TAIL = 8.0f;
    // Inner margin across the bubble, both sides together.
    static constexpr float PAD = 20.0f;
    // The tail keeps this far from the bubble's sides.
    static constexpr float TAIL_INSET = 14.0f;

    BarkBubble();

    // Where the tail points, in the bubble's own units.
    float tail_x = 16.0f;

    // Shows the translated text over face for BARK_S and makes the face jump; false and nothing
    // shown for an empty text or without a face. The face sits at (0, 0) in its holder slot
    // (the band's portrait or chip slot): its position is the jump's and the shake's offset.
    bool bark(const std::string& text, Control* face);
    // Places the bubble over its face again (every relayout); nothing while hidden.
    void place();
    double time_left() const { return _left; }
    Label* said() const { return _said; }

    // The fit of a text at a padding: see the header paragraph. F is a font with
    // string_width, break_lines and line_height (Font, or a test's fixed-advance font).
    template <typename F>
    static BarkFit bark_fit(const F& font, std::string_view text, float pad);
    // The lines the text takes at that size within width (breaking at line ends, between
    // words and inside a word wider than the width); at least 1.
    template <typename F>
    static int bark_lines(const F& font, std::string_view text, float width, int size);
    // A bubble of size need over face: toward the screen's middle, inside the safe area
    // sideways, never above its top + 4.
    static Rect2 bark_rect(Vec2 need, const Rect2& face, Vec2 vs, const SafeInsets& safe);
    // The tail's position for an anchor centre, kept TAIL_INSET inside a bubble of width w.
    static float tail_for(float anchor_cx, float bubble_x, float w);
    // The tail under a bubble of that height: white, outlined in LINE, tip BARK_TAIL + 2 down.
    static void draw_tail(Canvas& canvas, float tail_x, float height);

    // The face jumps (up 6 px and grows, then bounces back), from offset 0 and scale 1.
    static void face_jump(Control& face);
    // The face shakes sideways through -3, 3, -2, 2 and 0 px, 0.05 s a step.
    static void face_shake(Control& face);

    void process(double delta) override;

  protected:
    void gui_input(const InputEvent& event) override;
    void draw(Canvas& canvas) override;

  private:
    Label* _said = nullptr;
    Weak<Control> _face;
    double _left = 0.0;
};

template <typename F>
int BarkBubble::bark_lines(const F& font, std::string_view text, float width, int size) {
    const float line = font.line_height(size);
    if (line <= 0.0f) return 1;
    const float height = float(font.break_lines(text, width, size).size()) * line;
    return std::max(1, int(std::lround(height / line)));
}

template <typename F>
BarkFit BarkBubble::bark_fit(const F& font, std::string_view text, float pad) {
    const float one = std::ceil(font.string_width(text, UI::T_SM)) + pad + 2.0f;
    if (one <= BARK_MAX_W) return BarkFit{one, UI::T_SM, 1};
    struct Try {
        int size;
        float w;
    };
    constexpr Try tries[] = {
        {UI::T_SM, BARK_MAX_W}, {UI::T_SM, BARK_WIDE_W}, {UI::T_XS, BARK_WIDE_W}};
    BarkFit fit;
    for (const Try& t : tries) {
        fit = BarkFit{t.w, t.size, bark_lines(font, text, t.w - pad, t.size)};
        if (fit.lines <= BARK_LINES) break;
    }
    return fit;
}
