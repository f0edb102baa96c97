#include "server/log.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex g_mutex;
bool g_quiet = false;
bool g_capturing = false;
std::vector<std::string> g_captured;

const char* KINDS[] = {"hello",  "ping", "queue", "room_create", "room_join",
                       "cancel", "move", "leave", "quick"};

std::string clean_path(const std::string& target) {
    std::string path = target.substr(0, target.find_first_of("?#"));
    if (path.size() > 160) path.resize(160);
    for (char& c : path) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 33 || u > 126) c = '?';
    }
    return path;
}

} // namespace

void ServerLog::set_quiet(bool quiet) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_quiet = quiet;
}

void ServerLog::_write(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_capturing) {
        g_captured.push_back(line);
        return;
    }
    if (g_quiet) return;
    std::fprintf(stderr, "%s\n", line.c_str());
}

void ServerLog::http(const std::string& method, const std::string& target, int status) {
    bool plain = !method.empty() && method.size() <= 10;
    for (char c : method)
        if (c < 'A' || c > 'Z') plain = false;
    const std::string m = plain ? method : "other";
    _write(m + " " + clean_path(target) + " " + std::to_string(status));
}

void ServerLog::ws(const std::string& kind) {
    for (const char* k : KINDS)
        if (kind == k) {
            _write(std::string("ws ") + k);
            return;
        }
    _write("ws other");
}

ServerLog::Capture::Capture() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_captured.clear();
    g_capturing = true;
}

ServerLog::Capture::~Capture() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_captured.clear();
    g_capturing = false;
}

std::vector<std::string> ServerLog::Capture::lines() const {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_captured;
}
