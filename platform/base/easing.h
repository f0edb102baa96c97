// Easing: the transition curves of tweens, each in, out and in-out.
//
// ease(trans, kind, t) maps progress t in [0, 1] to the curve's value, 0 at the
// start and 1 at the end (back overshoots with 1.70158, bounce stays within).
// LINEAR ignores the kind.
#pragma once

enum class Trans { LINEAR, SINE, QUAD, CUBIC, BACK, BOUNCE };
enum class Ease { IN, OUT, IN_OUT };

class Easing {
  public:
    static constexpr double BACK_OVERSHOOT = 1.70158;

    static double ease(Trans trans, Ease kind, double t);
    // The in-curve of each transition; out and in-out are made from it.
    static double in(Trans trans, double t);
};
