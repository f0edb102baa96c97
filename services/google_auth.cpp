#include "services/google_auth.h"

#include <algorithm>

#include "core/log.h"
#include "platform/device/files.h"
#include "platform/device/os.h"
#include "platform/net/http_request.h"
#include "platform/scene/scene_tree.h"
#include "services/save.h"
#include "services/server_base.h"
#include "services/session.h"
#include "services/store_build.h"

namespace {
constexpr size_t MAX_CREDENTIAL = 512;

// The credential goes back in a header: visible ASCII only.
bool usable_credential(const std::string& s) {
    if (s.empty() || s.size() > MAX_CREDENTIAL) return false;
    for (char c : s)
        if (c < 0x21 || c > 0x7e) return false;
    return true;
}

bool has_number(const Json& obj, const char* key) {
    return KvJson::get(obj, key).is_number();
}
} // namespace

GoogleAuth::GoogleAuth() : Node("GoogleAuth") {
    set_process_mode(ProcessMode::ALWAYS);
}

GoogleAuth::~GoogleAuth() {
    if (_request) _request->cancel();
}

GoogleAuth* GoogleAuth::shared(SceneTree& tree) {
    if (auto* auth = dynamic_cast<GoogleAuth*>(Session::google_auth.get())) return auth;
    auto* auth = tree.root()->add(std::make_unique<GoogleAuth>());
    Session::google_auth = auth->weak();
    return auth;
}

std::string GoogleAuth::credential() {
    return Save::account_session();
}

std::string GoogleAuth::make_nonce() {
    return Files::secure_random_hex(NONCE_BYTES);
}

GoogleAuth::Answer GoogleAuth::poll_answer(const Json& data) {
    if (!data.is_object()) return Answer::BAD;
    if (KvJson::get(data, "pending").is_boolean() && KvJson::get_bool(data, "pending"))
        return Answer::PENDING;
    if (!KvJson::get_text(data, "session").empty()) return Answer::SIGNED_IN;
    return Answer::BAD;
}

uint64_t GoogleAuth::_now_ms() const {
    SceneTree* tree = get_tree();
    return tree ? tree->clock().ticks_ms() : 0;
}

void GoogleAuth::start() {
    if (StoreBuild::guest_only()) {
        failed.emit("guest_only");
        return;
    }
    _nonce = make_nonce();
    if (_nonce.empty()) {
        KvLog::warn("GoogleAuth: no secure random source for the sign-in");
        failed.emit("network");
        return;
    }
    const uint64_t now = _now_ms();
    _deadline_ms = std::max<uint64_t>(1, now + static_cast<uint64_t>(POLL_LIMIT_S * 1000));
    _next_poll_ms = now + static_cast<uint64_t>(POLL_S * 1000);
    set_process(true);
    _poll();
    SceneTree* tree = get_tree();
    const std::string base = tree ? ServerBase::http_base(tree->os()) : std::string();
    if (!base.empty() && !ServerBase::offline(tree->os()))
        tree->os().open_url(base + ServerBase::SIGN_IN_PATH + "?nonce=" + _nonce);
}

void GoogleAuth::cancel_poll() {
    _deadline_ms = 0;
    set_process(false);
}

void GoogleAuth::process(double) {
    if (!polling()) return;
    const uint64_t now = _now_ms();
    if (now < _next_poll_ms) return;
    _next_poll_ms = now + static_cast<uint64_t>(POLL_S * 1000);
    _poll();
}

void GoogleAuth::_poll() {
    if (_now_ms() >= _deadline_ms) {
        cancel_poll();
        failed.emit("timeout");
        return;
    }
    // Cancelling a slow poll would start the wait again at every tick.
    if (_kind == Kind::POLL) return;
    _send(Kind::POLL, "POST", "/session/poll", Json{{"nonce", _nonce}});
}

void GoogleAuth::pull() {
    if (credential().empty()) return;
    _send(Kind::PULL, "GET", "/profile", Json());
}

void GoogleAuth::sync() {
    if (credential().empty()) return;
    Json adventure = Save::adventure_progress();
    if (!adventure.is_object()) adventure = Json::object();
    _send(Kind::SYNC, "PUT", "/profile",
          Json{{"name", Save::account_name()}, {"adventure", adventure}});
}

void GoogleAuth::sign_out() {
    Save::set_account_session("");
    Save::set_account_name("");
    Save::set_account_id(0);
    Save::set_flag(Save::NAME_CHOSEN, false);
    // Once more, so the backup is a document without the credential too.
    Save::set_account_session("");
}

void GoogleAuth::_release() {
    if (!_request) return;
    _request->cancel();
    // Freed after the frame's completions: a request is never freed inside its own signal.
    _spent.push_back(std::move(_request));
    call_deferred([this] { _spent.clear(); });
}

void GoogleAuth::_send(Kind kind, const std::string& method, const std::string& path,
                       const Json& body) {
    SceneTree* tree = get_tree();
    if (!tree || ServerBase::offline(tree->os())) {
        failed.emit("offline");
        return;
    }
    _release();
    _kind = Kind::NONE;
    const std::string base = ServerBase::api_base(tree->os());
    if (base.empty()) return;
    HttpRequest::Options o;
    o.method = method;
    o.url = base + path;
    o.timeout_s = TIMEOUT_S;
    o.ca_file = ServerBase::ca_file(get_tree()->os());
    o.max_body = MAX_ANSWER_BYTES;
    o.headers.push_back("content-type: application/json");
    const std::string bearer = credential();
    if (!bearer.empty()) o.headers.push_back("authorization: Bearer " + bearer);
    if (!body.is_null()) o.body = KvJson::dump(body);
    _request = std::make_unique<HttpRequest>();
    _request->completed.connect(this, [this, kind, bearer](const HttpResult& r) {
        _kind = Kind::NONE;
        _release();
        // A profile asked for an account signed out meanwhile must not bring it back.
        if (kind == Kind::PULL && credential() != bearer) return;
        complete(kind, r.transport_ok(), r.status, r.body);
    });
    if (!_request->start(*get_tree(), o)) {
        _release();
        return;
    }
    _kind = kind;
}

void GoogleAuth::complete(Kind kind, bool ok, int code, const std::string& body) {
    if (!ok) {
        failed.emit("network");
        return;
    }
    bool parsed = false;
    Json data = KvJson::parse(body, &parsed);
    if (code < 200 || code > 299 || !parsed || !data.is_object()) {
        // The server no longer knows this credential: keeping it would fail for ever.
        if (kind == Kind::PULL && code == 401) sign_out();
        failed.emit("http_" + std::to_string(code));
        return;
    }
    switch (kind) {
    case Kind::POLL:
        switch (poll_answer(data)) {
        case Answer::PENDING:
            break;
        case Answer::BAD:
            failed.emit("bad_answer");
            break;
        case Answer::SIGNED_IN:
            _apply_sign_in(data);
            break;
        }
        break;
    case Kind::EXCHANGE:
        _apply_sign_in(data);
        break;
    case Kind::PULL:
        _apply_profile(data);
        break;
    case Kind::SYNC:
    case Kind::NONE:
        break;
    }
}

void GoogleAuth::_apply_sign_in(const Json& data) {
    const std::string session = KvJson::get_text(data, "session");
    const Json& p = KvJson::get(data, "player");
    const Json player = p.is_object() ? p : Json::object();
    if (player.empty() || !usable_credential(session)) {
        failed.emit("bad_code");
        return;
    }
    cancel_poll();
    _nonce.clear();
    Save::set_account_session(session);
    Save::set_account_id(has_number(player, "id") ? KvJson::as_int(KvJson::get(player, "id"), 0)
                                                  : 0);
    const std::string server_name = KvJson::get_text(player, "name");
    Save::take_site_name(server_name);
    signed_in.emit(player);
    if (Save::name_chosen() && Save::account_name() != server_name)
        sync();
    else
        pull();
}

void GoogleAuth::_apply_profile(const Json& data) {
    const Json& player = KvJson::get(data, "player");
    if (!player.is_object() || player.empty()) return;
    const Json copy = player;
    const std::string server_name = KvJson::get_text(copy, "name");
    if (!Save::take_site_name(server_name) && Save::name_chosen() &&
        Save::account_name() != server_name)
        next_frame([this] { sync(); });
    if (has_number(copy, "id")) Save::set_account_id(KvJson::as_int(KvJson::get(copy, "id"), 0));
    if (has_number(copy, "rankPts"))
        Save::set_account_rank(KvJson::as_int(KvJson::get(copy, "rankPts"), Save::account_rank()));
    Save::set_tester(KvJson::get_bool(copy, "tester", false));
    Save::grant_tester_coins();
    signed_in.emit(copy);
}
