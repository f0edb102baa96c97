/*
 * Writes access lines to stderr, or into a list while a Capture lives, and counts WebSocket frames
 * by kind. Client text is cut down to fixed words or a cleaned path before it reaches _write. One
 * mutex guards the sink, the quiet and capturing flags and the summary time; the counters are
 * atomics, so counting a frame takes no lock.
 */
#include "server/log.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

std::mutex g_mutex;
bool g_quiet = false;
bool g_capturing = false;
std::vector<std::string> g_captured;
std::atomic<bool> g_each_frame{false};

// "other" must stay last: kind_index returns the last index for a kind it does not find.
constexpr const char* KINDS[] = {"hello",  "ping", "queue", "room_create", "room_join",
                                 "cancel", "move", "leave", "quick",       "other"};
constexpr size_t KIND_COUNT = sizeof(KINDS) / sizeof(KINDS[0]);
std::array<std::atomic<int64_t>, KIND_COUNT> g_counts{};
double g_summary_at = -1; // under g_mutex

std::string clean_path(const std::string& target) {
    std::string path = target.substr(0, target.find_first_of("?#"));
    if (path.size() > 160) path.resize(160);
    for (char& c : path) {
        unsigned char u = static_cast<unsigned char>(c);
        // Spaces, line breaks and bytes outside printable ASCII become '?', so a path cannot split
        // or forge a log line.
        if (u < 33 || u > 126) c = '?';
    }
    return path;
}

size_t kind_index(const std::string& kind) {
    for (size_t i = 0; i + 1 < KIND_COUNT; ++i)
        if (kind == KINDS[i]) return i;
    return KIND_COUNT - 1;
}

} // namespace

void ServerLog::set_quiet(bool quiet) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_quiet = quiet;
}

void ServerLog::set_log_frames(bool each) {
    g_each_frame = each;
}

// Takes g_mutex, which is not recursive, so a caller must have released it; flush_frames closes
// its locked block for this reason.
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
    size_t i = kind_index(kind);
    if (g_each_frame) {
        _write(std::string("ws ") + KINDS[i]);
        return;
    }
    g_counts[i].fetch_add(1, std::memory_order_relaxed);
}

void ServerLog::flush_frames(double now_s) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The first call only starts the period: begun at 10, the first summary is due at 70.
        if (g_summary_at < 0) g_summary_at = now_s;
        if (now_s - g_summary_at < FRAME_SUMMARY_S) return;
        g_summary_at = now_s;
    }
    std::string line;
    for (size_t i = 0; i < KIND_COUNT; ++i) {
        // Reading and zeroing in one step puts a frame counted meanwhile into this summary or the
        // next, never lost.
        int64_t n = g_counts[i].exchange(0, std::memory_order_relaxed);
        if (n > 0)
            line += std::string(line.empty() ? "" : ", ") + KINDS[i] + " " + std::to_string(n);
    }
    if (!line.empty()) _write("ws frames in the last minute: " + line);
}

ServerLog::Capture::Capture() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_captured.clear();
    g_capturing = true;
    g_summary_at = -1;
    for (auto& c : g_counts) c = 0;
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
