// Clock: every reading of time the game makes, behind one interface.
//
// The frame loop asks next_frame_delta once per frame; timers on real time and
// game code read ticks. RealClock reads the system; FakeClock moves only when a
// frame is stepped (by its fixed delta) or when a test advances it, so tests are
// exact and instant.
#pragma once

#include <cstdint>

class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since the previous call (the first call gives the nominal frame time).
    virtual double next_frame_delta() = 0;
    // Monotonic time since the clock started.
    virtual uint64_t ticks_usec() const = 0;
    uint64_t ticks_ms() const { return ticks_usec() / 1000; }
    // Seconds since 1970-01-01 UTC.
    virtual double unix_time() const = 0;
    // Minutes to add to UTC to get local time.
    virtual int timezone_bias_minutes() const = 0;
};

class RealClock : public Clock {
  public:
    // Frames longer than max_delta (a debugger stop, a slow load) count as max_delta.
    explicit RealClock(double max_delta = 0.1);
    double next_frame_delta() override;
    uint64_t ticks_usec() const override;
    double unix_time() const override;
    int timezone_bias_minutes() const override;

  private:
    double _max_delta;
    uint64_t _start_ns = 0;
    uint64_t _last_frame_ns = 0;
};

class FakeClock : public Clock {
  public:
    explicit FakeClock(double frame_delta = 1.0 / 60.0, double unix_start = 1767225600.0)
        : _frame_delta(frame_delta), _unix_start(unix_start) {}
    double next_frame_delta() override {
        advance(_frame_delta);
        return _frame_delta;
    }
    uint64_t ticks_usec() const override { return _usec; }
    double unix_time() const override { return _unix_start + static_cast<double>(_usec) / 1e6; }
    int timezone_bias_minutes() const override { return _bias; }

    void advance(double seconds) { _usec += static_cast<uint64_t>(seconds * 1e6 + 0.5); }
    void set_frame_delta(double seconds) { _frame_delta = seconds; }
    double frame_delta() const { return _frame_delta; }
    void set_timezone_bias(int minutes) { _bias = minutes; }
    void set_unix_start(double t) { _unix_start = t; }

  private:
    double _frame_delta;
    double _unix_start;
    uint64_t _usec = 0;
    int _bias = 0;
};
