/*
 * Builds the match overlay once, on first entering the tree, then joins it to one match and its
 * board and keeps it current from their signals and a per-frame tick. A pull on the board goes to
 * the game, whose signals come back as new scores, lesson text, toasts, barks and sounds. The
 * score rows are rebuilt on a match rebuild, rewritten on a change or an exit, and scaled each
 * frame, sharing per-team arrays indexed 0 and 1. The Hud must have entered the tree before attach
 * runs, as attach uses the widgets built there.
 */
#include "match/hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/board.h"
#include "core/json.h"
#include "core/run.h"
#include "match/bark_bubble.h"
#include "match/board_view.h"
#include "match/game.h"
#include "match/puzzle_bar.h"
#include "match/quick_chat.h"
#include "match/turn_timer.h"
#include "match/versus_card.h"
#include "platform/base/easing.h"
#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/center_container.h"
#include "platform/gui/color_rect.h"
#include "platform/gui/label.h"
#include "platform/gui/panel_container.h"
#include "platform/gui/texture_rect.h"
#include "platform/scene/scene_tree.h"
#include "rendering/assets.h"
#include "rendering/ghost_pieces.h"
#include "rendering/metrics.h"
#include "rendering/mouse_draw.h"
#include "services/online.h"
#include "services/save.h"
#include "services/sfx.h"
#include "services/t.h"
#include "ui/sheet.h"
#include "ui/sheets.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// A plain control of a fixed size that holds one face, pivoting about its centre.
std::unique_ptr<Control> holder(const std::string& name, float side) {
    auto h = std::make_unique<Control>(name);
    h->set_custom_minimum_size(Vec2(side, side));
    // Keeps the square at its own height in the middle of a taller row instead of being stretched.
    h->set_v_size_flags(Control::SHRINK_CENTER);
    h->set_mouse_filter(Control::MouseFilter::IGNORE);
    return h;
}

// Makes c fill its parent with its pivot at its centre.
void fill_parent(Control& c, float side) {
    c.set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    // The pivot comes from the given side, not from the control's size, because the rows call this
    // before the control has a parent to take a size from.
    c.set_pivot_offset(Vec2(side / 2, side / 2));
    c.set_mouse_filter(Control::MouseFilter::IGNORE);
}

} // namespace

Hud::Hud() : Control("HUD") {
    // The overlay covers the whole screen, so it must not take presses on its own account.
    set_mouse_filter(MouseFilter::IGNORE);
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
}

Hud::~Hud() = default;

void Hud::enter_tree() {
    Control::enter_tree();
    // The tree can be entered more than once; the flag keeps the widgets from being built twice.
    if (!_built) _build();
    set_process(true);
}

// Creates the widgets that do not depend on the kind of match, most of them hidden until something
// fills them. The order of the adds is the stacking order: the background must come first, because
// attach puts the board at index 1, right above it. The members keep plain pointers while the tree
// owns the controls.
void Hud::_build() {
    _built = true;
    auto bg = std::make_unique<ColorRect>(UI::BOARD_BG, "Background");
    bg->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    bg->set_mouse_filter(MouseFilter::IGNORE);
    background = add(std::move(bg));

    auto menu = UI::glyph_button("menu", UI::ICON_H);
    menu->set_name("MenuButton");
    menu->pressed.connect(this, [this] { open_menu(); });
    menu_btn = add(std::move(menu));

    const StyleBox toast_box = UI::box(UI::PANEL, 16, UI::LINE, 1, UI::Pad{14, 8, 14, 8}, 4);
    // The toast's strip spans the board; its box hugs the text in the middle.
    auto strip = std::make_unique<CenterContainer>("Toast");
    strip->set_mouse_filter(MouseFilter::IGNORE);
    auto t = std::make_unique<PanelContainer>("ToastBox");
    t->set_style(toast_box);
    t->set_mouse_filter(MouseFilter::IGNORE);
    auto tl = UI::label("", UI::T_SM, UI::INK, "semibold", HAlign::CENTER);
    tl->set_name("ToastLabel");
    toast_label = t->add(std::move(tl));
    strip->add(std::move(t));
    strip->hide();
    toast = add(std::move(strip));

    auto bar = std::make_unique<PanelContainer>("TutoBar");
    bar->set_style(UI::box(UI::PANEL, 16, UI::LINE, 1, UI::Pad{16, 10, 16, 10}, 6));
    bar->set_mouse_filter(MouseFilter::IGNORE);
    auto bl = UI::label("", UI::T_SM, UI::INK, "semibold", HAlign::CENTER);
    bl->set_name("TutoLabel");
    bl->set_wrap(Label::Wrap::SMART);
    tuto_label = bar->add(std::move(bl));
    bar->hide();
    tuto_bar = add(std::move(bar));

    auto timer = std::make_unique<TurnTimer>();
    timer->hide();
    turn_timer = add(std::move(timer));

    // Both bands start hidden and empty. fill_band gives them their rows and shows them, and
    // _layout_band does nothing while band_me is hidden.
    for (const char* name : {"BandThem", "BandMe"}) {
        auto band = std::make_unique<Control>(name);
        band->set_mouse_filter(MouseFilter::IGNORE);
        band->hide();
        Control* raw = add(std::move(band));
        (std::string(name) == "BandMe" ? band_me : band_them) = raw;
    }

    auto bark = std::make_unique<BarkBubble>();
    bark->hide();
    bark_bubble = add(std::move(bark));

    auto card = std::make_unique<VsCard>();
    card->hide();
    vs = add(std::move(card));

    auto sh = std::make_unique<Sheet>();
    sh->set_name("Sheet");
    sheet = add(std::move(sh));
}

// Works once: a second call, or a null game or board, changes nothing. The sound player may be
// null, and the places that use it here test for that.
void Hud::attach(Game* g, BoardView* b, Sfx* s) {
    if (_attached || !g || !b) return;
    _attached = true;
    game = g;
    board = b;
    sfx = s;
    // Stored as a weak handle, empty when there is no player, so the entry does not keep the
    // player alive.
    set_meta("sfx", s ? s->weak() : Weak<Node>());
    // A board without a parent is adopted here: the unique_ptr passes its ownership to the Hud, so
    // the caller must not delete it afterwards.
    if (!b->get_parent()) add_child(std::unique_ptr<Control>(b));
    // Index 1 lies just above the background and below the other widgets, so those draw over the
    // board.
    move_child(b, 1);
    background->set_color(BoardView::place_bg(*b));
    // The sheet stays last so that it covers the rest. Widgets added later go to the sheet's own
    // index, which pushes it one further: with the sheet at 10 and a new bar at 11, the bar moves
    // to 10 and the sheet becomes 11.
    move_child(sheet, -1);

    g->message.connect(this, [this](const std::string& text, const std::string& kind) {
        _show_toast(text, kind);
    });
    g->changed.connect(this, [this] { refresh_tutorial(); });
    g->sound.connect(this, [this](const std::string& name) { _play_sound(name); });
    g->changed.connect(this, [this] { refresh_band(); });
    g->rebuilt.connect(this, [this] { fill_band(); });
    // The face is read when the bark arrives, not when connecting, because fill_band replaces
    // _band_face on each rebuild.
    g->bark.connect(this, [this](const std::string& text, const std::string&) {
        bark_bubble->bark(text, _band_face);
    });

    // The match has already started by now, so its present state is fetched by hand once; the
    // connections above only report what happens from here on.
    fill_band();
    refresh_tutorial();

    if (!g->puzzle.empty()) {
        auto bar = std::make_unique<PuzzleBar>();
        bar->set_name("PuzzleBar");
        puzzle_bar = add(std::move(bar));
        move_child(puzzle_bar, sheet->get_index());
        puzzle_bar->setup(g, b, s);
    }
    if (Online* link = g->online.get()) {
        auto chat = std::make_unique<QuickChat>();
        quick_chat = add(std::move(chat));
        move_child(quick_chat, sheet->get_index());
        quick_chat->setup(*this, *g);
        g->changed.connect(quick_chat, [this] { quick_chat->refresh(); });
        link->welcomed.connect(quick_chat,
                               [this](const std::string&, int, bool) { quick_chat->refresh(); });
    }

    if (!g->adventure_cfg.empty() && !g->quick) vs->show_card(g->adventure_cfg);

    b->animation_finished.connect(this, [this] {
        if (game) game->animation_done();
    });
    b->sound.connect(this, [this](const std::string& name) { _play_sound(name); });
    b->escaped.connect(this, [this](int team) { _on_escaped(team); });
    b->pulled.connect(this, [this](int col, bool up) { _on_pulled(col, up); });
    b->locked_touched.connect(this, [this](int col) { _on_locked(col); });
    g->game_over.connect(this, [this](int winner) { _on_game_over(winner); });
    // Presses are watched across the whole tree, through the tree's own signal, and not only those
    // that land on the Hud.
    if (get_tree())
        get_tree()->input_observed.connect(this,
                                           [this](const InputEvent& e) { _observe_press(e); });
    set_process_unhandled_input(true);
    // Comes last so that the puzzle bar and the chat, if created above, are placed along with the
    // board.
    relayout();
}

HudLayout Hud::layout(Vec2 vs, const SafeInsets& safe) {
    HudLayout r;
    // The left, right and top insets are cut off, but the board runs down to the screen's bottom
    // edge; relayout hands the bottom inset to the board separately. A 400 by 800 screen with only
    // a top inset of 40 gives a board of 400 by 760 at y 40.
    r.board = Rect2(safe.left, safe.top, vs.x - safe.left - safe.right, vs.y - safe.top);
    r.menu =
        Rect2(vs.x - safe.right - UI::ICON_H, safe.top + Metrics::TOP_PAD, UI::ICON_H, UI::ICON_H);
    return r;
}

BandRects Hud::band_rects(Vec2 board_pos, float cell_w, float strip_y, float strip_h, Vec2 vs,
                          const SafeInsets& safe) {
    // The bands take what the handles leave free: from the board's or inset's edge to the outer
    // side of the first and last column's grip, with a gap of 4 at each end. If FIRST_COL were 1,
    // with the board at x 0, cells of 40 and a grip of 30, the first grip would span 45 to 75 and
    // the left band 4 to 41.
    const float gw = std::min(cell_w * Metrics::GRIP_W, Metrics::GRIP_MAX);
    const float y0 = board_pos.y + strip_y;
    // The strip ends early where it would run into the bottom inset.
    const float y1 = std::min(y0 + strip_h, vs.y - safe.bottom);
    const float l0 = std::max(board_pos.x, safe.left) + 4;
    const float l1 = board_pos.x + (KvBoard::FIRST_COL + 0.5f) * cell_w - gw / 2 - 4;
    const float r0 = board_pos.x + (KvBoard::LAST_COL + 0.5f) * cell_w + gw / 2 + 4;
    const float r1 = std::min(board_pos.x + KvBoard::W * cell_w, vs.x - safe.right) - 4;
    // Negative extents become 0, so a cramped screen yields an empty rectangle, which _layout_band
    // turns into a row scaled to nothing.
    const float h = std::max(y1 - y0, 0.0f);
    BandRects out;
    out.left = Rect2(l0, y0, std::max(l1 - l0, 0.0f), h);
    out.right = Rect2(r0, y0, std::max(r1 - r0, 0.0f), h);
    return out;
}

FigureLook Hud::costume_of(const AdventureConfig& cfg) {
    FigureLook look = CosmeticsView::equipped(KvBoard::TEAM_RED);
    // The costume is written as a key, so a look that is not an object is first replaced by an
    // empty one.
    if (!look.is_object()) look = FigureLook::object();
    look["costume"] = KvJson::get_text(cfg, "adv");
    return look;
}

void Hud::size_changed() {
    Control::size_changed();
    relayout();
}

// Does nothing before the widgets exist or outside the tree, so an early size change is harmless;
// attach calls it again once the board is there. The puzzle bar goes before the board because it
// decides how much of the rectangle the board gets.
void Hud::relayout() {
    if (!_built || !is_inside_tree()) return;
    const SafeInsets safe = UI::safe_area(*this);
    const HudLayout r = layout(UI::viewport_size(*this), safe);
    menu_btn->set_rect(r.menu);
    _layout_toasts(r.board);
    Rect2 board_rect = r.board;
    if (puzzle_bar) {
        puzzle_bar->layout(r.board, safe);
        board_rect = PuzzleBar::board_rect(r.board);
    }
    if (board) {
        // Must precede the band and the timer, which read the position, cell width and strip that
        // this call works out.
        board->layout(board_rect, safe.bottom);
        _layout_band();
        // The timer takes the top of the left exit column, where no block ever stands.
        const float x0 = std::max(board->position().x, safe.left);
        const float x1 = board->position().x + board->cell_w;
        turn_timer->place(
            Rect2(x0, safe.top + Metrics::TOP_PAD, std::max(x1 - x0, 0.0f), TurnTimer::SIZE.y));
    }
    bark_bubble->place();
    if (quick_chat) quick_chat->layout();
}

void Hud::_layout_toasts(const Rect2& r) {
    const float tw = std::min(TUTO_MAX_W, r.size.x);
    // The 32 is the bar's left and right padding of 16 each. The width has to be set before the
    // height is asked for below, since the wrapped text's height depends on it.
    tuto_label->set_custom_minimum_size(Vec2(tw - 32, 0));
    tuto_bar->set_custom_minimum_size(Vec2(tw, 0));
    // The 20 is the bar's top and bottom padding of 10 each, so text 40 high makes a bar of 60.
    // Changing the padding in _build means changing both numbers here.
    const float th = tuto_label->get_combined_minimum_size().y + 20;
    // Level with the menu button's top, clear of the screen's edge.
    const float bar_y = r.position.y + Metrics::TOP_PAD;
    tuto_bar->set_rect(Rect2(r.position.x + (r.size.x - tw) / 2, bar_y, tw, th));
    // Under the lesson bar while it shows, so the lesson stays readable.
    const float below = tuto_bar->is_visible() ? bar_y + th + 4 : 0.0f;
    const float ty = std::max(r.position.y + Metrics::TOP_PAD + 4, below);
    toast->set_rect(Rect2(r.position.x, ty, r.size.x, 24));
}

int Hud::_player() const {
    // Before attach there is no game to ask, so blue stands in.
    return game ? game->human : KvBoard::TEAM_BLUE;
}

// Score band ------------------------------------------------------------------

std::unique_ptr<Control> Hud::_make_pill(int team, bool mine) {
    char name[32];
    std::snprintf(name, sizeof name, "BandScoreHolder%d", team);
    // The row arranges this plain holder, and the pill inside it is sized and scaled by hand. That
    // way a beat or bounce never moves the neighbours in the row.
    auto h = std::make_unique<Control>(name);
    h->set_v_size_flags(SHRINK_CENTER);
    h->set_mouse_filter(MouseFilter::IGNORE);
    std::snprintf(name, sizeof name, "BandScore%d", team);
    auto p = std::make_unique<PanelContainer>(name);
    p->set_style(UI::box(UI::PANEL, 12, mine ? UI::team_color(team) : UI::LINE, mine ? 2 : 1,
                         UI::Pad{8, 1, 8, 1}, 3));
    p->set_custom_minimum_size(Vec2(0, BAND_PILL_H));
    p->set_mouse_filter(MouseFilter::IGNORE);
    auto l = UI::label("", UI::T_SM, UI::INK, "bold", HAlign::CENTER);
    l->set_name("BandScoreLabel");
    // Masking with 1 keeps the index inside the two-element arrays. The three pointers belong to
    // the row being built and die with it, so fill_band clears them.
    _pill_label[size_t(team & 1)] = p->add(std::move(l));
    _pill[size_t(team & 1)] = h->add(std::move(p));
    _pill_holder[size_t(team & 1)] = h.get();
    return h;
}

Control* Hud::_build_them_row() {
    // Teams are numbered 0 and 1, so this gives the other one.
    const int them = 1 - _player();
    auto row = std::make_unique<BoxContainer>(false, "BandThemRow");
    row->set_separation(BAND_GAP);
    row->set_mouse_filter(MouseFilter::IGNORE);
    const AdventureConfig& cfg = game->adventure_cfg;
    std::shared_ptr<Texture> tex;
    // The face is picked in order: the drawn head named by "adv", then the "portrait" texture, and
    // a plain chip in the team's colour if neither gives a picture, as in a match without an
    // adventure.
    if (!cfg.empty()) {
        const std::string adv = KvJson::get_text(cfg, "adv");
        if (!adv.empty()) tex = GhostPieces::adv_head(adv);
        const std::string portrait = KvJson::get_text(cfg, "portrait");
        if (!tex && !portrait.empty()) tex = Assets::tex(portrait);
    }
    if (tex) {
        auto h = holder("BandPortraitHolder", BAND_PORTRAIT);
        auto disc = std::make_unique<PanelContainer>("BandPortraitDisc");
        disc->set_style(
            UI::box(UI::PANEL, 16, UI::team_color(them), int(PORTRAIT_RING), UI::Pad{0, 0, 0, 0}));
        fill_parent(*disc, BAND_PORTRAIT);
        auto pic = std::make_unique<TextureRect>(tex, "BandPortrait");
        pic->set_expand_mode(TextureRect::Expand::IGNORE_SIZE);
        pic->set_stretch_mode(TextureRect::Stretch::KEEP_ASPECT_CENTERED);
        fill_parent(*pic, BAND_PORTRAIT);
        // Inside the disc's ring and cut round, so a bust's flat lower edge never crosses it.
        pic->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT, PORTRAIT_RING);
        // The picture is inset by the ring on each side: 32 - 2 * 2 leaves 28, and 14 is both the
        // radius that cuts it to a circle and its centre. The pivot set below therefore replaces
        // the 16 that fill_parent gave it.
        pic->set_corner_radius(BAND_PORTRAIT / 2 - PORTRAIT_RING);
        pic->set_pivot_offset(
            Vec2(BAND_PORTRAIT / 2 - PORTRAIT_RING, BAND_PORTRAIT / 2 - PORTRAIT_RING));
        h->add(std::move(disc));
        // Added after the disc so that it draws on top. The picture, not its disc or holder, is
        // the face used for barks and shakes.
        _band_face = h->add(std::move(pic));
        row->add(std::move(h));
    } else {
        auto h = holder("BandChipHolder", BAND_CHIP);
        auto chip = std::make_unique<PanelContainer>("BandChip");
        chip->set_style(UI::box(UI::team_color(them), 8, UI::PANEL, 2, UI::Pad{0, 0, 0, 0}));
        fill_parent(*chip, BAND_CHIP);
        _band_face = h->add(std::move(chip));
        row->add(std::move(h));
    }
    row->add(_make_pill(them, false));
    return band_them->add(std::move(row));
}

Control* Hud::_build_me_row() {
    const int me = _player();
    auto row = std::make_unique<BoxContainer>(false, "BandMeRow");
    row->set_separation(BAND_GAP);
    row->set_mouse_filter(MouseFilter::IGNORE);
    // True when the player's exit is on the left. The row is then built head first, otherwise in
    // reverse, so the head sits at the outer edge of the screen and the hearts towards the middle.
    const bool mirrored = KvBoard::exit_x(me) == 0;
    std::unique_ptr<Control> hearts;
    if (!game->adventure_cfg.empty()) {
        // Lives are read from the save only when the row is built; refresh_band leaves the hearts
        // alone. Without a saved run the row shows KvRun::LIVES hearts, with the slots of the line
        // that an empty run gives.
        const Json run = Save::run();
        const int lives = run.is_object() ? KvRun::lives_of(run) : KvRun::LIVES;
        const int slots = KvRun::line_lives(KvRun::line_of(run.is_object() ? run : Json::object()));
        auto hr = UI::hearts(lives, BAND_HEART, slots);
        hr->set_name("BandHearts");
        hr->set_v_size_flags(SHRINK_CENTER);
        hearts = std::move(hr);
    }
    auto h = holder("BandHeadHolder", BAND_PORTRAIT);
    auto head = std::make_unique<BandHead>();
    head->team = me;
    head->facing = mirrored ? 1 : -1;
    head->cosm = CosmeticsView::equipped(me);
    fill_parent(*head, BAND_PORTRAIT);
    h->add(std::move(head));
    auto pill = _make_pill(me, true);
    if (mirrored) {
        row->add(std::move(h));
        row->add(std::move(pill));
        if (hearts) row->add(std::move(hearts));
    } else {
        if (hearts) row->add(std::move(hearts));
        row->add(std::move(pill));
        row->add(std::move(h));
    }
    return band_me->add(std::move(row));
}

// Throws both rows away and builds them anew. The pointers, scores and timers that described the
// old rows have to be reset in the same go, or _beat and refresh_band would reach into removed
// controls.
void Hud::fill_band() {
    if (!_built || !game) return;
    for (Control* band : {band_me, band_them})
        while (band->get_child_count() > 0) band->remove_child(band->get_child(0));
    _pill = {nullptr, nullptr};
    _pill_label = {nullptr, nullptr};
    _pill_holder = {nullptr, nullptr};
    // With -1 the next refresh writes the text without a bounce, so a rebuilt band does not look
    // as if someone had just scored.
    _shown = {-1, -1};
    _bounce_left = {0.0, 0.0};
    // -2 equals neither a team nor the -1 of a finished match, so the next refresh is sure to
    // restart the beat.
    _beat_team = -2;
    _band_face = nullptr;
    // Puzzles have no score band. The pills stay null here, which is what refresh_band and _beat
    // test before doing anything.
    if (!game->puzzle.empty()) {
        band_me->hide();
        band_them->hide();
        return;
    }
    _build_them_row();
    _build_me_row();
    // The bands have to be visible before the two calls below, since _layout_band skips hidden
    // ones.
    band_me->show();
    band_them->show();
    refresh_band();
    _layout_band();
}

void Hud::refresh_band() {
    if (!is_inside_tree() || !game || !game->state || !_pill[0] || !_pill[1]) return;
    const KvGame& st = *game->state;
    // The model has already counted exits that the board still has queued, so those are
    // subtracted. With 3 escaped and 2 exits not yet begun the pill shows 1, then climbs as each
    // begins and _on_escaped calls back here.
    std::array<int, 2> pending{0, 0};
    if (board)
        for (const AnimationStep& s : board->queue)
            if (s.kind == AnimationStep::ESCAPE && s.sprite < 0) pending[size_t(s.team & 1)]++;
    bool resized = false;
    for (int t = 0; t < 2; t++) {
        const size_t i = size_t(t);
        const int need = st.need[i];
        // The score never shows above the need: 6 escaped of 5 reads 5/5. The inner max keeps the
        // upper bound from dropping below 0, which std::clamp does not allow.
        const int score = std::clamp(st.escaped[i] - pending[i], 0, std::max(need, 0));
        if (score == _shown[i]) continue;
        const bool first = _shown[i] < 0;
        _shown[i] = score;
        char text[24];
        std::snprintf(text, sizeof text, "%d/%d", score, need);
        _pill_label[i]->set_text(text);
        // Measured after the new text is set. The holder is no container, so the pill's size, the
        // room the row reserves and the central pivot are all set by hand.
        const Vec2 min = _pill[i]->get_combined_minimum_size();
        _pill[i]->set_size(min);
        _pill_holder[i]->set_custom_minimum_size(min);
        _pill[i]->set_pivot_offset(min * 0.5f);
        resized = true;
        if (!first) {
            // The bounce keeps pace with the board: 0.3 s becomes 0.15 s at speed 2. The floor of
            // 0.01 avoids a division by zero.
            _bounce_left[i] = BOUNCE_S / std::max(board ? board->speed() : 1.0, 0.01);
            _bounce_len[i] = _bounce_left[i];
            _pill[i]->set_scale(Vec2(float(BOUNCE_K), float(BOUNCE_K)));
        }
    }
    // A finished match gives -1, which matches no pill, so both rest. On a change of turn the
    // clock restarts, and the new pill begins its beat from normal size.
    const int beat = st.over ? -1 : st.turn;
    if (beat != _beat_team) {
        _beat_team = beat;
        _beat_clock = 0.0;
    }
    if (resized) _layout_band();
}

void Hud::_layout_band() {
    if (!board || !band_me->is_visible()) return;
    const SafeInsets safe = UI::safe_area(*this);
    const BandRects rects = band_rects(board->position(), board->cell_w, board->strip_y,
                                       board->strip_h, UI::viewport_size(*this), safe);
    // The sides follow the exits: the opponent's band goes left if their exit is at x 0, and the
    // player's band takes the other corner.
    const bool them_left = KvBoard::exit_x(1 - _player()) == 0;
    const Rect2 them_rect = them_left ? rects.left : rects.right;
    const Rect2 me_rect = them_left ? rects.right : rects.left;
    for (auto [band, r, left] :
         {std::tuple{band_them, them_rect, them_left}, std::tuple{band_me, me_rect, !them_left}}) {
        band->set_rect(r);
        if (band->get_child_count() == 0) continue;
        auto* row = static_cast<Control*>(band->get_child(0));
        const Vec2 need = row->get_combined_minimum_size();
        // Rows only shrink, never grow, and keep their proportions. A row of 120 by 32 in a band
        // of 90 by 40 gets 0.75, becomes 90 by 24 and sits 8 below the top. The inner max calls
        // guard against a row with no size.
        const float k =
            std::min({1.0f, r.size.x / std::max(need.x, 1.0f), r.size.y / std::max(need.y, 1.0f)});
        row->set_size(need);
        row->set_scale(Vec2(k, k));
        // The left band hugs its left edge and the right band its right edge. The scaled width is
        // used because the row keeps its full size and only its scale changes.
        const float x = left ? 0.0f : r.size.x - need.x * k;
        row->set_position(Vec2(x, (r.size.y - need.y * k) / 2));
    }
}

void Hud::_beat(double delta) {
    if (!_pill[0] || !_pill[1]) return;
    _beat_clock = std::fmod(_beat_clock + delta, BEAT_S);
    // A cosine swell over 1.4 s: scale 1.0 at 0 s, 1.08 at 0.7 s and back to 1.0 at 1.4 s, so the
    // wrap of the clock makes no jump.
    const double k = 1.0 + (BEAT_K - 1.0) * (0.5 - 0.5 * std::cos(2 * PI * _beat_clock / BEAT_S));
    for (int t = 0; t < 2; t++) {
        const size_t i = size_t(t);
        // A bounce takes precedence over the beat. It eases from 1.3 to 1, dipping slightly below
        // 1 on the way because of the BACK curve; on its last frame u is clamped to 1, so the pill
        // ends at exactly normal size.
        if (_bounce_left[i] > 0) {
            _bounce_left[i] -= delta;
            const double u =
                std::clamp(1.0 - _bounce_left[i] / std::max(_bounce_len[i], 1e-6), 0.0, 1.0);
            const double e = Easing::ease(Trans::BACK, Ease::OUT, u);
            const float s = float(BOUNCE_K + (1.0 - BOUNCE_K) * e);
            _pill[i]->set_scale(Vec2(s, s));
            continue;
        }
        // The pill whose turn it is not is set back to 1 each frame, which also ends a beat cut
        // short by a change of turn.
        const float s = t == _beat_team ? float(k) : 1.0f;
        _pill[i]->set_scale(Vec2(s, s));
    }
}

// Routing -------------------------------------------------------------------

void Hud::_play_sound(const std::string& name) {
    if (!sfx) return;
    double pitch = 0.0;
    // These two sounds get a random pitch between -2 and 2, so repeats differ. The random source
    // belongs to the tree, so outside it the pitch stays 0.
    if ((name == "step" || name == "squeak") && get_tree())
        pitch = get_tree()->random().randf_range(-2.0, 2.0);
    sfx->play(name, pitch);
    if (name == "shift") sfx->haptic("light");
}

void Hud::_on_pulled(int col, bool up) {
    if (game) game->play(col, up);
    if (sfx) sfx->haptic("light");
}

void Hud::_on_escaped(int team) {
    // The exit that has just begun no longer counts as pending, so this is the moment its point
    // appears on the pill.
    refresh_band();
    // The opponent's face shakes when the player scores, but only in an offline adventure match.
    if (team == _player() && game && !game->adventure_cfg.empty() && !game->online && _band_face)
        BarkBubble::face_shake(*_band_face);
    if (sfx) sfx->haptic("medium");
}

void Hud::_on_locked(int col) {
    if (!game || !game->state) return;
    const KvGame& st = *game->state;
    // A locked column other than the opponent's own gives "sabot"; the opponent's column gives
    // "lock", even if it is in the locked set.
    const bool streak = st.locked_columns().contains(col) && col != st.opponent_col();
    _play_sound(streak ? "sabot" : "lock");
    if (sfx) sfx->haptic("light");
}

// Toast and tutorial bar -------------------------------------------------------------

void Hud::_show_toast(const std::string& text, const std::string& kind) {
    (void)kind;
    // A new toast replaces the one on show and starts the full time again; nothing is queued.
    toast_label->set_text(text);
    toast->show();
    _toast_left = TOAST_S;
}

void Hud::refresh_tutorial() {
    if (!_built) return;
    if (!game || !game->tuto) {
        tuto_bar->hide();
        return;
    }
    tuto_label->set_text(game->tuto->done ? T::t(Game::TUTO_WON_TEXT)
                                          : T::pair(game->tuto->step_text()));
    // Text and visibility must both be settled before the layout below, which takes the bar's
    // height from the text and moves the toast under the bar only while it shows.
    tuto_bar->show();
    if (is_inside_tree()) {
        const SafeInsets safe = UI::safe_area(*this);
        _layout_toasts(layout(UI::viewport_size(*this), safe).board);
    }
}

// Frame ---------------------------------------------------------------------------------

void Hud::process(double delta) {
    _beat(delta);
    _count_down_arm(delta);
    // The timer is only counted while positive, so the hide happens once, on the frame that
    // crosses zero.
    if (_toast_left > 0) {
        _toast_left -= delta;
        if (_toast_left <= 0) toast->hide();
    }
    if (game) turn_timer->update(static_cast<bool>(game->online), game->phase, game->turn_left());
}

// BandHead ------------------------------------------------------------------------------

Hud::BandHead::BandHead() : Control("BandHead") {
    // The figure is drawn far larger than the control, so whatever falls outside has to be cut
    // off.
    set_clip_contents(true);
    set_mouse_filter(MouseFilter::IGNORE);
    set_texture_filter(Filter::LINEAR_MIPMAPS);
}

Rect2 Hud::BandHead::head_rect() const {
    const Vec2 s = size();
    // The box matches the worker framing in draw, whatever the look or facing. The 0.4 is half of
    // HEAD_W and must change with it. A 32 by 32 control gives x 3.2, y 0.64, width 25.6 and
    // height 31.36.
    return Rect2(s.x / 2 - 0.4f * s.y, 0.02f * s.y, HEAD_W * s.y, 0.98f * s.y);
}

void Hud::BandHead::draw(Canvas& canvas) {
    const Vec2 s = size();
    // Without a height there is nothing to frame. Leaving before push_clip keeps the clip calls
    // paired.
    if (s.y <= 0) return;
    const float f = float(facing);
    // The control's clip cuts its children only; its own drawing is cut here.
    canvas.push_clip(Rect2(Vec2(), s));
    if (MouseDraw::ghost()) {
        const GhostRig& rig = GhostPieces::rig_of(cosm);
        // The control shows half of the figure, so a height of 32 draws it 64 tall. The centre is
        // placed so that the point 0.8 of the way up from the feet falls mid-control: the centre
        // is at 35.2, the feet at 67.2, and 51.2 above them is 16.
        float gs = s.y / GHOST_SPAN;
        Vec2 c(s.x / 2 - f * GHOST_DX * gs, s.y * 0.5f + GHOST_MID * gs - 0.5f * gs);
        if (!rig.empty() && !rig.has_yeux && rig.drap.present) {
            // A mini figure (worker or guest skin) has its head in its picture, lower than a
            // sheet's dome: frame it from its head's top so the face shows, not just the hat.
            gs = s.y / MINI_SPAN;
            // The head's top is measured down from the picture's top, so this turns it into a
            // height above the feet. The centre is then set so that the head's top lands MINI_TOP
            // down the control, 2.56 at a height of 32, wherever the picture has it.
            const float top_up = 1.0f - rig.drap.head_top.y / GhostPieces::art_unit();
            c = Vec2(s.x / 2 - f * GHOST_DX * gs, MINI_TOP * s.y + top_up * gs - 0.5f * gs);
        }
        MouseDraw::draw(canvas, c, gs, team, "stand", f, 1.0f, 0.0f, 0.0f, false,
                        MouseDraw::BOX_NONE, cosm);
    } else {
        // At a height of 32 the worker is 72 tall with the feet at 72.64, far below the control,
        // which puts the top at 0.64, the same as in head_rect. The shift by HEAD_DX follows the
        // facing.
        const float hs = s.y * HEAD_K;
        const Vec2 c(s.x / 2 + f * HEAD_DX * s.y, s.y * FEET_Y - 0.5f * hs);
        MouseDraw::draw(canvas, c, hs, team, "stand", f, 1.0f, 0.0f, 0.0f, false,
                        MouseDraw::BOX_NONE, cosm);
    }
    canvas.pop_clip();
}
