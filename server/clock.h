// ServerClock: the server's time in seconds, which tests can freeze and move on.
//
// Every game timer (turn clocks, grace, room and nonce expiry, quick-chat gaps,
// unfinished WebSocket messages) reads this clock, never the system's
// directly, so a test can stop time and jump a turn or a grace period forward
// at once. Safe to read and move from any thread. Socket idle time-outs use
// real time.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>

class ServerClock {
  public:
    ServerClock();
    double now_s() const;
    bool frozen() const;
    void freeze();
    void unfreeze();
    // Moves the clock forward by s seconds (frozen or not).
    void advance(double s);

  private:
    double _real_s() const;
    // Readers take no lock (every move reads the clock); the few that move it take `_mutex`.
    std::mutex _mutex;
    std::chrono::steady_clock::time_point _start;
    std::atomic<double> _offset{0.0};
    std::atomic<double> _frozen_at{0.0};
    std::atomic<bool> _frozen{false};
};
