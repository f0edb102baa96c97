// Screens: the one switch between the home screen and the play screen.
//
// Only one screen exists at a time; `go` replaces the whole screen. The
// screens themselves are registered as factories by the application (so this
// layer needs no knowledge of the screens built above it); a switch builds the
// arriving screen from its factory and hands it to the tree, which destroys the
// leaving one and makes the new one current at the end of the frame.
#pragma once

#include <functional>
#include <memory>

#include "platform/scene/node.h"
#include "platform/scene/scene_tree.h"

class Screens {
  public:
    enum Screen { HOME = 0, PLAY = 1 };
    using Factory = std::function<std::unique_ptr<Node>()>;

    // Registers how a screen is built; an empty factory removes it.
    static void set_factory(Screen screen, Factory factory);
    static bool has_factory(Screen screen);
    // A new screen from its factory; null (with an error line) when none is registered.
    static std::unique_ptr<Node> make(Screen screen);

    // Unpauses the whole tree, then replaces the current screen by screen at the
    // end of this frame. False (nothing changes but the pause) when the screen
    // cannot be built.
    static bool go(SceneTree* tree, Screen screen);
};
