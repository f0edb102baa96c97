// FakeAd: the placeholder advert, three seconds of "Pub de test" with a yawning mascot.
//
// There is no advertising network: this overlay (layer 95, above every screen
// and the consent card) is the advert. It covers the screen with a cream
// backdrop that takes every touch and the back request, counts down by frame
// time ("Encore 3 secondes", 2, then "Encore 1 seconde", never 0), emits
// `finished` once and frees itself at the end of that frame. It cannot be
// skipped or closed.
#pragma once

#include "platform/scene/canvas_layer.h"

class Label;

class FakeAd : public CanvasLayer {
  public:
    static constexpr int LAYER = 95;

    FakeAd();

    // Its length; set before it enters the tree.
    double seconds = 3.0;
    double remaining() const { return _left; }
    // The countdown text for that many seconds left.
    static std::string countdown(double left);

    Signal<> finished;

  protected:
    void enter_tree() override;
    void process(double delta) override;
    void input(const InputEvent& event) override;

  private:
    void _build();
    void _finish();

    double _left = 0;
    bool _done = false;
    Label* _count = nullptr;
};
