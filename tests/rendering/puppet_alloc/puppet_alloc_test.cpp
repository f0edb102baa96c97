// Solving a skeleton and redrawing an unchanged puppet allocate nothing once their textures
// are made: one shared Bones, cached pieces and a canvas that reuses its commands' storage.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/device/files.h"
#include "platform/draw/canvas.h"
#include "rendering/assets.h"
#include "rendering/puppet_draw.h"

namespace {
std::atomic<long> allocations{0};
} // namespace

void* operator new(std::size_t n) {
    allocations++;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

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
    const long before = allocations.load();
    frame(0.25f);
    solves();
    EXPECT_EQ(allocations.load() - before, 0);
    PuppetDraw::_set_rig(nullptr);
}

} // namespace
