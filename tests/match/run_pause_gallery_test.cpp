// Gallery of the run reward screen: each phase at a phone size with its notch and at a
// desktop size, written as PNG pages into the build folder (one page per size with every
// state, and each state at full size).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../ui/gallery.h"
#include "core/recruits.h"
#include "core/run.h"
#include "match/run_pause.h"
#include "services/save.h"
#include "services/session.h"

namespace {

struct State {
    const char* name;
    std::function<RunRecord()> run;
    // What happens once the screen shows, and how long the shot then waits.
    std::function<void(RunPause&)> act;
    double settle;
};

std::vector<std::string> recruits(size_t n) {
    std::vector<std::string> ids;
    for (const RecruitRecord& r : KvRecruits::all())
        if (ids.size() < n) ids.push_back(r.id());
    return ids;
}

RunRecord won(int level, const std::vector<std::string>& offer) {
    RunRecord run = KvRun::new_run(8, level);
    KvRun::finish_level(run, true, false, 3, 3);
    if (!offer.empty()) run["offer"] = Json{{"choices", offer}};
    return run;
}

const std::vector<State>& states() {
    static const std::vector<State> all = {
        {"items",
         [] {
             RunRecord r = won(2, {"av-trousse", "av-sifflet", "av-puce"});
             r["lives"] = 2;
             r["items"] = Json::array({"av-antenne"});
             return r;
         },
         nullptr, 1.2},
        {"recruits", [] { return won(1, recruits(3)); }, nullptr, 1.2},
        {"joiner", [] { return won(1, {recruits(4)[3]}); }, nullptr, 1.6},
        {"mark",
         [] {
             RunRecord r = won(3, recruits(2));
             r["log"].back()["trophy"] = "visiere-grogue";
             return r;
         },
         nullptr, 1.2},
        {"flight",
         [] {
             return won(2, {"av-trousse", "av-sifflet", "av-puce"});
         },
         [](RunPause& p) { p.choose("av-sifflet"); }, RunPause::FLY_S * 0.5},
        {"empty",
         [] {
             // A one-life line holding every item it could be offered.
             Save::set_tester(true);
             Save::set_text("run_line", "hardcore");
             RunRecord r = KvRun::new_run(8, 2, "hardcore");
             r["items"] = Json::array({"av-antenne", "av-sifflet", "av-puce"});
             KvRun::finish_level(r, true, false, 3, 3);
             return r;
         },
         nullptr, 1.0},
    };
    return all;
}

Image shoot(const gallery::Size& size, const State& state) {
    gallery::Page page(size);
    Save::set_files(nullptr);
    Save::set_clock(nullptr);
    Save::set_folder(page.app.user_dir());
    Session::reset();
    Save::set_tutorial_done(true);
    Save::add_coins(37);
    Save::set_run(state.run());
    auto p = std::make_unique<RunPause>();
    p->set_name("RunPause");
    RunPause* pause = page.screen->add(std::move(p));
    // Over the page's backdrop, under the drawn notch and home bar.
    page.screen->move_child(pause, 1);
    page.app.run_for(state.act ? 1.0 : state.settle);
    if (state.act) {
        state.act(*pause);
        page.app.run_for(state.settle);
    }
    Image shot = page.app.screenshot();
    gallery::Page::write(shot, std::string("run_pause_") + size.name + "_" + state.name);
    Save::set_folder("/tmp/kv-reward-gallery-gone");
    return shot;
}

TEST(RunPauseGallery, EveryPhaseAtPhoneAndDesktopSizes) {
    for (const gallery::Size* size : {&gallery::PHONE, &gallery::DESKTOP}) {
        std::vector<Image> shots;
        for (const State& s : states()) shots.push_back(shoot(*size, s));
        const Image page = gallery::compose(shots, 3, 0.5f);
        ASSERT_GT(page.width(), 0) << "no headless GL";
        gallery::Page::write(page, std::string("run_pause_") + size->name);
    }
}

} // namespace
