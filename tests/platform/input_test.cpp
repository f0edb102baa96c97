// Input: dispatch order, the back request, and SDL events turned into one stream per action.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/shell/sdl_input.h"
#include "platform/testing/test_app.h"

namespace {

// Writes each callback to a shared log as "name:stage", so one vector shows the order across
// nodes. The log is borrowed: tests declare it before the TestApp, so it is destroyed after the
// tree that owns the listeners.
class Listener : public Node {
  public:
    Listener(std::string name, std::vector<std::string>* log, bool take_input = false,
             bool take_unhandled = false)
        : Node(std::move(name)), _log(log), _take_input(take_input),
          _take_unhandled(take_unhandled) {
        set_process_input(true);
        set_process_unhandled_input(true);
    }
    void input(const InputEvent&) override {
        _log->push_back(name() + ":input");
        // The entry is written before the event is taken, so the stage that stops it is still the
        // last one in the log.
        if (_take_input) get_tree()->set_input_as_handled();
    }
    void unhandled_input(const InputEvent&) override {
        _log->push_back(name() + ":unhandled");
        if (_take_unhandled) get_tree()->set_input_as_handled();
    }
    void back_requested() override { _log->push_back(name() + ":back"); }

  private:
    std::vector<std::string>* _log;
    bool _take_input, _take_unhandled;
};

} // namespace

// One back request runs through the stages with nobody taking it. The screen goes in before the
// overlay yet is called after it: the node added last hears input first. Only the screen gets
// back_requested(), once both nodes have let the event pass as unhandled.
TEST(Dispatch, ObserversThenInputLastFirstThenControlsThenUnhandledThenScreen) {
    std::vector<std::string> log;
    TestApp app;
    // With quitting left on, a back request that nobody takes would end in quit_requested().
    app.tree().set_quit_on_go_back(false);
    app.tree().set_screen_now(std::make_unique<Listener>("screen", &log));
    app.root()->add_child(std::make_unique<Listener>("overlay", &log));
    app.tree().input_observed.connect([&](const InputEvent&) { log.push_back("observer"); });
    app.tree().set_gui_dispatcher([&](const InputEvent&) {
        log.push_back("controls");
        return false;
    });
    app.back();
    EXPECT_EQ(log,
              (std::vector<std::string>{"observer", "overlay:input", "screen:input", "controls",
                                        "overlay:unhandled", "screen:unhandled", "screen:back"}));
    EXPECT_FALSE(app.tree().quit_requested());
}

// Four runs, each with one stage taking the event; the log must end with that stage. Quitting on
// back stays at its default, on, so quit_requested() staying false shows that the default action
// was stopped too.
TEST(Dispatch, EachStageCanStopTheEvent) {
    struct Case {
        const char* name;
        bool observer_takes, overlay_takes_input, control_takes, overlay_takes_unhandled;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"observer", true, false, false, false, {"observer"}},
        {"input", false, true, false, false, {"observer", "overlay:input"}},
        {"control",
         false,
         false,
         true,
         false,
         {"observer", "overlay:input", "screen:input", "controls"}},
        {"unhandled",
         false,
         false,
         false,
         true,
         {"observer", "overlay:input", "screen:input", "controls", "overlay:unhandled"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        TestApp app;
        app.tree().set_screen_now(std::make_unique<Listener>("screen", &log));
        app.root()->add_child(std::make_unique<Listener>("overlay", &log, c.overlay_takes_input,
                                                         c.overlay_takes_unhandled));
        app.tree().input_observed.connect([&](const InputEvent&) {
            log.push_back("observer");
            if (c.observer_takes) app.tree().set_input_as_handled();
        });
        app.tree().set_gui_dispatcher([&](const InputEvent&) {
            log.push_back("controls");
            // The dispatcher takes an event through its return value; observers and nodes do it
            // with set_input_as_handled().
            return c.control_takes;
        });
        app.back();
        EXPECT_EQ(log, c.expected) << c.name;
        EXPECT_FALSE(app.tree().quit_requested()) << c.name << ": a handled back never quits";
    }
}

TEST(Dispatch, UnhandledBackQuitsUnlessTurnedOff) {
    TestApp app;
    app.back();
    EXPECT_TRUE(app.tree().quit_requested());
    TestApp kept;
    kept.tree().set_quit_on_go_back(false);
    kept.back();
    EXPECT_FALSE(kept.tree().quit_requested());
}

// While the tree is paused a node in the default mode hears nothing, and one in ALWAYS goes on as
// before. app.key('a') arrives as two events and each passes both stages, hence 2 x 2 = 4 entries
// from the menu.
TEST(Dispatch, PausedNodesDoNotReceiveInput) {
    std::vector<std::string> log;
    TestApp app;
    app.root()->add_child(std::make_unique<Listener>("game", &log));
    Node* menu = app.root()->add_child(std::make_unique<Listener>("menu", &log));
    menu->set_process_mode(ProcessMode::ALWAYS);
    app.tree().set_paused(true);
    app.key('a');
    EXPECT_EQ(log, (std::vector<std::string>{"menu:input", "menu:unhandled", "menu:input",
                                             "menu:unhandled"}));
}

namespace {

// x and y are fractions of the window, 0 to 1, as SDL reports fingers. The default device stands
// for a real touch screen; SDL_MOUSE_TOUCHID marks touches made from a mouse.
SDL_Event finger(uint32_t type, int64_t id, float x, float y, int64_t device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// x and y are in window coordinates, unlike a finger's. A which of SDL_TOUCH_MOUSEID marks a click
// made from a touch.
SDL_Event mouse_button(uint32_t type, uint32_t which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Collects what the tree receives.
struct Recorder {
    std::vector<InputEvent> events;
    explicit Recorder(TestApp& app) {
        // Observers come first, so events are recorded even if a later stage takes them. The
        // lambda keeps this, so a Recorder must not be copied or moved while the tree dispatches.
        app.tree().input_observed.connect([this](const InputEvent& e) { events.push_back(e); });
    }
};

} // namespace

// The two mouse events repeat the finger's press and release at the same pixels and must vanish.
// In numbers: 0.5 x 1688 = 844 pixels, which is 422 units; the move by 0.25 x 1688 = 422 pixels is
// 211 units.
TEST(SdlInput, TouchGivesOneStreamWithoutSynthesisedMouseEvents) {
    // A window twice the design size: two pixels per unit.
    TestApp app(1.0 / 60.0, {1688, 780});
    Recorder rec(app);
    SdlInput in;
    in.handle(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f), app.tree());
    in.handle(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 844, 390), app.tree());
    in.handle(finger(SDL_FINGERMOTION, 77, 0.75f, 0.5f), app.tree());
    in.handle(finger(SDL_FINGERUP, 77, 0.75f, 0.5f), app.tree());
    in.handle(mouse_button(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 1266, 390), app.tree());
    app.step();
    ASSERT_EQ(rec.events.size(), 3u);
    EXPECT_EQ(rec.events[0].kind, InputKind::TOUCH);
    EXPECT_TRUE(rec.events[0].pressed);
    EXPECT_EQ(rec.events[0].position, Vec2(422, 195));
    EXPECT_EQ(rec.events[1].kind, InputKind::DRAG);
    EXPECT_EQ(rec.events[1].relative, Vec2(211, 0));
    EXPECT_EQ(rec.events[2].kind, InputKind::TOUCH);
    EXPECT_FALSE(rec.events[2].pressed);
    EXPECT_FALSE(rec.events[2].cancelled);
}

// Between a real press and release come three touch events whose device is SDL_MOUSE_TOUCHID; if
// they got through, one click would be seen twice, as mouse and as touch.
TEST(SdlInput, MouseGivesOneStreamWithoutSynthesisedTouchEvents) {
    // Mobile systems make touches up from a mouse unless told not to.
    TestApp app;
    Recorder rec(app);
    SdlInput in;
    in.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 0, 10, 20), app.tree());
    in.handle(finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID), app.tree());
    in.handle(finger(SDL_FINGERMOTION, 0, 0.2f, 0.1f, SDL_MOUSE_TOUCHID), app.tree());
    in.handle(finger(SDL_FINGERUP, 0, 0.2f, 0.1f, SDL_MOUSE_TOUCHID), app.tree());
    in.handle(mouse_button(SDL_MOUSEBUTTONUP, 0, 30, 20), app.tree());
    app.step();
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_EQ(rec.events[0].kind, InputKind::MOUSE_BUTTON);
    EXPECT_TRUE(rec.events[0].pressed);
    EXPECT_EQ(rec.events[1].kind, InputKind::MOUSE_BUTTON);
    EXPECT_FALSE(rec.events[1].pressed);
}

// Each finger gets a small index while it is down. Finger 1000 takes 0, 2000 takes 1, then 1000
// lifts and 3000 reuses 0. Losing focus releases 2000 (index 1) before 3000 (index 0), with
// cancelled set so that a listener can tell this from a real lift.
TEST(SdlInput, FingersGetTheLowestFreeIndexAndFocusLossCancelsThem) {
    TestApp app;
    Recorder rec(app);
    SdlInput in;
    in.handle(finger(SDL_FINGERDOWN, 1000, 0.1f, 0.1f), app.tree());
    in.handle(finger(SDL_FINGERDOWN, 2000, 0.2f, 0.2f), app.tree());
    in.handle(finger(SDL_FINGERUP, 1000, 0.1f, 0.1f), app.tree());
    in.handle(finger(SDL_FINGERDOWN, 3000, 0.3f, 0.3f), app.tree());
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    in.handle(focus, app.tree());
    app.step();
    std::vector<std::pair<int, bool>> seen;
    for (const auto& e : rec.events) seen.push_back({e.index, e.pressed});
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{
                        {0, true}, {1, true}, {0, false}, {0, true}, {1, false}, {0, false}}));
    EXPECT_TRUE(rec.events[4].cancelled);
    EXPECT_TRUE(rec.events[5].cancelled);
}

TEST(SdlInput, RealMouseKeysTextAndBack) {
    TestApp app;
    Recorder rec(app);
    SdlInput in;
    in.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 0, 10, 20), app.tree());
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    key.key.repeat = 1;
    in.handle(key, app.tree());
    key.key.keysym.sym = SDLK_AC_BACK;
    key.key.repeat = 0;
    in.handle(key, app.tree());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "é");
    in.handle(text, app.tree());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // handle() answers a quit with false and passes no event on: four events are recorded for the
    // five handled.
    EXPECT_FALSE(in.handle(quit, app.tree()));
    app.tree().set_quit_on_go_back(false);
    app.step();
    ASSERT_EQ(rec.events.size(), 4u);
    EXPECT_EQ(rec.events[0].kind, InputKind::MOUSE_BUTTON);
    EXPECT_EQ(rec.events[0].button_mask, MOUSE_MASK_LEFT);
    EXPECT_EQ(rec.events[1].kind, InputKind::KEY);
    EXPECT_EQ(rec.events[1].keycode, Key::ESCAPE);
    EXPECT_TRUE(rec.events[1].echo);
    EXPECT_FALSE(rec.events[1].is_key_press(Key::ESCAPE)) << "a repeat is not a press";
    EXPECT_EQ(rec.events[2].kind, InputKind::BACK) << "the phone's back key is the back request";
    EXPECT_EQ(rec.events[3].text, "é");
}

// For a touch, index is the finger's index; for a composition it is the start SDL gives. Position
// 3 lies before the accented letter, so it is the same in bytes and in characters.
TEST(SdlInput, InputMethodCompositionArrivesAsTextEditing) {
    TestApp app;
    Recorder rec(app);
    SdlInput in;
    SDL_Event edit{};
    edit.type = SDL_TEXTEDITING;
    std::snprintf(edit.edit.text, sizeof edit.edit.text, "%s", "fromá");
    edit.edit.start = 3;
    in.handle(edit, app.tree());
    app.step();
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].kind, InputKind::TEXT_EDITING);
    EXPECT_EQ(rec.events[0].text, "fromá");
    EXPECT_EQ(rec.events[0].index, 3);
}

TEST(TestAppInput, DragGivesPressMovesAndReleaseInUnits) {
    TestApp app;
    Recorder rec(app);
    // Four moves from x 100 to 200 are 25 units each: 125, 150, 175, 200. With press and release
    // that makes six events, so events[2] is the second move, and the drag takes one frame per
    // event.
    app.drag({100, 100}, {200, 100}, 4);
    ASSERT_EQ(rec.events.size(), 6u);
    EXPECT_EQ(rec.events[0].kind, InputKind::TOUCH);
    EXPECT_EQ(rec.events[2].position, Vec2(150, 100));
    EXPECT_EQ(rec.events[2].relative, Vec2(25, 0));
    EXPECT_EQ(rec.events[5].position, Vec2(200, 100));
    EXPECT_EQ(app.tree().frame_count(), 6u);
}
