// WorkerView: one blue operator of the run's team, drawn in a card or the team row.
//
// Set `pose` ("stand" by default) and `recrue` (a recruit id, empty for an
// ordinary operator drawn in the player's own look) before it enters the tree;
// `pose` may change later and the figure follows at its next drawing. While the
// pose is "stand" a recruit with a look stands in its own gesture. The figure
// fills the control (feet 2 px above its bottom edge) and carries a box. The
// clock runs every frame; the figure redraws on every second frame only.
#pragma once

#include <string>

#include "platform/gui/control.h"
#include "rendering/cosmetics_view.h"

class WorkerView : public Control {
  public:
    WorkerView();

    std::string pose = "stand";
    std::string recrue;
    double clock = 0;

    // The figure's size in pixels for the current size.
    float figure_size() const;
    // The pose drawn now.
    std::string drawn_pose() const;

  protected:
    void enter_tree() override;
    void process(double delta) override;
    void draw(Canvas& canvas) override;

  private:
    // The look and the drawn pose, made again only when recrue or pose change.
    void _refresh();
    FigureLook _look;
    std::string _drawn;
    std::string _look_for = "\x01";
    std::string _pose_for = "\x01";
};
