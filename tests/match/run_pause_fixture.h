// RunPauseTest: the run reward screen under a host with a sound player, over a fresh save.
//
// The host is a full-screen control keeping its sound player in "sfx", as the
// match overlay and the home screen do; the sounds are short files of the test's
// own, so `sounds()` reads back, in order, the names of the effects started.
// `open` adds the screen the way a host does and connects its signals right
// after, recording them in `log` ("done", "leave").
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/adventure.h"
#include "core/recruits.h"
#include "core/run.h"
#include "match/run_pause.h"
#include "platform/gui/control.h"
#include "platform/testing/test_app.h"
#include "platform/testing/test_wav.h"
#include "services/save.h"
#include "services/session.h"
#include "services/sfx.h"
#include "tests/support/fresh_save.h"

class RunPauseTest : public ::testing::Test {
  protected:
    static constexpr const char* SOUNDS[] = {"recompense", "nouveau", "choix"};

    void SetUp() override { make_app(Vec2(844, 390)); }

    void TearDown() override {
        app.reset();
        Save::set_folder("/tmp/kv-reward-gone");
        Session::reset();
    }

    void make_app(Vec2 window) {
        app.reset();
        app = std::make_unique<TestApp>(1.0 / 60.0, window);
        use_fresh_save(*app);
        Save::set_tutorial_done(true);
        const std::string dir = app->user_dir() + "/sfx";
        std::filesystem::create_directories(dir);
        int16_t mark = 100;
        for (const char* name : SOUNDS)
            std::ofstream(dir + "/" + name + ".wav", std::ios::binary)
                << TestWav::bytes(44100, 1, std::vector<int16_t>(441, mark++));
        auto h = std::make_unique<Control>("Host");
        h->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
        host = app->open_screen(std::move(h));
        sfx = host->add(std::make_unique<Sfx>(dir));
        host->set_meta("sfx", sfx->weak());
        app->step();
    }

    RunPause* open() {
        auto p = std::make_unique<RunPause>();
        p->set_name("RunPause");
        RunPause* raw = host->add(std::move(p));
        raw->done.connect([this] { log.push_back("done"); });
        raw->leave.connect([this] { log.push_back("leave"); });
        app->step(2);
        return raw;
    }

    // Removes the screen as a host does on leave.
    void close(RunPause* p) {
        p->queue_free();
        app->step();
    }

    // Names of the effects started so far.
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (const auto& s : app->audio().starts)
            for (const char* name : SOUNDS)
                if (s.buffer && s.buffer == sfx->sound(name)) out.push_back(name);
        return out;
    }

    // A run just after winning its level (0 is an ordinary level, 1 a mini-boss).
    static RunRecord won_run(int level, int64_t seed = 8) {
        RunRecord run = KvRun::new_run(seed, level);
        KvRun::finish_level(run, true, false, 3, 3);
        return run;
    }
    static RunRecord with_offer(RunRecord run, const std::vector<std::string>& ids) {
        run["offer"] = Json{{"choices", ids}};
        return run;
    }
    static RunRecord with_trophy(RunRecord run, const std::string& mark) {
        run["log"].back()["trophy"] = mark;
        return run;
    }
    static std::vector<std::string> recruit_ids(size_t n) {
        std::vector<std::string> ids;
        for (const RecruitRecord& r : KvRecruits::all())
            if (ids.size() < n) ids.push_back(r.id());
        return ids;
    }

    std::unique_ptr<TestApp> app;
    Control* host = nullptr;
    Sfx* sfx = nullptr;
    std::vector<std::string> log;
};
