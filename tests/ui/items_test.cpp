// Lives hearts, item vignettes, the vocabulary mappers and the odds line.
#include <gtest/gtest.h>

#include "core/chests.h"
#include "platform/device/files.h"
#include "platform/gui/box_container.h"
#include "platform/gui/label.h"
#include "platform/gui/panel_container.h"
#include "platform/testing/test_app.h"
#include "rendering/assets.h"
#include "services/t.h"
#include "ui/glyph.h"
#include "ui/ui.h"

namespace {

// Each heart of a row: true for a full one.
std::vector<bool> hearts_of(const BoxContainer& row) {
    // One entry per child, in row order, so a test compares both the count and the positions of
    // the full hearts.
    std::vector<bool> out;
    for (const auto& child : row.children()) {
        auto* g = dynamic_cast<const UI::Glyph*>(child.get());
        // A child that is not a glyph casts to null and counts as false. The helper therefore
        // reads a row properly only while the hearts are drawn as glyphs, not shown as pictures.
        out.push_back(g && g->kind() == "heart");
    }
    return out;
}

// French texts throughout, whatever the machine's language.
struct French : ::testing::Test {
    // The language is set through a static call and outlives a test, so it is chosen before each
    // test and put back to French afterwards, even when the test has switched it.
    void SetUp() override { T::use("fr"); }
    void TearDown() override { T::use("fr"); }
    TestApp app; // the packaged data
};

} // namespace

// The row holds as many hearts as the larger of lives and slots. 4 lives in 3 slots give four full
// hearts, so extra lives are not cut off; 1 life in 5 slots gives one full heart and four empty
// ones.
TEST(Hearts, OneHeartPerLifeOrSlot) {
    TestApp app;
    struct Case {
        int lives, slots;
        std::vector<bool> want;
    } cases[] = {
        {4, 3, {true, true, true, true}},
        {0, 3, {false, false, false}},
        {2, 3, {true, true, false}},
        {1, 5, {true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        auto row = UI::hearts(c.lives, 16, c.slots);
        EXPECT_EQ(row->name(), "Hearts");
        EXPECT_EQ(hearts_of(*row), c.want) << c.lives << " of " << c.slots;
    }
}

TEST(Hearts, DrawnHeartsAreRedAndEmptyOnesPaler) {
    TestApp app;
    auto full = UI::heart(true, 20);
    auto empty = UI::heart(false, 20);
    auto* f = dynamic_cast<UI::Glyph*>(full.get());
    auto* e = dynamic_cast<UI::Glyph*>(empty.get());
    // Both casts must succeed before f and e are used. They fail as soon as a heart picture gets
    // packaged, and the message names that cause.
    ASSERT_TRUE(f && e) << "no heart picture is packaged";
    EXPECT_EQ(f->color(), UI::HEART);
    EXPECT_EQ(e->color(), UI::HEART.with_alpha(0.6f));
    EXPECT_EQ(e->kind(), "heart_empty");
    EXPECT_EQ(full->get_combined_minimum_size(), Vec2(20, 20));

    // No slot count is passed, and the row below shows three hearts, so the default is three
    // slots.
    auto chip = UI::hearts_chip(1);
    EXPECT_EQ(chip->name(), "HeartsChip");
    EXPECT_EQ(chip->style().bg_color, UI::PANEL2);
    EXPECT_EQ(chip->style().content_margin, (std::array<float, 4>{10, 4, 10, 4}));
    EXPECT_GE(chip->get_combined_minimum_size().y, 32.0f);
    EXPECT_EQ(hearts_of(*chip->find_as<BoxContainer>("Hearts")),
              (std::vector<bool>{true, false, false}));
}

// Without its picture an item is shown as a letter on a panel whose face and border both derive
// from the rarity colour. An unknown or empty id gets "?" in the same grey as av-antenne.
TEST_F(French, VignettesLetterTheItemInItsRarityColour) {
    // The run items' pictures are hidden, so their lettered vignettes show.
    Assets::reset();
    // The reader reports failure for paths holding "/objets/av-" without touching the text, and
    // passes the rest on to the real files. Other assets therefore still load.
    Assets::set_reader([](const std::string& path, std::string& text) {
        return path.find("/objets/av-") == std::string::npos && Files::read(path, text);
    });
    // The destructor puts the normal reader back on every way out, including an ASSERT that
    // returns early. Otherwise the following tests would keep running with the pictures hidden.
    struct Reader {
        ~Reader() {
            Assets::set_reader(nullptr);
            Assets::reset();
        }
    } restore;
    struct Case {
        const char* id;
        float px;
        const char* letter;
        Color rarity;
        int font, border;
    } cases[] = {
        {"av-antenne", 64, "L", Color(0.62f, 0.62f, 0.66f), UI::T_XL, 2},
        {"av-puce", 40, "L", Color(0.35f, 0.62f, 0.95f), UI::T_LG, 2},
        {"inconnu", 30, "?", Color(0.62f, 0.62f, 0.66f), UI::T_SM, 2},
        {"", 96, "?", Color(0.62f, 0.62f, 0.66f), UI::T_XL, 3},
    };
    for (const Case& c : cases) {
        auto v = UI::item_vignette(c.id, c.px);
        EXPECT_EQ(v->name(), "ItemVignette");
        EXPECT_EQ(v->get_combined_minimum_size(), Vec2(c.px, c.px)) << c.id;
        EXPECT_EQ(v->mouse_filter(), Control::MouseFilter::IGNORE);
        // A vignette with a picture would not be a PanelContainer, so the cast shows that the
        // lettered form was built.
        auto* panel = dynamic_cast<PanelContainer*>(v.get());
        ASSERT_NE(panel, nullptr) << c.id << " has no picture";
        EXPECT_EQ(panel->style().bg_color, c.rarity.lightened(0.45f)) << c.id;
        EXPECT_EQ(panel->style().border_color, c.rarity.darkened(0.15f)) << c.id;
        EXPECT_EQ(panel->style().border_width, c.border) << c.id;
        // The radius is 0.24 of the side, cut down to a whole number: 64 gives 15.36 and so 15, 40
        // gives 9, 30 gives 7 and 96 gives 23.
        EXPECT_EQ(panel->style().corner_radius[0], int(0.24f * c.px)) << c.id;
        auto* letter = panel->find_as<Label>("Letter");
        ASSERT_NE(letter, nullptr);
        EXPECT_EQ(letter->text(), c.letter) << c.id;
        EXPECT_EQ(letter->font_size(), c.font) << c.id;
        EXPECT_EQ(letter->font(), UI::font("display"));
    }
    // An id without a picture yields a null texture, which callers have to test for. The last id
    // lies outside the hidden prefix, so its picture still loads through the replaced reader.
    EXPECT_EQ(UI::item_tex(""), nullptr);
    EXPECT_EQ(UI::item_tex("inconnu"), nullptr);
    EXPECT_NE(UI::item_tex("barrette-ram"), nullptr) << "the packaged item picture";
}

// Function pointers let one table cover several mappers. An unknown id comes back unchanged,
// except from chest_won, which answers with an empty text. Ids match to the accent: "épique" is
// translated and "epique" is not. "argent" is a tier but not a chest.
TEST_F(French, MappersTranslateKnownIdsAndPassOthersThrough) {
    struct Case {
        std::string (*map)(const std::string&);
        const char* id;
        const char* want;
    } cases[] = {
        {UI::difficulty_name, "easy", "Facile"},      {UI::difficulty_name, "hard", "Difficile"},
        {UI::difficulty_name, "expert", "expert"},    {UI::rarity_name, "épique", "Épique"},
        {UI::rarity_name, "epique", "epique"},        {UI::rarity_name, "légendaire", "Légendaire"},
        {UI::chest_name, "metal", "Coffre en métal"}, {UI::chest_name, "argent", "argent"},
        {UI::chest_won, "or", "Coffre en or gagné."}, {UI::chest_won, "argent", ""},
        {UI::tier_name, "argent", "Palier argent"},   {UI::tier_name, "platine", "platine"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.map(c.id), c.want) << c.id;
}

TEST_F(French, MappersFollowTheCurrentLanguage) {
    // Switched after the fixture has chosen French, so the mappers must look up the language at
    // each call instead of keeping earlier texts.
    T::use("en");
    EXPECT_NE(UI::difficulty_name("easy"), "Facile");
    EXPECT_NE(UI::chest_won("bois"), "Coffre en bois gagné.");
    // The inequality above would also hold for an empty string, so this line makes sure that a
    // text really exists.
    EXPECT_FALSE(UI::chest_won("bois").empty());
}

TEST_F(French, OddsLineJoinsEachRarityAndPercent) {
    const std::string wood = UI::odds_text("bois");
    std::string want;
    // The expected line is rebuilt from the odds themselves, in their own order, so changing the
    // percentages does not break the test. The separator goes in only once something precedes it.
    for (const auto& [rarity, percent] : KvChests::odds("bois")) {
        if (!want.empty()) want += " · ";
        want += UI::rarity_name(rarity) + " " + std::to_string(percent) + " %";
    }
    EXPECT_EQ(wood, want);
    // Both sides use rarity_name, so an untranslated id would match on both. Looking for the
    // French word catches that.
    EXPECT_NE(wood.find("Commun "), std::string::npos);
    EXPECT_EQ(UI::odds_text("argent"), wood) << "an unknown kind has the wooden chest's odds";
    EXPECT_EQ(UI::odds_text("or", " / ").find(" · "), std::string::npos);
}
