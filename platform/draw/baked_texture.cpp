/*
 * Draws a picture once into an offscreen target and hands out its texture. from_canvas makes
 * triangles at pixel scale and passes them to from_list, which checks the size, has the current
 * renderer draw, and ties the target's life to the texture.
 */
#include "platform/draw/baked_texture.h"

#include <cmath>

#include "core/log.h"
#include "platform/draw/canvas.h"
#include "platform/draw/draw_list.h"
#include "platform/draw/render_target.h"
#include "platform/draw/renderer.h"
#include "platform/draw/tessellator.h"
#include "platform/image/image.h"

namespace {
// The target lives as long as the texture handed out.
struct Baked {
    RenderTarget target;
};
} // namespace

std::shared_ptr<Texture> BakedTexture::from_list(const DrawList& list, int width_px,
                                                 int height_px) {
    if (width_px <= 0 || height_px <= 0 || width_px > Image::MAX_SIDE ||
        height_px > Image::MAX_SIDE) {
        KvLog::error("BakedTexture: no picture of " + std::to_string(width_px) + " x " +
                     std::to_string(height_px) + " pixels");
        return nullptr;
    }
    Renderer* renderer = Renderer::current();
    auto baked = std::make_shared<Baked>();
    if (!renderer || !baked->target.create(width_px, height_px)) {
        KvLog::error("BakedTexture: no GL to bake with");
        return nullptr;
    }
    renderer->draw_into(baked->target, list);
    const std::shared_ptr<Texture>& tex = baked->target.texture();
    // Points at the texture but shares ownership of Baked, so the target goes when the last holder
    // lets go.
    return std::shared_ptr<Texture>(baked, tex.get());
}

std::shared_ptr<Texture> BakedTexture::from_canvas(const Canvas& canvas, Vec2 size, float scale) {
    // Written as a negated "greater than" so that NaN is refused too.
    if (!(scale > 0.0f) || !(size.x > 0.0f) || !(size.y > 0.0f)) {
        KvLog::error("BakedTexture: nothing to bake at this size or scale");
        return nullptr;
    }
    // The small step back keeps float noise from adding a pixel: 100.0001 gives 100, 100.5 gives
    // 101.
    const int w = int(std::ceil(size.x * scale - 1e-3f)),
              h = int(std::ceil(size.y * scale - 1e-3f));
    Tessellator tess;
    DrawList list;
    canvas.render(tess, Transform2D::scaling(Vec2(scale, scale)), list);
    return from_list(list, w, h);
}
