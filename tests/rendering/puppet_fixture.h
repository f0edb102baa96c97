// The puppet tests' rig: the packaged rig without its ghost part, changed case by case, its
// pictures read from the source tree.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/json.h"
#include "platform/device/files.h"
#include "platform/draw/canvas.h"
#include "rendering/assets.h"
#include "rendering/mouse_draw.h"
#include "rendering/puppet_draw.h"

class PuppetFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Files::set_data_root(KV_SOURCE_DIR);
        Assets::reset();
        MouseDraw::force_look = "ouvrier";
        rig = shipped();
        use(rig);
    }
    void TearDown() override {
        MouseDraw::force_look.clear();
        MouseDraw::ram = false;
        PuppetDraw::_set_rig(nullptr);
    }

    // The packaged "marionnette" object less "fantome" and "mini".
    static Json shipped() {
        std::string text;
        EXPECT_TRUE(Files::read("res://assets/warehouse/pieces.json", text));
        Json rig = KvJson::parse(text)["marionnette"];
        rig.erase("fantome");
        rig.erase("mini");
        return rig;
    }
    static void use(const Json& r) { PuppetDraw::_set_rig(&r); }

    // The texture draws of a canvas, in order.
    static std::vector<const CanvasCommand*> textures(const Canvas& c) {
        std::vector<const CanvasCommand*> out;
        for (const CanvasCommand& cmd : c.commands())
            if (cmd.op == CanvasOp::TEXTURE_RECT) out.push_back(&cmd);
        return out;
    }
    static int count(const Canvas& c, CanvasOp op) {
        int n = 0;
        for (const CanvasCommand& cmd : c.commands()) n += cmd.op == op;
        return n;
    }
    // Whether some draw used that texture.
    static bool drew(const Canvas& c, const std::shared_ptr<Texture>& tex) {
        for (const CanvasCommand& cmd : c.commands())
            if (cmd.op == CanvasOp::TEXTURE_RECT && cmd.texture == tex) return true;
        return false;
    }

    Json rig;
};
