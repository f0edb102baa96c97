// The overlay's quick chat, turn timer and barks on a whole match scene (controller,
// sound player, overlay and board as the play screen joins them), and their gallery
// pages at a phone size with a notch and on the desktop.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/quick.h"
#include "core/run.h"
#include "match/bark_bubble.h"
#include "match/board_view.h"
#include "match/game.h"
#include "match/hud.h"
#include "match/quick_chat.h"
#include "match/turn_timer.h"
#include "platform/gui/button.h"
#include "platform/gui/color_rect.h"
#include "platform/gui/label.h"
#include "platform/testing/test_app.h"
#include "services/online.h"
#include "services/save.h"
#include "services/session.h"
#include "services/sfx.h"
#include "tests/ui/gallery.h"
#include "ui/sheet.h"

namespace {

// The real link's signals, with its sends kept instead of sent.
class FakeLink : public Online {
  public:
    // Answers true as a working connection would, so the caller goes on as if the message had
    // left, and the test can read what was sent.
    bool send(const Json& msg) override {
        sent.push_back(msg);
        return true;
    }
    void resync() override {}
    std::vector<Json> sent;
};

// Used both to find who opens and to start the match, so the two agree on the first team.
constexpr int64_t SEED = 31;

// A match scene as the play screen builds it, online over a fake link or a free match.
struct Scene {
    // The order matters: save and session are reset first because they are shared between scenes,
    // the link exists before the match starts over it, and the match has started before the board
    // and overlay attach to it.
    explicit Scene(const gallery::Size& size = gallery::DESKTOP, bool online = true)
        : app(1.0 / 60.0, size.window) {
        Save::set_files(nullptr);
        Save::set_clock(nullptr);
        Save::set_folder(app.user_dir());
        Session::reset();
        // Only a size whose safe area starts away from the left edge, a phone with a notch, is
        // turned into a touch display; the desktop size keeps the app's defaults.
        if (size.safe.position.x > 0) {
            app.display().set_headless(false);
            app.display().set_touchscreen(true);
            app.display().set_safe_area(size.safe);
        }
        auto l = std::make_unique<FakeLink>();
        link = l.get();
        app.root()->add_child(std::move(l));
        link->held = true;
        link->quick_ok = true;

        auto root = std::make_unique<Control>("Play");
        root->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
        screen = app.open_screen(std::move(root));
        game = screen->add(std::make_unique<Game>());
        game->set_name("Game");
        sfx = screen->add(std::make_unique<Sfx>());
        sfx->set_name("Sfx");
        screen->set_meta("sfx", sfx->weak());
        hud = screen->add(std::make_unique<Hud>());
        auto b = std::make_unique<BoardView>();
        b->set_name("Board");
        board = b.get();
        if (online) {
            // The local player is given the team that opens this seed, so the scene begins in
            // "select" with the turn timer running. Any other team would leave the overlay waiting
            // for the opponent.
            const int you = KvGame::new_game(SEED, "online").first_team;
            game->start_online(*link, Json{{"t", "match"},
                                           {"you", you},
                                           {"opp", "Souris 12"},
                                           {"seed", SEED},
                                           {"history", Json::array()},
                                           {"deadline_s", 20.0},
                                           {"ranked", false}});
        } else {
            game->start_new(SEED, "easy");
        }
        board->attach(game);
        // Ownership of the board passes to the overlay here, after the board has been attached to
        // the game. The scene keeps a plain pointer to it.
        hud->attach(game, b.release(), sfx);
        app.step(20);
    }
    // This body runs before the members are destroyed, so the save has stopped pointing at the
    // app's folder by the time the app goes away.
    ~Scene() { Save::set_folder("/tmp/kv-hud-chat-gone"); }

    TestApp app;
    // These pointers own nothing: the nodes belong to the tree held by the app, and are valid only
    // as long as the scene is.
    FakeLink* link = nullptr;
    Control* screen = nullptr;
    Game* game = nullptr;
    Sfx* sfx = nullptr;
    Hud* hud = nullptr;
    BoardView* board = nullptr;
};

TEST(HudChat, AnOnlineMatchHasTheQuickChatUnderTheSheetAndTheTimerOnItsTurn) {
    Scene s;
    ASSERT_NE(s.hud->quick_chat, nullptr);
    // The sheet is the very next sibling, so it is drawn over the chat with nothing between them.
    EXPECT_EQ(s.hud->quick_chat->get_index() + 1, s.hud->sheet->get_index())
        << "the chat lies just under the sheet";
    ASSERT_EQ(s.game->phase, "select");
    EXPECT_TRUE(s.hud->quick_chat->button()->is_visible());
    EXPECT_TRUE(s.hud->turn_timer->is_visible());
    // The scene has already run 20 frames, a third of a second, so about 19.7 s are left of the 20
    // s deadline and the label still reads 20.
    EXPECT_EQ(s.hud->turn_timer->label()->text(), "20 s");

    // Beside the menu button.
    const Rect2 menu = s.hud->menu_btn->global_rect();
    const Rect2 chat = s.hud->quick_chat->button()->global_rect();
    EXPECT_FLOAT_EQ(chat.position.x + chat.size.x + QuickChat::GAP, menu.position.x);

    ASSERT_TRUE(s.hud->quick_chat->send(Json(0)));
    ASSERT_EQ(s.link->sent.size(), 1u);
    EXPECT_EQ(s.link->sent[0].dump(), R"({"t":"quick","i":0})");
    // Emitting the link's signal plays the part of a message from the opponent. Its index must
    // appear in bubble 1, with nothing added to what was sent.
    s.link->quick.emit(11);
    EXPECT_EQ(s.hud->quick_chat->bubble_index(1), 11);
}

TEST(HudChat, ThePauseSheetClosesThePanelAndTheEndHidesTheButton) {
    Scene s;
    s.hud->quick_chat->open_panel();
    ASSERT_TRUE(s.hud->quick_chat->is_panel_open());
    s.hud->open_menu();
    EXPECT_FALSE(s.hud->quick_chat->is_panel_open());
    // The end arrives through the link, as it would from the server, and passes through the
    // controller before the overlay hides its button and timer.
    s.link->over.emit(0, "abandon");
    s.app.step(5);
    EXPECT_EQ(s.game->phase, "over");
    EXPECT_FALSE(s.hud->quick_chat->button()->is_visible());
    EXPECT_FALSE(s.hud->turn_timer->is_visible());
}

TEST(HudChat, AFreeMatchHasNoChatAndABarkShowsOverTheBandFace) {
    Scene s(gallery::DESKTOP, false);
    // Offline the chat is not built at all, so its pointer is null, whereas the timer exists and
    // is merely hidden. Code that uses the chat has to test the pointer first.
    EXPECT_EQ(s.hud->quick_chat, nullptr);
    EXPECT_FALSE(s.hud->turn_timer->is_visible());
    ASSERT_NE(s.hud->band_face(), nullptr);
    s.game->bark.emit("Tu vas voir !", "start");
    s.app.step(2);
    ASSERT_TRUE(s.hud->bark_bubble->is_visible());
    const Rect2 face = dynamic_cast<Control*>(s.hud->band_face()->get_parent())->global_rect();
    const Rect2 r = s.hud->bark_bubble->global_rect();
    // The bubble's bottom edge must stay at least the tail's height above the top of the face, so
    // that the tail fits between them. Half a pixel is allowed for rounding.
    EXPECT_LE(r.position.y + r.size.y, face.position.y - BarkBubble::BARK_TAIL + 0.5f);
    s.app.tap(r.position + Vec2(8, 8));
    EXPECT_FALSE(s.hud->bark_bubble->is_visible()) << "a touch hides the bark";
}

// Gallery ------------------------------------------------------------------------------

void write(const Image& img, const std::string& file) {
    gallery::Page::write(img, file);
}

TEST(HudChatGallery, PanelBubblesTimerAndBark) {
    for (const gallery::Size* size : {&gallery::PHONE, &gallery::DESKTOP}) {
        const std::string tag = size->name;
        {
            // Each scene has its own block, so it is torn down before the next one takes over the
            // shared save and session.
            Scene s(*size);
            // With the third of a second spent in the constructor, this leaves about 3 s of the 20
            // s deadline, so the picture shows the timer near its end.
            s.app.run_for(16.6);
            s.hud->quick_chat->send(Json(0));
            s.link->quick.emit(9);
            s.app.step(30);
            write(s.app.screenshot(), "chat-bubbles-" + tag);
            // The clock jumps 3 s ahead without the 180 frames that would take, then two frames
            // let the overlay catch up before the panel opens.
            s.app.clock().advance(3.0);
            s.app.step(2);
            s.hud->quick_chat->open_panel();
            s.app.step(30);
            write(s.app.screenshot(), "chat-panel-" + tag);
        }
        {
            Scene s(*size, false);
            s.game->bark.emit("Tu ne sortiras pas d'ici, petit opérateur !", "start");
            s.app.step(30);
            write(s.app.screenshot(), "chat-bark-" + tag);
        }
    }
}

TEST(HudChatGallery, TheSixFaces) {
    gallery::Page page(gallery::DESKTOP, UI::BG);
    auto row = std::make_unique<Control>("Faces");
    row->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    Control* r = page.content->add(std::move(row));
    // Each face large on the panel colour, then at its bubble size, then its name.
    for (int k = 0; k < 6; ++k) {
        // Columns are 120 wide with a gap of 14, so the sixth starts at 24 + 5 × 134 = 694 and
        // ends at 814. The large face is 100 wide and inset by 10, which centres it on its panel.
        const float x = 24 + float(k) * 134;
        const std::string mood(KvQuick::FACES[size_t(k)]);
        auto back = std::make_unique<ColorRect>();
        back->set_color(UI::PANEL);
        back->set_rect(Rect2(x, 60, 120, 120));
        r->add(std::move(back));
        auto f = std::make_unique<QuickChat::Face>(mood);
        f->set_rect(Rect2(x + 10, 70, 100, 100));
        r->add(std::move(f));
        auto small = std::make_unique<QuickChat::Face>(mood);
        small->set_rect(Rect2(x + 40, 200, QuickChat::FACE_PX, QuickChat::FACE_PX));
        r->add(std::move(small));
        auto name = UI::label(mood, UI::T_BODY, UI::ON_DARK, "semibold", HAlign::CENTER);
        name->set_rect(Rect2(x, 256, 120, 30));
        r->add(std::move(name));
    }
    page.save("chat-faces");
}

} // namespace
