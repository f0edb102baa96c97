// Display: the window's size, safe area and pixel scale, and whether anything is shown.
//
// SdlDisplay reads the application window; FakeDisplay is what tests set.
// Sizes are in window pixels; the viewport turns them into design units.
#pragma once

#include "platform/base/rect2.h"
#include "platform/base/vec2.h"

struct SDL_Window;

class Display {
  public:
    virtual ~Display() = default;
    virtual Vec2 window_size() const = 0;
    // The part of the window clear of notches and system bars, in window pixels.
    virtual Rect2 safe_area() const = 0;
    // Drawable pixels per window pixel (2 on a high-density screen).
    virtual float scale() const = 0;
    virtual bool is_headless() const = 0;
    virtual bool has_touchscreen() const = 0;
};

class SdlDisplay : public Display {
  public:
    SdlDisplay(SDL_Window* window, bool headless) : _window(window), _headless(headless) {}
    Vec2 window_size() const override;
    Rect2 safe_area() const override;
    float scale() const override;
    bool is_headless() const override { return _headless; }
    bool has_touchscreen() const override;

  private:
    SDL_Window* _window;
    bool _headless;
};

// Headless by default; set_headless(false) makes it stand for a device screen (a
// phone in tests: touch, a pixel scale and the insets of a notch).
class FakeDisplay : public Display {
  public:
    explicit FakeDisplay(Vec2 size = {844, 390}) : _size(size), _safe(0, 0, size.x, size.y) {}
    // A landscape phone: 844 x 390 window pixels at scale 2, touch, a notch on the left
    // and the home bar at the bottom, shown on screen.
    static FakeDisplay phone() {
        FakeDisplay d(Vec2(844, 390));
        d.set_headless(false);
        d.set_touchscreen(true);
        d.set_scale(2.0f);
        d.set_insets(47, 0, 47, 21);
        return d;
    }
    Vec2 window_size() const override { return _size; }
    Rect2 safe_area() const override { return _safe; }
    float scale() const override { return _scale; }
    bool is_headless() const override { return _headless; }
    bool has_touchscreen() const override { return _touch; }

    // Resizing also resets the safe area to the whole window.
    void set_window_size(Vec2 size) {
        _size = size;
        _safe = Rect2(0, 0, size.x, size.y);
    }
    void set_safe_area(Rect2 r) { _safe = r; }
    // The safe area as the window less these margins (window pixels, negative ones count as 0).
    void set_insets(float left, float top, float right, float bottom) {
        left = left > 0 ? left : 0, top = top > 0 ? top : 0;
        right = right > 0 ? right : 0, bottom = bottom > 0 ? bottom : 0;
        const float w = _size.x - left - right, h = _size.y - top - bottom;
        _safe = Rect2(left, top, w > 0 ? w : 0, h > 0 ? h : 0);
    }
    void set_headless(bool on) { _headless = on; }
    void set_scale(float s) { _scale = s; }
    void set_touchscreen(bool on) { _touch = on; }

  private:
    Vec2 _size;
    Rect2 _safe;
    float _scale = 1.0f;
    bool _touch = false;
    bool _headless = true;
};
