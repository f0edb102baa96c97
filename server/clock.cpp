#include "server/clock.h"

ServerClock::ServerClock() : _start(std::chrono::steady_clock::now()) {}

double ServerClock::_real_s() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
}

double ServerClock::_now_locked() const {
    return _frozen ? _frozen_at : _real_s() + _offset;
}

double ServerClock::now_s() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _now_locked();
}

bool ServerClock::frozen() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _frozen;
}

void ServerClock::freeze() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_frozen) return;
    _frozen_at = _now_locked();
    _frozen = true;
}

void ServerClock::unfreeze() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_frozen) return;
    _offset = _frozen_at - _real_s();
    _frozen = false;
}

void ServerClock::advance(double s) {
    if (!(s > 0)) return;
    std::lock_guard<std::mutex> lock(_mutex);
    if (_frozen)
        _frozen_at += s;
    else
        _offset += s;
}
