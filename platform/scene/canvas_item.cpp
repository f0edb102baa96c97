/*
 * Resolves what an item inherits by walking up its parents, records its drawing on demand, and
 * sorts siblings for traversal. The walks pass through nodes that are not CanvasItems without
 * effect. Nothing resolved is cached, so a changed ancestor shows in the next query, at the cost
 * of one walk per call.
 */
#include "platform/scene/canvas_item.h"

#include <algorithm>

namespace {
// Every recorded draw of any item gets its own number.
uint64_t g_draw_serial = 0;
} // namespace

CanvasItem::CanvasItem(std::string name) : Node(std::move(name)) {}

void CanvasItem::set_visible(bool visible) {
    if (_visible == visible) return;
    _visible = visible;
    on_visibility_changed();
}

bool CanvasItem::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->get_parent()) {
        const CanvasItem* c = dynamic_cast<const CanvasItem*>(n);
        if (c && !c->_visible) return false;
    }
    return true;
}

Color CanvasItem::effective_modulate() const {
    // Self-modulate enters only here, for the item itself; the loop takes just the plain modulate
    // of each ancestor.
    Color m = _modulate * _self_modulate;
    for (const Node* n = get_parent(); n; n = n->get_parent()) {
        if (const CanvasItem* c = dynamic_cast<const CanvasItem*>(n)) m = m * c->_modulate;
    }
    return m;
}

TextureFilter CanvasItem::effective_texture_filter() const {
    for (const Node* n = this; n; n = n->get_parent()) {
        const CanvasItem* c = dynamic_cast<const CanvasItem*>(n);
        if (!c || c->_filter == Filter::INHERIT) continue;
        if (c->_filter == Filter::NEAREST) return TextureFilter::NEAREST;
        if (c->_filter == Filter::LINEAR_MIPMAPS) return TextureFilter::LINEAR_MIPMAPS;
        return TextureFilter::LINEAR;
    }
    return TextureFilter::LINEAR;
}

Transform2D CanvasItem::global_transform() const {
    Transform2D t = get_transform();
    for (const Node* n = get_parent(); n; n = n->get_parent()) {
        // The ancestor goes on the left, so the item's own transform applies to a point first. The
        // call is virtual, which lets a CanvasLayer's inverse cancel everything above it.
        if (const CanvasItem* c = dynamic_cast<const CanvasItem*>(n)) t = c->get_transform() * t;
    }
    return t;
}

const Canvas& CanvasItem::update_canvas() {
    if (_redraw) {
        // Cleared before draw runs, so a queue_redraw made inside draw survives and records again
        // on the next call.
        _redraw = false;
        _version = ++g_draw_serial;
        _canvas.clear();
        draw(_canvas);
        _canvas.reset_transform();
    }
    return _canvas;
}

size_t CanvasItem::push_children_in_order(const Node& parent, bool honour_behind,
                                          std::vector<ChildSlot>& stack) {
    // The caller's stack may already hold slots of outer levels; only the tail from here on is
    // sorted, leaving those in place.
    const size_t start = stack.size();
    const auto& children = parent.children();
    for (size_t i = 0; i < children.size(); ++i) {
        Node* n = children[i].get();
        const CanvasItem* c = dynamic_cast<const CanvasItem*>(n);
        stack.push_back({n, c && honour_behind && c->_show_behind_parent, c ? c->_z_index : 0, i});
    }
    // The index breaks ties, so the order is stable without std::stable_sort's buffer.
    std::sort(stack.begin() + std::ptrdiff_t(start), stack.end(),
              [](const ChildSlot& a, const ChildSlot& b) {
                  // For children with z 0, -1 and 0, the last one behind and honoured, the order
                  // is index 2, 1, 0.
                  if (a.behind != b.behind) return a.behind;
                  return a.z != b.z ? a.z < b.z : a.index < b.index;
              });
    return start;
}
