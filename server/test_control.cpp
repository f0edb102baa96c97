/*
 * Answers test requests by acting directly on the match service, the store, the nonces and the
 * clock. `handle` picks the action from the rest of the path after PREFIX; `state` is answered for
 * any HTTP method, while the others need a POST with a JSON object. The forced answers are the
 * only state kept here, written by `answer` and read through `forced` under `_forced_mutex`.
 */
#include "server/test_control.h"

#include "server/dev_sign_in.h"
#include "server/input_checks.h"

namespace {
HttpOut fail(int status, const char* why) {
    return HttpOut::json(status, Json{{"error", why}});
}
} // namespace

bool ServerTestControl::forced(const std::string& path, HttpOut& out) const {
    std::lock_guard<std::mutex> lock(_forced_mutex);
    auto it = _forced.find(path);
    if (it == _forced.end()) return false;
    // Copied under the lock, since `handle` may replace or erase the entry on another thread. On a
    // miss `out` is left as it was.
    out = it->second;
    return true;
}

HttpOut ServerTestControl::handle(const HttpIn& in, const std::string& path) {
    // The path has to start with PREFIX; substr throws on a shorter one.
    const std::string what = path.substr(std::string(PREFIX).size());
    if (what == "state") {
        Json st = _online.state();
        st["nonces"] = _nonces.size();
        st["stored_guests"] = _store.stored_guests();
        return HttpOut::json(200, st);
    }
    if (in.method != "POST") return fail(405, "POST");
    bool ok = false;
    Json body = KvJson::parse(in.body, &ok);
    if (!ok || !body.is_object()) return fail(400, "body");
    std::string name = KvJson::get_text(body, "name");
    if (what == "sign-in") {
        std::string nonce = KvJson::get_text(body, "nonce");
        NameCheck v = ServerInputChecks::check_name(name);
        if (!v.ok) return fail(400, "name");
        int64_t id = DevSignIn::complete(_store, _nonces, nonce, v.name, _clock.now_s());
        if (!id) return fail(400, "nonce");
        if (KvJson::has(body, "tester")) _store.set_tester(id, KvJson::get_bool(body, "tester"));
        if (KvJson::has(body, "rankPts"))
            _store.set_rank_pts(
                id, KvJson::as_int_clamped(KvJson::get(body, "rankPts"), 1000, 0, 1000000000));
        return HttpOut::json(200, Json{{"player", _store.player(id)},
                                       {"session", _nonces.lookup(nonce, _clock.now_s()).session}});
    }
    if (what == "answer") {
        std::string target = KvJson::get_text(body, "path");
        int64_t status = KvJson::as_int(KvJson::get(body, "status"), 0, 0, 999);
        if (target.empty()) return fail(400, "path");
        std::lock_guard<std::mutex> lock(_forced_mutex);
        // Status 0 lifts the forced answer for the path instead of setting one.
        if (status == 0) {
            _forced.erase(target);
            return HttpOut::json(200, Json::object());
        }
        HttpOut o;
        o.status = static_cast<int>(status);
        const Json& b = KvJson::get(body, "body");
        // A string goes out exactly as given, so a test can also force a body that is not valid
        // JSON; other values are written as JSON, and null becomes an empty object.
        o.body = b.is_string() ? b.get<std::string>() : (b.is_null() ? "{}" : KvJson::dump(b));
        o.delay_ms =
            static_cast<int>(KvJson::as_int_clamped(KvJson::get(body, "delay_ms"), 0, 0, 600000));
        _forced[target] = o;
        return HttpOut::json(200, Json::object());
    }
    if (what == "match") {
        // The fallback of -1 lies outside the accepted range, so it cannot be mistaken for a real
        // seed.
        int64_t seed = KvJson::as_int(KvJson::get(body, "seed"), -1, 0, 4294967295LL);
        if (seed < 0) return fail(400, "seed");
        if (!_online.set_match(name, seed, KvJson::get(body, "history"))) return fail(404, "match");
        return HttpOut::json(200, Json::object());
    }
    if (what == "frame") {
        if (!_online.inject(name, KvJson::get_text(body, "text"))) return fail(404, "player");
        return HttpOut::json(200, Json::object());
    }
    if (what == "drop") {
        if (!_online.drop(name)) return fail(404, "player");
        return HttpOut::json(200, Json::object());
    }
    if (what == "clock") {
        const Json& f = KvJson::get(body, "freeze");
        if (f.is_boolean()) {
            if (f.get<bool>())
                _clock.freeze();
            else
                _clock.unfreeze();
        }
        double s = KvJson::as_real(KvJson::get(body, "advance_s"), 0.0);
        // Time only moves forward here, by at most 30 days a call; other values are ignored
        // without an error.
        if (s > 0 && s <= 86400.0 * 30) _clock.advance(s);
        // Ticks at once, so the service acts on the new time before the reply goes out.
        _online.tick();
        return HttpOut::json(200, Json{{"now_s", _clock.now_s()}, {"frozen", _clock.frozen()}});
    }
    return fail(404, "unknown");
}
