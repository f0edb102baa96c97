/*
 * Maps the keyboard calls straight onto SDL's text input and keeps no flag of its own, so is_shown
 * reports SDL's state.
 */
#include "platform/device/keyboard.h"

#include <SDL.h>

bool SdlKeyboard::has_virtual_keyboard() const {
    return SDL_HasScreenKeyboardSupport() == SDL_TRUE;
}

void SdlKeyboard::show(const KeyboardRequest& request) {
    // Without a known field, the input area set by an earlier call stays.
    if (request.rect.has_area()) {
        SDL_Rect r{int(request.rect.position.x), int(request.rect.position.y),
                   int(request.rect.size.x), int(request.rect.size.y)};
        SDL_SetTextInputRect(&r);
    }
    SDL_StartTextInput();
}

void SdlKeyboard::hide() {
    SDL_StopTextInput();
}

bool SdlKeyboard::is_shown() const {
    return SDL_IsTextInputActive() == SDL_TRUE;
}
