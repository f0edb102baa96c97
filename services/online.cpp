#include "services/online.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/log.h"
#include "core/quick.h"
#include "platform/net/websocket_client.h"
#include "platform/scene/scene_tree.h"
#include "services/save.h"
#include "services/session.h"

namespace {

// A closing handshake after close_link gets this long before the socket is dropped.
constexpr double CLOSE_WAIT_S = 5.0;
constexpr size_t MAX_CLOSING = 4;

int int_field(const Json& msg, const char* key, int def, int lo = INT_MIN, int hi = INT_MAX) {
    return static_cast<int>(KvJson::as_int(KvJson::get(msg, key), def, lo, hi));
}

// Player counts: whole numbers from 0.
int count_field(const Json& msg, const char* key) {
    return int_field(msg, key, 0, 0, INT_MAX);
}

} // namespace

Online::Online() : Node("Online") {}

Online::~Online() = default;

Online* Online::shared(SceneTree& tree) {
    auto* link = dynamic_cast<Online*>(Session::online.get());
    if (link && link->get_tree() == &tree) return link;
    link = tree.root()->add(std::make_unique<Online>());
    Session::online = link->weak();
    return link;
}

void Online::enter_tree() {
    SceneTree* tree = get_tree();
    _poll_hook = tree->add_phase_hook(
        FramePhase::POLL, [this] { _frame(); }, this);
    _resume_hook = tree->app_resumed.connect(this, [this] {
        // Back in the foreground: the waiting attempt is made at the next frame.
        if (_state == "retry") _at = _now();
    });
}

void Online::exit_tree() {
    SceneTree* tree = get_tree();
    tree->remove_phase_hook(FramePhase::POLL, _poll_hook);
    tree->app_resumed.disconnect(_resume_hook);
}

double Online::_now() const {
    SceneTree* tree = get_tree();
    return tree ? static_cast<double>(tree->clock().ticks_ms()) / 1000.0 : 0.0;
}

std::string Online::url() const {
    std::string value;
    if (SceneTree* tree = get_tree()) {
        value = tree->os().get_env(URL_ENV);
    } else if (const char* env = std::getenv(URL_ENV)) {
        value = env;
    }
    return value.empty() ? std::string(URL) : value;
}

void Online::open() {
    if (_state != "idle" && _state != "retry") return;
    _stop = false;
    _tries = 0;
    _connect();
}

void Online::_connect() {
    WebSocketClient::Options options;
    options.max_frame = MAX_FRAME;
    if (SceneTree* tree = get_tree()) options.ca_file = tree->os().get_env(CA_ENV);
    _socket = std::make_unique<WebSocketClient>(options);
    _generation++;
    _at = _now();
    _welcomed = false;
    if (!_socket->connect(url())) {
        // The reason names no address.
        KvLog::warn("Online: cannot connect: " + _socket->error());
        _socket.reset();
        _drop();
        return;
    }
    _state = "connecting";
}

void Online::_drop() {
    _welcomed = false;
    if (!persist || _stop) {
        _state = "idle";
        if (!_stop) unreachable.emit();
        return;
    }
    _state = "retry";
    _at = _now() + BACKOFF_S[static_cast<size_t>(std::min(_tries, 4))];
    _tries++;
    if (!_announced) {
        _announced = true;
        link_lost.emit();
    }
}

void Online::_frame() {
    if (held) return;
    _poll_closing();
    const double now = _now();
    if (_state == "retry") {
        if (now >= _at) _connect();
        return;
    }
    if (!_socket) return;
    _socket->poll();
    const WebSocketClient::State st = _socket->state();
    if (st == WebSocketClient::State::CLOSED ||
        (_state == "connecting" && now - _at >= CONNECT_S) ||
        (_state == "open" && now - _last_rx >= SILENCE_S)) {
        _socket.reset();
        _drop();
        return;
    }
    if (st != WebSocketClient::State::OPEN) return;
    if (_state == "connecting") {
        _state = "open";
        _tries = 0;
        _announced = false;
        _last_rx = now;
        _last_ping = now;
        _send_hello();
    }
    const uint64_t generation = _generation;
    while (_generation == generation && !held && _socket && _socket->read(_frame_text)) {
        _last_rx = now;
        bool ok = false;
        Json msg = KvJson::parse(_frame_text, &ok);
        if (ok && msg.is_object()) receive(msg);
    }
    if (_generation == generation && _state == "open" && now - _last_ping >= PING_S) {
        _last_ping = now;
        send(Json{{"t", "ping"}});
    }
}

bool Online::send(const Json& msg) {
    if (_state != "open" || !_socket) return false;
    return _socket->send_text(KvJson::dump(msg));
}

void Online::_send_hello() {
    send(Json{{"t", "hello"},
              {"v", PROTOCOL},
              {"token", Save::online_token()},
              {"account", Save::account_session()}});
}

void Online::resync() {
    _send_hello();
}

void Online::close_link() {
    persist = false;
    held = false;
    _state = "idle";
    _welcomed = false;
    _generation++;
    if (!_socket) return;
    _socket->close(1000);
    if (_socket->state() != WebSocketClient::State::CLOSED) {
        if (_closing.size() >= MAX_CLOSING) _closing.erase(_closing.begin());
        _closing.push_back(Closing{std::move(_socket), _now()});
    }
    _socket.reset();
}

void Online::_poll_closing() {
    const double now = _now();
    for (size_t i = 0; i < _closing.size();) {
        WebSocketClient& s = *_closing[i].socket;
        s.poll();
        while (s.read(_frame_text)) {
        }
        if (s.state() == WebSocketClient::State::CLOSED || now - _closing[i].since >= CLOSE_WAIT_S)
            _closing.erase(_closing.begin() + static_cast<long>(i));
        else
            i++;
    }
}

void Online::receive(const Json& msg) {
    const std::string t = KvJson::get_text(msg, "t");
    if (t == "welcome") {
        _welcomed = true;
        const Json& q = KvJson::get(msg, "quick");
        quick_ok = q.is_boolean() && q.get<bool>();
        guest_name = KvJson::get_text(msg, "name");
        Save::set_online_token(KvJson::get_text(msg, "token"));
        const std::string name = guest_name;
        const int online = count_field(msg, "online");
        const int in_game = count_field(msg, "in_game");
        welcomed.emit(name, online, KvJson::get_bool(msg, "in_match", false));
        stats.emit(online, in_game);
    } else if (t == "pong") {
        const int online = count_field(msg, "online");
        count_changed.emit(online);
        stats.emit(online, count_field(msg, "in_game"));
    } else if (t == "stats") {
        stats.emit(count_field(msg, "online"), count_field(msg, "in_game"));
    } else if (t == "account") {
        const std::string name = KvJson::get_text(msg, "name");
        if (!name.empty()) guest_name = name;
        account_ok.emit(name);
    } else if (t == "waiting") {
        waiting.emit();
    } else if (t == "room") {
        room.emit(KvJson::get_text(msg, "code"));
    } else if (t == "match") {
        matched.emit(msg);
    } else if (t == "move") {
        moved.emit(msg);
    } else if (t == "opp_gone") {
        opp_gone.emit(KvJson::get_real(msg, "grace_s", 0.0));
    } else if (t == "opp_back") {
        opp_back.emit();
    } else if (t == "quick") {
        const Json& i = KvJson::get(msg, "i");
        if (KvQuick::valid(i)) quick.emit(static_cast<int>(KvJson::as_int(i, 0, 0, 13)));
    } else if (t == "over") {
        over.emit(int_field(msg, "winner", -1), KvJson::get_text(msg, "reason"));
    } else if (t == "error") {
        const std::string code = KvJson::get_text(msg, "code");
        if (code == "replaced") _stop = true;
        failed.emit(code);
    } else if (t == "update_required") {
        _stop = true;
        update_required.emit(KvJson::get_text(msg, "url"));
    }
}

int Online::match_you(const Json& msg) {
    return int_field(msg, "you", 0, 0, 1);
}
std::string Online::match_opp(const Json& msg) {
    return KvJson::get_text(msg, "opp");
}
int64_t Online::match_seed(const Json& msg) {
    return KvJson::as_int(KvJson::get(msg, "seed"), 0);
}
Json Online::match_history(const Json& msg) {
    const Json& h = KvJson::get(msg, "history");
    return h.is_array() ? h : Json::array();
}
double Online::match_deadline_s(const Json& msg) {
    return KvJson::get_real(msg, "deadline_s", -1.0);
}
bool Online::match_ranked(const Json& msg) {
    return KvJson::get_bool(msg, "ranked", false);
}
int Online::move_col(const Json& msg) {
    return int_field(msg, "col", -1);
}
bool Online::move_up(const Json& msg) {
    return KvJson::get_bool(msg, "up", true);
}
int Online::move_n(const Json& msg) {
    return int_field(msg, "n", -1);
}
int Online::move_team(const Json& msg) {
    return int_field(msg, "team", -1);
}
bool Online::move_auto(const Json& msg) {
    return KvJson::get_bool(msg, "auto", false);
}
double Online::move_deadline_s(const Json& msg) {
    return KvJson::get_real(msg, "deadline_s", -1.0);
}
