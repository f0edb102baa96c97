// Boot: the start-up screen, and the one-try rule of downloaded update packs.
//
// Boot is the first screen the app opens. When it is ready it stops the back
// request from quitting the app (each screen handles back itself), mounts a
// waiting update pack, starts the translations (after the mount, so a pack's
// tables are the ones read) and hands over to the home screen at the end of
// the frame.
//
// An update pack is a zip of data files (tables, translations, pictures,
// sounds) named "korvane-" + build + ".zip" in the update folder of the user
// data, whose files hide the packaged files of the same paths; compiled code
// is never in a pack. state.json beside it names the pack, its build and
// "tries": 1 from the start that mounts it until the home screen confirms it,
// so a pack that breaks the start is used for one start only. The named file
// is outside input: it counts only when it has the pack-name form in full,
// and nothing outside the update folder is ever deleted or mounted. Every
// failure here leaves the app on its installed files and shows the player
// nothing; a damaged state gets an error line. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/json.h"
#include "platform/scene/node.h"

class Boot : public Node {
  public:
    // The build number of this app; a pack is newer only with a larger build.
    static constexpr int64_t BUILD = 463;
    static constexpr const char* DIR = "user://update";
    static constexpr const char* STATE = "user://update/state.json";
    static constexpr const char* PACK_PREFIX = "korvane-";

    Boot() : Node("Boot") {}
    void ready() override;

    static bool feature(const std::string& name);
    static bool is_store();
    // The larger of BUILD and the build of the pack mounted at this start: a
    // pack cannot replace BUILD, so "newer" is measured from what runs.
    static int64_t effective_build();
    // build <= effective_build().
    static bool pack_is_stale(int64_t build);
    // "korvane-" + one or more digits + the platform's pack extension, and nothing else.
    static bool valid_pack_name(const std::string& file);

    // The one-try rule: true when a pack was mounted.
    static bool mount();
    // The home screen calls it on every arrival: "tries" back to 0.
    static void confirm();
    // Records a pack just moved into the update folder (a previous pack file
    // is deleted); false for a name that is not a pack's, or when the state
    // cannot be written.
    static bool install(const std::string& file, int64_t build);
    // Deletes the pack named in the state (if any) and the state.
    static void discard();

    // The state file: {} when missing, unreadable or not an object (an error line
    // for the last two).
    static Json read_state();
    // Creates the update folder and writes state compactly; false on failure, with
    // the previous state left in place.
    static bool write_state(const Json& state);
    // The update folder path of a pack file.
    static std::string pack_path(const std::string& file);

    // Forgets the pack mounted at this start (tests start again).
    static void reset_mounted();
    // Tests: how the state text is written to a path (before it replaces the state
    // file); empty restores Files::write.
    using StateWriter = std::function<bool(const std::string&, const std::string&)>;
    static void set_state_writer(StateWriter writer);
};
