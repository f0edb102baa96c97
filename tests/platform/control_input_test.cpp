// Input dispatch to controls: topmost first, the mouse filters, pointer
// capture from press to release, focus and key events, observers, clipping,
// transformed controls, canvas layers, and what is left for unhandled input.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/button.h"
#include "platform/gui/control.h"
#include "platform/gui/tooltip_layer.h"
#include "platform/scene/canvas_layer.h"
#include "platform/testing/test_app.h"

namespace {

// A control that writes what it gets into a shared log.
class Probe : public Control {
  public:
    // The log is borrowed, not owned. Probes in one test share it, so the order of its entries
    // shows the order in which controls received events.
    Probe(std::string name, std::vector<std::string>* log, bool accept = false)
        : Control(std::move(name)), _log(log), _accept(accept) {}
    int presses = 0, drags = 0, releases = 0, keys = 0;
    bool last_cancelled = false;
    // Each event that gets here overwrites both positions, a release included, so after a tap they
    // hold where the finger went up.
    Vec2 last_pos, last_global;

  protected:
    // Runs only for events the dispatcher hands to this control. Presses, touch releases and key
    // presses go to the log as well as the counters; drags are only counted.
    void gui_input(const InputEvent& e) override {
        last_pos = e.position;
        last_global = e.global_position;
        if (e.is_press()) presses++, _log->push_back(name() + ":press");
        if (e.kind == InputKind::DRAG) drags++;
        if (e.kind == InputKind::TOUCH && !e.pressed) {
            releases++;
            last_cancelled = e.cancelled;
            _log->push_back(name() + ":release");
        }
        if (e.kind == InputKind::KEY && e.pressed) keys++, _log->push_back(name() + ":key");
        // Comes after the counting, so an accepting probe still records the event it keeps. It
        // accepts whatever arrives, drags, releases and keys included, not just presses.
        if (_accept) accept_event();
    }

  private:
    std::vector<std::string>* _log;
    bool _accept;
};

// Counts what reaches unhandled input.
class Leftovers : public Node {
  public:
    Leftovers() { set_process_unhandled_input(true); }
    int count = 0;
    void unhandled_input(const InputEvent& e) override {
        // Counts only the down half of a tap or key, so one unhandled tap adds exactly 1 even if
        // its release ends up here too.
        if (e.is_press() || (e.kind == InputKind::KEY && e.pressed)) count++;
    }
};

class ControlInputTest : public ::testing::Test {
  protected:
    ControlInputTest() { leftovers = app.root()->add(std::make_unique<Leftovers>()); }
    // The parent takes ownership and the raw pointer is only borrowed: it dangles once the node is
    // freed. The rectangle is in the parent's units, which matters when the parent is moved or
    // scaled.
    Probe* probe(Node* parent, const std::string& name, Rect2 r, bool accept = false) {
        auto p = std::make_unique<Probe>(name, &log, accept);
        Probe* raw = parent->add(std::move(p));
        raw->set_rect(r);
        return raw;
    }
    TestApp app;
    std::vector<std::string> log;
    Leftovers* leftovers;
};

} // namespace

TEST_F(ControlInputTest, MouseFiltersDecideWhoSeesAPress) {
    using F = Control::MouseFilter;
    // One row per filter combination: the filters of both controls, whether the child accepts, the
    // press entries expected in delivery order, and whether the press should also reach Leftovers.
    struct Case {
        const char* what;
        F child, parent;
        bool child_accepts;
        std::vector<std::string> seen;
        bool unhandled;
    } cases[] = {
        {"stop takes the press", F::STOP, F::STOP, false, {"child:press"}, false},
        {"pass lets the parent see it",
         F::PASS,
         F::STOP,
         false,
         {"child:press", "parent:press"},
         false},
        {"pass with accept_event keeps it", F::PASS, F::STOP, true, {"child:press"}, false},
        {"ignore is invisible", F::IGNORE, F::STOP, false, {"parent:press"}, false},
        {"pass all the way leaves it unhandled",
         F::PASS,
         F::PASS,
         false,
         {"child:press", "parent:press"},
         true},
        {"nothing catches it", F::IGNORE, F::IGNORE, false, {}, true},
    };
    for (const Case& c : cases) {
        log.clear();
        leftovers->count = 0;
        Probe* parent = probe(app.root(), "parent", Rect2(0, 0, 200, 200));
        parent->set_mouse_filter(c.parent);
        Probe* child = probe(parent, "child", Rect2(50, 50, 50, 50), c.child_accepts);
        child->set_mouse_filter(c.child);
        app.tap(Vec2(60, 60));
        std::vector<std::string> presses;
        // A tap logs releases too. Only the press entries are compared, so the table needs to
        // describe just one half of the gesture.
        for (const std::string& s : log)
            if (s.find(":press") != std::string::npos) presses.push_back(s);
        EXPECT_EQ(presses, c.seen) << c.what;
        EXPECT_EQ(leftovers->count, c.unhandled ? 1 : 0) << c.what;
        // Freeing is deferred, so the step is needed before the next case. Otherwise the PASS
        // parent of the fifth case would still lie under the tap of the last one, and its press
        // would show up where none is expected.
        parent->queue_free();
        app.step();
    }
}

TEST_F(ControlInputTest, TopmostControlGetsThePressFirst) {
    Probe* under = probe(app.root(), "under", Rect2(0, 0, 100, 100));
    // The two overlap at x 50..100. A tap at x 75 is therefore contested, while x 25 belongs to
    // the first probe alone.
    Probe* over = probe(app.root(), "over", Rect2(50, 0, 100, 100));
    app.tap(Vec2(75, 50));
    EXPECT_EQ(over->presses, 1) << "the later sibling is drawn on top";
    EXPECT_EQ(under->presses, 0);
    app.tap(Vec2(25, 50));
    EXPECT_EQ(under->presses, 1);

    under->set_z_index(1);
    app.tap(Vec2(75, 50));
    EXPECT_EQ(under->presses, 2) << "a higher z index comes first";

    auto layer = std::make_unique<CanvasLayer>(90);
    // Child 0 comes before both probes in the tree, so tree order alone would put the popup below
    // them. Its win shows that the layer decides, even against the raised z index.
    CanvasLayer* l = app.root()->get_child(0)->add(std::move(layer));
    Probe* popup = probe(l, "popup", Rect2(0, 0, 844, 390));
    app.tap(Vec2(75, 50));
    EXPECT_EQ(popup->presses, 1) << "a canvas layer is above the screens";
    EXPECT_EQ(popup->size(), Vec2(844, 390));
    popup->hide();
    app.tap(Vec2(75, 50));
    EXPECT_EQ(under->presses, 3) << "a hidden control takes nothing";
}

TEST_F(ControlInputTest, EventsCarryTheGlobalPositionBesideTheLocalOne) {
    Probe* outer = probe(app.root(), "outer", Rect2(100, 50, 200, 200));
    outer->set_scale(Vec2(2, 2));
    // With the outer probe at (100, 50) and scale 2, this one starts at 100 + 2 * 10 = 120 and 50
    // + 2 * 10 = 70, and its 40 units cover 80 design units each way.
    Probe* inner = probe(outer, "inner", Rect2(10, 10, 40, 40), true);
    app.drag(Vec2(140, 90), Vec2(160, 90), 2);
    EXPECT_EQ(inner->presses, 1);
    // Global (160, 90) becomes ((160 - 120) / 2, (90 - 70) / 2) = (20, 10): both the offsets and
    // the scale of the ancestors are undone.
    EXPECT_EQ(inner->last_pos, Vec2(20, 10)) << "the last drag, in the control's units";
    EXPECT_EQ(inner->last_global, Vec2(160, 90)) << "in design units";
    // This point lies outside the inner probe, which ends at (200, 150), so the outer one gets it:
    // (250 - 100) / 2 = 75 and (200 - 50) / 2 = 75.
    app.tap(Vec2(250, 200));
    EXPECT_EQ(outer->last_pos, Vec2(75, 75));
    EXPECT_EQ(outer->last_global, Vec2(250, 200));
}

TEST_F(ControlInputTest, AChildDrawnBehindItsParentStillTakesThePointerFirst) {
    Probe* parent = probe(app.root(), "parent", Rect2(0, 0, 200, 100), true);
    // Covers only the left half of the parent, so x 50 is shared and x 150 belongs to the parent
    // alone. Both accept, so at most one of them counts a tap.
    Probe* behind = probe(parent, "behind", Rect2(0, 0, 100, 100), true);
    behind->set_show_behind_parent(true);
    app.tap(Vec2(50, 50));
    EXPECT_EQ(behind->presses, 1) << "input follows the tree, not the drawing order";
    EXPECT_EQ(parent->presses, 0);
    app.tap(Vec2(150, 50));
    EXPECT_EQ(parent->presses, 1);

    behind->set_mouse_filter(Control::MouseFilter::IGNORE);
    app.tap(Vec2(50, 50));
    EXPECT_EQ(parent->presses, 2) << "where the child lets it through, the parent takes it";
    EXPECT_EQ(behind->presses, 1);
}

TEST_F(ControlInputTest, ThePressedControlKeepsThePointerUntilRelease) {
    Probe* a = probe(app.root(), "a", Rect2(0, 0, 100, 100));
    Probe* b = probe(app.root(), "b", Rect2(200, 0, 100, 100));
    // The gesture ends inside b, which spans x 200..300. If each drag were hit-tested afresh, b
    // would receive the last ones and the release.
    app.drag(Vec2(50, 50), Vec2(250, 50), 4);
    EXPECT_EQ(a->presses, 1);
    EXPECT_EQ(a->drags, 4) << "drags follow the press, even over another control";
    EXPECT_EQ(a->releases, 1);
    EXPECT_EQ(a->last_pos, Vec2(250, 50)) << "in the capturing control's own units";
    // The sum is zero only if all three counters are, since none of them can go negative.
    EXPECT_EQ(b->presses + b->drags + b->releases, 0);

    // Two fingers hold two controls at once.
    app.send(InputEvent::touch(0, Vec2(10, 10), true));
    // Finger 1 presses b while finger 0 holds a, and then each lifts over the other's control.
    // Capture is kept per finger: a gets its second release and b its first, although the
    // positions say the opposite.
    app.send(InputEvent::touch(1, Vec2(210, 10), true));
    app.send(InputEvent::touch(0, Vec2(210, 10), false));
    app.send(InputEvent::touch(1, Vec2(10, 10), false));
    EXPECT_EQ(a->releases, 2);
    EXPECT_EQ(b->releases, 1);

    // A control freed while it holds the pointer leaves the gesture to nobody.
    app.send(InputEvent::touch(0, Vec2(10, 10), true));
    a->queue_free();
    // The step carries out the deferred free, so the release below finds its holder gone.
    app.step();
    app.send(InputEvent::touch(0, Vec2(210, 10), false));
    EXPECT_EQ(b->releases, 2) << "the release goes to the control under the finger";
}

TEST_F(ControlInputTest, AnotherMouseButtonLeavesTheLeftPressAlone) {
    // Real buttons are used here instead of probes because the test needs is_held() and the
    // pressed and button_down signals.
    auto* a = app.root()->add(std::make_unique<Button>("a"));
    a->set_rect(Rect2(0, 0, 100, 100));
    auto* b = app.root()->add(std::make_unique<Button>("b"));
    b->set_rect(Rect2(200, 0, 100, 100));
    int a_pressed = 0, b_down = 0;
    a->pressed.connect([&] { a_pressed++; });
    b->button_down.connect([&] { b_down++; });
    app.send(InputEvent::mouse_button(MouseButton::LEFT, Vec2(50, 50), true, MOUSE_MASK_LEFT));
    // The mask still reports the left button as down during the right click. The right press lands
    // on b, so it could disturb the hold on a or push b; neither may happen.
    app.send(InputEvent::mouse_button(MouseButton::RIGHT, Vec2(250, 50), true, MOUSE_MASK_LEFT));
    app.send(InputEvent::mouse_button(MouseButton::RIGHT, Vec2(250, 50), false, MOUSE_MASK_LEFT));
    EXPECT_TRUE(a->is_held()) << "a right click meanwhile keeps the left press";
    app.send(InputEvent::mouse_button(MouseButton::LEFT, Vec2(250, 50), false));
    EXPECT_FALSE(a->is_held()) << "the left release still reaches the holder, over b";
    // The release reached the button but outside its rectangle, so the hold ends without counting
    // as a click.
    EXPECT_EQ(a_pressed, 0);
    EXPECT_EQ(b_down, 0);
}

TEST_F(ControlInputTest, FocusTakesKeysAndUnhandledGetsTheRest) {
    Probe* field = probe(app.root(), "field", Rect2(0, 0, 100, 40), true);
    field->set_focus_mode(Control::FocusMode::CLICK);
    Probe* plain = probe(app.root(), "plain", Rect2(0, 100, 100, 40));
    // The handlers stay connected to a control owned by the app, which outlives the test body.
    // Sharing the counters keeps them alive for a focus signal sent during teardown.
    auto entered = std::make_shared<int>(0), exited = std::make_shared<int>(0);
    field->focus_entered.connect([entered] { ++*entered; });
    field->focus_exited.connect([exited] { ++*exited; });

    app.key(Key::ENTER);
    EXPECT_EQ(leftovers->count, 1) << "no focus: keys are unhandled";
    app.tap(Vec2(10, 10));
    EXPECT_TRUE(field->has_focus());
    EXPECT_EQ(*entered, 1);
    app.key('a');
    EXPECT_EQ(field->keys, 1);
    // The count is still 1 from the first key. The tap on the field added nothing either, because
    // a control took it.
    EXPECT_EQ(leftovers->count, 1) << "an accepted key stops at the focus";
    app.tap(Vec2(10, 110));
    EXPECT_FALSE(field->has_focus()) << "a press elsewhere takes the focus away";
    EXPECT_EQ(*exited, 1);

    plain->grab_focus();
    // The tap on the plain probe had already cleared the focus, so null here means that
    // grab_focus() gave it to nobody, not that an earlier holder kept it.
    EXPECT_EQ(Control::focused(&app.tree()), nullptr) << "focus mode NONE never takes focus";
    field->grab_focus();
    field->hide();
    EXPECT_FALSE(field->has_focus()) << "hiding drops the focus";
}

TEST_F(ControlInputTest, ObserversSeeInputWithoutTakingIt) {
    Probe* parent = probe(app.root(), "parent", Rect2(0, 0, 200, 200));
    Probe* child = probe(parent, "child", Rect2(0, 0, 100, 100));
    child->set_mouse_filter(Control::MouseFilter::PASS);
    auto seen = std::make_shared<int>(0);
    child->input_observed.connect([seen](const InputEvent& e) {
        if (e.kind == InputKind::DRAG) ++*seen;
    });
    // The whole path, y 10..90, stays inside the child, so each of the three drags is offered to
    // the observer, then the child, then the parent through PASS.
    app.drag(Vec2(10, 10), Vec2(10, 90), 3);
    EXPECT_EQ(*seen, 3);
    EXPECT_EQ(child->drags, 3);
    EXPECT_EQ(parent->drags, 3) << "the observer took nothing";
}

TEST_F(ControlInputTest, AnObserverThatAcceptsTakesTheEvent) {
    Probe* parent = probe(app.root(), "parent", Rect2(0, 0, 200, 200));
    Probe* child = probe(parent, "child", Rect2(0, 0, 100, 100));
    child->set_mouse_filter(Control::MouseFilter::PASS);
    // A touch handler that takes presses; drags go on as usual.
    child->input_observed.connect([child](const InputEvent& e) {
        // Observers run before gui_input(), so accepting here both skips the child's own handler
        // and stops the climb to the parent. Only presses are accepted; drags still reach both
        // probes.
        if (e.is_press()) child->accept_event();
    });
    app.drag(Vec2(10, 10), Vec2(10, 90), 2);
    EXPECT_EQ(child->presses, 0) << "the taken press skips the control's own input";
    EXPECT_EQ(parent->presses, 0) << "and goes no further";
    EXPECT_EQ(child->drags, 2);
    EXPECT_EQ(parent->drags, 2);
    EXPECT_EQ(child->releases, 1) << "the control still holds the pointer it took";
}

TEST_F(ControlInputTest, HitTestingFollowsTransformsAndClips) {
    Probe* box = probe(app.root(), "box", Rect2(100, 100, 100, 20));
    box->set_pivot_offset(Vec2(50, 10));
    // The pivot sits at (100 + 50, 100 + 10) = (150, 110). A quarter turn about it swaps the
    // extents, leaving x 140..160 and y 60..160.
    box->set_rotation(3.14159265f / 2.0f);
    app.tap(Vec2(150, 150));
    EXPECT_EQ(box->presses, 1) << "turned upright about its centre, it covers y 60..160";
    app.tap(Vec2(190, 110));
    EXPECT_EQ(box->presses, 1) << "its old corner is no longer on it";
    // Still the position of the first tap, as the second one missed. That tap was 40 below the
    // pivot, which is 40 along the box's own x axis: 50 + 40 = 90. The tolerance absorbs the
    // rounding of the rotation.
    EXPECT_NEAR(box->last_pos.x, 90, 0.01);

    Probe* frame = probe(app.root(), "frame", Rect2(400, 0, 50, 50));
    // The frame takes no input itself but still clips its children, which can still be hit. The
    // child is 200 wide, yet only x 400..450 remains reachable, so the tap at 420 counts and the
    // one at 520 does not.
    frame->set_mouse_filter(Control::MouseFilter::IGNORE);
    frame->set_clip_contents(true);
    Probe* wide = probe(frame, "wide", Rect2(0, 0, 200, 50));
    app.tap(Vec2(420, 20));
    app.tap(Vec2(520, 20));
    EXPECT_EQ(wide->presses, 1) << "the part cut by the clip takes nothing";
}

TEST(ControlTooltip, ShowsAfterAHalfSecondRestAndHidesOnMoveOrPress) {
    // Frames of 0.1 s on the fixture's clock are counted below.
    TestApp clock_app(0.1);
    auto* layer = clock_app.root()->add(std::make_unique<TooltipLayer>());
    std::vector<std::string> seen;
    Probe* tipped = clock_app.root()->add(std::make_unique<Probe>("tipped", &seen));
    tipped->set_rect(Rect2(100, 100, 120, 40));
    tipped->set_tooltip_text("Annuler le coup");
    Probe* plain = clock_app.root()->add(std::make_unique<Probe>("plain", &seen));
    plain->set_rect(Rect2(300, 100, 120, 40));
    auto move = [&](Vec2 p) { clock_app.send(InputEvent::mouse_motion(p, Vec2(1, 0), 0)); };
    // act runs first, then the clock advances by frames, then showing is compared. With 0 frames
    // the change must happen during the event itself, without waiting for an update.
    struct Step {
        const char* what;
        std::function<void()> act;
        int frames;
        bool showing;
    };
    // The steps build on each other and must stay in this order. The first leaves the pointer
    // resting for 0.3 s, and the second adds two frames without input to reach 0.5 s.
    const std::vector<Step> steps = {
        {"a rest shorter than half a second", [&] { move(Vec2(150, 120)); }, 3, false},
        {"half a second of rest", [] {}, 2, true},
        {"a move hides it", [&] { move(Vec2(151, 120)); }, 0, false},
        {"and a new rest shows it again", [] {}, 5, true},
        {"a press hides it",
         [&] { clock_app.send(InputEvent::mouse_button(MouseButton::LEFT, Vec2(151, 120), true)); },
         0, false},
        {"and it stays hidden without a new move", [] {}, 8, false},
        {"a control without a tooltip shows none", [&] { move(Vec2(350, 120)); }, 8, false},
        {"nor does the empty space", [&] { move(Vec2(600, 300)); }, 8, false},
        {"a finger never shows one",
         [&] {
             clock_app.send(InputEvent::touch(0, Vec2(150, 120), true));
             clock_app.send(InputEvent::drag(0, Vec2(152, 120), Vec2(2, 0)));
             clock_app.send(InputEvent::touch(0, Vec2(152, 120), false));
         },
         10, false},
    };
    for (const Step& s : steps) {
        s.act();
        clock_app.step(s.frames);
        EXPECT_EQ(layer->is_showing(), s.showing) << s.what;
    }
    move(Vec2(830, 380));
    // Puts the control under the resting pointer, in the bottom right corner, where a panel placed
    // beside the pointer could run off both edges. The second move at the same point lets the
    // layer find it and start a new rest.
    tipped->set_rect(Rect2(700, 300, 144, 90));
    move(Vec2(830, 380));
    clock_app.step(6);
    // Stops the test here if nothing shows, since the text and rectangle checked below mean
    // nothing without a visible tooltip.
    ASSERT_TRUE(layer->is_showing());
    EXPECT_EQ(layer->shown_text(), "Annuler le coup");
    const Rect2 r = layer->panel_rect();
    EXPECT_LE(r.end().x, 844.0f) << "kept inside the viewport";
    EXPECT_LE(r.end().y, 390.0f);
    EXPECT_GE(r.position.x, 0.0f);
    // No input follows the hide, so the layer has to notice by itself, within one frame, that its
    // control is gone.
    tipped->hide();
    clock_app.step();
    EXPECT_FALSE(layer->is_showing()) << "the control went away";
}
