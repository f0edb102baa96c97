// AccountTest: a tree on a fake clock, a fresh save and the game's server running on loopback.
//
// The client's services read KV_HTTP from the fake Os, so every request goes
// to the server of the test; the build flavour reads the same fake Os (a
// debug build that may update itself unless a test sets tags). pump() steps
// frames (moving the fake clock) while real time passes, until a condition
// holds or a real-time limit runs out.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/testing/test_app.h"
#include "services/boot.h"
#include "services/rank_standing.h"
#include "services/run_progress.h"
#include "services/save.h"
#include "services/session.h"
#include "services/store_build.h"
#include "tests/support/fresh_save.h"
#include "tests/support/server_process.h"

class AccountTest : public ::testing::Test {
  protected:
    // Extra arguments for the server (the manifest and pack, for the updater).
    virtual std::vector<std::string> server_args() { return {}; }

    void SetUp() override {
        app = std::make_unique<TestApp>();
        app->os().debug = true;
        StoreBuild::set_os(&app->os());
        use_fresh_save(*app);
        RankStanding::forget();
        RunProgress::forget();
        Boot::reset_mounted();
        ASSERT_TRUE(server.start(server_args())) << "korvane-server did not start";
        app->os().env["KV_HTTP"] = server.base();
    }

    void TearDown() override {
        Session::reset();
        app.reset();
        server.stop();
        StoreBuild::set_os(nullptr);
        Save::set_folder(std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                         "/kv-account-gone");
        Boot::reset_mounted();
    }

    // Steps frames of frame_s (fake time) until done() or real_s of real time.
    bool pump(const std::function<bool()>& done, double real_s = 5.0, double frame_s = 1.0 / 60,
              int sleep_ms = 1) {
        app->clock().set_frame_delta(frame_s);
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(static_cast<int>(real_s * 1000));
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            app->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(sleep_ms));
        }
        app->clock().set_frame_delta(1.0 / 60);
        return true;
    }
    // Frames over real_s of real time, whatever happens.
    void pump_for(double real_s, double frame_s = 1.0 / 60) {
        pump([] { return false; }, real_s, frame_s);
        app->clock().set_frame_delta(1.0 / 60);
    }

    // An address where nothing listens.
    static std::string dead_base() { return "http://127.0.0.1:9"; }

    std::unique_ptr<TestApp> app;
    ServerProcess server;
};
