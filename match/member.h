// Member: one member of the run's team on the reward screen, a figure that ignores input.
//
// Built from its kind (a recruit id, or "std" for an ordinary operator, also kept
// as metadata "kind") and the height of its figure. Its least size is one team
// slot wide and at least a team row high; its WorkerView fills it. The team
// row, the recruit cards, the joiner's walk and the flight of a recruit all use it.
#pragma once

#include <string>

#include "match/run_pause.h"
#include "platform/gui/control.h"

class WorkerView;

class Member : public Control {
  public:
    explicit Member(const std::string& kind, float worker_h = RunPause::ROW_H);

    const std::string& kind() const { return _kind; }
    WorkerView* worker() const { return _worker; }

  private:
    std::string _kind;
    WorkerView* _worker = nullptr;
};
