// GridContainer: children in rows of `columns` cells, filled left to right.
//
// A column is as wide as its widest child's least width and a row as tall as
// its tallest; columns (rows) holding a child that EXPANDs horizontally
// (vertically) share the free space equally. Cells are `h_separation` and
// `v_separation` apart; each child is fitted into its cell by its size flags.
#pragma once

#include <vector>

#include "platform/gui/container.h"

class GridContainer : public Container {
  public:
    explicit GridContainer(int columns = 1, std::string name = "");

    int columns() const { return _columns; }
    void set_columns(int columns);
    float h_separation() const { return _h_sep; }
    float v_separation() const { return _v_sep; }
    void set_separations(float h, float v);

    Vec2 get_minimum_size() const override;

  protected:
    void sort_children() override;

  private:
    // Least widths of the columns and heights of the rows, with whether each expands.
    void _measure() const;

    int _columns;
    float _h_sep = 4.0f;
    float _v_sep = 4.0f;
    mutable std::vector<float> _col_w, _row_h;
    mutable std::vector<bool> _col_x, _row_x;
};
