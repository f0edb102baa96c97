// Weak<T>: a handle to a node that goes empty when the node is freed.
//
// Code that refers to a node it does not own keeps a Weak and checks it before
// use; the node's life block is shared with every handle, and the node marks it
// dead before its destructor runs. Handles are cheap to copy and never own.
#pragma once

#include <memory>

class Node;

// The part of a node that outlives it while handles remain.
struct NodeLife {
    bool alive = true;
};

template <typename T>
class Weak {
  public:
    Weak() = default;
    Weak(std::shared_ptr<NodeLife> life, T* ptr) : _life(std::move(life)), _ptr(ptr) {}
    // A handle to a derived class converts to one of its base.
    template <typename U>
    Weak(const Weak<U>& other) : _life(other.life()), _ptr(other.unsafe_ptr()) {}

    // The node, or nullptr once it is freed (or for an empty handle).
    T* get() const { return _life && _life->alive ? _ptr : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool is_valid() const { return get() != nullptr; }
    void reset() {
        _life.reset();
        _ptr = nullptr;
    }
    // Same node (both empty counts as the same).
    template <typename U>
    bool operator==(const Weak<U>& o) const {
        return get() == o.get();
    }

    const std::shared_ptr<NodeLife>& life() const { return _life; }
    // The pointer without the life check: only for conversions between handles.
    T* unsafe_ptr() const { return _ptr; }

  private:
    std::shared_ptr<NodeLife> _life;
    T* _ptr = nullptr;
};

// The life block of a node (defined with Node), so headers that only see a
// forward declaration can still make handles.
std::shared_ptr<NodeLife> node_life(const Node* node);
