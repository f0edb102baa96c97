// Font: a typeface that shapes, measures, breaks and rasterises text.
//
// A face is read from a font file with FreeType (a variable font takes axis
// settings such as "wght" 600) and shaped with HarfBuzz, so kerning, ligatures
// and the French accents, "·", "’" and "…" come out right. Code points the face
// lacks are taken from the fallback chain, which always ends in the font
// compiled into the binary: text never fails to draw. Glyph bitmaps (plain and
// outlined, per pixel size) are packed in atlas pages that all fonts share.
//
// Sizes are font sizes in canvas units; measures are in the same units. Fonts
// are shared (std::shared_ptr) and used on the main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/transform2d.h"
#include "platform/image/texture.h"

class Font;

struct ShapedGlyph {
    const Font* font = nullptr; // the face holding the glyph (this one or a fallback)
    uint32_t glyph = 0;         // glyph index in that face
    float x = 0.0f;             // glyph origin from the text's start, on the baseline
    float y = 0.0f;             // downward offset from the baseline
    float advance = 0.0f;
    uint32_t cluster = 0; // index of the first code point the glyph draws
};

struct ShapedText {
    std::vector<ShapedGlyph> glyphs;
    float width = 0.0f;
    uint32_t code_points = 0;
};

// Where a glyph bitmap lies in its atlas page (all in raster pixels).
struct GlyphImage {
    std::shared_ptr<Texture> page; // nullptr for a glyph with no pixels (a space)
    Rect2 rect;                    // in the page
    Vec2 offset;                   // from the glyph origin to the bitmap's top left
};

class Font {
  public:
    // A face from a font file, read through Files: a res:// path through the mounted
    // update packs, then the data root. A res:// font that no source holds, or that is
    // damaged, gives the built-in fallback and one log line naming the path (the game
    // always has a font); a plain path (tools, tests) that fails gives nullptr.
    static std::shared_ptr<Font> load(const std::string& path);
    static std::shared_ptr<Font> load_bytes(std::vector<uint8_t> bytes, const std::string& name);
    // The font compiled into the binary (one per process).
    static std::shared_ptr<Font> fallback();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // A new font on the same file with an axis set ("wght", 600); this one is unchanged.
    std::shared_ptr<Font> variation(const std::string& axis, float value) const;
    // Sets an axis on this font; false when the face has no such axis.
    bool set_variation(const std::string& axis, float value);
    // Fonts tried, in order, for code points this face lacks (the built-in font comes last).
    void set_fallbacks(std::vector<std::shared_ptr<Font>> chain);
    const std::string& name() const { return _name; }
    bool has_code_point(uint32_t cp) const;

    float ascent(int size) const;
    float descent(int size) const; // positive, below the baseline
    float line_height(int size) const;

    // Width of the text on one line and the line height.
    Vec2 string_size(std::string_view text, int size) const;
    float string_width(std::string_view text, int size) const;
    // Lines of at most `width`: breaks at spaces between words (never at a no-break
    // space), and inside a word only when the word cannot fit a line alone. "\n"
    // always breaks.
    std::vector<std::string> break_lines(std::string_view text, float width, int size) const;
    // The text cut at the end with "…" so it fits `width`; unchanged when it fits.
    std::string ellipsize(std::string_view text, float width, int size) const;

    // The shaped glyphs of one line; the reference holds until the next call.
    const ShapedText& shape(std::string_view text, int size) const;
    // The atlas entry of a glyph of this face at a pixel size, outlined by `outline` pixels.
    const GlyphImage& glyph_image(uint32_t glyph, int pixel_size, int outline) const;

  private:
    struct Sized;
    struct Atlas;
    Font() = default;
    Sized* _sized(int pixel_size) const;
    void _shape_run(const std::vector<uint32_t>& cps, size_t start, size_t count, int size,
                    ShapedText& out) const;
    const Font* _font_for(uint32_t cp) const;

    std::string _name;
    std::shared_ptr<std::vector<uint8_t>> _bytes;
    std::vector<std::pair<uint32_t, float>> _axes; // tag, value
    std::vector<std::shared_ptr<Font>> _fallbacks;
    bool _builtin = false;
    void* _probe = nullptr; // FT_Face at no particular size, for metrics and cmap
    mutable std::unordered_map<int, std::unique_ptr<Sized>> _sizes;
    mutable std::unordered_map<uint64_t, GlyphImage> _glyphs; // pixel size, outline, glyph
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using ShapeCache = std::unordered_map<std::string, ShapedText, TextHash, std::equal_to<>>;
    mutable std::unordered_map<int, ShapeCache> _shaped; // by size, then text
    mutable size_t _shaped_count = 0;
    mutable std::vector<uint32_t> _cps;
};
