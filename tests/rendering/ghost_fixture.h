// A small ghost rig served from memory: solid pictures, entries built in code, and helpers to
// read what a draw recorded.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "core/skins.h"
#include "platform/draw/canvas.h"
#include "platform/testing/temp_dir.h"
#include "rendering/ghost_pieces.h"
#include "tests/rendering/assets_fixture.h"

class GhostFixture : public MemoryPictures {
  protected:
    void SetUp() override {
        MemoryPictures::SetUp();
        GhostPieces::reset();
    }
    void TearDown() override {
        GhostPieces::reset();
        KvSkins::reset();
        MemoryPictures::TearDown();
    }

    // A solid w x h picture of that name.
    void solid(const std::string& name, int w, int h, std::array<int, 4> rgba) {
        Image image(w, h);
        for (int i = 0; i < w * h; i++)
            for (int c = 0; c < 4; c++) image.data()[size_t(i) * 4 + c] = uint8_t(rgba[c]);
        put_png(name, image);
    }
    static Json entry(const std::string& image, int w, int h, Json extra = Json::object()) {
        Json e = extra;
        e["image"] = image + ".png";
        e["size"] = {w, h};
        return e;
    }
    // The ghost rig of the tests: a 100 x 120 resting sheet with its hem 10 px over its
    // lower edge, boots, gloves and two eye pictures with two 6 px pupils each.
    Json ghost_rig() {
        solid("g/drap", 100, 120, {200, 200, 200, 255});
        solid("g/gonfle", 110, 120, {200, 200, 200, 255});
        solid("g/ecrase", 120, 90, {200, 200, 200, 255});
        solid("g/botte", 20, 14, {90, 60, 40, 255});
        solid("g/main", 16, 12, {240, 190, 80, 255});
        solid("carton-seul", 136, 110, {217, 168, 108, 255});
        eyes("g/yeux", 0);
        eyes("g/yeux-cligne", 0);
        Json f = Json::object();
        f["drap"] = entry("g/drap", 100, 120,
                          {{"hem", {50, 110}},
                           {"eye", {60, 40}},
                           {"head_top", {50, 0}},
                           {"main_basse", {90, 80}},
                           {"botte_arriere", {35, 112}},
                           {"botte_avant", {62, 112}}});
        f["drap-gonfle"] = entry("g/gonfle", 110, 120, {{"hem", {55, 112}}});
        f["drap-ecrase"] = entry("g/ecrase", 120, 90, {{"hem", {60, 84}}, {"head_top", {60, 4}}});
        f["botte-arriere"] = entry("g/botte", 20, 14, {{"ankle", {6, 4}}});
        f["botte-avant"] = entry("g/botte", 20, 14, {{"ankle", {6, 4}}});
        f["main-haute"] = entry("g/main", 16, 12, {{"wrist", {2, 6}}});
        f["main-basse"] = entry("g/main", 16, 12, {{"wrist", {2, 6}}});
        f["yeux"] = {{"ouverts", entry("g/yeux", 30, 12, {{"anchor", {15, 6}}})},
                     {"cligne", entry("g/yeux-cligne", 30, 12, {{"anchor", {15, 6}}})}};
        return f;
    }
    // A 30 x 12 eye picture: two dark 6 x 8 pupils on a cream ground, the back one from x 3,
    // the front one from x 19 + shift.
    void eyes(const std::string& name, int shift) {
        Image image(30, 12);
        for (int y = 0; y < 12; y++)
            for (int x = 0; x < 30; x++) {
                const bool dark =
                    y >= 2 && y < 10 && ((x >= 3 && x < 9) || (x >= 19 + shift && x < 25 + shift));
                const std::array<int, 4> c = dark ? std::array<int, 4>{20, 16, 12, 255}
                                                  : std::array<int, 4>{240, 230, 210, 255};
                for (int k = 0; k < 4; k++)
                    image.data()[(size_t(y) * 30 + x) * 4 + k] = uint8_t(c[k]);
            }
        put_png(name, image);
    }
    // The figure rig with that ghost part and mini part.
    void use(const Json& fantome, const Json& mini = Json(), Json extra = Json::object()) {
        Json rig = extra;
        if (!fantome.is_null()) rig["fantome"] = fantome;
        if (!mini.is_null()) rig["mini"] = mini;
        GhostPieces::set_figure_rig(rig);
    }
    // Skins read from a file written for the test.
    void skins(const std::string& json) {
        const std::string file = dir.path + "/skins.json";
        std::ofstream(file) << json;
        KvSkins::load_from(file);
    }

    // The texture commands of a canvas whose texture is the picture of that name.
    static std::vector<const CanvasCommand*> textures_of(const Canvas& c,
                                                         const std::shared_ptr<Texture>& tex) {
        std::vector<const CanvasCommand*> out;
        for (const CanvasCommand& cmd : c.commands())
            if (cmd.op == CanvasOp::TEXTURE_RECT && cmd.texture == tex) out.push_back(&cmd);
        return out;
    }
    static int count(const Canvas& c, CanvasOp op, Color color, int points = -1) {
        int n = 0;
        for (const CanvasCommand& cmd : c.commands())
            if (cmd.op == op && cmd.color == color &&
                (points < 0 || int(cmd.points.size()) == points))
                n++;
        return n;
    }

    TempDir dir{"kv-ghost"};
};
