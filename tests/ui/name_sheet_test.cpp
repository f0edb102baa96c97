// The name entry: its message, refusals and acceptance (once), and the keyboard lift.
#include <gtest/gtest.h>

#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/gui/line_edit.h"
#include "platform/testing/test_app.h"
#include "services/t.h"
#include "ui/keyboard_lift.h"
#include "ui/name_sheet.h"
#include "ui/sheet.h"

namespace {

// A stand-in for the home screen: it owns the one sheet.
class Host : public Control, public NameSheet::Host {
  public:
    Host() : Control("Home") {
        set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
        _sheet = add(std::make_unique<Sheet>());
    }
    Sheet& sheet() override { return *_sheet; }

  private:
    Sheet* _sheet;
};

// Keeps what the callbacks were given: `saved` gets each submitted text as typed, `done` each
// accepted name. A test sets `answer` before it submits, to choose between refusal and acceptance.
struct NameFixture : ::testing::Test {
    TestApp app{0.01};
    Host* home = nullptr;
    std::vector<std::string> saved, done;
    // Accepts by default, with a name that differs from the default prefill "zoé ", so a test can
    // tell the tidied name from the raw text.
    NameCheck answer{true, "Zoé", ""};
    int closed = 0;

    void SetUp() override {
        T::use("fr");
        home = app.open_screen(std::make_unique<Host>());
        // Counts closings instead of setting a flag, so that a second one would show.
        home->sheet().closed.connect([this]() { closed++; });
    }
    void open(const std::string& prefill = "zoé ") {
        NameSheet::open(
            *home, "Comment on t'appelle ?", prefill, "Valider",
            [this](const std::string& text) {
                saved.push_back(text);
                // Read at each submit, so a test can change the verdict while the sheet is open.
                return answer;
            },
            [this](const std::string& name) { done.push_back(name); });
        app.step(40);
    }
    LineEdit* field() { return app.find<LineEdit>("NameField"); }
    Button* ok() { return app.find<Button>("NameOk"); }
    Label* message() { return app.find<Label>("NameMessage"); }
    // Taps the middle of the button on screen instead of calling its handler, so a disabled button
    // is put to the test too.
    void press_ok() {
        const Rect2 r = ok()->global_rect();
        app.tap(r.position + r.size * 0.5f);
    }
};

} // namespace

TEST(NameMessages, OneMessagePerReason) {
    T::use("fr");
    struct Case {
        const char* why;
        const char* text;
    } cases[] = {
        {"vide", "Il faut au moins une lettre."},
        {"long", "C'est un peu long : 20 lettres au plus."},
        {"signes", "Des lettres et des chiffres, ça suffit."},
        {"mot", "Ce nom-là ne passe pas. Tu en essaies un autre ?"},
        {"inconnu", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NameSheet::why_text(c.why), c.text) << c.why;
}

TEST_F(NameFixture, TheEntryOpensTightWithItsFieldButtonAndMessage) {
    open("Une très longue suite de lettres");
    Sheet& s = home->sheet();
    EXPECT_TRUE(s.is_open());
    EXPECT_TRUE(s.tight);
    EXPECT_EQ(s.title_label->text(), "Comment on t'appelle ?");
    // The limit counts characters, not bytes: the 20 kept here take 21 bytes in UTF-8, because è
    // takes two.
    EXPECT_EQ(field()->text(), "Une très longue suit") << "cut to 20";
    EXPECT_EQ(field()->max_length(), 20);
    EXPECT_GE(field()->size().y, 56.0f);
    EXPECT_EQ(field()->style(LineEdit::FOCUS).bg_color, Color::white());
    EXPECT_EQ(field()->style(LineEdit::FOCUS).border_color, UI::KRAFT);
    EXPECT_EQ(field()->style(LineEdit::NORMAL).border_width, 2);
    EXPECT_GE(ok()->size().x, 150.0f);
    EXPECT_TRUE(ok()->get_meta_bool("primary"));
    // Before any submit, the message label holds the limit as a muted hint; a refusal reuses the
    // same label.
    EXPECT_EQ(message()->text(), "20 lettres au plus.");
    EXPECT_EQ(message()->font_color(), UI::MUTED);
}

TEST_F(NameFixture, ARefusalShowsWhyInRedUntilTheTextChanges) {
    answer = NameCheck{false, "", "vide"};
    open("");
    press_ok();
    // An empty text still reaches the save callback: the verdict comes from there, not from the
    // entry itself.
    EXPECT_EQ(saved, std::vector<std::string>{""});
    EXPECT_EQ(message()->text(), "Il faut au moins une lettre.");
    EXPECT_EQ(message()->font_color(), UI::RED);
    EXPECT_TRUE(UI::pop_running(*message()));
    EXPECT_TRUE(home->sheet().is_open());
    // Typed text and Enter go to the focused control, so the field needs the focus first.
    field()->grab_focus();
    app.text("Z");
    EXPECT_EQ(message()->font_color(), UI::MUTED);
    EXPECT_EQ(message()->text(), "Il faut au moins une lettre.") << "the text stays";
    answer = NameCheck{false, "Z", "nouveau"};
    app.key(Key::ENTER);
    EXPECT_EQ(message()->text(), "") << "an unknown reason shows nothing";
    EXPECT_TRUE(done.empty());
}

TEST_F(NameFixture, AnAcceptedNameClosesOnceAndLaterSubmitsAreIgnored) {
    app.keyboard().set_virtual_keyboard(true);
    open();
    field()->grab_focus();
    press_ok();
    EXPECT_EQ(saved, std::vector<std::string>{"zoé "});
    EXPECT_EQ(done, std::vector<std::string>{"Zoé"}) << "the tidied name";
    // Checked straight after the tap, with no step in between: the button, the focus and the
    // keyboard change at once, without waiting for the sheet to close.
    EXPECT_TRUE(ok()->is_disabled());
    EXPECT_FALSE(field()->has_focus());
    EXPECT_FALSE(app.keyboard().is_shown());
    press_ok();          // a double tap while the sheet closes
    app.key(Key::ENTER); // and Enter
    app.step(30);
    EXPECT_EQ(saved.size(), 1u) << "save ran once";
    EXPECT_EQ(done.size(), 1u) << "done ran once";
    EXPECT_FALSE(home->sheet().is_open());
    EXPECT_EQ(closed, 1);
}

TEST_F(NameFixture, ATouchFocusesTheFieldAndShowsTheKeyboardWithTheCaretAtTheEnd) {
    app.keyboard().set_virtual_keyboard(true);
    open("Léa");
    const Rect2 r = field()->global_rect();
    // Only the press is sent here and the release comes last, so focus and keyboard must answer to
    // the finger going down.
    app.send(InputEvent::touch(0, r.position + r.size * 0.5f, true));
    EXPECT_TRUE(field()->has_focus());
    EXPECT_TRUE(app.keyboard().is_shown());
    EXPECT_EQ(app.keyboard().last_request.max_length, 20);
    // Equal ends mean a caret with nothing selected. "Léa" is 3 characters but 4 bytes, so the
    // position counts characters.
    EXPECT_EQ(app.keyboard().last_request.selection_from, 3);
    EXPECT_EQ(app.keyboard().last_request.selection_to, 3);
    app.send(InputEvent::touch(0, r.position + r.size * 0.5f, false));
}

TEST_F(NameFixture, TheKeyboardLiftsThePanelAndItComesBackDown) {
    app.keyboard().set_virtual_keyboard(true);
    open();
    Sheet& s = home->sheet();
    const float rest = s.rest_y();
    const float h = s.panel->size().y;
    // The panel has to rest well below the 8 unit top limit, or the lift checked below could not
    // be seen.
    ASSERT_GT(rest, 100.0f);
    app.keyboard().set_height(300); // window pixels: one per unit here
    app.step();
    EXPECT_FLOAT_EQ(s.panel->position().y, rest) << "counted only while shown";
    app.keyboard().show();
    app.step();
    // In a view 390 high, a keyboard of 300 leaves 90 units, and the panel's bottom sits on that
    // line. A panel taller than 82 would start above 8, so it is held at 8 and its top stays in
    // view.
    EXPECT_FLOAT_EQ(s.panel->position().y, std::max(8.0f, 390 - 300 - h));
    app.keyboard().set_height(40); // a lower keyboard lowers nothing while it is up
    app.step();
    EXPECT_FLOAT_EQ(s.panel->position().y, std::max(8.0f, 390 - 300 - h));
    app.keyboard().hide();
    app.step();
    EXPECT_FLOAT_EQ(s.panel->position().y, rest);
}

// 600 pixels in a window 780 high, seen through a viewport 390 high, give 600 * 390 / 780 = 300
// units. A window height of 0 gives 0 instead of a division by zero.
TEST(KeyboardUnits, PixelsScaledByTheViewportOverTheWindow) {
    EXPECT_FLOAT_EQ(KeyboardLift::keyboard_units(600, 390, 780), 300);
    EXPECT_FLOAT_EQ(KeyboardLift::keyboard_units(600, 390, 0), 0);
    EXPECT_FLOAT_EQ(KeyboardLift::keyboard_units(0, 390, 780), 0);
}
