// UI::Switch: the on/off track and knob of a settings row.
//
// A 52 x 32 track, GREEN when on and PANEL2 when off, with a white knob that
// jumps between its two ends (there is no animation). The switch ignores the
// pointer: the row around it (`switch_row` of UI) takes the taps and sets it.
#pragma once

#include "platform/gui/control.h"
#include "ui/ui.h"

class UI::Switch : public Control {
  public:
    static constexpr Vec2 SIZE = Vec2(52.0f, 32.0f);
    static constexpr float KNOB_R = 12.0f;

    Switch();

    bool on() const { return _on; }
    void set_on(bool v);

    Vec2 get_minimum_size() const override { return SIZE; }

  protected:
    void draw(Canvas& canvas) override;

  private:
    bool _on = false;
};
