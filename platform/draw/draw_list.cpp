/*
 * Collects triangles into batches while they are recorded, then regroups the batches into fewer
 * draw calls. The setters just change the current state and flag it; the next triangle, through
 * _open_batch, decides whether the last batch goes on or a new one starts. Batches are consecutive
 * ranges of the index buffer, so only the last one can grow. merge leaves the list as it is and
 * writes a reordered copy of the indices, which still refer to the list's own vertices.
 */
#include "platform/draw/draw_list.h"

#include <algorithm>
#include <cstring>

namespace {
uint64_t g_serial = 0;
} // namespace

void DrawList::clear() {
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    _state = DrawState();
    _state_changed = true;
    // Incremented first and shared by the lists, so a cleared list gets a non-zero serial of its
    // own; 0 marks a list that was never cleared.
    _serial = ++g_serial;
}

void DrawList::set_texture(const Texture* texture, TextureFilter filter) {
    const Texture* root = texture ? texture->root() : nullptr;
    // Textures with the same root compare equal here, so switching between them does not end the
    // batch.
    if (root == _state.texture && filter == _state.filter) return;
    _state.texture = root;
    _state.filter = filter;
    _state_changed = true;
}

void DrawList::set_clip(bool on, const Rect2& rect) {
    _state.clip = on;
    // Reset when off, so two unclipped states compare equal whatever rectangle was set before.
    // set_mask does the same with its size and radius.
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
            // The filter is copied with the texture because a plain batch's filter has no effect
            // and must not prevent the match. For example, plain, texture A, plain, A under one
            // clip and mask make a single batch.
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

// Part's indices count from its own first vertex, so each is shifted by the vertices already here:
// with 10 present, its index 2 becomes 12. The current state ends up as that of part's last
// non-empty batch.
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

void DrawList::merge(MergedBatches& out) const {
    out.indices.resize(_indices.size());
    out.batches.clear();
    out.boxes.clear();
    out.group.clear();
    out.range.clear();
    for (const DrawBatch& b : _batches) {
        if (b.count == 0) {
            // An empty batch still gets an entry, so that group[i] keeps matching _batches[i].
            out.group.push_back(UINT32_MAX);
            continue;
        }
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        uint32_t lo = UINT32_MAX, hi = 0;
        const uint32_t* idx = _indices.data() + b.first;
        for (uint32_t k = 0; k < b.count; ++k) {
            lo = std::min(lo, idx[k]);
            hi = std::max(hi, idx[k]);
            const DrawVertex& v = _vertices[idx[k]];
            x0 = std::min(x0, v.x);
            y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x);
            y1 = std::max(y1, v.y);
        }
        // A pixel's margin, so boxes that only touch count as meeting.
        x0 -= 1.0f;
        y0 -= 1.0f;
        x1 += 1.0f;
        y1 += 1.0f;
        // Back through the batches made so far: the first of the same state takes this one,
        // unless one drawn after it meets this one's box (or the box is no number).
        size_t target = SIZE_MAX;
        const bool finite = x0 <= x1 && y0 <= y1;
        for (size_t g = out.batches.size(); finite && g-- > 0;) {
            // The state is tested before the overlap: joining puts the new triangles after those
            // already in that batch, so their order holds even where they share pixels.
            if (out.batches[g].state == b.state) {
                target = g;
                break;
            }
            const float* o = out.boxes.data() + 4 * g;
            // With the margins, x spans 0 to 10 and 12 to 20 become -1 to 11 and 11 to 21, and 11
            // < 11 fails, so they count as meeting. Starting at 13 instead, the second would be
            // clear of the first.
            if (!(x1 < o[0] || o[2] < x0 || y1 < o[1] || o[3] < y0)) break;
        }
        if (target == SIZE_MAX) {
            target = out.batches.size();
            out.batches.push_back({b.state, 0, 0});
            out.boxes.insert(out.boxes.end(), {x0, y0, x1, y1});
            out.range.insert(out.range.end(), {lo, hi});
        } else {
            // The vertex range and the box must cover the joined batch too: the renderer passes
            // the range to GL as a promise, and later batches are tested against the box.
            out.range[2 * target] = std::min(out.range[2 * target], lo);
            out.range[2 * target + 1] = std::max(out.range[2 * target + 1], hi);
            float* o = out.boxes.data() + 4 * target;
            o[0] = std::min(o[0], x0);
            o[1] = std::min(o[1], y0);
            o[2] = std::max(o[2], x1);
            o[3] = std::max(o[3], y1);
        }
        out.batches[target].count += b.count;
        out.group.push_back(uint32_t(target));
    }
    // Each batch's indices start where the previous batch's end; list batches are copied in
    // their order, each to its batch's cursor.
    const size_t cursors = out.group.size();
    // For batches A (6 indices), B (3), A (3) where the last joins the first, group starts 0, 1,
    // 0. The merged batches begin at 0 and 9, A's cursor goes 0, 6, 9 and B's goes 9, 12.
    uint32_t at = 0;
    for (DrawBatch& m : out.batches) {
        m.first = at;
        out.group.push_back(at);
        at += m.count;
    }
    out.indices.resize(at);
    for (size_t i = 0; i < _batches.size(); ++i) {
        const uint32_t g = out.group[i];
        if (g == UINT32_MAX) continue;
        const DrawBatch& b = _batches[i];
        uint32_t& cursor = out.group[cursors + g];
        std::memcpy(out.indices.data() + cursor, _indices.data() + b.first,
                    b.count * sizeof(uint32_t));
        cursor += b.count;
    }
}
