// ServerLog: the server's access lines, written under the logging rules.
//
// Only a request's method, its path without the query and the answer's status,
// and the kind "t" of a WebSocket message, ever reach the log; credentials,
// tokens, nonces, install ids and bodies never do. The sink is guarded by a
// lock, since tests read it from their own thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

class ServerLog {
  public:
    static void set_quiet(bool quiet);
    static void http(const std::string& method, const std::string& target, int status);
    // Known message kinds are written as they are; anything else as "other".
    static void ws(const std::string& kind);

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
