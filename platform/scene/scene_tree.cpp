/*
 * Runs the frame and owns the lists that feed it: posted work, input, delayed calls, timers,
 * tweens and frees. Code running in a phase may add to the list being run, so each phase swaps its
 * list out, fixes its length beforehand or deliberately picks up the additions. Nodes are listed
 * by Weak handle, and one that has gone is skipped. Screen swaps and frees come after processing,
 * so the layout and draw hooks see the resulting tree.
 */
#include "platform/scene/scene_tree.h"

#include <algorithm>

#include "core/log.h"
#include "platform/scene/tween.h"

namespace {
// Deferred calls that keep queueing more stop after this many rounds in one frame.
constexpr int MAX_DEFERRED_ROUNDS = 64;

// These tests choose the nodes for _collect. _walk_reverse applies its test again just before
// delivery, since a handler may have switched a later node off.
bool wants_process(const Node* n) {
    return n->is_processing();
}
bool wants_input(const Node* n) {
    return n->is_processing_input();
}
bool wants_unhandled(const Node* n) {
    return n->is_processing_unhandled_input();
}
} // namespace

SceneTree::SceneTree(Services services)
    : _services(std::move(services)), _random(Random::secure_seed()) {
    // Must come before _check_size, which reads the display.
    _services.fill_missing_with_fakes();
    _check_size(); // nothing is connected yet: this only notes the first size
    _root = std::make_unique<Node>("root");
    // The root has no parent whose add_child would start these passes, so they are started by
    // hand.
    _root->_propagate_enter(this);
    _root->_propagate_ready();
}

SceneTree::~SceneTree() {
    // Nodes leave the tree before anything of the tree goes away.
    if (_root) _root->_propagate_exit();
    // The lists are emptied while the nodes still exist, since what a queued function captured is
    // destroyed with it.
    _tweens.clear();
    _timers.clear();
    _deferred.clear();
    _next_frame.clear();
    _pending_screen.reset();
    _root.reset();
}

void SceneTree::change_screen(std::unique_ptr<Node> screen) {
    _pending_screen = std::move(screen);
    // A separate flag, because a null screen is a valid request: it removes the current screen and
    // shows none.
    _screen_pending = true;
}

void SceneTree::set_screen_now(std::unique_ptr<Node> screen) {
    change_screen(std::move(screen));
    _swap_screen();
}

void SceneTree::_swap_screen() {
    if (!_screen_pending) return;
    // The request is taken before any hook runs, so a change_screen made from a hook is kept as a
    // new request.
    _screen_pending = false;
    std::unique_ptr<Node> next = std::move(_pending_screen);
    int index = -1;
    if (Node* old = _current_screen.get()) {
        // Remembered so the new screen takes the old one's place among its siblings. With
        // background, old, overlay the index is 1; add_child puts the new screen last, and
        // move_child brings it back before overlay.
        index = old->get_index();
        if (Node* parent = old->get_parent()) {
            std::unique_ptr<Node> gone = parent->remove_child(old);
            if (gone) {
                // Derived destructors run before ~Node, so the subtree is flagged here, before any
                // part of it is torn down.
                gone->_mark_dead();
                gone.reset();
            }
        }
    }
    _current_screen.reset();
    if (!next) return;
    Node* raw = next.get();
    // Set before add_child, so the screen's own enter_tree and ready already find it as the
    // current screen.
    _current_screen = weak(raw);
    _root->add_child(std::move(next));
    if (index >= 0 && raw->get_parent() == _root.get()) _root->move_child(raw, index);
}

void SceneTree::frame(double delta) {
    _frame++;
    _delta = delta;
    {
        // The lock covers only the swap. A posted function can therefore call post itself without
        // deadlock, and its work runs in the next frame.
        std::lock_guard<std::mutex> hold(_posted_lock);
        _posted_running.swap(_posted);
    }
    for (auto& fn : _posted_running) fn();
    _posted_running.clear();
    _hooks[static_cast<int>(FramePhase::POLL)].emit();
    _check_size();

    // Events pushed by a handler go to the other list and wait for the next frame.
    _input_running.swap(_input_queue);
    for (const InputEvent& e : _input_running) dispatch_input(e);
    _input_running.clear();

    _run_next_frame_calls();
    process_frame.emit();
    _process_nodes(delta);
    _process_timers(delta);
    _process_tweens(delta);
    _flush_deferred();
    if (_screen_pending) {
        _swap_screen();
        // Calls deferred by the hooks of the leaving and entering screens still run in this frame.
        _flush_deferred();
    }
    // After the flushes, so a queue_free made in a deferred call takes effect in this frame.
    _free_queued();

    _hooks[static_cast<int>(FramePhase::LAYOUT)].emit();
    _hooks[static_cast<int>(FramePhase::DRAW)].emit();
    _hooks[static_cast<int>(FramePhase::PRESENT)].emit();
}

void SceneTree::_check_size() {
    const Viewport v = viewport();
    const Vec2 size = v.size;
    const Rect2 px = _services.display->safe_area();
    // In units: a larger window of the same shape moves nothing.
    const Rect2 safe(v.to_units(px.position), v.to_units(px.size));
    if (size == _last_viewport && safe == _last_safe_area) return;
    _last_viewport = size;
    _last_safe_area = safe;
    size_changed.emit();
}

void SceneTree::_run(Call& c) {
    // An empty handle alone is ambiguous: bound tells a call whose node has gone, which is
    // dropped, from one made without a node, which runs.
    if (c.bound && !c.node) return;
    if (c.fn) c.fn();
}

void SceneTree::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> hold(_posted_lock);
    _posted.push_back(std::move(fn));
}

void SceneTree::call_deferred(Node* node, std::function<void()> fn) {
    Call c;
    c.bound = node != nullptr;
    c.node = weak(node);
    c.fn = std::move(fn);
    _deferred.push_back(std::move(c));
}

void SceneTree::next_frame(Node* node, std::function<void()> fn) {
    Call c;
    c.bound = node != nullptr;
    c.node = weak(node);
    c.fn = std::move(fn);
    _next_frame.push_back(std::move(c));
}

void SceneTree::_run_next_frame_calls() {
    // A call that asks for next_frame again lands in the other list, so it runs once a frame
    // instead of extending this loop.
    _next_frame_running.swap(_next_frame);
    for (Call& c : _next_frame_running) _run(c);
    _next_frame_running.clear();
}

void SceneTree::_flush_deferred() {
    // Calls queued during a round run in the next round. One that always queues itself again runs
    // 64 times in a flush, then is left in the list.
    for (int round = 0; round < MAX_DEFERRED_ROUNDS && !_deferred.empty(); round++) {
        _deferred_running.swap(_deferred);
        for (Call& c : _deferred_running) _run(c);
        _deferred_running.clear();
    }
    if (!_deferred.empty())
        KvLog::warn("SceneTree: deferred calls keep queueing; the rest waits a frame");
}

void SceneTree::_collect(Node* n, bool (*want)(const Node*), std::vector<Weak<Node>>& out) {
    // Parents come before their children. The list is a snapshot: nodes added during the walk wait
    // for the next one.
    if (want(n)) out.push_back(n->weak());
    for (const auto& c : n->_children) _collect(c.get(), want, out);
}

std::vector<Weak<Node>>& SceneTree::_acquire_walk() {
    // A handler may dispatch input again while a walk runs: each depth has its own list.
    if (_walk_depth >= _walks.size()) _walks.emplace_back();
    // The reference stays good when a nested walk adds a list, because growing a deque at its end
    // does not move its elements. A vector could move them under the outer walk.
    std::vector<Weak<Node>>& w = _walks[_walk_depth++];
    w.clear();
    return w;
}

void SceneTree::_release_walk() {
    // Walks must be released in the reverse order of acquiring, once each, as only the depth is
    // tracked.
    _walks[--_walk_depth].clear();
}

void SceneTree::_process_nodes(double delta) {
    std::vector<Weak<Node>>& walk = _acquire_walk();
    _collect(_root.get(), wants_process, walk);
    for (size_t i = 0; i < walk.size(); i++) {
        Node* n = walk[i].get();
        // Tested again at each turn, since an earlier node may have changed things: if the first
        // one pauses the tree, later pausable nodes are skipped in this same frame.
        if (n && n->is_processing() && n->can_process()) n->process(delta);
    }
    _release_walk();
}

bool SceneTree::_walk_reverse(bool (*want)(const Node*), const InputEvent& event, bool unhandled) {
    std::vector<Weak<Node>>& walk = _acquire_walk();
    _collect(_root.get(), want, walk);
    // Stops as soon as a handler marks the event, so nodes earlier in the tree do not get it.
    for (size_t i = walk.size(); i-- > 0 && !_input_handled;) {
        Node* n = walk[i].get();
        if (!n || !want(n) || !n->can_process()) continue;
        if (unhandled)
            n->unhandled_input(event);
        else
            n->input(event);
    }
    _release_walk();
    return _input_handled;
}

std::shared_ptr<SceneTreeTimer> SceneTree::create_timer(double seconds, bool process_always,
                                                        bool real_time) {
    auto t = std::make_shared<SceneTreeTimer>(seconds, process_always, real_time,
                                              _services.clock->ticks_usec());
    _timers.push_back(t);
    return t;
}

std::shared_ptr<SceneTreeTimer> SceneTree::after(Node* owner, double seconds,
                                                 std::function<void()> fn, bool process_always,
                                                 bool real_time) {
    auto t = create_timer(seconds, process_always, real_time);
    if (owner)
        t->timeout.connect(owner, std::move(fn));
    else
        t->timeout.connect(std::move(fn));
    // The caller may drop the result: _timers keeps the timer until it fires.
    return t;
}

void SceneTree::_process_timers(double delta) {
    // Fixed before the loop, so a timer created by a timeout handler is first counted down in the
    // next frame.
    const size_t n = _timers.size();
    uint64_t now = _services.clock->ticks_usec();
    for (size_t i = 0; i < n; i++) {
        // A copy, because a handler that creates a timer may reallocate _timers.
        std::shared_ptr<SceneTreeTimer> t = _timers[i];
        if (t->_done) continue;
        // A real-time deadline does not move during a pause. If it passes meanwhile, the timer
        // fires in the first frame after the pause.
        if (_paused && !t->_process_always) continue;
        bool due;
        if (t->_real_time) {
            due = now >= t->_deadline_usec;
            // Subtracted only when now is before the deadline, as the unsigned difference would
            // wrap otherwise. 1500000 microseconds left give 1.5.
            t->_time_left = due ? 0.0 : static_cast<double>(t->_deadline_usec - now) / 1e6;
        } else {
            // With 0.05 left and frames of 0.02, this gives 0.03, 0.01, then -0.01: it fires in
            // the third frame.
            t->_time_left -= delta;
            due = t->_time_left <= 0.0;
            if (due) t->_time_left = 0.0;
        }
        if (!due) continue;
        t->_done = true;
        t->timeout.emit();
    }
    // Removed after the loop, since erasing inside it would shift the entries still to visit.
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(),
                                 [](const std::shared_ptr<SceneTreeTimer>& t) { return t->_done; }),
                  _timers.end());
}

std::shared_ptr<Tween> SceneTree::create_tween(Node* node) {
    auto t = std::make_shared<Tween>(this, node);
    _tweens.push_back(t);
    return t;
}

void SceneTree::_process_tweens(double delta) {
    // As with timers, a tween created during a step takes its first step in the next frame.
    const size_t n = _tweens.size();
    for (size_t i = 0; i < n; i++) {
        std::shared_ptr<Tween> t = _tweens[i];
        t->_step(delta);
    }
    _tweens.erase(std::remove_if(_tweens.begin(), _tweens.end(),
                                 [](const std::shared_ptr<Tween>& t) { return !t->is_valid(); }),
                  _tweens.end());
}

void SceneTree::_queue_free(Node* node) {
    if (node == _root.get()) {
        KvLog::error("SceneTree: the root cannot be freed");
        return;
    }
    _free_queue.push_back(node->weak());
}

void SceneTree::_free_queued() {
    // Frees during exit_tree hooks join the queue and go in the same pass.
    for (size_t i = 0; i < _free_queue.size(); i++) {
        Node* n = _free_queue[i].get();
        if (!n) continue;
        Node* parent = n->get_parent();
        // A node detached since it was queued belongs to whoever removed it and is not freed here.
        // Its flag stays set, so entering a tree queues it again.
        if (!parent) continue;
        std::unique_ptr<Node> gone = parent->remove_child(n);
        if (!gone) continue;
        gone->_mark_dead();
        // Compared by raw address, because the node is already marked dead.
        if (gone.get() == _current_screen.unsafe_ptr()) _current_screen.reset();
        gone.reset();
    }
    _free_queue.clear();
}

void SceneTree::push_input(const InputEvent& event) {
    _input_queue.push_back(event);
}

void SceneTree::dispatch_input(const InputEvent& event) {
    // An event dispatched from a handler leaves the outer event's state as it was.
    bool outer_handled = _input_handled;
    _input_handled = false;
    if (event.is_pointer()) {
        // Received in design units: the global position starts as the position.
        InputEvent e = event;
        e.global_position = event.position;
        _dispatch(e);
    } else {
        _dispatch(event);
    }
    _input_handled = outer_handled;
}

void SceneTree::_dispatch(const InputEvent& event) {
    input_observed.emit(event);
    // An observer can end the dispatch by marking the event as handled.
    if (_input_handled) return;

    // Nodes that watch input, last in tree order first (the topmost sees it first).
    if (_walk_reverse(wants_input, event, false)) return;

    if (_gui_dispatcher && _gui_dispatcher(event)) {
        _input_handled = true;
        return;
    }

    if (_walk_reverse(wants_unhandled, event, true)) return;

    // Reached only when no earlier stage handled the event.
    if (event.kind == InputKind::BACK) {
        if (Node* screen = _current_screen.get()) screen->back_requested();
        if (_quit_on_go_back) quit();
    }
}

Connection SceneTree::add_phase_hook(FramePhase phase, std::function<void()> fn, Node* owner) {
    // The phase is the index into _hooks, so the enum and the array must keep the same size.
    Signal<>& s = _hooks[static_cast<int>(phase)];
    return owner ? s.connect(owner, std::move(fn)) : s.connect(std::move(fn));
}

void SceneTree::remove_phase_hook(FramePhase phase, Connection id) {
    // Each phase has its own signal, so the id must come with the phase it was added under.
    _hooks[static_cast<int>(phase)].disconnect(id);
}
