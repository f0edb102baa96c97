// Headless GL for the platform tests: the shared offscreen renderer and a helper
// that renders a canvas into a render target and reads it back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/canvas.h"
#include "platform/draw_list.h"
#include "platform/gpu_context.h"
#include "platform/render_target.h"
#include "platform/renderer.h"
#include "platform/tessellator.h"
#include "platform/testing/headless_gpu.h"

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
