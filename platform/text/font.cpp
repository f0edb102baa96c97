/*
 * Turns UTF-8 text into placed glyphs, and glyphs into pixels on shared texture pages, using
 * FreeType for the faces and HarfBuzz for shaping. shape() splits the text into runs that one face
 * of the chain draws and caches the result; measuring, line breaking and ellipsizing all go
 * through it. glyph_image() separately rasterises one glyph and remembers its place in the atlas.
 * Both use _sized(), which opens one face per pixel size over the same bytes. A change of axes
 * must empty these caches, as they hold results of the old design.
 */
#include "platform/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_MULTIPLE_MASTERS_H
#include FT_STROKER_H
#include <hb-ft.h>
#include <hb.h>

#include <cmath>
#include <cstring>

#include "core/log.h"
#include "platform/base/utf8.h"
#include "platform/device/files.h"
#include "platform/text/fallback_font.h"

namespace {

constexpr int PAGE_SIZE = 1024;
// Counted over all sizes of one font; at the limit shape() empties the whole cache, not just old
// entries.
constexpr size_t SHAPE_CACHE_LIMIT = 4096;
constexpr uint32_t ELLIPSIS = 0x2026;

FT_Library library() {
    // Runs once: after a failed start the null is kept, and open_face refuses every font.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            KvLog::error("Font: FreeType does not start");
            return FT_Library(nullptr);
        }
        return l;
    }();
    return lib;
}

// Packs the name into a big-endian number: "wght" gives 0x77676874. Shorter names are padded with
// spaces, as OpenType tags are, and letters after the fourth are ignored.
uint32_t tag_of(const std::string& axis) {
    char t[4] = {' ', ' ', ' ', ' '};
    for (size_t i = 0; i < 4 && i < axis.size(); ++i) t[i] = axis[i];
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) |
           (uint32_t(uint8_t(t[2])) << 8) | uint32_t(uint8_t(t[3]));
}

// FreeType reads from bytes without copying them, so the buffer must outlive the face. Bitmap-only
// fonts are refused.
FT_Face open_face(const std::shared_ptr<std::vector<uint8_t>>& bytes) {
    FT_Library lib = library();
    if (!lib || !bytes || bytes->empty()) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, bytes->data(), FT_Long(bytes->size()), 0, &face) != 0)
        return nullptr;
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    return face;
}

// Sets the design coordinates of the axes given; false when an axis is missing.
bool apply_axes(FT_Face face, const std::vector<std::pair<uint32_t, float>>& axes) {
    if (axes.empty()) return true;
    if (!FT_HAS_MULTIPLE_MASTERS(face)) return false;
    FT_MM_Var* mm = nullptr;
    if (FT_Get_MM_Var(face, &mm) != 0 || !mm) return false;
    std::vector<FT_Fixed> coords(mm->num_axis);
    // Axes missing from the list go to their defaults, not to what the face had before, so callers
    // pass the full list each time.
    for (FT_UInt i = 0; i < mm->num_axis; ++i) coords[i] = mm->axis[i].def;
    bool all = true;
    for (const auto& [tag, value] : axes) {
        bool found = false;
        for (FT_UInt i = 0; i < mm->num_axis; ++i) {
            if (mm->axis[i].tag == tag) {
                // Coordinates are 16.16 fixed point: 950 on an axis from 100 to 900 is clamped to
                // 900 and stored as 58982400.
                const double v = std::clamp(double(value), mm->axis[i].minimum / 65536.0,
                                            mm->axis[i].maximum / 65536.0);
                coords[i] = FT_Fixed(std::lround(v * 65536.0));
                found = true;
            }
        }
        all = all && found;
    }
    FT_Set_Var_Design_Coordinates(face, mm->num_axis, coords.data());
    FT_Done_MM_Var(library(), mm);
    return all;
}

// Unlike is_break, this counts the no-break spaces, so shape() keeps them in the run they follow
// and ellipsize() trims them.
bool is_space(uint32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0xA0 || cp == 0x202F;
}

// A space a line may break at: the no-break spaces (before "?" or in "5 000") glue.
bool is_break(uint32_t cp) {
    return cp == ' ' || cp == '\t';
}

} // namespace

// A face set to one pixel size and the HarfBuzz font over it. The HarfBuzz font holds its own
// reference to the face, so both are released here.
struct Font::Sized {
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    ~Sized() {
        if (hb) hb_font_destroy(hb);
        if (face) FT_Done_Face(face);
    }
};

// The glyph pages are shared by every font and size, so text of any face joins
// one texture (and one draw call) with the shapes around it.
struct Font::Atlas {
    std::vector<std::shared_ptr<Texture>> pages;
    // The next free spot and the tallest glyph of the current row. Starting at 1 leaves an empty
    // pixel at the edge, as the + 1 steps in glyph_image do between glyphs, so filtered sampling
    // doesn't pick up a neighbour.
    int x = 1, y = 1, shelf = 0;

    static Atlas& shared() {
        static Atlas atlas;
        return atlas;
    }
};

// Only paths under Files::RES fall back to the built-in font; any other path gives null when it
// can't be read or parsed, and the caller must check.
std::shared_ptr<Font> Font::load(const std::string& path) {
    const bool packaged = path.rfind(Files::RES, 0) == 0;
    std::string bytes;
    if (!Files::read(path, bytes)) {
        KvLog::error(packaged ? "Font: cannot read " + path + ", using the built-in font"
                              : "Font: cannot read " + path);
        return packaged ? fallback() : nullptr;
    }
    std::shared_ptr<Font> f = load_bytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), path);
    if (!f && packaged) {
        KvLog::warn("Font: using the built-in font for " + path);
        return fallback();
    }
    return f;
}

// The face opened as a check stays as _probe, which answers metrics in font units and character
// lookups. It has no pixel size; _sized() opens other faces for that.
std::shared_ptr<Font> Font::load_bytes(std::vector<uint8_t> bytes, const std::string& name) {
    auto shared = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    FT_Face probe = open_face(shared);
    if (!probe) {
        KvLog::error("Font: not a usable font: " + name);
        return nullptr;
    }
    std::shared_ptr<Font> f(new Font());
    f->_name = name;
    f->_bytes = std::move(shared);
    f->_probe = probe;
    return f;
}

// All callers share this one object, so changing its axes or fallbacks would show everywhere.
// load_bytes must not call fallback(), or it would re-enter this static's initialiser.
std::shared_ptr<Font> Font::fallback() {
    static std::shared_ptr<Font> builtin = [] {
        std::vector<uint8_t> bytes(FallbackFont::data(),
                                   FallbackFont::data() + FallbackFont::size());
        std::shared_ptr<Font> f = load_bytes(std::move(bytes), "fallback");
        if (f) f->_builtin = true;
        return f;
    }();
    return builtin;
}

Font::~Font() {
    // The faces must go while _bytes is still held, since they read from it.
    _sizes.clear();
    _glyphs.clear();
    if (_probe) FT_Done_Face(static_cast<FT_Face>(_probe));
}

// The copy shares the bytes but opens its own face, because axis settings belong to the face. A
// missing axis only logs a warning and still gives a font; null means the face did not open.
std::shared_ptr<Font> Font::variation(const std::string& axis, float value) const {
    std::shared_ptr<Font> f(new Font());
    f->_name = _name;
    f->_bytes = _bytes;
    f->_axes = _axes;
    f->_fallbacks = _fallbacks;
    f->_probe = open_face(_bytes);
    if (!f->_probe) return nullptr;
    f->set_variation(axis, value);
    return f;
}

bool Font::set_variation(const std::string& axis, float value) {
    const uint32_t tag = tag_of(axis);
    bool replaced = false;
    for (auto& a : _axes) {
        if (a.first == tag) {
            a.second = value;
            replaced = true;
        }
    }
    if (!replaced) _axes.emplace_back(tag, value);
    // The whole list is applied, as apply_axes resets the axes it isn't given. On failure this
    // axis is dropped from the list, so faces opened later don't ask for it.
    const bool ok = apply_axes(static_cast<FT_Face>(_probe), _axes);
    if (!ok) {
        KvLog::warn("Font: " + _name + " has no axis " + axis);
        _axes.erase(std::remove_if(_axes.begin(), _axes.end(),
                                   [&](const auto& a) { return a.first == tag; }),
                    _axes.end());
    }
    // Sized faces, glyph images and shaped text all belong to the old design. The atlas room of
    // the dropped glyphs is not reused.
    _sizes.clear();
    _glyphs.clear();
    _shaped.clear();
    _shaped_count = 0;
    return ok;
}

void Font::set_fallbacks(std::vector<std::shared_ptr<Font>> chain) {
    _fallbacks = std::move(chain);
    // Shaped glyphs hold plain pointers to fonts of the old chain, which may be gone now. _sizes
    // and _glyphs depend on this face alone and stay.
    _shaped.clear();
    _shaped_count = 0;
}

bool Font::has_code_point(uint32_t cp) const {
    return _probe && FT_Get_Char_Index(static_cast<FT_Face>(_probe), cp) != 0;
}

// An entry is cached even when the face doesn't open, so callers must test face and hb for null.
Font::Sized* Font::_sized(int pixel_size) const {
    pixel_size = std::clamp(pixel_size, 1, 1024);
    auto it = _sizes.find(pixel_size);
    if (it != _sizes.end()) return it->second.get();
    auto s = std::make_unique<Sized>();
    s->face = open_face(_bytes);
    if (s->face) {
        apply_axes(s->face, _axes);
        FT_Set_Pixel_Sizes(s->face, 0, FT_UInt(pixel_size));
        // The pixel size is set first because HarfBuzz takes its scale from the face. Without
        // hinting, advances aren't snapped to whole pixels.
        s->hb = hb_ft_font_create_referenced(s->face);
        hb_ft_font_set_load_flags(s->hb, FT_LOAD_NO_HINTING);
        hb_ft_font_changed(s->hb);
    }
    Sized* raw = s.get();
    _sizes.emplace(pixel_size, std::move(s));
    return raw;
}

// Scales font units by the em: an ascender of 800 in a 1000-unit em at size 20 gives 16 pixels.
float Font::ascent(int size) const {
    const FT_Face f = static_cast<FT_Face>(_probe);
    return f ? float(f->ascender) * size / f->units_per_EM : 0.0f;
}

// FreeType's descender is normally negative, so the sign is turned to give a depth below the
// baseline.
float Font::descent(int size) const {
    const FT_Face f = static_cast<FT_Face>(_probe);
    return f ? float(-f->descender) * size / f->units_per_EM : 0.0f;
}

float Font::line_height(int size) const {
    const FT_Face f = static_cast<FT_Face>(_probe);
    if (!f) return 0.0f;
    return std::max(float(f->height), float(f->ascender - f->descender)) * size / f->units_per_EM;
}

// Asks this face, then the chain in order, then the built-in font. The fallbacks of a fallback are
// not asked.
const Font* Font::_font_for(uint32_t cp) const {
    if (has_code_point(cp)) return this;
    for (const auto& f : _fallbacks) {
        if (f && f->has_code_point(cp)) return f.get();
    }
    const Font* builtin = fallback().get();
    if (builtin && builtin != this && builtin->has_code_point(cp)) return builtin;
    return this; // draws the face's own missing-glyph box
}

// Appends a run at the width reached so far, so runs from different faces join up. HarfBuzz gets
// the whole text plus a range, which makes clusters index the full text, not the run.
void Font::_shape_run(const std::vector<uint32_t>& cps, size_t start, size_t count, int size,
                      ShapedText& out) const {
    Sized* s = _sized(size);
    if (!s || !s->hb) return;
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_codepoints(buf, cps.data(), int(cps.size()), unsigned(start), int(count));
    hb_buffer_guess_segment_properties(buf);
    hb_shape(s->hb, buf, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    for (unsigned i = 0; i < n; ++i) {
        // Control characters (a stray "\n" or tab) take no room and draw nothing.
        if (info[i].cluster < cps.size() && cps[info[i].cluster] < 0x20) continue;
        ShapedGlyph g;
        g.font = this;
        g.glyph = info[i].codepoint;
        g.cluster = info[i].cluster;
        // Positions are in 1/64 pixel, so an x_advance of 640 is 10 pixels. HarfBuzz's y points up
        // and the glyph's down, hence the minus below.
        g.x = out.width + pos[i].x_offset / 64.0f;
        g.y = -pos[i].y_offset / 64.0f;
        g.advance = pos[i].x_advance / 64.0f;
        out.width += g.advance;
        out.glyphs.push_back(g);
    }
    hb_buffer_destroy(buf);
}

// The returned reference points into the cache. It ends when a later shape() call, including one
// made by a measuring method, reaches the limit, or when set_variation or set_fallbacks runs.
const ShapedText& Font::shape(std::string_view text, int size) const {
    size = std::clamp(size, 1, 1024);
    {
        auto by_size = _shaped.find(size);
        if (by_size != _shaped.end()) {
            auto it = by_size->second.find(text);
            if (it != by_size->second.end()) return it->second;
        }
    }
    if (_shaped_count >= SHAPE_CACHE_LIMIT) {
        _shaped.clear();
        _shaped_count = 0;
    }
    ShapedText out;
    Utf8::decode_into(text, _cps);
    out.code_points = uint32_t(_cps.size());
    // Runs of code points that one face of the chain can draw.
    size_t start = 0;
    const Font* run_font = nullptr;
    // Take "A €" where only a fallback has the euro sign: A picks this font, the space stays in
    // its run, and at index 2 the change of font shapes [0, 2). The extra pass at i == size shapes
    // the last run, [2, 3).
    for (size_t i = 0; i <= _cps.size(); ++i) {
        const Font* f = nullptr;
        if (i < _cps.size()) {
            const uint32_t cp = _cps[i];
            // Spaces and combining marks join the run before them, so a mark is shaped with its
            // letter. At the start of the text there is no run, and they pick a font like other
            // characters.
            const bool neutral = cp < 0x21 || is_space(cp) || (cp >= 0x300 && cp <= 0x36F);
            f = (neutral && run_font) ? run_font : _font_for(cp);
        }
        if (i == _cps.size() || (run_font && f != run_font)) {
            if (run_font && i > start) run_font->_shape_run(_cps, start, i - start, size, out);
            start = i;
        }
        run_font = f;
    }
    ++_shaped_count;
    return _shaped[size].emplace(std::string(text), std::move(out)).first->second;
}

float Font::string_width(std::string_view text, int size) const {
    return shape(text, size).width;
}

// The height is that of one line whatever the text holds, since shape() gives a "\n" no room.
Vec2 Font::string_size(std::string_view text, int size) const {
    return Vec2(string_width(text, size), line_height(size));
}

// Fills lines greedily, word by word. Runs of breakable spaces shrink to one, and those at either
// end of a line are dropped.
std::vector<std::string> Font::break_lines(std::string_view text, float width, int size) const {
    std::vector<std::string> lines;
    const std::vector<uint32_t> cps = Utf8::decode(text);
    const float space = string_width(" ", size);
    size_t i = 0;
    // Reaching cps.size() is allowed so an empty last paragraph still gives a line: "" gives one
    // empty line, "a\n" gives "a" and "".
    while (i <= cps.size()) {
        // One paragraph: up to the next "\n".
        size_t end = i;
        while (end < cps.size() && cps[end] != '\n') ++end;
        std::string line;
        float line_w = 0.0f;
        bool has_word = false;
        size_t k = i;
        while (k < end) {
            while (k < end && is_break(cps[k])) ++k;
            if (k >= end) break;
            size_t w_end = k;
            while (w_end < end && !is_break(cps[w_end])) ++w_end;
            std::string word = Utf8::encode(cps, k, w_end - k);
            float word_w = string_width(word, size);
            // At width 100 with a space of 5, words of 40 and 50 make 95 and share a line; another
            // 10 would make 110 and moves to the next.
            if (has_word && line_w + space + word_w <= width) {
                line += ' ';
                line += word;
                line_w += space + word_w;
            } else {
                if (has_word) {
                    lines.push_back(line);
                    line.clear();
                    line_w = 0.0f;
                    has_word = false;
                }
                // A word too long for a line alone is cut where it must be.
                size_t from = k;
                // Each piece takes at least one code point, even one wider than the line, so the
                // loop ends. The rest starts a line that later words may join.
                while (word_w > width && w_end - from > 1) {
                    size_t take = 1;
                    while (from + take < w_end &&
                           string_width(Utf8::encode(cps, from, take + 1), size) <= width) {
                        ++take;
                    }
                    lines.push_back(Utf8::encode(cps, from, take));
                    from += take;
                    word = Utf8::encode(cps, from, w_end - from);
                    word_w = string_width(word, size);
                }
                line = word;
                line_w = word_w;
                has_word = true;
            }
            k = w_end;
        }
        lines.push_back(line);
        if (end >= cps.size()) break;
        i = end + 1;
    }
    return lines;
}

std::string Font::ellipsize(std::string_view text, float width, int size) const {
    if (string_width(text, size) <= width) return std::string(text);
    const std::vector<uint32_t> cps = Utf8::decode(text);
    std::string dots;
    Utf8::append(dots, ELLIPSIS);
    if (string_width(dots, size) > width) return "";
    // The longest prefix that fits with the ellipsis after it.
    size_t lo = 0, hi = cps.size();
    // A prefix of lo code points always fits, zero having been checked above; rounding mid up
    // makes lo = mid advance. If 7 of 10 fit, the search tries 5, 8, 6 and 7 and ends at 7.
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (string_width(Utf8::encode(cps, 0, mid) + dots, size) <= width) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    size_t n = lo;
    while (n > 0 && is_space(cps[n - 1])) --n;
    return Utf8::encode(cps, 0, n) + dots;
}

const GlyphImage& Font::glyph_image(uint32_t glyph, int pixel_size, int outline) const {
    static const GlyphImage NONE;
    pixel_size = std::clamp(pixel_size, 1, 1024);
    outline = std::clamp(outline, 0, 64);
    // Each part has its own bits: an outline of at most 64 fits the eight between the glyph and
    // the size.
    const uint64_t key = (uint64_t(pixel_size) << 40) | (uint64_t(outline) << 32) | uint64_t(glyph);
    auto found = _glyphs.find(key);
    if (found != _glyphs.end()) return found->second;
    Atlas& atlas = Atlas::shared();
    // Stored before any step can fail, so a glyph that doesn't load is remembered as empty and not
    // tried again.
    GlyphImage& entry = _glyphs[key];
    Sized* s = _sized(pixel_size);
    if (!s || !s->face) return NONE;
    if (FT_Load_Glyph(s->face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return entry;
    FT_Glyph g = nullptr;
    if (FT_Get_Glyph(s->face->glyph, &g) != 0) return entry;
    if (outline > 0 && g->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(library(), &stroker) == 0) {
            // The radius is in 1/64 pixel, so an outline of 2 is passed as 128. The stroke
            // replaces the letter's own shape; the fill is a separate image with outline 0.
            FT_Stroker_Set(stroker, FT_Fixed(outline * 64), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            FT_Glyph_Stroke(&g, stroker, 1);
            FT_Stroker_Done(stroker);
        }
    }
    if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        // A failed conversion leaves the old glyph in g, still to be freed; on success it is
        // already freed and g is the bitmap.
        FT_Done_Glyph(g);
        return entry;
    }
    const FT_BitmapGlyph bg = reinterpret_cast<FT_BitmapGlyph>(g);
    const FT_Bitmap& bm = bg->bitmap;
    const int w = int(bm.width), h = int(bm.rows);
    // Empty glyphs such as a space, and those 1022 pixels or more on a side, get no page.
    if (w > 0 && h > 0 && w < PAGE_SIZE - 2 && h < PAGE_SIZE - 2) {
        // Rows fill from left to right: glyphs of 10 by 12 and 8 by 15 land at (1, 1) and (12, 1),
        // and the next row starts at y = 1 + 15 + 1 = 17.
        if (atlas.x + w + 1 > PAGE_SIZE) {
            atlas.x = 1;
            atlas.y += atlas.shelf + 1;
            atlas.shelf = 0;
        }
        // Tested after the row change, because the new y decides whether the page is full. Earlier
        // pages keep their glyphs but get no more.
        if (atlas.pages.empty() || atlas.y + h + 1 > PAGE_SIZE) {
            atlas.pages.push_back(
                Texture::from_image(Image(PAGE_SIZE, PAGE_SIZE, Color(1, 1, 1, 0)), true, false));
            atlas.x = atlas.y = 1;
            atlas.shelf = 0;
        }
        const std::shared_ptr<Texture>& page = atlas.pages.back();
        Image* img = page->edit_rows(atlas.y, atlas.y + h);
        if (img) {
            // Only alpha is written, as the page starts white and fully transparent. Source rows
            // step by pitch, which can differ from the width.
            for (int y = 0; y < h; ++y) {
                const uint8_t* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
                for (int x = 0; x < w; ++x) {
                    img->data()[(size_t(atlas.y + y) * PAGE_SIZE + size_t(atlas.x + x)) * 4 + 3] =
                        row[x];
                }
            }
        }
        entry.page = page;
        entry.rect = Rect2(float(atlas.x), float(atlas.y), float(w), float(h));
        // FreeType's top counts upwards from the baseline, so a top of 15 becomes a y offset of
        // -15.
        entry.offset = Vec2(float(bg->left), float(-bg->top));
        atlas.x += w + 1;
        atlas.shelf = std::max(atlas.shelf, h);
    }
    FT_Done_Glyph(g);
    return entry;
}
