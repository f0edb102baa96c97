// SceneRenderer: draws the canvas items of a scene tree every frame.
//
// Each frame it walks the tree from the root, records the `draw` of every item
// that asked for a redraw, and tessellates the visible items (in the drawing
// order CanvasItem describes; a plain Node between items starts a fresh
// transform) into one
// DrawList under the viewport's units-to-pixels scale, which the Renderer
// draws in a few batched calls. `install` hooks it into the App: the GL context
// on the app's window at start, drawing in the frame's draw phase, the buffer
// swap in its present phase, and the --screenshot PNG.
#pragma once

#include <memory>
#include <vector>

#include "platform/draw/draw_list.h"
#include "platform/draw/renderer.h"
#include "platform/draw/tessellator.h"
#include "platform/image/gpu_context.h"
#include "platform/scene/canvas_item.h"

class App;
class SceneTree;

class SceneRenderer {
  public:
    static void install(App& app);
    // Records the draws of the visible items under root that asked for a redraw
    // (what a frame does before tessellating; tests without GL read the canvases).
    static void record(Node* root);

    // Triangles of every visible item under `root`; `view` maps units to target pixels.
    void build(Node* root, const Transform2D& view, DrawList& out);
    // The frame's triangles: those of the last frame when no item changed at all.
    const DrawList& frame(Node* root, const Transform2D& view);
    // Draws the tree into the current target of `renderer` (begun by the caller).
    void draw(SceneTree& tree, Renderer& renderer, int width_px, int height_px);
    // Draws the tree into an offscreen picture of the given pixel size (tests, baking).
    Image render_to_image(SceneTree& tree, Renderer& renderer, int width_px, int height_px);
    // A node and the visible items under it drawn into a texture of size x scale pixels,
    // the node's own origin at the top left (its place in the tree does not count);
    // nullptr without GL (see BakedTexture). May run while a frame is drawn.
    static std::shared_ptr<Texture> bake(Node* node, Vec2 size, float scale = 1.0f);

    void set_clear_color(Color c) { _clear = c; }
    Color clear_color() const { return _clear; }
    int draw_calls() const { return _draw_calls; }
    // Items whose triangles the last build had to make again (the others were reused).
    int retessellated() const { return _retessellated; }
    const DrawList& last_list() const { return _list; }

  private:
    struct Item {
        CanvasItem* item;
        Transform2D global;
        Color modulate;
        TextureFilter filter;
        bool clip;
        Rect2 clip_rect;
        int z; // the frame z: that of the nearest z-relative ancestor (or self), else 0
        size_t order;
    };
    // Collects and re-tessellates what changed; true when the frame equals the last one.
    bool _gather(Node* root, const Transform2D& view);
    void _emit(DrawList& out) const;
    void _collect(Node* n, const Transform2D& parent, Color modulate, int z, int frame_z, bool clip,
                  Rect2 clip_rect);

    Tessellator _tess;
    DrawList _list;
    std::vector<Item> _items;
    std::vector<CanvasItem::ChildSlot> _slots; // children in drawing order, as a stack
    std::vector<uint64_t> _last;               // draw versions of the last frame's items, in order
    bool _frame_valid = false;
    Color _clear = Color::black();
    int _draw_calls = 0;
    int _retessellated = 0;
};
