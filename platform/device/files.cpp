/*
 * Reads and writes files by path, where the RES prefix names packaged files, USER names the user's
 * own, and a path with neither goes to the system as it is. _relative checks what follows a
 * prefix, and globalize builds the disk path from it. Reads under RES try the mounted zips, newest
 * first, then the data root, while write, remove, rename_replace and make_dirs refuse that prefix.
 * The roots and the packs sit in one State for the whole process, so they must be set before the
 * reads that depend on them. Hashing and random bytes come from OpenSSL.
 */
#include "platform/device/files.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "core/data_path.h"
#include "core/log.h"

namespace fs = std::filesystem;

namespace {

// An open zip with its index of names. It owns the archive handle, which stays open while the pack
// is mounted because entries are read from it on demand.
struct Pack {
    std::string path;
    zip_t* zip = nullptr;
    // Entry names (no trailing slash) to their index; folders implied by the names.
    std::map<std::string, zip_uint64_t> files;
    std::set<std::string> dirs;
    ~Pack() {
        // Closes the archive without writing anything back.
        if (zip) zip_discard(zip);
    }
};

struct State {
    std::string data_root = ".";
    std::string user_root;
    // Last mounted last: searched from the back.
    std::vector<std::unique_ptr<Pack>> packs;
};

// Built on the first call, so it is ready even when another static initialiser gets here first.
State& state() {
    static State s;
    return s;
}

bool starts_with(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Adds a slash only where one is missing, and an empty rel gives the root itself, so the bare
// prefix maps to the root folder.
std::string join(const std::string& root, const std::string& rel) {
    if (rel.empty()) return root;
    if (root.empty()) return rel;
    if (root.back() == '/') return root + rel;
    return root + "/" + rel;
}

// Two lower-case digits per byte, high half first: 0xAF gives "af".
std::string hex(const unsigned char* p, size_t n) {
    static const char* DIGITS = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (size_t i = 0; i < n; i++) {
        out[2 * i] = DIGITS[p[i] >> 4];
        out[2 * i + 1] = DIGITS[p[i] & 15];
    }
    return out;
}

// Entry names of a zip, normalised: no leading "./" or "/", no trailing "/".
std::string clean_entry(std::string name) {
    while (starts_with(name, "./")) name.erase(0, 2);
    while (!name.empty() && name[0] == '/') name.erase(0, 1);
    while (!name.empty() && name.back() == '/') name.pop_back();
    return name;
}

// Unpacks one entry into out, which is left untouched on failure.
bool read_pack_file(Pack& p, zip_uint64_t index, std::string& out) {
    zip_stat_t st;
    zip_stat_init(&st);
    // An entry with no stated size is refused, since the check after the loop compares against it.
    if (zip_stat_index(p.zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return false;
    zip_file_t* f = zip_fopen_index(p.zip, index, 0);
    if (!f) return false;
    // The size is the archive's claim: read what is really there, so a damaged
    // entry cannot make us reserve more memory than its bytes.
    std::string data;
    char buf[65536];
    bool ok = true;
    while (ok) {
        zip_int64_t got = zip_fread(f, buf, sizeof buf);
        if (got < 0) ok = false;
        if (got <= 0) break;
        data.append(buf, static_cast<size_t>(got));
        // Stops as soon as the data outgrows the stated size, so at most one buffer too many is
        // held.
        if (data.size() > st.size) ok = false;
    }
    zip_fclose(f);
    if (!ok || data.size() != st.size) {
        const char* name = zip_get_name(p.zip, index, 0);
        KvLog::warn("Files: damaged entry " + std::string(name ? name : "?") + " in " + p.path);
        return false;
    }
    out = std::move(data);
    return true;
}

bool read_disk(const std::string& file, std::string& out) {
    std::error_code ec;
    // Folders and devices are turned away first, as fopen can succeed on a folder and opening a
    // pipe can block.
    if (!fs::is_regular_file(file, ec)) return false;
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    std::string data;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    // A read error midway leaves out as it was instead of handing over part of the file.
    if (ok) out = std::move(data);
    return ok;
}

} // namespace

void Files::set_data_root(const std::string& dir) {
    state().data_root = dir.empty() ? "." : dir;
}
const std::string& Files::data_root() {
    return state().data_root;
}
void Files::set_user_root(const std::string& dir) {
    state().user_root = dir;
}
const std::string& Files::user_root() {
    return state().user_root;
}

// Takes the given folder, then KORVANE_DATA, then the nearest folder at or above exe_dir that
// holds a "data" folder. With exe_dir /opt/g/bin and a folder /opt/g/data, the result is /opt/g,
// not the data folder itself.
std::string Files::find_data_root(const std::string& given, const std::string& exe_dir) {
    if (!given.empty()) return given;
    const char* env = std::getenv("KORVANE_DATA");
    if (env && *env) return env;
    std::error_code ec;
    fs::path p = exe_dir.empty() ? fs::current_path(ec) : fs::path(exe_dir);
    for (fs::path d = p; !d.empty(); d = d.parent_path()) {
        if (fs::is_directory(d / "data", ec)) return d.string();
        // The parent of "/" is "/" again, so without this the climb would never end.
        if (d == d.parent_path()) break;
    }
    return exe_dir.empty() ? "." : exe_dir;
}

std::string Files::find_user_root(const std::string& given) {
    if (!given.empty()) return given;
    const char* env = std::getenv("KORVANE_USER");
    if (env && *env) return env;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over, so the user folder doesn't move with the current
    // folder.
    if (xdg && *xdg == '/') return join(xdg, "korvane");
    const char* home = std::getenv("HOME");
    if (home && *home) return join(home, ".local/share/korvane");
    return "korvane-user";
}

// Routes KvData through read and exists under RES, so its files can come from mounted packs as
// well as from the data root.
void Files::install_data_reader() {
    KvData::set_reader(
        [](const std::string& rel, std::string& text) { return read(RES + rel, text); });
    KvData::set_exists([](const std::string& rel) { return exists(RES + rel); });
}

// Indexes the names once, so later lookups don't scan the archive. Nothing is added to the state
// when the zip can't be opened.
bool Files::mount(const std::string& zip_path) {
    int err = 0;
    zip_t* z = zip_open(zip_path.c_str(), ZIP_RDONLY, &err);
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        KvLog::warn("Files.mount: cannot open " + zip_path + ": " + zip_error_strerror(&ze));
        // Comes after the warning, because the message text belongs to ze.
        zip_error_fini(&ze);
        return false;
    }
    auto pack = std::make_unique<Pack>();
    pack->path = zip_path;
    pack->zip = z;
    zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; i++) {
        const char* raw = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
        if (!raw) continue;
        std::string full = raw;
        bool is_folder = !full.empty() && full.back() == '/';
        std::string name = clean_entry(full);
        if (name.empty()) continue;
        if (is_folder)
            pack->dirs.insert(name);
        else
            pack->files[name] = static_cast<zip_uint64_t>(i);
        // For a/b/c.png this adds a/b, then a, since a zip need not have entries for its folders.
        for (size_t cut = name.rfind('/'); cut != std::string::npos && cut > 0;
             cut = name.rfind('/', cut - 1)) {
            pack->dirs.insert(name.substr(0, cut));
            if (cut == 0) break;
        }
    }
    state().packs.push_back(std::move(pack));
    return true;
}

// Destroying the packs closes their archives.
void Files::unmount_all() {
    state().packs.clear();
}

std::vector<std::string> Files::mounted() {
    std::vector<std::string> out;
    for (const auto& p : state().packs) out.push_back(p->path);
    return out;
}

// Strips the prefix and trailing slashes, then accepts only plain parts: "a/b/" gives "a/b", while
// "a/../b" and "a//b" fail. This keeps names from climbing out of their root by "..". An empty rel
// is valid and means the root, so a caller that needs a file must test for it. On failure rel may
// already hold a value and must not be used.
bool Files::_relative(const std::string& path, const char* prefix, std::string& rel) {
    if (!starts_with(path, prefix)) return false;
    rel = path.substr(std::char_traits<char>::length(prefix));
    while (!rel.empty() && rel.back() == '/') rel.pop_back();
    if (!rel.empty() && rel[0] == '/') return false;
    // Each part must be a plain name.
    size_t start = 0;
    while (start <= rel.size() && !rel.empty()) {
        size_t end = rel.find('/', start);
        if (end == std::string::npos) end = rel.size();
        std::string part = rel.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos)
            return false;
        start = end + 1;
    }
    return true;
}

// An empty result means the path was refused, and the callers here treat it as failure. A path
// without a prefix comes back unchecked and unchanged, which lets make_dirs accept a path that is
// already global.
std::string Files::globalize(const std::string& path) {
    std::string rel;
    if (starts_with(path, RES)) return _relative(path, RES, rel) ? join(data_root(), rel) : "";
    if (starts_with(path, USER)) {
        if (user_root().empty()) {
            KvLog::warn("Files: no user folder set for " + path);
            return "";
        }
        return _relative(path, USER, rel) ? join(user_root(), rel) : "";
    }
    return path;
}

// Packs are searched from the last mounted, so a later one overrides the same name in an earlier
// one and on disk.
bool Files::read(const std::string& path, std::string& out) {
    std::string rel;
    if (starts_with(path, RES)) {
        if (!_relative(path, RES, rel) || rel.empty()) return false;
        auto& packs = state().packs;
        for (auto it = packs.rbegin(); it != packs.rend(); ++it) {
            auto f = (*it)->files.find(rel);
            // The first pack that has the name decides: if its entry is damaged the read fails,
            // and no older copy is tried.
            if (f != (*it)->files.end()) return read_pack_file(**it, f->second, out);
        }
    }
    std::string file = globalize(path);
    if (file.empty()) return false;
    return read_disk(file, out);
}

// ok may be null; the result is then a discarded value when the file can't be read.
Json Files::read_json(const std::string& path, bool* ok) {
    std::string text;
    if (!read(path, text)) {
        if (ok) *ok = false;
        return Json(Json::value_t::discarded);
    }
    return KvJson::parse(text, ok);
}

// Makes missing parent folders, then truncates the target and writes in place, so a failure midway
// leaves a partial file. To keep the old content until the new is complete, write under another
// name and then call rename_replace.
bool Files::write(const std::string& path, const std::string& data) {
    if (starts_with(path, RES)) {
        KvLog::warn("Files.write: packaged files are read-only: " + path);
        return false;
    }
    std::string file = globalize(path);
    if (file.empty()) return false;
    fs::path parent = fs::path(file).parent_path();
    if (!parent.empty() && !make_dirs(parent.string())) return false;
    // The mode applies only when the file is created; an existing file keeps its own.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    // A single write may take fewer bytes than asked, so this goes on from where the last one
    // stopped.
    while (done < data.size()) {
        ssize_t w = ::write(fd, data.data() + done, data.size() - done);
        if (w <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(w);
    }
    bool ok = ::fsync(fd) == 0;
    // close stands on the left so that it runs even after a failed fsync, and its own error counts
    // too.
    ok = ::close(fd) == 0 && ok;
    return ok;
}

bool Files::write_json(const std::string& path, const Json& value, int indent) {
    return write(path, KvJson::dump(value, indent));
}

// True for files and folders alike. Under RES a name that no pack has is still looked for in the
// data root.
bool Files::exists(const std::string& path) {
    std::string rel;
    if (starts_with(path, RES)) {
        if (!_relative(path, RES, rel)) return false;
        for (const auto& p : state().packs)
            if (p->files.count(rel) || p->dirs.count(rel)) return true;
    }
    std::string file = globalize(path);
    if (file.empty()) return false;
    std::error_code ec;
    return fs::exists(file, ec);
}

bool Files::is_dir(const std::string& path) {
    std::string rel;
    if (starts_with(path, RES)) {
        if (!_relative(path, RES, rel)) return false;
        // The packaged root counts as a folder even with no pack mounted and no data root on disk.
        if (rel.empty()) return true;
        for (const auto& p : state().packs)
            if (p->dirs.count(rel)) return true;
    }
    std::string file = globalize(path);
    if (file.empty()) return false;
    std::error_code ec;
    return fs::is_directory(file, ec);
}

bool Files::remove(const std::string& path) {
    if (starts_with(path, RES)) return false;
    std::string file = globalize(path);
    if (file.empty()) return false;
    // The :: picks the C library's function over this method. It also deletes a folder, if empty.
    return ::remove(file.c_str()) == 0;
}

// rename swaps the target in one step, so a reader sees the old file or the new one, never a mix.
// It fails when the two are on different file systems.
bool Files::rename_replace(const std::string& from, const std::string& to) {
    if (starts_with(from, RES) || starts_with(to, RES)) return false;
    std::string a = globalize(from), b = globalize(to);
    if (a.empty() || b.empty()) return false;
    return ::rename(a.c_str(), b.c_str()) == 0;
}

bool Files::fsync(const std::string& path) {
    std::string file = globalize(path);
    if (file.empty()) return false;
    // Read-only is enough to flush, and lets a folder be opened too, so that a rename inside it
    // can be made durable.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Collects the missing folders from the deepest up, then creates them from the top down. For a/b/c
// with only a present, missing holds a/b/c and a/b, and a/b is made first.
bool Files::make_dirs(const std::string& path) {
    std::string dir = globalize(path);
    if (dir.empty() || starts_with(path, RES)) return false;
    // Missing folders are the user's alone: the user folder holds the account credential.
    std::error_code ec;
    std::vector<fs::path> missing;
    for (fs::path p(dir); !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) ::mkdir(it->c_str(), 0700);
    // The results of mkdir aren't checked; this test decides, so a folder that someone else made
    // in the meantime counts as success.
    return fs::is_directory(dir, ec);
}

// Merges the packs and the disk into one sorted list of bare names, each once. A missing folder
// gives an empty list, the same as an empty one.
std::vector<std::string> Files::list_dir(const std::string& path) {
    std::set<std::string> names;
    std::string rel;
    if (starts_with(path, RES)) {
        if (!_relative(path, RES, rel)) return {};
        std::string prefix = rel.empty() ? "" : rel + "/";
        for (const auto& p : state().packs) {
            auto take = [&](const std::string& name) {
                if (!starts_with(name, prefix.c_str()) || name.size() == prefix.size()) return;
                std::string rest = name.substr(prefix.size());
                // Keeps direct children only. Listing "a", the entry a/b/c.png leaves "b/c.png"
                // and is skipped, but "b" still appears because mount put a/b in dirs.
                if (rest.find('/') == std::string::npos) names.insert(rest);
            };
            for (const auto& f : p->files) take(f.first);
            for (const auto& d : p->dirs) take(d);
        }
    }
    std::string dir = globalize(path);
    if (!dir.empty()) {
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            names.insert(it->path().filename().string());
    }
    return std::vector<std::string>(names.begin(), names.end());
}

// Gives 64 hex digits, also for empty data, so an empty string means only failure.
std::string Files::sha256_bytes(const std::string& data) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), md, &len, EVP_sha256(), nullptr) != 1) return "";
    return hex(md, len);
}

std::string Files::sha256_file(const std::string& path) {
    std::string rel;
    // Packaged files go through read, so the hash is that of the copy a reader would get, pack or
    // disk.
    if (starts_with(path, RES)) {
        std::string data;
        if (!read(path, data)) return "";
        return sha256_bytes(data);
    }
    std::string file = globalize(path);
    if (file.empty()) return "";
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return "";
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return "";
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1;
    char buf[65536];
    size_t n;
    // Other files are hashed a buffer at a time, so a large one is never held whole in memory.
    while (ok && (n = std::fread(buf, 1, sizeof buf, f)) > 0)
        ok = EVP_DigestUpdate(ctx, buf, n) == 1;
    ok = ok && !std::ferror(f);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    ok = ok && EVP_DigestFinal_ex(ctx, md, &len) == 1;
    // Reached on failure too; freeing a null context does nothing.
    EVP_MD_CTX_free(ctx);
    std::fclose(f);
    return ok ? hex(md, len) : "";
}

// On false, out must not be used as random data.
bool Files::secure_random_bytes(uint8_t* out, size_t n) {
    if (n == 0) return true;
    // RAND_bytes takes an int, and a larger n would not survive the cast below.
    if (n > static_cast<size_t>(INT32_MAX)) return false;
    return RAND_bytes(out, static_cast<int>(n)) == 1;
}

// n counts bytes, so the text is 2n characters long: 16 gives 32. An empty string means failure,
// unless n is 0.
std::string Files::secure_random_hex(size_t n) {
    std::vector<uint8_t> bytes(n);
    if (!secure_random_bytes(bytes.data(), n)) return "";
    return hex(bytes.data(), n);
}
