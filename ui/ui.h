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

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/run.h"
#include "platform/base/color.h"
#include "platform/base/rect2.h"
#include "platform/base/vec2.h"
#include "platform/draw/canvas.h"
#include "platform/draw/style_box.h"

class BoxContainer;
class Button;
class Control;
class Font;
class Label;
class PanelContainer;
class ScrollContainer;
class Texture;

// One of the 29 drawn icons, by name ("up", "menu", "star", ...).
using GlyphKind = std::string;

// The widths of the screen's unsafe borders in viewport units.
struct SafeInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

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

    // Glyphs and icons.
    class Glyph;
    static std::unique_ptr<Glyph> glyph(const GlyphKind& kind, float px, Color color = INK);
    // A px x px button carrying a glyph of 0.42 px: rounded square from CONTROL_H, else a disc.
    static std::unique_ptr<Button> glyph_button(const GlyphKind& kind, float px = CONTROL_H,
                                                Color color = INK, Color bg = PANEL2);
    // The picture "ui/<name>" in px x px, else the fallback glyph at 0.62 px.
    static std::unique_ptr<Control> icon(const std::string& name, float px,
                                         const GlyphKind& fallback_glyph);

    // Tick discs: a disc, a cream ring and a tick (in ink when given, else the picture
    // "ui/coche", else two INK strokes).
    class TickBadge;
    static void draw_tick(Canvas& canvas, Vec2 c, float r, Color color = GREEN, float ring = 3.0f,
                          Color ink = Color::transparent());

    // A settings row: title, optional wrapped subtitle and a switch; the whole row toggles.
    class Switch;
    static std::unique_ptr<Button> switch_row(const std::string& title, const std::string& sub,
                                              bool on, std::function<void(bool)> cb,
                                              float width = 320.0f);

    // The unsafe borders of the screen showing ctl, each at least minimum.
    static SafeInsets safe_area(const Control& ctl, float minimum = 0.0f);
    // The inset rule alone: the safe rectangle and window in pixels, the viewport's
    // pixels per unit.
    static SafeInsets insets_of(Rect2 safe_px, Vec2 window_px, Vec2 scale, float minimum);
    // The size of ctl's viewport; BASE when it is under 200 on either side (or outside a tree).
    static Vec2 viewport_size(const Control& ctl);

    // A scroll area around body: vertical scrolling (horizontal too when h_auto), 16 px side
    // margins, drag-to-scroll over body and the kit's bars.
    static std::unique_ptr<ScrollContainer> scrollable(std::unique_ptr<Control> body,
                                                       bool h_auto = false);
    static void style_scroll(ScrollContainer& sc);
    // Drags over n and its descendants scroll sc. Inside sc the area itself scrolls and
    // cancels the press of the control under the finger; controls outside it forward their
    // drags to it. Hooking the same controls again adds nothing.
    static void hook_scroll_drag(ScrollContainer& sc, Control& n);

    // n points of an ellipse, the first not repeated.
    static std::vector<Vec2> ellipse(Vec2 c, float rx, float ry, int n = 24);

    // Lives hearts: one, a row "Hearts" of max(lives, slots), the row in a pill "HeartsChip".
    static std::unique_ptr<Control> heart(bool full, float px = 16.0f);
    static std::unique_ptr<BoxContainer> hearts(int lives, float px = 16.0f,
                                                int slots = KvRun::LIVES);
    static std::unique_ptr<PanelContainer> hearts_chip(int lives, int slots = KvRun::LIVES);

    // The picture of an item ("objets/<id>", else its cosmetic picture), or null.
    static std::shared_ptr<Texture> item_tex(const std::string& id);
    // The picture in px x px, else a lettered square in the item's rarity colour.
    static std::unique_ptr<Control> item_vignette(const std::string& id, float px);

    // Display names of the model's ids in the current language; unknown ids pass unchanged.
    static std::string difficulty_name(const std::string& d);
    static std::string rarity_name(const std::string& r);
    static std::string chest_name(const std::string& kind);
    // "Coffre en bois gagné." and its kin; empty for an unknown kind.
    static std::string chest_won(const std::string& kind);
    static std::string tier_name(const std::string& t);
    // "Commun 70 % · Rare 25 % · ..." for a chest kind.
    static std::string odds_text(const std::string& kind, const std::string& sep = " · ");

    // Pages and pieces. Screens find their parts by node name ("PageBody", "HeroBand", ...).
    class Tape;
    class Dots;
    // "Page": a header (title, subtitle, chips row) over a scrolling body "PageBody".
    static std::unique_ptr<BoxContainer> page(const std::string& title,
                                              const std::string& subtitle = "");
    // "HeroCard": an optional dimmed picture, a cream band "HeroBody" at its foot, a tape.
    static std::unique_ptr<PanelContainer> hero_card(std::shared_ptr<Texture> bg = nullptr,
                                                     bool tape_right = false);
    // Masks a picture control to a rectangle with rounded corners.
    static void rounded(Control& item, float radius);
    // "Tile": a large button with a round badge, a title and a subtitle.
    static std::unique_ptr<Button> tile(const std::string& icon_name,
                                        const GlyphKind& fallback_glyph, const std::string& title,
                                        const std::string& sub = "", bool compact = false);
    // Changes a tile's title (when given) and subtitle (hidden when empty).
    static void tile_text(Control& b, std::optional<std::string> title, const std::string& sub);
    // "Chip": a pill with an optional icon and a small text.
    static std::unique_ptr<PanelContainer> chip(const std::string& text, Color bg = KRAFT,
                                                const std::string& icon_name = "",
                                                const GlyphKind& fallback = "");
    // A title and a value "RowValue" over a dotted rule.
    static std::unique_ptr<BoxContainer> list_row(const std::string& title,
                                                  const std::string& value);
    // "Segmented": equal buttons named prefix + option; pressing one calls cb(option).
    static std::unique_ptr<BoxContainer>
    segmented(const std::vector<std::string>& options, const std::vector<std::string>& labels,
              const std::string& current, std::function<void(const std::string&)> cb,
              const std::string& prefix = "Tab_", int size = T_SM);
    // Marks the segment of current as selected and every other as not.
    static void segmented_select(Control& h, const std::string& current);

    // "Mascot": one animated figure; facing +1 for the blue team, else -1, unless face is
    // given; least size px x 0.7 px.
    class MascotView;
    static std::unique_ptr<MascotView> mascot(const std::vector<std::string>& pose_cycle, float px,
                                              int team = 0, const Json& cosm = Json::object(),
                                              int face = 0);

    static constexpr double SQUISH_S = 0.12;
    static constexpr float SQUISH_SCALE = 0.95f;
    static constexpr double POP_S = 0.25;
    static constexpr float POP_SCALE = 0.94f;
};
