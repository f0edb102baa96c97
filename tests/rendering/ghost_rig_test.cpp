/*
 * Checks how a rig in JSON and a look are turned into the pictures a figure uses, including what
 * happens when entries are missing, damaged or of another layout. Tests put pictures in memory,
 * install the JSON with use and then query GhostPieces, whose answers follow the rig installed
 * last. An entry may name a picture that was never stored; some queries then treat it as absent,
 * while others read only the JSON, and the tests pin which does which.
 */
#include <limits>

#include "core/adventure.h"
#include "tests/rendering/ghost_fixture.h"

namespace {

using GhostRigs = GhostFixture;

TEST_F(GhostRigs, WhichRigAFamilyAndFaceGet) {
    solid("m/ouvrier", 80, 100, {200, 200, 200, 255});
    solid("m/bob", 80, 100, {200, 200, 200, 255});
    solid("g/nested", 100, 120, {200, 200, 200, 255});
    // Holds both layouts, flat keys such as ouvrier-debout and a nested object for bob. The
    // picture named by lost-debout is never stored, so that face exists in the JSON but cannot be
    // drawn.
    const Json mini = {{"ouvrier-debout", entry("m/ouvrier", 80, 100)},
                       {"ouvrier-chute", entry("m/ouvrier", 80, 100)},
                       {"bob", {{"debout", entry("m/bob", 80, 100)}}},
                       {"lost-debout", entry("m/absent", 80, 100)}};
    struct Case {
        const char* what;
        int layout; // 0 none, 1 no eyes, 2 whole, 3 nested mini inside the ghost part
        const char* family;
        const char* face;
        const char* drap; // expected resting picture, "" for an empty rig
        bool eyes;
        bool boots;
    };
    const Case cases[] = {
        {"no ghost part: nothing for any family", 0, "fantome", "", "", false, false},
        {"no ghost part: no mini either", 0, "ouvrier", "", "", false, false},
        {"a ghost part without eyes is no ghost", 1, "fantome", "", "", false, false},
        {"the ghost", 2, "fantome", "", "g/drap", true, true},
        {"the face plays no part for the ghost", 2, "fantome", "bob", "g/drap", true, true},
        {"a nested mini ghost replaces it", 3, "fantome", "", "g/nested", true, false},
        {"a worker borrows the ghost's boots, never its eyes", 2, "ouvrier", "", "m/ouvrier", false,
         true},
        {"a nested face", 2, "ouvrier", "bob", "m/bob", false, true},
        {"a face whose picture is missing falls to the family's own", 2, "ouvrier", "lost",
         "m/ouvrier", false, true},
        {"no mini for the family and the face", 2, "ouvriere", "", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Layout 0 leaves this null, and use then omits the ghost part from the rig instead of
        // storing an empty one.
        Json fantome;
        if (c.layout >= 1) fantome = ghost_rig();
        if (c.layout == 1) fantome.erase("yeux");
        // The nested part has an empty eyes object and no boots. That is enough to count as having
        // eyes, but the outer ghost's boots are not lent to it, unlike to a worker.
        if (c.layout == 3)
            fantome["mini"] = {{"drap", entry("g/nested", 100, 120)}, {"yeux", Json::object()}};
        use(fantome, mini);
        const GhostRig& r = GhostPieces::rig(c.family, c.face);
        EXPECT_EQ(r.empty(), std::string(c.drap).empty());
        // The JSON says g/drap.png; the rig keeps the name without its extension.
        EXPECT_EQ(r.drap.image, c.drap);
        EXPECT_EQ(r.has_yeux, c.eyes);
        EXPECT_EQ(r.botte_avant.loads(), c.boots);
        // This depends on the ghost part alone. In the ouvriere case the rig asked for is empty,
        // yet the ghost is whole.
        EXPECT_EQ(GhostPieces::whole(), c.layout >= 2);
    }
}

// Damage stays local: one bad point or entry is dropped or replaced by a default while the rest of
// the rig keeps working, as the back boot shows.
TEST_F(GhostRigs, BadEntriesCountAsAbsentAndBadNumbersAreIgnored) {
    Json f = ghost_rig();
    const double inf = std::numeric_limits<double>::infinity();
    f["drap"]["hem"] = {inf, 110};
    f["drap"]["eye"] = {60, std::numeric_limits<double>::quiet_NaN()};
    f["drap"]["main_basse"] = "here";
    f["drap-gonfle"]["size"] = {0, 120};
    f["botte-avant"]["image"] = "";
    use(f);
    const GhostRig& r = GhostPieces::rig();
    EXPECT_EQ(r.drap.hem, Vec2(0, 0)) << "a non-finite hem is no hem";
    EXPECT_FALSE(r.drap.has_eye) << "a non-finite eye point is no eye point";
    // ghost_rig sets this point to (90, 80), so a result of (90, 84) can only be the default.
    EXPECT_EQ(r.drap.main_basse, Vec2(90, 84)) << "a point that is not an array takes its default";
    EXPECT_FALSE(r.gonfle.loads()) << "a sheet without a positive size counts as absent";
    EXPECT_FALSE(r.botte_avant.loads());
    EXPECT_TRUE(r.botte_arriere.loads());

    // Starts again from an undamaged rig, so the negative width alone is at work. Without a
    // resting sheet there is no ghost: draw returns false and must leave the canvas untouched, so
    // nothing half drawn remains.
    f = ghost_rig();
    f["drap"]["size"] = {-100, 120};
    use(f);
    EXPECT_FALSE(GhostPieces::whole());
    Canvas c;
    EXPECT_FALSE(GhostPieces::draw(c, Vec2(100, 100), 60, 0, "stand", 1, 1, 0, 0, false,
                                   MouseDraw::BOX_CARRY, Json::object()));
    EXPECT_TRUE(c.empty());
}

TEST_F(GhostRigs, ArtUnitIsAPositiveNumberOrTheDefault) {
    struct Case {
        const char* what;
        Json value;
        float want;
    };
    const Case cases[] = {
        {"absent", Json(), 356}, {"zero", 0, 356},          {"negative", -20, 356},
        {"a text", "356", 356},  {"a real", 178.5, 178.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json extra = Json::object();
        // A null value stands for a missing key, so it is left out rather than written as null.
        if (!c.value.is_null()) extra["worker_height_px"] = c.value;
        use(ghost_rig(), Json(), extra);
        EXPECT_FLOAT_EQ(GhostPieces::art_unit(), c.want);
        // Sheet px are divided by the art unit to get figure heights, so a zero let through could
        // give an infinite or undefined top.
        const float top = GhostPieces::top_of("stand", 0.1f, Json::object());
        EXPECT_TRUE(std::isfinite(top));
    }
}

// Skin, face and family are resolved separately. The family also depends on the installed
// pictures: ouvriere-pois keeps its skin name but becomes a ghost, because only ouvrier and
// recrue-x have minis here.
TEST_F(GhostRigs, SkinFaceAndFamilyOfALook) {
    solid("m/ouvrier", 80, 100, {200, 200, 200, 255});
    solid("m/recrue", 80, 100, {200, 200, 200, 255});
    use(ghost_rig(), {{"ouvrier-debout", entry("m/ouvrier", 80, 100)},
                      {"recrue-x-debout", entry("m/recrue", 80, 100)}});
    struct Case {
        const char* what;
        Json look;
        const char* skin;
        const char* face;
        const char* family;
    };
    const Case cases[] = {
        {"an empty look is the plain ghost", Json::object(), "uni", "", "fantome"},
        {"a ghost skin", {{"skin", "pois"}}, "pois", "", "fantome"},
        {"an unknown skin without costume is plain", {{"skin", "plaid"}}, "uni", "", "fantome"},
        {"an adversary's costume gives its skin",
         {{"skin", "plaid"}, {"costume", "autopilote"}},
         "circuits",
         "",
         "fantome"},
        {"a worker skin with its mini", {{"skin", "ouvrier"}}, "ouvrier", "", "ouvrier"},
        {"a worker skin without its mini is a ghost in its pattern",
         {{"skin", "ouvriere-pois"}},
         "ouvriere-pois",
         "",
         "fantome"},
        {"a guest's face from its skin",
         {{"skin", "livreur"}},
         "livreur",
         "invite-livreur",
         "fantome"},
        {"the look's own face wins",
         {{"skin", "ouvrier"}, {"visage", "recrue-x"}},
         "ouvrier",
         "recrue-x",
         "ouvrier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GhostPieces::skin_of(c.look), c.skin);
        // A face is only a name at this stage: invite-livreur is returned although this rig has no
        // such entry.
        EXPECT_EQ(GhostPieces::face_of(c.look), c.face);
        EXPECT_EQ(GhostPieces::family_of(c.look), c.family);
    }
    // Ties the three together: the family alone would give m/ouvrier, so this picture shows that
    // the look's face was carried through to the rig.
    EXPECT_EQ(GhostPieces::rig_of({{"skin", "ouvrier"}, {"visage", "recrue-x"}}).drap.image,
              "m/recrue");
}

// A guest counts as ready when its standing, falling and squashed entries are all there under flat
// keys, each with a team mask. This is read from the JSON alone, which is why m/absent.png will
// do.
TEST_F(GhostRigs, GuestsAreReadyOnlyWithAFlatFaceSetWithMasks) {
    const Json flat = {{"image", "m/absent.png"}, {"masque_equipe", "m/masque.png"}};
    Json mini = {{"invite-livreur-debout", flat},
                 {"invite-livreur-chute", flat},
                 {"invite-livreur-ecrase", flat},
                 {"invite-mascotte", {{"debout", flat}, {"chute", flat}, {"ecrase", flat}}}};
    use(ghost_rig(), mini);
    EXPECT_TRUE(GhostPieces::has_face_set("invite-livreur")) << "the pictures need not load";
    EXPECT_FALSE(GhostPieces::has_face_set("invite-mascotte")) << "only the flat layout counts";
    EXPECT_FALSE(GhostPieces::has_face_set(""));
    EXPECT_EQ(GhostPieces::guests_ready(), std::vector<std::string>{"livreur"});
    const std::vector<SkinRecord> shown = GhostPieces::shown_skins();
    // One skin fewer than the full list: mascotte is held back because its faces are nested, and
    // livreur stays because its set is complete.
    EXPECT_EQ(shown.size(), KvSkins::all().size() - 1);
    for (const SkinRecord& s : shown) EXPECT_NE(s.id(), "mascotte");

    // Taking the mask from just one of the three entries is enough to make the guest unready.
    mini["invite-livreur-chute"].erase("masque_equipe");
    use(ghost_rig(), mini);
    EXPECT_TRUE(GhostPieces::guests_ready().empty()) << "a face set without a mask";
}

TEST_F(GhostRigs, RecruitFacesInFileOrder) {
    // m/b is stored so that the empty answer for kevin means something: b-debout could be drawn,
    // but a-debout names him first and its picture is missing.
    solid("m/b", 80, 100, {200, 200, 200, 255});
    solid("m/c", 80, 100, {200, 200, 200, 255});
    use(ghost_rig(), {{"a-debout", entry("m/absent", 80, 100, {{"recrue", "kevin"}})},
                      {"b-debout", entry("m/b", 80, 100, {{"recrue", "kevin"}})},
                      {"c-chute", entry("m/c", 80, 100, {{"recrue", "lea"}})},
                      {"c-debout", entry("m/c", 80, 100, {{"recrue", "lea"}})}});
    EXPECT_EQ(GhostPieces::face_of_recruit("kevin"), "")
        << "the first standing picture naming the recruit decides, even without a body";
    // c-chute also names lea but is not a standing picture. The face is the key without its
    // -debout ending.
    EXPECT_EQ(GhostPieces::face_of_recruit("lea"), "c");
    EXPECT_EQ(GhostPieces::face_of_recruit("marcel"), "");
    EXPECT_EQ(GhostPieces::face_of_recruit(""), "");
    use(ghost_rig());
    EXPECT_EQ(GhostPieces::face_of_recruit("lea"), "") << "no mini object";
}

// Covers the picture lookup, the cropped head and the drawing. An adversary without an entry gives
// null or false and records nothing, so a caller can tell and draw something else.
TEST_F(GhostRigs, AdversaryPicturesHeadsAndHover) {
    solid("adv-tall", 40, 100, {120, 80, 60, 255});
    solid("adv-wide", 100, 40, {120, 80, 60, 255});
    use(ghost_rig(), {{"adv-autopilote", entry("adv-tall", 40, 100)},
                      {"adv-roadstair", entry("adv-tall", 40, 100)},
                      {"adv-oiseau", entry("adv-wide", 100, 40)}});
    ASSERT_NE(GhostPieces::adv_tex("autopilote"), nullptr);
    EXPECT_EQ(GhostPieces::adv_tex("grogue"), nullptr);
    EXPECT_EQ(GhostPieces::adv_head("grogue"), nullptr);
    const auto head = GhostPieces::adv_head("autopilote");
    ASSERT_NE(head, nullptr);
    // The head is as tall as the picture is wide, but never taller than the picture: 40 x 100 is
    // cut to 40 x 40, while 100 x 40 stays whole.
    EXPECT_EQ(head->region_rect(), Rect2(0, 0, 40, 40)) << "the top square";
    EXPECT_EQ(GhostPieces::adv_head("oiseau")->region_rect(), Rect2(0, 0, 100, 40))
        << "a wide picture is shown whole";

    Canvas c;
    EXPECT_FALSE(GhostPieces::draw_adv(c, Vec2(100, 200), 50, "grogue"));
    EXPECT_TRUE(c.empty());
    EXPECT_TRUE(GhostPieces::draw_adv(c, Vec2(100, 200), 50, "autopilote", -1, 0.5f));
    ASSERT_EQ(c.commands().size(), 1u);
    const CanvasCommand& cmd = c.commands()[0];
    EXPECT_EQ(cmd.transform.xform(Vec2(0, 0)), Vec2(100, 200)) << "bottom centre on the feet";
    // The picture is 100 px tall and drawn at 50, so the scale is 0.5, and facing -1 makes it
    // negative. The rectangle itself stays in picture px.
    EXPECT_FLOAT_EQ(cmd.transform.x.x, -0.5f) << "mirrored and scaled to the height";
    EXPECT_EQ(cmd.rect, Rect2(-20, -100, 40, 100));
    EXPECT_FLOAT_EQ(cmd.color.a, 0.5f);

    uint64_t now = 0;
    // The lambda reads now by reference, so assigning to now moves the clock. It counts in
    // microseconds, hence the factor 1000 below.
    GhostPieces::set_clock([&] { return now; });
    for (uint64_t ms : {0, 400, 800}) {
        now = ms * 1000;
        Canvas hover;
        GhostPieces::draw_adv(hover, Vec2(0, 200), 100, "roadstair");
        // roadstair floats between 0.04 and 0.10 of its height over the feet. At 0 ms the sine is
        // 0 and y is 200 - 7 = 193; at 400 ms it is almost 1, so y is about 190; at 800 ms it is
        // back near 193.2.
        const float want = 200 - 100 * float(0.07 + 0.03 * std::sin(0.004 * double(ms)));
        EXPECT_NEAR(hover.commands()[0].transform.origin.y, want, 1e-3) << ms;
    }
}

} // namespace
