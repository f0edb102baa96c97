/*
 * Answers the server's HTTP requests: update files, sign-in, profile, rank, progress and
 * leaderboard. `handle` strips the target down to its path, gives the test control the first say
 * when there is one, and passes the rest to `_route`, which picks a handler by path and method.
 * Handlers check their input, then work through the store and the nonces, and return an `HttpOut`
 * instead of writing to a socket. Account requests are identified by the bearer session in the
 * authorization header, the sign-in by its nonce.
 */
#include "server/http.h"

#include <cctype>
#include <fstream>

#include "core/data_path.h"
#include "core/log.h"
#include "server/input_checks.h"
#include "server/random.h"
#include "server/test_control.h"

namespace {

const char* PRIVACY_PAGE =
    "<!doctype html><html lang=\"fr\"><head><meta charset=\"utf-8\">"
    "<meta name=\"viewport\" content=\"width=device-width\">"
    "<title>Confidentialité</title></head><body><h1>Confidentialité</h1>"
    "<p>Le serveur du jeu garde le nom de ton compte, tes points classés, ta progression "
    "et un identifiant d’installation tiré au hasard. Il ne garde aucune autre donnée "
    "personnelle et ne la partage avec personne.</p></body></html>";

const char* NO_SIGN_IN_PAGE =
    "<!doctype html><html lang=\"fr\"><head><meta charset=\"utf-8\">"
    "<title>Korvane · connexion</title></head><body>"
    "<p>La connexion n’est pas disponible sur ce serveur.</p></body></html>";

HttpOut not_found() {
    return HttpOut::json(404, Json::object());
}
HttpOut bad_request() {
    return HttpOut::json(400, Json::object());
}
HttpOut ok_empty() {
    return HttpOut::json(200, Json::object());
}

// The JSON object of a request body, or a discarded value; a body nested deeper
// than any request needs is refused before it is parsed.
Json body_object(const HttpIn& in, bool& ok) {
    ok = false;
    if (ServerInputChecks::text_depth(in.body) > ServerInputChecks::TEXT_DEPTH_MAX) return Json();
    Json v = KvJson::parse(in.body, &ok);
    // Valid JSON of another type, such as `[1]`, also clears ok, so a caller that sees ok may look
    // up keys.
    ok = ok && v.is_object();
    return v;
}

// A whole number written in a query, or def.
int64_t query_int(const std::string& s, int64_t def, int64_t lo, int64_t hi) {
    // At most 18 characters means a value below 10^18, which fits an int64_t, so `stoll` below
    // cannot overflow and throw.
    if (s.empty() || s.size() > 18) return def;
    size_t i = s[0] == '-' ? 1 : 0;
    // A lone "-" has no digits; `stoll` would throw on it.
    if (i == s.size()) return def;
    for (size_t k = i; k < s.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(s[k]))) return def;
    int64_t v = std::stoll(s);
    return v < lo || v > hi ? def : v;
}

bool valid_line(const std::string& line) {
    return line == "brasko" || line == "ouvertia";
}

} // namespace

ServerHttp::ServerHttp(const ServerConfig& config, ServerStore& store, ServerNonces& nonces,
                       ServerClock& clock, SignInProvider* sign_in, ServerTestControl* control)
    : _config(config), _store(store), _nonces(nonces), _clock(clock), _sign_in(sign_in),
      _control(control) {}

std::string ServerHttp::path_of(const std::string& target) {
    // With neither mark present the search gives npos, and the whole target is the path. Nothing
    // is percent-decoded, so routes match the text as sent.
    return target.substr(0, target.find_first_of("?#"));
}

std::string ServerHttp::url_decode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Decodes in a single pass: `%41` gives 4 * 16 + 1 = 65, an "A", and `%2541` gives the text
    // `%41`, not "A". An incomplete or non-hex sequence such as `%4` or `%zz` is kept literally.
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+')
            out.push_back(' ');
        else if (c == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
                 hex(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            i += 2;
        } else
            out.push_back(c);
    }
    return out;
}

std::string ServerHttp::form_value(const std::string& form, const std::string& key) {
    size_t pos = 0;
    // Pairs are split before they are decoded, so an encoded `%26` inside a value does not end it.
    // The first matching key wins: `a=1&a=2` gives "1" for a. After the last pair pos is one past
    // the size, which ends the loop.
    while (pos <= form.size()) {
        size_t end = form.find('&', pos);
        if (end == std::string::npos) end = form.size();
        std::string pair = form.substr(pos, end - pos);
        size_t eq = pair.find('=');
        // Without a "=" the whole pair is the key and its value is empty, which a caller cannot
        // tell from a missing key.
        std::string k = url_decode(pair.substr(0, eq));
        if (k == key) return eq == std::string::npos ? "" : url_decode(pair.substr(eq + 1));
        pos = end + 1;
    }
    return "";
}

std::string ServerHttp::query_value(const std::string& target, const std::string& key) {
    size_t q = target.find('?');
    if (q == std::string::npos) return "";
    std::string query = target.substr(q + 1);
    // A fragment is cut off first, or `?id=5#top` would give "5#top".
    query = query.substr(0, query.find('#'));
    return form_value(query, key);
}

std::string ServerHttp::escape_html(const std::string& text) {
    std::string out;
    // Both kinds of quote are replaced too, so the result also fits inside a quoted attribute.
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

std::string ServerHttp::bearer(const std::string& authorization) {
    // Seven is the length of "bearer " with its space. The scheme is compared without regard to
    // case while the credential keeps its own: `BEARER  aBc ` gives "aBc". Any other scheme gives
    // an empty string.
    if (authorization.size() < 7) return "";
    std::string scheme = authorization.substr(0, 7);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "bearer ") return "";
    std::string cred = authorization.substr(7);
    while (!cred.empty() && cred.front() == ' ') cred.erase(cred.begin());
    while (!cred.empty() && cred.back() == ' ') cred.pop_back();
    return cred;
}

// Callers take 0 to mean that the request has no valid session.
int64_t ServerHttp::_account(const HttpIn& in) const {
    return _store.session_account(bearer(in.authorization));
}

// Uses the same prefix test as `handle`, and both must change together, or a request could be
// classed one way and answered the other.
bool ServerHttp::on_service(const HttpIn& in) const {
    return _control && path_of(in.target).rfind(ServerTestControl::PREFIX, 0) == 0;
}

HttpOut ServerHttp::handle(const HttpIn& in) {
    std::string path = path_of(in.target);
    if (_control) {
        if (path.rfind(ServerTestControl::PREFIX, 0) == 0) {
            // A peer from elsewhere gets the same 404 as an unknown path, so the reply does not
            // show that the control interface is on.
            if (!in.loopback) return not_found();
            return _control->handle(in, path);
        }
        HttpOut forced;
        // Forced answers replace ordinary routes but come after the control prefix, so a test can
        // still reach the control interface while an answer is forced.
        if (_control->forced(path, forced)) return forced;
    }
    return _route(in, path);
}

HttpOut ServerHttp::_route(const HttpIn& in, const std::string& path) {
    const std::string& m = in.method;
    // Wraps routes that have a single method: any other method gets 405 and the handler is not
    // run.
    auto only = [&](const char* method, auto&& fn) -> HttpOut {
        if (m != method) return HttpOut::json(405, Json::object());
        return fn();
    };
    // Must stay ahead of the prefix test below, which would otherwise take `manifest.json` for a
    // pack name. The 13 there is the length of "/korvane/maj/", so what remains is the bare file
    // name.
    if (path == "/korvane/maj/manifest.json") return only("GET", [&] { return _manifest(); });
    if (path.rfind("/korvane/maj/", 0) == 0)
        return only("GET", [&] { return _pack(path.substr(13)); });
    if (path == "/korvane/auth/start") {
        if (m != "GET" && m != "POST") return HttpOut::json(405, Json::object());
        return _auth_start(in);
    }
    if (path == "/api/korvane/session/poll") return only("POST", [&] { return _poll(in); });
    if (path == "/api/korvane/profile") {
        if (m == "GET") return _profile_get(in);
        if (m == "PUT") return _profile_put(in);
        return HttpOut::json(405, Json::object());
    }
    if (path == "/api/korvane/rank") return only("GET", [&] { return _rank(in); });
    if (path == "/api/korvane/progress") {
        if (m == "POST") return _progress_post(in);
        if (m == "GET") return _progress_get(in);
        return HttpOut::json(405, Json::object());
    }
    if (path == "/api/korvane/leaderboard") return only("GET", [&] { return _leaderboard(in); });
    if (path == "/lumeric/confidentialite")
        return only("GET", [&] { return HttpOut::html(200, PRIVACY_PAGE); });
    return not_found();
}

HttpOut ServerHttp::_manifest() {
    bool read = false;
    // With no manifest configured, read stays false and the answer is 404, the same as for an
    // unreadable file.
    const std::string text =
        _config.manifest.empty() ? std::string() : KvData::read_file(_config.manifest, read);
    if (!read) return not_found();
    bool ok = false;
    Json m = KvJson::parse(text, &ok);
    if (!ok || !m.is_object()) {
        KvLog::error("ServerHttp: the update manifest is not a JSON object");
        return not_found();
    }
    return HttpOut::json(200, m);
}

HttpOut ServerHttp::_pack(const std::string& file) {
    // Only the pack the manifest names is served: no other file of the machine is reachable.
    if (_config.pack.empty() || _config.manifest.empty() || file.empty()) return not_found();
    bool read = false;
    // The manifest is read again on each request, so a replaced file takes effect without a
    // restart.
    const std::string text = KvData::read_file(_config.manifest, read);
    if (!read) return not_found();
    bool ok = false;
    Json m = KvJson::parse(text, &ok);
    // The requested name is only compared with the manifest's; it never becomes part of a path,
    // and the file opened is the configured pack.
    if (!ok || KvJson::get_text(m, "file") != file) return not_found();
    // Opened only to turn a missing pack into a 404 here. The response carries the path in `file`
    // and leaves the body empty, so the pack is not loaded into memory by this handler.
    std::ifstream probe(_config.pack, std::ios::binary);
    if (!probe) return not_found();
    HttpOut o;
    o.status = 200;
    o.content_type = "application/octet-stream";
    o.body.clear();
    o.file = _config.pack;
    return o;
}

HttpOut ServerHttp::_auth_start(const HttpIn& in) {
    std::string nonce = query_value(in.target, "nonce");
    if (!ServerNonces::valid(nonce))
        return HttpOut::html(400, "<!doctype html><html><body><p>Lien de connexion invalide."
                                  "</p></body></html>");
    // Without a provider the nonce is still recorded as seen and the visitor is told that sign-in
    // is unavailable; a POST gets the same page with 405.
    if (!_sign_in) {
        _nonces.seen(nonce, _clock.now_s());
        return HttpOut::html(in.method == "GET" ? 200 : 405, NO_SIGN_IN_PAGE);
    }
    // `_route` lets only GET and POST through, so anything that is not GET is a submitted form.
    return in.method == "GET" ? _sign_in->page(nonce) : _sign_in->submit(nonce, in.body);
}

HttpOut ServerHttp::_poll(const HttpIn& in) {
    bool ok = false;
    Json body = body_object(in, ok);
    if (!ok || !KvJson::get(body, "nonce").is_string()) return bad_request();
    std::string nonce = KvJson::get_text(body, "nonce");
    // Nothing is stored here: a nonce the sign-in page never saw is simply pending.
    ServerNonces::Bound b = _nonces.lookup(nonce, _clock.now_s());
    // A bound nonce whose player record is empty also falls through to pending, so a session is
    // handed out only together with its player.
    if (b.account) {
        Json player = _store.player(b.account);
        if (!player.empty())
            return HttpOut::json(200, Json{{"session", b.session}, {"player", player}});
    }
    return HttpOut::json(200, Json{{"pending", true}});
}

HttpOut ServerHttp::_profile_get(const HttpIn& in) {
    int64_t id = _account(in);
    // An id of 0 skips the store. A missing session and a session whose player is gone both end in
    // 401.
    Json player = id ? _store.player(id) : Json::object();
    if (player.empty()) return HttpOut::json(401, Json::object());
    return HttpOut::json(200, Json{{"player", player}});
}

HttpOut ServerHttp::_profile_put(const HttpIn& in) {
    int64_t id = _account(in);
    if (!id || _store.player(id).empty()) return HttpOut::json(401, Json::object());
    bool ok = false;
    Json body = body_object(in, ok);
    if (!ok) return bad_request();
    const Json& name = KvJson::get(body, "name");
    const Json& adventure = KvJson::get(body, "adventure");
    // Each field is optional: null leaves that part of the profile alone, and a body with neither
    // field succeeds without a write.
    if (!(name.is_null() || name.is_string()) || !(adventure.is_null() || adventure.is_object()))
        return bad_request();
    if (adventure.is_object() && !ServerInputChecks::storable(adventure))
        return HttpOut::json(400, Json{{"why", "adventure"}});
    NameCheck v;
    if (name.is_string()) {
        v = ServerInputChecks::check_name(name.get<std::string>());
        if (!v.ok) return HttpOut::json(400, Json{{"why", v.why}});
    }
    // Writing starts only after both fields have passed their checks, so a request answered with
    // 400 has changed nothing.
    if (name.is_string() && !_store.set_name(id, v.name)) return HttpOut::json(500, Json::object());
    if (adventure.is_object() && !_store.set_adventure(id, adventure))
        return HttpOut::json(500, Json::object());
    return ok_empty();
}

HttpOut ServerHttp::_rank(const HttpIn& in) {
    // Ids start at 1, so 0 can stand for a missing, malformed or out-of-range id; all of these get
    // the same 404 as an unknown player.
    int64_t id = query_int(query_value(in.target, "id"), 0, 1, INT64_MAX / 2);
    Json r = id ? _store.rank(id) : Json::object();
    if (r.empty()) return not_found();
    return HttpOut::json(200, r);
}

HttpOut ServerHttp::_progress_post(const HttpIn& in) {
    bool ok = false;
    Json body = body_object(in, ok);
    if (!ok) return bad_request();
    std::string line = KvJson::get_text(body, "line");
    std::string mode = KvJson::get_text(body, "mode");
    std::string install = KvJson::get_text(body, "install");
    // Levels run from 1 to LADDER_LEVELS, which leaves 0 free to mark a refused value for the test
    // below.
    int64_t level = ServerInputChecks::whole(KvJson::get(body, "level"), 0, 1, LADDER_LEVELS);
    // Lowercased so that one install id sent in different cases counts as one player.
    for (char& c : install) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!valid_line(line) || mode != "hardcore" || !level || !ServerRandom::is_hex(install, 32))
        return bad_request();
    int64_t account = _account(in);
    // A valid session takes precedence over the install id, which must be well formed even then.
    // The prefixes keep the two kinds of key apart in the store: account 12 is recorded as "a:12".
    std::string who = account ? "a:" + std::to_string(account) : "i:" + install;
    if (!_store.record_progress(who, line, static_cast<int>(level)))
        return HttpOut::json(500, Json::object());
    return ok_empty();
}

HttpOut ServerHttp::_progress_get(const HttpIn& in) {
    std::string line = query_value(in.target, "line");
    std::string mode = query_value(in.target, "mode");
    if (!valid_line(line) || mode != "hardcore") return bad_request();
    return HttpOut::json(200, _store.progress(line, LADDER_LEVELS));
}

HttpOut ServerHttp::_leaderboard(const HttpIn& in) {
    std::string raw = query_value(in.target, "limit");
    // A missing limit means 50, while one that is present but malformed becomes -1 and is refused
    // with the negative ones. So `limit=abc` gives 400, `limit=250` is lowered to 100, and 0 is
    // passed on as it is.
    int64_t limit = raw.empty() ? 50 : query_int(raw, -1, -1000000000, 1000000000);
    if (limit < 0) return bad_request();
    if (limit > 100) limit = 100;
    Json rows = Json::array();
    // The tier is worked out from the points for each reply, so it always agrees with the
    // `rankPts` beside it.
    for (const RankRow& r : _store.leaderboard(static_cast<int>(limit)))
        rows.push_back(Json{{"name", r.name},
                            {"tier", ServerInputChecks::grade_name(r.rank_pts)},
                            {"rankPts", r.rank_pts}});
    return HttpOut::json(200, Json{{"rows", rows}});
}
