// Board benchmark: one frame of the match board at 1920 x 1080 (its clock, its recorded
// drawing and the tessellation of its commands, not the GPU), on a run-level board with
// ten operators a side, all in looping gestures, while a column slides and exit effects run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/game.h"
#include "match/board_view.h"
#include "match/game.h"
#include "platform/draw/draw_list.h"
#include "platform/draw/tessellator.h"
#include "platform/testing/test_app.h"
#include "services/save.h"

namespace {

// Rows top first: ten blue (b) and ten red (r) operators among walls.
const char* const ROWS = "b..#...#.......\n"
                         "..b#...#....#..\n"
                         ".bb#...#..r....\n"
                         "..#b...#..#rr..\n"
                         "..#..#.#..#.##.\n"
                         ".b#.b#.#r.#r##.\n"
                         "..#b...#...r...\n"
                         "..#..###..#rr..\n"
                         ".b#..b.#..#r#r.\n"
                         ".##....#..#.#..\n";

void BM_BoardFrame(benchmark::State& state) {
    TestApp app(1.0 / 60.0, {1920, 1080});
    Save::set_folder(app.user_dir());
    auto screen = std::make_unique<Control>("Screen");
    screen->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    Control* s = app.open_screen(std::move(screen));
    auto g = std::make_unique<Game>();
    Game* game = g.get();
    s->add_child(std::move(g));
    KvGame match = KvGame::on_board(KvBoard::from_ascii(ROWS), 0);
    game->state = &match;
    game->phase = "animating";
    game->adventure_cfg = Json{{"adv", "gardien"}, {"line", "ouvertia"}};
    auto v = std::make_unique<BoardView>();
    BoardView* view = v.get();
    view->attach(game);
    view->wall_theme = "usine_puces";
    view->compute_sets();
    s->add(std::move(v));
    const Vec2 vp = app.tree().viewport_size();
    view->layout(Rect2(0, 0, vp.x, vp.y));
    view->entrance.finish(view->sprites);
    const char* loops[] = {"dance", "cheer", "sad", "cry", "dizzy", "scared"};
    int k = 0;
    for (BoardSprite& sp : view->sprites) view->_act(sp, loops[k++ % 6], BoardView::INFINITE);
    view->piles = {4, 5};

    DrawList list;
    Tessellator tess;
    const Json slide = Json{{"col", 2}, {"up", true}, {"team", 0}, {"moves", Json::array()}};
    auto frame = [&] {
        if (view->queue.empty()) game->step.emit(slide);
        if (view->specks.empty()) {
            view->_exit_fx(0);
            view->_exit_fx(1);
        }
        view->advance(1.0 / 60.0);
        view->queue_redraw();
        const Canvas& c = view->update_canvas();
        const Canvas& still = view->layer()->update_canvas();
        list.clear();
        c.render(tess, Transform2D(), list);
        still.render(tess, Transform2D(), list);
    };
    for (int i = 0; i < 600; ++i) frame(); // textures baked, buffers grown
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["figures"] = static_cast<double>(view->sprites.size());
    game->state = nullptr;
    Save::set_folder("/tmp/kv-board-bench-gone");
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMicrosecond);

} // namespace
