/*
 * Counts how long the mouse has been still and then shows the hovered control's tooltip in a
 * panel. input restarts or cancels the count, process advances it and watches the control while
 * the panel is up, and draw paints what _show prepared. Text, position and size are fixed when the
 * panel appears.
 */
#include "platform/gui/tooltip_layer.h"

#include <algorithm>
#include <cmath>

#include "platform/draw/style_box.h"
#include "platform/gui/control.h"
#include "platform/scene/scene_tree.h"
#include "platform/text/text_lines.h"

namespace {
const Color PANEL = Color::hex(0x3B2A1E).with_alpha(0.94f);
const Color TEXT = Color::hex(0xFFF3DF);
// From the pointer to the panel's corner, and the margin kept to the viewport's sides.
const Vec2 OFFSET(12.0f, 20.0f);
constexpr float MARGIN = 4.0f;
} // namespace

TooltipLayer::TooltipLayer() : CanvasLayer(LAYER, "Tooltip"), _font(Font::fallback()) {
    set_process(true);
    set_process_input(true);
    set_process_mode(ProcessMode::ALWAYS);
}

void TooltipLayer::set_font(std::shared_ptr<Font> font) {
    _font = font ? std::move(font) : Font::fallback();
    queue_redraw();
}

void TooltipLayer::input(const InputEvent& e) {
    if (e.kind == InputKind::MOUSE_MOTION) {
        // Every move starts a new rest.
        _hide();
        _pointer = e.position;
        _resting = true;
        _rest = 0.0;
        return;
    }
    if (e.is_pointer() || e.kind == InputKind::KEY || e.kind == InputKind::TEXT) {
        _hide();
        _resting = false;
    }
}

void TooltipLayer::process(double delta) {
    if (_showing) {
        Control* over = _over.get();
        // The control may be freed, hidden or given another text while the panel is up. The panel
        // then goes away, and it takes a new mouse move to start another count.
        if (!over || !over->is_visible_in_tree() || over->tooltip_text() != _text) _hide();
        return;
    }
    if (!_resting) return;
    _rest += delta;
    // The small tolerance covers rounding: added-up frame times can end a hair below DELAY.
    if (_rest + 1e-9 < DELAY) return;
    // Cleared before the lookup, so a rest over nothing is looked up once, not on each frame.
    _resting = false;
    Control* over = Control::hovered(get_tree());
    if (over && over->is_visible_in_tree() && !over->tooltip_text().empty()) _show(over);
}

void TooltipLayer::_show(Control* over) {
    _text = over->tooltip_text();
    _over = ::weak(over);
    TextLines::Rules rules;
    rules.wrap = true;
    float widest = 0.0f;
    const auto lines = TextLines::layout(*_font, _text, MAX_TEXT_WIDTH, FONT_SIZE, rules);
    for (const std::string& l : lines) widest = std::max(widest, _font->string_width(l, FONT_SIZE));
    // Rounded up so that the space inside the padding is not narrower than the widest line
    // measured.
    const Vec2 size(std::ceil(widest + 2 * PAD_X),
                    std::ceil(float(lines.size()) * _font->line_height(FONT_SIZE) + 2 * PAD_Y));
    const Vec2 view = get_tree() ? get_tree()->viewport_size() : Vec2(844, 390);
    Vec2 at = _pointer + OFFSET;
    // Kept inside the viewport: to the left of the pointer, or above it, when it would leave.
    if (at.x + size.x > view.x - MARGIN) at.x = view.x - MARGIN - size.x;
    // Flips above the pointer with a gap of 8. In a view 390 high with the pointer at 380, a panel
    // 30 high would end at 430, past 386, so it goes to 342.
    if (at.y + size.y > view.y - MARGIN) at.y = _pointer.y - 8.0f - size.y;
    // Applied last, so a panel larger than the viewport keeps its top left corner in view.
    at.x = std::max(MARGIN, at.x);
    at.y = std::max(MARGIN, at.y);
    _panel = Rect2(at, size);
    _showing = true;
    queue_redraw();
}

void TooltipLayer::_hide() {
    // Runs on every mouse move, so it returns early rather than asking for a redraw when nothing
    // is shown.
    if (!_showing) return;
    _showing = false;
    _text.clear();
    _over.reset();
    queue_redraw();
}

void TooltipLayer::draw(Canvas& canvas) {
    if (!_showing) return;
    StyleBox box;
    box.bg_color = PANEL;
    box.set_corner_radius_all(6);
    box.shadow_color = Color(0, 0, 0, 0.25f);
    box.shadow_size = 4;
    box.shadow_offset = Vec2(0, 2);
    canvas.style_box(box, _panel);
    const Rect2 text(_panel.position + Vec2(PAD_X, PAD_Y),
                     _panel.size - Vec2(2 * PAD_X, 2 * PAD_Y));
    canvas.paragraph(_font, text, _text, FONT_SIZE, HAlign::LEFT, 0, TEXT);
}
