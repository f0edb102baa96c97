/*
 * Computes tween curves from one set of in-curves. The out form is the in-curve turned half a
 * turn, and the in-out form joins both at half scale, except for back, which has its own formula.
 */
#include "platform/base/easing.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double PI = 3.14159265358979323846;

double bounce_out(double t) {
    constexpr double N = 7.5625;
    constexpr double D = 2.75;
    // Four parabolas of equal steepness. D squared equals N, so the first arc reaches exactly 1 at
    // t = 1/D, where the next begins.
    if (t < 1.0 / D) return N * t * t;
    if (t < 2.0 / D) {
        t -= 1.5 / D;
        return N * t * t + 0.75;
    }
    if (t < 2.5 / D) {
        t -= 2.25 / D;
        return N * t * t + 0.9375;
    }
    t -= 2.625 / D;
    return N * t * t + 0.984375;
}
} // namespace

double Easing::in(Trans trans, double t) {
    switch (trans) {
    case Trans::LINEAR:
        return t;
    case Trans::SINE:
        return 1.0 - std::cos(t * PI / 2.0);
    case Trans::QUAD:
        return t * t;
    case Trans::CUBIC:
        return t * t * t;
    case Trans::BACK:
        // Dips below zero first: about -0.088 at t = 0.5.
        return (BACK_OVERSHOOT + 1.0) * t * t * t - BACK_OVERSHOOT * t * t;
    case Trans::BOUNCE:
        return 1.0 - bounce_out(1.0 - t);
    }
    return t;
}

double Easing::ease(Trans trans, Ease kind, double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (trans == Trans::LINEAR) return t;
    switch (kind) {
    case Ease::IN:
        return in(trans, t);
    case Ease::OUT:
        // QUAD at 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
        return 1.0 - in(trans, 1.0 - t);
    case Ease::IN_OUT:
        if (trans == Trans::BACK) {
            // The in-out back curve uses a wider overshoot so each half overshoots like the others.
            const double c = BACK_OVERSHOOT * 1.525;
            if (t < 0.5) return (2 * t) * (2 * t) * ((c + 1) * 2 * t - c) / 2;
            double u = 2 * t - 2;
            return (u * u * ((c + 1) * u + c) + 2) / 2;
        }
        // QUAD gives 0.125 at 0.25 and 0.875 at 0.75; the halves meet at 0.5.
        if (t < 0.5) return in(trans, 2.0 * t) / 2.0;
        return 1.0 - in(trans, 2.0 - 2.0 * t) / 2.0;
    }
    return t;
}
