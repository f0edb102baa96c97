/*
 * Bakes tiny sheets of a few pixels and compares the results with colours worked out by hand, then
 * checks how baked sheets are kept and how queued bakes are spread over frames. The colour tests
 * write pictures, install a rig that names them and read single pixels of the baked image. The
 * queue tests put a false clock in place of real time, so the number of jobs per pump is exact.
 * Calling warm queues the sheets not yet made, and pump, called directly or from a tree's frame
 * signal, works the queue down.
 */
#include "platform/scene/scene_tree.h"
#include "tests/rendering/ghost_fixture.h"

namespace {

using Px = std::array<int, 4>;
using GhostBakes = GhostFixture;

// A rig whose resting sheet is `drap` (its entry keys given), with the test's eyes.
Json with_sheet(Json fantome, Json drap) {
    // Only the resting sheet is replaced; the rest of the given rig stays, so tests can bake
    // "drap" alone from their own pictures.
    fantome["drap"] = std::move(drap);
    return fantome;
}

TEST_F(GhostBakes, PlainSheetMultipliesLightPixelsOnly) {
    put_png("s/plain", pixels(3, 1, {{200, 200, 200, 255}, {40, 40, 40, 255}, {200, 200, 200, 0}}));
    use(with_sheet(ghost_rig(), entry("s/plain", 3, 1, {{"hem", {1, 0}}})));
    const Image blue = GhostPieces::sheet_image(GhostPieces::rig(), "drap", 0);
    ASSERT_FALSE(blue.is_empty());
    // Each channel is multiplied and rounded: 200 * 110 / 255 = 86.3 gives 86, 200 * 150 / 255 =
    // 117.6 gives 118, and 200 * 245 / 255 = 192.2 gives 192.
    EXPECT_EQ(at(blue, 0, 0), (Px{86, 118, 192, 255})) << "times (110, 150, 245)";
    EXPECT_EQ(at(blue, 1, 0), (Px{40, 40, 40, 255})) << "the ink keeps its colour";
    EXPECT_EQ(at(blue, 2, 0), (Px{200, 200, 200, 0})) << "transparent pixels are left";
    const Image red = GhostPieces::sheet_image(GhostPieces::rig(), "drap", 1);
    EXPECT_EQ(at(red, 0, 0), (Px{164, 44, 45, 255})) << "times (209, 56, 57)";
    EXPECT_EQ(at(GhostPieces::sheet_image(GhostPieces::rig(), "drap", 7), 0, 0), at(red, 0, 0))
        << "any team but blue is red";
}

TEST_F(GhostBakes, TwoLayerSheetTintsEveryFillPixelThenLaysTheInk) {
    put_png("s/img", pixels(2, 1, {{10, 10, 10, 255}, {10, 10, 10, 255}}));
    put_png("s/fond", pixels(2, 1, {{100, 100, 100, 255}, {100, 100, 100, 255}}));
    put_png("s/trait", pixels(2, 1, {{0, 0, 0, 0}, {0, 0, 0, 255}}));
    // One layer is named with its extension and the other without; both spellings must load.
    use(with_sheet(ghost_rig(),
                   entry("s/img", 2, 1, {{"fond", "s/fond.png"}, {"trait", "s/trait"}})));
    const GhostRig& r = GhostPieces::rig();
    EXPECT_NE(GhostPieces::layers(r, "drap")[0], nullptr);
    const Image baked = GhostPieces::sheet_image(r, "drap", 1);
    // The fill has no brightness test: 100 * 209 / 255 gives 82. The picture "s/img" is 10
    // everywhere, so this value also shows that the layers were used in its place.
    EXPECT_EQ(at(baked, 0, 0), (Px{82, 22, 22, 255})) << "a dark fill is tinted too";
    EXPECT_EQ(at(baked, 1, 0), (Px{0, 0, 0, 255})) << "the ink over it";

    put_png("s/trait", pixels(1, 1, {{0, 0, 0, 255}}));
    Assets::reset();
    use(with_sheet(ghost_rig(),
                   entry("s/img", 2, 1, {{"fond", "s/fond.png"}, {"trait", "s/absent"}})));
    // The fill layer still loads here, yet its slot is null too: the layers count only as a pair.
    EXPECT_EQ(GhostPieces::layers(GhostPieces::rig(), "drap")[0], nullptr);
    EXPECT_EQ(at(GhostPieces::sheet_image(GhostPieces::rig(), "drap", 1), 0, 0),
              (Px{10, 10, 10, 255}))
        << "a missing ink layer bakes the plain picture (dark, so unchanged)";
}

TEST_F(GhostBakes, MaskedSheetTakesTheTeamTintUnderTheMask) {
    put_png("s/img", pixels(2, 1, {{200, 200, 200, 255}, {200, 200, 200, 255}}));
    // Both mask pixels are fully opaque and differ only in red, so it is the colour of the mask
    // that marks the cloth, not its alpha.
    put_png("s/masque", pixels(2, 1, {{255, 0, 0, 255}, {0, 0, 0, 255}}));
    use(with_sheet(ghost_rig(), entry("s/img", 2, 1, {{"masque_equipe", "s/masque.png"}})));
    const Image baked = GhostPieces::sheet_image(GhostPieces::rig(), "drap", 0);
    EXPECT_EQ(at(baked, 0, 0), (Px{105, 134, 196, 255})) << "the cloth becomes the sheet colour";
    EXPECT_EQ(at(baked, 1, 0), (Px{200, 200, 200, 255})) << "off the mask nothing changes";
    const Color red = GhostPieces::sheet_color(1);
    EXPECT_EQ(red.to_rgba8(), Color::hex(0xC8322E).to_rgba8()) << "the ghost look's brick red";

    // A named mask that does not load: the sheet is baked plain.
    use(with_sheet(ghost_rig(), entry("s/img", 2, 1, {{"masque_equipe", "s/absent"}})));
    // Pixel 1 was off the mask above and stayed at 200. Its tint now shows that the whole sheet
    // took the plain multiply.
    EXPECT_EQ(at(GhostPieces::sheet_image(GhostPieces::rig(), "drap", 0), 1, 0),
              (Px{86, 118, 192, 255}));
}

TEST_F(GhostBakes, PatternIsAnchoredAtTheHemWithAFlooredModulo) {
    skins(R"({"skins": [{"id": "uni", "famille": "fantome", "depart": true},
                        {"id": "tache", "famille": "fantome", "motif": "uni",
                         "tuile": "motifs/t.png"}]})");
    // Dark then light: darken, then lighten.
    put_png("motifs/t", pixels(2, 1, {{0, 0, 0, 255}, {255, 255, 255, 255}}));
    // Three columns against a tile two wide make the pattern wrap on both sides of the hem.
    put_png("s/img", pixels(3, 2,
                            {{200, 200, 200, 255},
                             {200, 200, 200, 255},
                             {200, 200, 200, 255},
                             {200, 200, 200, 255},
                             {200, 200, 200, 255},
                             {200, 200, 200, 255}}));
    // The top row is cloth and the bottom row is not, so one column can be compared on and off the
    // mask.
    put_png("s/masque", pixels(3, 2,
                               {{255, 0, 0, 255},
                                {255, 0, 0, 255},
                                {255, 0, 0, 255},
                                {0, 0, 0, 255},
                                {0, 0, 0, 255},
                                {0, 0, 0, 255}}));
    use(with_sheet(ghost_rig(), entry("s/img", 3, 2, {{"hem", {1.9, 0}}})));
    const Image plain = GhostPieces::sheet_image(GhostPieces::rig(), "drap", 0, "tache");
    // The hem's x is cut to 1: pixel 0 reads the tile at (0 - 1) mod 2 = 1, the light one.
    const Px light{179, 193, 227, 255}, dark{52, 71, 115, 255};
    // The pattern works on the already tinted colour (86, 118, 192). A light tile pixel moves it
    // 0.55 of the way to white, 86 + 0.55 * 169 = 179; a dark one keeps 0.6 of it, 86 * 0.6 = 52.
    // A plain C++ remainder would give -1 for this column instead of 1.
    EXPECT_EQ(at(plain, 0, 0), light);
    EXPECT_EQ(at(plain, 1, 0), dark);
    EXPECT_EQ(at(plain, 2, 0), light);
    EXPECT_EQ(at(plain, 0, 1), light) << "the tile repeats down";

    use(with_sheet(ghost_rig(),
                   entry("s/img", 3, 2, {{"hem", {1, 0}}, {"masque_equipe", "s/masque"}})));
    const Image masked = GhostPieces::sheet_image(GhostPieces::rig(), "drap", 0, "tache");
    // The same 0.6 applies to the masked cloth colour (105, 134, 196): 105 * 0.6 = 63.
    EXPECT_EQ(at(masked, 1, 0), (Px{63, 80, 118, 255})) << "the sheet colour darkened";
    EXPECT_EQ(at(masked, 1, 1), (Px{200, 200, 200, 255})) << "no pattern off the mask";
}

TEST_F(GhostBakes, SheetTexturesAreBakedOnceAndMissesKept) {
    use(ghost_rig());
    const GhostRig& r = GhostPieces::rig();
    EXPECT_FALSE(GhostPieces::is_made(r, "drap", 0, "uni"));
    const auto tex = GhostPieces::sheet_tex(r, "drap", 0);
    ASSERT_NE(tex, nullptr);
    EXPECT_TRUE(GhostPieces::is_made(r, "drap", 0, "uni"));
    // Team and skin are both part of what identifies a baked sheet, so making one leaves the
    // others unmade.
    EXPECT_FALSE(GhostPieces::is_made(r, "drap", 1, "uni"));
    EXPECT_EQ(GhostPieces::sheet_tex(r, "drap", 0), tex);
    EXPECT_NE(GhostPieces::sheet_tex(r, "drap", 0, "pois"), tex);
    EXPECT_EQ(GhostPieces::sheet_tex(r, "yeux", 0), nullptr);
}

TEST_F(GhostBakes, PumpRunsAtLeastOneJobAndFinishesTheOneThatCrossesTheBudget) {
    use(ghost_rig());
    uint64_t now = 0, step = 1500;
    // The clock moves on by one step at each reading and holds both variables by reference, so
    // changing step later changes how long the following jobs seem to take.
    GhostPieces::set_clock([&] { return now += step; });
    const Json look = Json::object();
    GhostPieces::warm(look, 0);
    // An empty look means the skin "uni", and one job is queued for each sheet state.
    EXPECT_EQ(GhostPieces::pending(), 3);
    GhostPieces::warm(look, 0);
    EXPECT_EQ(GhostPieces::pending(), 6) << "a job may be queued twice before it runs";
    EXPECT_FALSE(GhostPieces::pumping()) << "without a tree nothing is connected";

    GhostPieces::pump();
    EXPECT_EQ(GhostPieces::pending(), 3) << "1500 and 3000 us are under the budget; the third "
                                            "job crosses it and is finished";
    // The first job now takes 10000 us against a budget of 4000, so every pump from here removes
    // exactly one job, and three pumps empty the queue.
    step = 10000;
    GhostPieces::pump();
    EXPECT_EQ(GhostPieces::pending(), 2) << "a job longer than the budget still runs alone";
    for (int i = 0; i < 2; i++) GhostPieces::pump();
    EXPECT_EQ(GhostPieces::pending(), 0);
    for (std::string_view key : GhostPieces::STATES)
        EXPECT_TRUE(GhostPieces::is_made(GhostPieces::rig(), key, 0, "uni")) << key;
    GhostPieces::warm(look, 0);
    EXPECT_EQ(GhostPieces::pending(), 0) << "made sheets are not queued";
    // The other team's sheets are still unmade, but the list of keys limits the queue to one of
    // them.
    GhostPieces::warm(look, 1, {"drap"});
    EXPECT_EQ(GhostPieces::pending(), 1);
}

TEST_F(GhostBakes, WarmUpRunsFromTheTreesFramesAndDisconnectsWhenEmpty) {
    use(ghost_rig());
    SceneTree tree;
    GhostPieces::attach(&tree);
    uint64_t now = 0;
    // With 3000 us per reading, the first job ends under the budget and the second ends at 6000
    // us, past it. That leaves one of the three jobs for the next frame.
    GhostPieces::set_clock([&] { return now += 3000; });
    GhostPieces::warm(Json::object(), 1);
    EXPECT_TRUE(GhostPieces::pumping());
    EXPECT_EQ(tree.process_frame.connection_count(), 1);
    tree.frame(1.0 / 60);
    EXPECT_EQ(GhostPieces::pending(), 1) << "two jobs in the frame's 4000 us";
    EXPECT_TRUE(GhostPieces::pumping());
    tree.frame(1.0 / 60);
    EXPECT_EQ(GhostPieces::pending(), 0);
    EXPECT_FALSE(GhostPieces::pumping());
    EXPECT_EQ(tree.process_frame.connection_count(), 0);
    GhostPieces::warm(Json::object(), 0, {"drap"});
    EXPECT_TRUE(GhostPieces::pumping()) << "a later warm connects again";
    // No frame has run since the last warm, so a job is still waiting and the connection is live.
    // Only the detach can bring the count to zero here.
    GhostPieces::attach(nullptr);
    EXPECT_EQ(tree.process_frame.connection_count(), 0);
}

TEST_F(GhostBakes, WarmDoesNothingWithoutARigOrForAbsentSheets) {
    use(Json());
    GhostPieces::warm(Json::object(), 0);
    EXPECT_EQ(GhostPieces::pending(), 0);
    Json f = ghost_rig();
    // One sheet has no entry and another names a picture that does not exist. Both are skipped
    // when queueing, which leaves only "drap".
    f.erase("drap-gonfle");
    f["drap-ecrase"]["image"] = "g/absent.png";
    use(f);
    GhostPieces::warm(Json::object(), 0);
    EXPECT_EQ(GhostPieces::pending(), 1);
}

} // namespace
