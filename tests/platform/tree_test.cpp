// The node tree and the frame: hook order, deferred and next-frame calls, frees, screens, pause.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/log.h"
#include "platform/scene/node.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/tween.h"
#include "platform/testing/test_app.h"

namespace {

// Records its hooks into a shared journal as "name:hook".
class Probe : public Node {
  public:
    // The journal is borrowed and must outlive the probe, whose destructor still writes to it. The
    // tests therefore declare the vector before the TestApp, so that the app and its nodes are
    // destroyed first.
    Probe(std::string name, std::vector<std::string>* log) : Node(std::move(name)), _log(log) {}
    void enter_tree() override { _log->push_back(name() + ":enter"); }
    void ready() override { _log->push_back(name() + ":ready"); }
    void exit_tree() override { _log->push_back(name() + ":exit"); }
    // Runs only after set_process(true); tests that leave it off see no process entries even when
    // they step frames.
    void process(double) override { _log->push_back(name() + ":process"); }
    // The Node part is destroyed after this body, so name() still works here, and children owned
    // by that part report "gone" after their parent.
    ~Probe() override { _log->push_back(name() + ":gone"); }

  private:
    std::vector<std::string>* _log;
};

std::unique_ptr<Probe> probe(const std::string& name, std::vector<std::string>* log) {
    return std::make_unique<Probe>(name, log);
}

} // namespace

TEST(Tree, EnterParentFirstReadyChildrenFirstExitChildrenFirstInReverse) {
    std::vector<std::string> log;
    TestApp app;
    // The tree is a with children b and c, and d under c. It is built outside the app's tree, so
    // no hook runs until the root takes a, and the eight entries come from that single call.
    auto a = probe("a", &log);
    a->add_child(probe("b", &log));
    Node* c = a->add_child(probe("c", &log));
    c->add_child(probe("d", &log));
    Node* a_raw = app.root()->add_child(std::move(a));
    // Enter goes down in child order. Ready comes back up: b has no children and is ready first,
    // then d before its parent c, and a last.
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "b:enter", "c:enter", "d:enter", "b:ready",
                                             "d:ready", "c:ready", "a:ready"}));
    log.clear();
    // remove_child() hands ownership back, so the nodes live on in out and the journal shows exits
    // without a "gone".
    std::unique_ptr<Node> out = app.root()->remove_child(a_raw);
    EXPECT_EQ(log, (std::vector<std::string>{"d:exit", "c:exit", "b:exit", "a:exit"}));
    // Leaving applies to the whole subtree, so child b is checked as well as a.
    EXPECT_FALSE(out->is_inside_tree());
    EXPECT_FALSE(out->get_child(0)->is_inside_tree());
    log.clear();
    // Ready runs once in a node's life, even when it enters again.
    app.root()->add_child(std::move(out));
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "b:enter", "c:enter", "d:enter"}));
}

TEST(Tree, ChildAddedInEnterTreeEntersOnce) {
    std::vector<std::string> log;
    TestApp app;
    // Adds a child while its own entry is still in progress. The child could be entered twice,
    // once by add_child() and once by the walk over the children, so the journal must show a
    // single enter.
    class Builder : public Node {
      public:
        explicit Builder(std::vector<std::string>* log) : Node("builder"), _log(log) {}
        void enter_tree() override { add_child(probe("kid", _log)); }
        std::vector<std::string>* _log;
    };
    app.root()->add_child(std::make_unique<Builder>(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"kid:enter", "kid:ready"}));
}

TEST(Tree, FindIsDepthFirstAndChildOrderIsKept) {
    Node top("top");
    Node* a = top.add_child(std::make_unique<Node>("a"));
    // The meta value marks this x, since two nodes carry the same name.
    a->add_child(std::make_unique<Node>("x"))->set_meta("which", std::string("deep"));
    Node* x2 = top.add_child(std::make_unique<Node>("x"));
    // find() goes down through a before it looks at a's sibling, so it meets the deeper x first.
    // get_node("x") takes the direct child instead.
    EXPECT_EQ(top.find("x")->get_meta_text("which"), "deep");
    EXPECT_EQ(top.get_node("x"), x2);
    EXPECT_EQ(top.find("missing"), nullptr);
    // Moving x to the front pushes a from index 0 to 1 rather than replacing it.
    top.move_child(x2, 0);
    EXPECT_EQ(x2->get_index(), 0);
    EXPECT_EQ(a->get_index(), 1);
    EXPECT_TRUE(top.is_ancestor_of(a->get_child(0)));
    EXPECT_FALSE(a->is_ancestor_of(x2));
}

TEST(Tree, MetaValuesOfEachKind) {
    Node n("n");
    Node other("other");
    n.set_meta("flag", true);
    n.set_meta("count", 3.5);
    n.set_meta("label", std::string("Cheddar"));
    // The peer is stored as a weak handle, not as an owning pointer.
    n.set_meta("peer", other.weak());
    EXPECT_TRUE(n.get_meta_bool("flag"));
    EXPECT_EQ(n.get_meta_number("count"), 3.5);
    EXPECT_EQ(n.get_meta_text("label"), "Cheddar");
    EXPECT_EQ(n.get_meta_node("peer"), &other);
    // A wrong kind or a missing key gives the default.
    EXPECT_EQ(n.get_meta_number("label", -1), -1);
    EXPECT_FALSE(n.has_meta("nope"));
    // Setting the empty alternative removes the key, so has_meta() turns false instead of
    // reporting an empty value.
    n.set_meta("flag", std::monostate{});
    EXPECT_FALSE(n.has_meta("flag"));
}

TEST(Tree, MetaHoldsATweenAndReadsItBackOnlyAsItsType) {
    TestApp app;
    Node* n = app.root()->add_child(std::make_unique<Node>("n"));
    std::shared_ptr<Tween> tw = n->create_tween();
    // Ten seconds is far longer than the frames stepped here, so the tween can't finish by itself
    // and blur the ownership checks.
    tw->interval(10);
    n->set_meta_handle("pulse", tw);
    EXPECT_EQ(n->get_meta_handle<Tween>("pulse"), tw);
    EXPECT_EQ(n->get_meta_handle<std::string>("pulse"), nullptr) << "another type reads nothing";
    EXPECT_EQ(n->get_meta_handle<Tween>("none"), nullptr);
    EXPECT_EQ(n->get_meta_text("pulse", "x"), "x");
    // Watches the tween without keeping it alive, so expired() tells when the last owner has let
    // go.
    std::weak_ptr<Tween> seen = tw;
    tw.reset();
    app.step();
    EXPECT_FALSE(seen.expired()) << "the node shares the ownership";
    // Two owners are dealt with: kill() ends the tween for the tree, and the empty handle on the
    // next line clears the node's entry. The step that follows gives the tree a frame to drop its
    // own reference.
    n->get_meta_handle<Tween>("pulse")->kill();
    n->set_meta_handle("pulse", std::shared_ptr<Tween>());
    EXPECT_FALSE(n->has_meta("pulse"));
    app.step();
    EXPECT_TRUE(seen.expired()) << "removed, the tween is let go";
}

TEST(Frame, QueueFreeWaitsForTheEndOfTheFrameAndEmptiesHandles) {
    std::vector<std::string> log;
    TestApp app;
    // add() returns the pointer with its own type, here Probe*, where add_child() returns a plain
    // Node*.
    Probe* a = app.root()->add(probe("a", &log));
    a->add_child(probe("b", &log));
    a->set_process(true);
    Weak<Node> handle = a->weak();
    // The child gets its own handle because destroying the parent must empty that one too,
    // although only the parent is queued.
    Weak<Node> child = weak(a->get_child(0));
    log.clear();
    // Freed during its own process: the rest of the frame still sees it.
    app.tree().process_frame.connect([&]() { a->queue_free(); });
    bool seen_in_deferred = false;
    // The deferred phase comes after process and before the frees, so the handle must still be
    // valid in it.
    app.tree().call_deferred(nullptr, [&]() { seen_in_deferred = handle.is_valid(); });
    app.step();
    EXPECT_TRUE(seen_in_deferred);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(child);
    // Exit runs children first, but destruction starts with the parent: the body of a's destructor
    // logs before its Node part destroys b.
    EXPECT_EQ(log, (std::vector<std::string>{"a:process", "b:exit", "a:exit", "a:gone", "b:gone"}));
}

TEST(Frame, DeferredAndNextFrameCallsRunInTheirPhases) {
    std::vector<std::string> log;
    TestApp app;
    Probe* p = app.root()->add(probe("p", &log));
    p->set_process(true);
    log.clear();
    // The first call queues one more for the same phase and one for the next frame. The extra
    // deferred call goes behind "deferred-2", which was already waiting, and "next" stays out of
    // this frame's journal.
    app.tree().call_deferred(p, [&]() {
        log.push_back("deferred");
        // Queued from a deferred call: same frame, after the others.
        app.tree().call_deferred(nullptr, [&]() { log.push_back("deferred-again"); });
        app.tree().next_frame(nullptr, [&]() { log.push_back("next"); });
    });
    app.tree().call_deferred(nullptr, [&]() { log.push_back("deferred-2"); });
    app.step();
    EXPECT_EQ(log,
              (std::vector<std::string>{"p:process", "deferred", "deferred-2", "deferred-again"}));
    log.clear();
    app.step();
    // Calls kept for the next frame run ahead of that frame's process hooks.
    EXPECT_EQ(log, (std::vector<std::string>{"next", "p:process"}));
}

TEST(Frame, CallsBoundToAFreedNodeAreDropped) {
    TestApp app;
    Node* n = app.root()->add_child(std::make_unique<Node>("n"));
    int runs = 0;
    app.tree().call_deferred(n, [&]() { runs++; });
    app.tree().next_frame(n, [&]() { runs++; });
    // Removed and destroyed at once, before the deferred phase.
    app.root()->remove_child(n).reset();
    // Two frames give both the deferred and the next-frame queue a chance to run, so a count of
    // zero means the calls were dropped and not just late.
    app.step(2);
    EXPECT_EQ(runs, 0);
}

TEST(Frame, NodeFreedDuringProcessIsNotProcessedLater) {
    std::vector<std::string> log;
    TestApp app;
    class Killer : public Node {
      public:
        Killer(Node* victim) : Node("killer"), _victim(victim) { set_process(true); }
        // Destroys the victim on the spot instead of queueing it, so the walk that is running
        // process hooks has to cope with a node vanishing ahead of it.
        void process(double) override { _victim->get_parent()->remove_child(_victim).reset(); }
        Node* _victim;
    };
    Node* holder = app.root()->add_child(std::make_unique<Node>("holder"));
    // The killer needs the address before the victim has a parent, so ownership is let go here and
    // taken up again when holder receives the node below.
    Probe* victim = probe("v", &log).release();
    auto killer = std::make_unique<Killer>(victim);
    app.root()->add_child(std::move(killer));
    holder->add_child(std::unique_ptr<Node>(victim));
    // The victim comes after its killer in tree order.
    app.root()->move_child(holder, -1);
    // Without this the missing "v:process" entry would prove nothing, because the victim would
    // never have been due.
    victim->set_process(true);
    log.clear();
    app.step();
    EXPECT_EQ(log, (std::vector<std::string>{"v:exit", "v:gone"}));
}

TEST(Frame, ScreenSwapHappensAtTheEndOfTheFrame) {
    std::vector<std::string> log;
    TestApp app;
    // Takes effect at once, unlike change_screen() below, so home is already in the tree when the
    // journal is cleared.
    app.tree().set_screen_now(probe("home", &log));
    Node* persistent = app.root()->add_child(std::make_unique<Node>("Online"));
    log.clear();
    app.tree().change_screen(probe("play", &log));
    // The request has only been noted so far; the old screen stays current until the frame ends.
    EXPECT_EQ(app.tree().current_screen()->name(), "home");
    app.step();
    EXPECT_EQ(app.tree().current_screen()->name(), "play");
    // The old screen has left and been destroyed before the new one enters, so the two are never
    // in the tree together.
    EXPECT_EQ(log,
              (std::vector<std::string>{"home:exit", "home:gone", "play:enter", "play:ready"}));
    EXPECT_EQ(app.root()->get_node("Online"), persistent);
    // The new screen takes the first place under the root again, ahead of the node that outlived
    // the swap, so the order of the root's children is kept.
    EXPECT_EQ(app.root()->get_child(0)->name(), "play");
}

TEST(Frame, PauseStopsPausableNodesOnly) {
    std::vector<std::string> log;
    TestApp app;
    Node* menu = app.root()->add_child(std::make_unique<Node>("menu"));
    // Set on the parent only: the child has no mode of its own and must take this one over to keep
    // running during the pause.
    menu->set_process_mode(ProcessMode::ALWAYS);
    menu->add(probe("inherits", &log))->set_process(true);
    Probe* plain = app.root()->add(probe("plain", &log));
    plain->set_process(true);
    log.clear();
    app.tree().set_paused(true);
    app.step();
    EXPECT_EQ(log, (std::vector<std::string>{"inherits:process"}));
    log.clear();
    app.tree().set_paused(false);
    app.step();
    EXPECT_EQ(log, (std::vector<std::string>{"inherits:process", "plain:process"}));
}

TEST(Frame, QueueFreeOutsideTheTreeWaitsUntilItEnters) {
    TestApp app;
    auto n = std::make_unique<Node>("n");
    // The node isn't in a tree yet, so there is no frame end to free it. The request is
    // remembered, entering doesn't destroy it at once, and the first frame afterwards does.
    n->queue_free();
    Weak<Node> h = n->weak();
    app.root()->add_child(std::move(n));
    EXPECT_TRUE(h);
    app.step();
    EXPECT_FALSE(h);
}

TEST(Frame, PhaseHooksRunInOrderAndDropWithTheirOwner) {
    std::vector<std::string> log;
    TestApp app;
    Node* owner = app.root()->add_child(std::make_unique<Node>("owner"));
    // The hooks are added as draw, layout, present, poll, an order unlike that of the phases, so
    // the journal shows that the phase decides and not the order of adding.
    app.tree().add_phase_hook(
        FramePhase::DRAW, [&]() { log.push_back("draw"); }, owner);
    app.tree().add_phase_hook(FramePhase::LAYOUT, [&]() { log.push_back("layout"); });
    app.tree().add_phase_hook(FramePhase::PRESENT, [&]() { log.push_back("present"); });
    app.tree().add_phase_hook(FramePhase::POLL, [&]() { log.push_back("poll"); });
    app.step();
    EXPECT_EQ(log, (std::vector<std::string>{"poll", "layout", "draw", "present"}));
    owner->queue_free();
    app.step();
    // Cleared after the frame that frees the owner, so whatever that frame logged doesn't count;
    // the next one must lack "draw" while the hooks without an owner go on.
    log.clear();
    app.step();
    EXPECT_EQ(log, (std::vector<std::string>{"poll", "layout", "present"}));
}

TEST(Tree, AddingANodeUnderItselfIsRefused) {
    KvLog::Capture cap;
    auto top = std::make_unique<Node>("top");
    // Kept because top is moved from below, and the node has to be compared and deleted through
    // this pointer afterwards.
    Node* raw = top.get();
    Node* kid = top->add_child(std::make_unique<Node>("kid"));
    // Accepting this would make a cycle in which top and kid own each other. The refused node must
    // also not be destroyed, since it owns kid, the very node whose method is running.
    EXPECT_EQ(kid->add_child(std::move(top)), nullptr);
    EXPECT_TRUE(cap.contains("cannot be its own descendant"));
    EXPECT_EQ(kid->get_parent(), raw);
    EXPECT_EQ(kid->get_child_count(), 0);
    // The refusal left top without an owner, so the test deletes it, and kid goes with it.
    delete raw;
}

TEST(Frame, EventDispatchedFromAHandlerKeepsTheOuterEventsState) {
    TestApp app;
    int unhandled = 0;
    class Counter : public Node {
      public:
        explicit Counter(int* n) : Node("counter"), _n(n) { set_process_unhandled_input(true); }
        void unhandled_input(const InputEvent&) override { (*_n)++; }
        int* _n;
    };
    app.root()->add_child(std::make_unique<Counter>(&unhandled));
    bool nested = false;
    app.tree().input_observed.connect([&](const InputEvent& e) {
        // The inner text event passes through this handler too and is turned away here because it
        // isn't a key. The nested flag keeps a further key event from starting the exchange again.
        if (e.kind != InputKind::KEY || nested) return;
        nested = true;
        // The inner event is taken; the outer one goes on.
        app.tree().input_observed.connect_once(
            [&](const InputEvent&) { app.tree().set_input_as_handled(); });
        app.tree().dispatch_input(InputEvent::text_input("x"));
    });
    app.tree().dispatch_input(InputEvent::key('a', true));
    // The key must reach the counter and the text must not. Zero would mean that the inner event's
    // handled mark leaked to the outer one; two would mean that the mark didn't stop the inner
    // event.
    EXPECT_EQ(unhandled, 1);
}

TEST(Frame, SizeChangedFollowsTheDesignSizeAndTheSafeArea) {
    TestApp app;
    int changes = 0;
    app.tree().size_changed.connect([&] { ++changes; });
    struct Step {
        const char* what;
        std::function<void(FakeDisplay&)> change;
        // A running total, not the number for this step, since the rows share one app and build on
        // each other.
        int changes;
    };
    const std::vector<Step> steps = {
        {"nothing changed", [](FakeDisplay&) {}, 0},
        {"a rotation", [](FakeDisplay& d) { d.set_window_size(Vec2(390, 844)); }, 1},
        {"the same size again", [](FakeDisplay& d) { d.set_window_size(Vec2(390, 844)); }, 1},
        {"a notch appears", [](FakeDisplay& d) { d.set_insets(0, 47, 0, 34); }, 2},
        {"a window twice as large keeps the design size",
         [](FakeDisplay& d) {
             // Window and insets double together, from 390 by 844 with 47 and 34 to 780 by 1688
             // with 94 and 68. The proportions are the same, so neither the design size nor the
             // safe area in design units changes.
             d.set_window_size(Vec2(780, 1688));
             d.set_insets(0, 94, 0, 68);
         },
         2},
        {"the pixel scale alone is no change", [](FakeDisplay& d) { d.set_scale(3); }, 2},
        {"a desktop window made wider", [](FakeDisplay& d) { d.set_window_size(Vec2(1200, 844)); },
         3},
    };
    for (const Step& s : steps) {
        s.change(app.display());
        app.step();
        // A second frame with no change in between would raise the count again if the signal were
        // sent every frame instead of once for a change.
        app.step();
        EXPECT_EQ(changes, s.changes) << s.what;
    }
}

TEST(FakeDisplayTest, APhoneIsShownWithTouchAndNotchInsets) {
    const FakeDisplay phone = FakeDisplay::phone();
    EXPECT_FALSE(phone.is_headless());
    EXPECT_TRUE(phone.has_touchscreen());
    EXPECT_EQ(phone.safe_area(), Rect2(47, 0, 750, 369));
    FakeDisplay d(Vec2(100, 50));
    EXPECT_TRUE(d.is_headless());
    // The order is left, top, right, bottom. In the 100 by 50 window the left inset of -5 counts
    // as 0, the right one of 200 uses up the whole width, and the height is 50 - 10 - 10 = 30.
    d.set_insets(-5, 10, 200, 10);
    EXPECT_EQ(d.safe_area(), Rect2(0, 10, 0, 30)) << "insets wider than the window leave nothing";
    TestApp app;
    // Replaces the display's contents in place, and the tree must report the new state without
    // being told.
    app.display() = FakeDisplay::phone();
    EXPECT_FALSE(app.tree().display().is_headless());
}
