/*
 * Keeps three values for the process: the recruit records, the rig with its picture folder, and
 * the heads worked out from those two. Each is loaded on first use, and asking for a head pulls in
 * the other two. Whoever replaces or clears the records or the rig must clear the heads
 * afterwards, or they keep describing the old data.
 */
#include "core/recruits.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "core/data_path.h"
#include "core/packaged.h"

namespace {

constexpr std::string_view WHO = "KvRecruits";

// The rig's "marionnette" object and the folder its pictures are in.
struct Rig {
    Json marionnette = Json::object();
    std::filesystem::path pictures;
};

using Heads = std::map<std::string, RecruitHead, std::less<>>;

// A static inside a function is built on the first call, so the cache is ready even if used during
// another file's static initialisation.
KvPackaged::Cache<std::vector<RecruitRecord>>& recruits_cache() {
    static KvPackaged::Cache<std::vector<RecruitRecord>> c;
    return c;
}

KvPackaged::Cache<Rig>& rig_cache() {
    static KvPackaged::Cache<Rig> c;
    return c;
}

KvPackaged::Cache<Heads>& heads_cache() {
    static KvPackaged::Cache<Heads> c;
    return c;
}

// The rig reader is silent: a missing rig only leaves recruits without heads.
Rig rig_from(const std::optional<Json>& doc, std::filesystem::path pictures) {
    Rig rig;
    rig.pictures = std::move(pictures);
    if (!doc) return rig;
    const Json& m = KvJson::get(*doc, "marionnette");
    if (m.is_object()) rig.marionnette = m;
    return rig;
}

const Rig& rig_state() {
    return rig_cache().get([] {
        return rig_from(KvPackaged::read(KvRecruits::RIG_PATH, ""),
                        KvData::path(KvRecruits::PICTURE_DIR));
    });
}

bool is_file(const std::filesystem::path& p) {
    // With an error code, a path that cannot be examined counts as no file instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// The rig names pictures by texture: a trailing ".png" is dropped and a vector
// picture of the same name serves as well as the bitmap.
bool picture_exists(const std::filesystem::path& dir, const std::string& name) {
    if (name.empty()) return false;
    if (is_file(dir / name)) return true;
    std::string tex = name;
    // A name that is nothing but ".png" is left whole, since cutting it would leave an empty
    // texture name.
    if (tex.size() > 4 && tex.compare(tex.size() - 4, 4, ".png") == 0) tex.resize(tex.size() - 4);
    return is_file(dir / (tex + ".svg")) || is_file(dir / (tex + ".png"));
}

// The rig node at a dotted path ("recrues.leon"; empty parts are skipped), or null.
const Json* node_at(const Json& rig, const std::string& path) {
    const Json* node = &rig;
    size_t start = 0;
    // start goes one past the end after the last part, which ends the loop. An empty path has only
    // an empty part, so it gives the rig itself.
    while (node && start <= path.size()) {
        size_t dot = path.find('.', start);
        if (dot == std::string::npos) dot = path.size();
        std::string part = path.substr(start, dot - start);
        start = dot + 1;
        if (part.empty()) continue;
        auto it = node->is_object() ? node->find(part) : node->end();
        // A text or number partway along the path has no children, so the walk ends in null.
        node = (node->is_object() && it != node->end()) ? &*it : nullptr;
    }
    return node;
}

// For the body "femme", a tete listed in HAIRS gives a hair style and the rig is not consulted.
// Otherwise tete is a path into the rig, and its node counts only if its face has a picture on
// disk. That face is the "neutre" child, or the node itself without one, yet the whole node is
// returned. An empty object means no head.
RecruitHead head_of(const RecruitRecord& rec, const Rig& rig) {
    const std::string& path = rec.tete();
    const auto& hairs = KvRecruits::HAIRS;
    if (rec.corps() == "femme" && std::find(hairs.begin(), hairs.end(), path) != hairs.end())
        return Json{{"coiffure", path}};
    const Json* node = node_at(rig.marionnette, path);
    if (node && node->is_object()) {
        auto neutral = node->find("neutre");
        const Json& face = neutral != node->end() ? *neutral : *node;
        if (face.is_object() && picture_exists(rig.pictures, KvJson::get_text(face, "image")))
            return *node;
    }
    return Json::object();
}

// Every recruit's head, the first record of an id giving it.
Heads heads_of(const std::vector<RecruitRecord>& recruits, const Rig& rig) {
    Heads heads;
    for (const RecruitRecord& rec : recruits)
        if (heads.find(rec.id()) == heads.end()) heads.emplace(rec.id(), head_of(rec, rig));
    return heads;
}

} // namespace

// An entry without an id gives the empty record, which KvPackaged::records leaves out. The others
// get all six keys: a missing name becomes the id, a corps other than "femme" becomes "homme", and
// a missing geste becomes the default pose.
RecruitRecord RecruitRecord::from_entry(const Json& entry) {
    RecruitRecord rec;
    std::string id = KvJson::get_text(entry, "id");
    if (!entry.is_object() || id.empty()) return rec;
    std::string name = KvJson::get_text(entry, "prenom");
    std::string corps = KvJson::get_text(entry, "corps");
    if (corps != "femme") corps = "homme";
    std::string geste = KvJson::get_text(entry, "geste");
    rec._data = Json{
        {"id", id},
        {"name", name.empty() ? id : name},
        {"corps", corps},
        {"tete", KvJson::get_text(entry, "tete")},
        {"peau", KvJson::as_int_clamped(KvJson::get(entry, "peau"), 1, 1, KvRecruits::TONES)},
        {"geste", geste.empty() ? std::string(KvRecruits::POSE_DEFAULT) : geste},
    };
    return rec;
}

int RecruitRecord::peau() const {
    return static_cast<int>(KvJson::get_int(_data, "peau", 1));
}

void KvRecruits::load_from(const std::string& recruits_path, const std::string& rig_path) {
    recruits_cache().set(KvPackaged::records<RecruitRecord>(
        KvPackaged::read_file(recruits_path, WHO), "recrues", WHO, recruits_path));
    // Pictures are looked for beside the given rig file, not in PICTURE_DIR.
    rig_cache().set(rig_from(KvPackaged::read_file(rig_path, ""),
                             std::filesystem::path(rig_path).parent_path()));
    // Must come last: cleared any earlier, the heads could be rebuilt by another thread from the
    // old rig and stay that way.
    heads_cache().clear();
}

void KvRecruits::reset() {
    recruits_cache().clear();
    rig_cache().clear();
    heads_cache().clear();
}

const std::vector<RecruitRecord>& KvRecruits::all() {
    return recruits_cache().get([] {
        return KvPackaged::records<RecruitRecord>(KvPackaged::read(PATH, WHO), "recrues", WHO,
                                                  PATH);
    });
}

const RecruitRecord& KvRecruits::by_id(std::string_view id) {
    return KvPackaged::by_id(all(), id);
}

const Json& KvRecruits::rig() {
    return rig_state().marionnette;
}

const RecruitHead& KvRecruits::head(std::string_view id) {
    static const RecruitHead none = Json::object();
    // The builder runs while the heads cache holds its lock, and takes the records' and the rig's
    // locks inside it. Loading either of those must therefore never ask for a head.
    const Heads& heads = heads_cache().get([] { return heads_of(all(), rig_state()); });
    auto found = heads.find(id);
    return found != heads.end() ? found->second : none;
}

// Counts records, not distinct ids: two records sharing an id that has a look count as 2.
int KvRecruits::looks_count() {
    int n = 0;
    for (const auto& r : all())
        if (has_look(r.id())) ++n;
    return n;
}
