// CenterContainer: keeps each child at its least size in the middle of its area.
#pragma once

#include "platform/gui/container.h"

class CenterContainer : public Container {
  public:
    explicit CenterContainer(std::string name = "");

    Vec2 get_minimum_size() const override;

  protected:
    void sort_children() override;
};
