// GhostPieces: the ghost look, in which every figure of the game is drawn.
//
// A ghost is a cloth sheet in its team's colour and its skin's pattern, with
// painted eyes, boots and gloves, posed by squash, stretch, lean and skew from
// the nearest key frame of its pose. Its pictures come from the ghost part of
// the figure rig (assets/warehouse/pieces.json): `rig` resolves the parts of a
// family and face (the ghost rig, or a mini figure for the worker and guest
// skins, which borrow the ghost's boots and gloves and carry their eyes in their
// pictures). `sheet_tex` bakes a sheet once per picture, team and skin (team
// multiplier or team mask, then the skin's pattern tile anchored at the hem);
// `warm` queues bakes that `pump` runs from the tree's per-frame signal within
// a budget of `WARM_USEC`, so a screen about to show new figures does not bake
// them inside its frame. `draw` draws one posed figure in 13 steps; `top_of`,
// `draw_box`, `mark` and `team_color` serve the board, the hall and the mascot.
// A skin's sheet is patterned through a tile whose red, green and blue say,
// pixel by pixel, how much the cloth is darkened, lightened and gilded. `tile`
// makes a skin's tile from its own tile picture or, without one, from its named
// motif ("pois", "raye", "carreaux", "etoile", "rapiece", "fleurs", "os",
// "toile", "circuits", "dore") on a 72 x 72 repeating tile, and keeps it for the
// whole run. Caches are keyed by texts, filled on first use (misses too) and
// never emptied. Static state, main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/skins.h"
#include "platform/base/color.h"
#include "platform/base/transform2d.h"
#include "platform/image/image.h"
#include "platform/image/texture.h"
#include "rendering/cosmetics_view.h"
#include "rendering/mouse_draw.h"

class Canvas;
class SceneTree;

// A dark box of an eye picture, in px from its anchor.
struct PupilBox {
    Rect2 r;
};

// One entry of the ghost rig (a sheet, a pinned piece or an eye picture), read once.
struct GhostEntry {
    bool present = false;         // the rig has an object under this key
    std::string image;            // picture name, ".png" dropped
    std::shared_ptr<Texture> tex; // the picture as drawn (untinted copy); nullptr: not loaded
    Vec2 size;                    // art px
    Vec2 hem;                     // sheets: the middle of the lower edge; (0, 0) without it
    bool has_eye = false;
    Vec2 eye;
    Vec2 head_top; // (w / 2, 0) without it
    bool has_main_haute = false;
    Vec2 main_haute;
    Vec2 main_basse; // (0.9 w, 0.7 h) without it
    bool has_botte_arriere = false, has_botte_avant = false;
    Vec2 botte_arriere, botte_avant;
    bool sans_bottes = false;
    std::string fond, trait, masque; // layer and team-mask picture names
    bool has_pin = false;
    Vec2 pin;  // "ankle", "wrist" or "anchor", as the key says
    Json json; // the entry as written

    // The entry counts: it exists and its picture loads.
    bool loads() const { return present && tex != nullptr; }

    // Baked textures of this sheet already looked up, so a draw finds its texture
    // without building a cache key.
    struct Made {
        int team;
        std::string skin;
        std::shared_ptr<Texture> tex;
    };
    mutable std::vector<Made> made;
    // Its pupil boxes once looked up (eye pictures).
    mutable const std::vector<PupilBox>* boxes = nullptr;
};

// The ghost parts of one figure; empty when the figure has no ghost rig.
struct GhostRig {
    Json json = Json::object(); // the parts as resolved ("drap", "yeux", ...)
    GhostEntry drap, gonfle, ecrase;
    GhostEntry botte_arriere, botte_avant, main_haute, main_basse;
    // Eye pictures by state or shape-state key, in file order.
    std::vector<std::pair<std::string, GhostEntry>> yeux;
    bool has_yeux = false;

    bool empty() const { return json.empty(); }
    // The sheet of a rig key ("drap", "drap-gonfle", "drap-ecrase"), nullptr for another key.
    const GhostEntry* sheet(std::string_view key) const;
    // The eye picture of a key, nullptr when absent.
    const GhostEntry* eyes(std::string_view key) const;
};

// The ghost pose of one draw.
struct GhostPose {
    PoseFrame p;
    float phase = 0.0f;
    float lift = 0.0f;
    float dx = 0.0f;
    float sx = 1.0f, sy = 1.0f;
    float lean = 0.0f, skew = 0.0f;
    std::string_view sheet; // "", "gonfle" or "ecrase"
    std::array<float, 3> boot_n{}, boot_f{};
    float eye = 1.0f;
    Vec2 look{1.0f, 0.0f};
};

class GhostPieces {
  public:
    // Side of a motif tile in pixels.
    static constexpr int TILE = 72;

    // The tile of a skin with that motif and tile picture name (a trailing ".png" dropped);
    // nullptr for a plain skin. The picture wins when it loads. Cached, misses too.
    static const Image* tile(const std::string& motif, const std::string& tuile = "");
    // Test seam: forgets every tile.
    static void reset_tiles();

    // Colours ------------------------------------------------------------------

    static constexpr Color OFF_WHITE = Color::hex(0xF4E4CC);
    static constexpr Color SHEET_BLUE = Color::hex(0x6E96F5); // (110, 150, 245)
    static constexpr Color SHEET_RED = Color::hex(0xD13839);  // (209, 56, 57)
    static constexpr Color GOLD = Color::hex(0xFFD54A);       // the gilding of patterns
    static constexpr Color INK = Color::hex(0x241A14);
    static constexpr Color BRICK = Color::hex(0xC8322E);
    static constexpr float DARK_K = 0.6f;
    static constexpr float LIGHT_K = 0.55f;
    // OFF_WHITE times the team's multiplier.
    static Color sheet_color(int team);
    // The ghost look's colour of a team: BRICK for red, the kit's for any other.
    static Color team_color(int team);

    // Drawing constants ----------------------------------------------------------

    static constexpr float INK_K = 0.035f, INK_MIN = 2.0f, INK_MAX = 3.0f;
    static constexpr float BOOT_NEAR = 0.06f, BOOT_FAR = -0.07f;
    static constexpr float FAR_TINT = 0.78f;
    static constexpr float DOWN_X = 0.2f;
    static constexpr float CARRY_BACK = 0.05f, CARRY_TOP = 0.35f;
    static constexpr float BREATH = 0.03f;
    static constexpr float HOP = 0.06f, WALK_LEAN = 0.07f, WALK_TRAIL = 0.14f;
    static constexpr float FALL_STRETCH = 0.1f, FLUTTER = 0.09f;
    static constexpr std::array<std::string_view, 7> RESTING{"stand", "sit",   "think",   "look_up",
                                                             "point", "shrug", "tap_foot"};
    static constexpr float GLOVE_UP = -0.75f, GLOVE_K = 1.5f;
    static constexpr float BOARD_EYES = 1.7f, EYE_WHITE_PX = 1.5f, GLINT = 0.32f;
    // Art pixels per figure unit when the rig does not say.
    static constexpr float ART_UNIT = 356.0f;
    // Adversaries whose picture hovers.
    static constexpr std::array<std::string_view, 1> FLOATING{"roadstair"};

    // Rigs -----------------------------------------------------------------------

    // The ghost parts of a family and face, or an empty rig. Cached for the run.
    static const GhostRig& rig(const std::string& family = "fantome", const std::string& face = "");
    // What a figure is drawn from.
    static std::string skin_of(const FigureLook& look);
    static std::string face_of(const FigureLook& look);
    static std::string family_of(const FigureLook& look);
    // The rig of a figure look, rig(family_of, face_of), and its skin, found without
    // allocating (the views point into the look, the skins table or constants).
    static const GhostRig& rig_of(const FigureLook& look);
    static const GhostRig& _resolve(const FigureLook& look, std::string_view& skin);
    // The ghost rig exists and its resting sheet loads.
    static bool whole();
    // The face is not empty and has a mini body.
    static bool has_face(const std::string& face);
    // The face's three flat mini entries each name a picture and a team mask.
    static bool has_face_set(const std::string& face);
    // Guest skins whose face set is complete, in skins-file order.
    static std::vector<std::string> guests_ready();
    // Every skin but the guests that are not ready, in file order.
    static std::vector<SkinRecord> shown_skins();
    // The mini face drawn for a recruit, or "".
    static std::string face_of_recruit(const std::string& recruit);
    // Art pixels per figure unit of the rig ("worker_height_px", 356 unless a number above 0).
    static float art_unit();

    // Adversaries ------------------------------------------------------------------

    static std::shared_ptr<Texture> adv_tex(const std::string& id);
    // The top square of the adversary's picture (the whole picture when it is wider than high).
    static std::shared_ptr<Texture> adv_head(const std::string& id);
    // The adversary's own figure, bottom-centred on the feet, height px high; false, drawing
    // nothing, without a picture.
    static bool draw_adv(Canvas& canvas, Vec2 feet, float height, const std::string& id,
                         float facing = 1.0f, float alpha = 1.0f);

    // Sheets -----------------------------------------------------------------------

    static constexpr std::array<std::string_view, 3> STATES{"drap", "drap-gonfle", "drap-ecrase"};
    static constexpr int WARM_USEC = 4000;

    // The sheet texture for a team and skin, baked on first use (the unbaked picture when the
    // bake gives nothing); nullptr when the sheet is absent.
    static std::shared_ptr<Texture> sheet_tex(const GhostRig& rig, std::string_view key, int team,
                                              std::string_view skin = "uni");
    // The bake itself; an empty image when nothing can be baked.
    static Image sheet_image(const GhostRig& rig, std::string_view key, int team,
                             std::string_view skin = "uni");
    // The fill and ink layers of a two-layer sheet, or {nullptr, nullptr}.
    static std::array<std::shared_ptr<Texture>, 2> layers(const GhostRig& rig,
                                                          std::string_view key);
    static bool is_made(const GhostRig& rig, std::string_view key, int team, std::string_view skin);
    // The recolouring pass of a bake, in place. `mask` may be null, `pattern` too.
    static void _recolour(Image& image, Color k, const Image* pattern, Vec2 hem, bool every,
                          const Image* mask);

    // Warm-up ------------------------------------------------------------------------

    // Queues the bakes of the figure's sheets that are not made yet.
    static void warm(const FigureLook& look, int team,
                     const std::vector<std::string_view>& keys = {STATES.begin(), STATES.end()});
    // Runs queued bakes: at least one, then until the budget (microseconds) is spent.
    static void pump(int budget = WARM_USEC);
    static int pending();
    // The tree whose per-frame signal runs `pump` (the app hands it over at start); nullptr
    // detaches. Without a tree `warm` only queues.
    static void attach(SceneTree* tree);
    // Test seam: the microsecond clock of `pump` (the tree's, else a steady clock).
    static void set_clock(std::function<uint64_t()> clock);
    // Whether `pump` is connected to the per-frame signal.
    static bool pumping();

    // Drawing ----------------------------------------------------------------------

    // One figure in the ghost look; false, drawing nothing, when it has no ghost rig.
    static bool draw(Canvas& canvas, Vec2 center, float s, int team, PoseName pose, float facing,
                     float alpha, float t, float look, bool blink, MouseDraw::BoxMode box,
                     const FigureLook& cosm, bool board = false);
    static GhostPose pose_of(PoseName pose, float t, float look, MouseDraw::BoxMode box);
    // The height of the figure's top above its feet, figure units.
    static float top_of(PoseName pose, float t, const FigureLook& cosm);
    // A floor carton in front of the feet, the ghost manner.
    static void draw_box(Canvas& canvas, Vec2 center, float s, float facing, float alpha,
                         int team = -1);
    // A chalk stroke: a cream line with a dark rim, in canvas coordinates.
    static void mark(Canvas& canvas, const std::vector<Vec2>& points, float w, float alpha = 1.0f);
    // The figure gets painted eyes.
    static bool drawn_eyes(const FigureLook& cosm);
    // The dark boxes of an eye picture, back eye first, relative to its anchor. Cached.
    static const std::vector<PupilBox>& pupil_boxes(const GhostEntry& entry);

    // The gesture step being drawn (the menu mascot sets it around its draw).
    static inline GestureFx gesture_fx;
    // The pictures of the last draw, in drawing order.
    static const std::vector<std::string_view>& drawn();

    // Test seams: a figure rig in place of the packaged one (an empty object: none), and
    // emptying every cache, the queue and the clock.
    static void set_figure_rig(const Json& rig);
    static void reset();

  private:
    static const Json& _figure_rig();
    static std::vector<std::string_view>& _drawn_list();
    static void _paint_eyes(Canvas& canvas, const GhostRig& rig, const Transform2D& sheet, Vec2 eye,
                            const GhostPose& pose, PoseName name, bool blink, bool board,
                            float px_per, float alpha, std::string_view skin, int team);
    static void _wink(Canvas& canvas, const GhostRig& rig, const Transform2D& sheet, Vec2 eye,
                      const GhostPose& pose, float px_per, float alpha, std::string_view skin,
                      int team);
    static void _carton(Canvas& canvas, const Transform2D& frame, Vec2 c, Vec2 size, int team,
                        float alpha, float w);
    static void _pinned(Canvas& canvas, const GhostEntry& entry, const Transform2D& frame,
                        Color tint);
    static const GhostRig& _rig(std::string_view family, std::string_view face);
    static const std::shared_ptr<Texture>& _carton_tex();
    // A skin's own eye picture by its name (".png" dropped), looked up once.
    static const std::shared_ptr<Texture>& _own_eyes(const std::string& name);
};
