/*
 * Two thread-local values tie the lock to its deferred work: the constructor counts the hold,
 * `after` queues while the count is above zero, and the destructor unlocks before it runs the
 * queue.
 */
#include "server/service_lock.h"

#include <vector>

namespace {
thread_local int t_held = 0;
thread_local std::vector<std::function<void()>> t_after;
} // namespace

ServiceMutex::ServiceMutex() {
    pthread_rwlockattr_t attr;
    pthread_rwlockattr_init(&attr);
    // With this kind, a thread that already reads must not read-lock again: it could wait for ever
    // behind a queued writer.
    pthread_rwlockattr_setkind_np(&attr, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
    pthread_rwlock_init(&_lock, &attr);
    pthread_rwlockattr_destroy(&attr);
}

ServiceMutex::~ServiceMutex() {
    pthread_rwlock_destroy(&_lock);
}

void ServiceMutex::lock() {
    pthread_rwlock_wrlock(&_lock);
}

void ServiceMutex::unlock() {
    pthread_rwlock_unlock(&_lock);
}

void ServiceMutex::lock_shared() {
    pthread_rwlock_rdlock(&_lock);
}

void ServiceMutex::unlock_shared() {
    pthread_rwlock_unlock(&_lock);
}

ServiceLock::ServiceLock(ServiceMutex& mutex, Mode mode) : _mutex(mutex), _mode(mode) {
    if (_mode == SHARED)
        _mutex.lock_shared();
    else
        _mutex.lock();
    t_held += 1;
}

ServiceLock::~ServiceLock() {
    if (_mode == SHARED)
        _mutex.unlock_shared();
    else
        _mutex.unlock();
    if (--t_held > 0) return;
    while (!t_after.empty()) {
        // Swapped out first, because work may take a ServiceLock itself and queue more while this
        // loop walks the vector.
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
