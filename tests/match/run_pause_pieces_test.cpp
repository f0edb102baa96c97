// The reward screen's pieces: reward-kind chips, recruit names, the bag's grid, the star
// sticker's size and type, the item glow, and the sticker's placement.
#include <gtest/gtest.h>

#include <cmath>

#include "core/cosmetics.h"
#include "match/item_show.h"
#include "match/rosette.h"
#include "platform/gui/grid_container.h"
#include "platform/gui/label.h"
#include "platform/gui/panel_container.h"
#include "platform/text/font.h"
#include "run_pause_fixture.h"
#include "ui/ui.h"

namespace {

// These tests check the reward screen's parts in two ways. Names, chip words, column counts, star
// sizes and glow colours come from functions called directly, with no screen open. The bag and the
// stickers are checked on a real screen, which open() builds from the run in the save, so the run
// has to be saved first.
std::string chip_text(Control& chip) {
    Label* l = nullptr;
    for (const auto& c : chip.find("ChipRow")->children())
        if (auto* label = dynamic_cast<Label*>(c.get())) l = label;
    return l ? l->text() : "<none>";
}

TEST_F(RunPauseTest, RewardKindChips) {
    struct Case {
        std::string to, kind, words;
    };
    // The last two cases are the fallback: an unknown kind and an empty one both count as "team".
    const std::vector<Case> cases = {
        {"new", "new", "Nouvel opérateur"},  {"team", "team", "Pour toute l'équipe"},
        {"you", "you", "Pour toi"},          {"cadeau", "team", "Pour toute l'équipe"},
        {"", "team", "Pour toute l'équipe"},
    };
    for (const Case& c : cases) {
        auto chip = RunPause::to_label(c.to);
        EXPECT_EQ(chip->name(), "BonusTo");
        // The chip keeps the resolved kind and not the text it was given, so "cadeau" is stored as
        // "team".
        EXPECT_EQ(chip->get_meta_text("to"), c.kind) << c.to;
        EXPECT_EQ(chip_text(*chip), c.words) << c.to;
        EXPECT_EQ(RunPause::to_words(c.to), c.words) << c.to;
    }
}

TEST_F(RunPauseTest, RecruitNames) {
    const std::vector<std::string> ids = recruit_ids(1);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(RunPause::recruit_name(ids[0]), KvRun::recruit(ids[0]).name());
    // An id that no recruit has gets the generic name, so the screen has something to show for it.
    EXPECT_EQ(RunPause::recruit_name("nobody-at-all"), "Opérateur");
    EXPECT_EQ(RunPause::recruit_name(""), "Opérateur");
}

TEST_F(RunPauseTest, BagColumnsGrowWithTheItems) {
    // Half the items rounded up, held between 1 and 4: 5 items give 3 columns, 11 would give 6 and
    // are cut to 4, and an empty bag still has 1. Up to 8 items therefore fit in two rows.
    const std::vector<std::pair<int, int>> cases = {{0, 1}, {1, 1}, {2, 1}, {3, 2},
                                                    {4, 2}, {5, 3}, {8, 4}, {11, 4}};
    for (auto [items, columns] : cases)
        EXPECT_EQ(RunPause::bag_columns(items), columns) << items << " items";

    // An empty bag keeps one cell; held items show in the run's order.
    Save::set_run(won_run(0));
    RunPause* p = open();
    auto* grid = p->find_as<GridContainer>("BagItems");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->get_child_count(), 1);
    EXPECT_EQ(grid->get_child(0)->name(), "BagEmpty");
    // Frees the first screen and runs a frame. Its grid pointer is dead from here on, which is why
    // the grid is looked up again on the new screen.
    close(p);

    RunRecord run = won_run(0);
    run["items"] = Json::array({"av-puce", "av-antenne", "av-sifflet"});
    Save::set_run(run);
    p = open();
    grid = p->find_as<GridContainer>("BagItems");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->get_child_count(), 3);
    EXPECT_EQ(grid->get_child(0)->name(), "Bag_av-puce");
    EXPECT_EQ(grid->get_child(2)->name(), "Bag_av-sifflet");
    EXPECT_EQ(grid->columns(), 2);
}

TEST_F(RunPauseTest, RosetteGrowsWithItsWordsThenShrinksTheType) {
    std::shared_ptr<Font> font = UI::font("bold");
    ASSERT_NE(font, nullptr);
    struct Case {
        const char* words;
        bool at_least; // side at the least size
        bool at_most;  // side at the largest size
    };
    const std::vector<Case> cases = {
        {"Nouveau !", true, false},
        {"Un mot bien plus long encore", false, true},
        {"Une phrase qui ne tient jamais dans une étoile de cent vingt pixels", false, true},
    };
    for (const Case& c : cases) {
        // Growth comes first: the side widens with the words from PX up to MAX_SIDE, and only then
        // does fit_size() have to reduce the type.
        const float side = Rosette::side_for(*font, c.words);
        EXPECT_GE(side, Rosette::PX) << c.words;
        EXPECT_LE(side, Rosette::MAX_SIDE) << c.words;
        if (c.at_least) EXPECT_EQ(side, Rosette::PX) << c.words;
        if (c.at_most) EXPECT_EQ(side, Rosette::MAX_SIDE) << c.words;
    }

    Rosette short_one("Nouveau !");
    EXPECT_EQ(short_one.fit_size(*font, 60), UI::T_XS) << "short words keep the type";
    Rosette long_one(cases[2].words);
    EXPECT_EQ(long_one.fit_size(*font, 50), Rosette::MIN_TYPE) << "never below 8";
    Rosette mid("Un mot bien plus long");
    // A middle length, so the answer lies strictly between the usual type and the least one and
    // really comes from the fit.
    const int k = mid.fit_size(*font, 60);
    EXPECT_LT(k, UI::T_XS);
    EXPECT_GT(k, Rosette::MIN_TYPE);
    const Vec2 text = font->string_size("Un mot bien plus long", k);
    // The corners of the text have to stay inside a circle of radius 60, so the room is the chord
    // at half the text's height, less 6 px. A text 16 px high would have 2 * sqrt(3600 - 64) - 6,
    // about 112.9 px.
    EXPECT_LE(text.x, 2 * std::sqrt(60.0f * 60.0f - text.y * text.y / 4) - 6)
        << "the chosen type fits the chord";

    std::vector<Vec2> pts;
    Rosette::outline(Vec2(0, 0), 40, pts);
    // Tips and notches alternate, hence two points for each tip. As y runs downwards, -40 is the
    // top.
    ASSERT_EQ(pts.size(), size_t(2 * Rosette::POINTS));
    EXPECT_NEAR(pts[0].x, 0, 1e-4);
    EXPECT_NEAR(pts[0].y, -40, 1e-4) << "the first point at the top";
    EXPECT_NEAR(pts[1].length(), 40 - Rosette::BITE, 1e-4) << "then a notch";
}

TEST_F(RunPauseTest, GlowColours) {
    EXPECT_EQ(ItemShow::glow_color("casque-cybertruc"), UI::GOLD) << "a trophy mark";
    const RarityColor& rare = KvCosmetics::RARITY_COLORS[1];
    EXPECT_EQ(ItemShow::glow_color("av-puce"), Color(float(rare.r), float(rare.g), float(rare.b)));
    // An id that is not an item falls back to the first rarity's colour.
    const RarityColor& common = KvCosmetics::RARITY_COLORS[0];
    EXPECT_EQ(ItemShow::glow_color("pas-un-objet"),
              Color(float(common.r), float(common.g), float(common.b)));
}

TEST_F(RunPauseTest, StickerPlacement) {
    Save::set_run(won_run(0));
    RunPause* p = open();
    auto card = std::make_unique<Control>("Card");
    card->set_size(Vec2(200, 150));
    Control* c = p->add(std::move(card));
    // Empty words give the default "Nouveau !". This one goes to the card's top right, moved down
    // by 36 and shown at 0.7 of its size; the flag on the next call picks the bottom left.
    Rosette* top = p->add_sticker(*c, 0.1, "", "Top", false, 0.7f, 36);
    Rosette* low = p->add_sticker(*c, 0.0, "Soldes", "Low", true);
    app->step();
    const float side = top->size().x;
    EXPECT_EQ(top->words(), "Nouveau !");
    // Stickers overhang the card by 8 px: the right edge lies at 208 and the top at -8 + 36 = 28.
    // The size used here is the one before scaling.
    EXPECT_NEAR(top->position().x, 200 + 8 - side, 0.5);
    EXPECT_NEAR(top->position().y, -8 + 36, 0.5);
    EXPECT_GT(top->rotation(), 0);
    EXPECT_NEAR(low->position().x, -8, 0.5);
    EXPECT_NEAR(low->position().y + low->size().y, 150 + 8, 0.5);
    EXPECT_LT(low->rotation(), 0);
    EXPECT_EQ(top->modulate().a, 0) << "hidden until its delay";
    // Long enough for the 0.1 s delay and the appearance after it, so the scales read below are
    // the final ones.
    app->run_for(0.5);
    EXPECT_NEAR(top->modulate().a, 1, 1e-3);
    EXPECT_NEAR(top->scale().x, 0.7, 1e-3);
    EXPECT_NEAR(low->scale().x, 1, 1e-3);
}

} // namespace
