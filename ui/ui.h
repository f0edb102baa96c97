// UI: the game's widget kit, static members only, never instantiated.
//
// Every colour, type size, corner, margin and widget animation of the game
// comes from here: the palette, the type scale, the control geometry, the font
// cache and the factories from which each screen builds its controls in code.
// Factories return new controls that the caller adds to its screen. Controls
// the kit builds ignore the pointer unless they are buttons, and kit buttons
// never take keyboard focus. The palette, fonts and basic factories (library
// kv_ui_base) stand on the platform alone, so the figure drawing can take its
// team colours and its bold font from here; the rest of the kit (kv_ui) stands
// on the figure drawing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/color.h"
#include "platform/base/vec2.h"
#include "platform/draw/canvas.h"
#include "platform/draw/style_box.h"

class Button;
class Control;
class Font;
class Label;
class PanelContainer;

class UI {
  public:
    UI() = delete;

    // Palette.
    static constexpr Color BG = Color::hex(0x1E1712);
    static constexpr Color PANEL = Color::hex(0xFFF3DF);
    static constexpr Color PANEL2 = Color::hex(0xF3DDB8);
    static constexpr Color LINE = Color::hex(0xE0C49A);
    static constexpr Color INK = Color::hex(0x3B2A1E);
    static constexpr Color MUTED = Color::hex(0x7A604B);
    static constexpr Color BLUE = Color::hex(0x3B5BDB);
    static constexpr Color BLUE_LIGHT = Color::hex(0x8FA3F0);
    static constexpr Color RED = Color::hex(0xD64545);
    static constexpr Color RED_LIGHT = Color::hex(0xF09A9A);
    static constexpr Color CHEESE = Color::hex(0xF2C14E);
    static constexpr Color CHEESE_HOLE = Color::hex(0xC9961E);
    static constexpr Color CHEESE_EDGE = Color::hex(0xB8862A);
    static constexpr Color GOLD = Color::hex(0xF6B92B);
    static constexpr Color GREEN = Color::hex(0x3CB371);
    static constexpr Color BOARD_BG = Color::hex(0x141416);
    static constexpr Color DIM = Color(0, 0, 0, 0.55f);
    static constexpr Color KRAFT = Color::hex(0xD9A86C);
    static constexpr Color TAPE = Color(0.95f, 0.76f, 0.31f, 0.85f);
    static constexpr Color HEART = Color::hex(0xE5484D);
    static constexpr Color ON_DARK = Color::hex(0xFFF3DF);
    static constexpr Color BOARD_LINE = Color::hex(0x3F3F46);

    // Type sizes.
    static constexpr int T_XS = 13;
    static constexpr int T_SM = 15;
    static constexpr int T_BODY = 17;
    static constexpr int T_LG = 20;
    static constexpr int T_XL = 28;

    // Geometry.
    static constexpr float CONTROL_H = 56.0f;
    static constexpr float ICON_H = 44.0f;
    static constexpr float RADIUS = 22.0f;
    static constexpr float BTN_RADIUS = 18.0f;
    static constexpr float MARGIN = 16.0f;
    // The design viewport, substituted for a viewport under 200 px on either side.
    static constexpr Vec2 BASE = Vec2(844.0f, 390.0f);

    // Content margins left, top, right, bottom.
    struct Pad {
        float left, top, right, bottom;
    };

    // BLUE for the blue team, RED for any other value.
    static Color team_color(int team);
    static Color team_light(int team);

    // The font of a weight: "regular", "semibold", "bold", "display" (any other text
    // resolves like "regular"). Cached per weight text for the process, misses included.
    static std::shared_ptr<Font> font(std::string_view weight = "regular");
    // Empties the font cache (tests that swap the data root).
    static void forget_fonts();

    // A box style; the border only when border_w > 0, the shadow only when shadow > 0.
    static StyleBox box(Color bg, float radius = RADIUS, Color border = Color::transparent(),
                        int border_w = 0, Pad pad = Pad{10, 6, 10, 6}, int shadow = 0);

    // Texts. Labels ignore the pointer and centre their text vertically.
    static std::unique_ptr<Label> label(const std::string& text, int size = T_SM, Color color = INK,
                                        std::string_view weight = "regular",
                                        HAlign align = HAlign::LEFT);
    static std::unique_ptr<Label> title(const std::string& text, int size = T_XL, Color color = INK,
                                        HAlign align = HAlign::LEFT);
    // Wraps between words at least `width` wide, text at the top.
    static std::unique_ptr<Label> paragraph(const std::string& text, float width, int size = T_SM,
                                            Color color = INK);

    // Containers that ignore the pointer.
    static std::unique_ptr<PanelContainer> panel(Color bg = PANEL, float radius = RADIUS,
                                                 Pad pad = Pad{12, 10, 12, 10});
    static std::unique_ptr<PanelContainer> card(Color bg = PANEL, float radius = RADIUS);

    // Buttons: bold text, no keyboard focus, tag "primary", the press animation.
    static std::unique_ptr<Button> button(const std::string& text, bool primary = false,
                                          float min_h = CONTROL_H, int size = T_BODY);
    // Restyles a button: fill bg (else GOLD when primary, PANEL2 otherwise), text fg
    // (else INK); disabled is always PANEL2 with MUTED text.
    static void style_button(Button& b, bool primary, std::optional<Color> bg = std::nullopt,
                             std::optional<Color> fg = std::nullopt);
    // The press animation: 0.95 on the way down (not when disabled), back to 1 on release.
    static void squish(Button& b);
    static std::unique_ptr<Button> link(const std::string& text, int size = T_SM);
    static void style_link(Button& b);

    // The entrance animation: from opacity 0 and scale 0.94 to 1 over 0.25 s after delay.
    static void pop_in(Control& c, double delay = 0.0);
    static void pop_in_blocks(const std::vector<Control*>& blocks, double step = 0.04);
    // Whether the entrance animation of c still runs.
    static bool pop_running(const Control& c);

    static constexpr double SQUISH_S = 0.12;
    static constexpr float SQUISH_SCALE = 0.95f;
    static constexpr double POP_S = 0.25;
    static constexpr float POP_SCALE = 0.94f;
};
