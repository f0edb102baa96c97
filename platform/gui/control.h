// Control: a rectangle of the user interface that lays out, draws and takes input.
//
// A control has a position and size in its parent's units, a least size (the
// larger of `custom_minimum_size` and what its content needs), size flags and a
// stretch ratio that containers read, and anchors with offsets that place it
// inside a parent that is not a container (or inside the viewport at the top).
// Pivot, scale and rotation turn it about the pivot without changing its
// layout. Input reaches it through `gui_input` in its own coordinates: the
// control under the pointer, topmost first, gets a press; a STOP control takes
// it, a PASS control lets its parent see it too unless it called
// `accept_event`, an IGNORE control is invisible to the pointer. The control
// that got a press keeps the pointer (drags, release) until the release. Key
// and text events go to the control with the focus. Observers connected to
// `input_observed` see the pointer events a control gets without taking them;
// one that calls `accept_event` takes the event: the control's `gui_input` does
// not see it and it goes no further.
//
// Containers re-lay their children in the layout pass before each draw, when
// their size or a child's least size changed.
#pragma once

#include <array>
#include <string>

#include "platform/base/rect2.h"
#include "platform/scene/canvas_item.h"
#include "platform/scene/input_event.h"

class GuiState;

class Control : public CanvasItem {
  public:
    enum class MouseFilter { STOP, PASS, IGNORE };
    enum class FocusMode { NONE, CLICK, ALL };
    // Size flags per axis: FILL takes the whole cell, SHRINK_* keeps the least size placed at
    // the start, centre or end; EXPAND also asks for a share of the free space of a box.
    enum SizeFlags {
        SHRINK_BEGIN = 0,
        FILL = 1,
        EXPAND = 2,
        EXPAND_FILL = 3,
        SHRINK_CENTER = 4,
        SHRINK_END = 8,
    };
    enum Side { SIDE_LEFT, SIDE_TOP, SIDE_RIGHT, SIDE_BOTTOM };
    enum class LayoutPreset { TOP_LEFT, FULL_RECT, CENTER, TOP_WIDE, BOTTOM_WIDE };
    // Which way an anchored control grows when its least size exceeds its anchored rectangle.
    enum class Grow { BEGIN, END, BOTH };

    explicit Control(std::string name = "");
    ~Control() override;

    // Rectangle in the parent's units (before pivot, scale and rotation).
    Vec2 position() const { return _position; }
    Vec2 size() const { return _size; }
    Rect2 rect() const { return Rect2(_position, _size); }
    void set_position(Vec2 p);
    // The size is never below the combined least size.
    void set_size(Vec2 s);
    void set_rect(const Rect2& r);
    // The rectangle in canvas units, ignoring rotation and scale of the ancestors.
    Rect2 global_rect() const;

    Vec2 custom_minimum_size() const { return _custom_min; }
    void set_custom_minimum_size(Vec2 s);
    // What the content needs (containers: their children; labels: their text).
    virtual Vec2 get_minimum_size() const { return Vec2(); }
    // The larger of the custom and the content least size on each axis.
    Vec2 get_combined_minimum_size() const;
    // The content least size changed: parents re-lay and re-measure.
    void update_minimum_size();

    // Anchors (0..1 of the parent's size) and offsets from them, per side.
    float anchor(int side) const { return _anchors[size_t(side)]; }
    float offset(int side) const { return _offsets[size_t(side)]; }
    void set_anchor(int side, float value);
    void set_offset(int side, float value);
    // Anchors of a preset; with offsets, also the offsets (the least size where the preset needs
    // one) and the grow directions (both ways for CENTER, upwards for BOTTOM_WIDE).
    void set_anchors_preset(LayoutPreset preset);
    void set_anchors_and_offsets_preset(LayoutPreset preset, float margin = 0.0f);
    Grow h_grow() const { return _h_grow; }
    Grow v_grow() const { return _v_grow; }
    void set_grow(Grow horizontal, Grow vertical);

    int h_size_flags() const { return _h_flags; }
    int v_size_flags() const { return _v_flags; }
    void set_h_size_flags(int flags);
    void set_v_size_flags(int flags);
    float stretch_ratio() const { return _stretch_ratio; }
    void set_stretch_ratio(float r);

    Vec2 pivot_offset() const { return _pivot; }
    void set_pivot_offset(Vec2 p);
    Vec2 scale() const { return _scale; }
    void set_scale(Vec2 s);
    float rotation() const { return _rotation; }
    void set_rotation(float radians);
    Transform2D get_transform() const override;

    MouseFilter mouse_filter() const { return _mouse_filter; }
    void set_mouse_filter(MouseFilter f) { _mouse_filter = f; }
    FocusMode focus_mode() const { return _focus_mode; }
    void set_focus_mode(FocusMode m);

    bool clip_contents() const { return _clip_contents; }
    void set_clip_contents(bool on) { _clip_contents = on; }
    bool clip_children(Rect2& rect) const override;

    const std::string& tooltip_text() const { return _tooltip; }
    void set_tooltip_text(const std::string& t) { _tooltip = t; }

    // Focus (one control of the tree at a time); grab_focus does nothing when the mode is NONE
    // or outside the tree.
    void grab_focus();
    void release_focus();
    bool has_focus() const;
    // The mouse pointer is over this control (mouse motion only; fingers do not hover).
    bool is_hovered() const { return _hovered; }

    // Marks the event being delivered as taken: it goes no further.
    void accept_event();
    // Ends the press that the control holding this pointer got (it sees a cancelled release)
    // and gives the pointer to this control for the rest of the gesture.
    void steal_pointer(const InputEvent& event);

    // Whether a point in local units is on the control (its rectangle unless overridden).
    virtual bool has_point(Vec2 local) const;

    Signal<> resized;
    Signal<> minimum_size_changed;
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    // Every pointer event the control gets, before gui_input, in its local units; a handler
    // that calls accept_event keeps it from gui_input.
    Signal<const InputEvent&> input_observed;

    // Runs the layout pass of the tree now (the frame runs it before drawing).
    static void layout_tree(SceneTree* tree);
    // The control holding the focus in a tree, or null.
    static Control* focused(SceneTree* tree);
    // The control under the mouse pointer in a tree (hover), or null.
    static Control* hovered(SceneTree* tree);

  protected:
    // Input for this control, in local units; call accept_event to take it.
    virtual void gui_input(const InputEvent& event) { (void)event; }
    // A pointer event on its way to a descendant (or this control), in local units, before
    // the target sees it; return true to take it. Scroll areas use it to scroll over buttons.
    virtual bool intercept_pointer(const InputEvent& event) {
        (void)event;
        return false;
    }
    // Called after the size changed (before `resized` is emitted).
    virtual void size_changed() {}
    // A control that places its children itself (a Container) says so here; the
    // layout pass then runs run_layout once queue_layout was asked. The layout is
    // reached through these, so this unit does not know the containers.
    virtual bool lays_out_children() const { return false; }
    virtual void queue_layout() {}
    virtual bool layout_queued() const { return false; }
    virtual void run_layout() {}
    virtual void focus_changed(bool focused) { (void)focused; }
    virtual void hover_changed(bool hovered) { (void)hovered; }

    void enter_tree() override;
    void exit_tree() override;
    void children_reordered() override;
    void on_visibility_changed() override;

    // The parent as a control, when it is one.
    Control* parent_control() const;

  private:
    friend class GuiState;
    friend class Container;

    // Sets the rectangle without touching the anchors' offsets (containers and anchors use it).
    void _apply_rect(Vec2 pos, Vec2 size);
    // The parent's size for anchors: the parent control's, or the viewport's at the top.
    Vec2 _parent_size() const;
    // Rectangle from anchors and offsets.
    void _apply_anchors();
    void _offsets_from_rect();
    void _place_anchored_children();
    GuiState* _gui() const;
    static void _queue_for_layout(Control* c);
    // The parent when it lays this control out (a container), else null.
    Control* _layout_parent() const;

    Vec2 _position;
    Vec2 _size;
    Vec2 _custom_min;
    mutable Vec2 _min_cache;
    mutable bool _min_valid = false;
    std::array<float, 4> _anchors = {0, 0, 0, 0};
    std::array<float, 4> _offsets = {0, 0, 0, 0};
    int _h_flags = FILL;
    int _v_flags = FILL;
    float _stretch_ratio = 1.0f;
    Vec2 _pivot;
    Vec2 _scale{1.0f, 1.0f};
    float _rotation = 0.0f;
    Grow _h_grow = Grow::END;
    Grow _v_grow = Grow::END;
    MouseFilter _mouse_filter = MouseFilter::STOP;
    FocusMode _focus_mode = FocusMode::NONE;
    bool _clip_contents = false;
    bool _hovered = false;
    std::string _tooltip;
};
