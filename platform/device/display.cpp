/*
 * Answers size and scale questions from SDL on each call, so a resize shows at once, with fixed
 * values when there is no window.
 */
#include "platform/device/display.h"

#include <SDL.h>

Vec2 SdlDisplay::window_size() const {
    if (!_window) return {844, 390};
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Rect2 SdlDisplay::safe_area() const {
    // SDL2 reports no unsafe borders on the desktop: the whole window is safe.
    Vec2 s = window_size();
    return Rect2(0, 0, s.x, s.y);
}

float SdlDisplay::scale() const {
    if (!_window) return 1.0f;
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(_window, &w, &h);
    SDL_GL_GetDrawableSize(_window, &dw, &dh);
    if (w <= 0 || dw <= 0) return 1.0f;
    // A drawable 1688 wide in a window 844 wide gives 2; the height isn't consulted.
    return static_cast<float>(dw) / static_cast<float>(w);
}

bool SdlDisplay::has_touchscreen() const {
    return SDL_GetNumTouchDevices() > 0;
}
