// A steady frame allocates nothing: processing nodes, phase hooks, signals, input
// dispatch and a running tween reuse their buffers once warmed up.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/testing/test_app.h"
#include "platform/scene/tween.h"

namespace {
std::atomic<long> allocations{0};
} // namespace

void* operator new(std::size_t n) {
    allocations++;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {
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
    app.tree().add_phase_hook(
        FramePhase::DRAW, [&drawn]() { drawn++; }, layer);
    double value = 0;
    auto tw = layer->create_tween();
    tw->set_loops(0);
    tw->property([&value](double v) { value = v; }, 0.0, 1.0, 0.5);
    app.step(10);
    const InputEvent move = InputEvent::drag(0, {10, 10}, {1, 0});
    for (int i = 0; i < 4; i++) app.send(move);

    long before = allocations.load();
    auto probe = std::make_unique<int>(1);
    ASSERT_EQ(allocations.load(), before + 1) << "the counter sees allocations";
    before = allocations.load();
    for (int i = 0; i < 60; i++) app.send(move);
    long during = allocations.load() - before;
    EXPECT_EQ(during, 0) << "allocations in 60 steady frames";
    EXPECT_GT(seen, 0.0);
    EXPECT_EQ(drawn, 74);
}
