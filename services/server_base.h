// ServerBase: where the game's server answers HTTP, and whether the app may reach it.
//
// The updater, the account service, the rank standing and the ladder progress
// all call the same host. Its HTTP base is KV_HTTP when set, else the host of
// KV_URL (the online socket's address, ws turned to http and wss to https),
// else the game's own host over https. A plain http base is taken only for a
// loopback host, so a credential never crosses a network in the clear; any
// other plain address gives an empty base, and requests to it cannot start.
// KV_CA_FILE names a CA to trust for tests against our own TLS server.
// The app runs without network access when KV_OFFLINE is set (to anything
// but "0") or it was started with --offline; then none of these calls is made.
#pragma once

#include <string>

class Os;

class ServerBase {
  public:
    static constexpr const char* DEFAULT = "https://korvane.example";
    static constexpr const char* HTTP_ENV = "KV_HTTP";
    static constexpr const char* URL_ENV = "KV_URL";
    static constexpr const char* OFFLINE_ENV = "KV_OFFLINE";
    static constexpr const char* CA_ENV = "KV_CA_FILE";
    static constexpr const char* OFFLINE_ARG = "--offline";
    static constexpr const char* API_PATH = "/api/korvane";
    static constexpr const char* UPDATE_PATH = "/korvane/maj/";
    static constexpr const char* SIGN_IN_PATH = "/korvane/auth/start";

    // "scheme://host[:port]" without a trailing slash; empty when refused.
    static std::string http_base(const Os& os);
    // The account API base (http_base + API_PATH); empty when refused.
    static std::string api_base(const Os& os);
    // The update service base, ending with a slash; empty when refused.
    static std::string update_base(const Os& os);
    static bool offline(const Os& os);
    // The CA file the requests trust instead of the system's (KV_CA_FILE); empty for the system's.
    static std::string ca_file(const Os& os);

    // The base of an address: its scheme (ws/wss read as http/https) and host with
    // port, lower-cased; empty for anything else or for plain http off loopback.
    static std::string base_of(const std::string& url);
    // "localhost", 127.0.0.0/8 or ::1.
    static bool is_loopback(const std::string& host);
};
