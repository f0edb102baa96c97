// MouseDraw: the one entry that draws every figure of the game, and the pose vocabulary.
//
// Every operator, recruit, adversary's worker and the menu mascot is drawn by
// `draw`, inside the draw callback of the caller's canvas. It tries the ghost
// look, then the puppet look, then the flat look, the first that can draw the
// figure winning. The three looks share the pose vocabulary kept here: the
// 35 named poses and their key frames (`POSES`, authored in pose_table.cpp),
// the sampled pose `PoseFrame` of 19 channels, the carton modes, the tap
// gestures of the mascot, the hall poses and the carton size. The key frames
// are built once into flat arrays, so sampling a pose is one index computation
// and 19 blends, with nothing allocated. The class also resolves a figure's
// body, hair and costume from its `FigureLook` and the saved body choice.
//
// Figure geometry: s pixels make one figure unit; the feet are at center +
// (0, s / 2); y grows downward; x points to the side the figure faces; a limb
// at angle a points along (sin a, cos a), 0 straight down, pi straight up.
// Static members only, main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/recruits.h"
#include "platform/base/color.h"
#include "platform/base/transform2d.h"
#include "platform/base/vec2.h"
#include "platform/image/texture.h"
#include "rendering/cosmetics_view.h"

class Canvas;

// A pose's name: a view of one of the names in `MouseDraw::POSES`.
using PoseName = std::string_view;
// A tap gesture's name ("saut", "salut", "danse", "clin", "culbute").
using GestureName = std::string_view;

// One sampled pose: 19 channels in figure units and radians, far-side channels ending in 2.
struct PoseFrame {
    enum Channel : int {
        Y,      // hip offset downward (negative raises the body)
        X,      // hip offset toward the facing side
        LEAN,   // torso tilt about the hip, positive tips the top forward
        HEAD,   // head tilt on the torso
        SQ,     // squash: drawn 1 + sq wide and 1 - sq tall
        ARM,    // near shoulder angle, measured on the torso
        ELBOW,  // near elbow bend, added to the shoulder angle
        ARM2,   // far shoulder angle
        ELBOW2, // far elbow bend
        LEG_F,  // near hip angle in the figure frame
        KNEE_F, // near knee bend, added to the hip angle (never positive)
        LEG2,   // far hip angle
        KNEE2,  // far knee bend
        MOUTH,  // 0 shut, 1 wide open
        EYE,    // 1 open, 0 shut, above 1 wide open
        TAIL,   // carried along; no look reads it
        OPEN,   // the umbrella's opening; no look reads it
        REACH,  // near arm stretch; no look reads it
        REACH2, // far arm stretch; no look reads it
    };
    static constexpr int COUNT = 19;

    std::array<float, COUNT> v{};

    constexpr float operator[](int c) const { return v[c]; }
    constexpr float& operator[](int c) { return v[c]; }
    constexpr bool operator==(const PoseFrame&) const = default;
};

// One channel of a sparse key frame.
struct PoseValue {
    int ch;
    float v;
};
// A sparse key frame: the channels it sets; the others take the rest value.
using PoseKey = std::span<const PoseValue>;

// One entry of the key-frame table with its attributes ("" when absent).
struct PoseEntry {
    PoseName name;
    std::span<const PoseKey> keys;
    std::string_view prop;  // "stars", "tears", "mug", "zzz", "crumbs", "umbrella"
    std::string_view piece; // "bras_croises": the puppet's folded-arms torso
    std::string_view hands; // "poing": the puppet's hand form
    std::string_view set;   // "foot", "pile", "shoulder": cartons placed around the figure
};

// Key tables in flat arrays: every key of every pose, 19 floats each, in table order.
struct PoseKeys {
    std::vector<PoseFrame> frames;
    std::vector<int> first; // per pose, the index of its key 0 in frames
    std::vector<int> count; // per pose, its number of keys

    // The key frames of pose index i; empty for an index outside the table.
    std::span<const PoseFrame> of(int i) const;
};

// Extra effects of a gesture step, each key present or absent.
struct GestureFx {
    enum Key : int { SCALE, UP_PX, TUCK, FLIP, FLARE_EYES, SPEED, SHADOW, GLOVE, WINK, NOTE };
    static constexpr int COUNT = 10;

    uint32_t present = 0;
    std::array<float, COUNT> values{};

    constexpr bool has(Key k) const { return (present >> k) & 1u; }
    constexpr float get(Key k, float def = 0.0f) const { return has(k) ? values[k] : def; }
    constexpr bool empty() const { return present == 0; }
    // This map with k set to v (flags such as "flip" take 1).
    constexpr GestureFx with(Key k, float v = 1.0f) const {
        GestureFx out = *this;
        out.present |= 1u << k;
        out.values[k] = v;
        return out;
    }
    constexpr bool operator==(const GestureFx&) const = default;
};

// One step of a tap gesture: a held pose, shaped about the feet.
struct GestureStep {
    PoseName pose;
    float t;       // the phase at which the pose is held
    float seconds; // duration of the step
    float lift;    // raise of the feet in figure sizes
    float turn;    // rotation about the feet, mirrored by facing
    float squash;  // 1 + q wide, 1 - q tall about the feet
    float dx;      // horizontal shift in figure sizes, mirrored by facing
    bool blink;
    std::string_view sound; // the effect played when the step starts; "" for none
    GestureFx effects;
};

struct Gesture {
    GestureName name;
    std::span<const GestureStep> steps;

    // The sum of its steps' durations.
    constexpr float seconds() const {
        float sum = 0.0f;
        for (const GestureStep& step : steps) sum += step.seconds;
        return sum;
    }
};

class MouseDraw {
  public:
    // The carton of a figure.
    enum BoxMode : int {
        BOX_CARRY = 0, // held in front of the chest; the default of draw
        BOX_DOWN = 1,  // standing on the floor in front of the feet
        BOX_NONE = 2,
    };

    // Pose table ------------------------------------------------------------

    static constexpr int POSE_COUNT = 35;
    // The channel names, in channel order.
    static constexpr std::array<std::string_view, PoseFrame::COUNT> _FIELDS{
        "y",    "x",    "lean",  "head",  "sq",  "arm",  "elbow", "arm2",  "elbow2", "leg",
        "knee", "leg2", "knee2", "mouth", "eye", "tail", "open",  "reach", "reach2"};
    // The empty key frame.
    static constexpr PoseFrame REST{
        {0, 0, 0, 0, 0, 0.35f, 1.15f, 0.55f, 1.05f, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1}};
    // The key frames of every pose, in table order (pose_table.cpp).
    static const std::array<PoseEntry, POSE_COUNT> POSES;

    // Poses drawn with the raised-arms ("up") or slumped ("down") body, never holding a carton.
    struct PosePiece {
        PoseName pose;
        std::string_view piece;
    };
    static constexpr std::array<PosePiece, 6> POSE_PIECE{{{"cheer", "up"},
                                                          {"dance", "up"},
                                                          {"toss", "up"},
                                                          {"sad", "down"},
                                                          {"cry", "down"},
                                                          {"nap", "down"}}};
    // Poses that sit on a floor carton.
    static constexpr std::array<PoseName, 1> SEAT_POSES{"sit"};
    // The standing poses of the hall's team figures.
    static constexpr std::array<PoseName, 5> HALL_POSES{"bras_croises", "foot_box", "hands_hips",
                                                        "shoulder_box", "lean_pile"};
    // Seconds per cycle of a hall pose.
    static constexpr float HALL_BREATH_S = 4.2f;

    // The index of a pose in the table, or -1.
    static int pose_index(std::string_view pose);
    static bool is_pose(std::string_view pose) { return pose_index(pose) >= 0; }
    // "up", "down" or "" for a pose.
    static std::string_view pose_piece(std::string_view pose);
    static bool is_seat(std::string_view pose);
    static std::vector<PoseName> pose_names();

    // Builds the key tables: a channel is the key's own value, else arms' (by channel name),
    // else the rest value. Unknown channel names in arms are ignored.
    static PoseKeys _build_keys(const std::map<std::string, float, std::less<>>& arms = {});
    // The table built with no arm defaults, once, on first use.
    static const PoseKeys& _keys();
    // The pose blended at phase t (clamped to 0..1, a non-finite t counts as 0); an unknown
    // pose samples "stand". Allocates nothing.
    static PoseFrame _sample_in(const PoseKeys& keys, int pose, float t);
    static PoseFrame _sample_in(const PoseKeys& keys, std::string_view pose, float t);
    static PoseFrame _sample(std::string_view pose, float t) {
        return _sample_in(_keys(), pose, t);
    }
    // (sin a, cos a).
    static Vec2 _dir(float a);

    // Cartons ----------------------------------------------------------------

    // Gap from the feet to a floor carton, figure units.
    static constexpr float BOX_X = 0.06f;
    // Art pixels per figure unit of the flat look.
    static constexpr float PX = 356.0f;
    // Carton of the flat look, art pixels.
    static constexpr Vec2 BOX_SIZE{136.0f, 110.0f};
    // Rest point of the flat figure's hips from the feet, figure units.
    static constexpr Vec2 HIP{-53.3f / 356.0f, -110.0f / 356.0f};
    // (width, height) of a carton in figure units: the puppet's when it may draw.
    static Vec2 box_size();

    // Gestures ---------------------------------------------------------------

    static constexpr std::array<std::string_view, GestureFx::COUNT> GESTURE_FX{
        "scale", "up_px", "tuck", "flip", "flare_eyes", "speed", "shadow", "glove", "wink", "note"};
    // By name, in table order (pose_table.cpp).
    static const std::array<Gesture, 5> GESTURES;
    // Gestures that need painted eyes.
    static constexpr std::array<GestureName, 1> GESTURE_EYES{"clin"};
    // The gesture of that name, or nullptr.
    static const Gesture* gesture(std::string_view name);
    // The gestures a tap may pick for this figure.
    static std::vector<GestureName> gesture_pool(const FigureLook& cosm);
    // Where the feet stand during a gesture: x toward the facing side, y up from the floor.
    static Vec2 gesture_base(std::string_view pose, BoxMode box);

    // Look choice ------------------------------------------------------------

    static constexpr std::array<std::string_view, 2> LOOKS{"fantome", "ouvrier"};
    static constexpr bool SHOW_3D = true;
    // Builds of the puppet: both its CHIBI build.
    static constexpr int BOARD_BUILD = 1;
    static constexpr int MENU_BUILD = 1;
    // Look switches; nothing in the game sets them.
    static inline std::string force_look;
    static inline int force_style = -1;
    // The wardrobe's body choice is offered (and applied to the blue team); nothing changes it.
    static inline bool show_body = true;

    // "fantome" or "ouvrier".
    static std::string_view look();
    // The ghost look is on.
    static bool ghost();
    // The puppet look may draw.
    static bool style3d();

    // One figure; an unknown pose draws "stand". `glance` shifts the eyes (ghost look only),
    // `blink` closes them for this frame, `board` is true on the match board.
    static void draw(Canvas& ci, Vec2 center, float s, int team, std::string_view pose = "stand",
                     float facing = 1.0f, float alpha = 1.0f, float t = 0.0f, float glance = 0.0f,
                     bool blink = false, BoxMode box = BOX_CARRY,
                     const FigureLook& cosm = no_look(), bool board = false);
    // A floor carton in front of the feet of a figure at center, in the look that draws
    // figures; team 0 or 1 marks it, -1 none.
    static void draw_box(Canvas& ci, Vec2 center, float s, float facing, float alpha,
                         int team = -1);
    // The hip point in figure units (nothing in the game calls it).
    static Vec2 hip_at(std::string_view pose, float t);
    // The empty look.
    static const FigureLook& no_look();

    // Body, hair, costume ----------------------------------------------------

    static constexpr const char* BODY_COSTUME = "ouvriere";
    // Settings flag: the player chose the female body.
    static constexpr const char* BODY_FLAG = "ouvriere";
    static constexpr const char* HER_CUT = "-f";
    static constexpr const auto& HAIRS = KvRecruits::HAIRS;
    // Settings text: the chosen hair style.
    static constexpr const char* HAIR_KEY = "coiffure";

    // "homme", "femme", or the look's own "corps".
    static std::string body_of(const FigureLook& cosm, int team);
    // One of HAIRS, or "".
    static std::string hair_of(const FigureLook& cosm, int team);
    // The costume string the puppet dresses the figure from ("" for the base figure).
    static std::string costume_of(const FigureLook& cosm, int team = -1, bool board = false);
    // The look dressed as a recruit; unchanged for an id that is not a recruit.
    static FigureLook recruit_cosm(const FigureLook& cosm, const std::string& id);
    // The recruit's own pose when it has a look and its "geste" is a pose, else fallback.
    static std::string recruit_pose(const std::string& id, const std::string& fallback);
    // The hall poses this figure may take.
    static std::vector<PoseName> hall_poses(const FigureLook& cosm);

    // The other looks, as the entry calls them; tests replace them. --------

    struct Looks {
        bool (*ghost_draw)(Canvas&, Vec2, float, int, PoseName, float, float, float, float, bool,
                           BoxMode, const FigureLook&, bool);
        void (*ghost_box)(Canvas&, Vec2, float, float, float, int);
        bool (*ghost_whole)();
        bool (*ghost_eyes)(const FigureLook&);
        std::string (*ghost_face)(const std::string& recruit);
        void (*puppet_draw)(Canvas&, Vec2, float, int, PoseName, float, float, float, bool, BoxMode,
                            const std::string& costume, int build, const std::string& mark,
                            bool armband, const FigureLook&);
        void (*puppet_box)(Canvas&, Vec2, float, float, float, int);
        bool (*puppet_whole)();
        Vec2 (*puppet_box_size)();
        Vec2 (*puppet_hip)(PoseName, float, int build);
        bool (*puppet_costume)(const std::string& costume);
        bool (*puppet_folded)();
        void (*flat_draw)(Canvas&, Vec2, float, int, PoseName, float, float, float, BoxMode,
                          const FigureLook&);
        void (*flat_box)(Canvas&, Vec2, float, float, float, int);
    };
    // The looks of the game.
    static Looks real_looks();
    static Looks _looks;

    // ---- Flat look: declared here, drawn in rendering/mouse_draw_flat.cpp -------------------
    // Geometry of the flat figure, figure units unless said (art pixels are 1/PX of a unit).
    static constexpr float HIP_SPREAD = 9.6f / 356.0f;
    static constexpr float LEG = 48.0f / 356.0f;
    static constexpr float LEG_REACH = 90.0f / 356.0f;
    static constexpr float LEG_W = 46.0f / 356.0f;
    static constexpr const char* SHOE = "ouvrier-chaussure";
    static constexpr Vec2 SHOE_SIZE{74.0f, 53.0f};  // art px
    static constexpr Vec2 SHOE_ANKLE{22.8f, 19.2f}; // art px, in the shoe picture
    static constexpr float SHOE_FLAT = 3.14159265f / 6.0f;
    // Brightness of the far leg and its shoe (also the puppet's far limbs).
    static constexpr float FAR_TINT = 0.82f;
    // Outline of the legs, the flat mug and the flat sleep letters.
    static constexpr Color INK = Color::hex(0x0C0C0E);
    static constexpr const char* BOX = "carton-seul";
    // Prop anchors and the throw, art px from the head point.
    static constexpr Vec2 OVER_HEAD{0.0f, -60.0f};
    static constexpr Vec2 AT_EYE{28.0f, 8.0f};
    static constexpr Vec2 MUG_AT{46.0f, 150.0f};
    static constexpr Vec2 MUG_SIZE{26.0f, 30.0f};
    static constexpr Vec2 MUG_SHOWN{0.2f, 0.86f};
    static constexpr Vec2 ZZZ_FROM{25.0f, -60.0f};
    static constexpr Vec2 TOSS_HANDS{0.0f, -108.0f};
    static constexpr Vec2 TOSS_CHEST{60.0f, 100.0f};
    static constexpr float TOSS_HEIGHT = 0.32f;
    static constexpr Color TEAR{0.62f, 0.87f, 1.0f, 1.0f};
    // Outline of the props in the outlined style.
    static constexpr Color LINE_3D = Color::hex(0x3B2A20);

    // A body picture of the flat look: head, torso and arms (art px).
    struct FlatPiece {
        std::string_view key;                // "carry", "free", "up", "down"
        std::array<const char*, 2> pictures; // blue, red
        Vec2 size;
        Vec2 hip;  // where the hips are pinned
        Vec2 head; // the head point the props and the throw start from
    };
    static constexpr std::array<FlatPiece, 4> PIECES{{
        {"carry",
         {"ouvrier-haut-bleu", "ouvrier-haut-rouge"},
         {221, 255},
         {57.2f, 246.0f},
         {80.0f, 70.0f}},
        {"free",
         {"ouvrier-sans-carton-bleu", "ouvrier-sans-carton-rouge"},
         {127, 249},
         {56.7f, 234.8f},
         {59.4f, 67.8f}},
        {"up",
         {"ouvrier-bras-leves-bleu", "ouvrier-bras-leves-rouge"},
         {215, 235},
         {107.05f, 225.2f},
         {109.7f, 75.3f}},
        {"down",
         {"ouvrier-abattu-bleu", "ouvrier-abattu-rouge"},
         {139, 247},
         {59.9f, 233.2f},
         {72.1f, 68.9f}},
    }};
    // The entry of PIECES with that key ("carry" for an unknown one).
    static const FlatPiece& piece(std::string_view key);
    // The key of the body picture the flat look draws for a pose and a carton mode.
    static std::string_view flat_piece(std::string_view pose, BoxMode box);

    // RAM stick: the icon on its 96 px grid, or the rig's worn picture.
    static constexpr const char* RAM_ICON = "objets/barrette-ram";
    static constexpr Rect2 RAM_ICON_STICK{4.0f, 26.0f, 88.0f, 48.0f};
    static constexpr float RAM_ICON_PLATE = 40.0f;
    static constexpr const char* RAM = "barrette-portee";
    static constexpr Rect2 RAM_PIC_PLATE{0.0f, 4.0f / 102.0f, 1.0f, 87.0f / 102.0f};
    static constexpr float RAM_BAND = 0.25f;
    // Every carton drawn through draw_ram is a RAM stick while this is on.
    static inline bool ram = false;
    // Prefer the icon to the rig's picture.
    static inline bool ram_icon = true;

    // Where a RAM stick goes in a carton rectangle; empty (no texture) without a RAM picture.
    struct RamParts {
        std::shared_ptr<Texture> tex;
        Rect2 source; // pixels of tex
        Rect2 target;
        Rect2 plate;
        bool has_band = false;
        Rect2 band;
        Color band_color;
        bool empty() const { return !tex; }
    };
    // The RAM-stick picture, or nullptr (always while ram is off).
    static std::shared_ptr<Texture> cargo_tex();
    static RamParts ram_parts(const Rect2& rect, int team);
    // Draws a RAM stick in place of the carton rect (current transform); false, drawing
    // nothing, when there is no RAM stick to draw.
    static bool draw_ram(Canvas& ci, const Rect2& rect, int team, Color tint);

    // Anchors of a prop, in the canvas's current coordinates; a prop whose anchor is absent
    // draws nothing.
    struct PropAnchors {
        std::optional<Vec2> over;        // centre of the dizzy stars
        std::optional<Vec2> eye;         // start of the tears
        std::optional<Transform2D> hand; // art px: the mug's bottom centre on its origin
        std::optional<Transform2D> zzz;  // art px: where the sleep letters rise from
    };
    // The prop a pose names ("stars", "tears", "mug", "zzz"; any other draws nothing);
    // phase is 2 pi times the pose phase; puppet selects the outlined style.
    static void _prop(Canvas& ci, const PropAnchors& at, float s, std::string_view prop,
                      float phase, float alpha, bool puppet = false);
    // A filled four-point star, outlined when line is not transparent.
    static void _star(Canvas& ci, Vec2 c, float r, Color color, Color line = Color::transparent(),
                      float w = 0.0f);
    // The cloth colour of a team: the flat legs and the puppet.
    static Color _cloth(int team);

    // The flat figure: step 4 of the look choice of draw.
    static void _draw_flat(Canvas& ci, Vec2 center, float s, int team, PoseName pose, float facing,
                           float alpha, float t, BoxMode box, const FigureLook& cosm);
    // The floor carton in the flat look.
    static void _draw_box_flat(Canvas& ci, Vec2 center, float s, float facing, float alpha,
                               int team);
    // The floor carton of a BOX_DOWN figure, through draw_box.
    static void _down_boxes(Canvas& ci, Vec2 center, float s, float facing, float alpha,
                            int team = -1);
    // The carton thrown during toss at phase t; head is a frame in art px at the head point.
    static void _draw_tossed_box(Canvas& ci, const Transform2D& head, Vec2 center, float s,
                                 float facing, float alpha, float t, BoxMode box, int team = -1);
    // Where the tossed carton is at phase t and its turn (canvas coordinates, radians).
    struct TossAt {
        Vec2 at;
        float turn = 0.0f;
    };
    static TossAt _toss_at(const Transform2D& head, Vec2 center, float s, float facing, float t,
                           BoxMode box);
    // One flat leg from the hip (figure units) with hip angle a and knee bend k, drawn in m.
    static void _leg(Canvas& ci, const Transform2D& m, Vec2 hip, float a, float k, Color cloth,
                     Color ink, Color shoe_tint, float s);
    // The knee of a leg from hip to ankle (the hip itself when they coincide).
    static Vec2 _knee(Vec2 hip, Vec2 ankle);
    // A picture in a frame: the rectangle from -pin with its size, modulated by tint.
    static void _image(Canvas& ci, const Transform2D& frame, const std::shared_ptr<Texture>& tex,
                       Vec2 pin, Vec2 size, Color tint);
    // Test seam: the rig's object table the RAM stick reads ("objets"); nullptr restores the
    // packaged rig file.
    static void _set_rig_objects(const Json* objects);
    // ---- end of the flat look ---------------------------------------------------------------
};
