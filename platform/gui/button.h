// Button: a control that is pressed by a tap or a click.
//
// A press on the button holds it down (`button_down`); the release emits
// `button_up` and, when the pointer is still over the button, `pressed` (and
// in toggle mode flips the pressed state first and emits `toggled`). Moving
// out while held shows it up again, and a release outside or a cancelled
// press (a scroll area took the gesture) presses nothing. A disabled button
// takes presses without reacting, except that its release still emits
// `button_up`, so a press animation always returns. The look has six state
// styles (normal, hover, pressed, focus drawn over the others while focused,
// disabled, and hover-pressed, which falls back to pressed until set) and six
// text colours. Child controls placed with anchors ride on the button.
// Text that does not fit can be cut with an ellipsis, or word-wrapped: the
// words stay whole (the least width holds the widest), the lines are centred
// in the content box, and the least height follows the lines at the width the
// button gets (height for width, as a wrapped Label).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/style_box.h"
#include "platform/gui/control.h"
#include "platform/text/font.h"

class Button : public Control {
  public:
    // States of the styles and text colours.
    enum State { NORMAL, HOVER, PRESSED, FOCUS, DISABLED, HOVER_PRESSED, STATE_COUNT };

    explicit Button(std::string text = "", std::string name = "");

    const std::string& text() const { return _text; }
    void set_text(const std::string& text);
    const std::shared_ptr<Font>& font() const { return _font; }
    void set_font(std::shared_ptr<Font> font);
    int font_size() const { return _font_size; }
    void set_font_size(int size);
    HAlign text_align() const { return _align; }
    void set_text_align(HAlign a);
    // Text that does not fit is cut with "…", and the least width no longer holds the text.
    bool ellipsis() const { return _ellipsis; }
    void set_ellipsis(bool on);
    // Breaks the text between words to the button's width.
    bool autowrap() const { return _autowrap; }
    void set_autowrap(bool on);

    const StyleBox& style(State s) const;
    void set_style(State s, const StyleBox& style);
    // Changes a state's style in place (redrawn and re-measured).
    StyleBox& edit_style(State s);
    Color text_color(State s) const;
    void set_text_color(State s, Color c);

    bool is_disabled() const { return _disabled; }
    void set_disabled(bool disabled);
    bool is_toggle_mode() const { return _toggle; }
    void set_toggle_mode(bool on) { _toggle = on; }
    // The toggled state (toggle mode).
    bool is_pressed() const { return _pressed; }
    // Sets the toggled state; emits `toggled` when it changes unless told not to.
    void set_pressed(bool pressed, bool emit = true);
    // Held down by a pointer or a key right now.
    bool is_held() const { return _held; }
    // The state whose style is drawn now.
    State draw_state() const;

    Vec2 get_minimum_size() const override;

    Signal<> pressed;
    Signal<bool> toggled;
    Signal<> button_down;
    Signal<> button_up;

  protected:
    void gui_input(const InputEvent& event) override;
    void draw(Canvas& canvas) override;
    void hover_changed(bool hovered) override;
    void size_changed() override;

  private:
    void _down();
    void _up(bool activate);
    // The text's lines inside a content box of this width.
    const std::vector<std::string>& _lines(float inner_width) const;

    std::string _text;
    std::shared_ptr<Font> _font;
    int _font_size = 17;
    HAlign _align = HAlign::CENTER;
    std::array<StyleBox, STATE_COUNT> _styles;
    std::array<Color, STATE_COUNT> _colors;
    bool _hover_pressed_set = false;
    bool _ellipsis = false;
    bool _autowrap = false;
    float _measured_width = -1.0f;
    mutable std::vector<std::string> _line_cache;
    mutable float _line_cache_width = -2.0f; // -2: not computed
    bool _disabled = false;
    bool _toggle = false;
    bool _pressed = false;
    bool _held = false;
    bool _inside = false;
};
