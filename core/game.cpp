/*
 * Runs a match as a chain of repeatable steps: build a board from the seed, settle it, then apply
 * moves and passes until a team has enough escapes, a countdown runs out or two passes follow each
 * other. apply and pass_turn append to history, and replay feeds a history back through the same
 * two methods, so a record can leave out the board and the turn. Reordering steps or random draws
 * would make stored matches replay differently.
 */
#include "core/game.h"

#include <algorithm>

#include "core/adventure.h"
#include "core/gen.h"
#include "core/log.h"
#include "core/prng.h"

Json MoveResult::to_json() const {
    return Json{{"ok", ok},
                {"team", team},
                {"col", col},
                {"up", up},
                {"moves", settle.moves_to_json()},
                {"escaped_now", Json::array({escaped_now[0], escaped_now[1]})},
                {"next", next},
                {"over", over},
                {"winner", winner},
                {"endgame", endgame},
                {"warning", warning}};
}

const Json& KvGame::adventure() const {
    static const Json empty = Json::object();
    return _adventure ? *_adventure : empty;
}

void KvGame::set_adventure(const Json& ref) {
    if (ref.is_object() && !ref.empty())
        _adventure = std::make_shared<const Json>(ref);
    else
        _adventure.reset();
}

void KvGame::_remember(uint64_t h) {
    if (recent_n == RECENT_MAX) {
        // When full, the oldest hash is shifted out: entries 1 to 15 move to 0 to 14 and the new
        // one goes to 15.
        std::move(recent.begin() + 1, recent.end(), recent.begin());
        --recent_n;
    }
    recent[static_cast<size_t>(recent_n++)] = h;
}

KvGame KvGame::new_game(int64_t seed, const std::string& difficulty, const Json& level_ref) {
    KvGame g;
    g.seed_ = seed;
    g.difficulty = difficulty;
    AdventureConfig cfg = Json::object();
    if (level_ref.is_object() && !level_ref.empty()) cfg = KvAdventure::config_ref(level_ref);
    const bool configured = cfg.is_object() && !cfg.empty();
    Terrain terrain = Json::object();
    const Json& t = KvJson::get(cfg, "terrain");
    if (t.is_object()) terrain = t;
    if (KvGen::mice_of(cfg, g.mice)) terrain["mice"] = Json::array({g.mice[0], g.mice[1]});
    g.need = g.mice;
    KvPrng rng = KvPrng::make(seed);
    g.board = KvGen::generate(rng, terrain);
    SettleResult s = KvRules::settle(g.board, KvBoard::TEAM_BLUE);
    g.escaped = s.escaped;
    // This draw must follow generate on the same generator; taking it earlier would change the
    // board a seed gives.
    g.first_team = rng.next() < 0.5 ? KvBoard::TEAM_BLUE : KvBoard::TEAM_RED;
    g.turn = g.first_team;
    g._remember(g.board.hash());
    if (configured) KvAdventure::apply_to_game(g, cfg);
    return g;
}

KvGame KvGame::on_board(const KvBoard& board, int first) {
    KvGame g;
    g.board = board;
    g.turn = g.first_team = first;
    g._remember(g.board.hash());
    return g;
}

KvGame KvGame::from_puzzle(const KvBoard& board) {
    KvGame g = on_board(board, KvBoard::TEAM_BLUE);
    g.solo = true;
    // Every blue mouse has to leave: a puzzle with three gives mice and need of {3, 0}.
    g.mice = {board.count(KvBoard::TEAM_BLUE), 0};
    g.need = g.mice;
    return g;
}

// Stops at the first entry that is malformed or illegal and returns the match as it stood before
// it, rather than skipping the entry, since later moves depend on the position.
KvGame KvGame::replay(int64_t seed, const std::string& difficulty, const Json& history,
                      const Json& level_ref) {
    KvGame g = new_game(seed, difficulty, level_ref);
    if (!history.is_array()) return g;
    MoveResult scratch;
    for (const auto& entry : history) {
        if (g.over || !entry.is_array() || entry.size() < 2) break;
        const Json& c = entry[0];
        if (!c.is_number()) break;
        int64_t col = KvJson::as_int(c, INT64_MIN);
        if (col == INT64_MIN) break;
        // The pass has to be recognised before the range check, which refuses negative columns.
        if (col == PASS) {
            g.pass_turn();
            continue;
        }
        // The range is checked on 64 bits before narrowing: 4294967299 cast to int would become 3
        // and could pass as a legal column.
        if (col < 0 || col >= KvBoard::MAX_W || !g.is_legal(static_cast<int>(col))) break;
        // The direction is true or false; anything else makes the entry malformed.
        bool up = false;
        if (!read_direction(entry[1], up)) break;
        g.apply(static_cast<int>(col), up, scratch);
    }
    return g;
}

KvGame KvGame::from_dict(const GameRecord& record) {
    static const Json no_history = Json::array();
    static const Json no_ref = Json::object();
    // Any whole number is a seed: the board takes its low 32 bits, and the
    // record keeps it whole when written again.
    const int64_t seed = KvJson::as_int(KvJson::get(record, "seed"), 0, INT64_MIN, INT64_MAX);
    const std::string diff = KvJson::get_text(record, "difficulty", "easy");
    const Json& hist = KvJson::get(record, "history");
    const Json& adv = KvJson::get(record, "adventure");
    // References, never copies of the stored subtrees.
    const Json& history = hist.is_array() ? hist : no_history;
    const Json& ref = adv.is_object() ? adv : no_ref;
    return replay(seed, diff, history, ref);
}

bool KvGame::read_direction(const Json& v, bool& up) {
    if (!v.is_boolean()) return false;
    up = v.get<bool>();
    return true;
}

Json KvGame::history_json() const {
    Json h = Json::array();
    for (const auto& e : history) h.push_back(Json::array({e.col, e.up}));
    return h;
}

GameRecord KvGame::to_dict() const {
    GameRecord r = Json::object();
    r["seed"] = seed_;
    r["difficulty"] = difficulty;
    r["history"] = history_json();
    if (!adventure().empty()) r["adventure"] = adventure();
    return r;
}

// Fields are copied by hand, so one added to the class keeps its default here until it is listed.
// The history stays empty, so to_dict on the copy does not describe the whole match. The level
// reference is shared, being constant.
KvGame KvGame::copy() const {
    KvGame g;
    g.seed_ = seed_;
    g.difficulty = difficulty;
    g.ai_bonus = ai_bonus;
    g.ai_slip = ai_slip;
    g.ai_malus = ai_malus;
    g.blue_first = blue_first;
    g.ignore_opp_lock = ignore_opp_lock;
    g.solo = solo;
    g.board = board;
    g.turn = turn;
    g.first_team = first_team;
    g.escaped = escaped;
    g.mice = mice;
    g.need = need;
    g.last_col = last_col;
    g.last_team = last_team;
    g.streak_col = streak_col;
    g.streak_n = streak_n;
    g.moves_left = moves_left;
    g.over = over;
    g.winner = winner;
    g.moves_n = moves_n;
    g.passes = passes;
    g.recent = recent;
    g.recent_n = recent_n;
    g._adventure = _adventure;
    return g;
}

int KvGame::opponent_col() const {
    if (ignore_opp_lock && turn == KvBoard::TEAM_BLUE) return -1;
    // A pass leaves last_col and last_team alone: if blue plays 4 and red passes, last_team is
    // blue on blue's turn and the result is -1. In solo play the turn stays with the team that
    // moved, which gives -1 as well.
    if (last_col >= 0 && last_team != turn) return last_col;
    return -1;
}

KvColumns KvGame::legal_columns() const {
    if (over) return KvColumns{};
    return KvRules::legal_columns(board, turn, opponent_col(),
                                  streak_col[static_cast<size_t>(turn)],
                                  streak_n[static_cast<size_t>(turn)]);
}

bool KvGame::is_legal(int col) const {
    return !over && legal_columns().contains(col);
}

std::vector<HistoryEntry> KvGame::legal_moves() const {
    std::vector<HistoryEntry> out;
    for (int c : legal_columns()) {
        out.push_back({c, true});
        out.push_back({c, false});
    }
    return out;
}

KvColumns KvGame::locked_columns() const {
    KvColumns with = board.columns_with(turn);
    if (over) return with;
    KvColumns legal = legal_columns();
    KvColumns out;
    for (int c : with)
        if (!legal.contains(c)) out.push(c);
    return out;
}

// apply stores the board after each move, so the current position itself counts as seen.
bool KvGame::seen_recently(const KvBoard& b) const {
    const uint64_t h = b.hash();
    for (int i = 0; i < recent_n; ++i)
        if (recent[static_cast<size_t>(i)] == h) return true;
    return false;
}

int KvGame::_best_progress(int team) const {
    // -1 remains when the team has no mouse on the board.
    int best = -1;
    const int cell = KvBoard::cell_of(team);
    for (int x = 0; x < board.w; ++x)
        for (int y = 0; y < board.h; ++y)
            if (board.at(x, y) == cell) best = std::max(best, KvBoard::progress(team, x));
    return best;
}

MoveResult KvGame::apply(int col, bool up) {
    MoveResult r;
    apply(col, up, r);
    return r;
}

void KvGame::apply(int col, bool up, MoveResult& r) {
    const int team = turn;
    // Each field is reset because the caller may hand in a used result. An illegal move then
    // returns with ok false and the match untouched.
    r.ok = true;
    r.team = team;
    r.col = col;
    r.up = up;
    r.settle.clear();
    r.escaped_now = {0, 0};
    r.next = -1;
    r.over = false;
    r.winner = -1;
    r.endgame = false;
    r.warning = false;
    if (!is_legal(col)) {
        KvLog::errorf("KvGame.apply: illegal move %d %s", col, up ? "up" : "down");
        r.ok = false;
        return;
    }
    board.shift(col, up);
    KvRules::settle_into(board, team, r.settle);
    r.escaped_now = r.settle.escaped;
    const bool any_left = r.escaped_now[0] + r.escaped_now[1] > 0;
    // score starts from the totals before this move and is replayed escape by escape, because one
    // settle can free mice of both teams. With need {2, 2} and totals {1, 1}, a red escape
    // followed by a blue one makes red the winner, although escaped ends at {2, 2}.
    std::array<int, 2> score = escaped;
    escaped[0] += r.escaped_now[0];
    escaped[1] += r.escaped_now[1];
    history.push_back({col, up});
    moves_n = static_cast<int>(history.size());
    passes = 0;
    _remember(board.hash());
    // The streak counts a team's successive moves in one column: 5, 5, 7 gives 1, 2, 1. A pass
    // does not reset it.
    if (streak_col[static_cast<size_t>(team)] == col) {
        streak_n[static_cast<size_t>(team)] += 1;
    } else {
        streak_col[static_cast<size_t>(team)] = col;
        streak_n[static_cast<size_t>(team)] = 1;
    }
    last_col = col;
    last_team = team;
    auto end_with = [&](int w) {
        over = true;
        winner = w;
        r.over = true;
        r.winner = w;
        r.next = -1;
    };
    if (any_left) {
        // Each escape counts for the team of the mouse that left.
        for (const auto& m : r.settle.moves) {
            if (!m.escape) continue;
            const int t = m.escape_team;
            score[static_cast<size_t>(t)] += 1;
            if (score[static_cast<size_t>(t)] >= need[static_cast<size_t>(t)]) {
                end_with(t);
                return;
            }
        }
    }
    // A negative moves_left means no countdown is running. It is set to 16 once each team has
    // exactly one mouse on the board, and the move that sets it is not counted; the warning comes
    // six moves later, at 10, and the match ends at 0. Passes do not use it up.
    if (moves_left < 0) {
        if (board.count(KvBoard::TEAM_BLUE) == 1 && board.count(KvBoard::TEAM_RED) == 1) {
            moves_left = ENDGAME_MOVES;
            r.endgame = true;
        }
    } else {
        moves_left -= 1;
        if (moves_left == WARN_AT) r.warning = true;
        if (moves_left <= 0) {
            const int b = _best_progress(KvBoard::TEAM_BLUE);
            const int rd = _best_progress(KvBoard::TEAM_RED);
            // The team whose foremost mouse has the greater progress wins; equal progress is a
            // draw.
            end_with(b > rd ? KvBoard::TEAM_BLUE : (rd > b ? KvBoard::TEAM_RED : DRAW));
            return;
        }
    }
    if (!solo) turn = 1 - turn;
    r.next = turn;
}

void KvGame::pass_turn() {
    if (over) return;
    // Recorded as column -1, the value replay recognises. apply sets passes back to 0, so it takes
    // two passes in a row to end the match in a draw.
    history.push_back({PASS, false});
    moves_n = static_cast<int>(history.size());
    passes += 1;
    if (passes >= 2) {
        over = true;
        winner = DRAW;
        return;
    }
    turn = 1 - turn;
}
