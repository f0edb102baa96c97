/*
 * Turns a path relative to the data root into file contents, asking an installed callback first
 * and the disk second. The two callbacks are process-wide state in function-local statics; the set
 * functions hand back the old one so that a caller can restore it.
 */
#include "core/data_path.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace {
KvData::Reader& installed() {
    static KvData::Reader reader;
    return reader;
}

KvData::Exists& installed_exists() {
    static KvData::Exists exists;
    return exists;
}
} // namespace

std::string KvData::root() {
    const char* env = std::getenv("KORVANE_DATA");
    if (env == nullptr || *env == '\0') return ".";
    return env;
}

std::string KvData::path(const std::string& rel) {
    if (!rel.empty() && rel[0] == '/') return rel;
    std::string base = root();
    // One trailing slash is dropped so that "/data/" and "a.json" join as "/data/a.json".
    if (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/" + rel;
}

std::string KvData::read_file(const std::string& file, bool& ok) {
    ok = false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::string();
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) return std::string();
        std::ostringstream buf;
        buf << in.rdbuf();
        // Only bad() is tested because inserting an empty file sets failbit on buf, and an empty
        // file is a successful read.
        if (in.bad() || buf.bad()) return std::string();
        ok = true;
        return buf.str();
    } catch (const std::exception&) {
        return std::string();
    }
}

std::string KvData::read_text(const std::string& rel, bool& ok) {
    const Reader& reader = installed();
    if (reader) {
        // Whatever a declining reader wrote into this local text is dropped, and the disk read
        // starts afresh.
        std::string text;
        if (reader(rel, text)) {
            ok = true;
            return text;
        }
    }
    return read_file(path(rel), ok);
}

KvData::Reader KvData::set_reader(Reader reader) {
    return std::exchange(installed(), std::move(reader));
}

bool KvData::exists(const std::string& rel) {
    const Exists& test = installed_exists();
    if (test && test(rel)) return true;
    std::error_code ec;
    return std::filesystem::is_regular_file(path(rel), ec);
}

KvData::Exists KvData::set_exists(Exists exists) {
    return std::exchange(installed_exists(), std::move(exists));
}
