// Assets: pictures found by short name, and their team-coloured and skin-toned copies.
//
// A name such as "ui/coche" or "skins/casque-blanc" is a path under the packaged
// picture folder assets/warehouse/ without its extension; `tex` finds it (a
// preview picture first in debug builds, then the .svg, then the .png, read
// through Files so mounted packs apply) and caches the answer, a miss included.
// Every texture keeps its CPU image, so the recolouring below and the ghost bake
// can read its pixels. `tinted` repaints the cloth of a picture in a team colour
// (through a team-mask picture, or without one the mid-grey, nearly colourless
// pixels); `skinned` then multiplies the pixels of a skin mask by a tone. Derived
// textures are made once per request and kept for the whole run. Static state,
// main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/color.h"
#include "platform/image/image.h"
#include "platform/image/texture.h"

// The pixels of a picture to recolour and how strongly, and the cloth's mean brightness.
struct ClothMap {
    // Byte offsets (multiples of 4 into the RGBA8 data), in pixel order.
    std::vector<int32_t> positions;
    // For each listed pixel, in (0, 1].
    std::vector<float> amounts;
    // Mean brightness of the fully weighted cloth pixels, 0.5 when there is none.
    float shade = 0.5f;
};

class Assets {
  public:
    // Path patterns: "<name>" stands for the texture name.
    static constexpr std::string_view WAREHOUSE_SVG = "res://assets/warehouse/<name>.svg";
    static constexpr std::string_view WAREHOUSE = "res://assets/warehouse/<name>.png";
    static constexpr std::string_view PREVIEW = "res://assets/preview/<name>.png";
    // A pattern with its "<name>" replaced.
    static std::string path(std::string_view pattern, std::string_view name);

    // The picture of that name, or nullptr; cached, so a missing picture is looked for once.
    static std::shared_ptr<Texture> tex(const std::string& name);
    // A copy of `name` whose cloth is repainted in `cloth` (alpha ignored); `team` names a
    // team-mask picture, empty for the grey heuristic. Pure white recolours nothing (and
    // ignores the mask) but still gives a finished copy. nullptr for a missing picture.
    static std::shared_ptr<Texture> tinted(const std::string& name, Color cloth,
                                           const std::string& team = "");
    // `tinted`, then the pixels of skin mask `mask` multiplied by `factor` (alpha ignored).
    // Gives `tinted`'s own texture for an empty mask or a white factor.
    static std::shared_ptr<Texture> skinned(const std::string& name, const std::string& mask,
                                            Color factor, Color cloth = Color::white(),
                                            const std::string& team = "");
    // Recolours in place the pixels of an RGBA8 image that a team-mask image names.
    static void team_image(Image& image, const Image& mask, Color cloth);
    // Multiplies in place the pixels of an RGBA8 image that a skin-mask image names.
    static void skin_image(Image& image, const Image& mask, Color factor);

    // The analysis steps, for the ghost bake and for tests.
    // The cloth named by a team mask (resized to the image first when it differs).
    static ClothMap _team_of(const Image& image, const Image& mask);
    // The cloth found by the grey heuristic.
    static ClothMap _cloth_of(const Image& image);
    // Repaints the listed pixels in `cloth`, keeping the picture's shading.
    static void _tint(Image& image, const ClothMap& map, Color cloth);
    // Weights of the grey heuristic by r + g + b and by max - min of the channels.
    static const std::array<float, 766>& _by_sum();
    static const std::array<float, 256>& _by_spread();

    // Test seams: whether preview pictures are looked at (the build's debug flag by default),
    // the reader of packaged files (Files::read by default; an empty function restores it),
    // and emptying every cache.
    static void set_debug(bool debug);
    static void set_reader(std::function<bool(const std::string&, std::string&)> reader);
    static void reset();

  private:
    static std::shared_ptr<Texture> _load(const std::string& path);
    static const ClothMap& _cloth(const std::string& name, const std::string& team);
    static std::shared_ptr<Texture> _finish(Image image);
};
