// BoxContainer: a row or a column of controls.
//
// Children are placed one after another along the main axis with `separation`
// units between them, each at its least size; the free space goes to the
// children that EXPAND on that axis, shared by their stretch ratios. A child
// whose share would be below its least size keeps its least size and leaves
// the share, which is then redone among the others. With no expanding child
// the row sits at the start, the centre or the end (`alignment`). On the cross
// axis each child fills the box unless its size flags shrink it.
#pragma once

#include <vector>

#include "platform/gui/container.h"

class BoxContainer : public Container {
  public:
    enum class Alignment { BEGIN, CENTER, END };

    explicit BoxContainer(bool vertical = false, std::string name = "");

    bool is_vertical() const { return _vertical; }
    void set_vertical(bool vertical);
    float separation() const { return _separation; }
    void set_separation(float s);
    Alignment alignment() const { return _alignment; }
    void set_alignment(Alignment a);

    Vec2 get_minimum_size() const override;

  protected:
    void sort_children() override;

  private:
    struct Share {
        float min = 0.0f;
        float size = 0.0f;
        bool stretch = false;
    };

    bool _vertical;
    float _separation = 4.0f;
    Alignment _alignment = Alignment::BEGIN;
    std::vector<Share> _shares;
};
