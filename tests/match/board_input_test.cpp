// Board input: grabbing, dragging and pulling columns, snap-backs, the online hold,
// locked columns and name tags.

#include <optional>
#include <string>
#include <vector>

#include "board_fixture.h"

namespace {

// A free match on the local player's turn, its walk-in over.
class BoardInputTest : public BoardTest {
  protected:
    // Either side may have to move first, so frames are played until the local player's turn. The
    // walk-in is ended beforehand because it would use up the first press.
    void SetUp() override {
        BoardTest::SetUp();
        game->start_new(3, "easy");
        add_view();
        view->entrance.finish(view->sprites);
        // The limit turns a match that never reaches the turn into a failed ASSERT below instead
        // of an endless loop.
        for (int i = 0; i < 3000 && game->phase != "select"; ++i) {
            if (game->phase == "animating" && !view->is_animating()) game->animation_done();
            // The search needs real time, not frames; without the short sleep the loop could use
            // up its frames before an answer comes.
            if (game->searching()) std::this_thread::sleep_for(std::chrono::microseconds(200));
            app->step();
            // finished counts the ends of animations and handled the ones passed on, so the
            // controller is told once for each.
            if (finished > handled) {
                handled = finished;
                game->animation_done();
            }
        }
        ASSERT_EQ(game->phase, "select");
        // These only record. A pull plays no move unless the test itself connects pulled to the
        // controller.
        view->pulled.connect([this](int c, bool up) { pulls.emplace_back(c, up); });
        view->locked_touched.connect([this](int c) { locked.push_back(c); });
    }

    // Sorted upwards, so front() is the lowest legal column and neighbours on the board follow
    // each other in the list.
    std::vector<int> legal() const {
        std::vector<int> out;
        const KvColumns cols = game->state->legal_columns();
        for (int i = 0; i < cols.size(); ++i) out.push_back(cols[i]);
        std::sort(out.begin(), out.end());
        return out;
    }

    std::vector<std::pair<int, bool>> pulls;
    std::vector<int> locked;
    int handled = 0;
};

} // namespace

TEST_F(BoardInputTest, PressInTheHandleZoneGrabsTheNearestLegalColumn) {
    const std::vector<int> cols = legal();
    ASSERT_FALSE(cols.empty());
    const float cw = view->cell_w;
    const float y = view->strip_y + view->strip_h / 2.0f;
    struct Case {
        const char* what;
        float x;
        int grabbed;
    };
    // The legal columns depend on the match, so a case is added only where the board has room for
    // it.
    std::vector<Case> cases;
    const int c0 = cols.front();
    cases.push_back({"on a legal column", view->column_center(c0), c0});
    cases.push_back({"a little beside it", view->column_center(c0) + 0.3f * cw, c0});
    // Half a cell from the next column is one cell from the legal one's centre.
    if (std::find(cols.begin(), cols.end(), c0 - 1) == cols.end() && c0 > 0)
        cases.push_back({"within one cell width", view->column_center(c0) - cw, c0});
    // With c0 = 4 the press lands at 4.5 - 1.2 = 3.3 cells, more than one cell from the only legal
    // handle near it, so nothing is grabbed.
    if (c0 >= 2 && std::find(cols.begin(), cols.end(), c0 - 2) == cols.end() &&
        std::find(cols.begin(), cols.end(), c0 - 1) == cols.end())
        cases.push_back({"farther than a cell", view->column_center(c0) - 1.2f * cw, -1});
    for (size_t i = 0; i + 1 < cols.size(); ++i)
        if (cols[i + 1] == cols[i] + 1) {
            // Between columns 4 and 5 the press is at 5.0 cells, half a cell from both centres;
            // the tie goes to 4. One such pair is enough.
            cases.push_back({"exactly between two legal columns: the lower",
                             (view->column_center(cols[i]) + view->column_center(cols[i + 1])) / 2,
                             cols[i]});
            break;
        }
    for (const Case& c : cases) {
        app->send(InputEvent::touch(0, at(c.x, y), true));
        EXPECT_EQ(view->grab_col, c.grabbed) << c.what;
        app->send(InputEvent::touch(0, at(c.x, y), false));
        EXPECT_EQ(view->grab_col, -1);
        EXPECT_TRUE(pulls.empty()) << c.what << ": a press without a drag pulls nothing";
    }
    EXPECT_TRUE(locked.empty());
}

TEST_F(BoardInputTest, ReleaseAroundTheThresholdSnapsBackOrPulls) {
    const int col = legal().front();
    const float ch = view->cell_h;
    struct Case {
        float dy;
        bool pulls;
        bool up;
    };
    // The first four rows close in on the threshold from both sides: 0.34 of a cell snaps back,
    // 0.36 pulls. Negative is upwards. The last row drags three cells to show that the offset
    // stops at one.
    const std::vector<Case> cases = {
        {-0.34f * ch, false, false}, {0.34f * ch, false, false}, {-0.36f * ch, true, true},
        {0.36f * ch, true, false},   {-3.0f * ch, true, true},
    };
    for (const Case& c : cases) {
        pulls.clear();
        app->send(InputEvent::touch(0, handle(col), true));
        ASSERT_EQ(view->grab_col, col);
        app->send(InputEvent::drag(0, handle(col) + Vec2(0, c.dy), Vec2(0, c.dy)));
        EXPECT_LE(std::abs(view->drag_dy), ch) << "a drag stays within one cell";
        EXPECT_EQ(view->_shift_offset().col, col) << "the grabbed column follows the finger";
        // Read before the release, which ends the grab; the snap-back starts from this offset.
        const float held = view->drag_dy;
        // Hold the pulled move back so the column can be checked before it plays.
        Connection hold = view->pulled.connect([this](int, bool) { game->phase = "blocked"; });
        app->send(InputEvent::touch(0, handle(col) + Vec2(0, c.dy), false));
        // Taken off again in each round, or the next case would run with the handlers of all
        // earlier ones.
        view->pulled.disconnect(hold);
        game->phase = "select";
        if (c.pulls) {
            ASSERT_EQ(pulls.size(), 1u) << c.dy;
            EXPECT_EQ(pulls[0].second, c.up) << c.dy;
            EXPECT_EQ(view->snap_col(), -1) << "a pull does not snap back";
        } else {
            EXPECT_TRUE(pulls.empty()) << c.dy;
            EXPECT_EQ(view->snap_col(), col) << "a short release snaps back";
            // One frame of the 0.16 s snap-back has passed, about 0.104 of its time. The offset is
            // what the easing leaves of the held distance, so it runs from held to 0.
            EXPECT_NEAR(view->_shift_offset().dy, held * (1 - BoardView::back_out(1 / 60.0 / 0.16)),
                        0.5);
        }
        app->step(20);
        EXPECT_EQ(view->_shift_offset().col, -1) << "at rest after the snap-back";
    }
}

TEST_F(BoardInputTest, AFullCellPullStartsTheShiftAtItsEnd) {
    const int col = legal().front();
    // Plays the pull at once on release, so the slide starts from the offset the finger left.
    view->pulled.connect([this](int c, bool up) { game->play(c, up); });
    // The finger goes two cells but the column stops at one, so at release the slide has no
    // distance left to cover.
    app->drag(handle(col), handle(col) + Vec2(0, -2 * view->cell_h), 4, 0);
    ASSERT_TRUE(view->is_animating());
    // The release frame already ran the first shift frame: the rows are rotated.
    const AnimationStep& s = view->queue.front();
    ASSERT_EQ(s.kind, AnimationStep::SHIFT);
    EXPECT_TRUE(s.applied) << "the slide the finger made is not played again";
    // The sound of the shift is still heard although its slide is skipped.
    EXPECT_EQ(sounds.front(), "shift");
}

TEST_F(BoardInputTest, OtherFingersCancelledTouchesAndMiceOnTouchscreensDoNothing) {
    const int col = legal().front();
    app->display().set_touchscreen(true);
    app->send(InputEvent::mouse_button(MouseButton::LEFT, handle(col), true, MOUSE_MASK_LEFT));
    EXPECT_EQ(view->grab_col, -1) << "mouse events made up from touches";
    app->send(InputEvent::mouse_button(MouseButton::LEFT, handle(col), false, 0));

    app->send(InputEvent::touch(0, handle(col), true));
    ASSERT_EQ(view->grab_col, col);
    app->send(InputEvent::touch(1, handle(col), true));
    app->send(InputEvent::drag(1, handle(col) + Vec2(0, 40), Vec2(0, 40)));
    // grab_index holds the finger that made the grab; only that finger may drag or release the
    // column.
    EXPECT_EQ(view->grab_index, 0) << "a second finger is ignored";
    EXPECT_EQ(view->drag_dy, 0.0f);
    app->send(InputEvent::touch(1, handle(col), false));
    EXPECT_EQ(view->grab_col, col) << "another finger's release";
    // A whole cell is well past the threshold, so without the cancel flag the release below would
    // pull.
    app->send(InputEvent::drag(0, handle(col) + Vec2(0, -view->cell_h), Vec2(0, -40)));
    InputEvent cancel = InputEvent::touch(0, handle(col), false);
    cancel.cancelled = true;
    app->send(cancel);
    EXPECT_TRUE(pulls.empty()) << "a cancelled touch pulls nothing";
    EXPECT_EQ(view->snap_col(), col) << "and snaps the column back";

    app->display().set_touchscreen(false);
    // Lets the snap-back of the cancelled touch run out before the next grab.
    app->step(20);
    app->send(InputEvent::mouse_button(MouseButton::LEFT, handle(col), true, MOUSE_MASK_LEFT));
    EXPECT_EQ(view->grab_index, BoardView::MOUSE_INDEX) << "without a touchscreen the mouse grabs";
    app->tree().focus_exited.emit();
    EXPECT_EQ(view->grab_col, -1) << "the window losing focus cancels the grab";
}

TEST_F(BoardInputTest, LockedColumnsShakeEvenBesideALegalHandle) {
    // Play a move, then find the opponent's lock on our next turn.
    for (int round = 0; round < 40; ++round) {
        // A lock depends on the moves played, so up to 40 of our turns are tried and the first one
        // with a locked column is used.
        const KvColumns lk = game->state->locked_columns();
        if (lk.size() > 0) {
            const int col = lk[0];
            app->send(InputEvent::touch(0, handle(col), true));
            // A legal handle within one cell would otherwise take the press; the lock is looked at
            // first.
            EXPECT_EQ(view->grab_col, -1) << "a locked column is never grabbed";
            EXPECT_EQ(view->shake_col(), col);
            ASSERT_EQ(locked, std::vector<int>{col});
            app->send(InputEvent::touch(0, handle(col), false));
            app->step(20);
            EXPECT_EQ(view->shake_col(), -1) << "the shake ends on real time";
            return;
        }
        const std::optional<HistoryEntry> m = KvAi::choose(*game->state, "easy");
        ASSERT_TRUE(game->play(m->col, m->up));
        // Runs through our move and the opponent's answer, search and animations included, until
        // it is our turn or the match ends.
        for (int i = 0; i < 5000 && game->phase != "select" && game->phase != "over"; ++i) {
            if (game->searching()) std::this_thread::sleep_for(std::chrono::microseconds(200));
            app->step();
            if (finished > handled) {
                handled = finished;
                game->animation_done();
            }
        }
        if (game->phase == "over") break;
    }
    // Reported as skipped, not passed, because nothing was checked.
    GTEST_SKIP() << "no lock came up on this seed";
}

TEST_F(BoardInputTest, OnlineHoldWaitsForTheEchoAndSnapsBackOnAResync) {
    const int col = legal().front();
    // A stand-in for the online controller: the pull is sent, nothing applies yet.
    view->pulled.connect([this](int, bool) { game->phase = "sent"; });
    app->drag(handle(col), handle(col) + Vec2(0, -0.5f * view->cell_h), 2, 0);
    // The handler has moved the phase to "sent" and no step has arrived, so the column stays where
    // the finger left it.
    EXPECT_EQ(view->hold_col(), col) << "the pulled column is held";
    EXPECT_NEAR(view->_shift_offset().dy, -0.5 * view->cell_h, 0.5);
    app->step(30);
    EXPECT_EQ(view->_shift_offset().col, col) << "still held while waiting";

    // The echo: the slide goes on from where the finger left it.
    game->step.emit(Json{{"col", col}, {"up", true}, {"team", 0}, {"moves", Json::array()}});
    EXPECT_EQ(view->hold_col(), -1);
    // The slide's clock starts at the share already covered: half a cell of a 0.26 s slide is 0.13
    // s. No frame runs between the step and this check.
    EXPECT_NEAR(view->queue.front().t, 0.26 * 0.5, 0.01);
    view->_finish_all();

    // Another pull; a resync turns the hold into a snap-back.
    game->phase = "select";
    // The handler connected above is still active and sets "sent" on every pull, which is why the
    // phase goes back to "select" before each drag.
    app->drag(handle(col), handle(col) + Vec2(0, 0.6f * view->cell_h), 2, 0);
    ASSERT_EQ(view->hold_col(), col);
    game->phase = "syncing";
    // The hold ends on the changed signal, once the phase is no longer "sent".
    game->changed.emit();
    EXPECT_EQ(view->hold_col(), -1);
    EXPECT_EQ(view->snap_col(), col);

    // And a rebuild drops a hold without a snap-back.
    game->phase = "select";
    // 20 frames outlast the 0.16 s snap-back, so the check for no snap at the end cannot be met by
    // an old one.
    app->step(20);
    app->drag(handle(col), handle(col) + Vec2(0, 0.6f * view->cell_h), 2, 0);
    ASSERT_EQ(view->hold_col(), col);
    game->rebuilt.emit();
    EXPECT_EQ(view->hold_col(), -1);
    EXPECT_EQ(view->snap_col(), -1);
}

TEST_F(BoardInputTest, APressOverTheGridShowsTheNearestNamedOperator) {
    Save::set_member_name("std1", "Lina");
    const BoardSprite* named = nullptr;
    for (const BoardSprite& sp : view->sprites)
        if (sp.member == "std1") named = &sp;
    ASSERT_NE(named, nullptr);
    const float s = view->figure_s();
    // A figure stands on the bottom edge of its cell, so its middle is half its size above that
    // edge, not the middle of the cell.
    const Vec2 centre((static_cast<float>(named->x) + 0.5f) * view->cell_w,
                      view->top_pad + (static_cast<float>(named->y) + 1) * view->cell_h - s / 2);
    // Copied before any frame runs, as named points into the view's own list of sprites.
    const int id = named->id;
    app->tap(at(centre.x, centre.y));
    EXPECT_EQ(view->name_tag.id, id);
    EXPECT_EQ(view->name_tag.text, "Lina");
    app->run_for(2.3);
    EXPECT_EQ(view->name_tag.id, -1) << "the tag lives 2.2 s";

    // An opponent's figure shows nothing.
    for (const BoardSprite& sp : view->sprites)
        if (sp.team == 1) {
            const Vec2 c((static_cast<float>(sp.x) + 0.5f) * view->cell_w,
                         view->top_pad + (static_cast<float>(sp.y) + 1) * view->cell_h - s / 2);
            // A press finds the nearest named operator, so an opponent with one of ours less than
            // two cells away both across and down could rightly show a tag and is passed over.
            bool near_mine = false;
            for (const BoardSprite& o : view->sprites)
                if (o.team == 0 && std::abs(o.x - sp.x) < 2 && std::abs(o.y - sp.y) < 2)
                    near_mine = true;
            if (near_mine) continue;
            EXPECT_FALSE(view->tap_name(c)) << "an opponent has no tag";
            break;
        }
}

TEST_F(BoardInputTest, APressDuringTheWalkInOnlyEndsIt) {
    // SetUp has already ended the first walk-in, so a new one is started here.
    view->entrance_start();
    ASSERT_TRUE(view->entrance.active);
    const int col = legal().front();
    app->send(InputEvent::touch(0, handle(col), true));
    EXPECT_FALSE(view->entrance.active);
    EXPECT_EQ(view->grab_col, -1) << "the press was spent on the walk-in";
    app->send(InputEvent::touch(0, handle(col), false));
    app->send(InputEvent::touch(0, handle(col), true));
    EXPECT_EQ(view->grab_col, col) << "the next press grabs";
}

TEST_F(BoardTest, AFreeMatchPlaysToItsEndWithDragsOnTheBareBoard) {
    game->start_new(77, "easy");
    add_view();
    view->pulled.connect([this](int c, bool up) { game->play(c, up); });
    // The controller waits for this before its next turn; without it the match would stop after
    // the first move.
    view->animation_finished.connect([this] { game->animation_done(); });
    int drags = 0;
    for (int frame = 0; frame < 300000 && game->phase != "over"; ++frame) {
        // Drags only when a press can grab: on our turn, with the walk-in over, which would
        // swallow the press, and with no column still sliding or snapping back.
        if (game->phase == "select" && !view->entrance.active && view->_shift_offset().col < 0) {
            const std::optional<HistoryEntry> m = KvAi::choose(*game->state, "easy");
            ASSERT_TRUE(m.has_value());
            const Vec2 from = handle(m->col);
            const float dy = (m->up ? -1.0f : 1.0f) * view->cell_h;
            const size_t before = game->state->history.size();
            app->drag(from, from + Vec2(0, dy), 3, 0);
            // Exactly one more entry: our move is in the history and the opponent has not answered
            // yet.
            ASSERT_EQ(game->state->history.size(), before + 1)
                << "the drag on column " << m->col << " played it";
            ++drags;
            // The drag has already played its own frames.
            continue;
        }
        if (game->searching()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        app->step();
    }
    EXPECT_EQ(game->phase, "over");
    EXPECT_GT(drags, 3);
}

TEST_F(BoardTest, TheTutorialsTapStepMovesOnFromAPressOrAShortRelease) {
    for (const bool on_grid : {true, false}) {
        game->start_tutorial();
        add_view();
        view->entrance.finish(view->sprites);
        // Plays the moves the tutorial hints at until it reaches "lock"; the limit of four keeps a
        // step that never comes from looping forever.
        for (int i = 0; i < 4 && game->tuto->step_name() != "lock"; ++i) {
            step_while("idle");
            const std::optional<HistoryEntry> hint = game->tuto->hint();
            ASSERT_TRUE(hint.has_value());
            ASSERT_TRUE(game->play(hint->col, hint->up));
            ASSERT_TRUE(finish_move());
        }
        ASSERT_EQ(game->tuto->step_name(), "lock");
        step_while("idle");
        ASSERT_EQ(game->phase, "select");
        if (on_grid) {
            app->tap(at(view->column_center(4), view->top_pad + view->cell_h));
        } else {
            // A tap has no drag, so it stays below the pull threshold: the handle is grabbed and
            // let go without a move, and the tutorial must still go on.
            const KvColumns legal = game->state->legal_columns();
            ASSERT_GT(legal.size(), 0);
            app->tap(handle(legal[0]));
        }
        EXPECT_EQ(game->tuto->step_name(), "final")
            << (on_grid ? "a press over the grid" : "a short press on a handle");
    }
}
