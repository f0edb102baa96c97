// The packaged pictures of the flat look and of the board and kit: each loads at its size,
// shows something, and holds its pins (hip and head points on the figure, the ankle on the
// shoe, feet at the bottom of an adversary); the grey grip is grey enough to be tinted.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/adventure.h"
#include "platform/testing/test_app.h"
#include "rendering/assets.h"
#include "rendering/mouse_draw.h"

namespace {

float alpha_at(const Texture& tex, Vec2 p) {
    const Image* img = tex.image();
    const int x = std::clamp(int(std::lround(p.x)), 0, img->width() - 1);
    const int y = std::clamp(int(std::lround(p.y)), 0, img->height() - 1);
    return img->get_pixel(x, y).a;
}

// Share of pixels that are more than half opaque.
float opaque_share(const Texture& tex) {
    const Image* img = tex.image();
    int n = 0;
    for (int y = 0; y < img->height(); ++y)
        for (int x = 0; x < img->width(); ++x)
            if (img->get_pixel(x, y).a > 0.5f) ++n;
    return float(n) / float(img->width() * img->height());
}

class FlatPictures : public ::testing::Test {
  protected:
    void SetUp() override { Assets::reset(); }
    void TearDown() override { Assets::reset(); }
    TestApp app;
};

TEST_F(FlatPictures, EveryPictureLoadsAtItsSizeAndShowsSomething) {
    struct Case {
        std::string name;
        Vec2 size; // 0 x 0: any size; a negative width: at least -width times wider than high
    };
    std::vector<Case> cases{
        {MouseDraw::SHOE, MouseDraw::SHOE_SIZE},
        {MouseDraw::BOX, MouseDraw::BOX_SIZE},
        {MouseDraw::RAM_ICON, {96, 96}},
        {"skins/pompier", {221, 255}},
        {"skins/astronaute", {221, 255}},
        {"skins/chevalier", {221, 255}},
        {"manche-tige", {0, 0}},
        {"manche-poignee-gris", {274, 219}},
        {"manche-poignee-bleu", {274, 219}},
        {"manche-poignee-rouge", {274, 219}},
        {"croix-ruban", {128, 128}},
        {"ui/coche", {64, 64}},
        {"ui/ruban", {-4, 0}},
        {"ui/cadenas", {64, 64}},
    };
    for (const MouseDraw::FlatPiece& p : MouseDraw::PIECES)
        for (const char* name : p.pictures) cases.push_back({name, p.size});
    for (const Adversary& adv : KvAdventure::ADVERSARIES)
        cases.push_back({"adv-" + std::string(adv.id), {200, 300}});
    for (const Case& c : cases) {
        const auto tex = Assets::tex(c.name);
        ASSERT_TRUE(tex && tex->image()) << c.name;
        if (c.size.x > 0) {
            EXPECT_NEAR(tex->width(), c.size.x, 1) << c.name;
            EXPECT_NEAR(tex->height(), c.size.y, 1) << c.name;
        } else if (c.size.x < 0) {
            EXPECT_GE(float(tex->width()), -c.size.x * float(tex->height())) << c.name;
        }
        const float share = opaque_share(*tex);
        EXPECT_GT(share, 0.05f) << c.name << " shows something";
        if (c.name != "manche-tige") {
            EXPECT_LT(share, 0.97f) << c.name << " has a shape";
        }
    }
}

TEST_F(FlatPictures, BodiesCoverTheirHipPinAndHeadPoint) {
    for (const MouseDraw::FlatPiece& p : MouseDraw::PIECES) {
        for (const char* name : p.pictures) {
            const auto tex = Assets::tex(name);
            ASSERT_TRUE(tex && tex->image()) << name;
            // The overalls hide the tops of the legs, stroked 46 art px wide at +-9.6 px.
            for (float dx : {-30.0f, 0.0f, 30.0f})
                EXPECT_GT(alpha_at(*tex, p.hip + Vec2(dx, -4)), 0.9f) << name << " hip " << dx;
            EXPECT_GT(alpha_at(*tex, p.head), 0.9f) << name << " head";
            // The prop anchors lie on or just outside the head: the eye on it.
            EXPECT_GT(alpha_at(*tex, p.head + MouseDraw::AT_EYE), 0.9f) << name << " eye";
        }
    }
    for (const char* outfit : {"skins/pompier", "skins/astronaute", "skins/chevalier"}) {
        const auto tex = Assets::tex(outfit);
        ASSERT_TRUE(tex && tex->image());
        const MouseDraw::FlatPiece& carry = MouseDraw::piece("carry");
        EXPECT_GT(alpha_at(*tex, carry.hip + Vec2(0, -4)), 0.9f) << outfit;
        EXPECT_GT(alpha_at(*tex, carry.head), 0.9f) << outfit;
    }
}

TEST_F(FlatPictures, ShoeHangsOnItsAnkleAndAdversariesStandOnTheBottom) {
    const auto shoe = Assets::tex(MouseDraw::SHOE);
    ASSERT_TRUE(shoe && shoe->image());
    EXPECT_GT(alpha_at(*shoe, MouseDraw::SHOE_ANKLE), 0.9f);
    for (const Adversary& adv : KvAdventure::ADVERSARIES) {
        const auto tex = Assets::tex("adv-" + std::string(adv.id));
        ASSERT_TRUE(tex && tex->image()) << adv.id;
        const int w = tex->width(), h = tex->height();
        float bottom = 0;
        for (int x = w / 3; x < 2 * w / 3; ++x)
            bottom = std::max(bottom, alpha_at(*tex, Vec2(float(x), float(h) - 0.03f * float(h))));
        EXPECT_GT(bottom, 0.9f) << adv.id << ": feet (or jets) at the bottom centre";
        EXPECT_LT(alpha_at(*tex, Vec2(2, float(h) - 2)), 0.1f) << adv.id << ": room around";
    }
}

TEST_F(FlatPictures, GreyGripIsFoundByTheGreyHeuristic) {
    const auto grey = Assets::tex("manche-poignee-gris");
    ASSERT_TRUE(grey && grey->image());
    const ClothMap map = Assets::_cloth_of(*grey->image());
    EXPECT_GT(map.positions.size(), size_t(grey->width() * grey->height() / 3));
    EXPECT_GT(map.shade, 0.4f);
    EXPECT_LT(map.shade, 0.75f);
    // The team grips are colourful: the heuristic leaves them alone.
    const auto blue = Assets::tex("manche-poignee-bleu");
    ASSERT_TRUE(blue && blue->image());
    EXPECT_LT(Assets::_cloth_of(*blue->image()).positions.size(), map.positions.size() / 10);
}

} // namespace
