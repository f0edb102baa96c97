// The sheet contents: settings rows, the help button, the pause columns, the rules and
// the help body, and the level buttons with the player's results.
#include <gtest/gtest.h>

#include "core/board.h"
#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/testing/test_app.h"
#include "services/save.h"
#include "services/t.h"
#include "ui/sheet.h"
#include "ui/sheets.h"
#include "ui/switch.h"

namespace {

// A sheet in a fresh save, in French.
struct ContentFixture : ::testing::Test {
    TestApp app;
    Sheet* sheet = nullptr;
    void SetUp() override {
        // The save folder and the language are set before a test builds any content, because the
        // rows read their states and texts while they are being built.
        Save::set_folder(app.user_dir());
        T::use("fr");
        sheet = app.root()->add(std::make_unique<Sheet>());
        app.step();
    }
    // Lists the texts of the body's direct children that are labels, in order. The cast gives null
    // for any other control, and labels nested deeper are not looked for, so the counts in the
    // tests depend on how the body is laid out.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& child : sheet->body->children())
            if (auto* l = dynamic_cast<const Label*>(child.get())) out.push_back(l->text());
        return out;
    }
};

} // namespace

TEST_F(ContentFixture, SettingsRowsStartFromTheSaveAndWriteAtOnce) {
    // Stored before the rows are built, since each switch takes its state at that moment. The
    // other two flags have nothing stored, so they show the defaults: sound on, fast off.
    Save::set_flag("haptics", false);
    int changes = 0;
    Sheets::settings_rows(*sheet, [&]() { changes++; });
    sheet->open("Réglages");
    app.step(30);
    // Stops the test on a wrong count, because the third row is fetched by its index further down.
    ASSERT_EQ(sheet->body->get_child_count(), 3);
    std::vector<bool> states;
    std::vector<std::string> titles;
    for (const auto& child : sheet->body->children()) {
        states.push_back(child->find_as<UI::Switch>("Switch")->on());
        titles.push_back(child->find_as<Label>("Title")->text());
        EXPECT_NE(child->find("Subtitle"), nullptr);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Son", "Vibrations", "Animations rapides"}));
    EXPECT_EQ(states, (std::vector<bool>{true, false, false})) << "stored or default";
    EXPECT_EQ(changes, 0) << "building the rows writes nothing";
    auto* fast = static_cast<Control*>(sheet->body->get_child(2));
    const Rect2 r = fast->global_rect();
    // The tap lands in the middle of the row, not at the switch's own place, so the whole row has
    // to react.
    app.tap(r.position + r.size * 0.5f);
    // The fallback passed here is false, so only a stored true can satisfy the check.
    EXPECT_TRUE(Save::flag("fast", false));
    EXPECT_EQ(changes, 1);
    Save::set_folder(app.user_dir()); // read back from the file
    EXPECT_TRUE(Save::flag("fast", false)) << "written at once";
}

TEST_F(ContentFixture, PauseColumnsHoldTheCompactRowsOnTheRight) {
    auto cols = Sheets::pause_columns(*sheet);
    EXPECT_EQ(cols[0]->name(), "PauseActions");
    EXPECT_EQ(cols[1]->name(), "PauseSettings");
    EXPECT_NE(sheet->body->find("PauseColumns"), nullptr);
    // The left column comes back empty for the caller to fill, while the right one already holds
    // the three settings rows.
    EXPECT_EQ(cols[0]->get_child_count(), 0);
    ASSERT_EQ(cols[1]->get_child_count(), 3);
    EXPECT_EQ(cols[1]->find("Subtitle"), nullptr) << "titles only";
    cols[0]->add(UI::button("Reprendre", true));
    sheet->open("Pause");
    app.step(30);
    // The columns share the width equally, though one holds a single button and the other three
    // rows.
    EXPECT_NEAR(cols[0]->size().x, cols[1]->size().x, 1.0f);
    auto* sound = static_cast<Control*>(cols[1]->get_child(0));
    const Rect2 r = sound->global_rect();
    app.tap(r.position + r.size * 0.5f);
    EXPECT_FALSE(Save::flag("sound")) << "toggling Son writes the flag";
}

TEST_F(ContentFixture, HelpButtonIsADiscWithTheHelpIcon) {
    int pressed = 0;
    auto b = Sheets::help_corner([&]() { pressed++; });
    EXPECT_EQ(b->name(), "HelpButton");
    EXPECT_EQ(b->tooltip_text(), "Comment jouer");
    EXPECT_EQ(b->get_combined_minimum_size(), Vec2(44, 44));
    // Half of 44, so the button is a full disc.
    EXPECT_EQ(b->style(Button::NORMAL).corner_radius[0], 22);
    EXPECT_EQ(b->style(Button::PRESSED).bg_color, UI::PANEL2.darkened(0.12f));
    EXPECT_TRUE(b->get_meta_bool("corner"));
    // Taken before the move below, which leaves `b` null; the sheet owns the button from then on.
    Button* raw = b.get();
    sheet->set_corner(std::move(b));
    sheet->open("Modes");
    app.step(30);
    auto* icon = static_cast<Control*>(raw->get_child(raw->get_child_count() - 1));
    // Centred in the button: (44 - 26) / 2 = 9 on each side.
    EXPECT_EQ(icon->rect(), Rect2(9, 9, 26, 26));
    const Rect2 r = raw->global_rect();
    app.tap(r.position + r.size * 0.5f);
    EXPECT_EQ(pressed, 1);
}

TEST_F(ContentFixture, RulesAgainstTheComputerAndOnline) {
    const auto computer = Sheets::rules();
    // Each rule is a pair, with its title at 0 and its text at 1. The counts are asserted because
    // the checks below index into the lists.
    ASSERT_EQ(computer.size(), 6u);
    EXPECT_EQ(computer[0][0], "Le but");
    EXPECT_EQ(computer[5][0], "Les commandes");
    const auto blue = Sheets::online_rules(KvBoard::TEAM_BLUE);
    const auto red = Sheets::online_rules(KvBoard::TEAM_RED);
    ASSERT_EQ(blue.size(), 7u);
    ASSERT_EQ(red.size(), 7u);
    EXPECT_EQ(blue[6][0], "En ligne");
    // The first and third rules depend on the player's team, so the sides and directions they tell
    // are checked for both colours.
    EXPECT_NE(blue[0][1].find("bleus par la droite"), std::string::npos);
    EXPECT_NE(red[0][1].find("rouges par la gauche"), std::string::npos);
    EXPECT_NE(red[0][1].find("bleus par la droite"), std::string::npos);
    EXPECT_NE(red[2][1].find("marchent vers la gauche"), std::string::npos);
    EXPECT_NE(red[2][1].find("pareil vers la droite"), std::string::npos);
    // These three rules are word for word the same in both lists; a change to one of them must
    // reach the online rules too.
    for (size_t i : {1u, 4u, 5u}) EXPECT_EQ(blue[i], computer[i]) << i;
    // The fourth rule is worded anew for online play, where it must not speak of the computer.
    EXPECT_EQ(blue[3][1].find("ordinateur"), std::string::npos);
}

TEST_F(ContentFixture, HelpBodyShowsTheRulesAndTheNote) {
    Sheets::help_body(*sheet);
    auto texts = labels();
    ASSERT_EQ(texts.size(), 13u) << "six titles, six texts and the note";
    EXPECT_EQ(texts[0], "Le but");
    EXPECT_NE(sheet->body->find("ParodyCredit"), nullptr);
    // Cleared first because `labels` counts whatever the body holds: both sets together would give
    // 13 + 15 = 28.
    sheet->clear_body();
    app.step();
    Sheets::help_body(*sheet, Sheets::online_rules(KvBoard::TEAM_BLUE));
    texts = labels();
    // Seven titles, seven texts and the note. Titles take the even places, so the seventh is at 2
    // * 6 = 12.
    ASSERT_EQ(texts.size(), 15u);
    EXPECT_EQ(texts[12], "En ligne");
    auto* text = dynamic_cast<Label*>(sheet->body->get_child(1));
    // The text is given the full width of the body, which is the room its long lines have to wrap
    // in.
    EXPECT_EQ(text->custom_minimum_size().x, sheet->body_width());
    EXPECT_EQ(text->font_color(), UI::MUTED);
}

TEST_F(ContentFixture, LevelLinesTellTheLookAheadThenTheResults) {
    const auto levels = Sheets::levels();
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].name, "Facile");
    EXPECT_EQ(levels[2].id, "hard");
    const std::string look = levels[1].line;
    EXPECT_FALSE(look.empty());
    EXPECT_EQ(Sheets::level_line(levels[1]), look) << "no game yet";
    Save::record("medium", "w");
    Save::record("medium", "w");
    // Wins and losses are both told once a game is recorded, even at 0, which takes the singular
    // in French. Draws are left out until there is one.
    EXPECT_EQ(Sheets::level_line(levels[1]), look + " · 2 victoires, 0 défaite");
    Save::record("medium", "d");
    EXPECT_EQ(Sheets::level_line(levels[1]), look + " · 2 victoires, 0 défaite, 1 nul");
    Save::record("medium", "d");
    Save::record("medium", "l");
    // The order stays wins, losses, draws, whatever order the games were recorded in, and each
    // word takes its plural from 2 on.
    EXPECT_EQ(Sheets::level_line(levels[1]), look + " · 2 victoires, 1 défaite, 2 nuls");
}

TEST_F(ContentFixture, DifficultyButtonsOnlyEasyIsPrimary) {
    std::vector<std::string> chosen;
    Sheets::difficulty_buttons(*sheet, [&](const std::string& id) { chosen.push_back(id); });
    sheet->open("Niveau de l'ordinateur");
    app.step(30);
    for (const char* id : {"easy", "medium", "hard"}) {
        // The button's name is built from the level's id, so a renamed id changes both the name
        // and what the callback gets.
        auto* b = sheet->body->find_as<Button>(std::string("Level_") + id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_EQ(b->get_meta_bool("primary"), std::string(id) == "easy") << id;
    }
    const Rect2 r = sheet->body->find_as<Button>("Level_hard")->global_rect();
    app.tap(r.position + r.size * 0.5f);
    // The callback gets the id, the same key that results are recorded under, and gets it once for
    // one tap.
    EXPECT_EQ(chosen, std::vector<std::string>{"hard"});
}
