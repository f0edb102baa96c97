// SceneTreeTimer: a one-shot timer of the tree, made by SceneTree::create_timer.
//
// It counts frame time (stopped while the tree is paused unless made with
// process_always) or real time read from the Clock, then emits timeout once and
// leaves the tree. Handlers connected with a receiver node are dropped with it,
// so a callback never runs on a freed node.
#pragma once

#include <cstdint>

#include "platform/base/signal.h"

class SceneTreeTimer {
  public:
    SceneTreeTimer(double seconds, bool process_always, bool real_time, uint64_t now_usec)
        : _time_left(wait_of(seconds)), _process_always(process_always), _real_time(real_time),
          _deadline_usec(now_usec + static_cast<uint64_t>(_time_left * 1e6)) {}

    // Longest wait a timer keeps (about 31 years): a larger, infinite or NaN request is
    // brought into range so the deadline stays a defined number.
    static constexpr double MAX_SECONDS = 1e9;
    static double wait_of(double seconds) {
        if (!(seconds > 0)) return 0.0;
        return seconds < MAX_SECONDS ? seconds : MAX_SECONDS;
    }

    Signal<> timeout;

    // Seconds still to wait (frame-time timers; real-time ones report from their deadline).
    double time_left() const { return _time_left; }
    bool process_always() const { return _process_always; }
    bool real_time() const { return _real_time; }
    bool is_done() const { return _done; }
    // Stops the timer without emitting.
    void cancel() { _done = true; }

  private:
    friend class SceneTree;
    double _time_left;
    bool _process_always;
    bool _real_time;
    uint64_t _deadline_usec;
    bool _done = false;
};
