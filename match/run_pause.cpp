/*
 * Runs the reward screen shown between the levels of a run. `show_step` reads the saved run and
 * either builds the page for its bonus or recruit phase or signals that the screen has nothing to
 * show. A choice is written to the save first, then a picture flies to its place; `land_now` ends
 * the flight, the chips and team are rebuilt from the save, and `done` follows after a delay.
 * `_flying` and `_chosen` keep a resize from rebuilding the page under a flight or after a choice.
 */
#include "match/run_pause.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/adventure.h"
#include "core/recruits.h"
#include "core/run.h"
#include "match/board_view.h"
#include "match/item_show.h"
#include "match/member.h"
#include "match/rosette.h"
#include "match/worker_view.h"
#include "platform/base/log.h"
#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/center_container.h"
#include "platform/gui/grid_container.h"
#include "platform/gui/label.h"
#include "platform/gui/margin_container.h"
#include "platform/gui/panel_container.h"
#include "platform/gui/scroll_container.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/tween.h"
#include "rendering/cosmetics_view.h"
#include "services/save.h"
#include "services/sfx.h"
#include "services/t.h"
#include "ui/mascot_view.h"

namespace {

// The frame margins and header height are also subtracted in `body_size`, so the cards are sized
// for the room that `_apply_margins` really leaves.
constexpr float FRAME_SIDE = 24;
constexpr float FRAME_TOP = 12;
constexpr float FRAME_BOTTOM = 16;
constexpr float HEADER_H = 56;
constexpr float CHOICE_GAP = 16;
constexpr float FLYER_PX = 48;
constexpr float STICKER_OVERHANG = 8;
constexpr float STICKER_DOWN = 36;
constexpr float STICKER_SCALE = 0.7f;
constexpr float STICKER_TILT_DEG = 8;
constexpr double STICKER_FADE_S = 0.12;
constexpr double STICKER_GROW_S = 0.3;
constexpr double STICKER_DELAY_S = 0.3;

// The place backdrop behind the screen.
std::unique_ptr<Control> place_ground(const std::string& theme) {
    auto ground = std::make_unique<BoardView::PlaceGround>(theme);
    ground->set_name("PauseGround");
    ground->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    ground->set_mouse_filter(Control::MouseFilter::IGNORE);
    return ground;
}

std::unique_ptr<BoxContainer> box(bool vertical, const std::string& name, float gap) {
    auto b = std::make_unique<BoxContainer>(vertical, name);
    b->set_separation(gap);
    b->set_mouse_filter(Control::MouseFilter::IGNORE);
    return b;
}

std::unique_ptr<Label> wrapped(const std::string& text, int size, Color color, float width,
                               HAlign align, bool display) {
    auto l = display ? UI::title(text, size, color, align)
                     : UI::label(text, size, color, "regular", align);
    l->set_wrap(Label::Wrap::SMART);
    l->set_custom_minimum_size(Vec2(width, 0));
    return l;
}

const RunPause::ToLabel& label_of(const std::string& to) {
    for (const RunPause::ToLabel& l : RunPause::TO_LABEL)
        if (l.to == to) return l;
    // An unknown kind takes the second entry, so callers always get a label and the table must
    // hold at least two.
    return RunPause::TO_LABEL[1];
}

// The trophy mark of the last log entry, kept only when it is a known mark.
std::string trophy_of(const Json& run) {
    // A missing log, an entry of another type or an unknown mark all give an empty string, which
    // the builders read as "no trophy card".
    const Json& log = KvRun::log_of(run);
    if (!log.is_array() || log.empty()) return "";
    const Json& last = log.back();
    if (!last.is_object()) return "";
    auto it = last.find("trophy");
    if (it == last.end() || !it->is_string()) return "";
    const std::string id = it->get<std::string>();
    return KvAdventure::mark(id) ? id : "";
}

Vec2 centre_of(const Control& c) {
    return c.global_rect().position + c.size() / 2;
}

} // namespace

RunPause::RunPause() : Control("RunPause") {
    set_mouse_filter(MouseFilter::STOP);
}

RunPause::~RunPause() = default;

// Statics -----------------------------------------------------------------------------

std::string RunPause::to_words(const std::string& to) {
    return T::t(std::string(label_of(to).words));
}

std::unique_ptr<PanelContainer> RunPause::to_label(const std::string& to) {
    const ToLabel& l = label_of(to);
    auto chip = UI::chip(to_words(to), Color::lerp(l.color, UI::PANEL, 0.55f),
                         "bonus-" + std::string(l.to), std::string(l.glyph));
    chip->set_name("BonusTo");
    // Holds the kind of the entry found, which differs from the argument when `label_of` fell
    // back.
    chip->set_meta("to", std::string(l.to));
    chip->set_h_size_flags(SHRINK_BEGIN);
    return chip;
}

std::string RunPause::recruit_name(const std::string& id) {
    const std::string& name = KvRun::recruit(id).name();
    return name.empty() ? T::t("Opérateur") : T::t(name);
}

// Computes the room from the viewport rather than from laid-out controls, so it is right before
// the first layout. A viewport of 844 by 390 without insets gives a width of 796 and a height of
// 306 less two page gaps and the team row. The floors of 320 and 160 keep the card sizes positive
// on tiny windows.
Vec2 RunPause::body_size(Vec2 viewport, const SafeInsets& safe) {
    const float w = viewport.x - safe.left - safe.right - 2 * FRAME_SIDE;
    const float h = viewport.y - safe.top - safe.bottom - (FRAME_TOP + FRAME_BOTTOM) - HEADER_H -
                    2 * PAGE_GAP - ROW_H;
    return Vec2(std::max(w, 320.0f), std::max(h, 160.0f));
}

// Shares the width between the cards after setting aside the trophy card and its gap. Three cards
// in a body 796 wide get (796 - 32) / 3, floored to 254, unless CARD_MAX is smaller. A count of 0
// is treated as 1 to avoid dividing by zero.
Vec2 RunPause::card_size(Vec2 body, int n, bool recruit, bool trophy) {
    const float room = body.x - (trophy ? MARK_W + CHOICE_GAP : 0.0f);
    const int count = std::max(n, 1);
    const float w =
        std::floor(std::min(CARD_MAX, (room - CHOICE_GAP * float(count - 1)) / float(count)));
    const float h = std::floor(std::min(recruit ? RECRUIT_H : CARD_MAX, body.y - 8));
    return Vec2(w, h);
}

// Reads the answers `show_step` stored for the current phase; an id that was not among the choices
// counts as known.
bool RunPause::is_new(const std::string& id) const {
    auto it = _new.find(id);
    return it != _new.end() && it->second;
}

// Building ------------------------------------------------------------------------------

void RunPause::enter_tree() {
    Control::enter_tree();
    // The tree can be entered more than once; the skeleton is built the first time only, and later
    // entries keep it.
    if (_frame) return;
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);

    auto bg = std::make_unique<Control>("PauseBg");
    bg->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    bg->set_mouse_filter(MouseFilter::IGNORE);
    // Added before the frame so that the backdrop is drawn behind the page.
    _bg = add(std::move(bg));

    auto frame = std::make_unique<MarginContainer>("PauseFrame");
    frame->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    frame->set_mouse_filter(MouseFilter::IGNORE);
    _frame = add(std::move(frame));

    auto page = UI::page("", "");
    page->set_separation(PAGE_GAP);
    if (auto* t = page->find_as<Label>("PageTitle")) t->set_font_color(UI::ON_DARK);
    if (auto* s = page->find_as<Label>("PageSub")) s->set_font_color(UI::ON_DARK.with_alpha(0.8f));
    if (auto* b = page->find_as<BoxContainer>("PageBody"))
        b->set_alignment(BoxContainer::Alignment::CENTER);
    auto slot = std::make_unique<CenterContainer>("TeamSlot");
    slot->set_custom_minimum_size(Vec2(0, ROW_H));
    slot->set_mouse_filter(MouseFilter::IGNORE);
    // The slot keeps the height ROW_H even while empty, which is the height `body_size` subtracts
    // for the team row.
    _team_slot = page->add(std::move(slot));
    _page = _frame->add(std::move(page));
    // Processing must stay on: it is what frees the discarded nodes.
    set_process(true);
}

void RunPause::ready() {
    if (SceneTree* tree = get_tree()) tree->size_changed.connect(this, [this] { _on_resize(); });
    _apply_margins();
    show_step();
}

// Frees the nodes removed since the last frame, at a moment when none of their own handlers is
// running.
void RunPause::process(double delta) {
    (void)delta;
    _graveyard.clear();
}

// Takes a node out of the tree at once but keeps it alive until the next `process`. A node may be
// discarded from its own signal, as when a press on the flight's catcher lands the flyer, and
// destroying it there would free the handler being run. Null and parentless nodes are ignored.
void RunPause::_discard(Node* n) {
    if (!n || !n->get_parent()) return;
    if (auto owned = n->get_parent()->remove_child(n)) _graveyard.push_back(std::move(owned));
}

// Goes from the last child to the first; the loop ends because each `_discard` shortens the list.
void RunPause::_discard_children(Node* n) {
    if (!n) return;
    while (n->get_child_count() > 0) _discard(n->get_child(n->get_child_count() - 1));
}

void RunPause::_apply_margins() {
    if (!_frame) return;
    const SafeInsets s = UI::safe_area(*this);
    _frame->set_margin(SIDE_LEFT, s.left + FRAME_SIDE);
    _frame->set_margin(SIDE_RIGHT, s.right + FRAME_SIDE);
    _frame->set_margin(SIDE_TOP, s.top + FRAME_TOP);
    _frame->set_margin(SIDE_BOTTOM, s.bottom + FRAME_BOTTOM);
}

Vec2 RunPause::_body_now() const {
    return body_size(UI::viewport_size(*this), UI::safe_area(*this));
}

// Margins follow every resize, but the page is rebuilt only when it has been built once, no choice
// has been made and no rebuild is waiting.
void RunPause::_on_resize() {
    _apply_margins();
    if (_phase.empty() || _flying || _chosen || _rebuild_queued) return;
    // Measured against the size the page was built for, not the previous size, so small moves add
    // up: a change of 3 by 4 counts as 5.
    if ((_body_now() - _built_for).length() <= REBUILD_MOVE) return;
    _rebuild_queued = true;
    // Deferred so that a burst of resizes costs one rebuild. The flags are tested again because a
    // choice may have been made in between.
    call_deferred([this] {
        _rebuild_queued = false;
        if (!_flying && !_chosen) show_step();
    });
}

// Lets the current call finish before listeners react, since `show_step` runs from `ready` and
// from button handlers. The lambda keeps a reference, so the signal must outlive the queued call,
// as the screen's own members `done` and `leave` do.
void RunPause::_emit_later(Signal<>& signal) {
    call_deferred([&signal] { signal.emit(); });
}

void RunPause::_play(const std::string& sound) {
    if (Sfx* sfx = Sfx::near(this)) sfx->play(sound);
}

// Safe entry point for first display, resize and a refused choice alike, because it trusts only
// the save. A run in play has no reward left and ends with `done`; an absent run or any other
// phase ends with `leave`.
void RunPause::show_step() {
    const Json run = Save::run();
    const std::string phase = run.is_object() && !run.empty() ? KvRun::phase_of(run) : "";
    if (phase == "play") {
        _emit_later(done);
        return;
    }
    if (phase != "bonus" && phase != "recruit") {
        _emit_later(leave);
        return;
    }
    // Runs once per phase. Discoveries are recorded here and the answers kept in `_new`, so a
    // rebuild for a resize keeps its stickers and plays no sound again.
    if (phase != _phase) {
        _phase = phase;
        _new.clear();
        bool any = false;
        const std::string kind = phase == "bonus" ? "items" : "recruits";
        for (const std::string& id : KvRun::choices(run)) {
            const bool fresh = Save::discover(kind, id);
            _new[id] = fresh;
            any = any || fresh;
        }
        _play("recompense");
        if (any && get_tree()) get_tree()->after(this, NEW_SOUND_S, [this] { _play("nouveau"); });
    }
    _build(run);
}

void RunPause::_build(const Json& run) {
    // Set before anything else, since the card builders take their sizes from it and `_on_resize`
    // compares against it.
    _built_for = _body_now();
    auto* body = _page->find_as<BoxContainer>("PageBody");
    _discard_children(body);

    _discard_children(_bg);
    const std::string_view theme = KvRun::entry(run).theme;
    _bg->add(place_ground(theme.empty() ? "quai" : std::string(theme)));

    // The level counts from 0, so level 0 of a ladder of five reads "Niveau 1/5 réussi".
    if (auto* title = _page->find_as<Label>("PageTitle"))
        title->set_text(T::f("Niveau %d/%d réussi", Json::array({KvRun::level_of(run) + 1,
                                                                 int(KvRun::ladder(run).size())})));
    _build_chips(run);
    _build_team(run);

    const bool recruit = _phase == "recruit";
    const std::vector<std::string> ids = KvRun::choices(run);
    std::string sub = recruit ? T::t("Choisis une recrue") : T::t("Choisis un bonus");
    // A single recruit is announced rather than offered, matching the joiner card below; a single
    // bonus still appears as an ordinary card.
    if (recruit && ids.size() == 1) sub = T::t("Une nouvelle recrue");
    if (ids.empty()) sub = "";
    if (auto* s = _page->find_as<Label>("PageSub")) s->set_text(sub);

    // Looked up before the cards are built, because its card takes width away from them, though it
    // is added last in the row.
    const std::string trophy = recruit ? trophy_of(run) : "";
    auto row = box(false, "PauseChoices", CHOICE_GAP);
    row->set_h_size_flags(SHRINK_CENTER);
    row->set_v_size_flags(SHRINK_CENTER);
    BoxContainer* r = body->add(std::move(row));
    if (ids.empty())
        _build_empty(*r);
    else if (recruit && ids.size() == 1)
        _build_joiner(*r, ids[0], trophy);
    else
        _build_cards(*r, ids, trophy);
    if (!trophy.empty()) _add_mark_card(*r, trophy);

    // Each card pops in STAGGER_S after the one on its left, the trophy card included: the third
    // waits twice that time.
    for (int i = 0; i < r->get_child_count(); i++)
        if (auto* c = dynamic_cast<Control*>(r->get_child(i))) UI::pop_in(*c, STAGGER_S * i);
    if (auto* scroll = _page->find_as<ScrollContainer>("PageScroll"))
        UI::hook_scroll_drag(*scroll, *r);
}

// Rebuilt whole from the run and the save, both with the page and after a choice, so the hearts
// and coins show what the choice changed.
void RunPause::_build_chips(const Json& run) {
    auto* chips = _page->find_as<BoxContainer>("PageChips");
    if (!chips) return;
    _discard_children(chips);
    auto hearts = UI::hearts_chip(KvRun::lives_of(run), KvRun::line_lives(KvRun::line_of(run)));
    hearts->set_v_size_flags(SHRINK_CENTER);
    chips->add(std::move(hearts));
    const int64_t coins = Save::coins();
    auto coin = UI::chip(T::n(coins, "%d pièce", "%d pièces"), UI::KRAFT, "piece", "coin");
    coin->set_name("CoinsChip");
    chips->add(std::move(coin));
    auto mascot = UI::mascot({"think", "scratch"}, 48, 0, CosmeticsView::equipped(0));
    mascot->set_name("PauseMascot");
    mascot->set_custom_minimum_size(Vec2(44, 52));
    mascot->set_v_size_flags(SHRINK_CENTER);
    chips->add(std::move(mascot));
    auto home = UI::glyph_button("home", UI::ICON_H);
    home->set_name("PauseHome");
    home->set_v_size_flags(SHRINK_CENTER);
    // Leaves at once without touching the run, so the reward is still pending in the save.
    home->pressed.connect(this, [this] { leave.emit(); });
    chips->add(std::move(home));
}

// Lays out the members, a gap and the bag, in that order. `_target_point` depends on it: a new
// recruit flies to the spot just left of the bag.
void RunPause::_build_team(const Json& run) {
    _discard_children(_team_slot);
    auto row = box(false, "TeamRow", 4);
    const std::vector<std::string> roster = KvRun::roster_of(run);
    for (size_t i = 0; i < roster.size(); i++) {
        auto m = std::make_unique<Member>(roster[i]);
        m->set_name("TeamMember_" + std::to_string(i));
        row->add(std::move(m));
    }
    auto spacer = std::make_unique<Control>("TeamGap");
    spacer->set_custom_minimum_size(Vec2(12, 0));
    spacer->set_mouse_filter(MouseFilter::IGNORE);
    row->add(std::move(spacer));

    auto bag = std::make_unique<PanelContainer>("TeamBag");
    bag->set_style(UI::box(UI::KRAFT, 14, Color::transparent(), 0, UI::Pad{8, 6, 8, 6}));
    bag->set_custom_minimum_size(Vec2(56, 0));
    bag->set_v_size_flags(SHRINK_CENTER);
    bag->set_mouse_filter(MouseFilter::IGNORE);
    const std::vector<std::string> items = KvRun::items_of(run);
    auto grid = std::make_unique<GridContainer>(bag_columns(int(items.size())), "BagItems");
    grid->set_separations(2, 2);
    grid->set_mouse_filter(MouseFilter::IGNORE);
    for (const std::string& id : items) {
        auto pic = UI::item_vignette(id, BAG_ITEM_PX);
        pic->set_name("Bag_" + id);
        grid->add_child(std::move(pic));
    }
    // An empty bag gets one blank cell the size of an item, so it keeps a visible shape and
    // remains a target to fly to.
    if (items.empty()) {
        auto cell = std::make_unique<Control>("BagEmpty");
        cell->set_custom_minimum_size(Vec2(BAG_ITEM_PX, BAG_ITEM_PX));
        cell->set_mouse_filter(MouseFilter::IGNORE);
        grid->add(std::move(cell));
    }
    bag->add(std::move(grid));
    row->add(std::move(bag));
    _team_slot->add(std::move(row));
}

// Half the items rounded up, for two rows: 5 items give 3 columns. Beyond 8 the limit of 4 columns
// adds rows instead, so 9 items take three. An empty bag has 1 column.
int RunPause::bag_columns(int items) {
    return std::clamp((items + 1) / 2, 1, 4);
}

// Makes a button without text whose content the caller lays on top. Every state derives from the
// same face, and focus and disabled look exactly like it, so only hovering and pressing change the
// card.
std::unique_ptr<Button> RunPause::_card(const std::string& name, Vec2 size) {
    auto card = std::make_unique<Button>("", name);
    card->set_focus_mode(FocusMode::NONE);
    card->set_custom_minimum_size(size);
    card->set_v_size_flags(SHRINK_CENTER);
    const StyleBox face = UI::box(UI::PANEL, UI::RADIUS, UI::LINE, 1, UI::Pad{12, 12, 12, 12}, 6);
    StyleBox hover = face;
    hover.border_color = UI::GOLD;
    hover.border_width = 2;
    StyleBox down = face;
    down.bg_color = UI::PANEL.darkened(0.06f);
    card->set_style(Button::NORMAL, face);
    card->set_style(Button::FOCUS, face);
    card->set_style(Button::DISABLED, face);
    card->set_style(Button::HOVER, hover);
    card->set_style(Button::PRESSED, down);
    card->set_style(Button::HOVER_PRESSED, down);
    UI::squish(*card);
    return card;
}

void RunPause::_build_cards(BoxContainer& row, const std::vector<std::string>& ids,
                            const std::string& trophy) {
    const bool recruit = _phase == "recruit";
    const Vec2 size = card_size(_built_for, int(ids.size()), recruit, !trophy.empty());
    // The card's width less the 12 of inset that ChoiceCol has on each side: 200 leaves 176 for
    // wrapped text.
    const float inner = size.x - 24;
    for (size_t i = 0; i < ids.size(); i++) {
        const std::string& id = ids[i];
        // `choose` finds the card again by this name, so the prefixes must match the ones it
        // searches.
        auto card = _card((recruit ? "PauseRecruit_" : "PauseBonus_") + id, size);
        auto col = box(true, "ChoiceCol", 4);
        col->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT, 12);
        col->add(to_label(KvRun::bonus_to(id)));
        // The picture the flight will start from. The pointer stays valid while the column moves
        // into the card, as only ownership changes hands.
        Control* from = nullptr;
        if (recruit) {
            auto m = std::make_unique<Member>(id, 48);
            m->set_custom_minimum_size(Vec2(inner, 56));
            from = col->add(std::move(m));
            col->add(wrapped(recruit_name(id), UI::T_BODY, UI::INK, inner, HAlign::CENTER, true));
            col->add(wrapped(T::t("Un opérateur de plus dans ton équipe."), UI::T_XS, UI::MUTED,
                             inner, HAlign::CENTER, false));
        } else {
            const RunItem& item = KvRun::item(id);
            auto pic = UI::item_vignette(id, ITEM_PX);
            pic->set_name("BonusItem");
            pic->set_h_size_flags(SHRINK_BEGIN);
            from = col->add(std::move(pic));
            // An item without a name shows its raw id, so the card never has a blank title.
            const std::string name = item.name.empty() ? id : T::t(std::string(item.name));
            col->add(wrapped(name, UI::T_BODY, UI::INK, inner, HAlign::LEFT, true));
            auto said = UI::paragraph(T::t(std::string(item.desc)), inner, UI::T_XS, UI::MUTED);
            said->set_name("BonusSaid");
            col->add(std::move(said));
        }
        card->add(std::move(col));
        Button* b = row.add(std::move(card));
        // Held weakly because a rebuild can discard the picture; `_choose` then receives null and
        // the flight starts from the centre of the screen.
        Weak<Control> from_w = ::weak(from);
        b->pressed.connect(this, [this, id, from_w] { _choose(id, from_w.get()); });
        // The delay adds the card's own stagger, so each sticker lands after its card has begun to
        // pop in.
        if (is_new(id))
            add_sticker(*b, STICKER_DELAY_S + STAGGER_S * double(i), "", "NewSticker", false,
                        STICKER_SCALE, STICKER_DOWN);
    }
}

void RunPause::_build_joiner(BoxContainer& row, const std::string& id, const std::string& trophy) {
    // As wide as two full cards at most, less the trophy card and the same 16 that separates the
    // choices.
    const float w =
        std::floor(std::min(2 * CARD_MAX, _built_for.x - (trophy.empty() ? 0 : MARK_W + 16)));
    // The smallest body, 160 high, gives a floor of 112; from 168 up it stays at 120.
    const float fh = std::clamp(_built_for.y - 48, 72.0f, 120.0f);
    const float floor_w = std::floor(0.4f * w);

    auto card = UI::card(UI::PANEL);
    card->set_name("PauseJoin_" + id);
    card->set_custom_minimum_size(Vec2(w, 0));
    card->set_v_size_flags(SHRINK_CENTER);
    auto line = box(false, "JoinRow", 12);

    auto floor = std::make_unique<Control>("JoinFloor");
    // Clipping hides the walker while it stands left of the floor, so it seems to enter from the
    // edge.
    floor->set_clip_contents(true);
    floor->set_mouse_filter(MouseFilter::IGNORE);
    floor->set_custom_minimum_size(Vec2(floor_w, fh));
    floor->set_v_size_flags(SHRINK_CENTER);
    auto walker = std::make_unique<Member>(id, fh);
    walker->set_name("JoinWorker");
    const Vec2 wsize(std::floor(0.8f * fh), fh);
    walker->set_custom_minimum_size(wsize);
    // The floor is a plain control, not a container, so the walker's size and position are set by
    // hand.
    walker->set_size(wsize);
    walker->set_position(Vec2(-wsize.x, 0));
    walker->worker()->pose = "walk";
    Member* m = floor->add(std::move(walker));
    line->add(std::move(floor));

    auto col = box(true, "JoinCol", 8);
    col->set_h_size_flags(EXPAND_FILL);
    col->set_v_size_flags(SHRINK_CENTER);
    col->add(to_label(KvRun::TO_NEW));
    auto said = wrapped(T::f("%s rejoint ton équipe", Json::array({recruit_name(id)})), UI::T_BODY,
                        UI::INK, w - floor_w - 44, HAlign::LEFT, true);
    said->set_name("JoinSaid");
    col->add(std::move(said));
    auto go = UI::button(T::t("Continuer"), true);
    go->set_name("PauseContinue");
    go->set_h_size_flags(SHRINK_BEGIN);
    go->set_custom_minimum_size(Vec2(160, UI::CONTROL_H));
    Weak<Control> from = ::weak<Control>(m);
    // Only this button accepts the recruit; the card itself is not pressable.
    go->pressed.connect(this, [this, id, from] { _choose(id, from.get()); });
    col->add(std::move(go));
    line->add(std::move(col));
    card->add(std::move(line));
    row.add(std::move(card));

    // The walker goes from just outside the floor to its middle: 96 wide on a floor of 160, it
    // moves from -96 to 32, then stands. The tween belongs to the screen while the lambdas hold a
    // bare pointer, so both steps are bound to the walker, which a rebuild may discard first.
    auto walk = create_tween();
    walk->property([m](float x) { m->set_position(Vec2(x, 0)); }, -wsize.x, (floor_w - wsize.x) / 2,
                   JOIN_WALK_S)
        .bind(m);
    walk->callback([m] { m->worker()->pose = "stand"; }).bind(m);
}

// With nothing to choose, the one button goes through `_skip`, which moves the run past the reward
// instead of leaving the player stuck.
void RunPause::_build_empty(BoxContainer& row) {
    auto go = UI::button(T::t("Continuer"), true);
    go->set_name("PauseContinue");
    go->set_custom_minimum_size(Vec2(160, UI::CONTROL_H));
    go->set_v_size_flags(SHRINK_CENTER);
    go->pressed.connect(this, [this] { _skip(); });
    row.add(std::move(go));
}

// A display card only: it has no handler, since the trophy is read from the run's log and not
// chosen here. If the mark were unknown, its id would stand in for the name.
void RunPause::_add_mark_card(BoxContainer& row, const std::string& mark) {
    const BossMark* bm = KvAdventure::mark(mark);
    auto card = UI::card(UI::PANEL);
    card->set_name("MarkCard");
    card->set_custom_minimum_size(Vec2(MARK_W, 0));
    card->set_v_size_flags(SHRINK_CENTER);
    auto col = box(true, "MarkCol", 4);
    col->set_alignment(BoxContainer::Alignment::CENTER);
    auto chip = UI::chip(T::t("Nouveau !"), UI::GOLD);
    chip->set_name("MarkNew");
    chip->set_h_size_flags(SHRINK_CENTER);
    col->add(std::move(chip));
    auto show = std::make_unique<ItemShow>();
    show->set_name("MarkItem");
    show->item_id = mark;
    show->px = MARK_PX;
    show->set_custom_minimum_size(Vec2(MARK_PX, MARK_PX + 8));
    show->set_h_size_flags(SHRINK_CENTER);
    col->add(std::move(show));
    auto name = wrapped(bm ? T::t(std::string(bm->name)) : mark, UI::T_SM, UI::INK, 144,
                        HAlign::CENTER, true);
    name->set_name("MarkName");
    col->add(std::move(name));
    card->add(std::move(col));
    row.add(std::move(card));
}

// Stickers ------------------------------------------------------------------------------

Rosette* RunPause::add_sticker(Control& host, double delay, const std::string& words,
                               const std::string& name, bool low, float k, float down) {
    // Stickers of one host share a layer. The search may find a layer deeper down that belongs to
    // a nested control, hence the check that its parent is the host itself.
    Control* layer = host.find_as<Control>("StickerLayer");
    if (!layer || layer->get_parent() != &host) {
        auto l = std::make_unique<Control>("StickerLayer");
        l->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
        l->set_mouse_filter(MouseFilter::IGNORE);
        layer = host.add(std::move(l));
    }
    auto rosette = std::make_unique<Rosette>(words.empty() ? T::t("Nouveau !") : words);
    rosette->set_name(name);
    const float side = rosette->get_combined_minimum_size().x;
    const float deg = std::numbers::pi_v<float> / 180;
    // Low pins the star to the bottom left corner, tilted left; otherwise it sits at the top
    // right, tilted right. Both overhang the side by 8, and `down` moves the star lower.
    if (low) {
        rosette->set_anchor(SIDE_LEFT, 0);
        rosette->set_anchor(SIDE_RIGHT, 0);
        rosette->set_anchor(SIDE_TOP, 1);
        rosette->set_anchor(SIDE_BOTTOM, 1);
        rosette->set_offset(SIDE_LEFT, -STICKER_OVERHANG);
        rosette->set_offset(SIDE_RIGHT, side - STICKER_OVERHANG);
        rosette->set_offset(SIDE_TOP, STICKER_OVERHANG - side + down);
        rosette->set_offset(SIDE_BOTTOM, STICKER_OVERHANG + down);
        rosette->set_rotation(-STICKER_TILT_DEG * deg);
    } else {
        rosette->set_anchor(SIDE_LEFT, 1);
        rosette->set_anchor(SIDE_RIGHT, 1);
        rosette->set_anchor(SIDE_TOP, 0);
        rosette->set_anchor(SIDE_BOTTOM, 0);
        // For a side of 84 and `down` at 36, the offsets from the top right corner are -76 to 8
        // across and 28 to 112 down, which keeps the star square.
        rosette->set_offset(SIDE_LEFT, STICKER_OVERHANG - side);
        rosette->set_offset(SIDE_RIGHT, STICKER_OVERHANG);
        rosette->set_offset(SIDE_TOP, -STICKER_OVERHANG + down);
        rosette->set_offset(SIDE_BOTTOM, side - STICKER_OVERHANG + down);
        rosette->set_rotation(STICKER_TILT_DEG * deg);
    }
    rosette->set_z_index(2);
    // Turning and scaling about the centre keeps the star in place: at 0.7 a side of 84 shows as
    // 59 around the same point.
    rosette->set_pivot_offset(Vec2(side / 2, side / 2));
    rosette->set_modulate(Color(1, 1, 1, 0));
    rosette->set_scale(Vec2(1.3f, 1.3f));
    Rosette* r = layer->add(std::move(rosette));
    // The star starts transparent and only the tween reveals it, so the host must be in the tree
    // before this call for the sticker to appear.
    if (host.is_inside_tree()) {
        auto tw = r->create_tween();
        tw->interval(delay);
        tw->property([r](float a) { r->set_modulate(Color(1, 1, 1, a)); }, 0.0f, 1.0f,
                     STICKER_FADE_S);
        // Runs along with the fade: the star shrinks from 1.3 to `k`, going slightly past it
        // before settling.
        tw->parallel()
            .property([r](float s) { r->set_scale(Vec2(s, s)); }, 1.3f, k, STICKER_GROW_S)
            .set_trans(Trans::BACK)
            .set_ease(Ease::OUT);
    }
    return r;
}

// Choosing and flying -------------------------------------------------------------------

bool RunPause::choose(const std::string& id) {
    // Makes a choice by id, without a press on the card. It only looks for the picture to fly;
    // when no card matches, `from` stays null and `_choose` still decides whether the id is valid.
    if (_flying) return false;
    Control* from = nullptr;
    for (const char* prefix : {"PauseBonus_", "PauseRecruit_"})
        if (auto* card = find_as<Control>(prefix + id)) {
            // A bonus card holds a "BonusItem" and a recruit card a "Member"; the joiner's worker
            // has a name of its own, searched below.
            from = card->find_as<Control>("BonusItem");
            if (!from) from = card->find_as<Control>("Member");
        }
    if (auto* join = find_as<Control>("PauseJoin_" + id))
        from = join->find_as<Control>("JoinWorker");
    return _choose(id, from);
}

bool RunPause::_choose(const std::string& id, Control* from) {
    if (_flying) return false;
    _play("choix");
    Json run = Save::run();
    const bool recruit = KvRun::phase_of(run) == "recruit";
    // Read before the choice alters the run: a team of three gives 3, the index after the last
    // member.
    const int index = int(KvRun::roster_of(run).size());
    // A refused choice saves nothing and redraws the screen from the save, which may have moved on
    // since the page was built.
    if (!run.is_object() || run.empty() || !KvRun::choose(run, id)) {
        show_step();
        return false;
    }
    // Saved before the flight starts, so closing the game during the animation does not lose the
    // reward.
    Save::set_run(run);
    _chosen = true;
    // Turns the reward's kind into the place it flies to; anything that is neither a recruit nor
    // for the player goes to the bag.
    const std::string to_kind = KvRun::bonus_to(id);
    const std::string to = to_kind == KvRun::TO_NEW   ? "new"
                           : to_kind == KvRun::TO_YOU ? "you"
                                                      : "bag";
    std::unique_ptr<Control> flyer;
    if (recruit)
        flyer = std::make_unique<Member>(id);
    else
        flyer = UI::item_vignette(id, FLYER_PX);
    _start_flight(from, std::move(flyer), to, recruit ? index : -1, [this] { _after_choice(); });
    return true;
}

// Nothing flies here, so `_after_choice` is called directly; testing `_chosen` as well stops a
// second press during the delay before `done`.
void RunPause::_skip() {
    if (_flying || _chosen) return;
    _play("choix");
    Json run = Save::run();
    if (!run.is_object() || run.empty() || !KvRun::skip_reward(run)) {
        show_step();
        return;
    }
    Save::set_run(run);
    _chosen = true;
    _after_choice();
}

// Reads the run again from the save and redraws only the chips and the team. The cards stay as
// they are while the player sees the result, until `done` is sent.
void RunPause::_after_choice() {
    const Json run = Save::run();
    _build_chips(run);
    _build_team(run);
    if (SceneTree* tree = get_tree()) tree->after(this, DONE_DELAY_S, [this] { done.emit(); });
}

Vec2 RunPause::_screen_centre() const {
    return global_rect().position + size() / 2;
}

// Gives a global point for the flyer's centre. If the control looked for is absent, the middle of
// the screen serves instead, so a flight always has an end.
Vec2 RunPause::_target_point(const std::string& to) const {
    if (to == "new") {
        if (auto* bag = find_as<Control>("TeamBag")) {
            const Rect2 r = bag->global_rect();
            return Vec2(r.position.x - MEMBER_W / 2, r.position.y + r.size.y / 2);
        }
    } else if (to == "you") {
        if (auto* hearts = find_as<Control>("HeartsChip")) return centre_of(*hearts);
    } else if (to == "bag") {
        if (auto* bag = find_as<Control>("TeamBag")) return centre_of(*bag);
    }
    return _screen_centre();
}

void RunPause::_start_flight(Control* from, std::unique_ptr<Control> flyer, const std::string& to,
                             int index, std::function<void()> landed) {
    _last_target = FlightTarget{to, index};
    // Stored on the screen rather than in the tween, so a press and the natural end of the flight
    // run the same callback through `land_now`.
    _on_landed = std::move(landed);
    _flying = true;
    // The start and end are measured from global rectangles, which must be up to date first.
    if (get_tree()) layout_tree(get_tree());

    // Covers the whole screen during the flight, above the cards and just below the flyer. It
    // keeps presses from the buttons and turns the first one into an early landing.
    auto catcher = std::make_unique<Control>("FlyCatcher");
    catcher->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    catcher->set_mouse_filter(MouseFilter::STOP);
    catcher->set_z_index(9);
    Control* c = add(std::move(catcher));
    c->input_observed.connect(this, [this, c](const InputEvent& e) {
        const bool press =
            (e.kind == InputKind::TOUCH || e.kind == InputKind::MOUSE_BUTTON) && e.pressed;
        if (!press) return;
        // The event is consumed before `land_now`, which takes this control out of the tree.
        c->accept_event();
        land_now();
    });
    _catcher = ::weak(c);

    Vec2 sz = flyer->get_combined_minimum_size();
    // A picture without a minimum size would be invisible, so it gets 48 by 48.
    if (sz.x <= 0 || sz.y <= 0) sz = Vec2(FLYER_PX, FLYER_PX);
    flyer->set_name("Flyer");
    flyer->set_mouse_filter(MouseFilter::IGNORE);
    flyer->set_z_index(10);
    flyer->set_size(sz);
    flyer->set_pivot_offset(sz / 2);
    // Positions are relative to this screen and mark the top left corner: with the screen at 0, a
    // centre at (300, 200) and a size of 48 give (276, 176).
    const Vec2 origin = global_rect().position;
    const Vec2 start =
        (from && from->is_inside_tree() ? centre_of(*from) : _screen_centre()) - origin - sz / 2;
    const Vec2 end = _target_point(to) - origin - sz / 2;
    flyer->set_position(start);
    Control* f = add(std::move(flyer));
    _flyer = ::weak(f);

    // Created on the flyer, whose bare pointer the steps use, so the tween goes with the flyer and
    // not with the screen.
    auto tw = f->create_tween();
    tw->property([f](Vec2 p) { f->set_position(p); }, start, end, FLY_S)
        .set_trans(Trans::SINE)
        .set_ease(Ease::IN_OUT);
    tw->parallel()
        .property([f](float s) { f->set_scale(Vec2(s, s)); }, 1.0f, 0.6f, FLY_S)
        .set_trans(Trans::SINE)
        .set_ease(Ease::IN);
    tw->callback([this] { land_now(); });
}

// Reached from a press or from the end of the tween; whichever comes first clears `_flying`, and
// the other does nothing.
void RunPause::land_now() {
    if (!_flying) return;
    _flying = false;
    _discard(_flyer.get());
    _discard(_catcher.get());
    _flyer = {};
    _catcher = {};
    // Moved out before it is called, so the member is already empty if the callback starts
    // something new.
    std::function<void()> landed = std::move(_on_landed);
    _on_landed = nullptr;
    if (landed) landed();
    // Looked up only after the callback, because `_after_choice` replaces the chips and the bag
    // and the earlier controls are gone. A recruit has no hop: its arrival in the row is the
    // effect.
    if (_last_target.to == "new") return;
    const char* name = _last_target.to == "you" ? "HeartsChip" : "TeamBag";
    if (auto* target = find_as<Control>(name)) _hop(*target);
}

void RunPause::_hop(Control& c) {
    // The control has usually just been rebuilt, so it needs a layout before its size can place
    // the pivot.
    if (get_tree()) layout_tree(get_tree());
    // The pivot is the middle of the bottom edge, so the control squashes and stretches from its
    // foot.
    c.set_pivot_offset(Vec2(c.size().x / 2, c.size().y));
    Control* t = &c;
    auto tw = c.create_tween();
    auto set = [t](Vec2 s) { t->set_scale(s); };
    // Flat and wide, then narrow and tall, then back to rest, in 0.36 s. If HOP_K were 0.1 the
    // scales would be 1.1 by 0.9, then 0.9 by 1.2. Each step starts from the scale where the last
    // one ended, so they must be changed together.
    tw->property(set, Vec2(1, 1), Vec2(1 + HOP_K, 1 - HOP_K), 0.08)
        .set_trans(Trans::QUAD)
        .set_ease(Ease::OUT);
    tw->property(set, Vec2(1 + HOP_K, 1 - HOP_K), Vec2(1 - HOP_K, 1 + 2 * HOP_K), 0.12)
        .set_trans(Trans::QUAD)
        .set_ease(Ease::OUT);
    tw->property(set, Vec2(1 - HOP_K, 1 + 2 * HOP_K), Vec2(1, 1), 0.16)
        .set_trans(Trans::BACK)
        .set_ease(Ease::OUT);
}
