// Online: the game's one link to the online-match service on the game's server.
//
// A node under the tree's root, made on first need by `shared` and kept across
// screens. It holds one WebSocket that carries one JSON object per text frame,
// polls it every frame from the tree's poll phase, says hello with the saved
// token and account credential as soon as the socket opens, pings every
// PING_S, treats SILENCE_S without a frame as a dead link and CONNECT_S
// without an open socket as a failed attempt, and, while `persist` is on,
// reconnects with the BACKOFF_S waits. Every server message becomes a signal,
// emitted synchronously from the frame step in the order the frames came.
// While `held` is on the link does nothing at all, so the messages wait for
// the next screen's listeners. Times come from the tree's clock. A plain ws://
// address is accepted only for this machine (the hello carries credentials);
// neither an address's query nor the hello is ever logged.
//
// The match and move messages are handed on whole; their fields are read
// through the typed accessors below, which give each field's default for a
// value of the wrong type, a non-finite one or one that does not fit.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/base/signal.h"
#include "platform/scene/node.h"

class SceneTree;
class WebSocketClient;

class Online : public Node {
  public:
    static constexpr const char* URL = "wss://korvane.example/korvane-online/ws";
    static constexpr int PROTOCOL = 2;
    static constexpr const char* ROOM_LETTERS = "ABCDEFGHJKMNPQRSTUVWXYZ";
    static constexpr int ROOM_LEN = 4;
    static constexpr double PING_S = 10.0;
    static constexpr double SILENCE_S = 25.0;
    static constexpr double CONNECT_S = 10.0;
    static constexpr std::array<double, 5> BACKOFF_S{1.0, 2.0, 4.0, 8.0, 15.0};
    // The address setting, and the extra CA file the socket trusts.
    static constexpr const char* URL_ENV = "KV_URL";
    static constexpr const char* CA_ENV = "KV_CA_FILE";
    // Largest server frame read; a bigger one ends the connection.
    static constexpr size_t MAX_FRAME = 64 * 1024;

    Online();
    ~Online() override;

    // The one link, kept in Session::online: made under the root, named "Online", when there
    // is none (or it was freed); not connected by this call.
    static Online* shared(SceneTree& tree);

    // KV_URL when set and not empty, else URL.
    std::string url() const;
    // From "idle" or "retry": clears the stop mark and the retry count and connects.
    void open();
    bool is_open() const { return _state == "open"; }
    bool is_welcomed() const { return is_open() && _welcomed; }
    // One compact text frame; false unless open. Virtual so a test link can record it.
    virtual bool send(const Json& msg);
    // The hello again on the open link.
    virtual void resync();
    // Persist and held off, state "idle", socket closed normally and released; no signal.
    void close_link();
    // Dispatches one parsed server object.
    void receive(const Json& msg);

    // "idle", "connecting", "open" or "retry".
    const std::string& state() const { return _state; }
    bool persist = false;
    bool held = false;
    std::string guest_name;
    bool quick_ok = false;

    // Fields of a match message.
    static int match_you(const Json& msg);
    static std::string match_opp(const Json& msg);
    static int64_t match_seed(const Json& msg);
    // The moves played so far as a list of [col, up] (a col of -1 is a pass), for `replay`
    // of KvGame; an empty list when the field is not a list.
    static Json match_history(const Json& msg);
    static double match_deadline_s(const Json& msg);
    static bool match_ranked(const Json& msg);
    // Fields of a move message.
    static int move_col(const Json& msg);
    static bool move_up(const Json& msg);
    static int move_n(const Json& msg);
    static int move_team(const Json& msg);
    static bool move_auto(const Json& msg);
    static double move_deadline_s(const Json& msg);

    Signal<const std::string&, int, bool> welcomed; // name, players online, in a match
    Signal<int, int> stats;                         // players online, players in a game
    Signal<int> count_changed;
    Signal<const std::string&> room;
    Signal<const Json&> matched;
    Signal<const Json&> moved;
    Signal<double> opp_gone;
    Signal<> opp_back;
    Signal<int, const std::string&> over; // winner, reason
    Signal<const std::string&> failed;
    Signal<const std::string&> update_required;
    Signal<int> quick;
    Signal<> unreachable;
    Signal<> link_lost;
    Signal<const std::string&> account_ok;
    Signal<> waiting;

    void enter_tree() override;
    void exit_tree() override;

  private:
    double _now() const;
    void _frame();
    void _connect();
    void _drop();
    void _release_socket(bool graceful);
    void _send_hello();
    void _poll_closing();

    std::string _state = "idle";
    std::unique_ptr<WebSocketClient> _socket;
    // Sockets finishing a normal close after close_link.
    struct Closing {
        std::unique_ptr<WebSocketClient> socket;
        double since = 0.0;
    };
    std::vector<Closing> _closing;
    bool _welcomed = false;
    int _tries = 0;
    double _at = 0.0;
    double _last_rx = 0.0;
    double _last_ping = 0.0;
    bool _announced = false;
    bool _stop = false;
    // Changes with every new socket and every close, so a frame loop knows a listener
    // replaced or closed the link.
    uint64_t _generation = 0;
    uint64_t _poll_hook = 0;
    uint64_t _resume_hook = 0;
    std::string _frame_text;
};
