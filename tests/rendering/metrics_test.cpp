#include "rendering/metrics.h"

#include <gtest/gtest.h>

namespace {

struct CellCase {
    const char* what;
    Rect2 rect;
    float inset;
    CellMetrics want;
};

TEST(Metrics, CellRows) {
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

} // namespace
