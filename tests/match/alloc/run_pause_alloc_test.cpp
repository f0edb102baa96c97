// Frames of the reward screen allocate nothing once warm: the team row's figures, the
// floating trophy over its glow, the stickers and the mascot, as the tree runs them.
#include <gtest/gtest.h>

#include <memory>

#include "core/recruits.h"
#include "core/run.h"
#include "match/run_pause.h"
#include "platform/testing/test_app.h"
#include "services/save.h"
#include "services/session.h"
#include "tests/support/alloc_count.h"

TEST(RunPauseAllocations, AWarmScreenAllocatesNothing) {
    TestApp app(1.0 / 60.0, {844, 390});
    Save::set_folder(app.user_dir());
    Session::reset();
    Save::set_tutorial_done(true);
    RunRecord run = KvRun::new_run(8, 3);
    KvRun::finish_level(run, true, false, 3, 3);
    std::vector<std::string> ids;
    for (const RecruitRecord& r : KvRecruits::all())
        if (ids.size() < 2) ids.push_back(r.id());
    run["offer"] = Json{{"choices", ids}};
    run["log"].back()["trophy"] = "visiere-grogue";
    Save::set_run(run);

    auto screen = std::make_unique<Control>("Screen");
    screen->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    Control* s = app.open_screen(std::move(screen));
    auto p = std::make_unique<RunPause>();
    p->set_name("RunPause");
    s->add(std::move(p));
    // Warm: the entrances, stickers and walk have ended, every figure has drawn its cycle.
    app.step(600);
    const long before = AllocCount::now();
    app.step(120);
    EXPECT_EQ(AllocCount::now() - before, 0) << "a still reward screen";
    Save::set_folder("/tmp/kv-reward-alloc-gone");
}
