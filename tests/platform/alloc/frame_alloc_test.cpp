// A steady frame allocates nothing: processing nodes, phase hooks, signals, input
// dispatch and a running tween reuse their buffers once warmed up.
#include <gtest/gtest.h>

#include "platform/image/image.h"
#include "platform/image/texture.h"
#include "platform/scene/node2d.h"
#include "platform/scene/tween.h"
#include "platform/shell/scene_renderer.h"
#include "platform/testing/test_app.h"
#include "tests/support/alloc_count.h"

namespace {
// A node on each path the test measures: it takes both per-frame processing and unhandled input,
// and sends its running total out through a signal. With 200 of them, an allocation per node or
// per emit shows up many times over.
class Ticker : public Node {
  public:
    Ticker() : Node("ticker") {
        set_process(true);
        set_process_unhandled_input(true);
    }
    void process(double delta) override {
        total += delta;
        ticked.emit(total);
    }
    void unhandled_input(const InputEvent&) override { inputs++; }
    Signal<double> ticked;
    double total = 0;
    int inputs = 0;
};
} // namespace

TEST(FrameAllocations, SteadyFrameAllocatesNothing) {
    TestApp app;
    Node* layer = app.root()->add_child(std::make_unique<Node>("layer"));
    double seen = 0;
    for (int i = 0; i < 200; i++) {
        Ticker* t = layer->add(std::make_unique<Ticker>());
        t->ticked.connect(layer, [&seen](double v) { seen = v; });
    }
    int drawn = 0;
    // This count ties frames to calls: step(10) gives 10, then the 4 and the 60 sends give one
    // each, hence the 74 checked at the end.
    app.tree().add_phase_hook(
        FramePhase::DRAW, [&drawn]() { drawn++; }, layer);
    double value = 0;
    auto tw = layer->create_tween();
    tw->set_loops(0);
    tw->property([&value](double v) { value = v; }, 0.0, 1.0, 0.5);
    app.step(10);
    const InputEvent move = InputEvent::drag(0, {10, 10}, {1, 0});
    // Each send also runs a frame, so these four warm up input dispatch before counting starts.
    for (int i = 0; i < 4; i++) app.send(move);

    long before = AllocCount::now();
    // A known allocation must move the counter by exactly one. Without this probe, a counter that
    // is not hooked in would stay at zero and the test would pass for nothing.
    auto probe = std::make_unique<int>(1);
    ASSERT_EQ(AllocCount::now(), before + 1) << "the counter sees allocations";
    // Read again so that the probe and the assertion's own work stay out of the count.
    before = AllocCount::now();
    for (int i = 0; i < 60; i++) app.send(move);
    long during = AllocCount::now() - before;
    EXPECT_EQ(during, 0) << "allocations in 60 steady frames";
    EXPECT_GT(seen, 0.0);
    EXPECT_EQ(drawn, 74);
}

namespace {
// Redraws every frame: each kind of shape, a picture and text whose length changes.
class Busy : public Node2D {
  public:
    Busy() : Node2D("busy") { set_process(true); }
    std::shared_ptr<Texture> picture = Texture::from_image(Image(4, 4, Color::white()));
    int frame = 0;
    void process(double) override {
        ++frame;
        queue_redraw();
    }

  protected:
    void draw(Canvas& c) override {
        const float k = float(frame % 7);
        c.rect(Rect2(0, 0, 40 + k, 20), Color(1, 0, 0));
        c.rect(Rect2(0, 0, 40, 20), Color::black(), false, 2);
        // clear() keeps the capacity: once a frame has held 8 points (5 + 3), no later one grows
        // the vector.
        _points.clear();
        for (int i = 0; i < 5 + frame % 4; i++)
            _points.push_back(Vec2(10.0f * i, float(i % 2) * 8));
        c.polyline(_points, Color::white(), 3, true, LineJoin::ROUND, LineCap::ROUND);
        c.polygon(_points, Color(0, 1, 0));
        c.line(Vec2(0, 0), Vec2(k, 30), Color::white(), 2);
        c.circle(Vec2(20, 20), 5 + k, Color(0, 0, 1));
        c.arc(Vec2(20, 20), 9, 0, 3, 12, Color::white());
        c.texture_rect(picture, Rect2(0, 0, 16, 16));
        c.push_clip(Rect2(0, 0, 30, 30));
        c.style_box(_box, Rect2(0, 0, 30, 20));
        c.pop_clip();
        // Both members are const strings, so the choice yields a reference and makes no temporary
        // copy.
        c.string(nullptr, Vec2(0, 40), frame % 2 ? _long : _short, 14, Color::white());
    }

  private:
    std::vector<Vec2> _points;
    StyleBox _box;
    const std::string _long = "Une partie au long cours", _short = "Jouer";
};
} // namespace

TEST(FrameAllocations, CanvasRedrawnEveryFrameReusesItsCommands) {
    TestApp app;
    Busy* busy = app.root()->add(std::make_unique<Busy>());
    // The frame's triangles too, as the renderer makes them (without GL).
    SceneRenderer renderer;
    DrawList list;
    auto frame = [&] {
        app.step();
        list.clear();
        renderer.build(app.root(), Transform2D::scaling(Vec2(2, 2)), list);
    };
    // Shapes and text vary with frame % 7, % 4 and % 2, which repeat together every 28 frames, so
    // 60 warm-up frames meet each combination at least twice.
    for (int i = 0; i < 60; i++) frame();
    const long before = AllocCount::now();
    for (int i = 0; i < 60; i++) frame();
    EXPECT_EQ(AllocCount::now() - before, 0) << "allocations in 60 redrawn frames";
    EXPECT_GT(list.vertices().size(), 100u);
    EXPECT_GT(busy->frame, 60);
    // Twelve is one command for each canvas call in draw(), clip push and pop included, which puts
    // the text at index 11.
    EXPECT_EQ(busy->canvas().commands().size(), 12u) << "the last recording only";
    EXPECT_EQ(busy->canvas().commands()[11].text,
              busy->frame % 2 ? "Une partie au long cours" : "Jouer");
}
