#include "rendering/puppet_draw.h"

// No puppet rig is read yet: nothing is complete and nothing is drawn.

bool PuppetDraw::whole() {
    return false;
}

Vec2 PuppetDraw::box_size() {
    return {};
}

bool PuppetDraw::has_costume(const std::string&) {
    return false;
}

bool PuppetDraw::has_folded_arms() {
    return false;
}

Vec2 PuppetDraw::hip_at(std::string_view, float, Build) {
    return {};
}

void PuppetDraw::draw(Canvas&, Vec2, float, int, std::string_view, float, float, float, bool,
                      MouseDraw::BoxMode, const std::string&, Build, const std::string&, bool,
                      const FigureLook&) {}

void PuppetDraw::draw_box(Canvas&, Vec2, float, float, float, int) {}
