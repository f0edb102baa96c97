// Drawing a flat figure again into a canvas that drew it before allocates nothing: the
// pictures, the points of the legs and props and the canvas's commands are all reused.
#include <gtest/gtest.h>

#include "platform/draw/canvas.h"
#include "platform/testing/test_app.h"
#include "rendering/assets.h"
#include "rendering/mouse_draw.h"
#include "tests/support/alloc_count.h"

TEST(FlatAllocations, RedrawingAFigureAllocatesNothing) {
    TestApp app;
    MouseDraw::force_look = "ouvrier";
    MouseDraw::force_style = 0;
    struct Case {
        const char* pose;
        MouseDraw::BoxMode box;
        bool ram;
    } cases[] = {{"stand", MouseDraw::BOX_CARRY, false}, {"sit", MouseDraw::BOX_DOWN, false},
                 {"dizzy", MouseDraw::BOX_DOWN, true},   {"nap", MouseDraw::BOX_NONE, false},
                 {"toss", MouseDraw::BOX_DOWN, true},    {"cry", MouseDraw::BOX_CARRY, false}};
    for (const Case& c : cases) {
        MouseDraw::ram = c.ram;
        Canvas canvas;
        for (int warm = 0; warm < 2; ++warm) {
            canvas.clear();
            MouseDraw::draw(canvas, Vec2(100, 100), 64, 1, c.pose, -1, 1, 0.5f, 0, false, c.box);
        }
        const long before = AllocCount::now();
        canvas.clear();
        MouseDraw::draw(canvas, Vec2(100, 100), 64, 1, c.pose, -1, 1, 0.5f, 0, false, c.box);
        EXPECT_EQ(AllocCount::now() - before, 0) << c.pose;
        EXPECT_FALSE(canvas.empty()) << c.pose;
    }
    MouseDraw::ram = false;
    MouseDraw::force_look.clear();
    MouseDraw::force_style = -1;
}
