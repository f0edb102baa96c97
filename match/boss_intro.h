// BossIntro: the short full-screen entrance of a boss before its versus card.
//
// The versus card makes one, as its child, the first time it shows a level
// whose adversary is a boss, and calls `show_card` with the level's
// configuration. Over the backdrop of the level's place the adversary slides
// in from the right (a final boss lands with a shake), a name card with its
// "Mini-boss !" or "Boss final !" chip drops from above the screen, and a
// speech bubble grows from its tail and types the taunt out letter by letter.
// The timeline lasts DUR_S of real time (FAST_S with fast animations); a tap
// skips to the FADE_S fade, after which the intro hides and emits `closed`,
// once per showing. Every moment is a pure function of the clock, so `seek`
// shows any of them at once. The intro stops the pointer while it shows; its
// parts ignore it.
#pragma once

#include <string>
#include <vector>

#include "core/adventure.h"
#include "platform/base/signal.h"
#include "platform/gui/control.h"
#include "platform/gui/panel_container.h"
#include "rendering/cosmetics_view.h"
#include "ui/ui.h"

class Label;

class BossIntro : public Control {
  public:
    static constexpr double DUR_S = 4.0;
    static constexpr double FAST_S = 1.5;
    static constexpr double FADE_S = 0.2;
    // Fractions of the timeline.
    static constexpr float ENTER_A = 0.03f;
    static constexpr float ENTER_B = 0.16f;
    static constexpr float NAME_A = 0.14f;
    static constexpr float NAME_B = 0.24f;
    static constexpr float BUBBLE_A = 0.24f;
    static constexpr float TYPE_A = 0.27f;
    static constexpr float TYPE_END = 0.72f;
    static constexpr float BUBBLE_MAX_W = 340.0f;
    static constexpr float TAIL = 14.0f;
    // Seconds a final boss's landing shakes the stage.
    static constexpr double SHAKE_S = 0.2;
    // Where the tape sits on the name card: across its top-left corner.
    static constexpr Vec2 TAPE_AT = Vec2(-30.0f, -12.0f);

    class Stage;
    class Bubble;

    BossIntro();

    AdventureConfig cfg = AdventureConfig::object();
    // The timeline's clock and length, in seconds.
    double t = 0.0;
    double dur = DUR_S;
    // The adversary's feet and height once laid out.
    Vec2 feet;
    float puppet_s = 200.0f;

    // The fade has ended and the intro is hidden.
    Signal<> closed;

    // Starts the intro for a level: texts, layout, the first moment and its sound.
    void show_card(const AdventureConfig& c);
    // Starts the fade; nothing while hidden or already fading.
    void close();
    // Shows the moment at time (clamped to the timeline) at once.
    void seek(double time);
    bool closing() const { return _closing; }
    // Seconds into the fade.
    double fade_clock() const { return _fade; }

    // The bubble's height for a text in a bubble that wide.
    static float bubble_height(const std::string& text, float width);
    // How far k is from a to b, clamped to 0..1.
    static float _phase(float k, float a, float b);
    // Ease-out-back from 0 to 1, about 1.037 at its peak (x = 2/3).
    static float _back(float x);
    // How far right of its place the adversary stands at timeline fraction k.
    float puppet_dx(float k) const;

    // Where the name card and the bubble rest, and the bubble's tail height.
    Vec2 name_rest() const { return _name_rest; }
    Vec2 bubble_rest() const { return _bubble_rest; }
    float tail_y() const;
    // The timeline fraction now.
    float progress() const { return float(t / std::max(dur, 0.001)); }

    void process(double delta) override;

  protected:
    void gui_input(const InputEvent& event) override;
    void size_changed() override;

  private:
    void _fill();
    void _layout();
    void _apply();

    Control* _bg = nullptr;
    Stage* _stage = nullptr;
    PanelContainer* _name = nullptr;
    Control* _chip_slot = nullptr;
    Label* _name_label = nullptr;
    Control* _tape = nullptr;
    Bubble* _bubble = nullptr;
    Label* _said = nullptr;
    Vec2 _name_rest;
    Vec2 _bubble_rest;
    // Read by the stage on every draw, made once per showing.
    std::string _adv;
    FigureLook _look = FigureLook::object();
    bool _final = false;
    int _said_count = 0;
    bool _closing = false;
    double _fade = 0.0;
};

// BossIntro::Stage: the adversary's figure and floor shadow, drawn from the intro's clock.
class BossIntro::Stage : public Control {
  public:
    explicit Stage(BossIntro* owner);

    BossIntro* intro;

  protected:
    void draw(Canvas& canvas) override;

  private:
    std::vector<Vec2> _shadow;
};

// BossIntro::Bubble: the taunt's panel with its tail on the right edge, at height tail_y.
class BossIntro::Bubble : public PanelContainer {
  public:
    Bubble();

    float tail_y = 32.0f;

  protected:
    void draw(Canvas& canvas) override;

  private:
    std::vector<Vec2> _tri;
};
