// ServerHttp: every HTTP endpoint of the server, as a function of the request.
//
// The update service (manifest and pack), the sign-in page, the account API
// (session poll, profile, rank, ladder progress, leaderboard) and the privacy
// page. Answers are JSON objects with 200 on success, 400 for a bad request,
// 401 without a valid bearer and 404 for what does not exist. With the test
// control on, its paths and its forced answers come first. `handle` may run
// on any I/O thread, except for the requests `on_service` names, which reach
// the match service and must run where it runs.
#pragma once

#include <string>

#include "server/clock.h"
#include "server/config.h"
#include "server/http_message.h"
#include "server/nonces.h"
#include "server/sign_in.h"
#include "server/store.h"

class ServerTestControl;

class ServerHttp {
  public:
    static constexpr int LADDER_LEVELS = 8;

    ServerHttp(const ServerConfig& config, ServerStore& store, ServerNonces& nonces,
               ServerClock& clock, SignInProvider* sign_in, ServerTestControl* control);

    HttpOut handle(const HttpIn& in);
    // True when the request reaches the match service (the test control's own paths).
    bool on_service(const HttpIn& in) const;

    static std::string path_of(const std::string& target);
    // The decoded value of a query key ("" when absent).
    static std::string query_value(const std::string& target, const std::string& key);
    static std::string form_value(const std::string& form, const std::string& key);
    static std::string url_decode(const std::string& text);
    static std::string escape_html(const std::string& text);
    // The credential of an "authorization: Bearer ..." header, or "".
    static std::string bearer(const std::string& authorization);

  private:
    HttpOut _route(const HttpIn& in, const std::string& path);
    HttpOut _manifest();
    HttpOut _pack(const std::string& file);
    HttpOut _auth_start(const HttpIn& in);
    HttpOut _poll(const HttpIn& in);
    HttpOut _profile_get(const HttpIn& in);
    HttpOut _profile_put(const HttpIn& in);
    HttpOut _rank(const HttpIn& in);
    HttpOut _progress_post(const HttpIn& in);
    HttpOut _progress_get(const HttpIn& in);
    HttpOut _leaderboard(const HttpIn& in);
    int64_t _account(const HttpIn& in) const;

    const ServerConfig& _config;
    ServerStore& _store;
    ServerNonces& _nonces;
    ServerClock& _clock;
    SignInProvider* _sign_in;
    ServerTestControl* _control;
};
