// Solving a skeleton and redrawing an unchanged puppet allocate nothing once their textures
// are made: one shared Bones, cached pieces and a canvas that reuses its commands' storage.
#include <gtest/gtest.h>

#include "platform/device/files.h"
#include "platform/draw/canvas.h"
#include "rendering/assets.h"
#include "rendering/puppet_draw.h"
#include "tests/support/alloc_count.h"

namespace {

TEST(PuppetRedraw, AllocatesNothing) {
    Files::set_data_root(KV_SOURCE_DIR);
    Assets::reset();
    PuppetDraw::_set_rig(nullptr);
    ASSERT_TRUE(PuppetDraw::whole());
    FigureLook look = Json::object();
    look["casque"] = "casque-viking";
    look["accessoire"] = "ceinture-outils";
    look["peau"] = 3;
    const std::string costume = "ouvriere@carre+gilet-jaune+gilet-jaune-f";
    Canvas canvas;
    const auto frame = [&](float t) {
        canvas.clear();
        for (PuppetDraw::Build build : {PuppetDraw::REAL, PuppetDraw::CHIBI})
            for (std::string_view pose : {"stand", "walk", "nap", "point", "sit"})
                PuppetDraw::draw(canvas, {100, 100}, 80, 1, pose, -1.0f, 1.0f, t, false,
                                 MouseDraw::BOX_CARRY, costume, build, "oeil-orbe", true, look);
    };
    const auto solves = [] {
        for (int i = 0; i < 50; ++i)
            PuppetDraw::_bones("walk", float(i) / 50.0f, MouseDraw::BOX_DOWN, i % 2 == 0);
    };
    // The first frames make the textures, the first solves the free-arm key table.
    frame(0.25f);
    frame(0.25f);
    solves();
    const long before = AllocCount::now();
    frame(0.25f);
    solves();
    EXPECT_EQ(AllocCount::now() - before, 0);
    PuppetDraw::_set_rig(nullptr);
}

} // namespace
