// CanvasLayer: a numbered layer drawn above the screens.
//
// Its children are drawn, and take the pointer, above everything of a lower
// layer (the screens are layer 0; the game uses 90 and 95), in the viewport's
// units whatever the transform of the node that holds the layer. Controls
// directly under it anchor to the viewport.
#pragma once

#include "platform/scene/canvas_item.h"

class CanvasLayer : public CanvasItem {
  public:
    // z index per layer: far above any z a screen uses.
    static constexpr int LAYER_Z = 1000;

    explicit CanvasLayer(int layer = 1, std::string name = "");

    int layer() const { return _layer; }
    void set_layer(int layer);
    // Undoes the transform of the ancestors: the layer starts at the viewport's origin.
    Transform2D get_transform() const override;

  private:
    int _layer;
};
