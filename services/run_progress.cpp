/*
 * Moves the hardcore levels reached from the save to the server, and the server's shares of
 * players into a cache that the percentages are read from. push() compares two numbers in Save,
 * posts the higher best, and _pushed() records what the server took; fetch() fills g_progress
 * through _fetched(), which emits `updated`. Both requests live the same way: made, connected,
 * started, then handed to _release(), which frees the slot at once and destroys the request later.
 */
#include "services/run_progress.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/run.h"
#include "platform/net/http_request.h"
#include "platform/scene/scene_tree.h"
#include "services/google_auth.h"
#include "services/save.h"
#include "services/server_base.h"

namespace {
// Keyed by story. After a failed first fetch an entry holds only "at", so readers must cope
// without "players" and "reached".
std::map<std::string, Json> g_progress;

// Percent-encodes byte by byte: a UTF-8 "é" (C3 A9) becomes "%C3%A9". The bytes are unsigned so
// that isalnum() and the table index never see a negative value.
std::string uri_encode(const std::string& s) {
    static const char* HEX = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

// The inner clamp keeps huge values within what lround() can return: 250 becomes 101, then 100.
// NaN would pass through a clamp, hence the test before it.
int percent_of(const Json& v) {
    const double d = KvJson::as_real(v, 0.0);
    if (!std::isfinite(d)) return 0;
    return static_cast<int>(std::clamp(std::lround(std::clamp(d, -1.0, 101.0)), 0L, 100L));
}
} // namespace

RunProgress::RunProgress() : Node("RunProgress") {
    set_process_mode(ProcessMode::ALWAYS);
}

// The completion handlers hold a raw this, so requests still in flight are cancelled first.
RunProgress::~RunProgress() {
    if (_push) _push->cancel();
    if (_fetch) _fetch->cancel();
}

RunProgress* RunProgress::shared(SceneTree& tree) {
    if (auto* found = dynamic_cast<RunProgress*>(tree.root()->get_node("RunProgress")))
        return found;
    return tree.root()->add(std::make_unique<RunProgress>());
}

void RunProgress::forget() {
    g_progress.clear();
}

std::string RunProgress::api_line(const std::string& run_line) {
    return KvRun::story_of(run_line);
}

int RunProgress::reached(const Json& run) {
    if (!run.is_object() || run.empty()) return 0;
    const int n = static_cast<int>(KvRun::ladder(run).size());
    const int lv = KvRun::level_of(run);
    const std::string phase = KvRun::phase_of(run);
    // Levels count from 0 in lv: playing at lv 0 gives 1, while a phase past that level gives 2.
    // On a ladder of 8, winning at lv 7 gives 9, clamped to 8.
    const int r = (phase == "play" || phase == "lost") ? lv + 1 : lv + 2;
    return std::clamp(r, 1, n);
}

Json RunProgress::cached(const std::string& story) {
    auto it = g_progress.find(story);
    return it == g_progress.end() ? Json::object() : it->second;
}

std::vector<int> RunProgress::percents(const std::string& story, int n) {
    const Json entry = cached(story);
    // list may point into entry, so entry must stay a local that outlives the loop.
    const Json& list = KvJson::get(entry, "reached");
    const bool server = KvJson::as_int(KvJson::get(entry, "players"), 0) >= MIN_PLAYERS &&
                        list.is_array() && !list.empty();
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
        if (server)
            out.push_back(i < static_cast<int>(list.size()) ? percent_of(list[i]) : 0);
        else
            out.push_back(i < static_cast<int>(FAKE_CURVE.size()) ? FAKE_CURVE[i] : 0);
    }
    return out;
}

bool RunProgress::offline() const {
    SceneTree* tree = get_tree();
    return !tree || ServerBase::offline(tree->os());
}

uint64_t RunProgress::_now_ms() const {
    SceneTree* tree = get_tree();
    return tree ? tree->clock().ticks_ms() : 0;
}

void RunProgress::_release(std::unique_ptr<HttpRequest>& request) {
    if (!request) return;
    // The request may be emitting `completed` right now, so it is only parked here and destroyed
    // in the deferred call. The move leaves the slot null, so pushing() or fetching() turns false
    // at once.
    _spent.push_back(std::move(request));
    call_deferred([this] { _spent.clear(); });
}

void RunProgress::push(const std::string& story) {
    const int64_t best = Save::progress_best(story);
    const int64_t sent = Save::progress_sent(story);
    if (best <= sent || !is_inside_tree() || offline() || pushing()) return;
    const std::string base = ServerBase::api_base(get_tree()->os());
    if (base.empty()) return;
    HttpRequest::Options o;
    o.method = "POST";
    o.url = base + "/progress";
    o.timeout_s = TIMEOUT_S;
    o.ca_file = ServerBase::ca_file(get_tree()->os());
    o.max_body = MAX_ANSWER_BYTES;
    o.headers.push_back("content-type: application/json");
    const std::string bearer = GoogleAuth::credential();
    if (!bearer.empty()) o.headers.push_back("authorization: Bearer " + bearer);
    o.body = KvJson::dump(Json{
        {"line", story}, {"mode", "hardcore"}, {"level", best}, {"install", Save::install_id()}});
    _push = std::make_unique<HttpRequest>();
    // story and best are captured by value: the save may advance during the request, and only the
    // level really sent may be marked as sent.
    _push->completed.connect(this, [this, story, best](const HttpResult& r) {
        _pushed(r.transport_ok(), r.status, story, best);
    });
    if (!_push->start(*get_tree(), o)) _release(_push);
}

void RunProgress::_pushed(bool ok, int code, const std::string& story, int64_t best) {
    _release(_push);
    if (!ok || code < 200 || code > 299) return;
    Save::set_progress_sent(story, std::max(Save::progress_sent(story), best));
}

void RunProgress::fetch(const std::string& story) {
    if (!is_inside_tree() || offline() || fetching()) return;
    const int64_t now = static_cast<int64_t>(_now_ms());
    const Json entry = cached(story);
    // Without the test for "at", a clock reading of 5000 against the default 0 would look like a
    // fresh entry.
    if (KvJson::has(entry, "at") &&
        now - KvJson::get_int(entry, "at", 0) < static_cast<int64_t>(FETCH_EVERY_MS))
        return;
    const std::string base = ServerBase::api_base(get_tree()->os());
    if (base.empty()) return;
    HttpRequest::Options o;
    o.method = "GET";
    o.url = base + "/progress?line=" + uri_encode(story) + "&mode=hardcore";
    o.timeout_s = TIMEOUT_S;
    o.ca_file = ServerBase::ca_file(get_tree()->os());
    o.max_body = MAX_ANSWER_BYTES;
    _fetch = std::make_unique<HttpRequest>();
    _fetch->completed.connect(this, [this, story](const HttpResult& r) {
        _fetched(r.transport_ok(), r.status, r.body, story);
    });
    if (!_fetch->start(*get_tree(), o)) _release(_fetch);
}

void RunProgress::_fetched(bool ok, int code, const std::string& body, const std::string& story) {
    _release(_fetch);
    const int64_t now = static_cast<int64_t>(_now_ms());
    Json data = ok && code == 200 ? KvJson::parse(body) : Json();
    const Json& reached = KvJson::get(data, "reached");
    if (!data.is_object() || !reached.is_array()) {
        // Earlier "players" and "reached" stay, so a failure keeps the last good curve. With now
        // at 700000, "at" becomes 160000 and fetch() opens again at 760000; early in the clock
        // "at" is negative, hence the signed arithmetic.
        Json& entry = g_progress[story];
        if (!entry.is_object()) entry = Json::object();
        // The next fetch is allowed RETRY_MS from now.
        entry["at"] = now - static_cast<int64_t>(FETCH_EVERY_MS) + static_cast<int64_t>(RETRY_MS);
        return;
    }
    g_progress[story] = Json{{"players", KvJson::as_int(KvJson::get(data, "players"), 0, 0)},
                             {"reached", reached},
                             {"at", now}};
    updated.emit();
}
