// PuppetDraw: the puppet look, a jointed cut-out figure posed by a solved skeleton.
//
// The look reads the figure rig (the "marionnette" object of
// assets/warehouse/pieces.json) once, checks that its required pictures and
// pins are there, and builds one `Puppet` per build (REAL, the reference, and
// CHIBI, big-headed, which the board and menus draw). A costume string
// ("ouvriere@carre+gilet-jaune+gilet-jaune-f", "recrue:marcel") dresses a deep
// copy of the rig and is cached as its own puppet. Drawing a figure solves one
// skeleton (`Bones`, shared and overwritten by every solve: copy it before the
// next one) and issues the pieces' texture draws in a fixed order, with worn
// objects, a trophy mark, an armband and the pose's cartons. Every tinted or
// skin-toned texture is made once and kept on its piece, so drawing an
// unchanged figure allocates nothing. `MouseDraw` reaches the look only when
// the ghost look cannot draw a figure; the carton size, the costume tests and
// the worn items are asked of it in every look. Static, main thread only.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/json.h"
#include "platform/base/color.h"
#include "platform/base/rect2.h"
#include "platform/base/transform2d.h"
#include "platform/base/vec2.h"
#include "platform/image/texture.h"
#include "rendering/mouse_draw.h"

class Canvas;

class PuppetDraw {
  public:
    // Proportions of a puppet: the reference build and the big-headed one.
    enum Build : int { REAL = 0, CHIBI = 1 };
    struct BuildRow {
        float head;  // scale of heads and the helmet
        float width; // widening of torso, limbs, hands and shoes across their long axis
    };
    static constexpr std::array<BuildRow, 2> BUILDS{{{1.0f, 1.0f}, {1.6f, 1.25f}}};

    // Prefix of a recruit-head part of a costume string.
    static constexpr const char* RECRUIT_PART = "recrue:";

    // The faces and hand forms a rig may give, in table order.
    static constexpr std::array<std::string_view, 5> FACES{"neutre", "joie", "triste", "surpris",
                                                           "dort"};
    static constexpr std::array<std::string_view, 4> FORMS{"ouverte", "tient", "poing", "pointe"};
    // The torso's hang points for worn objects.
    static constexpr std::array<std::string_view, 4> HANGS{"neck", "chest", "back", "belt"};
    static constexpr std::array<std::string_view, 10> ATTACHES{
        "head_top", "eye", "neck", "chest", "back", "belt", "grip", "wrist", "feet", "hip"};

    // An entry the rig must hold and the pins it needs.
    struct Need {
        std::string_view path;
        std::array<std::string_view, 5> pins;
        int count;
        std::span<const std::string_view> needed() const {
            return std::span<const std::string_view>(pins).first(size_t(count));
        }
    };
    static constexpr std::array<Need, 11> RIG_NEEDS{{
        {"tete/neutre", {"neck", "head_top", "eye", "mouth"}, 4},
        {"casque", {"anchor"}, 1},
        {"torse", {"neck", "shoulder_front", "shoulder_back", "hip", "chest"}, 5},
        {"bras_haut", {"top", "bottom"}, 2},
        {"avant_bras", {"top", "bottom"}, 2},
        {"main/ouverte", {"wrist", "grip"}, 2},
        {"main/tient", {"wrist", "grip"}, 2},
        {"jambes/cuisse", {"top", "bottom"}, 2},
        {"jambes/tibia", {"top", "bottom"}, 2},
        {"jambes/chaussure", {"ankle"}, 1},
        {"carton", {}, 0},
    }};

    // Drawing constants (art px unless said).
    static constexpr Vec2 MARK_HEAD_AT{4.0f, -2.0f};
    static constexpr float MARK_HEAD_PX = 64.0f;
    static constexpr Vec2 MARK_HELMET_AT{4.0f, -4.0f};
    static constexpr float MARK_HELMET_PX = 76.0f;
    static constexpr float MARK_BACK_PX = 84.0f;
    static constexpr float MARK_TORSO_K = 1.15f;
    static constexpr float TEAR_BELOW = 0.045f; // figure units, times the head scale
    static constexpr Vec2 TAPE_AT{0.42f, 0.16f};
    static constexpr float HELMET_LIGHT = 0.12f;
    static constexpr float ARMBAND_W = 0.8f;
    static constexpr float ARMBAND_H = 0.3f;
    // Carry angles before the rig is read: arm, elbow, arm2, elbow2.
    static constexpr std::array<float, 4> REST_ARMS{0.35f, 1.15f, 0.55f, 1.05f};
    static constexpr std::array<float, 4> FREE_ARMS{0.2f, 0.15f, -0.1f, 0.2f};
    // How the chibi nap lowers its lean and bows its head.
    static constexpr float NAP_LEAN = 0.375f;
    static constexpr float NAP_HEAD = 0.2f;

    // One rig picture ready to draw; points in figure units relative to its pin, unturned.
    struct Piece {
        std::string tex;
        Vec2 size;
        Vec2 pin;
        bool cloth = false;
        float bone = 0.0f;   // screen angle of the limb's bone, art px
        float length = 0.0f; // limb length, figure units
        Vec2 top, eye, mouth;
        Vec2 grip;
        float axis = 1.5707963f;
        Transform2D xf;
        Rect2 rect;
        std::shared_ptr<Texture> plain;
        std::string mask;
        std::string team;
        // Team-tinted and skin-toned copies, made on first draw.
        mutable std::map<uint32_t, std::shared_ptr<Texture>> made;
        mutable std::map<uint64_t, std::shared_ptr<Texture>> skins;
    };

    struct Puppet {
        float h = 356.0f;
        Build build = REAL;
        float legs = 1.0f;
        std::array<float, 4> carry = REST_ARMS;
        Piece torso;
        std::optional<Piece> helmet;
        Piece upper, fore, thigh, shin, shoe, carton;
        std::array<std::optional<Piece>, 5> heads; // by FACES
        std::array<std::optional<Piece>, 4> hands; // by FORMS
        Vec2 hip;
        Vec2 neck, shoulder_f, shoulder_b, chest;
        Vec2 back;
        std::array<Vec2, 4> hang{}; // by HANGS, art px from the torso pin
        Vec2 top;
        float drop = 0.0f;
        float sole = 0.0f;
        float thigh_r = 0.0f;
        Vec2 box;

        const Piece* head(std::string_view face) const;
        const Piece* hand(std::string_view form) const;
    };

    struct Leg {
        Vec2 knee, ankle, sole;
        float thigh = 0, shin = 0, shoe = 0;
    };
    struct Arm {
        Vec2 shoulder, elbow, wrist, grip;
        float upper = 0, fore = 0, hand = 0;
        std::string_view form = "ouverte";
    };
    struct Bones {
        Vec2 hip;
        float sq = 0, lean = 0;
        bool carry = false;
        Leg leg_f, leg_b;
        Vec2 neck, chest;
        std::string_view face = "neutre";
        float head = 0;
        Vec2 head_top, eye, mouth, top;
        Arm arm_f, arm_b, rest;
        Rect2 box;
        bool has_box = false;
    };

    // A worn object of the rig's "objets".
    struct Worn {
        std::shared_ptr<Texture> tex;
        Rect2 rect;
        std::string_view attach;
        bool hides_hair = false;
        bool behind = false;
        bool hand = false;
    };

    // A two-bone arm solve: limb angle and elbow bend, or out of reach.
    struct Reach {
        bool ok = false;
        float angle = 0.0f;
        float bend = 0.0f;
    };

    // Rig and puppets ---------------------------------------------------------

    // The rig's "marionnette" object; empty when the file is missing or malformed.
    static const Json& RIG();
    // The rig is complete, so a base puppet exists.
    static bool whole();
    // The carton's size in figure units; meaningful only when whole().
    static Vec2 box_size();
    // The costume is not empty and dresses the puppet differently from the base one.
    static bool has_costume(const std::string& costume);
    // The costume is not empty and is not the female body alone.
    static bool costumed(std::string_view costume);
    static bool rig_complete(const Json& rig);
    // The entry's skin-mask and team-mask picture names, or empty.
    static std::string skin_mask(const Json& entry);
    static std::string team_mask(const Json& entry);
    // The entry under a "/" path of the container when it is valid with those pins.
    static const Json* _rig_entry(const Json& container, std::string_view path,
                                  std::span<const std::string_view> pins);
    // The base puppet of a build, or nullptr when the rig is incomplete.
    static const Puppet* _puppet(Build build);
    // The REAL base puppet, or nullptr.
    static const Puppet* _pup() { return _puppet(REAL); }
    static const Puppet* _puppet_for(const std::string& costume, Build build);
    // The REAL puppet's carry angles (arm, elbow, arm2, elbow2).
    static const std::array<float, 4>& carry_arms();
    static Reach _reach(const Puppet& p, Vec2 shoulder, Vec2 target, std::string_view hand);
    // A piece of an entry: scaled to figure units, stretched along/across its axis.
    static Piece _rig_piece(const Json& entry, std::string_view pin, float h, bool cloth,
                            float across = 1.0f, float along = 1.0f, float axis = 1.5707963f);
    // An override of the build; nothing in the game sets it.
    static inline int force_build = -1;

    // Skeleton ----------------------------------------------------------------

    // Solves a pose into the shared skeleton; nullptr without a puppet. The result is
    // overwritten by the next solve.
    static const Bones* _bones(std::string_view pose, float t, MouseDraw::BoxMode box, bool blink,
                               const Puppet* puppet = nullptr);
    // The skeleton's hip for that pose and phase, figure units from the feet.
    static Vec2 hip_at(std::string_view pose, float t, Build build = REAL);
    // A copy of a solved skeleton by field name; empty without a puppet.
    static Json skeleton(std::string_view pose, float t, MouseDraw::BoxMode box, bool blink = false,
                         const std::string& costume = "", Build build = REAL);
    static std::string_view _face(std::string_view pose, const PoseFrame& p, bool blink);
    static std::string_view _hand_form(const Puppet& p, std::string_view pose, float t,
                                       bool carrying, bool near);
    static Vec2 _knee2(Vec2 hip, Vec2 ankle, float l1, float l2);
    static void _leg3(Leg& leg, const Puppet& p, Vec2 hip, float a, float knee);
    static void _arm3(Arm& arm, const Puppet& p, Vec2 shoulder, float a, float bend,
                      std::string_view form);
    static const PoseKeys& _keys_free();
    static const PoseKeys& _keys_carry();

    // Drawing -----------------------------------------------------------------

    // One figure of size s px, feet at center + (0, s / 2); the rig must be complete.
    static void draw(Canvas& canvas, Vec2 center, float s, int team, std::string_view pose,
                     float facing, float alpha, float t, bool blink, MouseDraw::BoxMode box,
                     const std::string& costume = "", Build build = REAL,
                     const std::string& mark = "", bool armband = false,
                     const FigureLook& look = MouseDraw::no_look());
    // A carton standing on the floor in front of the feet; team -1 draws no tape.
    static void draw_box(Canvas& canvas, Vec2 center, float s, float facing, float alpha,
                         int team = -1);
    static const Worn* worn_piece(const std::string& id);
    // The cosmetic item can be shown on the puppet.
    static bool has_piece(std::string_view id);
    // The base puppet exists and the rig has a folded-arms torso.
    static bool has_folded_arms();
    static std::shared_ptr<Texture> hat_tex(const FigureLook& look, Build build = REAL);
    static std::shared_ptr<Texture> piece_tex(std::string_view part, int team,
                                              const std::string& costume = "", Build build = REAL,
                                              int tone = 1);
    // The multiplier of a skin tone.
    static Color skin_factor(int tone);
    // The texture a piece is drawn with for a cloth colour and a tone (1: none).
    static const std::shared_ptr<Texture>& _piece_tex(const Piece& piece, Color cloth, int tone);
    static const std::shared_ptr<Texture>& _mark_tex(const std::string& id);
    static const Piece* _folded_piece(const Puppet& p);

    // Test seam: a rig object in place of the packaged file (nullptr restores it); every
    // cache is dropped.
    static void _set_rig(const Json* rig);
};
