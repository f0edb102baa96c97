// Game: the match controller of the play screen, between the model and the board.
//
// One node named "Game" per match. A start (free match, run level, puzzle,
// tutorial, resumed record) sets up the model and opens the first turn; every
// turn opens in `_begin_turn` and nowhere else. The local player's moves come
// through `play`, the computer's from a worker thread that searches a copy of
// the match and is polled once per frame, never waited on while it runs; its
// column is shown in `hand` for a while before the move applies. After each
// applied move `step` hands the result to the board view, whose end of
// animation comes back through `animation_done`, which opens the next turn.
// The board view and the display read the public fields and listen to the
// signals; nothing here draws. When the node leaves the tree it waits for a
// running search, drops its move and starts no other.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/adventure.h"
#include "core/board.h"
#include "core/game.h"
#include "core/json.h"
#include "core/puzzle.h"
#include "core/tr.h"
#include "core/tutorial.h"
#include "platform/base/signal.h"
#include "platform/scene/node.h"

class Online;

class Game : public Node {
  public:
    static constexpr double CPU_SHOW_S = 0.55;
    static constexpr double THINK_MIN_S = 0.35;
    static constexpr std::array<std::pair<std::string_view, int>, 3> FREE_WIN_COINS{
        {{"easy", 5}, {"medium", 10}, {"hard", 20}}};
    static constexpr int PUZZLE_COINS_PER_MOVE = 2;
    static constexpr double WARN_LEFT_S = 5.0;
    static constexpr double LEAVE_WAIT_S = 3.0;
    static constexpr double LINK_LOST_S = 75.0;
    static constexpr const char* ONLINE_KIND = "online";

    static constexpr const char* LOCKED_TEXT = KV_TR("Cette colonne est verrouillée un tour.");
    static constexpr const char* WRONG_TEXT = KV_TR("Essaie encore : suis la main.");
    static constexpr const char* TUTO_WON_TEXT =
        KV_TR("Gagné ! Fais sortir tous tes opérateurs avant l'adversaire.");
    static constexpr const char* ENDGAME_TEXT =
        KV_TR("Un opérateur chacun : 8 coups chacun pour finir");
    static constexpr const char* WARNING_TEXT = KV_TR("Plus que 5 coups chacun");

    // The computer's search: a copy of the match and its difficulty in, a move
    // or nothing out. Runs on the worker thread.
    using Search = std::function<std::optional<HistoryEntry>(const KvGame&, const std::string&)>;

    Game();
    ~Game() override;

    // The match model; replaced by each start and each puzzle rebuild. Null before a start.
    KvGame* state = nullptr;
    int human = KvBoard::TEAM_BLUE;
    AdventureConfig adventure_cfg = Json::object();
    // "idle", "select", "thinking", "opponent", "sent", "animating", "syncing", "almost", "over".
    std::string phase = "idle";
    int hand = -1;
    bool quick = false;
    bool wait_vs = false;
    bool vs_done = false;
    std::optional<KvTutorial> tuto;
    PuzzleEntry puzzle = Json::object();
    int puzzle_index = -1;
    KvBoard puzzle_start;
    // The online link of an online match; none offline.
    Weak<Online> online;
    BarkMemo bark_memo;

    Signal<> changed;
    Signal<> vs_closed;
    // The move just applied, before its animation: a MoveResult's key/value form,
    // or a tutorial move's, which carries "col", "up", "team" and "moves" alike.
    Signal<const Json&> step;
    // A toast: the translated text and its kind ("tuto", "endgame", "warning", "online").
    Signal<const std::string&, const std::string&> message;
    // 0 blue, 1 red, 2 a draw, -1 an online match without a winner.
    Signal<int> game_over;
    Signal<const std::string&> sound;
    // A translation key and its moment.
    Signal<const std::string&, const std::string&> bark;
    Signal<> rebuilt;
    Signal<> puzzle_almost;

    void start_new(int64_t seed, const std::string& difficulty);
    bool start_run_level();
    bool start_puzzle(int index, const std::vector<PuzzleEntry>& series);
    bool start_puzzle(int index) { return start_puzzle(index, KvPuzzle::load_series()); }
    void start_tutorial();
    bool resume(const GameRecord& record);
    // The online match of a match message, over the link (held until the handlers listen).
    void start_online(Online& link, const Json& match);

    // Online fields.
    std::string opp_name;
    bool online_match_ranked = false;
    // "rules", "abandon", "timeout", "gone", "lost", "update".
    std::string over_reason = "rules";
    int final_winner = -1;
    std::string update_url;
    static constexpr size_t INBOX_MAX = 64;
    static constexpr int BAD_LOADS_MAX = 3;
    // The local player gives the online match up.
    void abandon();
    double turn_left() const { return _turn_left; }

    bool play(int col, bool up);
    void animation_done();
    void tap();
    int puzzle_n() const;
    bool undo_puzzle();
    bool restart_puzzle();
    std::string difficulty() const;
    bool is_human_turn() const { return phase == "select"; }

    // Whether the saved record is the current level of that run.
    static bool is_run_game_of(const GameRecord& record, const Json& run);

    // Results and run levels. Coins the last free win and the puzzle's first solve paid.
    int free_coins = 0;
    int puzzle_coins = 0;
    // The run level may be given up from the pause menu.
    bool can_forfeit() const;
    // Gives the run level up as lost; the saved run afterwards, {} when not allowed. No signal.
    Json forfeit_run_level();
    // Ends the whole run as lost; its line, or the empty text when not allowed.
    std::string abandon_run();
    // Ends the saved run as lost: its chest, its totals, then it goes.
    static void end_run_lost();
    // Brings a lost run back once, taking back the chest its loss gave.
    static bool revive_run();
    // The chest a run ending now deserves; empty for none.
    static std::string run_chest(const Json& run);

    // Tests: the search the worker runs (the computer's by default).
    void set_search(Search search) { _search = std::move(search); }
    // The seconds the computer's chosen column is still shown; meaningful in "thinking".
    double cpu_timer() const { return _cpu_timer; }
    // Whether a search is under way on the worker thread.
    bool searching() const { return _worker.joinable(); }
    // The result of the move being animated.
    const MoveResult& last_result() const { return _res; }

    void process(double delta) override;
    void exit_tree() override;

  private:
    void _clear_for_start();
    void _begin_turn();
    void _open_turn();
    void _start_search();
    void _cpu_step(double delta);
    void _stop_search();
    void _apply(int col, bool up);
    void _apply_tutorial(const TutorialResult& res);
    void _tuto_message();
    void _offer_bark();
    void _save_current();
    void _rebuild(const std::vector<HistoryEntry>& kept);
    void _finish();
    void _record_end();
    void _finish_run_level(int winner);
    void _push_progress();
    static bool _loadable(const Json& match);
    bool _load_match(const Json& match);
    void _set_clock(double seconds);
    void _online_frame(double delta);
    void _drain();
    void _server_move(const Json& msg);
    void _resync();
    void _on_moved(const Json& msg);
    void _on_over(int winner, const std::string& reason);
    void _on_matched(const Json& msg);
    void _on_welcomed(bool in_match);
    void _on_failed(const std::string& code);
    void _on_link_lost();
    void _end_online(int winner, const std::string& reason);
    void _chest_for_ranked_win();
    bool _over_queued() const;
    uint64_t _ticks_ms() const;

    std::optional<KvGame> _game;
    Search _search;
    std::thread _worker;
    std::future<std::optional<HistoryEntry>> _worker_move;
    std::optional<HistoryEntry> _cpu_move;
    double _cpu_timer = 0.0;
    uint64_t _think_started = 0;
    bool _left = false;
    MoveResult _res;
    bool _tuto_move = false;
    bool _first_tutorial = false;
    bool _tuto_chest_given = false;
    bool _recorded = false;
    // The run line whose progress goes to the server once the match in course is erased.
    std::string _push_line;
    // Server events waiting: ["move", message] or ["over", [winner, reason]].
    std::vector<std::pair<std::string, Json>> _inbox;
    double _turn_left = -1.0;
    bool _warned = false;
    double _leave_left = -1.0;
    double _lost_left = -1.0;
    // Match messages in a row that could not be loaded.
    int _bad_loads = 0;
};
