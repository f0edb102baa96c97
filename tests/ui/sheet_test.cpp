// The bottom sheet: pure layouts, opening and closing at fixed frames, swipes and taps,
// and the closing state that nothing may undo.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/easing.h"
#include "platform/gui/box_container.h"
#include "platform/gui/color_rect.h"
#include "platform/gui/label.h"
#include "platform/gui/scroll_container.h"
#include "platform/testing/test_app.h"
#include "ui/handle_row.h"
#include "ui/sheet.h"
#include "ui/tape.h"

// Checks the sheet in two ways: its static layout functions against worked-out rectangles, and a
// live sheet stepped through frames of 0.01 s. SheetFixture holds what the live tests share: the
// app, a sheet owned by the app's root and a count of closed signals. A live test sets the mode
// flags, opens, steps a fixed number of frames and compares positions, alpha or the count. The
// expected numbers depend on the sheet's durations and margins, so changing one there means
// recomputing them here.
TEST(SheetLayouts, BottomAndCardRectangles) {
    const Vec2 vs(844, 390);
    const SafeInsets none{};
    const SafeInsets notch{47, 0, 47, 21};
    struct Case {
        const char* what;
        // A bottom sheet is 48 + content + 12 + bottom inset high and ends at the screen's lower
        // edge: 48 + 100 + 12 + 21 = 181, so y = 390 - 181 = 209. Tall content stops at a height
        // of 366, which leaves 366 - 48 - 12 = 306 to scroll. A card has 16 in place of the 12,
        // and its y is centred between 76 and the bottom inset: (76 + 390 - 164) / 2 = 151.
        SheetLayout got, want;
    } cases[] = {
        {"tall content, no insets", Sheet::layout(vs, none, 600), {142, 24, 560, 366, 48, 306}},
        {"short content under a notch",
         Sheet::layout(vs, notch, 100),
         {142, 209, 560, 181, 48, 100}},
        {"wide", Sheet::layout(vs, none, 100, Sheet::WIDE_W), {42, 230, 760, 160, 48, 100}},
        {"wide under a notch",
         Sheet::layout(vs, notch, 100, Sheet::WIDE_W),
         {47, 209, 750, 181, 48, 100}},
        {"card", Sheet::card_layout(vs, none, 100), {202, 151, 440, 164, 48, 100}},
        {"card under a notch",
         Sheet::card_layout(vs, notch, 100),
         {202, 140.5f, 440, 164, 48, 100}},
        {"tall card", Sheet::card_layout(vs, none, 900), {202, 80, 440, 306, 48, 242}},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.got.x, c.want.x) << c.what;
        EXPECT_FLOAT_EQ(c.got.y, c.want.y) << c.what;
        EXPECT_FLOAT_EQ(c.got.w, c.want.w) << c.what;
        EXPECT_FLOAT_EQ(c.got.h, c.want.h) << c.what;
        EXPECT_FLOAT_EQ(c.got.handleH, 48) << c.what;
        EXPECT_FLOAT_EQ(c.got.scrollH, c.want.scrollH) << c.what;
    }
}

namespace {

// A sheet over the design window with 100 units of content.
struct SheetFixture {
    TestApp app{0.01};
    Sheet* sheet = nullptr;
    int closed = 0;

    SheetFixture() {
        sheet = app.root()->add(std::make_unique<Sheet>());
        sheet->closed.connect([this]() { closed++; });
        fill();
        app.step();
    }
    // Replaces the body's content with one block. clear_body also resets wide, so a test has to
    // set that flag after fill. The sheet measures the default block as 104, not 100.
    void fill(float h = 100) {
        sheet->clear_body();
        auto block = std::make_unique<Control>("Block");
        block->set_custom_minimum_size(Vec2(0, h));
        sheet->body->add(std::move(block));
    }
    // Opens and lets the opening run out.
    void open_settled(const std::string& title = "Réglages") {
        sheet->open(title);
        app.step(40);
    }
    float y() const { return sheet->panel->position().y; }
    float dim() const { return sheet->dim->modulate().a; }
    // A point on the title row, centred and 20 below its top. It is read from the row's current
    // place, so it has to be taken again once the panel has moved.
    Vec2 handle_at() const {
        const Rect2 r = sheet->handle->global_rect();
        return Vec2(r.position.x + r.size.x / 2, r.position.y + 20);
    }
};

} // namespace

// Each expected width is the panel's less 32. The flags pile up from check to check, which also
// tests their precedence: card wins over wide, and full wins over card.
TEST(Sheets, BodyWidthPerMode) {
    SheetFixture f;
    EXPECT_FLOAT_EQ(f.sheet->body_width(), 528);
    f.sheet->wide = true;
    EXPECT_FLOAT_EQ(f.sheet->body_width(), 728);
    f.sheet->card = true;
    EXPECT_FLOAT_EQ(f.sheet->body_width(), 408);
    f.sheet->full = true;
    f.sheet->full_rect = Rect2(0, 0, 300, 390);
    EXPECT_FLOAT_EQ(f.sheet->body_width(), 268);
    f.sheet->clear_body();
    EXPECT_FALSE(f.sheet->wide);
    EXPECT_TRUE(f.sheet->card) << "clear_body keeps card and full";
}

TEST(Sheets, OpeningSlidesUpWithCubicOutAndFadesTheDimIn) {
    SheetFixture f;
    f.sheet->open("Réglages");
    EXPECT_TRUE(f.sheet->is_open());
    EXPECT_EQ(f.sheet->title_label->text(), "Réglages");
    EXPECT_EQ(f.dim(), 0.0f);
    f.app.step(); // the layout waits a frame; the slide starts from the bottom edge
    const float rest = f.sheet->rest_y();
    EXPECT_FLOAT_EQ(rest, 390 - (48 + 104 + 12));
    EXPECT_EQ(f.sheet->panel->size(), Vec2(560, 164));
    EXPECT_FLOAT_EQ(f.sheet->panel->position().x, 142);
    f.app.step(12); // with the layout's own frame, 0.13 s of 0.24
    // The cubic ease gives about 0.904 here, so from 390 towards a rest of 226 the panel is near
    // 241.8. The fade is linear.
    const double k = Easing::ease(Trans::CUBIC, Ease::OUT, 0.13 / 0.24);
    EXPECT_NEAR(f.y(), 390 + (rest - 390) * k, 1.0);
    EXPECT_NEAR(f.dim(), 0.13 / 0.24, 0.01);
    f.app.step(15);
    EXPECT_FLOAT_EQ(f.y(), rest);
    EXPECT_EQ(f.dim(), 1.0f);
    EXPECT_TRUE(f.sheet->handle->grabber());
    EXPECT_FALSE(f.sheet->panel->find_as<UI::Tape>("CardTape")->is_visible());
}

TEST(Sheets, TightIsTwelveShorterAndLowerWithTheSameScrollHeight) {
    SheetFixture f;
    f.open_settled();
    const Rect2 normal = f.sheet->panel->rect();
    const float scroll = f.sheet->scroll->size().y;
    f.sheet->close_now();
    f.fill();
    f.sheet->tight = true;
    f.open_settled();
    const Rect2 tight = f.sheet->panel->rect();
    // 152 high at y = 238 against 164 at 226, so the lower edge stays at 390.
    EXPECT_FLOAT_EQ(tight.size.y, normal.size.y - 12);
    EXPECT_FLOAT_EQ(tight.position.y, normal.position.y + 12);
    EXPECT_FLOAT_EQ(f.sheet->scroll->size().y, scroll);
}

TEST(Sheets, ClosingSlidesDownWithCubicInThenHidesAndEmitsOnce) {
    SheetFixture f;
    f.open_settled();
    const float rest = f.y();
    f.sheet->close();
    f.sheet->close(); // a second close changes nothing
    f.app.step(10);   // 0.1 s of 0.2
    // Cubic in at half time is 0.125: the panel has moved only 164 * 0.125 = 20.5 of its way.
    EXPECT_NEAR(f.y(), rest + (390 - rest) * Easing::ease(Trans::CUBIC, Ease::IN, 0.5), 1.0);
    EXPECT_NEAR(f.dim(), 0.5, 0.06);
    EXPECT_TRUE(f.sheet->is_open());
    EXPECT_EQ(f.closed, 0);
    f.app.step(12);
    EXPECT_FALSE(f.sheet->is_open());
    EXPECT_EQ(f.closed, 1);
    f.sheet->close();
    f.sheet->close_now();
    f.app.step(30);
    EXPECT_EQ(f.closed, 1) << "closing a hidden sheet emits nothing";
}

TEST(Sheets, CloseNowDuringTheClosingEmitsOnceAtOnce) {
    SheetFixture f;
    f.open_settled();
    f.sheet->close();
    f.app.step(5);
    f.sheet->close_now();
    EXPECT_FALSE(f.sheet->is_open());
    EXPECT_EQ(f.closed, 1);
    // Runs past the end of the slide that close_now cut short, where a leftover callback would
    // emit a second time.
    f.app.step(30);
    EXPECT_EQ(f.closed, 1);
}

// A swipe closes by distance or by speed, and the number of moves sets the speed. 69 in 23 moves
// is 3 px each and 70 in 35 is 2 px, so there the distance decides. 20 in 2 moves is 10 px each
// and closes although it is short.
TEST(Sheets, SwipesOfTheTitleRow) {
    struct Case {
        const char* what;
        float dy;
        int moves;
        bool closes;
    } cases[] = {
        {"69 px, slowly", 69, 23, false},
        {"70 px", 70, 35, true},
        {"a 20 px flick", 20, 2, true},
        {"upwards", -60, 10, false},
    };
    for (const Case& c : cases) {
        SheetFixture f;
        f.open_settled();
        const float rest = f.y();
        // Taken once before the press, because the finger's path must not depend on the panel it
        // drags.
        const Vec2 at = f.handle_at();
        // Press, move and hold before letting go (one frame each).
        f.app.send(InputEvent::touch(0, at, true));
        for (int i = 1; i <= c.moves; i++)
            f.app.send(InputEvent::drag(0, at + Vec2(0, c.dy * float(i) / float(c.moves)),
                                        Vec2(0, c.dy / float(c.moves))));
        if (c.dy > 0 && !c.closes) {
            EXPECT_FLOAT_EQ(f.y(), rest + c.dy) << "the panel follows";
        }
        if (c.dy < 0) {
            EXPECT_FLOAT_EQ(f.y(), rest) << "never above its rest";
        }
        f.app.send(InputEvent::touch(0, at + Vec2(0, c.dy), false));
        f.app.step(30);
        EXPECT_EQ(f.closed, c.closes ? 1 : 0) << c.what;
        if (!c.closes) {
            EXPECT_FLOAT_EQ(f.y(), rest) << c.what << ": springs back";
        }
    }
}

TEST(Sheets, TapsOutsideCloseExceptInCardMode) {
    SheetFixture f;
    f.open_settled();
    f.app.tap(Vec2(422, f.y() + 90)); // on the panel
    f.app.step(30);
    EXPECT_EQ(f.closed, 0);
    f.app.tap(Vec2(40, 40));
    f.app.step(30);
    EXPECT_EQ(f.closed, 1);

    f.fill();
    f.sheet->card = true;
    f.open_settled("Bravo");
    EXPECT_FALSE(f.sheet->handle->grabber());
    EXPECT_TRUE(f.sheet->panel->find_as<UI::Tape>("CardTape")->is_visible());
    EXPECT_EQ(f.sheet->title_label->font_size(), UI::T_XL);
    f.app.tap(Vec2(40, 40));
    // 120 px is beyond the 70 that close a bottom sheet, so it is the card mode that keeps this
    // one open.
    f.app.drag(f.handle_at(), f.handle_at() + Vec2(0, 120), 4);
    f.app.step(30);
    EXPECT_TRUE(f.sheet->is_open()) << "a card closes only from its buttons";
    EXPECT_EQ(f.closed, 1);
}

TEST(Sheets, CardPopsWithBackOutAndFadesOutOnClose) {
    SheetFixture f;
    f.sheet->card = true;
    f.sheet->open("Bravo");
    f.app.step(); // laid out: 0.9 and unseen
    // The height is 48 + 104 + 16 = 168, so y = (76 + 390 - 168) / 2 = 149; the 0.9 scale leaves
    // the position alone.
    EXPECT_EQ(f.sheet->panel->position(), Vec2(202, 149)) << "104 units of content";
    f.app.step(15);
    // Back out overshoots 1 before it settles, so only a lower bound is checked during the pop.
    EXPECT_GT(f.sheet->panel->scale().x, 0.9f);
    EXPECT_EQ(f.sheet->panel->modulate().a, 1.0f) << "the panel fades in over 0.144 s";
    f.app.step(15);
    EXPECT_EQ(f.sheet->panel->scale(), Vec2(1, 1));
    f.sheet->close();
    f.app.step(10);
    EXPECT_LT(f.sheet->panel->scale().x, 1.0f);
    EXPECT_NEAR(f.sheet->panel->modulate().a, 0.5f, 0.06f);
    f.app.step(12);
    EXPECT_EQ(f.closed, 1);
}

TEST(Sheets, FullModeFillsItsRectangleWithoutDimButStillClosesOnATapOutside) {
    SheetFixture f;
    f.sheet->full = true;
    f.sheet->full_rect = Rect2(300, 20, 500, 350);
    f.open_settled("Vestiaire");
    EXPECT_FALSE(f.sheet->dim->is_visible());
    EXPECT_EQ(f.sheet->panel->rect(), Rect2(300, 20, 500, 350));
    EXPECT_FLOAT_EQ(f.sheet->scroll->size().y, 350 - 48 - 12);
    f.app.tap(Vec2(100, 200));
    f.app.step(30);
    EXPECT_EQ(f.closed, 1);

    f.sheet->full_rect = Rect2(0, 0, 10, 390); // too narrow: a bottom sheet, still no dim
    f.open_settled();
    EXPECT_FALSE(f.sheet->dim->is_visible());
    EXPECT_EQ(f.sheet->panel->size().x, 560.0f);
}

// Each action comes 5 frames into the 20 of the closing. The 30 frames after it let the slide end,
// or a restarted opening show. A count of exactly one means the closing was neither cancelled nor
// run twice.
TEST(Sheets, NothingUndoesAClose) {
    struct Case {
        const char* what;
        std::function<void(SheetFixture&)> during;
    } cases[] = {
        {"a press on the title row",
         [](SheetFixture& f) { f.app.send(InputEvent::touch(0, f.handle_at(), true)); }},
        {"a relayout", [](SheetFixture& f) { f.sheet->relayout(); }},
    };
    for (const Case& c : cases) {
        SheetFixture f;
        f.open_settled();
        f.sheet->close();
        f.app.step(5);
        c.during(f);
        f.app.step(30);
        EXPECT_FALSE(f.sheet->is_open()) << c.what;
        EXPECT_EQ(f.closed, 1) << c.what;
    }
}

// open leaves its layout to the next frame, so a close in the same frame gets in first. The sheet
// must end hidden and still emit once, and 40 frames would be enough for a late opening to show.
TEST(Sheets, AnOpenStillWaitingForItsFrameDoesNothingAfterACloseInThatFrame) {
    struct Case {
        const char* what;
        bool now;
    } cases[] = {{"close", false}, {"close_now", true}};
    for (const Case& c : cases) {
        SheetFixture f;
        f.sheet->open("Aide");
        c.now ? f.sheet->close_now() : f.sheet->close();
        f.app.step(40);
        EXPECT_FALSE(f.sheet->is_open()) << c.what;
        EXPECT_EQ(f.closed, 1) << c.what;
    }
}

// The press takes over from the opening, so the dim jumps to full instead of staying partly faded.
// A release without movement is no swipe, and the panel goes to its rest.
TEST(Sheets, APressWhileOpeningShowsTheDimFully) {
    SheetFixture f;
    f.sheet->open("Réglages");
    f.app.step(5);
    EXPECT_LT(f.dim(), 1.0f);
    f.app.send(InputEvent::touch(0, f.handle_at(), true));
    EXPECT_EQ(f.dim(), 1.0f);
    f.app.send(InputEvent::touch(0, f.handle_at(), false));
    f.app.step(30);
    EXPECT_FLOAT_EQ(f.y(), f.sheet->rest_y()) << "springs to its rest";
    EXPECT_EQ(f.closed, 0);
}

TEST(Sheets, AnOpenOnASheetThatLeftTheTreeDoesNothingMore) {
    SheetFixture f;
    f.sheet->open("Aide");
    // taken owns the sheet from here on and keeps f.sheet valid for the checks below.
    std::unique_ptr<Node> taken = f.app.root()->remove_child(f.sheet);
    f.app.step(5);
    EXPECT_EQ(f.sheet->panel->modulate().a, 0.0f) << "never laid out or animated";
    EXPECT_EQ(f.closed, 0);
}

TEST(Sheets, CornerControlsAndClearBody) {
    SheetFixture f;
    auto corner = std::make_unique<Control>("Corner");
    // set_corner takes the ownership, so a weak reference is what can tell later whether the
    // control was freed.
    Weak<Node> held = corner->weak();
    f.sheet->set_corner(std::move(corner));
    f.open_settled();
    const Rect2 row = f.sheet->handle->global_rect();
    const Rect2 c = static_cast<Control*>(held.get())->global_rect();
    // 16 from the right end and 4 from the top: 4 + 44 fills the row's height of 48.
    EXPECT_FLOAT_EQ(row.end().x - c.end().x, 16);
    EXPECT_FLOAT_EQ(c.position.y - row.position.y, 4);
    EXPECT_EQ(c.size, Vec2(44, 44));
    f.sheet->clear_body();
    EXPECT_EQ(f.sheet->body->get_child_count(), 0);
    f.app.step(2);
    EXPECT_FALSE(held) << "the corner is freed";
}
