// LineEdit: a one-line text field.
//
// It takes the focus when pressed, shows the on-screen keyboard (Keyboard)
// while focused and hides it when the focus goes. Typed text replaces the
// selection and goes in at the caret, up to `max_length` code points (0 for no
// limit): what goes past the limit is dropped. Backspace and Delete remove the
// selection or one code point, Left/Right/Home/End move the caret (with Shift
// they select), Ctrl+A selects all, Enter emits `text_submitted`. Every edit by
// the user emits `text_changed`; set_text does not. With select-all-on-focus
// the whole text is selected when the field gains the focus, the pressing
// included. The placeholder shows while the text is empty. Positions (caret,
// selection) count code points. An input method's composition (TEXT_EDITING
// events) is shown underlined at the caret but is no part of the text until the
// method commits it (a TEXT event): keys go to the method meanwhile, so Enter
// never submits a half-made word, and losing the focus drops it. The keyboard
// kind (default, number, e-mail) goes to the on-screen keyboard.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/keyboard.h"
#include "platform/draw/style_box.h"
#include "platform/gui/control.h"
#include "platform/text/font.h"

class LineEdit : public Control {
  public:
    enum StyleState { NORMAL, FOCUS, READ_ONLY, STYLE_COUNT };

    explicit LineEdit(std::string text = "", std::string name = "");

    const std::string& text() const { return _text; }
    // Replaces the text (cut to max_length), caret at the end; no signal.
    void set_text(const std::string& text);
    const std::string& placeholder() const { return _placeholder; }
    void set_placeholder(const std::string& p);
    int max_length() const { return _max_length; }
    // 0 for no limit; the current text is cut when longer.
    void set_max_length(int n);
    bool is_editable() const { return _editable; }
    void set_editable(bool on);
    bool select_all_on_focus() const { return _select_all_on_focus; }
    void set_select_all_on_focus(bool on) { _select_all_on_focus = on; }
    bool virtual_keyboard_enabled() const { return _vk; }
    void set_virtual_keyboard_enabled(bool on) { _vk = on; }
    KeyboardKind keyboard_kind() const { return _kind; }
    void set_keyboard_kind(KeyboardKind kind) { _kind = kind; }
    // The input method's text being composed (empty when none).
    const std::string& composing_text() const { return _composing; }
    // What the field hands the on-screen keyboard: text, rectangle in window pixels, limit
    // and selection.
    KeyboardRequest keyboard_request() const;

    int caret_column() const { return _caret; }
    void set_caret_column(int column);
    bool has_selection() const { return _sel_from != _sel_to; }
    int selection_from() const { return std::min(_sel_from, _sel_to); }
    int selection_to() const { return std::max(_sel_from, _sel_to); }
    std::string selected_text() const;
    void select(int from, int to);
    void select_all();
    void deselect();
    // Inserts at the caret as if typed (limit applied), emitting text_changed when it changed.
    void insert_text_at_caret(const std::string& text);
    int length() const { return int(_cps.size()); }

    const std::shared_ptr<Font>& font() const { return _font; }
    void set_font(std::shared_ptr<Font> font);
    int font_size() const { return _font_size; }
    void set_font_size(int size);
    void set_colors(Color text, Color placeholder, Color caret, Color selection);
    const StyleBox& style(StyleState s) const { return _styles[size_t(s)]; }
    void set_style(StyleState s, const StyleBox& style);

    Vec2 get_minimum_size() const override;

    Signal<const std::string&> text_changed;
    Signal<const std::string&> text_submitted;

  protected:
    void gui_input(const InputEvent& event) override;
    void draw(Canvas& canvas) override;
    void focus_changed(bool focused) override;

  private:
    void _sync_text();
    void _erase_selection();
    bool _edit_delete(bool forward);
    void _move_caret(int to, bool extend);
    float _x_of(int column) const;
    int _column_at(float x) const;
    Rect2 _inner() const;
    void _changed();

    std::string _text;
    std::vector<uint32_t> _cps;
    std::string _placeholder;
    int _max_length = 0;
    bool _editable = true;
    bool _select_all_on_focus = false;
    bool _vk = true;
    KeyboardKind _kind = KeyboardKind::DEFAULT;
    std::string _composing;
    int _composing_cursor = 0;
    int _caret = 0;
    int _sel_from = 0;
    int _sel_to = 0;
    bool _selecting = false;
    uint64_t _focus_frame = UINT64_MAX;
    float _scroll_x = 0.0f;
    std::shared_ptr<Font> _font;
    int _font_size = 17;
    Color _color = Color::hex(0x3B2A1E);
    Color _placeholder_color = Color::hex(0x7A604B);
    Color _caret_color = Color::hex(0x3B2A1E);
    Color _selection_color = Color(0.56f, 0.64f, 0.94f, 0.5f);
    StyleBox _styles[STYLE_COUNT];
};
