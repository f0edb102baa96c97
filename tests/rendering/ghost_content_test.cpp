// The shipped ghost rig: every picture it names loads at its size, masks and layers fit their
// sheets, the open eyes have two pupils around their anchor, and every skin draws.
#include <gtest/gtest.h>

#include <functional>

#include "core/adventure.h"
#include "core/recruits.h"
#include "core/skins.h"
#include "platform/device/files.h"
#include "platform/draw/canvas.h"
#include "rendering/assets.h"
#include "rendering/ghost_pieces.h"

namespace {

// Points the data root at the source tree for each test, so the real assets are read. The caches
// are cleared after the root is switched and again before it is put back, so pictures and rigs
// loaded under one root do not serve the other.
class ShippedGhost : public ::testing::Test {
  protected:
    void SetUp() override {
        old_root = Files::data_root();
        Files::set_data_root(KV_SOURCE_DIR);
        Assets::reset();
        GhostPieces::reset();
    }
    void TearDown() override {
        GhostPieces::reset();
        Assets::reset();
        Files::set_data_root(old_root);
    }
    static std::string bare(std::string name) {
        // A name of four characters or fewer is returned as it is, so a bare ".png" never becomes
        // an empty name.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
            name.resize(name.size() - 4);
        return name;
    }
    static bool has_opaque(const Image& image) {
        // Pixels are four bytes with alpha last, hence the start at 3. Any alpha above zero
        // counts, even a faint one, and an image without data gives false.
        for (size_t i = 3; i < image.data().size(); i += 4)
            if (image.data()[i] > 0) return true;
        return false;
    }
    std::string old_root;
};

TEST_F(ShippedGhost, EveryPictureOfTheRigLoadsAtItsSize) {
    const Json rig = Files::read_json("res://assets/warehouse/pieces.json")["marionnette"];
    ASSERT_TRUE(rig["fantome"].is_object());
    ASSERT_TRUE(rig["mini"].is_object());
    int entries = 0;
    // The walk calls itself through its own captured name, which needs a std::function rather than
    // auto. A failed ASSERT inside it leaves only the current call, so the remaining entries are
    // still checked.
    std::function<void(const std::string&, const Json&)> walk = [&](const std::string& where,
                                                                    const Json& node) {
        if (!node.is_object()) return;
        // An object with an "image" key is a leaf: it is checked and not searched further. Other
        // objects are only groups, and the path of keys leading to them goes into the failure
        // trace.
        if (node.contains("image")) {
            entries++;
            SCOPED_TRACE(where);
            const std::string image = bare(node["image"]);
            const auto tex = Assets::tex(image);
            ASSERT_NE(tex, nullptr) << image;
            ASSERT_NE(tex->image(), nullptr);
            EXPECT_TRUE(has_opaque(*tex->image())) << image;
            ASSERT_TRUE(node["size"].is_array()) << "every drawn entry has a size";
            EXPECT_NEAR(tex->width(), node["size"][0].get<double>(), 1.0);
            EXPECT_NEAR(tex->height(), node["size"][1].get<double>(), 1.0);
            for (const char* layer : {"fond", "trait", "masque_equipe"}) {
                if (!node.contains(layer)) continue;
                const auto part = Assets::tex(bare(node[layer]));
                ASSERT_NE(part, nullptr) << layer;
                // The sheet may differ from its declared size by a pixel, but a layer must match
                // the sheet's real size exactly.
                EXPECT_EQ(part->size(), tex->size()) << layer << " fits its sheet";
            }
            if (node.contains("masque_equipe")) {
                const Image* mask = Assets::tex(bare(node["masque_equipe"]))->image();
                int cloth = 0;
                // Counts the pixels whose red is above 250, so soft mask edges do not add to the
                // cloth.
                for (size_t i = 0; i < mask->data().size(); i += 4) cloth += mask->data()[i] > 250;
                EXPECT_GT(cloth, 200) << "the mask names some cloth";
            }
            return;
        }
        for (auto it = node.begin(); it != node.end(); ++it) walk(where + "/" + it.key(), *it);
    };
    walk("fantome", rig["fantome"]);
    walk("mini", rig["mini"]);
    // Without this floor the test would pass even if the walk found no entries.
    EXPECT_GT(entries, 60);
    EXPECT_TRUE(GhostPieces::whole());
    EXPECT_FLOAT_EQ(GhostPieces::art_unit(), 356.0f);
}

TEST_F(ShippedGhost, OpenEyesHaveTwoPupilsAroundTheirAnchor) {
    const GhostRig& r = GhostPieces::rig();
    ASSERT_TRUE(r.has_yeux);
    for (const char* state : {"ouverts", "cligne", "dort", "etonne", "faches-ouverts"})
        EXPECT_NE(r.eyes(state), nullptr) << state;
    // Only these three states are checked for pupils; "cligne" and "dort" just have to exist.
    for (const char* state : {"ouverts", "etonne", "faches-ouverts"}) {
        SCOPED_TRACE(state);
        const GhostEntry* e = r.eyes(state);
        ASSERT_NE(e, nullptr);
        const auto& boxes = GhostPieces::pupil_boxes(*e);
        ASSERT_EQ(boxes.size(), 2u);
        // Boxes are measured from the anchor at x = 0 and come back pupil first. The back one must
        // end at or before 0 and the front one start at or after it, so the two cannot overlap.
        EXPECT_LE(boxes[0].r.end().x, 0.0f) << "the back pupil left of the anchor";
        EXPECT_GE(boxes[1].r.position.x, 0.0f) << "the front pupil right of it";
        for (const PupilBox& b : boxes) EXPECT_GE(b.r.size.x, 3.0f);
    }
}

TEST_F(ShippedGhost, FacesGuestsRecruitsAndAdversariesAreAllThere) {
    // The whole list is compared, so an extra guest or another order fails as well.
    EXPECT_EQ(GhostPieces::guests_ready(), (std::vector<std::string>{"livreur", "mascotte"}));
    for (const char* face : {"ouvrier", "ouvriere", "invite-livreur", "invite-mascotte"})
        EXPECT_TRUE(GhostPieces::has_face(face)) << face;
    for (const RecruitRecord& r : KvRecruits::all()) {
        // The recruit's id is first turned into a face name, and the set is looked up under that
        // name. An empty name means the recruit has no face.
        const std::string face = GhostPieces::face_of_recruit(r.id());
        EXPECT_FALSE(face.empty()) << r.id();
        EXPECT_TRUE(GhostPieces::has_face_set(face)) << r.id();
    }
    for (const Adversary& a : KvAdventure::ADVERSARIES) {
        EXPECT_NE(GhostPieces::adv_tex(std::string(a.id)), nullptr) << a.id;
        EXPECT_NE(GhostPieces::adv_head(std::string(a.id)), nullptr) << a.id;
    }
}

TEST_F(ShippedGhost, EverySkinDrawsANonEmptySheet) {
    for (const SkinRecord& skin : KvSkins::all()) {
        SCOPED_TRACE(skin.id());
        const FigureLook look = {{"skin", skin.id()}};
        const GhostRig& r = GhostPieces::rig_of(look);
        ASSERT_FALSE(r.empty());
        if (skin.famille() != "fantome")
            EXPECT_EQ(GhostPieces::family_of(look), skin.famille()) << "drawn with its own mini";
        for (int team = 0; team < 2; team++)
            for (std::string_view key : GhostPieces::STATES) {
                // Each state is baked for both teams with the rig chosen for this look, so a skin
                // that fails in a single pose or colour is named in the trace.
                const Image baked = GhostPieces::sheet_image(r, key, team, skin.id());
                ASSERT_FALSE(baked.is_empty()) << key;
                EXPECT_TRUE(has_opaque(baked)) << key;
            }
        Canvas c;
        // The draw must both report success and leave commands in the canvas; neither one alone
        // shows that the figure was drawn.
        EXPECT_TRUE(GhostPieces::draw(c, Vec2(100, 100), 80, 0, "stand", 1, 1, 0.1f, 0, false,
                                      MouseDraw::BOX_CARRY, look, true));
        EXPECT_FALSE(c.empty());
    }
}

} // namespace
