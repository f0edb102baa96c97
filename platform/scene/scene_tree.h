// SceneTree: the root of the nodes, the current screen and the frame.
//
// One frame (frame(delta)) runs, in order: work posted from other threads and
// the poll hooks (platform events, sockets, worker results), input dispatch, next-frame calls
// queued during the previous frame, process of every processing node in tree order, timers, tweens,
// deferred calls (with the screen swap asked by change_screen done at their end), frees of queued
// nodes, then the layout, draw and present hooks. Input dispatch goes to the input observers, then
// the nodes that process input (last in tree order first), then the control dispatcher, then the
// nodes that take unhandled input, and a back request nobody handled goes to the current screen's
// back_requested. Everything runs on the main thread; other threads reach it only through post().
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/rect2.h"
#include "platform/base/signal.h"
#include "platform/device/random.h"
#include "platform/scene/input_event.h"
#include "platform/scene/node.h"
#include "platform/scene/scene_tree_timer.h"
#include "platform/scene/services.h"
#include "platform/scene/viewport.h"

class Tween;

// Places in the frame where other layers hook their work.
enum class FramePhase { POLL, LAYOUT, DRAW, PRESENT };

class SceneTree {
  public:
    explicit SceneTree(Services services = Services::fakes());
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Node* root() const { return _root.get(); }

    // The screen shown under the root; change_screen swaps it at the end of the
    // frame (the old one leaves the tree and is freed). The last request of a frame wins.
    Node* current_screen() const { return _current_screen.get(); }
    void change_screen(std::unique_ptr<Node> screen);
    // Makes a screen current at once (start-up and tests).
    void set_screen_now(std::unique_ptr<Node> screen);

    bool paused() const { return _paused; }
    void set_paused(bool paused) { _paused = paused; }

    // Frames run so far, and the delta of the current (or last) frame.
    uint64_t frame_count() const { return _frame; }
    double frame_delta() const { return _delta; }

    // Runs one frame.
    void frame(double delta);

    // fn runs in this frame's deferred phase (in the next frame's when asked after
    // it); dropped if node is freed first. node may be null for an unbound call.
    void call_deferred(Node* node, std::function<void()> fn);
    // fn runs at the start of the next frame's process phase.
    void next_frame(Node* node, std::function<void()> fn);

    // Hands work from another thread to the main thread: fn runs at the start of the
    // next frame's poll phase. The only member that may be called from any thread.
    void post(std::function<void()> fn);

    // A one-shot timer; connect to its timeout with a receiver.
    std::shared_ptr<SceneTreeTimer> create_timer(double seconds, bool process_always = false,
                                                 bool real_time = false);
    // Shortcut: fn runs once after seconds, bound to owner.
    std::shared_ptr<SceneTreeTimer> after(Node* owner, double seconds, std::function<void()> fn,
                                          bool process_always = false, bool real_time = false);

    // A tween bound to node (killed with it), or unbound for a null node.
    std::shared_ptr<Tween> create_tween(Node* node = nullptr);
    int tween_count() const { return static_cast<int>(_tweens.size()); }

    // Input. push_input queues for the next frame's dispatch; dispatch_input runs now.
    void push_input(const InputEvent& event);
    void dispatch_input(const InputEvent& event);
    // Called during dispatch: the event goes no further.
    void set_input_as_handled() { _input_handled = true; }
    bool is_input_handled() const { return _input_handled; }
    // Global observers see every event first.
    Signal<const InputEvent&> input_observed;
    // The control layer's dispatcher: returns true when a control took the event.
    void set_gui_dispatcher(std::function<bool(const InputEvent&)> fn) {
        _gui_dispatcher = std::move(fn);
    }
    // A back request nobody handled quits unless this is off.
    void set_quit_on_go_back(bool on) { _quit_on_go_back = on; }
    bool quit_on_go_back() const { return _quit_on_go_back; }

    // Application notices (from the platform or injected by tests).
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<> app_paused;
    Signal<> app_resumed;
    // Emitted at the start of each frame's process phase.
    Signal<> process_frame;
    // Emitted early in a frame (after the platform's events) when the viewport's design
    // size or the display's safe area changed since the last frame: a resize, a rotation.
    Signal<> size_changed;

    // Hooks run at a phase of every frame, in the order added; bound to owner when given.
    Connection add_phase_hook(FramePhase phase, std::function<void()> fn, Node* owner = nullptr);
    void remove_phase_hook(FramePhase phase, Connection id);

    // Asks the frame loop to stop after this frame.
    void quit(int code = 0) {
        _quit_requested = true;
        _exit_code = code;
    }
    bool quit_requested() const { return _quit_requested; }
    int exit_code() const { return _exit_code; }

    // The control layer's state (focus, pointer capture, containers to lay out), made by the
    // first control that enters the tree and kept as long as the tree.
    std::shared_ptr<void>& gui_state() { return _gui_state; }

    // Services and viewport.
    Services& services() { return _services; }
    Clock& clock() const { return *_services.clock; }
    Display& display() const { return *_services.display; }
    Keyboard& keyboard() const { return *_services.keyboard; }
    Haptics& haptics() const { return *_services.haptics; }
    Os& os() const { return *_services.os; }
    AudioMixer& audio() const { return *_services.audio; }
    Viewport viewport() const { return Viewport::fit(_services.display->window_size()); }
    Vec2 viewport_size() const { return viewport().size; }
    // The platform's generator (cosmetic randomness).
    Random& random() { return _random; }

  private:
    friend class Node;

    struct Call {
        bool bound = false;
        Weak<Node> node;
        std::function<void()> fn;
    };

    void _queue_free(Node* node);
    void _check_size();
    void _dispatch(const InputEvent& event);
    void _run_next_frame_calls();
    void _process_nodes(double delta);
    void _process_timers(double delta);
    void _process_tweens(double delta);
    void _flush_deferred();
    void _swap_screen();
    void _free_queued();
    void _collect(Node* n, bool (*want)(const Node*), std::vector<Weak<Node>>& out);
    std::vector<Weak<Node>>& _acquire_walk();
    void _release_walk();
    // Offers the event to the wanted nodes, last in tree order first; true once handled.
    bool _walk_reverse(bool (*want)(const Node*), const InputEvent& event, bool unhandled);
    static void _run(Call& c);

    Services _services;
    Random _random;
    std::unique_ptr<Node> _root;
    Weak<Node> _current_screen;
    std::unique_ptr<Node> _pending_screen;
    bool _screen_pending = false;
    bool _paused = false;
    uint64_t _frame = 0;
    double _delta = 0.0;
    bool _in_deferred_phase = false;

    std::mutex _posted_lock;
    std::vector<std::function<void()>> _posted;
    std::vector<std::function<void()>> _posted_running;
    std::vector<Call> _deferred;
    std::vector<Call> _deferred_running;
    std::vector<Call> _next_frame;
    std::vector<Call> _next_frame_running;
    std::vector<std::shared_ptr<SceneTreeTimer>> _timers;
    std::vector<std::shared_ptr<Tween>> _tweens;
    std::vector<Weak<Node>> _free_queue;
    std::deque<std::vector<Weak<Node>>> _walks;
    size_t _walk_depth = 0;
    std::vector<InputEvent> _input_queue;
    std::vector<InputEvent> _input_running;
    bool _input_handled = false;
    std::function<bool(const InputEvent&)> _gui_dispatcher;
    bool _quit_on_go_back = true;
    bool _quit_requested = false;
    int _exit_code = 0;
    Signal<> _hooks[4];
    Vec2 _last_viewport;
    Rect2 _last_safe_area; // in units
    std::shared_ptr<void> _gui_state;
};
