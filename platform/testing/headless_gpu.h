// HeadlessGpu: the process-wide offscreen GL context and renderer of the tests.
//
// Made on first use on SDL's offscreen driver and kept until the test process
// exits, so any test can render a tree or a canvas to an Image. Made again
// if SDL was shut down meanwhile (a test that ran a whole App).
#pragma once

#include "platform/base/color.h"
#include "platform/image/image.h"

class Canvas;
class Renderer;

class HeadlessGpu {
  public:
    // The renderer with its context current, or nullptr (and a log line) without GL.
    static Renderer* renderer();
    // The canvas drawn into a fresh w x h target cleared to `clear`, read back; an empty
    // image without GL or a target.
    static Image render(const Canvas& canvas, int w, int h, Color clear);
};
