// Team colours, box styles, the looks of buttons and links per state, and the press
// and entrance animations at fixed frames.
#include <gtest/gtest.h>

#include <cmath>

#include "core/board.h"
#include "platform/base/easing.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/gui/panel_container.h"
#include "platform/testing/test_app.h"
#include "ui/ui.h"

namespace {

// The tolerance absorbs float rounding in computed colours and stays far below one 8-bit step,
// which is about 0.004.
void expect_color(Color got, Color want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-4) << what;
    EXPECT_NEAR(got.g, want.g, 1e-4) << what;
    EXPECT_NEAR(got.b, want.b, 1e-4) << what;
    EXPECT_NEAR(got.a, want.a, 1e-4) << what;
}

// s indexes the table directly, so it must be 0 to 5 and the names must keep the order of
// Button::State.
const char* state_name(int s) {
    static const char* names[] = {"normal", "hover",    "pressed",
                                  "focus",  "disabled", "hover-pressed"};
    return names[s];
}

} // namespace

TEST(TeamColours, OnlyTheBlueTeamIsBlue) {
    // Numbers that are no team at all, such as -1, 2 and 77, take the red pair as well.
    struct Case {
        int team;
        Color color, light;
    } cases[] = {
        {KvBoard::TEAM_BLUE, UI::BLUE, UI::BLUE_LIGHT},
        {KvBoard::TEAM_RED, UI::RED, UI::RED_LIGHT},
        {-1, UI::RED, UI::RED_LIGHT},
        {2, UI::RED, UI::RED_LIGHT},
        {77, UI::RED, UI::RED_LIGHT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UI::team_color(c.team), c.color) << "team " << c.team;
        EXPECT_EQ(UI::team_light(c.team), c.light) << "team " << c.team;
    }
}

TEST(BoxStyle, BorderAndShadowOnlyWhenAsked) {
    // No padding is passed, so this also pins the default margins of 10 and 6. The radius 18.9 is
    // cut to 18, not rounded to 19.
    StyleBox plain = UI::box(UI::PANEL, 18.9f, UI::LINE, 0);
    EXPECT_EQ(plain.border_width, 0) << "a border colour with width 0 draws no border";
    EXPECT_EQ(plain.shadow_size, 0);
    EXPECT_EQ(plain.corner_radius, (std::array<int, 4>{18, 18, 18, 18})) << "radius truncated";
    EXPECT_EQ(plain.content_margin, (std::array<float, 4>{10, 6, 10, 6}));

    // The four different pad values would expose two sides being swapped on the way to the content
    // margins.
    StyleBox framed = UI::box(UI::PANEL, 22, UI::LINE, 2, UI::Pad{1, 2, 3, 4}, 6);
    EXPECT_EQ(framed.border_width, 2);
    EXPECT_EQ(framed.border_color, UI::LINE);
    EXPECT_EQ(framed.content_margin, (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(framed.shadow_size, 6);
    expect_color(framed.shadow_color, UI::INK.with_alpha(0.22f), "shadow colour");
    EXPECT_EQ(framed.shadow_offset, Vec2(0, 3));
}

TEST(ButtonLooks, FillBorderAndTextPerState) {
    const Color SKY = Color::hex(0x88CCEE);
    const Color WHITE = Color::white();
    // Empty bg and fg mean the kit's own colours. The border depends on primary alone, so
    // recolouring must leave it as it was.
    struct Case {
        const char* what;
        bool primary;
        std::optional<Color> bg, fg;
        Color fill, text;
        int border;
    } cases[] = {
        {"secondary", false, {}, {}, UI::PANEL2, UI::INK, 1},
        {"primary", true, {}, {}, UI::GOLD, UI::INK, 0},
        {"secondary recoloured", false, SKY, WHITE, SKY, WHITE, 1},
        {"primary recoloured", true, SKY, WHITE, SKY, WHITE, 0},
    };
    for (const Case& c : cases) {
        auto b = UI::button("Jouer", c.primary);
        // Styles a button that already has its looks, so the second call has to replace the box
        // and the text colour of every state.
        UI::style_button(*b, c.primary, c.bg, c.fg);
        for (int s = 0; s < Button::STATE_COUNT; s++) {
            const auto state = Button::State(s);
            const std::string what = std::string(c.what) + ", " + state_name(s);
            const StyleBox& box = b->style(state);
            // The expected fill is built in order: the base colour, 12% darker in both pressed
            // states, then PANEL2 for disabled, which wins even over a custom colour. Hover and
            // focus keep the base.
            Color fill = c.fill;
            if (state == Button::PRESSED || state == Button::HOVER_PRESSED)
                fill = fill.darkened(0.12f);
            if (state == Button::DISABLED) fill = UI::PANEL2;
            expect_color(box.bg_color, fill, what + ": fill");
            EXPECT_EQ(box.border_width, c.border) << what << ": border";
            // Without a border its colour draws nothing, so it is not pinned.
            if (c.border) {
                EXPECT_EQ(box.border_color, UI::LINE) << what;
            }
            EXPECT_EQ(box.corner_radius[0], 18) << what;
            EXPECT_EQ(box.content_margin, (std::array<float, 4>{16, 6, 16, 6})) << what;
            expect_color(b->text_color(state), state == Button::DISABLED ? UI::MUTED : c.text,
                         what + ": text");
        }
    }
}

TEST(ButtonLooks, KitButtonsTakeNoFocusAndCarryTheirTag) {
    auto primary = UI::button("Jouer", true);
    auto plain = UI::button("Retour");
    auto link = UI::link("Crédits");
    EXPECT_EQ(primary->focus_mode(), Control::FocusMode::NONE);
    EXPECT_EQ(link->focus_mode(), Control::FocusMode::NONE);
    EXPECT_TRUE(primary->get_meta_bool("primary"));
    // The default passed here is true, so false can only come from a tag that was really stored; a
    // missing tag would fail the check.
    EXPECT_FALSE(plain->get_meta_bool("primary", true));
    EXPECT_FALSE(link->get_meta_bool("primary", true));
    EXPECT_EQ(primary->font(), UI::font("bold"));
    EXPECT_EQ(primary->font_size(), UI::T_BODY);
    EXPECT_GE(plain->get_combined_minimum_size().y, UI::CONTROL_H);
    EXPECT_GE(link->get_combined_minimum_size().y, UI::CONTROL_H);
}

TEST(ButtonLooks, LinksAreMutedTransparentTextInEveryState) {
    auto link = UI::link("Crédits", UI::T_XS);
    EXPECT_EQ(link->font(), UI::font("semibold"));
    EXPECT_EQ(link->font_size(), UI::T_XS);
    // Disabled before the loop, so the looks are checked on a link that is really in that state
    // and not only through its stored styles.
    link->set_disabled(true);
    for (int s = 0; s < Button::STATE_COUNT; s++) {
        const StyleBox& box = link->style(Button::State(s));
        EXPECT_EQ(box.bg_color.a, 0.0f) << state_name(s);
        EXPECT_EQ(box.border_width, 0) << state_name(s);
        EXPECT_EQ(box.corner_radius[0], 0) << state_name(s);
        EXPECT_EQ(box.content_margin, (std::array<float, 4>{8, 2, 8, 2})) << state_name(s);
        expect_color(link->text_color(Button::State(s)), UI::MUTED, state_name(s));
    }
}

TEST(TextFactories, LabelsTitlesAndParagraphs) {
    auto l = UI::label("Réglages", UI::T_LG, UI::MUTED, "semibold", HAlign::CENTER);
    EXPECT_EQ(l->font(), UI::font("semibold"));
    EXPECT_EQ(l->font_size(), UI::T_LG);
    EXPECT_EQ(l->font_color(), UI::MUTED);
    EXPECT_EQ(l->h_align(), HAlign::CENTER);
    EXPECT_EQ(l->v_align(), Label::VAlign::CENTER);
    EXPECT_EQ(l->mouse_filter(), Control::MouseFilter::IGNORE);

    auto t = UI::title("Korvane");
    EXPECT_EQ(t->font(), UI::font("display"));
    EXPECT_EQ(t->font_size(), UI::T_XL);

    auto p = UI::paragraph("Fais sortir tes opérateurs avant ceux de l’adversaire.", 180);
    EXPECT_EQ(p->font(), UI::font("regular"));
    EXPECT_EQ(p->wrap(), Label::Wrap::SMART);
    EXPECT_EQ(p->v_align(), Label::VAlign::TOP);
    EXPECT_EQ(p->get_combined_minimum_size().x, 180.0f);
    // The width decides where the lines break, so it is set before they are counted; the height of
    // 0 plays no part in it.
    p->set_size(Vec2(180, 0));
    EXPECT_GT(p->line_count(), 1) << "the paragraph wraps at its width";

    auto card = UI::card();
    EXPECT_EQ(card->mouse_filter(), Control::MouseFilter::IGNORE);
    EXPECT_EQ(card->style().border_width, 1);
    EXPECT_EQ(card->style().shadow_size, 6);
    EXPECT_EQ(card->style().content_margin, (std::array<float, 4>{16, 14, 16, 14}));
    EXPECT_EQ(UI::panel()->mouse_filter(), Control::MouseFilter::IGNORE);
}

namespace {

// One kit button at the middle of the design window.
struct PressFixture {
    TestApp app{0.01};
    Button* button = nullptr;
    PressFixture() {
        auto b = UI::button("Jouer", true);
        b->set_position(Vec2(300, 150));
        b->set_size(Vec2(200, 56));
        button = app.root()->add(std::move(b));
        // One frame runs before any touch, so the button is in place when the first press arrives.
        app.step();
    }
    void down() {
        InputEvent e;
        e.kind = InputKind::TOUCH;
        e.pressed = true;
        e.position = Vec2(400, 178);
        app.send(e);
    }
    void up() {
        InputEvent e;
        e.kind = InputKind::TOUCH;
        e.pressed = false;
        e.position = Vec2(400, 178);
        app.send(e);
    }
};

} // namespace

TEST(PressAnimation, ShrinksWithQuadOutAndReturnsWithBackOut) {
    PressFixture f;
    EXPECT_EQ(f.button->pivot_offset(), Vec2(100, 28)) << "scaled about its centre";
    f.down();      // the press frame runs the first 0.01 s
    f.app.step(5); // 0.06 s in
    // Halfway through the 0.12 s shrink, quad-out gives 1 - 0.5² = 0.75, so the expected scale is
    // 1 - 0.05 × 0.75 = 0.9625.
    const double k = Easing::ease(Trans::QUAD, Ease::OUT, 0.06 / 0.12);
    EXPECT_NEAR(f.button->scale().x, 1.0 - 0.05 * k, 1e-4);
    // Ten more frames pass the end of the shrink, and the button must then hold 0.95 while the
    // finger stays down.
    f.app.step(10);
    EXPECT_NEAR(f.button->scale().x, 0.95, 1e-4);
    f.up();
    f.app.step(8); // 0.08 s in: the back curve overshoots past 1
    EXPECT_GT(f.button->scale().x, 1.0f);
    f.app.step(10);
    EXPECT_NEAR(f.button->scale().x, 1.0, 1e-4);

    f.button->set_size(Vec2(120, 60));
    EXPECT_EQ(f.button->pivot_offset(), Vec2(60, 30)) << "the pivot follows resizes";
}

TEST(PressAnimation, DisabledButtonDoesNotShrinkButItsReleaseStillAnimates) {
    PressFixture f;
    f.down();
    f.app.step(4);
    // Only part of the shrink has run; the button must already be below full size for the return
    // to prove anything.
    const float held = f.button->scale().x;
    EXPECT_LT(held, 1.0f);
    f.button->set_disabled(true); // disabled while held down
    // The release has to animate even though the button is now disabled, or it would stay small.
    f.up();
    f.app.step(20);
    EXPECT_NEAR(f.button->scale().x, 1.0, 1e-4) << "the release brings it back";
    f.down();
    f.app.step(10);
    // Compared exactly, because no shrink may start at all; a tolerance could hide a small one.
    EXPECT_EQ(f.button->scale().x, 1.0f) << "a disabled button does not shrink";
    f.up();
}

TEST(EntranceAnimation, FadesAndGrowsAfterItsDelay) {
    TestApp app(0.01);
    auto* c = app.root()->add(UI::card());
    c->set_size(Vec2(100, 80));
    UI::pop_in(*c, 0.1);
    // The start pose applies at once, before any frame runs, so the card is not seen at full size
    // while it waits out its delay.
    EXPECT_EQ(c->modulate().a, 0.0f);
    EXPECT_EQ(c->scale(), Vec2(0.94f, 0.94f));
    EXPECT_EQ(c->pivot_offset(), Vec2(50, 40));
    EXPECT_TRUE(UI::pop_running(*c));
    app.step(10); // the delay
    EXPECT_NEAR(c->modulate().a, 0.0, 0.02);
    app.step(10); // 0.1 s into the entrance
    // The entrance lasts 0.25 s, so t is 0.4 and quad-out gives 1 - 0.6² = 0.64. One frame more or
    // less moves the alpha by just under 0.05, which is why the tolerance is that wide.
    const double t = 0.1 / 0.25;
    EXPECT_NEAR(c->modulate().a, Easing::ease(Trans::QUAD, Ease::OUT, t), 0.05);
    EXPECT_NEAR(c->scale().x, 0.94 + 0.06 * Easing::ease(Trans::BACK, Ease::OUT, t), 0.005);
    // 0.3 s of entrance have now passed, so the end values are exact and nothing is left running.
    app.step(20);
    EXPECT_EQ(c->modulate().a, 1.0f);
    EXPECT_EQ(c->scale(), Vec2(1, 1));
    EXPECT_FALSE(UI::pop_running(*c));
}

TEST(EntranceAnimation, ASecondCallRestartsAndTheFirstNoLongerMoves) {
    TestApp app(0.01);
    auto* c = app.root()->add(UI::card());
    UI::pop_in(*c);
    // 0.2 s of the 0.25 s entrance have run, so the first one is still moving when the second call
    // comes.
    app.step(20);
    EXPECT_GT(c->modulate().a, 0.5f);
    UI::pop_in(*c);
    EXPECT_EQ(c->modulate().a, 0.0f);
    EXPECT_EQ(c->scale(), Vec2(0.94f, 0.94f));
    app.step(1);
    // One frame into the new entrance the alpha is about 0.08, while the first one would have put
    // it near 0.97.
    EXPECT_LT(c->modulate().a, 0.2f) << "only the new entrance moves it";
    app.step(30);
    EXPECT_EQ(c->modulate().a, 1.0f);
    c->set_size(Vec2(60, 40));
    // The pivot still follows the size after the entrance is over.
    EXPECT_EQ(c->pivot_offset(), Vec2(30, 20));
}

TEST(EntranceAnimation, BlocksStepTheirDelaysAndAControlAddedLaterStillEnters) {
    TestApp app(0.01);
    std::vector<Control*> blocks;
    for (int i = 0; i < 3; i++) blocks.push_back(app.root()->add(UI::card()));
    UI::pop_in_blocks(blocks, 0.1);
    // An empty list is accepted and starts nothing.
    UI::pop_in_blocks({});
    app.step(15); // 0.15 s: the first is well in, the second started, the third waits
    // The step of 0.1 s gives delays of 0, 0.1 and 0.2 s. At 0.15 s the first is 60% through, the
    // second has run 0.05 s, and the third still holds alpha 0.
    EXPECT_GT(blocks[0]->modulate().a, 0.5f);
    EXPECT_GT(blocks[1]->modulate().a, 0.0f);
    EXPECT_EQ(blocks[2]->modulate().a, 0.0f);

    auto loose = UI::card();
    // The card belongs to no tree yet, so its entrance has to wait until it is added.
    UI::pop_in(*loose);
    Control* added = app.root()->add(std::move(loose));
    // 0.4 s covers the 0.25 s entrance of the added card and also the last block, which ends 0.45
    // s after its call.
    app.step(40);
    EXPECT_EQ(added->modulate().a, 1.0f) << "entered once it joined the tree";
    EXPECT_EQ(blocks[2]->modulate().a, 1.0f);
}
