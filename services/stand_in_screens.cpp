/*
 * Acts out the arrival at the home and play screens by taking requests out of Session and
 * recording what came of them. A request is reset when it is taken, so the next arrival does not
 * act on it again. Home can pass straight on to play for the tutorial, and play returns home when
 * the requested puzzle or run is not there.
 */
#include "services/stand_in_screens.h"

#include "core/log.h"
#include "core/puzzle.h"
#include "platform/scene/scene_tree.h"
#include "services/boot.h"
#include "services/save.h"
#include "services/screens.h"
#include "services/session.h"

namespace {
constexpr int64_t SEED_MAX = 2000000000;
}

void StandInHome::ready() {
    KvLog::info("StandInHome: arrived");
    Boot::confirm();
    const std::string pane = Session::home_pane;
    _pane = pane == "pvp" || pane == "profile" || pane == "réglages" ? pane : "hall";
    Session::home_pane.clear();
    // The tutorial writes its own mark as it starts, so it knows a first-time lesson.
    if (!Save::tutorial_done()) {
        Session::tutorial = true;
        _actions.push_back("tutorial");
        Screens::go(get_tree(), Screens::PLAY);
        // Leaves before the requeue, puzzle and chest requests are read, so they stay in Session
        // for a later arrival.
        return;
    }
    bool acted = false;
    if (Session::online_requeue) {
        Session::online_requeue = false;
        _actions.push_back("requeue");
        acted = true;
    } else if (Session::online) {
        // Closing the link does not count as acting, so "modes_intro" can still follow it.
        _actions.push_back("close_link");
    }
    if (Session::open_puzzles) {
        Session::open_puzzles = false;
        _actions.push_back("open_puzzles");
        acted = true;
    }
    if (Session::open_chest) {
        Session::open_chest = false;
        _actions.push_back("open_chest");
        acted = true;
    }
    if (!acted) _actions.push_back("modes_intro");
}

void StandInPlay::_back_home() {
    _kind.clear();
    Screens::go(get_tree(), Screens::HOME);
}

void StandInPlay::ready() {
    _quick = Session::quick;
    Session::quick = false;
    // The first request that holds wins; a puzzle, online match or run further down the chain
    // stays in Session untouched.
    if (Session::tutorial) {
        Session::tutorial = false;
        _kind = "tutorial";
    } else if (Session::puzzle >= 0) {
        _puzzle = Session::puzzle;
        Session::puzzle = -1;
        if (_puzzle >= static_cast<int>(KvPuzzle::load_series().size())) return _back_home();
        _kind = "puzzle";
    } else if (!Session::online_match.empty()) {
        _online_match = Session::online_match;
        Session::online_match = Json::object();
        _kind = "online";
    } else if (Session::run_play) {
        Session::run_play = false;
        if (Save::run().empty()) {
            // This return skips the reset further down, so resume is dropped here.
            Session::resume = false;
            return _back_home();
        }
        _kind = "run";
    } else if (Session::resume) {
        _kind = "resume";
    }
    Session::resume = false;
    if (_kind.empty()) {
        _kind = "free";
        _difficulty = Session::difficulty;
        _seed = get_tree() ? get_tree()->random().randi_range(1, SEED_MAX) : 1;
    }
}
