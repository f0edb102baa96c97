/*
 * Turns client messages into queue places, rooms and matches, and answers through the links of the
 * connections. Connections, players, matches and rooms sit in separate maps joined by ids and
 * keys, so a player outlives his connection while a match, queue place or room still needs him.
 * receive_message, disconnect and tick change those maps and need the service to themselves; they
 * begin by emptying an inbox with _settle. receive_shared changes just one match, under that
 * match's lock, and leaves the rest of its work in the inbox. tick applies what time brings:
 * missed turns, ended graces, expired rooms and statistics.
 */
#include "server/match_service.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/board.h"
#include "core/log.h"
#include "server/input_checks.h"
#include "server/log.h"
#include "server/random.h"
#include "server/service_lock.h"

namespace {

constexpr int64_t SEED_MAX = 2000000000;

Json error_msg(const char* code) {
    return Json{{"t", "error"}, {"code", code}};
}

} // namespace

ServerMatchService::ServerMatchService(const ServerConfig& config, ServerStore& store,
                                       ServerClock& clock)
    : _config(config), _store(store), _clock(clock) {}

// The '\0' test is needed because strchr also finds the terminator of ROOM_LETTERS and would
// accept a zero byte as a letter.
bool ServerMatchService::valid_code(const std::string& code) {
    if (code.size() != static_cast<size_t>(ROOM_LEN)) return false;
    for (char c : code)
        if (c == '\0' || !std::strchr(ROOM_LETTERS, c)) return false;
    return true;
}

// Writes to the connection map at once, so it needs the service to itself. The empty player key
// marks a connection that has not said hello.
void ServerMatchService::connect(uint64_t id, std::shared_ptr<ServerLink> link) {
    _conns[id] = Conn{std::move(link), "", "", false};
}

// Leaves the connection in the inbox instead of the map, which other threads may be reading; it
// becomes known at the next _settle.
void ServerMatchService::connect_shared(uint64_t id, std::shared_ptr<ServerLink> link) {
    std::lock_guard<std::mutex> inbox(_inbox_mutex);
    _connected.emplace_back(id, std::move(link));
}

uint64_t ServerMatchService::connect(std::shared_ptr<ServerLink> link) {
    uint64_t id = reserve_id();
    connect(id, std::move(link));
    return id;
}

ServerMatchService::Player* ServerMatchService::_player(const std::string& key) {
    auto it = _players.find(key);
    return it == _players.end() ? nullptr : &it->second;
}

ServerMatchService::Player* ServerMatchService::_player_named(const std::string& name) {
    for (auto& [key, p] : _players)
        if (p.name == name) return &p;
    return nullptr;
}

// Gives 0 or 1, or -1 for a player who is not in the match; callers test for -1 before they use it
// as an index where that can happen.
int ServerMatchService::_team_of(const Match& m, const std::string& key) {
    return m.team[0] == key ? 0 : (m.team[1] == key ? 1 : -1);
}

void ServerMatchService::_send_text(uint64_t conn, const std::string& text) {
    auto it = _conns.find(conn);
    if (it != _conns.end() && it->second.link) it->second.link->send(text);
}

void ServerMatchService::_send(uint64_t conn, const Json& msg) {
    _send_text(conn, KvJson::dump(msg));
}

// A player who is away gets nothing and nothing is kept for him; _welcome sends him the whole
// match when he returns.
void ServerMatchService::_send_player(const std::string& key, const Json& msg) {
    Player* p = _player(key);
    if (p && p->conn) _send(p->conn, msg);
}

void ServerMatchService::receive(uint64_t conn, const std::string& text) {
    // Depth is measured on the raw text because the parse comes next. A frame too deep or not
    // valid JSON is dropped without an answer.
    if (ServerInputChecks::text_depth(text) > ServerInputChecks::TEXT_DEPTH_MAX) return;
    bool ok = false;
    Json msg = KvJson::parse(text, &ok);
    if (ok) receive_message(conn, msg);
}

void ServerMatchService::receive_message(uint64_t conn, const Json& msg) {
    // Must come before the lookup: this connection may itself still wait in the inbox, and a match
    // that ended there has to be closed before the message is judged.
    _settle();
    auto it = _conns.find(conn);
    if (it == _conns.end()) return;
    if (!msg.is_object()) return;
    const Json& t = KvJson::get(msg, "t");
    if (!t.is_string()) return;
    const std::string kind = t.get<std::string>();
    ServerLog::ws(kind);
    Conn& c = it->second;
    // A connection told to close may still deliver frames that were on their way; they are logged
    // and then ignored.
    if (c.closing) return;
    if (kind == "hello") {
        _hello(conn, c, msg);
        return;
    }
    if (c.player.empty()) return; // nothing counts before the hello
    const std::string key = c.player;
    Player* p = _player(key);
    if (!p) return;
    if (kind == "ping") {
        _send(conn, Json{{"t", "pong"}, {"online", _online}, {"in_game", in_game()}});
    } else if (kind == "queue") {
        if (p->match) return;
        _queue(key);
        // Sent before pairing, so the client sees "waiting" first and "match" after it.
        _send(conn, Json{{"t", "waiting"}});
        _try_pair();
    } else if (kind == "room_create") {
        if (p->match) return;
        _room_create(conn, key);
    } else if (kind == "room_join") {
        if (p->match) return;
        _room_join(conn, key, msg);
    } else if (kind == "cancel") {
        // Does nothing for a player in a match, since _start_match has already taken him out of
        // the queue and his room.
        _leave_queue(*p, key);
        _drop_room(*p);
    } else if (kind == "move") {
        // _move returns the match id only when this move ended the game, and by then it has
        // released the match's lock, so the match can be removed.
        if (uint64_t ended = _move(conn, key, msg)) _end_over(ended);
    } else if (kind == "leave") {
        if (!p->match) return;
        auto m = _matches.find(p->match);
        if (m == _matches.end()) return;
        if (m->second.game.over) // the last move is played, its end not yet sent
            _end_over(p->match);
        else
            _end(p->match, 1 - _team_of(m->second, key), "abandon");
    } else if (kind == "quick") {
        _quick(key, msg);
    }
}

// Names the kinds that can be handled without changing the maps: a ping only reads, a move stays
// within one match and a queue request goes to the inbox. A kind added here must keep to that.
bool ServerMatchService::shares_lock(const Json& msg) {
    const Json& t = KvJson::get(msg, "t");
    if (!t.is_string()) return false;
    const std::string& kind = t.get_ref<const std::string&>();
    return kind == "move" || kind == "ping" || kind == "queue";
}

// Runs beside other calls of its kind, so it neither settles nor adds or removes a player,
// connection or match. Other kinds of message return with no effect.
void ServerMatchService::receive_shared(uint64_t conn, const Json& msg) {
    if (!shares_lock(msg)) return;
    auto it = _conns.find(conn);
    if (it == _conns.end()) return;
    const Conn& c = it->second;
    const std::string& kind = KvJson::get(msg, "t").get_ref<const std::string&>();
    ServerLog::ws(kind);
    const Player* p = c.closing || c.player.empty() ? nullptr : _player(c.player);
    if (!p) return;
    if (kind == "ping") {
        _send(conn, Json{{"t", "pong"}, {"online", _online}, {"in_game", in_game()}});
    } else if (kind == "queue") {
        if (p->match) return;
        {
            // The lock covers only the push, and the answer goes out after its release. A repeated
            // request may sit here twice; _queue ignores the second.
            std::lock_guard<std::mutex> inbox(_inbox_mutex);
            _arrivals.emplace_back(conn, c.player);
        }
        _send(conn, Json{{"t", "waiting"}});
    } else if (uint64_t ended = _move(conn, c.player, msg)) {
        // The finished match stays in the map until _settle closes it. Until then a further move
        // is refused, because the game is over.
        std::lock_guard<std::mutex> inbox(_inbox_mutex);
        _finished.push_back(ended);
    }
}

// Takes over what the shared calls left behind. The lists are swapped out under the inbox lock and
// worked through without it, so that lock is never held while matches start or end.
void ServerMatchService::_settle() {
    std::vector<std::pair<uint64_t, std::shared_ptr<ServerLink>>> connected;
    std::vector<std::pair<uint64_t, std::string>> arrivals;
    std::vector<uint64_t> finished;
    {
        std::lock_guard<std::mutex> inbox(_inbox_mutex);
        if (_connected.empty() && _arrivals.empty() && _finished.empty()) return;
        connected.swap(_connected);
        arrivals.swap(_arrivals);
        finished.swap(_finished);
    }
    // New connections go first, then ended matches, which frees their players, and the queue last.
    // Pairing runs once, after all arrivals are in.
    for (auto& [id, link] : connected) connect(id, std::move(link));
    for (uint64_t id : finished) _end_over(id);
    for (const auto& [conn, key] : arrivals) {
        // Still that connection's player, and between matches.
        const Player* p = _player(key);
        if (p && p->conn == conn && !p->match) _queue(key);
    }
    if (!arrivals.empty()) _try_pair();
}

// May be called twice for one match, for instance from the inbox and from tick: the second call
// finds no such id and does nothing.
void ServerMatchService::_end_over(uint64_t match) {
    auto it = _matches.find(match);
    if (it != _matches.end() && it->second.game.over) _end(match, it->second.game.winner, "rules");
}

// Binds a connection to a player. An account session takes precedence over a guest token, and a
// player already known under the key is taken up again with his match, queue place or room.
void ServerMatchService::_hello(uint64_t conn, Conn& c, const Json& msg) {
    const Json& v = KvJson::get(msg, "v");
    if (!v.is_number() || KvJson::as_real(v, -1) != PROTOCOL) {
        _send(conn, Json{{"t", "update_required"}, {"url", _config.update_url}});
        // From here on receive_message ignores the connection, so nothing that follows the refused
        // hello counts.
        c.closing = true;
        if (c.link) c.link->close();
        return;
    }
    if (!c.player.empty()) { // a resync
        _welcome(conn);
        return;
    }
    std::string key, name, token;
    int64_t account = _store.session_account(KvJson::get_text(msg, "account"));
    std::string given = KvJson::get_text(msg, "token");
    // Only a text of 32 characters is looked up in the store; any other is treated like no token
    // at all.
    int64_t guest = given.size() == 32 ? _store.guest_number(given) : 0;
    if (guest) token = given;
    if (account) {
        Json pl = _store.player(account);
        key = "a:" + std::to_string(account);
        name = KvJson::get_text(pl, "name");
    }
    // This runs for a signed-in player too, so his connection also carries a guest token, though
    // he plays under his account key.
    if (!guest) {
        token = ServerRandom::hex(16);
        guest = token.empty() ? 0 : _store.new_guest(token, _clock.now_s());
        if (!guest) {
            KvLog::error("ServerMatchService: cannot make a guest");
            c.closing = true;
            if (c.link) c.link->close();
            return;
        }
    }
    if (!account) {
        key = "g:" + std::to_string(guest);
        name = "Souris " + std::to_string(guest);
    }
    c.token = token;
    // Finds the player of an earlier connection or makes a new one. Keys look like "a:7" for
    // account 7 and "g:12" for guest 12, so the two kinds of number cannot collide.
    Player& p = _players[key];
    p.name = name;
    p.account = account;
    p.guest = account ? 0 : guest;
    // One player has one live connection, and the newest wins. Clearing the old one's player key
    // keeps its later disconnect from lowering _online again or marking the player as gone.
    if (p.conn && p.conn != conn) {
        uint64_t old = p.conn;
        auto o = _conns.find(old);
        if (o != _conns.end()) {
            _send(old, error_msg("replaced"));
            o->second.player.clear();
            o->second.closing = true;
            if (o->second.link) o->second.link->close();
        }
        _online -= 1;
        p.conn = 0;
    }
    p.conn = conn;
    c.player = key;
    _online += 1;
    // Stops the lapse that disconnect may have set, so a returning player keeps his place in the
    // queue.
    p.queue_until = -1;
    _welcome(conn);
    if (p.match) {
        auto m = _matches.find(p.match);
        if (m != _matches.end()) {
            int team = _team_of(m->second, key);
            if (team >= 0 && m->second.gone_until[team] >= 0) {
                // The grace is called off, and _rewake must follow, or the match would still be
                // woken for a time that no longer applies.
                m->second.gone_until[team] = -1;
                _rewake(m->second);
                _send_player(m->second.team[1 - team], Json{{"t", "opp_back"}});
            }
        }
    }
    // _try_pair passes over players without a connection, so a queued player who returns may now
    // complete a pair.
    if (p.queued) _try_pair();
}

// Serves both a first hello and a resync: the welcome, then the account if there is one, then the
// full match if one is running.
void ServerMatchService::_welcome(uint64_t conn) {
    Conn& c = _conns[conn];
    Player* p = _player(c.player);
    if (!p) return;
    Match* m = nullptr;
    if (p->match) {
        auto it = _matches.find(p->match);
        if (it != _matches.end()) m = &it->second;
    }
    _send(conn, Json{{"t", "welcome"},
                     {"quick", _config.quick},
                     {"name", p->name},
                     {"token", c.token},
                     {"online", _online},
                     {"in_match", m != nullptr},
                     {"in_game", in_game()}});
    if (p->account) _send(conn, Json{{"t", "account"}, {"name", p->name}});
    if (m) _send(conn, _match_message(*m, _team_of(*m, c.player)));
}

Json ServerMatchService::_match_message(const Match& m, int team) const {
    auto opp = _players.find(m.team[1 - team]);
    // The client gets the seconds left, not a clock time: a deadline of 130 at time 118 gives 12.
    // A turn already late gives 0 and a finished game -1.
    double left = m.game.over ? -1.0 : std::max(0.0, m.deadline - _clock.now_s());
    return Json{{"t", "match"},
                {"you", team},
                {"opp", opp == _players.end() ? std::string() : opp->second.name},
                {"seed", m.game.seed_},
                {"history", m.game.history_json()},
                {"deadline_s", left},
                {"ranked", m.ranked}};
}

void ServerMatchService::_queue(const std::string& key) {
    Player* p = _player(key);
    if (!p) return;
    // Asking again while queued keeps the old place and only clears a pending lapse.
    p->queue_until = -1;
    if (p->queued) return;
    p->queued = true;
    _queue_keys.push_back(key);
}

void ServerMatchService::_leave_queue(Player& p, const std::string& key) {
    if (!p.queued) return;
    // The flag and the key list change together; tick and _try_pair walk the list while _queue
    // trusts the flag.
    p.queued = false;
    p.queue_until = -1;
    for (auto it = _queue_keys.begin(); it != _queue_keys.end(); ++it)
        if (*it == key) {
            _queue_keys.erase(it);
            break;
        }
}

// A dropped code is not remembered as expired, so joining it afterwards gives "room_not_found" and
// not "room_expired".
void ServerMatchService::_drop_room(Player& p) {
    if (p.room.empty()) return;
    _rooms.erase(p.room);
    p.room.clear();
}

void ServerMatchService::_room_create(uint64_t conn, const std::string& key) {
    Player* p = _player(key);
    if (!p) return;
    // Whoever opens a room gives up his queue place and his former room, so he owns one room at
    // most.
    _leave_queue(*p, key);
    _drop_room(*p);
    std::string code;
    for (int tries = 0; tries < 1000; ++tries) {
        code.clear();
        for (int i = 0; i < ROOM_LEN; ++i)
            code.push_back(ROOM_LETTERS[ServerRandom::below(std::strlen(ROOM_LETTERS))]);
        if (!_rooms.count(code)) break;
    }
    if (_rooms.count(code)) return; // every code taken: no answer, the client may retry
    // A code in use again must leave the expired list, or a join after this room is dropped would
    // be told it had expired.
    _expired_codes.erase(code);
    _rooms[code] = Room{key, _clock.now_s() + _config.room_s};
    p->room = code;
    _send(conn, Json{{"t", "room"}, {"code", code}});
}

void ServerMatchService::_room_join(uint64_t conn, const std::string& key, const Json& msg) {
    std::string code = KvJson::get_text(msg, "code");
    if (!valid_code(code)) {
        _send(conn, error_msg("room_not_found"));
        return;
    }
    auto it = _rooms.find(code);
    if (it == _rooms.end()) {
        _send(conn, error_msg(_expired_codes.count(code) ? "room_expired" : "room_not_found"));
        return;
    }
    // Expiry is tested here as well as in tick, since a join can come after the time is up and
    // before the next tick.
    if (_clock.now_s() >= it->second.expires) {
        std::string owner = it->second.owner;
        _rooms.erase(it);
        _expired_codes[code] = _clock.now_s() + _config.room_memory_s;
        if (Player* o = _player(owner)) {
            o->room.clear();
            _forget_if_idle(owner);
        }
        _send(conn, error_msg("room_expired"));
        return;
    }
    if (it->second.owner == key) {
        _send(conn, error_msg("room_own"));
        return;
    }
    // The owner's key is copied because _start_match drops the room, and a reference into it would
    // then point at freed memory.
    std::string owner = it->second.owner;
    _start_match(owner, key, false);
}

// Pairs the first two connected players in queue order until fewer than two are left. With A away
// and B and C connected, B meets C and A keeps his place. The loop ends because _start_match takes
// both out of the queue. A match is ranked only if both have accounts.
void ServerMatchService::_try_pair() {
    for (;;) {
        std::string first, second;
        for (const std::string& k : _queue_keys) {
            Player* p = _player(k);
            if (!p || !p->conn || p->match) continue;
            if (first.empty())
                first = k;
            else if (k != first) {
                second = k;
                break;
            }
        }
        if (second.empty()) return;
        Player* a = _player(first);
        Player* b = _player(second);
        _start_match(first, second, a->account && b->account);
    }
}

void ServerMatchService::_start_match(const std::string& a, const std::string& b, bool ranked) {
    Player* pa = _player(a);
    Player* pb = _player(b);
    if (!pa || !pb || a == b) return;
    // Both leave the queue and their rooms before the match exists, so neither can be drawn into a
    // second one.
    _leave_queue(*pa, a);
    _drop_room(*pa);
    _leave_queue(*pb, b);
    _drop_room(*pb);
    uint64_t id = _next_match++;
    Match& m = _matches[id];
    // The match and its wake entry point at each other: wake is the index in _wakes, and the entry
    // holds the match id. _end has to keep both in step.
    m.wake = _wakes.size();
    _wakes.push_back(Wake{id, 0});
    int64_t seed = 1 + static_cast<int64_t>(ServerRandom::below(SEED_MAX));
    m.game = KvGame::new_game(seed, "online");
    // Sides are drawn at random, so the team number does not depend on who queued first or who
    // owned the room.
    bool swap = ServerRandom::below(2) == 1;
    m.team = swap ? std::array<std::string, 2>{b, a} : std::array<std::string, 2>{a, b};
    m.ranked = ranked;
    m.deadline = _clock.now_s() + _config.turn_s;
    pa->match = id;
    pb->match = id;
    // A guest is kept for good once he plays; the store has a lock of its own, so the write
    // waits until the service is released.
    for (Player* p : {pa, pb})
        if (p->guest)
            ServiceLock::after([&store = _store, guest = p->guest] { store.keep_guest(guest); });
    // Runs before the messages go out, so both players receive a position in which the side to
    // move has a legal column, unless the game is over.
    _auto_pass(m);
    for (int t = 0; t < 2; ++t) _send_player(m.team[t], _match_message(m, t));
    for (int t = 0; t < 2; ++t) {
        Player* p = _player(m.team[t]);
        if (p && !p->conn) { // a room's owner who is away: the grace starts now
            m.gone_until[t] = _clock.now_s() + _config.grace_s;
            _send_player(m.team[1 - t], Json{{"t", "opp_gone"}, {"grace_s", _config.grace_s}});
        }
    }
    _rewake(m);
    // Must stay last, since _end takes the match out of the map and m no longer refers to
    // anything.
    if (m.game.over) _end(id, m.game.winner, "rules");
}

void ServerMatchService::_auto_pass(Match& m) {
    while (!m.game.over && m.game.legal_columns().empty()) m.game.pass_turn();
}

// Sets the earliest time at which tick has to look at the match: a deadline of 130 and a grace
// ending at 110 give 110. It must follow a change of the deadline, of gone_until or of the game's
// end, because tick skips a match whose time has not come.
void ServerMatchService::_rewake(const Match& m) {
    double at = m.game.over ? -1.0 : m.deadline; // an ended game is closed on the next tick
    for (double gone : m.gone_until)
        if (gone >= 0) at = std::min(at, gone);
    // A match writes only its own element, so moves in different matches can do this at once while
    // the list keeps its size.
    _wakes[m.wake].at = at;
}

// Returns the match id if the move ended the game, else 0. The caller does the closing, because
// the match must not be removed while its lock is held here.
uint64_t ServerMatchService::_move(uint64_t conn, const std::string& key, const Json& msg) {
    Player* p = _player(key);
    auto it = p && p->match ? _matches.find(p->match) : _matches.end();
    if (it == _matches.end()) {
        _send(conn, error_msg("bad_move"));
        return 0;
    }
    Match& m = it->second;
    // Both players' moves can arrive on different threads, so the lock is taken before the game is
    // read.
    std::lock_guard<std::mutex> hold(*m.lock);
    int team = _team_of(m, key);
    const Json& up = KvJson::get(msg, "up");
    // The fallback -1 lies outside both ranges, so a missing, fractional or too large number fails
    // the test below.
    int64_t col = ServerInputChecks::whole(KvJson::get(msg, "col"), -1, 0, KvBoard::MAX_W - 1);
    int64_t n = ServerInputChecks::whole(KvJson::get(msg, "n"), -1, 0, INT32_MAX);
    // n ties a move to the position it was meant for: with 5 moves played only n = 5 passes, and a
    // late frame written for an earlier position is refused.
    bool ok = !m.game.over && team >= 0 && m.game.turn == team && up.is_boolean() &&
              n == m.game.moves_played() && col >= 0 && m.game.is_legal(static_cast<int>(col));
    if (!ok) {
        _send(conn, error_msg("bad_move"));
        return 0;
    }
    // autos counts missed turns in a row, so a move of the player's own starts it again from 0.
    m.autos[team] = 0;
    return _play(m, static_cast<int>(col), up.get<bool>(), false) ? it->first : 0;
}

bool ServerMatchService::_play(Match& m, int col, bool up, bool is_auto) {
    // One per thread, since moves in different matches may be applied at the same time.
    thread_local MoveResult scratch;
    // Side and move number are read before apply changes them; the message must name who moved and
    // which move it was.
    int team = m.game.turn;
    int n = m.game.moves_played();
    m.game.apply(col, up, scratch);
    _auto_pass(m);
    m.deadline = _clock.now_s() + _config.turn_s;
    _rewake(m);
    // Written out once and sent to both players, the mover included. The full turn time is given
    // because the deadline was set just above.
    std::string text = KvJson::dump(Json{{"t", "move"},
                                         {"col", col},
                                         {"up", up},
                                         {"n", n},
                                         {"team", team},
                                         {"auto", is_auto},
                                         {"deadline_s", m.game.over ? -1.0 : _config.turn_s}});
    for (const std::string& k : m.team)
        if (Player* p = _player(k); p && p->conn) _send_text(p->conn, text);
    return m.game.over;
}

void ServerMatchService::_end(uint64_t id, int winner, const std::string& reason) {
    auto it = _matches.find(id);
    if (it == _matches.end()) return;
    // The match is moved out before it is erased: its teams, ranking and wake index are still
    // needed below.
    Match m = std::move(it->second);
    _matches.erase(it);
    // Its wake entry goes; the last one takes its place.
    if (m.wake + 1 < _wakes.size()) {
        // With entries for matches 5, 8 and 9, ending 5 puts 9 in slot 0 and changes its wake from
        // 2 to 0. If the ended match holds the last slot, only the pop is needed.
        _wakes[m.wake] = _wakes.back();
        _matches.at(_wakes[m.wake].match).wake = m.wake;
    }
    _wakes.pop_back();
    Json over{{"t", "over"}, {"winner", winner}, {"reason", reason}};
    for (const std::string& k : m.team) {
        Player* p = _player(k);
        if (!p) continue;
        if (p->conn) _send(p->conn, over);
        p->match = 0;
    }
    if (m.ranked) {
        for (int t = 0; t < 2; ++t) {
            Player* p = _player(m.team[t]);
            if (!p || !p->account) continue;
            // The winner gains RANK_STEP and the loser gives up the same amount; a draw stores a
            // result of 0 for both.
            int64_t delta = winner == t ? RANK_STEP : (winner == 1 - t ? -RANK_STEP : 0);
            _store.add_result(p->account, delta);
        }
    }
    // Comes last because the ranking above still looks the players up, and this may erase them.
    for (const std::string& k : m.team) _forget_if_idle(k);
}

// Passes a quick-chat index on to the opponent. Whatever is refused here is dropped without an
// answer.
void ServerMatchService::_quick(const std::string& key, const Json& msg) {
    Player* p = _player(key);
    if (!p || !p->match || !_config.quick) return;
    const Json& i = KvJson::get(msg, "i");
    if (!ServerInputChecks::quick_valid(i)) return;
    double now = _clock.now_s();
    // A negative last_quick means none was sent yet. Refused messages do not move the time, so
    // repeated tries do not lengthen the wait.
    if (p->last_quick >= 0 && now - p->last_quick < ServerInputChecks::quick_gap_s()) return;
    auto it = _matches.find(p->match);
    if (it == _matches.end()) return;
    int team = _team_of(it->second, key);
    if (team < 0) return;
    p->last_quick = now;
    _send_player(it->second.team[1 - team], Json{{"t", "quick"}, {"i", KvJson::as_int(i)}});
}

void ServerMatchService::disconnect(uint64_t conn) {
    // The connection may still be in the inbox; unsettled, it would not be found here and would be
    // added as live afterwards.
    _settle();
    auto it = _conns.find(conn);
    if (it == _conns.end()) return;
    std::string key = it->second.player;
    _conns.erase(it);
    Player* p = key.empty() ? nullptr : _player(key);
    // A connection that never said hello, or was replaced by a newer one, leaves the player
    // untouched.
    if (!p || p->conn != conn) return;
    p->conn = 0;
    _online -= 1;
    double now = _clock.now_s();
    if (p->match) {
        auto m = _matches.find(p->match);
        if (m != _matches.end()) {
            int team = _team_of(m->second, key);
            if (team >= 0) {
                // The match goes on while he is away: his turns still run out, and the opponent
                // wins once this time has passed.
                m->second.gone_until[team] = now + _config.grace_s;
                _rewake(m->second);
                _send_player(m->second.team[1 - team],
                             Json{{"t", "opp_gone"}, {"grace_s", _config.grace_s}});
            }
        }
    }
    // His queue place is held for a while but not paired; tick removes it when the time is up.
    if (p->queued) p->queue_until = now + _config.queue_grace_s;
    _forget_if_idle(key);
}

// A player is kept while a connection, match, queue place or room refers to him. Pointers to him
// are invalid after this call, so it comes last in its callers.
void ServerMatchService::_forget_if_idle(const std::string& key) {
    Player* p = _player(key);
    if (p && !p->conn && !p->match && !p->queued && p->room.empty()) _players.erase(key);
}

void ServerMatchService::tick() {
    _settle();
    double now = _clock.now_s();
    // One pass finds the matches with something due; most have nothing.
    std::vector<uint64_t>& ids = _due;
    ids.clear();
    // Ids are gathered first because ending a match reorders _wakes, which would upset a loop over
    // it.
    for (const Wake& w : _wakes)
        if (now >= w.at) ids.push_back(w.match);
    for (uint64_t id : ids) {
        auto it = _matches.find(id);
        if (it == _matches.end()) continue;
        Match& m = it->second;
        if (m.game.over) { // ended by a move whose end is still to come
            _end_over(id);
            continue;
        }
        bool ended = false;
        // If both graces have run out by the same tick, team 0 is looked at first and team 1 wins.
        for (int t = 0; t < 2 && !ended; ++t)
            if (m.gone_until[t] >= 0 && now >= m.gone_until[t]) {
                _end(id, 1 - t, "gone");
                ended = true;
            }
        // ended is tested first because _end has then removed the match, and m may no longer be
        // read.
        if (ended || now < m.deadline) continue;
        int team = m.game.turn;
        std::vector<HistoryEntry> moves = m.game.legal_moves();
        if (moves.empty()) { // cannot happen after the auto-pass; end by the rules' draw
            _end(id, KvGame::DRAW, "rules");
            continue;
        }
        HistoryEntry pick = moves[ServerRandom::below(moves.size())];
        // With missed_turns at 3, the third turn missed in a row still gets its random move, and
        // then the opponent wins. If that move finishes the game, the result by the rules counts
        // instead.
        m.autos[team] += 1;
        int autos = m.autos[team];
        if (_play(m, pick.col, pick.up, true))
            _end_over(id);
        else if (autos >= _config.missed_turns)
            _end(id, 1 - team, "timeout");
    }
    for (auto it = _rooms.begin(); it != _rooms.end();) {
        if (now < it->second.expires) {
            ++it;
            continue;
        }
        // The code is remembered for a time, so a late join learns that the room expired; it is
        // copied before the erase frees it.
        _expired_codes[it->first] = now + _config.room_memory_s;
        std::string owner = it->second.owner;
        it = _rooms.erase(it);
        if (Player* o = _player(owner)) {
            o->room.clear();
            _forget_if_idle(owner);
        }
    }
    for (auto it = _expired_codes.begin(); it != _expired_codes.end();)
        it = now >= it->second ? _expired_codes.erase(it) : std::next(it);
    // Keys are collected first, because _leave_queue erases from the very list being walked.
    std::vector<std::string> lapsed;
    for (const std::string& k : _queue_keys) {
        Player* p = _player(k);
        if (p && !p->conn && p->queue_until >= 0 && now >= p->queue_until) lapsed.push_back(k);
    }
    for (const std::string& k : lapsed) {
        if (Player* p = _player(k)) _leave_queue(*p, k);
        _forget_if_idle(k);
    }
    _stats_if_due();
}

// Sends the player counts in rounds. A new round starts only when the last is finished, the counts
// differ from those last sent and stats_gap_s has passed.
void ServerMatchService::_stats_if_due() {
    if (_stats_next >= _stats_round.size()) {
        std::array<int, 2> now_counts{_online, in_game()};
        if (now_counts == _stats_sent) return;
        double now = _clock.now_s();
        if (now - _stats_at < _config.stats_gap_s) return;
        _stats_sent = now_counts;
        _stats_at = now;
        // The text is fixed for the whole round, so connections served in later ticks get the same
        // numbers as the first.
        _stats_text = KvJson::dump(
            Json{{"t", "stats"}, {"online", now_counts[0]}, {"in_game", now_counts[1]}});
        _stats_round.clear();
        for (const auto& [id, c] : _conns)
            if (!c.player.empty()) _stats_round.push_back(id);
        _stats_next = 0;
    }
    // A round reaches every connection over a few ticks, so no tick sends thousands at once.
    size_t end = std::min(_stats_round.size(), _stats_next + STATS_PER_TICK);
    for (; _stats_next < end; ++_stats_next) {
        // The round holds ids, not pointers, because a connection may have gone since it began;
        // such an id is passed over.
        auto it = _conns.find(_stats_round[_stats_next]);
        if (it != _conns.end() && !it->second.player.empty() && it->second.link)
            it->second.link->send(_stats_text);
    }
}

void ServerMatchService::abort_all() {
    // The links are copied first, so the calls to abort do not run inside a loop over _conns.
    std::vector<std::shared_ptr<ServerLink>> links;
    for (auto& [id, c] : _conns)
        if (c.link) links.push_back(c.link);
    for (auto& l : links) l->abort();
}

// Rebuilds a game from seed and history; a history that is not an array counts as empty.
bool ServerMatchService::set_match(const std::string& name, int64_t seed, const Json& history) {
    return set_game(name,
                    KvGame::replay(seed, "online", history.is_array() ? history : Json::array()));
}

// Puts another game into the player's running match and starts the turn afresh: new deadline, no
// missed turns. Both players receive the whole match again. False means no such player or no
// match.
bool ServerMatchService::set_game(const std::string& name, const KvGame& game) {
    _settle();
    Player* p = _player_named(name);
    if (!p || !p->match) return false;
    uint64_t id = p->match;
    Match& m = _matches.at(id);
    m.game = game;
    _auto_pass(m);
    m.deadline = _clock.now_s() + _config.turn_s;
    m.autos = {0, 0};
    _rewake(m);
    for (int t = 0; t < 2; ++t) _send_player(m.team[t], _match_message(m, t));
    // Ends the match only after both players have seen the final position, and last, since m is
    // gone afterwards.
    if (m.game.over) _end(id, m.game.winner, "rules");
    return true;
}

// The text goes out exactly as given, with no check that it is JSON.
bool ServerMatchService::inject(const std::string& name, const std::string& text) {
    Player* p = _player_named(name);
    if (!p || !p->conn) return false;
    _send_text(p->conn, text);
    return true;
}

bool ServerMatchService::drop(const std::string& name) {
    Player* p = _player_named(name);
    if (!p || !p->conn) return false;
    auto it = _conns.find(p->conn);
    if (it == _conns.end() || !it->second.link) return false;
    // A copy of the shared pointer keeps the link alive through abort. The player's own state
    // changes later, when disconnect is called.
    std::shared_ptr<ServerLink> link = it->second.link;
    link->abort();
    return true;
}

Json ServerMatchService::state() {
    // Settling first lets waiting connections, ended games and queue requests show in the answer.
    _settle();
    Json matches = Json::array();
    for (const auto& [id, m] : _matches) {
        Json names = Json::array();
        for (const std::string& k : m.team) {
            auto p = _players.find(k);
            names.push_back(p == _players.end() ? std::string() : p->second.name);
        }
        matches.push_back(Json{{"players", names},
                               {"seed", m.game.seed_},
                               {"history", m.game.history_json()},
                               {"turn", m.game.turn},
                               {"ranked", m.ranked}});
    }
    return Json{{"online", _online},
                {"in_game", in_game()},
                {"queued", _queue_keys.size()},
                {"rooms", _rooms.size()},
                {"matches", matches}};
}
