// The whole play screen allocates nothing per frame once warm: a free match
// waiting for the player, its operators breathing and blinking and the pill of
// the side to move beating, run through the tree's whole frame, then the same
// screen while a column slides.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "core/game.h"
#include "match/board_view.h"
#include "match/game.h"
#include "match/hud.h"
#include "match/play.h"
#include "platform/scene/canvas_item.h"
#include "platform/testing/test_app.h"
#include "services/save.h"
#include "services/session.h"
#include "tests/support/alloc_count.h"

TEST(PlayAllocations, AnIdleScreenAllocatesNothing) {
    TestApp app(1.0 / 60.0, {1920, 1080});
    Save::set_folder(app.user_dir());
    Session::reset();
    Play* play = app.open_screen(std::make_unique<Play>());
    ASSERT_TRUE(play->started());
    BoardView& view = *play->board;
    view.entrance.finish(view.sprites);
    for (int i = 0; i < 2000 && play->game->phase != "select"; ++i) {
        if (play->game->searching()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        app.step();
    }
    ASSERT_EQ(play->game->phase, "select");
    view.rng().set_seed(5);
    for (BoardSprite& sp : view.sprites) sp.next_idle = 1e9;
    // A frame of the tree, then the drawing of every visible item, as the renderer asks it.
    std::function<void(Node*)> record = [&](Node* n) {
        if (auto* ci = dynamic_cast<CanvasItem*>(n)) {
            if (!ci->is_visible()) return;
            ci->update_canvas();
        }
        for (const auto& c : n->children()) record(c.get());
    };
    auto frame = [&] {
        app.step();
        record(play);
    };
    for (int i = 0; i < 900; ++i) frame();
    const long before = AllocCount::now();
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(AllocCount::now() - before, 0) << "idle frames of the whole screen";

    // Mid-slide: the shift of a move with no operator moving, queued afresh each time
    // (the model does not move, so its end syncs the board back), warmed, then counted.
    const KvColumns legal = play->game->state->legal_columns();
    const Json step = Json{{"col", legal[0]}, {"up", true}, {"team", 0}, {"moves", Json::array()}};
    long in_slide = 0;
    auto slide = [&] {
        if (view.is_animating()) view._finish_all();
        play->game->step.emit(step);
        const long at = AllocCount::now();
        for (int i = 0; i < 14; ++i) frame();
        in_slide = AllocCount::now() - at;
        ASSERT_FALSE(view.queue.front().applied);
    };
    for (int i = 0; i < 6; ++i) slide();
    slide();
    EXPECT_EQ(in_slide, 0) << "frames of the whole screen inside a slide";
    Save::set_folder("/tmp/kv-play-alloc-gone");
}
