/*
 * Sets up a passive slot whose worker view fills it.
 */
#include "match/member.h"

#include <algorithm>
#include <memory>

#include "match/worker_view.h"

Member::Member(const std::string& kind, float worker_h) : Control("Member"), _kind(kind) {
    set_mouse_filter(MouseFilter::IGNORE);
    set_meta("kind", kind);
    set_custom_minimum_size(Vec2(RunPause::MEMBER_W, std::max(RunPause::ROW_H, worker_h)));
    auto view = std::make_unique<WorkerView>();
    // An ordinary operator is an empty recrue to the view, while kind and the metadata keep "std".
    view->recrue = kind == "std" ? "" : kind;
    view->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    _worker = add(std::move(view));
}
