// Safe area, viewport size, switch rows, tick discs, ellipses and drag-to-scroll.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/gui/scroll_container.h"
#include "platform/testing/test_app.h"
#include "ui/switch.h"
#include "ui/tick_badge.h"
#include "ui/ui.h"

// Each inset is the gap between the safe rectangle and the window edge, divided by the scale, then
// raised to the minimum. For the notch, the right gap is 2532 - (141 + 2250) = 141, or 47 units,
// and the bottom gap is 1170 - 1107 = 63, or 21. With a minimum of 30 the sides stay at 47 while
// top and bottom become 30.
TEST(SafeArea, InsetsAreWindowPixelsOverTheViewportScaleAndNeverUnderTheMinimum) {
    struct Case {
        const char* what;
        Rect2 safe;
        Vec2 window;
        float scale, minimum;
        SafeInsets want;
    } cases[] = {
        {"no unsafe border", {0, 0, 844, 390}, {844, 390}, 1, 0, {0, 0, 0, 0}},
        {"no unsafe border, minimum 12", {0, 0, 844, 390}, {844, 390}, 1, 12, {12, 12, 12, 12}},
        {"141 px notch at scale 3",
         {141, 0, 2532 - 282, 1170 - 63},
         {2532, 1170},
         3,
         0,
         {47, 0, 47, 21}},
        {"notch under a larger minimum",
         {141, 0, 2532 - 282, 1170 - 63},
         {2532, 1170},
         3,
         30,
         {47, 30, 47, 30}},
        {"empty safe rectangle", {0, 0, 0, 0}, {844, 390}, 1, 5, {5, 5, 5, 5}},
        {"no scale", {10, 10, 800, 300}, {844, 390}, 0, 4, {4, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        // An empty safe rectangle or a scale of 0 gives the bare minimum on all sides, so no
        // division by zero reaches a layout.
        SafeInsets in = UI::insets_of(c.safe, c.window, Vec2(c.scale, c.scale), c.minimum);
        EXPECT_FLOAT_EQ(in.left, c.want.left) << c.what;
        EXPECT_FLOAT_EQ(in.top, c.want.top) << c.what;
        EXPECT_FLOAT_EQ(in.right, c.want.right) << c.what;
        EXPECT_FLOAT_EQ(in.bottom, c.want.bottom) << c.what;
    }
}

// The same notch as in the table, this time read through the display and the tree. The window is
// three times the 844 design width, which is where the scale of 3 comes from.
TEST(SafeArea, ANotchOf141PixelsAtScaleThreeIs47Units) {
    TestApp app(1.0 / 60.0, Vec2(2532, 1170));
    // Must be switched off first, as a headless display yields only the minimum whatever insets
    // are set.
    app.display().set_headless(false);
    app.display().set_scale(3);
    app.display().set_insets(141, 0, 141, 63);
    auto* c = app.root()->add(std::make_unique<Control>());
    const SafeInsets in = UI::safe_area(*c);
    EXPECT_FLOAT_EQ(in.left, 47);
    EXPECT_FLOAT_EQ(in.top, 0);
    EXPECT_FLOAT_EQ(in.right, 47);
    EXPECT_FLOAT_EQ(in.bottom, 21);
    // The minimum works side by side: the top rises from 0 to 30.
    EXPECT_FLOAT_EQ(UI::safe_area(*c, 30).top, 30);
    // The viewport's scale divides the pixels, not the display's pixel density.
    app.display().set_scale(1);
    EXPECT_FLOAT_EQ(UI::safe_area(*c).left, 47);
}

TEST(SafeArea, HeadlessAndDetachedControlsGetTheMinimum) {
    TestApp app;
    // Starts 60 pixels in, well over the minimum of 12, so the result of 12 shows that this
    // rectangle was ignored.
    app.display().set_safe_area(Rect2(60, 0, 700, 390));
    auto* c = app.root()->add(std::make_unique<Control>());
    SafeInsets in = UI::safe_area(*c, 12);
    EXPECT_EQ(in.left, 12.0f) << "a headless run has no unsafe border";
    // Never added to a tree, so it has no viewport to measure against and must still get a usable
    // answer.
    Control loose;
    EXPECT_EQ(UI::safe_area(loose, 3).right, 3.0f);
}

// The width is held at 844 and the height follows the window's shape: 800 * 844 / 1280 = 527.5. A
// control outside the tree gets the design size, so callers can lay out before the control is
// added.
TEST(ViewportSize, TheTreesViewportElseTheDesignSize) {
    TestApp app(1.0 / 60.0, Vec2(1280, 800));
    auto* ctl = app.root()->add(std::make_unique<Control>());
    const Vec2 v = UI::viewport_size(*ctl);
    EXPECT_NEAR(v.x, 844.0f, 0.01f) << "the design width, extended along the height";
    EXPECT_NEAR(v.y, 800.0f * 844.0f / 1280.0f, 0.01f);
    Control loose;
    EXPECT_EQ(UI::viewport_size(loose), UI::BASE) << "outside the tree";
}

namespace {

// A plain struct rather than a test fixture, because each test builds it with its own subtitle and
// starting state. The callback holds this, so the object must stay where it was built.
struct SwitchRowFixture {
    TestApp app;
    Button* row = nullptr;
    UI::Switch* sw = nullptr;
    std::vector<std::pair<bool, bool>> calls; // the new state, the switch when cb ran
    // The callback reads sw, which is null until the row has been built and searched. The row must
    // therefore not call back while it is being made.
    SwitchRowFixture(const std::string& sub, bool on) {
        auto r = UI::switch_row("Sons", sub, on, [this](bool v) {
            calls.push_back({v, sw->on()});
        });
        r->set_position(Vec2(100, 100));
        // The row covers x 100 to 420 and y 100 to 156; the taps of the tests are aimed inside
        // that area.
        r->set_size(Vec2(320, 56));
        row = app.root()->add(std::move(r));
        sw = row->find_as<UI::Switch>("Switch");
        app.step();
    }
};

} // namespace

// The whole row is the toggle: one tap lands near its left end and the other near its right end,
// and each flips the state once. The switch ignores the mouse, so it does not swallow a tap meant
// for the row.
TEST(SwitchRows, StartInTheirStateAndCallBackOncePerTapAfterTheSwitchMoved) {
    SwitchRowFixture f("", true);
    ASSERT_NE(f.sw, nullptr);
    EXPECT_TRUE(f.sw->on());
    EXPECT_TRUE(f.row->is_pressed());
    EXPECT_TRUE(f.calls.empty()) << "building the row writes nothing";
    EXPECT_EQ(f.row->find("Subtitle"), nullptr) << "no subtitle when it is empty";
    f.app.tap(Vec2(150, 128));
    f.app.tap(Vec2(400, 128));
    ASSERT_EQ(f.calls.size(), 2u);
    // The first value is what the callback received and the second what the switch showed at that
    // moment. They agree only if the switch moves before the callback runs.
    EXPECT_EQ(f.calls[0], std::make_pair(false, false));
    EXPECT_EQ(f.calls[1], std::make_pair(true, true));
    EXPECT_EQ(f.row->focus_mode(), Control::FocusMode::NONE);
    // The row is a Button for its input only; a transparent face in every state keeps it looking
    // like a line of text.
    for (int s = 0; s < Button::STATE_COUNT; s++)
        EXPECT_EQ(f.row->style(Button::State(s)).bg_color.a, 0.0f) << "no button face";
}

// The text may take 232 of the row's 320 units, which leaves 88 for the switch, itself 52 wide,
// and the space around it. The label needs a fixed width to wrap at, and the row's height must
// then grow with the number of lines.
TEST(SwitchRows, SubtitlesWrapAtTheRowWidthLessTheSwitch) {
    SwitchRowFixture f("Fais vibrer le téléphone quand un opérateur sort du plateau par son côté.",
                       false);
    auto* sub = f.row->find_as<Label>("Subtitle");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->custom_minimum_size().x, 232.0f);
    EXPECT_EQ(sub->font_size(), UI::T_XS);
    EXPECT_EQ(sub->font_color(), UI::MUTED);
    // The sentence has to be long enough to break, or the height check at the end would prove
    // nothing.
    EXPECT_GT(sub->line_count(), 1);
    EXPECT_GE(f.row->size().y, UI::CONTROL_H);
    EXPECT_GE(f.row->get_combined_minimum_size().y,
              f.row->find_as<Control>("Texts")->get_combined_minimum_size().y)
        << "the row holds its wrapped texts";
}

// The track is 52 by 32, so a radius of 16 rounds its ends fully. The knob's centre goes from x =
// 16 to 52 - 16 = 36, and its radius of 12 leaves 4 units of track around it at either end.
TEST(Switches, TrackAndKnobPerState) {
    TestApp app;
    auto* sw = app.root()->add(std::make_unique<UI::Switch>());
    EXPECT_EQ(sw->get_combined_minimum_size(), Vec2(52, 32));
    EXPECT_EQ(sw->mouse_filter(), Control::MouseFilter::IGNORE);
    for (bool on : {false, true}) {
        // Changing the state has to cause a new drawing by the next frame; the second pass would
        // otherwise still find the switch in its off state.
        sw->set_on(on);
        app.step();
        const auto& cmds = sw->canvas().commands();
        ASSERT_EQ(cmds.size(), 2u);
        EXPECT_EQ(cmds[0].style.bg_color, on ? UI::GREEN : UI::PANEL2);
        EXPECT_EQ(cmds[0].style.corner_radius[0], 16);
        EXPECT_EQ(cmds[0].style.border_width, 1);
        EXPECT_EQ(cmds[1].rect.position, Vec2(on ? 36 : 16, 16)) << "knob centre";
        EXPECT_EQ(cmds[1].radius, 12.0f);
    }
}

// A tick is three commands in a fixed order: the disc, its ring, then the mark. Passing an ink
// colour forces a drawn line; without one the packaged picture is used.
TEST(TickDiscs, InkTickElseThePackagedPicture) {
    TestApp app; // the packaged data
    Canvas inked;
    UI::draw_tick(inked, Vec2(20, 20), 10, UI::GREEN, 2, UI::PANEL);
    ASSERT_EQ(inked.commands().size(), 3u);
    EXPECT_EQ(inked.commands()[0].op, CanvasOp::CIRCLE);
    EXPECT_EQ(inked.commands()[0].color, UI::GREEN);
    // The field counts points, not segments: closing a ring of 40 segments takes 41 points, the
    // last one falling on the first.
    EXPECT_EQ(inked.commands()[1].segments, 41) << "a ring of 40 segments";
    EXPECT_FLOAT_EQ(inked.commands()[1].radius, 10 - 2.0f / 3.0f);
    EXPECT_EQ(inked.commands()[2].op, CanvasOp::POLYLINE) << "an ink colour wins over the picture";
    EXPECT_EQ(inked.commands()[2].color, UI::PANEL);
    EXPECT_FLOAT_EQ(inked.commands()[2].width, 2.6f);

    Canvas pictured; // "ui/coche" is packaged
    UI::draw_tick(pictured, Vec2(20, 20), 10);
    ASSERT_EQ(pictured.commands().size(), 3u);
    EXPECT_EQ(pictured.commands()[2].op, CanvasOp::TEXTURE_RECT);
    // The picture is centred on the disc: 12.4 wide around 20 starts at 20 - 6.2 = 13.8.
    EXPECT_EQ(pictured.commands()[2].rect.position, Vec2(13.8f, 13.8f));
    EXPECT_FLOAT_EQ(pictured.commands()[2].rect.size.x, 12.4f);

    auto* badge = app.root()->add(std::make_unique<UI::TickBadge>());
    // The badge fits its disc to the shorter side: 20 high gives a radius of 10, although the
    // width would allow 15.
    badge->set_size(Vec2(30, 20));
    app.step();
    ASSERT_EQ(badge->canvas().commands().size(), 3u);
    EXPECT_EQ(badge->canvas().commands()[0].radius, 10.0f);
    EXPECT_EQ(badge->canvas().commands()[2].op, CanvasOp::POLYLINE) << "never the picture";
    EXPECT_EQ(badge->canvas().commands()[2].color, UI::PANEL);
}

// Four points on radii 4 and 2 fall on the quarter turns, starting at the right and going towards
// larger y, which is down on screen. The first point is not repeated, so a caller drawing an
// outline has to close it.
TEST(Ellipses, PointsGoRoundWithoutRepeatingTheFirst) {
    auto pts = UI::ellipse(Vec2(10, 20), 4, 2, 4);
    ASSERT_EQ(pts.size(), 4u);
    const Vec2 want[] = {{14, 20}, {10, 22}, {6, 20}, {10, 18}};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(pts[size_t(i)].x, want[i].x, 1e-4);
        EXPECT_NEAR(pts[size_t(i)].y, want[i].y, 1e-4);
    }
    // Zero points is a valid request and gives an empty list.
    EXPECT_TRUE(UI::ellipse(Vec2(), 1, 1, 0).empty());
}

namespace {

// A 300-high scroll area over a column of ten tall buttons, and a header button above
// the area whose drags are forwarded to it.
struct ScrollFixture {
    TestApp app;
    ScrollContainer* sc = nullptr;
    BoxContainer* body = nullptr;
    Button* first = nullptr;
    Button* header = nullptr;
    int presses = 0;
    int header_presses = 0;

    ScrollFixture() {
        auto column = std::make_unique<BoxContainer>(true);
        for (int i = 0; i < 10; i++) {
            auto b = UI::button("Niveau " + std::to_string(i + 1));
            // Ten buttons of at least 80 make a column of 800 or more in a 300-high area, so there
            // is always something to scroll.
            b->set_custom_minimum_size(Vec2(0, 80));
            // Only the first button counts its presses; a tap that lands on another one leaves the
            // counter alone.
            if (i == 0) b->pressed.connect([this]() { presses++; });
            column->add(std::move(b));
        }
        // The pointer is taken before the column is moved into the scroll area, as the unique_ptr
        // is empty afterwards. The node itself does not move.
        body = column.get();
        auto area = UI::scrollable(std::move(column));
        area->set_position(Vec2(100, 60));
        area->set_size(Vec2(400, 300));
        sc = app.root()->add(std::move(area));
        auto h = UI::button("Titre");
        h->set_position(Vec2(100, 0));
        h->set_size(Vec2(400, 56));
        h->pressed.connect([this]() { header_presses++; });
        header = app.root()->add(std::move(h));
        // Lets the layout settle, so that positions and the scroll range are known before a test
        // sends any input.
        app.step(2);
        first = dynamic_cast<Button*>(body->get_child(0));
    }
};

} // namespace

// The area comes with its content already hooked, so a second hook must add nothing. If both
// acted, the drag of 100 would scroll by 200.
TEST(DragToScroll, ADragOverAHookedButtonScrollsOnceAndPressesNothing) {
    ScrollFixture f;
    UI::hook_scroll_drag(*f.sc, *f.body); // the second hook of the same content
    ASSERT_GT(f.sc->max_scroll_vertical(), 0);
    f.app.drag(Vec2(300, 300), Vec2(300, 200), 5);
    EXPECT_EQ(f.sc->scroll_vertical(), 100) << "the content follows the finger, once";
    EXPECT_EQ(f.presses, 0) << "the button under the finger is not pressed";
    // The point is 40 below the area's top, and with 100 already scrolled it lies 140 into the
    // content, past the first button's 80. This tap must not count; after the scroll is reset the
    // same point is over the first button again.
    f.app.tap(Vec2(300, 100)); // now over the second button
    f.sc->set_scroll_vertical(0);
    f.app.step();
    f.app.tap(Vec2(300, 100));
    EXPECT_EQ(f.presses, 1) << "a tap still presses";
}

// The header lies outside the scroll area, so its drags arrive only through the hook. Hooking it
// twice must still move the content once, by 30 and not 60, and the distance counts from where the
// finger went down, with nothing lost to the threshold.
TEST(DragToScroll, DragsOnAControlOutsideTheAreaAreForwardedOnce) {
    ScrollFixture f;
    UI::hook_scroll_drag(*f.sc, *f.header);
    UI::hook_scroll_drag(*f.sc, *f.header);
    f.app.drag(Vec2(300, 40), Vec2(300, 10), 3); // 30 up, past the threshold
    EXPECT_EQ(f.sc->scroll_vertical(), 30);
    // The drag ends at y = 10, still over the header, so a release there would have counted as a
    // press had the scroll not taken over the gesture.
    EXPECT_EQ(f.header_presses, 0) << "the scroll took the gesture";
    f.app.tap(Vec2(300, 30));
    EXPECT_EQ(f.header_presses, 1);
    EXPECT_EQ(f.sc->scroll_vertical(), 30) << "a tap does not scroll";

    // With the mouse: motion with the left button held.
    f.app.send(InputEvent::mouse_button(MouseButton::LEFT, Vec2(300, 40), true, MOUSE_MASK_LEFT));
    // From 40 up to 15 is 25 units, added to the 30 already scrolled: 55.
    for (int y : {35, 25, 15}) {
        InputEvent m;
        m.kind = InputKind::MOUSE_MOTION;
        m.position = Vec2(300, float(y));
        // Each motion carries the held button, which is what makes it a drag rather than a hover.
        m.button_mask = MOUSE_MASK_LEFT;
        f.app.send(m);
    }
    f.app.send(InputEvent::mouse_button(MouseButton::LEFT, Vec2(300, 15), false, 0));
    EXPECT_EQ(f.sc->scroll_vertical(), 55);
    EXPECT_EQ(f.header_presses, 1);
}

// The content starts at 116 and is 368 wide in an area of 400, which means a margin of 16 on
// either side. The bar itself is transparent, so only its grabber shows.
TEST(DragToScroll, TheAreaTakesAllFreeSpaceWithSideMarginsAndKraftBars) {
    ScrollFixture f;
    EXPECT_EQ(f.sc->h_size_flags(), Control::EXPAND_FILL);
    EXPECT_EQ(f.sc->v_size_flags(), Control::EXPAND_FILL);
    EXPECT_EQ(f.sc->horizontal_scroll_mode(), ScrollContainer::ScrollMode::DISABLED);
    EXPECT_EQ(f.body->global_rect().position.x, 116.0f);
    EXPECT_EQ(f.body->size().x, 400.0f - 32.0f);
    EXPECT_EQ(f.sc->grabber_style().bg_color, UI::KRAFT);
    EXPECT_EQ(f.sc->bar_style().bg_color.a, 0.0f);
    EXPECT_EQ(f.sc->grabber_style().corner_radius[0], 3);
    // The second argument turns on horizontal scrolling, which is otherwise disabled.
    auto wide = UI::scrollable(std::make_unique<Control>(), true);
    EXPECT_EQ(wide->horizontal_scroll_mode(), ScrollContainer::ScrollMode::AUTO);
}
