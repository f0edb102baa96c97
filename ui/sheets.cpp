/*
 * Fills a sheet's body with ready-made content: settings switches, the two pause columns, the
 * rules and the difficulty choice. The builders append to `sheet.body` and take widths from
 * `body_width`, so the caller empties the sheet and sets its mode flags first, and opens it
 * afterwards. Texts are kept in French and go through the T functions each time content is built,
 * so content already built keeps its wording. Switches write straight to Save, and the level lines
 * read their win and loss counts from it.
 */
#include "ui/sheets.h"

#include "core/ai.h"
#include "core/board.h"
#include "core/json.h"
#include "core/run.h"
#include "core/tr.h"
#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "services/save.h"
#include "services/t.h"
#include "ui/sheet.h"
#include "ui/ui.h"

namespace {

// `title` and `sub` hold untranslated text, looked up when a row is built. `flag` is the name
// under which Save keeps the switch, and `def` is passed along when it is read.
struct SettingRow {
    const char* title;
    const char* sub;
    const char* flag;
    bool def;
};

// Array order is display order, and the settings list and the pause columns both show every entry.
// Renaming a `flag` string would cut the switch off from the value already saved under the old
// name.
constexpr SettingRow SETTINGS[] = {
    {KV_TR("Son"), KV_TR("Les bruits du jeu et l'ambiance d'entrepôt"), "sound", true},
    {KV_TR("Vibrations"), KV_TR("Une vibration quand une colonne bouge ou un opérateur sort"),
     "haptics", true},
    {KV_TR("Animations rapides"), KV_TR("Les opérateurs courent deux fois plus vite"), "fast",
     false},
};

// Index 0 is the heading and index 1 the text, the order `help_body` reads them in. Translation
// happens here, so a stored pair does not follow a later language change.
RulePair pair(const char* title, const char* text) {
    return {T::t(title), T::t(text)};
}

RulePair goal() {
    return pair(KV_TR("Le but"),
                KV_TR("Faire sortir tes 6 opérateurs bleus par la droite du plateau avant que "
                      "l'ordinateur ne sorte ses 6 opérateurs rouges par la gauche."));
}

// Names neither side nor opponent, which is why `rules` and `online_rules` can share it.
RulePair turn() {
    return pair(KV_TR("Ton tour"),
                KV_TR("Attrape le manche sous une colonne où tu as au moins un opérateur et "
                      "tire-le vers le haut ou vers le bas. Toute la colonne se décale d'une "
                      "case, mur et opérateurs compris, et ce qui sort par un bord revient par "
                      "l'autre."));
}

// The counts of 6 and 8 are plain text, not taken from the game's constants, so a rule change has
// to be repeated here by hand.
RulePair the_end() {
    return pair(KV_TR("La fin"),
                KV_TR("Le premier qui sort ses 6 opérateurs gagne. S'il ne reste qu'un "
                      "opérateur chacun, il reste 8 coups chacun : l'opérateur le plus avancé "
                      "gagne, à égalité c'est un match nul."));
}

RulePair controls() {
    return pair(KV_TR("Les commandes"),
                KV_TR("Attrape le manche sous une colonne où tu as un opérateur et tire-le vers "
                      "le haut ou vers le bas. Lâche avant la moitié du chemin pour changer "
                      "d'avis. Les colonnes ne bougent que de haut en bas ; ce sont les "
                      "opérateurs qui marchent seuls vers la sortie."));
}

} // namespace

// The rows outlive this call, so each closure copies its flag name and shares ownership of the one
// callback. The flag is saved before `on_change` runs, so a callback that reads Save finds the new
// value. An empty `on_change` is allowed, and `compact` leaves out the explanatory line.
void Sheets::settings_rows_in(BoxContainer& body, float w, std::function<void()> on_change,
                              bool compact) {
    auto shared = std::make_shared<std::function<void()>>(std::move(on_change));
    for (const SettingRow& row : SETTINGS) {
        const std::string flag = row.flag;
        body.add(UI::switch_row(
            T::t(row.title), compact ? "" : T::t(row.sub), Save::flag(flag, row.def),
            [flag, shared](bool on) {
                Save::set_flag(flag, on);
                if (*shared) (*shared)();
            },
            w));
    }
}

void Sheets::settings_rows(Sheet& sheet, std::function<void()> on_change) {
    settings_rows_in(*sheet.body, sheet.body_width(), std::move(on_change));
}

// The icon is centred for a 44 px face, the size `Sheet::set_corner` gives: 9 + 26 + 9 = 44, and a
// radius of 22 makes that a circle. An empty `cb` leaves a button that does nothing when pressed.
std::unique_ptr<Button> Sheets::help_corner(std::function<void()> cb) {
    auto b = std::make_unique<Button>("", "HelpButton");
    b->set_focus_mode(Control::FocusMode::NONE);
    b->set_font_size(UI::T_BODY);
    b->set_custom_minimum_size(Vec2(UI::ICON_H, UI::ICON_H));
    b->set_tooltip_text(T::t("Comment jouer"));
    const UI::Pad none{0, 0, 0, 0};
    const StyleBox face = UI::box(UI::PANEL2, 22, UI::LINE, 1, none);
    for (Button::State s : {Button::NORMAL, Button::HOVER, Button::FOCUS, Button::DISABLED})
        b->set_style(s, face);
    b->set_style(Button::PRESSED, UI::box(UI::PANEL2.darkened(0.12f), 22, UI::LINE, 1, none));
    // Copies the pressed face, so it has to come after that one is set.
    b->set_style(Button::HOVER_PRESSED, b->style(Button::PRESSED));
    auto pic = UI::icon("aide", 26, "question");
    pic->set_position(Vec2(9, 9));
    pic->set_size(Vec2(26, 26));
    b->add_child(std::move(pic));
    UI::squish(*b);
    b->set_meta("corner", true);
    if (cb) b->pressed.connect(b.get(), std::move(cb));
    return b;
}

// Returns the actions column, left empty for the caller to fill, and the settings column, already
// filled. The body owns both, so the pointers must not be used after the sheet's next
// `clear_body`.
std::array<BoxContainer*, 2> Sheets::pause_columns(Sheet& sheet) {
    auto row = std::make_unique<BoxContainer>(false, "PauseColumns");
    row->set_separation(16);
    row->set_mouse_filter(Control::MouseFilter::IGNORE);
    std::array<BoxContainer*, 2> out{};
    const char* names[] = {"PauseActions", "PauseSettings"};
    for (int i = 0; i < 2; i++) {
        auto col = std::make_unique<BoxContainer>(true, names[i]);
        col->set_separation(8);
        col->set_mouse_filter(Control::MouseFilter::IGNORE);
        col->set_h_size_flags(Control::EXPAND_FILL);
        col->set_stretch_ratio(1);
        out[size_t(i)] = row->add(std::move(col));
    }
    // Half of what remains after the 16 gap: a body 528 wide gives (528 - 16) / 2 = 256 per
    // column. The rows are compact to fit that width, and the callback does nothing because the
    // switches save themselves.
    settings_rows_in(
        *out[1], (sheet.body_width() - 16) / 2, [] {}, true);
    sheet.body->add(std::move(row));
    return out;
}

std::vector<RulePair> Sheets::rules() {
    return {goal(),
            turn(),
            pair(KV_TR("Les opérateurs avancent seuls"),
                 KV_TR("D'abord tes opérateurs : ils tombent dès qu'il y a du vide et marchent "
                       "vers la droite. Ils dépassent les autres opérateurs, seul le mur les "
                       "arrête. Puis ceux de l'ordinateur font pareil vers la gauche. Un "
                       "opérateur qui dépasse le dernier bord est sorti.")),
            pair(KV_TR("Les colonnes bloquées"),
                 KV_TR("Tu ne peux pas bouger la colonne que l'ordinateur vient de bouger, ni une "
                       "colonne que tu as bougée six fois d'affilée : son manche prend la couleur "
                       "de l'ordinateur. Sauf si c'est ta seule colonne possible.")),
            the_end(),
            controls()};
}

// Any `team` other than TEAM_BLUE gets the red texts. Goal and walking direction must agree: blue
// leaves on the right and red on the left, so a change to one text needs its counterpart checked
// too.
std::vector<RulePair> Sheets::online_rules(int team) {
    const bool blue = team == KvBoard::TEAM_BLUE;
    return {
        blue ? pair(KV_TR("Le but"),
                    KV_TR("Faire sortir tes 6 opérateurs bleus par la droite du plateau avant "
                          "que ton adversaire ne sorte ses 6 opérateurs rouges par la gauche."))
             : pair(KV_TR("Le but"),
                    KV_TR("Faire sortir tes 6 opérateurs rouges par la gauche du plateau avant "
                          "que ton adversaire ne sorte ses 6 opérateurs bleus par la droite.")),
        turn(),
        blue ? pair(KV_TR("Les opérateurs avancent seuls"),
                    KV_TR("D'abord tes opérateurs : ils tombent dès qu'il y a du vide et "
                          "marchent vers la droite. Ils dépassent les autres opérateurs, seul le "
                          "mur les arrête. Puis ceux de ton adversaire font pareil vers la "
                          "gauche. Un opérateur qui dépasse le dernier bord est sorti."))
             : pair(KV_TR("Les opérateurs avancent seuls"),
                    KV_TR("D'abord tes opérateurs : ils tombent dès qu'il y a du vide et "
                          "marchent vers la gauche. Ils dépassent les autres opérateurs, seul le "
                          "mur les arrête. Puis ceux de ton adversaire font pareil vers la "
                          "droite. Un opérateur qui dépasse le dernier bord est sorti.")),
        pair(KV_TR("Les colonnes bloquées"),
             KV_TR("Tu ne peux pas bouger la colonne que ton adversaire vient de bouger, ni une "
                   "colonne que tu as bougée six fois d'affilée : son manche prend la couleur de "
                   "ton adversaire. Sauf si c'est ta seule colonne possible.")),
        the_end(),
        controls(),
        pair(KV_TR("En ligne"),
             KV_TR("Tu as 20 secondes pour jouer ; sinon un coup est joué pour toi, et trois "
                   "d'affilée font perdre. Si la connexion se perd, tu as une minute pour "
                   "revenir.")),
    };
}

// An empty list stands for the rules against the computer. The closing note is added whichever
// rules are shown.
void Sheets::help_body(Sheet& sheet, const std::vector<RulePair>& rules_) {
    const float w = sheet.body_width();
    // The conditional yields a temporary vector either way, copying `rules_` when it is not empty;
    // the range-for keeps it alive until the loop ends, so `p` stays valid.
    for (const RulePair& p : rules_.empty() ? rules() : rules_) {
        sheet.body->add(UI::label(p[0], UI::T_BODY, UI::INK, "bold"));
        sheet.body->add(UI::paragraph(p[1], w, UI::T_SM, UI::MUTED));
    }
    auto note = UI::paragraph(T::t("Les entreprises et les personnes de l'aventure sont des "
                                   "parodies, sans lien avec les vraies."),
                              w, UI::T_XS, UI::MUTED);
    note->set_name("ParodyCredit");
    sheet.body->add(std::move(note));
}

// The order here is the order of the buttons. Each id also selects the name, the search depth
// behind the line, the saved record and the value given to the callback, so it must match in all
// of them.
std::vector<LevelEntry> Sheets::levels() {
    std::vector<LevelEntry> out;
    for (const char* id : {"easy", "medium", "hard"})
        out.push_back(
            {id, UI::difficulty_name(id), T::pair(KvRun::depth_line(KvAi::depth_of(id)))});
    return out;
}

// Adds the saved record to the level's line: 3 wins, 1 loss and no draw append " · 3 victoires, 1
// défaite" in French. Without any game the line stays as it is. Counts are clamped before they are
// summed, because -3 wins and 2 losses would otherwise total -1 and hide the losses.
std::string Sheets::level_line(const LevelEntry& level) {
    const Json stats = Save::stats(level.id);
    // A damaged record counts as no game.
    const int64_t w = std::max<int64_t>(0, KvJson::get_int(stats, "w"));
    const int64_t l = std::max<int64_t>(0, KvJson::get_int(stats, "l"));
    const int64_t d = std::max<int64_t>(0, KvJson::get_int(stats, "d"));
    std::string line = level.line;
    if (w + l + d <= 0) return line;
    line += " · " + T::n(w, "%d victoire", "%d victoires") + ", " +
            T::n(l, "%d défaite", "%d défaites");
    if (d > 0) line += ", " + T::n(d, "%d nul", "%d nuls");
    return line;
}

// The list from `levels` is gone once the loop ends, so each button keeps its own copy of the id
// and a share of the callback. A press only calls `cb`; closing the sheet is left to it. Records
// are read while building, so the buttons must be rebuilt to show a newer result.
void Sheets::difficulty_buttons(Sheet& sheet, std::function<void(const std::string&)> cb) {
    auto shared = std::make_shared<std::function<void(const std::string&)>>(std::move(cb));
    for (const LevelEntry& level : levels()) {
        auto box = std::make_unique<BoxContainer>(true, "Level");
        box->set_separation(2);
        box->set_mouse_filter(Control::MouseFilter::IGNORE);
        auto b = UI::button(level.name, level.id == "easy");
        b->set_name("Level_" + level.id);
        const std::string id = level.id;
        b->pressed.connect(b.get(), [shared, id]() {
            if (*shared) (*shared)(id);
        });
        box->add(std::move(b));
        box->add(UI::label(level_line(level), UI::T_XS, UI::MUTED, "regular", HAlign::CENTER));
        sheet.body->add(std::move(box));
    }
}
