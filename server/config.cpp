/*
 * Fills a ServerConfig from a JSON file and from command-line arguments through one shared setter.
 * `parse_args` first applies the file named by `--config` with `apply_json`, then turns each
 * remaining option into a JSON value and hands it to `set_value`, so both sources meet the same
 * type and range checks. The first problem stops the work with a reason in `error`; settings
 * applied before it stay changed, so a caller should drop the object after a false result.
 */
#include "server/config.h"

#include "core/data_path.h"
#include "server/input_checks.h"

namespace {

// Option name (without dashes, JSON key with underscores) -> kind.
enum class Kind { TEXT, INT, REAL, BOOL };
struct Option {
    const char* key;
    Kind kind;
};
// The kind only decides how command-line text becomes a JSON value; ranges live in `set_value`. A
// new setting needs a row here and a branch there: without the row the command line refuses it,
// without the branch both sources do.
constexpr Option OPTIONS[] = {
    {"address", Kind::TEXT},        {"port", Kind::INT},           {"db", Kind::TEXT},
    {"tls_cert", Kind::TEXT},       {"tls_key", Kind::TEXT},       {"turn_s", Kind::REAL},
    {"missed_turns", Kind::INT},    {"grace_s", Kind::REAL},       {"room_s", Kind::REAL},
    {"room_memory_s", Kind::REAL},  {"queue_grace_s", Kind::REAL}, {"nonce_s", Kind::REAL},
    {"stats_gap_s", Kind::REAL},    {"idle_s", Kind::REAL},        {"quick", Kind::BOOL},
    {"manifest", Kind::TEXT},       {"pack", Kind::TEXT},          {"update_url", Kind::TEXT},
    {"dev_sign_in", Kind::BOOL},    {"test_control", Kind::BOOL},  {"quiet", Kind::BOOL},
    {"max_connections", Kind::INT}, {"ws_message_max", Kind::INT}, {"http_body_max", Kind::INT},
    {"max_per_address", Kind::INT}, {"threads", Kind::INT},        {"frame_s", Kind::REAL},
    {"log_frames", Kind::BOOL},
};

const Option* find_option(const std::string& key) {
    for (const Option& o : OPTIONS)
        if (key == o.key) return &o;
    return nullptr;
}

// Writes one setting, and only after its value has passed the check, so a refused value leaves the
// field as it was.
bool set_value(ServerConfig& c, const std::string& key, const Json& v, std::string& error) {
    auto bad = [&]() {
        error = "bad value for " + key;
        return false;
    };
    auto real = [&](double& field, double lo, double hi) {
        // The fallback lies below every lower bound used here, so a value with no real number in
        // it fails the range test instead of turning into a plausible setting.
        double d = KvJson::as_real(v, -1e300);
        if (d < lo || d > hi) return bad();
        field = d;
        return true;
    };
    auto whole = [&](auto& field, int64_t lo, int64_t hi) {
        // The fallback lo - 1 marks a refusal without taking up a legal value: for the port it is
        // -1, so 0 is still accepted.
        int64_t i = ServerInputChecks::whole(v, lo - 1, lo, hi);
        if (i < lo) return bad();
        // The range is checked before this cast, and every upper bound passed below fits an int,
        // so narrowing loses nothing.
        field = static_cast<std::remove_reference_t<decltype(field)>>(i);
        return true;
    };
    auto text = [&](std::string& field) {
        if (!v.is_string()) return bad();
        field = v.get<std::string>();
        return true;
    };
    auto flag = [&](bool& field) {
        if (!v.is_boolean()) return bad();
        field = v.get<bool>();
        return true;
    };
    if (key == "address") return text(c.address);
    if (key == "port") return whole(c.port, 0, 65535);
    if (key == "db") return text(c.db);
    if (key == "tls_cert") return text(c.tls_cert);
    if (key == "tls_key") return text(c.tls_key);
    if (key == "turn_s") return real(c.turn_s, 0.05, 86400);
    if (key == "missed_turns") return whole(c.missed_turns, 1, 1000);
    if (key == "grace_s") return real(c.grace_s, 0, 86400);
    if (key == "room_s") return real(c.room_s, 1, 86400 * 7);
    if (key == "room_memory_s") return real(c.room_memory_s, 0, 86400 * 7);
    if (key == "queue_grace_s") return real(c.queue_grace_s, 0, 86400);
    if (key == "nonce_s") return real(c.nonce_s, 1, 86400);
    if (key == "stats_gap_s") return real(c.stats_gap_s, 0, 86400);
    if (key == "idle_s") return real(c.idle_s, 1, 86400);
    if (key == "quick") return flag(c.quick);
    if (key == "manifest") return text(c.manifest);
    if (key == "pack") return text(c.pack);
    if (key == "update_url") return text(c.update_url);
    if (key == "dev_sign_in") return flag(c.dev_sign_in);
    if (key == "test_control") return flag(c.test_control);
    if (key == "quiet") return flag(c.quiet);
    if (key == "max_connections") return whole(c.max_connections, 1, 1000000);
    if (key == "ws_message_max") return whole(c.ws_message_max, 256, 1 << 20);
    if (key == "http_body_max") return whole(c.http_body_max, 1024, 1 << 26);
    if (key == "max_per_address") return whole(c.max_per_address, 1, 1000000);
    if (key == "threads") return whole(c.threads, 0, 256);
    if (key == "frame_s") return real(c.frame_s, 0.1, 3600);
    if (key == "log_frames") return flag(c.log_frames);
    error = "unknown setting " + key;
    return false;
}

} // namespace

bool ServerConfig::apply_json(const Json& obj, std::string& error) {
    if (!obj.is_object()) {
        error = "the configuration is not a JSON object";
        return false;
    }
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (!set_value(*this, it.key(), it.value(), error)) return false;
    return true;
}

bool ServerConfig::parse_args(const std::vector<std::string>& args, std::string& error) {
    // The file is applied in a pass of its own, before any other option, so `--port 90 --config
    // f.json` still ends with port 90 even if the file names another port. With several files, the
    // later one wins key by key.
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != "--config") continue;
        bool read = false;
        const std::string text = KvData::read_file(args[i + 1], read);
        if (!read) {
            error = "cannot read " + args[i + 1];
            return false;
        }
        bool ok = false;
        Json obj = KvJson::parse(text, &ok);
        if (!ok) {
            error = "the configuration is not valid JSON";
            return false;
        }
        if (!apply_json(obj, error)) return false;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            error = "unexpected argument " + a;
            return false;
        }
        // `--turn-s` becomes `turn_s`, the key the JSON file uses; a spelling with underscores
        // passes too.
        std::string key = a.substr(2);
        for (char& ch : key)
            if (ch == '-') ch = '_';
        // The file was already applied by the first pass; here its path is only stepped over, or
        // it would be refused as an unexpected argument.
        if (key == "config") {
            ++i;
            continue;
        }
        const Option* o = find_option(key);
        if (!o) {
            error = "unknown option " + a;
            return false;
        }
        Json v;
        if (o->kind == Kind::BOOL) {
            v = true;
            // The value of a switch is optional, and the next argument is consumed only when it is
            // exactly true or false. `--quiet --port 90` sets quiet and leaves `--port` for the
            // next turn of the loop, while `--quick no` fails on `no` as an unexpected argument.
            if (i + 1 < args.size() && (args[i + 1] == "true" || args[i + 1] == "false"))
                v = args[++i] == "true";
        } else {
            if (i + 1 >= args.size()) {
                error = "missing value for " + a;
                return false;
            }
            const std::string& s = args[++i];
            if (o->kind == Kind::TEXT) {
                v = s;
            } else {
                bool ok = false;
                // The text must parse as a JSON number, so `abc` and `true` both stop here;
                // whole-number and range checks follow in `set_value`.
                v = KvJson::parse(s, &ok);
                if (!ok || !v.is_number()) {
                    error = "bad value for " + a;
                    return false;
                }
            }
        }
        if (!set_value(*this, key, v, error)) return false;
    }
    // Tested once both sources are merged, so the certificate may come from the file and the key
    // from the command line.
    if (tls_cert.empty() != tls_key.empty()) {
        error = "TLS needs both --tls-cert and --tls-key";
        return false;
    }
    return true;
}

std::string ServerConfig::usage() {
    return "usage: korvane-server [--config FILE.json] [--address A] [--port P] [--db FILE]\n"
           "  [--tls-cert PEM --tls-key PEM] [--turn-s S] [--missed-turns N] [--grace-s S]\n"
           "  [--room-s S] [--quick true|false] [--manifest FILE --pack FILE] [--update-url URL]\n"
           "  [--dev-sign-in] [--test-control] [--quiet] [--max-connections N]\n"
           "  [--max-per-address N] [--threads N (0: one per core)] [--frame-s S] [--log-frames]\n"
           "Every option is also a key of the JSON file (dashes as underscores).\n";
}
