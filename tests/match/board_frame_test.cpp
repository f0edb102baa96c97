// The board's frame: its order, poses and boxes, handles, piles, the name tag, the locked
// cross and the exit effects with their lifetimes.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "platform/draw/canvas.h"
#include "rendering/metrics.h"
#include "rendering/mouse_draw.h"
#include "ui/ui.h"

namespace {

// Checks the frame the board view builds, mostly by searching the list of draw commands in its
// canvas for an operation, colour, size or position. The fixture lends the controller a small
// hand-made match and sets the phase itself, so a state is reached without playing moves. A test
// changes the match, the phase or the view's fields, then calls frame() for fresh commands. The
// rules for poses, boxes, piles and name tags are called directly with made-up sprites or numbers.
bool same(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f &&
           std::abs(a.b - b.b) < 1e-3f && std::abs(a.a - b.a) < 1e-3f;
}

// A 15 x 10 board: blue operators on columns 3 and 5, red on 9, cheese under them.
KvBoard small_match_board() {
    KvBoard b;
    // y grows downwards: row h - 1 = 9 is the floor and figures at y 8 stand on it. In column 5
    // the figure at y 7 stands on its mate at y 8.
    for (int x = 0; x < b.w; ++x) b.put(x, b.h - 1, KvBoard::CHEESE);
    b.put(3, 8, KvBoard::BLUE);
    b.put(5, 8, KvBoard::BLUE);
    b.put(5, 7, KvBoard::BLUE);
    b.put(9, 8, KvBoard::RED);
    return b;
}

class BoardFrameTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        match = KvGame::on_board(small_match_board(), 0);
        game->state = &match;
        game->phase = "select";
        add_view();
        view->layout(Rect2(0, 0, 844, 390));
    }
    void TearDown() override {
        // The controller only borrows match, which belongs to this fixture, so the pointer is
        // withdrawn before the base tears down the app that holds the controller.
        game->state = nullptr;
        BoardTest::TearDown();
    }
    // Asks for a redraw first because tests write straight into fields. The canvas comes back by
    // reference, so use what was read from it before calling again.
    const Canvas& frame() {
        view->queue_redraw();
        return view->update_canvas();
    }
    // Handles drawn: texture rects below the strip's top whose height is a grip's.
    int grips(const Canvas& c) const {
        int n = 0;
        // A handle is told from other textures by its width, a share of the cell with an upper
        // limit. The ribbon has a width of its own, so a locked handle still counts once.
        const float gw = std::min(view->cell_w * Metrics::GRIP_W, Metrics::GRIP_MAX);
        for (const CanvasCommand& cmd : c.commands())
            if (cmd.op == CanvasOp::TEXTURE_RECT && cmd.rect.position.y >= view->strip_y - 40 &&
                std::abs(cmd.rect.size.x - gw) < 0.01f)
                ++n;
        return n;
    }
    KvGame match;
};

} // namespace

TEST_F(BoardFrameTest, TheFrameDrawsInItsOrder) {
    const Canvas& c = frame();
    const Color bg = BoardView::place_bg(*view);
    int band = -1, floor = -1, strip = -1, handle = -1, i = 0;
    for (const CanvasCommand& cmd : c.commands()) {
        if (cmd.op == CanvasOp::RECT && same(cmd.color, bg) && cmd.rect.position.y == 0 && band < 0)
            band = i;
        if (cmd.op == CanvasOp::CIRCLE && floor < 0 && std::abs(cmd.color.a - 0.7f) < 1e-3f)
            floor = i;
        // Unlike the other three, the strip has no "first only" test, so the last match wins: the
        // first handle must come after every strip rect. The band shares its colour and differs by
        // y.
        if (cmd.op == CanvasOp::RECT && same(cmd.color, bg) && cmd.rect.position.y == view->strip_y)
            strip = i;
        if (cmd.op == CanvasOp::TEXTURE_RECT && cmd.rect.position.y > view->strip_y && handle < 0)
            handle = i;
        ++i;
    }
    // An index left at -1 would pass the order checks below without proving anything, so each part
    // must have been found first.
    ASSERT_GE(band, 0);
    ASSERT_GE(floor, 0);
    ASSERT_GE(strip, 0);
    ASSERT_GE(handle, 0);
    EXPECT_LT(band, floor) << "the band above the grid under the figures";
    EXPECT_LT(floor, strip) << "the strip hides what a figure pushes below the grid";
    EXPECT_LT(strip, handle) << "the handles over the strip";
}

TEST_F(BoardFrameTest, PosesTakeTheFirstRuleThatApplies) {
    struct Case {
        const char* what;
        std::string pose;
        std::string act;
        double act_t, act_len;
        bool live_grab;
        std::string want;
        double phase; // -1: breathing
    };
    // A row sets up lower rules too, to show which one wins: the walker also has a grab and a
    // gesture, the grabbed figure also yawns. The phase of a timed gesture is its share played,
    // 0.4 / 1.6 = 0.25. A phase of -2 is not checked.
    const std::vector<Case> cases = {
        {"moving", "walk", "cheer", 0.2, 1.0, true, "walk", 0.4},
        {"on a grabbed column", "stand", "yawn", 0.5, 1.6, true, "balance", -2},
        {"a looping gesture", "stand", "cheer", 0.6, BoardView::INFINITE, false, "cheer", 0.2},
        {"a gesture over its length", "stand", "yawn", 0.4, 1.6, false, "yawn", 0.25},
        {"an endless gesture that does not loop", "stand", "shrug", 3.0, BoardView::INFINITE, false,
         "shrug", 0.0},
        {"nothing to do", "stand", "", 0, 0, false, "stand", -1},
    };
    for (const Case& c : cases) {
        BoardSprite sp;
        sp.id = 3;
        sp.pose = c.pose;
        sp.pose_t = 0.4;
        sp.act = c.act;
        sp.act_t = c.act_t;
        sp.act_len = c.act_len;
        view->grab_col = c.live_grab ? 0 : -1;
        const auto [pose, phase] = view->_pose_of(sp, c.live_grab);
        EXPECT_EQ(std::string(pose), c.want) << c.what;
        if (c.phase >= 0) EXPECT_NEAR(phase, c.phase, 1e-5) << c.what;
        if (c.phase == -1) {
            // One breath takes 2.9 s and each id shifts it by 0.37: id 3 adds 1.11, so at board
            // time 2.9 the sum is 2.11 and the phase 0.11.
            const double t = view->board_time() / 2.9 + 0.37 * 3;
            EXPECT_NEAR(phase, t - std::floor(t), 1e-5) << "breathing out of step by id";
        }
    }
    view->grab_col = -1;
}

TEST_F(BoardFrameTest, BoxesFollowThePoseAndWhatIsUnderTheFigure) {
    struct Case {
        const char* what;
        double x, y;
        bool no_box;
        const char* pose;
        int box;
    };
    // Positions refer to small_match_board: below (3, 8) is cheese, below (5, 7) a mate, and (0,
    // 9) has no row under it. The first row also walks, so no_box has to win over the pose.
    const std::vector<Case> cases = {
        {"leaving", 3, 8, true, "walk", MouseDraw::BOX_NONE},
        {"walking", 3, 8, false, "walk", MouseDraw::BOX_CARRY},
        {"standing on cheese", 3, 8, false, "stand", MouseDraw::BOX_DOWN},
        {"standing on a mate", 5, 7, false, "stand", MouseDraw::BOX_CARRY},
        {"in the bottom row", 0, 9, false, "sit", MouseDraw::BOX_DOWN},
        {"balancing", 5, 7, false, "balance", MouseDraw::BOX_CARRY},
    };
    for (const Case& c : cases) {
        BoardSprite sp;
        sp.x = c.x;
        sp.y = c.y;
        sp.no_box = c.no_box;
        EXPECT_EQ(view->_box_of(sp, c.pose), c.box) << c.what;
    }
}

TEST_F(BoardFrameTest, HandlesShowForEachCaseInPriority) {
    const KvColumns legal = match.legal_columns();
    EXPECT_EQ(grips(frame()), legal.size()) << "the player's turn: every legal column";

    match.last_col = 3;
    match.last_team = 1;
    const KvColumns locked = match.locked_columns();
    ASSERT_EQ(locked.size(), 1) << "the opponent's last column is locked";
    // The legal columns are counted again, since the lock can take column 3 out of them.
    EXPECT_EQ(grips(frame()), match.legal_columns().size() + 1) << "and a locked handle";
    bool cross = false;
    const float gw = std::min(view->cell_w * Metrics::GRIP_W, Metrics::GRIP_MAX);
    for (const CanvasCommand& cmd : frame().commands())
        cross |= cmd.op == CanvasOp::TEXTURE_RECT &&
                 std::abs(cmd.rect.size.x - Metrics::ribbon(gw)) < 0.01f;
    EXPECT_TRUE(cross) << "the locked handle wears the ribbon";

    game->phase = "animating";
    game->step.emit(Json{{"col", 5}, {"up", true}, {"team", 0}, {"moves", Json::array()}});
    EXPECT_EQ(grips(frame()), 1) << "the sliding column until it turns";
    view->_finish_all();
    EXPECT_EQ(grips(frame()), 0) << "nothing once the move plays on";

    view->set_hold(5, -10.0f, 0.1);
    EXPECT_EQ(grips(frame()), 1) << "a held online move";
    // Column -1 clears the hold, so the handle counted next can only come from the computer's
    // choice. The hand is cleared below for the same reason.
    view->set_hold(-1, 0, 0);
    game->phase = "thinking";
    game->hand = 9;
    EXPECT_EQ(grips(frame()), 1) << "the computer's shown choice";
    game->hand = -1;
    match.over = true;
    game->phase = "select";
    EXPECT_EQ(grips(frame()), 0) << "none once the match is over";
}

TEST_F(BoardFrameTest, LockedColumnsAreCrossedOnlyDuringThePlayersTurn) {
    match.last_col = 3;
    match.last_team = 1;
    // The result points into the canvas's commands, so it must be used up before another frame is
    // drawn.
    auto crosses = [&](const Canvas& c) {
        std::vector<const CanvasCommand*> out;
        for (const CanvasCommand& cmd : c.commands())
            if (cmd.op == CanvasOp::POLYLINE &&
                (same(cmd.color, UI::RED) || same(cmd.color, UI::RED.darkened(0.35f))))
                out.push_back(&cmd);
        return out;
    };
    const auto lines = crosses(frame());
    ASSERT_EQ(lines.size(), 4u) << "two strokes, each with its shadow";
    // Half the cross's size, limited by both sides of the cell. A 50 x 40 cell gives min(18, 20) =
    // 18 and a stroke of 7.56; a cell 30 wide gives 10.8, where the stroke stops at its minimum of
    // 6.
    const float r = std::min(0.36f * view->cell_w, 0.5f * view->cell_h);
    EXPECT_NEAR(lines[0]->width, std::max(6.0f, 0.42f * r), 1e-4);
    EXPECT_TRUE(same(lines[0]->color, UI::RED.darkened(0.35f))) << "the shadow first";
    const Vec2 c(view->column_center(3), view->top_pad + 5 * view->cell_h);
    EXPECT_NEAR(lines[0]->points[0].x, c.x - r, 1e-3) << "corner to corner";
    EXPECT_NEAR(lines[0]->points[0].y, c.y - r + 2, 1e-3) << "the shadow 2 px lower";
    EXPECT_NEAR(lines[2]->points[1].y, c.y + r, 1e-3);
    game->phase = "thinking";
    EXPECT_TRUE(crosses(frame()).empty());
    game->phase = "select";
    match.over = true;
    EXPECT_TRUE(crosses(frame()).empty()) << "vanish when the match ends";
}

TEST_F(BoardFrameTest, PilesStandInRowsOfThree) {
    const float s = view->figure_s();
    const Vec2 first = view->pile_box_at(0, 0, s);
    const Vec2 b = MouseDraw::box_size();
    struct Case {
        int i;
        float dx_cells;
        int row;
    };
    // Box i stands in place i % 3, 0.3 cells apart, and row i / 3, counted upwards. Box 5 is at 2
    // * 0.3 = 0.6 cells in row 1.
    for (const Case& c : std::vector<Case>{
             {0, 0, 0}, {1, 0.3f, 0}, {2, 0.6f, 0}, {3, 0, 1}, {5, 0.6f, 1}, {6, 0, 2}}) {
        const Vec2 p = view->pile_box_at(0, c.i, s);
        EXPECT_NEAR(p.x - first.x, c.dx_cells * view->cell_w, 1e-3) << c.i;
        EXPECT_NEAR(first.y - p.y, static_cast<float>(c.row) * b.y * s, 1e-3) << c.i;
    }
    EXPECT_NEAR(first.y + s / 2, view->top_pad + 10 * view->cell_h, 1e-3)
        << "the first row stands on the grid's bottom edge";
    // Red's pile mirrors blue's at the other exit.
    const Vec2 red = view->pile_box_at(1, 1, s);
    EXPECT_LT(red.x, view->cell_w * 1.5f);
}

TEST_F(BoardFrameTest, NameTagsStayInsideTheBoard) {
    const float W = 15 * view->cell_w;
    struct Case {
        Vec2 head;
        Vec2 anchor;
    };
    const float w = 80;
    // A tag 80 wide needs 40 on each side and keeps 4 more from the edge, so x stays between 44
    // and W - 44. The anchor is 8 above the head, 200 to 192; a head at 10 would give 2, and 38 is
    // expected instead.
    for (const Case& c : std::vector<Case>{{{5, 200}, {44, 192}},
                                           {{W - 3, 200}, {W - 44, 192}},
                                           {{300, 10}, {300, 38}},
                                           {{300, 120}, {300, 112}}}) {
        const Vec2 a = view->name_tag_anchor(c.head, w);
        EXPECT_NEAR(a.x, c.anchor.x, 1e-3) << c.head.x << "," << c.head.y;
        EXPECT_NEAR(a.y, c.anchor.y, 1e-3) << c.head.x << "," << c.head.y;
    }
}

TEST_F(BoardFrameTest, ExitEffectsLiveTheirTimesAndTheFloaterFindsThePill) {
    // A stand-in score pill in the view's parent.
    auto pill = std::make_unique<Control>("BandScore0");
    Control* p = pill.get();
    p->set_rect(Rect2(100, 20, 60, 30));
    host_ctl->add(std::move(pill));
    app->step();
    // The pill's middle is (100 + 60 / 2, 20 + 30 / 2) in window units, while counter_pos answers
    // in the view's own, hence the inverse transform.
    const Vec2 centre = view->global_transform().inverse().xform(Vec2(130, 35));
    EXPECT_NEAR(view->counter_pos(0).x, centre.x, 1e-3);
    EXPECT_NEAR(view->counter_pos(0).y, centre.y, 1e-3);
    const Vec2 strip(view->column_center(0), view->strip_y + view->strip_h / 2);
    EXPECT_NEAR(view->counter_pos(1).x, strip.x, 1e-3) << "no pill: the strip under the exit";
    EXPECT_NEAR(view->counter_pos(1).y, strip.y, 1e-3);
    p->hide();
    EXPECT_NEAR(view->counter_pos(0).x, view->column_center(14), 1e-3) << "a hidden pill";
    p->show();

    const double start = view->board_time();
    view->_exit_fx(0);
    EXPECT_EQ(view->specks.size(), 9u);
    EXPECT_EQ(view->glows.size(), 1u);
    EXPECT_EQ(view->floaters.size(), 1u);
    EXPECT_LT(view->sticker_t, 0.0) << "one exit earns no sticker";
    double popped_at = -1;
    // Keeps only the first frame where the pill has grown. The flight takes 0.55 s and 0.8 of it
    // is 0.44; a pop shows only at the end of a frame, so one frame of error is allowed. After 60
    // frames all three effects have run out.
    for (int i = 0; i < 60; ++i) {
        app->step();
        if (popped_at < 0 && p->scale().x > 1.1f) popped_at = view->board_time() - start;
    }
    EXPECT_NEAR(popped_at, 0.44, 1.01 / 60) << "the pill pops at 0.8 of the flight";
    EXPECT_TRUE(view->specks.empty()) << "specks live 0.5 s";
    EXPECT_TRUE(view->glows.empty()) << "the glow lives 0.6 s";
    EXPECT_TRUE(view->floaters.empty());
    app->step(30);
    EXPECT_NEAR(p->scale().x, 1.0f, 1e-3) << "the pill settles back";
    EXPECT_FALSE(view->_fx_busy());

    // Two exits in one move: the sticker, once.
    game->step.emit(Json{{"col", 5}, {"up", true}, {"team", 0}, {"moves", Json::array()}});
    app->step();
    // The step above began a new move, so the earlier exit no longer counts and this one is again
    // the first.
    view->_exit_fx(0);
    EXPECT_LT(view->sticker_t, 0.0);
    view->_exit_fx(0);
    EXPECT_GE(view->sticker_t, 0.0);
    app->step(40);
    const double shown = view->sticker_t;
    view->_exit_fx(0);
    EXPECT_NEAR(view->sticker_t, shown, 1e-9) << "a third exit does not restart it";
    // 40 frames and 1 s make about 1.67 s, past the 1.3 s of the sticker. Had the third exit
    // restarted it, it would be at 1 s and still showing.
    app->run_for(1.0);
    EXPECT_LT(view->sticker_t, 0.0) << "the sticker lives 1.3 s";
}

TEST_F(BoardFrameTest, TheTutorialHintMarksItsColumn) {
    // Lets go of the fixture's match first; start_tutorial gives the controller one of its own,
    // and the view is synced to that board.
    game->state = nullptr;
    game->start_tutorial();
    view->sync_from(game->state->board);
    const std::optional<HistoryEntry> hint = game->tuto->hint();
    ASSERT_TRUE(hint.has_value());
    bool marked = false;
    for (const CanvasCommand& cmd : frame().commands())
        marked |= cmd.op == CanvasOp::RECT && same(cmd.color.with_alpha(1), UI::GOLD) &&
                  std::abs(cmd.rect.position.x - hint->col * view->cell_w) < 1e-3f;
    EXPECT_TRUE(marked);
}
