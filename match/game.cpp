#include "match/game.h"

#include <algorithm>
#include <chrono>

#include "core/ai.h"
#include "core/log.h"
#include "core/run.h"
#include "platform/scene/scene_tree.h"
#include "services/save.h"
#include "services/t.h"

Game::Game()
    : Node("Game"), _search([](const KvGame& g, const std::string& difficulty) {
          return KvAi::choose(g, difficulty);
      }) {
    set_process(true);
}

Game::~Game() {
    _stop_search();
}

uint64_t Game::_ticks_ms() const {
    SceneTree* tree = get_tree();
    return tree ? tree->clock().ticks_ms() : 0;
}

// Starts ------------------------------------------------------------------------------

void Game::_clear_for_start() {
    _stop_search();
    _recorded = false;
    adventure_cfg = Json::object();
    tuto.reset();
    puzzle = Json::object();
    puzzle_index = -1;
    bark_memo = BarkMemo{};
    hand = -1;
    _tuto_move = false;
}

void Game::start_new(int64_t seed, const std::string& difficulty) {
    _clear_for_start();
    _game = KvGame::new_game(seed, difficulty);
    state = &*_game;
    Save::set_current(state->to_dict());
    _begin_turn();
}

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
    wait_vs = !quick;
    _begin_turn();
    return true;
}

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

bool Game::is_run_game_of(const GameRecord& record, const Json& run) {
    const Json& ref = KvJson::get(record, "adventure");
    if (!ref.is_object() || KvJson::as_int(KvJson::get(ref, "run"), 0) <= 0) return false;
    if (!run.is_object() || run.empty() || KvRun::phase_of(run) != "play") return false;
    if (KvJson::get_text(ref, "line", "brasko") != KvJson::get_text(run, "line", "brasko"))
        return false;
    auto whole = [](const Json& obj, const char* key, int64_t def) {
        return KvJson::as_int(KvJson::get(obj, key), def, INT64_MIN, INT64_MAX);
    };
    return whole(ref, "level", -1) == whole(run, "level", 0) &&
           whole(ref, "attempt", -1) == whole(run, "attempt", 0) &&
           whole(ref, "seed", -1) == KvRun::level_seed(run);
}

// The turn cycle ----------------------------------------------------------------------

void Game::_begin_turn() {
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

void Game::_open_turn() {
    for (;;) {
        if (!state) return;
        if (state->over) {
            _finish();
            return;
        }
        if (!puzzle.empty() && state->moves_played() >= puzzle_n()) {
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
    if (_left || _worker.joinable()) return;
    _think_started = _ticks_ms();
    _cpu_move.reset();
    // The worker gets its own copy and the difficulty, nothing else.
    std::packaged_task<std::optional<HistoryEntry>(KvGame, std::string)> task(_search);
    _worker_move = task.get_future();
    _worker = std::thread(std::move(task), state->copy(), state->difficulty);
}

void Game::_stop_search() {
    if (_worker.joinable()) _worker.join();
    _worker_move = {};
    _cpu_move.reset();
}

void Game::process(double delta) {
    if (phase == "thinking") _cpu_step(delta);
}

void Game::_cpu_step(double delta) {
    if (_worker.joinable()) {
        if (_worker_move.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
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
        _cpu_timer = CPU_SHOW_S + std::max(0.0, THINK_MIN_S - thinking);
        changed.emit();
        return;
    }
    if (!_cpu_move) return;
    _cpu_timer -= delta;
    if (_cpu_timer > 0.0) return;
    const HistoryEntry move = *_cpu_move;
    _cpu_move.reset();
    _apply(move.col, move.up);
}

void Game::exit_tree() {
    // Whatever order the tree takes its children out in, no search outlives the node.
    _left = true;
    _stop_search();
}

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
        // The move is applied when the server relays it.
        phase = "sent";
        changed.emit();
        return true;
    }
    _apply(col, up);
    return true;
}

void Game::_apply(int col, bool up) {
    state->apply(col, up, _res);
    if (!_res.ok) {
        _begin_turn();
        return;
    }
    _save_current();
    _tuto_move = false;
    phase = "animating";
    step.emit(_res.to_json());
    changed.emit();
}

void Game::_apply_tutorial(const TutorialResult& res) {
    _tuto_move = true;
    phase = "animating";
    step.emit(res.to_json());
    changed.emit();
    _tuto_message();
}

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
}

void Game::_offer_bark() {
    if (adventure_cfg.empty() || online || tuto || !state) return;
    const std::string line = KvAdventure::bark(*state, _res, human, adventure_cfg, bark_memo);
    if (!line.empty()) bark.emit(line, bark_memo.moment);
}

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

void Game::_save_current() {
    if (online || !puzzle.empty() || tuto || !state) return;
    Save::set_current(state->to_dict());
}

void Game::_finish() {
    if (tuto) {
        // The lesson ends by its own rule: blue has won it.
        phase = "over";
        hand = -1;
        game_over.emit(KvBoard::TEAM_BLUE);
        return;
    }
    phase = "over";
    hand = -1;
    changed.emit();
    game_over.emit(state ? state->winner : -1);
}

// Puzzles ----------------------------------------------------------------------------

int Game::puzzle_n() const {
    return static_cast<int>(
        KvJson::as_int_clamped(KvJson::get(puzzle, "n"), 0, 0, KvPuzzle::MAX_MOVES * 100));
}

bool Game::undo_puzzle() {
    if (puzzle.empty() || phase != "select" || !state || state->history.empty()) return false;
    std::vector<HistoryEntry> kept = state->history;
    kept.pop_back();
    _rebuild(kept);
    return true;
}

bool Game::restart_puzzle() {
    if (puzzle.empty() || (phase != "select" && phase != "almost")) return false;
    _rebuild({});
    return true;
}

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
