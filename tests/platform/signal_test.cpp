// Signals: order, receiver-bound connections, changes during an emit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/signal.h"
#include "platform/scene/node.h"
#include "platform/testing/test_app.h"

TEST(Signal, HandlersRunInConnectionOrderWithArguments) {
    Signal<int, const std::string&> s;
    std::vector<std::string> log;
    s.connect([&](int n, const std::string& t) { log.push_back("a" + std::to_string(n) + t); });
    s.connect([&](int n, const std::string& t) { log.push_back("b" + std::to_string(n) + t); });
    s.emit(7, "x");
    EXPECT_EQ(log, (std::vector<std::string>{"a7x", "b7x"}));
}

TEST(Signal, ConnectOnceAndDisconnect) {
    Signal<> s;
    int once = 0, always = 0;
    Connection c1 = s.connect_once([&]() { once++; });
    Connection c2 = s.connect([&]() { always++; });
    EXPECT_TRUE(s.is_connected(c1));
    s.emit();
    s.emit();
    EXPECT_EQ(once, 1);
    EXPECT_EQ(always, 2);
    // A one-shot connection is gone after its first emit, so its id no longer counts as connected.
    // With `c2` disconnected as well, the count ends at 0.
    EXPECT_FALSE(s.is_connected(c1));
    s.disconnect(c2);
    s.emit();
    EXPECT_EQ(always, 2);
    EXPECT_EQ(s.connection_count(), 0);
}

TEST(Signal, ConnectionBoundToAFreedReceiverIsDropped) {
    TestApp app;
    Signal<> s;
    Node* r = app.root()->add_child(std::make_unique<Node>("r"));
    int runs = 0;
    s.connect(r, [&]() { runs++; });
    EXPECT_TRUE(s.is_connected_to(r));
    r->queue_free();
    s.emit();
    EXPECT_EQ(runs, 1) << "a node queued for freeing still receives until the frame ends";
    // The step ends the frame and really frees `r`, after which its handler must neither run nor
    // stay in the list.
    app.step();
    s.emit();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(s.connection_count(), 0);
}

TEST(Signal, ReceiverFreedByAnEarlierHandlerOfTheSameEmitIsSkipped) {
    TestApp app;
    Signal<> s;
    Node* victim = app.root()->add_child(std::make_unique<Node>("victim"));
    std::vector<std::string> log;
    s.connect([&]() {
        log.push_back("killer");
        // `remove_child` hands back ownership and `reset` destroys the node at once, unlike
        // `queue_free`, so the victim dies between two handlers of one emit.
        app.root()->remove_child(victim).reset();
    });
    s.connect(victim, [&]() { log.push_back("victim"); });
    s.connect([&]() { log.push_back("after"); });
    s.emit();
    EXPECT_EQ(log, (std::vector<std::string>{"killer", "after"}));
}

TEST(Signal, ConnectAndDisconnectDuringAnEmit) {
    Signal<> s;
    std::vector<std::string> log;
    // Declared ahead of the first handler, which captures it by reference and reads the id filled
    // in below only when it runs.
    Connection later = 0;
    s.connect([&]() {
        log.push_back("first");
        s.disconnect(later);
        s.connect([&]() { log.push_back("added"); });
    });
    later = s.connect([&]() { log.push_back("later"); });
    s.emit();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    // This emit connects a second "added" handler, but handlers connected during an emit wait for
    // the next one, so only the earlier one logs.
    s.emit();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST(Signal, HandlerMayDestroyTheSignal) {
    auto s = std::make_unique<Signal<>>();
    int runs = 0;
    s->connect([&]() {
        runs++;
        // Destroys the signal while its `emit` is still on the stack. The second handler must not
        // run, or `runs` would be 11.
        s.reset();
    });
    s->connect([&]() { runs += 10; });
    s->emit();
    EXPECT_EQ(runs, 1);
}

TEST(Signal, NodeFreedWhileItsOwnSignalEmits) {
    TestApp app;
    Node* n = app.root()->add_child(std::make_unique<Node>("n"));
    int after = 0;
    n->tree_exiting.connect([&]() {});
    // Points into `n`, so it is valid only until the `reset` below destroys the node.
    Signal<>* own = &n->tree_exiting;
    own->connect([&]() { after++; });
    app.root()->remove_child(n).reset();
    EXPECT_EQ(after, 1);
}
