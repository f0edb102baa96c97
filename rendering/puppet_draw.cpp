/*
 * Builds a jointed worker figure from pictures described in a JSON rig, poses it and paints it
 * piece by piece. The rig is loaded on first need and turned into a realistic and a chibi puppet;
 * a costume string patches a copy of the rig and gives a further puppet, cached by string. To
 * draw, a puppet is chosen, the pose is sampled and solved into joints and angles, and pieces go
 * down from back to front through one transform per joint. Caches, puppets and the latest solved
 * skeleton share a single state, so a skeleton must be used before the next one is solved, and
 * replacing the rig invalidates earlier pointers.
 */
#include "rendering/puppet_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/adventure.h"
#include "core/cosmetics.h"
#include "core/recruits.h"
#include "platform/device/files.h"
#include "platform/draw/canvas.h"
#include "platform/image/image.h"
#include "rendering/assets.h"

namespace {

using Piece = PuppetDraw::Piece;
using Puppet = PuppetDraw::Puppet;
using Bones = PuppetDraw::Bones;
using Worn = PuppetDraw::Worn;
using BoxMode = MouseDraw::BoxMode;

constexpr float PI = 3.14159265358979f;
// Angles here come from atan2 with y growing downwards, so this one points straight down, the
// usual direction of a hanging limb or an upright foot.
constexpr float HALF_PI = 0.5f * PI;
constexpr const char* RIG_FILE = "res://assets/warehouse/pieces.json";
constexpr const char* MARK_FILE = "res://assets/warehouse/objets/";

// Parts a costume may replace; the first four keep the team tint with "teinte_equipe".
enum Part : unsigned {
    TORSO = 1u << 0,
    UPPER = 1u << 1,
    FORE = 1u << 2,
    THIGH = 1u << 3,
    SHIN = 1u << 4,
    SHOE = 1u << 5,
    HEAD = 1u << 6,
    HANDS = 1u << 7,
};
// The forearm is left out because read_puppet builds it without team cloth whatever the costume
// says.
constexpr unsigned TINTABLE = TORSO | UPPER | THIGH | SHIN;

// One row per part that has a single picture. Heads and hands come in several variants and are
// handled separately in apply_costume.
struct PartKey {
    Part part;
    const char* key;
    const char* alt; // the hyphenated form, or nullptr
    // Key written in the rig copy. For thigh, shin and shoe it goes under "jambes", where
    // read_puppet looks for it.
    const char* dest;
    std::array<std::string_view, 5> pins;
    // How many of the five pin slots are in use. The unused ones are empty names, and checking
    // them as pins would reject an otherwise good entry.
    int count;
};
constexpr std::array<PartKey, 6> PARTS{{
    {TORSO,
     "torse",
     nullptr,
     "torse",
     {"neck", "shoulder_front", "shoulder_back", "hip", "chest"},
     5},
    {UPPER, "bras_haut", "bras-haut", "bras_haut", {"top", "bottom"}, 2},
    {FORE, "avant_bras", "avant-bras", "avant_bras", {"top", "bottom"}, 2},
    {THIGH, "cuisse", nullptr, "cuisse", {"top", "bottom"}, 2},
    {SHIN, "tibia", nullptr, "tibia", {"top", "bottom"}, 2},
    {SHOE, "chaussure", nullptr, "chaussure", {"ankle"}, 1},
}};
constexpr std::array<std::string_view, 4> HEAD_PINS{"neck", "head_top", "eye", "mouth"};
constexpr std::array<std::string_view, 2> HAND_PINS{"wrist", "grip"};
constexpr std::array<std::string_view, 1> ANCHOR{"anchor"};
// The line between these two pins gives the axis along which the folded-arms torso keeps its
// length while its width is scaled.
constexpr std::array<std::string_view, 2> FOLD_PINS{"neck", "hip"};

// Lazily filled data shared by the whole drawer. _set_rig replaces it as a unit, so anything
// derived from the rig belongs here and not in a separate static.
struct State {
    bool loaded = false;
    Json rig = Json::object();
    // Separate from loaded, because _set_rig can supply a rig while the puppets still have to be
    // built from it.
    bool built = false;
    // Indexed by Build. Both are filled together or both stay null when the rig is incomplete.
    std::array<std::unique_ptr<Puppet>, 2> pups;
    // Costume string -> its puppet; nullptr stands for the base puppet.
    std::array<std::map<std::string, std::unique_ptr<Puppet>, std::less<>>, 2> dressed;
    // Near arm, near elbow, far arm, far elbow, as solved for the realistic puppet. Without a
    // usable rig the resting values remain.
    std::array<float, 4> carry = PuppetDraw::REST_ARMS;
    PoseKeys keys_carry;
    bool keys_carry_built = false;
    // The single result slot of _bones, overwritten by each successful call.
    Bones bone;
    // An empty optional records an id with no usable piece, so a failed lookup is not repeated.
    std::map<std::string, std::optional<Worn>, std::less<>> worn;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> marks;
    // Two levels of optional: the outer one says whether the lookup was made, the inner one
    // whether it found a piece.
    std::array<std::optional<std::optional<Piece>>, 2> folded;
    // Indexed by skin tone. Slots 0 and 1 stay empty because skin_factor answers those tones
    // before it reaches the cache.
    std::array<std::optional<Color>, 5> factors;
    // Reusable corner buffer for the armband. draw writes elements 0 to 3 by index, so the size
    // must stay at four.
    std::vector<Vec2> quad = std::vector<Vec2>(4);
};

// A function-local static, constructed on first use. No lock guards its contents, so callers must
// not use the drawer from two threads at once.
State& state() {
    static State s;
    return s;
}

float lerp(float a, float b, float w) {
    return a + (b - a) * w;
}

// A zero vector gives 0 instead of failing, so a missing direction reads as pointing along +x.
float angle_of(Vec2 v) {
    return std::atan2(v.y, v.x);
}

// With y downwards a positive angle turns clockwise on screen: (1, 0) turned by HALF_PI becomes
// (0, 1), which is down.
Vec2 turned(Vec2 v, float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Eases from 0 to 1 with no speed at either end. The bounds must differ, since their distance is
// the divisor. Between 0 and 0.12, t = 0.06 gives x = 0.5 and a result of 0.5.
float smoothstep(float a, float b, float t) {
    const float x = std::clamp((t - a) / (b - a), 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

// Leaves out untouched on failure. Callers count on this by setting their default first and
// ignoring the return value.
bool finite_number(const Json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d)) return false;
    out = float(d);
    return true;
}

// A vector: an array whose first two elements are finite numbers.
bool vec_of(const Json& v, Vec2& out) {
    if (!v.is_array() || v.size() < 2) return false;
    float x = 0, y = 0;
    if (!finite_number(v[0], x) || !finite_number(v[1], y)) return false;
    out = {x, y};
    return true;
}

// Like finite_number, writes out only on success, so a preset value survives a missing or
// malformed pin.
bool pin_of(const Json& entry, std::string_view key, Vec2& out) {
    if (!entry.is_object()) return false;
    auto it = entry.find(std::string(key));
    return it != entry.end() && vec_of(*it, out);
}

Vec2 pin_or_zero(const Json& entry, std::string_view key) {
    Vec2 v;
    return pin_of(entry, key, v) ? v : Vec2();
}

// The pointer refers into obj, so it is valid only while obj lives and is not restructured. A
// non-object gives nullptr, which lets lookups be chained without type checks.
const Json* child(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(std::string(key));
    return it == obj.end() ? nullptr : &*it;
}

// Rig names may come with or without the extension, while the asset calls here use the bare name:
// "a.png" becomes "a". Just one lower-case ending is removed.
std::string without_png(std::string name) {
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0)
        name.resize(name.size() - 4);
    return name;
}

std::string tex_name(const Json& entry) {
    const Json* image = child(entry, "image");
    return image && image->is_string() ? without_png(image->get<std::string>()) : std::string();
}

// An entry object with a picture that loads, a size and every needed pin; a limb whose
// two ends coincide has no bone and is not valid.
bool valid_entry(const Json& e, std::span<const std::string_view> pins) {
    if (!e.is_object()) return false;
    const Json* image = child(e, "image");
    Vec2 v;
    if (!image || !image->is_string() || !pin_of(e, "size", v)) return false;
    // A single missing pin rejects the whole entry, so the code that later reads these pins with
    // pin_or_zero does not get a silent zero.
    for (std::string_view pin : pins)
        if (!pin_of(e, pin, v)) return false;
    Vec2 top, bottom;
    if (pin_of(e, "top", top) && pin_of(e, "bottom", bottom) && top == bottom) return false;
    // Asked last, so the picture is requested only for an entry whose data already passed.
    return Assets::tex(tex_name(e)) != nullptr;
}

// Packs a colour into 24 bits as a cache key: (1, 0.5, 0) gives 0xFF8000. Alpha is left out, and
// colours that round to the same bytes share one texture.
uint32_t rgb_key(Color c) {
    const auto byte = [](float v) {
        return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// Scales by different amounts along and across a slanted axis. Read from right to left: the axis
// is turned onto x, scaled, then turned back. With an axis of HALF_PI, "along" stretches the
// height and "across" the width.
Transform2D xf_of(float axis, float along, float across) {
    return Transform2D::rotation(axis) * Transform2D::scaling({along, across}) *
           Transform2D::rotation(-axis);
}

// Turns a picture pixel into an offset from the piece's pin in figure units. It uses the same
// transform as drawing, so joints land exactly on the painted spot even when the piece is widened.
Vec2 at_piece(const Piece& p, Vec2 point) {
    return p.xf.xform(point - p.pin);
}

// Follows a slash-separated path such as "jambes/cuisse". A miss returns a shared null value that
// the lookup helpers treat as an entry without keys, so callers need no pointer check.
const Json& entry_at(const Json& rig, std::string_view path) {
    static const Json none;
    const Json* at = &rig;
    size_t from = 0;
    while (true) {
        const size_t slash = path.find('/', from);
        // For the last key slash is npos; the resulting huge count is cut by substr to the end of
        // the path.
        const std::string_view key = path.substr(from, slash - from);
        at = child(*at, key);
        if (!at) return none;
        if (slash == std::string_view::npos) return *at;
        from = slash + 1;
    }
}

// An unreadable file, bad JSON or a missing section all give an empty object. rig_complete refuses
// that for lack of a height, and no puppet is built.
Json load_rig() {
    std::string text;
    if (!Files::read(RIG_FILE, text)) return Json::object();
    bool ok = false;
    Json doc = KvJson::parse(text, &ok);
    if (!ok || !doc.is_object()) return Json::object();
    auto it = doc.find("marionnette");
    if (it == doc.end() || !it->is_object()) return Json::object();
    return *it;
}

// Prepares the untinted texture up front, because shoes, heads, helmets and cartons are drawn
// straight from plain. Cloth pieces are skipped: their texture depends on the team colour and is
// made in _piece_tex.
void make_plain(Piece& p) {
    if (!p.cloth) p.plain = Assets::tinted(p.tex, Color::white());
}

// The puppet of a rig whose needed entries are valid.
std::unique_ptr<Puppet> read_puppet(const Json& rig, unsigned owned, PuppetDraw::Build build,
                                    bool bare) {
    auto out = std::make_unique<Puppet>();
    Puppet& p = *out;
    float h = 0;
    // Must come out positive, as it divides nearly everything below. rig_complete checks it for
    // the base rig, and costumes do not alter it in their copy.
    finite_number(KvJson::get(rig, "worker_height_px"), h);
    // The build enlarges heads by k in both directions but widens body parts by w across their
    // axis only, so bones keep their length and joints still meet.
    const float k = PuppetDraw::BUILDS[size_t(build)].head;
    const float w = PuppetDraw::BUILDS[size_t(build)].width;
    p.h = h;
    p.build = build;

    const Json& torso = entry_at(rig, "torse");
    const Vec2 hip_pin = pin_or_zero(torso, "hip");
    const float torso_axis = angle_of(pin_or_zero(torso, "neck") - hip_pin);
    // A part owned by a costume loses its cloth flag and is drawn in its own colours; otherwise it
    // takes the team colour.
    p.torso = PuppetDraw::_rig_piece(torso, "hip", h, !(owned & TORSO), w, 1.0f, torso_axis);
    p.neck = at_piece(p.torso, pin_or_zero(torso, "neck"));
    p.shoulder_f = at_piece(p.torso, pin_or_zero(torso, "shoulder_front"));
    p.shoulder_b = at_piece(p.torso, pin_or_zero(torso, "shoulder_back"));
    p.chest = at_piece(p.torso, pin_or_zero(torso, "chest"));
    Vec2 v;
    // Kept in picture pixels, unlike the neck and shoulders, because it is used inside the torso's
    // transform, which already contains the scale. A missing pin falls back to the hip.
    p.back = pin_of(torso, "back", v) ? v - hip_pin : Vec2();
    for (size_t i = 0; i < PuppetDraw::HANGS.size(); ++i)
        p.hang[i] = pin_of(torso, PuppetDraw::HANGS[i], v) ? v - hip_pin : Vec2();

    const Json& helmet = entry_at(rig, "casque");
    if (!bare) {
        p.helmet = PuppetDraw::_rig_piece(helmet, "anchor", h, false, k, k);
        // Middle of the helmet picture's upper edge, measured from its anchor. Without a helmet
        // the offset stays zero and the top of the head counts as the highest point.
        p.top = at_piece(*p.helmet, {0.5f * p.helmet->size.x, 0.0f});
    }
    p.upper = PuppetDraw::_rig_piece(entry_at(rig, "bras_haut"), "top", h, !(owned & UPPER), w);
    p.fore = PuppetDraw::_rig_piece(entry_at(rig, "avant_bras"), "top", h, false, w);

    const Json& shoe = entry_at(rig, "jambes/chaussure");
    p.shoe = PuppetDraw::_rig_piece(shoe, "ankle", h, false, w, 1.0f, HALF_PI);
    // Distance from the ankle to the bottom of the shoe picture in figure units. With a height of
    // 40, an ankle at y 10 and h = 400 it is 30 / 400 = 0.075.
    p.drop = (p.shoe.size.y - pin_or_zero(shoe, "ankle").y) / h;
    float sole = 0;
    p.sole = finite_number(KvJson::get(shoe, "sole_deg"), sole) ? sole * PI / 180.0f : 0.0f;

    const Json& heads = entry_at(rig, "tete");
    for (size_t i = 0; i < PuppetDraw::FACES.size(); ++i) {
        const Json* e = child(heads, PuppetDraw::FACES[i]);
        // A bad or absent face leaves its slot empty, and drawing falls back to "neutre", so that
        // one must be present.
        if (!e || !valid_entry(*e, HEAD_PINS)) continue;
        Piece head = PuppetDraw::_rig_piece(*e, "neck", h, false, k, k);
        head.top = at_piece(head, pin_or_zero(*e, "head_top"));
        head.eye = at_piece(head, pin_or_zero(*e, "eye"));
        head.mouth = at_piece(head, pin_or_zero(*e, "mouth"));
        p.heads[i] = std::move(head);
    }

    const Json& thigh = entry_at(rig, "jambes/cuisse");
    const Json& shin = entry_at(rig, "jambes/tibia");
    // Leg length factor. The chibi head grows by k, so the legs give up the same amount and the
    // total height stays put.
    p.legs = 1.0f;
    if (build != PuppetDraw::REAL) {
        const float bones = ((pin_or_zero(thigh, "bottom") - pin_or_zero(thigh, "top")).length() +
                             (pin_or_zero(shin, "bottom") - pin_or_zero(shin, "top")).length()) /
                            h;
        const Json& neutral = entry_at(rig, "tete/neutre");
        float above = (pin_or_zero(neutral, "neck").y - pin_or_zero(neutral, "head_top").y) / h;
        // The helmet grows with the head, so its part above the anchor counts as well, unless the
        // costume takes it off.
        if (!bare) above += pin_or_zero(helmet, "anchor").y / h;
        // With k = 1.5, 0.2 above the neck and 0.5 of leg bone, the head gains 0.1 and the legs
        // shrink to 0.4 / 0.5 = 0.8. The floor of zero keeps a huge head from turning the legs
        // upside down.
        p.legs = bones > 0.0f ? std::max((bones - (k - 1.0f) * above) / bones, 0.0f) : 1.0f;
    }
    p.thigh = PuppetDraw::_rig_piece(thigh, "top", h, !(owned & THIGH), w, p.legs);
    p.shin = PuppetDraw::_rig_piece(shin, "top", h, !(owned & SHIN), w, p.legs);
    // Half the drawn thigh width. _bones uses it to rest the thigh on a seat or on the ground
    // instead of sinking its centre line into it.
    p.thigh_r = 0.5f * w * p.thigh.size.x / h;

    p.carton = PuppetDraw::_rig_piece(entry_at(rig, "carton"), "", h, false);
    p.box = p.carton.size / h;
    // Places the ground at y = 0 with up negative: a straight leg plus the shoe reaches exactly
    // from the hip to the ground. The lengths already include the leg factor, so thigh and shin
    // must be built first.
    p.hip = {-0.15f, -(p.thigh.length + p.shin.length + p.drop)};

    const Json& hands = entry_at(rig, "main");
    for (size_t i = 0; i < PuppetDraw::FORMS.size(); ++i) {
        const Json* e = child(hands, PuppetDraw::FORMS[i]);
        if (!e || !valid_entry(*e, HAND_PINS)) continue;
        float deg = 0;
        // Direction of the hand in its picture. Without a usable angle it is taken to hang
        // straight down.
        const float turn =
            finite_number(KvJson::get(*e, "axis_deg"), deg) ? deg * PI / 180.0f : HALF_PI;
        Piece hand = PuppetDraw::_rig_piece(*e, "wrist", h, false, w, 1.0f, turn);
        hand.grip = at_piece(hand, pin_or_zero(*e, "grip"));
        // _arm3 and _reach subtract this angle to line the hand up with the forearm, so it must be
        // the same turn the hand was built with.
        hand.axis = turn;
        p.hands[i] = std::move(hand);
    }

    // Runs once the pieces sit in their final place, so that the textures belong to the puppet
    // that is returned.
    for (Piece* piece : {&p.torso, &p.upper, &p.fore, &p.thigh, &p.shin, &p.shoe, &p.carton})
        make_plain(*piece);
    if (p.helmet) make_plain(*p.helmet);
    for (auto& head : p.heads)
        if (head) make_plain(*head);
    for (auto& hand : p.hands)
        if (hand) make_plain(*hand);
    return out;
}

// Finds arm angles that hold the carton in front of the chest. All positions are relative to the
// hip of an upright body, so the caller must allow for lean.
std::array<float, 4> solve_carry(const Puppet& p) {
    const Piece* neutral = p.head("neutre");
    const float mouth = neutral ? neutral->mouth.y : 0.0f;
    // Height of the carton's lower edge, chosen so that its upper edge lies halfway between neck
    // and mouth. With the neck at -0.3, the mouth 0.1 above it and a carton 0.25 high, the bottom
    // is at -0.1 and the top at -0.35.
    const float bottom = p.neck.y + 0.5f * mouth + p.box.y;
    std::array<float, 4> out{};
    const Vec2 shoulders[2] = {p.shoulder_f, p.shoulder_b};
    for (int side = 0; side < 2; ++side) {
        // First choice is a grip a quarter of the way under the carton; if the arm cannot get
        // there, its rear edge at the chest is tried.
        PuppetDraw::Reach r =
            PuppetDraw::_reach(p, shoulders[side], {p.chest.x + 0.25f * p.box.x, bottom}, "tient");
        if (!r.ok) r = PuppetDraw::_reach(p, shoulders[side], {p.chest.x, bottom}, "tient");
        // One arm out of reach drops both solutions, so a solved arm is not paired with a resting
        // one.
        if (!r.ok) return PuppetDraw::REST_ARMS;
        out[size_t(2 * side)] = r.angle;
        out[size_t(2 * side + 1)] = r.bend;
    }
    return out;
}

// Names the four angles for the key builder. The order must match solve_carry: near arm, near
// elbow, far arm, far elbow.
std::map<std::string, float, std::less<>> arm_map(const std::array<float, 4>& a) {
    return {{"arm", a[0]}, {"elbow", a[1]}, {"arm2", a[2]}, {"elbow2", a[3]}};
}

// Compares what determines the picture on screen: texture name, size, pin, tint flag and
// transform.
bool same_piece(const Piece& a, const Piece& b) {
    return a.tex == b.tex && a.size == b.size && a.pin == b.pin && a.cloth == b.cloth &&
           a.xf == b.xf;
}

bool same_puppet(const Puppet& a, const Puppet& b) {
    const auto same_opt = [](const std::optional<Piece>& x, const std::optional<Piece>& y) {
        // Two empty slots are equal, and one empty slot against a filled one is a difference, so
        // removing a helmet counts as a change.
        return x.has_value() == y.has_value() && (!x || same_piece(*x, *y));
    };
    if (!same_opt(a.helmet, b.helmet)) return false;
    for (size_t i = 0; i < a.heads.size(); ++i)
        if (!same_opt(a.heads[i], b.heads[i])) return false;
    for (size_t i = 0; i < a.hands.size(); ++i)
        if (!same_opt(a.hands[i], b.hands[i])) return false;
    return same_piece(a.torso, b.torso) && same_piece(a.upper, b.upper) &&
           same_piece(a.fore, b.fore) && same_piece(a.thigh, b.thigh) &&
           same_piece(a.shin, b.shin) && same_piece(a.shoe, b.shoe);
}

// Copies a costume's valid replacements into the rig copy; the parts it replaced.
unsigned apply_costume(Json& copy, const Json& c) {
    // Collects Part bits. Entries that fail validation set no bit and leave the earlier picture in
    // the copy.
    unsigned replaced = 0;
    const Json* legs = child(c, "jambes");
    for (const PartKey& part : PARTS) {
        // Looks for the plain key, then the hyphenated spelling, then inside "jambes". The first
        // one present is used even if it turns out invalid.
        const Json* value = child(c, part.key);
        if (!value && part.alt) value = child(c, part.alt);
        if (!value && legs) value = child(*legs, part.key);
        if (!value || !valid_entry(*value, std::span<const std::string_view>(part.pins).first(
                                               size_t(part.count))))
            continue;
        const bool leg = part.part == THIGH || part.part == SHIN || part.part == SHOE;
        if (leg)
            copy["jambes"][part.dest] = *value;
        else
            copy[part.dest] = *value;
        replaced |= part.part;
    }
    if (const Json* head = child(c, "tete"); head && head->is_object()) {
        // A head is given either as one picture, recognised by its "image" key, or as a set of
        // faces.
        if (head->contains("image")) {
            if (valid_entry(*head, HEAD_PINS)) {
                // Replaces the whole face set, so every expression falls back to this one picture
                // instead of showing a face of the previous head.
                copy["tete"] = Json::object({{"neutre", *head}});
                replaced |= HEAD;
            }
        } else if (const Json* neutral = child(*head, "neutre");
                   neutral && valid_entry(*neutral, HEAD_PINS)) {
            // Starts from an empty set for the same reason: expressions the costume lacks must not
            // come from another head. A set without a valid neutral face is ignored altogether.
            Json faces = Json::object();
            for (std::string_view face : PuppetDraw::FACES) {
                const Json* e = child(*head, face);
                if (e && valid_entry(*e, HEAD_PINS)) faces[std::string(face)] = *e;
            }
            copy["tete"] = std::move(faces);
            replaced |= HEAD;
        }
    }
    if (const Json* hands = child(c, "main"); hands && hands->is_object()) {
        for (std::string_view form : PuppetDraw::FORMS) {
            const Json* e = child(*hands, form);
            if (!e || !valid_entry(*e, HAND_PINS)) continue;
            // Hands, unlike faces, are replaced one form at a time, and forms the costume does not
            // give stay as they were.
            copy["main"][std::string(form)] = *e;
            replaced |= HANDS;
        }
    }
    return replaced;
}

// Parses parts joined by "+", each an id with an optional "@" and hair name: "a+b@c" applies a,
// then b with hair c. Later parts overwrite earlier ones. A nullptr result means the base puppet
// should be used.
std::unique_ptr<Puppet> read_costume(const std::string& costume, const Puppet& base) {
    const Json& rig = PuppetDraw::RIG();
    const Json* costumes = child(rig, "costumes");
    if (!costumes || !costumes->is_object()) return nullptr;
    Json copy = rig;
    unsigned owned = 0;
    bool bare = false, any = false;
    std::string_view rest = costume;
    while (!rest.empty()) {
        const size_t plus = rest.find('+');
        const std::string_view part = rest.substr(0, plus);
        rest = plus == std::string_view::npos ? std::string_view() : rest.substr(plus + 1);
        // Stray separators, as in "a++b", are skipped.
        if (part.empty()) continue;
        const size_t at = part.find('@');
        const std::string_view id = part.substr(0, at);
        const std::string_view hair =
            at == std::string_view::npos ? std::string_view() : part.substr(at + 1);
        // Declared outside the branch because entry may point at it for the rest of this pass.
        Json recruit;
        const Json* entry = nullptr;
        const std::string_view prefix = PuppetDraw::RECRUIT_PART;
        if (id.substr(0, prefix.size()) == prefix) {
            const RecruitHead& head = KvRecruits::head(id.substr(prefix.size()));
            if (!head.is_object() || head.empty() || head.contains("coiffure")) continue;
            // Wrapped to look like a costume with just a head, so apply_costume can treat both
            // sources alike.
            recruit = Json::object({{"tete", head}});
            entry = &recruit;
        } else {
            entry = child(*costumes, id);
            // An unknown id is passed over, and the remaining parts still apply.
            if (!entry || !entry->is_object()) continue;
        }
        unsigned replaced = apply_costume(copy, *entry);
        // Runs after apply_costume so that the chosen hair wins over the costume's own head. A
        // recruit's wrapper has no "coiffures", so a hair name has no effect there.
        if (!hair.empty()) {
            const Json* hairs = child(*entry, "coiffures");
            const Json* head = hairs ? child(*hairs, hair) : nullptr;
            if (head && valid_entry(*head, HEAD_PINS)) {
                copy["tete"] = Json::object({{"neutre", *head}});
                replaced |= HEAD;
            }
        }
        const Json* helmet = child(*entry, "casque");
        // Only a literal false removes the helmet; other values are ignored.
        const bool no_helmet = helmet && helmet->is_boolean() && !helmet->get<bool>();
        if (!replaced && !no_helmet) continue;
        any = true;
        // Once one part has removed the helmet, later parts cannot bring it back.
        bare = bare || no_helmet;
        const Json* tint = child(*entry, "teinte_equipe");
        const bool keeps_tint = tint && tint->is_boolean() && tint->get<bool>();
        // Walks the Part bits from TORSO to HANDS. A costume that replaces torso and shoe and
        // keeps the team tint clears bit 1 and sets bit 32.
        for (unsigned bit = 1; bit <= HANDS; bit <<= 1) {
            if (!(replaced & bit)) continue;
            // Clearing matters when an earlier part owned the same piece in its own colours and a
            // later one replaces it with a tintable picture.
            if (keeps_tint && (bit & TINTABLE))
                owned &= ~bit;
            else
                owned |= bit;
        }
    }
    if (!any) return nullptr;
    auto dressed = read_puppet(copy, owned, base.build, bare);
    // Other arm lengths, shoulders or heads change the carrying pose, so it is solved again for
    // this body.
    dressed->carry = solve_carry(*dressed);
    // A costume that ends up looking like the base counts as none, and has_costume relies on that.
    if (same_puppet(*dressed, base)) return nullptr;
    return dressed;
}

void ensure_built() {
    State& s = state();
    if (s.built) return;
    // Set before the work, so an incomplete rig is not tried again on later calls; _set_rig clears
    // the flag.
    s.built = true;
    const Json& rig = PuppetDraw::RIG();
    if (PuppetDraw::rig_complete(rig)) {
        s.pups[0] = read_puppet(rig, 0, PuppetDraw::REAL, false);
        s.pups[1] = read_puppet(rig, 0, PuppetDraw::CHIBI, false);
    }
    for (auto& d : s.dressed) d.clear();
    if (s.pups[0]) {
        s.carry = solve_carry(*s.pups[0]);
        // Each build needs its own angles because the chibi proportions differ. The second puppet
        // exists whenever the first does.
        for (auto& p : s.pups) p->carry = solve_carry(*p);
    }
    // Must follow the solving above, since the carry keys are baked from s.carry. Without puppets
    // they are built from the resting angles.
    s.keys_carry = MouseDraw::_build_keys(arm_map(s.carry));
    s.keys_carry_built = true;
}

// Drawing helpers ----------------------------------------------------------------------

struct Frame {
    Canvas& canvas;
    Transform2D base; // the caller's transform
    Transform2D m;    // figure units to the caller's coordinates
    const Puppet& p;
    const Bones& b;
    float s;
    float facing;
    float alpha;
    int team;
    int tone;
    Color cloth;
    const Worn* acc;
    bool folded;
    const std::shared_ptr<Texture>* upper_tex;
    const std::shared_ptr<Texture>* thigh_tex;
    const std::shared_ptr<Texture>* shin_tex;

    // Read from right to left: shape and scale the picture about its pin, turn it, move it to the
    // joint, place the figure, then apply the caller's transform.
    Transform2D at(Vec2 joint, float angle, const Transform2D& xf) const {
        return base * m * Transform2D::translation(joint) * Transform2D::rotation(angle) * xf;
    }
    Transform2D torso() const { return at(b.hip, b.lean, p.torso.xf); }
    void put(const Transform2D& t, const std::shared_ptr<Texture>& tex, const Rect2& r,
             Color tint) const {
        // A missing texture skips the piece and leaves the canvas transform as it was.
        if (!tex) return;
        // Sets an absolute transform and does not restore it. Code that reads the canvas transform
        // afterwards must first set base again.
        canvas.set_transform(t);
        canvas.texture_rect(tex, r, tint);
    }
};

// Falls back to the neutral face, which is dereferenced without a check, so a puppet must have
// one. hand_piece has the same need for "ouverte".
const Piece& head_piece(const Frame& f) {
    const Piece* head = f.p.head(f.b.face);
    return head ? *head : *f.p.head("neutre");
}

const Piece& hand_piece(const Puppet& p, std::string_view form) {
    const Piece* hand = p.hand(form);
    return hand ? *hand : *p.hand("ouverte");
}

// Paints a vertical strip in the team colour, placed as shares of the carton's rectangle so it
// fits any scale. On a carton 100 high it runs from 4 to 96. A negative team means no strip.
void tape(Canvas& canvas, const Rect2& r, int team, float alpha) {
    if (team < 0) return;
    Color c = MouseDraw::_cloth(team);
    c.a = alpha;
    canvas.rect(Rect2(r.position.x + PuppetDraw::TAPE_AT.x * r.size.x,
                      r.position.y + 0.04f * r.size.y, PuppetDraw::TAPE_AT.y * r.size.x,
                      0.92f * r.size.y),
                c);
}

void cargo(Canvas& canvas, const Puppet& p, const Rect2& r, int team, Color tint) {
    // A true result means the load has been dealt with, so neither carton nor tape is added.
    if (MouseDraw::draw_ram(canvas, r, team, tint)) return;
    if (p.carton.plain) canvas.texture_rect(p.carton.plain, r, tint);
    // Passes on just the tint's alpha, so the strip fades with the figure but is not darkened on
    // the far side.
    tape(canvas, r, team, tint.a);
}

// Uses the transform of the piece the object hangs on, not merely its joint, so the object is
// scaled, widened and turned together with it.
void draw_worn(const Frame& f, const Worn& w, Color tint) {
    const std::string_view a = w.attach;
    Transform2D t;
    if (a == "head_top" || a == "eye") {
        const Piece& head = head_piece(f);
        t = f.at(a == "eye" ? f.b.eye : f.b.head_top, f.b.head, head.xf);
    } else if (a == "grip" || a == "wrist") {
        const Piece& hand = hand_piece(f.p, f.b.arm_f.form);
        t = f.at(a == "grip" ? f.b.arm_f.grip : f.b.arm_f.wrist, f.b.arm_f.hand, hand.xf);
    } else if (a == "feet") {
        t = f.at(f.b.leg_f.ankle, f.b.leg_f.shoe, f.p.shoe.xf);
    } else {
        t = f.torso();
        // Hang offsets are in torso pixels and are therefore applied after the torso's transform.
        // An attachment without one stays at the hip pin.
        for (size_t i = 0; i < PuppetDraw::HANGS.size(); ++i)
            if (a == PuppetDraw::HANGS[i]) t = t * Transform2D::translation(f.p.hang[i]);
    }
    f.put(t, w.tex, w.rect, tint);
}

// Goes from the hand up to the shoulder, so that the forearm overlaps the wrist and the upper arm
// overlaps the elbow.
void arm_pieces(const Frame& f, const PuppetDraw::Arm& arm, Color tint) {
    const Piece& hand = hand_piece(f.p, arm.form);
    const Transform2D at_wrist = f.at(arm.wrist, arm.hand, hand.xf);
    // A glove-like object stands in for the open hand only. Fists, pointing and holding hands keep
    // their own picture.
    if (f.acc && f.acc->hand && arm.form == "ouverte")
        f.put(at_wrist, f.acc->tex, f.acc->rect, tint);
    else
        f.put(at_wrist, PuppetDraw::_piece_tex(hand, Color::white(), f.tone), hand.rect, tint);
    f.put(f.at(arm.elbow, arm.fore, f.p.fore.xf),
          PuppetDraw::_piece_tex(f.p.fore, Color::white(), f.tone), f.p.fore.rect, tint);
    f.put(f.at(arm.shoulder, arm.upper, f.p.upper.xf), *f.upper_tex, f.p.upper.rect, tint);
}

// Shoe first and thigh last, so each upper piece covers the joint below it.
void leg_pieces(const Frame& f, const PuppetDraw::Leg& leg, Color tint) {
    f.put(f.at(leg.ankle, leg.shoe, f.p.shoe.xf), f.p.shoe.plain, f.p.shoe.rect, tint);
    f.put(f.at(leg.knee, leg.shin, f.p.shin.xf), *f.shin_tex, f.p.shin.rect, tint);
    f.put(f.at(f.b.hip, leg.thigh, f.p.thigh.xf), *f.thigh_tex, f.p.thigh.rect, tint);
}

Rect2 mark_rect(Vec2 centre, float side) {
    return Rect2(centre - Vec2(0.5f * side, 0.5f * side), Vec2(side, side));
}

bool listed(std::string_view a, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), a) != names.end();
}

} // namespace

// Puppet lookups -------------------------------------------------------------------

const PuppetDraw::Piece* PuppetDraw::Puppet::head(std::string_view face) const {
    // An unknown name and a face this puppet lacks both give nullptr, and callers choose the
    // fallback.
    for (size_t i = 0; i < FACES.size(); ++i)
        if (FACES[i] == face) return heads[i] ? &*heads[i] : nullptr;
    return nullptr;
}

const PuppetDraw::Piece* PuppetDraw::Puppet::hand(std::string_view form) const {
    for (size_t i = 0; i < FORMS.size(); ++i)
        if (FORMS[i] == form) return hands[i] ? &*hands[i] : nullptr;
    return nullptr;
}

// Rig ----------------------------------------------------------------------------------

const Json& PuppetDraw::RIG() {
    State& s = state();
    if (!s.loaded) {
        // Set before reading, so a failed load leaves an empty rig in place and the file is not
        // read again on every call.
        s.loaded = true;
        s.rig = load_rig();
    }
    return s.rig;
}

// Throws away every cache built from the old rig. Puppet, piece and skeleton pointers handed out
// earlier are dangling afterwards.
void PuppetDraw::_set_rig(const Json* rig) {
    State& s = state();
    const std::vector<Vec2> quad = s.quad;
    s = State();
    s.quad = quad;
    // With no rig given, loaded stays false and the next RIG() call reads the file again.
    if (rig) {
        s.loaded = true;
        s.rig = rig->is_object() ? *rig : Json::object();
    }
}

const Json* PuppetDraw::_rig_entry(const Json& container, std::string_view path,
                                   std::span<const std::string_view> pins) {
    // A missing path comes back as the shared null value, which fails validation, so that value's
    // address is not returned.
    const Json& e = entry_at(container, path);
    return valid_entry(e, pins) ? &e : nullptr;
}

// Gate for building puppets: a positive height and a valid entry for each listed need. The puppet
// code dereferences and divides on the strength of this check.
bool PuppetDraw::rig_complete(const Json& rig) {
    float h = 0;
    if (!finite_number(KvJson::get(rig, "worker_height_px"), h) || !(h > 0.0f)) return false;
    for (const Need& need : RIG_NEEDS)
        if (!_rig_entry(rig, need.path, need.needed())) return false;
    return true;
}

// An explicit mask name wins. Otherwise a picture "bras" is matched with "bras-peau" if that file
// exists, and an empty result means the piece has no skin to recolour.
std::string PuppetDraw::skin_mask(const Json& entry) {
    const std::string given = without_png(KvJson::get_text(entry, "masque_peau"));
    if (!given.empty()) return given;
    const std::string name = tex_name(entry);
    if (name.empty()) return "";
    const std::string guess = name + "-peau";
    return Files::exists(Assets::path(Assets::WAREHOUSE, guess)) ? guess : "";
}

std::string PuppetDraw::team_mask(const Json& entry) {
    return without_png(KvJson::get_text(entry, "masque_equipe"));
}

PuppetDraw::Piece PuppetDraw::_rig_piece(const Json& entry, std::string_view pin, float h,
                                         bool cloth, float across, float along, float axis) {
    Piece p;
    p.tex = tex_name(entry);
    pin_of(entry, "size", p.size);
    if (!pin.empty()) pin_of(entry, pin, p.pin);
    // Puts the pin at the origin, so a rotation turns the piece about its joint.
    p.rect = Rect2(-p.pin, p.size);
    p.cloth = cloth;
    p.mask = skin_mask(entry);
    p.team = team_mask(entry);
    Vec2 top, bottom;
    const bool limb = pin_of(entry, "top", top) && pin_of(entry, "bottom", bottom);
    // For a limb the pins decide the direction and the axis argument is ignored.
    if (limb) axis = angle_of(bottom - top);
    p.axis = axis;
    p.xf = xf_of(axis, along / h, across / h);
    if (limb) {
        p.bone = axis;
        // Stretched by the same factor as the picture, so the next joint stays on the drawn end.
        // From (10, 5) to (10, 105) with along 0.8 and h = 400 the length is 80 / 400 = 0.2.
        p.length = along * (bottom - top).length() / h;
    }
    return p;
}

const PuppetDraw::Puppet* PuppetDraw::_puppet(Build build) {
    ensure_built();
    // A non-negative force_build overrides the caller's choice, and an index outside the two
    // builds falls back to the realistic one.
    int b = force_build >= 0 ? force_build : int(build);
    if (b < 0 || b > 1) b = REAL;
    return state().pups[size_t(b)].get();
}

const PuppetDraw::Puppet* PuppetDraw::_puppet_for(const std::string& costume, Build build) {
    const Puppet* base = _puppet(build);
    if (!base || costume.empty()) return base;
    // Keyed by the build actually obtained, which force_build may have made different from the
    // argument.
    auto& cache = state().dressed[size_t(base->build)];
    auto it = cache.find(costume);
    // A null result is stored too, so a costume without effect is parsed once and then maps to the
    // base.
    if (it == cache.end()) it = cache.emplace(costume, read_costume(costume, *base)).first;
    return it->second ? it->second.get() : base;
}

const std::array<float, 4>& PuppetDraw::carry_arms() {
    ensure_built();
    return state().carry;
}

bool PuppetDraw::whole() {
    return _pup() != nullptr;
}

Vec2 PuppetDraw::box_size() {
    const Puppet* p = _pup();
    return p ? p->box : Vec2();
}

bool PuppetDraw::has_costume(const std::string& costume) {
    if (costume.empty() || !whole()) return false;
    // Comparing pointers is enough, because _puppet_for returns the base puppet itself when the
    // costume changes nothing.
    return _puppet_for(costume, REAL) != _pup();
}

// Strings beginning with the body prefix do not count as a costume.
bool PuppetDraw::costumed(std::string_view costume) {
    const std::string_view body = MouseDraw::BODY_COSTUME;
    return !costume.empty() && costume.substr(0, body.size()) != body;
}

// Solves a two-bone arm so that the hand's grip, not its wrist, meets the target. The angles
// returned are the ones _arm3 expects.
PuppetDraw::Reach PuppetDraw::_reach(const Puppet& p, Vec2 shoulder, Vec2 target,
                                     std::string_view form) {
    const Piece& hand = hand_piece(p, form);
    // Forearm and hand are rigid together, so they act as one bone from elbow to grip. The hand is
    // first turned so that its own axis lies along the forearm.
    const Vec2 r = Vec2(p.fore.length, 0.0f) + turned(hand.grip, -hand.axis);
    const float l1 = p.upper.length;
    const float l2 = r.length();
    const Vec2 d = target - shoulder;
    const float dist = d.length();
    // Rejects a target on the shoulder, beyond full stretch, or nearer than the folded arm can
    // come. The negated comparisons also catch NaN.
    if (!(dist > 0.0f) || dist > l1 + l2 || dist < std::fabs(l1 - l2) || !(l1 > 0.0f)) return {};
    // Law of cosines for the angle at the shoulder: bones of 3 and 4 with a target 5 away give 18
    // / 30 = 0.6. The clamp absorbs rounding that would make acos return NaN.
    const float cosine =
        std::clamp((l1 * l1 + dist * dist - l2 * l2) / (2.0f * l1 * dist), -1.0f, 1.0f);
    // Adding the angle picks one of the two possible elbows: for a target straight ahead, the one
    // below the line.
    const float up = angle_of(d) + std::acos(cosine);
    const Vec2 elbow = shoulder + Vec2(std::cos(up), std::sin(up)) * l1;
    // The grip lies off the forearm's line, so the angle of the combined bone is taken out to get
    // the forearm's own direction.
    const float fore = angle_of(target - elbow) - angle_of(r);
    // Keeps the bend in the range from -PI up to but not including PI, so blending with sampled
    // angles does not take an extra turn.
    float bend = std::remainder(up - fore, 2.0f * PI);
    if (bend >= PI) bend -= 2.0f * PI;
    // Pose angles start at straight down and grow towards +x. A direction of HALF_PI becomes 0,
    // and a direction of 0 becomes HALF_PI.
    return {true, HALF_PI - up, bend};
}

// Skeleton -----------------------------------------------------------------------------

const PoseKeys& PuppetDraw::_keys_free() {
    // Built from constants and independent of the rig, so this static may outlive a _set_rig call.
    // The carry keys may not, and live in the state.
    static const PoseKeys keys = MouseDraw::_build_keys(arm_map(FREE_ARMS));
    return keys;
}

const PoseKeys& PuppetDraw::_keys_carry() {
    ensure_built();
    return state().keys_carry;
}

// The order of tests is the priority: sadness beats a blink, closed eyes beat wide ones, and wide
// eyes beat an open mouth. An eye of 1.3 with a mouth of 0.8 gives "surpris".
std::string_view PuppetDraw::_face(std::string_view pose, const PoseFrame& p, bool blink) {
    if (pose == "sad" || pose == "cry") return "triste";
    if (blink || p[PoseFrame::EYE] < 0.3f) return "dort";
    if (p[PoseFrame::EYE] > 1.2f) return "surpris";
    if (p[PoseFrame::MOUTH] > 0.5f) return "joie";
    return "neutre";
}

std::string_view PuppetDraw::_hand_form(const Puppet& p, std::string_view pose, float t,
                                        bool carrying, bool near) {
    const int index = MouseDraw::pose_index(pose);
    std::string_view form = index >= 0 && !MouseDraw::POSES[size_t(index)].hands.empty()
                                ? MouseDraw::POSES[size_t(index)].hands
                                : std::string_view("ouverte");
    // Carrying overrides whatever hand the pose asks for. The later cases with near affect one arm
    // only, leaving the far hand as the pose has it.
    if (carrying)
        form = "tient";
    else if (pose == "cheer" || pose == "flex")
        form = "poing";
    else if (pose == "point" && near)
        form = "pointe";
    else if (pose == "sit" && near && t >= MouseDraw::MUG_SHOWN.x && t <= MouseDraw::MUG_SHOWN.y)
        form = "tient";
    // A puppet without the wanted form shows the open hand, so the returned name can be looked up
    // directly.
    return p.hand(form) ? form : std::string_view("ouverte");
}

// Finds the knee from the hip, the ankle and two bone lengths. The perpendicular used below sends
// the knee towards +x, which is forward when the leg points down.
Vec2 PuppetDraw::_knee2(Vec2 hip, Vec2 ankle, float l1, float l2) {
    const Vec2 d = ankle - hip;
    const float len = d.length();
    if (!(len > 0.0f)) return hip;
    // Holds the distance just inside what the bones can span. The small margins also keep the
    // divisor below above zero when both bones are equally long.
    const float dist = std::clamp(len, std::fabs(l1 - l2) + 0.000001f, l1 + l2 - 0.000001f);
    const Vec2 u = d / len;
    // How far along the hip-ankle line the knee lies. With bones of 0.25 and a distance of 0.4 it
    // is 0.16 / 0.8 = 0.2, and the knee stands off by 0.15.
    const float along = (l1 * l1 - l2 * l2 + dist * dist) / (2.0f * dist);
    return hip + u * along + Vec2(u.y, -u.x) * std::sqrt(std::max(l1 * l1 - along * along, 0.0f));
}

void PuppetDraw::_leg3(Leg& leg, const Puppet& p, Vec2 hip, float a, float knee) {
    // A first ankle from the pose angles alone; the knee is worked out later because the ground
    // may move the ankle.
    Vec2 ankle =
        hip + MouseDraw::_dir(a) * p.thigh.length + MouseDraw::_dir(a + knee) * p.shin.length;
    // The shoe follows 70 per cent of the shin's swing. The sign flips because pose angles grow
    // the opposite way to drawing rotations.
    const float turn = p.sole - 0.7f * (a + knee);
    Vec2 sole = ankle + turned({0.0f, p.drop}, turn);
    // Below the ground means y above 0. The ankle is raised by that amount, so the foot stands on
    // the ground instead of sinking in.
    if (sole.y > 0.0f) {
        ankle.y -= sole.y;
        sole.y = 0.0f;
    }
    // Solved from the corrected ankle, so a raised foot bends the knee and the bones keep their
    // length.
    leg.knee = _knee2(hip, ankle, p.thigh.length, p.shin.length);
    leg.ankle = ankle;
    leg.sole = sole;
    leg.shoe = turn;
    // Subtracts the direction the limb has in its picture. A thigh painted straight down needs no
    // rotation when the leg hangs straight down.
    leg.thigh = angle_of(leg.knee - hip) - p.thigh.bone;
    leg.shin = angle_of(ankle - leg.knee) - p.shin.bone;
}

void PuppetDraw::_arm3(Arm& arm, const Puppet& p, Vec2 shoulder, float a, float bend,
                       std::string_view form) {
    const Piece& hand = hand_piece(p, form);
    arm.shoulder = shoulder;
    arm.elbow = shoulder + MouseDraw::_dir(a) * p.upper.length;
    arm.wrist = arm.elbow + MouseDraw::_dir(a + bend) * p.fore.length;
    const float fore = angle_of(arm.wrist - arm.elbow);
    // The hand continues the forearm's line, with the hand picture's own axis taken out.
    const float turn = fore - hand.axis;
    arm.grip = arm.wrist + turned(hand.grip, turn);
    arm.upper = angle_of(arm.elbow - shoulder) - p.upper.bone;
    arm.fore = fore - p.fore.bone;
    arm.hand = turn;
    arm.form = form;
}

const PuppetDraw::Bones* PuppetDraw::_bones(std::string_view pose, float t, BoxMode box, bool blink,
                                            const Puppet* puppet) {
    if (!puppet) puppet = _pup();
    if (!puppet) return nullptr;
    const Puppet& P = *puppet;
    int index = MouseDraw::pose_index(pose);
    if (index < 0) {
        // The name is changed along with the index, because the special cases below compare the
        // string.
        index = MouseDraw::pose_index("stand");
        pose = "stand";
    }
    // A pose with a piece of its own does not hold the carton in its arms, even when the box mode
    // asks for carrying.
    const bool carrying = box == MouseDraw::BOX_CARRY && MouseDraw::pose_piece(pose).empty();
    PoseFrame p =
        MouseDraw::_sample_in(box == MouseDraw::BOX_CARRY ? _keys_carry() : _keys_free(), index, t);
    // The carry keys were built from the realistic puppet's arms, so this puppet's own angles
    // replace them.
    if (carrying) {
        p[PoseFrame::ARM] = P.carry[0];
        p[PoseFrame::ELBOW] = P.carry[1];
        p[PoseFrame::ARM2] = P.carry[2];
        p[PoseFrame::ELBOW2] = P.carry[3];
    }
    const bool chibi_nap = pose == "nap" && P.build != REAL;
    // Progress of lying down, read from how far the hip has dropped: a drop of 0.12 gives 0.5. It
    // blends the chibi corrections in without a jump.
    const float u = chibi_nap ? std::clamp(p[PoseFrame::Y] / 0.24f, 0.0f, 1.0f) : 0.0f;
    if (chibi_nap) {
        p[PoseFrame::LEAN] *= lerp(1.0f, NAP_LEAN, u);
        p[PoseFrame::HEAD] += NAP_HEAD * u;
    }
    // Extra hip height that adapts the pose's fixed drop to this puppet's size.
    float seat = 0.0f;
    if (pose == "sit")
        seat = (-(P.box.y + P.thigh_r) - (P.hip.y - 0.04f)) *
               std::clamp(p[PoseFrame::X] / 0.48f, 0.0f, 1.0f);
    else if (pose == "nap")
        seat = (-P.thigh_r - (P.hip.y + 0.24f)) * std::clamp(p[PoseFrame::Y] / 0.24f, 0.0f, 1.0f);
    const Vec2 hip = P.hip + Vec2(p[PoseFrame::X], p[PoseFrame::Y] + seat);
    const float lean = p[PoseFrame::LEAN];
    // The chibi body leans and lies differently, so its hands are aimed again at the top of the
    // floor carton, the far one slightly behind the near one.
    if (chibi_nap) {
        const struct {
            Vec2 shoulder;
            int arm, elbow;
            float dx;
        } sides[2] = {{P.shoulder_f, PoseFrame::ARM, PoseFrame::ELBOW, 0.08f},
                      {P.shoulder_b, PoseFrame::ARM2, PoseFrame::ELBOW2, 0.03f}};
        for (const auto& side : sides) {
            const Reach r = _reach(P, hip + turned(side.shoulder, lean),
                                   {MouseDraw::BOX_X + side.dx, -P.box.y}, "ouverte");
            // Out of reach keeps the sampled angles for that arm.
            if (!r.ok) continue;
            // The lean is added because _arm3 is later given the angle minus the lean. The bend is
            // relative to the upper arm and needs no such change.
            p[side.arm] = lerp(p[side.arm], r.angle + lean, u);
            p[side.elbow] = lerp(p[side.elbow], r.bend, u);
        }
    }

    // Reuses the shared slot, so a result obtained earlier changes under its holder. The rest arm
    // is filled in the toss branch alone and is otherwise left over from an earlier call.
    Bones& b = state().bone;
    b.hip = hip;
    b.sq = p[PoseFrame::SQ];
    b.lean = lean;
    b.carry = carrying;
    _leg3(b.leg_f, P, hip, p[PoseFrame::LEG_F], p[PoseFrame::KNEE_F]);
    _leg3(b.leg_b, P, hip, p[PoseFrame::LEG2], p[PoseFrame::KNEE2]);
    b.neck = hip + turned(P.neck, lean);
    b.chest = hip + turned(P.chest, lean);
    b.face = _face(pose, p, blink);
    // Falls back before the head is dereferenced; the stored name then matches the head that is
    // drawn.
    if (!P.head(b.face)) b.face = "neutre";
    const Piece& head = *P.head(b.face);
    const float turn = lean + p[PoseFrame::HEAD];
    b.head = turn;
    b.head_top = b.neck + turned(head.top, turn);
    b.eye = b.neck + turned(head.eye, turn);
    b.mouth = b.neck + turned(head.mouth, turn);
    // The helmet's top is an offset from the head's top, so both are added before turning.
    b.top = b.neck + turned(head.top + P.top, turn);
    // Shoulders turn with the body, and taking the lean off the arm angle makes the arm turn with
    // it too.
    _arm3(b.arm_f, P, hip + turned(P.shoulder_f, lean), p[PoseFrame::ARM] - lean,
          p[PoseFrame::ELBOW], _hand_form(P, pose, t, carrying, true));
    _arm3(b.arm_b, P, hip + turned(P.shoulder_b, lean), p[PoseFrame::ARM2] - lean,
          p[PoseFrame::ELBOW2], _hand_form(P, pose, t, carrying, false));
    // A tossed carton also needs a box here, although the arms are not in the carrying position.
    b.has_box = carrying || (pose == "toss" && box == MouseDraw::BOX_CARRY);
    b.box = Rect2();
    if (carrying) {
        // The rear edge touches the chest and the lower edge sits at the near grip, matching the
        // target in solve_carry.
        b.box = Rect2(b.chest.x, b.arm_f.grip.y - P.box.y, P.box.x, P.box.y);
    } else if (b.has_box) {
        // Works out where the carton would sit if it were held, without moving the visible arm.
        // draw begins and ends the toss there.
        _arm3(b.rest, P, b.arm_f.shoulder, P.carry[0] - lean, P.carry[1], "tient");
        b.box = Rect2(b.chest.x, b.rest.grip.y - P.box.y, P.box.x, P.box.y);
    }
    return &b;
}

Vec2 PuppetDraw::hip_at(std::string_view pose, float t, Build build) {
    const Bones* b = _bones(pose, t, MouseDraw::BOX_DOWN, false, _puppet(build));
    return b ? b->hip : Vec2();
}

Json PuppetDraw::skeleton(std::string_view pose, float t, BoxMode box, bool blink,
                          const std::string& costume, Build build) {
    // Copies the solved skeleton into JSON, so the result stays valid after the next pose.
    // Positions are in figure units and angles in radians.
    const Puppet* p = _puppet_for(costume, build);
    const Bones* b = p ? _bones(pose, t, box, blink, p) : nullptr;
    if (!b) return Json::object();
    const auto v = [](Vec2 a) { return Json::array({a.x, a.y}); };
    Json out = Json::object({{"hip", v(b->hip)},
                             {"sq", b->sq},
                             {"lean", b->lean},
                             {"carry", b->carry},
                             {"neck", v(b->neck)},
                             {"chest", v(b->chest)},
                             {"face", std::string(b->face)},
                             {"head", b->head},
                             {"head_top", v(b->head_top)},
                             {"eye", v(b->eye)},
                             {"mouth", v(b->mouth)},
                             {"top", v(b->top)}});
    const struct {
        const char* suffix;
        const Leg& leg;
        const Arm& arm;
    } sides[2] = {{"_f", b->leg_f, b->arm_f}, {"_b", b->leg_b, b->arm_b}};
    for (const auto& side : sides) {
        const std::string x = side.suffix;
        out["knee" + x] = v(side.leg.knee);
        out["ankle" + x] = v(side.leg.ankle);
        out["sole" + x] = v(side.leg.sole);
        out["thigh" + x] = side.leg.thigh;
        out["shin" + x] = side.leg.shin;
        out["shoe" + x] = side.leg.shoe;
        out["shoulder" + x] = v(side.arm.shoulder);
        out["elbow" + x] = v(side.arm.elbow);
        out["wrist" + x] = v(side.arm.wrist);
        out["grip" + x] = v(side.arm.grip);
        out["upper" + x] = side.arm.upper;
        out["fore" + x] = side.arm.fore;
        out["hand" + x] = side.arm.hand;
        out["form" + x] = std::string(side.arm.form);
    }
    // The key is absent when no carton is held, so readers must test for it.
    if (b->has_box)
        out["box"] =
            Json::array({b->box.position.x, b->box.position.y, b->box.size.x, b->box.size.y});
    return out;
}

// Textures -----------------------------------------------------------------------------

Color PuppetDraw::skin_factor(int tone) {
    // Tone 1 is the skin as painted, so its factor is neutral.
    if (tone <= 1) return Color::white();
    tone = std::min(tone, 4);
    State& s = state();
    if (s.factors[size_t(tone)]) return *s.factors[size_t(tone)];
    Color out = Color::white();
    const Json* palette = child(entry_at(RIG(), "peaux"), "palette");
    // Reads one palette row of at least three finite numbers; anything else counts as missing.
    const auto row = [&](int n, float(&c)[3]) {
        const Json* r = palette ? child(*palette, std::to_string(n)) : nullptr;
        if (!r || !r->is_array() || r->size() < 3) return false;
        for (size_t i = 0; i < 3; ++i)
            if (!finite_number((*r)[i], c[i])) return false;
        return true;
    };
    float one[3], mine[3];
    if (palette && palette->is_object() && row(1, one) && row(tone, mine)) {
        float f[3];
        // Each channel is the ratio to the painted tone: 0.4 over 0.8 darkens by 0.5. A zero
        // channel in the painted tone is left unchanged to avoid dividing by it.
        for (int i = 0; i < 3; ++i) f[i] = one[i] > 0.0f ? std::max(mine[i], 0.0f) / one[i] : 1.0f;
        out = Color(f[0], f[1], f[2], 1.0f);
    }
    // The neutral result of a missing palette is stored as well, so the rig is searched once per
    // tone.
    s.factors[size_t(tone)] = out;
    return out;
}

// Picks the texture by need: recoloured skin, plain, or team cloth. The reference points into the
// piece's own cache and lives no longer than the piece.
const std::shared_ptr<Texture>& PuppetDraw::_piece_tex(const Piece& piece, Color cloth, int tone) {
    if (tone > 1 && !piece.mask.empty()) {
        // A piece without cloth ignores the team colour, so every team shares its entry for a
        // tone.
        const Color key = piece.cloth ? cloth : Color::white();
        // The tone sits above the 24 colour bits: tone 2 with white gives 0x200FFFFFF, which
        // cannot collide with another tone.
        const uint64_t k = uint64_t(std::min(tone, 4)) << 32 | rgb_key(key);
        auto it = piece.skins.find(k);
        if (it == piece.skins.end())
            it = piece.skins
                     .emplace(k, Assets::skinned(piece.tex, piece.mask, skin_factor(tone), key,
                                                 piece.team))
                     .first;
        return it->second;
    }
    if (!piece.cloth) {
        // Fills in the texture for a piece that did not pass through make_plain. The cast is
        // needed because callers hold pieces as const.
        if (!piece.plain)
            const_cast<Piece&>(piece).plain = Assets::tinted(piece.tex, Color::white());
        return piece.plain;
    }
    const uint32_t k = rgb_key(cloth);
    auto it = piece.made.find(k);
    if (it == piece.made.end())
        it = piece.made.emplace(k, Assets::tinted(piece.tex, cloth, piece.team)).first;
    return it->second;
}

const std::shared_ptr<Texture>& PuppetDraw::_mark_tex(const std::string& id) {
    // Gives the empty id something to return by reference without adding it to the cache.
    static const std::shared_ptr<Texture> none;
    if (id.empty()) return none;
    auto& marks = state().marks;
    auto it = marks.find(id);
    if (it != marks.end()) return it->second;
    std::shared_ptr<Texture> tex;
    std::string bytes;
    if (Files::read(std::string(MARK_FILE) + id + ".png", bytes) && !bytes.empty()) {
        Image image = Image::load_bytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        if (!image.is_empty()) tex = Texture::from_image(std::move(image), false, true);
    }
    // A null texture is stored when the picture cannot be read, so a bad id costs one file access.
    return marks.emplace(id, std::move(tex)).first->second;
}

const PuppetDraw::Piece* PuppetDraw::_folded_piece(const Puppet& p) {
    auto& slot = state().folded[size_t(p.build)];
    if (!slot) {
        // Marks the lookup as made before its outcome is known, so a rig without this picture is
        // not searched again.
        slot.emplace();
        if (const Json* e = _rig_entry(RIG(), "poses/bras_croises/homme", FOLD_PINS)) {
            const float axis = angle_of(pin_or_zero(*e, "neck") - pin_or_zero(*e, "hip"));
            *slot = _rig_piece(*e, "hip", p.h, true, BUILDS[size_t(p.build)].width, 1.0f, axis);
        }
    }
    // The first star opens the "looked up" level and the second the "found" level.
    return *slot ? &**slot : nullptr;
}

const PuppetDraw::Worn* PuppetDraw::worn_piece(const std::string& id) {
    if (id.empty()) return nullptr;
    auto& cache = state().worn;
    auto it = cache.find(id);
    if (it == cache.end()) {
        std::optional<Worn> made;
        const Json* objects = child(RIG(), "objets");
        const Json* e = objects ? child(*objects, id) : nullptr;
        const Json* attach = e ? child(*e, "attach") : nullptr;
        // Returns the matching view from ATTACHES, not the text it was given. The cached piece
        // keeps this view, and the string read from JSON is gone by the end of the statement.
        const auto known = [&](std::string_view a) {
            for (std::string_view x : ATTACHES)
                if (x == a) return x;
            return std::string_view();
        };
        const std::string_view where =
            attach && attach->is_string() ? known(attach->get<std::string>()) : "";
        // An unknown attachment point makes the object unusable instead of hanging it somewhere
        // arbitrary.
        if (e && !where.empty() && valid_entry(*e, ANCHOR)) {
            Worn w;
            w.tex = Assets::tinted(tex_name(*e), Color::white());
            float scale = 1.0f;
            if (!finite_number(KvJson::get(*e, "scale"), scale)) scale = 1.0f;
            Vec2 offset, size, anchor;
            pin_of(*e, "offset", offset);
            pin_of(*e, "size", size);
            pin_of(*e, "anchor", anchor);
            // Puts the anchor on the joint and shifts by an unscaled offset. An anchor of (20,
            // 10), scale 0.5 and offset (0, 4) put the corner at (-10, -1).
            w.rect = Rect2(offset - anchor * scale, size * scale);
            w.attach = where;
            const Json* hides = child(*e, "cache_cheveux");
            w.hides_hair = hides && hides->is_boolean() && hides->get<bool>();
            // Objects worn on the back go behind the body even without the layer key.
            w.behind = where == "back" || KvJson::get_text(*e, "layer") == "behind_torso";
            // Lets arm_pieces draw the object in place of the open hand.
            w.hand = where == "wrist" || KvJson::get_text(*e, "replaces") == "main";
            made = w;
        }
        it = cache.emplace(id, std::move(made)).first;
    }
    return it->second ? &*it->second : nullptr;
}

// Tells whether an item can be shown. Outfits are judged by whether they change the puppet, other
// slots by whether a worn piece loads.
bool PuppetDraw::has_piece(std::string_view id) {
    const CosmeticItem& item = KvCosmetics::by_id(id);
    if (item.empty()) return false;
    if (id == KvCosmetics::OWNED_BY_ALL) return true;
    if (item.slot == "tenue") return has_costume(std::string(id));
    return worn_piece(std::string(id)) != nullptr;
}

bool PuppetDraw::has_folded_arms() {
    const Puppet* p = _pup();
    return p && _folded_piece(*p);
}

std::shared_ptr<Texture> PuppetDraw::hat_tex(const FigureLook& look, Build build) {
    const std::string id = KvJson::get_text(look, "casque");
    // The default helmet has no lookup of its own. It and hats without a usable piece fall through
    // to the puppet's helmet.
    if (id != KvCosmetics::BASE[0])
        if (const Worn* hat = worn_piece(id)) return hat->tex;
    const Puppet* p = _puppet(build);
    return p && p->helmet ? p->helmet->plain : nullptr;
}

std::shared_ptr<Texture> PuppetDraw::piece_tex(std::string_view part, int team,
                                               const std::string& costume, Build build, int tone) {
    const Puppet* p = _puppet_for(costume, build);
    if (!p) return nullptr;
    tone = std::clamp(tone, 1, 4);
    const Color cloth = MouseDraw::_cloth(team);
    if (part == "torse") return _piece_tex(p->torso, cloth, tone);
    if (part == "bras_haut") return _piece_tex(p->upper, cloth, tone);
    if (part == "avant_bras") return _piece_tex(p->fore, Color::white(), tone);
    if (part == "main") return _piece_tex(*p->hand("ouverte"), Color::white(), tone);
    // Legs are requested with tone 1, as draw does, so skin recolouring does not apply to them.
    if (part == "cuisse") return _piece_tex(p->thigh, cloth, 1);
    if (part == "tibia") return _piece_tex(p->shin, cloth, 1);
    if (part == "chaussure") return p->shoe.plain;
    if (part == "tete") return p->head("neutre")->plain;
    if (part == "casque") return p->helmet ? p->helmet->plain : nullptr;
    return nullptr;
}

// Drawing ------------------------------------------------------------------------------

void PuppetDraw::draw_box(Canvas& canvas, Vec2 center, float s, float facing, float alpha,
                          int team) {
    const Puppet* p = _pup();
    if (!p) return;
    const Transform2D base = canvas.transform();
    // Moves the origin to the ground, half a figure height below the centre, and scales picture
    // pixels to size. A centre at y 100 with s = 80 puts the ground at 140. A negative facing
    // mirrors the carton.
    canvas.set_transform(base * Transform2D::translation(center + Vec2(0.0f, 0.5f * s)) *
                         Transform2D::scaling({facing * s / p->h, s / p->h}));
    cargo(canvas, *p,
          Rect2(MouseDraw::BOX_X * p->h, -p->carton.size.y, p->carton.size.x, p->carton.size.y),
          team, Color(1, 1, 1, alpha));
    canvas.set_transform(base);
}

void PuppetDraw::draw(Canvas& canvas, Vec2 center, float s, int team, std::string_view pose,
                      float facing, float alpha, float t, bool blink, BoxMode box,
                      const std::string& costume, Build build, const std::string& mark,
                      bool armband, const FigureLook& look) {
    const Puppet* puppet = _puppet_for(costume, build);
    if (!puppet) return;
    const Puppet& P = *puppet;
    // Points into the shared slot, so nothing in this function may solve another pose before the
    // last use of B.
    const Bones* bones = _bones(pose, t, box, blink, puppet);
    if (!bones) return;
    const Bones& B = *bones;
    int index = MouseDraw::pose_index(pose);
    if (index < 0) {
        index = MouseDraw::pose_index("stand");
        pose = "stand";
    }
    const PoseEntry& entry = MouseDraw::POSES[size_t(index)];

    const Json* hat_id = child(look, "casque");
    const Worn* hat = nullptr;
    if (hat_id && hat_id->is_string()) {
        const std::string& id = hat_id->get_ref<const std::string&>();
        if (id != KvCosmetics::BASE[0]) hat = worn_piece(id);
    }
    const Json* acc_id = child(look, "accessoire");
    const Worn* acc =
        acc_id && acc_id->is_string() ? worn_piece(acc_id->get_ref<const std::string&>()) : nullptr;
    const std::string_view set = entry.set;
    const Color cloth = MouseDraw::_cloth(team);
    int tone = 1;
    if (const Json* peau = child(look, "peau"); peau && peau->is_number()) {
        const double v = peau->get<double>();
        // Clamped as a double before the conversion, since turning a huge value into an int would
        // be undefined. A non-finite value gives the painted tone.
        tone = std::isfinite(v) ? int(std::clamp(v, 1.0, double(KvRecruits::TONES))) : 1;
    }
    // The folded picture comes from the base rig and would hide a costume, so it is limited to
    // figures without one.
    const Piece* folded_torso =
        costume.empty() && entry.piece == "bras_croises" ? _folded_piece(P) : nullptr;
    const bool folded = folded_torso != nullptr;

    const Transform2D base = canvas.transform();
    // Squash widens and flattens together: 0.1 gives 1.1 times the width and 0.9 times the height.
    // The origin is on the ground, so the feet do not move.
    const Transform2D m = Transform2D::translation(center + Vec2(0.0f, 0.5f * s)) *
                          Transform2D::scaling({facing * s * (1.0f + B.sq), s * (1.0f - B.sq)});
    Frame f{canvas,
            base,
            m,
            P,
            B,
            s,
            facing,
            alpha,
            team,
            tone,
            cloth,
            acc,
            folded,
            &_piece_tex(P.upper, cloth, tone),
            &_piece_tex(P.thigh, cloth, 1),
            &_piece_tex(P.shin, cloth, 1)};
    const Color near(1.0f, 1.0f, 1.0f, alpha);
    // Darkens the far limbs so they read as lying behind the body, while alpha stays that of the
    // figure.
    const Color far(MouseDraw::FAR_TINT, MouseDraw::FAR_TINT, MouseDraw::FAR_TINT, alpha);
    const bool tossing = pose == "toss" && box != MouseDraw::BOX_NONE;
    const bool seated = MouseDraw::is_seat(pose);

    const std::shared_ptr<Texture>& mark_tex = _mark_tex(mark);
    // A mark whose picture did not load is dropped entirely: place stays empty and boss is not
    // followed later.
    const BossMark* boss = mark_tex ? KvAdventure::mark(mark) : nullptr;
    const std::string_view place = boss ? boss->at : std::string_view();

    // 1-2: the floor carton under a seat, the cartons set behind the figure.
    if (box == MouseDraw::BOX_DOWN && seated) {
        canvas.set_transform(base);
        MouseDraw::_down_boxes(canvas, center, s, facing, alpha, team);
    }
    // draw_box reads the canvas transform as its starting point, so it has to be the caller's
    // here.
    canvas.set_transform(base);
    if (set == "foot") {
        draw_box(canvas, center, s, facing, alpha, team);
    } else if (set == "pile") {
        // Taken from the base puppet because draw_box draws that puppet's carton, whatever costume
        // this figure wears.
        const Vec2 box_size = _pup()->box;
        // Cancels the usual forward offset and leaves the carton's rear edge 0.86 of its width
        // behind the centre, so it shows mostly behind the figure.
        const float bx = (MouseDraw::BOX_X + 0.86f * box_size.x) * s * facing;
        draw_box(canvas, center - Vec2(bx, 0.0f), s, facing, alpha, team);
        // The upper carton sits one box height higher and slightly further back. Team -1 leaves
        // off the tape.
        draw_box(canvas, center - Vec2(bx + 0.06f * s * facing, box_size.y * s), s, facing, alpha,
                 -1);
    }
    // 3-5: the back mark, an object behind the body, a carton on the far shoulder.
    if (place == "back") f.put(f.torso(), mark_tex, mark_rect(P.back, MARK_BACK_PX), near);
    if (acc && acc->behind) draw_worn(f, *acc, near);
    if (set == "shoulder") {
        // Figure units are divided by the rig height because the carton's rectangle is in picture
        // pixels.
        canvas.set_transform(base * m * Transform2D::scaling({1.0f / P.h, 1.0f / P.h}));
        // Sets the carton mostly behind and above the shoulder, with a small overlap so that it
        // appears to rest there.
        const Vec2 corner(B.arm_b.shoulder.x - 0.8f * P.box.x,
                          B.arm_b.shoulder.y - 0.95f * P.box.y);
        cargo(canvas, P, Rect2(corner * P.h, P.carton.size), team, far);
    }
    // 6-8: the far arm, the legs, a floor carton in front of the legs.
    if (!folded) arm_pieces(f, B.arm_b, far);
    leg_pieces(f, B.leg_b, far);
    leg_pieces(f, B.leg_f, near);
    // A toss draws its own carton further down, so the floor one is left out to avoid showing it
    // twice.
    if (box == MouseDraw::BOX_DOWN && !tossing && !seated) {
        canvas.set_transform(base);
        MouseDraw::_down_boxes(canvas, center, s, facing, alpha, team);
    }
    // 9-11: the torso, a torso mark, objects hung on the torso.
    if (folded)
        f.put(f.at(B.hip, B.lean, folded_torso->xf), _piece_tex(*folded_torso, cloth, tone),
              folded_torso->rect, near);
    else
        f.put(f.torso(), _piece_tex(P.torso, cloth, tone), P.torso.rect, near);
    // Sized from the longer side of the torso picture and centred on it, so it fits pictures of
    // different sizes.
    if (place == "torso") {
        const Rect2& r = P.torso.rect;
        f.put(f.torso(), mark_tex,
              mark_rect(r.position + r.size * 0.5f,
                        MARK_TORSO_K * std::max(P.torso.size.x, P.torso.size.y)),
              near);
    }
    // Drawn before the head, which therefore overlaps collars and necklaces.
    if (acc && !acc->behind && listed(acc->attach, {"belt", "chest", "feet", "neck", "hip"}))
        draw_worn(f, *acc, near);
    // 12-14: the head, the hat or helmet and a head mark, objects on the head.
    const Piece& head = head_piece(f);
    const Transform2D head_frame = f.at(B.neck, B.head, head.xf);
    f.put(head_frame, head.plain, head.rect, near);
    // place is filled only when boss is set, so the second test does not follow a null pointer.
    const bool helmet_mark = place == "head_top" && boss->helmet;
    bool head_mark = place == "head_top";
    if (hat) {
        // A worn hat beats a mark that stands in for the helmet, while an ordinary head mark is
        // still drawn on top of the hat.
        if (helmet_mark) head_mark = false;
        draw_worn(f, *hat, near);
    } else if (P.helmet && !helmet_mark) {
        // The helmet's plain texture is coloured through the tint, so no texture per team is
        // needed. The alpha is set afterwards because the cloth colour does not carry the
        // figure's.
        Color tint = cloth.lightened(HELMET_LIGHT);
        tint.a = alpha;
        f.put(f.at(B.head_top, B.head, P.helmet->xf), P.helmet->plain, P.helmet->rect, tint);
    }
    if (head_mark) {
        // Uses the head's transform at the top of the head, so the mark's pixel sizes follow the
        // head scale of the build.
        const Transform2D at_top = f.at(B.head_top, B.head, head.xf);
        f.put(at_top, mark_tex,
              helmet_mark ? mark_rect(MARK_HELMET_AT, MARK_HELMET_PX)
                          : mark_rect(MARK_HEAD_AT, MARK_HEAD_PX),
              near);
    }
    if (acc && !acc->behind && listed(acc->attach, {"eye", "head_top"})) draw_worn(f, *acc, near);
    // 15: tears.
    if (entry.prop == "tears") {
        canvas.set_transform(base);
        MouseDraw::PropAnchors at;
        // The prop code gets points in the caller's coordinates, hence the pass through m. The gap
        // below the eye grows with the head.
        at.eye = m.xform(B.eye + Vec2(0.0f, TEAR_BELOW * BUILDS[size_t(P.build)].head));
        MouseDraw::_prop(canvas, at, s, "tears", 2.0f * PI * t, alpha, true);
    }
    // 16-19: the carried carton, the near arm, a held object, the armband.
    if (B.carry) {
        canvas.set_transform(base * m * Transform2D::translation(B.box.position) *
                             Transform2D::scaling({1.0f / P.h, 1.0f / P.h}));
        cargo(canvas, P, Rect2(Vec2(), P.carton.size), team, near);
    }
    if (!folded) {
        arm_pieces(f, B.arm_f, near);
        // Follows the hand, so the object covers the palm. With folded arms it is skipped along
        // with the hands.
        if (acc && !acc->behind && acc->attach == "grip") draw_worn(f, *acc, near);
    }
    // Shows the team on a costumed figure when the team-coloured helmet is absent or hidden by a
    // hat.
    if (armband && costumed(costume) && (!P.helmet || hat)) {
        const Vec2 u = B.arm_f.elbow - B.arm_f.shoulder;
        const float len = u.length();
        // A zero-length upper arm has no direction, and dividing by it would fill the corners with
        // NaN.
        if (len > 0.0f) {
            const Vec2 c = B.arm_f.shoulder + u * 0.5f;
            // Half-extents as shares of the upper arm's length, so the band keeps its proportions
            // on any puppet.
            const Vec2 along = u / len * (0.5f * ARMBAND_H * len);
            const Vec2 across = Vec2(-u.y, u.x) / len * (0.5f * ARMBAND_W * len);
            std::vector<Vec2>& q = state().quad;
            // The corners go round the band in order; swapping two neighbours would make the
            // outline cross itself.
            q[0] = c - across - along;
            q[1] = c + across - along;
            q[2] = c + across + along;
            q[3] = c - across + along;
            Color band = cloth;
            band.a = alpha;
            canvas.set_transform(base * m);
            canvas.polygon(q, band);
        }
    }
    // 20: the tossed carton.
    if (tossing) {
        // Centre of a carton whose lower edge lies midway between the two grips.
        const Vec2 hands = (B.arm_f.grip + B.arm_b.grip) * 0.5f - Vec2(0.0f, 0.5f * P.box.y);
        Vec2 rest(MouseDraw::BOX_X + 0.5f * P.box.x, -0.5f * P.box.y);
        // A carried carton returns to the arms, any other to its place on the ground.
        if (box == MouseDraw::BOX_CARRY && B.has_box) rest = B.box.position + B.box.size * 0.5f;
        const float tt = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
        Vec2 at = hands;
        float spin = 0.0f;
        // Timeline of the toss: lifted until 0.12, held until 0.22, in the air until 0.75, held
        // until 0.88, then put back. The gaps between branches keep the carton at the hands.
        if (tt < 0.12f) {
            at = rest + (hands - rest) * smoothstep(0.0f, 0.12f, tt);
        } else if (tt > 0.22f && tt < 0.75f) {
            const float v = (tt - 0.22f) / 0.53f;
            // A parabola that is zero at both ends and reaches TOSS_HEIGHT at v = 0.5, that is t =
            // 0.485, so the carton leaves and meets the hands without a jump.
            at = hands - Vec2(0.0f, 4.0f * MouseDraw::TOSS_HEIGHT * v * (1.0f - v));
            // One full turn over the flight, so the carton lands upright. Facing sets the
            // direction of the spin.
            spin = 2.0f * PI * v * facing;
        } else if (tt > 0.88f) {
            at = hands + (rest - hands) * smoothstep(0.88f, 1.0f, tt);
        }
        // Only the centre passes through m. The carton gets its own scale without the squash,
        // which would otherwise skew it while it spins.
        canvas.set_transform(base * Transform2D::translation(m.xform(at)) *
                             Transform2D::rotation(spin) *
                             Transform2D::scaling({facing * s / P.h, s / P.h}));
        // Centred on the origin, so the spin is about the middle of the carton.
        cargo(canvas, P, Rect2(P.carton.size * -0.5f, P.carton.size), team, near);
    }
    // 21: the pose's other prop.
    if (!entry.prop.empty() && entry.prop != "tears") {
        canvas.set_transform(base);
        MouseDraw::PropAnchors at;
        // Converts the prop artwork's own units, PX to a figure height, into figure units before m
        // is applied.
        const float art = 1.0f / MouseDraw::PX;
        at.over = m.xform(B.top);
        at.hand = m * Transform2D::translation(B.arm_f.grip) * Transform2D::scaling({art, art});
        // Turned with the head, so the prop follows a sleeper who lies down.
        at.zzz = m * Transform2D::translation(B.top) * Transform2D::rotation(B.head) *
                 Transform2D::scaling({art, art});
        MouseDraw::_prop(canvas, at, s, entry.prop, 2.0f * PI * t, alpha, true);
    }
    // Hands the canvas back with the caller's transform, since the steps above leave their own
    // set.
    canvas.set_transform(base);
}
