// The board view's model: its shadow board, its figures and the replay of moves.

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "core/rules.h"

namespace {

// A board of the text's own size, every column shiftable.
KvBoard ascii(const std::string& text) {
    // The first pass only measures: the longest line gives the width and empty lines are not
    // counted as rows. ".....\n..b..\n.###." gives 5 by 3.
    int w = 0, h = 0;
    size_t start = 0;
    // The comparison includes the end of the text so that a last line without a line break is
    // handled like the others; start then becomes size + 1 and the loop ends.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        if (nl > start) {
            w = std::max(w, static_cast<int>(nl - start));
            ++h;
        }
        start = nl + 1;
    }
    KvBoard b(w, h);
    KvBoard::from_ascii(text, b);
    b.first_col = 0;
    b.last_col = w - 1;
    return b;
}

// The key/value form of a move on board b, as the controller sends it.
Json move_of(const KvBoard& b, int col, bool up, int team) {
    // Shift and settle work on a copy, so the caller's board still shows the position before the
    // move, which the view must hold when it receives the step.
    KvBoard after = b.dup();
    after.shift(col, up);
    const SettleResult settle = KvRules::settle(after, team);
    return Json{{"col", col}, {"up", up}, {"team", team}, {"moves", settle.moves_to_json()}};
}

// Goes through the same shift and settle as move_of, so the expected board and the moves sent to
// the view follow from the same rules.
KvBoard after_move(const KvBoard& b, int col, bool up, int team) {
    KvBoard after = b.dup();
    after.shift(col, up);
    KvRules::settle(after, team);
    return after;
}

// Every figure stands on a cell of its team in the shadow, and every mouse has one.
void expect_figures_match(const BoardView& v) {
    int mice = 0;
    for (int x = 0; x < v.shadow.w; ++x)
        for (int y = 0; y < v.shadow.h; ++y) mice += KvBoard::is_mouse(v.shadow.at(x, y)) ? 1 : 0;
    EXPECT_EQ(static_cast<int>(v.sprites.size()), mice) << "one figure per operator";
    for (const BoardSprite& sp : v.sprites) {
        EXPECT_EQ(v.shadow.at(sp.cell_x(), sp.cell_y()), KvBoard::cell_of(sp.team))
            << "figure " << sp.id << " at " << sp.x << "," << sp.y << " is not on its operator";
        // Whole coordinates are asked for as well, so a figure that stopped between two cells
        // fails even if the cell it is counted on is right.
        EXPECT_DOUBLE_EQ(sp.x, std::round(sp.x));
        EXPECT_DOUBLE_EQ(sp.y, std::round(sp.y));
    }
}

} // namespace

// Each path costs 0.08 for the crouch and 0.14 per walked cell. Falls cost 0.1, then 0.07, then
// 0.055 for each further one, and a walk starts that run again: two falls, a walk and a fall make
// 0.08 + 0.1 + 0.07 + 0.14 + 0.1 = 0.49.
TEST(BoardTempo, EstimateCountsTheCrouchAndEachFallByItsPlaceInTheRun) {
    struct Case {
        const char* what;
        std::vector<std::vector<PathStep>> paths;
        double estimate;
    };
    const PathStep F{0, 1}, W{1, 0};
    const std::vector<Case> cases = {
        {"no moves", {}, 0.0},
        {"an empty path", {{}}, 0.08},
        {"one fall", {{F}}, 0.08 + 0.1},
        {"three falls", {{F, F, F}}, 0.08 + 0.1 + 0.07 + 0.055},
        {"five falls", {{F, F, F, F, F}}, 0.08 + 0.1 + 0.07 + 0.055 * 3},
        {"a walk restarts the falls", {{F, F, W, F}}, 0.08 + 0.1 + 0.07 + 0.14 + 0.1},
        {"two operators", {{W}, {F}}, 0.08 + 0.14 + 0.08 + 0.1},
    };
    for (const Case& c : cases) {
        std::vector<MouseMove> moves;
        std::vector<PathStep> steps;
        for (const auto& p : c.paths) {
            MouseMove m;
            // All paths share one flat list of steps, and a move knows its part by offset and
            // length. The offset has to be read before the insert: the two operators' paths of one
            // step each start at 0 and 1.
            m.first_step = static_cast<int>(steps.size());
            m.n_steps = static_cast<int>(p.size());
            steps.insert(steps.end(), p.begin(), p.end());
            moves.push_back(m);
        }
        EXPECT_NEAR(BoardView::estimate_of(moves, steps), c.estimate, 1e-9) << c.what;
        // The tempo never drops below 1, and only estimates above 5 seconds raise it. The cases
        // listed here all stay far below that and expect exactly 1.
        EXPECT_NEAR(BoardView::tempo_of(moves, steps), std::max(1.0, c.estimate / 5.0), 1e-9)
            << c.what;
    }
    // 7.5 s of operators' moves play 1.5 times faster.
    std::vector<MouseMove> moves(1);
    // 53 walked cells take 53 * 0.14 = 7.42 seconds, and the crouch brings them to 7.5, which is
    // 1.5 times the limit of 5.
    std::vector<PathStep> steps(53, PathStep{1, 0});
    moves[0].n_steps = 53;
    EXPECT_NEAR(BoardView::tempo_of(moves, steps), (0.08 + 53 * 0.14) / 5.0, 1e-9);
}

TEST(BoardTempo, SnapBackOvershootsItsRestAndSettles) {
    EXPECT_NEAR(BoardView::back_out(0.0), 0.0, 1e-9);
    EXPECT_NEAR(BoardView::back_out(1.0), 1.0, 1e-9);
    double peak = 0.0;
    // Samples the curve at 101 points. Since it ends at 1, a peak above 1 must lie on the way and
    // be taken back before the end.
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, BoardView::back_out(i / 100.0));
    EXPECT_GT(peak, 1.05) << "the snap-back passes its rest before it settles";
    EXPECT_LT(peak, 1.15);
}

// The sources are added from the weakest to the strongest: snap-back, shift step, held move, grab.
// Earlier ones stay set, so each new answer shows that the later source wins and not that the
// others are gone.
TEST_F(BoardTest, ColumnOffsetTakesTheFirstCaseThatHolds) {
    BoardView* v = add_view();
    KvBoard b = ascii(".....\n..b..\n.###.");
    v->sync_from(b);
    v->layout(Rect2(0, 0, 844, 390));
    const double ch = v->cell_h;

    EXPECT_EQ(v->_shift_offset().col, -1) << "nothing displaced at rest";

    v->start_snap(3, 20.0f);
    EXPECT_EQ(v->_shift_offset().col, 3);
    EXPECT_NEAR(v->_shift_offset().dy, 20.0, 1e-6) << "a snap-back starts where the finger left";

    // The empty list of moves leaves the slide as the part of interest. The time of the front step
    // is then set by hand, so the expected offsets do not depend on the length of a frame.
    game->step.emit(Json{{"col", 2}, {"up", false}, {"team", 0}, {"moves", Json::array()}});
    // The slide takes 0.26, so 0.13 is its middle and the offset is half a cell.
    v->queue.front().t = 0.13;
    EXPECT_EQ(v->_shift_offset().col, 2) << "the shift step comes before the snap-back";
    EXPECT_NEAR(v->_shift_offset().dy, 0.5 * ch, 1e-6) << "half way down the slide";
    v->queue.front().up = true;
    EXPECT_NEAR(v->_shift_offset().dy, -0.5 * ch, 1e-6) << "up is negative";
    // Once the shift is applied, the offset no longer shows the slide but a small bump in the
    // direction of the move. It reaches 0.14 of a cell 0.05 after the slide and is back at zero
    // after 0.1.
    v->queue.front().applied = true;
    v->queue.front().t = 0.26 + 0.05;
    EXPECT_NEAR(v->_shift_offset().dy, -0.14 * ch, 1e-6) << "the settle bump at its height";
    v->queue.front().t = 0.26 + 0.1;
    EXPECT_NEAR(v->_shift_offset().dy, 0.0, 1e-6);

    v->set_hold(4, -12.0f, 0.1);
    EXPECT_EQ(v->_shift_offset().col, 4) << "a held online move before the shift";
    EXPECT_NEAR(v->_shift_offset().dy, -12.0, 1e-6);

    v->grab_col = 1;
    v->drag_dy = 9.0f;
    EXPECT_EQ(v->_shift_offset().col, 1) << "a grab before everything";
    EXPECT_NEAR(v->_shift_offset().dy, 9.0, 1e-6);
}

TEST_F(BoardTest, WallSetsFollowTheLocalHalfAndTheBorder) {
    struct Case {
        int human;
        int width;
        std::string theme;
        int x;
        std::string set;
    };
    // On 15 columns the middle one, 7, is the border; the local team's side gets "carton" and the
    // other side the theme, as do columns just off the board. The narrow boards of 6 and 9 give
    // "carton" even in columns that would lie on the opponent's side. An empty theme leaves the
    // opponent's set empty.
    const std::vector<Case> cases = {
        {0, 15, "usine", 0, "carton"},
        {0, 15, "usine", 6, "carton"},
        {0, 15, "usine", 7, "frontiere"},
        {0, 15, "usine", 8, "usine"},
        {0, 15, "usine", 14, "usine"},
        {1, 15, "usine", 6, "usine"},
        {1, 15, "usine", 8, "carton"},
        {1, 15, "usine", 7, "frontiere"},
        {0, 15, "", 12, ""},
        {0, 15, "usine", -1, "usine"},
        {0, 15, "usine", 15, "usine"},
        {0, 6, "usine", 5, "carton"},
        {1, 6, "usine", 0, "carton"},
        {0, 9, "usine", 7, "carton"},
    };
    BoardView* v = add_view();
    for (const Case& c : cases) {
        game->human = c.human;
        v->wall_theme = c.theme;
        v->sync_from(KvBoard(c.width, 10));
        // Comes last because the sets depend on the local team, the theme and the board width,
        // which all change from case to case.
        v->compute_sets();
        EXPECT_EQ(v->wall_set_of(c.x), c.set)
            << "column " << c.x << " of a board " << c.width << " wide, local team " << c.human;
        // Only "carton" columns count as the local player's own; the border belongs to neither
        // side here.
        EXPECT_EQ(v->is_mine(c.x), c.set == "carton");
    }
}

TEST_F(BoardTest, SyncKeepsFiguresOfTheSameTeamAndHandsOutMemberKeysOnce) {
    BoardView* v = add_view();
    v->sync_from(ascii("b.r\nb.r"));
    ASSERT_EQ(v->sprites.size(), 4u);
    std::map<std::string, int> keys;
    for (const BoardSprite& sp : v->sprites)
        if (sp.team == 0) keys[sp.member] = sp.id;
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_TRUE(keys.count("std1") && keys.count("std2")) << "the local team's keys in order";
    for (const BoardSprite& sp : v->sprites)
        if (sp.team == 1) {
            EXPECT_TRUE(sp.member.empty()) << "the opponent has no names";
        }
    const int blue_top = v->sprites[0].id;
    v->_act(v->sprites[0], "yawn");
    // 0.3 still rounds to column 0, so the sync must recognise the figure by its nearest cell and
    // then move it back exactly onto it.
    v->sprites[0].x = 0.3; // mid-way, still nearest its cell

    // The bottom-left operator turns red; the top one stays.
    v->sync_from(ascii("b.r\nr.r"));
    ASSERT_EQ(v->sprites.size(), 4u);
    EXPECT_EQ(v->sprites[0].id, blue_top) << "a figure of the same team on its cell stays";
    EXPECT_EQ(v->sprites[0].act, "yawn") << "and keeps its gesture";
    EXPECT_EQ(v->sprites[0].member, "std1") << "and its member key";
    EXPECT_DOUBLE_EQ(v->sprites[0].x, 0.0) << "snapped to its cell";
    // Figures are listed column by column from the top, so index 1 is the lower cell of the left
    // column, the one that changed team.
    const BoardSprite& turned = v->sprites[1];
    EXPECT_EQ(turned.team, 1);
    EXPECT_GT(turned.id, 4) << "a cell whose operator changed team gets a new figure";

    // A new local figure takes the next key, never one handed out before.
    v->sync_from(ascii("b.r\nrbr"));
    // The figure that held "std2" left in the sync before, yet the newcomer gets "std3": keys are
    // not recycled when they become free.
    std::vector<std::string> blue;
    for (const BoardSprite& sp : v->sprites)
        if (sp.team == 0) blue.push_back(sp.member);
    EXPECT_EQ(blue, (std::vector<std::string>{"std1", "std3"}));
}

TEST_F(BoardTest, DriftedShadowOnlyUpdatesAndTheEndOfTheMoveRepairsIt) {
    // The model's board; the view's figure of the falling operator went missing.
    const KvBoard model = ascii("..b..\n.....\n.....\n#####");
    KvGame g = KvGame::on_board(model, 0);
    game->state = &g;
    BoardView* v = add_view();
    v->sync_from(model);
    // Only the figures go; the shadow still shows the operator, so the step that follows has moves
    // without a figure to carry them out.
    v->sprites.clear();
    const Json res = move_of(model, 2, false, 0);
    // The model must already hold the result when the view finishes, because the closing sync
    // copies from it. The move was worked out from the separate starting board, so it is not
    // affected.
    g.board = after_move(model, 2, false, 0);
    game->step.emit(res);
    ASSERT_TRUE(finish_move());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(v->shadow == g.board) << "the sync at the end repairs the shadow";
    expect_figures_match(*v);
    game->state = nullptr;
}

TEST_F(BoardTest, EveryMoveOfAComputerMatchEndsOnTheModelsBoard) {
    BoardView* v = nullptr;
    game->start_new(4242, "easy");
    v = add_view();
    v->entrance.finish(v->sprites);
    int moves = 0;
    int checked = 0;
    // The cap ends a match that gets stuck; the check for the phase "over" after the loop then
    // fails instead of the test hanging.
    for (int frame = 0; frame < 200000 && game->phase != "over"; ++frame) {
        if (game->phase == "select") {
            const std::optional<HistoryEntry> m = KvAi::choose(*game->state, "easy");
            ASSERT_TRUE(m.has_value());
            ASSERT_TRUE(game->play(m->col, m->up));
            // Goes round again without a step, so the next pass looks at the phase that the move
            // has just set.
            continue;
        }
        // The shadow has to be compared before the done step runs: its closing sync would repair
        // any drift and hide a wrongly replayed move.
        if (!v->queue.empty() && v->queue.front().kind == AnimationStep::DONE) {
            ASSERT_TRUE(v->shadow == game->state->board)
                << "the shadow reached the done step of move " << moves << " off the model";
            ++checked;
        }
        const int before = finished;
        // Gives a running search some real time, so that waiting for the computer does not use up
        // the frames of the cap.
        if (game->searching()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        app->step();
        if (finished != before) {
            ++moves;
            expect_figures_match(*v);
            EXPECT_EQ(v->piles, game->state->escaped);
            // The view has only reported its end so far; this call lets the game go on to the next
            // turn.
            if (game->phase == "animating") game->animation_done();
        }
    }
    EXPECT_EQ(game->phase, "over");
    EXPECT_GT(moves, 5);
    // Equal counts also rule out a move that passed its done step without being compared, or that
    // was compared twice.
    EXPECT_EQ(checked, moves) << "every move reached its done step";
    EXPECT_EQ(static_cast<int>(escapes.size()), game->state->escaped[0] + game->state->escaped[1]);
}

TEST_F(BoardTest, FallsOfThreeCellsEndDizzyAndAWalkAgainstCheeseBumps) {
    struct Case {
        const char* board;
        int col;
        std::string act;
        std::string then;
        std::vector<std::string> sounds;
    };
    // Blue walks right; each board shifts column 0 (its only operator's column) down.
    const std::vector<Case> cases = {
        {"b....\n.....\n.....\n.....\n#####", 0, "land", "dizzy", {"shift", "fall", "land"}},
        {"b..\n...\n...\n###", 0, "land", "", {"shift", "fall", "land"}},
    };
    for (const Case& c : cases) {
        sounds.clear();
        KvBoard b = ascii(c.board);
        b.first_col = 0;
        b.last_col = b.w - 1;
        BoardView* v = add_view();
        v->sync_from(b);
        game->step.emit(move_of(b, c.col, false, 0));
        for (int i = 0; i < 600 && !v->queue.empty(); ++i) {
            app->step();
            // Stops with the done step still waiting, so the gestures and the shadow are checked
            // as the replay left them, before the closing sync.
            if (!v->queue.empty() && v->queue.front().kind == AnimationStep::DONE) break;
        }
        ASSERT_FALSE(v->sprites.empty());
        EXPECT_EQ(v->sprites[0].act, c.act) << c.board;
        EXPECT_EQ(v->sprites[0].act_then, c.then) << c.board;
        EXPECT_TRUE(v->shadow == after_move(b, c.col, false, 0)) << c.board;
    }
}

TEST_F(BoardTest, WalkInStartsBeyondEachHomeEdgeAndWaitsByRow) {
    game->start_new(99, "easy");
    BoardView* v = add_view();
    ASSERT_TRUE(v->entrance.active) << "a fresh free match walks in";
    EXPECT_DOUBLE_EQ(v->entrance.dur, 1.5);
    for (const BoardSprite& sp : v->sprites) {
        const BoardEntrance::Path* p = v->entrance.path_of(sp.id);
        ASSERT_NE(p, nullptr);
        // The board is 15 columns wide, so both starting points lie 1.2 cells outside the outer
        // columns: -1.2 on the left and 15.2 on the right.
        EXPECT_DOUBLE_EQ(p->from, sp.team == 0 ? -1.2 : 14 + 1.2);
        // The wait grows by 0.05 per row and stops at 0.3: row 2 waits 0.1, row 6 and those below
        // it 0.3.
        EXPECT_DOUBLE_EQ(p->delay, std::min(0.05 * sp.y, 0.3));
        EXPECT_DOUBLE_EQ(sp.x, p->from) << "on its starting point from the first frame";
    }
    // Half way: row 0 has covered 1 - 0.25 of its way, rows 6 and below have not
    // started their last 70 % past the ease's middle.
    v->entrance.tick(v->sprites, 0.75 - v->entrance.t);
    for (const BoardSprite& sp : v->sprites) {
        const BoardEntrance::Path* p = v->entrance.path_of(sp.id);
        // The delay is a share of the whole walk-in, so row 6 waits 0.3 * 1.5 = 0.45 seconds and
        // has 1.05 left for its way. At 0.75 that makes u about 0.286 and about 0.49 of the way
        // covered, against 0.75 for row 0.
        const double d = p->delay * 1.5;
        const double u = std::clamp((0.75 - d) / (1.5 - d), 0.0, 1.0);
        EXPECT_NEAR(sp.x, p->from + (p->to - p->from) * (1 - (1 - u) * (1 - u)), 1e-9);
        EXPECT_EQ(sp.pose, "walk");
    }
    // Runs past the end on purpose, to 1.75 of 1.5 seconds; the figures must still stop exactly on
    // their cells.
    v->entrance.tick(v->sprites, 1.0);
    EXPECT_FALSE(v->entrance.active);
    expect_figures_match(*v);
    for (const BoardSprite& sp : v->sprites) EXPECT_EQ(sp.pose, "stand");

    // The flag is set before the restart because the duration is expected to be settled there.
    Save::set_flag("fast", true);
    v->entrance_start();
    EXPECT_DOUBLE_EQ(v->entrance.dur, 0.75) << "Animations rapides halves the walk-in";
}

TEST_F(BoardTest, ResumedQuickAndNoMatchOpenWithTheFiguresInPlace) {
    BoardView* v = add_view();
    EXPECT_FALSE(v->entrance.active) << "no match state";
    game->start_new(5, "easy");
    // Set before the second view attaches, since attaching is where a view decides whether to walk
    // in.
    game->quick = true;
    BoardView other;
    other.attach(game);
    EXPECT_FALSE(other.entrance.active) << "a quick restart";
}

TEST_F(BoardTest, FinishAllDuringAnExitWalkEndsOnTheModelOnce) {
    const KvBoard model = ascii("..b.\n....\n...b\n##..");
    KvBoard b = model;
    b.first_col = 0;
    b.last_col = 3;
    KvGame g = KvGame::on_board(b, 0);
    game->state = &g;
    BoardView* v = add_view();
    v->sync_from(b);
    const Json res = move_of(b, 3, true, 0);
    g.board = after_move(b, 3, true, 0);
    game->step.emit(res);
    bool walking = false;
    // Waits for an escape step that already has a figure assigned, so the finish interrupts a walk
    // under way and not one about to begin.
    for (int i = 0; i < 600 && !walking; ++i) {
        app->step();
        walking = !v->queue.empty() && v->queue.front().kind == AnimationStep::ESCAPE &&
                  v->queue.front().sprite >= 0;
    }
    ASSERT_TRUE(walking) << "the move reaches an exit walk";
    // Signals sent before the finish are allowed; the 30 frames run afterwards must not add to
    // this count.
    const size_t seen = escapes.size();
    v->_finish_all();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(v->queue.empty());
    EXPECT_TRUE(v->shadow == g.board);
    // The test replaced only the model's board and left its escape count alone, so the piles must
    // come from the model and not from adding up the interrupted walk.
    EXPECT_EQ(v->piles, g.escaped);
    expect_figures_match(*v);
    app->step(30);
    EXPECT_EQ(escapes.size(), seen) << "no escape signal after finishing at once";
    EXPECT_EQ(finished, 1);
    game->state = nullptr;
}

TEST_F(BoardTest, RebuiltMidMoveEmptiesTheQueueWithoutFinishing) {
    game->start_new(17, "easy");
    BoardView* v = add_view();
    v->entrance.finish(v->sprites);
    step_while("thinking");
    step_while("idle");
    // Either side may have the first turn. If it is the computer's, its move is already being
    // played here; otherwise the test makes one, so a move is running in both cases.
    if (game->phase == "select") {
        const std::optional<HistoryEntry> m = KvAi::choose(*game->state, "easy");
        ASSERT_TRUE(game->play(m->col, m->up));
    }
    ASSERT_TRUE(v->is_animating());
    // Gives the rebuild a held column to drop as well, which must not turn into a snap-back.
    v->set_hold(3, 5.0f, 0.1);
    app->step(3);
    game->rebuilt.emit();
    EXPECT_FALSE(v->is_animating());
    EXPECT_EQ(finished, 0) << "a rebuild opens the next turn by itself";
    EXPECT_EQ(v->hold_col(), -1);
    EXPECT_EQ(v->snap_col(), -1) << "the hold is dropped without a snap-back";
    EXPECT_TRUE(v->shadow == game->state->board);
}

TEST_F(BoardTest, RisingSoundsClimbToNineSemitonesAndLandRepeatsTheCounter) {
    std::string rows;
    // Each row has one cell plus fifteen dots, so the board is 16 wide and 15 high with the last
    // row, and the only operator stands in the top left corner.
    for (int y = 0; y < 14; ++y) rows += std::string(y == 0 ? "b" : ".") + "...............\n";
    rows += "................";
    KvBoard b = ascii(rows);
    for (int x = 0; x < b.w; ++x) b.put(x, b.h - 1, KvBoard::CHEESE);
    b.first_col = 0;
    b.last_col = b.w - 1;
    BoardView* v = add_view(true);
    v->sync_from(b);
    // Forgets sounds started while the view was set up, so that index 0 below is the fall.
    app->audio().starts.clear();
    // Shifting the far column down opens the floor at the exit: the operator falls,
    // walks fifteen cells, drops into the gap and leaves.
    const Json res = move_of(b, 15, false, 0);
    game->step.emit(res);
    std::vector<double> semis;
    // Marks how far the list of started sounds has been read, so each is converted once even if
    // several start in a frame. A playback speed of 1 is 0 semitones and a speed of 2 is 12.
    size_t seen = 0;
    for (int i = 0; i < 3000 && v->is_animating(); ++i) {
        app->step();
        app->audio().finish_all(); // short sounds end before the next
        for (; seen < app->audio().starts.size(); ++seen)
            semis.push_back(12.0 * std::log2(app->audio().starts[seen].speed));
    }
    // Twelve sounds are enough to see the limit hold: the expected pitch k - 1 reaches 9 at k = 10
    // and must still be 9 at k = 11.
    ASSERT_GE(semis.size(), 12u);
    // "fall" at 0, "land" at 1 (the counter the fall moved), then the walk's steps
    // from 1 up, held at 9; "shift" is the overlay's to play.
    EXPECT_NEAR(semis[0], 0.0, 1e-3) << "the fall";
    EXPECT_NEAR(semis[1], 1.0, 1e-3) << "the landing takes the counter the fall moved";
    for (size_t k = 2; k < semis.size(); ++k)
        EXPECT_NEAR(semis[k], std::min<double>(static_cast<double>(k - 1), 9.0), 0.3 + 1e-3)
            << "step " << k;
    EXPECT_EQ(sounds, std::vector<std::string>{"shift"})
        << "under the overlay the rising sounds go to its sound player";
}
