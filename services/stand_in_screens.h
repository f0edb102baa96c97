// StandInHome, StandInPlay: the home and play screens until the real ones exist.
//
// The application registers them as the HOME and PLAY factories of Screens.
// They draw nothing; each takes its hand-over values from Session in the order
// the real screen will, resets what it takes, and keeps a record of what it
// did, so the hand-over rules are tested and the app starts end to end. The
// real home screen (screens/) and play screen (match/) replace them in the
// app's factories.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/scene/node.h"

class StandInHome : public Node {
  public:
    StandInHome() : Node("Home") {}
    void ready() override;

    // The pane shown: "hall", "pvp", "profile" or "réglages".
    const std::string& pane() const { return _pane; }
    // What the arrival did, in order: "tutorial", "requeue", "close_link",
    // "open_puzzles", "open_chest", "modes_intro".
    const std::vector<std::string>& actions() const { return _actions; }

  private:
    std::string _pane;
    std::vector<std::string> _actions;
};

class StandInPlay : public Node {
  public:
    StandInPlay() : Node("Play") {}
    void ready() override;

    // The match started: "tutorial", "puzzle", "online", "run", "resume" or
    // "free"; empty when it went back home.
    const std::string& kind() const { return _kind; }
    bool quick() const { return _quick; }
    int puzzle() const { return _puzzle; }
    const Json& online_match() const { return _online_match; }
    const std::string& difficulty() const { return _difficulty; }
    int64_t seed() const { return _seed; }

  private:
    void _back_home();

    std::string _kind;
    bool _quick = false;
    int _puzzle = -1;
    Json _online_match = Json::object();
    std::string _difficulty;
    int64_t _seed = 0;
};
