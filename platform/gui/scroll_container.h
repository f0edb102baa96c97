// ScrollContainer: shows part of one child that may be larger than itself.
//
// The first visible child control is the content: on an axis whose scrolling
// is DISABLED it takes the container's extent (and the container's least size
// holds its least size); on an AUTO axis it keeps its least size, or the
// container's extent when larger and it EXPANDs. The content is clipped and
// moved by the scroll offsets, which stay within 0 and the overflow. The mouse
// wheel scrolls, and so does a drag with a finger or the left button anywhere
// over the area, over buttons too: once the pointer has moved past
// DRAG_THRESHOLD units the press of the control under it is cancelled, so a
// scroll never presses a button. Bars (a track and a grabber style) are drawn
// over the content, not beside it, while the content overflows.
#pragma once

#include "platform/draw/style_box.h"
#include "platform/gui/container.h"

class ScrollContainer : public Container {
  public:
    enum class ScrollMode { DISABLED, AUTO };
    static constexpr float DRAG_THRESHOLD = 8.0f;

    explicit ScrollContainer(std::string name = "");

    ScrollMode horizontal_scroll_mode() const { return _h_mode; }
    void set_horizontal_scroll_mode(ScrollMode m);
    ScrollMode vertical_scroll_mode() const { return _v_mode; }
    void set_vertical_scroll_mode(ScrollMode m);

    int scroll_vertical() const { return _scroll_v; }
    // Clamped to 0 .. max_scroll_vertical (as the content stands now).
    void set_scroll_vertical(int value);
    int scroll_horizontal() const { return _scroll_h; }
    void set_scroll_horizontal(int value);
    int max_scroll_vertical() const;
    int max_scroll_horizontal() const;
    // A drag is scrolling the content now.
    bool is_dragging() const { return _dragging; }

    const StyleBox& bar_style() const { return _track; }
    const StyleBox& grabber_style() const { return _grabber; }
    // The grabber style also serves hovered and dragging until set_grabber_state_styles.
    void set_bar_styles(const StyleBox& track, const StyleBox& grabber);
    // Grabber while the mouse is over it, and while a drag scrolls.
    void set_grabber_state_styles(const StyleBox& highlight, const StyleBox& pressed);
    // The content control, or null.
    Control* content() const;
    // The bars' rectangles (empty when not shown).
    Rect2 vertical_grabber_rect() const;
    Rect2 horizontal_grabber_rect() const;

    Vec2 get_minimum_size() const override;

    Signal<> scrolled;

  protected:
    void sort_children() override;
    bool intercept_pointer(const InputEvent& event) override;
    void enter_tree() override;
    void hover_changed(bool hovered) override;

  private:
    friend class ScrollBars;
    void _draw_bars(Canvas& canvas) const;
    void _place_content();
    float _bar_thickness() const;

    ScrollMode _h_mode = ScrollMode::DISABLED;
    ScrollMode _v_mode = ScrollMode::AUTO;
    int _scroll_v = 0;
    int _scroll_h = 0;
    StyleBox _track;
    StyleBox _grabber;
    StyleBox _grabber_highlight;
    StyleBox _grabber_pressed;
    CanvasItem* _bars = nullptr;
    bool _over_grabber = false;
    bool _tracking = false;
    bool _dragging = false;
    Vec2 _press_at;
    int _press_v = 0;
    int _press_h = 0;
};
