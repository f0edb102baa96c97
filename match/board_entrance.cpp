#include "match/board_entrance.h"

#include <algorithm>
#include <cmath>

#include "match/board_view.h"

void BoardEntrance::start(std::vector<BoardSprite>& sprites, int w, bool fast) {
    t = 0.0;
    dur = fast ? DUR_S / 2.0 : DUR_S;
    _paths.clear();
    for (const BoardSprite& sp : sprites) {
        Path p;
        p.to = sp.x;
        p.from = sp.team == 0 ? -OUT_CELLS : static_cast<double>(w - 1) + OUT_CELLS;
        p.delay = std::min(STAGGER * std::round(sp.y), STAGGER_MAX);
        _paths[sp.id] = p;
    }
    active = !_paths.empty();
    if (active) _apply(sprites);
}

bool BoardEntrance::tick(std::vector<BoardSprite>& sprites, double delta) {
    if (!active) return false;
    t += delta;
    if (t >= dur) {
        finish(sprites);
        return false;
    }
    _apply(sprites);
    return true;
}

void BoardEntrance::finish(std::vector<BoardSprite>& sprites) {
    if (!active) return;
    active = false;
    for (BoardSprite& sp : sprites) {
        auto it = _paths.find(sp.id);
        if (it == _paths.end()) continue;
        sp.x = it->second.to;
        sp.pose = "stand";
        sp.pose_t = 0.0;
    }
    _paths.clear();
}

const BoardEntrance::Path* BoardEntrance::path_of(int id) const {
    auto it = _paths.find(id);
    return it == _paths.end() ? nullptr : &it->second;
}

void BoardEntrance::_apply(std::vector<BoardSprite>& sprites) const {
    for (BoardSprite& sp : sprites) {
        auto it = _paths.find(sp.id);
        if (it == _paths.end()) continue;
        const Path& p = it->second;
        const double delay = p.delay * dur;
        const double u = std::clamp((t - delay) / std::max(dur - delay, 0.001), 0.0, 1.0);
        const double e = 1.0 - (1.0 - u) * (1.0 - u);
        sp.x = p.from + (p.to - p.from) * e;
        if (u < 1.0) {
            sp.pose = "walk";
            const double c = WALK_HZ * t;
            sp.pose_t = c - std::floor(c);
        } else {
            sp.pose = "stand";
            sp.pose_t = 0.0;
        }
    }
}
