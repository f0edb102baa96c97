// Quick chat over a scripted server on loopback: the send gap on the fake clock, the
// refusals, mute, the bubbles' lives and places, the panel beside the menu button, and
// the six faces as drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/quick.h"
#include "match/game.h"
#include "match/quick_chat.h"
#include "platform/gui/button.h"
#include "platform/gui/grid_container.h"
#include "platform/gui/label.h"
#include "platform/testing/script_server.h"
#include "platform/testing/test_app.h"
#include "services/online.h"
#include "services/save.h"
#include "services/session.h"

namespace {

// These tests run the quick chat on a real Online link to a scripted server on loopback, so a sent
// message crosses to the server's handler and comes back to the test through quick_seen, guarded
// by a mutex. Because that crossing takes real time, tests wait with pump(), which steps frames
// until a condition holds or this many milliseconds pass. The send gap is moved by hand on the
// app's clock, while the bubbles live on frame time. Side 0 is the player and side 1 the opponent
// throughout. The QuickFace tests need no link and read the drawing commands of a face directly.
constexpr int WAIT_MS = 15000;

// A link welcomed by a scripted server, a stand-in overlay with the menu button and the two
// band boxes (each with its band row), a controller on the player's turn and the quick chat.
class QuickChatTest : public ::testing::Test {
  protected:
    void SetUp() override { start(true); }

    void start(bool quick_allowed) {
        app = std::make_unique<TestApp>();
        // Save and Session are shared by the whole process, so each test points them at its own
        // app's folder; a mute flag set by one test would otherwise reach the next.
        Save::set_files(nullptr);
        Save::set_folder(app->user_dir());
        Session::reset();
        ASSERT_TRUE(server.ok());
        // Installed before the link opens, so the hello finds its answer ready. quick_allowed is
        // captured by value because the handler outlives this call. Frames of other types are
        // ignored.
        server.on_frame([this, quick_allowed](int conn, const std::string& frame) {
            const Json msg = KvJson::parse(frame);
            const std::string t = KvJson::get_text(msg, "t");
            if (t == "hello")
                server.send(conn, Json{{"t", "welcome"},
                                       {"quick", quick_allowed},
                                       {"name", "Souris 7"},
                                       {"token", "0123456789abcdef0123456789abcdef"},
                                       {"online", 2},
                                       {"in_match", true},
                                       {"in_game", 2}}
                                      .dump());
            if (t == "quick") {
                std::lock_guard<std::mutex> lock(mutex);
                // Stored after parsing and dumping again, so the tests' text comparisons do not
                // depend on the spacing the client used.
                quick_seen.push_back(msg.dump());
            }
        });
        app->os().env["KV_URL"] = server.ws_url();
        link = app->root()->add(std::make_unique<Online>());
        link->open();
        // A failure here leaves chat and game null. As start() runs within SetUp, gtest then skips
        // the test body, so they are not used; TearDown still runs.
        ASSERT_TRUE(pump([this] { return link->is_welcomed(); })) << "the link was not welcomed";

        auto s = std::make_unique<Control>("HUD");
        s->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
        hud = app->open_screen(std::move(s));
        // The menu button and the bands go in before the chat's setup, which is handed only the
        // HUD and the game and so depends on these names and places.
        auto menu = std::make_unique<Control>("MenuButton");
        menu->set_rect(Rect2(784, 12, 44, 44));
        hud->add(std::move(menu));
        band(0, Rect2(40, 330, 220, 44));
        band(1, Rect2(584, 330, 220, 44));
        game = hud->add(std::make_unique<Game>());
        // The game gets a weak reference; the app's root owns the link.
        game->online = link->weak_as<Online>();
        game->phase = "select";
        chat = hud->add(std::make_unique<QuickChat>());
        chat->setup(*hud, *game);
        app->step();
    }

    void TearDown() override {
        // The app goes first, while the save folder is still its own; the folder is then pointed
        // elsewhere so that nothing later uses the old one.
        app.reset();
        Save::set_folder("/tmp/kv-quick-gone");
    }

    void band(int side, Rect2 r) {
        auto box = std::make_unique<Control>(side == 0 ? "BandMe" : "BandThem");
        // The box is 6 px larger on every side and the row is inset by the same 6, so the row ends
        // up exactly on r: for x = 40 the box starts at 34 and the row at 34 + 6 = 40.
        box->set_rect(Rect2(r.position.x - 6, r.position.y - 6, r.size.x + 12, r.size.y + 12));
        auto row = std::make_unique<Control>("BandRow");
        row->set_rect(Rect2(6, 6, r.size.x, r.size.y));
        box->add(std::move(row));
        hud->add(std::move(box));
    }

    // Frames until pred holds, bounded in real time.
    bool pump(const std::function<bool()>& pred) {
        // Each try steps one frame before asking, so the condition sees what that frame brought
        // in, and at least one frame runs even when it already holds.
        return ScriptServer::wait_for(
            [&] {
                app->step();
                return pred();
            },
            WAIT_MS);
    }
    size_t quick_count() {
        std::lock_guard<std::mutex> lock(mutex);
        return quick_seen.size();
    }
    std::string quick_last() {
        std::lock_guard<std::mutex> lock(mutex);
        // The result is a copy made while the lock is held, so the caller can use it after the
        // handler adds more.
        return quick_seen.empty() ? "" : quick_seen.back();
    }
    // The opponent's message as the server relays it.
    void relay(const std::string& i) { server.send(1, R"({"t":"quick","i":)" + i + "}"); }

    // Owns the link, the HUD and everything under it; the raw pointers below point into it and are
    // dead once TearDown resets it.
    std::unique_ptr<TestApp> app;
    Online* link = nullptr;
    Control* hud = nullptr;
    Game* game = nullptr;
    QuickChat* chat = nullptr;
    std::mutex mutex;
    std::vector<std::string> quick_seen;
    // Last, so its thread stops before what its handler writes to goes.
    ScriptServer server;
};

TEST_F(QuickChatTest, ASecondSendWaitsThreeSecondsAndTheButtonGreysMeanwhile) {
    ASSERT_TRUE(chat->send(Json(0)));
    ASSERT_TRUE(pump([this] { return quick_count() == 1; }));
    EXPECT_EQ(quick_last(), R"({"t":"quick","i":0})");
    EXPECT_EQ(chat->bubble_index(0), 0) << "the player's own message shows over their band";
    EXPECT_TRUE(chat->button()->is_disabled());
    EXPECT_FLOAT_EQ(chat->button()->modulate().a, QuickChat::WAIT_ALPHA);

    // The refusal is decided when send() is called, from the clock alone, so no frame is needed
    // before the next line. The button's look is only brought up to date by a frame, hence the
    // step after the last 0.1 s.
    app->clock().advance(2.9);
    EXPECT_FALSE(chat->send(Json(1))) << "2.9 s after the first";
    app->clock().advance(0.1);
    app->step();
    EXPECT_FALSE(chat->button()->is_disabled()) << "the button comes back at 3.0 s";
    EXPECT_FLOAT_EQ(chat->button()->modulate().a, 1.0f);
    EXPECT_TRUE(chat->send(Json(1)));
    ASSERT_TRUE(pump([this] { return quick_count() == 2; }));
    EXPECT_EQ(quick_last(), R"({"t":"quick","i":1})");
}

TEST_F(QuickChatTest, IndicesThatAreNotWholeNumbersFromZeroToThirteenAreRefused) {
    // Each value breaks the rule in its own way: above the range, a fraction, a string, below the
    // range, a boolean and null. The valid range is 0 to 13, with the eight phrases first and the
    // six faces from 8.
    const std::vector<Json> bad = {Json(14), Json(2.5), Json("3"), Json(-1), Json(true), Json()};
    for (const Json& i : bad) {
        EXPECT_FALSE(chat->send(i)) << i.dump();
        EXPECT_TRUE(chat->can_send()) << "a refused " << i.dump() << " started a wait";
        // Called directly, without the server, to hold incoming messages to the same rule as
        // outgoing ones.
        chat->receive(i);
        EXPECT_EQ(chat->bubble_index(1), -1) << i.dump() << " was shown";
    }
    // This send also depends on the refusals above having started no wait. The value goes out as
    // the integer 3, and had a refused one been sent, it would have reached the server first and
    // spoilt the count or the text.
    EXPECT_TRUE(chat->send(Json(3.0))) << "a real with no fraction is a whole number";
    ASSERT_TRUE(pump([this] { return quick_count() == 1; }));
    EXPECT_EQ(quick_last(), R"({"t":"quick","i":3})");
}

TEST_F(QuickChatTest, ALinkThatIsNotOpenRefusesAndStartsNoWait) {
    link->close_link();
    EXPECT_FALSE(chat->send(Json(0)));
    EXPECT_TRUE(chat->can_send());
    // A refused message shows no bubble either, so the player does not see words that never left.
    EXPECT_EQ(chat->bubble_index(0), -1);
}

TEST_F(QuickChatTest, TheOpponentsFacesAndPhrasesShowOverTheirBandUntilMuted) {
    relay("8");
    ASSERT_TRUE(pump([this] { return chat->bubble_index(1) == 8; }));
    // Index 8 is the first face and 13 the last, while 6 is a phrase. A bubble holds both a face
    // and a text, and shows just the one that fits the index.
    EXPECT_EQ(chat->bubble(1)->face->mood(), "content");
    EXPECT_TRUE(chat->bubble(1)->face->is_visible());
    EXPECT_FALSE(chat->bubble(1)->said->is_visible());
    relay("13");
    ASSERT_TRUE(pump([this] { return chat->bubble_index(1) == 13; }));
    EXPECT_EQ(chat->bubble(1)->face->mood(), "endormi");
    relay("6");
    ASSERT_TRUE(pump([this] { return chat->bubble_index(1) == 6; }));
    EXPECT_EQ(chat->bubble(1)->said->text(), "Merci !");
    EXPECT_FALSE(chat->bubble(1)->face->is_visible());

    QuickChat::set_muted(true);
    // Longer than a bubble's 2.5 s, so the phrase shown before muting is gone and cannot be
    // mistaken for a new message.
    app->run_for(3.0);
    ASSERT_EQ(chat->bubble_index(1), -1);
    relay("2");
    app->step(5);
    ASSERT_TRUE(pump([this] { return true; }));
    EXPECT_EQ(chat->bubble_index(1), -1) << "muted, yet the opponent's message showed";
    // Muting applies to what comes in; sending and the player's own bubble go on as before.
    EXPECT_TRUE(chat->send(Json(9)));
    EXPECT_EQ(chat->bubble_index(0), 9) << "muted, the player's own message still shows";
    EXPECT_TRUE(QuickChat::muted()) << "the flag is in the save";
}

TEST_F(QuickChatTest, ABubbleStaysTwoAndAHalfSecondsAndANewMessageRestartsIt) {
    chat->show_bubble(1, 0);
    app->run_for(2.0);
    // The first bubble would end at 2.5 s. Shown again at 2.0 s it lasts until 4.5 s, so it is
    // still there at 4.0 s and gone at 4.6 s.
    chat->show_bubble(1, 4);
    app->run_for(2.0);
    EXPECT_EQ(chat->bubble_index(1), 4) << "the second message keeps its own 2.5 s";
    app->run_for(0.6);
    EXPECT_EQ(chat->bubble_index(1), -1);
}

TEST_F(QuickChatTest, BubblesSitOverTheirBandRowsWithTheTailOverTheRow) {
    chat->show_bubble(0, 3);
    chat->show_bubble(1, 10);
    app->run_for(0.4);
    for (int side : {0, 1}) {
        const QuickChat::Bubble* b = chat->bubble(side);
        const Rect2 r = b->global_rect();
        const Rect2 row = side == 0 ? Rect2(40, 330, 220, 44) : Rect2(584, 330, 220, 44);
        EXPECT_FLOAT_EQ(r.position.y + r.size.y, row.position.y - 8.0f) << side;
        const float cx = row.position.x + row.size.x / 2;
        // The bubbles grow towards the middle of the screen: the player's starts 22 px left of its
        // row's centre, at 150 - 22 = 128, and the opponent's ends 22 px right of its own, at 694
        // + 22 = 716.
        EXPECT_FLOAT_EQ(r.position.x, side == 0 ? cx - 22 : cx + 22 - r.size.x) << side;
        // tail_x is measured from the bubble's left edge and keeps 14 px clear of both ends.
        EXPECT_GE(b->tail_x, 14.0f);
        EXPECT_LE(b->tail_x, r.size.x - 14.0f);
    }
}

TEST_F(QuickChatTest, TheButtonHidesWhenTheMatchIsOverAndTheOpenPanelCloses) {
    chat->open_panel();
    ASSERT_TRUE(chat->is_panel_open());
    game->phase = "over";
    // The phase is set directly here, so refresh() is called by hand to make the chat take notice.
    chat->refresh();
    EXPECT_FALSE(chat->button()->is_visible());
    EXPECT_FALSE(chat->is_panel_open());
    chat->open_panel();
    EXPECT_FALSE(chat->is_panel_open()) << "no panel without the button";
}

TEST_F(QuickChatTest, ThePanelSitsUnderTheButtonBesideTheMenuButton) {
    chat->open_panel();
    app->step(20);
    const Rect2 btn = chat->button()->global_rect();
    // 8 px left of the menu button, at x = 720, and centred on its height: y = 12 - 6 = 6, so both
    // centres lie at 34 although the sizes differ.
    EXPECT_EQ(btn, Rect2(784 - 8 - 56, 12 + (44 - 56) / 2.0f, 56, 56));
    const Control* panel = chat->panel();
    const Rect2 p = panel->global_rect();
    EXPECT_LE(p.position.x + p.size.x, 844 - 8 + 0.5f);
    EXPECT_GE(p.position.y, btn.position.y + btn.size.y + 8 - 0.5f);
    auto* grid = dynamic_cast<GridContainer*>(panel->find("QuickPhrases"));
    // Null if the name is missing or belongs to another kind of control, so this one check covers
    // both.
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columns(), 4);
    for (int i = 0; i < 8; ++i) {
        auto* b = dynamic_cast<Button*>(panel->find("QuickPhrase" + std::to_string(i)));
        ASSERT_NE(b, nullptr) << i;
        EXPECT_GE(b->size().x, QuickChat::PHRASE_W);
        EXPECT_EQ(b->text(), std::string(KvQuick::PHRASES[size_t(i)].text));
    }
    for (int k = 0; k < 6; ++k) {
        auto* b = dynamic_cast<Control*>(panel->find("QuickFace" + std::to_string(k)));
        ASSERT_NE(b, nullptr) << k;
        EXPECT_EQ(b->size(), Vec2(56, 56));
    }
    // Children from back to front.
    std::vector<std::string> order;
    for (const auto& c : chat->children()) order.push_back(c->name());
    // The catcher lies at the back so that the button and the panel get their own taps first and
    // it receives the rest. The panel comes last and covers the bubbles.
    EXPECT_EQ(order, (std::vector<std::string>{"QuickCatcher", "QuickBubble0", "QuickBubble1",
                                               "QuickButton", "QuickPanel"}));
}

TEST_F(QuickChatTest, ATapOutsideThePanelClosesItWithoutSending) {
    chat->open_panel();
    app->step(20);
    app->tap(Vec2(200, 200));
    EXPECT_FALSE(chat->is_panel_open());
    // A send that went through would have started the wait, so can_send() still being true shows
    // that the tap chose nothing.
    EXPECT_TRUE(chat->can_send()) << "nothing was sent";
    chat->open_panel();
    app->step(20);
    auto* face = dynamic_cast<Control*>(chat->panel()->find("QuickFace2"));
    app->tap(face->global_rect().position + face->size() * 0.5f);
    EXPECT_FALSE(chat->is_panel_open()) << "a choice closes the panel";
    // Faces follow the eight phrases, so QuickFace2 sends 8 + 2 = 10.
    EXPECT_EQ(chat->bubble_index(0), 10);
    ASSERT_TRUE(pump([this] { return quick_count() == 1; }));
    EXPECT_EQ(quick_last(), R"({"t":"quick","i":10})");
}

TEST_F(QuickChatTest, TheMuteRowWritesTheFlag) {
    auto row = QuickChat::mute_row(300);
    EXPECT_EQ(row->name(), "QuickMute");
    Button* raw = hud->add(std::move(row));
    raw->set_rect(Rect2(100, 100, 300, 56));
    app->step();
    app->tap(raw->global_rect().position + raw->size() * 0.5f);
    app->run_for(0.5);
    EXPECT_TRUE(QuickChat::muted());
    // The same row toggles: the first tap set the flag and this one clears it.
    app->tap(raw->global_rect().position + raw->size() * 0.5f);
    app->run_for(0.5);
    EXPECT_FALSE(QuickChat::muted());
}

// Without quick messages in the welcome.
class QuickChatNotAllowed : public QuickChatTest {
  protected:
    void SetUp() override { start(false); }
};

// The link is open and welcomed here, unlike in the closed link test, so the refusal comes from
// the welcome's "quick" being false.
TEST_F(QuickChatNotAllowed, TheButtonIsHiddenAndSendsAreRefused) {
    EXPECT_FALSE(chat->button()->is_visible());
    EXPECT_FALSE(chat->send(Json(0)));
    EXPECT_TRUE(chat->can_send());
}

// What each mood draws after the body: dots, arcs (by segments), lines, the laughing mouth
// and the sleeper's Z.
std::vector<std::string> features(const Canvas& canvas) {
    std::vector<std::string> out;
    const auto& cmds = canvas.commands();
    // Commands 0 and 1 are the body and its outline, which the mood test checks separately.
    for (size_t i = 2; i < cmds.size(); ++i) {
        const CanvasCommand& c = cmds[i];
        if (c.op == CanvasOp::CIRCLE) out.push_back("dot");
        // The stored count is one higher than the number in the name, so 13 reads as "arc12".
        if (c.op == CanvasOp::ARC) out.push_back("arc" + std::to_string(c.segments - 1));
        if (c.op == CanvasOp::POLYGON) out.push_back("mouth" + std::to_string(c.points.size()));
        // Two points are tested first, so they read as "line" whether closed or not. After that a
        // closed line is a ring and an open one the Z.
        if (c.op == CanvasOp::POLYLINE)
            out.push_back(c.points.size() == 2 ? "line"
                          : c.closed           ? "ring" + std::to_string(c.points.size())
                                               : "z" + std::to_string(c.points.size()));
    }
    return out;
}

TEST(QuickFace, EachMoodDrawsItsEyesAndMouthOnTheGhostBody) {
    TestApp app;
    struct Case {
        const char* mood;
        std::vector<std::string> want;
    };
    // The list fixes the drawing order as well as the shapes. "triste" and "fache" differ only in
    // their last mark, an arc against a line, and the unknown "inconnu" has to draw the same marks
    // as "content".
    const std::vector<Case> cases = {
        {"content", {"dot", "dot", "arc12"}},
        {"rieur", {"arc10", "arc10", "mouth3"}},
        {"surpris", {"dot", "dot", "ring16"}},
        {"triste", {"dot", "line", "dot", "line", "arc10"}},
        {"fache", {"dot", "line", "dot", "line", "line"}},
        {"endormi", {"arc10", "arc10", "dot", "z4"}},
        {"inconnu", {"dot", "dot", "arc12"}},
    };
    for (const Case& c : cases) {
        QuickChat::Face face(c.mood);
        face.set_size(Vec2(40, 40));
        const Canvas& canvas = face.update_canvas();
        // Fatal, because the next lines index the first two commands.
        ASSERT_GE(canvas.commands().size(), 2u) << c.mood;
        const CanvasCommand& body = canvas.commands()[0];
        EXPECT_EQ(body.op, CanvasOp::POLYGON) << c.mood;
        EXPECT_EQ(body.points.size(), 13u + 7u) << c.mood << ": 13 over the top, the hem";
        EXPECT_EQ(body.color, Color::hex(0xF4F1FA)) << c.mood;
        EXPECT_EQ(canvas.commands()[1].op, CanvasOp::POLYLINE) << c.mood << ": the outline";
        EXPECT_TRUE(canvas.commands()[1].closed) << c.mood;
        EXPECT_EQ(features(canvas), c.want) << c.mood;
    }
}

TEST(QuickFace, TheEyesSitEitherSideOfTheCentre) {
    TestApp app;
    QuickChat::Face face("surpris");
    // Deliberately not square: the face is scaled by the shorter side, so r = 0.42 * 60 = 25.2 and
    // the eyes lie 9.58 px either side of x = 50.
    face.set_size(Vec2(100, 60));
    const Canvas& canvas = face.update_canvas();
    const auto& cmds = canvas.commands();
    // Makes the indices below valid: for "surpris", commands 2 and 3 are the two eyes, whose rect
    // position holds the circle's centre.
    ASSERT_EQ(features(canvas).size(), 3u);
    const float r = 0.42f * 60.0f;
    EXPECT_NEAR(cmds[2].rect.position.x, 50 - 0.38f * r, 0.01f);
    EXPECT_NEAR(cmds[3].rect.position.x, 50 + 0.38f * r, 0.01f);
    EXPECT_NEAR(cmds[2].rect.position.y, 30 - 0.2f * r, 0.01f);
    EXPECT_NEAR(cmds[2].radius, 0.14f * r, 0.01f);
}

} // namespace
