// PuppetDraw: the puppet look, a jointed cut-out figure posed by a solved skeleton.
//
// The look reads the figure rig (assets/warehouse/pieces.json), builds one
// puppet per build and dresses it from a costume string. `MouseDraw` draws a
// figure in this look only when the ghost look cannot and `whole` holds; it
// also asks here for the carton size, whether a costume exists and whether
// the folded-arms torso is there. Until the rig reading and the drawing are
// written, no puppet is complete: `whole` is false, every question answers
// "no", and the drawing operations draw nothing. Static, main thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/vec2.h"
#include "rendering/mouse_draw.h"

class Canvas;

class PuppetDraw {
  public:
    // Proportions of a puppet: the reference build and the big-headed one.
    enum Build : int { REAL = 0, CHIBI = 1 };

    // Prefix of a recruit-head part of a costume string.
    static constexpr const char* RECRUIT_PART = "recrue:";

    // The rig is complete, so a base puppet exists.
    static bool whole();
    // The carton's size in figure units; meaningful only when whole().
    static Vec2 box_size();
    // The costume is not empty and dresses the puppet differently from the base one.
    static bool has_costume(const std::string& costume);
    // The base puppet exists and the rig has a folded-arms torso.
    static bool has_folded_arms();
    // The skeleton's hip for that pose and phase, figure units from the feet.
    static Vec2 hip_at(std::string_view pose, float t, Build build = REAL);

    // One figure of size s px, feet at center + (0, s / 2); the rig must be complete.
    static void draw(Canvas& canvas, Vec2 center, float s, int team, std::string_view pose,
                     float facing, float alpha, float t, bool blink, MouseDraw::BoxMode box,
                     const std::string& costume = "", Build build = REAL,
                     const std::string& mark = "", bool armband = false,
                     const FigureLook& look = MouseDraw::no_look());
    // A carton standing on the floor in front of the feet; team -1 draws no tape.
    static void draw_box(Canvas& canvas, Vec2 center, float s, float facing, float alpha,
                         int team = -1);
};
