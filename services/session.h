// Session: the values that carry a choice from one screen to the next.
//
// The leaving screen sets values and calls `go` of Screens; the arriving
// screen reads each value it understands and resets it at once, so a value
// acts exactly once. `difficulty` is the exception: a lasting choice, never
// reset. The two service nodes that outlive screen changes (the online link and
// the account service) are kept here as handles; their owners make them on
// demand under the tree's root. Nothing here is saved: every start begins at
// the defaults. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/json.h"
#include "platform/scene/node.h"

class Session {
  public:
    // Computer difficulty of the next new free game ("easy", "medium", "hard").
    static inline std::string difficulty = "easy";
    // The next play screen resumes the saved game in progress.
    static inline bool resume = false;
    // The next play screen plays the current level of the saved run.
    static inline bool run_play = false;
    // The next play screen skips the introduction cards.
    static inline bool quick = false;
    // The one online link node, and the one account service node.
    static inline Weak<Node> online;
    static inline Weak<Node> google_auth;
    // The match message that starts an online match; {} when none.
    static inline Json online_match = Json::object();
    // On arrival, reopen the online menu and join the quick-match queue.
    static inline bool online_requeue = false;
    // The next play screen is the tutorial.
    static inline bool tutorial = false;
    // The pane to show on arrival ("pvp", "profile", "réglages"); anything else shows the hall.
    static inline std::string home_pane;
    // On arrival, open the oldest pending chest.
    static inline bool open_chest = false;
    // Index of the puzzle the next play screen plays; -1 = none.
    static inline int puzzle = -1;
    // On arrival, open the puzzle list.
    static inline bool open_puzzles = false;
    // Seed of the next new run when above 0; read and reset by the play side.
    static inline int64_t seed_override = 0;

    // Every value back to its default (a fresh start; tests).
    static void reset();
};
