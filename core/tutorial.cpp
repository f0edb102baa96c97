/*
 * Runs the scripted lesson on top of a normal KvGame. new_tutorial prepares the board, then hint
 * names the wanted move and apply plays it only if it matches, moving step from 0 to 1 to 2 as the
 * mice walk and escape. Step 2 accepts no move until advance is called, and the last shift at step
 * 3 is meant to bring out the remaining mouse.
 */
#include "core/tutorial.h"

#include <algorithm>

Json TutorialResult::to_json() const {
    Json out{{"ok", ok},
             {"advanced", advanced},
             {"step", step},
             {"done", done},
             {"wrong", wrong},
             {"locked", locked},
             {"moves", settle.moves_to_json()},
             {"escaped_now", Json::array({escaped_now[0], escaped_now[1]})}};
    if (ok) {
        out["col"] = col;
        out["up"] = up;
        out["team"] = team;
    }
    return out;
}

// Tied to MOVES: if the first shift moved no mouse, step would stay 0 and hint would keep pointing
// at column 10, which locked_col then bars.
KvBoard KvTutorial::fixed_board() {
    KvBoard b;
    for (const KvCell c : {KvCell{4, 8}, KvCell{5, 7}, KvCell{9, 5}, KvCell{10, 4}, KvCell{11, 9},
                           KvCell{12, 4}, KvCell{12, 8}})
        b.put(c.x, c.y, KvBoard::CHEESE);
    b.put(4, 7, KvBoard::BLUE);
    b.put(10, 9, KvBoard::BLUE);
    return b;
}

KvTutorial KvTutorial::new_tutorial() {
    KvTutorial t;
    KvBoard board = fixed_board();
    const SettleResult s = KvRules::settle(board, KvBoard::TEAM_BLUE);
    t.game = KvGame::on_board(board, KvBoard::TEAM_BLUE);
    t.game.seed_ = SEED;
    t.game.difficulty = "easy";
    // Mice that left while the board settled are carried over, so total_blue still counts them.
    t.game.escaped = s.escaped;
    return t;
}

std::string KvTutorial::step_name() const {
    return STEP_NAMES[static_cast<size_t>(std::clamp(step, 0, 3))];
}

namespace {
TextPair direction(bool up) {
    return up ? text_pair("HAUT") : text_pair("BAS");
}
} // namespace

// The direction is a nested pair, so it stays untranslated until display. It is read from MOVES,
// which keeps the text in line with the move: MOVES[0] gives "BAS", MOVES[2] gives "HAUT".
TextPair KvTutorial::step_text() const {
    switch (std::clamp(step, 0, 3)) {
    case 0:
        return text_pair("Glisse la colonne pointée vers le %s : un opérateur tombe.",
                         Json::array({direction(MOVES[0].up)}));
    case 1:
        return text_pair("Ton opérateur marche vers la sortie à droite et sort : +1.");
    case 2:
        return text_pair(
            "La colonne qu'on vient de bouger est verrouillée un tour. Tape pour continuer.");
    default:
        return text_pair("Dernier coup : glisse la colonne pointée vers le %s, fais sortir ton "
                         "dernier opérateur.",
                         Json::array({direction(MOVES[2].up)}));
    }
}

std::optional<HistoryEntry> KvTutorial::hint() const {
    if (step == LOCK_STEP) return std::nullopt;
    // Step 3 clamps to index 2, the last move, because the tap step has no move of its own.
    return MOVES[static_cast<size_t>(std::clamp(step, 0, 2))];
}

int KvTutorial::locked_col() const {
    if (moves_played <= 0) return -1;
    return MOVES[static_cast<size_t>(std::min(moves_played, 3) - 1)].col;
}

int KvTutorial::total_blue() const {
    return game.board.count(KvBoard::TEAM_BLUE) + game.escaped[KvBoard::TEAM_BLUE];
}

bool KvTutorial::advance() {
    if (step != LOCK_STEP || done) return false;
    step = 3;
    return true;
}

// The order of the checks decides the answer: a finished lesson reports neither wrong nor locked,
// and the column just moved reports locked even though it is also not the wanted one.
TutorialResult KvTutorial::apply(int col, bool up) {
    TutorialResult r;
    r.step = step;
    r.done = done;
    if (done) return r;
    if (step == LOCK_STEP) {
        r.wrong = true;
        return r;
    }
    if (col == locked_col()) {
        r.locked = true;
        return r;
    }
    const std::optional<HistoryEntry> want = hint();
    if (!want || want->col != col || want->up != up) {
        r.wrong = true;
        return r;
    }
    MoveResult played = game.apply(col, up);
    if (!played.ok) {
        r.wrong = true;
        return r;
    }
    moves_played += 1;
    // Blue moves again, and the shift counts as red's so the opponent lock bars it.
    game.turn = KvBoard::TEAM_BLUE;
    game.last_team = KvBoard::TEAM_RED;
    r.ok = true;
    r.advanced = true;
    r.col = col;
    r.up = up;
    r.team = KvBoard::TEAM_BLUE;
    r.escaped_now = played.escaped_now;
    r.settle = std::move(played.settle);
    // The else keeps one shift from passing two steps, even if it both moves a mouse and lets one
    // out.
    if (step == 0 && !r.settle.moves.empty())
        step = 1;
    else if (step == 1 && r.escaped_now[KvBoard::TEAM_BLUE] > 0)
        step = 2;
    // True once no blue mouse is left on the board: with 2 escaped and 0 on it, 2 >= 2.
    done = game.escaped[KvBoard::TEAM_BLUE] >= total_blue();
    r.step = step;
    r.done = done;
    return r;
}
