// Glyph geometry and colour, glyph buttons and icons with and without their picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gui/button.h"
#include "platform/gui/texture_rect.h"
#include "platform/testing/test_app.h"
#include "ui/glyph.h"
#include "ui/ui.h"

namespace {

// The commands a glyph of that kind records in a square control of side `side`.
std::vector<CanvasCommand> drawn(const std::string& kind, float px, float side,
                                 Color color = UI::INK) {
    // A fresh app per call keeps the drawings independent. The app and its glyph die on return, so
    // the commands go out by value and no caller holds a pointer into the tree.
    TestApp app;
    auto* g = app.root()->add(UI::glyph(kind, px, color));
    // The glyph's own px and the side of the control are separate inputs: px sets what is
    // requested, while this size is the square the drawing is placed in.
    g->set_size(Vec2(side, side));
    // Commands are recorded while a frame runs, so the canvas is read only after one step.
    app.step();
    return g->canvas().commands();
}

} // namespace

// In a 22 square the centre and the half side are both 11. The tip sits at 11 - 11 = 0 and the
// base at 11 + 0.7 * 11 = 18.7, so the triangle reaches the top edge but stops short of the bottom
// one.
TEST(Glyphs, UpTouchesTheTopAndSpansTheWidthBelowTheCentre) {
    auto cmds = drawn("up", 22, 22);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].op, CanvasOp::POLYGON);
    const std::vector<Vec2> want = {{11, 0}, {22, 18.7f}, {0, 18.7f}};
    ASSERT_EQ(cmds[0].points.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_NEAR(cmds[0].points[i].x, want[i].x, 1e-4) << i;
        EXPECT_NEAR(cmds[0].points[i].y, want[i].y, 1e-4) << i;
    }
}

// One table pins the order of the drawing operations of each listed kind, because later commands
// paint over earlier ones. A change to a shape must update its row here.
TEST(Glyphs, ShapesPointCountsAndWidthsPerKind) {
    struct Case {
        const char* kind;
        std::vector<CanvasOp> ops;
        int arc_points; // of the first arc, 0 when none
        // Width of the first command only. A value of 1.0 marks a row whose width is not compared,
        // as for shapes that start with a circle, a rectangle or a polygon.
        float first_width;
    } cases[] = {
        {"menu", {CanvasOp::POLYLINE, CanvasOp::POLYLINE, CanvasOp::POLYLINE}, 0, 2.5f},
        {"user", {CanvasOp::CIRCLE, CanvasOp::ARC}, 24, 1.0f},
        {"gear",
         {CanvasOp::ARC, CanvasOp::POLYLINE, CanvasOp::POLYLINE, CanvasOp::POLYLINE,
          CanvasOp::POLYLINE, CanvasOp::POLYLINE, CanvasOp::POLYLINE},
         24,
         3.0f},
        {"lock", {CanvasOp::ARC, CanvasOp::RECT}, 16, 3.0f},
        {"hanger",
         {CanvasOp::ARC, CanvasOp::POLYLINE, CanvasOp::POLYLINE, CanvasOp::POLYLINE},
         12,
         2.5f},
        {"undo", {CanvasOp::ARC, CanvasOp::POLYGON}, 20, 3.0f},
        {"restart", {CanvasOp::ARC, CanvasOp::POLYGON}, 24, 3.0f},
        {"question", {CanvasOp::ARC, CanvasOp::POLYLINE, CanvasOp::CIRCLE}, 24, 3.0f},
        {"puzzle", {CanvasOp::RECT, CanvasOp::RECT, CanvasOp::RECT, CanvasOp::RECT}, 0, 1.0f},
        {"heart_empty", {CanvasOp::POLYLINE}, 0, 2.0f},
        {"bubble",
         {CanvasOp::POLYGON, CanvasOp::POLYGON, CanvasOp::CIRCLE, CanvasOp::CIRCLE,
          CanvasOp::CIRCLE},
         0,
         1.0f},
        {"radio",
         {CanvasOp::POLYLINE, CanvasOp::RECT, CanvasOp::CIRCLE, CanvasOp::POLYLINE,
          CanvasOp::POLYLINE},
         0,
         2.5f},
    };
    for (const Case& c : cases) {
        auto cmds = drawn(c.kind, 44, 44);
        std::vector<CanvasOp> ops;
        for (const auto& cmd : cmds) ops.push_back(cmd.op);
        EXPECT_EQ(ops, c.ops) << c.kind;
        // A kind that drew nothing has already failed the comparison above. Moving on keeps
        // cmds[0] from being read on an empty list and lets the other kinds still be checked.
        if (cmds.empty()) continue;
        if (c.first_width != 1.0f) {
            EXPECT_FLOAT_EQ(cmds[0].width, c.first_width) << c.kind;
        }
        // The arc is searched for rather than taken by index, so that a row stays right wherever
        // the arc stands in the order.
        auto arc = std::find_if(cmds.begin(), cmds.end(),
                                [](const CanvasCommand& k) { return k.op == CanvasOp::ARC; });
        if (c.arc_points) {
            // Stops the test when there is no arc, since the next line dereferences the iterator.
            ASSERT_NE(arc, cmds.end()) << c.kind;
            EXPECT_EQ(arc->segments, c.arc_points) << c.kind;
        }
    }
    // The table compares operations but no polygon sizes, so the point counts of the bubble and
    // the star are checked apart.
    auto bubble = drawn("bubble", 44, 44);
    EXPECT_EQ(bubble[0].points.size(), 24u) << "the bubble's ellipse";
    auto star = drawn("star", 44, 44);
    // Ten points make a five-pointed star: five tips and the five inner corners between them.
    EXPECT_EQ(star[0].points.size(), 10u);
    EXPECT_NEAR(star[0].points[0].y, 0.0f, 1e-4) << "the top point reaches the top edge";
}

// With a side of 20 the centre and the half side are both 10. The puzzle starts at 10 - 12 = -2
// and the restart arrow at 10 - 12.6 = -2.6, both above the control's own top edge, so a parent
// that clips to the control would cut them.
TEST(Glyphs, PuzzleAndRestartReachAboveTheirSquare) {
    auto puzzle = drawn("puzzle", 20, 20);
    EXPECT_NEAR(puzzle[1].rect.position.y, 10 - 1.2f * 10, 1e-4);
    auto restart = drawn("restart", 20, 20);
    // Starts far above any real coordinate so that the first point of the arrow head replaces it.
    // Index 1 is the polygon that follows the arc.
    float top = 1e9f;
    for (Vec2 p : restart[1].points) top = std::min(top, p.y);
    EXPECT_NEAR(top, 10 - 1.26f * 10, 0.1f);
}

// Drawing nothing is the accepted answer to a bad request: an unknown or empty kind gives an empty
// canvas instead of a failure.
TEST(Glyphs, UnknownKindsAndZeroSizesDrawNothing) {
    EXPECT_TRUE(drawn("spiral", 22, 22).empty());
    EXPECT_TRUE(drawn("", 22, 22).empty());
    // Here px is 0 while the control still measures 22, so it is the glyph's own size that stops
    // the drawing.
    EXPECT_TRUE(drawn("star", 0, 22).empty());
    // Walks the published list of kinds, so a name added there without a drawing of its own fails
    // here.
    for (std::string_view k : UI::Glyph::KINDS)
        EXPECT_FALSE(drawn(std::string(k), 22, 22).empty()) << k;
}

// The glyph takes 0.42 of the button: 44 gives 18.48, 56 gives 23.52 and 72 gives 30.24. At 44 the
// radius of 22 is half the side, which makes a full circle and goes with the "corner" mark; the
// two larger sizes share a radius of 18.
TEST(GlyphButtons, CornersAndGlyphSizePerSide) {
    struct Case {
        float px;
        int radius;
        float glyph_px;
        bool corner;
    } cases[] = {{44, 22, 18.48f, true}, {56, 18, 23.52f, false}, {72, 18, 30.24f, false}};
    for (const Case& c : cases) {
        auto b = UI::glyph_button("close", c.px);
        EXPECT_EQ(b->focus_mode(), Control::FocusMode::NONE);
        EXPECT_TRUE(b->text().empty());
        EXPECT_EQ(b->get_combined_minimum_size(), Vec2(c.px, c.px));
        EXPECT_EQ(b->get_meta_bool("corner"), c.corner) << c.px;
        // Each state has its own style, so the geometry is compared in all of them; a state that
        // differed would make the button change shape when touched.
        for (int s = 0; s < Button::STATE_COUNT; s++) {
            EXPECT_EQ(b->style(Button::State(s)).corner_radius[0], c.radius) << c.px;
            EXPECT_EQ(b->style(Button::State(s)).border_width, 1);
            EXPECT_EQ(b->style(Button::State(s)).content_margin,
                      (std::array<float, 4>{0, 0, 0, 0}));
        }
        EXPECT_EQ(b->style(Button::PRESSED).bg_color, UI::PANEL2.darkened(0.15f));
        // The button hands out its glyph through the "glyph" meta node. The cast gives null if
        // that node is absent or of another type, and the assertion then ends the test before g is
        // used.
        auto* g = dynamic_cast<UI::Glyph*>(b->get_meta_node("glyph"));
        ASSERT_NE(g, nullptr);
        EXPECT_FLOAT_EQ(g->px(), c.glyph_px);
        EXPECT_EQ(g->mouse_filter(), Control::MouseFilter::IGNORE);
    }
    // A button given its own face colour still falls back to PANEL2 in the disabled style, so the
    // tint does not survive disabling.
    auto tinted = UI::glyph_button("menu", 44, UI::INK, UI::GOLD);
    tinted->set_disabled(true);
    EXPECT_EQ(tinted->style(Button::DISABLED).bg_color, UI::PANEL2);
}

// The map's first command takes the glyph's colour and follows the button's state, while the fold
// lines carry a fixed translucent black. Both are read from the recorded commands, so the test
// also shows that a change of state leads to a new drawing.
TEST(GlyphButtons, DisablingAfterDrawingTurnsTheGlyphMutedButKeepsFixedColours) {
    TestApp app;
    Button* b = app.root()->add(UI::glyph_button("map", 56, UI::BLUE));
    b->set_size(Vec2(56, 56));
    auto* g = dynamic_cast<UI::Glyph*>(b->get_meta_node("glyph"));
    app.step();
    EXPECT_EQ(g->canvas().commands()[0].color, UI::BLUE);
    b->set_disabled(true);
    app.step(2);
    const auto& cmds = g->canvas().commands();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].color, UI::MUTED) << "the map itself";
    EXPECT_EQ(cmds[1].color, Color(0, 0, 0, 0.35f)) << "fold lines keep their colour";
    EXPECT_FALSE(cmds[1].antialiased);
    // The muted colour must not overwrite the glyph's own: enabling the button again has to bring
    // BLUE back without anyone setting it.
    b->set_disabled(false);
    app.step(2);
    EXPECT_EQ(g->canvas().commands()[0].color, UI::BLUE);
}

// The star sits in a plain Control inside the button, so its direct parent is no button and it
// keeps INK. The button's own glyph, a direct child, turns MUTED at the same time.
TEST(GlyphButtons, OnlyTheDirectParentButtonMutesAGlyph) {
    TestApp app;
    Button* b = app.root()->add(UI::glyph_button("bubble", 56));
    auto holder = std::make_unique<Control>("Badge");
    // The raw pointer stays valid after the holder is moved into the button, since only ownership
    // changes hands and the node itself stays where it is.
    auto* deep = holder->add(UI::glyph("star", 20));
    b->add(std::move(holder));
    b->set_disabled(true);
    app.step(2);
    EXPECT_EQ(deep->drawn_color(), UI::INK);
    auto* g = dynamic_cast<UI::Glyph*>(b->get_meta_node("glyph"));
    EXPECT_EQ(g->drawn_color(), UI::MUTED);
    const auto& cmds = g->canvas().commands();
    ASSERT_EQ(cmds.size(), 5u);
    // The bubble is recorded as two polygons and then three circles, so index 2 is the first dot.
    EXPECT_EQ(cmds[2].color, UI::PANEL) << "the bubble's dots stay cream";
}

TEST(Icons, PictureWhenPackagedElseTheGlyphAtSixTenths) {
    TestApp app; // the packaged data
    // "cadenas" is packaged.
    auto lock = UI::icon("cadenas", 40, "lock");
    // The concrete type tells which branch was taken: a TextureRect for a packaged picture, a
    // Glyph for the fallback.
    auto* pic = dynamic_cast<TextureRect*>(lock.get());
    ASSERT_NE(pic, nullptr) << "the packaged picture";
    EXPECT_EQ(pic->get_combined_minimum_size(), Vec2(40, 40));
    EXPECT_EQ(pic->stretch_mode(), TextureRect::Stretch::KEEP_ASPECT_CENTERED);
    EXPECT_EQ(pic->texture_filter(), CanvasItem::Filter::LINEAR_MIPMAPS);
    EXPECT_EQ(pic->mouse_filter(), Control::MouseFilter::IGNORE);

    // Names with no picture, the empty one included, each with a different fallback, so that a
    // fixed default glyph could not pass.
    struct Case {
        const char* name;
        const char* fallback;
    } cases[] = {{"nulle-part", "question"}, {"", "user"}, {"bonus-rien", "star"}};
    for (const Case& c : cases) {
        auto i = UI::icon(c.name, 40, c.fallback);
        auto* g = dynamic_cast<UI::Glyph*>(i.get());
        ASSERT_NE(g, nullptr) << c.name;
        EXPECT_EQ(g->kind(), c.fallback);
        // 0.62 of the 40 asked for is 24.8. Only the drawing shrinks: the minimum size stays 40 by
        // 40, so a layout does not shift depending on whether the picture exists.
        EXPECT_FLOAT_EQ(g->px(), 24.8f);
        EXPECT_EQ(g->get_combined_minimum_size(), Vec2(40, 40));
    }
}
