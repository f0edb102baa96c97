// SceneTreeTimer: a one-shot timer of the tree, made by SceneTree::create_timer.
//
// It counts frame time (stopped while the tree is paused unless made with
// process_always) or real time read from the Clock, then emits timeout once and
// leaves the tree. Handlers connected with a receiver node are dropped with it,
// so a callback never runs on a freed node.
#pragma once

#include <cstdint>

#include "platform/signal.h"

class SceneTreeTimer {
  public:
    SceneTreeTimer(double seconds, bool process_always, bool real_time, uint64_t now_usec)
        : _time_left(seconds), _process_always(process_always), _real_time(real_time),
          _deadline_usec(now_usec + static_cast<uint64_t>(seconds > 0 ? seconds * 1e6 : 0)) {}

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
