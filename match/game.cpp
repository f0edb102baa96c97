/*
 * Runs one match as a phase machine: a start fills the model behind `state`, `_open_turn` picks
 * the phase, and a move goes through `_apply` to an animation whose end opens the next turn.
 * Offline results are written to `Save` by `_record_end`, guarded by `_recorded`, since several
 * paths can reach the end of a match. Online, a local move is only sent; server events wait in
 * `_inbox`, and `_drain` takes them one by one when no animation or sync is running. Any
 * disagreement with the server leads to `_resync`, which asks for the whole match again. `phase`
 * is the gate nearly every entry point tests, so it is set before the signals that announce it.
 */
#include "match/game.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/ai.h"
#include "core/log.h"
#include "core/run.h"
#include "platform/scene/scene_tree.h"
#include "services/online.h"
#include "services/run_progress.h"
#include "services/save.h"
#include "services/t.h"

Game::Game()
    : Node("Game"), _search([](const KvGame& g, const std::string& difficulty) {
          return KvAi::choose(g, difficulty);
      }) {
    set_process(true);
}

// A `std::thread` destroyed while joinable terminates the program, so the worker is joined before
// the members go.
Game::~Game() {
    _stop_search();
}

// Outside a tree this gives 0, so a duration measured wholly outside one comes out as 0.
uint64_t Game::_ticks_ms() const {
    SceneTree* tree = get_tree();
    return tree ? tree->clock().ticks_ms() : 0;
}

// Starts ------------------------------------------------------------------------------

void Game::_clear_for_start() {
    // Comes first: it waits for a running search and drops its move, so a move found for the old
    // match can't be applied to the new one.
    _stop_search();
    _recorded = false;
    free_coins = 0;
    puzzle_coins = 0;
    _push_line.clear();
    adventure_cfg = Json::object();
    tuto.reset();
    puzzle = Json::object();
    puzzle_index = -1;
    bark_memo = BarkMemo{};
    hand = -1;
    _tuto_move = false;
    _inbox.clear();
    _turn_left = -1.0;
    _warned = false;
    _leave_left = -1.0;
    _lost_left = -1.0;
    _bad_loads = 0;
    over_reason = "rules";
    final_winner = -1;
}

// `state` points into `_game`, so it is taken again after each assignment. The save comes before
// the turn opens, because opening it can finish the match and erase the record; saving afterwards
// would bring a finished match back.
void Game::start_new(int64_t seed, const std::string& difficulty) {
    _clear_for_start();
    _game = KvGame::new_game(seed, difficulty);
    state = &*_game;
    Save::set_current(state->to_dict());
    _begin_turn();
}

// Refuses before `_clear_for_start`, so a false return leaves the match on screen as it was. The
// level reference supplies the seed, the difficulty and the adventure settings.
bool Game::start_run_level() {
    const Json run = Save::run();
    if (run.empty() || KvRun::phase_of(run) != "play") return false;
    _clear_for_start();
    const LevelRef ref = KvRun::level_ref(run);
    adventure_cfg = KvAdventure::config_ref(ref);
    _game =
        KvGame::new_game(KvJson::get_int(ref, "seed"), KvJson::get_text(ref, "ai", "easy"), ref);
    state = &*_game;
    Save::set_current(state->to_dict());
    Save::discover("advs", KvJson::get_text(ref, "adv"));
    // Makes `_begin_turn` hold the first turn until `vs_closed`, unless the match is quick.
    wait_vs = !quick;
    _begin_turn();
    return true;
}

// Both checks run before anything is cleared, so a bad index or an unplayable entry leaves the
// current match alone. The start board is kept in `puzzle_start`, from which undo and restart
// rebuild.
bool Game::start_puzzle(int index, const std::vector<PuzzleEntry>& series) {
    if (index < 0 || index >= static_cast<int>(series.size())) {
        KvLog::errorf("Game.start_puzzle: no puzzle %d in a series of %zu", index, series.size());
        return false;
    }
    const PuzzleEntry& entry = series[static_cast<size_t>(index)];
    if (!KvPuzzle::playable(entry)) {
        KvLog::errorf("Game.start_puzzle: puzzle %d has no rows", index);
        return false;
    }
    _clear_for_start();
    puzzle = entry;
    puzzle_index = index;
    puzzle_start = KvPuzzle::board_of(entry);
    _game = KvGame::from_puzzle(puzzle_start);
    state = &*_game;
    _begin_turn();
    return true;
}

// Here the model lives inside `tuto`, not in `_game`, so `state` points at the lesson's own match.
// `tuto` must not be replaced without setting `state` again.
void Game::start_tutorial() {
    _clear_for_start();
    tuto = KvTutorial::new_tutorial();
    _game.reset();
    state = &tuto->game;
    // Read, then written at once: a player who leaves the lesson is never sent back.
    _first_tutorial = !Save::tutorial_done();
    _tuto_chest_given = false;
    Save::set_tutorial_done(true);
    Save::clear_current();
    _begin_turn();
    _tuto_message();
}

// Restores a saved match. A run game must still match the live run, otherwise its record is
// erased; a record that is already over is refused. The match is built in a local first, so every
// refusal comes before the current one is cleared.
bool Game::resume(const GameRecord& record) {
    if (!record.is_object() || record.empty()) return false;
    const Json& ref = KvJson::get(record, "adventure");
    const bool run_game = ref.is_object() && !ref.empty();
    if (run_game && !is_run_game_of(record, Save::run())) {
        KvLog::info("Game.resume: the saved run game belongs to no live run");
        Save::clear_current();
        return false;
    }
    KvGame g = KvGame::from_dict(record);
    if (g.over) return false;
    _clear_for_start();
    _game = std::move(g);
    state = &*_game;
    if (run_game) {
        adventure_cfg = KvAdventure::config_ref(ref);
        wait_vs = !quick;
    }
    _begin_turn();
    return true;
}

// Compares line, level, attempt and seed. The two sides use different defaults for level and
// attempt, so a key missing from both doesn't count as equal: a missing "level" gives -1 against
// 0. A missing line reads as "brasko" on both sides and does match.
bool Game::is_run_game_of(const GameRecord& record, const Json& run) {
    const Json& ref = KvJson::get(record, "adventure");
    if (!ref.is_object() || KvJson::as_int(KvJson::get(ref, "run"), 0) <= 0) return false;
    if (!run.is_object() || run.empty() || KvRun::phase_of(run) != "play") return false;
    if (KvJson::get_text(ref, "line", "brasko") != KvJson::get_text(run, "line", "brasko"))
        return false;
    auto whole = [](const Json& obj, const char* key, int64_t def) {
        // The full 64-bit bounds are passed so that large seeds are compared over their whole
        // range.
        return KvJson::as_int(KvJson::get(obj, key), def, INT64_MIN, INT64_MAX);
    };
    return whole(ref, "level", -1) == whole(run, "level", 0) &&
           whole(ref, "attempt", -1) == whole(run, "attempt", 0) &&
           whole(ref, "seed", -1) == KvRun::level_seed(run);
}

// The turn cycle ----------------------------------------------------------------------

void Game::_begin_turn() {
    // `wait_vs` is used up here, so only the first turn can wait. If the card has already closed,
    // `vs_done` lets the turn open at once instead of waiting for a signal that has gone by.
    if (wait_vs) {
        wait_vs = false;
        if (!vs_done) {
            // The caller goes on; the turn opens when the card has closed.
            vs_closed.connect_once(this, [this] { _open_turn(); });
            return;
        }
    }
    _open_turn();
}

// Loops because a forced pass changes the situation: after it the match may be over, a puzzle's
// budget may be spent, or the other side may have to pass too. It leaves the loop once the side to
// move has a legal column.
void Game::_open_turn() {
    for (;;) {
        if (!state) return;
        // A puzzle ended by two passes is not solved: it goes the way of a spent budget.
        const bool stalled = !puzzle.empty() && state->over && state->winner != KvBoard::TEAM_BLUE;
        // Tested before the move budget, so a puzzle won on its last move counts as won. With a
        // budget of 3, a blue win at move 3 finishes here; without the win, the same count leads
        // to "almost".
        if (state->over && !stalled) {
            _finish();
            return;
        }
        if (!puzzle.empty() && (stalled || state->moves_played() >= puzzle_n())) {
            phase = "almost";
            hand = -1;
            changed.emit();
            puzzle_almost.emit();
            return;
        }
        if (!state->legal_columns().empty()) break;
        // No legal column: the side passes, and the pass is kept like a move.
        state->pass_turn();
        _save_current();
    }
    hand = -1;
    if (state->turn == human) {
        phase = "select";
        changed.emit();
    } else if (online) {
        phase = "opponent";
        changed.emit();
    } else {
        phase = "thinking";
        changed.emit();
        _start_search();
    }
}

void Game::_start_search() {
    // One search at a time: assigning to a joinable `std::thread` would terminate the program.
    // `_left` keeps a late turn from starting a worker once the node has left the tree.
    if (_left || _worker.joinable()) return;
    _think_started = _ticks_ms();
    _cpu_move.reset();
    // The worker gets its own copy and the difficulty, nothing else.
    std::packaged_task<std::optional<HistoryEntry>(KvGame, std::string)> task(_search);
    _worker_move = task.get_future();
    // The copy is made on this thread before the worker starts, so the worker doesn't read
    // `state`.
    _worker = std::thread(std::move(task), state->copy(), state->difficulty);
}

// Blocks until the search returns, as there is no way to cancel it. The future is then dropped
// with whatever it holds, and a move still being shown is dropped too.
void Game::_stop_search() {
    if (_worker.joinable()) _worker.join();
    _worker_move = {};
    _cpu_move.reset();
}

// Online is tested first because its timers must run in every phase, not just while a move is
// awaited.
void Game::process(double delta) {
    if (online)
        _online_frame(delta);
    else if (phase == "thinking")
        _cpu_step(delta);
}

// Works in two stages. While the worker is joinable, it polls for the result; once joined,
// `_cpu_move` is counted down on later frames and then applied.
void Game::_cpu_step(double delta) {
    if (_worker.joinable()) {
        // A wait of zero seconds only asks whether the result is there, so the frame never stalls
        // on a search.
        if (_worker_move.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        // Joining makes `_worker` not joinable, which moves later frames on to the countdown and
        // lets `_start_search` run again.
        _worker.join();
        std::optional<HistoryEntry> move = _worker_move.get();
        if (!move) {
            // Nothing chosen: the same turn opens again, with a new search.
            _begin_turn();
            return;
        }
        _cpu_move = move;
        hand = move->col;
        const double thinking = static_cast<double>(_ticks_ms() - _think_started) / 1000.0;
        // A short search is padded so the computer doesn't answer abruptly. A search of 0.10 s
        // gives 0.55 + 0.25 = 0.80 s of display; one of 0.50 s is past the 0.35 s minimum and
        // gives just 0.55 s.
        _cpu_timer = CPU_SHOW_S + std::max(0.0, THINK_MIN_S - thinking);
        changed.emit();
        return;
    }
    if (!_cpu_move) return;
    _cpu_timer -= delta;
    if (_cpu_timer > 0.0) return;
    const HistoryEntry move = *_cpu_move;
    // Cleared before `_apply`, whose signals may run other code, so the move can't be found
    // pending and applied twice.
    _cpu_move.reset();
    _apply(move.col, move.up);
}

void Game::exit_tree() {
    // Whatever order the tree takes its children out in, no search outlives the node.
    _left = true;
    _stop_search();
}

// Accepts a move only in "select" and on a legal column. True means the move was taken, which
// online means sent and not yet applied. In the tutorial a legal column can still be refused, with
// a message saying whether it is locked or simply not the one asked for.
bool Game::play(int col, bool up) {
    if (phase != "select" || !state || !state->is_legal(col)) return false;
    if (tuto) {
        const TutorialResult res = tuto->apply(col, up);
        if (!res.ok) {
            message.emit(T::t(res.locked ? LOCKED_TEXT : WRONG_TEXT), "tuto");
            changed.emit();
            return false;
        }
        _apply_tutorial(res);
        return true;
    }
    if (online) {
        // The move is applied when the server relays it; a local pass is never sent.
        phase = "sent";
        changed.emit();
        // "n" is the number of moves played before this one, the same count `_server_move` checks
        // when the move is relayed back.
        online->send(Json{{"t", "move"}, {"col", col}, {"up", up}, {"n", state->moves_played()}});
        return true;
    }
    _apply(col, up);
    return true;
}

// The common path for local, computer and server moves. A refused move changes no phase itself;
// the turn is simply opened again.
void Game::_apply(int col, bool up) {
    state->apply(col, up, _res);
    if (!_res.ok) {
        _begin_turn();
        return;
    }
    // Must come before `_record_end`, which erases the saved match; in the other order a finished
    // match would stay saved.
    _save_current();
    // A move that ends the match records its end at once: the result survives an
    // app that dies during the last animation.
    if (state->over && !online) _record_end();
    _tuto_move = false;
    // Set before `step` is emitted: `animation_done` ignores calls in any other phase, so a
    // listener that answers immediately would otherwise be ignored and the match would stand
    // still.
    phase = "animating";
    step.emit(_res.to_json());
    changed.emit();
}

// The lesson has already applied the move, so `_res` isn't written here. `_tuto_move` tells
// `animation_done` not to read that older result.
void Game::_apply_tutorial(const TutorialResult& res) {
    _tuto_move = true;
    phase = "animating";
    step.emit(res.to_json());
    changed.emit();
    _tuto_message();
}

// Calls outside "animating" are ignored, so a late or repeated one can't open a turn twice.
void Game::animation_done() {
    if (phase != "animating") return;
    if (tuto && tuto->done) {
        _finish();
        return;
    }
    if (!_tuto_move) {
        _offer_bark();
        if (_res.endgame)
            message.emit(T::t(ENDGAME_TEXT), "endgame");
        else if (_res.warning)
            message.emit(T::t(WARNING_TEXT), "warning");
    }
    _begin_turn();
    // Server events that arrived during the animation were left in the inbox. They are taken after
    // the turn opens, because `_server_move` checks them against the side to move.
    if (online) _drain();
}

// Only offline adventure matches have barks. An empty line means nothing to say for this move.
void Game::_offer_bark() {
    if (adventure_cfg.empty() || online || tuto || !state) return;
    const std::string line = KvAdventure::bark(*state, _res, human, adventure_cfg, bark_memo);
    if (!line.empty()) bark.emit(line, bark_memo.moment);
}

// Shows the current step and, once the lesson is done, gives its reward. It can run again after
// that, so `_tuto_chest_given` keeps the chest from being added twice.
void Game::_tuto_message() {
    if (!tuto) return;
    message.emit(T::pair(tuto->step_text()), "tuto");
    if (!tuto->done) return;
    // Only a first tutorial earns its chest, and only once.
    if (_first_tutorial && !_tuto_chest_given) {
        Save::add_chest("bois");
        _tuto_chest_given = true;
    }
    Save::set_tutorial_done(true);
    message.emit(T::t(TUTO_WON_TEXT), "tuto");
}

void Game::tap() {
    if (!tuto || !tuto->advance()) return;
    _tuto_message();
    changed.emit();
}

// Online matches, puzzles and lessons are kept out, so playing one doesn't overwrite the saved
// match.
void Game::_save_current() {
    if (online || !puzzle.empty() || tuto || !state) return;
    Save::set_current(state->to_dict());
}

// Reached when a turn would open on a finished match, or when the lesson's last animation ends.
// `_record_end` usually ran in `_apply` already and then does nothing here; the call matters for a
// match ended by a forced pass, which doesn't go through `_apply`.
void Game::_finish() {
    if (tuto) {
        // The lesson ends by its own rule: blue has won it.
        phase = "over";
        hand = -1;
        game_over.emit(KvBoard::TEAM_BLUE);
        return;
    }
    if (online) {
        _end_online(state ? state->winner : -1, "rules");
        return;
    }
    phase = "over";
    hand = -1;
    _record_end();
    changed.emit();
    game_over.emit(state ? state->winner : -1);
}

void Game::_record_end() {
    if (_recorded || !state) return;
    // Set before any writing, so statistics, coins and chests are counted once even though both
    // `_apply` and `_finish` come here.
    _recorded = true;
    const int winner = state->winner;
    if (!puzzle.empty()) {
        // A puzzle never touches the match in course.
        puzzle_coins = 0;
        if (Save::puzzle_solved(KvJson::get_text(puzzle, "id"))) {
            // A puzzle of 3 moves pays 2 * 3 = 6 coins.
            puzzle_coins = PUZZLE_COINS_PER_MOVE * puzzle_n();
            Save::add_coins(puzzle_coins);
        }
        return;
    }
    if (adventure_cfg.empty()) {
        // The draw is tested first because its value is neither side: with a winner of 2 and a
        // human of 0, testing the sides alone would give a loss.
        const std::string outcome = winner == KvGame::DRAW ? "d" : (winner == human ? "w" : "l");
        Save::record(state->difficulty, outcome);
        if (outcome == "w") {
            free_coins = 0;
            // A difficulty that isn't in the table pays 0.
            for (const auto& [level, coins] : FREE_WIN_COINS)
                if (level == state->difficulty) free_coins = coins;
            Save::add_coins(free_coins);
        }
    } else {
        _finish_run_level(winner);
    }
    Save::clear_current();
    // Comes after the saved match is erased. It sends something only if `_finish_run_level` left a
    // line in `_push_line`.
    _push_progress();
}

// Works on a copy of the saved run, so nothing it changes there lasts until `Save::set_run`. The
// trophy must therefore go into the log entry before that call.
void Game::_finish_run_level(int winner) {
    Json run = Save::run();
    // The log length is the test of success: if `finish_level` adds no entry, the level wasn't
    // counted and no reward may follow.
    const size_t logged = KvRun::log_of(run).size();
    KvRun::finish_level(run, winner == human, winner == KvGame::DRAW,
                        state->escaped[KvBoard::TEAM_RED], state->mice[KvBoard::TEAM_RED]);
    // Not in phase "play": the log did not grow and nothing is written.
    if (run.empty() || KvRun::log_of(run).size() <= logged) return;
    Json& entry = run["log"].back();
    if (KvJson::get_text(entry, "result") == "won") {
        Save::add_coins(KvJson::get_int(entry, "coins"));
        const std::string mark = KvAdventure::mark_won(adventure_cfg, Save::unlocked_skins());
        if (!mark.empty()) {
            Save::unlock_skin(mark);
            entry["trophy"] = mark;
        }
    }
    const std::string phase_now = KvRun::phase_of(run);
    // The whole run has ended, not just the level, so its chest and totals are settled now.
    if (phase_now == "won" || phase_now == "lost") {
        const std::string chest = run_chest(run);
        if (!chest.empty()) Save::add_chest(chest);
        Save::record_run_end(run);
    }
    Save::set_run(run);
    const std::string line = KvRun::line_of(run);
    if (KvRun::is_hardcore(line)) _push_line = line;
}

void Game::_push_progress() {
    if (_push_line.empty()) return;
    // Taking the line and emptying the field in one step keeps the same result from being sent
    // twice. Outside a tree the line is dropped.
    const std::string line = std::exchange(_push_line, std::string());
    if (SceneTree* tree = get_tree()) RunProgress::shared(*tree)->push(RunProgress::api_line(line));
}

// `_recorded` also closes the level once its result is written, so it can't be given up after
// being counted.
bool Game::can_forfeit() const {
    return !adventure_cfg.empty() && !online && !tuto && state && !state->over && !_recorded &&
           KvRun::phase_of(Save::run()) == "play";
}

Json Game::forfeit_run_level() {
    if (!can_forfeit()) return Json::object();
    _stop_search();
    _recorded = true;
    phase = "over";
    hand = -1;
    // The winner is the other side: with a human of 0 this passes 1, so the level counts as lost
    // and not drawn.
    _finish_run_level(1 - human);
    Save::clear_current();
    _push_progress();
    return Save::run();
}

std::string Game::abandon_run() {
    if (!can_forfeit()) return std::string();
    _stop_search();
    // Read now, because `end_run_lost` erases the run that holds it.
    const std::string line = KvJson::get_text(Save::run(), "line", "brasko");
    _recorded = true;
    phase = "over";
    hand = -1;
    end_run_lost();
    return line;
}

void Game::end_run_lost() {
    Json run = Save::run();
    if (run.empty()) return;
    // Set on the copy first, since both the chest and the recorded totals are worked out from this
    // run.
    run["phase"] = "lost";
    const std::string chest = run_chest(run);
    if (!chest.empty()) Save::add_chest(chest);
    Save::record_run_end(run);
    Save::clear_run();
    const GameRecord current = Save::current();
    const Json& ref = KvJson::get(current, "adventure");
    // Only a match that belongs to a run is erased; a saved free match stays.
    if (ref.is_object() && !ref.empty()) Save::clear_current();
}

// Undoes what the loss wrote: the chest is taken back and the counted end removed. Nothing in
// `Save` changes until the revive is seen to have worked, so a refused one costs nothing.
bool Game::revive_run() {
    Json run = Save::run();
    if (KvRun::phase_of(run) != "lost") return false;
    // Noted first: the loss gave this chest, and the revive takes one of its kind back.
    const std::string chest = run_chest(run);
    KvRun::revive(run);
    if (KvRun::phase_of(run) != "play" || !KvRun::revived(run)) return false;
    if (!chest.empty()) Save::take_chest(chest);
    Save::uncount_run_end();
    Save::set_run(run);
    return true;
}

std::string Game::run_chest(const Json& run) {
    // A lost run needs at least one level won to earn a chest; a won run passes without that test.
    if (KvRun::phase_of(run) != "won" && KvRun::levels_won(run) == 0) return std::string();
    return KvRun::chest_kind(run);
}

// Puzzles ----------------------------------------------------------------------------

int Game::puzzle_n() const {
    // A missing "n" gives 0, which also makes `_open_turn` go straight to "almost". The upper
    // bound keeps the value well within an `int`.
    return static_cast<int>(
        KvJson::as_int_clamped(KvJson::get(puzzle, "n"), 0, 0, KvPuzzle::MAX_MOVES * 100));
}

// Takes back the last history entry by replaying the others from the start board; the model isn't
// stepped backwards.
bool Game::undo_puzzle() {
    if (puzzle.empty() || phase != "select" || !state || state->history.empty()) return false;
    std::vector<HistoryEntry> kept = state->history;
    kept.pop_back();
    _rebuild(kept);
    return true;
}

// Also allowed in "almost", where undo is not, so a spent budget can be started over.
bool Game::restart_puzzle() {
    if (puzzle.empty() || (phase != "select" && phase != "almost")) return false;
    _rebuild({});
    return true;
}

// Replays without emitting `step`, so no animation runs; `rebuilt` tells listeners that the board
// changed as a whole. A pass has no column to apply and goes through `pass_turn`.
void Game::_rebuild(const std::vector<HistoryEntry>& kept) {
    _game = KvGame::from_puzzle(puzzle_start);
    state = &*_game;
    for (const HistoryEntry& m : kept) {
        if (m.col == KvGame::PASS)
            state->pass_turn();
        else
            state->apply(m.col, m.up, _res);
    }
    phase = "select";
    hand = -1;
    rebuilt.emit();
    changed.emit();
}

std::string Game::difficulty() const {
    return state ? state->difficulty : std::string("easy");
}

// Online ------------------------------------------------------------------------------

void Game::start_online(Online& link, const Json& match) {
    _clear_for_start();
    online = link.weak_as<Online>();
    link.moved.connect(this, [this](const Json& m) { _on_moved(m); });
    link.matched.connect(this, [this](const Json& m) { _on_matched(m); });
    link.welcomed.connect(this, [this](const std::string&, int, bool in) { _on_welcomed(in); });
    link.over.connect(this, [this](int w, const std::string& r) { _on_over(w, r); });
    link.failed.connect(this, [this](const std::string& code) { _on_failed(code); });
    link.link_lost.connect(this, [this] { _on_link_lost(); });
    link.update_required.connect(this, [this](const std::string& url) {
        update_url = url;
        _end_online(-1, "update");
    });
    link.opp_gone.connect(this, [this](double) {
        message.emit(T::t(KV_TR("Ton adversaire a perdu la connexion")), ONLINE_KIND);
    });
    link.opp_back.connect(this,
                          [this] { message.emit(T::t(KV_TR("Il est revenu")), ONLINE_KIND); });
    // Stays set for the length of the match; `_end_online` clears it.
    link.persist = true;
    const bool loaded = _load_match(match);
    online_match_ranked = Online::match_ranked(match);
    // Only now: what arrived during the screen switch is taken by these handlers.
    link.held = false;
    if (loaded) {
        _begin_turn();
    } else {
        // The first message counts as a bad load too. With a limit of 3, this one and two more
        // unreadable ones in a row end the match as lost.
        ++_bad_loads;
        _resync();
    }
}

bool Game::_loadable(const Json& match) {
    // A side other than 0 or 1, or a history the rules do not replay in full, is not loaded.
    const int64_t you = KvJson::as_int(KvJson::get(match, "you"), -1);
    const Json history = Online::match_history(match);
    const KvGame g = KvGame::replay(Online::match_seed(match), "online", history);
    // The replay must apply every entry: if it gets through 7 moves of a 12-entry history, the
    // message is refused.
    if ((you == 0 || you == 1) && g.moves_played() == static_cast<int>(history.size())) return true;
    KvLog::errorf("Game: a match message that does not load (side %lld, %d of %zu moves)",
                  static_cast<long long>(you), g.moves_played(), history.size());
    return false;
}

// Changes nothing when the message is refused. On success the queue is emptied, because the loaded
// history replaces the moves still waiting in it.
bool Game::_load_match(const Json& match) {
    if (!_loadable(match)) return false;
    _bad_loads = 0;
    human = static_cast<int>(KvJson::as_int(KvJson::get(match, "you"), 0));
    opp_name = Online::match_opp(match);
    _game = KvGame::replay(Online::match_seed(match), "online", Online::match_history(match));
    state = &*_game;
    _inbox.clear();
    _set_clock(Online::match_deadline_s(match));
    return true;
}

// A negative value means no clock is running. Each new deadline allows the warning again.
void Game::_set_clock(double seconds) {
    _turn_left = seconds;
    _warned = false;
}

// Each timer is off while negative. The turn clock only drives the display and the warning; when
// it runs out, no move is made here and the server's word is awaited.
void Game::_online_frame(double delta) {
    if (phase == "over") return;
    if (_turn_left >= 0.0) _turn_left -= delta;
    if (phase == "select" && !_warned && _turn_left >= 0.0 && _turn_left <= WARN_LEFT_S) {
        _warned = true;
        message.emit(T::f(KV_TR("Plus que %d secondes pour jouer"), Json::array({5})), ONLINE_KIND);
    }
    if (_leave_left >= 0.0) {
        _leave_left -= delta;
        if (_leave_left <= 0.0) {
            // The server didn't confirm the departure in time, so the match ends locally with the
            // opponent as winner.
            _end_online(1 - human, "abandon");
            return;
        }
    }
    if (_lost_left >= 0.0) {
        _lost_left -= delta;
        if (_lost_left <= 0.0) _end_online(-1, "lost");
    }
}

bool Game::_over_queued() const {
    for (const auto& e : _inbox)
        if (e.first == "over") return true;
    return false;
}

void Game::_on_moved(const Json& msg) {
    if (phase == "over") return;
    // The clock is set on arrival, even if the move itself must wait for an animation.
    _set_clock(Online::move_deadline_s(msg));
    if (_inbox.size() >= INBOX_MAX) {
        // A server that floods the inbox is out of step: ask for the whole match.
        _resync();
        return;
    }
    _inbox.emplace_back("move", msg);
    _drain();
}

void Game::_on_over(int winner, const std::string& reason) {
    if (phase == "over") return;
    // Any value outside -1 to 2 becomes -1, a match without a winner; 5, for example, ends that
    // way.
    if (winner < -1 || winner > 2) winner = -1;
    // While syncing nothing drains: the end is taken at once rather than left waiting.
    if (phase == "syncing") {
        _end_online(winner, reason);
        return;
    }
    _inbox.emplace_back("over", Json::array({winner, reason}));
    _drain();
}

// Takes events in order of arrival. An applied move sets "animating" and stops the loop, and
// `animation_done` calls it again for the rest.
void Game::_drain() {
    while (!_inbox.empty() && phase != "animating" && phase != "over" && phase != "syncing") {
        // Copied, because the erase destroys the element and the handlers may clear the inbox.
        const std::pair<std::string, Json> e = _inbox.front();
        _inbox.erase(_inbox.begin());
        if (e.first == "over") {
            _end_online(static_cast<int>(KvJson::as_int(e.second[0], -1, -1, 2)),
                        KvJson::as_text(e.second[1], "rules"));
            return;
        }
        _server_move(e.second);
    }
}

// Applies a relayed move, the local player's own included. Number, side and column must all fit
// the local match: with 7 moves played, only n = 7 is accepted, and a repeated 6 or an early 8
// asks for the whole match instead of being skipped.
void Game::_server_move(const Json& msg) {
    const int n = Online::move_n(msg);
    const int team = Online::move_team(msg);
    const int col = Online::move_col(msg);
    if (!state || n != state->moves_played() || team != state->turn || !state->is_legal(col)) {
        _resync();
        return;
    }
    if (Online::move_auto(msg) && team == human)
        message.emit(T::t(KV_TR("Coup joué pour toi")), ONLINE_KIND);
    _apply(col, Online::move_up(msg));
}

void Game::_resync() {
    // The waiting events go because the match message asked for brings the full history. Until it
    // comes, "syncing" blocks both `play` and `_drain`.
    _inbox.clear();
    phase = "syncing";
    changed.emit();
    if (online) online->resync();
}

// Answers a resync or a reconnection. If the server's history equals the local one, the model is
// kept and just the clock is refreshed; otherwise the match is loaded afresh and `rebuilt` is
// emitted.
void Game::_on_matched(const Json& msg) {
    online_match_ranked = Online::match_ranked(msg);
    if (phase == "over") return;
    _lost_left = -1.0;
    if (!_loadable(msg)) {
        // Nothing loadable: ask again, but not for ever.
        if (++_bad_loads >= BAD_LOADS_MAX)
            _end_online(-1, "lost");
        else
            _resync();
        return;
    }
    _bad_loads = 0;
    const Json history = Online::match_history(msg);
    // Lengths are compared first, so the loop can index the local history. An unreadable column
    // reads as `INT64_MIN`, which equals no stored column.
    bool same = state && static_cast<int>(history.size()) == state->moves_played();
    for (size_t i = 0; same && i < history.size(); ++i) {
        const HistoryEntry& local = state->history[i];
        const Json& e = history[i];
        same = e.is_array() && e.size() >= 2 && KvJson::as_int(e[0], INT64_MIN) == local.col &&
               e[1].is_boolean() && e[1].get<bool>() == local.up;
    }
    if (same) {
        _inbox.clear();
        _set_clock(Online::match_deadline_s(msg));
        // The animation goes on, and its end opens the turn; opening it here would do so too
        // early.
        if (phase == "animating") return;
    } else {
        _load_match(msg);
        rebuilt.emit();
    }
    // If a move was sent but isn't in the server's history, this returns the player from "sent" to
    // "select" to play it again.
    _begin_turn();
}

void Game::_on_welcomed(bool in_match) {
    _lost_left = -1.0;
    if (in_match || phase == "over") return;
    // No match on the server any more: in "syncing" no match message will come.
    if (phase == "syncing") {
        _end_online(-1, "lost");
        return;
    }
    // Queued behind the waiting moves, so they are still shown before the end. An end already in
    // the queue is kept, since it carries the real result.
    if (!_over_queued()) _inbox.emplace_back("over", Json::array({-1, "lost"}));
    _drain();
}

void Game::_on_failed(const std::string& code) {
    if (code == "replaced") {
        _end_online(-1, "lost");
        return;
    }
    // Other failures matter only while a move awaits its answer; without this the phase would stay
    // at "sent".
    if (phase == "sent") _resync();
}

void Game::_on_link_lost() {
    if (phase == "over") return;
    // Starts, or restarts, the countdown to giving up. `_on_welcomed` and `_on_matched` switch it
    // off.
    _lost_left = LINK_LOST_S;
    message.emit(T::t(KV_TR("Connexion perdue, on réessaie")), ONLINE_KIND);
}

void Game::abandon() {
    if (!online || phase == "over") return;
    // If the message went out, the server has 3 seconds to announce the end. If not, 0.001 runs
    // out on the next frame of at least a millisecond.
    _leave_left = online->send(Json{{"t", "leave"}}) ? LEAVE_WAIT_S : 0.001;
}

// The single end of an online match; the phase test makes the first caller win, so a server "over"
// arriving after a local finish is ignored. Only an end by the rules enters the ranked record: an
// abandoned or lost match doesn't.
void Game::_end_online(int winner, const std::string& reason) {
    if (phase == "over") return;
    if (winner == human) _chest_for_ranked_win();
    if (reason == "rules")
        Save::record_ranked(winner == KvGame::DRAW ? "d" : (winner == human ? "w" : "l"));
    over_reason = reason;
    final_winner = winner;
    _inbox.clear();
    if (online) online->persist = false;
    phase = "over";
    hand = -1;
    changed.emit();
    game_over.emit(winner);
}

void Game::_chest_for_ranked_win() {
    // The model itself must show the win, so a victory because the opponent left earns no chest.
    if (!online || !online_match_ranked || !state || state->winner != human) return;
    // The win is counted in any case, and the chest is added while the returned count is at most
    // 3: a count of 3 pays, 4 does not.
    if (Save::record_ranked_win() <= 3) Save::add_chest("metal");
}
