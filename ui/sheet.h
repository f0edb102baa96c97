// Sheet: the one reusable modal surface of a screen.
//
// A panel with a title row and a scrolling body over a dimmed backdrop: it
// rises from the bottom edge (a bottom sheet), pops up in the middle (a card)
// or fills a given rectangle (full). A screen makes one, adds it as a child
// covering the whole screen and reuses it for every menu and dialog: empty it
// with `clear_body`, set the mode flags, fill `body`, then `open`. It closes
// on a tap outside the panel or a swipe of the title row down (not as a card),
// and on `close` or `close_now`; each closing ends in one `closed`. A closing
// sheet stays closing: a press on the title row, a `relayout` or an `open`
// still waiting for its frame cannot stop it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/signal.h"
#include "platform/gui/control.h"
#include "ui/ui.h"

class BoxContainer;
class ColorRect;
class HandleRow;
class MarginContainer;
class ScrollContainer;
class Tween;

// The panel's rectangle and the heights of its title row and scroll area.
struct SheetLayout {
    float x = 0, y = 0, w = 0, h = 0;
    float handleH = 48;
    float scrollH = 0;
};

// The layout a sheet's flags give.
enum class SheetMode { BOTTOM, CARD, FULL };

class Sheet : public Control {
  public:
    static constexpr float HANDLE_H = 48;
    static constexpr float TOP_RADIUS = 22;
    static constexpr double SLIDE_S = 0.24;
    static constexpr double CLOSE_S = 0.2;
    static constexpr float PAD_X = 16;
    static constexpr float MAX_W = 560;
    static constexpr float WIDE_W = 760;
    static constexpr float SWIPE_PX = 70;
    static constexpr float SWIPE_V = 600;
    static constexpr float CARD_W = 440;
    static constexpr float CARD_TOP = 76;
    static constexpr float CARD_PAD_B = 16;

    Sheet();
    ~Sheet() override;

    // The layout of a bottom sheet: centred on the viewport, touching its bottom edge.
    static SheetLayout layout(Vec2 vs, SafeInsets safe, float content_h, float max_w = MAX_W);
    // The layout of a card: centred on the safe width, below CARD_TOP.
    static SheetLayout card_layout(Vec2 vs, SafeInsets safe, float content_h);

    // Mode flags, read by `open` and `relayout`. `clear_body` resets wide and tight.
    bool full = false;
    Rect2 full_rect;
    bool card = false;
    bool wide = false;
    bool tight = false;
    SheetMode mode() const;

    // Parts open to users.
    Control* panel = nullptr;
    HandleRow* handle = nullptr;
    Label* title_label = nullptr;
    BoxContainer* body = nullptr;
    ScrollContainer* scroll = nullptr;
    ColorRect* dim = nullptr;

    // Resets wide and tight and frees the corner control and the body's content.
    void clear_body();
    // A 44 x 44 control in the title row's top right corner, until the next clear_body.
    void set_corner(std::unique_ptr<Control> b);
    // The width body content has in the current mode.
    float body_width() const;

    // Shows the sheet; it is laid out and animated from the next frame, when the content
    // just added has its sizes.
    void open(const std::string& title);
    void close();
    void close_now();
    // Lays an open sheet out again at once (not while it closes).
    void relayout();
    bool is_open() const { return is_visible(); }
    bool is_closing() const { return _closing; }
    // The panel's y given by the last layout.
    float rest_y() const { return _rest_y; }

    Signal<> closed;

  protected:
    void gui_input(const InputEvent& event) override;

  private:
    void _build();
    void _style_mode();
    void _lay_out();
    void _start(std::shared_ptr<Tween> tween);
    void _stop();
    void _on_handle(const InputEvent& event);
    void _finish_close();
    void _set_dim(float a);
    void _set_panel_y(float y);
    Vec2 _viewport() const;

    Control* _pad = nullptr;
    MarginContainer* _margins = nullptr;
    Control* _tape = nullptr;
    Weak<Control> _corner;
    std::shared_ptr<Tween> _anim;
    float _rest_y = 0;
    bool _closing = false;
    uint64_t _generation = 0;
    // The swipe being followed: press y (-1 when none), distance, last y, time and speed.
    float _press_y = -1;
    float _drag = 0;
    float _last_y = 0;
    double _last_ms = 0;
    float _speed = 0;
    std::vector<std::unique_ptr<Node>> _trash;
};
