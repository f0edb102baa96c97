// BoardEntrance: the operators' walk onto the board at the start of a match.
//
// The board view owns one as its `entrance`. `start` plans every figure's walk
// from 1.2 cells beyond its team's home edge to its own column, the upper rows
// a little later than the lower ones, and puts each figure on its starting
// point at once; `tick` advances it on real time (never the board clock) and
// `finish` sets every figure home. While `active`, the view hands every press
// to it. Figures are found by id, so a list that changes under it is safe.
#pragma once

#include <unordered_map>
#include <vector>

struct BoardSprite;

class BoardEntrance {
  public:
    static constexpr double DUR_S = 1.5;
    static constexpr double OUT_CELLS = 1.2;
    static constexpr double STAGGER = 0.05;
    static constexpr double STAGGER_MAX = 0.3;
    static constexpr double WALK_HZ = 2.4;

    struct Path {
        double from = 0.0;
        double to = 0.0;
        double delay = 0.0; // a share of `dur`
    };

    double t = 0.0;
    double dur = DUR_S;
    bool active = false;

    // Plans and starts the walk-in of these figures on a board w columns wide.
    void start(std::vector<BoardSprite>& sprites, int w, bool fast);
    // Advances by delta real seconds; true while it goes on.
    bool tick(std::vector<BoardSprite>& sprites, double delta);
    // Ends it at once, every planned figure on its own column.
    void finish(std::vector<BoardSprite>& sprites);
    // The plan of one figure, or null.
    const Path* path_of(int id) const;

  private:
    void _apply(std::vector<BoardSprite>& sprites) const;

    std::unordered_map<int, Path> _paths;
};
