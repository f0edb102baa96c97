// Signal<Args...>: a typed list of handlers called in connection order.
//
// A connection may be bound to a receiver node: it is dropped when that node is
// freed, and its handler never runs on a freed node, even when the node is freed
// by an earlier handler of the same emit. Connecting or disconnecting during an
// emit is safe: handlers connected during an emit first run at the next emit,
// handlers disconnected during an emit do not run again. The signal may itself be
// destroyed by one of its handlers. Emitting allocates nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/weak.h"

// Identifies one connection of one signal; 0 is never a connection.
using Connection = uint64_t;

template <typename... Args>
class Signal {
  public:
    using Handler = std::function<void(Args...)>;

    Signal() : _state(std::make_shared<State>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() { _state->slots_alive = false; }

    // A handler that lives as long as the signal.
    Connection connect(Handler fn) { return _add(nullptr, std::move(fn), false); }
    // A handler bound to the receiver's life.
    Connection connect(Node* receiver, Handler fn) { return _add(receiver, std::move(fn), false); }
    // Runs at most once, then disconnects itself.
    Connection connect_once(Node* receiver, Handler fn) {
        return _add(receiver, std::move(fn), true);
    }
    Connection connect_once(Handler fn) { return _add(nullptr, std::move(fn), true); }

    bool is_connected(Connection id) const {
        for (const auto& s : _state->slots)
            if (s->id == id) return s->live();
        return false;
    }
    // Whether any live connection is bound to this receiver.
    bool is_connected_to(const Node* receiver) const {
        for (const auto& s : _state->slots)
            if (s->bound && s->live() && s->receiver.get() == receiver) return true;
        return false;
    }
    void disconnect(Connection id) {
        for (auto& s : _state->slots)
            if (s->id == id) s->dropped = true;
        _compact();
    }
    // Drops every connection bound to this receiver.
    void disconnect_all(const Node* receiver) {
        for (auto& s : _state->slots)
            if (s->bound && s->receiver.unsafe_ptr() == receiver) s->dropped = true;
        _compact();
    }
    void disconnect_all() {
        for (auto& s : _state->slots) s->dropped = true;
        _compact();
    }
    // Live connections.
    int connection_count() const {
        int n = 0;
        for (const auto& s : _state->slots) n += s->live() ? 1 : 0;
        return n;
    }

    void emit(Args... args) {
        // Holding the state keeps the slots alive if a handler destroys the signal.
        std::shared_ptr<State> state = _state;
        const size_t n = state->slots.size();
        state->emitting++;
        for (size_t i = 0; i < n && state->slots_alive; i++) {
            Slot* s = state->slots[i].get();
            if (!s->live()) continue;
            if (s->once) s->dropped = true;
            s->fn(args...);
        }
        state->emitting--;
        if (state->emitting == 0 && state->slots_alive) _compact_state(*state);
    }

  private:
    struct Slot {
        Connection id = 0;
        bool bound = false;
        bool once = false;
        bool dropped = false;
        Weak<Node> receiver;
        Handler fn;
        bool live() const { return !dropped && (!bound || receiver.get() != nullptr); }
    };
    struct State {
        std::vector<std::unique_ptr<Slot>> slots;
        Connection next_id = 1;
        int emitting = 0;
        bool slots_alive = true;
    };

    Connection _add(Node* receiver, Handler fn, bool once) {
        _compact();
        auto slot = std::make_unique<Slot>();
        slot->id = _state->next_id++;
        slot->once = once;
        slot->fn = std::move(fn);
        if (receiver) {
            slot->bound = true;
            slot->receiver = Weak<Node>(node_life(receiver), receiver);
        }
        Connection id = slot->id;
        _state->slots.push_back(std::move(slot));
        return id;
    }
    void _compact() {
        if (_state->emitting == 0) _compact_state(*_state);
    }
    static void _compact_state(State& st) {
        size_t w = 0;
        for (size_t r = 0; r < st.slots.size(); r++)
            if (st.slots[r]->live()) st.slots[w++] = std::move(st.slots[r]);
        st.slots.resize(w);
    }

    std::shared_ptr<State> _state;
};
