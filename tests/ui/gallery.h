// Gallery pages of the kit: a screen at a phone size with a notch or at a desktop size,
// its content laid inside the safe insets, written as a PNG into the build folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gui/color_rect.h"
#include "platform/gui/control.h"
#include "platform/testing/test_app.h"
#include "ui/ui.h"

namespace gallery {

struct Size {
    const char* name;
    Vec2 window;
    Rect2 safe; // window pixels
};

// A phone held in landscape (two pixels per unit) with its notch on the left and the home
// bar below, and a desktop window.
inline const Size PHONE{"phone", {1688, 780}, {94, 0, 1688 - 188, 780 - 42}};
inline const Size DESKTOP{"desktop", {1280, 800}, {0, 0, 1280, 800}};

// A screen filling the window over a background, with a content control inside the insets.
struct Page {
    TestApp app;
    Control* screen = nullptr;
    Control* content = nullptr;
    SafeInsets insets;

    Page(const Size& size, Color bg = UI::BG) : app(1.0 / 60.0, size.window) {
        auto s = std::make_unique<Control>("Gallery");
        s->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
        auto back = std::make_unique<ColorRect>();
        back->set_color(bg);
        back->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
        back->set_mouse_filter(Control::MouseFilter::IGNORE);
        s->add(std::move(back));
        if (size.safe.position.x > 0) {
            // A phone: the display reports its notch and home bar.
            app.display().set_headless(false);
            app.display().set_touchscreen(true);
            app.display().set_safe_area(size.safe);
        }
        screen = app.open_screen(std::move(s));
        const float scale = app.tree().viewport().scale;
        insets = UI::safe_area(*screen, 8);
        auto c = std::make_unique<Control>("Content");
        c->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
        c->set_offset(Control::SIDE_LEFT, insets.left);
        c->set_offset(Control::SIDE_TOP, insets.top);
        c->set_offset(Control::SIDE_RIGHT, -insets.right);
        c->set_offset(Control::SIDE_BOTTOM, -insets.bottom);
        c->set_mouse_filter(Control::MouseFilter::IGNORE);
        content = screen->add(std::move(c));
        if (size.safe.position.x > 0) {
            // The notch and the home bar, so the page shows what the insets keep clear.
            const Vec2 vp = app.tree().viewport_size();
            auto notch = std::make_unique<ColorRect>();
            notch->set_color(Color::black());
            notch->set_rect(
                Rect2(0, vp.y * 0.3f, size.safe.position.x / scale * 0.7f, vp.y * 0.4f));
            screen->add(std::move(notch));
            auto bar = std::make_unique<ColorRect>();
            bar->set_color(Color(1, 1, 1, 0.5f));
            bar->set_rect(Rect2(vp.x * 0.35f, vp.y - 9, vp.x * 0.3f, 4));
            screen->add(std::move(bar));
        }
    }

    // Lays out, settles and writes build/<file>.png.
    void save(const std::string& file, int frames = 30) {
        app.step(frames);
        write(app.screenshot(), file);
    }

    static void write(const Image& shot, const std::string& file) {
        ASSERT_GT(shot.width(), 0) << "no headless GL";
        const std::string path = std::string(KV_BINARY_DIR) + "/" + file + ".png";
        EXPECT_TRUE(shot.save_png(path)) << path;
    }
};

// Shots side by side, `columns` to a row, each scaled by `scale`, 8 px apart on dark grey.
inline Image compose(const std::vector<Image>& shots, int columns, float scale) {
    if (shots.empty() || shots[0].width() == 0) return Image();
    const int w = int(float(shots[0].width()) * scale), h = int(float(shots[0].height()) * scale);
    const int rows = (int(shots.size()) + columns - 1) / columns;
    const int gap = 8;
    const int W = columns * w + (columns + 1) * gap, H = rows * h + (rows + 1) * gap;
    Image out = Image::from_rgba(W, H, std::vector<uint8_t>(size_t(W) * size_t(H) * 4, 0));
    out.fill(Color::hex(0x2A2A2E));
    for (size_t i = 0; i < shots.size(); i++) {
        const Image small = shots[i].resized(w, h);
        const int col = int(i) % columns, row = int(i) / columns;
        out.blend_rect(small, Rect2(0, 0, float(w), float(h)),
                       Vec2(float(gap + col * (w + gap)), float(gap + row * (h + gap))));
    }
    return out;
}

} // namespace gallery
