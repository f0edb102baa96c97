/*
 * Reports the seconds since construction plus an offset, or a held value while frozen; the methods
 * that move the clock serialize on `_mutex`, and readers touch only the atomics.
 */
#include "server/clock.h"

ServerClock::ServerClock() : _start(std::chrono::steady_clock::now()) {}

double ServerClock::_real_s() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
}

double ServerClock::now_s() const {
    // The value is written before the flag, so a reader sees a whole state.
    if (_frozen.load(std::memory_order_acquire)) return _frozen_at.load(std::memory_order_relaxed);
    return _real_s() + _offset.load(std::memory_order_relaxed);
}

bool ServerClock::frozen() const {
    return _frozen.load(std::memory_order_acquire);
}

void ServerClock::freeze() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_frozen.load()) return;
    _frozen_at.store(_real_s() + _offset.load());
    _frozen.store(true, std::memory_order_release);
}

void ServerClock::unfreeze() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_frozen.load()) return;
    // Time resumes where it stopped: frozen at 10 with 25 real seconds elapsed, the offset becomes
    // -15, so the next reading starts from 10.
    _offset.store(_frozen_at.load() - _real_s());
    _frozen.store(false, std::memory_order_release);
}

void ServerClock::advance(double s) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(s > 0)) return;
    std::lock_guard<std::mutex> lock(_mutex);
    if (_frozen.load())
        _frozen_at.store(_frozen_at.load() + s);
    else
        _offset.store(_offset.load() + s);
}
