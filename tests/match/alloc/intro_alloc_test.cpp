// Frames of the versus card and of the boss intro allocate nothing once warm: the card's
// clock and drawing while it shows, and the intro's moment and stage while it runs.
#include <gtest/gtest.h>

#include <memory>

#include "core/adventure.h"
#include "core/run.h"
#include "match/boss_intro.h"
#include "match/versus_card.h"
#include "platform/gui/label.h"
#include "platform/testing/test_app.h"
#include "services/save.h"
#include "tests/support/alloc_count.h"

namespace {
AdventureConfig level_with(const std::string& boss) {
    for (int level = 0; level < 8; ++level) {
        const AdventureConfig c =
            KvAdventure::config_ref(KvRun::level_ref(KvRun::new_run(17, level)));
        if (KvJson::get_text(c, "boss") == boss) return c;
    }
    return AdventureConfig::object();
}
} // namespace

TEST(IntroAllocations, CardAndIntroFramesAllocateNothing) {
    TestApp app(1.0 / 60.0, {1280, 800});
    Save::set_folder(app.user_dir());
    auto screen = std::make_unique<Control>("Screen");
    screen->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    Control* s = app.open_screen(std::move(screen));

    VsCard* card = s->add(std::make_unique<VsCard>());
    app.step();
    card->show_card(level_with(""));
    auto card_frame = [&] {
        card->process(1.0 / 600.0);
        card->update_canvas();
    };
    for (int i = 0; i < 400; ++i) card_frame();
    long before = AllocCount::now();
    for (int i = 0; i < 200; ++i) card_frame();
    EXPECT_EQ(AllocCount::now() - before, 0) << "frames of the versus card";
    ASSERT_TRUE(card->is_visible());

    BossIntro* intro = s->add(std::make_unique<BossIntro>());
    app.step();
    intro->show_card(level_with("final"));
    auto* stage = intro->find_as<Control>("IntroStage");
    auto* bubble = intro->find_as<Control>("IntroBubble");
    auto* said = intro->find_as<Label>("IntroSaid");
    auto intro_frame = [&] {
        intro->process(1.0 / 600.0);
        stage->update_canvas();
        bubble->update_canvas();
        said->update_canvas();
    };
    // Warm through the typing, so every line of the taunt has been drawn once.
    for (int i = 0; i < 1800; ++i) intro_frame();
    intro->seek(0.5);
    for (int i = 0; i < 100; ++i) intro_frame();
    before = AllocCount::now();
    for (int i = 0; i < 100; ++i) intro_frame();
    EXPECT_EQ(AllocCount::now() - before, 0) << "frames of the boss intro";
    Save::set_folder("/tmp/kv-intro-gone");
}
