// The launcher's online entry against the game's server on loopback: the shared
// link persists, queues once welcomed, and hands the held link to the play screen
// when a second player is paired; "Annuler" closes it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/launcher.h"
#include "match/game.h"
#include "platform/gui/button.h"
#include "platform/testing/test_app.h"
#include "services/online.h"
#include "services/save.h"
#include "services/screens.h"
#include "services/session.h"
#include "tests/support/server_process.h"

namespace {

// Plays two devices in one process against a real server process: `app` shows the launcher, while
// `other` carries only a bare Online link on its root. The launcher leaves its link in
// Session::online, where the tests pick it up to watch its state. Save is static and shared by
// both devices, so pump points it at a device's own folder before stepping that device. Nothing
// moves on the network side unless pump runs the frames.
class LauncherOnline : public ::testing::Test {
  protected:
    void SetUp() override {
        Save::set_files(nullptr);
        Save::set_clock(nullptr);
        Session::reset();
        // A fatal failure here skips the test body, but TearDown still runs; it then resets app
        // pointers that are still null, which does nothing.
        ASSERT_TRUE(server.start()) << "korvane-server did not start";
        url = "ws://127.0.0.1:" + std::to_string(server.port()) + "/korvane-online/ws";
        app = std::make_unique<TestApp>();
        app->os().env["KV_URL"] = url;
        Save::set_folder(app->user_dir());
        // Written after set_folder so that the mark lands in this app's save; without it the home
        // screen would go straight to the tutorial.
        Save::set_tutorial_done(true);
        Launcher::install();
        other = std::make_unique<TestApp>();
        other->os().env["KV_URL"] = url;
        // The node tree of `other` owns the link; other_link only borrows it and dies with
        // other.reset().
        other_link = other->root()->add(std::make_unique<Online>());
    }
    void TearDown() override {
        other.reset();
        app.reset();
        Session::reset();
        Save::set_folder(std::filesystem::temp_directory_path().string() + "/kv-launcher-gone");
    }
    // The limit is wall-clock time, not a frame count, because the server runs at its own pace.
    // The predicate is tested after both devices have stepped, with Save left on the launcher's
    // folder.
    bool pump(const std::function<bool()>& pred, int ms = 15000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            // Each device its own save, so the server sees two profiles.
            Save::set_folder(other->user_dir());
            other->step();
            Save::set_folder(app->user_dir());
            app->step();
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return false;
    }
    Launcher* home() {
        Screens::go(&app->tree(), Screens::HOME);
        app->step(2);
        return app->find<Launcher>("Launcher");
    }

    ServerProcess server;
    std::string url;
    std::unique_ptr<TestApp> app;
    std::unique_ptr<TestApp> other;
    Online* other_link = nullptr;
};

} // namespace

TEST_F(LauncherOnline, PairedPlayerReachesThePlayScreenWithTheHeldLink) {
    Launcher* l = home();
    ASSERT_NE(l, nullptr);
    l->online();
    auto* link = dynamic_cast<Online*>(Session::online.get());
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->persist);
    EXPECT_TRUE(l->button("Annuler")->is_visible());
    ASSERT_TRUE(pump([&] { return link->is_welcomed(); })) << "no welcome";

    // Another player joins the queue: the server pairs them.
    other_link->persist = true;
    // No launcher drives this device, so the test does by hand what the launcher does for its own
    // link: persist, open, then queue once welcomed.
    other_link->open();
    ASSERT_TRUE(pump([&] { return other_link->is_welcomed(); }));
    ASSERT_TRUE(other_link->send(Json{{"t", "queue"}}));
    ASSERT_TRUE(pump([&] {
        // Until the match arrives the current screen is still home, so the cast gives null and the
        // predicate simply stays false.
        auto* p = dynamic_cast<LaunchedPlay*>(app->tree().current_screen());
        return p && p->game() && p->game()->online;
    })) << "no play screen for the match";
    auto* p = dynamic_cast<LaunchedPlay*>(app->tree().current_screen());
    EXPECT_EQ(p->kind(), "online");
    EXPECT_TRUE(Session::online_match.empty()) << "taken by the play screen";
    EXPECT_FALSE(link->held) << "released once the controller listens";
    const std::string phase = p->game()->phase;
    // Either player may have the opening turn, so both phases are accepted.
    EXPECT_TRUE(phase == "select" || phase == "opponent") << phase;
}

TEST_F(LauncherOnline, CancelClosesTheLink) {
    Launcher* l = home();
    l->online();
    auto* link = dynamic_cast<Online*>(Session::online.get());
    ASSERT_NE(link, nullptr);
    // Cancelling only after the welcome makes the test close an established link rather than a
    // pending connection.
    ASSERT_TRUE(pump([&] { return link->is_welcomed(); }));
    l->cancel_online();
    EXPECT_EQ(link->state(), "idle");
    EXPECT_FALSE(link->persist);
    EXPECT_FALSE(l->button("Annuler")->is_visible());
}
