// The widgets: label least sizes (lines, smart wrap with height for width,
// ellipsis, spacing, visible characters), button states and signals under a
// tap, a press dragged out and when disabled, scrolling by drag and wheel with
// the press cancel, the line edit's typing, limits in code points and submit,
// and where a texture rect puts its picture.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/gui/line_edit.h"
#include "platform/gui/scroll_container.h"
#include "platform/gui/texture_rect.h"
#include "platform/image/image.h"
#include "platform/testing/test_app.h"

namespace {

// Hands the control to the app's root, gives it a rectangle and returns a plain pointer for the
// test to use while the tree owns it. The final size can exceed r, as a control grows to its least
// size; several tests pass an empty rectangle for that reason.
template <typename T>
T* place(TestApp& app, std::unique_ptr<T> c, Rect2 r) {
    T* raw = app.root()->add(std::move(c));
    raw->set_rect(r);
    return raw;
}

// Records a button's signals in order.
struct Events {
    std::vector<std::string> list;
    // The handlers capture this, so an Events object must stay where it was when watch() was
    // called. Clearing the list between steps keeps the connections.
    void watch(Button* b) {
        b->button_down.connect([this] { list.push_back("down"); });
        b->button_up.connect([this] { list.push_back("up"); });
        b->pressed.connect([this] { list.push_back("pressed"); });
        b->toggled.connect([this](bool on) { list.push_back(on ? "on" : "off"); });
    }
};

// Finds the first command of one kind that a control has drawn, or null if there is none, which
// callers check before reading it. The result points at the control's recorded commands, so read
// it before the control draws again.
const CanvasCommand* first(const Canvas& c, CanvasOp op) {
    for (const CanvasCommand& cmd : c.commands())
        if (cmd.op == op) return &cmd;
    return nullptr;
}

} // namespace

TEST(LabelTest, LeastSizeHoldsEveryLine) {
    TestApp app;
    Label* l = place(app, std::make_unique<Label>("Un\nDeux trois"), Rect2());
    const auto& f = l->font();
    // 15 is the size a label has when the test sets none; a button's and a field's is 17 in the
    // tests below.
    const float lh = f->line_height(15);
    // The width is that of the widest line, and the height is rounded up once for the sum, not
    // line by line.
    EXPECT_EQ(l->get_combined_minimum_size(),
              Vec2(std::ceil(f->string_width("Deux trois", 15)), std::ceil(2 * lh)));
    // Spacing goes between lines, so two lines add 6 once, not twice.
    l->set_line_spacing(6);
    EXPECT_EQ(l->get_combined_minimum_size().y, std::ceil(2 * lh + 6));
    EXPECT_EQ(l->size().y, std::ceil(2 * lh + 6)) << "a label at the top grows with its text";
}

TEST(LabelTest, SmartWrapGivesTheHeightForTheWidth) {
    TestApp app;
    auto column = std::make_unique<BoxContainer>(true);
    Label* l = column->add(
        std::make_unique<Label>("Le fromage tombe dans la colonne et la ligne se complète enfin."));
    l->set_wrap(Label::Wrap::SMART);
    BoxContainer* c = place(app, std::move(column), Rect2(0, 0, 140, 0));
    // The column gives the label its width during layout, and the line breaks depend on that
    // width, so they are read after a step.
    app.step();
    const float lh = l->font()->line_height(15);
    ASSERT_GT(l->line_count(), 2);
    for (const std::string& line : l->lines())
        EXPECT_LE(l->font()->string_width(line, 15), 140.0f) << line;
    EXPECT_EQ(l->size().y, std::ceil(float(l->line_count()) * lh));
    EXPECT_EQ(c->size().y, l->size().y) << "the column grows to the wrapped height";
    EXPECT_EQ(l->get_combined_minimum_size().x, 0) << "a wrapped label can be narrowed";

    // Remembered before widening from 140 to 400, to prove that the text is broken anew and the
    // height falls with the number of lines.
    const int narrow_lines = l->line_count();
    c->set_size(Vec2(400, 0));
    app.step();
    EXPECT_LT(l->line_count(), narrow_lines);
    EXPECT_EQ(c->get_combined_minimum_size().y, std::ceil(float(l->line_count()) * lh))
        << "and needs less when wider";

    // A word longer than the width is broken inside.
    l->set_text("Anticonstitutionnellement");
    c->set_size(Vec2(60, 0));
    app.step();
    EXPECT_GT(l->line_count(), 1);
}

TEST(LabelTest, EllipsisCutsLinesAndNeedsOnlyTheDots) {
    TestApp app;
    Label* l = place(app, std::make_unique<Label>("Une équipe au nom très long"), Rect2());
    l->set_ellipsis(true);
    // The text itself no longer counts towards the least width, which is what allows the label to
    // be set to 80 below.
    EXPECT_EQ(l->get_combined_minimum_size().x, std::ceil(l->font()->string_width("…", 15)));
    l->set_size(Vec2(80, 20));
    ASSERT_EQ(l->line_count(), 1);
    const std::string& shown = l->lines()[0];
    // The ellipsis is one character but three bytes in UTF-8, so the last three bytes are
    // compared.
    EXPECT_EQ(shown.substr(shown.size() - 3), "…");
    EXPECT_LE(l->font()->string_width(shown, 15), 80.0f);
}

TEST(LabelTest, MaxLinesKeepTheFirstLinesAndEndTheLastWithDots) {
    const std::string text = "Le fromage tombe dans la colonne et la ligne se complète enfin.";
    struct Case {
        const char* what;
        const char* text;
        bool wrap;
        // A limit of -1 means none. With a positive limit, lines is the exact count expected;
        // without one it is a lower bound, as the real number depends on the font.
        int max_lines;
        int lines;
        bool dots;
    };
    for (const Case& c : {Case{"wrapped, cut to two", text.c_str(), true, 2, 2, true},
                          Case{"wrapped, room to spare", "Deux mots", true, 2, 1, false},
                          Case{"hard lines, cut to one", "Un\nDeux", false, 1, 1, true},
                          Case{"exactly the limit", "Un\nDeux", false, 2, 2, false},
                          Case{"no limit", text.c_str(), true, -1, 3, false}}) {
        // Each case gets a new app, so no layout or text is carried over from the case before.
        TestApp app;
        auto column = std::make_unique<BoxContainer>(true);
        Label* l = column->add(std::make_unique<Label>(c.text));
        l->set_wrap(c.wrap ? Label::Wrap::SMART : Label::Wrap::NONE);
        l->set_max_lines_visible(c.max_lines);
        place(app, std::move(column), Rect2(0, 0, 140, 0));
        app.step();
        const float lh = l->font()->line_height(15);
        if (c.max_lines > 0)
            EXPECT_EQ(l->line_count(), c.lines) << c.what;
        else
            EXPECT_GE(l->line_count(), c.lines) << c.what;
        const std::string& last = l->lines().back();
        // The length is tested first because size() - 3 would wrap round for a shorter string and
        // substr would throw. "Deux mots", for example, must come out as false and not as an
        // error.
        EXPECT_EQ(last.size() >= 3 && last.substr(last.size() - 3) == "…", c.dots)
            << c.what << ": " << last;
        EXPECT_LE(l->font()->string_width(last, 15), 140.0f) << c.what;
        EXPECT_EQ(l->size().y, std::ceil(float(l->line_count()) * lh))
            << c.what << ": the least height is that of the kept lines";
        app.step();
        // Counts what was really drawn: one string for each kept line, so the lines past the limit
        // must leave no command behind.
        int strings = 0;
        for (const CanvasCommand& cmd : l->canvas().commands())
            strings += cmd.op == CanvasOp::STRING;
        EXPECT_EQ(strings, l->line_count()) << c.what;
    }
}

TEST(LabelTest, VisibleCharactersCountAcrossLines) {
    TestApp app;
    Label* l = place(app, std::make_unique<Label>("abc\ndéf"), Rect2(0, 0, 100, 60));
    // Four characters are spent as three on "abc" and one on "d". The line break uses up none of
    // them, yet the total below is 7 because it does count the break, and é counts once despite
    // its two bytes.
    l->set_visible_characters(4);
    app.step();
    std::vector<int> per_line;
    for (const CanvasCommand& c : l->canvas().commands())
        if (c.op == CanvasOp::STRING) per_line.push_back(c.visible_characters);
    EXPECT_EQ(per_line, (std::vector<int>{3, 1}));
    EXPECT_EQ(l->get_total_character_count(), 7);
}

// One button at x 100 to 260 and y 100 to 156, with its signals recorded from the start. Most
// positions in these tests are (180, 128), its centre, or (400, 128), well outside it on the
// right.
class ButtonTest : public ::testing::Test {
  protected:
    ButtonTest() {
        button = place(app, std::make_unique<Button>("Jouer"), Rect2(100, 100, 160, 56));
        events.watch(button);
    }
    TestApp app;
    Button* button;
    Events events;
};

TEST_F(ButtonTest, SignalsUnderTapDragOutAndDisabled) {
    struct Case {
        const char* what;
        bool disabled, toggle;
        // The press is always at the centre; a release at the same point makes the drag a plain
        // tap.
        Vec2 release_at;
        std::vector<std::string> expect;
    } cases[] = {
        {"a tap", false, false, Vec2(180, 128), {"down", "up", "pressed"}},
        {"a press dragged out", false, false, Vec2(400, 128), {"down", "up"}},
        {"disabled: only the release", true, false, Vec2(180, 128), {"up"}},
        {"toggle", false, true, Vec2(180, 128), {"down", "up", "on", "pressed"}},
    };
    for (const Case& c : cases) {
        events.list.clear();
        button->set_disabled(c.disabled);
        button->set_toggle_mode(c.toggle);
        // Starts each case switched off. The list is already cleared at this point and the
        // expected lists begin with the press, so the reset itself must not add a signal.
        button->set_pressed(false, false);
        app.drag(Vec2(180, 128), c.release_at, 2);
        EXPECT_EQ(events.list, c.expect) << c.what;
    }
    // The toggle case ran last and left the button on, so one more tap switches it off. This part
    // depends on that case staying at the end of the table.
    events.list.clear();
    app.tap(Vec2(180, 128));
    EXPECT_EQ(events.list, (std::vector<std::string>{"down", "up", "off", "pressed"}));
    EXPECT_FALSE(button->is_pressed());
}

TEST_F(ButtonTest, DisabledWhileHeldStillComesUp) {
    app.send(InputEvent::touch(0, Vec2(180, 128), true));
    button->set_disabled(true);
    app.send(InputEvent::touch(0, Vec2(180, 128), false));
    // "up" must come exactly once, whether the disabling or the release brings it, and "pressed"
    // must not follow.
    EXPECT_EQ(events.list, (std::vector<std::string>{"down", "up"}));
}

// Covers three ways in which a held button stops receiving its pointer. In each, "up" has to come
// once without "pressed", and afterwards the button must work as if nothing had happened.
TEST(ButtonHeld, LosingThePointerBeforeTheReleaseStillComesUp) {
    enum Action { HIDE_BUTTON, HIDE_PARENT, REMOVE_PARENT };
    struct Case {
        const char* what;
        Action action;
    } cases[] = {
        {"the button hidden while held", HIDE_BUTTON},
        {"its parent hidden while held", HIDE_PARENT},
        {"its parent taken out of the tree while held", REMOVE_PARENT},
    };
    for (const Case& c : cases) {
        TestApp app;
        Control* panel = place(app, std::make_unique<Control>("Panel"), Rect2(0, 0, 400, 300));
        Button* button = panel->add(std::make_unique<Button>("Jouer"));
        button->set_rect(Rect2(100, 100, 160, 56));
        Events events;
        events.watch(button);
        app.send(InputEvent::touch(0, Vec2(180, 128), true));
        // Owns the removed panel until it is put back. Without it the returned pointer would be
        // dropped, and the panel and the button would be destroyed while the test still uses them.
        std::unique_ptr<Node> taken;
        if (c.action == HIDE_BUTTON) button->hide();
        if (c.action == HIDE_PARENT) panel->hide();
        if (c.action == REMOVE_PARENT) taken = app.root()->remove_child(panel);
        // The finger is lifted while the button is hidden or out of the tree, so the "up" in the
        // list cannot depend on this event reaching it.
        app.send(InputEvent::touch(0, Vec2(180, 128), false));
        EXPECT_EQ(events.list, (std::vector<std::string>{"down", "up"})) << c.what;
        // Both are shown whichever case ran; for a control that was not hidden this changes
        // nothing.
        button->show();
        panel->show();
        if (taken) app.root()->add_child(std::move(taken));
        app.step();
        EXPECT_FALSE(button->is_held()) << c.what;
        EXPECT_EQ(button->draw_state(), Button::NORMAL) << c.what;
        events.list.clear();
        // A full tap shows that no trace of the lost press is left: a button that still believed
        // itself held could miss "down" or repeat "up".
        app.tap(Vec2(180, 128));
        EXPECT_EQ(events.list, (std::vector<std::string>{"down", "up", "pressed"})) << c.what;
    }
}

TEST_F(ButtonTest, DrawnStateFollowsThePointer) {
    EXPECT_EQ(button->draw_state(), Button::NORMAL);
    app.send(InputEvent::touch(0, Vec2(180, 128), true));
    EXPECT_EQ(button->draw_state(), Button::PRESSED);
    // 220 to the right takes the finger from x 180 to 400, past the right edge at 260. Coming back
    // in without lifting must show the pressed look again.
    app.send(InputEvent::drag(0, Vec2(400, 128), Vec2(220, 0)));
    EXPECT_EQ(button->draw_state(), Button::NORMAL) << "dragged out, it shows up";
    app.send(InputEvent::drag(0, Vec2(180, 128), Vec2(-220, 0)));
    EXPECT_EQ(button->draw_state(), Button::PRESSED);
    // The finger is lifted before the mouse takes over, so the hover states that follow come from
    // the mouse alone.
    app.send(InputEvent::touch(0, Vec2(180, 128), false));

    app.send(InputEvent::mouse_motion(Vec2(180, 128), Vec2(1, 0), 0));
    EXPECT_EQ(button->draw_state(), Button::HOVER);
    app.send(InputEvent::mouse_button(MouseButton::LEFT, Vec2(180, 128), true, MOUSE_MASK_LEFT));
    EXPECT_EQ(button->draw_state(), Button::HOVER_PRESSED);
    const CanvasCommand* box = first(button->canvas(), CanvasOp::STYLE_BOX);
    ASSERT_NE(box, nullptr);
    // No style was set for HOVER_PRESSED on this button, so the one drawn must be that of PRESSED.
    EXPECT_EQ(box->style, button->style(Button::PRESSED)) << "hover-pressed falls back to pressed";
    app.send(InputEvent::mouse_button(MouseButton::LEFT, Vec2(180, 128), false, 0));
    app.send(InputEvent::mouse_motion(Vec2(500, 300), Vec2(1, 0), 0));
    EXPECT_EQ(button->draw_state(), Button::NORMAL);

    button->set_text_color(Button::DISABLED, Color::hex(0x7A604B));
    button->set_disabled(true);
    app.step();
    const CanvasCommand* text = first(button->canvas(), CanvasOp::STRING);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->color, Color::hex(0x7A604B));
    EXPECT_EQ(text->text, "Jouer");
}

TEST_F(ButtonTest, EllipsisCutsTheTextToTheWidth) {
    button->set_text("Un très long nom de bouton");
    // 17 is the button's default font size, and the 32 used below is the horizontal content margin
    // of its default style, both sides together.
    const float dots = button->font()->string_width("…", 17);
    EXPECT_GT(button->get_combined_minimum_size().x, 160);
    button->set_ellipsis(true);
    EXPECT_EQ(button->get_combined_minimum_size().x, std::ceil(32 + dots));
    // 120 is less than the full text needs, so the size holds only because the ellipsis has
    // lowered the least width. 120 - 32 = 88 is left for the text.
    button->set_size(Vec2(120, 56));
    app.step();
    const CanvasCommand* text = first(button->canvas(), CanvasOp::STRING);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(button->size().x, 120);
    EXPECT_EQ(text->text.substr(text->text.size() - 3), "…");
    EXPECT_LE(button->font()->string_width(text->text, 17), 120 - 32);
}

TEST_F(ButtonTest, HostsChildrenThatLetThePressThrough) {
    auto row = std::make_unique<BoxContainer>(false);
    // The row covers the whole button and would take the tap itself if it did not ignore the
    // mouse. The label inside keeps the filter it was made with.
    row->set_mouse_filter(Control::MouseFilter::IGNORE);
    row->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    Label* title = row->add(std::make_unique<Label>("Sons"));
    BoxContainer* r = button->add(std::move(row));
    app.step();
    EXPECT_EQ(r->size(), button->size());
    EXPECT_EQ(title->size().y, 56);
    // 10 units in from the button's top left corner, where the row and its title lie over it.
    app.tap(Vec2(110, 110));
    EXPECT_EQ(events.list, (std::vector<std::string>{"down", "up", "pressed"}));
}

TEST(ButtonWrap, WrappedTextKeepsItsWordsAndGrowsTheButton) {
    TestApp app;
    auto column = std::make_unique<BoxContainer>(true);
    Button* b = column->add(std::make_unique<Button>("Oui, nouvelle partie tout de suite"));
    // The two colours differ so that the checks can tell which state's colour the wrapped lines
    // were drawn in, before and after disabling.
    b->set_text_color(Button::NORMAL, Color(0.2f, 0.3f, 0.4f));
    b->set_text_color(Button::DISABLED, Color(0.6f, 0.6f, 0.6f));
    b->set_autowrap(true);
    BoxContainer* c = place(app, std::move(column), Rect2(0, 0, 150, 0));
    app.step();
    const auto& f = b->font();
    const float lh = f->line_height(b->font_size());
    std::vector<std::string> lines;
    for (const CanvasCommand& cmd : b->canvas().commands())
        if (cmd.op == CanvasOp::STRING) {
            lines.push_back(cmd.text);
            EXPECT_EQ(cmd.color, Color(0.2f, 0.3f, 0.4f));
        }
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    // Joining the lines with single spaces gives back the text only if each break replaced one
    // space and no word was split or lost.
    for (const std::string& l : lines) joined += (joined.empty() ? "" : " ") + l;
    EXPECT_EQ(joined, "Oui, nouvelle partie tout de suite") << "broken between words only";
    // The least size of the style is its padding; the expected sizes below are this padding plus
    // the text.
    const Vec2 m = b->style(Button::NORMAL).minimum_size();
    EXPECT_EQ(b->size().y, std::ceil(m.y + float(lines.size()) * lh))
        << "the least height follows the lines";
    EXPECT_EQ(c->size().y, b->size().y);
    // "nouvelle" is the widest word of the text. Unlike a wrapped label, whose least width is 0, a
    // wrapped button cannot be narrowed past its longest word.
    EXPECT_EQ(b->get_combined_minimum_size().x,
              std::ceil(m.x + f->string_width("nouvelle", b->font_size())))
        << "the widest word stays whole";

    // At 600 the whole text fits on one line, so the height must shrink back to a single line plus
    // padding.
    c->set_size(Vec2(600, 0));
    app.step();
    EXPECT_EQ(b->size().y, std::ceil(m.y + lh)) << "one line once wide enough";
    b->set_disabled(true);
    app.step();
    EXPECT_EQ(first(b->canvas(), CanvasOp::STRING)->color, Color(0.6f, 0.6f, 0.6f))
        << "state text colours are kept";
}

TEST_F(ButtonTest, EnablingOrDisablingRedrawsTheDirectChildren) {
    // Draws by its button's state, as a hosted icon does.
    struct Icon : Control {
        int draws = 0;
        void draw(Canvas& c) override {
            ++draws;
            // The parent of the nested icon is another icon and not a button, so the cast gives
            // null there and it draws white.
            auto* b = dynamic_cast<Button*>(get_parent());
            c.rect(Rect2(0, 0, 10, 10),
                   b && b->is_disabled() ? Color(0.5f, 0.5f, 0.5f) : Color::white());
        }
    };
    Icon* icon = button->add(std::make_unique<Icon>());
    Icon* nested = icon->add(std::make_unique<Icon>());
    app.step();
    // The counts are compared with these starting values because the first layout may draw an icon
    // more than once.
    const int icon_draws = icon->draws, nested_draws = nested->draws;
    button->set_disabled(true);
    app.step();
    EXPECT_EQ(icon->draws, icon_draws + 1);
    EXPECT_EQ(icon->canvas().commands()[0].color, Color(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(nested->draws, nested_draws) << "only the direct children";
    // Setting the value it already has must not cause another redraw.
    button->set_disabled(true);
    app.step();
    EXPECT_EQ(icon->draws, icon_draws + 1) << "no change, no redraw";
    button->set_disabled(false);
    app.step();
    EXPECT_EQ(icon->draws, icon_draws + 2);
    EXPECT_EQ(icon->canvas().commands()[0].color, Color::white());
}

// Ten buttons of 56 without gaps make a content of 560 in a view of 200, so the offset runs from 0
// to 360. The recorded button is number 1, which covers y 56 to 112 of the content.
class ScrollTest : public ::testing::Test {
  protected:
    ScrollTest() {
        auto sc = std::make_unique<ScrollContainer>();
        auto column = std::make_unique<BoxContainer>(true);
        column->set_separation(0);
        for (int i = 0; i < 10; i++) {
            auto b = std::make_unique<Button>("Ligne " + std::to_string(i));
            b->set_custom_minimum_size(Vec2(0, 56));
            buttons.push_back(column->add(std::move(b)));
        }
        column->set_h_size_flags(Control::EXPAND_FILL);
        sc->add(std::move(column));
        scroll = place(app, std::move(sc), Rect2(0, 0, 300, 200));
        // The step lays the buttons out, so the tests can start from settled positions and a known
        // scroll range.
        app.step();
        events.watch(buttons[1]);
    }
    TestApp app;
    ScrollContainer* scroll;
    std::vector<Button*> buttons;
    Events events;
};

TEST_F(ScrollTest, DragScrollsAndCancelsThePressUnderTheFinger) {
    EXPECT_EQ(scroll->max_scroll_vertical(), 360);
    EXPECT_EQ(buttons[0]->size().x, 300) << "the content takes the width";
    // The finger goes up by 100 in four moves, starting on button 1. The offset ends at the full
    // 100, so the distance used to pass the threshold is not lost.
    app.drag(Vec2(100, 100), Vec2(100, 0), 4);
    EXPECT_EQ(scroll->scroll_vertical(), 100) << "the content follows the finger";
    EXPECT_EQ(scroll->content()->position().y, -100);
    EXPECT_EQ(events.list, (std::vector<std::string>{"down", "up"}))
        << "the scroll cancelled the press of the button under the finger";
    EXPECT_EQ(buttons[1]->draw_state(), Button::NORMAL);

    events.list.clear();
    // At offset 100 only the last 12 units of button 1 are in view, at the top. y 2 is 102 in the
    // content and so on that button. Moving one unit less than the threshold leaves the press
    // alone, and "pressed" comes.
    app.drag(Vec2(100, 2), Vec2(100, 2 + ScrollContainer::DRAG_THRESHOLD - 1), 2);
    EXPECT_EQ(scroll->scroll_vertical(), 100) << "a move under the threshold does not scroll";
    EXPECT_EQ(events.list, (std::vector<std::string>{"down", "up", "pressed"}));

    // Moving down by 180 from offset 100 would lead to -80, which is held at 0.
    app.drag(Vec2(100, 10), Vec2(100, 190), 3);
    EXPECT_EQ(scroll->scroll_vertical(), 0) << "clamped at the top";
    scroll->set_scroll_vertical(9999);
    EXPECT_EQ(scroll->scroll_vertical(), 360);
    scroll->set_scroll_vertical(-5);
    EXPECT_EQ(scroll->scroll_vertical(), 0);
}

TEST_F(ScrollTest, LeftButtonDragAndWheelScroll) {
    // The press at y 150 falls on button 2 (112 to 168), so this drag leaves nothing in the list
    // of the recorded button.
    app.send(InputEvent::mouse_button(MouseButton::LEFT, Vec2(100, 150), true, MOUSE_MASK_LEFT));
    app.send(InputEvent::mouse_motion(Vec2(100, 100), Vec2(0, -50), MOUSE_MASK_LEFT));
    app.send(InputEvent::mouse_button(MouseButton::LEFT, Vec2(100, 100), false, 0));
    EXPECT_EQ(scroll->scroll_vertical(), 50);

    InputEvent wheel = InputEvent::mouse_button(MouseButton::WHEEL_DOWN, Vec2(100, 80), true);
    app.send(wheel);
    // 200 / 8 = 25, added to the 50 left by the drag.
    EXPECT_EQ(scroll->scroll_vertical(), 75) << "a wheel step is an eighth of the height";
    EXPECT_TRUE(events.list.empty()) << "the wheel over a button scrolls, it does not press";
    wheel.button = MouseButton::WHEEL_UP;
    // Ten steps of 25 are more than the 75 there is to go back, so the offset stops at 0.
    wheel.factor = 10;
    app.send(wheel);
    EXPECT_EQ(scroll->scroll_vertical(), 0);
}

TEST_F(ScrollTest, ClipsTheContentAndDrawsBarsOverIt) {
    // At offset 100, button 6 (336 to 392 in the content) lies at 236 to 292, below the view's end
    // at 200. A tap at y 250 is inside its rectangle but outside the clipped area, so it must not
    // arrive.
    scroll->set_scroll_vertical(100);
    app.step();
    // The handler holds a share of the counter, which therefore lives as long as the connection
    // does.
    auto below = std::make_shared<int>(0);
    buttons[6]->button_down.connect([below] { ++*below; });
    app.tap(Vec2(100, 250)); // button 6 lies there, under the clipped edge
    EXPECT_EQ(*below, 0);
    const Rect2 bar = scroll->vertical_grabber_rect();
    EXPECT_TRUE(bar.has_area());
    EXPECT_EQ(bar.position.x + bar.size.x, 300) << "the bar is over the content's right edge";
    // Being the last child, the bars are drawn after the content and so over it.
    EXPECT_EQ(scroll->get_child(scroll->get_child_count() - 1)->name(), "ScrollBars");

    StyleBox lit, held;
    lit.bg_color = Color::hex(0xD64545);
    held.bg_color = Color::hex(0x3B5BDB);
    scroll->set_grabber_state_styles(lit, held);
    auto* bars = dynamic_cast<CanvasItem*>(scroll->get_child(scroll->get_child_count() - 1));
    ASSERT_NE(bars, nullptr);
    // Takes the newest drawing of the bars without a step of the app. The grabber is the last
    // thing they draw, so the last command has its colour.
    auto grabber_color = [&] { return bars->update_canvas().commands().back().style.bg_color; };
    EXPECT_EQ(grabber_color(), scroll->grabber_style().bg_color);
    app.send(InputEvent::mouse_motion(bar.center(), Vec2(1, 0), 0));
    EXPECT_EQ(grabber_color(), lit.bg_color) << "the mouse over the grabber lights it";
    app.send(InputEvent::touch(0, Vec2(100, 100), true));
    // This finger drags the content, not the bar, and the grabber must still show its held look.
    // The offset goes from 100 to 120.
    app.send(InputEvent::drag(0, Vec2(100, 80), Vec2(0, -20)));
    EXPECT_EQ(grabber_color(), held.bg_color) << "a drag shows the pressed grabber";
    app.send(InputEvent::touch(0, Vec2(100, 80), false));

    // Three buttons remain, 168 high in a view of 200. Nothing is left to scroll, so the offset of
    // 120 has to drop to 0 and the grabber must vanish.
    for (int i = 3; i < 10; i++) buttons[size_t(i)]->hide();
    app.step();
    EXPECT_EQ(scroll->max_scroll_vertical(), 0);
    EXPECT_EQ(scroll->scroll_vertical(), 0) << "the offset is clamped when the content shrinks";
    EXPECT_FALSE(scroll->vertical_grabber_rect().has_area());
}

// A field at x 10 to 310 and y 10 to 66. Changes and submissions are kept in separate lists, so a
// test can show that one happens without the other.
class LineEditTest : public ::testing::Test {
  protected:
    LineEditTest() {
        field = place(app, std::make_unique<LineEdit>(), Rect2(10, 10, 300, 56));
        field->text_changed.connect([this](const std::string& t) { changes.push_back(t); });
        field->text_submitted.connect([this](const std::string& t) { submitted.push_back(t); });
    }
    TestApp app;
    LineEdit* field;
    std::vector<std::string> changes, submitted;
};

TEST_F(LineEditTest, TypingEditingAndSubmit) {
    app.text("x");
    EXPECT_EQ(field->text(), "") << "no focus, no typing";
    app.tap(Vec2(50, 30));
    EXPECT_TRUE(field->has_focus());
    EXPECT_TRUE(app.keyboard().is_shown()) << "focus shows the on-screen keyboard";
    app.text("Bonjour");
    app.text(" Zoé");
    EXPECT_EQ(field->text(), "Bonjour Zoé");
    // The caret counts code points: the text has 11 of them in 12 bytes. The backspace that
    // follows must therefore take away the whole é.
    EXPECT_EQ(field->caret_column(), 11);
    app.key(Key::BACKSPACE);
    EXPECT_EQ(field->text(), "Bonjour Zo");
    app.key(Key::HOME);
    app.key(Key::DELETE);
    EXPECT_EQ(field->text(), "onjour Zo");
    // Home left the caret at column 0 and Delete did not move it, so two steps with Shift select
    // the first two letters.
    app.key(Key::RIGHT, KEY_MOD_SHIFT);
    app.key(Key::RIGHT, KEY_MOD_SHIFT);
    EXPECT_EQ(field->selected_text(), "on");
    app.text("B");
    EXPECT_EQ(field->text(), "Bjour Zo") << "typing replaces the selection";
    app.key('a', KEY_MOD_CTRL);
    EXPECT_EQ(field->selected_text(), "Bjour Zo");
    app.key(Key::ENTER);
    EXPECT_EQ(submitted, (std::vector<std::string>{"Bjour Zo"}));
    // The five are "Bonjour", " Zoé", the backspace, the delete and the "B". Moving the caret,
    // selecting and Enter add none.
    EXPECT_EQ(changes.size(), 5u) << "every edit, and only edits, emit text_changed";
    EXPECT_EQ(changes.back(), "Bjour Zo");

    app.tap(Vec2(600, 300));
    EXPECT_FALSE(field->has_focus());
    EXPECT_FALSE(app.keyboard().is_shown()) << "losing the focus hides the keyboard";
    field->set_text("Autre");
    EXPECT_EQ(changes.size(), 5u) << "set_text is silent";
}

TEST_F(LineEditTest, MaximumLengthCountsCodePoints) {
    field->set_max_length(5);
    field->grab_focus();
    app.text("héllo wörld");
    EXPECT_EQ(field->text(), "héllo") << "five code points, not five bytes";
    app.text("!");
    EXPECT_EQ(field->text(), "héllo") << "nothing goes past the limit";
    // The cut insertion counts as one change, and the "!" that found no room as none.
    EXPECT_EQ(changes.size(), 1u);
    // Left puts the caret before the "o" and Backspace removes the second "l", giving "hélo" with
    // room for one more. Of the two letters typed, just the first goes in.
    app.key(Key::LEFT);
    app.key(Key::BACKSPACE);
    app.text("ëë");
    EXPECT_EQ(field->text(), "hélëo") << "a cut insertion keeps what fits";
    field->set_text("abcdefgh");
    EXPECT_EQ(field->text(), "abcde");
    // Lowering the limit shortens the text already there, without waiting for the next edit.
    field->set_max_length(3);
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(field->length(), 3);
}

TEST_F(LineEditTest, SelectAllOnFocusAndPlaceholder) {
    field->set_placeholder("Ton nom");
    app.step();
    const CanvasCommand* hint = first(field->canvas(), CanvasOp::STRING);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text, "Ton nom");

    field->set_text("Camille");
    field->set_select_all_on_focus(true);
    field->set_max_length(20);
    // x 200 lies inside the field, where a press would normally place the caret and clear the
    // selection. The press that brings the focus must leave everything selected.
    app.tap(Vec2(200, 30));
    EXPECT_EQ(field->selected_text(), "Camille") << "the press that focuses keeps the selection";
    const KeyboardRequest& asked = app.keyboard().last_request;
    EXPECT_EQ(asked.text, "Camille") << "the keyboard gets the field's text";
    EXPECT_EQ(asked.max_length, 20);
    // The selection handed to the keyboard is the whole of "Camille", columns 0 to 7.
    EXPECT_EQ(asked.selection_from, 0);
    EXPECT_EQ(asked.selection_to, 7);
    EXPECT_EQ(asked.rect, Rect2(10, 10, 300, 56)) << "in window pixels, at scale 1 here";
    app.text("Léa");
    EXPECT_EQ(field->text(), "Léa");
    // With the focus already there, a press close to the left edge acts as a normal one and puts
    // the caret before the first letter.
    app.tap(Vec2(12 + 14, 30));
    EXPECT_FALSE(field->has_selection()) << "a later press places the caret";
    EXPECT_EQ(field->caret_column(), 0);
}

TEST(TextureRectTest, StretchModesPlaceThePicture) {
    using S = TextureRect::Stretch;
    // Expected results for a 100 by 50 picture in a 200 by 200 rectangle. Centred, the offsets are
    // (200 - 100) / 2 = 50 and (200 - 50) / 2 = 75. Keeping the aspect takes the smaller scale, 2,
    // for 200 by 100. Covering takes the larger, 4, so only 200 / 4 = 50 of the width is used,
    // starting at 25.
    struct Case {
        S mode;
        Rect2 target, source;
    } cases[] = {
        {S::SCALE, Rect2(0, 0, 200, 200), Rect2(0, 0, 100, 50)},
        {S::KEEP, Rect2(0, 0, 100, 50), Rect2(0, 0, 100, 50)},
        {S::KEEP_CENTERED, Rect2(50, 75, 100, 50), Rect2(0, 0, 100, 50)},
        {S::KEEP_ASPECT_CENTERED, Rect2(0, 50, 200, 100), Rect2(0, 0, 100, 50)},
        {S::KEEP_ASPECT_COVERED, Rect2(0, 0, 200, 200), Rect2(25, 0, 50, 50)},
    };
    // Placement is worked out without a scene, so the control lives on the stack and no app is
    // needed.
    TextureRect t(Texture::from_image(Image(100, 50)));
    EXPECT_EQ(t.get_combined_minimum_size(), Vec2(100, 50));
    t.set_expand_mode(TextureRect::Expand::IGNORE_SIZE);
    EXPECT_EQ(t.get_combined_minimum_size(), Vec2(0, 0));
    t.set_size(Vec2(200, 200));
    for (const Case& c : cases) {
        t.set_stretch_mode(c.mode);
        Rect2 target, source;
        t.placement(target, source);
        EXPECT_EQ(target, c.target) << int(c.mode);
        EXPECT_EQ(source, c.source) << int(c.mode);
    }
    // Here the width is too large and the height is not: (100 - 60) / 2 = 20 is cut from each side
    // of the source, while the height is centred at (60 - 50) / 2 = 5.
    t.set_size(Vec2(60, 60));
    t.set_stretch_mode(S::KEEP_CENTERED);
    Rect2 target, source;
    t.placement(target, source);
    EXPECT_EQ(target, Rect2(0, 5, 60, 50)) << "a picture larger than the rect is cut to it";
    EXPECT_EQ(source, Rect2(20, 0, 60, 50));

    // A rectangle with no area places nothing, in every mode, and never a NaN.
    t.set_size(Vec2(0, 0));
    for (const Case& c : cases) {
        t.set_stretch_mode(c.mode);
        t.placement(target, source);
        EXPECT_FALSE(target.has_area()) << int(c.mode);
        // A zero size makes the scale zero, and dividing by it to find the source part would give
        // NaN; each coordinate is checked for that.
        for (float v : {target.position.x, target.position.y, target.size.x, target.size.y,
                        source.position.x, source.position.y, source.size.x, source.size.y})
            EXPECT_TRUE(std::isfinite(v)) << int(c.mode);
    }
}

TEST_F(LineEditTest, InputMethodCompositionIsShownUnderlinedAndNeverSubmittedHalfMade) {
    app.tap(Vec2(50, 30));
    app.text("Ch");
    changes.clear();
    // Stands for an input method at work: "eese" is being composed after the typed "Ch", with the
    // method's own caret at 2.
    app.send(InputEvent::text_editing("eese", 2));
    EXPECT_EQ(field->text(), "Ch") << "the composition is no part of the text";
    EXPECT_EQ(field->composing_text(), "eese");
    EXPECT_TRUE(changes.empty());
    app.step();
    const CanvasCommand* shown = first(field->canvas(), CanvasOp::STRING);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, "Cheese") << "shown at the caret";
    const auto& f = field->font();
    // Measuring the whole string less its start gives the width the composed part has in place.
    // The underline is then found as a rectangle of that width lying lower than the drawn text's
    // position.
    const float from = f->string_width("Ch", 17), to = f->string_width("Cheese", 17);
    bool underlined = false;
    for (const CanvasCommand& c : field->canvas().commands())
        if (c.op == CanvasOp::RECT && std::fabs(c.rect.size.x - (to - from)) < 0.01f &&
            c.rect.position.y > shown->rect.position.y)
            underlined = true;
    EXPECT_TRUE(underlined) << "the composed part is underlined below the baseline";

    // Neither key may act on the field while a composition is open: Enter does not submit and
    // Backspace does not remove the "h".
    app.key(Key::ENTER);
    app.key(Key::BACKSPACE);
    EXPECT_TRUE(submitted.empty()) << "Enter belongs to the input method while it composes";
    EXPECT_EQ(field->text(), "Ch");

    // A commit arrives as an empty composition followed by ordinary text, and gives a single
    // change signal.
    app.send(InputEvent::text_editing("", 0));
    app.text("eese");
    EXPECT_EQ(field->text(), "Cheese") << "committed as typed text";
    EXPECT_TRUE(field->composing_text().empty());
    EXPECT_EQ(changes, (std::vector<std::string>{"Cheese"}));
    app.key(Key::ENTER);
    EXPECT_EQ(submitted, (std::vector<std::string>{"Cheese"}));

    // The caret position 9 lies past the end of this short text and must do no harm.
    app.send(InputEvent::text_editing("x\ny", 9));
    EXPECT_EQ(field->composing_text(), "xy") << "control characters are dropped";
    field->release_focus();
    app.step();
    EXPECT_TRUE(field->composing_text().empty()) << "losing the focus drops the composition";
    EXPECT_EQ(field->text(), "Cheese");
}

TEST_F(LineEditTest, KeyboardKindGoesToTheOnScreenKeyboard) {
    // DEFAULT comes last, so the test also notices if an earlier special kind stays in force.
    for (KeyboardKind k : {KeyboardKind::NUMBER, KeyboardKind::EMAIL, KeyboardKind::DEFAULT}) {
        field->set_keyboard_kind(k);
        app.tap(Vec2(50, 30));
        FakeKeyboard& kb = app.keyboard();
        EXPECT_EQ(kb.last_request.kind, k);
        // Giving up the focus makes the next tap focus the field again, which sends the keyboard a
        // new request with the next kind.
        field->release_focus();
        app.step();
    }
}
