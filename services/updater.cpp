/*
 * Updates the game in two downloads: a small manifest, then the pack it names, written to a part
 * file, checked and handed to Boot. run() starts the first request, _on_manifest() decides whether
 * the second is needed, and _on_pack() stores the result. The step, request, part path and
 * manifest are members because they must last from one callback to the next. Once run() has begun
 * a search, its failures and its success alike end in _finish().
 */
#include "services/updater.h"

#include "core/log.h"
#include "platform/device/files.h"
#include "platform/device/os.h"
#include "platform/net/http_request.h"
#include "platform/scene/scene_tree.h"
#include "services/boot.h"
#include "services/server_base.h"
#include "services/store_build.h"

namespace {
// Characters of a UTF-8 text (bytes that do not continue one).
size_t characters(const std::string& text) {
    size_t n = 0;
    // Continuation bytes have the form 10xxxxxx, so "é", two bytes long, counts once.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
} // namespace

Updater::Updater() : Node("Updater") {}

void Updater::enter_tree() {
    // A download killed with the game leaves its part behind: nothing ever finishes it.
    const std::string suffix = PART_SUFFIX;
    for (const std::string& name : Files::list_dir(Boot::DIR)) {
        if (name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string path = std::string(Boot::DIR) + "/" + name;
        // The node's own download may be under way when it enters the tree again, and its part
        // must stay.
        if (path == _part) continue;
        if (!Files::remove(path)) KvLog::warn("Updater: cannot remove " + path);
    }
}

Updater::~Updater() {
    // The request is cancelled before its part file is removed, as it may still be writing there.
    if (_request) _request->cancel();
    if (!_part.empty()) Files::remove(_part);
}

std::string Updater::engine_version() {
    const PlatformVersion v = Os::build_version();
    return KvLog::format("%d.%d.%d", v.major, v.minor, v.patch);
}

bool Updater::valid_manifest(const Json& m) {
    if (!m.is_object()) return false;
    const Json& file = KvJson::get(m, "file");
    const Json& sha = KvJson::get(m, "sha256");
    const Json& build = KvJson::get(m, "build");
    const Json& engine = KvJson::get(m, "engine_version");
    // Only the length of the hash is tested here, 64 being that of a SHA-256 in hexadecimal;
    // store() compares its value.
    return file.is_string() && Boot::valid_pack_name(file.get<std::string>()) && sha.is_string() &&
           characters(sha.get<std::string>()) == 64 && build.is_number() && engine.is_string();
}

bool Updater::same_engine(const Json& m) {
    return KvJson::get_text(m, "engine_version") == engine_version();
}

// Uses up the part file: whatever the outcome, it has been renamed or its removal tried. The hash
// is compared before the rename, so a damaged download never replaces a pack already there under
// that name.
bool Updater::store(const std::string& part, const std::string& sha256, const std::string& file,
                    int64_t build) {
    if (!Boot::valid_pack_name(file) || Files::sha256_file(part) != sha256) {
        Files::remove(part);
        return false;
    }
    const std::string target = Boot::pack_path(file);
    if (!Files::rename_replace(part, target)) {
        Files::remove(part);
        return false;
    }
    if (!Boot::install(file, build)) {
        // Without a state naming it the file would never be mounted nor removed.
        if (KvJson::get_text(Boot::read_state(), "file") != file) Files::remove(target);
        return false;
    }
    return true;
}

void Updater::_report(const char* text, bool busy) {
    status.emit(text, busy);
}

void Updater::_release() {
    if (!_request) return;
    // Freed after the frame's completions: a request is never freed inside its own signal.
    _spent.push_back(std::move(_request));
    if (is_inside_tree()) call_deferred([this] { _spent.clear(); });
}

// The step is idle and the request set aside before the signal goes out, so listeners find the
// updater at rest.
void Updater::_finish(const char* text) {
    _step = Step::IDLE;
    _release();
    _report(text, false);
}

void Updater::run() {
    if (StoreBuild::store() || running()) return;
    _report(SEARCHING, true);
    SceneTree* tree = get_tree();
    const std::string base = tree ? ServerBase::update_base(tree->os()) : std::string();
    // Without a tree the base is empty, and the test stops there before tree is used.
    if (base.empty() || ServerBase::offline(tree->os())) {
        _finish(NO_NETWORK);
        return;
    }
    _step = Step::MANIFEST;
    _request = std::make_unique<HttpRequest>();
    HttpRequest::Options o;
    o.method = "GET";
    o.url = base + MANIFEST;
    o.timeout_s = TIMEOUT_S;
    o.ca_file = ServerBase::ca_file(get_tree()->os());
    o.max_body = MAX_MANIFEST_BYTES;
    _request->completed.connect(
        this, [this](const HttpResult& r) { _on_manifest(r.transport_ok(), r.status, r.body); });
    if (!_request->start(*get_tree(), o)) _finish(NO_NETWORK);
}

void Updater::_on_manifest(bool ok, int code, const std::string& body) {
    if (!ok || code != 200) {
        _finish(NO_NETWORK);
        return;
    }
    bool parsed = false;
    Json m = KvJson::parse(body, &parsed);
    if (!parsed || !valid_manifest(m)) {
        _finish(UNREADABLE);
        return;
    }
    // The engine is compared before the build number, so a manifest for another engine asks for a
    // reinstall even when its build is no newer.
    if (!same_engine(m)) {
        _finish(REINSTALL);
        return;
    }
    const int64_t build = KvJson::as_int(KvJson::get(m, "build"), 0);
    if (Boot::pack_is_stale(build)) {
        _finish(UP_TO_DATE);
        return;
    }
    _report(DOWNLOADING, true);
    SceneTree* tree = get_tree();
    const std::string base = tree ? ServerBase::update_base(tree->os()) : std::string();
    const std::string file = KvJson::get_text(m, "file");
    // The part lies beside its final path, so store() only has to rename it within one folder.
    _part = Boot::pack_path(file) + PART_SUFFIX;
    const std::string part_path = Files::globalize(_part);
    if (base.empty() || !Files::make_dirs(Boot::DIR) || part_path.empty()) {
        _part.clear();
        _finish(NO_NETWORK);
        return;
    }
    // Kept for _on_pack(), which needs the file name, hash and build once the download ends.
    _manifest = std::move(m);
    _step = Step::PACK;
    // This runs inside the manifest request's own signal; assigning over _request without setting
    // it aside would destroy it during the call.
    _release();
    _request = std::make_unique<HttpRequest>();
    HttpRequest::Options o;
    o.method = "GET";
    o.url = base + file;
    o.timeout_s = TIMEOUT_S;
    o.ca_file = ServerBase::ca_file(get_tree()->os());
    o.download_path = part_path;
    o.max_body = max_pack_bytes;
    _request->completed.connect(
        this, [this](const HttpResult& r) { _on_pack(r.transport_ok(), r.status); });
    // A start that fails takes the path of a failed download, which clears _part and removes the
    // file.
    if (!_request->start(*get_tree(), o)) _on_pack(false, 0);
}

void Updater::_on_pack(bool ok, int code) {
    const std::string part = _part;
    // Cleared at once, because from here this call alone answers for the file and the destructor
    // must not remove it too.
    _part.clear();
    if (!ok || code != 200) {
        Files::remove(part);
        _finish(NO_NETWORK);
        return;
    }
    const std::string file = KvJson::get_text(_manifest, "file");
    const int64_t build = KvJson::as_int(KvJson::get(_manifest, "build"), 0);
    if (!store(part, KvJson::get_text(_manifest, "sha256"), file, build)) {
        _finish(DAMAGED);
        return;
    }
    // Set before _finish(), so a listener to the last report already sees the pack as installed.
    _installed = true;
    _finish(CLOSE_TO_FINISH);
}
