/*
 * Asks the server for an account's rank and keeps the last good answer in g_standing, which all
 * instances share. fetch() starts a request unless a recent answer for the same account is held;
 * _done() passes the body through parse(), stamps the time, stores the entry and emits updated. A
 * failed or malformed answer leaves the stored entry as it was.
 */
#include "services/rank_standing.h"

#include <cmath>

#include "platform/net/http_request.h"
#include "platform/scene/scene_tree.h"
#include "services/google_auth.h"
#include "services/save.h"
#include "services/server_base.h"

namespace {
Json g_standing = Json::object();

bool finite_number(const Json& v) {
    return v.is_number() && std::isfinite(v.get<double>());
}
} // namespace

RankStanding::RankStanding() : Node("RankStanding") {
    set_process_mode(ProcessMode::ALWAYS);
}

RankStanding::~RankStanding() {
    // The completed handler captures this, so a request still running is cancelled before the node
    // goes.
    if (_request) _request->cancel();
}

RankStanding* RankStanding::shared(SceneTree& tree) {
    if (auto* found = dynamic_cast<RankStanding*>(tree.root()->get_node("RankStanding")))
        return found;
    return tree.root()->add(std::make_unique<RankStanding>());
}

void RankStanding::forget() {
    g_standing = Json::object();
}

Json RankStanding::known(int64_t id) {
    // An empty g_standing reads as id 0, so the id > 0 test keeps account 0 from matching it.
    if (id > 0 && KvJson::get_int(g_standing, "id", 0) == id) return g_standing;
    return Json::object();
}

// All or nothing: one missing, non-finite or out-of-range number gives an empty object. Only a
// negative rating is mended, so -12 becomes 0.
Json RankStanding::parse(const Json& data, int64_t id) {
    if (!data.is_object()) return Json::object();
    const Json& rating = KvJson::get(data, "rating");
    const Json& games = KvJson::get(data, "games");
    const Json& players = KvJson::get(data, "players");
    const Json& lower = KvJson::get(data, "lower");
    if (!finite_number(rating) || !finite_number(games) || !finite_number(players) ||
        !finite_number(lower))
        return Json::object();
    const double l = lower.get<double>();
    if (l < 0 || l > 100 || games.get<double>() < 0 || players.get<double>() < 0)
        return Json::object();
    Json r = rating;
    if (rating.get<double>() < 0) r = 0;
    return Json{
        {"id", id}, {"rating", r}, {"games", games}, {"players", players}, {"lower", lower}};
}

// _done() runs inside the request's own completed signal, so destroying the request there would
// pull it from under its caller. It is parked in _spent and freed by the deferred call.
void RankStanding::_release() {
    if (!_request) return;
    _spent.push_back(std::move(_request));
    call_deferred([this] { _spent.clear(); });
}

void RankStanding::fetch() {
    const int64_t id = Save::account_id();
    SceneTree* tree = get_tree();
    if (id == 0 || GoogleAuth::credential().empty() || !tree || ServerBase::offline(tree->os()) ||
        busy())
        return;
    const uint64_t now = tree->clock().ticks_ms();
    const Json cached = known(id);
    if (!cached.empty()) {
        const uint64_t at = static_cast<uint64_t>(KvJson::get_int(cached, "at", 0));
        // Testing now >= at first keeps the unsigned difference from wrapping.
        if (now >= at && now - at < FRESH_MS) return;
    }
    const std::string base = ServerBase::api_base(tree->os());
    if (base.empty()) return;
    HttpRequest::Options o;
    o.method = "GET";
    o.url = base + "/rank?id=" + std::to_string(id);
    o.timeout_s = TIMEOUT_S;
    o.ca_file = ServerBase::ca_file(get_tree()->os());
    o.max_body = MAX_ANSWER_BYTES;
    _request = std::make_unique<HttpRequest>();
    // The id is captured so that the answer is stored under the account it was asked for, even if
    // another signs in meanwhile.
    _request->completed.connect(
        this, [this, id](const HttpResult& r) { _done(r.transport_ok(), r.status, r.body, id); });
    if (!_request->start(*get_tree(), o)) _release();
}

void RankStanding::_done(bool ok, int code, const std::string& body, int64_t id) {
    _release();
    if (!ok || code != 200) return;
    Json entry = parse(KvJson::parse(body), id);
    if (entry.empty()) return;
    SceneTree* tree = get_tree();
    entry["at"] = tree ? static_cast<int64_t>(tree->clock().ticks_ms()) : 0;
    g_standing = std::move(entry);
    updated.emit();
}
