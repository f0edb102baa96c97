// Puppet drawing, read from a recording canvas: the draw order of a plain figure, cartons
// and their tape, the toss, worn objects, marks, the armband, folded arms and tones.
#include "core/cosmetics.h"
#include "tests/rendering/puppet_fixture.h"
#include "ui/ui.h"

namespace {

using Draw = PuppetFixture;
using BoxMode = MouseDraw::BoxMode;

// Together with S this puts the feet at (200, 250), since half the size is added below the centre.
// Skeleton coordinates are fractions of S, so a joint at x = 0.1 lands 10 canvas units right of
// the centre.
constexpr Vec2 CENTER{200, 200};
constexpr float S = 100;

void figure(Canvas& c, std::string_view pose, BoxMode box, const std::string& costume = "",
            const FigureLook& look = MouseDraw::no_look(), const std::string& mark = "",
            bool armband = false, float t = 0.3f, int team = 0) {
    c.clear();
    PuppetDraw::draw(c, CENTER, S, team, pose, 1.0f, 1.0f, t, false, box, costume, PuppetDraw::REAL,
                     mark, armband, look);
}

// Builds a look with a single entry. The value is a Json and not a string because the skin tone is
// tested both as a number and as text.
FigureLook look_of(const char* key, Json value) {
    FigureLook look = Json::object();
    look[key] = std::move(value);
    return look;
}

TEST_F(Draw, APlainStandingFigureInOrder) {
    Canvas c;
    // An offset other than identity shows that the drawing composes with the caller's transform,
    // and that it is put back afterwards and not merely reset.
    c.set_transform(Transform2D::translation({5, 7}));
    PuppetDraw::draw(c, CENTER, S, 0, "stand", 1.0f, 0.8f, 0.0f, false, MouseDraw::BOX_CARRY);
    EXPECT_EQ(c.transform(), Transform2D::translation({5, 7})) << "the caller's transform is back";
    const PuppetDraw::Puppet& p = *PuppetDraw::_pup();
    const Color blue = UI::team_color(0);
    // Textures are compared by pointer below, so these lookups must give the very objects the
    // drawing used. That holds because pieces are cached by picture, colour and tone; a second
    // texture with equal pixels would fail the comparison.
    const auto& upper = PuppetDraw::_piece_tex(p.upper, blue, 1);
    const auto& hand = PuppetDraw::_piece_tex(*p.hand("tient"), Color::white(), 1);
    const auto& fore = PuppetDraw::_piece_tex(p.fore, Color::white(), 1);
    const auto& thigh = PuppetDraw::_piece_tex(p.thigh, blue, 1);
    const auto& shin = PuppetDraw::_piece_tex(p.shin, blue, 1);
    // Painted back to front: the far arm (0 to 2), the far leg (3 to 5), the near leg (6 to 8),
    // torso, head and helmet, then the carton with its tape, and last the near arm, whose hand
    // must cover the carton it holds. The indexes used further down rely on this layout.
    const std::shared_ptr<Texture> order[] = {hand,
                                              fore,
                                              upper,
                                              p.shoe.plain,
                                              shin,
                                              thigh,
                                              p.shoe.plain,
                                              shin,
                                              thigh,
                                              PuppetDraw::_piece_tex(p.torso, blue, 1),
                                              p.head("neutre")->plain,
                                              p.helmet->plain,
                                              p.carton.plain,
                                              nullptr /* tape */,
                                              hand,
                                              fore,
                                              upper};
    // This has to stop the test on a mismatch, because the loop and the checks after it index the
    // commands directly.
    ASSERT_EQ(c.commands().size(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i) {
        const CanvasCommand& cmd = c.commands()[i];
        // A null entry stands for the tape, which is a plain rectangle without a texture, so only
        // its operation is compared.
        if (!order[i]) {
            EXPECT_EQ(cmd.op, CanvasOp::RECT) << i;
            continue;
        }
        EXPECT_EQ(cmd.op, CanvasOp::TEXTURE_RECT) << i;
        EXPECT_EQ(cmd.texture, order[i]) << i;
        EXPECT_FLOAT_EQ(cmd.color.a, 0.8f) << i;
    }
    // The far limbs are darker; the helmet takes the lightened team colour.
    EXPECT_FLOAT_EQ(c.commands()[0].color.r, MouseDraw::FAR_TINT);
    // Command 7 is the near shin. Its team colour is already in the texture, so the draw colour
    // stays at full strength and only the far limbs are scaled down.
    EXPECT_FLOAT_EQ(c.commands()[7].color.r, 1.0f);
    // The helmet is drawn from its plain picture, unlike the limbs, so its team colour has to
    // arrive through the command's colour.
    const Color helmet = blue.lightened(PuppetDraw::HELMET_LIGHT);
    EXPECT_FLOAT_EQ(c.commands()[11].color.r, helmet.r);
    EXPECT_FLOAT_EQ(c.commands()[11].color.b, helmet.b);
    // The feet are at center + (0, s / 2): the near sole lands there on screen.
    const PuppetDraw::Bones* b = PuppetDraw::_bones("stand", 0.0f, MouseDraw::BOX_CARRY, false);
    // The local origin of the sole's picture is its ankle pin, so transforming (0, 0) gives the
    // ankle on screen. The 5 and 7 added below are the caller's offset from the start of the test.
    const Vec2 ankle = c.commands()[6].transform.xform({0, 0});
    EXPECT_NEAR(ankle.x, 5 + CENTER.x + b->leg_f.ankle.x * S, 0.01f);
    EXPECT_NEAR(ankle.y, 7 + CENTER.y + 0.5f * S + b->leg_f.ankle.y * S, 0.01f);
}

TEST_F(Draw, FloorCartonsAndTheirTape) {
    Canvas c;
    const PuppetDraw::Puppet& p = *PuppetDraw::_pup();
    // A team of -1 means a carton without an owner, which gets no tape and so leaves a single
    // command.
    PuppetDraw::draw_box(c, CENTER, S, 1.0f, 1.0f, -1);
    ASSERT_EQ(c.commands().size(), 1u);
    EXPECT_EQ(c.commands()[0].texture, p.carton.plain);
    // The rectangle is in the rig's picture units: BOX_X is a fraction of the figure's height,
    // hence the product with p.h. A top at minus the carton's height rests its bottom edge on y =
    // 0, the line of the feet.
    EXPECT_EQ(c.commands()[0].rect,
              Rect2(MouseDraw::BOX_X * p.h, -p.carton.size.y, p.carton.size.x, p.carton.size.y));
    c.clear();
    PuppetDraw::draw_box(c, CENTER, S, -1.0f, 0.5f, 1);
    ASSERT_EQ(c.commands().size(), 2u);
    const CanvasCommand& tape = c.commands()[1];
    EXPECT_EQ(tape.op, CanvasOp::RECT);
    const Rect2& box = c.commands()[0].rect;
    // The tape is centred on the carton: 0.42 on the left, 0.16 of tape and 0.42 on the right add
    // up to 1. On a carton 100 wide it runs from 42 to 58.
    EXPECT_NEAR(tape.rect.position.x, box.position.x + 0.42f * box.size.x, 1e-3f);
    EXPECT_NEAR(tape.rect.size.x, 0.16f * box.size.x, 1e-3f);
    EXPECT_NEAR(tape.rect.size.y, 0.92f * box.size.y, 1e-3f);
    EXPECT_EQ(tape.color,
              Color(UI::team_color(1).r, UI::team_color(1).g, UI::team_color(1).b, 0.5f));
    EXPECT_LT(c.commands()[0].transform.x.x, 0.0f) << "mirrored by the facing";
}

TEST_F(Draw, TheTossedCarton) {
    Canvas c;
    const auto carton = PuppetDraw::_pup()->carton.plain;
    const auto cartons = [&] {
        int n = 0;
        // The comparison counts as 0 or 1, so n ends as the number of commands that use the
        // carton's picture.
        for (const CanvasCommand* cmd : textures(c)) n += cmd->texture == carton;
        return n;
    };
    // The pose alone does not bring a carton. One is tossed only when the box mode says the figure
    // has one.
    figure(c, "toss", MouseDraw::BOX_NONE, "", MouseDraw::no_look(), "", false, 0.5f);
    EXPECT_EQ(cartons(), 0);
    figure(c, "toss", MouseDraw::BOX_DOWN, "", MouseDraw::no_look(), "", false, 0.0f);
    ASSERT_EQ(cartons(), 1) << "no floor carton besides the tossed one";
    // At phase 0 it stands where a floor carton stands.
    const PuppetDraw::Puppet& p = *PuppetDraw::_pup();
    for (const CanvasCommand* cmd : textures(c))
        if (cmd->texture == carton) {
            // The centre is compared and not a corner because it stays put when the carton turns
            // about its middle, so the check does not depend on the rotation.
            const Vec2 centre = cmd->transform.xform(cmd->rect.position + cmd->rect.size * 0.5f);
            EXPECT_NEAR(centre.x, CENTER.x + (MouseDraw::BOX_X + 0.5f * p.box.x) * S, 0.01f);
            EXPECT_NEAR(centre.y, CENTER.y + 0.5f * S - 0.5f * p.box.y * S, 0.01f);
        }
    // A quarter of the way through its flight it has turned a quarter.
    figure(c, "toss", MouseDraw::BOX_CARRY, "", MouseDraw::no_look(), "", false, 0.3525f);
    for (const CanvasCommand* cmd : textures(c))
        if (cmd->texture == carton) {
            // The x component of the x axis is the scale S / p.h times the cosine of the turn,
            // which is 0 at a quarter turn. The tolerance of 0.05 of that scale allows about 3
            // degrees either way.
            EXPECT_NEAR(cmd->transform.x.x, 0.0f, 0.05f * S / p.h);
        }
}

TEST_F(Draw, SetsOfCartonsAroundTheFigure) {
    Canvas c;
    const auto carton = PuppetDraw::_pup()->carton.plain;
    struct Case {
        const char* pose;
        // The box mode passed below is BOX_NONE, so these cartons come from the pose itself. In
        // lean_pile only one of the two carries tape.
        int cartons, tapes;
    } cases[] = {{"foot_box", 1, 1}, {"lean_pile", 2, 1}, {"shoulder_box", 1, 1}};
    for (const Case& k : cases) {
        figure(c, k.pose, MouseDraw::BOX_NONE);
        int n = 0;
        for (const CanvasCommand* cmd : textures(c)) n += cmd->texture == carton;
        EXPECT_EQ(n, k.cartons) << k.pose;
        EXPECT_EQ(count(c, CanvasOp::RECT), k.tapes) << k.pose;
    }
}

TEST_F(Draw, WhichItemsThePuppetCanShow) {
    // An item needs both a catalogue entry and a picture in the rig. This gives a picture to an id
    // outside the catalogue, and the next line takes the picture away from parka; both must then
    // be refused.
    rig["objets"]["hors-catalogue"] = rig["objets"]["cutter"];
    rig["costumes"].erase("parka");
    use(rig);
    struct Case {
        const char* id;
        bool shown;
    } cases[] = {{"casque-blanc", true},
                 {"casque-viking", true},
                 {"gilet-jaune", true},
                 {"parka", false},
                 {"cape", true},
                 {"hors-catalogue", false},
                 {"barrette-portee", false},
                 {"", false}};
    for (const Case& c : cases) EXPECT_EQ(PuppetDraw::has_piece(c.id), c.shown) << c.id;
}

TEST_F(Draw, AnObjectAtTheHipIsDrawn) {
    rig["objets"]["talkie"]["attach"] = "hip";
    // With no layer given, the object has to default to the front, which the check on behind
    // confirms.
    rig["objets"]["talkie"].erase("layer");
    use(rig);
    Canvas c;
    figure(c, "stand", MouseDraw::BOX_NONE, "", look_of("accessoire", "talkie"));
    const PuppetDraw::Worn* w = PuppetDraw::worn_piece("talkie");
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->behind);
    EXPECT_TRUE(drew(c, w->tex));
    // In the torso's frame at its pin, after the torso.
    const PuppetDraw::Bones* b = PuppetDraw::_bones("stand", 0.3f, MouseDraw::BOX_NONE, false);
    const auto list = textures(c);
    // Both start at 0, so an object that was never drawn leaves at at 0 and fails the comparison
    // below. The loop has no break, so the last match counts.
    size_t torso = 0, at = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->texture ==
            PuppetDraw::_piece_tex(PuppetDraw::_pup()->torso, UI::team_color(0), 1))
            torso = i;
        if (list[i]->texture == w->tex) at = i;
    }
    EXPECT_GT(at, torso);
    const Vec2 pin = list[at]->transform.xform({0, 0});
    // The squash widens the body by 1 + sq and shortens it by 1 - sq, measured from the feet. With
    // sq = 0.02, a hip 40 units above the ground would be drawn 39.2 above it.
    EXPECT_NEAR(pin.x, CENTER.x + b->hip.x * S * (1 + b->sq), 0.01f);
    EXPECT_NEAR(pin.y, CENTER.y + 0.5f * S + b->hip.y * S * (1 - b->sq), 0.01f);
}

TEST_F(Draw, GlovesReplaceOnlyTheOpenHand) {
    Canvas c;
    const PuppetDraw::Worn* glove = PuppetDraw::worn_piece("gants-cuir");
    // The hand flag marks an object that is drawn in place of the hand and not pinned over it. The
    // pointer is tested first, so a missing piece fails here without being read.
    ASSERT_TRUE(glove && glove->hand);
    const auto gloves = [&] {
        int n = 0;
        for (const CanvasCommand* cmd : textures(c)) n += cmd->texture == glove->tex;
        return n;
    };
    figure(c, "stand", MouseDraw::BOX_NONE, "", look_of("accessoire", "gants-cuir"));
    EXPECT_EQ(gloves(), 2) << "both open hands";
    figure(c, "stand", MouseDraw::BOX_CARRY, "", look_of("accessoire", "gants-cuir"));
    EXPECT_EQ(gloves(), 0) << "holding hands show the hand picture";
}

TEST_F(Draw, HatsHelmetsAndMarks) {
    Canvas c;
    const PuppetDraw::Puppet& p = *PuppetDraw::_pup();
    const auto helmet = p.helmet->plain;
    const auto& cyber = PuppetDraw::_mark_tex("casque-cybertruc");
    const auto& orb = PuppetDraw::_mark_tex("oeil-orbe");
    ASSERT_TRUE(cyber && orb);
    // Gives the rectangle of the first command with this texture. The fallback has a negative
    // size, so a picture that was not drawn cannot equal an expected rectangle.
    const auto rect_of = [&](const std::shared_ptr<Texture>& tex) {
        for (const CanvasCommand* cmd : textures(c))
            if (cmd->texture == tex) return cmd->rect;
        return Rect2(-1, -1, -1, -1);
    };
    // The default helmet by name draws the rig's helmet, no hat.
    figure(c, "stand", MouseDraw::BOX_NONE, "", look_of("casque", "casque-blanc"));
    EXPECT_TRUE(drew(c, helmet));
    // A helmet mark takes the helmet's place.
    figure(c, "stand", MouseDraw::BOX_NONE, "", MouseDraw::no_look(), "casque-cybertruc");
    EXPECT_FALSE(drew(c, helmet));
    // Marks are centred on their anchor: a side of 76 around (4, -4) spans -34 to 42 across and
    // -42 to 34 down.
    EXPECT_EQ(rect_of(cyber), Rect2(4 - 38, -4 - 38, 76, 76));
    // With a hat the helmet mark is not drawn.
    const FigureLook viking = look_of("casque", "casque-viking");
    figure(c, "stand", MouseDraw::BOX_NONE, "", viking, "casque-cybertruc");
    EXPECT_FALSE(drew(c, cyber));
    EXPECT_TRUE(drew(c, PuppetDraw::worn_piece("casque-viking")->tex));
    EXPECT_EQ(PuppetDraw::hat_tex(viking), PuppetDraw::worn_piece("casque-viking")->tex);
    EXPECT_EQ(PuppetDraw::hat_tex(MouseDraw::no_look()), helmet);
    // Another head mark sits on the helmet.
    figure(c, "stand", MouseDraw::BOX_NONE, "", MouseDraw::no_look(), "oeil-orbe");
    EXPECT_TRUE(drew(c, helmet));
    EXPECT_EQ(rect_of(orb), Rect2(4 - 32, -2 - 32, 64, 64));
    // Back and torso marks.
    figure(c, "stand", MouseDraw::BOX_NONE, "", MouseDraw::no_look(), "reacteurs-roadstair");
    EXPECT_EQ(rect_of(PuppetDraw::_mark_tex("reacteurs-roadstair")),
              Rect2(p.back - Vec2(42, 42), Vec2(84, 84)));
    figure(c, "stand", MouseDraw::BOX_NONE, "", MouseDraw::no_look(), "pull-gris");
    // The mark is a square based on the torso's longer side, centred on the torso's picture, so it
    // keeps its proportions whatever the torso's shape.
    const float side = PuppetDraw::MARK_TORSO_K * std::max(p.torso.size.x, p.torso.size.y);
    const Rect2 r = rect_of(PuppetDraw::_mark_tex("pull-gris"));
    EXPECT_NEAR(r.size.x, side, 1e-3f);
    EXPECT_NEAR(r.position.x + 0.5f * r.size.x,
                p.torso.rect.position.x + 0.5f * p.torso.rect.size.x, 1e-3f);
    // A mark that is not one of the adventure's, or has no picture, is not drawn.
    const size_t plain = (figure(c, "stand", MouseDraw::BOX_NONE), c.commands().size());
    figure(c, "stand", MouseDraw::BOX_NONE, "", MouseDraw::no_look(), "carton");
    EXPECT_EQ(c.commands().size(), plain);
    EXPECT_FALSE(PuppetDraw::_mark_tex("inconnue"));
}

// The band stands in for the team colour a helmet would show. The knight has no helmet, and a hat
// over gilet-jaune replaces it, so both get a band; gilet-jaune alone keeps its helmet and needs
// none. The band must also be asked for, and a figure without a costume gets none even under a
// hat.
TEST_F(Draw, TheArmbandShowsTheSideOfAFigureWithoutHelmet) {
    Canvas c;
    struct Case {
        const char* costume;
        const char* hat;
        bool asked;
        bool band;
    } cases[] = {
        {"chevalier", "", true, true},    {"gilet-jaune", "casque-vert", true, true},
        {"gilet-jaune", "", true, false}, {"ouvriere@carre", "casque-vert", true, false},
        {"chevalier", "", false, false},  {"", "casque-vert", true, false},
    };
    for (const Case& k : cases) {
        const FigureLook look = *k.hat ? look_of("casque", k.hat) : MouseDraw::no_look();
        figure(c, "stand", MouseDraw::BOX_NONE, k.costume, look, "", k.asked);
        // The band is the only polygon in these drawings, so counting polygons is enough to detect
        // it.
        EXPECT_EQ(count(c, CanvasOp::POLYGON), k.band ? 1 : 0) << k.costume << " " << k.hat;
        if (k.band) {
            for (const CanvasCommand& cmd : c.commands())
                if (cmd.op == CanvasOp::POLYGON) {
                    EXPECT_EQ(cmd.color, UI::team_color(0));
                }
        }
    }
}

TEST_F(Draw, FoldedArmsOnlyWithoutCostume) {
    Canvas c;
    ASSERT_TRUE(PuppetDraw::has_folded_arms());
    const PuppetDraw::Puppet& p = *PuppetDraw::_pup();
    // The folded arms are one picture for the pose, drawn in place of the separate arm pieces.
    // That is why the upper arm must be absent below.
    const PuppetDraw::Piece* folded = PuppetDraw::_folded_piece(p);
    ASSERT_TRUE(folded);
    const Color blue = UI::team_color(0);
    figure(c, "bras_croises", MouseDraw::BOX_NONE);
    EXPECT_TRUE(drew(c, PuppetDraw::_piece_tex(*folded, blue, 1)));
    EXPECT_FALSE(drew(c, PuppetDraw::_piece_tex(p.upper, blue, 1)));
    figure(c, "bras_croises", MouseDraw::BOX_NONE, "gilet-jaune");
    EXPECT_FALSE(drew(c, PuppetDraw::_piece_tex(*folded, blue, 1)));
    // The neck anchor is required to place that picture. Without it the rig counts as having no
    // folded arms, even though the rest of the entry remains.
    rig["poses"]["bras_croises"]["homme"].erase("neck");
    use(rig);
    EXPECT_FALSE(PuppetDraw::has_folded_arms());
}

TEST_F(Draw, SkinTonesColourArmsAndHands) {
    Canvas c;
    const PuppetDraw::Puppet& p = *PuppetDraw::_pup();
    // Tones recolour only what the mask covers, so without a mask the comparison of two tones
    // below would have nothing to show.
    ASSERT_FALSE(p.fore.mask.empty()) << "the forearm has a skin mask";
    const auto& light = PuppetDraw::_piece_tex(p.fore, Color::white(), 1);
    const auto& dark = PuppetDraw::_piece_tex(p.fore, Color::white(), 4);
    EXPECT_NE(light, dark);
    figure(c, "stand", MouseDraw::BOX_NONE, "", look_of("peau", 9));
    EXPECT_TRUE(drew(c, dark)) << "a tone above 4 draws as 4";
    EXPECT_FALSE(drew(c, light));
    figure(c, "stand", MouseDraw::BOX_NONE, "", look_of("peau", "3"));
    EXPECT_TRUE(drew(c, light)) << "a tone that is not a number is 1";
    // The lookup by name shares the cache with the drawing, so it returns the same texture object.
    // A part the costume lacks, or an unknown name, gives null.
    EXPECT_EQ(PuppetDraw::piece_tex("avant_bras", 0, "", PuppetDraw::REAL, 4), dark);
    EXPECT_EQ(PuppetDraw::piece_tex("tete", 0), p.head("neutre")->plain);
    EXPECT_FALSE(PuppetDraw::piece_tex("casque", 0, "chevalier"));
    EXPECT_FALSE(PuppetDraw::piece_tex("genou", 0));
}

TEST_F(Draw, EveryPoseOfEveryCostumeDrawsInBothBuilds) {
    Canvas c;
    for (const char* costume :
         {"", "ouvriere@queue", "pompier", "astronaute+astronaute-f", "recrue:marcel", "tete-nue"})
        for (PoseName pose : MouseDraw::pose_names())
            for (PuppetDraw::Build build : {PuppetDraw::REAL, PuppetDraw::CHIBI})
                for (BoxMode box : {MouseDraw::BOX_CARRY, MouseDraw::BOX_DOWN}) {
                    c.clear();
                    PuppetDraw::draw(c, CENTER, S, 1, pose, -1.0f, 1.0f, 0.5f, true, box, costume,
                                     build);
                    // The count varies with costume, pose and box, so only a lower bound is
                    // checked for all combinations. The loop after it makes sure that no command
                    // was recorded with a null texture.
                    EXPECT_GE(textures(c).size(), 9u) << costume << " " << pose;
                    for (const CanvasCommand* cmd : textures(c))
                        EXPECT_TRUE(cmd->texture) << costume << " " << pose;
                }
}

TEST_F(Draw, NothingIsDrawnWithoutAPuppet) {
    // An empty rig leaves no puppet to draw. Each entry point must then return an empty or false
    // answer instead of reading one.
    use(Json::object());
    Canvas c;
    PuppetDraw::draw(c, CENTER, S, 0, "stand", 1, 1, 0, false, MouseDraw::BOX_CARRY);
    PuppetDraw::draw_box(c, CENTER, S, 1, 1, 0);
    EXPECT_TRUE(c.empty());
    EXPECT_FALSE(PuppetDraw::has_piece("casque-viking")) << "no rig, no worn objects";
    EXPECT_FALSE(PuppetDraw::has_folded_arms());
    EXPECT_TRUE(PuppetDraw::skeleton("stand", 0, MouseDraw::BOX_CARRY).empty());
}

TEST_F(Draw, TheSkeletonByName) {
    const Json k = PuppetDraw::skeleton("stand", 0.0f, MouseDraw::BOX_CARRY);
    for (const char* key :
         {"hip", "sq", "lean", "carry", "face", "knee_f", "sole_b", "grip_f", "form_b", "box"})
        EXPECT_TRUE(k.contains(key)) << key;
    // The carry mode reaches the hands through the skeleton: it selects the holding form, the same
    // one whose picture the first test expects at both hands.
    EXPECT_EQ(k["form_f"], "tient");
    // At phase 0 the stand pose adds no movement, so the hip is exactly where the rig puts it.
    EXPECT_EQ(PuppetDraw::hip_at("stand", 0.0f), PuppetDraw::_pup()->hip);
}

} // namespace
