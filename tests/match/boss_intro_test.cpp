// The boss intro: its easing, its layout on given screens, its moments, its clock and taps.
#include <gtest/gtest.h>

#include <cmath>

#include "match/boss_intro.h"
#include "platform/gui/label.h"
#include "tests/match/intro_fixture.h"

namespace {

// Tests the boss intro from outside: each fixture test adds a BossIntro to the screen, hands it a
// level's config through show_card and steps the app so that its layout is set. It then reads
// parts by node name, jumps the clock with seek, or lets it run and taps. Timeout and tap end a
// showing alike: a fade, then hiding, then the closed signal, which add_intro counts for the whole
// test. Loops free each intro and step before adding the next.
class BossIntroTest : public IntroTest {
  protected:
    BossIntro* add_intro() {
        auto i = std::make_unique<BossIntro>();
        BossIntro* raw = i.get();
        raw->closed.connect([this] { ++closed; });
        screen->add(std::move(i));
        return raw;
    }
    Label* said(BossIntro* i) { return i->find_as<Label>("IntroSaid"); }
    Control* part(BossIntro* i, const std::string& name) { return i->find_as<Control>(name); }
    // Whether a label under n reads text.
    static bool has_text(const Node& n, const std::string& text) {
        // Looks only below n, depth first, and wants the whole text to match; n's own text is not
        // compared.
        for (const auto& c : n.children()) {
            if (auto* l = dynamic_cast<const Label*>(c.get()); l && l->text() == text) return true;
            if (has_text(*c, text)) return true;
        }
        return false;
    }

    int closed = 0;
};

} // namespace

TEST(BossIntroCurves, PhaseAndBack) {
    struct Case {
        float k, a, b, phase;
    };
    // The phase is the share of the way from a to b that k has covered, held to 0..1: 0.3 between
    // 0.2 and 0.4 gives 0.1 / 0.2 = 0.5. With a equal to b it is a step, 0 at the point itself and
    // 1 past it. With b before a, 0.1 gives 0, where dividing by the negative span would give 1.5.
    for (const Case& c :
         {Case{0.0f, 0.2f, 0.4f, 0.0f}, Case{0.3f, 0.2f, 0.4f, 0.5f}, Case{0.9f, 0.2f, 0.4f, 1.0f},
          Case{0.5f, 0.5f, 0.5f, 0.0f}, Case{0.6f, 0.5f, 0.5f, 1.0f}, Case{0.1f, 0.4f, 0.2f, 0.0f}})
        EXPECT_NEAR(BossIntro::_phase(c.k, c.a, c.b), c.phase, 1e-5)
            << c.k << " between " << c.a << " and " << c.b;

    struct Back {
        float x, y;
    };
    // The cubic 1 + 2(x - 1)^3 + (x - 1)^2 passes through these four points: it is already 1 at x
    // = 0.5, tops out at 2/3 with 1 + 1/27 = 1.037037, then settles back to 1.
    for (const Back& c :
         {Back{0.0f, 0.0f}, Back{1.0f, 1.0f}, Back{2.0f / 3.0f, 1.037037f}, Back{0.5f, 1.0f}})
        EXPECT_NEAR(BossIntro::_back(c.x), c.y, 1e-4) << "back(" << c.x << ")";
}

TEST(BossIntroCurves, TheAdversaryComesFromTheRightAndStops) {
    BossIntro intro;
    intro.puppet_s = 200.0f;
    // Off by 0.9 s + 140 before it starts, at its place once in, overshooting on the way.
    EXPECT_FLOAT_EQ(intro.puppet_dx(0.0f), 320.0f);
    EXPECT_FLOAT_EQ(intro.puppet_dx(BossIntro::ENTER_A), 320.0f);
    EXPECT_NEAR(intro.puppet_dx(BossIntro::ENTER_B), 0.0f, 1e-3);
    EXPECT_NEAR(intro.puppet_dx(1.0f), 0.0f, 1e-3);
    // Two thirds into the entry is where _back peaks. An offset of 320 px overshot by 1/27 is
    // about 11.9 px beyond the place, so the limit of -10 leaves little slack for a softer curve.
    const float peak = BossIntro::ENTER_A + (BossIntro::ENTER_B - BossIntro::ENTER_A) * 2.0f / 3.0f;
    EXPECT_LT(intro.puppet_dx(peak), -10.0f) << "it goes a little past its place";
}

TEST_F(BossIntroTest, LayoutOnGivenScreens) {
    struct Case {
        const char* boss;
        Vec2 window;
        float puppet_s;
        Vec2 feet;
    };
    // 844 x 390: area height 390 -> 0.66 x 390 = 257.4 for a mini boss, 280.8 for the final.
    // 1280 x 800 is a viewport of 844 x 527.5, whose final boss is held at 320.
    for (const Case& c : {Case{"mini", {844, 390}, 257.4f, {844 - 108.108f, 378}},
                          Case{"final", {844, 390}, 280.8f, {844 - 117.936f, 378}},
                          Case{"final", {1280, 800}, 320.0f, {844 - 134.4f, 515.5f}},
                          Case{"mini", {1280, 800}, 320.0f, {844 - 134.4f, 515.5f}}}) {
        app->display().set_window_size(c.window);
        app->step(2);
        BossIntro* intro = add_intro();
        intro->show_card(level_cfg(c.boss));
        app->step();
        SCOPED_TRACE(std::string(c.boss) + " at " + std::to_string(int(c.window.x)));
        EXPECT_NEAR(intro->puppet_s, c.puppet_s, 0.01);
        // The expected feet stand 0.42 of the puppet's size in from the right edge and 12 px above
        // the bottom: 844 - 0.42 x 257.4 = 735.892 and 390 - 12 = 378.
        EXPECT_NEAR(intro->feet.x, c.feet.x, 0.01);
        EXPECT_NEAR(intro->feet.y, c.feet.y, 0.01);
        EXPECT_EQ(intro->name_rest(), Vec2(24, 20));
        const Control* bubble = part(intro, "IntroBubble");
        const float bw = bubble->size().x;
        // The floor of 200 px is also why the right edge below is never expected left of 24 + 200
        // = 224: with the left margin kept, it would squeeze the bubble under its least width.
        EXPECT_GE(bw, 200.0f);
        EXPECT_LE(bw, BossIntro::BUBBLE_MAX_W);
        // Its right edge points at the adversary, its tail within its height.
        EXPECT_NEAR(intro->bubble_rest().x + bw,
                    std::max(intro->feet.x - 0.38f * intro->puppet_s - BossIntro::TAIL - 8.0f,
                             24.0f + 200.0f),
                    0.01);
        EXPECT_GE(intro->tail_y(), 22.0f);
        intro->queue_free();
        app->step();
    }
}

TEST_F(BossIntroTest, TheBubbleStaysBetweenTheNameCardAndTheBottom) {
    const std::string long_taunt(
        "Je vais plier ton quai en trois, ranger tes opérateurs dans des cartons, et "
        "les expédier au bout du monde sans timbre ni adresse de retour, crois-moi.");
    for (const std::string& taunt : {std::string(), std::string("Hop."), long_taunt}) {
        AdventureConfig cfg = level_cfg("final");
        cfg["taunt"] = taunt;
        BossIntro* intro = add_intro();
        intro->show_card(cfg);
        app->step();
        const Control* bubble = part(intro, "IntroBubble");
        const Control* name = part(intro, "IntroName");
        SCOPED_TRACE("taunt of " + std::to_string(taunt.size()) + " bytes");
        EXPECT_EQ(bubble->size().y, BossIntro::bubble_height(taunt, bubble->size().x));
        // The bubble keeps 16 px clear of the name card above and of the 390 px screen's bottom;
        // the 0.01 absorbs float rounding.
        EXPECT_GE(intro->bubble_rest().y, intro->name_rest().y + name->size().y + 16.0f - 0.01f);
        EXPECT_LE(intro->bubble_rest().y + bubble->size().y, 390.0f - 16.0f + 0.01f);
        intro->queue_free();
        app->step();
    }
    EXPECT_EQ(BossIntro::bubble_height("", 300), 30.0f) << "an empty taunt: the least bubble";
    EXPECT_GT(BossIntro::bubble_height(long_taunt, 220), BossIntro::bubble_height("Hop.", 220));
}

TEST_F(BossIntroTest, MomentsThroughSeek) {
    BossIntro* intro = add_intro();
    intro->show_card(level_cfg("mini"));
    app->step();
    const int total = said(intro)->get_total_character_count();
    // A text this long keeps half of it distinct from both none and all, which the 1.98 s case
    // relies on.
    ASSERT_GT(total, 10);
    Control* name = part(intro, "IntroName");
    Control* bubble = part(intro, "IntroBubble");
    struct Case {
        double at;
        float alpha;
        bool name_shown, bubble_shown;
        int typed; // -1: the whole text
    };
    // On the 4 s timeline: fade in to 0.24 s, name card 0.56 to 0.96 s, bubble 0.96 to
    // 1.08 s, typing 1.08 to 2.88 s.
    for (const Case& c : {Case{0.0, 0.0f, false, false, 0}, Case{0.12, 0.5f, false, false, 0},
                          Case{0.5, 1.0f, false, false, 0}, Case{0.8, 1.0f, true, false, 0},
                          Case{1.0, 1.0f, true, true, 0}, Case{1.98, 1.0f, true, true, total / 2},
                          Case{2.88, 1.0f, true, true, -1}, Case{9.0, 1.0f, true, true, -1}}) {
        // Typing spans 1.8 s, so 1.98 s is 0.9 s in and shows half the characters; the alpha at
        // 0.12 s is 0.12 / 0.24 = 0.5. Once the text is complete the label holds -1 rather than
        // the count.
        intro->seek(c.at);
        SCOPED_TRACE("at " + std::to_string(c.at) + " s");
        EXPECT_NEAR(intro->modulate().a, c.alpha, 1e-3);
        EXPECT_EQ(name->is_visible(), c.name_shown);
        EXPECT_EQ(bubble->is_visible(), c.bubble_shown);
        EXPECT_EQ(said(intro)->visible_characters(), c.typed);
    }
    EXPECT_EQ(intro->t, intro->dur) << "a seek past the end holds at the end";

    // The name card drops from 120 px above the screen's top and rests at its place.
    intro->seek(0.14 * 4.0 + 1e-4);
    // The seek stops 0.1 ms into the drop, so the card may already have left -120 by a little;
    // half a pixel allows for it.
    EXPECT_NEAR(name->position().y, -120.0f, 0.5f);
    intro->seek(0.24 * 4.0);
    EXPECT_NEAR(name->position().y, intro->name_rest().y, 1e-3);
    // The bubble grows about its tail's root.
    intro->seek(1.02);
    // 1.02 s is halfway through the bubble's 0.96 to 1.08 s, so it has not reached full size.
    EXPECT_LT(bubble->scale().x, 1.0f);
    EXPECT_EQ(bubble->pivot_offset(), Vec2(bubble->size().x, intro->tail_y()));
}

TEST_F(BossIntroTest, OnlyTheFinalBossShakesTheStage) {
    for (const bool fast : {false, true}) {
        Save::set_flag("fast", fast);
        for (const char* boss : {"mini", "final"}) {
            BossIntro* intro = add_intro();
            intro->show_card(level_cfg(boss));
            app->step();
            const Control* stage = part(intro, "IntroStage");
            // The landing moves with the timeline, ENTER_B being a fraction of dur, while the
            // shake is counted in seconds from it.
            const double land = BossIntro::ENTER_B * intro->dur;
            SCOPED_TRACE(std::string(boss) + (fast ? " fast" : ""));
            intro->seek(land + 0.01);
            EXPECT_EQ(stage->position() != Vec2(), std::string(boss) == "final");
            intro->seek(land + 0.19);
            EXPECT_EQ(stage->position() != Vec2(), std::string(boss) == "final");
            // The shake keeps its 0.2 s whatever the timeline's length.
            intro->seek(land + 0.21);
            EXPECT_EQ(stage->position(), Vec2());
            // Going back before the landing must put the stage at zero again: the offset follows
            // the clock, with nothing left over from the shake.
            intro->seek(land - 0.01);
            EXPECT_EQ(stage->position(), Vec2());
            intro->queue_free();
            app->step();
        }
    }
}

TEST_F(BossIntroTest, TheTimelineRunsOutThenFades) {
    for (const bool fast : {false, true}) {
        Save::set_flag("fast", fast);
        closed = 0;
        BossIntro* intro = add_intro();
        intro->show_card(level_cfg("final"));
        const double dur = fast ? BossIntro::FAST_S : BossIntro::DUR_S;
        EXPECT_EQ(intro->dur, dur);
        // Stops 0.05 s short of the end, then 0.05 s past it, to pin down when closing starts. The
        // next two runs reach about 0.15 s into the fade, not yet closed, and about 0.3 s, closed.
        app->run_for(dur - 0.05);
        EXPECT_FALSE(intro->closing());
        app->run_for(0.1);
        EXPECT_TRUE(intro->closing());
        EXPECT_EQ(intro->t, dur) << "held at the end while it fades";
        EXPECT_TRUE(intro->is_visible());
        app->run_for(0.1);
        EXPECT_EQ(closed, 0) << "the fade takes 0.2 s also with fast animations";
        app->run_for(0.15);
        EXPECT_FALSE(intro->is_visible());
        EXPECT_EQ(closed, 1);
        app->run_for(1.0);
        EXPECT_EQ(closed, 1) << "closed once per showing";
        intro->queue_free();
        app->step();
    }
}

TEST_F(BossIntroTest, ATapFadesFromWhereItIs) {
    BossIntro* intro = add_intro();
    intro->show_card(level_cfg("mini"));
    // 0.1 s into a 0.24 s fade-in gives an alpha of about 0.42. The tap has to come while the
    // intro is half transparent, or a fade that jumped to full opacity first would go unnoticed.
    app->run_for(0.1);
    const float before = intro->modulate().a;
    ASSERT_GT(before, 0.2f);
    ASSERT_LT(before, 0.9f) << "still fading in";
    app->tap(Vec2(400, 200));
    EXPECT_TRUE(intro->closing());
    EXPECT_LE(intro->modulate().a, before);
    const double t = intro->t;
    app->tap(Vec2(400, 200));
    app->tap(Vec2(100, 100));
    EXPECT_EQ(intro->t, t) << "the clock stands during the fade";
    app->run_for(0.3);
    EXPECT_FALSE(intro->is_visible());
    EXPECT_EQ(closed, 1);
    // Shown again, it runs again and closes once more.
    intro->show_card(level_cfg("mini"));
    EXPECT_FALSE(intro->closing());
    EXPECT_EQ(intro->t, 0.0);
    // This tap comes at t = 0, before the fade-in has shown anything, and must close the intro all
    // the same.
    app->tap(Vec2(400, 200));
    app->run_for(0.3);
    EXPECT_EQ(closed, 2);
}

TEST_F(BossIntroTest, TextsAndChipsOfEachBoss) {
    struct Case {
        const char* boss;
        const char* chip;
    };
    for (const Case& c : {Case{"mini", "Mini-boss !"}, Case{"final", "Boss final !"}}) {
        BossIntro* intro = add_intro();
        const AdventureConfig cfg = level_cfg(c.boss);
        intro->show_card(cfg);
        app->step();
        const Control* chip = part(intro, "IntroChip");
        ASSERT_NE(chip, nullptr);
        EXPECT_TRUE(has_text(*chip, c.chip)) << "chip " << c.chip;
        // The expected name and taunt go through T::t from the same config the card was given, so
        // they follow the level data; the chip texts are fixed in the table above.
        EXPECT_EQ(intro->find_as<Label>("IntroNameLabel")->text(),
                  T::t(KvJson::get_text(cfg, "adv_name")));
        EXPECT_EQ(said(intro)->text(), T::t(KvJson::get_text(cfg, "taunt")));
        intro->queue_free();
        app->step();
    }
}
