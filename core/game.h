// KvGame: the state of one match, and the heart of the game's determinism.
//
// A match is created from a seed (and a run level's reference), rebuilt from a
// seed and a move history, advanced one move or pass at a time, and written out
// as a GameRecord. Online matches and saved games replay on every device, so
// the order of every step here is part of the interface. `copy` gives the
// computer an independent state to search on without the history.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/json.h"
#include "core/rules.h"

// GameRecord: the stored form of a match ("seed", "difficulty", "history", "adventure").
using GameRecord = Json;

struct HistoryEntry {
    int col = -1;
    bool up = false;
    bool operator==(const HistoryEntry&) const = default;
};

// What apply returns and the board view animates.
struct MoveResult {
    bool ok = true;
    int team = 0;
    int col = 0;
    bool up = false;
    SettleResult settle; // "moves" of the settle, with their paths
    std::array<int, 2> escaped_now{0, 0};
    int next = -1;
    bool over = false;
    int winner = -1;
    bool endgame = false;
    bool warning = false;

    const std::vector<MouseMove>& moves() const { return settle.moves; }
    Json to_json() const;
};

class KvGame {
  public:
    static constexpr std::array<const char*, 3> DIFFICULTIES{"easy", "medium", "hard"};
    static constexpr int STREAK_LOCK = 6;
    static constexpr int ENDGAME_MOVES = 16;
    static constexpr int WARN_AT = 10;
    static constexpr int DRAW = 2;
    static constexpr int PASS = -1;
    static constexpr int RECENT_MAX = 16;

    int64_t seed_ = 0;
    std::string difficulty = "easy";
    int ai_bonus = 0;
    int ai_slip = 0;
    int ai_malus = 0;
    bool blue_first = false;
    bool ignore_opp_lock = false;
    bool solo = false;
    KvBoard board;
    int turn = KvBoard::TEAM_BLUE;
    int first_team = KvBoard::TEAM_BLUE;
    std::array<int, 2> escaped{0, 0};
    std::array<int, 2> mice{KvBoard::MICE, KvBoard::MICE};
    std::array<int, 2> need{KvBoard::MICE, KvBoard::MICE};
    int last_col = -1;
    int last_team = -1;
    std::array<int, 2> streak_col{-1, -1};
    std::array<int, 2> streak_n{0, 0};
    int moves_left = -1;
    bool over = false;
    int winner = -1;
    int moves_n = 0;
    std::vector<HistoryEntry> history;
    int passes = 0;
    // Position hashes, oldest first; `recent_n` of them are in use.
    std::array<uint64_t, RECENT_MAX> recent{};
    int recent_n = 0;

    static KvGame new_game(int64_t seed, const std::string& difficulty,
                           const Json& level_ref = Json::object());
    // A match on a board of its own: first moves, and the board is its first recent position.
    static KvGame on_board(const KvBoard& board, int first);
    static KvGame from_puzzle(const KvBoard& board);
    static KvGame replay(int64_t seed, const std::string& difficulty, const Json& history,
                         const Json& level_ref = Json::object());
    static KvGame from_dict(const GameRecord& record);

    GameRecord to_dict() const;
    KvGame copy() const;
    MoveResult apply(int col, bool up);
    // The same, into a result whose buffers are reused (no allocation once warm).
    void apply(int col, bool up, MoveResult& out);
    void pass_turn();
    KvColumns legal_columns() const;
    bool is_legal(int col) const;
    std::vector<HistoryEntry> legal_moves() const;
    KvColumns locked_columns() const;
    int opponent_col() const;
    int moves_played() const { return static_cast<int>(history.size()); }
    bool seen_recently(const KvBoard& b) const;

    // The run level's reference; an empty object for every other match.
    const Json& adventure() const;
    void set_adventure(const Json& ref);

    // History as the stored list of [col, up].
    Json history_json() const;
    // A stored move's direction: true or false only; anything else is refused.
    static bool read_direction(const Json& v, bool& up);

  private:
    std::shared_ptr<const Json> _adventure;
    void _remember(uint64_t h);
    int _best_progress(int team) const;
};
