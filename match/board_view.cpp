#include "match/board_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/adventure.h"
#include "core/game.h"
#include "core/gen.h"
#include "core/names.h"
#include "core/run.h"
#include "match/game.h"
#include "rendering/metrics.h"
#include "services/save.h"
#include "services/sfx.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double BLINK_S = 0.12;
constexpr double GAZE_SPEED = 5.0;
constexpr double SLAM_S = 0.12;
constexpr double BUMP_S = 0.16;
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
    set_mouse_filter(MouseFilter::STOP);
    compute_sets();
}

BoardView::~BoardView() = default;

void BoardView::enter_tree() {
    Control::enter_tree();
    _rng.set_seed(Random::secure_seed());
    set_process(true);
    compute_sets();
    _redraw_layer();
}

void BoardView::process(double delta) {
    advance(delta);
}

void BoardView::attach(Game* g) {
    game = g;
    if (!g) return;
    g->step.connect(this, [this](const Json& res) { _on_step(res); });
    g->changed.connect(this, [this] { queue_redraw(); });
    g->message.connect(this, [this](const std::string&, const std::string&) { queue_redraw(); });
    g->game_over.connect(this, [this](int) { queue_redraw(); });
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
    const float width = static_cast<float>(shadow.w) * cell_w;
    const float x = std::floor(rect.position.x + (rect.size.x - width) / 2.0f);
    set_position(Vec2(x, rect.position.y));
    set_size(Vec2(width, rect.size.y));
    _redraw_layer();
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
    _redraw_layer();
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
    _redraw_layer();
}

std::string BoardView::wall_set_of(int x) const {
    if (x < 0 || x >= static_cast<int>(_sets.size())) return wall_theme;
    return _sets[static_cast<size_t>(x)];
}

bool BoardView::is_mine(int x) const {
    return wall_set_of(x) == "carton";
}

void BoardView::_redraw_layer() {
    _layer_dirty = true;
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
    if (_slam_col >= 0) {
        _slam_t += dt;
        if (_slam_t >= SLAM_S) _slam_col = -1;
    }
    for (size_t i = 0; i < bumps.size();) {
        bumps[i].t += dt;
        if (bumps[i].t >= BUMP_S) {
            bumps.erase(bumps.begin() + static_cast<std::ptrdiff_t>(i));
            _redraw_layer();
        } else {
            ++i;
        }
    }
    ++_frame;
    const bool moving = !queue.empty() || grab_col >= 0 || _snap_col >= 0 || _shake_col >= 0 ||
                        _slam_col >= 0 || !puffs.empty() || !bumps.empty() || entrance.active;
    if (moving || _frame % 2 == 0) queue_redraw();
}

void BoardView::_tick_figures(double dt) {
    for (BoardSprite& sp : sprites) {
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
    }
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
        _exits_this_move = 0;
    }
    s.t += dt;
    if (s.t >= SHIFT_S && !s.applied) {
        if (s.col >= 0 && s.col < shadow.w) {
            shadow.shift(s.col, s.up);
            for (BoardSprite& sp : sprites)
                if (sp.cell_x() == s.col) sp.y = wrap(sp.cell_y() + (s.up ? -1 : 1), shadow.h);
            _slam_col = s.col;
            _slam_t = 0.0;
        }
        s.applied = true;
        _redraw_layer();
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
        _redraw_layer();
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
        _exits_this_move += 1;
        _rising("exit", s.team);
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
    for (int i = static_cast<int>(_pick.size()) - 1; i >= 1; --i)
        std::swap(_pick[static_cast<size_t>(i)],
                  _pick[static_cast<size_t>(_rng.randi_range(0, i))]);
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
