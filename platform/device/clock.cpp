/*
 * Reads the system's clocks: the steady one for frame deltas and ticks, which a change of the
 * system time can't disturb, and the wall clock for dates.
 */
#include "platform/device/clock.h"

#include <chrono>
#include <ctime>

namespace {
uint64_t steady_ns() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}
} // namespace

RealClock::RealClock(double max_delta) : _max_delta(max_delta), _start_ns(steady_ns()) {}

double RealClock::next_frame_delta() {
    uint64_t now = steady_ns();
    // Zero marks that no frame has been timed yet.
    double d = _last_frame_ns == 0 ? 1.0 / 60.0 : static_cast<double>(now - _last_frame_ns) / 1e9;
    _last_frame_ns = now;
    if (d < 0.0) d = 0.0;
    // The time over the cap is dropped, not carried over: a 0.25 s gap with a cap of 0.1 gives
    // 0.1.
    return d > _max_delta ? _max_delta : d;
}

uint64_t RealClock::ticks_usec() const {
    return (steady_ns() - _start_ns) / 1000;
}

double RealClock::unix_time() const {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

int RealClock::timezone_bias_minutes() const {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    // tm_gmtoff is in seconds east of UTC, so 7200 gives 120.
    return static_cast<int>(local.tm_gmtoff / 60);
}
