// Tween: a scripted animation of values over time, run by the tree.
//
// Steps run in sequence; parallel() makes the next step run alongside the
// previous one (set_parallel makes every later step do so until chain()). A
// step is a property (a setter driven from a value to another along a
// transition and ease), an interval or a callback. Loops repeat the whole
// sequence (0 = forever). A tween bound to a node is killed when that node is
// freed and, like the node, stops while the tree is paused unless the node
// processes always; a step bound to another node kills the tween when that one
// is freed. finished is emitted once, at the natural end (not after kill).
// Tweens on the same value write in creation order, so the latest one wins.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/base/easing.h"
#include "platform/base/signal.h"
#include "platform/base/weak.h"

class SceneTree;

class Tween {
  public:
    class Step {
      public:
        Step& set_trans(Trans t) {
            trans = t;
            return *this;
        }
        Step& set_ease(Ease e) {
            ease = e;
            return *this;
        }
        // Waits this long (within its group) before starting.
        Step& set_delay(double seconds) {
            delay = seconds > 0.0 ? seconds : 0.0;
            delay_left = delay;
            return *this;
        }
        // The step works on this node: the tween is killed if it is freed.
        Step& bind(Node* target);

      private:
        friend class Tween;
        enum class Kind { PROPERTY, INTERVAL, CALLBACK };
        Kind kind = Kind::INTERVAL;
        double duration = 0.0;
        double delay = 0.0;
        Trans trans = Trans::LINEAR;
        Ease ease = Ease::IN_OUT;
        std::function<void()> on_start;
        std::function<void(double)> apply;
        std::function<void()> callback;
        bool has_target = false;
        Weak<Node> target;
        // Running state.
        double elapsed = 0.0;
        double delay_left = 0.0;
        bool started = false;
        bool done = false;
    };

    Tween(SceneTree* tree, Node* bound);
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // set(from + (to - from) * eased) over duration seconds.
    template <typename V, typename Set>
    Step& property(Set set, V from, V to, double duration) {
        Step& s = _add(Step::Kind::PROPERTY, duration);
        s.apply = [set, from, to](double k) { set(from + (to - from) * k); };
        return s;
    }
    // Like property, starting from get() read when the step starts.
    template <typename V, typename Get, typename Set>
    Step& property_from_current(Get get, Set set, V to, double duration) {
        Step& s = _add(Step::Kind::PROPERTY, duration);
        auto from = std::make_shared<V>(to);
        s.on_start = [get, from]() { *from = get(); };
        s.apply = [set, from, to](double k) { set(*from + (to - *from) * k); };
        return s;
    }
    Step& interval(double seconds) { return _add(Step::Kind::INTERVAL, seconds); }
    Step& callback(std::function<void()> fn) {
        Step& s = _add(Step::Kind::CALLBACK, 0.0);
        s.callback = std::move(fn);
        return s;
    }

    // Defaults for the steps added after these calls.
    Tween& set_trans(Trans t) {
        _trans = t;
        return *this;
    }
    Tween& set_ease(Ease e) {
        _ease = e;
        return *this;
    }
    // The next step runs with the previous one.
    Tween& parallel() {
        _next_parallel = true;
        return *this;
    }
    Tween& set_parallel(bool on = true) {
        _all_parallel = on;
        return *this;
    }
    // The next step starts a new group, even in parallel mode.
    Tween& chain() {
        _next_chain = true;
        return *this;
    }
    // Runs the sequence n times; 0 repeats forever.
    Tween& set_loops(int n = 0) {
        _loops = n < 0 ? 0 : n;
        return *this;
    }
    Tween& set_speed_scale(double k) {
        _speed = k;
        return *this;
    }
    // Runs while the tree is paused (an unbound tween; a bound one follows its node).
    Tween& set_process_always(bool on = true) {
        _process_always = on;
        return *this;
    }

    void kill() { _killed = true; }
    // Neither killed nor finished (it may be waiting for pause to end).
    bool is_running() const { return !_killed && !_finished; }
    bool is_valid() const { return !_killed && !_finished; }
    int loops_done() const { return _loops_done; }

    Signal<> finished;
    Signal<int> loop_finished;

  private:
    friend class SceneTree;

    Step& _add(Step::Kind kind, double duration);
    // Advances by delta; false once the tween is over (finished or killed).
    bool _step(double delta);
    bool _can_run() const;
    // Advances one step; returns the time left over after it finished, or -1.
    double _advance(Step& s, double delta);
    void _reset_steps();

    SceneTree* _tree;
    bool _bound = false;
    Weak<Node> _node;
    std::vector<std::vector<std::unique_ptr<Step>>> _groups;
    size_t _current = 0;
    Trans _trans = Trans::LINEAR;
    Ease _ease = Ease::IN_OUT;
    bool _next_parallel = false;
    bool _next_chain = false;
    bool _all_parallel = false;
    int _loops = 1;
    int _loops_done = 0;
    double _speed = 1.0;
    double _loop_time = 0.0;
    bool _process_always = false;
    bool _killed = false;
    bool _finished = false;
};
