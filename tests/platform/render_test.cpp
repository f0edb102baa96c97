/*
 * Records shapes, text, clips and masks on a Canvas, turns them into pixels on a headless GPU and
 * checks the picture read back. Many tests need just the fixture's render(), which tessellates the
 * canvas into the shared list, draws it into a fresh target and stores the number of draw calls.
 * Tests of the window, of layers and of baking in mid-frame drive the renderer themselves, and
 * there the screenshot has to come before end(). The OpenGL ES test has a window, context and
 * renderer of its own.
 */
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cmath>

#include "core/log.h"
#include "platform/draw/baked_texture.h"
#include "platform/scene/node2d.h"
#include "platform/shell/scene_renderer.h"
#include "platform/testing/test_app.h"
#include "render_support.h"

namespace {

Image checkerboard(int size) {
    Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            img.set_pixel(x, y, (x + y) % 2 ? Color::white() : Color::black());
    }
    return img;
}

} // namespace

using RenderTest = GpuTest;

TEST_F(RenderTest, AntialiasedCircleEdgeHasIntermediateAlpha) {
    Canvas c;
    c.circle(Vec2(32, 32), 20, Color::white());
    const Image img = render(c, 64, 64);
    EXPECT_FLOAT_EQ(alpha_at(img, 32, 32), 1.0f) << "the centre is covered";
    EXPECT_FLOAT_EQ(alpha_at(img, 2, 2), 0.0f) << "the corner is empty";
    // Along the row through the centre the edge crosses x = 12: some pixel there is partial.
    bool partial = false;
    for (int x = 9; x <= 14; ++x) {
        const float a = alpha_at(img, x, 32);
        partial = partial || (a > 0.05f && a < 0.95f);
    }
    EXPECT_TRUE(partial) << "the edge has a feather";
}

TEST_F(RenderTest, AliasedRectHasHardEdges) {
    Canvas c;
    // The last argument turns antialiasing off, so alpha must be exactly 0 or 1. The rect covers
    // pixels 8 to 23, and pixel 7 is just outside.
    c.rect(Rect2(8, 8, 16, 16), Color::white(), true, 1.0f, false);
    const Image img = render(c, 32, 32);
    for (int x = 0; x < 32; ++x) {
        const float a = alpha_at(img, x, 16);
        EXPECT_TRUE(a == 0.0f || a == 1.0f) << "x " << x << " alpha " << a;
    }
    EXPECT_EQ(alpha_at(img, 8, 16), 1.0f);
    EXPECT_EQ(alpha_at(img, 7, 16), 0.0f);
}

TEST_F(RenderTest, ConcaveStarCoversInsideNotNotches) {
    Canvas c;
    // The first tip points up, to (50, 5), so (50, 10) is within it. The notch pixel works out as
    // (68, 24), which a fill of the outline's convex hull would cover.
    c.polygon(star(Vec2(50, 50), 45, 18, 5), Color(1, 0, 0, 1));
    const Image img = render(c, 100, 100);
    EXPECT_FLOAT_EQ(alpha_at(img, 50, 50), 1.0f) << "centre";
    EXPECT_FLOAT_EQ(alpha_at(img, 50, 10), 1.0f) << "inside the top point";
    // Between two points, at radius 32 (outside the inner radius 18 of the notch).
    const Vec2 notch = Vec2(50, 50) + Vec2::from_angle(-1.5707963f + 3.14159265f / 5.0f) * 32.0f;
    EXPECT_FLOAT_EQ(alpha_at(img, int(notch.x), int(notch.y)), 0.0f) << "notch";
    const Color red = img.get_pixel(50, 50);
    EXPECT_NEAR(red.r, 1.0f, 0.01f);
    EXPECT_NEAR(red.g, 0.0f, 0.01f);
}

TEST_F(RenderTest, SelfCrossingOutlineDrawsNothing) {
    // The pentagram through every second point of a star crosses itself.
    const std::vector<Vec2> s = star(Vec2(50, 50), 45, 18, 5);
    std::vector<Vec2> pentagram;
    // i * 4 % 10 picks 0, 4, 8, 2, 6: even indices, so tips only, and each time one tip is
    // skipped.
    for (int i = 0; i < 5; ++i) pentagram.push_back(s[size_t((i * 4) % 10)]);
    Canvas c;
    c.polygon(pentagram, Color::white());
    c.polygon({Vec2(10, 10), Vec2(20, 20), Vec2(30, 30)}, Color::white()); // no area
    const Image img = render(c, 100, 100);
    float total = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) total += alpha_at(img, x, y);
    }
    EXPECT_EQ(total, 0.0f);
}

TEST_F(RenderTest, ClipCutsAndPops) {
    Canvas c;
    c.push_clip(Rect2(0, 0, 16, 32));
    c.rect(Rect2(0, 0, 32, 16), Color::white(), true, 1, false);
    c.pop_clip();
    c.rect(Rect2(0, 16, 32, 16), Color::white(), true, 1, false);
    const Image img = render(c, 32, 32);
    EXPECT_EQ(alpha_at(img, 8, 8), 1.0f) << "inside the clip";
    EXPECT_EQ(alpha_at(img, 24, 8), 0.0f) << "cut by the clip";
    EXPECT_EQ(alpha_at(img, 24, 24), 1.0f) << "after the pop nothing is cut";
}

// The inner clip narrows the outer one instead of replacing it: 0 to 20 and 10 to 32 leave 10 to
// 20. Pixel 25 would show if only the inner clip counted.
TEST_F(RenderTest, NestedClipsIntersect) {
    Canvas c;
    c.push_clip(Rect2(0, 0, 20, 32));
    c.push_clip(Rect2(10, 0, 22, 32));
    c.rect(Rect2(0, 0, 32, 32), Color::white(), true, 1, false);
    const Image img = render(c, 32, 32);
    EXPECT_EQ(alpha_at(img, 5, 5), 0.0f);
    EXPECT_EQ(alpha_at(img, 15, 5), 1.0f);
    EXPECT_EQ(alpha_at(img, 25, 5), 0.0f);
}

TEST_F(RenderTest, MipmappedTextureAtAnEighthIsTheAverage) {
    const auto tex = Texture::from_image(checkerboard(64), false, true);
    Canvas c;
    // Shifted half a texel so that plain sampling lands on texel centres.
    c.texture_rect(tex, Rect2(-0.0625f, -0.0625f, 8, 8));
    const Image aliased =
        render(c, 8, 8, Color::transparent(), Transform2D(), TextureFilter::LINEAR);
    EXPECT_LT(aliased.get_pixel(3, 3).r, 0.1f)
        << "without mipmaps the pattern aliases to one colour";
    const Image img =
        render(c, 8, 8, Color::transparent(), Transform2D(), TextureFilter::LINEAR_MIPMAPS);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const Color p = img.get_pixel(x, y);
            EXPECT_NEAR(p.r, 0.5f, 0.04f) << x << "," << y;
            EXPECT_NEAR(p.a, 1.0f, 0.01f);
        }
    }
}

TEST_F(RenderTest, RoundedMaskMakesCornersTransparent) {
    const auto tex = Texture::from_image(Image(40, 40, Color(0, 0, 1, 1)));
    Canvas c;
    c.mask_rounded(Rect2(0, 0, 40, 40), 12);
    c.texture_rect(tex, Rect2(0, 0, 40, 40));
    c.mask_end();
    const Image img = render(c, 40, 40);
    EXPECT_EQ(alpha_at(img, 0, 0), 0.0f);
    EXPECT_EQ(alpha_at(img, 39, 39), 0.0f);
    EXPECT_EQ(alpha_at(img, 1, 38), 0.0f);
    EXPECT_EQ(alpha_at(img, 20, 20), 1.0f);
    EXPECT_EQ(alpha_at(img, 20, 0), 1.0f) << "the middle of a side is inside";
    // On the corner's diagonal the edge is soft: one pixel ramps.
    bool partial = false;
    for (int i = 0; i < 8; ++i) {
        // The ramp should fall on pixel (3, 3): its centre is 8.5 x √2 = 12.02 from the corner's
        // centre (12, 12), just past the radius, so its alpha is a little under a half.
        const float a = alpha_at(img, i, i);
        partial = partial || (a > 0.05f && a < 0.95f);
    }
    EXPECT_TRUE(partial);

    // Drawn four times larger, the ramp spans one unit of the masked rectangle: the
    // top row's centre is 1/8 unit inside, so its alpha is 0.5 + 1/8.
    Canvas big;
    big.set_transform(Transform2D::scaling(Vec2(4, 4)));
    big.mask_rounded(Rect2(0, 0, 10, 10), 3);
    big.texture_rect(tex, Rect2(0, 0, 10, 10));
    big.mask_end();
    const Image scaled = render(big, 40, 40);
    EXPECT_NEAR(alpha_at(scaled, 20, 0), 0.625f, 0.02f);
    // Rows 1 and 2 are 3/8 and 5/8 of a unit inside: 0.5 + 3/8 = 0.875, and 0.5 + 5/8 is capped at
    // 1.
    EXPECT_NEAR(alpha_at(scaled, 20, 1), 0.875f, 0.02f);
    EXPECT_EQ(alpha_at(scaled, 20, 2), 1.0f);
}

// Draws into a target, then uses it as a texture at twice its size. The red band of 8 rows fills
// rows 0 to 15 of the result, so a flipped layer would show green at row 4. If the colour of the
// lower part were multiplied by its alpha twice, green over black would be 0.25 instead of 0.5.
TEST_F(RenderTest, RenderTargetReusedAsTexture) {
    RenderTarget layer;
    ASSERT_TRUE(layer.create(32, 32));
    Canvas top;
    top.rect(Rect2(0, 0, 32, 8), Color(1, 0, 0, 1), true, 1, false);
    top.rect(Rect2(0, 8, 32, 24), Color(0, 1, 0, 0.5f), true, 1, false);
    list.clear();
    Tessellator tess;
    top.render(tess, Transform2D(), list);
    renderer->begin_target(layer);
    renderer->draw(list);
    renderer->end();

    Canvas c;
    c.texture_rect(layer.texture(), Rect2(0, 0, 64, 64));
    const Image img = render(c, 64, 64, Color::black());
    const Color top_px = img.get_pixel(32, 4), low_px = img.get_pixel(32, 48);
    EXPECT_NEAR(top_px.r, 1.0f, 0.02f) << "the layer is drawn the right way up";
    EXPECT_NEAR(top_px.g, 0.0f, 0.02f);
    EXPECT_NEAR(low_px.g, 0.5f, 0.03f) << "half-transparent green over black, not darkened twice";
    EXPECT_NEAR(low_px.r, 0.0f, 0.02f);
}

TEST_F(RenderTest, WindowScreenshotIsTopRowFirst) {
    Canvas c;
    c.rect(Rect2(0, 0, 16, 16), Color(1, 0, 0, 1), true, 1, false);
    list.clear();
    Tessellator tess;
    c.render(tess, Transform2D(), list);
    // begin() is the window's counterpart of begin_target(). OpenGL hands rows back from the
    // bottom up; without turning them round the red square would sit in rows 48 to 63 and (4, 4)
    // would be blue.
    renderer->begin(64, 64, Color(0, 0, 1, 1));
    renderer->draw(list);
    const Image img = renderer->screenshot();
    renderer->end();
    ASSERT_EQ(img.width(), 64);
    EXPECT_NEAR(img.get_pixel(4, 4).r, 1.0f, 0.01f);
    EXPECT_NEAR(img.get_pixel(60, 60).b, 1.0f, 0.01f);
}

// The region shows the blue texel alone, the mirrored square starts with blue at pixel 9 and ends
// with red at 15, and the last shows the red texel at half alpha. There r is still 1 while a is
// 0.5: the picture read back holds colours not multiplied by alpha.
TEST_F(RenderTest, TextureRegionAndMirror) {
    Image two(2, 1);
    two.set_pixel(0, 0, Color(1, 0, 0, 1));
    two.set_pixel(1, 0, Color(0, 0, 1, 1));
    const auto tex = Texture::from_image(two, true, false);
    const auto right = Texture::region(tex, Rect2(1, 0, 1, 1));
    ASSERT_TRUE(right);
    EXPECT_EQ(right->width(), 1);
    Canvas c;
    c.texture_rect(right, Rect2(0, 0, 8, 8));
    c.texture_rect(tex, Rect2(8, 0, 8, 8), Color::white(), true); // mirrored: blue on the left
    c.texture_rect_region(tex, Rect2(16, 0, 8, 8), Rect2(0, 0, 1, 1), Color(1, 1, 1, 0.5f));
    const Image img = render(c, 24, 8, Color::transparent(), Transform2D(), TextureFilter::NEAREST);
    EXPECT_NEAR(img.get_pixel(4, 4).b, 1.0f, 0.01f);
    EXPECT_NEAR(img.get_pixel(9, 4).b, 1.0f, 0.01f);
    EXPECT_NEAR(img.get_pixel(15, 4).r, 1.0f, 0.01f);
    EXPECT_NEAR(img.get_pixel(20, 4).r, 1.0f, 0.01f);
    EXPECT_NEAR(img.get_pixel(20, 4).a, 0.5f, 0.02f) << "modulate reaches the pixels";
}

// Circles and strings alternate 50 times, which would cost 100 draw calls if each switch started a
// new one. The circles lie well above the text, so joining them across each other does not change
// the picture.
TEST_F(RenderTest, ShapesAndTextShareDrawCalls) {
    Canvas c;
    for (int i = 0; i < 50; ++i) {
        c.circle(Vec2(float(i * 3), 10), 4, Color(1, 0, 0, 1));
        c.string(nullptr, Vec2(float(i * 3), 40), "Aé", 12, Color::white());
    }
    render(c, 160, 64);
    EXPECT_LE(last_draw_calls, 2);
}

TEST_F(RenderTest, BatchesJoinOnlyWhereTheOrderDoesNotShow) {
    // Red, then blue, then red again: the second red joins the first only when it stays
    // clear of the blue, and the picture is the one drawn in order.
    Image one(1, 1);
    one.set_pixel(0, 0, Color(1, 0, 0, 1));
    const auto red = Texture::from_image(one, true, false);
    one.set_pixel(0, 0, Color(0, 0, 1, 1));
    const auto blue = Texture::from_image(one, true, false);
    struct Case {
        const char* name;
        Rect2 second_red;
        int calls;
        Color at_12_4; // where the blue and a far-off second red meet
    };
    // The second red may join the first, and so be drawn before the blue, only if it does not meet
    // the blue: apart costs 2 calls, otherwise 3. Touching at x = 16 counts as meeting, although
    // no pixel is shared.
    const Case cases[] = {
        {"apart", Rect2(40, 0, 8, 8), 2, Color(0, 0, 1, 1)},
        {"over the blue", Rect2(10, 0, 8, 8), 3, Color(1, 0, 0, 1)},
        {"touching the blue", Rect2(16, 0, 8, 8), 3, Color(0, 0, 1, 1)},
    };
    for (const Case& k : cases) {
        Canvas c;
        c.texture_rect(red, Rect2(0, 0, 8, 8));
        c.texture_rect(blue, Rect2(8, 0, 8, 8));
        c.texture_rect(red, k.second_red);
        const Image img =
            render(c, 48, 8, Color::transparent(), Transform2D(), TextureFilter::NEAREST);
        EXPECT_EQ(last_draw_calls, k.calls) << k.name;
        const Color p = img.get_pixel(12, 4);
        EXPECT_NEAR(p.r, k.at_12_4.r, 0.01f) << k.name;
        EXPECT_NEAR(p.b, k.at_12_4.b, 0.01f) << k.name;
        EXPECT_NEAR(img.get_pixel(4, 4).r, 1.0f, 0.01f) << k.name;
        // Two pixels right of the middle: for the overlapping case that is 14 + 2 = 16, just past
        // the blue's end, so it shows the second red whichever is on top.
        const Vec2 mid = k.second_red.center();
        EXPECT_NEAR(img.get_pixel(int(mid.x) + 2, int(mid.y)).r, 1.0f, 0.01f) << k.name;
    }
}

TEST_F(RenderTest, GlyphsAddedAfterTheFirstUploadAppear) {
    // The second frame adds glyphs to a page already on the GPU: only their rows are sent.
    auto ink_in = [](const Image& img, int x0, int x1) {
        float sum = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = x0; x < x1; ++x) sum += img.get_pixel(x, y).a;
        }
        return sum;
    };
    Canvas first;
    first.string(nullptr, Vec2(2, 30), "Été", 40, Color::white());
    const Image a = render(first, 200, 40);
    EXPECT_GT(ink_in(a, 0, 60), 20.0f);
    Canvas second;
    // The first string is drawn again at the same size, so it needs no new glyphs; the second has
    // other letters and another size, 41, so its glyphs are new.
    second.string(nullptr, Vec2(2, 30), "Été", 40, Color::white());
    second.string(nullptr, Vec2(100, 30), "œæ", 41, Color::white());
    const Image b = render(second, 200, 40);
    EXPECT_NEAR(ink_in(b, 0, 60), ink_in(a, 0, 60), 1.0f) << "the first glyphs are untouched";
    EXPECT_GT(ink_in(b, 100, 200), 20.0f) << "the new glyphs are on the GPU too";
}

TEST_F(RenderTest, JoinsShapeTheOuterCorner) {
    // A right-angle corner of a 10-wide stroke at (60, 10); pixels near its outer corner.
    struct Case {
        LineJoin join;
        bool tip;  // pixel (64, 5): only the miter's square corner reaches it
        bool near; // pixel (63, 6): inside the round join, outside the bevel's cut
    };
    // The stroke's outer corner is at (65, 5). Pixel (64, 5) has its centre 4.5 x √2 = 6.4 from
    // (60, 10), beyond the half width of 5, so round leaves it out. Pixel (63, 6) is 3.5 x √2 =
    // 4.95 away, just within the round join but past the bevel's line from (60, 5) to (65, 10).
    const Case cases[] = {{LineJoin::MITER, true, true},
                          {LineJoin::ROUND, false, true},
                          {LineJoin::BEVEL, false, false}};
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.polyline({Vec2(10, 10), Vec2(60, 10), Vec2(60, 60)}, Color::white(), 10.0f, false,
                        c.join);
        const Image img = render(canvas, 80, 80);
        EXPECT_EQ(alpha_at(img, 64, 5) > 0.5f, c.tip) << int(c.join);
        EXPECT_EQ(alpha_at(img, 63, 6) > 0.5f, c.near) << int(c.join);
        EXPECT_EQ(alpha_at(img, 57, 13), 1.0f) << "the inner corner is covered";
        const Color inner = img.get_pixel(57, 13);
        EXPECT_NEAR(inner.r, 1.0f, 0.01f);
    }
}

TEST(RendererGles, SameProgramsRunOnOpenGlEs3) {
    // The mobile build's context: the shaders, the mask and text work there too.
    // SDL loads its GL library with the first GL window of the process, so the
    // check holds in a process of its own (as ctest runs each test).
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    }
    // SDL uses these attributes when it creates the window, so they have to be set before that.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window =
        SDL_CreateWindow("gles", 0, 0, 32, 32, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window);
    {
        GpuContext gles;
        const bool made = gles.create(window);
        GpuContext::set_attributes(); // back to the desktop's for the other tests
        // Asking for ES can still end in a desktop context, where the test would prove nothing, so
        // it is skipped as well.
        if (!made || epoxy_is_desktop_gl()) {
            SDL_DestroyWindow(window);
            GTEST_SKIP() << "no OpenGL ES context in this process";
        }
        Renderer r;
        ASSERT_TRUE(r.init());
        Canvas c;
        // Blue at alpha 0.5 over the opaque red circle gives 0.5 of each at the centre. The circle
        // does not reach (0, 0), so the alpha there depends on the mask.
        c.circle(Vec2(16, 16), 10, Color(1, 0, 0, 1));
        c.mask_rounded(Rect2(0, 0, 32, 32), 8);
        c.rect(Rect2(0, 0, 32, 32), Color(0, 0, 1, 0.5f));
        c.mask_end();
        c.string(nullptr, Vec2(2, 30), "\u00c9t\u00e9", 12, Color::white());
        DrawList list;
        Tessellator tess;
        c.render(tess, Transform2D(), list);
        RenderTarget rt;
        ASSERT_TRUE(rt.create(32, 32));
        r.begin_target(rt);
        r.draw(list);
        const Image img = r.screenshot();
        r.end();
        EXPECT_NEAR(img.get_pixel(16, 16).r, 0.5f, 0.02f);
        EXPECT_NEAR(img.get_pixel(16, 16).b, 0.5f, 0.02f);
        EXPECT_EQ(img.get_pixel(0, 0).a, 0.0f) << "the mask cuts the corner";
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    // The block above has ended the target, the renderer and the context by now; the window they
    // depend on goes last.
    SDL_DestroyWindow(window);
}

// Two layers of alpha 0.5 blend to 0.75, so the highest alpha in the picture gives any overlap
// away. A value near 0.5 also proves that something was drawn.
TEST_F(RenderTest, TranslucentStrokesCoverEachPixelOnce) {
    // Overlapping triangles would blend twice and show darker joins or cap seams.
    for (const LineJoin join : {LineJoin::MITER, LineJoin::BEVEL, LineJoin::ROUND}) {
        Canvas c;
        c.polyline({Vec2(10, 70), Vec2(40, 10), Vec2(70, 70), Vec2(75, 20)}, Color(1, 1, 1, 0.5f),
                   12, true, join, LineCap::ROUND);
        const Image img = render(c, 90, 80);
        float most = 0;
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 90; ++x) most = std::max(most, alpha_at(img, x, y));
        }
        EXPECT_NEAR(most, 0.5f, 0.02f) << "join " << int(join);
    }
}

TEST_F(RenderTest, CanvasBakedIntoATextureAtAScaleEvenMidFrame) {
    Canvas art;
    art.rect(Rect2(0, 0, 10, 10), Color(1, 0, 0, 1), true, 1, false);
    art.rect(Rect2(10, 0, 10, 10), Color(0, 0, 1, 0.5f), true, 1, false);

    // A frame under way on another target: the bake must leave it as it was.
    RenderTarget frame;
    ASSERT_TRUE(frame.create(48, 24));
    renderer->begin_target(frame, Color::black());
    // Baking needs a target of its own while frame is still open. The draw that follows has to
    // land on frame again, with the black it was cleared to still there.
    const std::shared_ptr<Texture> baked = BakedTexture::from_canvas(art, Vec2(20, 10), 2.0f);
    ASSERT_TRUE(baked);
    EXPECT_EQ(baked->size(), Vec2(40, 20)) << "size x scale pixels";
    Canvas c;
    c.texture_rect(baked, Rect2(4, 2, 40, 20));
    list.clear();
    Tessellator tess;
    c.render(tess, Transform2D(), list);
    renderer->draw(list);
    const Image img = renderer->screenshot();
    renderer->end();
    ASSERT_EQ(img.width(), 48) << "the frame's target is bound again";
    EXPECT_NEAR(img.get_pixel(10, 10).r, 1.0f, 0.02f);
    EXPECT_NEAR(img.get_pixel(34, 10).b, 0.5f, 0.03f) << "translucent blue over black, once";
    EXPECT_NEAR(img.get_pixel(34, 10).r, 0.0f, 0.02f);
    EXPECT_NEAR(img.get_pixel(46, 10).r, 0.0f, 0.02f) << "nothing beyond the baked picture";

    // The capture has to exist before the calls it listens to. No width, no scale and a width of a
    // million pixels each give a null texture and one logged line.
    KvLog::Capture cap;
    EXPECT_EQ(BakedTexture::from_canvas(art, Vec2(0, 10), 2.0f), nullptr);
    EXPECT_EQ(BakedTexture::from_canvas(art, Vec2(20, 10), 0.0f), nullptr);
    EXPECT_EQ(BakedTexture::from_canvas(art, Vec2(1e6f, 10), 1.0f), nullptr);
    EXPECT_EQ(cap.lines().size(), 3u);
}

TEST_F(RenderTest, NodeBakedAtItsOwnOrigin) {
    TestApp app;
    auto* holder = app.open_screen(std::make_unique<Node2D>("Screen"));
    struct Patch : Node2D {
        Color color;
        explicit Patch(Color c) : color(c) {}
        void draw(Canvas& c) override { c.rect(Rect2(0, 0, 8, 8), color, true, 1, false); }
    };
    auto* patch = holder->add(std::make_unique<Patch>(Color(0, 1, 0, 1)));
    // The position must not shift the baked picture: with (300, 200) applied, the node would lie
    // outside the 16 x 8 texture. The child's (8, 0) does count, as it is relative to the node
    // being baked.
    patch->set_position(Vec2(300, 200));
    patch->add(std::make_unique<Patch>(Color(1, 0, 0, 1)))->set_position(Vec2(8, 0));
    const std::shared_ptr<Texture> baked = SceneRenderer::bake(patch, Vec2(16, 8), 1.0f);
    ASSERT_TRUE(baked);
    Canvas c;
    c.texture_rect(baked, Rect2(0, 0, 16, 8));
    const Image img = render(c, 16, 8, Color::black());
    EXPECT_NEAR(img.get_pixel(4, 4).g, 1.0f, 0.02f) << "the node at the origin";
    EXPECT_NEAR(img.get_pixel(12, 4).r, 1.0f, 0.02f) << "its children with it";
}
