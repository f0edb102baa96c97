// UI::Glyph: one of the kit's 29 drawn icons, in one colour, at any size.
//
// The game needs no picture file to show its icons: a glyph draws its kind from
// filled polygons, lines and arcs in units of r = px / 2 about the centre of its
// rectangle, so every icon has a drawn form. A glyph has no least size of its
// own (the caller sizes it) and ignores the pointer. Under a disabled parent
// button (its direct parent only) it draws in MUTED, read at each draw (the
// button redraws its children when it is disabled). An unknown kind draws nothing.
#pragma once

#include <array>
#include <string_view>

#include "platform/gui/control.h"
#include "ui/ui.h"

class UI::Glyph : public Control {
  public:
    static constexpr std::array<std::string_view, 29> KINDS{
        "up",           "down",          "left",   "right", "menu",    "close",
        "chevron_left", "chevron_right", "pause",  "home",  "map",     "swords",
        "user",         "gear",          "star",   "lock",  "heart",   "heart_empty",
        "play",         "hanger",        "radio",  "coin",  "undo",    "restart",
        "puzzle",       "pencil",        "bubble", "check", "question"};

    explicit Glyph(GlyphKind kind = "up", float px = 22.0f, Color color = INK);

    const GlyphKind& kind() const { return _kind; }
    void set_kind(const GlyphKind& kind);
    Color color() const { return _color; }
    void set_color(Color c);
    float px() const { return _px; }
    void set_px(float px);
    // The colour drawn now: MUTED under a disabled parent button, else color.
    Color drawn_color() const;
    static bool is_kind(std::string_view kind);

  protected:
    void draw(Canvas& canvas) override;

  private:
    GlyphKind _kind;
    Color _color;
    float _px;
};
