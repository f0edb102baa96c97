/*
 * Fills the home screen with a grid of match buttons and, on the other side of the screen switch,
 * starts the match that was asked for. A start entry writes its choice into Session, and into Save
 * where a record changes, then calls _play, so the values must be in place before that call.
 * LaunchedPlay reads them back once it is ready and picks the matching start method of Game. Two
 * entries take a detour: online play switches screens only when the link reports a match, and a
 * run in a reward phase opens RunPause over the home first.
 */
#include "app/launcher.h"

#include <algorithm>

#include "core/log.h"
#include "core/run.h"
#include "core/tr.h"
#include "match/game.h"
#include "match/run_pause.h"
#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/center_container.h"
#include "platform/gui/color_rect.h"
#include "platform/gui/grid_container.h"
#include "platform/gui/label.h"
#include "platform/gui/panel_container.h"
#include "platform/scene/scene_tree.h"
#include "services/online.h"
#include "services/save.h"
#include "services/screens.h"
#include "services/session.h"
#include "services/t.h"
#include "ui/ui.h"

namespace {
// The button texts, in the column's order.
constexpr const char* EASY = KV_TR("Facile");
constexpr const char* MEDIUM = KV_TR("Moyen");
constexpr const char* HARD = KV_TR("Difficile");
constexpr const char* RESUME = KV_TR("Reprendre");
constexpr const char* TUTORIAL = KV_TR("Tutoriel");
constexpr const char* PUZZLE = KV_TR("Casse-tête");
constexpr const char* ADVENTURE = KV_TR("Aventure");
constexpr const char* ONLINE = KV_TR("En ligne");
constexpr const char* CANCEL = KV_TR("Annuler");
} // namespace

Launcher::Launcher() {
    set_name("Launcher");
    set_mouse_filter(MouseFilter::IGNORE);
}

// The factories build a new screen each time they run, so the choice of buttons in Launcher::ready
// is made again from the saves for every new home.
void Launcher::install() {
    Screens::set_factory(Screens::HOME, [] {
        auto home = std::make_unique<StandInHome>();
        home->add_child(std::make_unique<Launcher>());
        return home;
    });
    Screens::set_factory(Screens::PLAY, [] { return std::make_unique<LaunchedPlay>(); });
}

void Launcher::ready() {
    set_process_unhandled_input(true);
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    auto bg = std::make_unique<ColorRect>(UI::BG, "Backdrop");
    bg->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    bg->set_mouse_filter(MouseFilter::IGNORE);
    add_child(std::move(bg));
    auto center = std::make_unique<CenterContainer>();
    center->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    center->set_mouse_filter(MouseFilter::IGNORE);
    auto panel = UI::panel(UI::PANEL, UI::RADIUS, UI::Pad{18, 16, 18, 18});
    auto stack = std::make_unique<BoxContainer>(true, "Stack");
    stack->set_separation(12.0f);
    stack->add_child(UI::title("Korvane", UI::T_XL, UI::INK, HAlign::CENTER));
    // Three columns on a wide window, two on a phone held upright.
    const Vec2 view = get_tree() ? get_tree()->viewport().size : Vec2(844.0f, 390.0f);
    // Without a tree the assumed 844 x 390 gives three columns. The comparison is strict, so a
    // square window gets two.
    auto grid = std::make_unique<GridContainer>(view.x > view.y ? 3 : 2, "Entries");
    grid->set_separations(10.0f, 10.0f);
    // Taken before the move hands the grid over. _add reaches the grid through this pointer, so it
    // must be set before the first button is added.
    _column = grid.get();
    stack->add_child(std::move(grid));
    panel->add_child(std::move(stack));
    center->add_child(std::move(panel));
    add_child(std::move(center));

    _add(EASY, true, &Launcher::start_easy);
    _add(MEDIUM, false, &Launcher::start_medium);
    _add(HARD, false, &Launcher::start_hard);
    // The lookup can also clear a stale run board from the save, so it does more than decide
    // whether the button appears.
    if (!saved_free_game().empty()) _add(RESUME, false, &Launcher::resume);
    _add(TUTORIAL, false, &Launcher::tutorial);
    if (puzzle_next(KvPuzzle::load_series(), Save::puzzles_solved()) >= 0)
        _add(PUZZLE, false, &Launcher::puzzle);
    _add(ADVENTURE, false, &Launcher::adventure);
    _add(ONLINE, false, &Launcher::online);
    _add(CANCEL, false, &Launcher::cancel_online);
    // Hidden before the requeue check below, because online() shows it again; the other way round,
    // a requeued player would have no way to cancel.
    if (Button* cancel = button(CANCEL)) cancel->set_visible(false);

    // Back from a finished online match with "play again": straight into the queue.
    if (Session::online_requeue) {
        // Lowered before queueing, so that the next home screen does not join the queue by itself.
        Session::online_requeue = false;
        online();
    }
}

// The untranslated key names the button and is stored beside it, while only the label goes through
// T::t. Lookups by key therefore work in any language: "Facile" always gives the node
// "Launch_Facile".
void Launcher::_add(const std::string& key, bool primary, void (Launcher::*act)()) {
    std::unique_ptr<Button> b = UI::button(T::t(key), primary);
    b->set_name("Launch_" + key);
    b->set_custom_minimum_size(Vec2(160.0f, 0.0f));
    b->pressed.connect(this, [this, act] { (this->*act)(); });
    _buttons.emplace_back(key, b.get());
    _column->add_child(std::move(b));
}

// Null is a normal answer for entries that ready left out, such as RESUME with no saved free game,
// so callers test the result.
Button* Launcher::button(const std::string& key) const {
    for (const auto& [k, b] : _buttons)
        if (k == key) return b;
    return nullptr;
}

// Draws from 1 to SEED_MAX, both possible; without a tree the seed is fixed at 1.
int64_t Launcher::_random_seed() {
    SceneTree* tree = get_tree();
    return tree ? tree->random().randi_range(1, SEED_MAX) : 1;
}

void Launcher::_play() {
    Screens::go(get_tree(), Screens::PLAY);
}

// Saved records --------------------------------------------------------------------

Json Launcher::live_run() {
    const Json r = Save::run();
    const std::string phase = KvRun::phase_of(r);
    if (phase == "won" || phase == "lost") {
        // Ended while its end card was up: cleared the first time it is looked at.
        Save::clear_run();
        // An empty object is returned because r was read before the clear and still holds the
        // ended run.
        return Json::object();
    }
    return r;
}

Json Launcher::saved_free_game() {
    const GameRecord c = Save::current();
    const Json& ref = KvJson::get(c, "adventure");
    if (ref.is_object() && !ref.empty()) {
        // A record with a filled "adventure" entry is a run's board and is never offered as a free
        // game. It stays saved while it matches the live run, but the result is empty either way.
        if (!Game::is_run_game_of(c, live_run())) Save::clear_current();
        return Json::object();
    }
    return c.is_object() ? c : Json::object();
}

int Launcher::puzzle_next(const std::vector<PuzzleEntry>& series,
                          const std::vector<std::string>& solved) {
    // Unsolved entries that cannot be played are stepped over and do not end the search: with the
    // first of three solved and the second unplayable, the result is 2 if the third can be played.
    for (size_t i = 0; i < series.size(); ++i) {
        const std::string id = KvJson::get_text(series[i], "id");
        if (std::find(solved.begin(), solved.end(), id) != solved.end()) continue;
        if (KvPuzzle::playable(series[i])) return static_cast<int>(i);
    }
    return -1;
}

// The entries ------------------------------------------------------------------------

void Launcher::start(const std::string& difficulty) {
    // The saved record may be a free game or a run's board; a new free match drops either.
    Save::clear_current();
    Session::difficulty = difficulty;
    Session::resume = false;
    _play();
}

void Launcher::resume() {
    Session::resume = true;
    _play();
}

void Launcher::tutorial() {
    Session::tutorial = true;
    _play();
}

void Launcher::puzzle() {
    // Searched again at the press, since ready used its result only to decide whether to add the
    // button.
    const int next = puzzle_next(KvPuzzle::load_series(), Save::puzzles_solved());
    if (next < 0) return;
    Session::puzzle = next;
    _play();
}

void Launcher::adventure() {
    const Json r = live_run();
    const std::string phase = KvRun::phase_of(r);
    if (phase == "play") {
        // This very level and attempt resumes its saved board; anything else starts afresh.
        Session::resume = Game::is_run_game_of(Save::current(), r);
        // Exactly one of the two flags is raised: resume when the saved board belongs to this run,
        // run_play when the level has to start from its beginning.
        Session::run_play = !Session::resume;
        _play();
        return;
    }
    if (phase == "bonus" || phase == "recruit") {
        open_run_pause();
        return;
    }
    // The new run is saved before the switch, because Session carries only a flag and not the run
    // itself.
    Save::set_run(KvRun::new_run(_random_seed(), 0, Save::run_line()));
    Session::run_play = true;
    Session::resume = false;
    _play();
}

void Launcher::online() {
    SceneTree* tree = get_tree();
    if (!tree) return;
    Online* link = Online::shared(*tree);
    link->persist = true;
    _queued = false;
    // Both handlers are connected before the link is opened or the queue message sent, so an early
    // answer still finds them.
    link->welcomed.connect(this, [this, link](const std::string&, int, bool) { _queue(*link); });
    link->matched.connect(this, [this, link](const Json& msg) {
        // Held until the play screen's controller listens, so nothing is lost in the switch.
        link->held = true;
        Session::online_match = msg;
        _play();
    });
    if (Button* cancel = button(CANCEL)) cancel->set_visible(true);
    // A link already welcomed will not announce it again now, so it queues at once. In states
    // other than "idle" and "retry" nothing is opened, and the handler above queues when the
    // welcome comes.
    if (link->is_welcomed())
        _queue(*link);
    else if (link->state() == "idle" || link->state() == "retry")
        link->open();
}

RunPause* Launcher::open_run_pause() {
    // A second request returns the open screen, so two never stack up and its signals are
    // connected once.
    if (auto* shown = dynamic_cast<RunPause*>(get_node("RunPause"))) return shown;
    auto pause = std::make_unique<RunPause>();
    pause->set_name("RunPause");
    RunPause* p = add(std::move(pause));
    p->done.connect(this, [this] {
        Session::run_play = true;
        Session::resume = false;
        _play();
    });
    p->leave.connect(this, [this, p] {
        // The screen may still be handing its signal out: free it at the end of the frame.
        p->hide();
        p->queue_free();
    });
    return p;
}

// The event is marked as handled only when a reward screen is there to close; otherwise it stays
// available to others. Closing goes through the leave signal, so button and back request share one
// path.
void Launcher::unhandled_input(const InputEvent& event) {
    if (event.kind != InputKind::BACK || !event.pressed) return;
    if (auto* shown = dynamic_cast<RunPause*>(get_node("RunPause"))) {
        if (get_tree()) get_tree()->set_input_as_handled();
        shown->leave.emit();
    }
}

void Launcher::_queue(Online& link) {
    // Once per welcome: a reconnection's welcome queues again, as the server expects.
    link.send(Json{{"t", "queue"}});
    _queued = true;
}

void Launcher::cancel_online() {
    // With no link in Session the cast gives null and only the button is hidden.
    if (Online* link = dynamic_cast<Online*>(Session::online.get())) link->close_link();
    _queued = false;
    if (Button* cancel = button(CANCEL)) cancel->set_visible(false);
}

// The play screen ----------------------------------------------------------------------

void LaunchedPlay::ready() {
    StandInPlay::ready();
    const std::string& k = kind();
    Online* link = dynamic_cast<Online*>(Session::online.get());
    // No controller is built in these cases, so game() stays null.
    if (k.empty() || (k == "online" && !link)) return;
    auto g = std::make_unique<Game>();
    _game = g.get();
    add_child(std::move(g));
    _game->quick = quick();
    // The stand-in shows no versus card: nothing to wait for.
    _game->vs_done = true;
    if (k == "online") {
        _game->start_online(*link, online_match());
    } else if (k == "tutorial") {
        _game->start_tutorial();
    } else if (k == "puzzle") {
        // A puzzle that cannot start leads back home, as does a run level below, instead of
        // leaving a screen without a match.
        if (!_game->start_puzzle(puzzle())) Screens::go(get_tree(), Screens::HOME);
    } else if (k == "run") {
        if (!_game->start_run_level()) Screens::go(get_tree(), Screens::HOME);
    } else if (k == "resume") {
        // A saved game that cannot be resumed is replaced by a new one with a random seed and the
        // difficulty held in Session.
        if (!_game->resume(Save::current()))
            _game->start_new(get_tree()->random().randi_range(1, Launcher::SEED_MAX),
                             Session::difficulty);
    } else {
        _game->start_new(seed(), difficulty());
    }
}
