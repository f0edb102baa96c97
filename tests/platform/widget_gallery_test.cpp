// Renders one page of every widget in every state, laid out by the containers,
// and saves it as build/.../widget_gallery.png for people to look at.
#include <cmath>
#include <filesystem>

#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/center_container.h"
#include "platform/gui/color_rect.h"
#include "platform/gui/grid_container.h"
#include "platform/gui/label.h"
#include "platform/gui/line_edit.h"
#include "platform/gui/margin_container.h"
#include "platform/gui/panel_container.h"
#include "platform/gui/scroll_container.h"
#include "platform/gui/texture_rect.h"
#include "platform/gui/tooltip_layer.h"
#include "platform/image/image.h"
#include "platform/scene/canvas_layer.h"
#include "platform/shell/scene_renderer.h"
#include "platform/testing/test_app.h"
#include "render_support.h"

namespace {

using namespace KitColors;

const Color BG = Color::hex(0xEAD7B7);
const Color PANEL = Color::hex(0xFFF3DF);
const Color PANEL2 = Color::hex(0xF3DDB8);
const Color BLUE_LIGHT = Color::hex(0x8FA3F0);

struct Fonts {
    std::shared_ptr<Font> regular = font_file("Inter-Regular.ttf");
    std::shared_ptr<Font> semibold = font_file("Inter-SemiBold.ttf");
    std::shared_ptr<Font> bold = font_file("Inter-Bold.ttf");
    // Runs once for each Fonts object made. If font_file returns the same object as
    // Font::fallback(), the display face is taken as missing and Inter Bold stands in; otherwise
    // the face is varied to weight 600.
    std::shared_ptr<Font> display = [] {
        std::shared_ptr<Font> f = font_file("Fredoka.ttf");
        return f == Font::fallback() ? font_file("Inter-Bold.ttf") : f->variation("wght", 600);
    }();
};

// Builds the one style value that the cards, chips, buttons, fields and the switch share. With the
// defaults it sets just the fill, the radius and the content margin.
StyleBox box(Color bg, int radius, Color border = Color::transparent(), int border_w = 0,
             std::array<float, 4> pad = {10, 6, 10, 6}, int shadow = 0) {
    StyleBox s;
    s.bg_color = bg;
    s.set_corner_radius_all(radius);
    s.content_margin = pad;
    // With a width of 0 the border colour is ignored as well. button() relies on this: it passes
    // LINE for both kinds, but a primary button has width 0 and so gets no border here.
    if (border_w > 0) {
        s.border_color = border;
        s.border_width = border_w;
    }
    if (shadow > 0) {
        s.shadow_size = shadow;
        s.shadow_color = INK.with_alpha(0.22f);
        s.shadow_offset = Vec2(0, 3);
    }
    return s;
}

// Makes a label that the caller owns until it moves it into a container. A null font means the
// regular face. Text is centred vertically so that labels of different sizes line up in a row; a
// paragraph has to set TOP again afterwards.
std::unique_ptr<Label> label(const Fonts& f, const std::string& text, int size = 15,
                             Color color = INK, std::shared_ptr<Font> font = nullptr) {
    auto l = std::make_unique<Label>(text);
    l->set_font(font ? font : f.regular);
    l->set_font_size(size);
    l->set_font_color(color);
    l->set_v_align(Label::VAlign::CENTER);
    return l;
}

// Makes a button with a style and a text colour filled in for each of the six states, derived from
// one fill: gold for primary, PANEL2 for secondary. The test later copies some of these styles
// from one state's slot into another's.
std::unique_ptr<Button> button(const Fonts& f, const std::string& text, bool primary) {
    auto b = std::make_unique<Button>(text);
    b->set_font(f.bold);
    b->set_font_size(15);
    // Buttons stay out of focus handling, which leaves the page's single focus to the text field
    // that the test taps.
    b->set_focus_mode(Control::FocusMode::NONE);
    b->set_custom_minimum_size(Vec2(0, 48));
    const Color fill = primary ? GOLD : PANEL2;
    for (Button::State s : {Button::NORMAL, Button::HOVER, Button::PRESSED, Button::FOCUS,
                            Button::DISABLED, Button::HOVER_PRESSED}) {
        // This is the look to start from, and the ifs below overwrite parts of it, so they must
        // come after it. HOVER_PRESSED, for instance, is darkened by 0.12 here and then replaced
        // by the fill darkened by 0.2.
        StyleBox st =
            box(s == Button::PRESSED || s == Button::HOVER_PRESSED ? fill.darkened(0.12f) : fill,
                18, LINE, primary ? 0 : 1, {16, 6, 16, 6});
        if (s == Button::HOVER) st.bg_color = fill.lightened(0.2f);
        if (s == Button::HOVER_PRESSED) st.bg_color = fill.darkened(0.2f);
        // The focus style is a bare ring: with draw_center off, the fill that box() put in is not
        // painted.
        if (s == Button::FOCUS) {
            st.draw_center = false;
            st.border_color = BLUE;
            st.border_width = 2;
        }
        // A disabled button drops the gold fill, so primary and secondary look alike in this state
        // apart from the border.
        if (s == Button::DISABLED) {
            st.bg_color = PANEL2;
            st.border_color = LINE;
        }
        b->set_style(s, st);
        b->set_text_color(s, s == Button::DISABLED ? MUTED : INK);
    }
    // This has to follow the loop, which gives HOVER the INK colour like the other enabled states
    // and would overwrite the blue.
    b->set_text_color(Button::HOVER, primary ? INK : BLUE);
    return b;
}

// A card with a small title over its content.
Container* section(const Fonts& f, Container* parent, const std::string& title) {
    auto card = std::make_unique<PanelContainer>();
    card->set_style(box(PANEL, 22, LINE, 1, {16, 12, 16, 14}, 6));
    auto column = std::make_unique<BoxContainer>(true);
    column->set_separation(10);
    column->add(label(f, title, 13, MUTED, f.semibold));
    // The address is taken before the moves. Ownership passes from column to card to parent, but
    // the object itself stays where it is, so the caller can go on adding content below the title
    // through the returned pointer.
    Container* body = column.get();
    card->add(std::move(column));
    parent->add(std::move(card));
    return body;
}

// Draws a 96 by 64 picture whose four corners differ in colour and whose middle holds a disc, so
// that stretching, cropping and centring can be told apart by eye. The corners are BLUE_LIGHT and
// GOLD on top, BLUE and RED below.
std::shared_ptr<Texture> picture() {
    Image img(96, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 96; ++x) {
            // Dividing by 95 and 63, the last indices, makes t and u reach exactly 1 in the last
            // column and row, so the corner pixels have the pure colours.
            const float t = float(x) / 95.0f, u = float(y) / 63.0f;
            Color c = Color::lerp(Color::lerp(BLUE_LIGHT, GOLD, t), Color::lerp(BLUE, RED, t), u);
            const float dx = float(x) - 48.0f, dy = float(y) - 32.0f;
            // Compares squared distances with a radius of 18 around (48, 32). The disc betrays
            // distortion: scaled to 72 by 72 it becomes 27 wide (36 * 0.75) and 40.5 high (36 *
            // 1.125).
            if (dx * dx + dy * dy < 18.0f * 18.0f) c = PANEL;
            img.set_pixel(x, y, c);
        }
    }
    return Texture::from_image(img, false, true);
}

// A switch drawn by hand: the custom-drawn control of the page.
class Switch : public Control {
  public:
    // The least size equals the fixed 52 by 32 area that draw() paints. draw() does not look at
    // the control's real size, so the two must be changed together.
    explicit Switch(bool on) : _on(on) { set_custom_minimum_size(Vec2(52, 32)); }

  protected:
    void draw(Canvas& canvas) override {
        // A radius of 16 is half the height of 32, which makes the ends of the track round.
        StyleBox track = box(_on ? GREEN : PANEL2, 16, LINE, 1);
        canvas.style_box(track, Rect2(0, 0, 52, 32));
        // The knob's centre sits 16 from the left end when off and 16 from the right end when on
        // (52 - 16 = 36). With a radius of 12 that leaves a gap of 4 to the track's edge.
        canvas.circle(Vec2(_on ? 36.0f : 16.0f, 16), 12, Color::white());
        canvas.circle(Vec2(_on ? 36.0f : 16.0f, 16), 12, INK.with_alpha(0.12f), false, 1);
    }

  private:
    bool _on;
};

} // namespace

using WidgetGalleryTest = GpuTest;

TEST_F(WidgetGalleryTest, EveryWidgetInEveryState) {
    // The same size serves the app's window and the rendered picture, so positions in the layout
    // can be used directly as pixel positions in the image.
    const int W = 844, H = 880;
    TestApp app(1.0 / 60.0, Vec2(float(W), float(H)));
    const Fonts f;

    auto page = std::make_unique<ColorRect>(BG);
    page->set_anchors_preset(Control::LayoutPreset::FULL_RECT);
    auto margin = std::make_unique<MarginContainer>();
    margin->set_margin_all(20);
    margin->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    auto column = std::make_unique<BoxContainer>(true);
    column->set_separation(14);
    // Kept because column is moved into the margin container later, while the check that the page
    // fits still needs it.
    BoxContainer* col = column.get();
    column->add(label(f, "Korvane · galerie des contrôles", 28, INK, f.display));

    // Buttons: each state, secondary and primary.
    Container* buttons = section(f, column.get(), "BOUTONS");
    // Six columns match the six names, so each pass of the outer loop fills one row.
    auto grid = std::make_unique<GridContainer>(6);
    grid->set_separations(8, 10);
    const char* names[] = {"Normal", "Survol", "Appuyé", "Focus", "Désactivé", "Survol appuyé"};
    std::vector<Button*> row1, row2;
    for (int r = 0; r < 2; r++) {
        for (int i = 0; i < 6; i++) {
            // The index decides the state a button is given later: 1 hover, 2 pressed, 3 focus, 4
            // disabled, 5 hover-pressed. Reordering the names means changing those lines too.
            // Index 3 of the primary row is renamed because it becomes a toggle that is switched
            // on.
            auto b = button(f, i == 3 && r == 1 ? "Activé" : names[i], r == 1);
            b->set_h_size_flags(Control::EXPAND_FILL);
            (r == 0 ? row1 : row2).push_back(grid->add(std::move(b)));
        }
    }
    buttons->add(std::move(grid));

    // Text: alignment, wrap, ellipsis, spacing, visible characters.
    Container* texts = section(f, column.get(), "TEXTES");
    auto text_row = std::make_unique<BoxContainer>(false);
    text_row->set_separation(12);
    auto aligned = std::make_unique<BoxContainer>(true);
    aligned->set_separation(4);
    aligned->set_custom_minimum_size(Vec2(200, 0));
    // Alignment shows only where a label is wider than its text, which the column's width of 200
    // provides.
    for (HAlign a : {HAlign::LEFT, HAlign::CENTER, HAlign::RIGHT}) {
        auto chip = std::make_unique<PanelContainer>();
        chip->set_style(box(PANEL2, 10, LINE, 1, {10, 4, 10, 4}));
        auto l = label(f, a == HAlign::LEFT     ? "À gauche"
                          : a == HAlign::CENTER ? "Au centre"
                                                : "À droite");
        l->set_h_align(a);
        chip->add(std::move(l));
        aligned->add(std::move(chip));
    }
    text_row->add(std::move(aligned));
    auto para = label(f,
                      "Les opérateurs de l’équipe bleue déplacent les colonnes : à chaque tour, "
                      "une colonne monte ou descend d’une case. Déjà six sorties ? C’est gagné !",
                      15, INK);
    para->set_wrap(Label::Wrap::SMART);
    para->set_v_align(Label::VAlign::TOP);
    para->set_line_spacing(2);
    // A wrapped label asks for no width of its own, so it has to expand to receive what the two
    // fixed side columns leave over.
    para->set_h_size_flags(Control::EXPAND_FILL);
    text_row->add(std::move(para));
    auto side = std::make_unique<BoxContainer>(true);
    side->set_separation(6);
    side->set_custom_minimum_size(Vec2(190, 0));
    auto cut = label(f, "Une équipe au nom vraiment trop long", 15, INK, f.semibold);
    // With the ellipsis on, the label's least width is that of the dots, so the long name cannot
    // push the side column wider and is cut instead.
    cut->set_ellipsis(true);
    side->add(std::move(cut));
    auto typing = label(f, "Visible à moitié…", 17, BLUE, f.bold);
    // The text has 17 code points, so a limit of 10 stops it partway.
    typing->set_visible_characters(10);
    side->add(std::move(typing));
    auto outlined = label(f, "Victoire !", 20, GOLD, f.display);
    outlined->set_outline(4, INK);
    side->add(std::move(outlined));
    text_row->add(std::move(side));
    texts->add(std::move(text_row));

    // Lines kept to a limit, a button whose text wraps, and a tooltip (on "Survol" below).
    Container* limited = section(f, column.get(), "LIGNES LIMITÉES, BOUTON SUR DEUX LIGNES");
    auto limit_row = std::make_unique<BoxContainer>(false);
    limit_row->set_separation(12);
    auto two_lines = std::make_unique<PanelContainer>();
    two_lines->set_style(box(PANEL2, 12, LINE, 1, {12, 8, 12, 8}));
    two_lines->set_h_size_flags(Control::EXPAND_FILL);
    auto kept = label(f,
                      "Deux lignes au plus : le reste de cette explication bien trop longue pour "
                      "la place qu’on lui laisse se termine par des points de suspension, sans "
                      "couper de mot au milieu.",
                      15, INK);
    kept->set_wrap(Label::Wrap::SMART);
    kept->set_max_lines_visible(2);
    // add() takes the ownership and returns the plain pointer, which is needed after layout to
    // count the lines.
    Label* kept_label = two_lines->add(std::move(kept));
    limit_row->add(std::move(two_lines));
    auto wrapped = button(f, "Oui, abandonner et rejouer", true);
    wrapped->set_autowrap(true);
    // Replaces the least height of 48 set by button(), so that floor no longer plays a part in the
    // height check near the end. The width of 150 is too narrow for the text on one line.
    wrapped->set_custom_minimum_size(Vec2(150, 0));
    Button* wrapped_button = limit_row->add(std::move(wrapped));
    limited->add(std::move(limit_row));

    // Fields: placeholder, focused with the caret, a selection, read-only.
    Container* fields = section(f, column.get(), "CHAMPS");
    auto field_row = std::make_unique<GridContainer>(4);
    field_row->set_separations(10, 0);
    std::vector<LineEdit*> edits;
    const char* texts_in[] = {"", "Camille", "Zoé Durand", "Lecture seule"};
    // One field for each state: 0 is empty and shows the placeholder, 1 is tapped for the focus, 2
    // gets a selection and 3 is read-only.
    for (int i = 0; i < 4; i++) {
        auto e = std::make_unique<LineEdit>(texts_in[i]);
        e->set_font(f.bold);
        e->set_font_size(17);
        e->set_placeholder("Ton nom");
        e->set_custom_minimum_size(Vec2(0, 52));
        e->set_h_size_flags(Control::EXPAND_FILL);
        e->set_colors(INK, MUTED, INK, BLUE_LIGHT.with_alpha(0.5f));
        StyleBox normal = box(PANEL2, 18, LINE, 2, {14, 6, 14, 6});
        StyleBox focus = box(Color::white(), 18, KRAFT, 2, {14, 6, 14, 6});
        e->set_style(LineEdit::NORMAL, normal);
        e->set_style(LineEdit::FOCUS, focus);
        // The normal style has already been handed over at this point; recoloured, the same
        // variable serves as the read-only look.
        normal.bg_color = PANEL;
        e->set_style(LineEdit::READ_ONLY, normal);
        if (i == 3) e->set_editable(false);
        edits.push_back(field_row->add(std::move(e)));
    }
    fields->add(std::move(field_row));

    // Containers and pictures side by side.
    auto lower = std::make_unique<BoxContainer>(false);
    lower->set_separation(14);
    auto left = std::make_unique<BoxContainer>(true);
    left->set_separation(14);
    left->set_h_size_flags(Control::EXPAND_FILL);
    Container* lists = section(f, left.get(), "DÉFILEMENT ET GRILLE");
    auto list_row = std::make_unique<BoxContainer>(false);
    list_row->set_separation(12);
    auto scroll = std::make_unique<ScrollContainer>();
    // Nine rows do not fit in a height of 150, which gives the bar something to show and lets the
    // list scroll to 60 later.
    scroll->set_custom_minimum_size(Vec2(220, 150));
    StyleBox grabber = box(KRAFT, 3, Color::transparent(), 0, {3, 3, 3, 3});
    scroll->set_bar_styles(box(Color::transparent(), 3, Color::transparent(), 0, {3, 3, 3, 3}),
                           grabber);
    auto items = std::make_unique<BoxContainer>(true);
    items->set_separation(6);
    for (int i = 1; i <= 9; i++) {
        auto rowp = std::make_unique<PanelContainer>();
        rowp->set_style(box(i % 2 ? PANEL2 : PANEL, 12, LINE, 1, {12, 6, 12, 6}));
        auto inner = std::make_unique<BoxContainer>(false);
        auto name = label(f, "Niveau " + std::to_string(i), 15, INK, f.semibold);
        name->set_h_size_flags(Control::EXPAND_FILL);
        inner->add(std::move(name));
        inner->add(label(f, std::to_string(i * 120) + " pts", 13, MUTED));
        rowp->add(std::move(inner));
        items->add(std::move(rowp));
    }
    auto gutter = std::make_unique<MarginContainer>();
    // The scroll bar is drawn over the content's right edge, so the rows stop 12 short of it.
    gutter->set_margin(Control::SIDE_RIGHT, 12);
    gutter->set_h_size_flags(Control::EXPAND_FILL);
    gutter->add(std::move(items));
    scroll->add(std::move(gutter));
    ScrollContainer* sc = list_row->add(std::move(scroll));
    auto swatches = std::make_unique<GridContainer>(4);
    swatches->set_separations(6, 6);
    for (Color c : {BLUE, BLUE_LIGHT, RED, GOLD, GREEN, KRAFT, INK, MUTED}) {
        auto sw = std::make_unique<ColorRect>(c);
        sw->set_custom_minimum_size(Vec2(34, 34));
        swatches->add(std::move(sw));
    }
    auto centre = std::make_unique<CenterContainer>();
    centre->set_h_size_flags(Control::EXPAND_FILL);
    auto chips = std::make_unique<BoxContainer>(true);
    chips->set_separation(10);
    chips->add(std::move(swatches));
    auto switches = std::make_unique<BoxContainer>(false);
    switches->set_separation(10);
    switches->add(std::make_unique<Switch>(false));
    switches->add(std::make_unique<Switch>(true));
    auto badge = std::make_unique<PanelContainer>();
    badge->set_style(box(KRAFT, 16, Color::transparent(), 0, {12, 4, 12, 4}));
    badge->add(label(f, "1 250 pièces", 13, INK, f.semibold));
    switches->add(std::move(badge));
    chips->add(std::move(switches));
    centre->add(std::move(chips));
    list_row->add(std::move(centre));
    lists->add(std::move(list_row));
    lower->add(std::move(left));

    Container* pics = section(f, lower.get(), "IMAGES");
    auto pic_grid = std::make_unique<GridContainer>(3);
    pic_grid->set_separations(8, 8);
    const auto tex = picture();
    using S = TextureRect::Stretch;
    // Six frames fill two rows of three. The last two repeat a mode on purpose: they are picked
    // out by index after the loop, one for rounded corners and one for nearest filtering.
    for (S mode : {S::SCALE, S::KEEP_CENTERED, S::KEEP_ASPECT_CENTERED, S::KEEP_ASPECT_COVERED,
                   S::KEEP_ASPECT_COVERED, S::SCALE}) {
        auto frame = std::make_unique<PanelContainer>();
        frame->set_style(box(PANEL2, 8, LINE, 1, {0, 0, 0, 0}));
        auto t = std::make_unique<TextureRect>(tex);
        // Without this each picture would ask for its own 96 by 64; ignoring that lets the 72 by
        // 72 below decide the frame.
        t->set_expand_mode(TextureRect::Expand::IGNORE_SIZE);
        t->set_stretch_mode(mode);
        t->set_custom_minimum_size(Vec2(72, 72));
        frame->add(std::move(t));
        pic_grid->add(std::move(frame));
    }
    // Child 4 of the grid is the fifth frame, and its child 0 is the picture inside. This must
    // happen before the grid is moved away, and the indices follow the order of the modes above.
    TextureRect* rounded = dynamic_cast<TextureRect*>(pic_grid->get_child(4)->get_child(0));
    rounded->set_corner_radius(20);
    TextureRect* pixelated = dynamic_cast<TextureRect*>(pic_grid->get_child(5)->get_child(0));
    pixelated->set_texture_filter(CanvasItem::Filter::NEAREST);
    pics->add(std::move(pic_grid));
    column->add(std::move(lower));

    margin->add(std::move(column));
    page->add(std::move(margin));
    app.root()->add(std::move(page));

    // A toast on a canvas layer above the page.
    auto layer = std::make_unique<CanvasLayer>(90);
    auto toast = std::make_unique<PanelContainer>();
    toast->set_style(box(INK, 18, Color::transparent(), 0, {16, 8, 16, 8}, 8));
    toast->add(label(f, "Partie sauvegardée", 15, PANEL, f.semibold));
    toast->set_anchors_preset(Control::LayoutPreset::TOP_LEFT);
    toast->set_position(Vec2(590, 24));
    layer->add(std::move(toast));
    app.root()->add(std::move(layer));
    // Lays the page out. The input below aims at global_rect() centres, which mean nothing before
    // this step.
    app.step();

    // Put each widget in its state through real input where one pointer allows it.
    app.send(InputEvent::touch(1, row1[2]->global_rect().center(), true));
    // Each finger has its own index and is never lifted, so both buttons are still held down when
    // the page is rendered.
    app.send(InputEvent::touch(2, row2[2]->global_rect().center(), true));
    // One focus per tree, and the field has it: the focus button wears its ring in normal.
    StyleBox ringed = row1[3]->style(Button::NORMAL);
    // Starting from the normal style keeps the fill; the button's own FOCUS style would give the
    // ring alone.
    ringed.border_color = BLUE;
    ringed.border_width = 2;
    row1[3]->set_style(Button::NORMAL, ringed);
    // Switched on as a toggle, this button draws as pressed with no finger on it.
    row2[3]->set_toggle_mode(true);
    row2[3]->set_pressed(true);
    row1[4]->set_disabled(true);
    row2[4]->set_disabled(true);
    for (Button* b : {row2[1], row1[5], row2[5]}) {
        // Hover needs the one mouse: these show their state's look in the normal slot.
        const Button::State s = b == row2[1] ? Button::HOVER : Button::HOVER_PRESSED;
        b->set_style(Button::NORMAL, b->style(s));
        b->set_text_color(Button::NORMAL, b->text_color(s));
    }
    // The mouse rests on "Survol": hover, then its tooltip after half a second.
    TooltipLayer* tips = app.root()->add(std::make_unique<TooltipLayer>());
    tips->set_font(f.semibold);
    row1[1]->set_tooltip_text("Passe la souris sur un bouton pour le voir s’éclairer");
    app.tap(edits[1]->global_rect().center() + Vec2(40, 0));
    // Columns count code points, so 4 to 10 is "Durand" in "Zoé Durand", although é takes two
    // bytes.
    edits[2]->select(4, 10);
    sc->set_scroll_vertical(60);
    // Last, as a tap hides a tooltip.
    app.send(InputEvent::mouse_motion(row1[1]->global_rect().center(), Vec2(1, 0), 0));
    // The extra 0.05 seconds is three frames of 1/60, so the wait ends clearly past the delay and
    // not on its edge.
    app.run_for(TooltipLayer::DELAY + 0.05);
    app.step();
    ASSERT_TRUE(tips->is_showing());
    ASSERT_EQ(kept_label->line_count(), 2);
    // The ellipsis character takes three bytes in UTF-8, hence the last three bytes of the line.
    EXPECT_EQ(kept_label->lines().back().substr(kept_label->lines().back().size() - 3), "…");
    EXPECT_GT(wrapped_button->size().y, 48.0f) << "the wrapped button grew a line";

    // These are ASSERTs so that a widget in the wrong state ends the test before a misleading
    // picture is saved.
    ASSERT_EQ(row1[1]->draw_state(), Button::HOVER);
    ASSERT_EQ(row1[2]->draw_state(), Button::PRESSED);
    ASSERT_EQ(row2[3]->draw_state(), Button::PRESSED);
    ASSERT_EQ(row1[4]->draw_state(), Button::DISABLED);
    ASSERT_TRUE(edits[1]->has_focus());
    // The 40 is the margin of 20 above and below the column.
    EXPECT_LE(col->get_combined_minimum_size().y + 40, float(H)) << "the page fits";

    SceneRenderer scene;
    scene.set_clear_color(Color::white());
    const Image img = scene.render_to_image(app.tree(), *renderer, W, H);
    ASSERT_FALSE(img.is_empty());
    const std::string path = std::string(KV_BINARY_DIR) + "/widget_gallery.png";
    EXPECT_TRUE(img.save_png(path)) << path;
    // The pixel (4, 876) lies in the margin of 20, where no widget is drawn. Had the page not been
    // painted, the white clear colour would give 1.0 against 0.918, far outside the tolerance.
    EXPECT_NEAR(img.get_pixel(4, H - 4).r, BG.r, 0.02f) << "the page background";
}
