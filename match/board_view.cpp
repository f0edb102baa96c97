#include "match/board_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/adventure.h"
#include "core/cosmetics.h"
#include "core/game.h"
#include "core/gen.h"
#include "core/names.h"
#include "core/run.h"
#include "match/game.h"
#include "platform/device/clock.h"
#include "platform/device/display.h"
#include "platform/draw/renderer.h"
#include "platform/image/gpu_context.h"
#include "platform/image/image.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/tween.h"
#include "platform/text/font.h"
#include "rendering/assets.h"
#include "rendering/ghost_pieces.h"
#include "rendering/metrics.h"
#include "rendering/mouse_draw.h"
#include "services/save.h"
#include "services/sfx.h"
#include "services/t.h"
#include "ui/ui.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double GAZE_SPEED = 5.0;
constexpr const char* OVERLAY_NAME = "HUD";
constexpr const char* FAST_FLAG = "fast";

struct GestureLength {
    const char* pose;
    double s;
};
constexpr std::array<GestureLength, 19> GESTURE_S{{
    {"scratch", 1.4}, {"tap_foot", 1.5}, {"dizzy", 1.2},  {"sad", 1.2},     {"yawn", 1.6},
    {"think", 1.2},   {"bump", 0.55},    {"scared", 1.0}, {"stretch", 1.4}, {"stumble", 0.45},
    {"shrug", 0.7},   {"poke", 0.9},     {"wave", 1.4},   {"land", 0.32},   {"cheer", 1.0},
    {"sit", 3.2},     {"look_up", 1.4},  {"toss", 1.6},   {"nap", 4.2},
}};

double frac(double v) {
    return v - std::floor(v);
}

int wrap(int v, int n) {
    return n <= 0 ? 0 : ((v % n) + n) % n;
}

} // namespace

int BoardSprite::cell_x() const {
    return static_cast<int>(std::lround(x));
}
int BoardSprite::cell_y() const {
    return static_cast<int>(std::lround(y));
}

const char* AnimationStep::kind_name() const {
    switch (kind) {
    case SHIFT:
        return "shift";
    case MOVE:
        return "move";
    case ESCAPE:
        return "escape";
    case DONE:
        return "done";
    }
    return "done";
}

BoardView::BoardView() : Control("Board") {
    set_clip_contents(true);
    set_texture_filter(Filter::LINEAR_MIPMAPS);
    set_mouse_filter(MouseFilter::STOP);
    compute_sets();
}

BoardView::~BoardView() = default;

void BoardView::enter_tree() {
    Control::enter_tree();
    _rng.set_seed(Random::secure_seed());
    _sticker_text = T::t(STICKER_TEXT);
    set_process(true);
    get_tree()->focus_exited.connect(this, [this] { cancel_grab(); });
    if (!_layer) {
        auto layer = std::make_unique<CheeseLayer>(this);
        _layer = layer.get();
        add(std::move(layer));
    }
    compute_sets();
    _refresh_layer(true);
}

void BoardView::process(double delta) {
    advance(delta);
}

void BoardView::attach(Game* g) {
    game = g;
    if (!g) return;
    g->step.connect(this, [this](const Json& res) { _on_step(res); });
    g->changed.connect(this, [this] { _on_changed(); });
    g->message.connect(this,
                       [this](const std::string&, const std::string& kind) { _on_message(kind); });
    g->game_over.connect(this, [this](int winner) { _on_game_over(winner); });
    g->rebuilt.connect(this, [this] { _on_rebuilt(); });
    wall_theme = g->state ? KvAdventure::wall_of(g->state->adventure()) : std::string();
    compute_sets();
    if (g->state) sync_from(g->state->board);
    const bool online = static_cast<bool>(g->online);
    if (!g->quick && !online && g->state && g->state->history.empty()) {
        if (g->adventure_cfg.empty())
            entrance_start();
        else
            g->vs_closed.connect_once(this, [this] { entrance_start(); });
    }
    if (online)
        for (BoardSprite& sp : sprites)
            if (sp.team == g->human) _act(sp, "wave");
}

void BoardView::entrance_start() {
    if (game && game->state && !game->state->history.empty()) return;
    entrance.start(sprites, shadow.w, Save::flag(FAST_FLAG, false));
    queue_redraw();
}

void BoardView::layout(const Rect2& rect, float bottom_inset) {
    const CellMetrics m =
        Metrics::cell(rect, bottom_inset, shadow.w, shadow.h, shadow.w < KvBoard::W);
    cell_w = std::max(m.cell_w, 1.0f);
    cell_h = std::max(m.cell_h, 1.0f);
    strip_h = m.strip_h;
    strip_y = m.strip_y;
    touch_y = m.touch_y;
    top_pad = m.top;
    _shape_made.fill(false);
    const float width = static_cast<float>(shadow.w) * cell_w;
    const float x = std::floor(rect.position.x + (rect.size.x - width) / 2.0f);
    set_position(Vec2(x, rect.position.y));
    set_size(Vec2(width, rect.size.y));
    _refresh_layer(true);
    queue_redraw();
}

double BoardView::speed() const {
    return Save::flag(FAST_FLAG, false) ? 2.0 : 1.0;
}

BoardSprite& BoardView::_make_sprite(int x, int y, int team) {
    BoardSprite sp;
    sp.id = _next_id++;
    sp.x = x;
    sp.y = y;
    sp.team = team;
    sp.facing = KvBoard::dir_of(team);
    sp.next_idle = _time + _rng.randf_range(1.0, 7.0);
    sp.blink_at = _time + _rng.randf_range(0.5, 6.0);
    const int local = game ? game->human : KvBoard::TEAM_BLUE;
    if (team == local) {
        if (_member_i < static_cast<int>(_member_keys.size()))
            sp.member = _member_keys[static_cast<size_t>(_member_i++)];
        if (_roster_i < static_cast<int>(_roster.size()))
            sp.recrue = _roster[static_cast<size_t>(_roster_i++)];
    }
    _kept.push_back(std::move(sp));
    return _kept.back();
}

void BoardView::sync_from(const KvBoard& b) {
    if (game && game->state) piles = game->state->escaped;
    shadow = b.dup();
    if (sprites.empty()) {
        _roster.clear();
        if (game && !game->adventure_cfg.empty() && !game->online)
            _roster = KvRun::roster_of(Save::run());
        Json roster = Json::array();
        for (const std::string& r : _roster) roster.push_back(r);
        _member_keys = KvNames::member_keys(roster, MEMBER_SLOTS);
        _roster_i = 0;
        _member_i = 0;
    }
    const int w = shadow.w;
    const int h = shadow.h;
    _cell_map.assign(static_cast<size_t>(w * h), -1);
    for (size_t i = 0; i < sprites.size(); ++i) {
        const int cx = sprites[i].cell_x();
        const int cy = sprites[i].cell_y();
        if (cx < 0 || cx >= w || cy < 0 || cy >= h) continue;
        _cell_map[static_cast<size_t>(cx * h + cy)] = static_cast<int>(i);
    }
    _kept.clear();
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const uint8_t v = shadow.at(x, y);
            if (!KvBoard::is_mouse(v)) continue;
            const int team = KvBoard::team_of(v);
            const int idx = _cell_map[static_cast<size_t>(x * h + y)];
            if (idx >= 0 && sprites[static_cast<size_t>(idx)].team == team) {
                BoardSprite& sp = sprites[static_cast<size_t>(idx)];
                sp.x = x;
                sp.y = y;
                sp.pose = "stand";
                sp.pose_t = 0.0;
                sp.alpha = 1.0;
                _kept.push_back(std::move(sp));
            } else {
                _make_sprite(x, y, team);
            }
        }
    std::swap(sprites, _kept);
    _kept.clear();
    warm_skins();
    _refresh_layer(true);
    queue_redraw();
}

int BoardView::_find_sprite(int x, int y) const {
    for (size_t i = 0; i < sprites.size(); ++i)
        if (sprites[i].cell_x() == x && sprites[i].cell_y() == y) return static_cast<int>(i);
    return -1;
}

BoardSprite* BoardView::_sprite_by_id(int id) {
    for (BoardSprite& sp : sprites)
        if (sp.id == id) return &sp;
    return nullptr;
}

// --- wall sets ---

void BoardView::compute_sets() {
    const KvBoard& b = game && game->state ? game->state->board : shadow;
    _sets.resize(static_cast<size_t>(std::max(b.w, 0)));
    for (int x = 0; x < b.w; ++x) {
        std::string& s = _sets[static_cast<size_t>(x)];
        if (b.w < KvBoard::W) {
            s = "carton";
        } else if (x == KvGen::WALL) {
            s = "frontiere";
        } else {
            const bool red = game && game->human == KvBoard::TEAM_RED;
            const bool mine = red ? x > KvGen::WALL : x < KvGen::WALL;
            s = mine ? "carton" : wall_theme;
        }
    }
    _refresh_layer(true);
}

std::string BoardView::wall_set_of(int x) const {
    if (x < 0 || x >= static_cast<int>(_sets.size())) return wall_theme;
    return _sets[static_cast<size_t>(x)];
}

bool BoardView::is_mine(int x) const {
    return wall_set_of(x) == "carton";
}

// --- queueing ---

double BoardView::estimate_of(const std::vector<MouseMove>& moves,
                              const std::vector<PathStep>& steps) {
    double total = 0.0;
    for (const MouseMove& m : moves) {
        total += ANTICIPATE_S;
        int falls = 0;
        for (int k = 0; k < m.n_steps; ++k) {
            const size_t at = static_cast<size_t>(m.first_step + k);
            if (at >= steps.size()) break;
            if (steps[at].dy != 0) {
                total += FALL_S[static_cast<size_t>(std::min(falls, 2))];
                ++falls;
            } else {
                total += STEP_S;
                falls = 0;
            }
        }
    }
    return total;
}

double BoardView::tempo_of(const std::vector<MouseMove>& moves,
                           const std::vector<PathStep>& steps) {
    return std::max(1.0, estimate_of(moves, steps) / MOVES_MAX_S);
}

void BoardView::_on_step(const Json& res) {
    if (!res.is_object()) return;
    const int col = res.value("col", -1);
    const bool up = res.value("up", false);
    const int team = res.value("team", 0);
    static const Json none = Json::array();
    const auto it = res.find("moves");
    _queue_move(col, up, team, it != res.end() && it->is_array() ? *it : none);
}

void BoardView::_queue_move(int col, bool up, int team, const Json& moves) {
    entrance.finish(sprites);
    if (_hold_col >= 0 && _hold_col == col) _release_t = _hold_release_t;
    _hold_col = -1;
    if (queue.empty()) _paths.clear();

    AnimationStep shift;
    shift.kind = AnimationStep::SHIFT;
    shift.col = col;
    shift.up = up;
    shift.team = team;
    shift.t = _release_t;
    queue.push_back(shift);
    _release_t = 0.0;

    // The moves as the model's records, read defensively: a malformed entry is an empty path.
    std::vector<MouseMove> parsed;
    const int first_path = static_cast<int>(_paths.size());
    for (const Json& m : moves) {
        MouseMove mm;
        if (!m.is_object()) {
            parsed.push_back(mm);
            continue;
        }
        mm.team = m.value("team", 0) == 1 ? 1 : 0;
        const auto from = m.find("from");
        if (from != m.end() && from->is_array() && from->size() == 2 && (*from)[0].is_number() &&
            (*from)[1].is_number())
            mm.from = KvCell{(*from)[0].get<int>(), (*from)[1].get<int>()};
        else
            mm.from = KvCell{-1, -1};
        mm.first_step = static_cast<int>(_paths.size());
        const auto path = m.find("path");
        if (path != m.end() && path->is_array())
            for (const Json& s : *path) {
                if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number())
                    continue;
                _paths.push_back(PathStep{s[0].get<int>(), s[1].get<int>()});
            }
        mm.n_steps = static_cast<int>(_paths.size()) - mm.first_step;
        mm.escape = m.value("escape", false);
        parsed.push_back(mm);
    }
    const double tempo = tempo_of(parsed, _paths);
    (void)first_path;

    // Which team leaves after an escaping move: replayed on a scratch board, since an
    // operator already standing at its exit may leave on another's move.
    KvBoard sim = shadow.dup();
    if (col >= 0 && col < sim.w) sim.shift(col, up);
    for (const MouseMove& mm : parsed) {
        AnimationStep s;
        s.kind = AnimationStep::MOVE;
        s.from = mm.from;
        s.path_first = mm.first_step;
        s.path_n = mm.n_steps;
        s.team = mm.team;
        s.tempo = tempo;
        queue.push_back(s);
        int ex = mm.from.x, ey = mm.from.y;
        for (int k = 0; k < mm.n_steps; ++k) {
            ex += _paths[static_cast<size_t>(mm.first_step + k)].dx;
            ey += _paths[static_cast<size_t>(mm.first_step + k)].dy;
        }
        const bool from_in =
            mm.from.x >= 0 && mm.from.x < sim.w && mm.from.y >= 0 && mm.from.y < sim.h;
        if (from_in && KvBoard::is_mouse(sim.at(mm.from.x, mm.from.y))) {
            const uint8_t v = sim.at(mm.from.x, mm.from.y);
            sim.put(mm.from.x, mm.from.y, KvBoard::EMPTY);
            if (ex >= 0 && ex < sim.w && ey >= 0 && ey < sim.h) sim.put(ex, ey, v);
        }
        if (!mm.escape) continue;
        int gone = mm.team;
        for (const int t : {mm.team, 1 - mm.team}) {
            const int x = sim.exit_col(t);
            if (sim.at(x, sim.h - 1) == KvBoard::cell_of(t)) {
                gone = t;
                break;
            }
        }
        sim.put(sim.exit_col(gone), sim.h - 1, KvBoard::EMPTY);
        AnimationStep e;
        e.kind = AnimationStep::ESCAPE;
        e.team = gone;
        queue.push_back(e);
    }
    AnimationStep done;
    done.kind = AnimationStep::DONE;
    queue.push_back(done);

    _look_at(col);
    for (BoardSprite& sp : sprites)
        if (sp.cell_x() == col) _act(sp, "stumble");
    queue_redraw();
}

const PathStep& BoardView::path_step(const AnimationStep& s, int k) const {
    return _paths[static_cast<size_t>(s.path_first + k)];
}

// --- the frame ---

void BoardView::advance(double delta) {
    if (delta < 0.0 || !std::isfinite(delta)) delta = 0.0;
    const double dt = delta * speed();
    _time += dt;
    _phase_t += delta;
    entrance.tick(sprites, delta);
    _tick_figures(dt);
    if (_snap_col >= 0) {
        _snap_t += delta;
        if (_snap_t >= SNAP_S) _snap_col = -1;
    }
    if (_shake_col >= 0) {
        _shake_t += delta;
        if (_shake_t >= SHAKE_S) _shake_col = -1;
    }
    if (!queue.empty()) {
        AnimationStep& head = queue.front();
        bool ended = false;
        switch (head.kind) {
        case AnimationStep::SHIFT:
            ended = _run_shift(head, dt);
            break;
        case AnimationStep::MOVE:
            ended = _run_move(head, dt);
            break;
        case AnimationStep::ESCAPE:
            ended = _run_escape(head, dt);
            break;
        case AnimationStep::DONE:
            _run_done();
            break;
        }
        if (ended && !queue.empty()) queue.erase(queue.begin());
    }
    _tick_fx(dt);
    _refresh_layer();
    ++_frame;
    const bool moving = !queue.empty() || grab_col >= 0 || _snap_col >= 0 || _shake_col >= 0 ||
                        !puffs.empty() || entrance.active || _life.x >= 0 || _fx_busy();
    if (moving || _frame % 2 == 0) queue_redraw();
}

void BoardView::_tick_figures(double dt) {
    const std::string& phase = game ? game->phase : _last_phase;
    const bool idle_phase = game && (phase == "select" || phase == "thinking");
    int idle_n = 0;
    for (const BoardSprite& sp : sprites) idle_n += !sp.act.empty() && sp.act_idle ? 1 : 0;
    for (BoardSprite& sp : sprites) {
        if (sp.back_to != NOT_BACK) {
            const double step = BACK_SPEED * dt;
            sp.x += std::clamp(sp.back_to - sp.x, -step, step);
            sp.pose_t = frac(std::abs(sp.x) / 2.0);
            if (std::abs(sp.back_to - sp.x) < 1e-9) {
                sp.back_to = NOT_BACK;
                sp.pose = "stand";
                sp.pose_t = 0.0;
                _act(sp, sp.id % 2 == 0 ? "dance" : "cheer", INFINITE);
            }
        }
        if (!sp.act.empty()) {
            sp.act_t += dt;
            if (sp.act_t >= sp.act_len) {
                std::string then = std::move(sp.act_then);
                _clear_act(sp);
                if (!then.empty()) _act(sp, then);
            }
        }
        if (_time > sp.blink_at + BLINK_S) sp.blink_at = _time + _rng.randf_range(2.0, 6.0);
        double target = 0.0;
        if (grab_col >= 0)
            target = std::clamp(grab_col - sp.x, -1.0, 1.0);
        else if (_look_col >= 0 && _time < _look_until)
            target = std::clamp(_look_col - sp.x, -1.0, 1.0);
        const double step = GAZE_SPEED * dt;
        sp.look += std::clamp(target - sp.look, -step, step);
        _tick_idle(sp, idle_n, idle_phase);
    }
    _tick_impatience();
    if (_look_col >= 0 && _time >= _look_until) _look_col = -1;

    for (size_t i = 0; i < puffs.size();) {
        puffs[i].t += dt;
        if (puffs[i].t >= PUFF_S)
            puffs.erase(puffs.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

bool BoardView::_run_shift(AnimationStep& s, double dt) {
    if (!s.started) {
        s.started = true;
        sound.emit("shift");
        _rise = 0;
        _move_exits = 0;
    }
    s.t += dt;
    if (s.t >= SHIFT_S && !s.applied) {
        if (s.col >= 0 && s.col < shadow.w) {
            shadow.shift(s.col, s.up);
            for (BoardSprite& sp : sprites)
                if (sp.cell_x() == s.col) sp.y = wrap(sp.cell_y() + (s.up ? -1 : 1), shadow.h);
            _slam(s.col);
        }
        s.applied = true;
        _refresh_layer(true);
    }
    return s.t >= SHIFT_S + SETTLE_S;
}

void BoardView::_apply_to_shadow(const AnimationStep& s) {
    const int fx = s.from.x, fy = s.from.y;
    if (fx < 0 || fx >= shadow.w || fy < 0 || fy >= shadow.h) return;
    const uint8_t v = shadow.at(fx, fy);
    if (!KvBoard::is_mouse(v)) return;
    int ex = fx, ey = fy;
    for (int k = 0; k < s.path_n; ++k) {
        ex += path_step(s, k).dx;
        ey += path_step(s, k).dy;
    }
    shadow.put(fx, fy, KvBoard::EMPTY);
    if (ex >= 0 && ex < shadow.w && ey >= 0 && ey < shadow.h) shadow.put(ex, ey, v);
}

void BoardView::_start_segment(AnimationStep& s, BoardSprite& sp, bool was_falling) {
    const PathStep& seg = path_step(s, s.i);
    if (seg.dy != 0) {
        sp.pose = "fall";
        if (!was_falling) _rising("fall", s.team);
    } else {
        sp.pose = "walk";
        _rising("step", s.team);
    }
}

bool BoardView::_run_move(AnimationStep& s, double dt) {
    const double mdt = dt * s.tempo;
    if (s.i == -1) {
        const int idx = _find_sprite(s.from.x, s.from.y);
        if (idx < 0 || s.path_n <= 0) {
            _apply_to_shadow(s);
            return true;
        }
        BoardSprite& sp = sprites[static_cast<size_t>(idx)];
        s.sprite = sp.id;
        s.i = 0;
        s.sx = s.from.x;
        s.sy = s.from.y;
        s.ready = path_step(s, 0).dy == 0 ? ANTICIPATE_S : 0.0;
        _clear_act(sp);
        sp.pose = "land";
        sp.pose_t = 0.0;
        if (s.ready > 0.0) return false;
        _start_segment(s, sp, false);
        return false;
    }
    BoardSprite* sp = _sprite_by_id(s.sprite);
    if (!sp) {
        _apply_to_shadow(s);
        return true;
    }
    if (s.ready > 0.0) {
        s.ready -= mdt;
        sp->pose_t = 0.2 * (1.0 - std::max(s.ready, 0.0) / ANTICIPATE_S);
        if (s.ready <= 0.0) _start_segment(s, *sp, false);
        return false;
    }
    const PathStep& seg = path_step(s, s.i);
    const bool fall = seg.dy != 0;
    const double len = fall ? FALL_S[static_cast<size_t>(std::min(s.falls, 2))] : STEP_S;
    s.t += mdt;
    const double p = std::min(s.t / len, 1.0);
    sp->x = s.sx + seg.dx * p;
    sp->y = s.sy + seg.dy * p;
    sp->pose_t = fall ? frac(5.0 * _time) : frac((s.i + p) / WALK_CELLS);
    if (p < 1.0) return false;
    s.sx += seg.dx;
    s.sy += seg.dy;
    s.i += 1;
    s.t = 0.0;
    const bool ends = s.i >= s.path_n;
    if (fall) {
        s.falls += 1;
        if (ends || path_step(s, s.i).dy == 0) {
            _land(s, *sp, s.falls, ends);
            s.falls = 0;
        }
    }
    if (!ends) {
        _start_segment(s, *sp, fall);
        return false;
    }
    sp->x = s.sx;
    sp->y = s.sy;
    sp->pose = "stand";
    sp->pose_t = 0.0;
    _apply_to_shadow(s);
    if (!fall) _end_walk(s, *sp);
    return true;
}

void BoardView::_land(AnimationStep& s, BoardSprite& sp, int n, bool ends_path) {
    const int cx = static_cast<int>(std::lround(s.sx));
    const int cy = static_cast<int>(std::lround(s.sy));
    puffs.push_back(
        Puff{(cx + 0.5) * cell_w, top_pad + (cy + 1) * static_cast<double>(cell_h), 0.0});
    _rising("land", s.team);
    if (cx >= 0 && cx < shadow.w && cy + 1 >= 0 && cy + 1 < shadow.h &&
        shadow.at(cx, cy + 1) == KvBoard::CHEESE) {
        bumps.push_back(Bump{cx, cy + 1, 0.0});
        _refresh_layer(true);
    }
    if (ends_path) _act(sp, "land", -1.0, n >= DIZZY_CELLS ? "dizzy" : "");
}

void BoardView::_end_walk(const AnimationStep& s, BoardSprite& sp) {
    const int ax = static_cast<int>(std::lround(s.sx)) + KvBoard::dir_of(sp.team);
    const int ay = static_cast<int>(std::lround(s.sy));
    if (ax < 0 || ax >= shadow.w || ay < 0 || ay >= shadow.h) return;
    const uint8_t v = shadow.at(ax, ay);
    if (v == KvBoard::CHEESE) {
        _act(sp, "bump");
        sound.emit("bump");
    } else if (KvBoard::is_mouse(v)) {
        _act(sp, "shrug");
    }
}

bool BoardView::_run_escape(AnimationStep& s, double dt) {
    if (s.sprite < 0) {
        const int ex = shadow.exit_col(s.team);
        const int idx = _find_sprite(ex, shadow.h - 1);
        if (idx < 0) return true;
        BoardSprite& sp = sprites[static_cast<size_t>(idx)];
        s.sprite = sp.id;
        _clear_act(sp);
        sp.pose = "walk";
        sp.pose_t = 0.0;
        s.x0 = sp.x;
        sp.no_box = true;
        piles[static_cast<size_t>(s.team)] += 1;
        _escape_reactions(sp);
        shadow.put(ex, shadow.h - 1, KvBoard::EMPTY);
        _exit_fx(s.team);
        escaped.emit(s.team);
    }
    BoardSprite* sp = _sprite_by_id(s.sprite);
    if (!sp) return true;
    s.t += dt;
    const double p = std::min(s.t / ESCAPE_S, 1.0);
    sp->pose_t = p;
    sp->x = s.x0 + KvBoard::dir_of(s.team) * ESCAPE_CELLS * p;
    sp->alpha = std::clamp(2.0 * (1.0 - p), 0.0, 1.0);
    if (p < 1.0) return false;
    const int id = s.sprite;
    sprites.erase(std::remove_if(sprites.begin(), sprites.end(),
                                 [id](const BoardSprite& b) { return b.id == id; }),
                  sprites.end());
    return true;
}

void BoardView::_escape_reactions(const BoardSprite& leaving) {
    _look_at(shadow.exit_col(leaving.team));
    bool cheered = false;
    _pick.clear();
    for (size_t i = 0; i < sprites.size(); ++i) {
        BoardSprite& sp = sprites[i];
        if (sp.id == leaving.id || sp.pose != "stand") continue;
        if (sp.team == leaving.team) {
            _act(sp, "cheer");
            cheered = true;
        } else {
            _pick.push_back(static_cast<int>(i));
        }
    }
    if (cheered) sound.emit("cheer");
    _shuffle_pick();
    for (size_t k = 0; k < _pick.size() && k < static_cast<size_t>(SAD_MAX); ++k)
        _act(sprites[static_cast<size_t>(_pick[k])], "sad");
}

void BoardView::_run_done() {
    queue.erase(queue.begin());
    if (game && game->state) sync_from(game->state->board);
    animation_finished.emit();
}

void BoardView::_finish_all() {
    queue.clear();
    if (game && game->state) sync_from(game->state->board);
    animation_finished.emit();
}

void BoardView::_on_rebuilt() {
    wall_theme =
        game && game->state ? KvAdventure::wall_of(game->state->adventure()) : std::string();
    compute_sets();
    queue.clear();
    _hold_col = -1;
    if (game && game->state) sync_from(game->state->board);
}

// --- column offset ---

double BoardView::back_out(double u) {
    const double v = u - 1.0;
    return 1.0 + (BACK_OVERSHOOT + 1.0) * v * v * v + BACK_OVERSHOOT * v * v;
}

BoardView::ShiftOffset BoardView::_shift_offset() const {
    if (grab_col >= 0) return {grab_col, drag_dy};
    if (_hold_col >= 0) return {_hold_col, _hold_dy};
    if (!queue.empty() && queue.front().kind == AnimationStep::SHIFT) {
        const AnimationStep& s = queue.front();
        const double sign = s.up ? -1.0 : 1.0;
        if (!s.applied) return {s.col, sign * std::min(s.t / SHIFT_S, 1.0) * cell_h};
        const double u = std::clamp((s.t - SHIFT_S) / SETTLE_S, 0.0, 1.0);
        return {s.col, sign * SETTLE_CELLS * cell_h * std::sin(PI * u)};
    }
    if (_snap_col >= 0) return {_snap_col, _snap_dy * (1.0 - back_out(_snap_t / SNAP_S))};
    return {};
}

void BoardView::set_hold(int col, float dy, double release_t) {
    _hold_col = col;
    _hold_dy = dy;
    _hold_release_t = release_t;
}

void BoardView::start_snap(int col, float dy) {
    _snap_col = col;
    _snap_dy = dy;
    _snap_t = 0.0;
}

// --- gestures ---

double BoardView::gesture_s(const std::string& pose) {
    for (const GestureLength& g : GESTURE_S)
        if (pose == g.pose) return g.s;
    return 1.0;
}

void BoardView::_act(BoardSprite& sp, const std::string& pose, double len_s,
                     const std::string& then, bool idle) {
    sp.act = pose;
    sp.act_t = 0.0;
    sp.act_len = len_s >= 0.0 ? len_s : gesture_s(pose);
    sp.act_then = then;
    sp.act_idle = idle;
}

void BoardView::_clear_act(BoardSprite& sp) {
    sp.act.clear();
    sp.act_then.clear();
    sp.act_idle = false;
    sp.act_t = 0.0;
}

void BoardView::_look_at(int col) {
    _look_col = col;
    _look_until = _time + LOOK_HOLD_S;
}

// --- sound ladder ---

Sfx* BoardView::_overlay_sfx() const {
    const Node* p = get_parent();
    if (!p || p->name() != OVERLAY_NAME) return nullptr;
    return Sfx::near(p);
}

void BoardView::_rising(const std::string& name, int team) {
    double semis = std::min(_rise, RISE_MAX);
    if (name == "step") semis += _rng.randf_range(-STEP_JITTER, STEP_JITTER);
    int variant = -1;
    if (name == "exit" && game && game->state && team >= 0 && team <= 1 &&
        game->state->escaped[static_cast<size_t>(team)] >=
            game->state->need[static_cast<size_t>(team)])
        variant = 1;
    if (name != "land") _rise += 1;
    if (Sfx* sfx = _overlay_sfx())
        sfx->play(name, semis, 1.0, variant);
    else
        sound.emit(name);
}

// --- figures' life ---

int BoardView::box_of(const BoardSprite& sp) const {
    if (sp.no_box) return MouseDraw::BOX_NONE;
    const int cx = sp.cell_x();
    const int cy = sp.cell_y();
    if (cy >= shadow.h - 1) return MouseDraw::BOX_DOWN;
    if (cx >= 0 && cx < shadow.w && cy + 1 >= 0 && shadow.at(cx, cy + 1) == KvBoard::CHEESE)
        return MouseDraw::BOX_DOWN;
    return MouseDraw::BOX_CARRY;
}

int BoardView::idle_choices(const BoardSprite& sp, std::array<const char*, 16>& out) const {
    int n = 0;
    const auto add = [&](const char* g) {
        if (n < static_cast<int>(out.size())) out[static_cast<size_t>(n++)] = g;
    };
    const int box = box_of(sp);
    if (box == MouseDraw::BOX_CARRY) {
        for (const char* g : {"stretch", "look_up", "balance"}) add(g);
    } else {
        for (const char* g : {"scratch", "yawn", "stretch", "look_up", "poke"}) add(g);
    }
    if (box == MouseDraw::BOX_DOWN)
        for (const char* g : {"sit", "sit", "nap", "nap"}) add(g);
    const int cx = sp.cell_x();
    const int cy = sp.cell_y();
    const bool inside = cx >= 0 && cx < shadow.w && cy >= 0 && cy < shadow.h;
    if (box != MouseDraw::BOX_NONE && inside && cy > 0 && shadow.at(cx, cy - 1) == KvBoard::EMPTY)
        for (const char* g : {"toss", "toss"}) add(g);
    if (inside) {
        const uint8_t mate = KvBoard::cell_of(sp.team);
        const bool left = cx > 0 && shadow.at(cx - 1, cy) == mate;
        const bool right = cx + 1 < shadow.w && shadow.at(cx + 1, cy) == mate;
        if (left || right)
            for (const char* g : {"wave", "wave", "wave"}) add(g);
    }
    return n;
}

void BoardView::_tick_idle(BoardSprite& sp, int& idle_n, bool idle_phase) {
    if (!idle_phase || !sp.act.empty() || sp.pose != "stand" || _time < sp.next_idle) return;
    if (idle_n >= IDLE_MAX) {
        sp.next_idle = _time + _rng.randf_range(IDLE_RETRY_MIN_S, IDLE_RETRY_MAX_S);
        return;
    }
    std::array<const char*, 16> choices{};
    const int n = idle_choices(sp, choices);
    if (n <= 0) return;
    _act(sp, choices[static_cast<size_t>(_rng.randi_range(0, n - 1))], -1.0, "", true);
    ++idle_n;
    sp.next_idle = _time + _rng.randf_range(IDLE_MIN_S, IDLE_MAX_S);
    if (_rng.randf() < SQUEAK_CHANCE) sound.emit("squeak");
}

void BoardView::_tick_impatience() {
    if (!game || game->phase != "select" || _phase_t < IMPATIENT_S || _time < _next_tap) return;
    _next_tap = _time + TAP_EVERY_S;
    const int n = static_cast<int>(sprites.size());
    for (int k = 1; k <= n; ++k) {
        const int i = wrap(_tap_i + k, n);
        BoardSprite& sp = sprites[static_cast<size_t>(i)];
        if (sp.team != game->human || !sp.act.empty() || sp.pose != "stand") continue;
        _act(sp, "tap_foot");
        _tap_i = i;
        return;
    }
}

void BoardView::_shuffle_pick() {
    for (int i = static_cast<int>(_pick.size()) - 1; i >= 1; --i)
        std::swap(_pick[static_cast<size_t>(i)],
                  _pick[static_cast<size_t>(_rng.randi_range(0, i))]);
}

void BoardView::_on_changed() {
    if (!game) return;
    const std::string& phase = game->phase;
    if (phase != "select") cancel_grab();
    if (phase != "sent" && _hold_col >= 0) {
        start_snap(_hold_col, _hold_dy);
        _hold_col = -1;
    }
    if (phase != _last_phase) {
        _last_phase = phase;
        _phase_t = 0.0;
        if (phase == "thinking" || phase == "opponent") {
            _pick.clear();
            for (size_t i = 0; i < sprites.size(); ++i) {
                const BoardSprite& sp = sprites[i];
                if (sp.team != game->human && sp.pose == "stand" && sp.act.empty())
                    _pick.push_back(static_cast<int>(i));
            }
            _shuffle_pick();
            static constexpr std::array<const char*, 3> THINK{"think", "scratch", "think"};
            for (size_t k = 0; k < _pick.size() && k < THINK.size(); ++k)
                _act(sprites[static_cast<size_t>(_pick[k])], THINK[k]);
        }
    }
    queue_redraw();
}

void BoardView::_on_message(const std::string& kind) {
    if (kind == Game::ONLINE_KIND) return;
    sound.emit("squeak");
    for (BoardSprite& sp : sprites)
        if (sp.pose == "stand") _act(sp, "scared");
    queue_redraw();
}

void BoardView::_on_game_over(int winner) {
    if (winner < 0) return;
    for (BoardSprite& sp : sprites) {
        const bool even = sp.id % 2 == 0;
        if (winner == KvGame::DRAW)
            _act(sp, "shrug", INFINITE);
        else if (sp.team == winner)
            _act(sp, even ? "dance" : "cheer", INFINITE);
        else
            _act(sp, even ? "sad" : "cry", INFINITE);
    }
    if (winner == KvBoard::TEAM_BLUE || winner == KvBoard::TEAM_RED) {
        const bool left =
            std::any_of(sprites.begin(), sprites.end(),
                        [winner](const BoardSprite& sp) { return sp.team == winner; });
        const int gone =
            game && game->state ? game->state->escaped[static_cast<size_t>(winner)] : 0;
        if (!left) {
            const int ex = shadow.exit_col(winner);
            const int dir = KvBoard::dir_of(winner);
            for (int i = 0; i < std::min(WINNERS_BACK, gone); ++i) {
                BoardSprite sp;
                sp.id = _next_id++;
                sp.team = winner;
                sp.x = ex + dir * (2 + i);
                sp.y = shadow.h - 1;
                sp.back_to = ex - dir * 0.45 * i;
                sp.facing = -dir;
                sp.pose = "walk";
                sp.no_box = true;
                sp.next_idle = _time + _rng.randf_range(1.0, 7.0);
                sp.blink_at = _time + _rng.randf_range(0.5, 6.0);
                sprites.push_back(std::move(sp));
            }
        }
    }
    queue_redraw();
}

// --- input ---

void BoardView::gui_input(const InputEvent& e) {
    if (!e.is_pointer()) return;
    accept_event();
    const bool press = (e.kind == InputKind::TOUCH && e.pressed) ||
                       (e.kind == InputKind::MOUSE_BUTTON && e.pressed);
    if (entrance.active) {
        if (press) {
            entrance.finish(sprites);
            queue_redraw();
        }
        return;
    }
    const bool touchscreen = is_inside_tree() && get_tree()->display().has_touchscreen();
    switch (e.kind) {
    case InputKind::TOUCH:
        if (e.pressed)
            _press(e.position, e.index);
        else if (e.cancelled && e.index == grab_index)
            cancel_grab();
        else
            _release(e.index);
        break;
    case InputKind::DRAG:
        _drag(e.position, e.index);
        break;
    case InputKind::MOUSE_BUTTON:
        if (touchscreen || e.button != MouseButton::LEFT) break;
        if (e.pressed)
            _press(e.position, MOUSE_INDEX);
        else
            _release(MOUSE_INDEX);
        break;
    case InputKind::MOUSE_MOTION:
        if (!touchscreen) _drag(e.position, MOUSE_INDEX);
        break;
    default:
        break;
    }
    _refresh_layer(false);
}

bool BoardView::_tutorial_tap_step() const {
    return game && game->tuto && game->tuto->step_name() == "lock";
}

void BoardView::_press(Vec2 pos, int index) {
    if (pos.y < touch_y) {
        if (grab_col >= 0 || !game) return;
        if (game->phase == "select" && _tutorial_tap_step())
            game->tap();
        else
            tap_name(pos);
        return;
    }
    if (grab_col >= 0 || !game || !game->state || game->phase != "select") return;
    const int col = column_at(pos);
    if (game->state->locked_columns().contains(col)) {
        _shake_col = col;
        _shake_t = 0.0;
        locked_touched.emit(col);
        queue_redraw();
        return;
    }
    KvColumns legal = game->state->legal_columns();
    std::sort(legal.v.begin(), legal.v.begin() + legal.n);
    int best = -1;
    float best_d = 0.0f;
    for (int i = 0; i < legal.size(); ++i) {
        const int c = legal[i];
        const float d = std::abs(column_center(c) - pos.x);
        if (d > cell_w) continue;
        if (best < 0 || d < best_d) {
            best = c;
            best_d = d;
        }
    }
    if (best < 0) return;
    grab_col = best;
    grab_index = index;
    grab_y0 = pos.y;
    drag_dy = 0.0f;
    _snap_col = -1;
    queue_redraw();
}

void BoardView::_drag(Vec2 pos, int index) {
    if (grab_col < 0 || index != grab_index) return;
    drag_dy = std::clamp(pos.y - grab_y0, -cell_h, cell_h);
    queue_redraw();
}

void BoardView::_release(int index) {
    if (grab_col < 0 || index != grab_index) return;
    if (std::abs(drag_dy) < PULL_THRESHOLD * cell_h) {
        cancel_grab();
        if (_tutorial_tap_step()) game->tap();
        return;
    }
    const int col = grab_col;
    const bool up = drag_dy < 0.0f;
    const float dy = drag_dy;
    _release_t = SHIFT_S * std::abs(dy) / cell_h;
    grab_col = -1;
    grab_index = -1;
    drag_dy = 0.0f;
    pulled.emit(col, up);
    if (game && game->phase == "sent") set_hold(col, dy, _release_t);
    _release_t = 0.0;
    queue_redraw();
}

void BoardView::cancel_grab() {
    if (grab_col < 0) return;
    if (drag_dy != 0.0f) start_snap(grab_col, drag_dy);
    grab_col = -1;
    grab_index = -1;
    drag_dy = 0.0f;
    queue_redraw();
}

int BoardView::column_at(Vec2 pos) const {
    const int c = static_cast<int>(std::floor(pos.x / std::max(cell_w, 1.0f)));
    return std::clamp(c, 0, std::max(shadow.w - 1, 0));
}

float BoardView::figure_s() const {
    return MouseDraw::ghost() ? Metrics::ghost(cell_h) : Metrics::worker(cell_h);
}

bool BoardView::tap_name(Vec2 pos) {
    const int local = game ? game->human : KvBoard::TEAM_BLUE;
    const float s = figure_s();
    const float reach = static_cast<float>(NAME_RADIUS) * std::max(cell_w, cell_h);
    const BoardSprite* best = nullptr;
    float best_d = 0.0f;
    for (const BoardSprite& sp : sprites) {
        if (sp.team != local || sp.member.empty()) continue;
        const float cx = (static_cast<float>(sp.x) + 0.5f) * cell_w;
        const float cy = top_pad + (static_cast<float>(sp.y) + 1.0f) * cell_h - s / 2.0f;
        const float d = std::hypot(cx - pos.x, cy - pos.y);
        if (d >= reach) continue;
        if (!best || d < best_d) {
            best = &sp;
            best_d = d;
        }
    }
    if (!best) return false;
    const std::string text = Save::member_name(best->member);
    if (text.empty()) return false;
    name_tag = NameTag{best->id, text, 0.0};
    queue_redraw();
    return true;
}

// --- backdrops ---

namespace {

const BoardView::Place& place_row(const std::string& id) {
    for (const BoardView::Place& p : BoardView::PLACES)
        if (id == p.id) return p;
    return BoardView::PLACES[0];
}

// The points of a rounded rectangle, clockwise from the top-left corner; rounded[i] for
// the corners top-left, top-right, bottom-right, bottom-left.
void rounded_rect(float l, float t, float r, float b, float rad, const std::array<bool, 4>& rounded,
                  std::vector<Vec2>& out) {
    out.clear();
    r = std::max(r, l);
    b = std::max(b, t);
    rad = std::max(0.0f, std::min(rad, std::min((r - l) / 2.0f, (b - t) / 2.0f)));
    const std::array<Vec2, 4> corner{Vec2(l, t), Vec2(r, t), Vec2(r, b), Vec2(l, b)};
    const std::array<Vec2, 4> centre{Vec2(l + rad, t + rad), Vec2(r - rad, t + rad),
                                     Vec2(r - rad, b - rad), Vec2(l + rad, b - rad)};
    for (size_t c = 0; c < 4; ++c) {
        if (!rounded[c] || rad <= 0.0f) {
            out.push_back(corner[c]);
            continue;
        }
        const double a0 = PI + static_cast<double>(c) * PI / 2.0;
        for (int k = 0; k <= BoardView::CORNER_STEPS; ++k) {
            const double a = a0 + (PI / 2.0) * k / BoardView::CORNER_STEPS;
            out.push_back(centre[c] + Vec2(static_cast<float>(rad * std::cos(a)),
                                           static_cast<float>(rad * std::sin(a))));
        }
    }
}

// Points in units of h around c, turned by angle.
void mark_points(std::initializer_list<Vec2> pts, Vec2 c, float h, float angle,
                 std::vector<Vec2>& out) {
    out.clear();
    const float ca = std::cos(angle), sa = std::sin(angle);
    for (Vec2 p : pts) {
        const Vec2 q(p.x * ca - p.y * sa, p.x * sa + p.y * ca);
        out.push_back(c + q * h);
    }
}

} // namespace

Color BoardView::place_bg_of(const std::string& place) {
    return MouseDraw::ghost() ? NIGHT_BG : place_row(place).bg;
}

std::string BoardView::mark_of(const std::string& place) {
    const std::string mark = place_row(place).mark;
    if (MouseDraw::ghost()) return mark.empty() ? "hangar" : mark;
    return mark;
}

void BoardView::draw_place(Canvas& canvas, const Rect2& rect, const std::string& place) {
    canvas.rect(rect, place_bg_of(place));
    draw_place_mark(canvas, rect, place);
}

void BoardView::draw_place_mark(Canvas& canvas, const Rect2& rect, const std::string& place) {
    const std::string mark = mark_of(place);
    if (mark.empty() || rect.size.y <= 0.0f) return;
    const Color col = MouseDraw::ghost() ? NIGHT_MARK : UI::PANEL.with_alpha(MARK_ALPHA);
    const Vec2 c = rect.position + rect.size * 0.5f;
    const float h = 0.8f * rect.size.y;
    // Reused between calls: the still layer redraws the mark without allocating.
    static thread_local std::vector<Vec2> pts;
    pts.clear();
    if (mark == "hangar") {
        mark_points({{-0.62f, 0.5f}, {-0.62f, -0.08f}, {0, -0.42f}, {0.62f, -0.08f}, {0.62f, 0.5f}},
                    c, h, 0, pts);
        canvas.polygon(pts, col);
    } else if (mark == "rocket") {
        const float w = 0.26f;
        mark_points(
            {{-0.13f, 0.35f}, {-0.13f, -0.25f}, {0, -0.5f}, {0.13f, -0.25f}, {0.13f, 0.35f}}, c, h,
            0, pts);
        canvas.polygon(pts, col);
        for (const float sd : {-1.0f, 1.0f}) {
            mark_points({{0.6f * sd * w, 0.05f}, {1.1f * sd * w, 0.4f}, {0.6f * sd * w, 0.35f}}, c,
                        h, 0, pts);
            canvas.polygon(pts, col);
        }
    } else if (mark == "y") {
        const float t = 0.08f;
        mark_points({{-0.36f, -0.5f},
                     {-0.36f + 2 * t, -0.5f},
                     {0, -0.1f},
                     {0.36f - 2 * t, -0.5f},
                     {0.36f, -0.5f},
                     {t, 0.02f},
                     {t, 0.5f},
                     {-t, 0.5f},
                     {-t, 0.02f}},
                    c, h, 0, pts);
        canvas.polygon(pts, col);
    } else if (mark == "ring") {
        canvas.arc(c, 0.42f * h, 0.0f, static_cast<float>(2.0 * PI), 65, col, 0.08f * h);
        canvas.circle(c, 0.2f * h, col);
    } else if (mark == "tag") {
        mark_points(
            {{-0.31f, 0}, {-0.155f, -0.17f}, {0.31f, -0.17f}, {0.31f, 0.17f}, {-0.155f, 0.17f}}, c,
            h, -0.35f, pts);
        canvas.polygon(pts, col);
    } else if (mark == "bubble") {
        const float bw = 0.78f * h, bh = 0.5f * h;
        const float l = std::round(c.x - 0.39f * h), t = std::round(c.y - 0.36f * h);
        const float r = std::round(l + bw), b = std::round(t + bh);
        rounded_rect(l, t, r, b, std::round(0.3f * (b - t)), {true, true, true, true}, pts);
        canvas.polygon(pts, col, {}, {}, nullptr, false);
        const float W = r - l;
        pts.clear();
        pts.push_back(Vec2(l + 0.22f * W, b));
        pts.push_back(Vec2(l + 0.42f * W, b));
        pts.push_back(Vec2(l + 0.16f * W, b + 0.2f * h));
        canvas.polygon(pts, col, {}, {}, nullptr, false);
    } else if (mark == "chip") {
        canvas.rect(Rect2(c.x - 0.25f * h, c.y - 0.25f * h, 0.5f * h, 0.5f * h), col);
        const float pw = 0.07f * h, pl = 0.112f * h, gap = 0.042f * h, half = 0.25f * h;
        for (const float st : {-0.2225f, -0.0975f, 0.0275f, 0.1525f}) {
            const float a = st * h;
            canvas.rect(Rect2(c.x + a, c.y - half - gap - pl, pw, pl), col);
            canvas.rect(Rect2(c.x + a, c.y + half + gap, pw, pl), col);
            canvas.rect(Rect2(c.x - half - gap - pl, c.y + a, pl, pw), col);
            canvas.rect(Rect2(c.x + half + gap, c.y + a, pl, pw), col);
        }
    } else if (mark == "star") {
        for (int i = 0; i < 10; ++i) {
            const double a = (-90.0 + 36.0 * i) * PI / 180.0;
            const float rr = (i % 2 == 0 ? 0.46f : 0.19f) * h;
            pts.push_back(c + Vec2(static_cast<float>(rr * std::cos(a)),
                                   static_cast<float>(rr * std::sin(a))));
        }
        canvas.polygon(pts, col);
    } else if (mark == "flake") {
        for (int i = 0; i < 6; ++i) {
            const double a = 60.0 * i * PI / 180.0;
            const Vec2 d(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)));
            canvas.line(c + d * (0.08f * h), c + d * (0.45f * h), col, 0.07f * h);
        }
    }
}

void BoardView::draw_exit_door(Canvas& canvas, const Rect2& column) {
    const float cw = column.size.x;
    if (cw <= 0.0f || column.size.y <= 0.0f) return;
    const Color ink = NIGHT_INK.with_alpha(DOOR_ALPHA);
    const Color fill = UI::CHEESE.with_alpha(DOOR_ALPHA);
    const float pad = 0.14f * cw;
    const float l = column.position.x + pad, r = column.end().x - pad;
    const float t = column.position.y + pad / 2.0f, b = column.end().y;
    const float lw = std::max(3.0f, 0.06f * cw);
    const float fh = b - t, fw = r - l;
    static thread_local std::vector<Vec2> frame, leaf, head;
    frame.assign({Vec2(l, b), Vec2(l, t), Vec2(r, t), Vec2(r, b)});
    canvas.polyline(frame, ink, lw + 3.0f, true);
    canvas.polyline(frame, fill, lw, true);
    leaf.assign({Vec2(r, t), Vec2(r + 1.1f * pad, t + 0.06f * fh),
                 Vec2(r + 1.1f * pad, b - 0.06f * fh), Vec2(r, b)});
    canvas.polygon(leaf, UI::CHEESE.with_alpha(DOOR_ALPHA * 0.45f));
    canvas.polyline(leaf, ink, 2.0f, true, LineJoin::MITER, LineCap::BUTT, true);
    const float ay = b - 0.35f * cw;
    const Vec2 from(l + 0.12f * fw, ay), tip(r - 0.12f * fw, ay);
    const float hd = 0.28f * fw;
    canvas.line(from, tip - Vec2(hd / 2.0f, 0), ink, lw + 3.0f);
    head.assign({tip + Vec2(2, 0), tip + Vec2(-hd - 2, -hd - 2), tip + Vec2(-hd - 2, hd + 2)});
    canvas.polygon(head, ink);
    canvas.line(from, tip - Vec2(hd / 2.0f, 0), fill, lw);
    head.assign({tip, tip + Vec2(-hd, -hd), tip + Vec2(-hd, hd)});
    canvas.polygon(head, fill);
}

void BoardView::_draw_place_mark(Canvas& canvas) const {
    draw_place_mark(canvas,
                    Rect2(0, top_pad, static_cast<float>(shadow.w) * cell_w,
                          static_cast<float>(shadow.h) * cell_h),
                    wall_theme);
}

BoardView::PlaceGround::PlaceGround(std::string place_id)
    : Control("PlaceGround"), _place(std::move(place_id)) {
    set_mouse_filter(MouseFilter::IGNORE);
}

void BoardView::PlaceGround::set_place(const std::string& id) {
    _place = id;
    queue_redraw();
}

void BoardView::PlaceGround::draw(Canvas& canvas) {
    draw_place(canvas, Rect2(Vec2(), size()), _place);
}

// --- blocks ---

BlockShape BoardView::block_shape(float cw, float ch, int mask) {
    cw = std::max(cw, 0.0f);
    ch = std::max(ch, 0.0f);
    const bool up = mask & JOIN_UP, right = mask & JOIN_RIGHT, down = mask & JOIN_DOWN,
               left = mask & JOIN_LEFT;
    const float l = left ? 0.0f : SLIT_PX / 2.0f;
    const float r = std::max(l, right ? cw : cw - SLIT_PX / 2.0f);
    const float t = up ? 0.0f : GAP_PX;
    const float b = std::max(t, down ? ch : ch - GAP_PX);
    const float te = up ? 0.0f : EDGE_PX;
    const float be = down ? 0.0f : EDGE_PX;
    const float rad = std::min(BLOCK_R, 0.3f * std::min(cw, ch));
    const std::array<bool, 4> round{!up && !left, !up && !right, !down && !right, !down && !left};
    const float band_h = std::max(3.0f, std::round(0.1f * ch));
    BlockShape s;
    rounded_rect(l, std::min(t + te, b), r, b, rad, round, s.lower);
    rounded_rect(l, t, r, std::max(t, b - be), rad, round, s.upper);
    rounded_rect(l, std::min(t + te, b), r, std::max(t + te, b - be), rad, round, s.face);
    s.band = Rect2(l, std::round((ch - band_h) / 2.0f), r - l, band_h);
    rounded_rect(l - INK_PX, up ? t : t - INK_PX, r + INK_PX, down ? b : b + INK_PX, rad + INK_PX,
                 round, s.outline);
    return s;
}

const BlockShape& BoardView::_shape(int mask) {
    const size_t m = static_cast<size_t>(mask & 15);
    if (!_shape_made[m]) {
        _shapes[m] = block_shape(cell_w, cell_h, static_cast<int>(m));
        _shape_made[m] = true;
    }
    return _shapes[m];
}

void BoardView::draw_block(Canvas& canvas, const BlockShape& shape, const BlockStyle& style,
                           Vec2 pos, Vec2 scale) {
    canvas.set_transform(Transform2D::translation(pos) * Transform2D::scaling(scale));
    if (MouseDraw::ghost()) canvas.polygon(shape.outline, NIGHT_INK);
    canvas.polygon(shape.lower, style.dark);
    canvas.polygon(shape.upper, style.light);
    canvas.polygon(shape.face, style.face);
    if (style.band.a > 0.0f) canvas.rect(shape.band, style.band);
}

BlockStyle BoardView::block_style(int x) const {
    if (x < 0 || x >= static_cast<int>(_sets.size())) return THEIR_STYLE;
    const std::string& set = _sets[static_cast<size_t>(x)];
    if (set == MINE_WALL) return MINE_STYLE;
    if (set == BORDER_WALL) return BORDER_STYLE;
    return THEIR_STYLE;
}

void BoardView::_draw_cell(Canvas& canvas, int x, Vec2 pos, int mask, Vec2 scale) {
    draw_block(canvas, _shape(mask), block_style(x), pos, scale);
}

bool BoardView::_cheese_at(int x, int y) const {
    if (x < 0 || x >= shadow.w || y < 0 || y >= shadow.h) return false;
    return shadow.at(x, y) == KvBoard::CHEESE;
}

int BoardView::_wall_mask(int x, int y) const {
    return (_cheese_at(x, y - 1) ? JOIN_UP : 0) | (_cheese_at(x, y + 1) ? JOIN_DOWN : 0);
}

void BoardView::draw_still(Canvas& canvas) {
    const float W = static_cast<float>(shadow.w) * cell_w;
    const float H = static_cast<float>(shadow.h) * cell_h;
    canvas.rect(Rect2(Vec2(), size()), place_bg(*this));
    _draw_place_mark(canvas);
    const Color light = Color::white().with_alpha(EXIT_LIGHT);
    canvas.rect(Rect2(0, top_pad, cell_w, H), light);
    if (shadow.w > 1) canvas.rect(Rect2(W - cell_w, top_pad, cell_w, H), light);
    if (shadow.w < KvBoard::W) draw_exit_door(canvas, Rect2(W - cell_w, top_pad, cell_w, H));
    for (int x = 0; x < shadow.w; ++x) {
        if (x == _layer_skip) continue;
        for (int y = 0; y < shadow.h; ++y) {
            if (shadow.at(x, y) != KvBoard::CHEESE) continue;
            const bool bumping = std::any_of(
                bumps.begin(), bumps.end(), [x, y](const Bump& b) { return b.x == x && b.y == y; });
            if (bumping) continue;
            _draw_cell(
                canvas, x,
                Vec2(static_cast<float>(x) * cell_w, top_pad + static_cast<float>(y) * cell_h),
                _wall_mask(x, y));
        }
    }
    canvas.reset_transform();
}

void BoardView::_draw_block(Canvas& canvas, int x, float top, int mask, float lift, float k) {
    float rx = static_cast<float>(x) * cell_w, ry = top, rw = cell_w, rh = cell_h;
    if (k != 0.0f) {
        const float mid = top_pad + static_cast<float>(shadow.h) * cell_h / 2.0f;
        rx = rx - cell_w * k / 2.0f;
        rw = cell_w * (1.0f + k);
        ry = mid + (top - mid) * (1.0f - k);
        rh = cell_h * (1.0f - k);
    }
    if (lift > 0.0f) {
        const float g = cell_w * LIFT_GROW / 2.0f * lift;
        rx -= g;
        ry -= g + LIFT_PX * lift;
        rw += 2 * g;
        rh += 2 * g;
    }
    _draw_cell(canvas, x, Vec2(rx, ry), mask, Vec2(rw / cell_w, rh / cell_h));
}

void BoardView::draw_live(Canvas& canvas) {
    const ShiftOffset off = _shift_offset();
    const float H = static_cast<float>(shadow.h) * cell_h;
    if (_layer_skip >= 0 && _layer_skip < shadow.w) {
        const int x = _layer_skip;
        const float dy = x == off.col ? static_cast<float>(off.dy) : 0.0f;
        const float lift = x == grab_col ? static_cast<float>(_lift) : 0.0f;
        const float k = x == _slam_col ? static_cast<float>(_slam_k()) : 0.0f;
        for (int y = 0; y < shadow.h; ++y) {
            if (!_cheese_at(x, y)) continue;
            _draw_block(canvas, x, top_pad + static_cast<float>(y) * cell_h + dy + _bump_dy(x, y),
                        _wall_mask(x, y), lift, k);
        }
        if (dy < 0.0f && _cheese_at(x, 0))
            _draw_block(canvas, x, top_pad + H + dy, _cheese_at(x, shadow.h - 1) ? JOIN_UP : 0,
                        lift, k);
        if (dy > 0.0f && _cheese_at(x, shadow.h - 1))
            _draw_block(canvas, x, top_pad - cell_h + dy, _cheese_at(x, 0) ? JOIN_DOWN : 0, lift,
                        k);
    }
    for (const Bump& b : bumps) {
        if (b.x == _layer_skip || !_cheese_at(b.x, b.y)) continue;
        _draw_block(canvas, b.x, top_pad + static_cast<float>(b.y) * cell_h + _bump_dy(b.x, b.y),
                    _wall_mask(b.x, b.y), 0.0f, 0.0f);
    }
    canvas.reset_transform();
}

void BoardView::_slam(int col) {
    _slam_col = col;
    _slam_t = 0.0;
}

double BoardView::_slam_k() const {
    if (_slam_col < 0) return 0.0;
    const int i = std::clamp(static_cast<int>(3.0 * _slam_t / SLAM_S), 0, 2);
    return SLAM_K[static_cast<size_t>(i)];
}

float BoardView::_bump_dy(int x, int y) const {
    for (const Bump& b : bumps)
        if (b.x == x && b.y == y)
            return BUMP_PX * static_cast<float>(std::sin(PI * std::clamp(b.t / BUMP_S, 0.0, 1.0)));
    return 0.0f;
}

void BoardView::_tick_fx(double dt) {
    if (_slam_col >= 0) {
        _slam_t += dt;
        if (_slam_t >= SLAM_S) _slam_col = -1;
    }
    const double target = grab_col >= 0 ? 1.0 : 0.0;
    const double step = dt / LIFT_S;
    _lift += std::clamp(target - _lift, -step, step);
    bool ended = false;
    for (size_t i = 0; i < bumps.size();) {
        bumps[i].t += dt;
        if (bumps[i].t >= BUMP_S) {
            bumps.erase(bumps.begin() + static_cast<std::ptrdiff_t>(i));
            ended = true;
        } else {
            ++i;
        }
    }
    if (ended) _refresh_layer(true);
    for (size_t i = 0; i < specks.size();) {
        Speck& k = specks[i];
        k.t += dt;
        k.vy += GRAVITY * dt;
        k.x += k.vx * dt;
        k.y += k.vy * dt;
        if (k.t >= SPECK_S)
            specks.erase(specks.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    for (size_t i = 0; i < floaters.size();) {
        Floater& f = floaters[i];
        f.t += dt;
        if (!f.popped && f.t >= 0.8 * FLOAT_S) {
            f.popped = true;
            _pop_counter(f.team);
        }
        if (f.t >= FLOAT_S)
            floaters.erase(floaters.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    for (size_t i = 0; i < glows.size();) {
        glows[i].t += dt;
        if (glows[i].t >= GLOW_S)
            glows.erase(glows.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    if (sticker_t >= 0.0) {
        sticker_t += dt;
        if (sticker_t >= STICKER_S) sticker_t = -1.0;
    }
    if (name_tag.id >= 0) {
        name_tag.t += dt;
        if (name_tag.t >= NAME_TAG_S) name_tag = NameTag();
    }
    _tick_life(dt);
}

void BoardView::_tick_life(double dt) {
    if (_life.x >= 0) {
        _life.t += dt;
        if (_life.t >= LIFE_S || !_cheese_at(_life.x, _life.y) || _life.x == _layer_skip)
            _life = Life();
        return;
    }
    if (_time < _next_life || !queue.empty() || !game || !game->state || game->state->over) return;
    _next_life = _time + _rng.randf_range(LIFE_MIN_S, LIFE_MAX_S);
    _life_tape = !_life_tape;
    _life_pick.clear();
    for (int x = 0; x < shadow.w; ++x) {
        if (x == _layer_skip || wall_set_of(x) == BORDER_WALL || is_mine(x) != _life_tape) continue;
        for (int y = 0; y < shadow.h; ++y)
            if (_cheese_at(x, y) && !_cheese_at(x, y - 1)) _life_pick.push_back(KvCell{x, y});
    }
    if (_life_pick.empty()) return;
    const KvCell c = _life_pick[static_cast<size_t>(
        _rng.randi_range(0, static_cast<int64_t>(_life_pick.size()) - 1))];
    _life = Life{c.x, c.y, 0.0};
}

void BoardView::_draw_life(Canvas& canvas) const {
    if (_life.x < 0) return;
    const double p = std::clamp(_life.t / LIFE_S, 0.0, 1.0);
    const float rad = std::min(BLOCK_R, 0.3f * std::min(cell_w, cell_h));
    const Color c =
        block_style(_life.x).light.lightened(0.5f).with_alpha(static_cast<float>(std::sin(PI * p)));
    canvas.reset_transform();
    canvas.rect(Rect2(static_cast<float>(_life.x) * cell_w + SLIT_PX / 2.0f + rad,
                      top_pad + static_cast<float>(_life.y) * cell_h + GAP_PX,
                      std::max(0.0f, cell_w - SLIT_PX - 2.0f * rad), EDGE_PX),
                c);
}

void BoardView::_refresh_layer(bool force) {
    int live = _shift_offset().col;
    if (live < 0) live = _slam_col;
    if (!force && live == _layer_skip) return;
    _layer_skip = live;
    if (_layer) _layer->queue_redraw();
}

BoardView::CheeseLayer::CheeseLayer(BoardView* board) : Control("Cheese"), view(board) {
    set_mouse_filter(MouseFilter::IGNORE);
    set_show_behind_parent(true);
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
}

void BoardView::CheeseLayer::draw(Canvas& canvas) {
    ++draws;
    _still.clear();
    if (view) view->draw_still(_still);
    _baked = _bake(canvas);
    if (!_baked && view) view->draw_still(canvas);
}

bool BoardView::CheeseLayer::_bake(Canvas& canvas) {
    Renderer* renderer = Renderer::current();
    const SceneTree* tree = get_tree();
    const Vec2 s = size();
    if (!renderer || !tree || _still.empty() || !(s.x > 0.0f) || !(s.y > 0.0f)) return false;
    // Target pixels per unit, as the frame draws them, and the layer's pixel origin.
    const float screen = tree->viewport().scale * tree->display().scale();
    const Transform2D g = global_transform();
    const float k = screen * g.x.length();
    if (!(k > 0.0f)) return false;
    const Vec2 o = g.origin * screen;
    // The picture starts on the whole pixel below the origin, so its texels fall on the
    // screen's pixels and the layer looks exactly as if drawn directly.
    const Vec2 frac(o.x - std::floor(o.x), o.y - std::floor(o.y));
    const int w = int(std::ceil(s.x * k + frac.x - 1e-3f));
    const int h = int(std::ceil(s.y * k + frac.y - 1e-3f));
    if (w > Image::MAX_SIDE || h > Image::MAX_SIDE) return false;
    // Made again at a new size, or for a new GL context (the old one's names are gone).
    if (_target.width() != w || _target.height() != h || !_target.valid() ||
        _generation != GpuContext::generation()) {
        if (!_target.create(w, h)) return false;
        _generation = GpuContext::generation();
    }
    _list.clear();
    _still.render(_tess, Transform2D::translation(frac) * Transform2D::scaling(Vec2(k, k)), _list);
    renderer->draw_into(_target, _list);
    canvas.texture_rect(_target.texture(), Rect2(frac * (-1.0f / k), Vec2(float(w), float(h)) / k));
    return true;
}

// --- the frame ---

void BoardView::draw(Canvas& canvas) {
    const ShiftOffset off = _shift_offset();
    const float W = static_cast<float>(shadow.w) * cell_w;
    const float H = static_cast<float>(shadow.h) * cell_h;
    const Color bg = place_bg(*this);
    const KvGame* st = game ? game->state : nullptr;
    // 1. the grab wash
    if (grab_col >= 0 && st && !st->over)
        canvas.rect(Rect2(static_cast<float>(grab_col) * cell_w, top_pad, cell_w, H),
                    UI::team_color(st->turn).with_alpha(GRAB_TINT));
    // 2-3. live blocks, the glint
    draw_live(canvas);
    _draw_life(canvas);
    // 4-5. locked marks, exit glows
    _draw_locked(canvas);
    _draw_glows(canvas);
    // 6. the band above the grid
    canvas.rect(Rect2(0, 0, W, top_pad), bg);
    // 7-12. figures and what they carry
    const float s = figure_s();
    _draw_floor(canvas, s, off);
    MouseDraw::ram = on_ram_line();
    _draw_piles(canvas, s);
    _draw_figures(canvas, s, off);
    MouseDraw::ram = false;
    _draw_puffs(canvas);
    // 13. specks
    _draw_specks(canvas);
    // 14-16. the handle strip
    canvas.rect(Rect2(0, strip_y, W, std::max(0.0f, size().y - strip_y)), bg);
    Color line = UI::BOARD_LINE;
    if (game && game->phase == "select" && st) line = UI::team_color(st->turn).with_alpha(0.6f);
    const float lw = std::max(2.0f, 2.0f / Metrics::physical(*this));
    canvas.line(Vec2(0, strip_y + 1), Vec2(W, strip_y + 1), line, lw);
    _draw_handles(canvas, off);
    // 17-20. floaters, sticker, name tag, the tutorial hint
    _draw_floaters(canvas);
    _draw_sticker(canvas);
    _draw_name_tag(canvas, s);
    _draw_tuto_overlay(canvas);
}

Vec2 BoardView::_sprite_at(const BoardSprite& sp, float s, int live_col, float dy) const {
    Vec2 c((static_cast<float>(sp.x) + 0.5f) * cell_w,
           top_pad + (static_cast<float>(sp.y) + 1.0f) * cell_h - s / 2.0f);
    if (live_col >= 0 && sp.cell_x() == live_col) c.y += dy;
    return c;
}

std::pair<const char*, float> BoardView::_pose_of(const BoardSprite& sp, bool on_live) const {
    if (sp.pose != "stand") return {sp.pose.c_str(), static_cast<float>(sp.pose_t)};
    if (on_live && grab_col >= 0) return {"balance", static_cast<float>(frac(_time))};
    if (!sp.act.empty()) {
        for (const RoundGesture& g : ROUND_S)
            if (sp.act == g.pose) return {sp.act.c_str(), static_cast<float>(frac(sp.act_t / g.s))};
        if (std::isinf(sp.act_len) || sp.act_len <= 0.0) return {sp.act.c_str(), 0.0f};
        return {sp.act.c_str(), static_cast<float>(std::clamp(sp.act_t / sp.act_len, 0.0, 1.0))};
    }
    const double cycle = BREATH_S + 0.1 * (sp.id % 5);
    return {"stand", static_cast<float>(frac(_time / cycle + 0.37 * sp.id))};
}

int BoardView::_box_of(const BoardSprite& sp, const char* pose) const {
    if (sp.no_box) return MouseDraw::BOX_NONE;
    for (const char* p : CARRY_POSES)
        if (std::strcmp(p, pose) == 0) return MouseDraw::BOX_CARRY;
    const int cx = sp.cell_x(), cy = sp.cell_y() + 1;
    if (cy >= shadow.h) return MouseDraw::BOX_DOWN;
    if (cx >= 0 && cx < shadow.w && cy >= 0 && shadow.at(cx, cy) == KvBoard::CHEESE)
        return MouseDraw::BOX_DOWN;
    return MouseDraw::BOX_CARRY;
}

FigureLook BoardView::online_cosm(int team, int player_team) {
    if (team != player_team)
        return FigureLook{{"casque", std::string(KvCosmetics::BASE[0])}, {"corps", "homme"}};
    FigureLook look = CosmeticsView::equipped(KvBoard::TEAM_BLUE);
    const FigureLook empty = Json::object();
    look["corps"] = MouseDraw::body_of(empty, KvBoard::TEAM_BLUE);
    look["coiffure"] = MouseDraw::hair_of(empty, KvBoard::TEAM_BLUE);
    return look;
}

FigureLook BoardView::cosm_of(int team) const {
    if (game && game->online) return online_cosm(team, game->human);
    FigureLook look = CosmeticsView::equipped(team);
    if (team == KvBoard::TEAM_RED && game && !game->adventure_cfg.empty()) {
        const auto adv = game->adventure_cfg.find("adv");
        if (adv != game->adventure_cfg.end() && adv->is_string()) look["costume"] = *adv;
    }
    return look;
}

void BoardView::warm_skins() {
    for (int t = 0; t < 2; ++t) _team_looks[static_cast<size_t>(t)] = cosm_of(t);
    for (const BoardSprite& sp : sprites) {
        if (sp.recrue.empty()) continue;
        const bool known = std::any_of(_recruit_looks.begin(), _recruit_looks.end(),
                                       [&sp](const auto& r) { return r.first == sp.recrue; });
        if (!known)
            _recruit_looks.emplace_back(
                sp.recrue,
                MouseDraw::recruit_cosm(_team_looks[static_cast<size_t>(sp.team & 1)], sp.recrue));
    }
    if (!MouseDraw::ghost()) return;
    for (int t = 0; t < 2; ++t) GhostPieces::warm(_team_looks[static_cast<size_t>(t)], t);
    for (const auto& r : _recruit_looks) GhostPieces::warm(r.second, KvBoard::TEAM_BLUE);
}

const FigureLook& BoardView::_sprite_cosm(const BoardSprite& sp) const {
    if (!sp.recrue.empty())
        for (const auto& r : _recruit_looks)
            if (r.first == sp.recrue) return r.second;
    return _team_looks[static_cast<size_t>(sp.team & 1)];
}

bool BoardView::on_ram_line() const {
    if (!game || game->online || game->adventure_cfg.empty()) return false;
    const auto line = game->adventure_cfg.find("line");
    return line != game->adventure_cfg.end() && line->is_string() &&
           line->get_ref<const std::string&>().rfind("ouvertia", 0) == 0;
}

void BoardView::_draw_floor(Canvas& canvas, float s, const ShiftOffset& off) const {
    const bool ghost = MouseDraw::ghost();
    for (const BoardSprite& sp : sprites) {
        const Vec2 c = _sprite_at(sp, s, off.col, static_cast<float>(off.dy));
        const Color team = ghost ? GhostPieces::team_color(sp.team) : UI::team_color(sp.team);
        const float rx = FLOOR_RX * cell_w, ry = FLOOR_RY * cell_h;
        const Vec2 feet(c.x, c.y + s / 2.0f - 0.6f * ry);
        canvas.set_transform(Transform2D::translation(feet) * Transform2D::scaling(Vec2(rx, ry)));
        canvas.circle(Vec2(), 1.0f, team.with_alpha(FLOOR_ALPHA * static_cast<float>(sp.alpha)));
    }
    canvas.reset_transform();
}

Vec2 BoardView::pile_box_at(int team, int i, float s) const {
    const Vec2 b = MouseDraw::box_size();
    const float facing = static_cast<float>(KvBoard::dir_of(team));
    const Vec2 base((static_cast<float>(shadow.exit_col(team)) + 0.5f) * cell_w -
                        facing * (MouseDraw::BOX_X + b.x / 2.0f) * s,
                    top_pad + static_cast<float>(shadow.h) * cell_h - s / 2.0f);
    return base + Vec2(static_cast<float>(i % PILE_ROW - 1) * PILE_STEP * cell_w,
                       -static_cast<float>(i / PILE_ROW) * b.y * s);
}

void BoardView::_draw_piles(Canvas& canvas, float s) const {
    for (int team = 0; team < 2; ++team) {
        const float facing = static_cast<float>(KvBoard::dir_of(team));
        for (int i = 0; i < piles[static_cast<size_t>(team)]; ++i)
            MouseDraw::draw_box(canvas, pile_box_at(team, i, s), s, facing, 1.0f, team);
    }
}

void BoardView::_draw_figures(Canvas& canvas, float s, const ShiftOffset& off) {
    _order.clear();
    for (const BoardSprite& sp : sprites) _order.push_back(&sp);
    if (MouseDraw::ghost())
        // Insertion sort: stable, and without the buffer a library stable sort takes.
        for (size_t i = 1; i < _order.size(); ++i)
            for (size_t j = i; j > 0 && _order[j]->y < _order[j - 1]->y; --j)
                std::swap(_order[j], _order[j - 1]);
    const float H = static_cast<float>(shadow.h) * cell_h;
    for (const BoardSprite* sp : _order) {
        const bool on_live = off.col >= 0 && sp->cell_x() == off.col;
        const auto [pose, phase] = _pose_of(*sp, on_live);
        Vec2 c = _sprite_at(*sp, s);
        const bool blink = _time >= sp->blink_at && _time < sp->blink_at + BLINK_S;
        const FigureLook& look = _sprite_cosm(*sp);
        const MouseDraw::BoxMode box = static_cast<MouseDraw::BoxMode>(_box_of(*sp, pose));
        const float dy = static_cast<float>(off.dy);
        if (on_live && dy != 0.0f) {
            c.y += dy;
            const Vec2 copy = c + Vec2(0, dy < 0.0f ? H : -H);
            MouseDraw::draw(canvas, copy, s, sp->team, pose, static_cast<float>(sp->facing),
                            static_cast<float>(sp->alpha), phase, static_cast<float>(sp->look),
                            blink, box, look, true);
        }
        MouseDraw::draw(canvas, c, s, sp->team, pose, static_cast<float>(sp->facing),
                        static_cast<float>(sp->alpha), phase, static_cast<float>(sp->look), blink,
                        box, look, true);
    }
    canvas.reset_transform();
}

void BoardView::_draw_puffs(Canvas& canvas) const {
    canvas.reset_transform();
    for (const Puff& pf : puffs) {
        const float p = static_cast<float>(std::clamp(pf.t / PUFF_S, 0.0, 1.0));
        for (const int side : {-1, 0, 1}) {
            const Vec2 c(
                static_cast<float>(pf.x) + static_cast<float>(side) * cell_w * (0.15f + 0.3f * p),
                static_cast<float>(pf.y) - cell_h * (0.06f + 0.12f * p) *
                                               (1.0f - std::abs(static_cast<float>(side)) / 2.0f));
            canvas.circle(c, cell_h * (0.1f + 0.14f * p),
                          Color::white().with_alpha(0.55f * (1 - p)));
        }
    }
}

float BoardView::_shake_x(int col) const {
    if (col != _shake_col || _shake_col < 0) return 0.0f;
    const double t = _shake_t;
    return static_cast<float>(std::sin(50.0 * t) * 4.0 * (1.0 - t / SHAKE_S));
}

void BoardView::_draw_handles(Canvas& canvas, const ShiftOffset& off) const {
    const KvGame* st = game ? game->state : nullptr;
    if (!st || st->over) return;
    const auto dy_of = [&off](int col) {
        return col == off.col ? static_cast<float>(off.dy) : 0.0f;
    };
    if (game->phase == "select") {
        const KvColumns legal = st->legal_columns();
        for (int i = 0; i < legal.size(); ++i)
            _draw_handle(canvas, legal[i], st->turn, dy_of(legal[i]));
        const KvColumns locked = st->locked_columns();
        for (int i = 0; i < locked.size(); ++i)
            _draw_handle(canvas, locked[i], 1 - st->turn, 0.0f, _shake_x(locked[i]), true);
        return;
    }
    if (!queue.empty() && queue.front().kind == AnimationStep::SHIFT && !queue.front().applied) {
        const AnimationStep& h = queue.front();
        _draw_handle(canvas, h.col, h.team, dy_of(h.col));
        return;
    }
    if (_hold_col >= 0) {
        _draw_handle(canvas, _hold_col, game->human, _hold_dy);
        return;
    }
    if (game->hand >= 0) _draw_handle(canvas, game->hand, 1 - game->human, 0.0f);
}

void BoardView::_draw_handle(Canvas& canvas, int col, int team, float dy, float dx,
                             bool locked) const {
    const float cx = column_center(col) + dx;
    const float cy = _handle_y() + dy;
    float gw = std::min(cell_w * Metrics::GRIP_W, Metrics::GRIP_MAX);
    if (col == grab_col) gw *= GRAB_GROW;
    const float gh = Metrics::grip_h(gw);
    const float sw = Metrics::shaft_w(gw);
    const float top = cy - gh / 2.0f;
    const HandleArt& art = _handle_art();
    canvas.reset_transform();
    if (top > strip_y && art.shaft)
        canvas.texture_rect(art.shaft, Rect2(cx - sw / 2.0f, strip_y, sw, top - strip_y + 1.0f));
    if (const auto& grip = art.grip[static_cast<size_t>(team & 1)])
        canvas.texture_rect(grip, Rect2(cx - gw / 2.0f, top, gw, gh));
    if (locked && art.ribbon) {
        const float r = Metrics::ribbon(gw);
        canvas.texture_rect(art.ribbon, Rect2(cx - r / 2.0f, cy - r / 2.0f, r, r));
    }
}

const BoardView::HandleArt& BoardView::_handle_art() const {
    // Looked up once per view: a missing picture is reported once and then draws nothing.
    if (!_art_loaded) {
        _art_loaded = true;
        _art.shaft = Assets::tex(SHAFT);
        _art.ribbon = Assets::tex(RIBBON);
        for (int t = 0; t < 2; ++t) {
            std::shared_ptr<Texture> g = Assets::tinted(GRIP_GREY, UI::team_color(t));
            if (!g) g = Assets::tex(GRIP_NAMES[static_cast<size_t>(t)]);
            _art.grip[static_cast<size_t>(t)] = g;
        }
    }
    return _art;
}

void BoardView::_draw_name_tag(Canvas& canvas, float s) {
    if (name_tag.id < 0) return;
    const BoardSprite* sp = _sprite_by_id(name_tag.id);
    if (!sp) return;
    const double t = name_tag.t;
    const float a = static_cast<float>(std::clamp((NAME_TAG_S - t) / 0.3, 0.0, 1.0));
    const float k = static_cast<float>(0.7 + 0.3 * std::clamp(t / 0.12, 0.0, 1.0));
    const Vec2 head = _sprite_at(*sp, s) - Vec2(0, 0.62f * s);
    const std::shared_ptr<Font> font = UI::font("bold");
    const float tw = font ? font->string_width(name_tag.text, UI::T_SM) : 0.0f;
    const float w = tw + 20.0f, h = 28.0f;
    const Vec2 anchor = name_tag_anchor(head, w);
    canvas.set_transform(Transform2D::translation(anchor) * Transform2D::scaling(Vec2(k, k)));
    _scratch.clear();
    _scratch.push_back(Vec2(-7, -2));
    _scratch.push_back(Vec2(7, -2));
    _scratch.push_back(Vec2(head.x - anchor.x, 6));
    canvas.polygon(_scratch, UI::KRAFT.with_alpha(a));
    static const StyleBox base = UI::box(UI::PANEL, 14, UI::KRAFT, 2);
    StyleBox box = base;
    box.bg_color = UI::PANEL.with_alpha(a);
    box.border_color = UI::KRAFT.with_alpha(a);
    canvas.style_box(box, Rect2(-w / 2.0f, -h, w, h));
    if (font)
        canvas.string(font, Vec2(-w / 2.0f + 10.0f, -h / 2.0f + 0.35f * 15.0f), name_tag.text,
                      UI::T_SM, UI::INK.with_alpha(a));
    canvas.reset_transform();
}

Vec2 BoardView::name_tag_anchor(Vec2 head, float w) const {
    const float h = 28.0f;
    const float W = static_cast<float>(shadow.w) * cell_w;
    const float lo = w / 2.0f + 4.0f, hi = std::max(lo, W - w / 2.0f - 4.0f);
    return Vec2(std::clamp(head.x, lo, hi), std::max(head.y - 8.0f, h + 10.0f));
}

void BoardView::_draw_tuto_overlay(Canvas& canvas) const {
    if (!game || !game->tuto) return;
    const std::optional<HistoryEntry> hint = game->tuto->hint();
    if (!hint || hint->col < 0 || hint->col >= shadow.w) return;
    const double ms = is_inside_tree() ? static_cast<double>(get_tree()->clock().ticks_ms()) : 0.0;
    const float H = static_cast<float>(shadow.h) * cell_h;
    canvas.reset_transform();
    canvas.rect(Rect2(static_cast<float>(hint->col) * cell_w, top_pad, cell_w, H),
                UI::GOLD.with_alpha(static_cast<float>(0.16 + 0.06 * std::sin(ms / 220.0))));
    const float b = static_cast<float>(6.0 * std::sin(ms / 160.0));
    const float cx = column_center(hint->col);
    const float y = top_pad + H / 2.0f + (hint->up ? b : -b);
    const float h = 24.0f, sg = hint->up ? 1.0f : -1.0f;
    const std::vector<Vec2> arrow{Vec2(cx, y - sg * h),
                                  Vec2(cx - 0.7f * h, y),
                                  Vec2(cx - 0.25f * h, y),
                                  Vec2(cx - 0.25f * h, y + sg * h),
                                  Vec2(cx + 0.25f * h, y + sg * h),
                                  Vec2(cx + 0.25f * h, y),
                                  Vec2(cx + 0.7f * h, y)};
    canvas.polygon(arrow, UI::GOLD);
    canvas.circle(Vec2(cx, y), 6.0f, UI::GOLD.lightened(0.4f));
}

// --- exit and lock effects ---

void BoardView::_exit_fx(int team) {
    const int c = shadow.exit_col(team);
    glows.push_back(Glow{c, team, 0.0});
    const Vec2 burst((static_cast<float>(c) + 0.5f) * cell_w,
                     top_pad + (static_cast<float>(shadow.h) - 0.5f) * cell_h);
    for (int i = 0; i < BITS_N; ++i) {
        Speck k;
        k.x = burst.x;
        k.y = burst.y;
        k.vx = _rng.randf_range(-90.0, 90.0);
        k.vy = _rng.randf_range(-190.0, -80.0);
        k.r = _rng.randf_range(1.6, 3.0);
        k.color = i % 3 == 0 ? TAPE : UI::KRAFT;
        specks.push_back(k);
    }
    floaters.push_back(
        Floater{"+1", team, burst - Vec2(0, 0.3f * cell_h), counter_pos(team), 0.0, false});
    _move_exits += 1;
    if (_move_exits == 2) sticker_t = 0.0;
    _rising("exit", team);
}

Control* BoardView::_band_pill(int team) const {
    const Node* p = get_parent();
    if (!p) return nullptr;
    char name[16];
    std::snprintf(name, sizeof(name), "BandScore%d", team);
    auto* pill = dynamic_cast<Control*>(p->find(name));
    if (!pill || !pill->is_inside_tree() || !pill->is_visible_in_tree()) return nullptr;
    return pill;
}

Vec2 BoardView::counter_pos(int team) const {
    if (const Control* pill = _band_pill(team)) {
        const Rect2 g = pill->global_rect();
        const Vec2 centre = g.position + g.size * 0.5f;
        return global_transform().inverse().xform(centre);
    }
    return Vec2(column_center(shadow.exit_col(team)), strip_y + strip_h / 2.0f);
}

void BoardView::_pop_counter(int team) {
    Control* pill = _band_pill(team);
    if (!pill) return;
    pill->set_pivot_offset(pill->size() * 0.5f);
    pill->set_scale(Vec2(1.18f, 1.18f));
    Weak<Node> w = pill->weak();
    pill->create_tween()
        ->property(
            [w](Vec2 v) {
                if (auto* c = dynamic_cast<Control*>(w.get())) c->set_scale(v);
            },
            Vec2(1.18f, 1.18f), Vec2(1.0f, 1.0f), 0.2 / speed())
        .set_trans(Trans::BACK)
        .set_ease(Ease::OUT);
}

bool BoardView::_fx_busy() const {
    return _slam_col >= 0 || !bumps.empty() || !specks.empty() || !floaters.empty() ||
           !glows.empty() || sticker_t >= 0.0 || name_tag.id >= 0 || (grab_col >= 0 && _lift < 1.0);
}

KvColumns BoardView::locked_marks() const {
    if (!game || !game->state || game->phase != "select" || game->state->over) return KvColumns{};
    return game->state->locked_columns();
}

void BoardView::_draw_locked(Canvas& canvas) const {
    const KvColumns cols = locked_marks();
    const float H = static_cast<float>(shadow.h) * cell_h;
    canvas.reset_transform();
    for (int i = 0; i < cols.size(); ++i) {
        const int x = cols[i];
        const float dx = _shake_x(x);
        canvas.rect(Rect2(static_cast<float>(x) * cell_w + dx, top_pad, cell_w, H),
                    Color(0, 0, 0, 0.22f));
        const Vec2 c(column_center(x) + dx, top_pad + H / 2.0f);
        const float r = std::min(0.36f * cell_w, 0.5f * cell_h);
        const float w = std::max(6.0f, 0.42f * r);
        for (int pass = 0; pass < 2; ++pass) {
            const Vec2 o = pass == 0 ? Vec2(0, EDGE_PX) : Vec2();
            const Color col = pass == 0 ? UI::RED.darkened(0.35f) : UI::RED;
            for (const Vec2 d : {Vec2(r, r), Vec2(r, -r)}) {
                canvas.line(c + o - d, c + o + d, col, w);
                canvas.circle(c + o - d, w / 2.0f, col);
                canvas.circle(c + o + d, w / 2.0f, col);
            }
        }
    }
}

void BoardView::_draw_glows(Canvas& canvas) const {
    const float H = static_cast<float>(shadow.h) * cell_h;
    for (const Glow& g : glows) {
        const float a = 0.32f * (1.0f - static_cast<float>(std::clamp(g.t / GLOW_S, 0.0, 1.0)));
        canvas.rect(Rect2(static_cast<float>(g.col) * cell_w, top_pad, cell_w, H),
                    UI::team_light(g.team).with_alpha(a));
    }
}

void BoardView::_draw_specks(Canvas& canvas) const {
    for (const Speck& k : specks) {
        const float a = 1.0f - static_cast<float>(std::clamp(k.t / SPECK_S, 0.0, 1.0));
        const float r = static_cast<float>(k.r);
        canvas.rect(Rect2(static_cast<float>(k.x) - r, static_cast<float>(k.y) - r, 2 * r, 2 * r),
                    k.color.with_alpha(k.color.a * a));
    }
}

void BoardView::_draw_floaters(Canvas& canvas) const {
    if (floaters.empty()) return;
    const std::shared_ptr<Font> font = UI::font("display");
    if (!font) return;
    for (const Floater& f : floaters) {
        const double p = std::clamp(f.t / FLOAT_S, 0.0, 1.0);
        const double e = 1.0 - (1.0 - p) * (1.0 - p);
        Vec2 pos = f.from + (f.to - f.from) * static_cast<float>(e);
        pos.y -= 0.9f * cell_h * static_cast<float>(std::sin(PI * e));
        const int size = static_cast<int>(
            std::lround(UI::T_LG * (0.8 + 0.4 * std::sin(PI * std::min(2.0 * p, 1.0)))));
        const float a = p < 0.75 ? 1.0f : static_cast<float>((1.0 - p) / 0.25);
        const float w = font->string_width(f.text, size);
        const Vec2 at(pos.x - w / 2.0f, pos.y + 0.35f * static_cast<float>(size));
        canvas.string(font, at, f.text, size, UI::GOLD.with_alpha(a), HAlign::LEFT, -1.0f, 4,
                      UI::INK.with_alpha(a));
    }
}

void BoardView::_draw_sticker(Canvas& canvas) {
    if (sticker_t < 0.0) return;
    const double p = sticker_t / STICKER_S;
    const double grow = std::clamp(sticker_t / 0.18, 0.0, 1.0);
    const float k = static_cast<float>((grow < 1.0 ? 1.0 + 0.06 * std::sin(PI * grow) : 1.0) *
                                       (0.6 + 0.4 * grow));
    const float a = p < 0.75 ? 1.0f : static_cast<float>((1.0 - p) / 0.25);
    if (_sticker_text.empty()) _sticker_text = T::t(STICKER_TEXT);
    const std::string& text = _sticker_text;
    const std::shared_ptr<Font> font = UI::font("display");
    const float tw = font ? font->string_width(text, UI::T_LG) : 0.0f;
    const float w = tw + 32.0f, h = 44.0f;
    const float W = static_cast<float>(shadow.w) * cell_w;
    const float H = static_cast<float>(shadow.h) * cell_h;
    canvas.set_transform(Transform2D::translation(Vec2(W / 2.0f, top_pad + 0.3f * H)) *
                         Transform2D::rotation(-0.08f) * Transform2D::scaling(Vec2(k, k)));
    static const StyleBox base = UI::box(UI::PANEL, 18, UI::LINE, 2, UI::Pad{10, 6, 10, 6}, 4);
    StyleBox box = base;
    box.bg_color = UI::PANEL.with_alpha(a);
    box.border_color = UI::LINE.with_alpha(a);
    box.shadow_color = UI::INK.with_alpha(0.25f * a);
    box.shadow_offset = Vec2(0, 2);
    canvas.style_box(box, Rect2(-w / 2.0f, -h / 2.0f, w, h));
    canvas.rect(Rect2(-18, -h / 2.0f - 7, 36, 14), TAPE.with_alpha(0.85f * a));
    if (font)
        canvas.string(font, Vec2(-w / 2.0f + 16.0f, 0.35f * UI::T_LG), text, UI::T_LG,
                      UI::INK.with_alpha(a));
    canvas.reset_transform();
}
