// RunPause: the reward screen of a run between two levels.
//
// The host (the match overlay after a won level, the home screen for a run that
// waits in a reward phase) names it "RunPause" and adds it over its whole area.
// On entering the tree it builds its frame and shows the saved run's phase: the
// level won, the lives, coins and team, and one card per offered bonus item or
// recruit (a walking joiner card for a single recruit, the trophy mark after a
// mini-boss). A press on a card saves the choice at once, flies the reward into
// the team row, rebuilds the rows and emits `done` 0.3 s later; the host then
// starts the next level. `leave` asks the host to go back without choosing. A
// reward offer that came out empty shows a single "Continuer" that moves the
// run on as a choice would. The screen keeps no copy of the run: every
// operation reads it afresh from the save.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/tr.h"
#include "platform/base/color.h"
#include "platform/base/signal.h"
#include "platform/gui/control.h"
#include "ui/ui.h"

class BoxContainer;
class Button;
class MarginContainer;
class PanelContainer;
class Rosette;

class RunPause : public Control {
  public:
    static constexpr double STAGGER_S = 0.08;
    static constexpr float CARD_MAX = 216;
    static constexpr float RECRUIT_H = 224;
    static constexpr float ITEM_PX = 56;
    static constexpr float MARK_W = 176;
    static constexpr float MARK_PX = 48;
    static constexpr float ROW_H = 56;
    static constexpr float MEMBER_W = 44;
    static constexpr float BAG_ITEM_PX = 24;
    static constexpr float PAGE_GAP = 8;
    static constexpr double FLY_S = 0.6;
    static constexpr float HOP_K = 0.12f;
    static constexpr double JOIN_WALK_S = 1.2;
    // Between the landing of a reward and `done`.
    static constexpr double DONE_DELAY_S = 0.3;
    // Between "recompense" and "nouveau" on a first show.
    static constexpr double NEW_SOUND_S = 0.3;
    // A resize rebuilds once the body size moved further than this.
    static constexpr float REBUILD_MOVE = 8;

    // The chip of one reward kind.
    struct ToLabel {
        std::string_view to;
        std::string_view words; // French, through T
        Color color;
        std::string_view glyph;
    };
    static constexpr std::array<ToLabel, 3> TO_LABEL{{
        {"new", KV_TR("Nouvel opérateur"), UI::GREEN, "user"},
        {"team", KV_TR("Pour toute l'équipe"), UI::CHEESE, "star"},
        {"you", KV_TR("Pour toi"), UI::HEART, "heart"},
    }};

    // Where the last flight went: "new", "you" or "bag", and the roster index of a
    // new recruit (-1 for an item).
    struct FlightTarget {
        std::string to;
        int index = -1;
    };

    RunPause();
    ~RunPause() override;

    // The choice is saved and the run plays its next level (deferred to the end of the frame
    // when the run was already there on show).
    Signal<> done;
    // Back without choosing; the run stays as saved.
    Signal<> leave;

    // Reads the run and shows its phase (hands back through done or leave when it has none).
    void show_step();

    // The reward-kind chip "BonusTo" (an unknown kind reads as "team").
    static std::unique_ptr<PanelContainer> to_label(const std::string& to);
    static std::string to_words(const std::string& to);
    // The recruit's translated name, "Opérateur" when it has none.
    static std::string recruit_name(const std::string& id);
    // The room the cards have on a viewport with these unsafe borders.
    static Vec2 body_size(Vec2 viewport, const SafeInsets& safe);
    // The size of each choice card: n offers, whether a trophy card sits beside them.
    static Vec2 card_size(Vec2 body, int n, bool recruit, bool trophy);

    // Columns of the team's bag grid for that many items.
    static int bag_columns(int items);

    // Chooses id as a press on its card would; false when ignored or refused.
    bool choose(const std::string& id);
    // Ends a flight at once; nothing when none is under way.
    void land_now();
    bool in_flight() const { return _flying; }
    const FlightTarget& last_target() const { return _last_target; }
    // "bonus" or "recruit" on show, empty before the first show.
    const std::string& phase() const { return _phase; }
    // Whether this showing discovered the id.
    bool is_new(const std::string& id) const;
    Vec2 built_for() const { return _built_for; }

    // Pins a star sticker on host: words (empty for "Nouveau !"), at the top-right corner
    // (down px lower), or at the bottom-left when low; it pops to scale k after delay.
    Rosette* add_sticker(Control& host, double delay, const std::string& words = "",
                         const std::string& name = "NewSticker", bool low = false, float k = 1.0f,
                         float down = 0.0f);

  protected:
    void enter_tree() override;
    void ready() override;
    void process(double delta) override;

  private:
    void _build(const Json& run);
    void _build_chips(const Json& run);
    void _build_team(const Json& run);
    std::unique_ptr<Button> _card(const std::string& name, Vec2 size);
    void _build_cards(BoxContainer& row, const std::vector<std::string>& ids,
                      const std::string& trophy);
    void _build_joiner(BoxContainer& row, const std::string& id, const std::string& trophy);
    void _build_empty(BoxContainer& row);
    void _add_mark_card(BoxContainer& row, const std::string& mark);
    bool _choose(const std::string& id, Control* from);
    void _skip();
    void _after_choice();
    void _start_flight(Control* from, std::unique_ptr<Control> flyer, const std::string& to,
                       int index, std::function<void()> landed);
    void _hop(Control& c);
    void _apply_margins();
    void _on_resize();
    Vec2 _body_now() const;
    void _play(const std::string& sound);
    Vec2 _target_point(const std::string& to) const;
    Vec2 _screen_centre() const;
    void _emit_later(Signal<>& signal);
    // Detached controls wait here until the next frame, so a button may rebuild its own card.
    void _discard(Node* n);
    void _discard_children(Node* n);

    std::string _phase;
    std::map<std::string, bool> _new;
    Vec2 _built_for;
    FlightTarget _last_target;

    Control* _bg = nullptr;
    MarginContainer* _frame = nullptr;
    BoxContainer* _page = nullptr;
    Control* _team_slot = nullptr;
    std::vector<std::unique_ptr<Node>> _graveyard;
    bool _rebuild_queued = false;
    // A choice was saved: the screen only waits for done.
    bool _chosen = false;

    bool _flying = false;
    Weak<Control> _flyer;
    Weak<Control> _catcher;
    std::function<void()> _on_landed;
};
