// Renders one page with every drawing primitive and French text at each size of
// the UI kit's type scale, and saves it as build/.../gallery.png for people to look at.
#include <filesystem>

#include <functional>

#include "platform/draw/style_box.h"
#include "platform/scene/node2d.h"
#include "platform/shell/scene_renderer.h"
#include "platform/text/font.h"
#include "render_support.h"

namespace {

using namespace KitColors;

const Color CREAM = Color::hex(0xFFF3DF);
const int TYPE_SCALE[] = {13, 15, 17, 20, 28};

std::shared_ptr<Texture> gradient_texture() {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool check = ((x / 8) + (y / 8)) % 2 == 0;
            img.set_pixel(x, y, Color(x / 63.0f, y / 63.0f, check ? 0.9f : 0.4f, 1));
        }
    }
    return Texture::from_image(img, false, true);
}

// A node that draws whatever it is given.
class Drawn : public Node2D {
  public:
    explicit Drawn(std::function<void(Canvas&)> fn) : _fn(std::move(fn)) {}

  protected:
    void draw(Canvas& c) override { _fn(c); }

  private:
    std::function<void(Canvas&)> _fn;
};

// A translucent card with a striped band behind it (drawn in its slot, before it) and a
// badge on it, baked into a texture as the board's still layer will be.
std::shared_ptr<Texture> behind_parent_scene(const std::shared_ptr<Font>& bold) {
    auto card = std::make_unique<Drawn>([bold](Canvas& c) {
        StyleBox box;
        box.bg_color = Color::white();
        box.set_corner_radius_all(18);
        box.border_color = INK;
        box.border_width = 2;
        c.style_box(box, Rect2(40, 10, 220, 100));
        c.string(bold, Vec2(40, 66), "Parent à 60 %", 17, INK, HAlign::CENTER, 220);
    });
    card->set_self_modulate(Color(1, 1, 1, 0.6f));
    auto* band = card->add(std::make_unique<Drawn>([](Canvas& c) {
        for (int i = 0; i < 10; i++)
            c.rect(Rect2(float(i) * 30.0f, 30, 30, 60), i % 2 ? GOLD : BLUE, true, 1, false);
    }));
    band->set_show_behind_parent(true);
    card->add(std::make_unique<Drawn>([](Canvas& c) { c.circle(Vec2(250, 20), 14, RED); }));
    return SceneRenderer::bake(card.get(), Vec2(300, 120), 1.0f);
}

} // namespace

using GalleryTest = GpuTest;

TEST_F(GalleryTest, OnePageOfEveryPrimitiveAndTheTypeScale) {
    const auto regular = font_file("Inter-Regular.ttf");
    const auto bold = font_file("Inter-Bold.ttf");
    std::shared_ptr<Font> display = font_file("Fredoka.ttf");
    if (display != Font::fallback()) display = display->variation("wght", 600);
    const auto tex = gradient_texture();

    Canvas c;
    c.rect(Rect2(0, 0, 1200, 900), CREAM, true, 1, false);
    c.string(display, Vec2(24, 44), "Korvane · galerie du canevas", 28, INK);

    // Row 1: rectangles, outlines, circles, rings, arcs.
    c.rect(Rect2(24, 70, 90, 60), BLUE);
    c.rect(Rect2(130, 70, 90, 60), RED, false, 3);
    c.rect(Rect2(236, 70, 90, 60), GREEN, true, 1, false);
    c.circle(Vec2(380, 100), 30, GOLD);
    c.circle(Vec2(460, 100), 30, INK, false, 2);
    c.circle(Vec2(530, 100), 4, INK);
    c.circle(Vec2(550, 100), 1.5f, INK);
    c.arc(Vec2(620, 100), 28, 0.3f, 5.0f, 24, BLUE, 6);
    c.arc(Vec2(700, 100), 28, 3.14159f, 6.28318f, 10, RED, 2);

    // Row 2: polygons (convex, concave star, per-vertex colours, textured), a self-crossing one
    // (nothing).
    c.polygon({Vec2(24, 220), Vec2(80, 160), Vec2(136, 220)}, GOLD);
    c.polygon(star(Vec2(200, 190), 36, 15, 5), RED);
    c.polygon({Vec2(260, 160), Vec2(340, 160), Vec2(340, 220), Vec2(260, 220)}, Color::white(),
              {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 0, 1)});
    c.polygon({Vec2(360, 160), Vec2(440, 170), Vec2(420, 220), Vec2(370, 215)}, Color::white(), {},
              {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}, tex);
    c.polygon({Vec2(460, 160), Vec2(540, 220), Vec2(540, 160), Vec2(460, 220)},
              RED); // bow tie: nothing
    c.string(regular, Vec2(460, 240), "nœud : rien", 13, MUTED);

    // Row 2 right: polylines with joins and caps, hairlines.
    const std::vector<Vec2> zig = {Vec2(580, 215), Vec2(610, 165), Vec2(640, 215), Vec2(670, 165)};
    c.polyline(zig, INK, 8, true, LineJoin::MITER, LineCap::BUTT);
    std::vector<Vec2> zig2 = zig;
    for (Vec2& p : zig2) p.x += 110;
    c.polyline(zig2, BLUE, 8, true, LineJoin::ROUND, LineCap::ROUND);
    for (int i = 0; i < 6; ++i) {
        c.line(Vec2(820.0f + i * 12, 160), Vec2(860.0f + i * 12, 220), INK, 0.5f + i * 0.5f);
    }
    c.line(Vec2(920, 160), Vec2(1000, 220), RED, 1, false);
    for (int x = 1010; x < 1170; x += 10)
        c.line(Vec2(float(x), 190), Vec2(std::min(x + 5.0f, 1170.0f), 190), LINE, 2, false);

    // Row 3: textures, regions, modulate, mirror, mipmaps, the rounded mask.
    c.texture_rect(tex, Rect2(24, 260, 96, 96));
    c.texture_rect_region(tex, Rect2(130, 260, 96, 96), Rect2(0, 0, 32, 32));
    c.texture_rect(tex, Rect2(236, 260, 96, 96), Color(1, 1, 1, 0.5f));
    c.texture_rect(tex, Rect2(342, 260, 96, 96), Color::white(), true, false);
    c.texture_rect(tex, Rect2(448, 260, 12, 12));
    c.mask_rounded(Rect2(480, 260, 96, 96), 21);
    c.texture_rect(tex, Rect2(480, 260, 96, 96), Color(0.55f, 0.55f, 0.55f, 1));
    c.mask_end();

    // Row 3 right: style boxes (card with shadow, button, primary, chip, per-corner radii).
    StyleBox card;
    card.bg_color = CREAM;
    card.set_corner_radius_all(22);
    card.border_color = LINE;
    card.border_width = 1;
    card.shadow_size = 6;
    card.shadow_color = INK.with_alpha(0.22f);
    card.shadow_offset = Vec2(0, 3);
    c.style_box(card, Rect2(600, 260, 180, 96));
    StyleBox button = card;
    button.bg_color = Color::hex(0xF3DDB8);
    button.set_corner_radius_all(18);
    button.shadow_size = 0;
    c.style_box(button, Rect2(800, 260, 160, 56));
    c.string(bold, Vec2(800, 294), "Jouer", 17, INK, HAlign::CENTER, 160);
    StyleBox primary = button;
    primary.bg_color = GOLD;
    primary.border_width = 0;
    c.style_box(primary, Rect2(980, 260, 160, 56));
    c.string(bold, Vec2(980, 294), "Rejouer ›", 17, INK, HAlign::CENTER, 160);
    StyleBox chip;
    chip.bg_color = KRAFT;
    chip.set_corner_radius_all(16);
    c.style_box(chip, Rect2(800, 326, 110, 32));
    c.string(regular, Vec2(810, 347), "1 250 pièces", 13, INK);
    StyleBox band;
    band.bg_color = BLUE;
    band.corner_radius = {0, 0, 21, 21};
    c.style_box(band, Rect2(930, 326, 210, 32));

    // Row 4: transforms (rotation, skew, mirror) and outlined text.
    c.set_transform(Transform2D::trs(Vec2(80, 430), 0.3f, Vec2(1, 1)));
    c.rect(Rect2(-40, -25, 80, 50), BLUE);
    c.set_transform(Transform2D::translation(Vec2(200, 430)) * Transform2D::skew(0.4f, 0));
    c.rect(Rect2(-40, -25, 80, 50), RED);
    c.set_transform(Transform2D::translation(Vec2(320, 430)) * Transform2D::mirror(true, false));
    c.polygon({Vec2(-40, 25), Vec2(40, 25), Vec2(-40, -25)}, GREEN);
    c.set_transform(Transform2D::trs(Vec2(420, 440), -0.1f, Vec2(1, 1)));
    c.string(bold, Vec2(0, 0), "Tourné", 20, INK);
    c.reset_transform();
    c.string(bold, Vec2(540, 445), "zzz", 28, Color(0.96f, 0.96f, 0.98f, 1), HAlign::LEFT, -1, 3,
             INK);
    c.string(display, Vec2(650, 445), "Victoire !", 28, GOLD, HAlign::LEFT, -1, 4, INK);
    c.string(regular, Vec2(850, 445), "Visible à moitié…", 17, INK, HAlign::LEFT, -1, 0, INK, 9);

    // Clip: a circle cut by a rectangle.
    c.push_clip(Rect2(1040, 400, 60, 60));
    c.circle(Vec2(1100, 460), 50, GREEN);
    c.pop_clip();

    // The type scale: a French paragraph at each size, broken to the column width.
    const std::string para = "Les opérateurs de l’équipe bleue déplacent les colonnes : à chaque "
                             "tour, une colonne monte ou "
                             "descend d’une case. Déjà six sorties ? C’est gagné… « Bravo » – 3 × "
                             "4 · œuvre, naïf, Noël.";
    float y = 500;
    for (const int size : TYPE_SCALE) {
        const float width = 560;
        const float x = size >= 20 ? 600.0f : 24.0f;
        if (size == 20) y = 500;
        c.string(bold, Vec2(x, y + regular->ascent(13)), std::to_string(size) + " px", 13, MUTED);
        y += 18;
        for (const std::string& line : regular->break_lines(para, width, size)) {
            c.string(regular, Vec2(x, y + regular->ascent(size)), line, size, INK);
            y += regular->line_height(size);
        }
        y += 10;
    }

    // The scene tree's drawing order: a layer behind its translucent parent, then a
    // paragraph kept to two lines.
    c.string(bold, Vec2(24, 770), "Calque derrière le parent", 13, MUTED);
    const std::shared_ptr<Texture> behind = behind_parent_scene(bold);
    ASSERT_TRUE(behind) << "baking needs GL";
    c.texture_rect(behind, Rect2(24, 776, 300, 120));
    c.string(bold, Vec2(360, 770), "Paragraphe sur deux lignes", 13, MUTED);
    c.paragraph(regular, Rect2(360, 780, 220, 200), para, 15, HAlign::LEFT, 2, INK);

    const Image img = render(c, 1200, 900, Color::white());
    ASSERT_FALSE(img.is_empty());
    // Behind the translucent card the band shows through it, paled; outside the card it is
    // itself; the badge is drawn over the card.
    const Color outside = img.get_pixel(24 + 15, 776 + 60),
                under = img.get_pixel(24 + 135, 776 + 80);
    EXPECT_NEAR(outside.b, BLUE.b, 0.03f) << "the band beside the card";
    EXPECT_GT(under.b, BLUE.b + 0.05f) << "under the card the blue is paled";
    EXPECT_LT(under.r, 0.9f) << "but still shows through";
    EXPECT_NEAR(img.get_pixel(24 + 250, 776 + 20).r, RED.r, 0.03f) << "the badge on top";
    const std::string path = std::string(KV_BINARY_DIR) + "/gallery.png";
    EXPECT_TRUE(img.save_png(path)) << path;
    // A few sanity pixels: the background, the blue rectangle, the nothing of the bow tie.
    EXPECT_NEAR(img.get_pixel(5, 5).r, CREAM.r, 0.02f);
    EXPECT_NEAR(img.get_pixel(60, 100).b, BLUE.b, 0.02f);
    EXPECT_NEAR(img.get_pixel(500, 175).r, CREAM.r, 0.02f);
    EXPECT_LE(last_draw_calls, 12) << "few draw calls for a whole page";
}
