// Files: the packaged data, the user data folder and the mounted update packs.
//
// Paths name where a file lives: "res://data/skins.json" is a packaged file,
// read through the mounted packs (a file of a later-mounted pack hides the same
// path of an earlier pack and of the packaged data root; listings merge them);
// "user://korvane.json" is in the user data folder; any other path is used as
// it is. Packaged files are read-only. A res:// or user:// path with a ".."
// part, or an empty one, is refused, so no outside name can leave its folder.
// Failures are values (false, empty), with a warning where the caller cannot
// tell. The roots and the packs are process-wide, for the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/json.h"

class Files {
  public:
    static constexpr const char* RES = "res://";
    static constexpr const char* USER = "user://";
    // The file extension of an update pack (a zip file).
    static constexpr const char* PACK_EXTENSION = ".zip";

    // The packaged data root and the user data folder.
    static void set_data_root(const std::string& dir);
    static const std::string& data_root();
    static void set_user_root(const std::string& dir);
    static const std::string& user_root();
    // The data root: given, else KORVANE_DATA, else the first of the executable's folder
    // and its parents that holds a "data" folder, else the executable's folder.
    static std::string find_data_root(const std::string& given, const std::string& exe_dir);
    // The user folder: given, else KORVANE_USER, else $XDG_DATA_HOME/korvane, else
    // ~/.local/share/korvane.
    static std::string find_user_root(const std::string& given);
    // Makes core's packaged-file reader and existence test (KvData) go through the packs
    // and the data root.
    static void install_data_reader();

    // Mounts a zip pack over the packaged files; false (nothing mounted) when it cannot be read.
    static bool mount(const std::string& zip_path);
    static void unmount_all();
    static std::vector<std::string> mounted();

    // A res://, user:// or plain path as a file-system path; empty when refused.
    // A res:// path gives the file under the data root (packs are not consulted).
    static std::string globalize(const std::string& path);

    static bool read(const std::string& path, std::string& out);
    // Parsed JSON; a missing file or bad JSON gives a discarded value and ok false.
    static Json read_json(const std::string& path, bool* ok = nullptr);
    // Writes the whole file (creating missing folders), flushed to disk.
    static bool write(const std::string& path, const std::string& data);
    static bool write_json(const std::string& path, const Json& value, int indent = -1);
    static bool exists(const std::string& path);
    static bool is_dir(const std::string& path);
    static bool remove(const std::string& path);
    // Renames from over to, replacing it in one step.
    static bool rename_replace(const std::string& from, const std::string& to);
    // Flushes a file or a folder to stable storage.
    static bool fsync(const std::string& path);
    static bool make_dirs(const std::string& path);
    // Names in a folder, sorted (through the packs for res://).
    static std::vector<std::string> list_dir(const std::string& path);

    // Lowercase hex SHA-256 of a file's bytes; empty when it cannot be read.
    static std::string sha256_file(const std::string& path);
    static std::string sha256_bytes(const std::string& data);
    // Bytes from the system's secure generator; false when it fails.
    static bool secure_random_bytes(uint8_t* out, size_t n);
    // n secure bytes as lowercase hex (2n characters); empty on failure.
    static std::string secure_random_hex(size_t n);

  private:
    // The relative part of a res:// or user:// path, checked; false when refused.
    static bool _relative(const std::string& path, const char* prefix, std::string& rel);
};
