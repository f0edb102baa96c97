// Drawing a ghost again into a canvas that drew it before allocates nothing: the rig, the
// baked sheet, the pupil boxes and the canvas's commands are all found again.
#include <gtest/gtest.h>

#include "platform/draw/canvas.h"
#include "platform/testing/test_app.h"
#include "rendering/ghost_pieces.h"
#include "rendering/mouse_draw.h"
#include "tests/support/alloc_count.h"

// Each case gets a new canvas, so the growth of its command storage falls in that case's own
// unmeasured runs. The look is built before the lambda, which keeps its allocations out of the
// count.
TEST(GhostAllocations, RedrawingAFigureAllocatesNothing) {
    TestApp app;
    GhostPieces::reset();
    // This stops the test before the table if the rig is not whole, since the counts below are
    // meant for drawn ghosts.
    ASSERT_TRUE(GhostPieces::whole());
    struct Case {
        const char* pose;
        MouseDraw::BoxMode box;
        const char* skin;
        bool board;
        bool wink;
    } cases[] = {{"stand", MouseDraw::BOX_CARRY, "uni", true, false},
                 {"walk", MouseDraw::BOX_CARRY, "pois", true, false},
                 {"fall", MouseDraw::BOX_CARRY, "raye", true, false},
                 {"land", MouseDraw::BOX_DOWN, "os", false, false},
                 {"dizzy", MouseDraw::BOX_DOWN, "etoile", true, false},
                 {"sit", MouseDraw::BOX_DOWN, "uni", false, false},
                 {"lean_pile", MouseDraw::BOX_CARRY, "dore", false, false},
                 {"stand", MouseDraw::BOX_NONE, "ouvrier-carreaux", true, false},
                 {"stand", MouseDraw::BOX_NONE, "uni", false, true}};
    for (const Case& c : cases) {
        const FigureLook look = {{"skin", c.skin}};
        Canvas canvas;
        auto once = [&] {
            canvas.clear();
            // The gesture is shared state that the draw reads, not an argument. It is set just
            // before the draw and cleared right after, so the wink of one case cannot reach the
            // next.
            if (c.wink) GhostPieces::gesture_fx = GestureFx{}.with(GestureFx::WINK);
            EXPECT_TRUE(GhostPieces::draw(canvas, Vec2(100, 100), 64, 1, c.pose, -1, 1, 0.5f, 0,
                                          false, c.box, look, c.board));
            GhostPieces::gesture_fx = GestureFx{};
        };
        once();
        once();
        const long before = AllocCount::now();
        // Only this third run lies between the two readings of the counter.
        once();
        EXPECT_EQ(AllocCount::now() - before, 0) << c.pose << " " << c.skin;
        EXPECT_FALSE(canvas.empty());
    }
    GhostPieces::reset();
}
