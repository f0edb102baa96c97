/*
 * Builds the nodes of a match, picks what to start from Session and joins the parts once a start
 * has succeeded. The match starts before the board and overlay are attached, so both join a
 * controller that is already set up.
 */
#include "match/play.h"

#include <string>

#include "core/json.h"
#include "core/log.h"
#include "core/run.h"
#include "match/board_view.h"
#include "match/game.h"
#include "match/hud.h"
#include "match/versus_card.h"
#include "platform/scene/scene_tree.h"
#include "services/online.h"
#include "services/save.h"
#include "services/screens.h"
#include "services/session.h"
#include "services/sfx.h"

Play::Play() : Node("Play") {}

Play::~Play() = default;

int64_t Play::_random_seed(SceneTree* tree) {
    if (!tree) return 1;
    // The remainder runs from 0 to 1999999999, so adding 1 gives the full range and never 0.
    return 1 + static_cast<int64_t>(tree->random().randi() % static_cast<uint32_t>(SEED_MAX));
}

void Play::ready() {
    auto g = std::make_unique<Game>();
    g->set_name("Game");
    game = add(std::move(g));
    auto s = std::make_unique<Sfx>();
    s->set_name("Sfx");
    sfx = add(std::move(s));
    set_meta("sfx", sfx->weak());
    auto h = std::make_unique<Hud>();
    hud = add(std::move(h));
    _board = std::make_unique<BoardView>();
    _board->set_name("Board");
    board = _board.get();

    game->quick = Session::quick;
    // Cleared before the start is tried, so a failed start does not pass it on to the next match.
    Session::quick = false;
    if (!_start()) return _back_home();

    board->attach(game);
    // Gives up ownership here; the overlay takes the view over in attach, and board keeps pointing
    // to it.
    BoardView* b = _board.release();
    hud->attach(game, b, sfx);
    if (!game->adventure_cfg.empty()) {
        hud->vs->closed.connect(this, [this] {
            // Set before the signal, so a listener that checks the flag finds it true.
            game->vs_done = true;
            game->vs_closed.emit();
        });
        // A card that is not shown has nothing to wait for.
        if (!hud->vs->is_visible()) game->vs_done = true;
    }
    const std::string theme =
        game->state ? KvJson::get_text(game->state->adventure(), "theme") : std::string();
    sfx->start_ambiance(theme);
    _started = true;
}

// Each hand-over value is copied and cleared before its start, so it cannot start again on the
// next visit.
bool Play::_start() {
    bool started = false;
    if (Session::tutorial) {
        Session::tutorial = false;
        game->start_tutorial();
        started = true;
    } else if (Session::puzzle >= 0) {
        const int index = Session::puzzle;
        Session::puzzle = -1;
        // A failed puzzle start leaves `resume` as it was.
        if (!game->start_puzzle(index)) return false;
        started = true;
    } else if (!Session::online_match.empty()) {
        const Json match = Session::online_match;
        Session::online_match = Json::object();
        auto* link = dynamic_cast<Online*>(Session::online.get());
        if (!link) {
            KvLog::error("Play: an online match without an online link");
            return false;
        }
        game->start_online(*link, match);
        started = true;
    } else if (Session::run_play) {
        Session::run_play = false;
        if (!game->start_run_level()) {
            Session::resume = false;
            return false;
        }
        started = true;
    } else if (Session::resume) {
        // Unlike the other branches, a failed resume does not send the player home: it falls
        // through to a new free game.
        started = game->resume(Save::current());
    }
    Session::resume = false;
    if (!started) game->start_new(_random_seed(get_tree()), Session::difficulty);
    return true;
}

void Play::_back_home() {
    _board.reset();
    board = nullptr;
    SceneTree* tree = get_tree();
    // Captures the tree and not this, so the deferred call does not depend on the node still being
    // there.
    call_deferred([tree] { Screens::go(tree, Screens::HOME); });
}

void Play::exit_tree() {
    if (sfx) sfx->stop_ambiance();
}

void Play::back_requested() {
    // After a failed start hud exists but was never attached, hence the test of _started.
    if (_started && hud) hud->go_back();
}
