// Gallery of the play screen: a free match at its start, a run level with its
// hearts and portrait, a puzzle board, the tutorial with its bar and a toast and
// the player mid-drag on a column and an online match as red, at a phone size
// with a notch and at desktop sizes, written as PNG pages.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/run.h"
#include "match/board_view.h"
#include "match/game.h"
#include "match/hud.h"
#include "match/play.h"
#include "match/versus_card.h"
#include "platform/gui/color_rect.h"
#include "platform/testing/test_app.h"
#include "rendering/cosmetics_view.h"
#include "services/online.h"
#include "services/save.h"
#include "services/screens.h"
#include "services/session.h"
#include "ui/ui.h"

namespace {

// Draws the play screen in prepared states and saves the pictures as PNG pages; the pixels are not
// compared with a reference. Most pages go through shot, which starts a new app, points Save at
// its folder, resets Session, runs the page's setup, opens the screen and, after some frames and
// an optional pose, takes the picture that write stores. Setup must come before the screen opens,
// because Play picks its match from Save and Session at that moment, while a pose needs the live
// game and overlay.
struct Size {
    const char* name;
    Vec2 window;
    Rect2 safe;
};
// The safe area is in window pixels: x runs from 94 to 1594 and y from 0 to 738, which leaves 94
// pixels at each side and 42 at the bottom.
const Size PHONE{"phone", {1688, 780}, {94, 0, 1688 - 188, 780 - 42}};
const Size DESKTOP{"desktop", {1280, 800}, {0, 0, 1280, 800}};
const Size FULL_HD{"1920", {1920, 1080}, {0, 0, 1920, 1080}};

Image shot(const Size& size, const std::function<void()>& set,
           const std::function<void(Play&, TestApp&)>& then = nullptr) {
    TestApp app(1.0 / 60.0, size.window);
    Save::set_files(nullptr);
    Save::set_clock(nullptr);
    Save::set_folder(app.user_dir());
    // Session is static and outlives the app, so a puzzle or tutorial flag left by an earlier page
    // could choose this page's match.
    Session::reset();
    Screens::set_factory(Screens::HOME, [] { return std::make_unique<Node>("Home"); });
    // The left inset alone decides whether the safe area is applied; of the three sizes here,
    // PHONE is the one that has it.
    if (size.safe.position.x > 0) {
        app.display().set_headless(false);
        app.display().set_touchscreen(true);
        app.display().set_safe_area(size.safe);
    }
    set();
    // An online match waits for its link: one stands in the tree, unconnected.
    if (!Session::online_match.empty()) {
        // The link must be in place before the screen opens, since Play refuses an online match
        // without one and leaves for home. The root owns the node; Session gets what weak_as
        // returns.
        Session::online = app.root()->add(std::make_unique<Online>())->weak_as<Node>();
    }
    Play* p = app.open_screen(std::make_unique<Play>());
    app.step(20);
    // The pose runs after 20 frames, a third of a second of app time, and has to step the app
    // itself if its changes need frames to settle.
    if (then) then(*p, app);
    Image out = app.screenshot();
    Screens::set_factory(Screens::HOME, nullptr);
    return out;
}

// The assertion leaves this function alone, so a page without an image fails the test but the
// later pages are still tried.
void write(const Image& img, const std::string& file) {
    ASSERT_GT(img.width(), 0) << "no headless GL";
    const std::string path = std::string(KV_BINARY_DIR) + "/" + file + ".png";
    EXPECT_TRUE(img.save_png(path)) << path;
}

void run_level() {
    Save::set_run(KvRun::new_run(4242, 0, "brasko"));
    RunRecord run = Save::run();
    run["lives"] = 2;
    Save::set_run(run);
    // The run must already be saved when this flag is read, otherwise the start fails. With quick
    // set, the versus card is skipped and the board is in view.
    Session::run_play = true;
    Session::quick = true;
}

// The player's turn, a finger holding a column's handle halfway through a slide.
void mid_drag(Play& p, TestApp& app) {
    Game& game = *p.game;
    BoardView& board = *p.board;
    // The wait is bounded at 3000 frames, 50 seconds of app time, so a game that never reaches the
    // player's turn ends in the assertion below instead of a hang. The entrance and running
    // animations must also be over before the finger goes down.
    for (int i = 0; i < 3000; ++i) {
        if (game.phase == "select" && !board.is_animating() && !board.entrance.active) break;
        // A step moves app time by a fixed 1/60 s however fast it runs. The sleep lets real time
        // pass for the search, which could otherwise outlast the 3000 frames.
        if (game.searching()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        app.step();
    }
    ASSERT_EQ(game.phase, "select");
    const KvColumns legal = game.state->legal_columns();
    ASSERT_FALSE(legal.empty());
    // Takes the middle entry of the legal columns; with five of them that is index 2. The check
    // above keeps the index valid.
    const int col = legal[legal.size() / 2];
    const Vec2 from = board.global_rect().position +
                      Vec2(board.column_center(col), board.strip_y + board.strip_h / 2);
    app.send(InputEvent::touch(0, from, true));
    Vec2 last = from;
    for (int i = 1; i <= 4; ++i) {
        // Four moves of 0.15 cell take the finger upward to 0.6 cell from its start. Each event
        // carries the new point and the offset from the previous one, hence last.
        const Vec2 at = from + Vec2(0, -0.15f * board.cell_h * float(i));
        app.send(InputEvent::drag(0, at, at - last));
        last = at;
    }
    // No release is sent, so the column is still held when shot takes the picture.
    app.step(3);
}

TEST(PlayGallery, Pages) {
    for (const Size* size : {&PHONE, &DESKTOP}) {
        const std::string tag = size->name;
        write(shot(*size, [] {}), "play-free-" + tag);
        write(shot(*size, run_level), "play-run-" + tag);
        write(shot(*size, [] { Session::puzzle = 0; }), "play-puzzle-" + tag);
        write(shot(
                  *size, [] { Session::tutorial = true; },
                  [](Play& p, TestApp& app) {
                      p.game->message.emit("Cette colonne est verrouillée un tour.", "tuto");
                      app.step(5);
                  }),
              "play-tutorial-" + tag);
        write(shot(
                  *size,
                  [] {
                      // Quick stays off here, so the versus card opens with the level and is still
                      // up when the picture is taken.
                      Save::set_run(KvRun::new_run(4242, 0, "brasko"));
                      Session::run_play = true;
                  },
                  [](Play&, TestApp& app) { app.step(2); }),
              "play-vs-card-" + tag);
        // This level starts quick, without its card, so the pose can show one by hand from a
        // changed local config, with an empty portrait and another name.
        write(shot(*size, run_level,
                   [](Play& p, TestApp& app) {
                       AdventureConfig cfg = p.game->adventure_cfg;
                       cfg["adv"] = "inconnu";
                       cfg["portrait"] = "";
                       cfg["adv_name"] = "La Contrôleuse";
                       p.hud->vs->show_card(cfg);
                       app.step(20);
                   }),
              "play-vs-card-no-art-" + tag);
    }
    write(shot(FULL_HD, [] {}), "play-free-1920");
    for (const Size* size : {&PHONE, &FULL_HD}) {
        write(shot(*size,
                   [] {
                       // A filled online_match also makes shot add the link. Seat 1 is the red
                       // side, and the empty history starts the match from its first move.
                       Session::online_match = Json{{"t", "match"},
                                                    {"you", 1},
                                                    {"opp", "Zoé"},
                                                    {"seed", 31},
                                                    {"history", Json::array()},
                                                    {"deadline_s", 20.0},
                                                    {"ranked", false}};
                   }),
              std::string("play-online-red-") + size->name);
    }
    write(shot(
              PHONE, [] {}, mid_drag),
          "play-drag-phone");
    write(shot(
              FULL_HD, [] {}, mid_drag),
          "play-drag-1920");
}

// The player's band head in each figure family at the band's sizes (scaled on a phone,
// whole on a desktop) and larger, on the board's backdrop and on a cream panel.
TEST(PlayGallery, BandHeads) {
    // Six faces, each 2 * 96 + 6 + 14 = 212 wide, end at 12 + 6 * 212 = 1284, just inside the 1290
    // of the window. A new face needs a wider window.
    TestApp app(1.0 / 60.0, Vec2(1290, 390));
    Save::set_files(nullptr);
    Save::set_folder(app.user_dir());
    auto root = std::make_unique<Control>("Heads");
    root->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    auto bg = std::make_unique<ColorRect>(UI::BOARD_BG, "Backdrop");
    bg->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    root->add(std::move(bg));
    struct Face {
        int team;
        const char* skin; // "" for the team's own look
    };
    const Face faces[] = {{0, ""},         {0, "ouvriere"}, {0, "livreur"},
                          {0, "mascotte"}, {0, "pois"},     {1, ""}};
    float x = 12;
    for (const Face& f : faces) {
        float y = 12;
        for (float side : {23.4f, 32.0f, 64.0f, 96.0f}) {
            for (int panel = 0; panel < 2; ++panel) {
                const float px = x + float(panel) * (side + 6);
                if (panel == 1) {
                    auto cream = std::make_unique<ColorRect>(UI::PANEL, "Panel");
                    cream->set_rect(Rect2(px - 2, y - 2, side + 4, side + 4));
                    // The panel goes in before its head so that the head is drawn over it.
                    root->add(std::move(cream));
                }
                auto head = std::make_unique<Hud::BandHead>();
                head->team = f.team;
                head->facing = -1;
                head->cosm = CosmeticsView::equipped(f.team);
                // The equipped look is the base, and a named skin replaces just that entry.
                if (*f.skin) head->cosm["skin"] = f.skin;
                head->set_rect(Rect2(px, y, side, side));
                root->add(std::move(head));
            }
            y += side + 10;
        }
        x += 2 * 96 + 6 + 14;
    }
    app.open_screen(std::move(root));
    app.step(3);
    write(app.screenshot(), "play-band-heads");
}

// The pause sheets and the end cards, each at the phone size and on the desktop.
TEST(PlayGallery, SheetsAndCards) {
    auto armed = [](Play& p, TestApp& app) {
        p.hud->open_menu();
        app.step(30);
        p.hud->arm_restart();
        app.step(5);
    };
    auto menu = [](Play& p, TestApp& app) {
        p.hud->open_menu();
        app.step(30);
    };
    // Builds a pose for shot. Winner and shape are captured by value because the returned function
    // runs after this call has ended. Shape comes before show_end_card so that the card is built
    // from the changed state.
    auto card = [](int winner, std::function<void(Play&)> shape = nullptr) {
        return [winner, shape](Play& p, TestApp& app) {
            p.game->state->escaped = {6, 3};
            if (shape) shape(p);
            p.hud->show_end_card(winner);
            app.step(40);
        };
    };
    auto run_in = [](const std::string& phase, int lives, int won) {
        return [phase, lives, won] {
            // The number of levels won serves as the zero-based index of the current level, capped
            // at 7: three wins give index 3, the fourth level.
            RunRecord run = KvRun::new_run(4242, std::min(won, 7), "brasko");
            run["lives"] = lives;
            Save::set_run(run);
            Session::run_play = true;
            Session::quick = true;
            (void)phase;
        };
    };
    // Rewrites the saved run once the match is open, with one "won" entry in the log per level
    // won, as the end card is about to be shown.
    auto phase = [](const std::string& ph, int won) {
        return [ph, won](Play&) {
            RunRecord run = Save::run();
            run["phase"] = ph;
            run["log"] = Json::array();
            for (int i = 0; i < won; i++) run["log"].push_back(Json{{"result", "won"}});
            Save::set_run(run);
        };
    };
    for (const Size* size : {&PHONE, &DESKTOP}) {
        const std::string tag = size->name;
        write(shot(
                  *size, [] {}, menu),
              "play-pause-free-" + tag);
        write(shot(
                  *size, [] { Session::puzzle = 2; }, menu),
              "play-pause-puzzle-" + tag);
        write(shot(*size, run_in("play", 3, 3), armed), "play-pause-run-armed-" + tag);
        write(shot(
                  *size, [] {},
                  [](Play& p, TestApp& app) {
                      p.hud->open_help();
                      app.step(30);
                  }),
              "play-help-" + tag);
        write(shot(
                  *size, [] {}, card(0)),
              "play-end-free-win-" + tag);
        // Winner 2 stands for a draw, here with no moves left.
        write(shot(
                  *size, [] {}, card(2, [](Play& p) { p.game->state->moves_left = 0; })),
              "play-end-countdown-draw-" + tag);
        write(shot(
                  *size, [] { Session::puzzle = 0; },
                  card(0, [](Play& p) { p.game->puzzle_coins = 6; })),
              "play-end-puzzle-" + tag);
        // The two counts differ by one on a win: the level opens with 2 won and the log then holds
        // 3, the one just finished included. The lost run keeps 4 in both, and the final win goes
        // from 7 to 8.
        write(shot(*size, run_in("bonus", 3, 2), card(0, phase("bonus", 3))),
              "play-end-run-level-won-" + tag);
        write(shot(*size, run_in("lost", 0, 4), card(1, phase("lost", 4))),
              "play-end-run-lost-" + tag);
        write(shot(*size, run_in("won", 3, 7), card(0, phase("won", 8))),
              "play-end-run-won-" + tag);
        write(shot(
                  *size, [] {},
                  card(-1,
                       [](Play& p) {
                           // The match starts as a free one and gets its link afterwards, so no
                           // server is needed. Winner -1 with the reason "lost" gives the
                           // interrupted card.
                           auto* link = p.get_tree()->root()->add(std::make_unique<Online>());
                           p.game->online = link->weak_as<Online>();
                           p.game->over_reason = "lost";
                       })),
              "play-end-online-interrupted-" + tag);
    }
}

} // namespace
