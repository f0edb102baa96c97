// Node2D: a canvas item placed freely by position, rotation, scale and skew.
//
// Its local transform scales first, then skews the y axis by `skew` radians,
// then rotates, then moves to `position`. Figures, board pieces and
// decorations that are not laid out by containers are Node2Ds.
#pragma once

#include "platform/scene/canvas_item.h"

class Node2D : public CanvasItem {
  public:
    explicit Node2D(std::string name = "") : CanvasItem(std::move(name)) {}

    Vec2 position() const { return _position; }
    void set_position(Vec2 p) { _position = p; }
    float rotation() const { return _rotation; }
    void set_rotation(float radians) { _rotation = radians; }
    Vec2 scale() const { return _scale; }
    void set_scale(Vec2 s) { _scale = s; }
    float skew() const { return _skew; }
    void set_skew(float radians) { _skew = radians; }

    Transform2D get_transform() const override;
    Vec2 global_position() const { return global_transform().origin; }
    // A point of the canvas in this node's local coordinates.
    Vec2 to_local(Vec2 global_point) const {
        return global_transform().inverse().xform(global_point);
    }

  private:
    Vec2 _position;
    float _rotation = 0.0f;
    Vec2 _scale{1.0f, 1.0f};
    float _skew = 0.0f;
};
