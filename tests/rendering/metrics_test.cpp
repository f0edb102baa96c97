/*
 * Pins the layout numbers that Metrics derives from a rectangle and a bottom inset, mostly as
 * tables of input and expected result. The height is settled first: cell height gives the margin,
 * and the margin gives the top and the strip. The width is then the smallest of several limits,
 * rounded down. Figure and handle sizes are checked from a cell height alone, and the last test
 * needs a running app because physical scale depends on the display and the control tree.
 */
#include "rendering/metrics.h"

#include <gtest/gtest.h>

#include "platform/gui/control.h"
#include "platform/testing/test_app.h"

namespace {

struct CellCase {
    const char* what;
    Rect2 rect;
    float inset;
    CellMetrics want;
};

TEST(Metrics, CellRows) {
    // First row traced: the strip and its margin take 56 - 21 = 35, raised to 36, so cell_h = (390
    // - 21 - 36 - 8) / 10 = 32.5. The margin is a quarter of that, rounded to 8, so top = 8 + 8
    // and strip_h = 36 - 8. The width is 1.6 * 32.5 = 52, below 844 / 15 = 56.3. In the last row
    // (100 - 56 - 8) / 10 = 3.6 is lifted to 6.
    const CellCase cases[] = {
        {"phone with insets: the ratio caps the width",
         Rect2(47, 0, 750, 390),
         21,
         {52, 32.5f, 16, 28, 341, 334}},
        {"tablet: the full width caps the width",
         Rect2(0, 0, 844, 586),
         0,
         {56, 52.2f, 21, 43, 543, 530}},
        {"too small: the height floor", Rect2(0, 0, 300, 100), 0, {9, 6, 10, 54, 70, 44}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CellMetrics m = Metrics::cell(c.rect, c.inset);
        EXPECT_FLOAT_EQ(m.cell_w, c.want.cell_w);
        EXPECT_FLOAT_EQ(m.cell_h, c.want.cell_h);
        EXPECT_FLOAT_EQ(m.top, c.want.top);
        EXPECT_FLOAT_EQ(m.strip_h, c.want.strip_h);
        EXPECT_FLOAT_EQ(m.strip_y, c.want.strip_y);
        EXPECT_FLOAT_EQ(m.touch_y, c.want.touch_y);
    }
}

// The board divides by the cell width: a rectangle too narrow for one unit per column still
// gives cells one unit wide.
TEST(Metrics, NarrowRectangleKeepsCellsAtLeastOneWide) {
    const struct {
        Rect2 rect;
        bool fit_all;
    } cases[] = {
        {Rect2(0, 0, 10, 390), false}, // under 13 units inside
        {Rect2(0, 0, 14, 390), false}, // full width under 15
        {Rect2(0, 0, 14, 390), true},  // every column inside
        {Rect2(0, 0, 0, 390), false},  // no width at all
    };
    for (const auto& c : cases) EXPECT_EQ(Metrics::cell(c.rect, 0, 15, 10, c.fit_all).cell_w, 1.0f);
}

TEST(Metrics, WidthLimits) {
    // A tall rectangle so the ratio cap stays out of the way.
    EXPECT_EQ(Metrics::cell(Rect2(0, 0, 800, 800), 0).cell_w, 53.0f) << "full width 800 / 15";
    // The left offset counts on both sides: 800 + 2 * 20 = 840.
    EXPECT_EQ(Metrics::cell(Rect2(20, 0, 800, 800), 0).cell_w, 56.0f) << "full width 840 / 15";
    // Here 844 / 12 = 70.3 is the tighter limit, as 750 / 10 would allow 75; with every column
    // inside, 750 / 12 = 62.5 gives 62.
    EXPECT_EQ(Metrics::cell(Rect2(47, 0, 750, 900), 0, 12, 10).cell_w, 70.0f) << "10 inside";
    EXPECT_EQ(Metrics::cell(Rect2(47, 0, 750, 900), 0, 12, 10, true).cell_w, 62.0f) << "12 inside";
}

TEST(Metrics, StripFollowsTheBottomInset) {
    EXPECT_FLOAT_EQ(Metrics::cell(Rect2(0, 0, 844, 390), 0).strip_h + Metrics::margin(32.6f), 56);
    // An inset of 20 is where 56 - 20 meets the minimum of 36; from there on a larger inset
    // shortens the cells instead of the strip.
    EXPECT_FLOAT_EQ(Metrics::cell(Rect2(0, 0, 844, 390), 20).cell_h, (390 - 20 - 36 - 8) / 10.0f);
    EXPECT_FLOAT_EQ(Metrics::cell(Rect2(0, 0, 844, 390), 34).cell_h, (390 - 34 - 36 - 8) / 10.0f);
}

// The worker is the smaller of 1.2 h and h + 8, the ghost the smaller of 1.3 h and h + 8 + margin.
// At 200 the ghost's 260 is cut to 200 + 8 + 50 = 258.
TEST(Metrics, FigureSizes) {
    const struct {
        float cell_h, worker, ghost;
    } cases[] = {
        {32.5f, 39, 42.25f},
        {52.2f, 60.2f, 67.86f},
        {10, 12, 13},
        // The margin of 42.5 rounds away from zero to 43: the ghost's cap is 170 + 8 + 43.
        {170, 178, 221},
        {200, 208, 258},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Metrics::worker(c.cell_h), c.worker) << c.cell_h;
        EXPECT_FLOAT_EQ(Metrics::ghost(c.cell_h), c.ghost) << c.cell_h;
    }
    EXPECT_EQ(Metrics::margin(10), 3) << "2.5 rounds to 3";
    EXPECT_EQ(Metrics::cell(Rect2(0, 0, 844, 164), 0).top, 11) << "cell height 10";
}

TEST(Metrics, Handles) {
    EXPECT_FLOAT_EQ(Metrics::grip_w(40), 23.2f);
    EXPECT_FLOAT_EQ(Metrics::grip_w(60), 30) << "the widest grip";
    EXPECT_FLOAT_EQ(Metrics::grip_h(27.4f), 21.9f);
    EXPECT_FLOAT_EQ(Metrics::shaft_w(27.4f), 8.3f);
    EXPECT_FLOAT_EQ(Metrics::ribbon(30), 15);
}

TEST(Metrics, PhysicalPixelsOfAControl) {
    TestApp app(1.0 / 60.0, Vec2(1688, 780)); // the design size at twice its scale
    app.display().set_scale(1.5f);
    auto holder = std::make_unique<Control>();
    auto inner = std::make_unique<Control>();
    inner->set_scale(Vec2(2, 3));
    // Taken before the moves below hand ownership to the tree; the pointer stays usable while the
    // app holds the controls.
    Control* shown = inner.get();
    holder->add_child(std::move(inner));
    app.root()->add_child(std::move(holder));
    // The factors are app scale, display scale and the control's own x scale; its y scale of 3
    // does not enter.
    EXPECT_FLOAT_EQ(Metrics::physical(*shown), 2.0f * 1.5f * 2.0f);
}

} // namespace
