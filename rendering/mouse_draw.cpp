/*
 * Draws a figure or its carton in one of three looks, trying the ghost first, then the 3D puppet,
 * then the flat drawing. Calls to the looks go through the function table _looks, so replacing an
 * entry there redirects the public methods that use it. Pose names are resolved against POSES,
 * whose keys are expanded once into full frames and then interpolated over t in 0 to 1. The
 * cosmetic helpers reduce a FigureLook, the saved choices and the recruit records to the body,
 * hair and costume strings that the puppet receives.
 */
#include "rendering/mouse_draw.h"

#include <algorithm>
#include <cmath>

#include "core/json.h"
#include "core/skins.h"
#include "platform/draw/canvas.h"
#include "rendering/ghost_pieces.h"
#include "rendering/puppet_draw.h"
#include "services/save.h"

// Builds pass through the looks table as int and are cast back to PuppetDraw::Build, so the values
// have to agree with that enum.
static_assert(MouseDraw::BOARD_BUILD == PuppetDraw::CHIBI &&
              MouseDraw::MENU_BUILD == PuppetDraw::CHIBI);

namespace {

// Row of POSES that replaces an unknown pose name; reordering the table changes this fallback.
constexpr int STAND = 0;

template <size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

std::string text_of(const FigureLook& cosm, const char* key) {
    return KvJson::get_text(cosm, key);
}

// Only team 0 takes the body and hair from the save, and only while show_body is set.
bool blue_with_choice(int team) {
    return team == 0 && MouseDraw::show_body;
}

bool recruit_has_look(const std::string& id) {
    return !id.empty() && KvRecruits::has_look(id);
}

// Has to stay constexpr, since _looks is constinit; the lambdas therefore capture nothing and
// merely forward their arguments.
constexpr MouseDraw::Looks make_looks() {
    using BoxMode = MouseDraw::BoxMode;
    MouseDraw::Looks looks{};
    looks.ghost_draw = [](Canvas& ci, Vec2 center, float s, int team, PoseName pose, float facing,
                          float alpha, float t, float glance, bool blink, BoxMode box,
                          const FigureLook& cosm, bool board) {
        return GhostPieces::draw(ci, center, s, team, pose, facing, alpha, t, glance, blink, box,
                                 cosm, board);
    };
    looks.ghost_box = [](Canvas& ci, Vec2 center, float s, float facing, float alpha, int team) {
        GhostPieces::draw_box(ci, center, s, facing, alpha, team);
    };
    looks.ghost_whole = [] { return GhostPieces::whole(); };
    looks.ghost_eyes = [](const FigureLook& cosm) { return GhostPieces::drawn_eyes(cosm); };
    looks.ghost_face = [](const std::string& id) { return GhostPieces::face_of_recruit(id); };
    looks.puppet_draw = [](Canvas& ci, Vec2 center, float s, int team, PoseName pose, float facing,
                           float alpha, float t, bool blink, BoxMode box,
                           const std::string& costume, int build, const std::string& mark,
                           bool armband, const FigureLook& cosm) {
        PuppetDraw::draw(ci, center, s, team, pose, facing, alpha, t, blink, box, costume,
                         PuppetDraw::Build(build), mark, armband, cosm);
    };
    looks.puppet_box = [](Canvas& ci, Vec2 center, float s, float facing, float alpha, int team) {
        PuppetDraw::draw_box(ci, center, s, facing, alpha, team);
    };
    looks.puppet_whole = [] { return PuppetDraw::whole(); };
    looks.puppet_box_size = [] { return PuppetDraw::box_size(); };
    looks.puppet_hip = [](PoseName pose, float t, int build) {
        return PuppetDraw::hip_at(pose, t, PuppetDraw::Build(build));
    };
    looks.puppet_costume = [](const std::string& costume) {
        return PuppetDraw::has_costume(costume);
    };
    looks.puppet_folded = [] { return PuppetDraw::has_folded_arms(); };
    looks.flat_draw = [](Canvas& ci, Vec2 center, float s, int team, PoseName pose, float facing,
                         float alpha, float t, BoxMode box, const FigureLook& cosm) {
        MouseDraw::_draw_flat(ci, center, s, team, pose, facing, alpha, t, box, cosm);
    };
    looks.flat_box = [](Canvas& ci, Vec2 center, float s, float facing, float alpha, int team) {
        MouseDraw::_draw_box_flat(ci, center, s, facing, alpha, team);
    };
    return looks;
}

} // namespace

// Pose table -----------------------------------------------------------------

int MouseDraw::pose_index(std::string_view pose) {
    for (int i = 0; i < POSE_COUNT; ++i)
        if (POSES[i].name == pose) return i;
    // Callers rely on -1 for an unknown name: PoseKeys::of turns it into an empty span, and the
    // drawing code tests for it before indexing POSES.
    return -1;
}

std::string_view MouseDraw::pose_piece(std::string_view pose) {
    for (const PosePiece& p : POSE_PIECE)
        if (p.pose == pose) return p.piece;
    return "";
}

bool MouseDraw::is_seat(std::string_view pose) {
    return std::find(SEAT_POSES.begin(), SEAT_POSES.end(), pose) != SEAT_POSES.end();
}

std::vector<PoseName> MouseDraw::pose_names() {
    std::vector<PoseName> names;
    names.reserve(POSE_COUNT);
    for (const PoseEntry& e : POSES) names.push_back(e.name);
    return names;
}

std::span<const PoseFrame> PoseKeys::of(int i) const {
    // An empty span signals a bad index, which _sample_in answers with the STAND frames.
    if (i < 0 || i >= int(first.size())) return {};
    return std::span<const PoseFrame>(frames).subspan(size_t(first[i]), size_t(count[i]));
}

// Expands the sparse pose keys into complete frames. A channel takes the key's value if it has
// one, otherwise the value in arms, otherwise REST; names in arms that are not in _FIELDS are
// ignored.
PoseKeys MouseDraw::_build_keys(const std::map<std::string, float, std::less<>>& arms) {
    PoseFrame base = REST;
    for (const auto& [name, value] : arms) {
        auto it = std::find(_FIELDS.begin(), _FIELDS.end(), name);
        if (it != _FIELDS.end()) base[int(it - _FIELDS.begin())] = value;
    }
    PoseKeys keys;
    keys.first.reserve(POSE_COUNT);
    keys.count.reserve(POSE_COUNT);
    for (const PoseEntry& entry : POSES) {
        // All frames lie in one flat vector, so the start is recorded before the pose's frames are
        // appended. Two poses with 2 and 3 keys get first 0 and 2, count 2 and 3.
        keys.first.push_back(int(keys.frames.size()));
        keys.count.push_back(int(entry.keys.size()));
        for (const PoseKey& key : entry.keys) {
            PoseFrame frame = base;
            for (const PoseValue& pv : key)
                if (pv.ch >= 0 && pv.ch < PoseFrame::COUNT) frame[pv.ch] = pv.v;
            keys.frames.push_back(frame);
        }
    }
    return keys;
}

const PoseKeys& MouseDraw::_keys() {
    // Built on the first call and kept until exit, so spans into it stay valid between calls.
    static const PoseKeys keys = _build_keys();
    return keys;
}

// Interpolates between the two keys around t, with keys spaced evenly. With 3 frames and t =
// 0.625, f is 1.25, so i = 1 and u = 0.25, which the easing turns into 0.15625 of the way from
// frame 1 to frame 2.
PoseFrame MouseDraw::_sample_in(const PoseKeys& keys, int pose, float t) {
    std::span<const PoseFrame> frames = keys.of(pose);
    if (frames.empty()) frames = keys.of(STAND);
    if (frames.empty()) return REST;
    if (frames.size() == 1) return frames[0];
    const int last = int(frames.size()) - 1;
    // A NaN would pass through the clamp, and converting it to int is undefined.
    if (!std::isfinite(t)) t = 0.0f;
    const float f = std::clamp(t, 0.0f, 1.0f) * float(last);
    // At t = 1, f equals last; capping i at last - 1 gives u = 1 on the final pair instead of
    // reading past the end.
    const int i = std::min(int(f), last - 1);
    float u = f - float(i);
    // Smoothstep: the speed is zero at each key, so the motion has no jerk where two segments
    // meet.
    u = u * u * (3.0f - 2.0f * u);
    const PoseFrame& a = frames[size_t(i)];
    const PoseFrame& b = frames[size_t(i) + 1];
    PoseFrame out;
    for (int c = 0; c < PoseFrame::COUNT; ++c) out[c] = a[c] + (b[c] - a[c]) * u;
    return out;
}

PoseFrame MouseDraw::_sample_in(const PoseKeys& keys, std::string_view pose, float t) {
    return _sample_in(keys, pose_index(pose), t);
}

Vec2 MouseDraw::_dir(float a) {
    // Angles start on the y axis: 0 gives (0, 1) and a quarter turn gives (1, 0).
    return {std::sin(a), std::cos(a)};
}

// Cartons and gestures -------------------------------------------------------

Vec2 MouseDraw::box_size() {
    if (style3d()) return _looks.puppet_box_size();
    return BOX_SIZE / PX;
}

const Gesture* MouseDraw::gesture(std::string_view name) {
    for (const Gesture& g : GESTURES)
        if (g.name == name) return &g;
    return nullptr;
}

std::vector<GestureName> MouseDraw::gesture_pool(const FigureLook& cosm) {
    // Gestures listed in GESTURE_EYES stay in the pool only when the ghost look is active and
    // reports drawn eyes for this cosmetic.
    const bool eyes = ghost() && _looks.ghost_eyes(cosm);
    std::vector<GestureName> pool;
    for (const Gesture& g : GESTURES)
        if (eyes || !listed(GESTURE_EYES, g.name)) pool.push_back(g.name);
    return pool;
}

Vec2 MouseDraw::gesture_base(std::string_view pose, BoxMode box) {
    // The offset is zero except for a seat pose with the carton down, where it is taken from the
    // carton's middle and height.
    if (box != BOX_DOWN || !is_seat(pose)) return {};
    const Vec2 size = box_size();
    return {BOX_X + 0.5f * size.x, size.y};
}

// Look choice ----------------------------------------------------------------

std::string_view MouseDraw::look() {
    // A force_look that is not in LOOKS is ignored in favour of the first entry.
    return listed(LOOKS, force_look) ? std::string_view(force_look) : LOOKS[0];
}

bool MouseDraw::ghost() {
    return look() != "ouvrier";
}

bool MouseDraw::style3d() {
    // A force_style of 1 asks for 3D and a negative one leaves the choice to SHOW_3D; other values
    // mean flat. Even when forced, 3D needs the puppet to report itself whole.
    if (!(force_style == 1 || (force_style < 0 && SHOW_3D))) return false;
    return _looks.puppet_whole();
}

const FigureLook& MouseDraw::no_look() {
    static const FigureLook none = FigureLook::object();
    return none;
}

void MouseDraw::draw(Canvas& ci, Vec2 center, float s, int team, std::string_view pose,
                     float facing, float alpha, float t, float glance, bool blink, BoxMode box,
                     const FigureLook& cosm, bool board) {
    const int index = pose_index(pose);
    // The name is taken from the table, not from the caller, so every look receives a known pose.
    const PoseName name = POSES[size_t(index < 0 ? STAND : index)].name;
    if (!std::isfinite(t)) t = 0.0f;
    // A false result from ghost_draw hands this figure over to the next look.
    if (ghost() && _looks.ghost_draw(ci, center, s, team, name, facing, alpha, t, glance, blink,
                                     box, cosm, board))
        return;
    if (style3d()) {
        _looks.puppet_draw(ci, center, s, team, name, facing, alpha, t, blink, box,
                           costume_of(cosm, team, board), board ? BOARD_BUILD : MENU_BUILD,
                           text_of(cosm, "marque"), board, cosm);
        return;
    }
    _looks.flat_draw(ci, center, s, team, name, facing, alpha, t, box, cosm);
}

void MouseDraw::draw_box(Canvas& ci, Vec2 center, float s, float facing, float alpha, int team) {
    // No figure is at hand to try here, so ghost_whole decides in place of ghost_draw's result.
    if (ghost() && _looks.ghost_whole()) {
        _looks.ghost_box(ci, center, s, facing, alpha, team);
    } else if (style3d()) {
        _looks.puppet_box(ci, center, s, facing, alpha, team);
    } else {
        _looks.flat_box(ci, center, s, facing, alpha, team);
    }
}

Vec2 MouseDraw::hip_at(std::string_view pose, float t) {
    if (!std::isfinite(t)) t = 0.0f;
    const int index = pose_index(pose);
    const PoseName name = POSES[size_t(index < 0 ? STAND : index)].name;
    if (style3d()) return _looks.puppet_hip(name, t, BOARD_BUILD);
    // An index of -1 may be passed on: _sample_in falls back to STAND, the same pose as name.
    const PoseFrame p = _sample_in(_keys(), index, t);
    return HIP + Vec2(p[PoseFrame::X], p[PoseFrame::Y]);
}

MouseDraw::Looks MouseDraw::real_looks() {
    // Gives a fresh table with the initial entries, unaffected by replacements made in _looks.
    return make_looks();
}

// Constant initialization makes the table usable from other static initializers, whatever their
// order.
constinit MouseDraw::Looks MouseDraw::_looks = make_looks();

// Body, hair, costume --------------------------------------------------------

std::string MouseDraw::body_of(const FigureLook& cosm, int team) {
    // The first source that answers wins: a recruit with a look, the cosmetic's own "corps", the
    // saved flag for team 0, then "homme".
    const std::string recruit = text_of(cosm, "recrue");
    if (recruit_has_look(recruit)) return KvRecruits::by_id(recruit).corps();
    std::string body = text_of(cosm, "corps");
    if (body.empty() && blue_with_choice(team))
        body = Save::flag(BODY_FLAG, false) ? "femme" : "homme";
    return body.empty() ? "homme" : body;
}

std::string MouseDraw::hair_of(const FigureLook& cosm, int team) {
    const std::string recruit = text_of(cosm, "recrue");
    // A recruit's hair is returned as recorded, without the HAIRS check below, and may be empty.
    if (recruit_has_look(recruit)) return KvJson::get_text(KvRecruits::head(recruit), "coiffure");
    std::string hair = text_of(cosm, "coiffure");
    if (hair.empty() && blue_with_choice(team)) hair = Save::text(HAIR_KEY, "");
    // Hair from the cosmetic or the save becomes part of a costume name, so a value outside HAIRS
    // is dropped.
    return listed(HAIRS, hair) ? hair : "";
}

// An explicit "costume" is returned untouched. Otherwise the name is assembled from parts joined
// by '+', in the order body, recruit, outfit, outfit cut; an empty result means no part applied.
std::string MouseDraw::costume_of(const FigureLook& cosm, int team, bool board) {
    const std::string costume = text_of(cosm, "costume");
    if (!costume.empty()) return costume;

    std::string parts;
    const auto add = [&parts](const std::string& part) {
        if (!parts.empty()) parts += '+';
        parts += part;
    };
    bool her = false;
    if (body_of(cosm, team) == "femme" && _looks.puppet_costume(BODY_COSTUME)) {
        const std::string hair = hair_of(cosm, team);
        // Hair is attached to the body part with '@', so without that part the hair does not reach
        // the costume string.
        add(hair.empty() ? std::string(BODY_COSTUME) : std::string(BODY_COSTUME) + "@" + hair);
        her = true;
    }
    const std::string recruit = text_of(cosm, "recrue");
    // The recruit's own part is added only when its head record has no "coiffure" key.
    if (recruit_has_look(recruit) && !KvJson::has(KvRecruits::head(recruit), "coiffure"))
        add(std::string(PuppetDraw::RECRUIT_PART) + recruit);
    const std::string outfit = text_of(cosm, "tenue");
    // Outfits are left off on the board, and one the puppet lacks is skipped.
    if (!board && !outfit.empty() && _looks.puppet_costume(outfit)) {
        add(outfit);
        // The cut variant follows its outfit and requires the body part added above.
        if (her && _looks.puppet_costume(outfit + HER_CUT)) add(outfit + HER_CUT);
    }
    return parts;
}

FigureLook MouseDraw::recruit_cosm(const FigureLook& cosm, const std::string& id) {
    const RecruitRecord& rec = KvRecruits::by_id(id);
    if (rec.empty()) return cosm;
    // Works on a copy, starting from an empty object if cosm is not one, so that keys can be set.
    FigureLook out = cosm.is_object() ? cosm : FigureLook::object();
    out["skin"] = KvSkins::recruit_skin(id);
    const std::string face = _looks.ghost_face(id);
    if (!face.empty()) {
        // A recruit with a ghost face gets the skin variant matching its body, replacing the one
        // set above.
        out["skin"] = KvSkins::recruit_skin(id, rec.corps() == "femme" ? "ouvriere" : "ouvrier");
        out["visage"] = face;
    }
    // Without a look, "recrue" stays unset by this call; body_of, hair_of and costume_of use that
    // key to find the recruit.
    if (!KvRecruits::has_look(id)) return out;
    out["recrue"] = id;
    out["peau"] = rec.peau();
    return out;
}

std::string MouseDraw::recruit_pose(const std::string& id, const std::string& fallback) {
    if (!recruit_has_look(id)) return fallback;
    const std::string& geste = KvRecruits::by_id(id).geste();
    // A recorded gesture counts only if it names a known pose.
    return is_pose(geste) ? geste : fallback;
}

std::vector<PoseName> MouseDraw::hall_poses(const FigureLook& cosm) {
    // The folded-arms pose is offered only for a figure with an empty costume string and a puppet
    // that has that pose.
    const bool folded = costume_of(cosm, 0).empty() && _looks.puppet_folded();
    std::vector<PoseName> poses;
    for (PoseName p : HALL_POSES)
        if (folded || p != "bras_croises") poses.push_back(p);
    return poses;
}
