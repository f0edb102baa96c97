// ServerLog: the server's access lines, written under the logging rules.
//
// Only a request's method, its path without the query and the answer's status,
// and the kind "t" of a WebSocket message, ever reach the log; credentials,
// tokens, nonces, install ids and bodies never do. WebSocket frames are
// counted per kind and summed up in one line a minute (`flush_frames`, from
// the server's tick) unless frame logging is asked for. Safe from any thread;
// the sink is guarded by a lock, since tests read it from their own thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

class ServerLog {
  public:
    static constexpr double FRAME_SUMMARY_S = 60.0;

    static void set_quiet(bool quiet);
    // One line per frame (true) or a summary a minute (false, the default).
    static void set_log_frames(bool each);
    static void http(const std::string& method, const std::string& target, int status);
    // Known message kinds are counted as they are; anything else as "other".
    static void ws(const std::string& kind);
    // Writes the frame counts once FRAME_SUMMARY_S have passed since the last summary.
    static void flush_frames(double now_s);

    // Collects the lines written while it lives (and prints none).
    class Capture {
      public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        std::vector<std::string> lines() const;
    };

  private:
    static void _write(const std::string& line);
};
