// Node: an element of the scene tree, owned by its parent.
//
// A node has a name, ordered children that it owns, and hooks the tree calls:
// enter_tree (parent first), ready (once in the node's life, after its
// children's), exit_tree (children first, last child first), and process(delta)
// every frame once set_process(true) is asked. queue_free frees the node at the
// end of the frame; every Weak handle to it then goes empty, and signal
// connections, timers, tweens and deferred calls bound to it are dropped. A node
// removed from its parent is owned by whoever removed it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/base/signal.h"
#include "platform/base/weak.h"

class SceneTree;
class Tween;
struct InputEvent;

// Whether a node runs while the tree is paused; INHERIT follows the parent (the root is PAUSABLE).
enum class ProcessMode { INHERIT, PAUSABLE, ALWAYS };

// A shared object kept in a node's metadata (a tween, a cache...), with its type so
// that reading it as another type gives nothing instead of a wrong object.
struct MetaHandle {
    std::shared_ptr<void> ptr;
    const std::type_info* type = nullptr;

    template <typename T>
    static MetaHandle of(std::shared_ptr<T> p) {
        return {std::shared_ptr<void>(std::move(p)), &typeid(T)};
    }
    template <typename T>
    std::shared_ptr<T> as() const {
        if (!ptr || !type || *type != typeid(T)) return nullptr;
        return std::static_pointer_cast<T>(ptr);
    }
};

// A metadata value: nothing, a bool, a number, a text, a node handle or a shared object.
using MetaValue = std::variant<std::monostate, bool, double, std::string, Weak<Node>, MetaHandle>;

class Node {
  public:
    explicit Node(std::string name = "");
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return _name; }
    void set_name(const std::string& name) { _name = name; }

    // Children. add_child takes ownership and returns the child; it enters the tree with its
    // parent.
    Node* add_child(std::unique_ptr<Node> child);
    template <typename T>
    T* add(std::unique_ptr<T> child) {
        T* raw = child.get();
        add_child(std::move(child));
        return raw;
    }
    // Detaches a child (leaving the tree first); the caller owns the result. Null if not a child.
    std::unique_ptr<Node> remove_child(Node* child);
    // Moves a child to a new index (clamped; negative counts from the end).
    void move_child(Node* child, int index);
    // Index among the parent's children, -1 without a parent.
    int get_index() const;
    int get_child_count() const { return static_cast<int>(_children.size()); }
    Node* get_child(int index) const;
    const std::vector<std::unique_ptr<Node>>& children() const { return _children; }
    Node* get_parent() const { return _parent; }
    // Direct child by name.
    Node* get_node(const std::string& name) const;
    // Depth-first search below this node (children before grandchildren of later siblings).
    Node* find(const std::string& name) const;
    template <typename T>
    T* find_as(const std::string& name) const {
        return dynamic_cast<T*>(find(name));
    }
    // First ancestor (parent upwards) of type T.
    template <typename T>
    T* find_ancestor() const {
        for (Node* p = _parent; p; p = p->_parent)
            if (T* t = dynamic_cast<T*>(p)) return t;
        return nullptr;
    }
    bool is_ancestor_of(const Node* other) const;

    // Tree membership.
    bool is_inside_tree() const { return _tree != nullptr; }
    SceneTree* get_tree() const { return _tree; }

    // Frees the node at the end of the current frame (or, when outside the tree, of
    // the first frame after it enters one).
    void queue_free();
    bool is_queued_for_deletion() const { return _queued_free; }

    // Processing.
    void set_process(bool on) { _processing = on; }
    bool is_processing() const { return _processing; }
    void set_process_input(bool on) { _processing_input = on; }
    bool is_processing_input() const { return _processing_input; }
    void set_process_unhandled_input(bool on) { _processing_unhandled_input = on; }
    bool is_processing_unhandled_input() const { return _processing_unhandled_input; }
    void set_process_mode(ProcessMode mode) { _process_mode = mode; }
    ProcessMode process_mode() const { return _process_mode; }
    // INHERIT resolved through the ancestors.
    ProcessMode effective_process_mode() const;
    // Inside the tree and not stopped by pause.
    bool can_process() const;

    // Metadata.
    void set_meta(const std::string& key, MetaValue value);
    // The value, or monostate when absent.
    const MetaValue& get_meta(const std::string& key) const;
    bool has_meta(const std::string& key) const { return _meta.count(key) > 0; }
    void remove_meta(const std::string& key) { _meta.erase(key); }
    bool get_meta_bool(const std::string& key, bool def = false) const;
    double get_meta_number(const std::string& key, double def = 0.0) const;
    std::string get_meta_text(const std::string& key, const std::string& def = "") const;
    Node* get_meta_node(const std::string& key) const;
    // Keeps a shared object (the node shares its ownership until the key is replaced or removed).
    template <typename T>
    void set_meta_handle(const std::string& key, std::shared_ptr<T> object) {
        if (!object)
            remove_meta(key);
        else
            set_meta(key, MetaHandle::of(std::move(object)));
    }
    // The object stored under key as a T, null when absent or of another type.
    template <typename T>
    std::shared_ptr<T> get_meta_handle(const std::string& key) const {
        const MetaValue& v = get_meta(key);
        return std::holds_alternative<MetaHandle>(v) ? std::get<MetaHandle>(v).as<T>() : nullptr;
    }

    // Handles.
    Weak<Node> weak() { return Weak<Node>(_life, this); }
    template <typename T>
    Weak<T> weak_as() {
        return Weak<T>(_life, dynamic_cast<T*>(this));
    }
    const std::shared_ptr<NodeLife>& life() const { return _life; }

    // Shortcuts to the tree, bound to this node; they log and do nothing outside the tree.
    void call_deferred(std::function<void()> fn);
    void next_frame(std::function<void()> fn);
    std::shared_ptr<Tween> create_tween();

    Signal<> tree_entered;
    Signal<> tree_exiting;

    // Hooks, called by the tree.
    virtual void enter_tree() {}
    virtual void ready() {}
    virtual void exit_tree() {}
    virtual void process(double delta) { (void)delta; }
    // Seen before any control (set_process_input).
    virtual void input(const InputEvent& event) { (void)event; }
    // Events no control took (set_process_unhandled_input).
    virtual void unhandled_input(const InputEvent& event) { (void)event; }
    // The back request, sent to the current screen when nothing else handled it.
    virtual void back_requested() {}

  protected:
    // Called after move_child changed the order of the children (a container re-lays them).
    virtual void children_reordered() {}

  private:
    friend class SceneTree;

    void _propagate_enter(SceneTree* tree);
    void _propagate_ready();
    void _propagate_exit();
    void _mark_dead();

    std::string _name;
    Node* _parent = nullptr;
    SceneTree* _tree = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    std::shared_ptr<NodeLife> _life;
    std::map<std::string, MetaValue> _meta;
    ProcessMode _process_mode = ProcessMode::INHERIT;
    bool _processing = false;
    bool _processing_input = false;
    bool _processing_unhandled_input = false;
    bool _ready_done = false;
    bool _queued_free = false;
};

// A handle to any node (empty for nullptr).
template <typename T>
Weak<T> weak(T* node) {
    return node ? Weak<T>(node->life(), node) : Weak<T>();
}
