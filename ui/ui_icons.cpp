// The kit's glyph and icon factories.
#include "platform/gui/button.h"
#include "platform/gui/texture_rect.h"
#include "rendering/assets.h"
#include "ui/glyph.h"
#include "ui/ui.h"

std::unique_ptr<UI::Glyph> UI::glyph(const GlyphKind& kind, float px, Color color) {
    return std::make_unique<Glyph>(kind, px, color);
}

// At 56 px the corners are 18 and the glyph is 23.52; at 44 px the radius is 22, half the side,
// which makes a disc. The "corner" tag is true for exactly the sizes drawn as discs.
std::unique_ptr<Button> UI::glyph_button(const GlyphKind& kind, float px, Color color, Color bg) {
    auto b = std::make_unique<Button>("");
    b->set_focus_mode(Control::FocusMode::NONE);
    b->set_custom_minimum_size(Vec2(px, px));
    b->set_meta("corner", px < CONTROL_H);
    const float radius = px >= CONTROL_H ? BTN_RADIUS : px / 2.0f;
    const Pad none{0, 0, 0, 0};
    for (Button::State s : {Button::NORMAL, Button::HOVER, Button::FOCUS})
        b->set_style(s, box(bg, radius, LINE, 1, none));
    b->set_style(Button::PRESSED, box(bg.darkened(0.15f), radius, LINE, 1, none));
    b->set_style(Button::HOVER_PRESSED, b->style(Button::PRESSED));
    b->set_style(Button::DISABLED, box(PANEL2, radius, LINE, 1, none));
    auto g = glyph(kind, 0.42f * px, color);
    g->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    // The button takes ownership and g is empty after the move, so the tag is made from the
    // returned pointer, as a weak handle that does not keep the glyph alive.
    Glyph* raw = b->add(std::move(g));
    b->set_meta("glyph", raw->weak());
    squish(*b);
    return b;
}

std::unique_ptr<Control> UI::icon(const std::string& name, float px,
                                  const GlyphKind& fallback_glyph) {
    // An empty name skips the lookup; a null texture leads to the glyph below.
    if (std::shared_ptr<Texture> tex = name.empty() ? nullptr : Assets::tex("ui/" + name)) {
        auto pic = std::make_unique<TextureRect>(tex);
        pic->set_stretch_mode(TextureRect::Stretch::KEEP_ASPECT_CENTERED);
        // Lets the px x px minimum decide the size, not the picture's own pixels.
        pic->set_expand_mode(TextureRect::Expand::IGNORE_SIZE);
        pic->set_texture_filter(CanvasItem::Filter::LINEAR_MIPMAPS);
        pic->set_custom_minimum_size(Vec2(px, px));
        pic->set_mouse_filter(Control::MouseFilter::IGNORE);
        return pic;
    }
    auto g = glyph(fallback_glyph, 0.62f * px, INK);
    // A glyph of 24.8 still takes 40 x 40, the same room as a picture.
    g->set_custom_minimum_size(Vec2(px, px));
    return g;
}
