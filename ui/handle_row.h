// HandleRow: the title row of a sheet, which draws the grab pill and feeds the swipe.
//
// It catches the pointer and hands each pointer event to its sheet, which
// follows a downward swipe; while `grabber` is on it draws a KRAFT pill 40 x 5
// centred at its top. The sheet's title label and corner control ride on it.
#pragma once

#include <functional>

#include "platform/gui/control.h"

class HandleRow : public Control {
  public:
    HandleRow();

    bool grabber() const { return _grabber; }
    void set_grabber(bool on);
    // Receives every pointer event the row gets, in the row's units.
    std::function<void(const InputEvent&)> on_pointer;

  protected:
    void draw(Canvas& canvas) override;
    void gui_input(const InputEvent& event) override;

  private:
    bool _grabber = true;
};
