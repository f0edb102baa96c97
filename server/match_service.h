// ServerMatchService: the online-match service behind the WebSocket path.
//
// It identifies each connection by its hello (account, guest token or a new
// guest), keeps one live connection per profile, runs the quick-match queue
// and the invitation rooms, and hosts every match on the same KvGame as the
// clients: it checks and relays moves, passes for a side that cannot move,
// plays for a side whose turn clock ran out, holds a match open while a
// player reconnects, relays quick chat and ends each match with "over".
// Not thread-safe by itself: the server calls it under its ServiceLock
// (every match, the queue and the rooms live here), alone for every call but
// `receive_shared`, which it holds shared; `reserve_id` needs no lock; timers are checked by
// `tick` against the ServerClock. A guest is written to the store only once
// it plays a match.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/game.h"
#include "core/json.h"
#include "server/clock.h"
#include "server/config.h"
#include "server/link.h"
#include "server/store.h"

class ServerMatchService {
  public:
    static constexpr int PROTOCOL = 2;
    static constexpr const char* ROOM_LETTERS = "ABCDEFGHJKMNPQRSTUVWXYZ";
    static constexpr int ROOM_LEN = 4;
    static constexpr int64_t RANK_STEP = 16;
    // Connections a tick sends the counts to, at most.
    static constexpr size_t STATS_PER_TICK = 500;

    ServerMatchService(const ServerConfig& config, ServerStore& store, ServerClock& clock);

    // A fresh connection id (safe from any thread).
    uint64_t reserve_id() { return _next_conn.fetch_add(1); }
    // A new connection under a reserved id.
    void connect(uint64_t id, std::shared_ptr<ServerLink> link);
    // The same under the lock held shared: it waits in the inbox, and counts from the next
    // call taken alone (its hello at the latest).
    void connect_shared(uint64_t id, std::shared_ptr<ServerLink> link);
    // A new connection; returns its id.
    uint64_t connect(std::shared_ptr<ServerLink> link);
    // One text frame from a connection; junk and frames nested too deep are ignored.
    void receive(uint64_t conn, const std::string& text);
    // The same frame, already parsed (the network layer parses it on its own thread).
    void receive_message(uint64_t conn, const Json& msg);
    // Whether a parsed frame may go to `receive_shared` (a move, a ping, a queue request).
    static bool shares_lock(const Json& msg);
    // Such a frame, under the lock held shared: it reads the tables, and a move touches only
    // the player's own match, under that match's lock. What it leaves (pairing a queue
    // request, closing a match that the move ended) waits in the inbox for the next call
    // that holds the lock alone, the tick at the latest, so thousands of moves a second
    // never wait for one another.
    void receive_shared(uint64_t conn, const Json& msg);
    // The connection is gone (closed, dropped or timed out).
    void disconnect(uint64_t conn);
    // Runs every timer that is due.
    void tick();
    // Cuts every connection (shutdown).
    void abort_all();

    int online() const { return _online; }
    int in_game() const { return static_cast<int>(_matches.size()) * 2; }
    static bool valid_code(const std::string& code);

    // Test control, by the player's display name.
    bool set_match(const std::string& name, int64_t seed, const Json& history);
    // Replaces the game of the player's match (C++ tests only).
    bool set_game(const std::string& name, const KvGame& game);
    bool inject(const std::string& name, const std::string& text);
    bool drop(const std::string& name);
    Json state();

  private:
    struct Conn {
        std::shared_ptr<ServerLink> link;
        std::string player;   // profile key, empty before the hello
        std::string token;    // the guest token given in the welcome
        bool closing = false; // replaced or refused: nothing it sends counts any more
    };
    struct Player {
        std::string name;
        int64_t account = 0;
        int64_t guest = 0; // a guest's number, 0 for an account
        uint64_t conn = 0; // 0 while disconnected
        uint64_t match = 0;
        bool queued = false;
        double queue_until = -1; // a disconnected player's queue slot lasts until then
        std::string room;
        double last_quick = -1;
    };
    struct Room {
        std::string owner;
        double expires = 0;
    };
    struct Match {
        KvGame game;
        std::array<std::string, 2> team; // profile keys by team
        bool ranked = false;
        double deadline = 0;
        std::array<int, 2> autos{0, 0};
        std::array<double, 2> gone_until{-1, -1};
        size_t wake = 0; // its place in `_wakes`
        // Held by a shared move while it reads or plays the game; whoever holds the
        // service alone needs it not.
        std::unique_ptr<std::mutex> lock = std::make_unique<std::mutex>();
    };

    void _send(uint64_t conn, const Json& msg);
    void _send_text(uint64_t conn, const std::string& text);
    void _send_player(const std::string& key, const Json& msg);
    void _hello(uint64_t conn, Conn& c, const Json& msg);
    void _welcome(uint64_t conn);
    Json _match_message(const Match& m, int team) const;
    void _queue(const std::string& key);
    void _leave_queue(Player& p, const std::string& key);
    void _drop_room(Player& p);
    void _room_create(uint64_t conn, const std::string& key);
    void _room_join(uint64_t conn, const std::string& key, const Json& msg);
    void _try_pair();
    void _start_match(const std::string& a, const std::string& b, bool ranked);
    // Checks and plays a player's move; returns the match's id when the move ended it.
    uint64_t _move(uint64_t conn, const std::string& key, const Json& msg);
    // Ends a match whose game is over by the rules, if it is still there.
    void _end_over(uint64_t match);
    // Takes what the shared frames left in the inbox; every call holding the lock alone
    // does this first.
    void _settle();
    // Plays one move for the side to move and relays it; true when the game is then over
    // (the caller ends the match).
    bool _play(Match& m, int col, bool up, bool is_auto);
    void _auto_pass(Match& m);
    // Sets when the tick must next look at the match, after its clocks or its game changed.
    void _rewake(const Match& m);
    void _end(uint64_t id, int winner, const std::string& reason);
    void _quick(const std::string& key, const Json& msg);
    void _forget_if_idle(const std::string& key);
    void _stats_if_due();
    Player* _player(const std::string& key);
    Player* _player_named(const std::string& name);
    static int _team_of(const Match& m, const std::string& key);

    const ServerConfig& _config;
    ServerStore& _store;
    ServerClock& _clock;
    std::atomic<uint64_t> _next_conn{1};
    uint64_t _next_match = 1;
    int _online = 0;
    std::unordered_map<uint64_t, Conn> _conns;
    std::unordered_map<std::string, Player> _players;
    std::deque<std::string> _queue_keys;
    std::unordered_map<std::string, Room> _rooms;
    std::unordered_map<std::string, double> _expired_codes; // code -> forget at
    std::map<uint64_t, Match> _matches;
    // For each live match, in no order, when the tick must look at it: the tick reads this
    // small array instead of every match. A shared move writes only its own match's entry.
    struct Wake {
        uint64_t match = 0;
        double at = 0;
    };
    std::vector<Wake> _wakes;
    std::array<int, 2> _stats_sent{-1, -1};
    double _stats_at = -1e9;
    // The stats round under way: the connections it reaches, and the next one.
    std::vector<uint64_t> _stats_round;
    size_t _stats_next = 0;
    std::string _stats_text;
    std::vector<uint64_t> _due; // the tick's matches with something due
    // The inbox of the shared calls: new connections, queue requests (connection, player)
    // and matches ended.
    std::mutex _inbox_mutex;
    std::vector<std::pair<uint64_t, std::shared_ptr<ServerLink>>> _connected;
    std::vector<std::pair<uint64_t, std::string>> _arrivals;
    std::vector<uint64_t> _finished;
};
