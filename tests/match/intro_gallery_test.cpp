// Gallery pages of the run level's entrance and of the puzzle bar, at a phone size with a
// notch and at 1280 x 800: versus cards of several places and adversaries (one without any
// art, in a place the game does not know), the boss intro of a mini and of the final boss at
// its name drop, mid-typing and at its end, and the puzzle bar with its hint and "Presque !".
// The pages are for the eye.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/puzzle.h"
#include "match/board_view.h"
#include "match/boss_intro.h"
#include "match/game.h"
#include "match/puzzle_bar.h"
#include "match/versus_card.h"
#include "services/save.h"
#include "services/session.h"
#include "services/t.h"
#include "tests/match/intro_fixture.h"
#include "tests/ui/gallery.h"

namespace {

// The configuration of a level of a ladder started at that level.
AdventureConfig run_level(int64_t seed, int level) {
    return KvAdventure::config_ref(KvRun::level_ref(KvRun::new_run(seed, level)));
}

// The first level from `from` on of the ladder of that seed without a boss.
AdventureConfig plain_level(int64_t seed, int from) {
    for (int level = from; level < 8; ++level) {
        const AdventureConfig c = run_level(seed, level);
        if (KvJson::get_text(c, "boss").empty()) return c;
    }
    return run_level(seed, 0);
}

// A page over the place's backdrop, its save fresh.
struct IntroPage : gallery::Page {
    explicit IntroPage(const gallery::Size& size, const std::string& place = "")
        : gallery::Page(size, BoardView::place_bg_of(place)) {
        Save::set_files(nullptr);
        Save::set_clock(nullptr);
        Save::set_folder(app.user_dir());
        Session::reset();
        T::use("fr");
        auto ground = std::make_unique<BoardView::PlaceGround>(place);
        ground->set_name("PlaceGround");
        ground->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
        screen->add(std::move(ground));
        screen->move_child(screen->get_child(screen->get_child_count() - 1), 1);
    }
    ~IntroPage() { Save::set_folder("/tmp/kv-intro-gone"); }
};

AdventureConfig boss_level(const std::string& boss) {
    for (int level = 0; level < 8; ++level) {
        const AdventureConfig c = run_level(17, level);
        if (KvJson::get_text(c, "boss") == boss) return c;
    }
    return run_level(17, 7);
}

// The level is read once the page's own save is in place.
Image card_shot(const gallery::Size& size, const std::function<AdventureConfig()>& level,
                double at) {
    IntroPage page(size);
    const AdventureConfig cfg = level();
    page.screen->find_as<BoardView::PlaceGround>("PlaceGround")
        ->set_place(KvJson::get_text(cfg, "theme_id"));
    auto card = std::make_unique<VsCard>();
    VsCard* raw = page.screen->add(std::move(card));
    page.app.step();
    raw->show_card(cfg);
    page.app.run_for(at);
    page.app.step(2);
    return page.app.screenshot();
}

Image intro_shot(const gallery::Size& size, const std::string& boss, double k) {
    IntroPage page(size);
    const AdventureConfig cfg = boss_level(boss);
    auto intro = std::make_unique<BossIntro>();
    BossIntro* raw = page.screen->add(std::move(intro));
    page.app.step();
    raw->show_card(cfg);
    page.app.step();
    raw->seek(k * raw->dur);
    raw->set_process(false);
    page.app.step(2);
    return page.app.screenshot();
}

} // namespace

TEST(IntroGallery, VersusCards) {
    for (const gallery::Size& size : {gallery::PHONE, gallery::DESKTOP}) {
        auto bare = [] {
            AdventureConfig c = plain_level(5, 1);
            c["adv"] = "personne";
            c["adv_name"] = "zorglub";
            c["portrait"] = "adv-personne";
            c["theme_id"] = "nulle_part";
            c["theme_name"] = "Un entrepôt inconnu";
            return c;
        };
        std::vector<Image> shots{card_shot(
                                     size, [] { return plain_level(17, 0); }, 1.0),
                                 card_shot(
                                     size, [] { return plain_level(29, 2); }, 1.0),
                                 card_shot(
                                     size, [] { return plain_level(41, 4); }, 0.12),
                                 card_shot(size, bare, 1.0)};
        gallery::Page::write(gallery::compose(shots, 2, 0.5f),
                             std::string("intro_versus_") + size.name);
    }
}

TEST(IntroGallery, BossIntros) {
    for (const gallery::Size& size : {gallery::PHONE, gallery::DESKTOP}) {
        std::vector<Image> shots;
        for (const char* boss : {"mini", "final"})
            for (const double k : {0.2, 0.5, 1.0}) shots.push_back(intro_shot(size, boss, k));
        gallery::Page::write(gallery::compose(shots, 3, 0.5f),
                             std::string("intro_boss_") + size.name);
    }
}

namespace {

// A puzzle on a board view laid out in the bar's board area, as the play screen lays it.
Image puzzle_shot(const gallery::Size& size, bool almost) {
    IntroPage page(size);
    if (almost) Save::set_flag(PuzzleBar::HINT_FLAG, true);
    const std::vector<PuzzleEntry> series = KvPuzzle::load_series();
    auto g = std::make_unique<Game>();
    Game* game = g.get();
    page.screen->add_child(std::move(g));
    int index = 0;
    for (size_t i = 0; i < series.size(); ++i)
        if (KvJson::get_int(series[i], "n") == 3) {
            index = int(i);
            break;
        }
    EXPECT_TRUE(game->start_puzzle(index, series));
    auto v = std::make_unique<BoardView>();
    BoardView* view = page.screen->add(std::move(v));
    view->attach(game);
    view->animation_finished.connect([game] { game->animation_done(); });
    auto p = std::make_unique<PuzzleBar>();
    PuzzleBar* bar = page.screen->add(std::move(p));
    bar->setup(game, view, nullptr);
    const Vec2 vp = page.app.tree().viewport_size();
    const SafeInsets safe = UI::safe_area(*page.screen);
    const Rect2 full(safe.left, safe.top, vp.x - safe.left - safe.right, vp.y - safe.top);
    bar->layout(full, safe);
    view->layout(PuzzleBar::board_rect(full), safe.bottom);
    view->entrance.finish(view->sprites);
    page.app.step(2);
    if (almost) {
        const Json& sol = KvJson::get(game->puzzle, "solution");
        for (int m = 0; m < 3 && game->phase != "almost"; ++m) {
            for (int i = 0; i < 600 && game->phase != "select" && game->phase != "almost"; ++i)
                page.app.step();
            if (game->phase != "select") break;
            bool played = false;
            for (int col : game->state->legal_columns()) {
                const size_t h = game->state->history.size();
                bool up = true;
                if (sol.is_array() && h < sol.size() && sol[h][0] == col)
                    up = !sol[h][1].get<bool>();
                if (game->play(col, up)) {
                    played = true;
                    break;
                }
            }
            if (!played) break;
        }
        for (int i = 0; i < 600 && game->phase != "almost"; ++i) page.app.step();
        EXPECT_EQ(game->phase, "almost");
        page.app.run_for(0.35);
    } else {
        page.app.run_for(0.8);
    }
    return page.app.screenshot();
}

} // namespace

TEST(IntroGallery, PuzzleBar) {
    for (const gallery::Size& size : {gallery::PHONE, gallery::DESKTOP}) {
        std::vector<Image> shots{puzzle_shot(size, false), puzzle_shot(size, true)};
        gallery::Page::write(gallery::compose(shots, 2, 0.5f),
                             std::string("intro_puzzle_") + size.name);
    }
}
