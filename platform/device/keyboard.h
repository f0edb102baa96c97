// Keyboard: the on-screen keyboard a text field shows and hides.
//
// A field that shows the keyboard tells it its text, its rectangle in window
// pixels, its length limit and its selection (the caret where both ends meet).
// SdlKeyboard starts and stops SDL's text input (which shows the keyboard where
// the system has one) and places the input area at the field; FakeKeyboard
// records what was asked and has a settable height.
#pragma once

#include <string>

#include "platform/base/rect2.h"

// The keys an on-screen keyboard offers first.
enum class KeyboardKind { DEFAULT, NUMBER, EMAIL };

// What a text field hands the on-screen keyboard when it shows it.
struct KeyboardRequest {
    KeyboardKind kind = KeyboardKind::DEFAULT;
    std::string text;
    // The field in window pixels (empty when unknown).
    Rect2 rect;
    // Most code points the field takes; 0 for no limit.
    int max_length = 0;
    // Selection in code points; the caret when both are equal.
    int selection_from = 0;
    int selection_to = 0;
};

class Keyboard {
  public:
    virtual ~Keyboard() = default;
    // Whether the device has an on-screen keyboard.
    virtual bool has_virtual_keyboard() const = 0;
    virtual void show(const KeyboardRequest& request) = 0;
    void show() { show(KeyboardRequest()); }
    virtual void hide() = 0;
    virtual bool is_shown() const = 0;
    // Height of the shown keyboard in window pixels (0 when hidden or absent).
    virtual float height() const = 0;
};

class SdlKeyboard : public Keyboard {
  public:
    using Keyboard::show;
    bool has_virtual_keyboard() const override;
    void show(const KeyboardRequest& request) override;
    void hide() override;
    bool is_shown() const override;
    float height() const override { return 0.0f; }
};

class FakeKeyboard : public Keyboard {
  public:
    using Keyboard::show;
    bool has_virtual_keyboard() const override { return _has; }
    void show(const KeyboardRequest& request) override {
        _shown = true;
        show_count++;
        last_request = request;
    }
    void hide() override { _shown = false; }
    bool is_shown() const override { return _shown; }
    float height() const override { return _shown ? _height : 0.0f; }

    void set_virtual_keyboard(bool has) { _has = has; }
    void set_height(float h) { _height = h; }
    int show_count = 0;
    KeyboardRequest last_request;

  private:
    bool _has = false;
    bool _shown = false;
    float _height = 0.0f;
};
