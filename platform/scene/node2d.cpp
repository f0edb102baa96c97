/*
 * Builds a node's local transform as two scaled axes and an origin.
 */
#include "platform/scene/node2d.h"

#include <cmath>

Transform2D Node2D::get_transform() const {
    const float c = std::cos(_rotation), s = std::sin(_rotation);
    const float cs = std::cos(_rotation + _skew), ss = std::sin(_rotation + _skew);
    // With no rotation or skew, the axes are (scale.x, 0) and (0, scale.y).
    return Transform2D(Vec2(c, s) * _scale.x, Vec2(-ss, cs) * _scale.y, _position);
}
