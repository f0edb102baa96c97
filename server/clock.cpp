#include "server/clock.h"

ServerClock::ServerClock() : _start(std::chrono::steady_clock::now()) {}

double ServerClock::_real_s() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
}

double ServerClock::now_s() const {
    return _frozen ? _frozen_at : _real_s() + _offset;
}

void ServerClock::freeze() {
    if (_frozen) return;
    _frozen_at = now_s();
    _frozen = true;
}

void ServerClock::unfreeze() {
    if (!_frozen) return;
    _offset = _frozen_at - _real_s();
    _frozen = false;
}

void ServerClock::advance(double s) {
    if (!(s > 0)) return;
    if (_frozen)
        _frozen_at += s;
    else
        _offset += s;
}
