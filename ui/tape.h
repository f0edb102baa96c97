// UI::Tape: the strip of masking tape stuck across the corner of cards and sheets.
//
// It draws the picture "ui/ruban" fitted and centred (a tall picture cut to
// its band first), or without the picture a torn strip in TAPE with five teeth
// at each end, a highlight and a shade. It is 96 x 24 at least, ignores the
// pointer and is turned by -6 degrees about its centre, re-centred whenever it
// becomes ready or is resized.
#pragma once

#include <vector>

#include "platform/gui/control.h"
#include "ui/ui.h"

class UI::Tape : public Control {
  public:
    static constexpr int TEETH = 5;
    static constexpr float BITE = 5.0f;
    static constexpr Vec2 SIZE = Vec2(96.0f, 24.0f);
    // -6 degrees: the right end higher.
    static constexpr float TILT = -0.10471976f;

    Tape();

    Vec2 get_minimum_size() const override { return SIZE; }
    // The part of the picture drawn: a picture under four heights wide is cut to its band.
    static Rect2 source_of(Vec2 picture);
    // The torn strip drawn without the picture: straight long sides, TEETH teeth per end.
    static void strip_outline(Vec2 size, std::vector<Vec2>& out);

  protected:
    void draw(Canvas& canvas) override;
    void ready() override;
    void size_changed() override;

  private:
    std::vector<Vec2> _outline;
};
