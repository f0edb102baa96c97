// CanvasItem: a node that draws, the base of Node2D and of the controls.
//
// An item has a visibility, a modulate colour multiplied into its children, a
// self-modulate for itself alone, a z index (relative to its parent), a texture
// filter (inherited when INHERIT), and a local transform; its global transform
// composes those of its CanvasItem ancestors. What `draw` records on the
// canvas is kept (retained) until `queue_redraw`, and tests read it through
// `canvas()`. The scene renderer walks the tree each frame and draws the
// visible items in tree order, then by z index; an item whose commands and
// placement did not change reuses the triangles of the last frame.
#pragma once

#include "platform/draw/canvas.h"
#include "platform/base/color.h"
#include "platform/draw/draw_list.h"
#include "platform/scene/node.h"
#include "platform/image/texture.h"
#include "platform/base/transform2d.h"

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
    Filter _filter = Filter::INHERIT;
    Transform2D _transform;
    Canvas _canvas;
    uint64_t _version = 0; // counts the recorded draws
    Tessellated _tessellated;
};
