#include "platform/scene/canvas_layer.h"

CanvasLayer::CanvasLayer(int layer, std::string name) : CanvasItem(std::move(name)), _layer(layer) {
    set_z_index(layer * LAYER_Z);
    // Above the screens in the whole frame, not only among its siblings.
    set_z_as_relative(true);
}

void CanvasLayer::set_layer(int layer) {
    _layer = layer;
    set_z_index(layer * LAYER_Z);
}

Transform2D CanvasLayer::get_transform() const {
    for (const Node* n = get_parent(); n; n = n->get_parent())
        if (const CanvasItem* c = dynamic_cast<const CanvasItem*>(n))
            return c->global_transform().inverse();
    return Transform2D();
}
