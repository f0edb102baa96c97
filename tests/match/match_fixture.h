// MatchTest: a Game on a fake clock over a fresh save, its signals recorded in order.
//
// The controller sits under a plain screen node of a TestApp. Every signal it
// emits is written to `log` as one word ("changed", "step", "message:<kind>",
// "game_over:<winner>", "bark", "rebuilt", "almost"), so a test reads the
// order in which the screen would hear them. `drive` plays a whole match the
// way the board view and the display do: it answers "select" with a move of
// its own, "animating" with `animation_done`, and lets frames pass otherwise.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/ai.h"
#include "core/game.h"
#include "match/game.h"
#include "platform/testing/test_app.h"
#include "services/save.h"
#include "services/session.h"
#include "tests/support/fresh_save.h"

class MatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app = std::make_unique<TestApp>();
        use_fresh_save(*app);
        screen = app->open_screen(std::make_unique<Node>("Screen"));
        game = add_game();
    }

    void TearDown() override {
        app.reset();
        Save::set_folder(app_gone());
    }

    static std::string app_gone() { return "/tmp/kv-match-gone"; }

    // A new controller under the screen, its signals recorded.
    Game* add_game() {
        auto g = std::make_unique<Game>();
        Game* raw = g.get();
        raw->changed.connect([this] { log.push_back("changed"); });
        raw->step.connect([this](const Json& r) {
            log.push_back("step");
            steps.push_back(r);
        });
        raw->message.connect([this](const std::string& text, const std::string& kind) {
            log.push_back("message:" + kind);
            messages.push_back(text);
        });
        raw->game_over.connect([this](int w) { log.push_back("game_over:" + std::to_string(w)); });
        raw->bark.connect(
            [this](const std::string&, const std::string&) { log.push_back("bark"); });
        raw->rebuilt.connect([this] { log.push_back("rebuilt"); });
        raw->puzzle_almost.connect([this] { log.push_back("almost"); });
        screen->add_child(std::move(g));
        return raw;
    }

    // The computer plays at once, with the easy search.
    void fast_computer(Game* g) {
        g->set_search([](const KvGame& s, const std::string&) { return KvAi::choose(s, "easy"); });
    }

    // Plays the match to its end: the local side with the easy search, the
    // computer through its worker. False when it does not end within frames.
    bool drive(Game* g, int frames = 20000) {
        for (int i = 0; i < frames; ++i) {
            if (g->phase == "over") return true;
            if (g->phase == "select") {
                const std::optional<HistoryEntry> m = KvAi::choose(*g->state, "easy");
                if (!m || !g->play(m->col, m->up)) {
                    ADD_FAILURE() << "the local move " << (m ? m->col : -99) << " was refused in "
                                  << g->phase << " after " << g->state->moves_played() << " moves";
                    return false;
                }
                continue;
            }
            if (g->phase == "animating") {
                g->animation_done();
                continue;
            }
            // The worker runs in real time while frames pass in fake time.
            if (g->searching()) std::this_thread::sleep_for(std::chrono::microseconds(200));
            app->step();
        }
        return g->phase == "over";
    }

    // Frames until the phase changes from `from`, at most frames.
    void step_while(Game* g, const std::string& from, int frames = 2000) {
        for (int i = 0; i < frames && g->phase == from; ++i) {
            if (g->searching()) std::this_thread::sleep_for(std::chrono::microseconds(200));
            app->step();
        }
    }

    std::unique_ptr<TestApp> app;
    Node* screen = nullptr;
    Game* game = nullptr;
    std::vector<std::string> log;
    std::vector<Json> steps;
    std::vector<std::string> messages;
};
