// GhostPieces, first half: rigs, faces, guests, adversaries, sheet bakes and the warm-up
// queue. The drawing of a posed figure and its eyes is in ghost_pieces_draw.cpp.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <unordered_map>

#include "core/adventure.h"
#include "core/log.h"
#include "platform/device/files.h"
#include "platform/draw/canvas.h"
#include "platform/scene/scene_tree.h"
#include "rendering/assets.h"
#include "rendering/ghost_pieces.h"
#include "ui/ui.h"

namespace {

// Reads a JSON rig, turns looks into rigs, and bakes the sheets in team colours and skin patterns.
// A look resolves to a skin, a face and a family; these pick a GhostRig, and sheet_tex bakes or
// finds the texture for one of its sheets. warm queues bakes ahead of need and pump works them off
// frame by frame within a time budget. Rigs, textures, queue and clock live in one State object
// shared by all calls. Loading happens on first use, and reset drops what was loaded, which ends
// the life of the rig references handed out before it.
constexpr const char* RIG_FILE = "res://assets/warehouse/pieces.json";

// A bake waiting its turn. The rig is borrowed from State, where it sits behind a unique_ptr and
// keeps its address, and reset empties rigs and queue together. The key views a lasting table
// text, while the skin is copied because the caller's view may not last.
struct Job {
    const GhostRig* rig;
    std::string_view key;
    int team;
    std::string skin;
};

// Shared by the whole program without a lock, so its users must not run at the same time on
// several threads.
struct State {
    // Kept apart from the rig itself so that a missing or unusable file is not read again at each
    // call.
    bool rig_read = false;
    Json figure_rig = Json::object();
    // family -> face -> rig; the ghost family keeps one rig whatever the face.
    std::map<std::string, std::map<std::string, std::unique_ptr<GhostRig>, std::less<>>,
             std::less<>>
        rigs;
    // Null is a possible result for both, so carton_read, not the pointers, tells whether they
    // have been looked up.
    std::shared_ptr<Texture> carton, puppet_carton;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> own_eyes;
    bool carton_read = false;
    // Keyed by picture name, team and skin, as sheet_key builds it.
    std::unordered_map<std::string, std::shared_ptr<Texture>> sheets;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> adversaries;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> heads;
    std::deque<Job> queue;
    // Borrowed, not owned. reset disconnects from it but leaves it attached, so a later warm can
    // connect again.
    SceneTree* tree = nullptr;
    // Zero means that pump is not connected to the frame signal.
    Connection pump_id = 0;
    std::function<uint64_t()> clock;
    // Views of picture names inside the rigs, hence emptied along with them in reset.
    std::vector<std::string_view> drawn;
};

// Built on the first call, so it doesn't depend on the order in which static objects are
// initialised.
State& state() {
    static State s;
    return s;
}

// Counts from its own first call, so only differences between two readings mean something.
uint64_t steady_usec() {
    static const auto start = std::chrono::steady_clock::now();
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count());
}

// An injected clock wins over the tree's, and the tree's over the steady one. The sources have
// different starting points, so readings from two of them can't be compared.
uint64_t now_usec() {
    State& s = state();
    if (s.clock) return s.clock();
    if (s.tree) return s.tree->clock().ticks_usec();
    return steady_usec();
}

bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Drops a trailing ".png", as pictures are looked up by bare name: "hat.png" becomes "hat", and
// "hat" stays as it is.
std::string picture_name(const Json& entry, const char* key) {
    std::string name = KvJson::get_text(entry, key);
    if (ends_with(name, ".png")) name.resize(name.size() - 4);
    return name;
}

// A point of the rig: an array of at least two finite numbers; anything else is absent.
bool read_point(const Json& entry, const char* key, Vec2& out) {
    // out is written only when both numbers pass. On false the caller's default survives, which
    // read_entry relies on for the points it doesn't test.
    if (!entry.is_object()) return false;
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_array() || it->size() < 2) return false;
    const Json& a = (*it)[0];
    const Json& b = (*it)[1];
    if (!a.is_number() || !b.is_number()) return false;
    const double x = a.get<double>(), y = b.get<double>();
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    out = Vec2(float(x), float(y));
    return true;
}

// pin is the name of the key holding the anchor point, or null for pieces that have none. Anything
// but an object gives an entry with present false, and the rest of its fields at their defaults.
GhostEntry read_entry(const Json& entry, const char* pin) {
    GhostEntry e;
    e.present = entry.is_object();
    if (!e.present) return e;
    e.json = entry;
    e.image = picture_name(entry, "image");
    // Both sides must be positive. Without a picture name and such a size no texture is fetched,
    // so the entry can be present and still have nothing to draw.
    const bool sized = read_point(entry, "size", e.size) && e.size.x > 0 && e.size.y > 0;
    if (!e.image.empty() && sized) e.tex = Assets::tinted(e.image, Color::white());
    read_point(entry, "hem", e.hem);
    e.has_eye = read_point(entry, "eye", e.eye);
    // Without a point of its own, the head's top is the middle of the picture's upper edge: (100,
    // 0) on a sheet 200 wide.
    if (!read_point(entry, "head_top", e.head_top)) e.head_top = Vec2(e.size.x * 0.5f, 0.0f);
    e.has_main_haute = read_point(entry, "main_haute", e.main_haute);
    // The low hand defaults to 90% of the width and 70% of the height, so a carried carton has a
    // place on any sized sheet.
    if (!read_point(entry, "main_basse", e.main_basse))
        e.main_basse = Vec2(0.9f * e.size.x, 0.7f * e.size.y);
    e.has_botte_arriere = read_point(entry, "botte_arriere", e.botte_arriere);
    e.has_botte_avant = read_point(entry, "botte_avant", e.botte_avant);
    e.sans_bottes = KvJson::get_bool(entry, "sans_bottes", false);
    e.fond = picture_name(entry, "fond");
    e.trait = picture_name(entry, "trait");
    e.masque = picture_name(entry, "masque_equipe");
    if (pin) e.has_pin = read_point(entry, pin, e.pin);
    return e;
}

// Gives a shared null value when obj isn't an object or lacks the key, so lookups can be chained
// without tests in between. A found value is returned by reference into obj, which must therefore
// outlive the result.
const Json& member(const Json& obj, std::string_view key) {
    static const Json none;
    if (!obj.is_object()) return none;
    auto it = obj.find(key);
    return it == obj.end() ? none : *it;
}

// The "fantome" object or its nested "mini" one; null when it lacks "drap" or "yeux".
const Json* ghost_object(const Json& figure) {
    // The nested object is preferred as soon as it has a "drap". The final test then applies to
    // the one chosen: a nested object with "drap" but no "yeux" gives null, with no return to the
    // outer one.
    const Json* f = &member(figure, "fantome");
    const Json& nested = member(*f, "mini");
    if (member(nested, "drap").is_object()) f = &nested;
    if (!member(*f, "drap").is_object() || !member(*f, "yeux").is_object()) return nullptr;
    return f;
}

// The mini body of a face ("drap", "drap-gonfle", "drap-ecrase"), or an empty object.
Json mini_body(const Json& figure, const std::string& face) {
    // Renames a face's states to the part names make_rig expects. The rig may hold them nested, as
    // mini[face]["debout"], or flat, as mini["face-debout"].
    Json body = Json::object();
    if (face.empty()) return body;
    const Json& mini = member(figure, "mini");
    const Json& nested = member(mini, face);
    static constexpr std::array<std::pair<const char*, const char*>, 3> parts{
        {{"debout", "drap"}, {"chute", "drap-gonfle"}, {"ecrase", "drap-ecrase"}}};
    for (const auto& [state_name, key] : parts) {
        // The layout is chosen once per face: if mini[face] is an object, flat keys for that face
        // are not looked at, even for a state the object lacks.
        const Json& entry =
            nested.is_object() ? member(nested, state_name) : member(mini, face + "-" + state_name);
        if (entry.is_object()) body[key] = entry;
    }
    // A body needs a resting sheet that loads. Without it the variants found above are thrown away
    // too, and the empty object sends _rig on to its next choice.
    const Json& drap = member(body, "drap");
    if (!drap.is_object()) return Json::object();
    GhostEntry rest = read_entry(drap, nullptr);
    if (!rest.loads()) return Json::object();
    return body;
}

// Missing parts become entries with present false, so a rig always has all its members. The anchor
// key depends on the piece: "ankle" for boots, "wrist" for hands, "anchor" for eyes.
std::unique_ptr<GhostRig> make_rig(const Json& parts) {
    auto rig = std::make_unique<GhostRig>();
    rig->json = parts;
    rig->drap = read_entry(member(parts, "drap"), nullptr);
    rig->gonfle = read_entry(member(parts, "drap-gonfle"), nullptr);
    rig->ecrase = read_entry(member(parts, "drap-ecrase"), nullptr);
    rig->botte_arriere = read_entry(member(parts, "botte-arriere"), "ankle");
    rig->botte_avant = read_entry(member(parts, "botte-avant"), "ankle");
    rig->main_haute = read_entry(member(parts, "main-haute"), "wrist");
    rig->main_basse = read_entry(member(parts, "main-basse"), "wrist");
    const Json& yeux = member(parts, "yeux");
    // True for any object, even one with no usable picture in it. Lookups through eyes() can then
    // still give null.
    rig->has_yeux = yeux.is_object();
    if (rig->has_yeux)
        for (auto it = yeux.begin(); it != yeux.end(); ++it)
            if (it->is_object()) rig->yeux.emplace_back(it.key(), read_entry(*it, "anchor"));
    return rig;
}

// A text of the look, viewed in place; "" when absent or not a text.
std::string_view look_text(const FigureLook& look, const char* key) {
    // The view points into the look, so it must not be kept after the look is changed or
    // destroyed.
    if (!look.is_object()) return {};
    auto it = look.find(key);
    if (it == look.end() || !it->is_string()) return {};
    return it->get_ref<const std::string&>();
}

float clampf(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}

// Unlike %, stays in 0..n-1 for a negative a: -3 with n = 8 gives 5. n must be positive.
int floor_mod(int a, int n) {
    const int m = a % n;
    return m < 0 ? m + n : m;
}

} // namespace

// GhostRig ------------------------------------------------------------------------------

const GhostEntry* GhostRig::sheet(std::string_view key) const {
    // Unknown keys give null, which the bake functions below test before going on.
    if (key == "drap") return &drap;
    if (key == "drap-gonfle") return &gonfle;
    if (key == "drap-ecrase") return &ecrase;
    return nullptr;
}

const GhostEntry* GhostRig::eyes(std::string_view key) const {
    for (const auto& [k, e] : yeux)
        if (k == key) return &e;
    return nullptr;
}

// The figure rig --------------------------------------------------------------------------

const Json& GhostPieces::_figure_rig() {
    State& s = state();
    if (!s.rig_read) {
        // Set before reading, so a failure is logged once and the empty rig is kept from then on.
        s.rig_read = true;
        bool ok = false;
        Json doc = Files::read_json(RIG_FILE, &ok);
        const Json& m = member(doc, "marionnette");
        if (m.is_object()) {
            s.figure_rig = m;
        } else {
            KvLog::error(std::string("GhostPieces: no figure rig in ") + RIG_FILE);
        }
    }
    return s.figure_rig;
}

// The reset comes first because cached rigs and bakes come from the old rig. Marking the rig as
// read then keeps _figure_rig from replacing the given one with the file's. Anything but an object
// counts as an empty rig.
void GhostPieces::set_figure_rig(const Json& rig) {
    reset();
    State& s = state();
    s.rig_read = true;
    s.figure_rig = rig.is_object() ? rig : Json::object();
}

void GhostPieces::reset() {
    State& s = state();
    // Disconnected while pump_id is still known; clearing it first would leave pump connected with
    // no means to remove it.
    if (s.tree && s.pump_id) s.tree->process_frame.disconnect(s.pump_id);
    s.pump_id = 0;
    s.rig_read = false;
    s.figure_rig = Json::object();
    // References and pointers to rigs obtained earlier end here, including those in the queue,
    // which is emptied further down in the same call.
    s.rigs.clear();
    s.sheets.clear();
    s.adversaries.clear();
    s.heads.clear();
    s.carton = nullptr;
    s.puppet_carton = nullptr;
    s.own_eyes.clear();
    s.carton_read = false;
    s.queue.clear();
    // An injected clock is dropped as well, so it has to be set again after a reset.
    s.clock = nullptr;
    s.drawn.clear();
    gesture_fx = GestureFx{};
    reset_tiles();
}

// The drawing code divides by this value, so a missing, zero, negative or non-finite one is
// replaced by ART_UNIT.
float GhostPieces::art_unit() {
    const Json& h = member(_figure_rig(), "worker_height_px");
    if (h.is_number()) {
        const double v = h.get<double>();
        if (std::isfinite(v) && v > 0.0) return float(v);
    }
    return ART_UNIT;
}

const GhostRig& GhostPieces::rig(const std::string& family, const std::string& face) {
    return _rig(family, face);
}

// Builds a rig on first demand and keeps it, including an empty one, so that a family without
// pictures isn't searched again. The returned reference stays valid until reset.
const GhostRig& GhostPieces::_rig(std::string_view family, std::string_view face) {
    State& s = state();
    // This family looks the same for every face, so the face is cleared to keep one cached rig
    // instead of one per face.
    if (family == "fantome") face = {};
    auto fam = s.rigs.find(family);
    if (fam == s.rigs.end())
        fam = s.rigs.emplace(std::string(family), decltype(fam->second){}).first;
    if (auto it = fam->second.find(face); it != fam->second.end()) return *it->second;
    const Json& figure = _figure_rig();
    const Json* ghost = ghost_object(figure);
    Json parts = Json::object();
    if (family == "fantome") {
        if (ghost) parts = *ghost;
    } else if (ghost) {
        // The face's own body comes first, then one named after the family. If neither has a
        // resting sheet that loads, the rig stays empty and _resolve falls back.
        Json body = mini_body(figure, std::string(face));
        if (body.empty()) body = mini_body(figure, std::string(family));
        if (!body.empty()) {
            // These bodies borrow boots and hands from the ghost. Eyes are not copied, so such a
            // rig has has_yeux false and the draw code paints no eyes over its sheet.
            for (const char* piece : {"botte-arriere", "botte-avant", "main-haute", "main-basse"})
                if (member(*ghost, piece).is_object()) body[piece] = (*ghost)[piece];
            parts = std::move(body);
        }
    }
    auto made = make_rig(parts);
    // Taken before the move: the unique_ptr changes hands, but the rig it points to stays where it
    // is.
    const GhostRig& out = *made;
    fam->second.emplace(std::string(face), std::move(made));
    return out;
}

const GhostRig& GhostPieces::_resolve(const FigureLook& look, std::string_view& skin) {
    // The skin is the look's own if valid, else the one that goes with its costume, else START. It
    // is returned as a view, possibly into the look, so the look must outlive it.
    skin = look_text(look, "skin");
    if (!KvSkins::is_valid(skin)) {
        const std::string_view costume = look_text(look, "costume");
        skin = KvSkins::START;
        if (!costume.empty()) {
            const SkinRecord& own = KvSkins::by_id(KvAdventure::skin_of(costume));
            if (!own.empty()) skin = own.id();
        }
    }
    const SkinRecord& record = KvSkins::by_id(skin);
    std::string_view face = look_text(look, "visage");
    // The look's face goes before the one of the skin's record.
    if (face.empty()) face = record.visage();
    std::string_view family = "fantome";
    if (!record.empty() && !record.famille().empty()) family = record.famille();
    if (family != "fantome") {
        const GhostRig& own = _rig(family, face);
        // A family rig with nothing in it is passed over for the ghost, so a look whose pictures
        // are missing can still be drawn.
        if (!own.empty()) return own;
    }
    return _rig("fantome", face);
}

const GhostRig& GhostPieces::rig_of(const FigureLook& look) {
    std::string_view skin;
    return _resolve(look, skin);
}

std::string GhostPieces::skin_of(const FigureLook& look) {
    std::string_view skin;
    _resolve(look, skin);
    // Copied, since the view may point into the look.
    return std::string(skin);
}

// Uses the same order as _resolve: the look's own face, then the one of the skin it resolves to.
std::string GhostPieces::face_of(const FigureLook& look) {
    const std::string_view visage = look_text(look, "visage");
    if (!visage.empty()) return std::string(visage);
    return KvSkins::by_id(skin_of(look)).visage();
}

std::string GhostPieces::family_of(const FigureLook& look) {
    const SkinRecord& skin = KvSkins::by_id(skin_of(look));
    std::string family = skin.empty() || skin.famille().empty() ? "fantome" : skin.famille();
    // Repeats the fallback of _resolve, so that the name given back is that of the family really
    // drawn.
    if (family != "fantome" && _rig(family, face_of(look)).empty()) family = "fantome";
    return family;
}

const std::shared_ptr<Texture>& GhostPieces::_carton_tex() {
    State& s = state();
    // Both pictures are looked up once, but the choice between them is made at each call, so a
    // change of style shows at once.
    if (!s.carton_read) {
        s.carton_read = true;
        s.carton = Assets::tinted("carton-seul", Color::white());
        // The puppet's plain carton, the rig's "carton" entry.
        const GhostEntry plain = read_entry(member(_figure_rig(), "carton"), nullptr);
        if (plain.loads()) s.puppet_carton = plain.tex;
    }
    if (s.puppet_carton && MouseDraw::style3d()) return s.puppet_carton;
    return s.carton;
}

// Cached under the name as given, suffix included. A picture that gives no texture is kept as null
// and not asked for again.
const std::shared_ptr<Texture>& GhostPieces::_own_eyes(const std::string& name) {
    State& s = state();
    auto it = s.own_eyes.find(name);
    if (it == s.own_eyes.end()) {
        std::string bare = name;
        if (ends_with(bare, ".png")) bare.resize(bare.size() - 4);
        it = s.own_eyes.emplace(name, Assets::tinted(bare, Color::white())).first;
    }
    return it->second;
}

bool GhostPieces::whole() {
    const GhostRig& r = rig();
    return !r.empty() && r.drap.loads();
}

// True when the face has a resting sheet that loads. The two variants aren't required here, unlike
// in has_face_set.
bool GhostPieces::has_face(const std::string& face) {
    return !face.empty() && !mini_body(_figure_rig(), face).empty();
}

// Asks for all three states in the flat layout, each naming a picture and a team mask. The names
// are checked, not the pictures themselves, so nothing is loaded.
bool GhostPieces::has_face_set(const std::string& face) {
    const Json& mini = member(_figure_rig(), "mini");
    if (face.empty() || !mini.is_object()) return false;
    for (const char* state_name : {"-debout", "-chute", "-ecrase"}) {
        const Json& entry = member(mini, face + state_name);
        if (!entry.is_object() || KvJson::get_text(entry, "image").empty() ||
            KvJson::get_text(entry, "masque_equipe").empty())
            return false;
    }
    return true;
}

namespace {
// A guest without a face of its own gets one made from the family name and its id, joined by a
// hyphen.
std::string guest_face(const SkinRecord& skin) {
    return skin.visage().empty() ? std::string(KvSkins::GUEST) + "-" + skin.id() : skin.visage();
}
} // namespace

std::vector<std::string> GhostPieces::guests_ready() {
    std::vector<std::string> out;
    for (const SkinRecord& skin : KvSkins::all())
        if (skin.famille() == KvSkins::GUEST && has_face_set(guest_face(skin)))
            out.push_back(skin.id());
    return out;
}

std::vector<SkinRecord> GhostPieces::shown_skins() {
    std::vector<SkinRecord> out;
    // Skins of other families are kept as they are; a guest is listed just when its set of
    // pictures is complete.
    for (const SkinRecord& skin : KvSkins::all())
        if (skin.famille() != KvSkins::GUEST || has_face_set(guest_face(skin))) out.push_back(skin);
    return out;
}

std::string GhostPieces::face_of_recruit(const std::string& recruit) {
    const Json& mini = member(_figure_rig(), "mini");
    if (recruit.empty() || !mini.is_object()) return "";
    for (auto it = mini.begin(); it != mini.end(); ++it) {
        const std::string& key = it.key();
        if (!ends_with(key, "-debout") || !it->is_object()) continue;
        if (KvJson::get_text(*it, "recrue") != recruit) continue;
        // Cuts the 7 characters of "-debout": "abc-debout" gives "abc".
        const std::string face = key.substr(0, key.size() - 7);
        // The first entry naming the recruit decides. If its face has no sheet that loads, the
        // answer is empty and later entries aren't tried.
        return has_face(face) ? face : "";
    }
    return "";
}

// Adversaries -----------------------------------------------------------------------------

std::shared_ptr<Texture> GhostPieces::adv_tex(const std::string& id) {
    State& s = state();
    // A null stored earlier is returned as well, so an unknown id costs one search.
    if (auto it = s.adversaries.find(id); it != s.adversaries.end()) return it->second;
    GhostEntry e = read_entry(member(member(_figure_rig(), "mini"), "adv-" + id), nullptr);
    std::shared_ptr<Texture> tex;
    // Asks for a picture name alone, not for a valid size: draw_adv takes its measures from the
    // texture.
    if (e.present && !e.image.empty()) tex = Assets::tinted(e.image, Color::white());
    s.adversaries.emplace(id, tex);
    return tex;
}

std::shared_ptr<Texture> GhostPieces::adv_head(const std::string& id) {
    State& s = state();
    if (auto it = s.heads.find(id); it != s.heads.end()) return it->second;
    std::shared_ptr<Texture> tex = adv_tex(id);
    std::shared_ptr<Texture> head;
    if (tex) {
        const float w = float(tex->width());
        // A square as wide as the picture, from its top, cut to the height when that is smaller:
        // 200 by 300 gives 200 by 200, and 200 by 120 stays whole.
        head = Texture::region(tex, Rect2(0, 0, w, std::min(w, float(tex->height()))));
    }
    s.heads.emplace(id, head);
    return head;
}

// feet is the bottom middle of the picture, and the width follows from the height by the picture's
// proportions. Returns false, with nothing painted, when there is no texture.
bool GhostPieces::draw_adv(Canvas& canvas, Vec2 feet, float height, const std::string& id,
                           float facing, float alpha) {
    std::shared_ptr<Texture> tex = adv_tex(id);
    // The height is a divisor in the next line, so an empty texture is refused.
    if (!tex || tex->height() <= 0) return false;
    const float k = height / float(tex->height());
    if (std::find(FLOATING.begin(), FLOATING.end(), id) != FLOATING.end()) {
        const double m = double(now_usec()) / 1000.0;
        // Raises the figure by 4% to 10% of its height, swinging around 7%: at height 100 it
        // floats 4 to 10 above its feet. With time in milliseconds and a rate of 0.004, one swing
        // takes about 1.57 seconds.
        feet.y -= height * float(0.07 + 0.03 * std::sin(0.004 * m));
    }
    const Transform2D base = canvas.transform();
    canvas.set_transform(base * Transform2D({facing * k, 0}, {0, k}, feet));
    const float w = float(tex->width()), h = float(tex->height());
    canvas.texture_rect(tex, Rect2(-0.5f * w, -h, w, h), Color(1, 1, 1, alpha));
    canvas.set_transform(base);
    return true;
}

// Colours ---------------------------------------------------------------------------------

Color GhostPieces::sheet_color(int team) {
    // Any team but 0 gets the red tint, negative numbers included. Lids and the wink's patch use
    // this colour to match the cloth.
    return OFF_WHITE * (team == 0 ? SHEET_BLUE : SHEET_RED);
}

Color GhostPieces::team_color(int team) {
    return team == 1 ? BRICK : UI::team_color(team);
}

// Bakes -----------------------------------------------------------------------------------

void GhostPieces::_recolour(Image& image, Color k, const Image* pattern, Vec2 hem, bool every,
                            const Image* mask) {
    // A mask means the sheet already has its team colour and just the pattern is to be added, so
    // without a pattern there is nothing to do.
    if (mask && !pattern) return;
    // Pixels at or below this brightness, out of 255, are left alone, which keeps dark lines out
    // of the tint and pattern. The mask already limits the area, so its threshold is lower.
    // `every` turns the test off.
    const double limit = mask ? 70.0 : 150.0;
    const int w = image.width(), h = image.height();
    const bool tiled = pattern && !pattern->is_empty();
    const int tw = tiled ? pattern->width() : 1, th = tiled ? pattern->height() : 1;
    // The pattern is laid out from the hem: the pixel at the hem point takes the tile's first
    // pixel, so the motif keeps its place relative to the hem in sheets of different sizes.
    const int hx = int(hem.x), hy = int(hem.y);
    const double gold[3] = {255.0 * GOLD.r, 255.0 * GOLD.g, 255.0 * GOLD.b};
    const double mul[3] = {k.r, k.g, k.b};
    // Mask and image are read at the same offsets, so different sizes would pair the wrong pixels
    // or run past the end.
    if (mask && (mask->width() != w || mask->height() != h)) return;
    uint8_t* px = image.data().data();
    const uint8_t* mk = mask ? mask->data().data() : nullptr;
    const uint8_t* tile_px = tiled ? pattern->data().data() : nullptr;
    for (int y = 0; y < h; y++) {
        uint8_t* p = px + size_t(y) * size_t(w) * 4;
        const uint8_t* m = mk ? mk + size_t(y) * size_t(w) * 4 : nullptr;
        const uint8_t* tile_row =
            tiled ? tile_px + size_t(floor_mod(y - hy, th)) * tw * 4 : nullptr;
        // For a hem at x = 10 and a tile 8 wide this starts at 6, and ten steps later, at the hem,
        // it is back at 0. The loop then wraps by comparison instead of dividing for each pixel.
        int tx = floor_mod(-hx, tw);
        for (int x = 0; x < w; x++, p += 4, tx = tx + 1 == tw ? 0 : tx + 1) {
            if (p[3] == 0) continue;
            double u = 1.0;
            if (m) {
                // The mask's red channel is the weight of the pattern, from 0 to 1, so soft mask
                // edges fade it out.
                u = m[size_t(x) * 4] / 255.0;
                if (u <= 0.0) continue;
            }
            double c[3] = {double(p[0]), double(p[1]), double(p[2])};
            // Tested on the untinted colour; testing after the multiplication would let a dark
            // tint push cloth pixels under the limit.
            if (!every && 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2] <= limit) continue;
            for (int i = 0; i < 3; i++) c[i] *= mul[i];
            if (tiled) {
                const uint8_t* s = tile_row + size_t(tx) * 4;
                // The tile's channels are weights, not colours: red darkens, green lightens and
                // blue pulls towards gold, applied in that order. A black tile pixel leaves the
                // tint plain. With a DARK_K of 0.8 and a weight of 0.5, a value of 200 would
                // become 180.
                if (s[0] | s[1] | s[2]) {
                    const double dk = s[0] / 255.0 * u, lt = s[1] / 255.0 * u,
                                 gd = s[2] / 255.0 * u;
                    for (int i = 0; i < 3; i++) {
                        if (dk > 0) c[i] += (DARK_K * c[i] - c[i]) * dk;
                        if (lt > 0) c[i] += LIGHT_K * (255.0 - c[i]) * lt;
                        if (gd > 0) c[i] += (gold[i] - c[i]) * gd;
                    }
                }
            }
            // Every value is between 0 and 255 here, so adding a half rounds halves up.
            for (int i = 0; i < 3; i++) p[i] = uint8_t(std::min(c[i] + 0.5, 255.0));
        }
    }
}

namespace {

// An editable RGBA copy of a picture: its CPU image without mipmaps; empty when it has none.
Image working_copy(const std::shared_ptr<Texture>& tex) {
    if (!tex || !tex->image() || tex->image()->is_empty()) return Image();
    const Image* src = tex->image();
    // A texture that is part of a larger one shares the root's image, so just its own region is
    // copied. Either way the bakes edit a copy, not the shared picture.
    if (tex->root() != tex.get()) {
        const Rect2 r = tex->region_rect();
        return src->get_region(r);
    }
    Image copy = *src;
    // The pixels are about to change, which would leave old mipmaps out of step. sheet_tex
    // generates new ones after the bake.
    copy.clear_mipmaps();
    return copy;
}

} // namespace

std::array<std::shared_ptr<Texture>, 2> GhostPieces::layers(const GhostRig& rig,
                                                            std::string_view key) {
    const GhostEntry* e = rig.sheet(key);
    // Gives both layers or neither, so callers can't end up with a fill without its lines.
    if (!e || !e->present || e->fond.empty() || e->trait.empty()) return {nullptr, nullptr};
    std::shared_ptr<Texture> fill = Assets::tex(e->fond), ink = Assets::tex(e->trait);
    if (!fill || !ink) return {nullptr, nullptr};
    return {fill, ink};
}

// Tries three ways in turn: team mask, separate fill and line layers, then the plain picture
// tinted by brightness. A way whose first picture can't be read gives way to the next, and an
// empty image means that no bake was possible.
Image GhostPieces::sheet_image(const GhostRig& rig, std::string_view key, int team,
                               std::string_view skin) {
    const GhostEntry* e = rig.sheet(key);
    if (!e || !e->present) return Image();
    const Color k = team == 0 ? SHEET_BLUE : SHEET_RED;
    const SkinRecord& record = KvSkins::by_id(skin);
    const std::string motif = record.empty() || record.motif().empty() ? "uni" : record.motif();
    const std::string tuile = record.empty() ? "" : record.tuile();
    const Image* pattern = tile(motif, tuile);
    const Vec2 hem = e->hem;

    if (!e->masque.empty()) {
        Image mask = working_copy(Assets::tex(e->masque));
        if (!mask.is_empty()) {
            Image sheet = working_copy(Assets::tex(e->image));
            // Once a readable mask is found, this way is final: an unreadable sheet ends the bake
            // instead of trying the layers.
            if (sheet.is_empty()) return Image();
            // _recolour returns without touching the sheet when the sizes differ, so the mask is
            // fitted to it first.
            if (mask.width() != sheet.width() || mask.height() != sheet.height())
                mask.resize(sheet.width(), sheet.height());
            Assets::team_image(sheet, mask, sheet_color(team));
            // White multiplies by 1, so this pass adds the pattern and leaves the team colour from
            // the line before as it is.
            _recolour(sheet, Color::white(), pattern, hem, false, &mask);
            return sheet;
        }
    }
    const auto [fill_tex, ink_tex] = layers(rig, key);
    if (fill_tex && ink_tex) {
        Image fill = working_copy(fill_tex);
        if (!fill.is_empty()) {
            // The fill holds no lines, so all its visible pixels are recoloured whatever their
            // brightness. The lines are blended over it afterwards and keep their own colour.
            _recolour(fill, k, pattern, hem, true, nullptr);
            Image ink = working_copy(ink_tex);
            if (!ink.is_empty()) {
                if (ink.width() != fill.width() || ink.height() != fill.height())
                    ink.resize(fill.width(), fill.height());
                fill.blend_rect(ink, Rect2(0, 0, float(ink.width()), float(ink.height())),
                                Vec2(0, 0));
            }
            // Reached without usable line pixels too: the coloured fill alone is then the result.
            return fill;
        }
    }
    Image plain = working_copy(Assets::tex(e->image));
    if (plain.is_empty()) return Image();
    // Lines and cloth share one picture here, so the brightness limit is what keeps the dark lines
    // as they are.
    _recolour(plain, k, pattern, hem, false, nullptr);
    return plain;
}

namespace {
// Names the picture and not the rig, so rigs that use the same picture share one bake: "x" for
// team 0 and skin "y" gives "x|0|y".
std::string sheet_key(const GhostEntry& e, int team, std::string_view skin) {
    return e.image + "|" + std::to_string(team) + "|" + std::string(skin);
}
} // namespace

bool GhostPieces::is_made(const GhostRig& rig, std::string_view key, int team,
                          std::string_view skin) {
    const GhostEntry* e = rig.sheet(key);
    if (!e) return false;
    // Looks in the shared cache, so a sheet baked through another rig with the same picture counts
    // as made.
    return state().sheets.count(sheet_key(*e, team, skin)) > 0;
}

std::shared_ptr<Texture> GhostPieces::sheet_tex(const GhostRig& rig, std::string_view key, int team,
                                                std::string_view skin) {
    const GhostEntry* e = rig.sheet(key);
    if (!e || !e->present) return nullptr;
    // A short list on the entry answers repeated draws without building the text key. The shared
    // map is asked next, and a bake happens when both miss.
    for (const GhostEntry::Made& m : e->made)
        if (m.team == team && m.skin == skin) return m.tex;
    State& s = state();
    const std::string cache_key = sheet_key(*e, team, skin);
    auto it = s.sheets.find(cache_key);
    if (it == s.sheets.end()) {
        Image baked = sheet_image(rig, key, team, skin);
        std::shared_ptr<Texture> tex;
        if (!baked.is_empty()) {
            baked.generate_mipmaps();
            tex = Texture::from_image(std::move(baked), false, true);
        } else {
            // When no pixels can be read, the picture is used unbaked. The result is cached in
            // either case, so a failing bake isn't repeated at each draw.
            tex = Assets::tex(e->image);
        }
        it = s.sheets.emplace(cache_key, tex).first;
    }
    e->made.push_back({team, std::string(skin), it->second});
    return it->second;
}

// Warm-up ---------------------------------------------------------------------------------

void GhostPieces::warm(const FigureLook& look, int team,
                       const std::vector<std::string_view>& keys) {
    std::string_view skin;
    const GhostRig& r = _resolve(look, skin);
    if (r.empty()) return;
    State& s = state();
    for (std::string_view key : keys) {
        const GhostEntry* e = r.sheet(key);
        // Skips sheets without a picture and those already baked. A job already in the queue may
        // be added twice, which costs little: the second one finds the first one's result.
        if (!e || !e->loads() || is_made(r, key, team, skin)) continue;
        // Keep a view of the table's own text, which outlives the queue.
        std::string_view stable = key == "drap"          ? STATES[0]
                                  : key == "drap-gonfle" ? STATES[1]
                                                         : STATES[2];
        s.queue.push_back({&r, stable, team, std::string(skin)});
    }
    // Connects once, on the first work. Without a tree the jobs wait until attach finds them or
    // pump is called directly.
    if (!s.queue.empty() && s.tree && !s.pump_id)
        s.pump_id = s.tree->process_frame.connect([] { pump(); });
}

// Works through the queue from the oldest job and stops once the budget, in microseconds, is used
// up. Time is checked after each bake, so at least one is done per call, even with a budget of 0.
// At 3000 per bake and a budget of 4000, two are done.
void GhostPieces::pump(int budget) {
    State& s = state();
    const uint64_t start = now_usec();
    while (!s.queue.empty()) {
        Job job = std::move(s.queue.front());
        s.queue.pop_front();
        sheet_tex(*job.rig, job.key, job.team, job.skin);
        if (now_usec() - start >= uint64_t(std::max(budget, 0))) break;
    }
    // With nothing left, the frame signal is dropped, so idle frames cost nothing until warm
    // connects again.
    if (s.queue.empty() && s.tree && s.pump_id) {
        s.tree->process_frame.disconnect(s.pump_id);
        s.pump_id = 0;
    }
}

int GhostPieces::pending() {
    return int(state().queue.size());
}

// Moves the pump from one tree to another: the old connection goes first, and waiting jobs connect
// to the new tree at once. A null tree just detaches and keeps the queue. The tree is borrowed, so
// detach before it is destroyed.
void GhostPieces::attach(SceneTree* tree) {
    State& s = state();
    if (s.tree && s.pump_id) s.tree->process_frame.disconnect(s.pump_id);
    s.pump_id = 0;
    s.tree = tree;
    if (s.tree && !s.queue.empty()) s.pump_id = s.tree->process_frame.connect([] { pump(); });
}

// Drives both pump's budget and the floating of draw_adv. An empty function goes back to the
// tree's clock or the steady one.
void GhostPieces::set_clock(std::function<uint64_t()> clock) {
    state().clock = std::move(clock);
}

bool GhostPieces::pumping() {
    return state().pump_id != 0;
}

// Filled by the latest drawing calls in painting order. The views point into the rigs' names, so
// copy them to keep them past a reset.
const std::vector<std::string_view>& GhostPieces::drawn() {
    return state().drawn;
}

std::vector<std::string_view>& GhostPieces::_drawn_list() {
    return state().drawn;
}
