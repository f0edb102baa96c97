// ServiceLock: the lock around the match service, and the work left for after it.
//
// Every call into the match service (a frame, a connection coming or going,
// the tick, the test control) holds a ServiceLock. What the service asks of
// the connections meanwhile (sends, closes, cuts) is kept with `after` and
// done once the lock is released, so no socket write and no wake-up of
// another I/O thread ever happens while the service is held.
#pragma once

#include <functional>
#include <mutex>

class ServiceLock {
  public:
    explicit ServiceLock(std::mutex& mutex);
    // Releases the lock, then runs the work kept meanwhile on this thread.
    ~ServiceLock();
    ServiceLock(const ServiceLock&) = delete;
    ServiceLock& operator=(const ServiceLock&) = delete;

    // Runs the work once this thread's ServiceLock is released, or at once without one.
    static void after(std::function<void()> work);

  private:
    std::unique_lock<std::mutex> _lock;
};
