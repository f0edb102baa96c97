// Layout of the containers: box shares with expand and stretch ratios, the
// re-share when a child's share is below its least size, cross-axis size flags,
// margins, grids, centring, and least sizes that propagate through nested boxes.
#include <gtest/gtest.h>

#include "platform/gui/box_container.h"
#include "platform/gui/center_container.h"
#include "platform/gui/grid_container.h"
#include "platform/gui/margin_container.h"
#include "platform/gui/panel_container.h"
#include "platform/testing/test_app.h"

namespace {

// One child of a box case. The defaults make {50} a child of fixed width 50 and {50, X} one that
// also expands, with ratio 1.
struct Kid {
    float min = 0;
    int flags = Control::FILL;
    float ratio = 1.0f;
};

struct BoxCase {
    const char* what;
    float width;
    BoxContainer::Alignment align;
    std::vector<Kid> kids;
    std::vector<std::pair<float, float>> expect; // x, width of each child
};

std::unique_ptr<Control> block(Vec2 min, int h = Control::FILL, int v = Control::FILL,
                               float ratio = 1.0f) {
    auto c = std::make_unique<Control>();
    c->set_custom_minimum_size(min);
    c->set_h_size_flags(h);
    c->set_v_size_flags(v);
    c->set_stretch_ratio(ratio);
    return c;
}

class LayoutTest : public ::testing::Test {
  protected:
    // Puts a control directly under the root, where no container places it, and gives it the rect
    // r. The tree owns the control, so the returned pointer is valid until the control is freed.
    template <typename T>
    T* top(std::unique_ptr<T> c, Rect2 r) {
        T* raw = app.root()->add(std::move(c));
        raw->set_rect(r);
        return raw;
    }
    TestApp app;
};

} // namespace

// The sums use the default gap of 4. Centre: 200 - (50 + 4 + 30) = 116 free, so 58 in front. Least
// size: 208 - 8 = 200 gives 66.7 each, too little for the child of 100, so it gets its 100 and the
// others share the rest, 50 each. An expanding child leaves no free space to align, so END changes
// nothing there.
TEST_F(LayoutTest, BoxSharesFreeSpaceByStretchRatio) {
    using A = BoxContainer::Alignment;
    const int X = Control::EXPAND_FILL;
    const BoxCase cases[] = {
        {"packed at the start", 200, A::BEGIN, {{50}, {30}}, {{0, 50}, {54, 30}}},
        {"packed in the centre", 200, A::CENTER, {{50}, {30}}, {{58, 50}, {112, 30}}},
        {"packed at the end", 200, A::END, {{50}, {30}}, {{116, 50}, {170, 30}}},
        {"one expanding child takes the free space",
         200,
         A::END,
         {{50, X}, {30}},
         {{0, 166}, {170, 30}}},
        {"ratios 1 and 3", 204, A::BEGIN, {{0, X, 1}, {0, X, 3}}, {{0, 50}, {54, 150}}},
        {"a share below the least size is redone without it",
         208,
         A::BEGIN,
         {{100, X}, {0, X}, {0, X}},
         {{0, 100}, {104, 50}, {158, 50}}},
        {"a ratio of 0 does not expand",
         200,
         A::BEGIN,
         {{20, X, 0}, {20, X}},
         {{0, 20}, {24, 176}}},
        {"too narrow: every child keeps its least size",
         50,
         A::BEGIN,
         {{40, X}, {40}},
         {{0, 40}, {44, 40}}},
    };
    for (const BoxCase& c : cases) {
        auto box = std::make_unique<BoxContainer>(false);
        box->set_alignment(c.align);
        std::vector<Control*> kids;
        for (const Kid& k : c.kids)
            kids.push_back(box->add(block(Vec2(k.min, 10), k.flags, Control::FILL, k.ratio)));
        BoxContainer* b = top(std::move(box), Rect2(0, 0, c.width, 40));
        app.step();
        for (size_t i = 0; i < kids.size(); i++) {
            EXPECT_EQ(kids[i]->position().x, c.expect[i].first) << c.what << ", child " << i;
            EXPECT_EQ(kids[i]->size().x, c.expect[i].second) << c.what << ", child " << i;
            EXPECT_EQ(kids[i]->size().y, 40) << c.what << ": the cross axis fills";
        }
        // The box is gone only after the step that follows, so the next case starts without it.
        // The pointers in kids are dead from then on.
        b->queue_free();
        app.step();
    }
}

// A row 100 high with children 20 high leaves 80 over: SHRINK_CENTER puts half of it above, y 40,
// SHRINK_END all of it, y 80. FILL ignores the 20 and takes the whole height.
TEST_F(LayoutTest, ShrinkFlagsPlaceChildrenOnTheCrossAxis) {
    struct Case {
        int flags;
        float y, h;
    } cases[] = {
        {Control::FILL, 0, 100},
        {Control::SHRINK_BEGIN, 0, 20},
        {Control::SHRINK_CENTER, 40, 20},
        {Control::SHRINK_END, 80, 20},
    };
    auto box = std::make_unique<BoxContainer>(false);
    std::vector<Control*> kids;
    for (const Case& c : cases)
        kids.push_back(box->add(block(Vec2(10, 20), Control::FILL, c.flags)));
    top(std::move(box), Rect2(0, 0, 300, 100));
    app.step();
    for (size_t i = 0; i < kids.size(); i++) {
        EXPECT_EQ(kids[i]->position().y, cases[i].y) << "flags " << cases[i].flags;
        EXPECT_EQ(kids[i]->size().y, cases[i].h) << "flags " << cases[i].flags;
    }
}

// The expanding child gets 200 - 30 - 10 = 160 of height; SHRINK_END keeps its width at 10, pushed
// to x 100 - 10 = 90. Both rects are relative to the box, so its offset of (5, 5) does not show.
TEST_F(LayoutTest, VerticalBoxSharesHeight) {
    auto box = std::make_unique<BoxContainer>(true);
    box->set_separation(10);
    Control* a = box->add(block(Vec2(10, 30)));
    Control* b = box->add(block(Vec2(10, 10), Control::SHRINK_END, Control::EXPAND_FILL));
    top(std::move(box), Rect2(5, 5, 100, 200));
    app.step();
    EXPECT_EQ(a->rect(), Rect2(0, 0, 100, 30));
    EXPECT_EQ(b->rect(), Rect2(90, 40, 10, 160));
}

TEST_F(LayoutTest, MarginPanelCentreAndGrid) {
    auto margin = std::make_unique<MarginContainer>();
    margin->set_margin(Control::SIDE_LEFT, 10);
    margin->set_margin(Control::SIDE_TOP, 20);
    margin->set_margin(Control::SIDE_RIGHT, 30);
    margin->set_margin(Control::SIDE_BOTTOM, 40);
    Control* in_margin = margin->add(block(Vec2(15, 5)));
    MarginContainer* m = top(std::move(margin), Rect2(0, 0, 200, 100));

    auto panel = std::make_unique<PanelContainer>();
    StyleBox st;
    st.content_margin = {16, 14, 16, 14};
    panel->set_style(st);
    Control* in_panel = panel->add(block(Vec2(50, 20), Control::SHRINK_CENTER));
    // The rect is smaller than the panel's least size, 50 + 2 x 16 = 82 by 20 + 2 x 14 = 48, and
    // has to grow to it.
    PanelContainer* p = top(std::move(panel), Rect2(0, 0, 10, 10));

    auto centre = std::make_unique<CenterContainer>();
    Control* centred = centre->add(block(Vec2(50, 30)));
    // The odd width gives (201 - 50) / 2 = 75.5; the child is expected on the whole unit 75.
    top(std::move(centre), Rect2(0, 0, 201, 100));

    // A column is as wide as its widest child and a row as high as its highest: columns 40 and 50
    // with a gap of 4 give 94, rows 20 and 15 with a gap of 6 give 41.
    auto grid = std::make_unique<GridContainer>(2);
    grid->set_separations(4, 6);
    Control* g0 = grid->add(block(Vec2(30, 10)));
    Control* g1 = grid->add(block(Vec2(50, 20)));
    Control* g2 = grid->add(block(Vec2(40, 15), Control::SHRINK_BEGIN, Control::SHRINK_BEGIN));
    GridContainer* g = top(std::move(grid), Rect2(0, 0, 0, 0));
    app.step();

    EXPECT_EQ(m->get_combined_minimum_size(), Vec2(55, 65));
    EXPECT_EQ(in_margin->rect(), Rect2(10, 20, 160, 40));
    EXPECT_EQ(p->size(), Vec2(82, 48)) << "a panel is never smaller than child plus margins";
    EXPECT_EQ(in_panel->rect(), Rect2(16, 14, 50, 20));
    EXPECT_EQ(centred->rect(), Rect2(75, 35, 50, 30));
    EXPECT_EQ(g->size(), Vec2(94, 41));
    EXPECT_EQ(g0->rect(), Rect2(0, 0, 40, 20));
    EXPECT_EQ(g1->rect(), Rect2(44, 0, 50, 20));
    EXPECT_EQ(g2->rect(), Rect2(0, 26, 40, 15));
}

// The middle column does not expand and keeps its 10, so the outer two split 110 - 10 = 100 into
// 50 each.
TEST_F(LayoutTest, GridExpandingColumnsShareTheFreeWidth) {
    auto grid = std::make_unique<GridContainer>(3);
    grid->set_separations(0, 0);
    Control* a = grid->add(block(Vec2(10, 10), Control::EXPAND_FILL));
    Control* b = grid->add(block(Vec2(10, 10)));
    Control* c = grid->add(block(Vec2(10, 10), Control::EXPAND_FILL));
    top(std::move(grid), Rect2(0, 0, 110, 10));
    app.step();
    EXPECT_EQ(a->rect(), Rect2(0, 0, 50, 10));
    EXPECT_EQ(b->rect(), Rect2(50, 0, 10, 10));
    EXPECT_EQ(c->rect(), Rect2(60, 0, 50, 10));
}

// The row needs 40 + 4 + 60 = 104 by 25, the outer box 104 by 25 + 4 + 30 = 59. Later a change to
// a leaf two levels down moves both sizes: 40 + 4 + 80 = 124 and 40 + 4 + 30 = 74.
TEST_F(LayoutTest, NestedLeastSizesPropagate) {
    auto outer = std::make_unique<BoxContainer>(true);
    auto row = std::make_unique<BoxContainer>(false);
    Control* left = row->add(block(Vec2(40, 10)));
    Control* right = row->add(block(Vec2(60, 25)));
    BoxContainer* r = outer->add(std::move(row));
    outer->add(block(Vec2(30, 30)));
    BoxContainer* o = top(std::move(outer), Rect2(0, 0, 0, 0));
    // The counter is shared with the lambda, since the tree is a fixture member and outlives this
    // function's locals.
    auto changes = std::make_shared<int>(0);
    o->minimum_size_changed.connect([changes] { ++*changes; });
    app.step();
    EXPECT_EQ(o->get_combined_minimum_size(), Vec2(104, 59));
    EXPECT_EQ(o->size(), Vec2(104, 59)) << "a box at the top grows to its least size";

    right->set_custom_minimum_size(Vec2(80, 40));
    app.step();
    EXPECT_GT(*changes, 0) << "the outer box hears its least size change";
    EXPECT_EQ(o->size(), Vec2(124, 74));
    EXPECT_EQ(r->rect(), Rect2(0, 0, 124, 40));
    EXPECT_EQ(left->rect(), Rect2(0, 0, 40, 40));

    // Hidden, right drops out along with its gap: the row's least width is 40, not 44.
    right->hide();
    app.step();
    EXPECT_EQ(r->get_combined_minimum_size(), Vec2(40, 10)) << "a hidden child takes no room";
}

TEST_F(LayoutTest, AnchorsFollowTheParent) {
    auto frame = std::make_unique<Control>();
    auto fill = std::make_unique<Control>();
    fill->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT, 8);
    auto centred = std::make_unique<Control>();
    centred->set_custom_minimum_size(Vec2(20, 10));
    centred->set_anchors_and_offsets_preset(Control::LayoutPreset::CENTER);
    Control* f = frame->add(std::move(fill));
    Control* c = frame->add(std::move(centred));
    Control* fr = top(std::move(frame), Rect2(0, 0, 100, 50));
    app.step();
    EXPECT_EQ(f->rect(), Rect2(8, 8, 84, 34));
    EXPECT_EQ(c->rect(), Rect2(40, 20, 20, 10));
    auto resized = std::make_shared<int>(0);
    f->resized.connect([resized] { ++*resized; });
    // No step follows: anchored children are placed as soon as the parent's size is set, and the
    // change of size is signalled once. Centred: (200 - 20) / 2 = 90 and (100 - 10) / 2 = 45.
    fr->set_size(Vec2(200, 100));
    EXPECT_EQ(f->rect(), Rect2(8, 8, 184, 84));
    EXPECT_EQ(c->rect(), Rect2(90, 45, 20, 10));
    EXPECT_EQ(*resized, 1);
    c->set_custom_minimum_size(Vec2(40, 30));
    EXPECT_EQ(c->rect(), Rect2(80, 35, 40, 30)) << "a centred control grows both ways";
    auto bottom = std::make_unique<Control>();
    bottom->set_anchors_and_offsets_preset(Control::LayoutPreset::BOTTOM_WIDE);
    Control* bar = fr->add(std::move(bottom));
    // The bar's lower edge stays on the parent's at 100, so a height of 24 puts its top at 76.
    bar->set_custom_minimum_size(Vec2(0, 24));
    EXPECT_EQ(bar->rect(), Rect2(0, 76, 200, 24)) << "a bottom bar grows upwards";

    auto screen = std::make_unique<Control>();
    screen->set_anchors_preset(Control::LayoutPreset::FULL_RECT);
    Control* s = app.root()->add(std::move(screen));
    app.step();
    EXPECT_EQ(s->size(), Vec2(844, 390)) << "a control at the top anchors to the viewport";
    app.display().set_window_size(Vec2(1000, 390));
    app.step();
    EXPECT_EQ(s->size().x, 1000);
}

// With no gap a child starts where the one before it ends: b goes from 50, after a, to 0, and a
// then starts at b's width of 30.
TEST_F(LayoutTest, MovingAChildReLaysTheContainer) {
    auto row = std::make_unique<BoxContainer>(false);
    row->set_separation(0);
    Control* a = row->add(block(Vec2(50, 10)));
    Control* b = row->add(block(Vec2(30, 10)));
    BoxContainer* r = top(std::move(row), Rect2(0, 0, 200, 10));
    app.step();
    ASSERT_EQ(b->position().x, 50);
    r->move_child(b, 0);
    app.step();
    EXPECT_EQ(b->position().x, 0) << "the moved child is placed at its new index";
    EXPECT_EQ(a->position().x, 30);
    r->move_child(b, 0);
    app.step();
    EXPECT_EQ(b->position().x, 0) << "a move to the same place changes nothing";
}
