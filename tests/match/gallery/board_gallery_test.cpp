// Gallery pages of the board, written as PNG files into the build folder for people
// to look at: the backdrops of every place in both looks, and boards in their states.

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/color_rect.h"
#include "rendering/mouse_draw.h"
#include "tests/match/board_fixture.h"
#include "ui/ui.h"

namespace {

// Renders the place backdrops at desktop size, and boards and match states at phone and desktop
// size, each into a PNG. The checks make sure that a state was reached and a file written; the
// picture itself is judged by eye. The first two tests set up the grounds or a bare BoardView by
// hand, while BoardPage runs a real Game and reports the view's finished animations back to it.
// The forced look and the save folder are static settings that outlive an app, so LookGuard and
// the page's destructor change them back or away.
struct PageSize {
    const char* name;
    Vec2 window;
};
const PageSize PHONE{"phone", {1688, 780}};
const PageSize DESKTOP{"desktop", {1920, 1080}};

// A board of 15 x 10 from its rows, top first.
KvBoard board_from(const std::vector<std::string>& rows) {
    KvBoard b(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    std::string text;
    for (const std::string& r : rows) text += r + "\n";
    KvBoard::from_ascii(text, b);
    return b;
}

void save(TestApp& app, const std::string& file) {
    const Image shot = app.screenshot();
    // A failed ASSERT returns from save only: the calling test is marked failed but goes on to its
    // next picture.
    ASSERT_GT(shot.width(), 0) << "no headless GL";
    const std::string path = std::string(KV_BINARY_DIR) + "/" + file + ".png";
    EXPECT_TRUE(shot.save_png(path)) << path;
}

struct LookGuard {
    // The look is static, so the guard is declared before the app to outlast it, and its
    // destructor runs on any way out of the scope. It clears the look rather than restoring an
    // earlier one, so guards are not to be nested.
    explicit LookGuard(const char* look) { MouseDraw::force_look = look; }
    ~LookGuard() { MouseDraw::force_look.clear(); }
};

} // namespace

TEST(BoardGallery, PlaceBackdropsInBothLooks) {
    for (const char* look : {"fantome", "ouvrier"}) {
        LookGuard guard(look);
        TestApp app(1.0 / 60.0, DESKTOP.window);
        Save::set_folder(app.user_dir());
        auto screen = std::make_unique<Control>("Gallery");
        screen->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
        Control* s = app.open_screen(std::move(screen));
        const Vec2 vp = app.tree().viewport_size();
        // Four columns by three rows make twelve slots: room for eleven places and the door. Slot
        // i is column i % 4, row i / 4, so 5 is the second column of the second row; i runs on
        // past the loop to give the door its slot.
        const int cols = 4;
        const float w = vp.x / cols, h = vp.y / 3;
        int i = 0;
        for (const BoardView::Place& p : BoardView::PLACES) {
            auto g = std::make_unique<BoardView::PlaceGround>(p.id);
            g->set_rect(Rect2((i % cols) * w + 4, (i / cols) * h + 4, w - 8, h - 8));
            s->add(std::move(g));
            ++i;
        }
        // The exit door on a tall column in the last slot.
        struct Door : Control {
            void draw(Canvas& c) override {
                c.rect(Rect2(Vec2(), size()), BoardView::place_bg_of(""));
                const float cw = size().y / 4;
                // Doors 0.6, 0.9 and 1.2 cw wide start 1.4 cw apart. The first starts 1.5 x 1.4 =
                // 2.1 cw left of the centre, which is half of the three steps, and the widest
                // still leaves 0.2 cw of its step free.
                for (int k = 0; k < 3; ++k)
                    BoardView::draw_exit_door(c,
                                              Rect2(size().x / 2 - 1.5f * cw * 1.4f + k * cw * 1.4f,
                                                    8, cw * (0.6f + 0.3f * k), size().y - 16));
            }
        };
        auto door = std::make_unique<Door>();
        door->set_rect(Rect2((i % cols) * w + 4, (i / cols) * h + 4, w - 8, h - 8));
        s->add(std::move(door));
        app.step(3);
        save(app, std::string("board_places_") + look);
    }
}

TEST(BoardGallery, BlocksOfEveryStyleAndAColumnMidSlide) {
    const std::vector<std::string> rows = {
        "...#...#.......", //
        "...#...#....#..", //
        "..##...#.......", //
        "..#....#..#....", //
        "..#..#.#..#.##.", //
        "..#..#.#..#.##.", //
        "..#....#.......", //
        "..#..###..#....", //
        "..#....#..#.#..", //
        ".##....#..#.#..", //
    };
    for (const PageSize& size : {PHONE, DESKTOP}) {
        for (const char* look : {"fantome", "ouvrier"}) {
            LookGuard guard(look);
            TestApp app(1.0 / 60.0, size.window);
            Save::set_folder(app.user_dir());
            auto screen = std::make_unique<Control>("Gallery");
            screen->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
            Control* s = app.open_screen(std::move(screen));
            auto bg = std::make_unique<ColorRect>();
            bg->set_color(BoardView::place_bg_of("usine_puces"));
            bg->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
            s->add(std::move(bg));
            auto v = std::make_unique<BoardView>();
            BoardView* view = v.get();
            view->wall_theme = "usine_puces";
            view->sync_from(board_from(rows));
            s->add(std::move(v));
            view->compute_sets();
            const Vec2 vp = app.tree().viewport_size();
            view->layout(Rect2(0, 0, vp.x, vp.y), 0);
            // Column 3 grabbed and pulled half a cell up: its top block shows at the bottom.
            view->grab_col = 3;
            // cell_h is read only after layout has fitted the cells to the window; a negative drag
            // is upwards.
            view->drag_dy = -0.45f * view->cell_h;
            app.step(12);
            save(app, std::string("board_blocks_") + size.name + "_" + look);
        }
    }
}

namespace {

// A free match on a board view filling the window, its walk-in over.
struct BoardPage {
    TestApp app;
    Game* game = nullptr;
    BoardView* view = nullptr;
    // The signal handler only counts here; the loops that step the app call animation_done
    // afterwards, outside the signal.
    int finished = 0;

    explicit BoardPage(const PageSize& size) : app(1.0 / 60.0, size.window) {
        Save::set_files(nullptr);
        Save::set_clock(nullptr);
        Save::set_folder(app.user_dir());
        Session::reset();
        auto screen = std::make_unique<Control>("Screen");
        screen->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
        Control* s = app.open_screen(std::move(screen));
        auto g = std::make_unique<Game>();
        game = g.get();
        // Answers with the easy search whatever level is asked for, since the level argument is
        // ignored.
        game->set_search(
            [](const KvGame& st, const std::string&) { return KvAi::choose(st, "easy"); });
        s->add_child(std::move(g));
    }
    // Members are destroyed after this body, so the static save folder is moved off this app's
    // user folder while the app still exists.
    ~BoardPage() { Save::set_folder("/tmp/kv-board-gone"); }

    // Call it after start_new or start_tutorial, as the pages below do, so that the view is
    // attached to a game already started.
    void open() {
        auto host = std::make_unique<Control>("Host");
        host->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
        auto v = std::make_unique<BoardView>();
        view = v.get();
        view->attach(game);
        view->animation_finished.connect([this] { ++finished; });
        host->add(std::move(v));
        app.root()->find("Screen")->add_child(std::move(host));
        const Vec2 vp = app.tree().viewport_size();
        view->layout(Rect2(0, 0, vp.x, vp.y), 0);
        view->entrance.finish(view->sprites);
        view->rng().set_seed(11);
    }

    // Plays moves (the local side by the easy search) until ready() holds on the player's turn.
    template <typename F>
    bool play_until(F ready, int moves = 60) {
        // Each round first steps the match to the player's turn, then asks ready, and only then
        // plays, so a ready that is true at once stops at the first turn with no move by the
        // player. A finished or stalled match, no move to choose, a refused move or running out of
        // moves gives false.
        for (int m = 0; m < moves; ++m) {
            for (int i = 0; i < 6000 && game->phase != "select" && game->phase != "over"; ++i) {
                // The search takes real time while steps advance app time: without this pause the
                // 6000 steps, 100 s of app time, could be used up before it answers.
                if (game->searching()) std::this_thread::sleep_for(std::chrono::microseconds(200));
                app.step();
                if (finished) {
                    // Reset before animation_done; a count left standing would report the same
                    // animation again after the next step.
                    finished = 0;
                    game->animation_done();
                }
            }
            if (game->phase != "select") return false;
            if (ready()) return true;
            const std::optional<HistoryEntry> mv = KvAi::choose(*game->state, "easy");
            if (!mv || !game->play(mv->col, mv->up)) return false;
        }
        return false;
    }

    void shot(const std::string& name, const PageSize& size) {
        save(app, "board_" + name + "_" + size.name);
    }
};

} // namespace

TEST(BoardGallery, TheBoardInItsStates) {
    for (const PageSize& size : {DESKTOP, PHONE}) {
        {
            BoardPage page(size);
            page.game->start_new(31, "easy");
            page.open();
            ASSERT_TRUE(
                page.play_until([&] { return page.game->state->locked_columns().size() > 0; }));
            page.app.step(4);
            page.shot("turn", size);
            // Grab a legal column and hold it half a cell up.
            const KvColumns legal = page.game->state->legal_columns();
            const Vec2 h =
                page.view->position() + Vec2(page.view->column_center(legal[0]),
                                             page.view->strip_y + page.view->strip_h / 2);
            // The finger stays down through the eight steps and the shot, and lifts only
            // afterwards, at the point it was dragged to.
            page.app.send(InputEvent::touch(0, h, true));
            page.app.send(InputEvent::drag(0, h + Vec2(0, -0.5f * page.view->cell_h), Vec2()));
            page.app.step(8);
            page.shot("drag", size);
            page.app.send(InputEvent::touch(0, h + Vec2(0, -0.5f * page.view->cell_h), false));
        }
        {
            BoardPage page(size);
            page.game->start_new(5, "easy");
            page.open();
            ASSERT_TRUE(page.play_until([] { return true; }));
            const std::optional<HistoryEntry> mv = KvAi::choose(*page.game->state, "easy");
            ASSERT_TRUE(page.game->play(mv->col, mv->up));
            // Steps the match as play_until does, but stops as soon as hand is no longer negative,
            // to catch the cpu's move under way instead of waiting for the player's turn.
            for (int i = 0; i < 6000 && page.game->hand < 0; ++i) {
                if (page.game->searching())
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                page.app.step();
                if (page.finished) {
                    page.finished = 0;
                    page.game->animation_done();
                }
            }
            page.app.step(2);
            page.shot("cpu", size);
        }
        {
            BoardPage page(size);
            page.game->start_new(12, "easy");
            page.open();
            ASSERT_TRUE(page.play_until([] { return true; }));
            // Exits: piles of five and four, two blue exits in one move.
            page.view->piles = {5, 4};
            // Called directly, with no move behind it, so piles is set by hand first; the 14
            // steps, about 0.23 s, catch the effects in flight.
            page.view->_exit_fx(0);
            page.view->_exit_fx(0);
            page.view->_exit_fx(1);
            page.app.step(14);
            page.shot("exits", size);
            // A name tag over the figure nearest the left edge.
            Save::set_member_name("std1", "Marguerite");
            for (int i = 0; i < 10; ++i)
                Save::set_member_name("std" + std::to_string(i + 1), "Lou");
            const BoardSprite* left = nullptr;
            // A tie in x keeps the first figure found. The pointer leads into the view's own list,
            // so it is used before the next step, which could change that list.
            for (const BoardSprite& sp : page.view->sprites)
                if (sp.team == 0 && !sp.member.empty() && (!left || sp.x < left->x)) left = &sp;
            ASSERT_NE(left, nullptr);
            const float s = page.view->figure_s();
            // Aims at the middle of the figure standing on its cell's floor: for x = 2 that is 2.5
            // cells across, and down to the cell's bottom less half the figure's size.
            page.view->tap_name(Vec2((static_cast<float>(left->x) + 0.5f) * page.view->cell_w,
                                     page.view->top_pad +
                                         (static_cast<float>(left->y) + 1) * page.view->cell_h -
                                         s / 2));
            page.app.step(60);
            page.shot("tag", size);
        }
        {
            BoardPage page(size);
            page.game->start_tutorial();
            page.open();
            page.app.step(30);
            page.shot("tutorial", size);
        }
        {
            BoardPage page(size);
            page.game->start_new(9, "easy");
            page.open();
            page.app.step(2);
            // Emitted by hand in place of playing the match out, so the page shows just what the
            // signal's listeners do.
            page.game->game_over.emit(0);
            page.app.step(40);
            page.shot("over", size);
        }
    }
}
