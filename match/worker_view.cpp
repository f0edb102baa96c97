/*
 * Draws one posed figure whose look and pose name are cached and looked up again just before
 * drawing, so a change to the public fields takes effect at the next draw.
 */
#include "match/worker_view.h"

#include <algorithm>
#include <cmath>

#include "core/board.h"
#include "platform/scene/scene_tree.h"
#include "rendering/mouse_draw.h"

namespace {
constexpr double POSE_CYCLE_S = 1.8;
}

WorkerView::WorkerView() : Control("WorkerView") {
    set_mouse_filter(MouseFilter::IGNORE);
    set_texture_filter(Filter::LINEAR_MIPMAPS);
}

float WorkerView::figure_size() const {
    // Fits both sides: a 100 by 130 control gives min(90, 100) = 90.
    return std::max(0.0f, std::min(0.9f * size().x, size().y / 1.3f));
}

std::string WorkerView::drawn_pose() const {
    if (pose == "stand") return MouseDraw::recruit_pose(recrue, "stand");
    return pose;
}

void WorkerView::_refresh() {
    if (_look_for != recrue) {
        _look = MouseDraw::recruit_cosm(CosmeticsView::equipped(KvBoard::TEAM_BLUE), recrue);
        _look_for = recrue;
        // The drawn pose depends on the recruit too, so a new recruit voids it even when the pose
        // name is unchanged.
        _pose_for = "\x01";
    }
    if (_pose_for != pose) {
        _drawn = drawn_pose();
        _pose_for = pose;
    }
}

void WorkerView::enter_tree() {
    Control::enter_tree();
    set_process(true);
    queue_redraw();
}

void WorkerView::process(double delta) {
    clock += delta;
    if (get_tree() && get_tree()->frame_count() % 2 == 0) queue_redraw();
}

void WorkerView::draw(Canvas& canvas) {
    const float s = figure_size();
    if (s <= 0) return;
    _refresh();
    const Vec2 feet(size().x / 2, size().y - 2);
    // Keeps the fraction of the cycle: at clock 4.5, 2.5 cycles give phase 0.5.
    const float phase = float(std::fmod(clock / POSE_CYCLE_S, 1.0));
    MouseDraw::draw(canvas, feet - Vec2(0, 0.5f * s), s, KvBoard::TEAM_BLUE, _drawn, 1.0f, 1.0f,
                    phase, 0.0f, false, MouseDraw::BOX_CARRY, _look);
}
