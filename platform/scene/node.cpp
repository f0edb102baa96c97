/*
 * Keeps nodes in an owning hierarchy: a parent holds its children by unique_ptr, and each child
 * holds a plain pointer back. Linking a child to a parent inside a tree runs an enter pass and
 * then a ready pass over the child's subtree; unlinking runs an exit pass first. Hooks may change
 * the children during these passes, so the loops go by index and test again. Calls that need the
 * frame go to the SceneTree with this node as their owner.
 */
#include "platform/scene/node.h"

#include <algorithm>

#include "core/log.h"
#include "platform/scene/scene_tree.h"

std::shared_ptr<NodeLife> node_life(const Node* node) {
    return node ? node->life() : nullptr;
}

Node::Node(std::string name) : _name(std::move(name)), _life(std::make_shared<NodeLife>()) {}

Node::~Node() {
    // The whole subtree is flagged before the first child is destroyed, so a child's destructor
    // already finds its parent and siblings marked dead.
    _mark_dead();
    // Last child first, the reverse of creation.
    while (!_children.empty()) _children.pop_back();
}

void Node::_mark_dead() {
    // A dead node ends the walk, since the call that flagged it also went through its children.
    if (!_life->alive) return;
    _life->alive = false;
    for (auto& c : _children) c->_mark_dead();
}

Node* Node::add_child(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    if (child->_parent) {
        KvLog::errorf("Node.add_child: %s already has a parent", child->_name.c_str());
        // Its parent owns it: this second owner must not free it.
        child.release();
        return nullptr;
    }
    Node* raw = child.get();
    // Starts at this node, so adding a node to itself is refused too. If A holds B and A has no
    // parent, B.add_child(A) passes the test above and is caught here.
    for (const Node* p = this; p; p = p->_parent)
        if (p == raw) {
            KvLog::errorf("Node.add_child: %s cannot be its own descendant", raw->_name.c_str());
            // Freeing it would free this node under the caller: keep it alive instead.
            child.release();
            return nullptr;
        }
    // Both links are made before the hooks run, so enter_tree can already use the parent and the
    // index.
    raw->_parent = this;
    _children.push_back(std::move(child));
    if (_tree) {
        raw->_propagate_enter(_tree);
        raw->_propagate_ready();
    }
    return raw;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    if (!child || child->_parent != this) return nullptr;
    // Runs while the child is still linked, so its exit hooks can reach the parent.
    if (child->_tree) child->_propagate_exit();
    // exit_tree hooks may have moved the child: look it up afresh.
    auto it = std::find_if(_children.begin(), _children.end(),
                           [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == _children.end()) return nullptr;
    std::unique_ptr<Node> out = std::move(*it);
    _children.erase(it);
    out->_parent = nullptr;
    return out;
}

void Node::move_child(Node* child, int index) {
    if (!child || child->_parent != this) return;
    int n = get_child_count();
    // With 4 children, -1 becomes 3, and -9 becomes -5, which the clamp raises to 0.
    if (index < 0) index += n;
    index = std::clamp(index, 0, n - 1);
    int from = child->get_index();
    if (from == index) return;
    std::unique_ptr<Node> tmp = std::move(_children[from]);
    _children.erase(_children.begin() + from);
    // The index is the final position, counted after the erase: moving a to 2 in a, b, c, d gives
    // b, c, a, d. The child never leaves the tree.
    _children.insert(_children.begin() + index, std::move(tmp));
    children_reordered();
}

int Node::get_index() const {
    if (!_parent) return -1;
    const auto& sib = _parent->_children;
    for (size_t i = 0; i < sib.size(); i++)
        if (sib[i].get() == this) return static_cast<int>(i);
    return -1;
}

Node* Node::get_child(int index) const {
    // Unlike move_child, nothing is clamped: with 3 children, -1 gives the last and -4 gives null.
    if (index < 0) index += get_child_count();
    if (index < 0 || index >= get_child_count()) return nullptr;
    return _children[index].get();
}

Node* Node::get_node(const std::string& name) const {
    for (const auto& c : _children)
        if (c->_name == name) return c.get();
    return nullptr;
}

Node* Node::find(const std::string& name) const {
    // A match deep under the first child wins over a second child of the same name.
    for (const auto& c : _children) {
        if (c->_name == name) return c.get();
        if (Node* deep = c->find(name)) return deep;
    }
    return nullptr;
}

bool Node::is_ancestor_of(const Node* other) const {
    if (!other) return false;
    for (const Node* p = other->_parent; p; p = p->_parent)
        if (p == this) return true;
    return false;
}

void Node::queue_free() {
    // Outside a tree only the flag is kept, and _propagate_enter queues the node later.
    if (_queued_free && _tree) return;
    _queued_free = true;
    if (_tree) _tree->_queue_free(this);
}

ProcessMode Node::effective_process_mode() const {
    for (const Node* n = this; n; n = n->_parent)
        if (n->_process_mode != ProcessMode::INHERIT) return n->_process_mode;
    return ProcessMode::PAUSABLE;
}

bool Node::can_process() const {
    if (!_tree) return false;
    if (!_tree->paused()) return true;
    return effective_process_mode() == ProcessMode::ALWAYS;
}

void Node::set_meta(const std::string& key, MetaValue value) {
    // An empty value is not stored, so has_meta is false after setting one.
    if (std::holds_alternative<std::monostate>(value)) {
        _meta.erase(key);
        return;
    }
    _meta[key] = std::move(value);
}

const MetaValue& Node::get_meta(const std::string& key) const {
    // Static, so the returned reference outlives the call when the key is absent.
    static const MetaValue NONE;
    auto it = _meta.find(key);
    return it == _meta.end() ? NONE : it->second;
}

bool Node::get_meta_bool(const std::string& key, bool def) const {
    const MetaValue& v = get_meta(key);
    return std::holds_alternative<bool>(v) ? std::get<bool>(v) : def;
}

double Node::get_meta_number(const std::string& key, double def) const {
    // Types are not converted: a stored bool read as a number gives def.
    const MetaValue& v = get_meta(key);
    return std::holds_alternative<double>(v) ? std::get<double>(v) : def;
}

std::string Node::get_meta_text(const std::string& key, const std::string& def) const {
    const MetaValue& v = get_meta(key);
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : def;
}

Node* Node::get_meta_node(const std::string& key) const {
    const MetaValue& v = get_meta(key);
    return std::holds_alternative<Weak<Node>>(v) ? std::get<Weak<Node>>(v).get() : nullptr;
}

void Node::call_deferred(std::function<void()> fn) {
    if (!_tree) {
        KvLog::errorf("Node.call_deferred: %s is not inside the tree", _name.c_str());
        return;
    }
    _tree->call_deferred(this, std::move(fn));
}

void Node::next_frame(std::function<void()> fn) {
    if (!_tree) {
        KvLog::errorf("Node.next_frame: %s is not inside the tree", _name.c_str());
        return;
    }
    _tree->next_frame(this, std::move(fn));
}

std::shared_ptr<Tween> Node::create_tween() {
    if (!_tree) {
        KvLog::errorf("Node.create_tween: %s is not inside the tree", _name.c_str());
        return nullptr;
    }
    return _tree->create_tween(this);
}

void Node::_propagate_enter(SceneTree* tree) {
    // Set before the hooks, so enter_tree can already use the tree.
    _tree = tree;
    enter_tree();
    tree_entered.emit();
    // Children added by the hooks above entered on their own.
    for (size_t i = 0; i < _children.size(); i++)
        if (!_children[i]->_tree) _children[i]->_propagate_enter(tree);
    // Queues a node flagged while it was outside. The hooks may have taken it out again, hence the
    // test of _tree.
    if (_queued_free && _tree) _tree->_queue_free(this);
}

void Node::_propagate_ready() {
    Weak<Node> self = weak();
    for (size_t i = 0; i < _children.size(); i++) _children[i]->_propagate_ready();
    // A child's ready may have taken this node out of the tree; ready then waits for the next
    // entry. Once done, it does not run again on re-entry.
    if (!self || _ready_done || !_tree) return;
    _ready_done = true;
    ready();
}

void Node::_propagate_exit() {
    // An exit hook may remove siblings: if two of 4 children go while i is 3, index 2 is past the
    // end and is skipped.
    for (size_t i = _children.size(); i-- > 0;) {
        if (i >= _children.size()) continue;
        if (_children[i]->_tree) _children[i]->_propagate_exit();
    }
    exit_tree();
    tree_exiting.emit();
    // Cleared last, so exit_tree and the listeners of tree_exiting can still reach the tree.
    _tree = nullptr;
}
