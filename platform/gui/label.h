// Label: text in a rectangle.
//
// The text is drawn in a font, size and colour, aligned left, centre or right
// and top, centre or bottom. Without wrapping each "\n" starts a line and the
// least size holds every line; with smart wrapping the text breaks between
// words (inside a word only when it cannot fit a line alone) at the label's
// width, and the least height is that of the lines at that width (height for
// width), so a container gives it the room it needs once it knows the width.
// With ellipsis each line that does not fit is cut with "…" and the least
// width shrinks to the "…". `visible_characters` (-1 for all) shows only the
// first code points, counted across the lines. `max_lines_visible` keeps only
// the first lines, the last of them ending in "…" when some were dropped, and
// the least height is that of the kept lines. Lines are cut as TextLines says.
// Labels ignore the pointer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/control.h"
#include "platform/text/font.h"

class Label : public Control {
  public:
    enum class VAlign { TOP, CENTER, BOTTOM };
    enum class Wrap { NONE, SMART };

    explicit Label(std::string text = "", std::string name = "");

    const std::string& text() const { return _text; }
    void set_text(const std::string& text);
    // The platform's fallback font until one is set.
    const std::shared_ptr<Font>& font() const { return _font; }
    void set_font(std::shared_ptr<Font> font);
    int font_size() const { return _font_size; }
    void set_font_size(int size);
    Color font_color() const { return _color; }
    void set_font_color(Color c);
    void set_outline(int size, Color color);
    HAlign h_align() const { return _h_align; }
    void set_h_align(HAlign a);
    VAlign v_align() const { return _v_align; }
    void set_v_align(VAlign a);
    Wrap wrap() const { return _wrap; }
    void set_wrap(Wrap w);
    bool ellipsis() const { return _ellipsis; }
    void set_ellipsis(bool on);
    // Extra space between lines (may be negative).
    float line_spacing() const { return _line_spacing; }
    void set_line_spacing(float s);
    // The most lines shown (-1: all).
    int max_lines_visible() const { return _max_lines; }
    void set_max_lines_visible(int n);
    int visible_characters() const { return _visible; }
    void set_visible_characters(int n);
    // Code points of the text.
    int get_total_character_count() const;

    // The lines as drawn in the current size.
    const std::vector<std::string>& lines() const;
    int line_count() const { return int(lines().size()); }

    Vec2 get_minimum_size() const override;

  protected:
    void draw(Canvas& canvas) override;
    void size_changed() override;

  private:
    std::vector<std::string> _lines_for(float width) const;
    float _line_step() const;
    void _changed();

    std::string _text;
    std::shared_ptr<Font> _font;
    int _font_size = 15;
    Color _color = Color::hex(0x3B2A1E);
    int _outline = 0;
    Color _outline_color = Color::black();
    HAlign _h_align = HAlign::LEFT;
    VAlign _v_align = VAlign::TOP;
    Wrap _wrap = Wrap::NONE;
    bool _ellipsis = false;
    float _line_spacing = 0.0f;
    int _visible = -1;
    int _max_lines = -1;
    mutable std::vector<std::string> _lines;
    mutable float _lines_width = -1.0f;
    float _measured_width = -1.0f;
};
