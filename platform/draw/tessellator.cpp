/*
 * Turns canvas commands into coloured, textured triangles in a DrawList. `command` joins the
 * transforms and maps shapes to output pixels before they reach `fill`, `stroke` or `_ring`, so
 * line widths and feathers there are measured in pixels whatever the scale. Smooth edges are
 * geometry: a rim of vertices at alpha 0 around the solid part. The clip stack and the mask last
 * from one command to the next until `end_canvas` drops them. The point buffers are scratch shared
 * by the methods, so a caller must not hand over a buffer that the callee refills: `stroke`
 * overwrites _pts2 and _pts3, `fill` _tris and, for polygons not known convex, _pts.
 */
#include "platform/draw/tessellator.h"

#include <cmath>

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float EPS = 1e-6f;
// Compared with the cosine of half the turn: a limit of 2 lets a miter stand while that cosine is
// at least 0.5, which means turns up to 120 degrees.
constexpr float MITER_LIMIT = 2.0f;
constexpr float FEATHER_MITER_LIMIT = 4.0f;
constexpr float INNER_MITER_LIMIT = 4.0f;

// Twice the signed area of the triangle abc. The sign tells on which side of the line ab the point
// c lies, and 0 means the three are in line.
float cross3(Vec2 a, Vec2 b, Vec2 c) {
    return (b - a).cross(c - a);
}

// Tests the bounding box alone, so the answer means something just for a p already known to lie on
// the line through a and b.
bool on_segment(Vec2 a, Vec2 b, Vec2 p) {
    return std::min(a.x, b.x) - EPS <= p.x && p.x <= std::max(a.x, b.x) + EPS &&
           std::min(a.y, b.y) - EPS <= p.y && p.y <= std::max(a.y, b.y) + EPS;
}

// True when the segments meet, touching included.
bool segments_meet(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const float o1 = cross3(a, b, c), o2 = cross3(a, b, d), o3 = cross3(c, d, a),
                o4 = cross3(c, d, b);
    // Cross products grow with the square of the lengths, so the tolerance does too: a segment 100
    // long gives 1e-7 * 10000 = 0.001. The floor of 1 keeps it from vanishing for tiny segments.
    const float e = 1e-7f * std::max({1.0f, (b - a).length_squared(), (d - c).length_squared()});
    // A true crossing: the ends of each segment lie strictly on opposite sides of the other. The
    // tests after this one catch an end that touches the other segment, and overlap along one
    // line.
    if (((o1 > e && o2 < -e) || (o1 < -e && o2 > e)) &&
        ((o3 > e && o4 < -e) || (o3 < -e && o4 > e)))
        return true;
    if (std::fabs(o1) <= e && on_segment(a, b, c)) return true;
    if (std::fabs(o2) <= e && on_segment(a, b, d)) return true;
    if (std::fabs(o3) <= e && on_segment(c, d, a)) return true;
    if (std::fabs(o4) <= e && on_segment(c, d, b)) return true;
    return false;
}

// Shoelace sum, kept in double so that large coordinates do not swamp a small area. The corners
// (0,0), (1,0), (1,1) give +0.5; the same corners in reverse give -0.5. With y pointing down,
// positive is clockwise on screen.
float signed_area(const Vec2* p, size_t n) {
    double a = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % n];
        a += double(u.x) * v.y - double(v.x) * u.y;
    }
    return float(a * 0.5);
}

// Compares pairs of edges, so the cost grows with the square of the point count. Touching counts
// as crossing, which also rejects outlines that meet themselves at a point.
bool self_crossing(const Vec2* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % n];
        for (size_t j = i + 1; j < n; ++j) {
            // Neighbouring edges share a vertex and are not tested.
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            if (segments_meet(a, b, p[j], p[(j + 1) % n])) return true;
        }
    }
    return false;
}

// Copies the points without consecutive duplicates (and without a closing copy of the first).
void dedup(const Vec2* in, size_t n, std::vector<Vec2>& out, bool closed) {
    out.clear();
    for (size_t i = 0; i < n; ++i) {
        if (!std::isfinite(in[i].x) || !std::isfinite(in[i].y)) continue;
        // Measured from the last point kept, not the last one read, so a long run of tiny steps
        // still yields a point once it has moved 0.0001 away.
        if (!out.empty() && (out.back() - in[i]).length_squared() < 1e-8f) continue;
        out.push_back(in[i]);
    }
    if (closed) {
        // Loops because several points at the end may sit on the first. One point is left
        // standing, which `stroke` can still draw as a dot.
        while (out.size() > 1 && (out.back() - out.front()).length_squared() < 1e-8f)
            out.pop_back();
    }
}

Color mul(Color a, Color b) {
    return a * b;
}

} // namespace

// Ear clipping: cuts off one convex corner at a time while no other vertex lies in its triangle.
// The result holds index triples into `points`, and is empty when false is returned. For the
// square (0,0), (1,0), (1,1), (0,1) the first ear is 3,0,1 and the rest is 1,2,3.
bool Tessellator::triangulate(const std::vector<Vec2>& points, std::vector<uint32_t>& triangles) {
    triangles.clear();
    const size_t n = points.size();
    if (n < 3) return false;
    for (const Vec2& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    for (size_t i = 0; i < n; ++i) {
        // Repeated neighbours, the closing pair included, are refused and not merged, because the
        // indices must keep matching the caller's points.
        if ((points[i] - points[(i + 1) % n]).length_squared() < 1e-12f) return false;
    }
    const float area = signed_area(points.data(), n);
    if (std::fabs(area) < 1e-6f) return false;
    if (self_crossing(points.data(), n)) return false;

    std::vector<uint32_t> idx(n);
    // Walks the outline in the direction of positive area, reversing it if need be, so that a
    // positive cross product below means a convex corner for either input order.
    for (size_t i = 0; i < n; ++i) idx[i] = uint32_t(area > 0 ? i : n - 1 - i);
    size_t count = n;
    while (count > 3) {
        bool cut = false;
        // Stops at the first cut and starts over with the shorter outline. A round of the outer
        // loop removes one vertex or gives up, so the loop ends.
        for (size_t k = 0; k < count && !cut; ++k) {
            const uint32_t i0 = idx[(k + count - 1) % count], i1 = idx[k],
                           i2 = idx[(k + 1) % count];
            const Vec2 a = points[i0], b = points[i1], c = points[i2];
            const float cr = cross3(a, b, c);
            const float scale = std::max((b - a).length_squared(), (c - b).length_squared());
            // The tolerance is relative to the longer of the two edges, so the same shape is
            // judged alike at different sizes.
            if (std::fabs(cr) <= 1e-7f * scale) {
                // A straight or folded-back vertex adds no area: drop it.
                idx.erase(idx.begin() + long(k));
                --count;
                cut = true;
                break;
            }
            if (cr < 0) continue; // reflex
            bool inside = false;
            for (size_t m = 0; m < count && !inside; ++m) {
                const uint32_t im = idx[m];
                if (im == i0 || im == i1 || im == i2) continue;
                const Vec2 p = points[im];
                // Another index at the very place of a corner would pass the >= tests below and
                // block an ear that is free.
                if (p == a || p == b || p == c) continue;
                // The border counts as inside, so a vertex lying exactly on the ear's edge also
                // holds back the cut.
                inside = cross3(a, b, p) >= 0 && cross3(b, c, p) >= 0 && cross3(c, a, p) >= 0;
            }
            if (inside) continue;
            triangles.push_back(i0);
            triangles.push_back(i1);
            triangles.push_back(i2);
            idx.erase(idx.begin() + long(k));
            --count;
            cut = true;
        }
        // A whole pass found neither an ear nor a flat vertex. The triangles cut so far cover just
        // a part of the shape, so they are thrown away.
        if (!cut) {
            triangles.clear();
            return false;
        }
    }
    // The last three vertices may have ended up in line, as flat ones are dropped; then they add
    // no triangle.
    if (std::fabs(cross3(points[idx[0]], points[idx[1]], points[idx[2]])) > 0.0f) {
        triangles.push_back(idx[0]);
        triangles.push_back(idx[1]);
        triangles.push_back(idx[2]);
    }
    return !triangles.empty();
}

// Also forgets pushed clips. The draw list itself is not told here: the new base reaches it with
// the next push, pop or `end_canvas`.
void Tessellator::set_base_clip(bool on, const Rect2& r) {
    _base_clip = on;
    _base_rect = r;
    _clips.clear();
}

// Common way out for textured vertices, where the canvas modulation is applied to the colour. An
// untextured vertex carries UNTEXTURED in its u coordinate.
uint32_t Tessellator::_v(DrawList& out, Vec2 p, Color c, Vec2 uv, bool textured) {
    const Color m = mul(c, _modulate);
    Vec2 local;
    // p is already in output pixels, while the mask's size and radius are in the units of its own
    // command. The inverse transform brings p back to those units, measured from the corner of the
    // mask's rectangle.
    if (_mask) local = _mask_inverse.xform(p) - _mask_origin;
    return out.vertex(p.x, p.y, m.to_rgba8(), textured ? uv.x : UNTEXTURED, textured ? uv.y : 0.0f,
                      local.x, local.y);
}

// Intersects from scratch at each change, since an intersection cannot be undone on a pop. With no
// base clip the first pushed one is taken as it is; a base spanning 0 to 100 and a push spanning
// 50 to 150 leave 50 to 100.
void Tessellator::_apply_clip(DrawList& out) {
    bool on = _base_clip;
    Rect2 r = _base_rect;
    for (const Rect2& c : _clips) {
        r = on ? r.intersection(c) : c;
        on = true;
    }
    out.set_clip(on, r);
}

// Clips or a mask that a canvas left open would otherwise cut the next one. The base clip stays,
// and `_apply_clip` puts it back in force, so it has to come after the stack is cleared.
void Tessellator::end_canvas(DrawList& out) {
    _clips.clear();
    _mask = false;
    out.set_mask(false);
    _apply_clip(out);
}

// Takes the radius in pixels and grows the count with about its square root. A radius of 10 gives
// a step of acos(0.975) = 0.224 and so 29 points; the chords then stay within about a sixteenth of
// a pixel of the circle.
int Tessellator::_circle_points(float r) const {
    if (r <= 0.5f) return 8;
    const float step = std::acos(std::max(-1.0f, 1.0f - 0.25f / r));
    // For a huge radius the cosine rounds to 1 and the step to 0; the floor of 0.001 keeps the
    // division finite before the count is cut to 256.
    return std::clamp(int(std::ceil(2.0f * PI / std::max(step, 1e-3f))), 8, 256);
}

// Fills the band between two closed outlines. Point i of `a` is joined to point i of `b`, so both
// need n points that start at the same place and run the same way.
void Tessellator::_ring(DrawList& out, const Vec2* a, Color ca, const Vec2* b, Color cb, size_t n) {
    if (n < 2) return;
    const uint32_t base = uint32_t(out.vertices().size());
    const uint32_t pa = _pack(ca), pb = _pack(cb);
    for (size_t i = 0; i < n; ++i) {
        // The outlines are interleaved: a[i] lands at base + 2i and b[i] right after it, which is
        // what the index sums below rely on.
        _vp(out, a[i], pa);
        _vp(out, b[i], pb);
    }
    for (size_t i = 0; i < n; ++i) {
        const uint32_t j = uint32_t((i + 1) % n);
        const uint32_t a0 = base + uint32_t(2 * i), b0 = a0 + 1, a1 = base + 2 * j, b1 = a1 + 1;
        out.triangle(a0, b0, b1);
        out.triangle(a0, b1, a1);
    }
}

// Fills an outline given in output pixels. Shapes known to be convex skip the checks and the ear
// search; others go through `triangulate`, and a refusal is counted in _failed. The outline may
// run either way round.
bool Tessellator::fill(const Vec2* in, size_t n, Color color, const Color* colors, const Vec2* uvs,
                       const Texture* tex, bool aa, bool known_convex, DrawList& out) {
    // Per-point colours and uvs follow their points, so no de-duplication here.
    const float area = n < 3 ? 0.0f : signed_area(in, n);
    // Written as a negated > so that an area of NaN is turned away too. A known convex shape
    // without area, such as a rectangle of width 0, is skipped without being counted as a failure.
    if (!(std::fabs(area) > 1e-6f)) {
        if (!known_convex) ++_failed;
        return false;
    }
    const bool textured = tex && uvs;
    out.set_texture(textured ? tex : nullptr, _filter);
    if (known_convex) {
        _tris.clear();
        // A fan from point 0: four points give 0,1,2 and 0,2,3. This covers the shape correctly
        // just when it is convex.
        for (size_t i = 1; i + 1 < n; ++i) {
            _tris.push_back(0);
            _tris.push_back(uint32_t(i));
            _tris.push_back(uint32_t(i + 1));
        }
    } else {
        _pts.assign(in, in + n);
        if (!triangulate(_pts, _tris)) {
            ++_failed;
            return false;
        }
    }
    auto color_at = [&](size_t i) { return colors ? mul(colors[i], color) : color; };
    auto uv_at = [&](size_t i) { return textured ? uvs[i] : Vec2(UNTEXTURED, 0); };
    // The clear version keeps the fill's colour, so across the feather the alpha alone falls.
    const uint32_t packed = _pack(color), packed_clear = _pack(color.with_alpha(0.0f));
    const uint32_t base = uint32_t(out.vertices().size());
    for (size_t i = 0; i < n; ++i) {
        const Vec2 uv = uv_at(i);
        _vp(out, in[i], colors ? _pack(color_at(i)) : packed, uv.x, uv.y);
    }
    for (size_t t = 0; t + 2 < _tris.size(); t += 3)
        out.triangle(base + _tris[t], base + _tris[t + 1], base + _tris[t + 2]);
    if (!aa) return true;

    // The feather: each outline point pushed out one pixel along its miter, at
    // alpha 0. Repeated points (a corner of radius 0) take their distinct neighbours.
    const float side = area > 0 ? 1.0f : -1.0f;
    const uint32_t outer = uint32_t(out.vertices().size());
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = in[i];
        Vec2 prev = p, next = p;
        // Looks back past copies of p to the first different point, since an edge of length 0 has
        // no direction. The next line does the same going forward.
        for (size_t k = 1; k < n && prev == p; ++k) prev = in[(i + n - k) % n];
        for (size_t k = 1; k < n && next == p; ++k) next = in[(i + k) % n];
        const Vec2 e0 = (p - prev).normalized(), e1 = (next - p).normalized();
        // For a positive area (e.y, -e.x) points out of the shape: the top edge of a box runs
        // along (1, 0) and gives (0, -1), upwards. `side` flips it for outlines that run the other
        // way.
        const Vec2 n0 = Vec2(e0.y, -e0.x) * side, n1 = Vec2(e1.y, -e1.x) * side;
        Vec2 m = (n0 + n1).normalized();
        // The outline folds straight back here and the two normals cancel, so the first one stands
        // in.
        if (m.length_squared() == 0.0f) m = n0;
        const float d = m.dot(n0);
        // d is the cosine of half the turn; dividing by it moves both edges out by a full pixel.
        // At a square corner d = 0.707 and the length is 1.414, a step of one pixel in x and in y.
        // Sharp spikes stop at 4 pixels.
        const float len = d > 1.0f / FEATHER_MITER_LIMIT ? 1.0f / d : FEATHER_MITER_LIMIT;
        const Vec2 uv = uv_at(i);
        _vp(out, p + m * len, colors ? _pack(color_at(i).with_alpha(0.0f)) : packed_clear, uv.x,
            uv.y);
    }
    for (size_t i = 0; i < n; ++i) {
        const uint32_t j = uint32_t((i + 1) % n);
        out.triangle(base + uint32_t(i), outer + uint32_t(i), outer + j);
        out.triangle(base + uint32_t(i), outer + j, base + j);
    }
    return true;
}

// Builds the line as rows of vertices set across it, one or more rows per point, then joins
// neighbouring rows. Points and width are in pixels. `in` must not point into _pts2, which is
// cleared before the points are read.
void Tessellator::stroke(const Vec2* in, size_t n_in, Color color, float width, bool closed,
                         LineJoin join, LineCap cap, bool aa, DrawList& out) {
    dedup(in, n_in, _pts2, closed);
    const size_t n = _pts2.size();
    if (n == 0 || !(width > 0.0f)) return;
    out.set_texture(nullptr, _filter);
    const float hw = width * 0.5f;
    // With all points in one place there is no direction to draw along; a round cap still makes a
    // dot as wide as the line, other caps draw nothing.
    if (n == 1) {
        if (cap == LineCap::ROUND) {
            const int k = _circle_points(hw);
            _pts3.clear();
            for (int i = 0; i < k; ++i)
                _pts3.push_back(_pts2[0] + Vec2::from_angle(2 * PI * i / k) * hw);
            fill(_pts3.data(), _pts3.size(), color, nullptr, nullptr, nullptr, aa, true, out);
        }
        return;
    }
    // Two points cannot enclose anything; closing them would run the stroke back over itself.
    if (closed && n < 3) closed = false;
    const std::vector<Vec2>& p = _pts2;

    // Columns across the stroke: offsets from the centre line and their alpha.
    float offs[4];
    float alph[4];
    int cols = 0;
    if (!aa) {
        offs[0] = -hw, offs[1] = hw;
        alph[0] = alph[1] = 1.0f;
        cols = 2;
    } else if (width > 1.0f) {
        // The fade straddles the true edge. For a width of 5 the line is solid to 2 from the
        // centre and gone at 3, so half the alpha is left at 2.5.
        const float core = hw - 0.5f, outer = hw + 0.5f;
        offs[0] = -outer, offs[1] = -core, offs[2] = core, offs[3] = outer;
        alph[0] = 0, alph[1] = 1, alph[2] = 1, alph[3] = 0;
        cols = 4;
    } else {
        // A hairline: one pixel wide, fainter by its width.
        offs[0] = -1.0f, offs[1] = 0.0f, offs[2] = 1.0f;
        alph[0] = 0, alph[1] = width, alph[2] = 0;
        cols = 3;
    }

    auto dir = [&](size_t a, size_t b) { return (p[b] - p[a]).normalized(); };
    const uint32_t base = uint32_t(out.vertices().size());
    size_t rows = 0;
    uint32_t packed[4];
    for (int c = 0; c < cols; ++c) packed[c] = _pack(color.with_alpha(color.a * alph[c]));
    const uint32_t packed_clear = _pack(color.with_alpha(0.0f));
    // `alpha_k` is a switch and not a factor: above 0 the row takes the column colours, otherwise
    // the whole row is clear. `len` stretches the offsets at a miter.
    auto emit_row = [&](Vec2 at, Vec2 normal, float len, float alpha_k) {
        for (int c = 0; c < cols; ++c) {
            _vp(out, at + normal * (offs[c] * len), alpha_k > 0.0f ? packed[c] : packed_clear);
        }
        ++rows;
    };
    // A butt end gets its smooth edge from one more, clear row a pixel beyond the end point. Round
    // caps bring their own feather.
    const bool feather_ends = aa && !closed && cap == LineCap::BUTT;
    const Vec2 d_first = dir(0, 1), d_last = dir(n - 2, n - 1);
    if (feather_ends) emit_row(p[0] - d_first, Vec2(d_first.y, -d_first.x), 1.0f, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const bool has_prev = i > 0 || closed, has_next = i + 1 < n || closed;
        // The first and last points of an open line touch one segment, so their row stands square
        // to it.
        if (!(has_prev && has_next)) {
            const Vec2 d = i == 0 ? d_first : d_last;
            emit_row(p[i], Vec2(d.y, -d.x), 1.0f, 1.0f);
            continue;
        }
        const Vec2 d0 = dir((i + n - 1) % n, i), d1 = dir(i, (i + 1) % n);
        const Vec2 n0(d0.y, -d0.x), n1(d1.y, -d1.x);
        Vec2 normal = (n0 + n1).normalized();
        if (normal.length_squared() == 0.0f) normal = n0;
        const float d = normal.dot(n0);
        // The signed turn from one segment to the next, from -PI to PI. The sign decides below
        // which side of the line is the inner one.
        const float turn = std::atan2(n0.cross(n1), n0.dot(n1));
        // Nearly straight points (under about 3 degrees) and miters within the limit need a single
        // row, stretched by 1 / d to keep the width: 1.414 at a right angle. A miter join past the
        // limit drops to the bevel below.
        if (std::fabs(turn) < 0.05f || (join == LineJoin::MITER && d >= 1.0f / MITER_LIMIT)) {
            emit_row(p[i], normal, 1.0f / std::max(d, 1e-3f), 1.0f);
        } else {
            // The outer side turns the corner (swept round, or cut by a bevel); the
            // inner side stays on the miter point, so nothing overlaps there.
            const float inner_sign = turn > 0 ? -1.0f : 1.0f;
            // On a hairpin 1 / d grows without bound and would throw the inner point far back
            // along the line, so it stops at 4 times the offset.
            const float inner_len = std::min(1.0f / std::max(d, 1e-3f), INNER_MITER_LIMIT);
            // Rows of one join share their inner points and differ in the outer ones, so the
            // triangles between them fan out around the corner. The centre column of a hairline
            // has offset 0 and stays on the point.
            auto join_row = [&](Vec2 outer_normal) {
                for (int c = 0; c < cols; ++c) {
                    const bool inner = offs[c] * inner_sign > 0.0f;
                    const Vec2 at = inner ? p[i] + normal * (offs[c] * inner_len)
                                          : p[i] + outer_normal * offs[c];
                    _vp(out, at, packed[c]);
                }
                ++rows;
            };
            if (join == LineJoin::ROUND) {
                // One step per 22.5 degrees or less: a right angle takes 4 steps and so 5 rows.
                // The first and last rows lie on the normals of the two segments.
                const int k = std::clamp(int(std::ceil(std::fabs(turn) / (PI / 8))), 1, 16);
                for (int j = 0; j <= k; ++j) join_row(n0.rotated(turn * float(j) / float(k)));
            } else {
                // A bevel is two rows, one per segment; the triangles between them cut the corner
                // flat.
                join_row(n0);
                join_row(n1);
            }
        }
    }
    if (feather_ends) emit_row(p[n - 1] + d_last, Vec2(d_last.y, -d_last.x), 1.0f, 0.0f);
    // A closed line also joins its last row to the first, through the % rows below; an open one
    // has one band fewer than rows.
    const size_t segs = closed ? rows : rows - 1;
    for (size_t r = 0; r < segs; ++r) {
        const uint32_t r0 = base + uint32_t(r * cols),
                       r1 = base + uint32_t(((r + 1) % rows) * cols);
        for (int c = 0; c + 1 < cols; ++c) {
            out.triangle(r0 + c, r1 + c, r1 + c + 1);
            out.triangle(r0 + c, r1 + c + 1, r0 + c + 1);
        }
    }

    // A round cap: half a disc beyond the end whose edge starts and ends on the
    // stroke's own edge vertices, so it joins the stroke without a seam.
    auto round_cap = [&](Vec2 at, Vec2 normal, Vec2 outward) {
        // The dirs run over half a turn from one side of the line to the other, so half the points
        // of a full circle are enough.
        const int k = std::max(4, _circle_points(hw) / 2);
        // Picks the way round that passes through `outward`; the other way would lay the half disc
        // over the line itself.
        const float sweep = normal.cross(outward) > 0 ? PI : -PI;
        // The same core and outer distances as the columns of the stroke; they have to change
        // together or the cap no longer meets the line's edge.
        const float core = aa ? (width > 1.0f ? hw - 0.5f : 0.0f) : hw;
        const float outer = aa ? (width > 1.0f ? hw + 0.5f : 1.0f) : hw;
        // The column at cols / 2 is a solid one in all three layouts: index 1 of 2, 2 of 4, or the
        // centre of 3, where a hairline keeps its reduced alpha.
        const uint32_t full = packed[cols / 2];
        const uint32_t center = _vp(out, at, full);
        uint32_t prev_core = 0, prev_outer = 0;
        for (int j = 0; j <= k; ++j) {
            const Vec2 dirj = normal.rotated(sweep * float(j) / float(k));
            // A hairline has no solid core, so its inner ring shrinks to the centre vertex and the
            // feather alone forms the cap. Without anti-aliasing it is the outer ring that falls
            // together with the core.
            const uint32_t vc = core > 0.0f ? _vp(out, at + dirj * core, full) : center;
            const uint32_t vo = aa ? _vp(out, at + dirj * outer, packed_clear) : vc;
            if (j > 0) {
                if (core > 0.0f) out.triangle(center, prev_core, vc);
                if (aa) {
                    out.triangle(prev_core, prev_outer, vo);
                    out.triangle(prev_core, vo, vc);
                }
            }
            prev_core = vc;
            prev_outer = vo;
        }
    };
    if (!closed && cap == LineCap::ROUND) {
        round_cap(p[0], Vec2(d_first.y, -d_first.x), -d_first);
        round_cap(p[n - 1], Vec2(d_last.y, -d_last.x), d_last);
    }
}

// Gives 4 * (per_corner + 1) points whatever the radii; a radius of 0 repeats its corner. Outlines
// made with the same `per_corner` therefore pair up point by point in `_ring`. `per_corner` must
// be at least 1, as it divides the angle.
void Tessellator::_rounded(const Rect2& r, const std::array<float, 4>& radii, int per_corner,
                           std::vector<Vec2>& out) {
    out.clear();
    const Vec2 tl = r.position, br = r.end();
    const Vec2 centers[4] = {{tl.x + radii[0], tl.y + radii[0]},
                             {br.x - radii[1], tl.y + radii[1]},
                             {br.x - radii[2], br.y - radii[2]},
                             {tl.x + radii[3], br.y - radii[3]}};
    // With y down, PI points left and 1.5 PI up, so the corners follow on from the left end of the
    // top-left arc, clockwise on screen.
    const float starts[4] = {PI, 1.5f * PI, 0.0f, 0.5f * PI};
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i <= per_corner; ++i) {
            const float a = starts[c] + 0.5f * PI * float(i) / float(per_corner);
            out.push_back(centers[c] + Vec2::from_angle(a) * radii[size_t(c)]);
        }
    }
}

void Tessellator::_style_box(const CanvasCommand& c, const Transform2D& m, DrawList& out) {
    const StyleBox& s = c.style;
    const Rect2 r = c.rect.abs();
    if (!r.has_area()) return;
    out.set_texture(nullptr, _filter);
    const std::array<float, 4> radii = s.fitted_radii(r.size);
    const float scale = m.scale_factor();
    const float rmax = std::max({radii[0], radii[1], radii[2], radii[3], float(s.shadow_size)});
    // One count serves all outlines of the box, taken from the largest radius or the shadow size
    // in pixels, because the rings need equal counts. A largest value of 10 pixels gives 29 / 4 =
    // 7 steps per corner.
    const int per = std::clamp(_circle_points(rmax * scale) / 4, 1, 64);
    auto to_px = [&](std::vector<Vec2>& v) {
        for (Vec2& q : v) q = m.xform(q);
    };
    // Shadow: the box's shape at the shadow colour, fading to nothing over its size.
    if (s.shadow_size > 0 && s.shadow_color.a > 0.0f) {
        const Rect2 sr(r.position + s.shadow_offset, r.size);
        _rounded(sr, radii, per, _pts3);
        to_px(_pts3);
        std::array<float, 4> grown = radii;
        // Adding the shadow size to the radii as well as to the rectangle keeps the faded rim at
        // an even distance from the shape, around the corners too.
        for (float& g : grown) g += float(s.shadow_size);
        _rounded(sr.grown(float(s.shadow_size)), grown, per, _pts4);
        to_px(_pts4);
        // No feather here: the ring that follows carries the fade, and a feather would darken its
        // inner edge.
        fill(_pts3.data(), _pts3.size(), s.shadow_color, nullptr, nullptr, nullptr, false, true,
             out);
        _ring(out, _pts3.data(), s.shadow_color, _pts4.data(), s.shadow_color.with_alpha(0.0f),
              _pts3.size());
    }
    if (s.draw_center && s.bg_color.a > 0.0f) {
        _rounded(r, radii, per, _pts3);
        to_px(_pts3);
        fill(_pts3.data(), _pts3.size(), s.bg_color, nullptr, nullptr, nullptr, s.anti_aliased,
             true, out);
    }
    if (s.border_width > 0 && s.border_color.a > 0.0f) {
        // At most half the shorter side, or the hole would turn inside out: a border of 8 in a box
        // of 20 x 10 is drawn 5 wide.
        const float bw = std::min(float(s.border_width), std::min(r.size.x, r.size.y) * 0.5f);
        std::array<float, 4> inner = radii;
        // The hole's corners share their centres with the outer ones while the radius lasts; a
        // border thicker than the radius leaves them square.
        for (float& g : inner) g = std::max(0.0f, g - bw);
        _rounded(r, radii, per, _pts3);
        _rounded(r.grown(-bw), inner, per, _pts4);
        to_px(_pts3);
        to_px(_pts4);
        _ring(out, _pts3.data(), s.border_color, _pts4.data(), s.border_color, _pts3.size());
        if (s.anti_aliased) {
            // Feathers out of the outer edge and into the hole.
            const size_t n = _pts3.size();
            // Measured on the mapped points, since a mirroring transform reverses the direction
            // the outline runs in.
            const float side = signed_area(_pts3.data(), n) > 0 ? 1.0f : -1.0f;
            // Moves an outline one pixel along its miters, outwards for `dir` 1 and inwards for
            // -1, with the same limit as in `fill`. The result goes to _normals, so each ring is
            // emitted before the next push refills it.
            auto push = [&](const std::vector<Vec2>& src, float dir, std::vector<Vec2>& dst) {
                dst.resize(src.size());
                for (size_t i = 0; i < n; ++i) {
                    Vec2 prev = src[i], next = src[i];
                    for (size_t k = 1; k < n && prev == src[i]; ++k) prev = src[(i + n - k) % n];
                    for (size_t k = 1; k < n && next == src[i]; ++k) next = src[(i + k) % n];
                    const Vec2 e0 = (src[i] - prev).normalized(), e1 = (next - src[i]).normalized();
                    Vec2 m = (Vec2(e0.y, -e0.x) + Vec2(e1.y, -e1.x)).normalized();
                    const float d = m.dot(Vec2(e0.y, -e0.x));
                    const float len =
                        d > 1.0f / FEATHER_MITER_LIMIT ? 1.0f / d : FEATHER_MITER_LIMIT;
                    dst[i] = src[i] + m * (len * side * dir);
                }
            };
            push(_pts3, 1.0f, _normals);
            _ring(out, _pts3.data(), s.border_color, _normals.data(),
                  s.border_color.with_alpha(0.0f), n);
            push(_pts4, -1.0f, _normals);
            _ring(out, _pts4.data(), s.border_color, _normals.data(),
                  s.border_color.with_alpha(0.0f), n);
        }
    }
}

void Tessellator::_texture_rect(const CanvasCommand& c, const Transform2D& m, DrawList& out) {
    const Texture* tex = c.texture.get();
    if (!tex || !c.rect.has_area()) return;
    const Texture* root = tex->root();
    // Texture coordinates are fractions of the root texture; the floor of 1 avoids a division by
    // 0.
    const float rw = float(std::max(1, root->width())), rh = float(std::max(1, root->height()));
    Rect2 src = c.source;
    // Source pixels are the texture's; a region texture shifts them into its root.
    src.position += tex->region_rect().position;
    // A region starting at x = 64 in a root 256 wide, with source pixels 0 to 32, gives u from
    // 0.25 to 0.375.
    float u0 = src.position.x / rw, v0 = src.position.y / rh;
    float u1 = (src.position.x + src.size.x) / rw, v1 = (src.position.y + src.size.y) / rh;
    // Mirroring swaps the texture coordinates and leaves the corners in place.
    if (c.mirror_h) std::swap(u0, u1);
    if (c.mirror_v) std::swap(v0, v1);
    out.set_texture(tex, _filter);
    const Rect2& r = c.rect;
    const Vec2 q[4] = {m.xform(r.position), m.xform(Vec2(r.end().x, r.position.y)),
                       m.xform(r.end()), m.xform(Vec2(r.position.x, r.end().y))};
    const uint32_t a = _v(out, q[0], c.color, Vec2(u0, v0), true);
    const uint32_t b = _v(out, q[1], c.color, Vec2(u1, v0), true);
    const uint32_t d = _v(out, q[2], c.color, Vec2(u1, v1), true);
    const uint32_t e = _v(out, q[3], c.color, Vec2(u0, v1), true);
    out.triangle(a, b, d);
    out.triangle(a, d, e);
}

void Tessellator::_string(const CanvasCommand& c, const Transform2D& m, DrawList& out) {
    const Font* font = c.font ? c.font.get() : Font::fallback().get();
    if (!font || c.text.empty()) return;
    const int size = std::clamp(c.font_size, 1, 1024);
    // Shaping happens at the unscaled size, so the advances and the width used for alignment stay
    // in the command's own units.
    const ShapedText& st = font->shape(c.text, size);
    float x0 = c.rect.position.x;
    // Alignment needs a width to align in. Text 60 wide in a width of 100 moves by 20 when centred
    // and by 40 when set right.
    if (c.width > 0.0f) {
        if (c.align == HAlign::CENTER) x0 += (c.width - st.width) * 0.5f;
        if (c.align == HAlign::RIGHT) x0 += c.width - st.width;
    }
    const float y0 = c.rect.position.y;
    const float scale = m.scale_factor();
    // Glyphs are rastered at the size they have on screen, so enlarged text stays sharp: size 16
    // at scale 1.5 uses glyphs of 24 pixels, and k is 16 / 24.
    const int px = std::clamp(int(std::lround(size * scale)), 1, 1024);
    const float k = float(size) / float(px); // local units per raster pixel
    // Unturned, unmirrored and scaled alike on both axes: glyphs snap to whole pixels.
    const bool straight = std::fabs(m.x.y) < 1e-6f && std::fabs(m.y.x) < 1e-6f && m.x.x > 0 &&
                          m.y.y > 0 && std::fabs(m.x.x - m.y.y) <= 1e-4f * m.x.x;
    // Output pixels per raster pixel: 1.5 * 16 / 24 = 1 in that case, and slightly off 1 when `px`
    // was rounded.
    const float r = straight ? m.x.x * k : 1.0f;
    const int outline =
        c.outline_size > 0 ? std::max(1, int(std::lround(c.outline_size * scale))) : 0;
    // Compared with a glyph's cluster and not with its place in the run. A negative count shows
    // the whole text.
    const uint32_t limit = c.visible_characters < 0 ? UINT32_MAX : uint32_t(c.visible_characters);
    // Outlines of the whole string come first and the faces after, so the outline of one glyph
    // does not cover its neighbour.
    for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass) {
        const Color color = pass == 0 ? c.outline_color : c.color;
        const int ol = pass == 0 ? outline : 0;
        // Outline runs are shaped by their own face; the same glyph index in the same face.
        for (const ShapedGlyph& g : st.glyphs) {
            if (g.cluster >= limit) continue;
            const GlyphImage& gi = g.font->glyph_image(g.glyph, px, ol);
            if (!gi.page) continue;
            const Vec2 origin(x0 + g.x, y0 + g.y);
            Vec2 q[4];
            if (straight) {
                Vec2 o = m.xform(origin);
                // The origin is rounded before the offset is added, so glyphs on one baseline get
                // the same height and do not jitter.
                o = Vec2(std::round(o.x), std::round(o.y));
                const Vec2 tl = o + gi.offset * r;
                const Vec2 sz = gi.rect.size * r;
                q[0] = tl;
                q[1] = tl + Vec2(sz.x, 0);
                q[2] = tl + sz;
                q[3] = tl + Vec2(0, sz.y);
            } else {
                // Turned or skewed text: the quad is laid out in the command's units with k, and
                // its corners are then mapped one by one without snapping.
                const Vec2 tl = origin + gi.offset * k;
                const Vec2 sz = gi.rect.size * k;
                q[0] = m.xform(tl);
                q[1] = m.xform(tl + Vec2(sz.x, 0));
                q[2] = m.xform(tl + sz);
                q[3] = m.xform(tl + Vec2(0, sz.y));
            }
            const float pw = float(gi.page->width()), ph = float(gi.page->height());
            const float u0 = gi.rect.position.x / pw, v0 = gi.rect.position.y / ph;
            const float u1 = (gi.rect.position.x + gi.rect.size.x) / pw,
                        v1 = (gi.rect.position.y + gi.rect.size.y) / ph;
            // Set per glyph, as neighbouring glyphs may lie on different pages. Glyphs are sampled
            // linearly whatever filter the canvas uses.
            out.set_texture(gi.page.get(), TextureFilter::LINEAR);
            const uint32_t a = _v(out, q[0], color, Vec2(u0, v0), true);
            const uint32_t b = _v(out, q[1], color, Vec2(u1, v0), true);
            const uint32_t d = _v(out, q[2], color, Vec2(u1, v1), true);
            const uint32_t e = _v(out, q[3], color, Vec2(u0, v1), true);
            out.triangle(a, b, d);
            out.triangle(a, d, e);
        }
    }
}

void Tessellator::command(const CanvasCommand& c, const Transform2D& global, DrawList& out) {
    // The command's own transform acts first, then the canvas's.
    const Transform2D m = global * c.transform;
    // One factor for widths and radii, so a line keeps an even width even where the transform
    // scales the axes differently.
    const float scale = m.scale_factor();
    auto map_points = [&](const std::vector<Vec2>& src, std::vector<Vec2>& dst) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) dst[i] = m.xform(src[i]);
    };
    switch (c.op) {
    case CanvasOp::RECT: {
        const Rect2& r = c.rect;
        const Vec2 q[4] = {m.xform(r.position), m.xform(Vec2(r.end().x, r.position.y)),
                           m.xform(r.end()), m.xform(Vec2(r.position.x, r.end().y))};
        if (c.filled) {
            // A mapped rectangle is still a parallelogram, so it may be passed as convex.
            fill(q, 4, c.color, nullptr, nullptr, nullptr, c.antialiased, true, out);
        } else {
            // The line is centred on the rectangle's edge, so half of its width falls outside.
            stroke(q, 4, c.color, c.width * scale, true, LineJoin::MITER, LineCap::BUTT,
                   c.antialiased, out);
        }
        break;
    }
    case CanvasOp::POLYGON: {
        map_points(c.points, _pts4);
        // Colours and uvs count just when there is one per point; a list of another length is
        // ignored and the plain colour is used.
        const bool per_color = c.colors.size() == c.points.size();
        const bool per_uv = c.texture && c.uvs.size() == c.points.size();
        // UVs of a region texture are given in its own 0..1 range.
        _normals.clear();
        if (per_uv) {
            const Rect2 uvr = c.texture->uv_rect();
            for (const Vec2& uv : c.uvs) _normals.push_back(uvr.position + uv * uvr.size);
        }
        fill(_pts4.data(), _pts4.size(), c.color, per_color ? c.colors.data() : nullptr,
             per_uv ? _normals.data() : nullptr, per_uv ? c.texture.get() : nullptr, c.antialiased,
             false, out);
        break;
    }
    case CanvasOp::POLYLINE:
        map_points(c.points, _pts4);
        stroke(_pts4.data(), _pts4.size(), c.color, c.width * scale, c.closed, c.join, c.cap,
               c.antialiased, out);
        break;
    case CanvasOp::CIRCLE: {
        const float rpx = c.radius * scale;
        if (!(c.radius > 0.0f)) break;
        const int k = _circle_points(rpx);
        _pts4.clear();
        for (int i = 0; i < k; ++i) {
            // The count comes from the radius in pixels, but the points are made before mapping,
            // so an uneven scale yields a proper ellipse.
            _pts4.push_back(m.xform(c.rect.position + Vec2::from_angle(2 * PI * i / k) * c.radius));
        }
        if (c.filled) {
            fill(_pts4.data(), _pts4.size(), c.color, nullptr, nullptr, nullptr, c.antialiased,
                 true, out);
        } else {
            stroke(_pts4.data(), _pts4.size(), c.color, c.width * scale, true, LineJoin::MITER,
                   LineCap::BUTT, c.antialiased, out);
        }
        break;
    }
    case CanvasOp::ARC: {
        // `segments` is used as the number of points: 9 gives 8 straight pieces. At least 2 are
        // needed, or the division by k - 1 would be by 0.
        const int k = std::max(2, c.segments);
        _pts4.clear();
        for (int i = 0; i < k; ++i) {
            const float a = c.start_angle + (c.end_angle - c.start_angle) * float(i) / float(k - 1);
            _pts4.push_back(m.xform(c.rect.position + Vec2::from_angle(a) * c.radius));
        }
        stroke(_pts4.data(), _pts4.size(), c.color, c.width * scale, false, LineJoin::MITER,
               LineCap::BUTT, c.antialiased, out);
        break;
    }
    case CanvasOp::TEXTURE_RECT:
        _texture_rect(c, m, out);
        break;
    case CanvasOp::STYLE_BOX:
        _style_box(c, m, out);
        break;
    case CanvasOp::STRING:
        _string(c, m, out);
        break;
    case CanvasOp::CLIP_PUSH:
        // Kept in output pixels, so the transform in force at the push decides; later commands do
        // not move the clip.
        _clips.push_back(m.xform_pixel_bounds(c.rect));
        _apply_clip(out);
        break;
    case CanvasOp::CLIP_POP:
        // A pop without a push is ignored and leaves the base clip in force.
        if (!_clips.empty()) _clips.pop_back();
        _apply_clip(out);
        break;
    case CanvasOp::MASK_ROUNDED:
        // Masks do not nest: a second one replaces the first, and MASK_END turns masking off
        // altogether.
        _mask = true;
        _mask_inverse = m.inverse();
        _mask_origin = c.rect.position;
        // Size and radius go out unscaled, to match the local positions that `_v` computes with
        // the inverse.
        out.set_mask(true, c.rect.size, c.radius);
        break;
    case CanvasOp::MASK_END:
        _mask = false;
        out.set_mask(false);
        break;
    }
}
