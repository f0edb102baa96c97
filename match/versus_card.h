// VsCard: the card that presents a run level's duel before its first turn.
//
// The display keeps one, hidden, as its child "VsCard", and shows it for a
// run level that is not a quick restart. Over a dimmed screen a card pops in
// with the level's place and number on top, the player's worker waving on the
// left, "VS" in the middle, the adversary sliding in on the right with its
// name, and its rule lines at the bottom. It lives VS_S of real time, never
// faster with fast animations, its last FADE_S fading, fades at once on a
// tap, and emits `closed` once per showing. On a boss level it first hosts a
// BossIntro, made once as its own child, in front of it: while the intro
// shows, the card's clock stands still, nothing of the card is drawn, and taps
// belong to the intro; the card's clock starts at 0 when the intro closes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/adventure.h"
#include "platform/base/rect2.h"
#include "platform/base/signal.h"
#include "platform/gui/control.h"
#include "rendering/cosmetics_view.h"
#include "ui/ui.h"

class BossIntro;

class VsCard : public Control {
  public:
    static constexpr double VS_S = 2.4;
    static constexpr double FADE_S = 0.2;
    static constexpr double IN_S = 0.15;
    static constexpr double POP_S = 0.2;
    static constexpr double SLIDE_S = 0.3;
    static constexpr float SLIDE_PX = 60.0f;

    VsCard();
    ~VsCard() override;

    AdventureConfig cfg = AdventureConfig::object();
    // Seconds since the card was shown, or since its boss intro closed.
    double t = 0.0;
    // The hosted boss intro, made on the first boss level; else null.
    BossIntro* intro = nullptr;

    Signal<> closed;

    void show_card(const AdventureConfig& c);
    // The intro exists and shows.
    bool in_intro() const;
    // Starts the fade; ignored while fading, hidden or in the intro.
    void close();
    bool closing() const { return _closing; }
    double closing_clock() const { return _close_t; }

    // The card's rectangle before its pop, for a viewport and its safe insets.
    static Rect2 card_rect(Vec2 vp, const SafeInsets& safe);
    // "<place> · niveau <n>" with the level counted from 1.
    static std::string title_of(const AdventureConfig& c);
    // The card's opacity now.
    float alpha() const;
    // How far right of its column the adversary side stands now.
    float slide() const;

    void process(double delta) override;

  protected:
    void draw(Canvas& canvas) override;
    void gui_input(const InputEvent& event) override;

  private:
    Control* _tape = nullptr;
    bool _closing = false;
    double _close_t = 0.0;
    // Made once per showing, read on every draw.
    std::string _title;
    std::string _you;
    std::string _vs;
    std::string _name;
    std::string _initial;
    std::string _lines;
    // The rule lines as drawn, cut once for the card's width.
    std::vector<std::string> _rule_lines;
    float _rule_w = -1.0f;
    std::string _adv;
    Color _tint = Color::white();
    std::shared_ptr<Texture> _portrait;
    FigureLook _me = FigureLook::object();
    FigureLook _them = FigureLook::object();
};
