// KvTutorial: the first lesson, a scripted match on a fixed board.
//
// Two blue mice, no opponent, three prescribed moves and four steps, each with
// its instruction. Only the move the lesson points at is played; after each
// one the side to move goes back to blue and the shift counts as red's, so the
// match's own opponent lock bars the column just moved. The lesson ends by its
// own rule (every blue mouse out), never by the match's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/game.h"
#include "core/json.h"
#include "core/rules.h"
#include "core/text_pair.h"

// What apply returns. col, up and team mean something only when ok.
struct TutorialResult {
    bool ok = false;
    bool advanced = false;
    int step = 0;
    bool done = false;
    bool wrong = false;  // not the move the lesson asks for, or it waits for a tap
    bool locked = false; // the column just moved
    SettleResult settle;
    std::array<int, 2> escaped_now{0, 0};
    int col = -1;
    bool up = false;
    int team = KvBoard::TEAM_BLUE;

    const std::vector<MouseMove>& moves() const { return settle.moves; }
    // The key/value form; "col", "up" and "team" only when the move was played.
    Json to_json() const;
};

class KvTutorial {
  public:
    static constexpr int64_t SEED = 20261104;
    static constexpr std::array<HistoryEntry, 3> MOVES{{{10, false}, {11, true}, {4, true}}};
    static constexpr std::array<const char*, 4> STEP_NAMES{"shift", "walk", "lock", "final"};
    static constexpr int LOCK_STEP = 2;

    KvGame game;
    int step = 0;
    bool done = false;
    int moves_played = 0;

    static KvTutorial new_tutorial();
    // The lesson's fixed full board, unsettled.
    static KvBoard fixed_board();

    std::string step_name() const;
    TextPair step_text() const;
    // The move the lesson points at; none during the tap step.
    std::optional<HistoryEntry> hint() const;
    // The column of the latest prescribed move played, -1 before the first.
    int locked_col() const;
    // Blue mice on the board plus those escaped.
    int total_blue() const;
    // The tap of the lock step: moves on to the last step.
    bool advance();
    TutorialResult apply(int col, bool up);
};
