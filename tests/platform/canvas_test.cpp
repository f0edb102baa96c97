/*
 * Checks drawing in two stages: a Canvas records commands with their parameters and transform,
 * then a Tessellator turns them into coloured triangles and batches in a DrawList. No window is
 * needed, since the results are read back as commands, vertices, areas and batch states. Rendering
 * adds to the list, so tests that reuse one clear it between renders. The remaining tests cover
 * the parts that feed this path: polygon triangulation, corner radii of style boxes, and the
 * breaking of text into lines, with the built-in font for measuring.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/draw/canvas.h"
#include "platform/draw/draw_list.h"
#include "platform/draw/style_box.h"
#include "platform/draw/tessellator.h"
#include "platform/text/text_lines.h"

namespace {

// The top byte of a packed colour is its alpha, so the three together divided by 3 * 255 give a
// mean from 0 to 1. An opaque 10 x 10 square is two triangles of 50 and gives 100; an edge fading
// from opaque to clear counts for half its area. Triangles that overlap are counted twice.
float covered_area(const DrawList& list) {
    // Sum of triangle areas weighted by mean vertex alpha: the ink a list lays down.
    float total = 0;
    const auto& v = list.vertices();
    const auto& ix = list.indices();
    // Written as i + 2 < size because size() - 2 would wrap round on an empty, unsigned size.
    for (size_t i = 0; i + 2 < ix.size(); i += 3) {
        const DrawVertex &a = v[ix[i]], &b = v[ix[i + 1]], &c = v[ix[i + 2]];
        const float area = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        const float alpha = ((a.color >> 24) + (b.color >> 24) + (c.color >> 24)) / (3.0f * 255.0f);
        total += area * alpha;
    }
    return total;
}

} // namespace

// Transform calls record no command of their own: they change the state that is copied into the
// commands after them. That is why the calls below leave five commands: rect, circle, string, clip
// push and clip pop.
TEST(CanvasRecord, CommandsKeepTheirParametersAndTransform) {
    Canvas c;
    c.rect(Rect2(1, 2, 3, 4), Color(1, 0, 0, 1), false, 2.5f);
    c.translate(Vec2(10, 0));
    c.mirror(true, false);
    c.circle(Vec2(5, 5), 7, Color::white());
    c.reset_transform();
    c.string(nullptr, Vec2(0, 20), "Été", 15, Color::black(), HAlign::CENTER, 100, 2);
    c.push_clip(Rect2(0, 0, 50, 50));
    c.pop_clip();
    ASSERT_EQ(c.commands().size(), 5u);
    const CanvasCommand& r = c.commands()[0];
    EXPECT_EQ(r.op, CanvasOp::RECT);
    EXPECT_EQ(r.rect, Rect2(1, 2, 3, 4));
    EXPECT_FALSE(r.filled);
    EXPECT_EQ(r.width, 2.5f);
    const CanvasCommand& circle = c.commands()[1];
    EXPECT_EQ(circle.op, CanvasOp::CIRCLE);
    // The mirror acts first on a point: (1, 0) becomes (-1, 0), and the translation by 10 then
    // gives (9, 0). In the other order it would be (-11, 0).
    EXPECT_EQ(circle.transform.xform(Vec2(1, 0)), Vec2(9, 0)) << "mirrored after the translation";
    const CanvasCommand& s = c.commands()[2];
    EXPECT_EQ(s.text, "Été");
    EXPECT_EQ(s.align, HAlign::CENTER);
    EXPECT_EQ(s.outline_size, 2);
    EXPECT_TRUE(s.font) << "a missing font is replaced by the built-in one";
    EXPECT_EQ(s.transform, Transform2D());
    EXPECT_EQ(c.commands()[3].op, CanvasOp::CLIP_PUSH);
    c.clear();
    EXPECT_TRUE(c.empty());
}

TEST(CanvasRecord, TextureRectWithoutTextureRecordsNothing) {
    Canvas c;
    c.texture_rect(nullptr, Rect2(0, 0, 4, 4));
    c.texture_rect_region(nullptr, Rect2(0, 0, 4, 4), Rect2(0, 0, 1, 1));
    EXPECT_TRUE(c.empty());
}

// An outline, in either winding, and whether it can be filled; a refused one must leave no
// triangles behind.
struct TriangulateCase {
    const char* name;
    std::vector<Vec2> points;
    bool ok;
};

TEST(Triangulate, OutlinesTable) {
    const std::vector<TriangulateCase> cases = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
        {"square clockwise", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true},
        {"L shape", {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, true},
        {"comb",
         {{0, 0},
          {12, 0},
          {12, 10},
          {9, 10},
          {9, 3},
          {7, 3},
          {7, 10},
          {5, 10},
          {5, 3},
          {3, 3},
          {3, 10},
          {0, 10}},
         true},
        {"with a straight vertex", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
        {"two points", {{0, 0}, {10, 0}}, false},
        {"collinear", {{0, 0}, {5, 5}, {10, 10}}, false},
        {"repeated point", {{0, 0}, {0, 0}, {10, 0}, {10, 10}}, false},
        {"bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false},
        {"touching itself", {{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 5}}, false},
        {"not a number", {{0, 0}, {10, 0}, {NAN, 5}}, false},
    };
    for (const auto& tc : cases) {
        std::vector<uint32_t> tris;
        const bool ok = Tessellator::triangulate(tc.points, tris);
        EXPECT_EQ(ok, tc.ok) << tc.name;
        if (!tc.ok) {
            EXPECT_TRUE(tris.empty()) << tc.name;
            continue;
        }
        // The triangles cover exactly the polygon's area.
        double poly = 0, sum = 0;
        const auto& p = tc.points;
        // The cross products round the outline add up to twice the signed area, negative for one
        // winding, hence the fabs below. The triangle sum is left doubled too, so both sides
        // compare directly: the 10 x 10 square gives 200 and two triangles of 100. A gap or an
        // overlap would change the sum.
        for (size_t i = 0; i < p.size(); ++i) poly += p[i].cross(p[(i + 1) % p.size()]);
        for (size_t t = 0; t < tris.size(); t += 3) {
            sum += std::fabs((p[tris[t + 1]] - p[tris[t]]).cross(p[tris[t + 2]] - p[tris[t]]));
        }
        EXPECT_NEAR(sum, std::fabs(poly), 1e-3) << tc.name;
    }
}

TEST(Tessellate, FeatherAddsAbout_HalfAPixelPerSide) {
    // A 10 x 10 square: the opaque core is 100, the one-pixel feather adds half its 40 + corners.
    Canvas c;
    c.rect(Rect2(0, 0, 10, 10), Color::white());
    DrawList list;
    Tessellator tess;
    c.render(tess, Transform2D(), list);
    EXPECT_NEAR(covered_area(list), 100.0f + 20.0f + 1.3f, 1.0f);

    // Scaled by 4, the feather stays one pixel wide.
    list.clear();
    // The square is now 40 pixels wide with an outline of 160, so a one-pixel feather adds 80. Had
    // the feather grown with the scale to 4 pixels, it would add about 320.
    c.render(tess, Transform2D::scaling(Vec2(4, 4)), list);
    EXPECT_NEAR(covered_area(list), 1600.0f + 80.0f + 1.3f, 1.5f);
}

TEST(Tessellate, LineWidthScalesWithTransformAndHairlinesFade) {
    Canvas c;
    // Without smoothing the area is exact: 100 x 4 gives 400, and at scale 2 both length and width
    // double, so 200 x 8 gives 1600.
    c.line(Vec2(0, 0), Vec2(100, 0), Color::white(), 4.0f, false);
    DrawList list;
    Tessellator tess;
    c.render(tess, Transform2D(), list);
    EXPECT_NEAR(covered_area(list), 400.0f, 0.1f);
    list.clear();
    c.render(tess, Transform2D::scaling(Vec2(2, 2)), list);
    EXPECT_NEAR(covered_area(list), 200.0f * 8.0f, 0.1f);

    Canvas thin;
    // Half a pixel wide over 100 pixels is 50 of ink. Widening thin lines to a full pixel without
    // lowering their alpha would give about 100.
    thin.line(Vec2(0, 0), Vec2(100, 0), Color::white(), 0.5f, true);
    list.clear();
    thin.render(tess, Transform2D(), list);
    EXPECT_NEAR(covered_area(list), 50.0f, 5.0f)
        << "a half-pixel line lays down half the ink of a pixel line";
}

TEST(Tessellate, RoundCapsLengthenTheLine) {
    DrawList butt, round;
    Tessellator tess;
    Canvas a, b;
    a.line(Vec2(0, 0), Vec2(100, 0), Color::white(), 10.0f, false, LineCap::BUTT);
    b.line(Vec2(0, 0), Vec2(100, 0), Color::white(), 10.0f, false, LineCap::ROUND);
    a.render(tess, Transform2D(), butt);
    b.render(tess, Transform2D(), round);
    // Subtracting the butt line leaves the caps alone, about 78.5. The tolerance leaves room for
    // discs made of straight segments, which cover slightly less than a true circle.
    EXPECT_NEAR(covered_area(round) - covered_area(butt), 3.14159f * 25.0f, 2.0f)
        << "two half discs of radius 5";
}

TEST(Tessellate, PolygonFailureCountsAndDrawsNothing) {
    Canvas c;
    // This is the crossing bow tie that triangulation refuses. The failure shows only in the
    // tessellator's counter, as render itself goes on without it.
    c.polygon({Vec2(0, 0), Vec2(10, 10), Vec2(10, 0), Vec2(0, 10)}, Color::white());
    DrawList list;
    Tessellator tess;
    c.render(tess, Transform2D(), list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(tess.failed_polygons(), 1);
}

// The first rect and the circle share one state and so one batch; the clipped rect and the masked
// rect need one each. Nothing is drawn between pop_clip and mask_rounded or after mask_end, so
// going back to the plain state must not leave an empty batch.
TEST(Tessellate, StateChangesSplitBatchesOnlyWhenNeeded) {
    Canvas c;
    c.rect(Rect2(0, 0, 5, 5), Color::white());
    c.circle(Vec2(10, 10), 3, Color::white());
    c.push_clip(Rect2(0, 0, 20, 20));
    c.rect(Rect2(0, 0, 5, 5), Color::white());
    c.pop_clip();
    c.mask_rounded(Rect2(0, 0, 10, 10), 3);
    c.rect(Rect2(0, 0, 5, 5), Color::white());
    c.mask_end();
    DrawList list;
    Tessellator tess;
    c.render(tess, Transform2D(), list);
    ASSERT_EQ(list.batches().size(), 3u);
    EXPECT_FALSE(list.batches()[0].state.clip);
    EXPECT_TRUE(list.batches()[1].state.clip);
    EXPECT_EQ(list.batches()[1].state.clip_rect, Rect2(0, 0, 20, 20));
    EXPECT_TRUE(list.batches()[2].state.mask);
    EXPECT_EQ(list.batches()[2].state.mask_radius, 3.0f);
}

TEST(Tessellate, ModulateMultipliesVertexColours) {
    Canvas c;
    // Smoothing is off so that the first vertex has the full colour and not a faded edge. White
    // times the modulate colour is the modulate colour itself, alpha included.
    c.rect(Rect2(0, 0, 5, 5), Color(1, 1, 1, 1), true, 1, false);
    DrawList list;
    Tessellator tess;
    // The modulate belongs to the tessellator, not to the recorded canvas, so it must be set
    // before render.
    tess.set_modulate(Color(1, 0, 0, 0.5f));
    c.render(tess, Transform2D(), list);
    ASSERT_FALSE(list.vertices().empty());
    EXPECT_EQ(list.vertices()[0].color, Color(1, 0, 0, 0.5f).to_rgba8());
}

TEST(Tessellate, RedrawOfTheSameCanvasKeepsItsBuffers) {
    Canvas c;
    for (int i = 0; i < 20; ++i) c.circle(Vec2(float(i), 0), 5, Color::white());
    DrawList list;
    Tessellator tess;
    c.render(tess, Transform2D(), list);
    const DrawVertex* before = list.vertices().data();
    const size_t count = list.vertices().size();
    list.clear();
    c.render(tess, Transform2D(), list);
    // An equal data pointer shows that clear() kept the storage and the second render fitted into
    // it.
    EXPECT_EQ(list.vertices().data(), before) << "no reallocation on an unchanged frame";
    EXPECT_EQ(list.vertices().size(), count);
}

TEST(Tessellate, TextQuadsFollowVisibleCharactersAndOutline) {
    auto quads = [](int visible, int outline) {
        Canvas c;
        c.string(nullptr, Vec2(0, 20), "Abc d", 16, Color::white(), HAlign::LEFT, -1, outline,
                 Color::black(), visible);
        DrawList list;
        Tessellator tess;
        c.render(tess, Transform2D(), list);
        // Four vertices make one glyph quad, and the canvas holds nothing but the text, so the
        // division gives the number of quads.
        return list.vertices().size() / 4;
    };
    EXPECT_EQ(quads(-1, 0), 4u) << "four letters; the space has no pixels";
    EXPECT_EQ(quads(2, 0), 2u);
    EXPECT_EQ(quads(0, 0), 0u);
    EXPECT_EQ(quads(-1, 2), 8u) << "an outline quad under each letter";
}

TEST(Tessellate, GlyphQuadsFollowTheScaleOfEachAxis) {
    // The size of the one glyph quad of "H" under a transform.
    auto glyph_size = [](const Transform2D& m) {
        Canvas c;
        c.set_transform(m);
        c.string(nullptr, Vec2(0, 20), "H", 16, Color::white());
        DrawList list;
        Tessellator tess;
        c.render(tess, Transform2D(), list);
        EXPECT_EQ(list.vertices().size(), 4u);
        // EXPECT does not stop the lambda, and ASSERT cannot be used in one that returns a value,
        // so this return keeps the reads below inside the vertex array.
        if (list.vertices().size() != 4u) return Vec2();
        const DrawVertex* v = list.vertices().data();
        // Vertex 0 to 1 is the quad's width and 0 to 3 its height. Lengths carry no sign, so a
        // mirrored glyph, scale -1, must measure the same as the plain one.
        return Vec2(Vec2(v[1].x - v[0].x, v[1].y - v[0].y).length(),
                    Vec2(v[3].x - v[0].x, v[3].y - v[0].y).length());
    };
    const Vec2 plain = glyph_size(Transform2D());
    // Also guards the divisions by plain below.
    ASSERT_GT(plain.x, 0.0f);
    const Vec2 scales[] = {{2, 2}, {2, 1}, {1, 3}, {-1, 1}};
    for (const Vec2& k : scales) {
        const Vec2 got = glyph_size(Transform2D::scaling(k));
        EXPECT_NEAR(got.x / plain.x, std::fabs(k.x), 0.15f * std::fabs(k.x)) << k.x << " x " << k.y;
        EXPECT_NEAR(got.y / plain.y, std::fabs(k.y), 0.15f * std::fabs(k.y)) << k.x << " x " << k.y;
    }
}

TEST(Tessellate, AlignedTextIsPlacedInItsWidth) {
    auto first_x = [](HAlign align) {
        Canvas c;
        c.string(nullptr, Vec2(10, 20), "Mot", 16, Color::white(), align, 200);
        DrawList list;
        Tessellator tess;
        c.render(tess, Transform2D(), list);
        return list.vertices().front().x;
    };
    const float w = Font::fallback()->string_width("Mot", 16);
    // Taking the difference from the left-aligned text cancels the offset of 10 and the blank
    // space before the first letter. If the word were 30 wide, centring would move it by 85 and
    // right alignment by 170.
    EXPECT_NEAR(first_x(HAlign::CENTER) - first_x(HAlign::LEFT), (200 - w) / 2, 1.0f);
    EXPECT_NEAR(first_x(HAlign::RIGHT) - first_x(HAlign::LEFT), 200 - w, 1.0f);
}

struct RadiiCase {
    std::array<int, 4> radii;
    Vec2 size;
    std::array<float, 4> fitted;
};

// Radii that share a side must fit in it together, or all are scaled by one factor. Four of 30 on
// a side of 40 add up to 60, so the factor is 40 / 60 and each becomes 20. A negative radius
// counts as 0.
TEST(StyleBoxTest, RadiiThatOverrunASideAreScaledDown) {
    const std::vector<RadiiCase> cases = {
        {{10, 10, 10, 10}, {100, 50}, {10, 10, 10, 10}},
        {{30, 30, 30, 30}, {100, 40}, {20, 20, 20, 20}},
        {{40, 0, 0, 0}, {30, 100}, {30, 0, 0, 0}},
        {{20, 20, 0, 0}, {20, 100}, {10, 10, 0, 0}},
        {{-5, 3, 3, 3}, {100, 100}, {0, 3, 3, 3}},
    };
    for (const auto& tc : cases) {
        StyleBox s;
        s.corner_radius = tc.radii;
        const auto r = s.fitted_radii(tc.size);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[size_t(i)], tc.fitted[size_t(i)], 1e-4) << i;
    }
}

TEST(StyleBoxTest, ShadowFillBorderInThatOrder) {
    StyleBox s;
    s.bg_color = Color(0, 1, 0, 1);
    s.set_corner_radius_all(6);
    s.border_width = 2;
    s.border_color = Color(0, 0, 1, 1);
    s.shadow_size = 4;
    s.shadow_color = Color(1, 0, 0, 0.5f);
    Canvas c;
    c.style_box(s, Rect2(10, 10, 60, 30));
    DrawList list;
    Tessellator tess;
    c.render(tess, Transform2D(), list);
    ASSERT_FALSE(list.vertices().empty());
    // Triangles are painted in list order, so the first and last vertices tell what lies at the
    // bottom and on top. The border is compared without its alpha byte, since a smoothed edge may
    // end on a transparent vertex.
    EXPECT_EQ(list.vertices().front().color, s.shadow_color.to_rgba8()) << "the shadow comes first";
    EXPECT_EQ(list.vertices().back().color & 0xFFFFFFu, s.border_color.to_rgba8() & 0xFFFFFFu)
        << "the border last";

    // No border when the width is 0, no shadow when the size is 0.
    StyleBox plain;
    plain.bg_color = Color(0, 1, 0, 1);
    // A border colour is set but no width, so any vertex in that colour would mean a border was
    // drawn all the same.
    plain.border_color = Color(0, 0, 1, 1);
    Canvas p;
    p.style_box(plain, Rect2(0, 0, 10, 10));
    list.clear();
    p.render(tess, Transform2D(), list);
    for (const DrawVertex& v : list.vertices())
        EXPECT_EQ(v.color & 0xFFFFFFu, plain.bg_color.to_rgba8() & 0xFFFFFFu);
}

TEST(CanvasParagraph, WrapsAlignsAndStopsAtTheLinesAndTheHeight) {
    const auto font = Font::fallback();
    const float lh = font->line_height(15);
    const std::string text =
        "Abandonner la partie en cours et en commencer une autre au même niveau ?";
    // Here lines is the exact number expected, or -1 where it depends on the font and only more
    // than two is required; dots says whether the last line ends in an ellipsis. A height of
    // exactly two lines holds two, and one unit less than a line holds none.
    struct Case {
        const char* what;
        Rect2 rect;
        int max_lines;
        int lines;
        bool dots;
    };
    for (const Case& c : {Case{"every line", Rect2(10, 20, 160, 400), 0, -1, false},
                          Case{"two lines asked", Rect2(10, 20, 160, 400), 2, 2, true},
                          Case{"the height holds two", Rect2(10, 20, 160, 2 * lh + 3), 0, 2, true},
                          Case{"the fewer of both", Rect2(10, 20, 160, 2 * lh), 3, 2, true},
                          Case{"no room for a line", Rect2(10, 20, 160, lh - 1), 0, 0, false},
                          Case{"zero size", Rect2(10, 20, 0, 0), 0, 0, false},
                          Case{"no width", Rect2(10, 20, 0, 400), 0, 0, false}}) {
        Canvas canvas;
        canvas.paragraph(font, c.rect, text, 15, HAlign::CENTER, c.max_lines, Color(1, 0, 0));
        const auto& cmds = canvas.commands();
        if (c.lines >= 0)
            ASSERT_EQ(int(cmds.size()), c.lines) << c.what;
        else
            ASSERT_GT(cmds.size(), 2u) << c.what;
        // Cases without room stop here, because back() on an empty vector is undefined.
        if (cmds.empty()) continue;
        for (size_t i = 0; i < cmds.size(); i++) {
            EXPECT_EQ(cmds[i].align, HAlign::CENTER) << c.what;
            EXPECT_EQ(cmds[i].width, c.rect.size.x) << c.what;
            EXPECT_EQ(cmds[i].color, Color(1, 0, 0)) << c.what;
            EXPECT_LE(font->string_width(cmds[i].text, 15), c.rect.size.x) << c.what;
            // The rect's top is 20, and each baseline is rounded from the exact sum, so rounding
            // errors do not add up from line to line.
            EXPECT_EQ(cmds[i].rect.position.y, std::round(20 + float(i) * lh + font->ascent(15)))
                << c.what << ": one line height apart from the top";
        }
        const std::string& last = cmds.back().text;
        // The ellipsis takes three bytes in UTF-8, hence the last three bytes of the line.
        EXPECT_EQ(last.substr(last.size() - 3) == "…", c.dots) << c.what << ": " << last;
        // The same breaking as a wrapped label.
        TextLines::Rules rules;
        rules.wrap = true;
        // Limiting the layout to the number of lines drawn makes it cut the text at the same
        // place; where all lines fitted, the limit changes nothing.
        rules.max_lines = int(cmds.size());
        const auto lines = TextLines::layout(*font, text, c.rect.size.x, 15, rules);
        for (size_t i = 0; i < cmds.size(); i++) EXPECT_EQ(cmds[i].text, lines[i]) << c.what;
    }
}

TEST(TextLinesTest, LimitsEllipsisAndWholeWords) {
    const auto font = Font::fallback();
    // The extra unit keeps rounding from breaking a text that just fits.
    const float w = font->string_width("Deux trois", 15) + 1;
    struct Case {
        const char* text;
        float width;
        TextLines::Rules rules;
        std::vector<std::string> lines;
    };
    // A width of -1 sets no limit, yet line breaks in the text still count; a line limit of 0
    // means no limit. When lines are dropped, the last one kept gets the ellipsis. Empty text
    // still gives one empty line, not none.
    for (const Case& c : {
             Case{"Un\nDeux trois", -1, {}, {"Un", "Deux trois"}},
             Case{"Un\nDeux trois", -1, {false, false, 1}, {"Un…"}},
             Case{"Un deux trois quatre", w, {true, false, 0}, {"Un deux", "trois", "quatre"}},
             Case{"Un deux trois quatre", w, {true, false, 2}, {"Un deux", "trois…"}},
             Case{"Un deux trois quatre", w, {true, true, 2}, {"Un deux", "trois…"}},
             Case{"", w, {true, false, 1}, {""}},
         }) {
        EXPECT_EQ(TextLines::layout(*font, c.text, c.width, 15, c.rules), c.lines) << c.text;
    }
    // Double spaces and line breaks both separate words, so neither widens the result; text with
    // no word at all measures 0.
    EXPECT_EQ(TextLines::widest_word(*font, "a  nouvelle\npartie", 15),
              font->string_width("nouvelle", 15));
    EXPECT_EQ(TextLines::widest_word(*font, " ", 15), 0.0f);
}
