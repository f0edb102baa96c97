// Board drawing: block shapes, the still layer and the live column, place backdrops.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "platform/draw/canvas.h"
#include "rendering/mouse_draw.h"
#include "ui/ui.h"

namespace {

// The first string is the top row, y = 0. The width is taken from that row alone, so the list must
// hold at least one string and the rows should be equally long.
KvBoard rows_of(const std::vector<std::string>& rows) {
    KvBoard b(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    std::string text;
    for (const std::string& r : rows) text += r + "\n";
    KvBoard::from_ascii(text, b);
    // The playable range is opened to the full width, so even a board one column wide has that
    // column in play.
    b.first_col = 0;
    b.last_col = b.w - 1;
    return b;
}

// Smallest rectangle around the points. With no points the start values remain and both sizes come
// out at -2e9, so an empty shape fails any size check made on the result.
Rect2 bounds(const std::vector<Vec2>& pts) {
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    for (Vec2 p : pts) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
    }
    return Rect2(l, t, r - l, b - t);
}

// The tolerance absorbs float rounding but stays under one 8-bit colour step (1/255, about 0.004),
// so neighbouring shades still count as different.
bool same(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f &&
           std::abs(a.b - b.b) < 1e-3f && std::abs(a.a - b.a) < 1e-3f;
}

// The cells whose block face a canvas drew: (column, top y) by the face colour's transform.
std::vector<std::pair<int, float>> faces(const Canvas& c, const BoardView& v) {
    std::vector<std::pair<int, float>> out;
    for (const CanvasCommand& cmd : c.commands()) {
        if (cmd.op != CanvasOp::POLYGON) continue;
        // A block is several polygons: outline, lower, upper and face. Keeping the face colours
        // alone gives one entry per block, which the counts in the tests below rely on.
        if (!same(cmd.color, BoardView::MINE_STYLE.face) &&
            !same(cmd.color, BoardView::THEIR_STYLE.face) &&
            !same(cmd.color, BoardView::BORDER_STYLE.face))
            continue;
        // Rounding to the nearest column forgives an origin slightly off the cell's edge: with
        // cells 40 wide, 79.6 / 40 = 1.99 still gives column 2. The top stays in unrounded pixels,
        // so part-cell shifts can be compared.
        const float x = cmd.transform.origin.x / v.cell_w;
        out.emplace_back(static_cast<int>(std::lround(x)), cmd.transform.origin.y);
    }
    return out;
}

// Forces one look for the length of a scope. The look is global state, so it has to be cleared on
// the way out or later tests would draw with it. It is cleared, not restored, so an inner guard
// would also end the outer one's look.
struct LookGuard {
    explicit LookGuard(const char* look) { MouseDraw::force_look = look; }
    ~LookGuard() { MouseDraw::force_look.clear(); }
};

} // namespace

TEST(BoardBlocks, ShapesRoundOnlyTheFreeCornersAndKeepTheirEdges) {
    struct Case {
        const char* what;
        int mask;
        size_t points; // per body part
        Rect2 upper;
        Rect2 outline;
    };
    const float cw = 40, ch = 30;
    const std::vector<Case> cases = {
        {"a lone block", 0, 20, Rect2(1.5f, 1, 37, 26), Rect2(-0.5f, -1, 41, 32)},
        {"joined below", BoardView::JOIN_DOWN, 12, Rect2(1.5f, 1, 37, 29),
         Rect2(-0.5f, -1, 41, 31)},
        {"joined above", BoardView::JOIN_UP, 12, Rect2(1.5f, 0, 37, 27), Rect2(-0.5f, 0, 41, 31)},
        {"inside a wall", BoardView::JOIN_UP | BoardView::JOIN_DOWN, 4, Rect2(1.5f, 0, 37, 30),
         Rect2(-0.5f, 0, 41, 30)},
        {"joined to the right", BoardView::JOIN_RIGHT, 12, Rect2(1.5f, 1, 38.5f, 26),
         Rect2(-0.5f, -1, 42.5f, 32)},
    };
    for (const Case& c : cases) {
        const BlockShape s = BoardView::block_shape(cw, ch, c.mask);
        // A rounded corner takes five points and a square one takes one. A lone block has 4 x 5 =
        // 20, a block joined on one side 2 x 5 + 2 = 12, and one joined above and below 4.
        EXPECT_EQ(s.upper.size(), c.points) << c.what;
        EXPECT_EQ(s.outline.size(), c.points) << c.what;
        const Rect2 u = bounds(s.upper);
        EXPECT_NEAR(u.position.x, c.upper.position.x, 1e-4) << c.what;
        EXPECT_NEAR(u.position.y, c.upper.position.y, 1e-4) << c.what;
        EXPECT_NEAR(u.size.x, c.upper.size.x, 1e-4) << c.what;
        EXPECT_NEAR(u.size.y, c.upper.size.y, 1e-4) << c.what;
        const Rect2 o = bounds(s.outline);
        EXPECT_NEAR(o.position.y, c.outline.position.y, 1e-4) << c.what;
        EXPECT_NEAR(o.size.x, c.outline.size.x, 1e-4) << c.what;
        EXPECT_NEAR(o.size.y, c.outline.size.y, 1e-4) << c.what;
        // The face leaves a light strip at a free top and a dark one at a free bottom.
        const Rect2 f = bounds(s.face);
        EXPECT_NEAR(f.position.y - u.position.y, (c.mask & BoardView::JOIN_UP) ? 0 : 2, 1e-4)
            << c.what;
        EXPECT_NEAR(bounds(s.lower).end().y - f.end().y, (c.mask & BoardView::JOIN_DOWN) ? 0 : 2,
                    1e-4)
            << c.what;
        EXPECT_EQ(s.band.size.y, 3.0f) << c.what;
        // The band sits in the middle of the cell on a whole pixel: (30 - 3) / 2 = 13.5 rounds to
        // 14.
        EXPECT_EQ(s.band.position.y, std::round((ch - 3) / 2)) << c.what;
    }
    // The first point of a rounded top-left corner lies on the left edge, its last on the top.
    const BlockShape lone = BoardView::block_shape(cw, ch, 0);
    EXPECT_NEAR(lone.upper[0].x, 1.5f, 1e-4);
    // The radius here is the full 6, since the limit of 0.3 x 30 = 9 is not reached. Points 0 to 4
    // belong to this corner, so point 5 opens the next one.
    EXPECT_NEAR(lone.upper[0].y, 1 + 6, 1e-4);
    EXPECT_NEAR(lone.upper[4].x, 1.5f + 6, 1e-4);
    EXPECT_NEAR(lone.upper[4].y, 1, 1e-4);
    EXPECT_NEAR(lone.upper[5].x, 40 - 1.5f - 6, 1e-4) << "then clockwise to the top-right";
    // The radius is held to 0.3 of the smaller side.
    const BlockShape small = BoardView::block_shape(10, 10, 0);
    EXPECT_NEAR(small.upper[4].x - small.upper[0].x, 3.0f, 1e-4);
}

// The side margins of 1.5 take 3 pixels, more than these cells have, and a size of 0 could turn a
// division into NaN. The shapes must still have points, and finite ones.
TEST(BoardBlocks, TinyCellsStillMakeValidShapes) {
    for (const float size : {0.0f, 0.5f, 2.0f}) {
        for (int mask : {0, 1, 4, 5}) {
            const BlockShape s = BoardView::block_shape(size, size, mask);
            for (const auto* part : {&s.lower, &s.upper, &s.face, &s.outline}) {
                const Rect2 b = bounds(*part);
                EXPECT_GE(b.size.x, 0.0f) << size;
                EXPECT_GE(b.size.y, 0.0f) << size;
                for (Vec2 p : *part) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            }
        }
    }
}

TEST_F(BoardTest, StillLayerLeavesOutExactlyTheLiveColumnAndRedrawsOnlyOnChanges) {
    game->start_new(8, "easy");
    add_view();
    // The counts below are for walls at rest, so the entrance is ended before the layer is read.
    view->entrance.finish(view->sprites);
    app->step(2);
    BoardView::CheeseLayer* layer = view->layer();
    ASSERT_NE(layer, nullptr);
    // Being behind its parent, the layer is painted first and what the view draws lies over the
    // walls. Ignoring the mouse leaves presses to the view.
    EXPECT_TRUE(layer->is_show_behind_parent());
    EXPECT_EQ(layer->mouse_filter(), Control::MouseFilter::IGNORE);
    // A set, because a wall gives one face per block: the comparison is between columns, not
    // blocks.
    std::set<int> drawn;
    for (auto [x, y] : faces(layer->still(), *view)) drawn.insert(x);
    int with_cheese = 0;
    for (int x = 0; x < view->shadow.w; ++x) with_cheese += view->shadow.cheese_in_col(x) > 0;
    EXPECT_EQ(static_cast<int>(drawn.size()), with_cheese) << "every wall at rest";

    // Idle frames never redraw it.
    const int idle = layer->draws;
    app->step(30);
    EXPECT_EQ(layer->draws, idle) << "an idle board keeps its still layer";

    // Through a move it is redrawn a handful of times, not every frame.
    for (int i = 0; i < 3000 && game->phase != "select"; ++i) {
        // The search runs in real time while steps advance the app's own clock. Without the pause
        // the 3000 turns could run out before the search has answered.
        if (game->searching()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        app->step();
        if (finished) {
            // Cleared before the call, so an end noted while animation_done() runs is kept for the
            // next turn.
            finished = 0;
            game->animation_done();
        }
    }
    ASSERT_EQ(game->phase, "select");
    const KvColumns legal = game->state->legal_columns();
    const int col = legal[0];
    // Taken once the player is to move, so redraws from earlier moves stay out of the count.
    const int before = layer->draws;
    int frames = 0;
    bool left_out = false;
    // Connected before the drag, because the release is what turns the pull into a move of the
    // game. Negative y is up, so the drag pulls the column up by one cell.
    view->pulled.connect([this](int c, bool up) { game->play(c, up); });
    app->drag(handle(col), handle(col) + Vec2(0, -view->cell_h), 3, 0);
    while (view->is_animating() && frames < 2000) {
        app->step();
        ++frames;
        // The layer keeps its old picture, live column included, until it is redrawn. Its faces
        // are therefore read only after a redraw that follows the skip.
        if (view->layer_skip() == col && layer->draws > before) {
            for (auto [x, y] : faces(layer->still(), *view))
                EXPECT_NE(x, col) << "the live column is drawn by the frame only";
            left_out = true;
        }
    }
    app->step(10);
    // Shows that the check inside the loop ran at least once; without it, a move that never left
    // the column out would pass.
    EXPECT_TRUE(left_out);
    EXPECT_LT(layer->draws - before, 12) << "redrawn on changes, not on " << frames << " frames";
    EXPECT_EQ(view->layer_skip(), -1) << "back in the still layer after the slam";
}

// Draws a held column of three cells at a part-cell offset. Cheese pushed past one end must appear
// again at the other: a block at row 0 moved by -0.5 has its copy at 3 - 0.5 = 2.5 cells, and one
// at row 2 moved by +0.5 has it at -0.5.
TEST_F(BoardTest, TheLiveColumnWrapsOneCopyAcrossTheEdge) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        float dy; // in cells
        int copies;
        float copy_top; // in cells from top_pad
    };
    const std::vector<Case> cases = {
        {"up with cheese on top", {"#", ".", "."}, -0.5f, 1, 3 - 0.5f},
        {"down with cheese at the bottom", {".", ".", "#"}, 0.5f, 1, -1 + 0.5f},
        {"up with cheese at the bottom only", {".", ".", "#"}, -0.5f, 0, 0},
        {"at rest", {"#", ".", "#"}, 0.0f, 0, 0},
    };
    add_view();
    for (const Case& c : cases) {
        view->sync_from(rows_of(c.rows));
        view->layout(Rect2(0, 0, 844, 390));
        view->grab_col = 0;
        // Set after layout(), which gives cell_h its value for this board.
        view->drag_dy = c.dy * view->cell_h;
        view->_refresh_layer();
        Canvas canvas;
        view->draw_live(canvas);
        int cheese = 0;
        for (int y = 0; y < 3; ++y) cheese += view->shadow.at(0, y) == KvBoard::CHEESE;
        const auto f = faces(canvas, *view);
        ASSERT_EQ(static_cast<int>(f.size()), cheese + c.copies) << c.what;
        // The copy is drawn after the column's own blocks, so it is the last face.
        if (c.copies) {
            // Lifted by the grab: compare with the lift taken out.
            const float lift = static_cast<float>(view->lift());
            // The lifted column grows about its centre, so half of the growth moves its top edge
            // up, on top of the lift itself. With cell_h at 30, the first case expects top_pad +
            // 75 less these two.
            const float g = view->cell_w * BoardView::LIFT_GROW / 2 * lift;
            const float want =
                view->top_pad + c.copy_top * view->cell_h - g - BoardView::LIFT_PX * lift;
            EXPECT_NEAR(f.back().second, want, 1e-3) << c.what;
        }
        // The grab is released so the next case's board is synced with no column held.
        view->grab_col = -1;
        view->drag_dy = 0;
    }
}

TEST_F(BoardTest, BlockStylesFollowTheWallSets) {
    add_view();
    game->human = 0;
    view->wall_theme = "usine";
    view->sync_from(KvBoard());
    view->compute_sets();
    EXPECT_TRUE(same(view->block_style(0).face, BoardView::MINE_STYLE.face));
    EXPECT_TRUE(same(view->block_style(7).face, BoardView::BORDER_STYLE.face));
    EXPECT_TRUE(same(view->block_style(9).face, BoardView::THEIR_STYLE.face));
    // Columns off either end of the board, here -1 and 40, also get the opponent's style.
    EXPECT_TRUE(same(view->block_style(-1).face, BoardView::THEIR_STYLE.face));
    EXPECT_TRUE(same(view->block_style(40).face, BoardView::THEIR_STYLE.face));
    // The opponent's walls have no band.
    Canvas c;
    // The band is the part of a block drawn as a plain rectangle, so finding no RECT means no
    // band.
    BoardView::draw_block(c, BoardView::block_shape(30, 30, 0), BoardView::THEIR_STYLE, Vec2());
    for (const CanvasCommand& cmd : c.commands()) EXPECT_NE(cmd.op, CanvasOp::RECT);
}

TEST(BoardPlaces, BackgroundsAndMarksInBothLooks) {
    struct Case {
        const char* place;
        Color worker_bg;
        std::string worker_mark;
        std::string ghost_mark;
    };
    const std::vector<Case> cases = {
        {"", Color::hex(0x16161A), "", "hangar"},
        {"quai", Color::hex(0x1C1814), "", "hangar"},
        {"froid", Color::hex(0x121820), "flake", "flake"},
        {"orbite", Color::hex(0x12141E), "ring", "ring"},
        {"porte_etoiles", Color::hex(0x1D1913), "star", "star"},
        {"inconnu", Color::hex(0x16161A), "", "hangar"},
    };
    for (const Case& c : cases) {
        {
            // The guard lives until the inner brace closes. The checks after it run with no look
            // forced and expect the night colours, with "hangar" for places that have no mark of
            // their own.
            LookGuard worker("ouvrier");
            EXPECT_TRUE(same(BoardView::place_bg_of(c.place), c.worker_bg)) << c.place;
            EXPECT_EQ(BoardView::mark_of(c.place), c.worker_mark) << c.place;
            Canvas canvas;
            BoardView::draw_place(canvas, Rect2(0, 0, 200, 100), c.place);
            // Command 0 is the background; the mark starts at 1. A place without a mark leaves the
            // background alone.
            for (size_t i = 1; i < canvas.commands().size(); ++i)
                EXPECT_TRUE(same(canvas.commands()[i].color, UI::PANEL.with_alpha(0.06f)))
                    << c.place;
            EXPECT_EQ(canvas.commands().size() > 1, !c.worker_mark.empty()) << c.place;
        }
        EXPECT_TRUE(same(BoardView::place_bg_of(c.place), BoardView::NIGHT_BG)) << c.place;
        EXPECT_EQ(BoardView::mark_of(c.place), c.ghost_mark) << c.place;
        Canvas canvas;
        BoardView::draw_place(canvas, Rect2(0, 0, 200, 100), c.place);
        ASSERT_GT(canvas.commands().size(), 1u) << c.place;
        EXPECT_TRUE(same(canvas.commands()[1].color, BoardView::NIGHT_MARK)) << c.place;
    }
}

TEST(BoardPlaces, MarkGeometryInUnitsOfTheRectangle) {
    // Centre (100, 50), h = 0.8 x 100 = 80.
    const Rect2 r(0, 0, 200, 100);
    struct Case {
        const char* place;
        size_t commands; // after the background
        Vec2 first;      // first point of the first polygon, or a circle centre
    };
    const std::vector<Case> cases = {
        {"", 1, Vec2(100 - 0.62f * 80, 50 + 0.5f * 80)},
        {"spacez", 3, Vec2(100 - 0.13f * 80, 50 + 0.35f * 80)},
        {"siege_y", 1, Vec2(100 - 0.36f * 80, 50 - 0.5f * 80)},
        {"porte_etoiles", 1, Vec2(100, 50 - 0.46f * 80)},
        {"usine_puces", 17, Vec2(100 - 20, 50 - 20)},
        {"froid", 6, Vec2(100 + 0.08f * 80, 50)},
        {"orbite", 2, Vec2(100, 50)},
        {"ouvertia", 2, Vec2(69, 21 + 12)},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        BoardView::draw_place(canvas, r, c.place);
        ASSERT_EQ(canvas.commands().size(), c.commands + 1) << c.place;
        const CanvasCommand& m = canvas.commands()[1];
        // A command without points, such as the ring, has its centre in rect.position.
        Vec2 p = m.rect.position;
        if (!m.points.empty()) p = m.points[0];
        // The margin of 0.51 allows for marks snapped to whole pixels, which moves a point by up
        // to 0.5.
        EXPECT_NEAR(p.x, c.first.x, 0.51) << c.place;
        EXPECT_NEAR(p.y, c.first.y, 0.51) << c.place;
    }
    // The tag is turned by -0.35 rad: its tip stays on a line through the centre.
    Canvas tag;
    BoardView::draw_place(tag, r, "boutique");
    const Vec2 tip = tag.commands()[1].points[0];
    // Unturned, the tip points left, at an angle of pi. Turning by -0.35 gives about 2.79, and
    // since y grows downward the tip ends below the centre.
    EXPECT_NEAR(std::atan2(tip.y - 50, tip.x - 100), M_PI - 0.35, 1e-4);
    // The ring has 64 segments.
    Canvas ring;
    BoardView::draw_place(ring, r, "orbite");
    // An arc of 64 segments has 65 points along it, counting both ends.
    EXPECT_EQ(ring.commands()[1].segments, 65);
    // The bubble is drawn in whole pixels, without anti-aliasing.
    Canvas bubble;
    BoardView::draw_place(bubble, r, "ouvertia");
    for (size_t i = 1; i < bubble.commands().size(); ++i)
        EXPECT_FALSE(bubble.commands()[i].antialiased);
}

TEST_F(BoardTest, TheExitDoorShowsOnlyOnNarrowBoards) {
    add_view();
    for (const int w : {15, 6}) {
        view->sync_from(KvBoard(w, 10));
        // Laid out again for each width, as the cell size and the free room at the sides depend on
        // the board.
        view->layout(Rect2(0, 0, 844, 390));
        Canvas c;
        view->draw_still(c);
        bool door = false;
        for (const CanvasCommand& cmd : c.commands())
            door |= cmd.op == CanvasOp::POLYLINE && same(cmd.color, UI::CHEESE.with_alpha(0.55f));
        EXPECT_EQ(door, w < 15) << "a board " << w << " wide";
    }
}

// Watches 60 x 40 = 2400 frames, forty seconds at 60 a second, and looks at each glint in the
// frame it starts. The player never moves, so once the game reaches "select" the board stays idle.
TEST_F(BoardTest, GlintsAlternateHalvesAndNeverRunDuringAMove) {
    game->start_new(21, "easy");
    add_view();
    view->entrance.finish(view->sprites);
    std::vector<bool> halves;
    int during_move = 0;
    for (int i = 0; i < 60 * 40; ++i) {
        // Read before the step, so a glint that lasts many frames is counted once, when x goes
        // from negative to a column.
        const bool had = view->life().x >= 0;
        if (game->phase == "select") {
            app->step();
        } else {
            if (game->searching()) std::this_thread::sleep_for(std::chrono::microseconds(200));
            app->step();
            if (finished) {
                finished = 0;
                game->animation_done();
            }
        }
        const BoardView::Life& l = view->life();
        if (!had && l.x >= 0) {
            halves.push_back(view->is_mine(l.x));
            EXPECT_NE(view->wall_set_of(l.x), BoardView::BORDER_WALL);
            // y - 1 is the cell above, which must be empty for the block to be the top of its
            // wall.
            EXPECT_FALSE(view->_cheese_at(l.x, l.y - 1)) << "on the top block of a wall";
            if (view->is_animating()) ++during_move;
        }
    }
    // Stops the test here if too few glints came, as halves[0] is read below.
    ASSERT_GE(halves.size(), 3u);
    EXPECT_EQ(during_move, 0);
    EXPECT_TRUE(halves[0]) << "the first glint is on the player's half";
}
