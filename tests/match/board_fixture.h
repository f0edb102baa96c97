// BoardTest: a board view attached to a match controller on a fake clock.
//
// The controller sits under a plain screen node; the view under a host control
// (a plain one, or a stand-in overlay named "HUD" that keeps a sound player
// reading a folder of short WAV files). `finish_move` plays frames until the
// view reports the end of its animation and hands it back to the controller,
// as the overlay does.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ai.h"
#include "core/game.h"
#include "match/board_view.h"
#include "match/game.h"
#include "platform/testing/test_app.h"
#include "platform/testing/test_wav.h"
#include "services/save.h"
#include "services/session.h"
#include "services/sfx.h"
#include "tests/support/fresh_save.h"

class BoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app = std::make_unique<TestApp>();
        use_fresh_save(*app);
        screen = app->open_screen(std::make_unique<Node>("Screen"));
        auto g = std::make_unique<Game>();
        game = g.get();
        game->set_search(
            [](const KvGame& s, const std::string&) { return KvAi::choose(s, "easy"); });
        screen->add_child(std::move(g));
    }

    void TearDown() override {
        app.reset();
        Save::set_folder("/tmp/kv-board-gone");
    }

    // The view attached to the controller, under a host; overlay: the host is a
    // stand-in overlay with its sound player.
    BoardView* add_view(bool overlay = false) {
        auto host = std::make_unique<Control>(overlay ? "HUD" : "Host");
        host_ctl = host.get();
        host->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
        if (overlay) {
            const std::string folder = app->user_dir() + "/sfx";
            std::filesystem::create_directories(folder);
            for (const char* n : {"shift", "fall", "step", "land", "exit", "bump", "cheer"}) {
                std::ofstream(folder + "/" + n + ".wav", std::ios::binary)
                    << TestWav::bytes(44100, 1, std::vector<int16_t>(441, 1000));
            }
            std::ofstream(folder + "/exit-2.wav", std::ios::binary)
                << TestWav::bytes(44100, 1, std::vector<int16_t>(441, 2000));
            sfx = host->add(std::make_unique<Sfx>(folder));
            host->set_meta("sfx", sfx->weak());
        }
        auto v = std::make_unique<BoardView>();
        view = v.get();
        view->attach(game);
        view->sound.connect([this](const std::string& n) { sounds.push_back(n); });
        view->animation_finished.connect([this] { ++finished; });
        view->escaped.connect([this](int t) { escapes.push_back(t); });
        host->add(std::move(v));
        screen->add_child(std::move(host));
        view->layout(Rect2(0, 0, 844, 390));
        view->rng().set_seed(7);
        return view;
    }

    // Frames until the view's animation ends, then the controller's next turn.
    bool finish_move(int frames = 3000) {
        const int before = finished;
        for (int i = 0; i < frames && finished == before; ++i) app->step();
        if (finished == before) return false;
        game->animation_done();
        return true;
    }

    // Frames until the phase leaves `from`.
    void step_while(const std::string& from, int frames = 3000) {
        for (int i = 0; i < frames && game->phase == from; ++i) {
            if (game->searching()) std::this_thread::sleep_for(std::chrono::microseconds(200));
            app->step();
        }
    }

    // A point of the view in the window's units.
    Vec2 at(float x, float y) const { return view->position() + Vec2(x, y); }
    // The middle of a column's handle.
    Vec2 handle(int col) const {
        return at(view->column_center(col), view->strip_y + view->strip_h / 2.0f);
    }
    // Plays one frame each until the view is idle, at most frames.
    void run_idle(int frames = 3000) {
        for (int i = 0; i < frames && view->is_animating(); ++i) app->step();
    }

    std::unique_ptr<TestApp> app;
    Node* screen = nullptr;
    Control* host_ctl = nullptr;
    Game* game = nullptr;
    BoardView* view = nullptr;
    Sfx* sfx = nullptr;
    std::vector<std::string> sounds;
    std::vector<int> escapes;
    int finished = 0;
};
