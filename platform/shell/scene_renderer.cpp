/*
 * Turns the visible canvas items of a scene tree into one draw list and feeds it to the GL
 * renderer. A recursive walk flattens the tree into a list of items with their final transform,
 * colour and clip, which is then sorted by z. The triangles are cached on the items themselves,
 * not in the renderer, and are remade only when the item's drawing or one of those inputs changes.
 * The joined list is kept between frames and rebuilt only when some item, or their order, differs.
 * At start-up the whole is hooked into the app's draw, present, screenshot and shutdown steps,
 * which share one state object.
 */
#include "platform/shell/scene_renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "platform/draw/baked_texture.h"
#include "platform/draw/render_target.h"
#include "platform/scene/scene_tree.h"
#include "platform/shell/app.h"

void SceneRenderer::_collect(Node* n, const Transform2D& parent, Color modulate, int z, int frame_z,
                             bool clip, Rect2 clip_rect) {
    // The walk also passes through nodes that are no canvas items: those add nothing themselves,
    // but their children are still visited.
    CanvasItem* ci = dynamic_cast<CanvasItem*>(n);
    Transform2D global = parent;
    bool own = false;
    Color own_modulate;
    // The item's own drawing keeps the clip it inherited; a clip it sets below applies to its
    // children only.
    const bool own_clip = clip;
    const Rect2 own_clip_rect = clip_rect;
    if (ci) {
        // Hiding an item hides its whole subtree. Returning here is fine for the slot stack, as
        // nothing has been pushed yet.
        if (!ci->is_visible()) return;
        global = parent * ci->get_transform();
        // z sums up along the path, but frame_z takes the sum only at z-relative items. With z
        // indices 2 (relative), 3 (not relative) and 1 (relative) down a path, the frame z values
        // are 2, 2 and 6.
        z += ci->z_index();
        if (ci->is_z_relative()) frame_z = z;
        // The canvas must be brought up to date before it is tested for being empty.
        ci->update_canvas();
        own = !ci->canvas().empty();
        // self_modulate tints this item alone, while modulate is also handed down to the children.
        own_modulate = modulate * ci->modulate() * ci->self_modulate();
        modulate = modulate * ci->modulate();
        Rect2 local;
        if (ci->clip_children(local)) {
            // Children are cut to the item's rectangle, as target pixels.
            const Rect2 r = global.xform_pixel_bounds(local);
            clip_rect = clip ? clip_rect.intersection(r) : r;
            clip = true;
        }
    }
    // Adds this item at most once: clearing `own` turns later calls into no-ops. An item with an
    // empty canvas is never added, though its children are.
    auto emit_own = [&]() {
        if (!own) return;
        own = false;
        _items.push_back({ci, global, own_modulate, ci->effective_texture_filter(), own_clip,
                          own_clip_rect, frame_z, _items.size()});
    };
    // A plain node between items breaks the transform chain, as it has none.
    const Transform2D& child_parent = ci ? global : parent;
    // The children's slots go on top of those of the callers still running; [first, last) is this
    // call's share.
    const size_t first = CanvasItem::push_children_in_order(*n, true, _slots);
    const size_t last = _slots.size();
    for (size_t i = first; i < last; ++i) {
        // Copied: the deeper calls grow the stack.
        const CanvasItem::ChildSlot slot = _slots[i];
        // The item itself goes in just before the first child that is not behind it, so children
        // behind it are painted earlier.
        if (!slot.behind) emit_own();
        _collect(slot.node, child_parent, modulate, z, frame_z, clip, clip_rect);
    }
    // Covers an item without children, or with all of them behind it.
    emit_own();
    // Gives the stack back at the height the caller left it, which its own loop over indices
    // relies on.
    _slots.resize(first);
}

// Like the walk in _collect, it stops at a hidden item, so draws under it stay unrecorded.
void SceneRenderer::record(Node* root) {
    if (!root) return;
    if (CanvasItem* ci = dynamic_cast<CanvasItem*>(root)) {
        if (!ci->is_visible()) return;
        ci->update_canvas();
    }
    for (const auto& child : root->children()) record(child.get());
}

bool SceneRenderer::_gather(Node* root, const Transform2D& view) {
    _items.clear();
    _retessellated = 0;
    if (root) _collect(root, view, Color::white(), 0, 0, false, Rect2());
    // By the frame z of z-relative subtrees, then in the nested order they were
    // gathered in: the order as tie-break keeps it stable without the buffer
    // std::stable_sort allocates.
    std::sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
        return a.z != b.z ? a.z < b.z : a.order < b.order;
    });
    // Starting with the size test also guards the index into _last below: when the sizes differ,
    // the && chain stops before reading it.
    bool unchanged = _items.size() == _last.size();
    for (size_t i = 0; i < _items.size(); ++i) {
        const Item& it = _items[i];
        CanvasItem::Tessellated& t = it.item->_tessellated;
        // Everything the triangles depend on is compared, so a moved parent or a changed tint
        // remakes them even when the item's own drawing is the same.
        const bool same = t.valid && t.version == it.item->_version && t.global == it.global &&
                          t.modulate == it.modulate && t.filter == it.filter && t.clip == it.clip &&
                          t.clip_rect == it.clip_rect;
        if (!same) {
            ++_retessellated;
            t.list.clear();
            _tess.set_modulate(it.modulate);
            _tess.set_filter(it.filter);
            _tess.set_base_clip(it.clip, it.clip_rect);
            _tess.end_canvas(t.list);
            it.item->canvas().render(_tess, it.global, t.list);
            t.version = it.item->_version;
            t.global = it.global;
            t.modulate = it.modulate;
            t.filter = it.filter;
            t.clip = it.clip;
            t.clip_rect = it.clip_rect;
            t.valid = true;
        }
        // Versions are unique across items, so a new item at a freed one's address differs.
        unchanged = unchanged && same && _last[i] == it.item->_version;
    }
    _tess.set_base_clip(false);
    _last.resize(_items.size());
    for (size_t i = 0; i < _items.size(); ++i) _last[i] = _items[i].item->_version;
    return unchanged;
}

void SceneRenderer::_emit(DrawList& out) const {
    // Appending in sorted order makes later items paint over earlier ones.
    for (const Item& it : _items) out.append(it.item->_tessellated.list);
    out.set_clip(false);
    out.set_mask(false);
}

void SceneRenderer::build(Node* root, const Transform2D& view, DrawList& out) {
    _gather(root, view);
    _emit(out);
}

const DrawList& SceneRenderer::frame(Node* root, const Transform2D& view) {
    const bool unchanged = _gather(root, view);
    if (!unchanged || !_frame_valid) {
        _list.clear();
        _emit(_list);
        _frame_valid = true;
    }
    return _list;
}

void SceneRenderer::draw(SceneTree& tree, Renderer& renderer, int width_px, int height_px) {
    const Vec2 window = tree.display().window_size();
    // Units to drawable pixels: the viewport's scale, times drawable pixels per window pixel.
    const float px_per_window = window.x > 0 ? float(width_px) / window.x : 1.0f;
    // One scale serves both axes, taken from the width. A window 844 wide with 1688 drawable
    // pixels gives 2, and with a viewport scale of 1.5 the total is 3.
    const float scale = tree.viewport().scale * px_per_window;
    (void)height_px;
    renderer.draw(frame(tree.root(), Transform2D::scaling(Vec2(scale, scale))));
    _draw_calls = renderer.draw_calls();
}

Image SceneRenderer::render_to_image(SceneTree& tree, Renderer& renderer, int width_px,
                                     int height_px) {
    RenderTarget target;
    // A target that can't be made gives an empty image, before the renderer has been touched.
    if (!target.create(width_px, height_px)) return {};
    renderer.begin_target(target, _clear);
    draw(tree, renderer, width_px, height_px);
    // The pixels are read back while the target is still the current one, hence before end.
    Image out = renderer.screenshot();
    renderer.end();
    return out;
}

std::shared_ptr<Texture> SceneRenderer::bake(Node* node, Vec2 size, float scale) {
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    if (!node || !(scale > 0.0f) || !(size.x > 0.0f) || !(size.y > 0.0f)) return nullptr;
    record(node);
    // The node at the origin: undo its own transform; its ancestors' never enter.
    Transform2D view = Transform2D::scaling(Vec2(scale, scale));
    // The walk multiplies the node's transform back in, so view * transform leaves just the scale
    // for the node itself.
    if (auto* ci = dynamic_cast<CanvasItem*>(node)) view = view * ci->get_transform().inverse();
    // A separate renderer keeps the caller's item list and frame list untouched. The items' cached
    // triangles are overwritten though, so the next normal frame makes them again where the
    // transform differs.
    SceneRenderer baker;
    DrawList list;
    baker.build(node, view, list);
    // The small subtraction keeps rounding noise from adding a pixel: 100.0001 gives 100, while
    // 100.5 still gives 101.
    return BakedTexture::from_list(list, int(std::ceil(size.x * scale - 1e-3f)),
                                   int(std::ceil(size.y * scale - 1e-3f)));
}

namespace {

// Owned jointly by the hooks through a shared_ptr. The GL context comes first so that it is
// destroyed after the renderer that uses it.
struct Installed {
    GpuContext gpu;
    Renderer renderer;
    SceneRenderer scene;
    int width = 0;
    int height = 0;
};

} // namespace

void SceneRenderer::install(App& app) {
    auto state = std::make_shared<Installed>();
    app.add_start_hook([state](App& a) {
        // The order matters: the context can only be made on an OpenGL window, and the renderer
        // can only start once there is a context.
        if (!a.window() || !(SDL_GetWindowFlags(a.window()) & SDL_WINDOW_OPENGL) ||
            !state->gpu.create(a.window()) || !state->renderer.init()) {
            // The shell still runs; nothing is drawn.
            KvLog::warn("SceneRenderer: no GL, nothing will be drawn");
            return true;
        }
        SceneTree& tree = a.tree();
        SDL_Window* window = a.window();
        tree.add_phase_hook(FramePhase::DRAW, [state, &tree, window]() {
            int w = 0, h = 0;
            // Asked anew each frame, so a resize takes effect at once; on high-density screens it
            // is larger than the window size.
            SDL_GL_GetDrawableSize(window, &w, &h);
            state->width = w;
            state->height = h;
            state->renderer.begin(w, h, state->scene.clear_color());
            state->scene.draw(tree, state->renderer, w, h);
        });
        tree.add_phase_hook(FramePhase::PRESENT, [state]() { state->gpu.swap(); });
        a.set_screenshot_hook([state](const std::string& path) {
            const Image shot = state->renderer.screenshot();
            // False when nothing could be read back, so no empty file is written.
            return !shot.is_empty() && shot.save_png(path);
        });
        a.add_shutdown_hook([state]() {
            // The renderer lets go of its GL objects while the context still exists.
            state->renderer.shutdown();
            state->gpu.destroy();
        });
        return true;
    });
}
