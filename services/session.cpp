/*
 * Restores each shared value to its default; the values here must stay equal to the initialisers
 * in the class.
 */
#include "services/session.h"

void Session::reset() {
    difficulty = "easy";
    resume = false;
    run_play = false;
    quick = false;
    online.reset();
    google_auth.reset();
    online_match = Json::object();
    online_requeue = false;
    tutorial = false;
    home_pane.clear();
    open_chest = false;
    puzzle = -1;
    open_puzzles = false;
    seed_override = 0;
}
