/*
 * Computes pattern tiles as per-pixel coverages. Small shape functions give a soft-edged coverage
 * at a point, sample combines them into one motif, and motif_tile evaluates that at every pixel;
 * picture_tile instead converts a loaded picture to the same channels. GhostPieces::tile chooses
 * between the two and keeps the result in one shared map that owns the images. Pointers it hands
 * out therefore last until reset_tiles.
 */
#include "rendering/ghost_pieces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string_view>
#include <tuple>

#include "rendering/assets.h"

namespace {

constexpr double PI = std::numbers::pi;
constexpr double SIDE = GhostPieces::TILE;

struct P {
    double x = 0, y = 0;
};
P operator-(P a, P b) {
    return {a.x - b.x, a.y - b.y};
}
P operator+(P a, P b) {
    return {a.x + b.x, a.y + b.y};
}
P operator*(P a, double k) {
    return {a.x * k, a.y * k};
}
double dot(P a, P b) {
    return a.x * b.x + a.y * b.y;
}
double len(P a) {
    return std::sqrt(dot(a, a));
}

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
// A modulo that is never negative (C's fmod keeps the sign of a negative left side).
double mod(double v, double m) {
    // Flooring keeps the result in 0..m for a positive m: mod(-5, 72) is -5 + 72 = 67.
    return v - m * std::floor(v / m);
}
double lerp(double a, double b, double w) {
    return a + (b - a) * w;
}
// An offset brought into -36..36 on each axis: shapes continue across the tile's edges.
P wrap(P d) {
    // Picks the nearest repeated copy: an offset of 70 becomes mod(106, 72) - 36 = -2.
    return {mod(d.x + SIDE / 2, SIDE) - SIDE / 2, mod(d.y + SIDE / 2, SIDE) - SIDE / 2};
}

// The edge is one pixel soft: coverage is 1 up to r - 0.5, one half at r and 0 from r + 0.5.
double disc(P p, P c, double r) {
    return clamp01(r + 0.5 - len(wrap(p - c)));
}
double band(double v, double a, double b) {
    // Pixels are sampled at half coordinates, so whole-number bounds give crisp edges: for 0..18,
    // v = 17.5 gives 1 and v = 18.5 gives 0.
    return clamp01(std::min(v - a, b - v) + 0.5);
}
struct Box {
    double left, top, right, bottom;
};
Box rect(double x, double y, double w, double h) {
    return {x, y, x + w, y + h};
}
// Unlike disc, this does not wrap, so a rectangle has to lie inside the tile.
double box(P p, Box b) {
    return std::min(band(p.x, b.left, b.right), band(p.y, b.top, b.bottom));
}
// A dashed outline 2 px outside the rectangle, dashes 3.5 px long every 6 px.
double stitches(P p, Box b) {
    const Box g{b.left - 2, b.top - 2, b.right + 2, b.bottom + 2};
    double across = 0, down = 0;
    // Dashes are counted from the tile's origin, not the rectangle's corner, so moving a rectangle
    // changes where its dashes fall.
    if (mod(p.x, 6) < 3.5)
        across = std::max(band(p.y, g.top - 1, g.top + 1), band(p.y, g.bottom - 1, g.bottom + 1)) *
                 band(p.x, g.left, g.right);
    if (mod(p.y, 6) < 3.5)
        down = std::max(band(p.x, g.left - 1, g.left + 1), band(p.x, g.right - 1, g.right + 1)) *
               band(p.y, g.top, g.bottom);
    return std::max(across, down);
}
double segment(P p, P a, P b, double r) {
    // The offset is wrapped around a alone, so the stroke, its radius included, must stay within
    // 36 px of a on each axis; the longest one used here spans 24.
    const P d = wrap(p - a);
    const P ab = b - a;
    // Clamping t rounds the ends, and the floor on the divisor turns a zero-length segment into a
    // disc instead of dividing by zero.
    const double t = clamp01(dot(d, ab) / std::max(dot(ab, ab), 0.0001));
    return clamp01(r + 0.5 - len(d - ab * t));
}
struct Flower {
    double heart, petals;
};
Flower flower(P p, P c, double r) {
    double petal = 0;
    for (int i = 0; i < 5; ++i) {
        const double a = 2 * PI * i / 5 - PI / 2;
        petal = std::max(petal, disc(p, c + P{std::cos(a), std::sin(a)} * r, 0.62 * r));
    }
    const double heart = disc(p, c, 0.45 * r);
    // The heart is cut out of the petals, so a pixel is not both fully darkened and fully
    // lightened.
    return {heart, petal * (1 - heart)};
}
double bone(P p, P a, P b, double r) {
    const P ab = b - a;
    const double l = std::max(len(ab), 0.0001);
    // Sideways offset of the two knobs at each end; the floor on l avoids dividing by zero when a
    // equals b.
    const P n = P{-ab.y / l, ab.x / l} * (0.9 * r);
    double v = segment(p, a, b, r);
    for (P e : {a, b}) {
        v = std::max(v, disc(p, e + n, 1.05 * r));
        v = std::max(v, disc(p, e - n, 1.05 * r));
    }
    return v;
}
// Points at radius r, notches at the inner radius; turn 0 puts a five-pointed star's notch up.
double star(P p, P c, double r, double turn, int n = 5) {
    const P d = wrap(p - c);
    const double theta = std::atan2(d.y, d.x);
    const double step = 2 * PI / n;
    // Folds the angle into one sector centred on a point: alpha is 0 at the tip and PI / n in size
    // at a notch. With r = 13 and n = 5 the outline runs from 13 down to 5.85.
    const double alpha = mod(theta + PI / 2 + turn * step, step) - PI / n;
    const double kappa = std::fabs(alpha) / (PI / n);
    const double inner = n == 5 ? 0.45 * r : 0.3 * r;
    return clamp01(lerp(inner, r, 1 - kappa) + 0.5 - len(d));
}

struct Cover {
    double darken = 0, lighten = 0, gild = 0;
};

// A web centred on the tile and not wrapped. Angle times rho approximates the distance to the
// nearest of eight threads; within 2 px of the centre that measure breaks down, so the middle is
// simply filled.
double toile(P p) {
    const P d = p - P{36, 36};
    const double rho = len(d);
    const double phi = std::atan2(d.y, d.x);
    const double threads =
        rho > 2 ? clamp01(1.6 - std::fabs(mod(phi, PI / 4) - PI / 8) * rho) : 1.0;
    double rings = 0;
    // The ripple pulls each ring in at the threads and out between them: radius 10 varies from 9.2
    // to 10.8.
    for (double radius : {10.0, 20.0, 30.0})
        rings = std::max(rings,
                         clamp01(1.6 - std::fabs(rho - radius * (1 + 0.08 * std::cos(8 * phi)))));
    // Only the left and top edges get a line; the next tile's own edges close the right and
    // bottom.
    const double edge = std::max(band(p.x, -1.2, 1.2), band(p.y, -1.2, 1.2));
    return std::max({threads, rings, edge});
}

Cover circuits(P p) {
    static constexpr std::array<std::array<P, 2>, 5> TRACES{{
        {P{6, 18}, P{30, 18}},
        {P{30, 18}, P{46, 34}},
        {P{46, 34}, P{66, 34}},
        {P{18, 40}, P{18, 62}},
        {P{18, 62}, P{40, 62}},
    }};
    static constexpr std::array<P, 4> PADS{P{6, 18}, P{66, 34}, P{18, 40}, P{40, 62}};
    double traces = 0, pads = 0, holes = 0;
    for (const auto& t : TRACES) traces = std::max(traces, segment(p, t[0], t[1], 1.8));
    for (P c : PADS) {
        pads = std::max(pads, disc(p, c, 4.2));
        holes = std::max(holes, disc(p, c, 1.8));
    }
    // Pad holes are removed from the dark part and lightened instead.
    return {std::max(traces, pads) * (1 - holes), holes, 0};
}

// The coverages of a motif at a point; zeros for a name without a rule.
Cover sample(std::string_view motif, P p) {
    if (motif == "pois") return {std::max(disc(p, {18, 18}, 9), disc(p, {54, 54}, 9)), 0, 0};
    if (motif == "raye") return {band(mod(p.y, 36), 6, 18), 0, 0};
    // One stripe gives 0.55 and a crossing 1.1, which byte clamps to full. The period of 36
    // divides 72, so the checks meet at the tile's edges.
    if (motif == "carreaux")
        return {0.55 * (band(mod(p.y, 36), 0, 18) + band(mod(p.x, 36), 0, 18)), 0, 0};
    if (motif == "etoile")
        return {
            0,
            std::max({star(p, {20, 20}, 13, 0), star(p, {56, 54}, 9, 0.5), disc(p, {56, 16}, 2.6)}),
            0};
    if (motif == "rapiece") {
        const Box a = rect(8, 8, 26, 24), b = rect(40, 40, 26, 24);
        // Stitches win over both patches: they darken fully and are cut out of the lightened one.
        const double s = std::max(stitches(p, a), stitches(p, b));
        return {std::max(0.45 * box(p, a), s), 0.6 * box(p, b) * (1 - s), 0};
    }
    if (motif == "fleurs") {
        const Flower f = flower(p, {20, 20}, 7), g = flower(p, {54, 52}, 6);
        return {std::max(f.heart, g.heart), std::max(f.petals, g.petals), 0};
    }
    if (motif == "os")
        return {0, std::max(bone(p, {10, 20}, {34, 20}, 3.4), bone(p, {44, 44}, {62, 62}, 3.4)), 0};
    if (motif == "toile") return {toile(p), 0, 0};
    if (motif == "circuits") return circuits(p);
    // The slanted stripe repeats seamlessly because moving 72 px along either axis leaves the
    // modulo unchanged. Outside it the whole tile is still lightened by 0.25.
    if (motif == "dore")
        return {0, std::max(0.35 * band(mod(p.x + p.y, 72), 0, 14), 0.25),
                std::max({star(p, {18, 22}, 7, 0, 4), star(p, {52, 50}, 5, 0, 4),
                          disc(p, {50, 14}, 2)})};
    return {};
}

uint8_t byte(double v) {
    return uint8_t(std::lround(clamp01(v) * 255.0));
}

Image motif_tile(std::string_view motif) {
    Image tile(GhostPieces::TILE, GhostPieces::TILE, Color::black());
    uint8_t* px = tile.data().data();
    for (int y = 0; y < GhostPieces::TILE; ++y)
        for (int x = 0; x < GhostPieces::TILE; ++x) {
            // Samples at the pixel's centre, which the half-pixel soft edges rely on.
            const Cover c = sample(motif, {x + 0.5, y + 0.5});
            uint8_t* q = px + (size_t(y) * GhostPieces::TILE + x) * 4;
            q[0] = byte(c.darken);
            q[1] = byte(c.lighten);
            q[2] = byte(c.gild);
            q[3] = 255;
        }
    return tile;
}

// A picture's dark pixels darken and its light ones lighten, each by its opacity.
std::unique_ptr<Image> picture_tile(const std::string& tuile) {
    std::string name = tuile;
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0)
        name.resize(name.size() - 4);
    const auto texture = Assets::tex(name);
    if (!texture || !texture->image() || texture->image()->is_empty()) return nullptr;
    // Works on a copy because the texture is shared through the Assets cache, and its pixels are
    // about to be overwritten with coverages.
    auto tile = std::make_unique<Image>(*texture->image());
    tile->clear_mipmaps();
    uint8_t* px = tile->data().data();
    const size_t n = size_t(tile->width()) * size_t(tile->height());
    for (size_t i = 0; i < n; ++i) {
        uint8_t* q = px + i * 4;
        // Must be read before the channels are overwritten. A grey of 127 gives 0.498 and darkens,
        // 128 gives 0.502 and lightens; a dark pixel with alpha 128 becomes (128, 0, 0, 255).
        const double lum = (0.2126 * q[0] + 0.7152 * q[1] + 0.0722 * q[2]) / 255.0;
        const uint8_t a = q[3];
        q[0] = lum < 0.5 ? a : 0;
        q[1] = lum < 0.5 ? 0 : a;
        q[2] = 0;
        q[3] = 255;
    }
    return tile;
}

struct TileKey {
    std::string motif, tuile;
};
struct TileView {
    std::string_view motif, tuile;
};
auto view(const TileKey& k) {
    return std::tuple<std::string_view, std::string_view>(k.motif, k.tuile);
}
auto view(const TileView& k) {
    return std::tuple<std::string_view, std::string_view>(k.motif, k.tuile);
}
// Lets find compare a TileView with stored keys without building strings; both view overloads must
// list the fields in the same order.
struct ByView {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return view(a) < view(b);
    }
};

std::map<TileKey, std::unique_ptr<Image>, ByView>& tiles() {
    static std::map<TileKey, std::unique_ptr<Image>, ByView> cache;
    return cache;
}

} // namespace

const Image* GhostPieces::tile(const std::string& motif, const std::string& tuile) {
    auto& cache = tiles();
    if (auto it = cache.find(TileView{motif, tuile}); it != cache.end()) return it->second.get();
    std::unique_ptr<Image> made;
    // A picture that fails to load falls back to the motif. A picture tile keeps its own size, so
    // callers cannot assume 72 x 72, and an unknown motif gives an all-zero tile, not nullptr.
    if (!tuile.empty()) made = picture_tile(tuile);
    if (!made && !motif.empty() && motif != "uni")
        made = std::make_unique<Image>(motif_tile(motif));
    // A null result is stored too, so a failed picture is not tried again until reset_tiles.
    // Adding entries leaves earlier pointers valid, since each image is held by its own
    // unique_ptr.
    return cache.emplace(TileKey{motif, tuile}, std::move(made)).first->second.get();
}

// Destroys the images, so no pointer obtained from tile may be used afterwards.
void GhostPieces::reset_tiles() {
    tiles().clear();
}
