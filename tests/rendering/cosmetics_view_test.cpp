/*
 * Checks how a figure's look is read from the save and which changes to it are accepted. Unlocks
 * and stored ids go in through the shared Save, and CosmeticsView builds the look from them or
 * refuses the new piece. The fixture points Save at a fresh temporary folder for each test, and
 * comparing the raw save text shows that a refusal or a read wrote nothing.
 */
#include "rendering/cosmetics_view.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "core/adventure.h"
#include "platform/testing/temp_dir.h"
#include "services/save.h"

namespace {

class Wardrobe : public ::testing::Test {
  protected:
    TempDir dir{"kv-wardrobe"};
    void SetUp() override {
        Save::set_files(nullptr);
        Save::set_folder(dir.path);
    }
    // Save outlives the fixture, so it is pointed elsewhere before dir goes away.
    void TearDown() override { Save::set_folder(dir.path + "/gone"); }
    // A save that does not exist yet reads as an empty string, so comparing before and after also
    // works when nothing has been written.
    std::string on_disk() const {
        std::ifstream in(dir.path + "/" + Save::PATH, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(Wardrobe, FreshSaveLooks) {
    const FigureLook blue = CosmeticsView::equipped(0);
    EXPECT_EQ(blue["casque"], "casque-blanc");
    EXPECT_EQ(blue["tenue"], "");
    EXPECT_EQ(blue["accessoire"], "");
    EXPECT_EQ(blue["marque"], "");
    EXPECT_EQ(blue["skin"], Save::skin());
    const FigureLook red = CosmeticsView::equipped(1);
    EXPECT_EQ(red.size(), 3u);
    EXPECT_FALSE(red.contains("marque"));
    EXPECT_FALSE(red.contains("skin"));
}

TEST_F(Wardrobe, EquipFollowsTheWardrobeRule) {
    // Both pieces are owned, so when they are refused in another slot the reason is the slot and
    // not the lock.
    Save::unlock_skin("gilet-jaune");
    Save::unlock_skin("cape");
    struct Case {
        const char* what;
        const char* slot;
        const char* id;
        bool stored;
    };
    const Case cases[] = {
        {"an unlocked outfit", "tenue", "gilet-jaune", true},
        {"a locked outfit", "tenue", "parka", false},
        {"an unknown id", "tenue", "pyjama", false},
        {"the empty id", "accessoire", "", true},
        {"the helmet everyone owns", "casque", "casque-blanc", true},
        {"a slot that is not one", "chaussures", "", false},
        {"an unlocked cape as a helmet", "casque", "cape", false},
        {"an unlocked outfit as an accessory", "accessoire", "gilet-jaune", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one save and stored pieces stay on, so a refusal is compared with the
        // state just before it, not with a fresh save.
        const std::string before = on_disk();
        const FigureLook look_before = CosmeticsView::equipped(0);
        EXPECT_EQ(CosmeticsView::equip(0, c.slot, c.id), c.stored);
        if (c.stored) {
            EXPECT_EQ(CosmeticsView::equipped(0)[c.slot], c.id);
        } else {
            EXPECT_EQ(on_disk(), before);
            EXPECT_EQ(CosmeticsView::equipped(0), look_before);
        }
    }
}

TEST_F(Wardrobe, StoredIdsThatDoNotFitReadAsTheDefaultWithoutRewriting) {
    // Written straight through Save, because equip refuses an id in the wrong slot.
    Save::set_cosmetic(0, "casque", "cape");           // an accessory in the helmet slot
    Save::set_cosmetic(0, "tenue", "ancienne-blouse"); // no longer in the catalogue
    Save::set_cosmetic(0, "accessoire", "cutter");
    const std::string before = on_disk();
    const FigureLook look = CosmeticsView::equipped(0);
    EXPECT_EQ(look["casque"], "casque-blanc");
    EXPECT_EQ(look["tenue"], "");
    // Nothing here unlocks the cutter, yet it is read back: fitting the slot is enough on reading.
    EXPECT_EQ(look["accessoire"], "cutter");
    EXPECT_EQ(on_disk(), before);
    EXPECT_EQ(Save::cosmetics(0)["casque"], "cape");
}

TEST_F(Wardrobe, TheMarkIsTheLastOwnedInTableOrder) {
    const auto& marks = KvAdventure::MARKS;
    // Unlocked in reverse order: going by the latest unlock would give marks[1], going by the
    // table gives marks[3].
    Save::unlock_skin(std::string(marks[3].id));
    Save::unlock_skin(std::string(marks[1].id));
    EXPECT_EQ(CosmeticsView::equipped(0)["marque"], marks[3].id);
}

TEST_F(Wardrobe, EachLookIsAFreshCopy) {
    FigureLook look = CosmeticsView::equipped(0);
    look["casque"] = "casque-viking";
    look["costume"] = "pompier";
    const FigureLook again = CosmeticsView::equipped(0);
    EXPECT_EQ(again["casque"], "casque-blanc");
    EXPECT_FALSE(again.contains("costume"));
}

TEST_F(Wardrobe, Unlocked) {
    Save::unlock_skin("talkie");
    // The empty id stands for an empty slot, so it counts as owned but has no texture: tex returns
    // null for it.
    EXPECT_TRUE(CosmeticsView::is_unlocked(""));
    EXPECT_TRUE(CosmeticsView::is_unlocked("casque-blanc"));
    EXPECT_TRUE(CosmeticsView::is_unlocked("talkie"));
    EXPECT_FALSE(CosmeticsView::is_unlocked("cape"));
    EXPECT_EQ(CosmeticsView::tex(""), nullptr);
}

} // namespace
