#include "core/recruits.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "core/data_path.h"
#include "core/log.h"

namespace {

struct State {
    // Empty paths mean the packaged files.
    std::string recruits_path;
    std::string rig_path;
    std::optional<std::vector<RecruitRecord>> recruits;
    std::optional<Json> rig;
    std::map<std::string, RecruitHead, std::less<>> heads;
};

State& state() {
    static State s;
    return s;
}

// The parsed file, or nothing when it is missing or does not parse (with why in *fault).
// An empty path names the packaged file rel.
std::optional<Json> read_json(const std::string& path, const char* rel, const char** fault) {
    bool read = false;
    std::string text = path.empty() ? KvData::read_text(rel, read) : KvData::read_file(path, read);
    if (!read) {
        *fault = "cannot read ";
        return std::nullopt;
    }
    bool ok = false;
    Json v = KvJson::parse(text, &ok);
    if (!ok) {
        *fault = "cannot parse ";
        return std::nullopt;
    }
    return v;
}

bool is_file(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

} // namespace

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

const std::string& RecruitRecord::_text(const char* key) const {
    static const std::string none;
    const Json& v = KvJson::get(_data, key);
    return v.is_string() ? v.get_ref<const std::string&>() : none;
}

void KvRecruits::load_from(const std::string& recruits_path, const std::string& rig_path) {
    reset();
    state().recruits_path = recruits_path;
    state().rig_path = rig_path;
}

void KvRecruits::reset() {
    state() = State{};
}

const std::vector<RecruitRecord>& KvRecruits::all() {
    State& s = state();
    if (!s.recruits) {
        std::vector<RecruitRecord> list;
        const char* fault = "";
        std::optional<Json> root = read_json(s.recruits_path, PATH, &fault);
        const std::string where = s.recruits_path.empty() ? std::string(PATH) : s.recruits_path;
        if (!root) KvLog::error(std::string("KvRecruits: ") + fault + where);
        static const Json none;
        const Json& entries = root ? KvJson::get(*root, "recrues") : none;
        if (root && !entries.is_array())
            KvLog::error("KvRecruits: no \"recrues\" list in " + where);
        if (entries.is_array()) {
            for (const auto& entry : entries) {
                RecruitRecord rec = RecruitRecord::from_entry(entry);
                if (!rec.empty()) list.push_back(std::move(rec));
            }
        }
        s.recruits = std::move(list);
    }
    return *s.recruits;
}

const RecruitRecord& KvRecruits::by_id(std::string_view id) {
    static const RecruitRecord none;
    if (id.empty()) return none;
    for (const auto& r : all())
        if (r.id() == id) return r;
    return none;
}

const Json& KvRecruits::rig() {
    State& s = state();
    if (!s.rig) {
        const char* fault = "";
        std::optional<Json> root = read_json(s.rig_path, RIG_PATH, &fault);
        static const Json none;
        const Json& rig = root ? KvJson::get(*root, "marionnette") : none;
        s.rig = rig.is_object() ? rig : Json::object();
    }
    return *s.rig;
}

bool KvRecruits::_picture_exists(const std::string& name) {
    if (name.empty()) return false;
    const std::string& rig_path = state().rig_path;
    std::filesystem::path dir = rig_path.empty() ? std::filesystem::path(KvData::path(PICTURE_DIR))
                                                 : std::filesystem::path(rig_path).parent_path();
    if (is_file(dir / name)) return true;
    // The rig names pictures by texture: a trailing ".png" is dropped and a vector
    // picture of the same name serves as well as the bitmap.
    std::string tex = name;
    if (tex.size() > 4 && tex.compare(tex.size() - 4, 4, ".png") == 0) tex.resize(tex.size() - 4);
    return is_file(dir / (tex + ".svg")) || is_file(dir / (tex + ".png"));
}

const RecruitHead& KvRecruits::head(std::string_view id) {
    State& s = state();
    auto found = s.heads.find(id);
    if (found != s.heads.end()) return found->second;

    RecruitHead result = Json::object();
    const RecruitRecord& rec = by_id(id);
    if (!rec.empty()) {
        const std::string& path = rec.tete();
        if (rec.corps() == "femme" && std::find(HAIRS.begin(), HAIRS.end(), path) != HAIRS.end()) {
            result = Json{{"coiffure", path}};
        } else {
            const Json* node = &rig();
            size_t start = 0;
            while (node && start <= path.size()) {
                size_t dot = path.find('.', start);
                if (dot == std::string::npos) dot = path.size();
                std::string part = path.substr(start, dot - start);
                start = dot + 1;
                if (part.empty()) continue;
                auto it = node->is_object() ? node->find(part) : node->end();
                node = (node->is_object() && it != node->end()) ? &*it : nullptr;
            }
            if (node && node->is_object()) {
                auto neutral = node->find("neutre");
                const Json& face = neutral != node->end() ? *neutral : *node;
                if (face.is_object() && _picture_exists(KvJson::get_text(face, "image")))
                    result = *node;
            }
        }
    }
    return s.heads.emplace(std::string(id), std::move(result)).first->second;
}

int KvRecruits::looks_count() {
    int n = 0;
    for (const auto& r : all())
        if (has_look(r.id())) ++n;
    return n;
}
