/*
 * Answers questions about the system through SDL and the C library, and questions about the build
 * from macros fixed at compile time. The static members of Os hold what does not depend on a
 * device, so SdlOs and FakeOs share them; language works on whatever locale the subclass gives.
 * Nothing is cached: each call asks or splits again.
 */
#include "platform/device/os.h"

#include <SDL.h>

#include <cstdlib>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/utsname.h>
#endif

#include "core/log.h"
#include "platform/device/files.h"

#ifndef KV_FEATURE_TAGS
#define KV_FEATURE_TAGS ""
#endif
#ifndef KV_LICENCE_FILE
#define KV_LICENCE_FILE ""
#endif
#ifndef KV_VERSION_MAJOR
// The guard tests the major number alone, so a build that sets it must set the other two as well,
// or build_version does not compile.
#define KV_VERSION_MAJOR 0
#define KV_VERSION_MINOR 0
#define KV_VERSION_PATCH 0
#endif

std::string Os::language() const {
    std::string l = locale();
    // "fr_FR" gives "fr" and "pt-BR" gives "pt"; a locale with neither separator is returned
    // whole.
    size_t cut = l.find_first_of("_-");
    return cut == std::string::npos ? l : l.substr(0, cut);
}

bool Os::is_web_url(const std::string& url) {
    size_t colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme;
    for (size_t i = 0; i < colon; i++)
        scheme += static_cast<char>(url[i] >= 'A' && url[i] <= 'Z' ? url[i] + 32 : url[i]);
    if (scheme != "http" && scheme != "https") return false;
    // A host must follow, and nothing that a handler could read as a second argument.
    size_t host = colon + 3;
    if (host >= url.size() || url[host] == '/' || url[host] == '?' || url[host] == '#')
        return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

std::vector<std::string> Os::build_feature_tags() {
    std::vector<std::string> out;
    std::string all = KV_FEATURE_TAGS;
    size_t start = 0;
    // Empty pieces are skipped: "demo,;arm" gives "demo" and "arm". Spaces are kept as part of a
    // tag. At the last piece end is the length, so start moves past it and the loop stops.
    while (start <= all.size()) {
        size_t end = all.find_first_of(",;", start);
        if (end == std::string::npos) end = all.size();
        if (end > start) out.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Follows the same macro that switches off assert, so the two agree in this source.
bool Os::build_is_debug() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

PlatformVersion Os::build_version() {
    return {KV_VERSION_MAJOR, KV_VERSION_MINOR, KV_VERSION_PATCH};
}

bool SdlOs::open_url(const std::string& url) {
    // The check comes before SDL sees the address, since SDL_OpenURL itself also takes other
    // schemes. The log line is cut to 200 bytes.
    if (!is_web_url(url)) {
        KvLog::warn("Os.open_url: refused " + url.substr(0, 200));
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        KvLog::warn(std::string("Os.open_url: ") + SDL_GetError());
        return false;
    }
    return true;
}

std::string SdlOs::locale() const {
    // SDL allocates this list, in order of preference and ended by an entry with a null language.
    // The first entry is copied into out before the list is freed; country may be null, which
    // gives "fr" rather than "fr_FR".
    SDL_Locale* list = SDL_GetPreferredLocales();
    std::string out;
    if (list && list[0].language) {
        out = list[0].language;
        if (list[0].country) out += std::string("_") + list[0].country;
    }
    SDL_free(list);
    return out.empty() ? "en" : out;
}

bool SdlOs::has_feature(const std::string& tag) const {
    for (const auto& t : build_feature_tags())
        if (t == tag) return true;
    return false;
}

std::string SdlOs::get_env(const std::string& name) const {
    const char* v = std::getenv(name.c_str());
    // getenv gives null for an unset variable, which must not reach the string constructor. A
    // variable set to nothing looks the same to the caller.
    return v ? std::string(v) : std::string();
}

std::string SdlOs::platform_name() const {
    return SDL_GetPlatform();
}

std::string SdlOs::platform_version() const {
#if defined(__unix__) || defined(__APPLE__)
    utsname u;
    // The kernel's release is copied into the returned string before u goes away.
    if (uname(&u) == 0) return u.release;
#endif
    return "";
}

std::string Os::engine_title() {
    const PlatformVersion v = build_version();
    return std::string(ENGINE_NAME) + " " + std::to_string(v.major) + "." +
           std::to_string(v.minor) + "." + std::to_string(v.patch);
}

std::string Os::licence_text() {
    std::string text;
    // A packaged file that exists but cannot be read falls through to the next source.
    if (Files::exists("res://licences.txt") && Files::read("res://licences.txt", text)) return text;
    const std::string built = KV_LICENCE_FILE;
    if (!built.empty() && Files::read(built, text)) return text;
    KvLog::error("Os: the licence notices (licences.txt) are missing");
    return "The licence notices of the libraries and fonts are missing from this build.\n";
}
