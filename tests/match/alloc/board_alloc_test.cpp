// Frames of the board allocate nothing once warm: an idle board breathing and blinking,
// and a column sliding through its shift, both advanced and recorded as the tree does.
#include <gtest/gtest.h>

#include <memory>

#include "core/game.h"
#include "match/board_view.h"
#include "match/game.h"
#include "platform/testing/test_app.h"
#include "services/save.h"
#include "tests/support/alloc_count.h"

TEST(BoardAllocations, IdleAndSlidingFramesAllocateNothing) {
    TestApp app(1.0 / 60.0, {1920, 1080});
    Save::set_folder(app.user_dir());
    auto screen = std::make_unique<Control>("Screen");
    screen->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    Control* s = app.open_screen(std::move(screen));
    auto g = std::make_unique<Game>();
    Game* game = g.get();
    s->add_child(std::move(g));
    KvGame match = KvGame::new_game(1234, "easy");
    game->state = &match;
    game->phase = "select";
    auto v = std::make_unique<BoardView>();
    BoardView* view = v.get();
    view->attach(game);
    s->add(std::move(v));
    const Vec2 vp = app.tree().viewport_size();
    view->layout(Rect2(0, 0, vp.x, vp.y));
    view->entrance.finish(view->sprites);
    // A fixed seed: the canvas reuses each command's storage by its place in the list, and
    // blinks shift those places, so the frames counted must be the same on every run.
    view->rng().set_seed(5);
    for (BoardSprite& sp : view->sprites) sp.next_idle = 1e9; // no new gestures mid-count

    auto frame = [&] {
        view->advance(1.0 / 60.0);
        view->queue_redraw();
        view->update_canvas();
        view->layer()->update_canvas();
    };
    // Warm: breathing cycles and blinks have passed through every shape they make, so
    // each of the canvas's reused commands has reached the size it needs.
    for (int i = 0; i < 900; ++i) frame();
    long before = AllocCount::now();
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(AllocCount::now() - before, 0) << "idle frames";

    // A slide: the shift step of a move with no operator moving, warmed on a first one.
    const KvColumns legal = match.legal_columns();
    const Json step = Json{{"col", legal[0]}, {"up", true}, {"team", 0}, {"moves", Json::array()}};
    // The slide, before the column turns: the same move queued afresh each time (the
    // model does not move, so the end of each syncs the board back), warmed, then counted.
    long in_slide = 0;
    auto slide = [&] {
        if (view->is_animating()) view->_finish_all();
        game->step.emit(step);
        const long at = AllocCount::now();
        for (int i = 0; i < 14; ++i) frame();
        in_slide = AllocCount::now() - at;
        ASSERT_FALSE(view->queue.front().applied);
    };
    for (int i = 0; i < 6; ++i) slide();
    slide();
    before = AllocCount::now() - in_slide;
    EXPECT_EQ(AllocCount::now() - before, 0) << "frames inside a slide";
    game->state = nullptr;
    Save::set_folder("/tmp/kv-board-gone");
}
