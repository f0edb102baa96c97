// Container: a control that places its child controls itself.
//
// A container re-lays its children (sort_children) in the layout pass before
// the frame is drawn, when it was resized, a child came or went, was shown or
// hidden, or changed its least size; its own least size follows from its
// children's. Children are placed with fit_child_in_rect, which applies their
// size flags (fill, or their least size at the start, centre or end). Anchors
// of children of a container are ignored. Containers let the pointer through
// to their parent (PASS) unless told otherwise.
#pragma once

#include <vector>

#include "platform/gui/control.h"

class Container : public Control {
  public:
    explicit Container(std::string name = "");

    // Asks for sort_children before the next draw.
    void queue_sort();
    bool sort_queued() const { return _sort_queued; }

    // Places child in rect by its size flags: FILL takes the axis, SHRINK_* keeps the least size.
    static void fit_child_in_rect(Control* child, const Rect2& rect);

    Signal<> sort_children_done;

  protected:
    // Lays the children out in the current size.
    virtual void sort_children() {}
    // Sets a child's rectangle directly (kept at least at its least size).
    static void place_child(Control* child, Vec2 position, Vec2 size);
    // The visible child controls, in order.
    const std::vector<Control*>& layout_children() const;
    // The largest combined least size of the visible children, on each axis.
    Vec2 children_minimum_size() const;

    void size_changed() override;
    void enter_tree() override;
    bool lays_out_children() const override { return true; }
    void queue_layout() override { queue_sort(); }
    bool layout_queued() const override { return _sort_queued; }
    void run_layout() override { _run_sort(); }

  private:
    friend class GuiState;
    friend class Control;

    void _run_sort();

    bool _sort_queued = false;
    mutable std::vector<Control*> _kids;
};
