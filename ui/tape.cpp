/*
 * Draws the tape from its picture, or from an outline computed for the current size when no usable
 * picture loads. The constructor sets the tilt, and the pivot follows the size so that the strip
 * turns in place.
 */
#include "ui/tape.h"

#include <algorithm>

#include "rendering/assets.h"

UI::Tape::Tape() : Control("Tape") {
    set_mouse_filter(MouseFilter::IGNORE);
    set_rotation(TILT);
}

void UI::Tape::ready() {
    set_pivot_offset(size() * 0.5f);
}

void UI::Tape::size_changed() {
    set_pivot_offset(size() * 0.5f);
}

// A 96 x 32 picture is under 4 x 32 = 128 wide, so the band from y 6, 20 high, is taken.
Rect2 UI::Tape::source_of(Vec2 picture) {
    if (picture.x < 4.0f * picture.y)
        return Rect2(0, picture.y * 6.0f / 32.0f, picture.x, picture.y * 20.0f / 32.0f);
    return Rect2(Vec2(), picture);
}

void UI::Tape::draw(Canvas& canvas) {
    const float w = size().x, h = size().y;
    std::shared_ptr<Texture> tex = Assets::tex("ui/ruban");
    if (tex && tex->width() > 0 && tex->height() > 0) {
        const Rect2 src = source_of(tex->size());
        // The smaller ratio fits both sides without distortion.
        const float k = std::min(w / src.size.x, h / src.size.y);
        const Vec2 drawn = src.size * k;
        canvas.texture_rect_region(tex, Rect2((size() - drawn) * 0.5f, drawn), src);
        return;
    }
    strip_outline(size(), _outline);
    canvas.polygon(_outline, TAPE);
    canvas.rect(Rect2(BITE + 2, 3, w - 2 * BITE - 4, 3), TAPE.lightened(0.35f).with_alpha(0.55f));
    canvas.rect(Rect2(BITE, h - 3, w - 2 * BITE, 3), TAPE.darkened(0.2f).with_alpha(0.45f));
}

void UI::Tape::strip_outline(Vec2 size, std::vector<Vec2>& out) {
    const float w = size.x, h = size.y;
    out.clear();
    out.push_back(Vec2(BITE, 0));
    out.push_back(Vec2(w - BITE, 0));
    // Odd points reach the end, even ones step back by BITE; the divisor 10 is 2 * TEETH and must
    // change with it.
    for (int i = 1; i <= 2 * TEETH - 1; i++)
        out.push_back(Vec2(i % 2 == 0 ? w - BITE : w, h * float(i) / 10.0f));
    out.push_back(Vec2(w - BITE, h));
    out.push_back(Vec2(BITE, h));
    for (int i = 2 * TEETH - 1; i >= 1; i--)
        out.push_back(Vec2(i % 2 == 0 ? BITE : 0, h * float(i) / 10.0f));
}
