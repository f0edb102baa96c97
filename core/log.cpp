/*
 * Sends each log line to one replaceable process-wide sink, or to standard error while none is
 * set. The formatted variants build the whole string first, and a capture works by installing
 * itself as the sink and putting the former one back when destroyed.
 */
#include "core/log.h"

#include <cstdarg>
#include <cstdio>

namespace {
KvLog::Sink& sink() {
    // Built on first use, so a line logged during static initialisation still finds a constructed
    // sink.
    static KvLog::Sink s;
    return s;
}

void emit(KvLogLevel level, const std::string& line) {
    if (sink()) {
        sink()(level, line);
        return;
    }
    const char* tag = level == KvLogLevel::ERROR     ? "ERROR: "
                      : level == KvLogLevel::WARNING ? "WARNING: "
                                                     : "";
    std::fprintf(stderr, "%s%s\n", tag, line.c_str());
}

std::string vformat(const char* fmt, va_list args) {
    va_list copy;
    // The measuring pass uses up its argument list, so it runs on a copy and leaves args for the
    // writing pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}
} // namespace

void KvLog::error(const std::string& line) {
    emit(KvLogLevel::ERROR, line);
}
void KvLog::warn(const std::string& line) {
    emit(KvLogLevel::WARNING, line);
}
void KvLog::info(const std::string& line) {
    emit(KvLogLevel::INFO, line);
}

std::string KvLog::format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return out;
}

void KvLog::errorf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    error(out);
}

KvLog::Sink KvLog::set_sink(Sink s) {
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

KvLog::Capture::Capture() {
    _previous = set_sink([this](KvLogLevel, const std::string& line) { _lines.push_back(line); });
}

KvLog::Capture::~Capture() {
    // Nested captures must end in reverse order of creation, or an ended one could be put back.
    set_sink(std::move(_previous));
}

bool KvLog::Capture::contains(const std::string& part) const {
    for (const auto& l : _lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}
