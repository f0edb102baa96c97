// ServiceLock: the lock around the match service, and the work left for after it.
//
// Every call into the match service (a frame, a connection coming or going,
// the tick, the test control) holds a ServiceLock on the service's
// ServiceMutex. Most calls hold it alone; the frames that only read the
// service's tables and touch one match or the service's inbox (a move, a
// ping, a queue request, a new connection) hold it shared, so the I/O threads play their
// matches side by side. What the service asks of
// the connections meanwhile (sends, closes, cuts) is kept with `after` and
// done once the lock is released, so no socket write and no wake-up of
// another I/O thread ever happens while the service is held. Locks do not
// nest.
#pragma once

#include <functional>
#include <pthread.h>

// A readers-writer lock that lets a waiting writer in before new readers, so
// a steady stream of moves never holds off a hello or the tick.
class ServiceMutex {
  public:
    ServiceMutex();
    ~ServiceMutex();
    ServiceMutex(const ServiceMutex&) = delete;
    ServiceMutex& operator=(const ServiceMutex&) = delete;

    void lock();
    void unlock();
    void lock_shared();
    void unlock_shared();

  private:
    pthread_rwlock_t _lock;
};

class ServiceLock {
  public:
    enum Mode { ALONE, SHARED };

    explicit ServiceLock(ServiceMutex& mutex, Mode mode = ALONE);
    // Releases the lock, then runs the work kept meanwhile on this thread.
    ~ServiceLock();
    ServiceLock(const ServiceLock&) = delete;
    ServiceLock& operator=(const ServiceLock&) = delete;

    // Runs the work once this thread's ServiceLock is released, or at once without one.
    static void after(std::function<void()> work);

  private:
    ServiceMutex& _mutex;
    Mode _mode;
};
