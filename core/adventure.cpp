/*
 * Holds the adventure's fixed tables (adversaries, their lines, the marks they leave, the places)
 * and turns a JSON level reference into a full configuration, then into settings on a game.
 * Control goes from config_ref to run_config, whose result apply_to_game reads back. The small
 * typed readers at the end serve both forms, because the configuration repeats the reference's key
 * names. During play, bark picks an adversary's line after a move; its memory lives in the
 * caller's BarkMemo, and the tables themselves are constant.
 */
#include "core/adventure.h"

#include <algorithm>
#include <climits>

#include "core/ai.h"
#include "core/board.h"
#include "core/game.h"
#include "core/gen.h"
#include "core/skins.h"

// id, skin, name, pronoun, color, taunt, line_lose, line_win, crew, hallucinates
const std::array<Adversary, 16> KvAdventure::ADVERSARIES{{
    {"autopilote",
     "circuits",
     KV_TR("L’Autopilote"),
     "il",
     {0.86, 0.3, 0.28},
     KV_TR("Les mains sur le volant ? Jamais. Je pousse les colonnes tout seul."),
     KV_TR("Mise à jour requise… Je reviens dans la prochaine version."),
     KV_TR("Conduite entièrement autonome : validée."),
     "",
     false},
    {"cybertruc",
     "ouvrier-carreaux",
     KV_TR("Le Cybertruc"),
     "il",
     {0.7, 0.72, 0.76},
     KV_TR("Blindé, anguleux, incassable. Enfin presque : ne lance rien sur mes vitres."),
     KV_TR("Ma carrosserie est intacte. C’est mon ego qui a pris un coup."),
     KV_TR("Carré, solide, imbattable. Comme prévu."),
     "casque-cybertruc",
     false},
    {"oiseau",
     "fleurs",
     KV_TR("L’Oiseau bleu"),
     "il",
     {0.35, 0.65, 0.95},
     KV_TR("Cui-cui ! Je gazouille et tu perds : c’est la tendance du jour."),
     KV_TR("Gazouillis supprimé. On n’en parlera plus."),
     KV_TR("Cui-cui ! Je le poste tout de suite."),
     "",
     false},
    {"grogue",
     "toile",
     KV_TR("Le Grogue"),
     "il",
     {0.58, 0.5, 0.9},
     KV_TR("Je suis l’IA la plus drôle de l’univers. Ta défaite va me faire rire."),
     KV_TR("Bon, celle-là, je ne la trouve pas drôle."),
     KV_TR("Ha ! Ça, c’était de l’humour de haut niveau."),
     "visiere-grogue",
     false},
    {"starmane",
     "etoile",
     KV_TR("Le Starmane"),
     "il",
     {0.9, 0.9, 0.95},
     KV_TR("Je fais le tour du Soleil en cabriolet. Ton quai, je le plie en trois coups."),
     KV_TR("Houston, j’ai un problème de cartons."),
     KV_TR("Toit ouvert, musique à fond : victoire en orbite."),
     "",
     false},
    {"roadstair",
     "ouvriere-raye",
     KV_TR("La Roadstair"),
     "elle",
     {0.88, 0.22, 0.3},
     KV_TR("De zéro à cent en deux secondes. Toi, il te faut combien pour sortir un opérateur ?"),
     KV_TR("Panne de batterie. Ce n’est pas juste."),
     KV_TR("Trop rapide pour toi, je te l’avais dit."),
     "reacteurs-roadstair",
     false},
    {"dogecoine",
     "dore",
     KV_TR("Le Dogecoine"),
     "il",
     {0.88, 0.7, 0.28},
     KV_TR("Much palette. Very carton. Wow."),
     KV_TR("Mon cours s’effondre… Wow."),
     KV_TR("Direction la Lune ! Wow."),
     "",
     false},
    {"dal_brasko",
     "ouvrier-dore",
     KV_TR("Dal Brasko"),
     "il",
     {0.55, 0.6, 0.72},
     KV_TR("Cet entrepôt m’appartient, et la planète d’à côté aussi. Tu es viré… dès que j’ai "
           "gagné."),
     KV_TR("Bon. Je rachète le jeu et je change les règles."),
     KV_TR("Tu es licencié. Emporte tes cartons en sortant."),
     "casque-orbite",
     false},
    {"scalpeur",
     "ouvrier-rapiece",
     KV_TR("Le Scalpeur"),
     "il",
     {0.8, 0.42, 0.3},
     KV_TR("J’ai tout acheté avant toi. Les rayons sont vides, et tes chances aussi."),
     KV_TR("Allez, je te fais un prix. Dix fois le prix."),
     KV_TR("Rupture de stock de victoires. Pour toi."),
     "",
     false},
    {"orbe",
     "ouvriere-pois",
     KV_TR("L’Orbe"),
     "elle",
     {0.62, 0.66, 0.72},
     KV_TR("Regarde-moi dans l’œil. Je scanne ton iris et tes intentions."),
     KV_TR("Identité non vérifiée. Recommence le scan."),
     KV_TR("Iris scanné, partie gagnée. Merci de ta participation."),
     "oeil-orbe",
     false},
    {"tchatjpt",
     "circuits",
     KV_TR("TchatJPT"),
     "il",
     {0.3, 0.66, 0.56},
     KV_TR(
         "En tant que modèle de langage, je suis certain de gagner. À quatre-vingt-dix pour cent."),
     KV_TR("Tu as raison, je me suis trompé. Je reformule ma défaite."),
     KV_TR("Voici un résumé de la partie : j’ai gagné."),
     "",
     true},
    {"trombi",
     "raye",
     KV_TR("Trombi le trombone"),
     "il",
     {0.72, 0.76, 0.82},
     KV_TR("On dirait que tu essaies de gagner. Veux-tu de l’aide pour perdre ?"),
     KV_TR("On dirait que tu as gagné. Veux-tu que je disparaisse ?"),
     KV_TR("On dirait que tu as perdu. Je t’aide à recommencer ?"),
     "yeux-trombi",
     false},
    {"ouafeur",
     "carreaux",
     KV_TR("Le Ouafeur"),
     "il",
     {0.58, 0.62, 0.86},
     KV_TR("Fin comme une galette de silicium, dur comme un processeur."),
     KV_TR("Je suis rayé. Direction le recyclage."),
     KV_TR("Gravé en cinq nanomètres : c’est moi le meilleur."),
     "",
     false},
    {"carte_graphique",
     "ouvriere-carreaux",
     KV_TR("La Carte Graphique"),
     "elle",
     {0.46, 0.72, 0.2},
     KV_TR("Mille milliards de calculs par seconde. Toi, tu comptes encore sur tes doigts."),
     KV_TR("Surchauffe ! Mes ventilateurs ne suivent plus."),
     KV_TR("Rendu terminé en haute définition. Ta défaite est magnifique."),
     "veste-cuir",
     false},
    {"agent",
     "toile",
     KV_TR("L’Agent"),
     "il",
     {0.5, 0.46, 0.8},
     KV_TR("Je suis autonome. J’ai planifié ta défaite en quarante-deux étapes."),
     KV_TR("Étape quarante-trois : imprévu. Tâche abandonnée."),
     KV_TR("Tâche accomplie. Je m’accorde une prime."),
     "",
     true},
    {"tovi_quarn",
     "dore",
     KV_TR("Tovi Quarn"),
     "il",
     {0.62, 0.62, 0.64},
     KV_TR("Je ne veux que le bien de l’humanité. Et ton entrepôt. Surtout ton entrepôt."),
     KV_TR("C’était une version de test. La vraie sort la semaine prochaine."),
     KV_TR("L’avenir appartient aux machines. Et aux gens en pull gris."),
     "pull-gris",
     false},
}};

// Each id here must equal the crew field of the adversary named beside it, or mark_won finds no
// mark to give. The order carries meaning too: worn_mark prefers the later entries, so moving a
// row changes what a player with several marks wears.
const std::array<BossMark, 8> KvAdventure::MARKS{{
    {"casque-cybertruc", "cybertruc", KV_TR("Le casque du Cybertruc"), "head_top", true},
    {"visiere-grogue", "grogue", KV_TR("La visière du Grogue"), "head_top", false},
    {"reacteurs-roadstair", "roadstair", KV_TR("Les réacteurs de la Roadstair"), "back", false},
    {"casque-orbite", "dal_brasko", KV_TR("Le casque orbital de Dal Brasko"), "head_top", true},
    {"oeil-orbe", "orbe", KV_TR("L’œil de l’Orbe"), "head_top", false},
    {"yeux-trombi", "trombi", KV_TR("Les yeux de Trombi"), "head_top", false},
    {"veste-cuir", "carte_graphique", KV_TR("La veste en cuir de la Carte Graphique"), "torso",
     false},
    {"pull-gris", "tovi_quarn", KV_TR("Le pull gris de Tovi Quarn"), "torso", false},
}};

// adv, out_him, out_you, lock, last_one, hallucinate
const std::array<AdversaryBarks, 16> KvAdventure::BARKS{{
    {"autopilote",
     {KV_TR("Trajectoire optimale, aucun conducteur requis."),
      KV_TR("Et un de plus, en pilote automatique.")},
     {KV_TR("Obstacle non détecté… Recalcul en cours."),
      KV_TR("Je n’avais pas vu ce carton venir.")},
     {},
     {},
     {}},
    {"cybertruc",
     {KV_TR("Carré et efficace."), KV_TR("Rien ne résiste à mon blindage.")},
     {KV_TR("Une rayure sur ma carrosserie !"), KV_TR("Ça ne compte pas, j’étais en mode démo.")},
     {KV_TR("Colonne blindée. Passe ton chemin."), ""},
     {KV_TR("Plus qu’un ? Cette fois, ma vitre va tenir."), ""},
     {}},
    {"oiseau",
     {KV_TR("Cui-cui, et un de plus !"), KV_TR("Je le gazouille à tout le monde.")},
     {KV_TR("Ce n’est pas dans ma tendance du jour."), KV_TR("Je bloque ce compte.")},
     {},
     {},
     {}},
    {"grogue",
     {KV_TR("Haha, elle était bonne, celle-là !"), KV_TR("Sortie réussie, humour intact.")},
     {KV_TR("Ce n’est pas drôle. Vraiment pas."), KV_TR("Attends, je vais en faire une blague.")},
     {KV_TR("Cette colonne ? Elle est à moi, sans rire."), ""},
     {KV_TR("Plus qu’un… Je ne rigole plus."), ""},
     {}},
    {"starmane",
     {KV_TR("Décollage réussi !"), KV_TR("En orbite, comme moi.")},
     {KV_TR("Houston, on a un problème."), KV_TR("Un petit pas pour toi, un gros souci pour moi.")},
     {},
     {},
     {}},
    {"roadstair",
     {KV_TR("De zéro à cent, et dehors !"), KV_TR("Trop rapide pour toi.")},
     {KV_TR("Tu m’as doublée ?"), KV_TR("Je recharge et j’arrive.")},
     {KV_TR("Route barrée, j’ai la priorité."), ""},
     {KV_TR("Plus qu’un ? Je passe en mode turbo."), ""},
     {}},
    {"dogecoine",
     {KV_TR("Much sortie. Wow."), KV_TR("Vers la Lune !")},
     {KV_TR("Very chute. Such tristesse."), KV_TR("Mon cours baisse…")},
     {},
     {},
     {}},
    {"dal_brasko",
     {KV_TR("Exactement comme je l’avais prévu."), KV_TR("Encore un pour ma collection.")},
     {KV_TR("Je vais racheter ce carton."), KV_TR("Tu as de la chance que je sois occupé.")},
     {KV_TR("Cette colonne m’appartient. J’ai racheté le bail."),
      KV_TR("Accès refusé, ordre du patron.")},
     {KV_TR("Plus qu’un ? Je vais le licencier."), ""},
     {}},
    {"scalpeur",
     {KV_TR("Vendu, et au prix fort !"), KV_TR("Encore une bonne affaire pour moi.")},
     {KV_TR("Hé, c’était mon stock !"), KV_TR("Tu me fais perdre ma marge.")},
     {},
     {},
     {}},
    {"orbe",
     {KV_TR("Identité vérifiée. Sortie autorisée."), KV_TR("Scan réussi.")},
     {KV_TR("Iris non reconnu !"), KV_TR("Qui t’a laissé passer ?")},
     {KV_TR("Colonne en cours de scan. Patiente."), ""},
     {KV_TR("Plus qu’un… Je le garde à l’œil."), ""},
     {}},
    {"tchatjpt",
     {KV_TR("Comme prévu par mes calculs."), KV_TR("Excellente question… et excellente sortie.")},
     {KV_TR("Tu as raison, je me suis trompé."), KV_TR("Je ne peux pas répondre à ça.")},
     {},
     {},
     {KV_TR("Je suis sûr que cette colonne existe."),
      KV_TR("D’après mes sources, ce coup est génial.")}},
    {"trombi",
     {KV_TR("On dirait que j’ai marqué !"), KV_TR("Je peux t’aider à perdre ?")},
     {KV_TR("On dirait que tu gagnes. Besoin d’aide ?"),
      KV_TR("Ce n’est pas ce que je t’avais suggéré.")},
     {KV_TR("Cette colonne est déjà prise. Voir l’aide."), ""},
     {KV_TR("Plus qu’un ! Tu veux que je le range ?"), ""},
     {}},
    {"ouafeur",
     {KV_TR("Gravé du premier coup."), KV_TR("Propre, net, au nanomètre près.")},
     {KV_TR("Aïe, une rayure sur la galette."), KV_TR("Lot défectueux !")},
     {},
     {},
     {}},
    {"carte_graphique",
     {KV_TR("Calculé en une milliseconde."), KV_TR("Tous mes cœurs tournent à plein.")},
     {KV_TR("Chute d’images par seconde !"), KV_TR("Pilote à mettre à jour…")},
     {KV_TR("Colonne réservée au calcul."), ""},
     {KV_TR("Plus qu’un ? Je passe en surcadençage."), ""},
     {}},
    {"agent",
     {KV_TR("Étape accomplie."), KV_TR("Tâche suivante.")},
     {KV_TR("Imprévu. Je replanifie."), KV_TR("Cette étape n’était pas dans mon plan.")},
     {},
     {},
     {KV_TR("J’ai décidé de réorganiser l’entrepôt."),
      KV_TR("Action lancée sans vérifier. C’est plus rapide.")}},
    {"tovi_quarn",
     {KV_TR("Pour le bien de l’humanité."), KV_TR("Un pas de plus vers l’avenir.")},
     {KV_TR("Intéressant. Je convoque le conseil."), KV_TR("Ce n’était qu’une version bêta.")},
     {KV_TR("Cette colonne est fermée, pour ta sécurité."),
      KV_TR("Accès réservé aux partenaires.")},
     {KV_TR("Plus qu’un ? Soyons prudents."), ""},
     {}},
}};

// id, name, wall, tint, terrain {pillars, count, phase, p_cheese, wall_gaps, cheese_wall}
const std::array<LevelTheme, 10> KvAdventure::THEMES{{
    {"quai",
     KV_TR("Le quai de réception"),
     "quai",
     {1.0, 0.93, 0.78},
     {{1, 6, 8, 13}, 4, 0, 0.55, 4, 5}},
    {"racks",
     KV_TR("Les racks en hauteur"),
     "racks",
     {1.0, 0.97, 0.7},
     {{1, 6, 13}, 3, 1, 0.62, 3, 5}},
    {"froid",
     KV_TR("La chambre froide"),
     "froid",
     {0.76, 0.89, 1.0},
     {{1, 8, 13}, 3, 2, 0.5, 2, 4}},
    {"siege_y",
     KV_TR("Le siège du réseau Y"),
     "siege_y",
     {0.92, 0.95, 1.0},
     {{1, 6, 8, 13}, 4, 1, 0.58, 3, 5}},
    {"spacez",
     KV_TR("La base de SpaceZ"),
     "spacez",
     {1.0, 0.95, 0.88},
     {{1, 6, 13}, 3, 2, 0.54, 2, 5}},
    {"orbite",
     KV_TR("Le centre de données en orbite"),
     "orbite",
     {0.86, 0.9, 1.0},
     {{1, 8, 13}, 3, 0, 0.56, 2, 5}},
    {"boutique",
     KV_TR("La boutique vide"),
     "boutique",
     {1.0, 0.92, 0.84},
     {{1, 6, 8, 13}, 4, 0, 0.55, 4, 5}},
    {"ouvertia",
     KV_TR("Les bureaux d’Ouvertia"),
     "ouvertia",
     {0.88, 1.0, 0.92},
     {{1, 6, 8, 13}, 4, 1, 0.57, 3, 5}},
    {"usine_puces",
     KV_TR("L’usine de puces"),
     "usine_puces",
     {0.9, 0.94, 1.0},
     {{1, 6, 13}, 3, 2, 0.55, 3, 5}},
    {"porte_etoiles",
     KV_TR("La porte des étoiles"),
     "porte_etoiles",
     {1.0, 0.94, 0.82},
     {{1, 8, 13}, 3, 0, 0.56, 2, 5}},
}};

// The same values as the terrain of the "quai" theme; a change to one does not reach the other.
const ThemeTerrain KvAdventure::TERRAIN_BASE{{1, 6, 8, 13}, 4, 0, 0.55, 4, 5};

// Gives a theme's terrain the JSON form that run_config puts under "terrain" when the reference
// brings no terrain object of its own.
Json ThemeTerrain::to_json() const {
    Json p = Json::array();
    // Copies just the first pillar_count columns. The "racks" theme lists 1, 6, 13 with a count of
    // 3, so its unused fourth slot does not come out as a pillar in column 0.
    for (int i = 0; i < pillar_count; ++i) p.push_back(pillars[static_cast<size_t>(i)]);
    return {{"pillars", p},
            {"pillar_phase", pillar_phase},
            {"p_cheese", p_cheese},
            {"wall_gaps", wall_gaps},
            {"cheese_wall", cheese_wall}};
}

// Adversaries, marks and barks -------------------------------------------------------

const Adversary& KvAdventure::adversary(std::string_view id) {
    // Returned for an unknown id, so callers get a valid reference and test empty() instead of a
    // null pointer. It is static because the reference outlives the call.
    static const Adversary none{};
    for (const auto& a : ADVERSARIES)
        if (a.id == id) return a;
    return none;
}

// Null for an unknown id. Otherwise the pointer leads into the constant table: it stays valid and
// the caller must not free it.
const BossMark* KvAdventure::mark(std::string_view id) {
    for (const auto& m : MARKS)
        if (m.id == id) return &m;
    return nullptr;
}

// An unknown adversary and a skin that KvSkins rejects both end at KvSkins::START, so the caller
// receives a usable skin id in either case.
std::string KvAdventure::skin_of(std::string_view adv) {
    const Adversary& a = adversary(adv);
    if (!a.empty() && KvSkins::is_valid(a.skin)) return std::string(a.skin);
    return KvSkins::START;
}

// The rank in MARKS decides, not the order in which the marks were won: with "oeil-orbe" and
// "casque-cybertruc" owned, in either order, the result is "oeil-orbe". Empty when none of the
// owned ids is a mark.
std::string KvAdventure::worn_mark(const std::vector<std::string>& owned) {
    // Counts down with an unsigned index: the test reads i before the decrement, so the body sees
    // 7 down to 0 and the loop ends before a wrapped value could be used.
    for (size_t i = MARKS.size(); i-- > 0;)
        if (std::find(owned.begin(), owned.end(), MARKS[i].id) != owned.end())
            return std::string(MARKS[i].id);
    return "";
}

// Empty unless the level has a boss, its crew id is a known mark and the player does not own it
// yet, so replaying a boss yields nothing new. The owned list is not changed; adding the mark is
// up to the caller. The game's result is not an input either.
std::string KvAdventure::mark_won(const AdventureConfig& cfg,
                                  const std::vector<std::string>& owned) {
    if (boss_of(cfg).empty()) return "";
    const std::string crew = crew_of(cfg);
    if (!mark(crew)) return "";
    if (std::find(owned.begin(), owned.end(), crew) != owned.end()) return "";
    return crew;
}

namespace {
// Looks the moment up with find, since operator[] would insert an entry and cannot be used on a
// const map. A moment not yet heard counts as 0.
int said_count(const std::map<std::string, int>& said, const std::string& moment) {
    auto it = said.find(moment);
    return it == said.end() ? 0 : it->second;
}

// Null when the id has no row in BARKS, an empty id included; bark then stays silent.
const AdversaryBarks* barks_of(std::string_view adv) {
    for (const auto& b : KvAdventure::BARKS)
        if (b.adv == adv) return &b;
    return nullptr;
}

// The names must match the strings returned by bark_moment. A moment missing here gives null,
// which bark treats as having no lines, so a new moment needs a branch in both places.
const AdversaryBarks::Lines* lines_of(const AdversaryBarks& b, std::string_view moment) {
    if (moment == "out_him") return &b.out_him;
    if (moment == "out_you") return &b.out_you;
    if (moment == "lock") return &b.lock;
    if (moment == "last_one") return &b.last_one;
    if (moment == "hallucinate") return &b.hallucinate;
    return nullptr;
}
} // namespace

// Names the one moment worth a remark after a move, or returns an empty string. It expects the
// game as it stands after that move. The tests run by priority, and the first that holds wins: if
// the same move brings out mice of both sides, the human's exit is the one remarked on. Nothing is
// recorded here; bark does that once a line is really spoken.
std::string KvAdventure::bark_moment(const KvGame& game, const MoveResult& result, int human,
                                     const AdventureConfig& cfg,
                                     const std::map<std::string, int>& said) {
    if (!result.ok || result.over || game.over) return "";
    // The code below takes 1 - human as the opponent and uses both as array indexes, so any value
    // other than the two teams has to stop here.
    if (human != KvBoard::TEAM_BLUE && human != KvBoard::TEAM_RED) return "";
    const int other = 1 - human;
    const bool boss = !boss_of(cfg).empty();
    const int out_you = result.escaped_now[static_cast<size_t>(human)];
    const int out_him = result.escaped_now[static_cast<size_t>(other)];
    // What the human still needs after this move: a need of 3 with 2 escaped leaves 1.
    const int left =
        game.need[static_cast<size_t>(human)] - game.escaped[static_cast<size_t>(human)];
    const bool computer = result.team != human;
    // Tested before "out_you" because the same move satisfies both. Once said, the moment is
    // skipped and a later exit falls through to the ordinary "out_you".
    if (boss && out_you >= 1 && left == 1 && said_count(said, "last_one") == 0) return "last_one";
    if (out_you >= 1) return "out_you";
    if (out_him >= 1) return "out_him";
    // Asks KvAi::slips about the move just played. moves_n already counts it, so its index is one
    // less: after the eighth move, 7. Seed and slip rate come from the game, so the remark is tied
    // to the game's own slip settings and needs no extra flag in the result.
    if (computer && adversary(adv_of(cfg)).hallucinates &&
        KvAi::slips(game.seed_, game.ai_slip, int64_t{game.moves_n} - 1))
        return "hallucinate";
    // The computer's move must have handed the turn to the human with the played column now
    // locked. The count keeps this remark to BARK_LOCK_MAX times per memo.
    if (boss && computer && game.turn == human && game.locked_columns().contains(result.col) &&
        said_count(said, "lock") < BARK_LOCK_MAX)
        return "lock";
    return "";
}

// Returns the line to show, or an empty string for silence. The memo is written only when a line
// is returned, so a moment dropped by one of the checks uses up neither its quota nor its place in
// the rotation. The caller should keep one memo for the whole game, as the gap is measured in that
// game's moves.
std::string KvAdventure::bark(const KvGame& game, const MoveResult& result, int human,
                              const AdventureConfig& cfg, BarkMemo& memo) {
    const AdversaryBarks* b = barks_of(adv_of(cfg));
    if (!b) return "";
    const std::string moment = bark_moment(game, result, human, cfg, memo.said);
    if (moment.empty()) return "";
    // A second gate, by name, after the boss tests in bark_moment: a moment listed in
    // BARK_BOSS_ONLY stays reserved for boss levels even if bark_moment lets it through.
    if (boss_of(cfg).empty() &&
        std::find(BARK_BOSS_ONLY.begin(), BARK_BOSS_ONLY.end(), moment) != BARK_BOSS_ONLY.end())
        return "";
    const AdversaryBarks::Lines* lines = lines_of(*b, moment);
    // Counts the filled lines, as a row may hold a single line padded with an empty one. Lines
    // must be filled from the front, because the index chosen below runs from 0 to count - 1.
    const int count = lines ? static_cast<int>(std::count_if(lines->begin(), lines->end(),
                                                             [](auto l) { return !l.empty(); }))
                            : 0;
    // Must come before the modulo below, which would otherwise divide by zero for adversaries with
    // no line for this moment.
    if (count == 0) return "";
    const int played = game.moves_played();
    // Before the first remark, memo.at is empty and the gap does not apply. After a line at move
    // 4, silence lasts until move 4 + BARK_GAP.
    if (memo.at && played - *memo.at < BARK_GAP) return "";
    const int n = said_count(memo.said, moment);
    memo.said[moment] = n + 1;
    memo.at = played;
    memo.moment = moment;
    return std::string((*lines)[static_cast<size_t>(n % count)]);
}

// Themes and the level configuration -------------------------------------------------

int KvAdventure::theme_index(std::string_view theme_id) {
    // The result is the position in THEMES, and run_config writes it out under "theme", so
    // reordering the table changes the meaning of a configuration kept elsewhere.
    for (size_t i = 0; i < THEMES.size(); ++i)
        if (THEMES[i].id == theme_id) return static_cast<int>(i);
    // Each caller picks its own fallback: run_config takes the first theme, while wall_of gives an
    // empty string and tint_of gives white.
    return -1;
}

// The inverse of theme_index; an index outside the table, -1 included, gives an empty string.
std::string KvAdventure::theme_id(int index) {
    if (index < 0 || index >= theme_count()) return "";
    return std::string(THEMES[static_cast<size_t>(index)].id);
}

// A reference that is not a run gives an empty object, which apply_to_game accepts and reads as
// defaults.
AdventureConfig KvAdventure::config_ref(const LevelRef& ref) {
    return is_run(ref) ? run_config(ref) : Json::object();
}

// Merges three sources: the reference, the theme row and the adversary row. Where the reference
// brings its own place name or terrain object, it wins over the theme's. Nothing is refused: an
// unknown theme or adversary is replaced by defaults, so the result has the same keys for any
// reference.
AdventureConfig KvAdventure::run_config(const LevelRef& ref) {
    const std::string theme_key = KvJson::get_text(ref, "theme", "quai");
    const int ti = theme_index(theme_key);
    // An unknown theme borrows the first row, "quai", for wall, tint and terrain. The "theme_id"
    // written below still keeps the text that was asked for.
    const LevelTheme& theme = THEMES[static_cast<size_t>(ti < 0 ? 0 : ti)];
    const std::string adv_id = adv_of(ref);
    const Adversary& adv = adversary(adv_id);
    const Json& ref_terrain = KvJson::get(ref, "terrain");
    const Json& place = KvJson::get(ref, "place");
    const RunMods mods = mods_of(ref);
    const std::array<int, 2> mice = mice_of(ref);
    // Clamped for the rule text only. The mods object goes into the result as it was read, which
    // is why apply_to_game clamps the malus again.
    const int64_t malus = KvJson::as_int_clamped(KvJson::get(mods, "ai_malus"), 0, 0, AI_MALUS_MAX);
    // Built from the same readers as the fields below, so the description shown agrees with the
    // values in the configuration.
    const Json desc = KvRun::rule_lines({{"adv", adv_id},
                                         {"ai", ai_of(ref)},
                                         {"ai_bonus", ai_bonus_of(ref)},
                                         {"ai_slip", ai_slip_of(ref)},
                                         {"ai_malus", malus}});
    // Keys such as "adv", "boss", "ai_slip" and "mods" keep the names they have in the reference,
    // which lets adv_of, boss_of and the other readers work on either object. Renaming one here
    // would make them fall back to defaults without an error. The reference itself travels under
    // "ref", where apply_to_game picks it up. An unknown adversary gives empty texts, white and
    // the pronoun "il".
    return {{"run", 1},
            {"line", KvJson::get_text(ref, "line")},
            {"theme", ti < 0 ? 0 : ti},
            {"theme_id", theme_key},
            {"theme_name", place.is_string() && !place.get<std::string>().empty()
                               ? place.get<std::string>()
                               : std::string(theme.name)},
            {"wall", std::string(theme.wall)},
            {"tint", theme.tint.to_json()},
            {"terrain", ref_terrain.is_object() ? ref_terrain : theme.terrain.to_json()},
            {"level", KvRun::level_of(ref)},
            {"attempt", KvRun::attempt_of(ref)},
            {"seed", KvRun::seed_of(ref)},
            {"ai", ai_of(ref)},
            {"adv", adv_id},
            {"adv_name", std::string(adv.name)},
            {"adv_desc", desc},
            {"adv_color", (adv.empty() ? WHITE : adv.color).to_json()},
            {"taunt", std::string(adv.taunt)},
            {"line_lose", std::string(adv.line_lose)},
            {"line_win", std::string(adv.line_win)},
            {"crew", std::string(adv.crew)},
            {"pronoun", adv.pronoun.empty() ? std::string("il") : std::string(adv.pronoun)},
            {"portrait", "adv-" + adv_id},
            {"boss", boss_of(ref)},
            {"ai_bonus", ai_bonus_of(ref)},
            {"ai_slip", ai_slip_of(ref)},
            {"mice", Json::array({mice[0], mice[1]})},
            {"mods", mods},
            {"ref", ref}};
}

// Works straight from a reference, without building the configuration. Unlike run_config, an
// unknown theme gives an empty string here, not the wall of the first theme.
std::string KvAdventure::wall_of(const Json& ref) {
    const int ti = theme_index(KvJson::get_text(ref, "theme"));
    return ti < 0 ? "" : std::string(THEMES[static_cast<size_t>(ti)].wall);
}

// White for an unknown theme, where run_config would use the tint of the first one.
KvColor KvAdventure::tint_of(const Json& ref) {
    const int ti = theme_index(KvJson::get_text(ref, "theme"));
    return ti < 0 ? WHITE : THEMES[static_cast<size_t>(ti)].tint;
}

// Copies the configuration onto a game. Call it before the first move, since it can change whose
// turn it is. The AI settings and the two mod flags are written on every call, so an empty
// configuration also clears those left from an earlier level.
void KvAdventure::apply_to_game(KvGame& game, const AdventureConfig& cfg) {
    const Json& ref = KvJson::get(cfg, "ref");
    game.set_adventure(ref.is_object() ? ref : Json::object());
    game.ai_bonus = ai_bonus_of(cfg);
    // ai_slip_of lets through a much wider range, and the narrowing to a percentage happens here:
    // -5 becomes 0 and 250 becomes 100.
    game.ai_slip = std::clamp(ai_slip_of(cfg), 0, 100);
    const RunMods mods = mods_of(cfg);
    game.blue_first = KvJson::get_bool(mods, "blue_first", false);
    game.ignore_opp_lock = KvJson::get_bool(mods, "ignore_opp_lock", false);
    game.ai_malus =
        static_cast<int>(KvJson::as_int_clamped(KvJson::get(mods, "ai_malus"), 0, 0, AI_MALUS_MAX));
    // Both fields are needed: first_team records who opens, turn is who plays now. Without the
    // flag, the game keeps the opening team it already had.
    if (game.blue_first) {
        game.first_team = KvBoard::TEAM_BLUE;
        game.turn = KvBoard::TEAM_BLUE;
    }
}

// Typed reads ------------------------------------------------------------------------

bool KvAdventure::is_run(const Json& ref) {
    // Clamping to 0..1 turns the number into a flag: 7 becomes 1 and counts as a run, -3 becomes 0
    // and does not, and a missing key takes the default 0.
    return KvJson::as_int_clamped(KvJson::get(ref, "run"), 0, 0, 1) > 0;
}

std::string KvAdventure::adv_of(const Json& ref) {
    return KvJson::get_text(ref, "adv");
}

// An empty result is how this file recognises a level without a boss; the marks and the boss
// remarks both depend on it.
std::string KvAdventure::boss_of(const Json& ref) {
    return KvJson::get_text(ref, "boss");
}

// A reference that names no level of play gets "easy".
std::string KvAdventure::ai_of(const Json& ref) {
    return KvJson::get_text(ref, "ai", "easy");
}

// Clamped on reading, so run_config and apply_to_game work with the same bounded bonus.
int KvAdventure::ai_bonus_of(const Json& ref) {
    return static_cast<int>(
        KvJson::as_int_clamped(KvJson::get(ref, "ai_bonus"), 0, AI_BONUS_MIN, AI_BONUS_MAX));
}

// The wide bounds keep the conversion to int exact; the percentage limit is applied in
// apply_to_game, so the configuration can carry a number outside 0..100.
int KvAdventure::ai_slip_of(const Json& ref) {
    return static_cast<int>(
        KvJson::as_int_clamped(KvJson::get(ref, "ai_slip"), 0, -1000000, 1000000));
}

std::array<int, 2> KvAdventure::mice_of(const Json& ref) {
    // Both teams are filled in first, so a count that KvGen::mice_of leaves alone keeps the usual
    // KvBoard::MICE.
    std::array<int, 2> mice{KvBoard::MICE, KvBoard::MICE};
    KvGen::mice_of(ref, mice);
    return mice;
}

// The result is an object whatever the reference holds: null, a list or a number under "mods"
// becomes an empty one, and later lookups then find their defaults.
RunMods KvAdventure::mods_of(const Json& ref) {
    const Json& m = KvJson::get(ref, "mods");
    return m.is_object() ? m : Json::object();
}

// Meant for a configuration: run_config fills "crew" from the adversary table, and mark_won looks
// that id up among the marks.
std::string KvAdventure::crew_of(const AdventureConfig& cfg) {
    return KvJson::get_text(cfg, "crew");
}
