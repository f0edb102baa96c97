/*
 * Loads pictures by name, recolours their cloth and skin areas pixel by pixel, and caches the
 * results. tex finds and decodes a picture; tinted copies it, moves the pixels listed in a
 * ClothMap towards the cloth colour and makes a texture of the copy; skinned adds a multiplied
 * skin area on top. The map comes from a team mask when one is usable, otherwise from a search for
 * greyish pixels of middle brightness. The caches share one State, and a picture once found
 * missing stays missing until reset.
 */
#include "rendering/assets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>

#include "platform/base/log.h"
#include "platform/device/files.h"
#include "platform/device/os.h"

namespace {

using TexturePtr = std::shared_ptr<Texture>;

// Colours as cache keys: channels compared exactly, alpha left out.
using Rgb = std::tuple<float, float, float>;
Rgb rgb(Color c) {
    return {c.r, c.g, c.b};
}
// Exact white means "leave as it is": tinted and skinned skip the recolouring for it.
bool is_white(Color c) {
    return c.r == 1.0f && c.g == 1.0f && c.b == 1.0f;
}

// Keys own their texts; lookups compare views of the caller's texts, so a cache hit allocates
// nothing.
struct TintKey {
    Rgb cloth;
    std::string name, team;
};
struct SkinKey {
    std::string name, mask;
    Rgb factor, cloth;
    std::string team;
};
// Holds no colour, since where the cloth lies does not depend on its new colour: one map serves
// every tint of a picture.
struct ClothKey {
    std::string name, team;
};

// The tuple refers into the key, so the key must outlive it. The owning and the view form of a key
// must list their fields in the same order, because ByView compares one with the other.
auto view(const TintKey& k) {
    return std::tuple<const Rgb&, std::string_view, std::string_view>(k.cloth, k.name, k.team);
}
auto view(const SkinKey& k) {
    return std::tuple<std::string_view, std::string_view, const Rgb&, const Rgb&, std::string_view>(
        k.name, k.mask, k.factor, k.cloth, k.team);
}
auto view(const ClothKey& k) {
    return std::tuple<std::string_view, std::string_view>(k.name, k.team);
}

// is_transparent lets find take a view struct directly, without first building a key that owns its
// strings.
struct ByView {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return view(a) < view(b);
    }
};
// A key made of the caller's texts without copying them.
struct TintView {
    Rgb cloth;
    std::string_view name, team;
};
struct SkinView {
    std::string_view name, mask;
    Rgb factor, cloth;
    std::string_view team;
};
struct ClothView {
    std::string_view name, team;
};
auto view(const TintView& k) {
    return std::tuple<const Rgb&, std::string_view, std::string_view>(k.cloth, k.name, k.team);
}
auto view(const SkinView& k) {
    return std::tuple<std::string_view, std::string_view, const Rgb&, const Rgb&, std::string_view>(
        k.name, k.mask, k.factor, k.cloth, k.team);
}
auto view(const ClothView& k) {
    return std::tuple<std::string_view, std::string_view>(k.name, k.team);
}

struct State {
    std::map<std::string, TexturePtr, std::less<>> cache;
    std::map<TintKey, TexturePtr, ByView> tinted;
    std::map<ClothKey, ClothMap, ByView> cloth;
    // Names tinted has already reported as missing, so each is logged once until reset.
    std::set<std::string, std::less<>> warned;
    std::map<SkinKey, TexturePtr, ByView> skinned;
    // Unset until set_debug is called; tex then goes by the build type.
    std::optional<bool> debug;
    std::function<bool(const std::string&, std::string&)> reader;
};

// Built on first use, so it is ready whichever static initialiser calls in first.
State& state() {
    static State s;
    return s;
}

// Cuts off the fraction after clamping, so callers round first.
uint8_t to_byte(float v) {
    return uint8_t(std::clamp(v, 0.0f, 255.0f));
}

// The mask at the picture's size (bilinear), or the mask itself when the sizes agree.
const Image& sized_mask(const Image& image, const Image& mask, Image& scratch) {
    if (mask.width() == image.width() && mask.height() == image.height()) return mask;
    // The returned reference points at scratch here, so the caller must keep scratch alive while
    // it reads the mask.
    scratch = mask.resized(image.width(), image.height());
    return scratch;
}

// The length in pixels of an SVG size attribute ("120", "120px", "3in"); 0 when unreadable.
double svg_length(std::string_view tag, std::string_view attribute) {
    size_t at = 0;
    while ((at = tag.find(attribute, at)) != std::string_view::npos) {
        // The name must follow white space or open the tag: in stroke-width="2" width="3in" the
        // first "width" is passed over and the second gives 3 * 96 = 288.
        const bool starts = at == 0 || tag[at - 1] == ' ' || tag[at - 1] == '\n' ||
                            tag[at - 1] == '\t' || tag[at - 1] == '\r';
        size_t eq = at + attribute.size();
        while (eq < tag.size() && tag[eq] == ' ') ++eq;
        if (!starts || eq >= tag.size() || tag[eq] != '=') {
            at += attribute.size();
            continue;
        }
        size_t quote = eq + 1;
        while (quote < tag.size() && tag[quote] == ' ') ++quote;
        if (quote >= tag.size() || (tag[quote] != '"' && tag[quote] != '\'')) return 0;
        const size_t end = tag.find(tag[quote], quote + 1);
        if (end == std::string_view::npos) return 0;
        // strtod needs a terminated string, hence the copy. It leaves rest at the first character
        // after the number, which is where the unit starts.
        const std::string value(tag.substr(quote + 1, end - quote - 1));
        char* rest = nullptr;
        double v = std::strtod(value.c_str(), &rest);
        if (rest == value.c_str()) return 0;
        const std::string_view unit(rest);
        // Converts at 96 pixels to the inch, so "72pt" gives 96. A number with no unit, or one not
        // listed, is taken as pixels; a percentage has no size of its own and gives 0.
        if (unit.starts_with("in"))
            v *= 96.0;
        else if (unit.starts_with("cm"))
            v *= 96.0 / 2.54;
        else if (unit.starts_with("mm"))
            v *= 96.0 / 25.4;
        else if (unit.starts_with("pt"))
            v *= 96.0 / 72.0;
        else if (unit.starts_with("pc"))
            v *= 16.0;
        else if (unit.starts_with("%"))
            v = 0;
        return v;
    }
    return 0;
}

// Whether an SVG can be drawn as a picture: it has a size (its own, or a view box) and that
// size fits (rasterising a larger one would not). The decoder leaks what it parsed of a
// picture without a size, so such a file never reaches it.
enum class SvgSize { OK, NONE, TOO_LARGE };
SvgSize svg_size(const std::string& bytes) {
    const size_t open = bytes.find("<svg");
    if (open == std::string::npos) return SvgSize::OK; // not an SVG: the decoder decides
    const size_t close = bytes.find('>', open);
    if (close == std::string::npos) return SvgSize::NONE;
    const std::string_view tag = std::string_view(bytes).substr(open, close - open);
    const double w = svg_length(tag, "width");
    const double h = svg_length(tag, "height");
    if (w > Image::MAX_SIDE || h > Image::MAX_SIDE) return SvgSize::TOO_LARGE;
    // One missing side is enough to require a view box: width="100%" reads as 0 and passes only
    // with one.
    if ((w <= 0 || h <= 0) && tag.find("viewBox") == std::string_view::npos) return SvgSize::NONE;
    return SvgSize::OK;
}

} // namespace

// Replaces the first "<name>" only; a pattern without it comes back unchanged.
std::string Assets::path(std::string_view pattern, std::string_view name) {
    std::string out(pattern);
    const size_t at = out.find("<name>");
    if (at != std::string::npos) out.replace(at, 6, name);
    return out;
}

// Weight by brightness, indexed by r + g + b (0 to 765). It rises from 0 at a mean of 70 to 1 at
// 110 and drops straight to 0 from 200 up: a sum of 270 is a mean of 90 and gives 0.5, a sum of
// 600 gives 0.
const std::array<float, 766>& Assets::_by_sum() {
    static const std::array<float, 766> table = [] {
        std::array<float, 766> t{};
        for (int s = 0; s < 766; ++s) {
            const double lum = s / 3.0;
            t[s] = lum >= 200.0 ? 0.0f : float(std::clamp((lum - 70.0) / 40.0, 0.0, 1.0));
        }
        return t;
    }();
    return table;
}

// Weight by greyness, indexed by the largest channel minus the smallest. Up to 30 counts fully, 36
// gives 0.5, and 42 or more gives 0, which keeps strong colours out of the cloth.
const std::array<float, 256>& Assets::_by_spread() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int d = 0; d < 256; ++d) t[d] = float(std::clamp((42.0 - d) / 12.0, 0.0, 1.0));
        return t;
    }();
    return table;
}

// Pictures already cached are not looked up again, so a change reaches them only after reset. The
// same holds for set_reader.
void Assets::set_debug(bool debug) {
    state().debug = debug;
}

// A reader replaces Files altogether rather than being tried before it; an empty function brings
// Files back.
void Assets::set_reader(std::function<bool(const std::string&, std::string&)> reader) {
    state().reader = std::move(reader);
}

// Drops the cached results but keeps the debug choice and the reader. References returned by
// _cloth end here.
void Assets::reset() {
    State& s = state();
    s.cache.clear();
    s.tinted.clear();
    s.cloth.clear();
    s.warned.clear();
    s.skinned.clear();
}

// Unreadable, empty and undecodable files all give nullptr, which lets tex go on to its next form.
// The size check has to come before the decoder sees the bytes.
TexturePtr Assets::_load(const std::string& file) {
    State& s = state();
    std::string bytes;
    const bool read = s.reader ? s.reader(file, bytes) : Files::read(file, bytes);
    if (!read || bytes.empty()) return nullptr;
    switch (svg_size(bytes)) {
    case SvgSize::TOO_LARGE:
        Log::warn("Assets: picture too large " + file);
        return nullptr;
    case SvgSize::NONE:
        Log::warn("Assets: picture without a size " + file);
        return nullptr;
    case SvgSize::OK:
        break;
    }
    Image image = Image::load_bytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    if (image.is_empty()) return nullptr;
    return Texture::from_image(std::move(image), true, true);
}

TexturePtr Assets::tex(const std::string& name) {
    State& s = state();
    if (auto it = s.cache.find(name); it != s.cache.end()) return it->second;
    TexturePtr found;
    if (name.empty()) {
        // Stored like any other result, so the empty name never reaches the file search.
        s.cache.emplace(name, nullptr);
        return nullptr;
    }
    if (s.debug.value_or(Os::build_is_debug())) found = _load(path(PREVIEW, name));
    // A file that is there but does not decode counts as absent, so the next form is tried.
    if (!found) found = _load(path(WAREHOUSE_SVG, name));
    if (!found) found = _load(path(WAREHOUSE, name));
    // A miss is stored as nullptr too, which saves trying the files again on each call.
    s.cache.emplace(name, found);
    return found;
}

// Builds the map from a mask: the first channel of each mask pixel is its weight, and fully
// transparent picture pixels are left out. Positions are byte offsets into the RGBA data, not
// pixel numbers.
ClothMap Assets::_team_of(const Image& image, const Image& mask) {
    ClothMap map;
    if (image.is_empty() || mask.is_empty()) return map;
    Image scratch;
    const Image& m = sized_mask(image, mask, scratch);
    const uint8_t* px = image.data().data();
    const uint8_t* mk = m.data().data();
    const size_t n = size_t(image.width()) * size_t(image.height());
    double sum = 0;
    long count = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = px + i * 4;
        const int w = mk[i * 4];
        if (w == 0 || p[3] == 0) continue;
        map.positions.push_back(int32_t(i * 4));
        map.amounts.push_back(float(w) / 255.0f);
        // Only nearly full weights on mostly opaque pixels set the shade, so soft edges do not
        // shift the average.
        if (w >= 250 && p[3] >= 128) {
            sum += p[0] + p[1] + p[2];
            ++count;
        }
    }
    // Mean brightness from 0 to 1. With no such pixel the shade keeps the ClothMap default.
    if (count > 0) map.shade = float(sum / (765.0 * double(count)));
    return map;
}

// Finds cloth by colour alone, multiplying the two table weights. A pixel of 120, 110, 100 has sum
// 330 and spread 20, so both weights are 1 and it counts towards the shade; a sum of 270 with the
// same spread gets 0.5 and does not.
ClothMap Assets::_cloth_of(const Image& image) {
    ClothMap map;
    const auto& by_sum = _by_sum();
    const auto& by_spread = _by_spread();
    const uint8_t* px = image.data().data();
    const size_t n = size_t(image.width()) * size_t(image.height());
    double sum = 0;
    long count = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = px + i * 4;
        if (p[3] == 0) continue;
        const int s = p[0] + p[1] + p[2];
        float k = by_sum[s];
        if (k <= 0.0f) continue;
        const int spread = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
        k *= by_spread[spread];
        if (k <= 0.0f) continue;
        map.positions.push_back(int32_t(i * 4));
        map.amounts.push_back(k);
        if (k == 1.0f && p[3] >= 128) {
            sum += s;
            ++count;
        }
    }
    if (count > 0) map.shade = float(sum / (765.0 * double(count)));
    return map;
}

void Assets::_tint(Image& image, const ClothMap& map, Color cloth) {
    // Only a team mask whose fully weighted pixels are all black has a shade of 0; such cloth
    // stays black rather than dividing by zero.
    const double shade = map.shade > 0.0f ? double(map.shade) : 1.0 / 765.0;
    const float channel[3] = {cloth.r, cloth.g, cloth.b};
    std::array<std::array<float, 766>, 3> target;
    for (int c = 0; c < 3; ++c) {
        // Dividing by the shade makes cloth of average brightness land on the wanted colour, while
        // darker folds stay darker. With shade 0.5 and channel 0.4, a pixel of sum 153 (brightness
        // 0.2) gets 0.8 * 0.2 * 255 = 40.8. Bright pixels stop at 255.
        const double ratio = double(channel[c]) / shade;
        for (int s = 0; s < 766; ++s)
            target[c][s] = float(255.0 * std::min(1.0, ratio * s / 765.0));
    }
    uint8_t* px = image.data().data();
    const size_t bytes = image.data().size();
    for (size_t i = 0; i < map.positions.size() && i < map.amounts.size(); ++i) {
        const size_t at = size_t(map.positions[i]);
        // Skips offsets past the end of the data, as a map made from a larger picture would have.
        if (at + 3 >= bytes) continue;
        uint8_t* p = px + at;
        // Read before the loop below overwrites the channels, since all three targets depend on
        // the old sum.
        const int s = p[0] + p[1] + p[2];
        const float a = map.amounts[i];
        for (int c = 0; c < 3; ++c) {
            const float v = p[c];
            // Moves the channel part of the way to its target: from 100 towards 40.8 at weight 0.5
            // is a step of -29.6, rounded to -30, giving 70.
            p[c] = to_byte(v + std::round((target[c][s] - v) * a));
        }
    }
}

// Works in place and uses the mask only, with no search by colour. An empty mask gives an empty
// map and leaves the picture unchanged.
void Assets::team_image(Image& image, const Image& mask, Color cloth) {
    _tint(image, _team_of(image, mask), cloth);
}

void Assets::skin_image(Image& image, const Image& mask, Color factor) {
    if (image.is_empty() || mask.is_empty()) return;
    Image scratch;
    const Image& m = sized_mask(image, mask, scratch);
    const float f[3] = {factor.r, factor.g, factor.b};
    uint8_t* px = image.data().data();
    const uint8_t* mk = m.data().data();
    const size_t n = size_t(image.width()) * size_t(image.height());
    for (size_t i = 0; i < n; ++i) {
        uint8_t* p = px + i * 4;
        const int w = mk[i * 4];
        if (w == 0 || p[3] == 0) continue;
        const float k = float(w) / 255.0f;
        for (int c = 0; c < 3; ++c) {
            const float v = p[c];
            // Blends between the old value and its product with the factor: 200 at factor 0.5 and
            // mask 128 gives 200 - 100 * 0.502, rounded to 150. A factor above 1 brightens until
            // to_byte clamps it.
            p[c] = to_byte(std::round(v + (v * f[c] - v) * k));
        }
    }
}

// The reference stays valid while other entries are added, because std::map does not move its
// elements; reset ends it.
const ClothMap& Assets::_cloth(const std::string& name, const std::string& team) {
    State& s = state();
    if (auto it = s.cloth.find(ClothView{name, team}); it != s.cloth.end()) return it->second;
    ClothMap map;
    bool done = false;
    if (!team.empty()) {
        const TexturePtr mask = tex(team);
        const TexturePtr picture = tex(name);
        if (mask && mask->image() && picture && picture->image()) {
            map = _team_of(*picture->image(), *mask->image());
            // Set even when the mask marks no pixel: a usable mask is final, and the search by
            // colour runs only without one.
            done = true;
        }
    }
    if (!done) {
        const TexturePtr picture = tex(name);
        if (picture && picture->image()) map = _cloth_of(*picture->image());
    }
    return s.cloth.emplace(ClothKey{name, team}, std::move(map)).first->second;
}

// Must run after the last pixel change, because the mipmaps are made from the pixels as they are
// now.
TexturePtr Assets::_finish(Image image) {
    image.fix_alpha_edges();
    image.generate_mipmaps();
    return Texture::from_image(std::move(image), true, true);
}

TexturePtr Assets::tinted(const std::string& name, Color cloth, const std::string& team_in) {
    State& s = state();
    cloth.a = 1.0f;
    static const std::string none;
    // White cloth ignores the team, so dropping it here lets all teams share one cache entry.
    const std::string& team = is_white(cloth) ? none : team_in;
    if (auto it = s.tinted.find(TintView{rgb(cloth), name, team}); it != s.tinted.end())
        return it->second;
    const TexturePtr picture = tex(name);
    if (!picture) {
        if (s.warned.find(name) == s.warned.end()) {
            s.warned.insert(name);
            Log::warn(KvLog::format("Assets.tinted: no image %s", name.c_str()));
        }
        return nullptr;
    }
    TexturePtr result;
    if (!picture->image()) {
        // Without pixels in memory there is nothing to recolour, so the plain picture is used and
        // cached.
        result = picture;
    } else {
        Image work = *picture->image();
        // The copied mipmaps still show the old colours; _finish makes new ones.
        work.clear_mipmaps();
        if (!is_white(cloth)) _tint(work, _cloth(name, team), cloth);
        result = _finish(std::move(work));
        if (!result) result = picture;
    }
    s.tinted.emplace(TintKey{rgb(cloth), name, team}, result);
    return result;
}

TexturePtr Assets::skinned(const std::string& name, const std::string& mask, Color factor,
                           Color cloth, const std::string& team_in) {
    State& s = state();
    // Called first because it supplies the fallback result and the warning for a missing picture.
    // Without a mask or with a white factor it is the whole answer.
    const TexturePtr base = tinted(name, cloth, team_in);
    factor.a = 1.0f;
    if (!base || mask.empty() || is_white(factor)) return base;
    cloth.a = 1.0f;
    static const std::string none;
    const std::string& team = is_white(cloth) ? none : team_in;
    const SkinView key{name, mask, rgb(factor), rgb(cloth), team};
    if (auto it = s.skinned.find(key); it != s.skinned.end()) return it->second;
    const TexturePtr mask_tex = tex(mask);
    const TexturePtr picture = tex(name);
    // Stays the result when the mask or the pixels are missing, and is cached under the skin key
    // as well.
    TexturePtr result = base;
    if (mask_tex && mask_tex->image() && picture && picture->image()) {
        // Starts again from the untinted picture, so both changes go into one copy and _finish
        // runs on it once.
        Image work = *picture->image();
        work.clear_mipmaps();
        if (!is_white(cloth)) _tint(work, _cloth(name, team), cloth);
        // Follows the tint because the cloth map and its shade were measured on the original
        // colours; multiplying first would change the sums _tint reads wherever the two areas
        // overlap.
        skin_image(work, *mask_tex->image(), factor);
        if (TexturePtr made = _finish(std::move(work))) result = made;
    }
    s.skinned.emplace(SkinKey{name, mask, rgb(factor), rgb(cloth), team}, result);
    return result;
}
