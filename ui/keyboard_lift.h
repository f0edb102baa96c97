// KeyboardLift: keeps a sheet's panel above the on-screen keyboard.
//
// It lives in the sheet's body (so the next clear_body ends it) and checks every
// frame: while the keyboard is shown, the panel is raised at once so that its
// bottom clears the keyboard (never above 8 units from the top); when the
// keyboard goes, a lifted panel returns to the sheet's rest position. It only
// ever raises the panel, and leaves a closing sheet alone. It has no size and
// ignores the pointer.
#pragma once

#include "platform/base/weak.h"
#include "platform/gui/control.h"

class Sheet;

class KeyboardLift : public Control {
  public:
    KeyboardLift();

    // The sheet whose panel moves; set before the lift is added.
    Weak<Sheet> sheet;
    bool lifted() const { return _lifted; }
    // The keyboard's height in viewport units: its pixels scaled by the viewport's height
    // over the window's; 0 without a shown keyboard or a window height.
    static float keyboard_units(float keyboard_px, float viewport_h, float window_h);

  protected:
    void enter_tree() override;
    void process(double delta) override;

  private:
    bool _lifted = false;
};
