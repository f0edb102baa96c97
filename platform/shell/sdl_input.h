// SdlInput: turns SDL's events into the tree's input events and notices.
//
// Window pixels become viewport units; fingers get small indices (the lowest
// free one, 0 for the first finger down); the mouse events SDL makes up from
// touches, and the touches it makes up from the mouse, are dropped so one action
// gives a single stream; Android's back key
// becomes the back request. Losing focus ends every finger with a cancelled
// release. Only the frame loop's thread uses it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/input_event.h"
#include "platform/scene/viewport.h"

union SDL_Event;
class SceneTree;

class SdlInput {
  public:
    // Feeds one SDL event to the tree (input queued, notices emitted).
    // Returns false for a quit request.
    bool handle(const SDL_Event& event, SceneTree& tree);

  private:
    int _finger_index(int64_t id, bool create);
    void _release_finger(int64_t id);
    void _cancel_fingers(SceneTree& tree);

    struct Finger {
        int64_t id;
        int index;
        Vec2 last;
    };
    std::vector<Finger> _fingers;
    int _mouse_mask = 0;
};
