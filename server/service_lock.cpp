#include "server/service_lock.h"

#include <vector>

namespace {
thread_local int t_held = 0;
thread_local std::vector<std::function<void()>> t_after;
} // namespace

ServiceLock::ServiceLock(std::mutex& mutex) : _lock(mutex) {
    t_held += 1;
}

ServiceLock::~ServiceLock() {
    _lock.unlock();
    if (--t_held > 0) return;
    while (!t_after.empty()) {
        std::vector<std::function<void()>> work;
        work.swap(t_after);
        for (auto& w : work) w();
    }
}

void ServiceLock::after(std::function<void()> work) {
    if (t_held > 0)
        t_after.push_back(std::move(work));
    else
        work();
}
