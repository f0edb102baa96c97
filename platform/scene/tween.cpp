/*
 * Builds tween steps into groups and plays them. Steps of one group receive the same slice of
 * time, groups follow one another, and time a group does not need flows into the next within the
 * same call. _step drives this through _advance, whose return value tells a busy step from a
 * finished one. Callbacks and loop_finished handlers run in the middle of it, so _killed is read
 * again after them.
 */
#include "platform/scene/tween.h"

#include <algorithm>

#include "core/log.h"
#include "platform/scene/node.h"
#include "platform/scene/scene_tree.h"

Tween::Step& Tween::Step::bind(Node* t) {
    // Kept apart from the weak pointer to tell a step that never had a target from one whose
    // target was freed; only the latter kills the tween.
    has_target = t != nullptr;
    target = weak(t);
    return *this;
}

Tween::Tween(SceneTree* tree, Node* bound) : _tree(tree), _bound(bound != nullptr) {
    if (bound) _node = weak(bound);
}

Tween::Step& Tween::_add(Step::Kind kind, double duration) {
    // chain() outranks both parallel modes, and the first step opens a group whatever the flags
    // say.
    bool join = !_groups.empty() && !_next_chain && (_next_parallel || _all_parallel);
    if (!join) _groups.emplace_back();
    _next_parallel = false;
    _next_chain = false;
    auto step = std::make_unique<Step>();
    step->kind = kind;
    step->duration = duration > 0.0 ? duration : 0.0;
    step->trans = _trans;
    step->ease = _ease;
    Step& ref = *step;
    _groups.back().push_back(std::move(step));
    return ref;
}

bool Tween::_can_run() const {
    if (_bound) {
        Node* n = _node.get();
        return n && n->can_process();
    }
    return _process_always || !_tree || !_tree->paused();
}

void Tween::_reset_steps() {
    // Clearing started makes the delay and on_start run again in each loop, so
    // property_from_current reads its starting value anew.
    for (auto& g : _groups)
        for (auto& s : g) {
            s->elapsed = 0.0;
            s->delay_left = s->delay;
            s->started = false;
            s->done = false;
        }
}

double Tween::_advance(Step& s, double delta) {
    if (s.done) return delta;
    if (!s.started) {
        if (s.delay_left > 0.0) {
            if (delta < s.delay_left) {
                s.delay_left -= delta;
                return -1.0;
            }
            // A delay that ends mid-frame passes the rest on: with 0.5 s left, a delta of 0.7 s
            // starts the step with 0.2 s.
            delta -= s.delay_left;
            s.delay_left = 0.0;
        }
        if (s.has_target && !s.target) {
            _killed = true;
            return -1.0;
        }
        s.started = true;
        if (s.on_start) s.on_start();
    }
    // on_start may have freed the target, so it is checked again before apply or callback runs.
    if (s.has_target && !s.target) {
        _killed = true;
        return -1.0;
    }
    switch (s.kind) {
    case Step::Kind::CALLBACK:
        s.done = true;
        if (s.callback) s.callback();
        return delta;
    case Step::Kind::INTERVAL:
    case Step::Kind::PROPERTY: {
        s.elapsed += delta;
        bool end = s.elapsed >= s.duration;
        if (s.kind == Step::Kind::PROPERTY && s.apply) {
            // A zero duration goes straight to the end of the curve instead of dividing by zero.
            double t = s.duration <= 0.0 ? 1.0 : std::min(s.elapsed / s.duration, 1.0);
            s.apply(Easing::ease(s.trans, s.ease, t));
        }
        if (!end) return -1.0;
        s.done = true;
        return s.elapsed - s.duration;
    }
    }
    return -1.0;
}

bool Tween::_step(double delta) {
    if (_killed || _finished) return false;
    if (_bound && !_node) {
        _killed = true;
        return false;
    }
    if (!_can_run()) return true;
    if (_groups.empty()) {
        _finished = true;
        finished.emit();
        return false;
    }
    delta *= _speed;
    while (true) {
        bool all_done = true;
        double leftover = std::numeric_limits<double>::infinity();
        // A callback may add steps: the groups are looked up afresh each time.
        for (size_t i = 0; i < _groups[_current].size(); i++) {
            Step& s = *_groups[_current][i];
            bool was_done = s.done;
            double left = _advance(s, delta);
            if (_killed || (_bound && !_node)) {
                _killed = true;
                return false;
            }
            // The slowest step decides what remains: steps of 0.3 s and 0.5 s given 0.6 s leave
            // 0.3 and 0.1, so 0.1 goes to the next group. A step done in an earlier frame hands
            // back the whole delta and is not counted.
            if (left < 0.0)
                all_done = false;
            else if (!was_done)
                leftover = std::min(leftover, left);
        }
        if (!all_done) {
            _loop_time += delta;
            return true;
        }
        if (leftover == std::numeric_limits<double>::infinity()) leftover = delta;
        _loop_time += delta - leftover;
        delta = leftover;
        _current++;
        if (_current < _groups.size()) continue;
        _loops_done++;
        loop_finished.emit(_loops_done);
        if (_killed) return false;
        bool more = _loops == 0 || _loops_done < _loops;
        // A pass that used no time leaves delta unchanged, so repeating it forever would never get
        // out of this while loop.
        if (more && _loops == 0 && _loop_time <= 0.0) {
            KvLog::warn("Tween: an endless loop of zero length stops");
            more = false;
        }
        if (!more) {
            _finished = true;
            finished.emit();
            return false;
        }
        _current = 0;
        _loop_time = 0.0;
        _reset_steps();
    }
}
