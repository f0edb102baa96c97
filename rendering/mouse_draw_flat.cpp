#include "rendering/mouse_draw.h"

// The flat look is not drawn yet: its figure and its carton draw nothing.

void MouseDraw::_draw_flat(Canvas&, Vec2, float, int, PoseName, float, float, float, BoxMode,
                           const FigureLook&) {}

void MouseDraw::_draw_box_flat(Canvas&, Vec2, float, float, float, int) {}
