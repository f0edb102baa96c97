// Hud: the back request, Escape, the pause sheets, their two-touch run actions and the help.
#include <string>

#include "core/json.h"
#include "core/run.h"
#include "match/board_view.h"
#include "match/game.h"
#include "match/hud.h"
#include "match/quick_chat.h"
#include "match/run_pause.h"
#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/scene/input_event.h"
#include "platform/scene/scene_tree.h"
#include "services/save.h"
#include "services/session.h"
#include "services/sfx.h"
#include "services/t.h"
#include "ui/handle_row.h"
#include "ui/sheet.h"
#include "ui/sheets.h"

// Decides what a back request does from what is showing: leave the run pause, keep an end card,
// close another sheet, or open the pause menu; the returned word tells the caller which. Each menu
// is rebuilt from scratch in the one shared sheet. Risky run actions need two touches and share a
// single armed state, so at most one button waits for its second touch until time, a press
// elsewhere or a rebuild disarms it. Once confirmed, they change the run through the game and then
// use Hud's leaving methods.
std::string Hud::go_back() {
    if (Node* n = get_node("RunPause")) {
        if (auto* rp = dynamic_cast<RunPause*>(n))
            rp->leave.emit();
        else
            _go_home();
        return "home";
    }
    if (sheet->is_open() && sheet->card) return "card";
    if (sheet->is_open()) {
        sheet->close();
        return "close";
    }
    open_menu();
    return "pause";
}

void Hud::unhandled_input(const InputEvent& event) {
    if (!_attached || !event.is_key_press(Key::ESCAPE)) return;
    // Returns without marking the event as handled, so Escape stays available to others while the
    // run pause is up.
    if (get_node("RunPause")) return;
    go_back();
    if (get_tree()) get_tree()->set_input_as_handled();
}

bool Hud::restarts_adventure(const RunRecord& run) {
    // True when losing this level would end the run: a hardcore line, or one life left. With 2
    // lives on another line it is false.
    return KvRun::is_hardcore(KvRun::line_of(run)) || KvRun::lives_of(run) <= 1;
}

void Hud::_clear_end_figures() {
    if (!sheet->handle) return;
    // The figures hang on the handle, not in the body, so clear_body does not remove them; each
    // new use of the sheet has to do it here.
    if (Node* top = sheet->handle->get_node("EndTop")) sheet->handle->remove_child(top);
}

void Hud::open_menu() {
    if (sfx) sfx->play("tap");
    if (board) board->cancel_grab();
    if (quick_chat) quick_chat->close_panel();
    _confirm = false;
    _clear_end_figures();
    sheet->card = false;
    sheet->clear_body();
    // The armed button may have gone with the old body; disarm_restart checks the weak handle
    // before touching it. _restart_btn has no such handle, so it is reset by hand.
    disarm_restart();
    _restart_btn = nullptr;
    if (game && game->online) return _online_menu();
    _offline_menu();
}

std::unique_ptr<Button> Hud::_two_touch(const std::string& words, const std::string& warning,
                                        const std::string& node_name, void (Hud::*act)()) {
    auto b = UI::button(words);
    b->set_name(node_name);
    b->set_autowrap(true);
    // Both texts travel with the button, so arming and disarming can swap them without knowing
    // which action it stands for.
    b->set_meta("words", words);
    b->set_meta("warning", warning);
    Button* raw = b.get();
    b->pressed.connect(this, [this, raw, act] { _two_touch_press(raw, act); });
    return b;
}

void Hud::_two_touch_press(Button* b, void (Hud::*act)()) {
    // The weak handle matters as well as the address: a new button could be allocated where a
    // destroyed one used to be and pass for armed.
    if (b == _armed && _arm_left > 0 && _armed_life.get()) {
        // The state is cleared before the action runs, because the action may close the sheet or
        // leave the screen. Nothing touches the button afterwards.
        _armed = nullptr;
        _armed_life = Weak<Node>();
        _arm_left = 0.0;
        (this->*act)();
        return;
    }
    // A first touch only arms. If another button was waiting, it gets its words back first, so
    // touching A and then B never fires B.
    disarm_restart();
    if (sfx) sfx->play("tap");
    b->set_text(b->get_meta_text("warning"));
    b->set_font_size(UI::T_SM);
    _armed = b;
    _armed_life = b->weak();
    _arm_left = RESTART_ARM_S;
}

bool Hud::restart_armed() const {
    return _armed && _arm_left > 0 && _armed_life.get();
}

void Hud::arm_restart() {
    // Does nothing when the button is already armed, so a repeated call neither extends the delay
    // nor triggers the action.
    if (_restart_btn && _restart_btn != _armed) {
        disarm_restart();
        if (sfx) sfx->play("tap");
        _restart_btn->set_text(_restart_btn->get_meta_text("warning"));
        _restart_btn->set_font_size(UI::T_SM);
        _armed = _restart_btn;
        _armed_life = _restart_btn->weak();
        _arm_left = RESTART_ARM_S;
    }
}

void Hud::disarm_restart() {
    // A destroyed button has no text to restore, but the three state fields are reset in either
    // case.
    if (_armed && _armed_life.get()) {
        _armed->set_text(_armed->get_meta_text("words"));
        _armed->set_font_size(UI::T_BODY);
    }
    _armed = nullptr;
    _armed_life = Weak<Node>();
    _arm_left = 0.0;
}

void Hud::_count_down_arm(double delta) {
    if (!_armed) return;
    // The button vanished while armed: its pointer is dropped without being followed.
    if (!_armed_life.get()) {
        _armed = nullptr;
        _arm_left = 0.0;
        return;
    }
    _arm_left -= delta;
    if (_arm_left <= 0) disarm_restart();
}

void Hud::_observe_press(const InputEvent& event) {
    if (!_armed || !event.is_press()) return;
    // A press on the armed button must leave it armed, or the second touch could count as a first
    // one again.
    if (_armed_life.get() && _armed->is_visible_in_tree() &&
        _armed->global_rect().has_point(event.position))
        return;
    disarm_restart();
}

void Hud::_offline_menu() {
    const std::array<BoxContainer*, 2> cols = Sheets::pause_columns(*sheet);
    BoxContainer* actions = cols[0];
    BoxContainer* settings = cols[1];

    auto resume = UI::button(T::t("Reprendre"), true);
    resume->set_name("Resume");
    resume->pressed.connect(this, [this] { sheet->close(); });
    actions->add(std::move(resume));

    _armed = nullptr;
    _arm_left = 0.0;
    _restart_btn = nullptr;
    if (game && game->can_forfeit()) {
        // When losing the level would end the run anyway, restarting the level is not offered,
        // only restarting the adventure.
        if (!restarts_adventure(Save::run())) {
            _restart_btn = actions->add(_two_touch(T::t("Recommencer le niveau"),
                                                   T::t("Sûr ? Une vie en moins"), "RestartLevel",
                                                   &Hud::restart_from_pause));
            auto cost =
                UI::label(T::t("coûte une vie"), UI::T_XS, UI::MUTED, "regular", HAlign::CENTER);
            cost->set_name("RestartCost");
            actions->add(std::move(cost));
        }
        Button* again = actions->add(
            _two_touch(T::t("Recommencer l'aventure"), T::t("Sûr ? L'aventure repart du début"),
                       "RestartAdventure", &Hud::restart_adventure_from_pause));
        // arm_restart needs one target: the level restart when it exists, otherwise the adventure
        // restart.
        if (!_restart_btn) _restart_btn = again;
        settings->add(_two_touch(T::t("Abandonner l'aventure"), T::t("Sûr ? L'aventure s'arrête"),
                                 "AbandonRun", &Hud::abandon_run_from_pause));
    }
    // A fresh match is offered only in a plain one, since runs and puzzles have their own way
    // forward.
    if (game && game->adventure_cfg.empty() && game->puzzle.empty()) {
        auto fresh = UI::button(T::t("Nouvelle partie"));
        fresh->set_name("NewGame");
        fresh->pressed.connect(this, [this] { _confirm_new(); });
        actions->add(std::move(fresh));
    }
    auto home = UI::link(T::t("Retour à l'accueil"));
    home->set_name("Home");
    home->pressed.connect(this, [this] { _go_home(); });
    actions->add(std::move(home));
    sheet->set_corner(Sheets::help_corner([this] { open_help(); }));

    // Puzzle and level numbers are stored from 0 and shown from 1: index 0 reads "Casse-tête 1".
    std::string title = T::t("Pause");
    if (game && !game->puzzle.empty())
        title = T::f("Casse-tête %d", Json::array({game->puzzle_index + 1}));
    else if (game && !game->adventure_cfg.empty())
        title = T::f("Aventure · niveau %d/%d",
                     Json::array({KvRun::level_of(Save::run()) + 1, KvRun::LEVELS}));
    sheet->open(title);
}

// Reads game without a test, so it must be called only when a game exists, as open_menu makes
// sure.
void Hud::_online_menu() {
    const bool blue = _player() == KvBoard::TEAM_BLUE;
    auto side = UI::label(blue ? T::t("Tu joues les opérateurs bleus, ils sortent par la droite.")
                               : T::t("Tu joues les opérateurs rouges, ils sortent par la gauche."),
                          UI::T_SM, UI::MUTED, "regular", HAlign::CENTER);
    side->set_name("PauseSide");
    sheet->body->add(std::move(side));
    const std::array<BoxContainer*, 2> cols = Sheets::pause_columns(*sheet);
    auto resume = UI::button(T::t("Reprendre"), true);
    resume->set_name("Resume");
    resume->pressed.connect(this, [this] { sheet->close(); });
    cols[0]->add(std::move(resume));
    auto help = UI::button(T::t("Comment jouer"));
    help->set_name("Help");
    help->pressed.connect(this, [this] { open_help(); });
    cols[0]->add(std::move(help));
    auto quit = UI::button(T::t("Abandonner la partie"));
    quit->set_name("Abandon");
    quit->pressed.connect(this, [this] { _confirm_abandon(); });
    cols[0]->add(std::move(quit));
    cols[1]->add(QuickChat::mute_row(sheet->body_width() / 2 - 8));
    sheet->open(T::f("Contre %s", Json::array({T::guest(game->opp_name)})));
}

void Hud::_confirm_abandon() {
    // The flag stops a second press from rebuilding the question; open_menu sets it back to false.
    // Refusing closes the sheet rather than returning to the menu.
    if (_confirm) return;
    _confirm = true;
    sheet->clear_body();
    sheet->body->add(UI::paragraph(T::t("Abandonner la partie ? Ton adversaire gagne."),
                                   sheet->body_width(), UI::T_SM, UI::MUTED));
    auto yes = UI::button(T::t("Oui, abandonner"), true);
    yes->set_name("ConfirmAbandon");
    yes->pressed.connect(this, [this] {
        // The end card uses this same sheet, so the sheet is closed before the match is given up.
        sheet->close_now();
        if (game) game->abandon();
        if (board && board->is_animating()) board->_finish_all();
    });
    sheet->body->add(std::move(yes));
    auto no = UI::button(T::t("Non, continuer"));
    no->set_name("ConfirmNo");
    no->pressed.connect(this, [this] { sheet->close(); });
    sheet->body->add(std::move(no));
    sheet->relayout();
}

void Hud::_confirm_new() {
    if (_confirm) return;
    _confirm = true;
    disarm_restart();
    sheet->clear_body();
    sheet->body->add(UI::paragraph(
        T::t("Abandonner la partie en cours et en commencer une autre au même niveau ?"),
        sheet->body_width(), UI::T_SM, UI::MUTED));
    auto yes = UI::button(T::t("Oui, nouvelle partie"), true);
    yes->set_name("ConfirmNew");
    yes->pressed.connect(this, [this] { _new_game(); });
    sheet->body->add(std::move(yes));
    auto no = UI::button(T::t("Non, continuer"));
    no->set_name("ConfirmNo");
    no->pressed.connect(this, [this] { sheet->close(); });
    sheet->body->add(std::move(no));
    sheet->relayout();
}

void Hud::open_help() {
    _clear_end_figures();
    sheet->card = false;
    sheet->clear_body();
    disarm_restart();
    Sheets::help_body(*sheet,
                      game && game->online ? Sheets::online_rules(_player()) : Sheets::rules());
    auto close = UI::button(T::t("Fermer"), true);
    close->set_name("HelpClose");
    close->pressed.connect(this, [this] { sheet->close(); });
    sheet->body->add(std::move(close));
    // Reached from the pause menu the sheet is already open, so only its title and layout are
    // refreshed; otherwise it is opened.
    if (sheet->is_open()) {
        sheet->title_label->set_text(T::t("Comment jouer"));
        sheet->relayout();
    } else {
        sheet->open(T::t("Comment jouer"));
    }
}

void Hud::restart_from_pause() {
    if (!game) return;
    // An empty result means no level was forfeited, and the menu stays open. Otherwise the phase
    // decides: "lost" starts a new run at once, without the end card, and anything else replays
    // the level.
    const Json run = game->forfeit_run_level();
    if (run.empty()) return;
    sheet->close_now();
    if (KvJson::get_text(run, "phase") == "lost")
        _new_run_after_end(true);
    else
        _retry_run_level();
}

void Hud::restart_adventure_from_pause() {
    if (!game) return;
    // On the last life or a hardcore line, forfeiting the level already ends the run, so that path
    // is used. Otherwise the run is abandoned and its line handed to the next one.
    if (restarts_adventure(Save::run())) return restart_from_pause();
    const std::string line = game->abandon_run();
    if (line.empty()) return;
    _new_run_after_end(true, line);
}

void Hud::abandon_run_from_pause() {
    if (!game) return;
    // An empty line means the run was not abandoned, so the player stays in the menu.
    if (game->abandon_run().empty()) return;
    sheet->close_now();
    _go_home();
}
