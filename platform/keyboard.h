// Keyboard: the on-screen keyboard a text field shows and hides.
//
// SdlKeyboard starts and stops SDL's text input (which shows the keyboard where
// the system has one); FakeKeyboard records what was asked and has a settable height.
#pragma once

class Keyboard {
  public:
    virtual ~Keyboard() = default;
    // Whether the device has an on-screen keyboard.
    virtual bool has_virtual_keyboard() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool is_shown() const = 0;
    // Height of the shown keyboard in window pixels (0 when hidden or absent).
    virtual float height() const = 0;
};

class SdlKeyboard : public Keyboard {
  public:
    bool has_virtual_keyboard() const override;
    void show() override;
    void hide() override;
    bool is_shown() const override;
    float height() const override { return 0.0f; }
};

class FakeKeyboard : public Keyboard {
  public:
    bool has_virtual_keyboard() const override { return _has; }
    void show() override {
        _shown = true;
        show_count++;
    }
    void hide() override { _shown = false; }
    bool is_shown() const override { return _shown; }
    float height() const override { return _shown ? _height : 0.0f; }

    void set_virtual_keyboard(bool has) { _has = has; }
    void set_height(float h) { _height = h; }
    int show_count = 0;

  private:
    bool _has = false;
    bool _shown = false;
    float _height = 0.0f;
};
