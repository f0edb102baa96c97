/*
 * Decides at start whether an update pack is mounted over the built-in program, then opens the
 * home screen. A small JSON state file carries the decision from one start to the next: `install`
 * records the pack with `tries` 0, `mount` raises it to 1 before mounting, and `confirm` sets it
 * back to 0. A start that never gets to `confirm` leaves the 1 behind, and the next `mount`
 * discards the pack.
 */
#include "services/boot.h"

#include <algorithm>

#include "core/log.h"
#include "platform/device/files.h"
#include "platform/scene/scene_tree.h"
#include "services/screens.h"
#include "services/store_build.h"
#include "services/t.h"

namespace {
// Stays 0 until a pack is mounted in this run.
int64_t g_mounted_build = 0;
Boot::StateWriter g_writer;

int64_t build_of(const Json& state) {
    return KvJson::as_int(KvJson::get(state, "build"), 0);
}
int64_t tries_of(const Json& state) {
    return KvJson::as_int(KvJson::get(state, "tries"), 0);
}
} // namespace

void Boot::ready() {
    SceneTree* tree = get_tree();
    if (!tree) return;
    tree->set_quit_on_go_back(false);
    // Comes before the texts and the first screen: `T::boot` takes the result.
    const bool mounted = mount();
    T::set_device_locale(tree->os().locale());
    T::boot(mounted);
    if (std::unique_ptr<Node> home = Screens::make(Screens::HOME))
        tree->change_screen(std::move(home));
}

bool Boot::feature(const std::string& name) {
    return StoreBuild::feature(name);
}

bool Boot::is_store() {
    return feature("store");
}

int64_t Boot::effective_build() {
    return std::max(BUILD, g_mounted_build);
}

bool Boot::pack_is_stale(int64_t build) {
    // An equal build is stale too: with BUILD 120 and a mounted pack of 125, a pack needs at least
    // 126.
    return build <= effective_build();
}

bool Boot::valid_pack_name(const std::string& file) {
    const std::string prefix = PACK_PREFIX, ext = Files::PACK_EXTENSION;
    // Asks for at least one character between prefix and extension, and keeps the size
    // subtractions below from wrapping around.
    if (file.size() <= prefix.size() + ext.size()) return false;
    if (file.compare(0, prefix.size(), prefix) != 0) return false;
    if (file.compare(file.size() - ext.size(), ext.size(), ext) != 0) return false;
    // Only digits pass here, so the name cannot hold a path separator and `pack_path` stays inside
    // DIR.
    for (size_t i = prefix.size(); i < file.size() - ext.size(); ++i)
        if (file[i] < '0' || file[i] > '9') return false;
    return true;
}

std::string Boot::pack_path(const std::string& file) {
    return std::string(DIR) + "/" + file;
}

Json Boot::read_state() {
    if (!Files::exists(STATE)) return Json::object();
    bool ok = false;
    Json state = Files::read_json(STATE, &ok);
    if (ok && state.is_object()) return state;
    KvLog::error(std::string("Boot: damaged update state ") + STATE + ", read as none");
    return Json::object();
}

bool Boot::write_state(const Json& state) {
    if (!Files::make_dirs(DIR)) return false;
    const std::string text = KvJson::dump(state);
    // Written beside and renamed over, so a failed write leaves the previous state whole.
    const std::string tmp = std::string(STATE) + ".tmp";
    const bool written = g_writer ? g_writer(tmp, text) : Files::write(tmp, text);
    if (!written || !Files::rename_replace(tmp, STATE)) {
        Files::remove(tmp);
        return false;
    }
    return true;
}

void Boot::discard() {
    // The pack's name is known only from the state, so it is read before the state is removed.
    const std::string file = KvJson::get_text(read_state(), "file");
    if (valid_pack_name(file)) Files::remove(pack_path(file));
    if (Files::exists(STATE)) Files::remove(STATE);
}

// Only records the pack; whether its file exists is checked by `mount`.
bool Boot::install(const std::string& file, int64_t build) {
    if (!valid_pack_name(file)) return false;
    const std::string previous = KvJson::get_text(read_state(), "file");
    if (valid_pack_name(previous) && previous != file) Files::remove(pack_path(previous));
    return write_state(Json{{"file", file}, {"build", build}, {"tries", 0}});
}

void Boot::confirm() {
    Json state = read_state();
    // Nothing is written when no try is open.
    if (state.empty() || tries_of(state) == 0) return;
    state["tries"] = 0;
    write_state(state);
}

bool Boot::mount() {
    if (is_store()) {
        if (Files::exists(STATE)) discard();
        return false;
    }
    Json state = read_state();
    if (state.empty()) return false;
    const std::string file = KvJson::get_text(state, "file");
    // A name that is not a pack's could point anywhere: only the state goes.
    if (!valid_pack_name(file)) {
        KvLog::error("Boot: the update state names no pack file; the state is dropped");
        Files::remove(STATE);
        return false;
    }
    const int64_t build = build_of(state);
    // A pack goes when the program has caught up with its build, when its last try was not
    // confirmed, or when its file is missing.
    if (pack_is_stale(build) || tries_of(state) >= 1 || !Files::exists(pack_path(file))) {
        discard();
        return false;
    }
    state["tries"] = 1;
    // Without the mark a pack that breaks the start would be tried for ever.
    if (!write_state(state)) return false;
    const std::string path = Files::globalize(pack_path(file));
    if (path.empty() || !Files::mount(path)) {
        discard();
        return false;
    }
    g_mounted_build = build;
    return true;
}

void Boot::reset_mounted() {
    g_mounted_build = 0;
}

void Boot::set_state_writer(StateWriter writer) {
    g_writer = std::move(writer);
}
