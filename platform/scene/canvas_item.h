// CanvasItem: a node that draws, the base of Node2D and of the controls.
//
// An item has a visibility, a modulate colour multiplied into its children, a
// self-modulate for itself alone, a z index, a texture filter (inherited when
// INHERIT), and a local transform; its global transform composes those of its
// CanvasItem ancestors. What `draw` records on the canvas is kept (retained)
// until `queue_redraw`, and tests read it through `canvas()`.
//
// Drawing order: an item draws its own commands, then its children, each child
// with its whole subtree; the z index orders siblings within their parent (lower
// first, tree order among equals). A child with `show_behind_parent` is drawn in
// the parent's slot before the parent's own commands. A `z_as_relative` item
// leaves that nesting: it is placed in the whole frame by the sum of its z index
// and its ancestors' (a CanvasLayer is one), its subtree with it. Input takes the
// same order except that behind-parent children keep their tree order (a child
// drawn behind takes the pointer above its parent). The scene renderer reuses
// the triangles of an item whose commands and placement did not change.
#pragma once

#include <vector>

#include "platform/base/color.h"
#include "platform/base/transform2d.h"
#include "platform/draw/canvas.h"
#include "platform/draw/draw_list.h"
#include "platform/image/texture.h"
#include "platform/scene/node.h"

class CanvasItem : public Node {
  public:
    enum class Filter { INHERIT, NEAREST, LINEAR, LINEAR_MIPMAPS };

    explicit CanvasItem(std::string name = "");

    bool is_visible() const { return _visible; }
    void set_visible(bool visible);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible with every CanvasItem ancestor visible.
    bool is_visible_in_tree() const;

    Color modulate() const { return _modulate; }
    void set_modulate(Color c) { _modulate = c; }
    Color self_modulate() const { return _self_modulate; }
    void set_self_modulate(Color c) { _self_modulate = c; }
    // The modulate of this item and its ancestors multiplied, self-modulate included.
    Color effective_modulate() const;

    int z_index() const { return _z_index; }
    void set_z_index(int z) { _z_index = z; }
    // Placed in the whole frame by the summed z index instead of among its siblings.
    bool is_z_relative() const { return _z_as_relative; }
    void set_z_as_relative(bool on) { _z_as_relative = on; }
    // Drawn before the parent's own commands, in the parent's slot.
    bool is_show_behind_parent() const { return _show_behind_parent; }
    void set_show_behind_parent(bool on) { _show_behind_parent = on; }

    // A child's place among its siblings: behind the parent first (when honoured),
    // then by z index, then by tree order. Plain nodes count as z 0, in front.
    struct ChildSlot {
        Node* node;
        bool behind;
        int z;
        size_t index;
    };
    // Appends the children of `parent` to `stack` in their order and returns where
    // they start; the caller walks [start, size) by index and resizes back to start.
    // Allocates only while `stack` grows past its capacity.
    static size_t push_children_in_order(const Node& parent, bool honour_behind,
                                         std::vector<ChildSlot>& stack);

    Filter texture_filter() const { return _filter; }
    void set_texture_filter(Filter f) { _filter = f; }
    // The filter after INHERIT is resolved (linear at the top).
    TextureFilter effective_texture_filter() const;

    // The local transform (to the parent's coordinates).
    virtual Transform2D get_transform() const { return _transform; }
    void set_transform(const Transform2D& t) { _transform = t; }
    // Local coordinates to the canvas's (the design units of the viewport).
    Transform2D global_transform() const;

    // Asks for `draw` again before the next frame is drawn.
    void queue_redraw() { _redraw = true; }
    bool redraw_queued() const { return _redraw; }
    // Records `draw` if a redraw was asked, and returns the recorded canvas.
    const Canvas& update_canvas();
    // The recorded commands of the last `draw`.
    const Canvas& canvas() const { return _canvas; }

    // When true, this item's children (not the item) are cut to `rect` (local units).
    virtual bool clip_children(Rect2& rect) const {
        (void)rect;
        return false;
    }

  protected:
    virtual void draw(Canvas& canvas) { (void)canvas; }
    // Called when set_visible changes the visibility.
    virtual void on_visibility_changed() {}

  private:
    friend class SceneRenderer;

    // The triangles of the last frame and what they were cut under: reused while
    // neither the commands nor the placement changed.
    struct Tessellated {
        DrawList list;
        uint64_t version = 0;
        Transform2D global;
        Color modulate;
        TextureFilter filter = TextureFilter::LINEAR;
        bool clip = false;
        Rect2 clip_rect;
        bool valid = false;
    };

    bool _visible = true;
    bool _redraw = true;
    Color _modulate = Color::white();
    Color _self_modulate = Color::white();
    int _z_index = 0;
    bool _z_as_relative = false;
    bool _show_behind_parent = false;
    Filter _filter = Filter::INHERIT;
    Transform2D _transform;
    Canvas _canvas;
    uint64_t _version = 0; // counts the recorded draws
    Tessellated _tessellated;
};
