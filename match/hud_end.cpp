// Hud: the end of a match (its sound and card) and every way of leaving the play screen.
#include <string>
#include <utility>
#include <vector>

#include "core/adventure.h"
#include "core/json.h"
#include "core/puzzle.h"
#include "core/run.h"
#include "match/board_view.h"
#include "match/game.h"
#include "match/hud.h"
#include "match/play.h"
#include "match/run_pause.h"
#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/gui/texture_rect.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/scene_tree_timer.h"
#include "rendering/assets.h"
#include "rendering/cosmetics_view.h"
#include "rendering/ghost_pieces.h"
#include "services/save.h"
#include "services/screens.h"
#include "services/session.h"
#include "services/sfx.h"
#include "services/store_build.h"
#include "services/t.h"
#include "ui/ads.h"
#include "ui/handle_row.h"
#include "ui/mascot_view.h"
#include "ui/sheet.h"

namespace {

// Ends a match in two steps: the game-over handler plays a sound and starts a timer, then the
// timer shows a card on the shared sheet. The card is first filled in as an EndCard (texts, poses
// and pointers to Hud methods) according to the mode, then turned into widgets, with the mascots
// hung above the sheet's handle. Its buttons call the leaving methods, which put what they need
// into Save and Session before they change the screen. Throughout, winner is a player index, 2 for
// a draw or -1 for a match without a result.
const std::vector<std::string> WON_POSES{"cheer", "dance"};
const std::vector<std::string> LOST_POSES{"cry", "sad"};
const std::vector<std::string> DRAW_POSES{"shrug", "stand"};
const std::vector<std::string> BEATEN_POSES{"sad"};

// The line of a match decided by the rules: the equal advance, the countdown, else the score.
std::string rules_line(const KvGame& st, int me, int winner) {
    // A draw has its own sentence because neither side was further ahead, so it is settled before
    // the countdown and the score are looked at.
    if (winner == 2)
        return T::t("Les deux derniers opérateurs étaient aussi avancés l'un que l'autre");
    // With no moves left the match was settled by how far the last piece had advanced, so the
    // score would not explain the result.
    if (st.moves_left == 0)
        return winner == me ? T::t("Ton dernier opérateur était plus avancé que le sien")
                            : T::t("Ton dernier opérateur était moins avancé que le sien");
    // The player's own count comes first: me = 0 reads indexes 0 and 1, me = 1 reads 1 and 0. The
    // mask keeps both indexes within the two entries.
    return T::f("%d opérateurs sortis contre %d",
                Json::array({st.escaped[size_t(me & 1)], st.escaped[size_t((1 - me) & 1)]}));
}

} // namespace

// Inside a run the phase outranks the winner: a defeat that ends the run gives "aventure_perdue",
// one that leaves it in "play" gives "vie". The other cases, such as "bonus" or "recruit", fall
// through to the last line, where a draw sounds like a defeat because won is false.
std::string Hud::end_sound(bool in_run, const std::string& phase, bool draw, bool won) {
    if (in_run && phase == "won") return "aventure_gagnee";
    if (in_run && phase == "lost") return "aventure_perdue";
    if (in_run && phase == "play" && !draw && !won) return "vie";
    return won ? "win" : "lose";
}

std::unique_ptr<Button> Hud::ad_button(const std::string& text, const std::string& node_name) {
    auto b = UI::button(text);
    b->set_name(node_name);
    // Both side anchors sit on the button's right edge, so offsets -64 and -10 give a tag 54 wide
    // that stops 10 short of that edge at any button width. It ignores the mouse so that a touch
    // on it still reaches the button.
    auto tag = UI::label("pub", UI::T_XS, UI::MUTED, "bold", HAlign::RIGHT);
    tag->set_name("AdTag");
    tag->set_mouse_filter(MouseFilter::IGNORE);
    tag->set_anchor(SIDE_LEFT, 1.0f);
    tag->set_anchor(SIDE_RIGHT, 1.0f);
    tag->set_offset(SIDE_LEFT, -64);
    tag->set_offset(SIDE_RIGHT, -10);
    tag->set_offset(SIDE_TOP, 2);
    tag->set_offset(SIDE_BOTTOM, 18);
    b->add(std::move(tag));
    return b;
}

void Hud::_on_game_over(int winner) {
    // The flag makes a repeated game-over signal harmless: without it the sound would play twice
    // and two timers would each open a card.
    if (!is_inside_tree() || _end_scheduled) return;
    _end_scheduled = true;
    const int me = _player();
    const bool won = winner == me;
    const bool in_run = game && !game->adventure_cfg.empty() && !game->online;
    // The phase comes from the saved run, so the run has to have taken in this result before the
    // handler is called. Outside a run it stays empty and the sound depends on won alone.
    const std::string phase = in_run ? KvJson::get_text(Save::run(), "phase") : std::string();
    const std::string name = end_sound(in_run, phase, winner == 2, won);
    if (sfx) {
        // A win that completes the run is already named "aventure_gagnee" and so does not take
        // this variant.
        if (name == "win" && game && KvJson::get_text(game->adventure_cfg, "boss") == "final")
            sfx->play_variant(name, 1);
        else
            sfx->play(name);
        sfx->haptic("heavy");
    }
    // The card's delay follows the board's speed: at speed 2 it is halved. The floor of 0.01
    // prevents a division by zero.
    const double speed = board ? std::max(board->speed(), 0.01) : 1.0;
    // The player can leave during the delay, so the tree is checked again when the timer fires.
    get_tree()->create_timer(END_CARD_S / speed)->timeout.connect(this, [this, winner] {
        if (is_inside_tree()) show_end_card(winner);
    });
}

// The modes are tried in the order online, adventure, puzzle, plain match, and the first that fits
// fills the card. Apart from the optional extra button, no widget is built until _show_end_card.
void Hud::show_end_card(int winner) {
    if (!game || !game->state || !is_inside_tree()) return;
    const KvGame& st = *game->state;
    const int me = _player();
    const bool won = winner == me;
    const bool draw = winner == 2;
    const std::vector<std::string>& result_poses = draw ? DRAW_POSES : won ? WON_POSES : LOST_POSES;
    EndCard c;
    // Default for the link home; finished runs and puzzles replace it below.
    c.home_step = &Hud::_go_home;
    if (game->online) {
        // The named reasons cover matches that stopped away from the board. Any other value means
        // the rules decided, so the sentence comes from rules_line.
        const std::string& reason = game->over_reason;
        if (reason == "abandon")
            c.line = won ? T::t("Ton adversaire a abandonné") : T::t("Tu as abandonné");
        else if (reason == "timeout")
            c.line = won ? T::t("Ton adversaire n'a pas joué trois fois de suite")
                         : T::t("Tu n'as pas joué trois fois de suite");
        else if (reason == "gone")
            c.line = won ? T::t("Ton adversaire n'est pas revenu à temps")
                         : T::t("Tu n'es pas revenu à temps");
        else if (reason == "lost")
            c.line = T::t("La connexion avec le serveur est perdue, la partie aussi");
        else if (reason == "update")
            c.line = StoreBuild::store()
                         ? T::t("Une nouvelle version est nécessaire : mets le jeu à jour "
                                "depuis le store.")
                         : T::f("Une nouvelle version est nécessaire : %s",
                                Json::array({game->update_url}));
        else
            c.line = rules_line(st, me, winner);
        // Without this case, -1 would reach the last one and be announced as a win for the
        // opponent.
        if (winner == -1) {
            c.title = T::t("Partie interrompue");
            c.poses = DRAW_POSES;
        } else if (draw) {
            c.title = T::t("Match nul");
            c.poses = DRAW_POSES;
        } else {
            c.title = won ? T::t("Tu gagnes !") : T::t("Ton adversaire gagne");
            c.poses = won ? WON_POSES : LOST_POSES;
        }
        c.primary = T::t("Rejouer en ligne");
        c.primary_name = "AgainOnline";
        c.primary_step = &Hud::_again_online;
    } else if (!game->adventure_cfg.empty()) {
        const Json run = Save::run();
        const std::string phase = run.is_object() ? KvJson::get_text(run, "phase") : "";
        // The fallback is a temporary, so the conditional yields a value and the reference keeps
        // it alive until the end of the block.
        const Json& log = run.is_object() ? KvJson::get(run, "log") : Json();
        // An empty object stands in for a missing log, so the lookups of "result" and "adv" below
        // need no test of their own.
        const Json last = log.is_array() && !log.empty() ? log.back() : Json::object();
        const std::string score =
            T::f("%d opérateurs sortis contre %d",
                 Json::array({st.escaped[size_t(me & 1)], st.escaped[size_t((1 - me) & 1)]}));
        // Replaying the level is the default action. A draw, a lost life and an unlisted phase
        // keep it; the other phases replace it.
        c.poses = result_poses;
        c.primary = T::t("Rejouer le niveau");
        c.primary_name = "RunRetry";
        c.primary_step = &Hud::_retry_run_level;
        // Shared by the two ways a run can end. When there is a chest, it adds a sentence to the
        // line and fills the card's single extra slot; otherwise it changes nothing.
        auto chest_extra = [&](std::string& line) {
            const std::string chest = Game::run_chest(run);
            if (chest.empty()) return;
            line += " " + UI::chest_won(chest);
            auto b = UI::button(T::t("Ouvrir le coffre"));
            b->set_name("RunChest");
            b->pressed.connect(this, [this] { _open_won_chest(); });
            c.extra = std::move(b);
        };
        // The level is won but the run waits for a choice, so the button opens the run pause over
        // this screen instead of starting a match.
        if (phase == "bonus" || phase == "recruit") {
            c.title = T::t("Niveau réussi");
            c.line = score;
            c.poses = WON_POSES;
            c.primary = T::t("Continuer");
            c.primary_name = "RunContinue";
            c.primary_step = &Hud::_open_run_pause;
        } else if (phase == "play" && KvJson::get_text(last, "result") == "draw") {
            // The phase is "play" after a draw as well as after a lost life, so only the last log
            // entry tells them apart.
            c.title = T::t("Match nul");
            c.line = T::t("Rejoue le niveau, sans perdre de vie.");
            c.poses = DRAW_POSES;
        } else if (phase == "play") {
            c.title = T::t("Niveau perdu");
            c.line = T::n(KvRun::lives_of(run), "Il te reste %d vie. Un nouveau plateau t'attend.",
                          "Il te reste %d vies. Un nouveau plateau t'attend.");
            c.poses = LOST_POSES;
        } else if (phase == "won") {
            c.title = T::t("Aventure réussie !");
            const Adversary& adv = KvAdventure::adversary(KvJson::get_text(last, "adv"));
            c.line = T::f("%s est battu.", Json::array({T::t(std::string(adv.name))}));
            chest_extra(c.line);
            c.poses = WON_POSES;
            c.primary = T::t("Nouvelle aventure");
            c.primary_name = "RunNew";
            c.primary_step = &Hud::_new_run_after_end_fresh;
            // The run is over, so going home must also delete it; the default _go_home would leave
            // it in the save.
            c.home_step = &Hud::_leave_ended_run;
        } else if (phase == "lost") {
            c.title = T::t("Aventure perdue");
            const int n = KvRun::levels_won(run);
            c.line = n > 0 ? T::n(n, "Tu as gagné %d niveau.", "Tu as gagné %d niveaux.")
                           : T::t("Tu n'as gagné aucun niveau cette fois. Retente ta chance !");
            chest_extra(c.line);
            // The button appears only when an ad can be shown at this moment. The press merely
            // starts the ad; the run is revived from the callback handed to Ads::show.
            if (Ads::enabled() && Ads::available("vie", Json{{"run", run}}, this)) {
                auto revive = ad_button(T::t("Continuer avec une vie"), "RunRevive");
                revive->pressed.connect(
                    this, [this] { Ads::show(*this, "vie", [this] { _revive_run(); }); });
                // There is one extra slot and the chest button may already hold it. In that case
                // both buttons move into a row, each set to expand, and the row takes the slot.
                if (c.extra) {
                    auto row = std::make_unique<BoxContainer>(false, "EndExtras");
                    row->set_separation(8);
                    revive->set_h_size_flags(EXPAND_FILL);
                    c.extra->set_h_size_flags(EXPAND_FILL);
                    row->add(std::move(revive));
                    row->add_child(std::move(c.extra));
                    c.extra = std::move(row);
                } else {
                    c.extra = std::move(revive);
                }
            }
            c.poses = LOST_POSES;
            c.primary = T::t("Réessayer");
            c.primary_name = "RunAgain";
            c.primary_step = &Hud::_new_run_after_end_quick;
            c.home_step = &Hud::_leave_ended_run;
        } else {
            // An unlisted phase, or no saved run at all, is titled from the winner alone. The line
            // stays unset.
            c.title = draw  ? T::t("Match nul")
                      : won ? T::t("Tu gagnes !")
                            : T::t("L'ordinateur gagne");
        }
        // The opponent's mood mirrors the player's: it is sad and says "line_lose" when the player
        // wins, celebrates with "line_win" when the player loses. A draw gives it no words.
        if (draw) {
            c.adv_poses = DRAW_POSES;
        } else if (won) {
            c.adv_poses = BEATEN_POSES;
            c.words = KvJson::get_text(game->adventure_cfg, "line_lose");
        } else {
            c.adv_poses = WON_POSES;
            c.words = KvJson::get_text(game->adventure_cfg, "line_win");
        }
    } else if (!game->puzzle.empty()) {
        // This branch never looks at the winner: reaching the end of a puzzle counts as solving
        // it. Zero coins means it had been solved before.
        c.line = game->puzzle_coins > 0 ? T::n(game->puzzle_coins, "+%d pièce", "+%d pièces")
                                        : T::t("Déjà réussi : pas de pièces cette fois");
        c.title = T::t("Bravo !");
        c.poses = WON_POSES;
        c.primary = T::t("Suivant");
        c.primary_name = "PuzzleNext";
        // Indexes start at 0: in a series of 10, index 9 gives next = 10, which is not below 10,
        // so the button leads back to the puzzle list.
        const int next = game->puzzle_index + 1;
        const bool more = next < static_cast<int>(KvPuzzle::load_series().size());
        c.primary_step = more ? &Hud::_next_puzzle : &Hud::_go_puzzles;
        c.home_step = &Hud::_go_puzzles;
    } else {
        c.line = rules_line(st, me, winner);
        c.title = draw ? T::t("Match nul") : won ? T::t("Tu gagnes !") : T::t("L'ordinateur gagne");
        c.poses = result_poses;
        c.primary = T::t("Rejouer");
        c.primary_name = "Again";
        c.primary_step = &Hud::_new_game;
    }
    _show_end_card(std::move(c));
}

// Marking the sheet as a card is what makes go_back leave it open. The sheet's body owns the
// widgets, while blocks keeps plain pointers to them for the entrance animation at the end.
void Hud::_show_end_card(EndCard card) {
    sheet->card = true;
    sheet->clear_body();
    std::vector<Control*> blocks;
    if (!card.line.empty()) {
        auto line = UI::paragraph(card.line, sheet->body_width() - 8, UI::T_SM, UI::MUTED);
        line->set_name("EndLine");
        line->set_h_align(HAlign::CENTER);
        blocks.push_back(sheet->body->add(std::move(line)));
    }
    if (card.extra)
        blocks.push_back(static_cast<Control*>(sheet->body->add_child(std::move(card.extra))));
    auto row = std::make_unique<BoxContainer>(false, "EndButtons");
    row->set_separation(8);
    auto primary = UI::button(card.primary, true);
    primary->set_name(card.primary_name);
    primary->set_h_size_flags(EXPAND_FILL);
    // The card dies with this call, long before a button is pressed, so the method pointer is
    // copied and captured by value. A null step makes the button do nothing.
    void (Hud::*step)() = card.primary_step;
    primary->pressed.connect(this, [this, step] {
        if (step) (this->*step)();
    });
    row->add(std::move(primary));
    auto home = UI::link(T::t("Accueil"));
    home->set_name("HomeEnd");
    void (Hud::*home_step)() = card.home_step;
    home->pressed.connect(this, [this, home_step] {
        if (home_step) (this->*home_step)();
    });
    row->add(std::move(home));
    blocks.push_back(sheet->body->add(std::move(row)));
    _end_figures(card);
    sheet->open(card.title);
    UI::pop_in_blocks(blocks, 0.06);
}

// Old figures are removed first, so calling this again replaces the row instead of stacking a
// second one. A card without poses ends up with no figures.
void Hud::_end_figures(const EndCard& card) {
    _clear_end_figures();
    if (card.poses.empty() || !sheet->handle) return;
    // The row's name is the key _clear_end_figures searches for, so the two must stay in step.
    // From -80 to -4 is 76 tall, the minimum height given to both mascots.
    auto top = std::make_unique<BoxContainer>(false, "EndTop");
    top->set_separation(4);
    top->set_mouse_filter(MouseFilter::IGNORE);
    top->set_anchor(SIDE_LEFT, 0);
    top->set_anchor(SIDE_RIGHT, 1);
    top->set_offset(SIDE_LEFT, 12);
    top->set_offset(SIDE_RIGHT, -12);
    top->set_offset(SIDE_TOP, -80);
    top->set_offset(SIDE_BOTTOM, -4);
    // The player is drawn in blue with the blue costume here, even after an online match played as
    // red.
    auto me =
        UI::mascot(card.poses, 72, KvBoard::TEAM_BLUE, CosmeticsView::equipped(KvBoard::TEAM_BLUE));
    me->set_name("EndMascot");
    me->set_custom_minimum_size(Vec2(88, 76));
    // Also guards the use of game further down: past the early return it is known to be non-null.
    const bool with_adv = !card.adv_poses.empty() && game && !game->adventure_cfg.empty();
    if (!with_adv) {
        top->set_alignment(BoxContainer::Alignment::CENTER);
        top->add(std::move(me));
        sheet->handle->add(std::move(top));
        return;
    }
    top->add(std::move(me));
    // Bubble and gap both expand, so with or without words the opponent is pushed to the far end
    // of the row.
    if (!card.words.empty()) {
        auto bubble = std::make_unique<EndBubble>(T::t(card.words));
        bubble->set_h_size_flags(EXPAND_FILL);
        bubble->set_v_size_flags(SHRINK_CENTER);
        UI::pop_in(*bubble, SAID_DELAY_S);
        top->add(std::move(bubble));
    } else {
        auto gap = std::make_unique<Control>("EndGap");
        gap->set_h_size_flags(EXPAND_FILL);
        gap->set_mouse_filter(MouseFilter::IGNORE);
        top->add(std::move(gap));
    }
    const AdventureConfig& cfg = game->adventure_cfg;
    auto adv = std::make_unique<BoxContainer>(false, "EndAdversary");
    adv->set_separation(0);
    adv->set_mouse_filter(MouseFilter::IGNORE);
    auto am = UI::mascot(card.adv_poses, 72, KvBoard::TEAM_RED, costume_of(cfg));
    am->set_name("AdvMascot");
    am->set_custom_minimum_size(Vec2(80, 76));
    adv->add(std::move(am));
    // The drawn head is preferred and the portrait named in the config is the fallback. If neither
    // yields a texture, the mascot stands alone.
    std::shared_ptr<Texture> tex = GhostPieces::adv_head(KvJson::get_text(cfg, "adv"));
    const std::string portrait = KvJson::get_text(cfg, "portrait");
    if (!tex && !portrait.empty()) tex = Assets::tex(portrait);
    if (tex) {
        auto pic = std::make_unique<TextureRect>(tex, "AdvPortrait");
        pic->set_expand_mode(TextureRect::Expand::IGNORE_SIZE);
        pic->set_stretch_mode(TextureRect::Stretch::KEEP_ASPECT_CENTERED);
        pic->set_custom_minimum_size(Vec2(44, 44));
        pic->set_v_size_flags(SHRINK_END);
        pic->set_mouse_filter(MouseFilter::IGNORE);
        adv->add(std::move(pic));
    }
    top->add(std::move(adv));
    sheet->handle->add(std::move(top));
}

// Leaving ---------------------------------------------------------------------------------

void Hud::_go(int screen) {
    // Outside the tree there is nothing to switch, so the request is dropped.
    if (SceneTree* tree = get_tree()) Screens::go(tree, static_cast<Screens::Screen>(screen));
}

// Starts over at the same difficulty: the saved match is deleted and resume switched off. Without
// a game the session's difficulty stays as it was.
void Hud::_new_game() {
    sheet->close_now();
    Save::clear_current();
    Session::difficulty = game ? game->difficulty() : Session::difficulty;
    Session::resume = false;
    _go(Screens::PLAY);
}

// Changes the screen and nothing else, so a run in progress stays in the save.
void Hud::_go_home() {
    _go(Screens::HOME);
}

void Hud::_next_puzzle() {
    // Without a game, -1 + 1 gives 0, the first puzzle; from index 4 it gives 5.
    Session::puzzle = (game ? game->puzzle_index : -1) + 1;
    Session::quick = true;
    _go(Screens::PLAY);
}

void Hud::_go_puzzles() {
    Session::open_puzzles = true;
    _go(Screens::HOME);
}

// No search starts here: the flag records the wish and the home screen is opened.
void Hud::_again_online() {
    sheet->close_now();
    Session::online_requeue = true;
    _go(Screens::HOME);
}

// Leaves the saved run untouched, so any life lost or regained must be recorded before this call.
void Hud::_retry_run_level() {
    sheet->close_now();
    Session::quick = true;
    Session::run_play = true;
    Session::resume = false;
    _go(Screens::PLAY);
}

// The line for the new run is taken from the argument, else from the saved run, else from
// Save::run_line(). It has to be settled before clear_run, which deletes the second source.
void Hud::_new_run_after_end(bool quick, const std::string& line) {
    sheet->close_now();
    std::string l = line;
    if (l.empty()) {
        const Json run = Save::run();
        if (run.is_object() && run.contains("line")) l = KvRun::line_of(run);
    }
    if (l.empty()) l = Save::run_line();
    Save::clear_run();
    // A positive override replaces the random seed for one run only; it is reset to 0 right after
    // use.
    const int64_t seed =
        Session::seed_override > 0 ? Session::seed_override : Play::_random_seed(get_tree());
    Session::seed_override = 0;
    Save::set_run(KvRun::new_run(seed, 0, l));
    Session::quick = quick;
    Session::run_play = true;
    Session::resume = false;
    _go(Screens::PLAY);
}

// The name lookup keeps a second press from adding a second pause. Hud takes ownership of the
// node, and raw is used only to connect its two signals: done goes on to a match, leave goes home.
void Hud::_open_run_pause() {
    sheet->close_now();
    _clear_end_figures();
    if (get_node("RunPause")) return;
    auto rp = std::make_unique<RunPause>();
    rp->set_name("RunPause");
    rp->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    RunPause* raw = add(std::move(rp));
    raw->done.connect(this, [this] {
        Session::run_play = true;
        Session::resume = false;
        _go(Screens::PLAY);
    });
    raw->leave.connect(this, [this] { _go_home(); });
}

// Offered only on the cards of won and lost runs, so the run deleted here has already ended.
void Hud::_open_won_chest() {
    sheet->close_now();
    Save::clear_run();
    Session::open_chest = true;
    _go(Screens::HOME);
}

void Hud::_leave_ended_run() {
    Save::clear_run();
    _go(Screens::HOME);
}

void Hud::_revive_run() {
    // If the run cannot be revived, nothing changes and the card stays as it is.
    if (Game::revive_run()) _retry_run_level();
}

// EndBubble ----------------------------------------------------------------------------------

Hud::EndBubble::EndBubble(const std::string& text) : PanelContainer("EndBubble") {
    set_style(UI::box(Color::white(), 14, UI::LINE, 2, UI::Pad{10, 6, 10, 6}, 4));
    auto said = UI::label(text, UI::T_SM, UI::INK, "semibold", HAlign::CENTER);
    said->set_name("EndSaid");
    said->set_wrap(Label::Wrap::SMART);
    add(std::move(said));
}

void Hud::EndBubble::draw(Canvas& canvas) {
    PanelContainer::draw(canvas);
    const Vec2 s = size();
    // The tail leaves the right side at 62% of the height, towards the opponent. For a bubble 50
    // tall, y is 31: the base runs from 24 to 37 and the tip lies at 34, 10 beyond the edge. The
    // base starts 2 inside so that the white fill covers the border drawn just before.
    const float y = 0.62f * s.y;
    const std::vector<Vec2> tail{{s.x - 2, y - 7}, {s.x + 10, y + 3}, {s.x - 2, y + 6}};
    canvas.polygon(tail, Color::white());
    canvas.polyline(tail, UI::LINE, 2.0f, true);
}
