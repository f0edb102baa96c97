// TooltipLayer: shows the tooltip text of the control under a resting mouse pointer.
//
// The shell adds one to the tree's root (a test adds its own). When the mouse
// pointer has rested DELAY seconds over a control whose tooltip text is not
// empty, the text appears in a small dark panel beside the pointer, kept inside
// the viewport; any pointer move, press, wheel or key hides it, and it comes back
// only after a new rest. Touch input never shows one: a finger gives no mouse
// motion. It runs while the tree is paused and takes no input of its own.
#pragma once

#include <memory>
#include <string>

#include "platform/base/weak.h"
#include "platform/scene/canvas_layer.h"
#include "platform/text/font.h"

class Control;

class TooltipLayer : public CanvasLayer {
  public:
    static constexpr double DELAY = 0.5;
    static constexpr int LAYER = 100;
    // The panel's widest text line, padding and type size, in units.
    static constexpr float MAX_TEXT_WIDTH = 260.0f;
    static constexpr float PAD_X = 10.0f;
    static constexpr float PAD_Y = 6.0f;
    static constexpr int FONT_SIZE = 13;

    TooltipLayer();

    bool is_showing() const { return _showing; }
    const std::string& shown_text() const { return _text; }
    // The panel in viewport units (empty while hidden).
    Rect2 panel_rect() const { return _showing ? _panel : Rect2(); }
    void set_font(std::shared_ptr<Font> font);

  protected:
    void input(const InputEvent& event) override;
    void process(double delta) override;
    void draw(Canvas& canvas) override;

  private:
    void _show(Control* over);
    void _hide();

    std::shared_ptr<Font> _font;
    Vec2 _pointer;
    bool _resting = false;
    double _rest = 0.0;
    bool _showing = false;
    std::string _text;
    Weak<Control> _over;
    Rect2 _panel;
};
