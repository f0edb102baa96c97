// Gallery pages of the board, written as PNG files into the build folder for people
// to look at: the backdrops of every place in both looks, and boards in their states.

#include <memory>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "platform/gui/color_rect.h"
#include "rendering/mouse_draw.h"
#include "ui/ui.h"

namespace {

// Draws sample screens in a test app and saves a screenshot of each, checking only that a picture
// was made and written; how it looks is judged by eye. One test fills a grid with the place
// backdrops and an exit door, the other shows a still board with a column pulled part of the way,
// in two window sizes. A look is forced before its app is built and released after the app is
// gone, so a page is drawn in one look throughout.
struct PageSize {
    const char* name;
    Vec2 window;
};
const PageSize PHONE{"phone", {1688, 780}};
const PageSize DESKTOP{"desktop", {1920, 1080}};

// A board of 15 x 10 from its rows, top first.
KvBoard board_from(const std::vector<std::string>& rows) {
    // The first row sets the width, so all rows must be equally long.
    KvBoard b(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    std::string text;
    for (const std::string& r : rows) text += r + "\n";
    KvBoard::from_ascii(text, b);
    return b;
}

// A failed ASSERT leaves only this helper: the caller carries on with its next page, and no file
// is written for an empty picture.
void save(TestApp& app, const std::string& file) {
    const Image shot = app.screenshot();
    ASSERT_GT(shot.width(), 0) << "no headless GL";
    const std::string path = std::string(KV_BINARY_DIR) + "/" + file + ".png";
    EXPECT_TRUE(shot.save_png(path)) << path;
}

struct LookGuard {
    explicit LookGuard(const char* look) { MouseDraw::force_look = look; }
    // force_look is shared by the whole process, so it is cleared on the way out, also after an
    // early return. It goes back to empty, not to an earlier value, so guards must not be nested.
    ~LookGuard() { MouseDraw::force_look.clear(); }
};

} // namespace

TEST(BoardGallery, PlaceBackdropsInBothLooks) {
    for (const char* look : {"fantome", "ouvrier"}) {
        LookGuard guard(look);
        TestApp app(1.0 / 60.0, DESKTOP.window);
        auto screen = std::make_unique<Control>("Gallery");
        screen->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
        Control* s = app.open_screen(std::move(screen));
        const Vec2 vp = app.tree().viewport_size();
        const int cols = 4;
        const float w = vp.x / cols, h = vp.y / 3;
        int i = 0;
        for (const BoardView::Place& p : BoardView::PLACES) {
            auto g = std::make_unique<BoardView::PlaceGround>(p.id);
            // Slots fill row by row: i = 5 gives column 1, row 1. The 4 units on each side leave a
            // gap of 8 between neighbours. Three rows of four hold 12 slots, one of them for the
            // door.
            g->set_rect(Rect2((i % cols) * w + 4, (i / cols) * h + 4, w - 8, h - 8));
            s->add(std::move(g));
            ++i;
        }
        // The exit door on a tall column in the last slot.
        struct Door : Control {
            void draw(Canvas& c) override {
                c.rect(Rect2(Vec2(), size()), BoardView::place_bg_of(""));
                // Three doors 0.6, 0.9 and 1.2 cw wide start 1.4 cw apart, from 2.1 cw left of the
                // middle.
                const float cw = size().y / 4;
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
            auto screen = std::make_unique<Control>("Gallery");
            screen->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
            Control* s = app.open_screen(std::move(screen));
            auto bg = std::make_unique<ColorRect>();
            bg->set_color(BoardView::place_bg_of("usine_puces"));
            bg->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
            s->add(std::move(bg));
            auto v = std::make_unique<BoardView>();
            BoardView* view = v.get();
            // No controller is attached: theme and board are set by hand. The theme is the id that
            // also coloured the background, so blocks and backdrop belong together.
            view->wall_theme = "usine_puces";
            view->sync_from(board_from(rows));
            s->add(std::move(v));
            view->compute_sets();
            const Vec2 vp = app.tree().viewport_size();
            view->layout(Rect2(0, 0, vp.x, vp.y), 0);
            // Column 3 grabbed and pulled half a cell up: its top block shows at the bottom.
            view->grab_col = 3;
            // Negative is upwards. Nothing releases the grab, so the column is still pulled when
            // the picture is taken.
            view->drag_dy = -0.45f * view->cell_h;
            app.step(12);
            save(app, std::string("board_blocks_") + size.name + "_" + look);
        }
    }
}
