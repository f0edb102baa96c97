// KvLog: the one sink every part of the game writes its error and warning lines to.
//
// Lines go to standard error by default. Tests install a capture to read the
// exact lines a call produced; the platform layer may redirect the sink to its
// own error output. The sink is process-wide and meant for the main thread;
// the computer's search never logs.
#pragma once

#include <functional>
#include <string>
#include <vector>

enum class KvLogLevel { ERROR, WARNING, INFO };

class KvLog {
  public:
    using Sink = std::function<void(KvLogLevel, const std::string&)>;

    static void error(const std::string& line);
    static void warn(const std::string& line);
    static void info(const std::string& line);
    // printf-style formatting into a std::string; never reads past its arguments
    // because the format is always a literal of the code.
    static std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static void errorf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

    // Replaces the sink; an empty sink restores standard error. Returns the old one.
    static Sink set_sink(Sink sink);

    // Collects every line written while it lives (and still forwards nothing).
    class Capture {
      public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        const std::vector<std::string>& lines() const { return _lines; }
        bool contains(const std::string& part) const;
        void clear() { _lines.clear(); }

      private:
        std::vector<std::string> _lines;
        Sink _previous;
    };
};
