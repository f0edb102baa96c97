// Headless GL for the platform tests: the shared offscreen renderer and a helper
// that renders a canvas into a render target and reads it back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/canvas.h"
#include "platform/draw/draw_list.h"
#include "platform/draw/render_target.h"
#include "platform/draw/renderer.h"
#include "platform/draw/tessellator.h"
#include "platform/image/gpu_context.h"
#include "platform/testing/headless_gpu.h"
#include "platform/text/font.h"

class GpuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        renderer = HeadlessGpu::renderer();
        ASSERT_TRUE(renderer) << "no headless GL context";
    }

    // Renders the canvas into a fresh w x h target cleared to `clear` and reads it back.
    Image render(const Canvas& canvas, int w, int h, Color clear = Color::transparent(),
                 const Transform2D& global = Transform2D(),
                 TextureFilter filter = TextureFilter::LINEAR) {
        RenderTarget rt;
        if (!rt.create(w, h)) return {};
        list.clear();
        Tessellator tess;
        tess.set_filter(filter);
        canvas.render(tess, global, list);
        renderer->begin_target(rt, clear);
        renderer->draw(list);
        Image out = renderer->screenshot();
        last_draw_calls = renderer->draw_calls();
        renderer->end();
        return out;
    }

    Renderer* renderer = nullptr;
    DrawList list;
    int last_draw_calls = 0;
};

inline float alpha_at(const Image& img, int x, int y) {
    return img.get_pixel(x, y).a;
}

// A star of `points` tips around c, the tips at `outer` and the notches at `inner`.
inline std::vector<Vec2> star(Vec2 c, float outer, float inner, int points) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        const float a = -1.5707963f + 3.14159265f * float(i) / float(points);
        pts.push_back(c + Vec2::from_angle(a) * (i % 2 == 0 ? outer : inner));
    }
    return pts;
}

// One of the game's fonts when the set-up step fetched it, else the built-in one.
inline std::shared_ptr<Font> font_file(const char* name) {
    const std::string path = std::string(KV_SOURCE_DIR) + "/fonts/" + name;
    std::shared_ptr<Font> f = std::filesystem::exists(path) ? Font::load(path) : nullptr;
    return f ? f : Font::fallback();
}

// The UI kit's colours, shared by the pages drawn for people to look at.
namespace KitColors {
inline const Color INK = Color::hex(0x3B2A1E);
inline const Color MUTED = Color::hex(0x7A604B);
inline const Color LINE = Color::hex(0xE0C49A);
inline const Color BLUE = Color::hex(0x3B5BDB);
inline const Color RED = Color::hex(0xD64545);
inline const Color GOLD = Color::hex(0xF6B92B);
inline const Color GREEN = Color::hex(0x3CB371);
inline const Color KRAFT = Color::hex(0xD9A86C);
} // namespace KitColors
