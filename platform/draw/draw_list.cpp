#include "platform/draw/draw_list.h"

namespace {
uint64_t g_serial = 0;
} // namespace

void DrawList::clear() {
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    _state = DrawState();
    _state_changed = true;
    _serial = ++g_serial;
}

void DrawList::set_texture(const Texture* texture, TextureFilter filter) {
    const Texture* root = texture ? texture->root() : nullptr;
    if (root == _state.texture && filter == _state.filter) return;
    _state.texture = root;
    _state.filter = filter;
    _state_changed = true;
}

void DrawList::set_clip(bool on, const Rect2& rect) {
    _state.clip = on;
    _state.clip_rect = on ? rect : Rect2();
    _state_changed = true;
}

void DrawList::set_mask(bool on, Vec2 size, float radius) {
    _state.mask = on;
    _state.mask_size = on ? size : Vec2();
    _state.mask_radius = on ? radius : 0.0f;
    _state_changed = true;
}

void DrawList::_open_batch() {
    _state_changed = false;
    // Plain-colour triangles (u < 0, see UNTEXTURED) join any batch whose clip
    // and mask match, whatever its texture, so shapes and text share draw calls.
    bool same = false;
    if (!_batches.empty()) {
        DrawState& last = _batches.back().state;
        if (_state.texture == nullptr) {
            same = last.clip == _state.clip && last.clip_rect == _state.clip_rect &&
                   last.mask == _state.mask && last.mask_size == _state.mask_size &&
                   last.mask_radius == _state.mask_radius;
        } else if (last.texture == nullptr) {
            // A plain batch takes the first texture drawn after it.
            DrawState probe = last;
            probe.texture = _state.texture;
            probe.filter = _state.filter;
            if (probe == _state) {
                last = probe;
                same = true;
            }
        } else {
            same = last == _state;
        }
    }
    if (!same) _batches.push_back({_state, uint32_t(_indices.size()), 0});
}

void DrawList::triangle(uint32_t a, uint32_t b, uint32_t c) {
    if (_state_changed || _batches.empty()) _open_batch();
    _indices.insert(_indices.end(), {a, b, c});
    _batches.back().count += 3;
}

void DrawList::append(const DrawList& part) {
    const uint32_t base = uint32_t(_vertices.size());
    _vertices.insert(_vertices.end(), part._vertices.begin(), part._vertices.end());
    for (const DrawBatch& b : part._batches) {
        if (b.count == 0) continue;
        _state = b.state;
        _open_batch();
        const uint32_t* from = part._indices.data() + b.first;
        for (uint32_t k = 0; k < b.count; ++k) _indices.push_back(from[k] + base);
        _batches.back().count += b.count;
    }
    _state_changed = true;
}
