// Pages, hero cards, the tape, tiles, chips, list rows and segmented controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/gui/margin_container.h"
#include "platform/gui/panel_container.h"
#include "platform/gui/scroll_container.h"
#include "platform/gui/texture_rect.h"
#include "platform/testing/test_app.h"
#include "rendering/assets.h"
#include "ui/dots.h"
#include "ui/glyph.h"
#include "ui/tape.h"
#include "ui/ui.h"

TEST(Pages, HeaderOverAScrollingBodyWithItsNamedParts) {
    auto page = UI::page("Profil");
    // These names are how the parts are found and filled after the page is built, so all of them
    // exist even when they are empty.
    for (const char* name : {"PageHeader", "PageTitleCol", "PageTitle", "PageSub", "PageChips",
                             "PageScroll", "PageBody"})
        EXPECT_NE(page->find(name), nullptr) << name;
    EXPECT_EQ(page->name(), "Page");
    EXPECT_EQ(page->separation(), 16.0f);
    auto* sub = page->find_as<Label>("PageSub");
    EXPECT_EQ(sub->text(), "") << "there to be filled later";
    EXPECT_TRUE(sub->ellipsis());
    EXPECT_EQ(page->find_as<Label>("PageTitle")->font(), UI::font("display"));
    auto* sc = page->find_as<ScrollContainer>("PageScroll");
    EXPECT_EQ(sc->horizontal_scroll_mode(), ScrollContainer::ScrollMode::AUTO);
    auto* margins = sc->find_as<MarginContainer>("Margins");
    ASSERT_NE(margins, nullptr);
    EXPECT_EQ(margins->v_size_flags(), Control::EXPAND_FILL);
    // END packs the chips against the far end of their row, away from the title.
    EXPECT_EQ(page->find_as<BoxContainer>("PageChips")->alignment(), BoxContainer::Alignment::END);
    EXPECT_EQ(page->find_as<BoxContainer>("PageBody")->separation(), 16.0f);
}

TEST(HeroCards, WithAndWithoutAPicture) {
    TestApp app;
    auto plain = UI::hero_card();
    EXPECT_EQ(plain->find("HeroBg"), nullptr);
    auto* band = plain->find_as<PanelContainer>("HeroBand");
    ASSERT_NE(band, nullptr);
    // Without a picture the band rounds all four corners itself; compare the pictured card below,
    // where two of them turn square.
    EXPECT_EQ(band->style().corner_radius, (std::array<int, 4>{21, 21, 21, 21}));
    EXPECT_EQ(band->style().content_margin, (std::array<float, 4>{16, 12, 16, 12}));
    for (const char* name : {"HeroCol", "HeroTop", "HeroBody", "HeroTapeLayer", "HeroTape"})
        EXPECT_NE(plain->find(name), nullptr) << name;

    auto picture = Assets::tex("ui/cadenas");
    // Stops here if the picture is missing, since a null picture builds the plain card and the
    // checks below would then fail for the wrong reason.
    ASSERT_NE(picture, nullptr);
    auto pictured = UI::hero_card(picture);
    auto* bg = pictured->find_as<TextureRect>("HeroBg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->stretch_mode(), TextureRect::Stretch::KEEP_ASPECT_COVERED);
    // Darkens the picture without making it transparent: a white pixel, 1.0 per channel, is drawn
    // at 0.55.
    EXPECT_EQ(bg->self_modulate(), Color(0.55f, 0.55f, 0.55f, 1));
    EXPECT_EQ(bg->corner_radius(), 21.0f) << "cut to the card's rounded shape";
    EXPECT_EQ(pictured->find_as<PanelContainer>("HeroBand")->style().corner_radius,
              (std::array<int, 4>{0, 0, 21, 21}));
}

TEST(HeroCards, TheTapeSitsAtEitherTopCorner) {
    TestApp app;
    for (bool right : {false, true}) {
        auto* card = app.root()->add(UI::hero_card(nullptr, right));
        card->set_position(Vec2(100, 50));
        card->set_size(Vec2(300, 200));
        app.step(2);
        auto* layer = card->find_as<Control>("HeroTapeLayer");
        auto* tape = card->find_as<UI::Tape>("HeroTape");
        const Rect2 l = layer->rect(), t = tape->rect();
        // The tape's rectangle is in the layer's units.
        if (right) {
            // Measured from the layer's right edge to the tape's: in a layer 300 wide, the tape
            // would run from 188 to 284. The two sides are not mirror images, as the left inset is
            // 14.
            EXPECT_FLOAT_EQ(l.size.x - t.end().x, 16.0f);
        } else {
            EXPECT_FLOAT_EQ(t.position.x, 14.0f);
        }
        EXPECT_EQ(t.size, Vec2(96, 24));
        EXPECT_FLOAT_EQ(t.position.y, 8.0f);
        // Six degrees is about 0.105 radians. The rectangle checked above is the one before the
        // turn.
        EXPECT_NEAR(tape->rotation(), -6.0f * 3.14159265f / 180.0f, 1e-5);
        // Half of 96 by 24, so the tape turns about its own centre and the tilt does not shift it.
        EXPECT_EQ(tape->pivot_offset(), Vec2(48, 12));
        card->queue_free();
        // The removal is only queued, so a step lets it happen before the next card joins the same
        // root.
        app.step();
    }
}

TEST(Tape, PicturesUnderFourHeightsWideAreCutToTheirBand) {
    struct Case {
        Vec2 picture;
        Rect2 source;
    } cases[] = {
        {{200, 100}, {0, 18.75f, 200, 62.5f}},
        {{400, 100}, {0, 0, 400, 100}},
        {{96, 32}, {0, 6, 96, 20}},
    };
    for (const Case& c : cases) {
        const Rect2 got = UI::Tape::source_of(c.picture);
        EXPECT_FLOAT_EQ(got.position.y, c.source.position.y) << c.picture.x;
        EXPECT_FLOAT_EQ(got.size.y, c.source.size.y) << c.picture.x;
        EXPECT_FLOAT_EQ(got.size.x, c.source.size.x) << c.picture.x;
    }
}

TEST(Tape, WithoutThePictureATornStripWithFiveTeethAtEachEnd) {
    std::vector<Vec2> outline;
    UI::Tape::strip_outline(Vec2(96, 24), outline);
    // Ten of the 22 points are the tips counted below, five an end; the other twelve lie in
    // between.
    ASSERT_EQ(outline.size(), 22u);
    std::vector<float> right_teeth, left_teeth;
    for (Vec2 p : outline) {
        // Exact comparison is meant: a tip lies right on the edge of the rectangle, while the
        // points between the teeth lie inside it and are left out.
        if (p.x == 96) right_teeth.push_back(p.y);
        if (p.x == 0) left_teeth.push_back(p.y);
    }
    // The right teeth are compared in the order they are walked, so they must run from top to
    // bottom. The left ones are sorted first, because an outline that goes round may come back up
    // that side.
    std::sort(left_teeth.begin(), left_teeth.end());
    // Five teeth share the height of 24, so each takes 4.8 and its tip sits in the middle: 2.4,
    // then 4.8 further each time.
    const std::vector<float> want = {2.4f, 7.2f, 12.0f, 16.8f, 21.6f};
    ASSERT_EQ(right_teeth.size(), 5u);
    ASSERT_EQ(left_teeth.size(), 5u);
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_NEAR(right_teeth[i], want[i], 1e-4);
        EXPECT_NEAR(left_teeth[i], want[i], 1e-4);
    }
    EXPECT_EQ(outline.front(), Vec2(5, 0)) << "the long sides start one bite in";
}

TEST(Tape, DrawsThePackagedPictureFittedAndCentred) {
    TestApp app;
    auto tex = Assets::tex("ui/ruban");
    ASSERT_NE(tex, nullptr) << "the tape picture is packaged";
    auto* tape = app.root()->add(std::make_unique<UI::Tape>());
    tape->set_size(Vec2(96, 24));
    app.step();
    const auto& cmds = tape->canvas().commands();
    // One command only: the picture is drawn in place of the torn strip, not over it.
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].op, CanvasOp::TEXTURE_RECT);
    const Rect2 src = UI::Tape::source_of(tex->size());
    // The smaller ratio keeps the proportions and fits both sides. A source of 200 by 62.5 would
    // give min(0.48, 0.384) = 0.384, so 76.8 by 24, with 9.6 units free at each end.
    const float k = std::min(96 / src.size.x, 24 / src.size.y);
    EXPECT_NEAR(cmds[0].rect.size.x, src.size.x * k, 1e-3);
    EXPECT_NEAR(cmds[0].rect.position.x + cmds[0].rect.size.x / 2, 48, 1e-3);
    EXPECT_NEAR(cmds[0].rect.position.y + cmds[0].rect.size.y / 2, 12, 1e-3);
}

TEST(Tiles, BadgeTextsAndCompactForm) {
    struct Case {
        bool compact;
        float badge, inset, gap;
    } cases[] = {{false, 44, 12, 12}, {true, 36, 10, 8}};
    TestApp app;
    for (const Case& c : cases) {
        auto t = UI::tile("", "puzzle", "Casse-tête", "", c.compact);
        EXPECT_EQ(t->name(), "Tile");
        EXPECT_EQ(t->focus_mode(), Control::FocusMode::NONE);
        // The compact form shrinks the badge and the spacing, but keeps the same least height of
        // 72.
        EXPECT_GE(t->get_combined_minimum_size().y, 72.0f);
        auto* badge = t->find_as<PanelContainer>("TileBadge");
        EXPECT_EQ(badge->get_combined_minimum_size(), Vec2(c.badge, c.badge));
        // A radius of half the side makes the badge a disc: 22 for 44, 18 for 36.
        EXPECT_EQ(badge->style().corner_radius[0], int(c.badge / 2));
        auto* glyph = badge->find_as<UI::Glyph>("Glyph");
        ASSERT_NE(glyph, nullptr) << "the empty icon name always shows the glyph";
        // The two factors multiply: 0.64 of the badge, then 0.62 of that. A badge of 44 gives
        // about 17.46, one of 36 about 14.28.
        EXPECT_FLOAT_EQ(glyph->px(), 0.62f * 0.64f * c.badge);
        auto* row = t->find_as<BoxContainer>("TileRow");
        EXPECT_EQ(row->offset(Control::SIDE_LEFT), c.inset);
        EXPECT_EQ(row->separation(), c.gap);
        EXPECT_FALSE(t->find_as<Label>("TileSub")->is_visible()) << "no subtitle";
        t->set_disabled(true);
        EXPECT_EQ(t->style(Button::DISABLED).bg_color, UI::PANEL2);
        EXPECT_EQ(t->style(Button::PRESSED).bg_color, UI::PANEL2.darkened(0.12f));
        EXPECT_EQ(glyph->drawn_color(), UI::INK) << "a badge's glyph keeps its colour";
    }
}

TEST(Tiles, TileTextChangesTheTitleOnlyWhenGiven) {
    auto t = UI::tile("", "star", "Coffres", "3 à ouvrir");
    auto* title = t->find_as<Label>("TileTitle");
    auto* sub = t->find_as<Label>("TileSub");
    EXPECT_TRUE(sub->is_visible());
    // The two arguments treat absence differently: nullopt leaves the title as it is, while an
    // empty subtitle is a value that hides its label.
    UI::tile_text(*t, std::nullopt, "");
    EXPECT_EQ(title->text(), "Coffres");
    EXPECT_FALSE(sub->is_visible());
    UI::tile_text(*t, std::string("Vestiaire"), "Nouveau");
    EXPECT_EQ(title->text(), "Vestiaire");
    EXPECT_EQ(sub->text(), "Nouveau");
    EXPECT_TRUE(sub->is_visible());
    Control empty;
    UI::tile_text(empty, std::string("x"), "y"); // no labels: nothing to do
}

TEST(Chips, APillWithAnOptionalIcon) {
    TestApp app;
    auto plain = UI::chip("v1.2");
    EXPECT_EQ(plain->name(), "Chip");
    EXPECT_EQ(plain->style().bg_color, UI::KRAFT);
    // Half of the least height of 32, which makes the ends of the pill fully round.
    EXPECT_EQ(plain->style().corner_radius[0], 16);
    EXPECT_GE(plain->get_combined_minimum_size().y, 32.0f);
    EXPECT_EQ(plain->find("Glyph"), nullptr);
    auto coins = UI::chip("120", UI::PANEL2, "piece", "coin");
    auto* g = coins->find_as<UI::Glyph>("Glyph");
    ASSERT_NE(g, nullptr);
    // The glyph takes 0.62 of its 16 unit box: 0.62 * 16 = 9.92, the same share as in a tile's
    // badge.
    EXPECT_FLOAT_EQ(g->px(), 9.92f);
    EXPECT_EQ(g->color(), UI::INK);
    EXPECT_EQ(g->get_combined_minimum_size(), Vec2(16, 16));
}

TEST(ListRows, DashesEveryTenUnitsTheLastCutAtTheEdge) {
    TestApp app;
    auto* row = app.root()->add(UI::list_row("Parties", "12"));
    // A width that is not a multiple of ten, so the last dash has to be cut.
    row->set_size(Vec2(95, 56));
    app.step(2);
    EXPECT_EQ(row->find_as<Label>("RowValue")->h_align(), HAlign::RIGHT);
    auto* dots = row->find_as<UI::Dots>("Dots");
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->size().x, 95.0f);
    const auto& cmds = dots->canvas().commands();
    // Dashes start at 0, 10 and so on up to 90, which makes ten; the last runs from 90 and stops
    // at 95.
    ASSERT_EQ(cmds.size(), 10u);
    for (size_t i = 0; i < cmds.size(); i++) {
        EXPECT_EQ(cmds[i].points.front(), Vec2(10.0f * float(i), 2)) << i;
        EXPECT_FALSE(cmds[i].antialiased);
        EXPECT_EQ(cmds[i].color, UI::LINE);
    }
    EXPECT_EQ(cmds.back().points.back(), Vec2(95, 2));
}

TEST(Segments, NamedByPrefixLabelledAndSelected) {
    // Declared before the app, so it is destroyed after it: the callback below holds a reference
    // to it.
    std::vector<std::string> picked;
    TestApp app;
    // Three options but one label: "a" is shown as "A", and the options without a label show their
    // own id.
    auto* seg = app.root()->add(UI::segmented({"a", "b", "c"}, {"A"}, "b",
                                              [&](const std::string& o) { picked.push_back(o); }));
    seg->set_size(Vec2(300, 56));
    app.step(2);
    EXPECT_EQ(seg->get_meta_text("prefix"), "Tab_");
    struct Case {
        const char* name;
        const char* text;
        bool on;
    } cases[] = {{"Tab_a", "A", false}, {"Tab_b", "b", true}, {"Tab_c", "c", false}};
    for (const Case& c : cases) {
        auto* b = seg->find_as<Button>(c.name);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(b->text(), c.text);
        EXPECT_EQ(b->style(Button::NORMAL).bg_color, c.on ? UI::GOLD : UI::PANEL2) << c.name;
        EXPECT_EQ(b->font(), UI::font(c.on ? "bold" : "semibold")) << c.name;
        EXPECT_EQ(b->style(Button::NORMAL).border_color,
                  c.on ? UI::GOLD.darkened(0.15f) : UI::LINE);
        EXPECT_EQ(b->style(Button::PRESSED).content_margin[0], 6.0f);
        // The three buttons share what is left of 300 once 8 units are taken off, about 97.33
        // each; the tolerance of 1 allows for rounding.
        EXPECT_NEAR(b->size().x, (300 - 8) / 3.0f, 1.0f) << "equal shares";
    }
    const Rect2 c = seg->find_as<Button>("Tab_c")->global_rect();
    app.tap(c.position + c.size * 0.5f);
    // Just the tapped option: building the control with "b" selected did not call the callback.
    EXPECT_EQ(picked, std::vector<std::string>{"c"});
    // With no match every button takes the plain style, so the earlier mark is cleared as well.
    UI::segmented_select(*seg, "z");
    for (const Case& k : cases)
        EXPECT_EQ(seg->find_as<Button>(k.name)->style(Button::NORMAL).bg_color, UI::PANEL2)
            << "an unknown option selects nothing";
}
