/*
 * Places user interface rectangles inside their parents and routes pointer and key input to them.
 * One layer object per scene tree holds the state the controls share: the layout queue, the focus,
 * the hover, the pointer captures and the accepted flag. Size changes either apply at once through
 * anchors, or climb to a parent that lays out its children and wait there for the layout pass.
 * Input arrives in canvas units, is matched to a control by a walk of the tree, and is turned into
 * local units for each receiver. A control must enter a tree before focus, capture or queued
 * layout work for it, since that is when the layer is made.
 */
#include "platform/gui/control.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "platform/scene/scene_tree.h"

namespace {
// Layout rounds in one pass before the pass gives up (sizes that never settle).
constexpr int MAX_LAYOUT_ROUNDS = 32;
// Pointers followed at once: the mouse and ten fingers.
constexpr int POINTERS = 11;

// Slot in the capture table: the mouse is 0 and finger index 0 to 9 becomes 1 to 10. The clamp
// keeps a larger index inside the table, so finger 12 shares slot 10 with finger 9.
int pointer_id(const InputEvent& e) {
    if (e.kind == InputKind::TOUCH || e.kind == InputKind::DRAG)
        return 1 + std::clamp(e.index, 0, POINTERS - 2);
    return 0;
}
} // namespace

// The control layer of one tree: containers waiting for layout, the focus, the hovered
// control, the pointer captures, and the dispatch of input to controls.
class GuiState {
  public:
    explicit GuiState(SceneTree* tree) : _tree(tree) {
        // Both callbacks hold a bare this, so the layer has to live as long as the tree may call
        // them; the tree's own gui_state slot keeps it alive.
        tree->add_phase_hook(FramePhase::LAYOUT, [this]() { layout(); });
        tree->set_gui_dispatcher([this](const InputEvent& e) { return dispatch(e); });
    }

    // Makes the layer on first use. The slot is a shared_ptr to void, which still destroys the
    // object as a GuiState because make_shared fixed the deleter.
    static GuiState* of(SceneTree* tree) {
        if (!tree) return nullptr;
        std::shared_ptr<void>& slot = tree->gui_state();
        if (!slot) slot = std::make_shared<GuiState>(tree);
        return static_cast<GuiState*>(slot.get());
    }
    // Unlike of, this never creates the layer: it gives null without a tree or before the first
    // control has entered it, and callers have to check for that.
    static GuiState* find(SceneTree* tree) {
        return tree ? static_cast<GuiState*>(tree->gui_state().get()) : nullptr;
    }

    // Held weakly, so a control destroyed before the pass is skipped there instead of being
    // followed.
    void queue(Control* c) { _dirty.push_back(weak(c)); }

    void layout() {
        const Vec2 vp = _tree->viewport_size();
        // Top-level anchors depend on the viewport, so they are solved again before the queue is
        // run; the containers they resize can then be laid out in this same pass.
        if (!(vp == _viewport)) {
            _viewport = vp;
            _reanchor(_tree->root());
        }
        int round = 0;
        for (; round < MAX_LAYOUT_ROUNDS && !_dirty.empty(); round++) {
            // The swap empties _dirty before any layout runs, so containers queued by a layout
            // collect there for the next round and do not disturb the list being read.
            _running.swap(_dirty);
            _sorted.clear();
            for (const Weak<Control>& w : _running) {
                Control* c = w.get();
                if (!c || !c->layout_queued() || !c->is_inside_tree()) continue;
                // Depth is the number of ancestors. Children of one parent tie, and their order in
                // the round is then left open by std::sort.
                int depth = 0;
                for (Node* p = c->get_parent(); p; p = p->get_parent()) depth++;
                _sorted.emplace_back(depth, c);
            }
            _running.clear();
            // Parents first, so a child is laid out once in its final size.
            std::sort(_sorted.begin(), _sorted.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            for (size_t i = 0; i < _sorted.size(); i++) {
                Control* c = _sorted[i].second;
                // A control queued twice is listed twice; reading the flag again skips the second
                // entry once the first layout has lowered it.
                if (c->layout_queued()) c->run_layout();
            }
        }
        // What is left stays in _dirty and is picked up by the next pass. The limit keeps two
        // sizes that keep changing each other from hanging the frame.
        if (!_dirty.empty()) {
            KvLog::warn("Control: layout did not settle; the rest waits a frame");
        }
    }

    Control* focus() const { return _focus.get(); }
    Control* hover() const { return _hover.get(); }

    // The new holder is stored before anyone is told, so handlers that ask for the focus already
    // see it. The old control hears of its loss before the new one hears of its gain.
    void set_focus(Control* c) {
        Control* old = _focus.get();
        if (old == c) return;
        _focus = weak(c);
        if (old) {
            old->queue_redraw();
            old->focus_changed(false);
            old->focus_exited.emit();
        }
        if (c) {
            c->queue_redraw();
            c->focus_changed(true);
            c->focus_entered.emit();
        }
    }

    // Clears each role a control may hold in the layer when it leaves the tree or is hidden. One
    // control can hold several pointers, so the whole capture table is searched.
    void forget(Control* c) {
        if (_focus.get() == c) set_focus(nullptr);
        if (_hover.get() == c) _set_hover(nullptr);
        for (size_t id = 0; id < _capture.size(); id++)
            if (_capture[id].get() == c) _end_capture(int(id));
    }

    void accept() { _accepted = true; }

    // The slot is handed over before the old holder is told, so during its cancel it no longer
    // owns the pointer. With no old holder, or when the thief already holds it, there is nobody to
    // cancel.
    void steal(Control* thief, const InputEvent& e) {
        const int id = pointer_id(e);
        Control* old = _capture[size_t(id)].get();
        _capture[size_t(id)] = weak(thief);
        if (!old || old == thief) return;
        // e is in the thief's units: the cancel goes in the old holder's.
        const Vec2 canvas = thief->global_transform().xform(e.position);
        old->gui_input(_cancel(id, old->global_transform().inverse().xform(canvas)));
    }

    // A cancelled release of pointer id at a local position.
    static InputEvent _cancel(int id, Vec2 local) {
        // Undoes pointer_id: slot 3 becomes a touch release with index 2, slot 0 a release of the
        // left button.
        InputEvent cancel;
        if (id > 0) {
            cancel = InputEvent::touch(id - 1, local, false, true);
        } else {
            cancel = InputEvent::mouse_button(MouseButton::LEFT, local, false, 0);
            cancel.cancelled = true;
        }
        return cancel;
    }

    // Drops the capture of pointer id; its holder sees a cancelled release, so a
    // press it got always ends even when the holder leaves or hides before the release.
    void _end_capture(int id) {
        // The slot is emptied before the holder is called, so a handler that hides the control,
        // and so comes back here through forget, finds nothing left to end. The point (-1, -1)
        // lies outside a rectangle that starts at (0, 0), so the release does not look like a
        // click on it.
        Control* held = _capture[size_t(id)].get();
        _capture[size_t(id)].reset();
        if (held) held->gui_input(_cancel(id, Vec2(-1, -1)));
    }

    bool dispatch(const InputEvent& e) {
        if (e.is_pointer()) return _dispatch_pointer(e);
        if (e.kind == InputKind::KEY || e.kind == InputKind::TEXT ||
            e.kind == InputKind::TEXT_EDITING) {
            Control* f = _focus.get();
            // A focused control may be hidden through an ancestor; it then keeps the focus but
            // gets no keys.
            if (!f || !f->is_visible_in_tree()) return false;
            // The flag is shared by all deliveries, so it is lowered before each one; otherwise an
            // earlier accept_event would count for this event.
            _accepted = false;
            f->gui_input(e);
            return _accepted;
        }
        return false;
    }

    // The topmost control under a point (canvas units) that does not ignore the pointer.
    Control* hit(Vec2 p) {
        _items.clear();
        _collect(_tree->root(), Transform2D(), 0, 0, false, Rect2());
        // Highest z first, and among equal z the one collected last, which is drawn on top. With
        // (z 0, order 5), (z 1, order 2) and (z 0, order 7) the test order is 2, 7, 5.
        std::sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
            return a.z != b.z ? a.z > b.z : a.order > b.order;
        });
        for (const Item& it : _items) {
            if (it.control->mouse_filter() == Control::MouseFilter::IGNORE) continue;
            if (it.clip && !it.clip_rect.has_point(p)) continue;
            // The point is taken into the control's own units, so turned and scaled controls are
            // tested correctly and an overridden has_point sees local coordinates.
            if (it.control->has_point(it.global.inverse().xform(p))) return it.control;
        }
        return nullptr;
    }

  private:
    // One control as found by the walk, with what hit needs to test it without climbing its
    // ancestors again. The pointer is bare, as the list is rebuilt for each hit.
    struct Item {
        Control* control;
        Transform2D global;
        int z; // the frame z, as the renderer sorts

        // Position in the walk, which breaks ties between equal z.
        size_t order;
        bool clip;
        Rect2 clip_rect;
    };

    // Walks the tree depth first and lists the visible controls, carrying down transform, z and
    // clip. A hidden item ends its branch; a node that is not a canvas item passes the values on
    // unchanged.
    void _collect(Node* n, const Transform2D& parent, int z, int frame_z, bool clip,
                  Rect2 clip_rect) {
        CanvasItem* ci = dynamic_cast<CanvasItem*>(n);
        Transform2D global = parent;
        if (ci) {
            if (!ci->is_visible()) return;
            global = parent * ci->get_transform();
            z += ci->z_index();
            if (ci->is_z_relative()) frame_z = z;
            if (Control* c = dynamic_cast<Control*>(ci))
                _items.push_back({c, global, frame_z, _items.size(), clip, clip_rect});
            Rect2 local;
            // The clip is set after the control itself was listed, so it limits only what lies
            // below it. Nested clips intersect: (0, 0) to (100, 100) with (50, 50) to (150, 150)
            // leaves (50, 50) to (100, 100).
            if (ci->clip_children(local)) {
                const Vec2 a = global.xform(local.position), b = global.xform(local.end());
                Rect2 r = Rect2(a, b - a).abs();
                clip_rect = clip ? clip_rect.intersection(r) : r;
                clip = true;
            }
        }
        // Siblings by z as drawn, but a child drawn behind its parent keeps its tree
        // order: it takes the pointer above the parent where the parent lets it.
        const size_t first = CanvasItem::push_children_in_order(*n, false, _slots);
        const size_t last = _slots.size();
        // _slots serves as one stack for the whole recursion: deeper calls append past last and
        // cut back to their own start. The loop uses indices because such an append may move the
        // storage, which would break iterators and references.
        for (size_t i = first; i < last; ++i) {
            Node* child = _slots[i].node;
            _collect(child, global, z, frame_z, clip, clip_rect);
        }
        _slots.resize(first);
    }

    // Finds the topmost controls below plain nodes. It stops at a control, since a changed size
    // passes on to its children from _apply_rect.
    void _reanchor(Node* n) {
        for (const auto& child : n->children()) {
            Control* c = dynamic_cast<Control*>(child.get());
            if (c && !c->parent_control())
                c->_apply_anchors();
            else if (!c)
                _reanchor(child.get());
        }
    }

    // The layer and the _hovered flags change before the matching callbacks, and the old control
    // is left before the new one is entered. An unchanged hover returns early, so motion within
    // one control emits nothing.
    void _set_hover(Control* c) {
        Control* old = _hover.get();
        if (old == c) return;
        _hover = weak(c);
        if (old) {
            old->_hovered = false;
            old->queue_redraw();
            old->hover_changed(false);
            old->mouse_exited.emit();
        }
        if (c) {
            c->_hovered = true;
            c->queue_redraw();
            c->hover_changed(true);
            c->mouse_entered.emit();
        }
    }

    static InputEvent _local(const InputEvent& e, Control* c) {
        InputEvent l = e;
        const Transform2D inv = c->global_transform().inverse();
        l.position = inv.xform(e.position);
        // A movement is a difference, not a place, so only the basis applies. For an unscaled
        // control at (100, 50), position (130, 60) becomes (30, 10) while relative (5, 0) stays
        // (5, 0).
        l.relative = inv.basis_xform(e.relative);
        return l;
    }

    // Offers the event to the target's intercepting ancestors, then to the target and, while
    // nobody takes it, to the parents the PASS filter lets it reach. True when taken.
    bool _deliver(Control* target, const InputEvent& e) {
        // Interception starts at the target and climbs to its outermost control ancestor, whatever
        // the mouse filters say. The weak handle shows whether the handler destroyed the control;
        // then its parent can no longer be asked for and the event counts as taken.
        for (Control* c = target; c; c = c->parent_control()) {
            Weak<Control> w = weak(c);
            if (c->intercept_pointer(_local(e, c))) return true;
            if (!w) return true;
        }
        for (Control* c = target; c;) {
            Weak<Control> w = weak(c);
            // An IGNORE ancestor is stepped over, not a barrier: the climb goes on to its parent.
            if (c->mouse_filter() != Control::MouseFilter::IGNORE) {
                _accepted = false;
                const InputEvent l = _local(e, c);
                c->input_observed.emit(l);
                if (!w || _accepted) return true;
                c->gui_input(l);
                // A STOP control ends the climb even when it did not accept the event; a PASS
                // control ends it only by accepting. The handle is tested first because the rest
                // reads the control.
                if (!w || _accepted || c->mouse_filter() == Control::MouseFilter::STOP) return true;
            }
            c = c->parent_control();
        }
        return false;
    }

    // Picks the target in this order: the holder of the pointer if there is one, else the control
    // under it. A press is the exception and is always aimed afresh at what lies under it.
    bool _dispatch_pointer(const InputEvent& e) {
        const int id = pointer_id(e);
        Weak<Control>& cap = _capture[size_t(id)];
        // Only a finger or the left button takes and frees the pointer: another button
        // clicked meanwhile goes to the holder and leaves its press alone.
        const bool release =
            (e.kind == InputKind::TOUCH && !e.pressed) ||
            (e.kind == InputKind::MOUSE_BUTTON && !e.pressed && e.button == MouseButton::LEFT);
        const bool press = e.is_press();
        Control* held = cap.get();
        // A holder hidden since its press gets its cancelled release now, and the event is then
        // aimed as if nobody held the pointer.
        if (held && !held->is_visible_in_tree()) {
            _end_capture(id);
            held = nullptr;
        }
        // While a holder gets the event no search is needed, which spares a walk of the whole tree
        // on each step of a drag.
        Control* under = (held && !press) ? nullptr : hit(e.position);
        if (e.kind == InputKind::MOUSE_MOTION) {
            if (held) {
                // During a drag only the holder can be hovered, so other controls do not light up
                // as the pointer passes over them.
                const bool over = held->has_point(_local(e, held).position);
                _set_hover(over ? held : nullptr);
            } else {
                _set_hover(under);
            }
        }
        Control* target = (held && !press) ? held : under;
        if (press) {
            // The capture is set before the focus moves, so that focus handlers which hide or
            // remove the control can end it through forget.
            cap = weak(under);
            Control* f = _focus.get();
            if (under && under->focus_mode() != Control::FocusMode::NONE) {
                under->grab_focus();
            } else if (f && !(under && f->is_ancestor_of(under))) {
                // A press elsewhere takes the focus away, also one on empty space. A press on a
                // descendant of the focused control leaves it, so parts inside a focused control
                // can be used without losing it.
                set_focus(nullptr);
            }
            // Read back from the slot, not from under: the focus handlers may have destroyed the
            // control or ended its capture, and then the press is not delivered.
            target = cap.get();
        }
        if (!target) return false;
        const bool taken = _deliver(target, e);
        // Freed only after delivery, and only if the target still holds it: a handler may have
        // passed the pointer to another control meanwhile.
        if (release && cap.get() == target) cap.reset();
        return taken;
    }

    SceneTree* _tree;
    // Starts at a size that no real viewport has, so the first pass places the top-level controls.
    Vec2 _viewport{-1, -1};
    std::vector<Weak<Control>> _dirty;
    // Kept as members, like the lists below, so their storage is reused from pass to pass.
    std::vector<Weak<Control>> _running;
    std::vector<std::pair<int, Control*>> _sorted;
    std::vector<Item> _items;
    std::vector<CanvasItem::ChildSlot> _slots;
    Weak<Control> _focus;
    Weak<Control> _hover;
    // Indexed by pointer_id, so each finger and the mouse can be held by a different control.
    std::array<Weak<Control>, POINTERS> _capture;
    bool _accepted = false;
};

Control::Control(std::string name) : CanvasItem(std::move(name)) {}

Control::~Control() = default;

GuiState* Control::_gui() const {
    return GuiState::find(get_tree());
}

Control* Control::parent_control() const {
    return dynamic_cast<Control*>(get_parent());
}

// The rectangle is set first and the offsets are derived from it, so the next anchor pass gives
// the same place. set_size and set_rect work the same way.
void Control::set_position(Vec2 p) {
    _apply_rect(p, _size);
    _offsets_from_rect();
}

void Control::set_size(Vec2 s) {
    _apply_rect(_position, s);
    _offsets_from_rect();
}

void Control::set_rect(const Rect2& r) {
    _apply_rect(r.position, r.size);
    _offsets_from_rect();
}

Rect2 Control::global_rect() const {
    const Transform2D g = global_transform();
    const Vec2 a = g.xform(Vec2()), b = g.xform(_size);
    return Rect2(a, b - a).abs();
}

// The common end of each placement. It enforces the least size, and a move without a new size
// stops early, with no redraw request, callback or signal. Anchored children follow after resized;
// a control that lays out its children is left to do so itself.
void Control::_apply_rect(Vec2 pos, Vec2 size) {
    const Vec2 min = get_combined_minimum_size();
    size.x = std::max(size.x, min.x);
    size.y = std::max(size.y, min.y);
    _position = pos;
    if (size == _size) return;
    _size = size;
    queue_redraw();
    size_changed();
    resized.emit();
    if (!lays_out_children()) _place_anchored_children();
}

void Control::_place_anchored_children() {
    for (const auto& child : children())
        if (Control* c = dynamic_cast<Control*>(child.get())) c->_apply_anchors();
}

// Outside a tree a top-level control measures against zero, so its anchors add nothing until
// enter_tree applies them again.
Vec2 Control::_parent_size() const {
    if (const Control* p = parent_control()) return p->size();
    if (SceneTree* t = get_tree()) return t->viewport_size();
    return Vec2();
}

void Control::_apply_anchors() {
    if (_layout_parent()) return;
    const Vec2 ps = _parent_size();
    const float l = _anchors[SIDE_LEFT] * ps.x + _offsets[SIDE_LEFT];
    const float t = _anchors[SIDE_TOP] * ps.y + _offsets[SIDE_TOP];
    const float r = _anchors[SIDE_RIGHT] * ps.x + _offsets[SIDE_RIGHT];
    const float b = _anchors[SIDE_BOTTOM] * ps.y + _offsets[SIDE_BOTTOM];
    Vec2 pos(l, t), size(r - l, b - t);
    const Vec2 min = get_combined_minimum_size();
    // Widens a side that is too short before _apply_rect would, as that one only extends right and
    // down. For a start of 350, size 100 and need 120, BEGIN gives 330, END 350 and BOTH 340;
    // floor keeps the shift whole.
    auto grow = [](Grow g, float need, float& p, float& s) {
        if (s >= need) return;
        if (g == Grow::BEGIN) p -= need - s;
        if (g == Grow::BOTH) p -= std::floor((need - s) / 2.0f);
        s = need;
    };
    grow(_h_grow, min.x, pos.x, size.x);
    grow(_v_grow, min.y, pos.y, size.y);
    _apply_rect(pos, size);
}

void Control::set_grow(Grow horizontal, Grow vertical) {
    _h_grow = horizontal;
    _v_grow = vertical;
    _apply_anchors();
}

// The inverse of _apply_anchors. In a parent 400 wide, a control from 10 to 110 with its right
// anchor at 1 gets a right offset of -290; if the left anchor is 0 and the parent grows to 500, it
// spans 10 to 210.
void Control::_offsets_from_rect() {
    if (_layout_parent()) return;
    const Vec2 ps = _parent_size();
    _offsets[SIDE_LEFT] = _position.x - _anchors[SIDE_LEFT] * ps.x;
    _offsets[SIDE_TOP] = _position.y - _anchors[SIDE_TOP] * ps.y;
    _offsets[SIDE_RIGHT] = _position.x + _size.x - _anchors[SIDE_RIGHT] * ps.x;
    _offsets[SIDE_BOTTOM] = _position.y + _size.y - _anchors[SIDE_BOTTOM] * ps.y;
}

// The offsets stay as they are, so changing one anchor moves or resizes the control; a side
// outside 0 to 3 is ignored.
void Control::set_anchor(int side, float value) {
    if (side < 0 || side > 3) return;
    _anchors[size_t(side)] = value;
    _apply_anchors();
}

void Control::set_offset(int side, float value) {
    if (side < 0 || side > 3) return;
    _offsets[size_t(side)] = value;
    _apply_anchors();
}

void Control::set_anchors_preset(LayoutPreset preset) {
    switch (preset) {
    case LayoutPreset::TOP_LEFT:
        _anchors = {0, 0, 0, 0};
        break;
    case LayoutPreset::FULL_RECT:
        _anchors = {0, 0, 1, 1};
        break;
    case LayoutPreset::CENTER:
        _anchors = {0.5f, 0.5f, 0.5f, 0.5f};
        break;
    case LayoutPreset::TOP_WIDE:
        _anchors = {0, 0, 1, 0};
        break;
    case LayoutPreset::BOTTOM_WIDE:
        _anchors = {0, 1, 1, 1};
        break;
    }
    // Rewrites the offsets for the new anchors, so the control stays where it is and only its
    // later response to the parent changes.
    _offsets_from_rect();
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset, float margin) {
    set_anchors_preset(preset);
    _h_grow = preset == LayoutPreset::CENTER ? Grow::BOTH : Grow::END;
    _v_grow = preset == LayoutPreset::CENTER        ? Grow::BOTH
              : preset == LayoutPreset::BOTTOM_WIDE ? Grow::BEGIN
                                                    : Grow::END;
    // Presets that need a size use the current one, raised to the least size. FULL_RECT takes its
    // size from the parent alone.
    const Vec2 min = get_combined_minimum_size();
    const Vec2 s(std::max(_size.x, min.x), std::max(_size.y, min.y));
    switch (preset) {
    case LayoutPreset::TOP_LEFT:
        _offsets = {margin, margin, margin + s.x, margin + s.y};
        break;
    case LayoutPreset::FULL_RECT:
        _offsets = {margin, margin, -margin, -margin};
        break;
    case LayoutPreset::CENTER:
        // Half is rounded down and the other side gets the rest, so no width is lost: 101 gives
        // -50 and 51. The margin plays no part here.
        _offsets = {-std::floor(s.x / 2), -std::floor(s.y / 2), s.x - std::floor(s.x / 2),
                    s.y - std::floor(s.y / 2)};
        break;
    case LayoutPreset::TOP_WIDE:
        _offsets = {margin, margin, -margin, margin + s.y};
        break;
    case LayoutPreset::BOTTOM_WIDE:
        // Both vertical offsets count up from the parent's bottom edge: margin 8 and height 30
        // give -38 and -8.
        _offsets = {margin, -margin - s.y, -margin, -margin};
        break;
    }
    _apply_anchors();
}

void Control::set_custom_minimum_size(Vec2 s) {
    if (s == _custom_min) return;
    _custom_min = s;
    update_minimum_size();
}

Vec2 Control::get_combined_minimum_size() const {
    // Cached only inside the tree, where every change of a child reaches update_minimum_size.
    if (_min_valid && is_inside_tree()) return _min_cache;
    const Vec2 m = get_minimum_size();
    _min_cache = Vec2(std::max(m.x, _custom_min.x), std::max(m.y, _custom_min.y));
    // This is also set outside the tree, where the value is not relied on; enter_tree lowers it so
    // that a stale size is not picked up there.
    _min_valid = true;
    return _min_cache;
}

// Climbs while the parent lays out its children, dropping each cached size on the way. The first
// control without such a parent grows if it has become too small, but is not shrunk when the need
// falls. The signal is emitted after the climb, so outer controls emit before inner ones.
void Control::update_minimum_size() {
    _min_valid = false;
    if (Control* p = _layout_parent()) {
        p->queue_layout();
        p->update_minimum_size();
    } else if (is_inside_tree()) {
        const Vec2 min = get_combined_minimum_size();
        if (_size.x < min.x || _size.y < min.y) _apply_anchors();
    }
    minimum_size_changed.emit();
}

void Control::set_h_size_flags(int flags) {
    // An equal value returns early, so setting flags from inside a layout does not queue the
    // parent again without need.
    if (flags == _h_flags) return;
    _h_flags = flags;
    if (Control* p = _layout_parent()) p->queue_layout();
}

void Control::set_v_size_flags(int flags) {
    if (flags == _v_flags) return;
    _v_flags = flags;
    if (Control* p = _layout_parent()) p->queue_layout();
}

void Control::set_stretch_ratio(float r) {
    if (r == _stretch_ratio) return;
    _stretch_ratio = r;
    if (Control* p = _layout_parent()) p->queue_layout();
}

void Control::set_pivot_offset(Vec2 p) {
    _pivot = p;
}

void Control::set_scale(Vec2 s) {
    _scale = s;
}

void Control::set_rotation(float radians) {
    _rotation = radians;
}

Transform2D Control::get_transform() const {
    if (_rotation == 0.0f && _scale == Vec2(1.0f, 1.0f)) return Transform2D::translation(_position);
    // Read from the right: move the pivot to the origin, scale, rotate, then move it back into
    // place. With position (100, 0), pivot (50, 20) and scale 2, the pivot stays at (150, 20) and
    // the top left corner lands at (50, -20).
    return Transform2D::translation(_position + _pivot) * Transform2D::rotation(_rotation) *
           Transform2D::scaling(_scale) * Transform2D::translation(-_pivot);
}

void Control::set_focus_mode(FocusMode m) {
    _focus_mode = m;
    // Without this the control would go on getting keys in a mode in which it cannot take the
    // focus.
    if (m == FocusMode::NONE && has_focus()) release_focus();
}

bool Control::clip_children(Rect2& r) const {
    if (!_clip_contents) return false;
    r = Rect2(Vec2(), _size);
    return true;
}

void Control::grab_focus() {
    if (_focus_mode == FocusMode::NONE) return;
    if (GuiState* g = _gui()) g->set_focus(this);
}

void Control::release_focus() {
    GuiState* g = _gui();
    // Checked first, so that a control cannot drop the focus of another.
    if (g && g->focus() == this) g->set_focus(nullptr);
}

bool Control::has_focus() const {
    GuiState* g = _gui();
    return g && g->focus() == this;
}

void Control::accept_event() {
    // Has an effect only while an event is being delivered, as the flag is lowered again before
    // the next delivery.
    if (GuiState* g = _gui()) g->accept();
}

void Control::steal_pointer(const InputEvent& event) {
    if (GuiState* g = _gui()) g->steal(this, event);
}

bool Control::has_point(Vec2 local) const {
    return Rect2(Vec2(), _size).has_point(local);
}

void Control::enter_tree() {
    // Has to come first: the other paths only look the layer up and do nothing when it is absent,
    // so the queue_layout below could be lost.
    GuiState::of(get_tree());
    _min_valid = false;
    if (Control* p = _layout_parent()) {
        p->queue_layout();
        p->update_minimum_size();
    } else {
        _apply_anchors();
    }
}

void Control::children_reordered() {
    // A container places its children in their order.
    if (lays_out_children()) queue_layout();
}

void Control::exit_tree() {
    // Runs while get_tree still gives the tree, which _gui needs to reach the layer. A press in
    // progress is ended here with a cancelled release.
    if (GuiState* g = _gui()) g->forget(this);
    _hovered = false;
    if (Control* p = _layout_parent()) {
        p->queue_layout();
        p->update_minimum_size();
    }
}

void Control::on_visibility_changed() {
    if (!is_visible()) {
        if (GuiState* g = _gui()) g->forget(this);
    }
    // Needed for showing as well as hiding, because a container counts and places only its visible
    // children.
    if (Control* p = _layout_parent()) {
        p->queue_layout();
        p->update_minimum_size();
    }
}

void Control::layout_tree(SceneTree* tree) {
    if (GuiState* g = GuiState::find(tree)) g->layout();
}

Control* Control::focused(SceneTree* tree) {
    GuiState* g = GuiState::find(tree);
    return g ? g->focus() : nullptr;
}

// Decides which of the two layout ways applies: non-null means the parent places this control and
// its anchors are left alone, null means anchors place it.
Control* Control::_layout_parent() const {
    Control* p = parent_control();
    return p && p->lays_out_children() ? p : nullptr;
}

Control* Control::hovered(SceneTree* tree) {
    GuiState* g = GuiState::find(tree);
    return g ? g->hover() : nullptr;
}

// Without a layer there is no list to join, so the request ends here.
void Control::_queue_for_layout(Control* c) {
    if (GuiState* g = GuiState::find(c->get_tree())) g->queue(c);
}
