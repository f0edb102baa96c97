// The puppet rig: which rigs are complete, pieces and their transforms, the chibi legs,
// costume strings, the arm and knee solves, the floor, faces and hand forms.
#include <cmath>
#include <functional>
#include <limits>

#include "core/adventure.h"
#include "core/cosmetics.h"
#include "core/run.h"
#include "tests/rendering/puppet_fixture.h"

namespace {

using Rig = PuppetFixture;

// Checks how the JSON rig becomes a drawable puppet and how that puppet is posed. Most tests start
// from the fixture's packaged rig, change a few entries, hand it over again with use(), and then
// ask PuppetDraw for pieces, dressed puppets or solved bones. Expected values are either worked
// out from the pins written in the test or compared with other fields of the same puppet. In
// figure units y grows downwards and the floor is at 0, so heights above it are negative. Solved
// bones live in one shared object, so a value needed after the next solve must be copied first.
constexpr float EPS = 1e-4f;

// Each case spoils or trims one part of the packaged rig and states whether a puppet can still be
// built from it.
TEST_F(Rig, CompletenessFollowsTheRequiredEntries) {
    // JSON text has no way to write infinity, so it is set on the parsed object directly.
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        // A std::function rather than a plain function pointer, because the cases that use inf
        // capture it.
        std::function<void(Json&)> change;
        bool complete;
    } cases[] = {
        {"shipped", [](Json&) {}, true},
        {"height 0", [](Json& r) { r["worker_height_px"] = 0; }, false},
        {"height negative", [](Json& r) { r["worker_height_px"] = -356; }, false},
        {"height as text", [](Json& r) { r["worker_height_px"] = "356"; }, false},
        {"height infinite", [&](Json& r) { r["worker_height_px"] = inf; }, false},
        {"no holding hand", [](Json& r) { r["main"].erase("tient"); }, false},
        {"no fist, no pointing hand",
         [](Json& r) {
             // These two forms are optional: a pose that asks for a missing fist gets the open
             // hand, as HandFormsByPoseAndSide shows. The holding hand has no such leave, as the
             // case above requires it.
             r["main"].erase("poing");
             r["main"].erase("pointe");
         },
         true},
        {"size of one number", [](Json& r) { r["carton"]["size"] = {120}; }, false},
        {"size of three numbers",
         [](Json& r) {
             // Only the first two numbers matter; a third does not spoil the size, while a single
             // one does.
             r["carton"]["size"] = {120, 80, 5};
         },
         true},
        {"size with text",
         [](Json& r) {
             // Numbers written as text are not converted, here or for the height.
             r["carton"]["size"] = {"120", 80};
         },
         false},
        {"pin not finite",
         [&](Json& r) {
             r["torse"]["chest"] = {inf, 10};
         },
         false},
        {"missing pin", [](Json& r) { r["casque"].erase("anchor"); }, false},
        {"image not text", [](Json& r) { r["jambes"]["tibia"]["image"] = 7; }, false},
        {"picture missing", [](Json& r) { r["avant_bras"]["image"] = "nulle-part.png"; }, false},
        {"legs not an object", [](Json& r) { r["jambes"] = Json::array(); }, false},
        // A limb with no length would divide the leg factor and the arm solve by zero.
        {"thigh of no length",
         [](Json& r) { r["jambes"]["cuisse"]["bottom"] = r["jambes"]["cuisse"]["top"]; }, false},
        {"upper arm of no length",
         [](Json& r) { r["bras_haut"]["bottom"] = r["bras_haut"]["top"]; }, false},
    };
    // Every case starts from a fresh copy, so no change leaks into the next. rig_complete judges
    // the JSON it is given and whole judges the rig in use; the two must agree.
    for (const Case& c : cases) {
        Json r = shipped();
        c.change(r);
        EXPECT_EQ(PuppetDraw::rig_complete(r), c.complete) << c.what;
        use(r);
        EXPECT_EQ(PuppetDraw::whole(), c.complete) << c.what;
        if (c.complete) {
            EXPECT_TRUE(PuppetDraw::_puppet(PuppetDraw::CHIBI)) << c.what;
        }
    }
    // With a rig that is not even an object, questions still get an answer: no puppet and a carton
    // of zero size.
    use(Json("not an object"));
    EXPECT_FALSE(PuppetDraw::whole());
    EXPECT_EQ(PuppetDraw::box_size(), Vec2());
}

// Art pixels are measured from the pin, scaled along and across the piece's axis, then divided by
// the figure height, here 100.
TEST_F(Rig, PiecesDropPngAndMapArtPixelsToFigureUnits) {
    const Json e = {{"image", "marionnette/carton.png"}, {"size", {40, 20}}, {"pin", {10, 5}}};
    const PuppetDraw::Piece p = PuppetDraw::_rig_piece(e, "pin", 100.0f, false, 1.0f, 2.0f, 0.0f);
    EXPECT_EQ(p.tex, "marionnette/carton");
    EXPECT_TRUE(Assets::tex(p.tex)) << "the vector picture of that name";
    // The rectangle is the picture moved so that its pin lies at the origin, hence a corner at
    // minus the pin.
    EXPECT_EQ(p.rect, Rect2(-10, -5, 40, 20));
    // Along the axis (here +x) twice as long, across it unchanged, then 1 / h.
    struct Case {
        Vec2 art, units;
    } cases[] = {{{20, 5}, {0.2f, 0}}, {{10, 15}, {0, 0.1f}}, {{0, 0}, {-0.2f, -0.05f}}};
    // For the first point, (20, 5) less the pin (10, 5) is (10, 0); doubled along the axis and
    // divided by 100 it gives 0.2. The second is (0, 10) from the pin, across the axis, and gives
    // 0.1 without doubling.
    for (const Case& c : cases) {
        const Vec2 got = p.xf.xform(c.art - p.pin);
        EXPECT_NEAR(got.x, c.units.x, EPS);
        EXPECT_NEAR(got.y, c.units.y, EPS);
    }
    // A limb takes its axis from its bone and stretches along it.
    const Json limb = {{"image", "marionnette/tibia.png"},
                       {"size", {10, 60}},
                       {"top", {5, 0}},
                       {"bottom", {5, 50}}};
    // The bone runs from (5, 0) to (5, 50), straight down, so its angle is a quarter turn. Its
    // length is 50 * 0.5 / 100 = 0.25, and 10 pixels across become 10 * 1.5 / 100 = 0.15.
    const PuppetDraw::Piece l = PuppetDraw::_rig_piece(limb, "top", 100.0f, true, 1.5f, 0.5f);
    EXPECT_NEAR(l.bone, 1.5707963f, EPS);
    EXPECT_NEAR(l.length, 0.25f, EPS);
    EXPECT_NEAR(l.xf.xform({0, 50}).y, 0.25f, EPS);
    EXPECT_NEAR(l.xf.xform({10, 0}).x, 0.15f, EPS);
}

TEST_F(Rig, ChibiLegsLoseWhatTheHeadGains) {
    // All pins that enter the formula are fixed here, so the expected numbers do not move when the
    // packaged art changes. Thigh and shin are 89 pixels each, together 178 of 356, which is the
    // 0.5 below.
    Json r = shipped();
    r["worker_height_px"] = 356;
    r["tete"]["neutre"]["neck"] = {76, 140};
    r["tete"]["neutre"]["head_top"] = {75, 40};
    r["casque"]["anchor"] = {62, 40};
    r["jambes"]["cuisse"]["top"] = {26, 12};
    r["jambes"]["cuisse"]["bottom"] = {26, 101};
    r["jambes"]["tibia"]["top"] = {24, 8};
    r["jambes"]["tibia"]["bottom"] = {24, 97};
    use(r);
    // Neck to head top is 100 pixels and the helmet's anchor adds 40, so 140 in all. The head
    // gains 0.6 of that, about 0.236, and the legs shrink from 0.5 to 0.264, a factor of about
    // 0.528.
    const float above = 140.0f / 356.0f;
    EXPECT_NEAR(PuppetDraw::_puppet(PuppetDraw::CHIBI)->legs, (0.5f - 0.6f * above) / 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(PuppetDraw::_puppet(PuppetDraw::REAL)->legs, 1.0f);
    // Without a helmet the legs lose less.
    r["costumes"] = {{"nu", {{"casque", false}}}};
    // Only the 100 pixels of the head count now, which gives a factor of about 0.663.
    use(r);
    EXPECT_NEAR(PuppetDraw::_puppet_for("nu", PuppetDraw::CHIBI)->legs,
                (0.5f - 0.6f * 100.0f / 356.0f) / 0.5f, 1e-4f);
}

// A costume string is a list joined by "+", each part replacing what earlier parts set. Parts that
// are unknown or add nothing are passed over.
TEST_F(Rig, CostumeStringsDressACopyLeftToRight) {
    const Json torso_a = rig["costumes"]["bleu-travail"]["torse"];
    const Json torso_b = rig["costumes"]["gilet-jaune"]["torse"];
    // The two torsos come from packaged costumes, so their pictures load; only b asks for the team
    // colour.
    rig["costumes"]["a"] = {{"torse", torso_a}};
    rig["costumes"]["b"] = {{"torse", torso_b}, {"teinte_equipe", true}};
    rig["costumes"]["nu"] = {{"casque", false}};
    // Entries of the wrong type: the costume exists but changes nothing, so it must count as
    // absent.
    rig["costumes"]["vide"] = {{"casque", "non"}, {"torse", 3}};
    use(rig);
    const PuppetDraw::Puppet* base = PuppetDraw::_pup();
    ASSERT_TRUE(base);
    struct Case {
        const char* costume;
        const char* torso; // texture of the torso, "" for the base puppet itself
        bool cloth;
        bool helmet;
    } cases[] = {
        {"", "", true, true},
        {"absent+inconnu", "", true, true},
        {"vide", "", true, true},
        {"++", "", true, true},
        {"a", "marionnette/costumes/bleu-travail-torse", false, true},
        {"a+b", "marionnette/costumes/gilet-jaune-torse", true, true},
        {"b+a", "marionnette/costumes/bleu-travail-torse", false, true},
        {"nu", "marionnette/torse", true, false},
        {"a+nu", "marionnette/costumes/bleu-travail-torse", false, false},
    };
    // The later torso brings its own colour flag: a+b ends with b's torso and takes the team
    // colour, b+a ends with a's and does not. In a+nu the torso stays and only the helmet goes.
    for (const Case& c : cases) {
        const PuppetDraw::Puppet* p = PuppetDraw::_puppet_for(c.costume, PuppetDraw::REAL);
        ASSERT_TRUE(p) << c.costume;
        EXPECT_EQ(PuppetDraw::has_costume(c.costume), std::string(c.torso) != "") << c.costume;
        if (std::string(c.torso).empty()) {
            // The pointer itself is compared: a costume that adds nothing returns the base puppet,
            // not an equal copy.
            EXPECT_EQ(p, base) << c.costume;
            continue;
        }
        EXPECT_EQ(p->torso.tex, c.torso) << c.costume;
        EXPECT_EQ(p->torso.cloth, c.cloth) << c.costume;
        EXPECT_EQ(p->helmet.has_value(), c.helmet) << c.costume;
        if (!c.helmet) {
            EXPECT_EQ(p->top, Vec2()) << c.costume;
        }
    }
    // The female body: her hair as her only face, else her own faces.
    const PuppetDraw::Puppet* carre = PuppetDraw::_puppet_for("ouvriere@carre", PuppetDraw::REAL);
    EXPECT_EQ(carre->head("neutre")->tex, "marionnette/ouvriere/coiffure-carre");
    EXPECT_FALSE(carre->head("joie"));
    const PuppetDraw::Puppet* her = PuppetDraw::_puppet_for("ouvriere", PuppetDraw::REAL);
    EXPECT_EQ(her->head("joie")->tex, "marionnette/ouvriere/tete-joie");
    EXPECT_TRUE(her->torso.cloth) << "her torso keeps the team colour";
    // A female body with a hair style is not counted as costumed, although has_costume finds it; a
    // recruit is.
    EXPECT_FALSE(PuppetDraw::costumed("ouvriere@carre"));
    EXPECT_TRUE(PuppetDraw::costumed("recrue:marcel"));
    // A whole costume brings its own head and no helmet.
    const PuppetDraw::Puppet* knight = PuppetDraw::_puppet_for("chevalier", PuppetDraw::REAL);
    EXPECT_EQ(knight->head("neutre")->tex, "marionnette/costumes/chevalier-tete");
    EXPECT_FALSE(knight->helmet);
    // Recruit heads replace the faces; without costumes they add nothing.
    EXPECT_EQ(PuppetDraw::_puppet_for("recrue:marcel", PuppetDraw::REAL)->head("joie")->tex,
              "recrues/tete-marcel-joie");
    EXPECT_EQ(PuppetDraw::_puppet_for("recrue:fatou", PuppetDraw::REAL), base) << "a hair style";
    rig.erase("costumes");
    use(rig);
    // The puppet is compared with a newly fetched base, since the earlier one was built from the
    // rig before this change.
    EXPECT_EQ(PuppetDraw::_puppet_for("recrue:marcel", PuppetDraw::REAL), PuppetDraw::_pup());
}

// The thigh's two pins coincide. Such a part is dropped and the base thigh stays, because a zero
// length would reach the leg and arm solves as a divisor.
TEST_F(Rig, CostumePartsOfNoLengthAreIgnored) {
    Json thigh = rig["jambes"]["cuisse"];
    thigh["bottom"] = thigh["top"];
    rig["costumes"] = {{"plat", {{"jambes", {{"cuisse", thigh}}}}}};
    use(rig);
    EXPECT_FALSE(PuppetDraw::has_costume("plat"));
    EXPECT_GT(PuppetDraw::_puppet_for("plat", PuppetDraw::CHIBI)->thigh.length, 0.0f);
}

// _reach turns a target into a shoulder angle and a bend, and _arm3 turns those angles back into a
// grip point, so running both must return the target. The hand form goes to both calls.
TEST_F(Rig, ReachRoundTripsThroughTheArm) {
    const PuppetDraw::Puppet& p = *PuppetDraw::_pup();
    const Vec2 shoulder = p.shoulder_f;
    const float l = p.upper.length + p.fore.length;
    for (const char* form : {"ouverte", "tient", "pointe"}) {
        for (Vec2 d : {Vec2(0.3f, 0.5f), Vec2(0.6f, 0.1f), Vec2(-0.2f, 0.6f), Vec2(0.5f, -0.3f)}) {
            // Only the direction of d is used; the distance is fixed at 0.7 of upper arm plus
            // forearm.
            const Vec2 target = shoulder + d.normalized() * (0.7f * l);
            const PuppetDraw::Reach r = PuppetDraw::_reach(p, shoulder, target, form);
            ASSERT_TRUE(r.ok) << form;
            // The bend is kept within one turn, from minus pi up to but not including pi.
            EXPECT_GE(r.bend, -3.1416f);
            EXPECT_LT(r.bend, 3.1416f);
            PuppetDraw::Arm arm;
            PuppetDraw::_arm3(arm, p, shoulder, r.angle, r.bend, form);
            EXPECT_NEAR(arm.grip.x, target.x, 1e-4f) << form;
            EXPECT_NEAR(arm.grip.y, target.y, 1e-4f) << form;
        }
    }
    // Both ends fail: three arm lengths away is too far, and a target on the shoulder itself is
    // too near. A caller must look at ok before using the angles.
    EXPECT_FALSE(PuppetDraw::_reach(p, shoulder, shoulder + Vec2(3.0f * l, 0), "tient").ok);
    EXPECT_FALSE(PuppetDraw::_reach(p, shoulder, shoulder, "tient").ok);
    // The carry angles grip the carton's bottom.
    const auto& carry = PuppetDraw::carry_arms();
    EXPECT_NE(carry, PuppetDraw::REST_ARMS);
    PuppetDraw::Arm arm;
    PuppetDraw::_arm3(arm, p, p.shoulder_f, carry[0], carry[1], "tient");
    // The carton's top hangs halfway between neck and mouth, the mouth being measured from the
    // neck; adding the carton's height gives its bottom edge, where the hands hold it.
    const float bottom = p.neck.y + 0.5f * p.head("neutre")->mouth.y + p.box.y;
    EXPECT_NEAR(arm.grip.y, bottom, 1e-4f);
}

TEST_F(Rig, CarryFallsBackToRestWhenNothingReaches) {
    // A carton far taller than the figure puts its bottom out of every arm's reach.
    rig["carton"]["size"] = {136, 4000};
    use(rig);
    // The fallback has to show in both places that hold the angles, the shared ones and the
    // puppet's own.
    EXPECT_EQ(PuppetDraw::carry_arms(), PuppetDraw::REST_ARMS);
    EXPECT_EQ(PuppetDraw::_pup()->carry, PuppetDraw::REST_ARMS);
}

// The carry keys contain arm angles solved for the current carton, so they must follow each change
// of rig. The free keys use the fixed FREE_ARMS instead.
TEST_F(Rig, ReadingTheRigRebuildsTheCarryKeys) {
    const auto& carry = PuppetDraw::carry_arms();
    const int stand = MouseDraw::pose_index("stand");
    const PoseFrame f = PuppetDraw::_keys_carry().of(stand)[0];
    EXPECT_FLOAT_EQ(f[PoseFrame::ARM], carry[0]);
    EXPECT_FLOAT_EQ(f[PoseFrame::ELBOW2], carry[3]);
    const PoseFrame g = PuppetDraw::_keys_free().of(stand)[0];
    EXPECT_FLOAT_EQ(g[PoseFrame::ARM], PuppetDraw::FREE_ARMS[0]);
    // An empty rig has no arm to solve, so the angles of the previous rig must give way to the
    // rest angles.
    use(Json::object());
    EXPECT_FLOAT_EQ(PuppetDraw::_keys_carry().of(stand)[0][PoseFrame::ARM],
                    PuppetDraw::REST_ARMS[0]);
}

// Thigh and shin are both 0.5 long. For the bent case the ankle is 0.6 below the hip, so the knee
// lies 0.3 down and sqrt(0.25 - 0.09) = 0.4 to the side, and of the two sides the forward one is
// taken. An ankle on the hip gives no direction, and one out of reach leaves the leg straight.
TEST_F(Rig, KneesBendForward) {
    const Vec2 hip(0, -1);
    struct Case {
        Vec2 ankle;
        Vec2 knee;
    } cases[] = {
        {{0, -1}, {0, -1}},             // on the hip: the hip
        {{0, 0}, {0, -0.5f}},           // straight: halfway
        {{0, 5}, {0, -0.5f}},           // beyond reach: straight down
        {{0, -0.4f}, {0.4f, -0.7f}},    // bent: forward
        {{0.6f, -1.0f}, {0.3f, -1.4f}}, // reaching forward: knee up
    };
    for (const Case& c : cases) {
        const Vec2 k = PuppetDraw::_knee2(hip, c.ankle, 0.5f, 0.5f);
        EXPECT_NEAR(k.x, c.knee.x, 1e-3f) << c.ankle.x << "," << c.ankle.y;
        EXPECT_NEAR(k.y, c.knee.y, 1e-3f) << c.ankle.x << "," << c.ankle.y;
    }
}

TEST_F(Rig, SolesNeverSinkUnderTheFloor) {
    for (PuppetDraw::Build build : {PuppetDraw::REAL, PuppetDraw::CHIBI}) {
        const PuppetDraw::Puppet& p = *PuppetDraw::_puppet(build);
        // The hip stands above the floor by thigh, shin and drop together, which puts the sole of
        // a straight leg exactly at 0.
        EXPECT_NEAR(p.hip.y, -(p.thigh.length + p.shin.length + p.drop), EPS);
        const PuppetDraw::Bones* b =
            PuppetDraw::_bones("stand", 0.0f, MouseDraw::BOX_NONE, false, &p);
        ASSERT_TRUE(b);
        EXPECT_NEAR(b->leg_f.sole.y, 0.0f, 1e-3f);
        for (const char* pose : {"walk", "dance", "cheer", "stretch", "sit", "nap", "fall"})
            for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
                // Near and far leg are both checked at the ends and quarters of each pose; the
                // small allowance is for rounding only.
                b = PuppetDraw::_bones(pose, t, MouseDraw::BOX_DOWN, false, &p);
                EXPECT_LE(b->leg_f.sole.y, 1e-5f) << pose << " " << t;
                EXPECT_LE(b->leg_b.sole.y, 1e-5f) << pose << " " << t;
            }
    }
    // A leg swung down past the floor lifts its ankle and bends its knee again.
    const PuppetDraw::Puppet& p = *PuppetDraw::_pup();
    PuppetDraw::Leg leg;
    // The hip is lowered by 0.1, so a straight leg would end 0.1 under the floor. The thigh must
    // keep its length while the knee gives way.
    PuppetDraw::_leg3(leg, p, p.hip + Vec2(0, 0.1f), 0.0f, 0.0f);
    EXPECT_NEAR(leg.sole.y, 0.0f, EPS);
    EXPECT_NEAR((leg.knee - (p.hip + Vec2(0, 0.1f))).length(), p.thigh.length, 1e-4f);
    EXPECT_GT(leg.knee.x, p.hip.x) << "the knee comes forward";
    // A resting sole turn lifts the sole point a little, never below.
    rig["jambes"]["chaussure"]["sole_deg"] = 12;
    use(rig);
    const PuppetDraw::Bones* b =
        PuppetDraw::_bones("stand", 0.0f, MouseDraw::BOX_NONE, false, nullptr);
    EXPECT_LE(b->leg_f.sole.y, 0.0f);
}

// Callers hold a pointer into one skeleton, so the hip is copied by value before the second solve;
// read through a afterwards, it would already be the sitting hip.
TEST_F(Rig, TheSharedSkeletonIsOverwrittenByTheNextSolve) {
    const PuppetDraw::Bones* a = PuppetDraw::_bones("stand", 0.0f, MouseDraw::BOX_CARRY, false);
    const Vec2 hip = a->hip;
    const PuppetDraw::Bones* b = PuppetDraw::_bones("sit", 0.5f, MouseDraw::BOX_DOWN, false);
    EXPECT_EQ(a, b);
    EXPECT_NE(b->hip, hip);
}

// The cases fix the order of the rules. Sad and crying poses win even over a blink; then a blink
// or nearly closed eyes give the sleeping face, even for a scared pose or an open mouth; surprise
// comes before joy, and joy needs the mouth above 0.5.
TEST_F(Rig, FacesFollowPoseEyesAndMouth) {
    // Starts from the rest frame, so only the eye and mouth values differ between cases.
    const auto frame = [](float eye, float mouth) {
        PoseFrame p = MouseDraw::REST;
        p[PoseFrame::EYE] = eye;
        p[PoseFrame::MOUTH] = mouth;
        return p;
    };
    struct Case {
        const char* pose;
        float eye, mouth;
        bool blink;
        const char* face;
    } cases[] = {
        {"sad", 1, 0, true, "triste"},         {"cry", 2, 1, false, "triste"},
        {"scared", 1.5f, 0, true, "dort"},     {"stand", 0.2f, 1, false, "dort"},
        {"scared", 1.5f, 1, false, "surpris"}, {"stand", 1.2f, 0.6f, false, "joie"},
        {"stand", 1, 0.5f, false, "neutre"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PuppetDraw::_face(c.pose, frame(c.eye, c.mouth), c.blink), c.face)
            << c.pose << " " << c.eye << " " << c.mouth;
}

// Carrying always shows the holding hand here. Pointing changes the near hand alone, and sitting
// does so only part of the time: it holds at 0.5 but is open at 0.1.
TEST_F(Rig, HandFormsByPoseAndSide) {
    const PuppetDraw::Puppet& p = *PuppetDraw::_pup();
    struct Case {
        const char* pose;
        float t;
        bool carrying, near;
        const char* form;
    } cases[] = {
        {"stand", 0, true, true, "tient"},        {"cheer", 0.5f, false, true, "poing"},
        {"flex", 0.5f, false, false, "poing"},    {"point", 0.5f, false, true, "pointe"},
        {"point", 0.5f, false, false, "ouverte"}, {"sit", 0.5f, false, true, "tient"},
        {"sit", 0.1f, false, true, "ouverte"},    {"sit", 0.5f, false, false, "ouverte"},
        {"stand", 0, false, true, "ouverte"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PuppetDraw::_hand_form(p, c.pose, c.t, c.carrying, c.near), c.form)
            << c.pose << " " << c.t;
    rig["main"].erase("poing");
    use(rig);
    EXPECT_EQ(PuppetDraw::_hand_form(*PuppetDraw::_pup(), "cheer", 0.5f, false, true), "ouverte");
}

// Three outcomes of the same box mode: standing carries, cheering drops the carton altogether, and
// tossing has a carton without counting as carrying.
TEST_F(Rig, CarryingAndTossingPlaceTheBox) {
    const PuppetDraw::Puppet& p = *PuppetDraw::_pup();
    const PuppetDraw::Bones* b = PuppetDraw::_bones("stand", 0, MouseDraw::BOX_CARRY, false);
    EXPECT_TRUE(b->carry && b->has_box);
    // The carton's left edge lines up with the chest and its bottom edge with the grip.
    EXPECT_NEAR(b->box.position.x, b->chest.x, EPS);
    EXPECT_NEAR(b->box.end().y, b->arm_f.grip.y, EPS);
    b = PuppetDraw::_bones("cheer", 0.5f, MouseDraw::BOX_CARRY, false);
    EXPECT_FALSE(b->carry || b->has_box);
    b = PuppetDraw::_bones("toss", 0.5f, MouseDraw::BOX_CARRY, false);
    EXPECT_TRUE(b->has_box && !b->carry);
    // In a toss the carton's height comes from a separate resting arm, not from the arm that is
    // drawn moving.
    EXPECT_NEAR(b->box.end().y, b->rest.grip.y, EPS);
    EXPECT_EQ(b->rest.form, "tient");
    EXPECT_EQ(b->box.size, p.box);
    // An unknown pose solves as "stand".
    const Vec2 hip = PuppetDraw::_bones("stand", 0.3f, MouseDraw::BOX_NONE, false)->hip;
    EXPECT_EQ(PuppetDraw::_bones("moonwalk", 0.3f, MouseDraw::BOX_NONE, false)->hip, hip);
}

TEST_F(Rig, TheChibiNapRestsItsHandsOnTheCarton) {
    const int nap = MouseDraw::pose_index("nap");
    const std::span<const PoseFrame> keys = PuppetDraw::_keys_free().of(nap);
    // Finds the last key low enough to be the full nap. Keys are evenly spread over 0 to 1, so key
    // 3 of 5 would be at t = 0.75. If none qualifies, t stays 0 and the assertion below reports
    // it.
    float t = 0;
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i][PoseFrame::Y] >= 0.24f) t = float(i) / float(keys.size() - 1);
    const PoseFrame key = MouseDraw::_sample_in(PuppetDraw::_keys_free(), nap, t);
    ASSERT_GE(key[PoseFrame::Y], 0.24f) << "the full nap key";
    // The unscaled build is checked before the chibi solve, which overwrites the bones that real
    // points to.
    const PuppetDraw::Bones* real = PuppetDraw::_bones("nap", t, MouseDraw::BOX_DOWN, false);
    EXPECT_NEAR(real->lean, key[PoseFrame::LEAN], EPS);
    const PuppetDraw::Puppet& chibi = *PuppetDraw::_puppet(PuppetDraw::CHIBI);
    const PuppetDraw::Bones* b = PuppetDraw::_bones("nap", t, MouseDraw::BOX_DOWN, false, &chibi);
    // The chibi build leans by the key's angle times NAP_LEAN, while the other build takes the key
    // as it is.
    EXPECT_NEAR(b->lean, key[PoseFrame::LEAN] * PuppetDraw::NAP_LEAN, EPS);
    EXPECT_NEAR(b->hip.y, -chibi.thigh_r, 1e-4f) << "the hip lies thigh_r above the floor";
    // The target is on the top edge of a carton standing on the floor, hence minus its height. The
    // grip is compared only when the arm can get there, since _reach gives no usable angles
    // otherwise.
    if (PuppetDraw::_reach(chibi, b->arm_f.shoulder, {MouseDraw::BOX_X + 0.08f, -chibi.box.y},
                           "ouverte")
            .ok) {
        EXPECT_NEAR(b->arm_f.grip.x, MouseDraw::BOX_X + 0.08f, 1e-3f);
        EXPECT_NEAR(b->arm_f.grip.y, -chibi.box.y, 1e-3f);
    }
}

// Each channel is the tone's row divided by row 1, so both number ranges give the same result: 100
// / 200 and 0.4 / 0.8 are 0.5. A zero in row 1 cannot divide, so that channel stays 1. Rows that
// are missing, short or hold text leave the colour unchanged.
TEST_F(Rig, SkinFactorIsTheRatioOfTheRows) {
    struct Case {
        const char* what;
        Json palette;
        int tone;
        Color factor;
    } cases[] = {
        {"0..255", {{"1", {200, 100, 50}}, {"3", {100, 50, 25}}}, 3, Color(0.5f, 0.5f, 0.5f)},
        {"0..1",
         {{"1", {0.8f, 0.4f, 0.2f}}, {"3", {0.4f, 0.2f, 0.1f}}},
         3,
         Color(0.5f, 0.5f, 0.5f)},
        {"a zero channel", {{"1", {0, 100, 50}}, {"2", {30, 50, 50}}}, 2, Color(1, 0.5f, 1)},
        {"tone 1", {{"1", {200, 100, 50}}}, 1, Color::white()},
        {"no row", {{"1", {200, 100, 50}}}, 2, Color::white()},
        {"short row", {{"1", {200, 100, 50}}, {"2", {1, 2}}}, 2, Color::white()},
        {"text in a row", {{"1", {200, 100, 50}}, {"2", {"1", 2, 3}}}, 2, Color::white()},
        {"above 4 reads 4",
         {{"1", {200, 200, 200}}, {"4", {100, 100, 100}}},
         9,
         Color(0.5f, 0.5f, 0.5f)},
    };
    for (const Case& c : cases) {
        Json r = shipped();
        r["peaux"] = {{"palette", c.palette}};
        use(r);
        const Color f = PuppetDraw::skin_factor(c.tone);
        EXPECT_NEAR(f.r, c.factor.r, 1e-4f) << c.what;
        EXPECT_NEAR(f.g, c.factor.g, 1e-4f) << c.what;
        EXPECT_NEAR(f.b, c.factor.b, 1e-4f) << c.what;
    }
}

TEST_F(Rig, AMalformedCostumeOrObjectAddsNothing) {
    // Four separate faults in one costume: an image that is no text, a hand and a head that are no
    // objects, and a hair picture that does not exist. None may leave a usable part behind.
    rig["costumes"]["x"] = {{"torse", {{"image", 5}}},
                            {"main", "poing"},
                            {"tete", 3},
                            {"coiffures", {{"carre", {{"image", "absente.png"}}}}}};
    rig["costumes"]["y"] = "texte";
    rig["objets"]["z"] = {{"image", "objets/cutter.png"},
                          {"size", {64, 28}},
                          {"anchor", {30, 14}},
                          {"attach", "genou"}};
    // Here the attach point is known but the anchor is absent, while z has an anchor and an
    // unknown attach point.
    rig["objets"]["w"] = {{"image", "objets/cutter.png"}, {"size", {64, 28}}, {"attach", "grip"}};
    use(rig);
    for (const char* c : {"x", "y", "x@carre+y", "recrue:", "recrue:personne", "@", "x@"})
        EXPECT_FALSE(PuppetDraw::has_costume(c)) << c;
    EXPECT_FALSE(PuppetDraw::worn_piece("z"));
    EXPECT_FALSE(PuppetDraw::worn_piece("w"));
    EXPECT_FALSE(PuppetDraw::worn_piece(""));
    // The packaged cutter uses a valid entry, which shows that the refusals above come from the
    // entries and not from the lookup.
    EXPECT_TRUE(PuppetDraw::worn_piece("cutter"));
}

} // namespace

namespace {

// Every "image" under a node, with its path.
void images(const Json& node, const std::string& path,
            std::vector<std::pair<std::string, std::string>>& out) {
    // Walks objects and arrays to any depth; other values end the branch. An image that is not
    // text is not collected.
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (it.key() == "image" && it->is_string())
                out.emplace_back(path, it->get<std::string>());
            else
                images(*it, path + "/" + it.key(), out);
        }
    } else if (node.is_array()) {
        // Elements share the path of their array, without an index, so a failure message names the
        // list and the picture but not the position.
        for (const Json& v : node) images(v, path, out);
    }
}

TEST_F(Rig, TheShippedRigIsCompleteAndEveryPictureLoads) {
    EXPECT_TRUE(PuppetDraw::rig_complete(rig));
    std::vector<std::pair<std::string, std::string>> found;
    images(rig, "", found);
    // Guards against a walk that finds next to nothing, in which case the loop below would pass
    // without testing much.
    EXPECT_GT(found.size(), 100u);
    for (const auto& [path, image] : found) {
        std::string name = image;
        // Textures are looked up without the ending, so "marionnette/carton.png" becomes
        // "marionnette/carton", as _rig_piece does.
        if (name.size() > 4 && name.substr(name.size() - 4) == ".png") name.resize(name.size() - 4);
        EXPECT_TRUE(Assets::tex(name)) << path << ": " << image;
    }
    // Skin masks for the body's bare parts.
    const PuppetDraw::Puppet& p = *PuppetDraw::_pup();
    // The hands are optional values, so they are dereferenced before their address is taken.
    for (const PuppetDraw::Piece* piece : {&p.torso, &p.upper, &p.fore, &*p.hands[0], &*p.hands[1]})
        EXPECT_TRUE(Assets::tex(piece->mask)) << piece->tex;
    // Every item of the catalogue and of the runs has its picture; every one can be worn.
    for (const CosmeticItem& item : KvCosmetics::CATALOG) {
        // The picture and the worn piece are separate lookups, so an item could have one without
        // the other.
        EXPECT_TRUE(Assets::tex("objets/" + std::string(item.id))) << item.id;
        EXPECT_TRUE(PuppetDraw::has_piece(item.id)) << item.id;
    }
    for (const RunItem& item : KvRun::ITEMS)
        EXPECT_TRUE(Assets::tex("objets/" + std::string(item.id))) << item.id;
    for (const BossMark& mark : KvAdventure::MARKS) {
        const auto& tex = PuppetDraw::_mark_tex(std::string(mark.id));
        ASSERT_TRUE(tex) << mark.id;
        EXPECT_EQ(tex->width(), tex->height()) << mark.id << " is square";
    }
    // Every outfit that changes the torso has its female cut.
    for (const CosmeticItem& item : KvCosmetics::by_slot("tenue"))
        EXPECT_TRUE(PuppetDraw::has_costume(std::string(item.id) + MouseDraw::HER_CUT)) << item.id;
    // Four tones, each darker than the last.
    float last = 2.0f;
    // Starting from 2 lets tone 1 pass with its factor of 1; from then on each red factor must be
    // strictly below the one before.
    for (int tone = 1; tone <= 4; ++tone) {
        const float r = PuppetDraw::skin_factor(tone).r;
        EXPECT_LT(r, last) << tone;
        last = r;
    }
}

} // namespace
