/*
 * Builds small node trees of squares, runs them through canvas recording and draw-list building,
 * and checks the resulting commands, vertices, batches and pixels. Recording and tessellation are
 * counted separately: `Square::draws` rises when an item's `draw` runs, while `retessellated()`
 * tells how many items a build turned into triangles again. Node ownership moves into the tree
 * through `add` or `open_screen`, and the raw pointers they return are used to change nodes
 * between builds. The later cases go on to real images, through the app's screenshot, a GPU
 * renderer and a PNG written by a headless run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "platform/scene/node2d.h"
#include "platform/shell/app.h"
#include "platform/shell/app_options.h"
#include "platform/shell/scene_renderer.h"
#include "platform/testing/test_app.h"
#include "render_support.h"

namespace {

// Draws one filled square of its colour at its origin and counts its draws.
class Square : public Node2D {
  public:
    Square(std::string name, Color color, float side = 10)
        : Node2D(std::move(name)), _color(color), _side(side) {}
    // Raised on each recording, not on each frame, so a test can tell a replayed canvas from a
    // fresh one.
    int draws = 0;
    Color color() const { return _color; }

  protected:
    void draw(Canvas& c) override {
        ++draws;
        c.rect(Rect2(0, 0, _side, _side), _color, true, 1, false);
    }

  private:
    Color _color;
    float _side;
};

// Gives its children a fixed clip of 5 by 5, smaller than the default square side of 10, so a
// square placed under it is really cut.
class Clipper : public Node2D {
  public:
    using Node2D::Node2D;
    // The rectangle goes out through `r`, and returning true is what turns the clip on.
    bool clip_children(Rect2& r) const override {
        r = Rect2(0, 0, 5, 5);
        return true;
    }
};

} // namespace

TEST(CanvasItemTest, DrawIsRetainedUntilQueueRedraw) {
    Square sq("S", Color::white());
    // A new item starts out queued, so the first `update_canvas` draws without any request. That
    // call clears the flag, which is why the second one leaves `draws` at 1.
    EXPECT_TRUE(sq.redraw_queued());
    sq.update_canvas();
    sq.update_canvas();
    EXPECT_EQ(sq.draws, 1);
    ASSERT_EQ(sq.canvas().commands().size(), 1u);
    EXPECT_EQ(sq.canvas().commands()[0].op, CanvasOp::RECT);
    sq.queue_redraw();
    sq.update_canvas();
    EXPECT_EQ(sq.draws, 2);
    EXPECT_EQ(sq.canvas().commands().size(), 1u) << "a redraw replaces the commands";
}

TEST(CanvasItemTest, TransformsModulateVisibilityAndFilterInherit) {
    auto parent = std::make_unique<Node2D>("P");
    parent->set_position(Vec2(100, 0));
    parent->set_scale(Vec2(2, 2));
    parent->set_modulate(Color(1, 0, 0, 0.5f));
    parent->set_texture_filter(CanvasItem::Filter::NEAREST);
    auto* child = parent->add(std::make_unique<Node2D>("C"));
    child->set_position(Vec2(10, 5));
    child->set_rotation(3.14159265f / 2);
    child->set_self_modulate(Color(1, 1, 1, 0.5f));
    // Local (1, 0) turns a quarter to (0, 1), moves by (10, 5) to (10, 6), doubles to (20, 12)
    // under the parent's scale, and lands on (120, 12) after the parent's offset of 100.
    const Vec2 p = child->global_transform().xform(Vec2(1, 0));
    EXPECT_NEAR(p.x, 120.0f, 1e-4);
    EXPECT_NEAR(p.y, 12.0f, 1e-4) << "rotated a quarter, then scaled by the parent";
    EXPECT_NEAR(child->to_local(p).x, 1.0f, 1e-4);
    // The parent's modulate multiplies the child's self modulate: alpha 0.5 * 0.5 gives 0.25, and
    // the red tint comes from the parent alone.
    EXPECT_EQ(child->effective_modulate(), Color(1, 0, 0, 0.25f));
    EXPECT_EQ(child->effective_texture_filter(), TextureFilter::NEAREST);
    parent->hide();
    // `is_visible` reports the child's own flag, which hiding the parent leaves alone;
    // `is_visible_in_tree` takes the ancestors into account.
    EXPECT_TRUE(child->is_visible());
    EXPECT_FALSE(child->is_visible_in_tree());

    Node2D skewed;
    skewed.set_skew(0.5f);
    const Vec2 up = skewed.get_transform().xform(Vec2(0, -10));
    // Up is negative y here, so the point 10 above the origin moves to x = 10 * sin(0.5), about
    // 4.79.
    EXPECT_NEAR(up.x, 10 * std::sin(0.5f), 1e-4) << "a positive skew leans the top forward";
}

TEST(SceneRendererTest, OrderVisibilityZAndClip) {
    TestApp app;
    auto screen = std::make_unique<Node2D>("Screen");
    auto* back = screen->add(std::make_unique<Square>("Back", Color(1, 0, 0, 1)));
    auto* front = screen->add(std::make_unique<Square>("Front", Color(0, 1, 0, 1)));
    auto* hidden = screen->add(std::make_unique<Square>("Hidden", Color(0, 0, 1, 1)));
    hidden->hide();
    auto* clipper = screen->add(std::make_unique<Clipper>("Clip"));
    clipper->add(std::make_unique<Square>("Cut", Color::white()));
    app.open_screen(std::move(screen));

    SceneRenderer sr;
    DrawList list;
    sr.build(app.root(), Transform2D(), list);
    ASSERT_EQ(list.vertices().size(), 12u)
        << "three squares of four vertices: the hidden one draws nothing";
    // With four vertices to a square, index 0 opens the first square drawn and index 4 the second.
    EXPECT_EQ(list.vertices()[0].color, Color(1, 0, 0, 1).to_rgba8());
    EXPECT_EQ(list.vertices()[4].color, Color(0, 1, 0, 1).to_rgba8());
    EXPECT_EQ(hidden->draws, 0) << "a hidden item is not even recorded";
    // The clip is part of the batch state, so the cut square can't share a batch with Back and
    // Front, which do share one.
    ASSERT_EQ(list.batches().size(), 2u);
    EXPECT_TRUE(list.batches()[1].state.clip);
    EXPECT_EQ(list.batches()[1].state.clip_rect, Rect2(0, 0, 5, 5));

    // Back now sorts after its siblings, so Front supplies the first vertex and Back the last.
    // Changing z reorders the items without recording them again.
    back->set_z_index(1);
    list.clear();
    sr.build(app.root(), Transform2D(), list);
    EXPECT_EQ(list.vertices()[0].color, Color(0, 1, 0, 1).to_rgba8()) << "a higher z draws later";
    EXPECT_EQ(list.vertices().back().color, Color(1, 0, 0, 1).to_rgba8());
    EXPECT_EQ(front->draws, 1) << "retained: nothing redrew";
}

// Which squares a build drew, in drawing order, read back from the vertex colours
// (each square has its own red value).
static std::string drawn_order(SceneRenderer& sr, Node* root, const std::vector<Square*>& squares) {
    DrawList list;
    sr.build(root, Transform2D(), list);
    std::string out;
    for (size_t v = 0; v < list.vertices().size(); v += 4)
        for (Square* sq : squares)
            if (list.vertices()[v].color == sq->color().to_rgba8()) out += sq->name();
    return out;
}

TEST(SceneRendererTest, DrawingOrderBehindParentAndRelativeZ) {
    // Builds the squares under a screen; `at(i)` gives the i-th one made.
    struct Tree {
        Node2D* screen;
        std::vector<Square*> made;
        Square* add(Node* parent, const char* name, int z = 0) {
            // The colour is computed before the square joins `made`, so the first gets red 1/16,
            // the second 2/16 and so on. That keeps the squares apart in `drawn_order`.
            auto* sq = parent->add(
                std::make_unique<Square>(name, Color(float(made.size() + 1) / 16.0f, 0, 0, 1)));
            sq->set_z_index(z);
            made.push_back(sq);
            return sq;
        }
    };
    struct Case {
        const char* what;
        std::function<void(Tree&)> build;
        const char* order;
    };
    const std::vector<Case> cases = {
        {"tree order", [](Tree& t) { t.add(t.screen, "A"), t.add(t.screen, "B"); }, "AB"},
        {"a higher z among siblings draws later",
         [](Tree& t) { t.add(t.screen, "A", 1), t.add(t.screen, "B"); }, "BA"},
        {"children draw over their parent", [](Tree& t) { t.add(t.add(t.screen, "P"), "C"); },
         "PC"},
        {"a behind child draws in the parent's slot, before it",
         [](Tree& t) {
             t.add(t.screen, "A");
             Square* p = t.add(t.screen, "P");
             t.add(p, "C")->set_show_behind_parent(true);
             t.add(t.screen, "B");
         },
         "ACPB"},
        {"behind children keep their z order, the others follow the parent",
         [](Tree& t) {
             // X and W both go before P, and between them W with z 0 precedes X with z 1. Y isn't
             // marked as behind, so it follows P.
             Square* p = t.add(t.screen, "P");
             t.add(p, "X", 1)->set_show_behind_parent(true);
             t.add(p, "Y");
             t.add(p, "W")->set_show_behind_parent(true);
         },
         "WXPY"},
        {"a behind child takes its subtree along",
         [](Tree& t) {
             Square* p = t.add(t.screen, "P");
             Square* c = t.add(p, "C");
             c->set_show_behind_parent(true);
             t.add(c, "G");
         },
         "CGP"},
        {"a high z orders a child within its parent only",
         [](Tree& t) {
             // C's z of 5 is compared only inside P, so Q, a later sibling of P at the same z,
             // still covers it.
             t.add(t.add(t.screen, "P"), "C", 5);
             t.add(t.screen, "Q");
         },
         "PCQ"},
        {"a low z never takes a child out of its parent",
         [](Tree& t) {
             t.add(t.add(t.screen, "P", 1), "C", -3);
             t.add(t.screen, "Q");
         },
         "QPC"},
        {"a z-relative child is placed in the whole frame by the summed z",
         [](Tree& t) {
             // The sum 0 + 5 is compared with the whole frame, so C leaves P's slot and draws
             // after Q at z 0.
             t.add(t.add(t.screen, "P"), "C", 5)->set_z_as_relative(true);
             t.add(t.screen, "Q");
         },
         "PQC"},
        {"the sum counts the ancestors' z",
         [](Tree& t) {
             // C's sum is 2 - 3 = -1, which puts it below Q at 0, while its parent P at 2 draws
             // last.
             t.add(t.add(t.screen, "P", 2), "C", -3)->set_z_as_relative(true);
             t.add(t.screen, "Q");
         },
         "CQP"},
        {"a z-relative item with the frame's z keeps its nested place",
         [](Tree& t) {
             // C's sum equals the frame's z of 0, so it isn't pulled out: it stays between P and D
             // instead of moving past Q.
             Square* p = t.add(t.screen, "P");
             t.add(p, "C")->set_z_as_relative(true);
             t.add(p, "D");
             t.add(t.screen, "Q");
         },
         "PCDQ"},
    };
    for (const Case& c : cases) {
        TestApp app;
        Tree t{app.open_screen(std::make_unique<Node2D>("Screen")), {}};
        c.build(t);
        SceneRenderer sr;
        EXPECT_EQ(drawn_order(sr, app.root(), t.made), c.order) << c.what;
        // The second build with the same renderer must give the same order, so state kept from the
        // first may not disturb the sorting.
        EXPECT_EQ(drawn_order(sr, app.root(), t.made), c.order) << c.what << ", reused";
    }
}

TEST(TestAppDrawing, FramesRecordWhatItemsDrewWithoutGl) {
    TestApp app;
    auto* sq = app.open_screen(std::make_unique<Square>("Sq", Color(1, 0, 0, 1)));
    // Opening the screen has already recorded the square once, before any `step`.
    EXPECT_EQ(sq->draws, 1);
    ASSERT_EQ(sq->canvas().commands().size(), 1u);
    EXPECT_EQ(sq->canvas().commands()[0].rect, Rect2(0, 0, 10, 10));
    app.step(3);
    EXPECT_EQ(sq->draws, 1) << "nothing asked for a redraw";
    sq->queue_redraw();
    app.step();
    EXPECT_EQ(sq->draws, 2);
}

TEST(TestAppDrawing, ScreenshotRendersTheTree) {
    TestApp app;
    auto* sq = app.open_screen(std::make_unique<Square>("Sq", Color(0, 0, 1, 1), 20));
    sq->set_position(Vec2(100, 100));
    const Image shot = app.screenshot();
    ASSERT_EQ(shot.width(), 844);
    ASSERT_EQ(shot.height(), 390);
    // The square covers 100 to 120 on both axes, so (110, 110) lies inside it and (90, 90) on the
    // background.
    EXPECT_NEAR(shot.get_pixel(110, 110).b, 1.0f, 0.01f);
    EXPECT_NEAR(shot.get_pixel(90, 90).b, 0.0f, 0.01f);
}

TEST(SceneRendererTest, TrianglesAreReusedUntilSomethingChanges) {
    Node root("Root");
    auto* holder = root.add(std::make_unique<Node2D>("Holder"));
    auto* a = holder->add(std::make_unique<Square>("A", Color(1, 0, 0, 1)));
    holder->add(std::make_unique<Square>("B", Color(0, 1, 0, 1)));
    SceneRenderer sr;
    DrawList list;
    sr.build(&root, Transform2D(), list);
    // The holder draws nothing and isn't counted; 2 stands for A and B. The count covers the
    // latest build only, as the 0 further down shows.
    EXPECT_EQ(sr.retessellated(), 2);
    list.clear();
    sr.build(&root, Transform2D(), list);
    EXPECT_EQ(sr.retessellated(), 0) << "an unchanged frame reuses every item's triangles";
    ASSERT_EQ(list.vertices().size(), 8u);
    EXPECT_EQ(list.vertices()[0].x, 0.0f);

    struct Change {
        const char* what;
        std::function<void()> apply;
        int redone;
    };
    // The changes pile up, each applied on top of the ones before, so their order matters for the
    // final vertex check. `redone` is 2 where a change reaches both squares and 1 where it touches
    // A alone.
    const std::vector<Change> changes = {
        {"a moved item", [&] { a->set_position(Vec2(5, 0)); }, 1},
        {"a moved parent", [&] { holder->set_position(Vec2(1, 1)); }, 2},
        {"a modulated parent", [&] { holder->set_modulate(Color(1, 1, 1, 0.5f)); }, 2},
        {"a redraw", [&] { a->queue_redraw(); }, 1},
        {"a new filter", [&] { a->set_texture_filter(CanvasItem::Filter::NEAREST); }, 1},
        {"another view", [] {}, 2},
    };
    Transform2D view;
    for (const auto& c : changes) {
        c.apply();
        // `view` is declared after the table, so its lambda can't set it; the entry is picked out
        // by its text, which must match this string exactly.
        if (std::string(c.what) == "another view") view = Transform2D::scaling(Vec2(2, 2));
        list.clear();
        sr.build(&root, view, list);
        EXPECT_EQ(sr.retessellated(), c.redone) << c.what;
    }
    EXPECT_EQ(list.vertices()[0].x, 12.0f) << "the item at 5 + 1, scaled by two";
    // The half alpha is inherited from the holder's modulate, set three changes before the last
    // one.
    EXPECT_EQ(list.vertices()[0].color, Color(1, 0, 0, 0.5f).to_rgba8());
}

using SceneGpuTest = GpuTest;

TEST_F(SceneGpuTest, TreeRendersAtTheViewportScale) {
    TestApp app(1.0 / 60.0, Vec2(844 * 2, 390 * 2));
    auto screen = std::make_unique<Node2D>("Screen");
    auto* sq = screen->add(std::make_unique<Square>("Sq", Color(1, 0, 0, 1)));
    sq->set_position(Vec2(10, 10));
    app.open_screen(std::move(screen));
    SceneRenderer sr;
    const Image img = sr.render_to_image(app.tree(), *renderer, 844 * 2, 390 * 2);
    ASSERT_EQ(img.width(), 844 * 2);
    // The square spans 10 to 20 units, hence pixels 20 to 40: x = 30 is inside and x = 45 outside.
    EXPECT_NEAR(img.get_pixel(30, 30).r, 1.0f, 0.01f) << "units are scaled by two";
    EXPECT_NEAR(img.get_pixel(45, 30).r, 0.0f, 0.01f);
    EXPECT_LE(sr.draw_calls(), 1);
}

TEST(AppScreenshotTest, HeadlessRunWritesTheLastFrame) {
    const std::string path = std::string(KV_BINARY_DIR) + "/app_screenshot_test.png";
    // Clears the result of an earlier run, so that the checks below can't pass on a stale image.
    std::filesystem::remove(path);
    AppOptions options =
        AppOptions::parse({"--headless", "--frames", "3", "--screenshot", path, "--user-dir",
                           std::string(KV_BINARY_DIR) + "/test-user"});
    ASSERT_TRUE(options.ok);
    {
        // The inner block destroys the app before the image is loaded.
        App app(options);
        SceneRenderer::install(app);
        ASSERT_TRUE(app.start());
        auto screen = std::make_unique<Node2D>("Screen");
        screen->add(std::make_unique<Square>("Sq", Color(0, 1, 0, 1), 100));
        app.tree().set_screen_now(std::move(screen));
        EXPECT_EQ(app.run(), 0);
    }
    const Image shot = Image::load(path);
    ASSERT_EQ(shot.width(), 844);
    ASSERT_EQ(shot.height(), 390);
    EXPECT_NEAR(shot.get_pixel(50, 50).g, 1.0f, 0.01f);
    EXPECT_NEAR(shot.get_pixel(400, 300).g, 0.0f, 0.01f);
}
