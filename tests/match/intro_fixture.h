// IntroTest: a screen on a fake clock over a fresh save, and run levels to show.
//
// `level_cfg` gives the configuration of a real run level: the first of the
// brasko ladder without a boss, with a mini boss or with the final boss, as
// the match screens read it. `bare_cfg` is a level whose adversary the game
// does not know (no figure, no portrait) in a place it does not know either.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/adventure.h"
#include "core/run.h"
#include "platform/gui/control.h"
#include "platform/testing/test_app.h"
#include "services/save.h"
#include "services/session.h"
#include "services/t.h"
#include "tests/support/fresh_save.h"

class IntroTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app = std::make_unique<TestApp>();
        use_fresh_save(*app);
        T::use("fr");
        auto s = std::make_unique<Control>("Screen");
        s->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
        screen = app->open_screen(std::move(s));
    }

    void TearDown() override {
        app.reset();
        Save::set_folder("/tmp/kv-intro-gone");
    }

    // The run record at the first level of the ladder whose boss is `boss` ("" for none).
    static RunRecord level_run(const std::string& boss) {
        for (int level = 0; level < 8; ++level) {
            RunRecord run = KvRun::new_run(17, level);
            const AdventureConfig cfg = KvAdventure::config_ref(KvRun::level_ref(run));
            if (KvJson::get_text(cfg, "boss") == boss) return run;
        }
        ADD_FAILURE() << "no level with the boss \"" << boss << "\"";
        return KvRun::new_run(17);
    }
    static AdventureConfig level_cfg(const std::string& boss) {
        return KvAdventure::config_ref(KvRun::level_ref(level_run(boss)));
    }
    static AdventureConfig bare_cfg(const std::string& boss = "") {
        AdventureConfig c = level_cfg(boss);
        c["adv"] = "personne";
        c["adv_name"] = "zorglub";
        c["portrait"] = "adv-personne";
        c["theme_id"] = "nulle_part";
        return c;
    }

    std::unique_ptr<TestApp> app;
    Control* screen = nullptr;
};
