/*
 * Forwards these calls to SDL, whose text input state is the only record of whether the keyboard
 * is shown.
 */
#include "platform/keyboard.h"

#include <SDL.h>

bool SdlKeyboard::has_virtual_keyboard() const {
    return SDL_HasScreenKeyboardSupport() == SDL_TRUE;
}

void SdlKeyboard::show() {
    SDL_StartTextInput();
}

void SdlKeyboard::hide() {
    SDL_StopTextInput();
}

bool SdlKeyboard::is_shown() const {
    return SDL_IsTextInputActive() == SDL_TRUE;
}
