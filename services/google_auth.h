// GoogleAuth: signs the player in through the system browser and keeps the account profile.
//
// The app never sees the player's Google credentials. start() opens the
// server's sign-in page with a one-time nonce (32 secure random bytes as 64
// lowercase hexadecimal digits, made for each sign-in, never stored nor
// logged) and polls the account API every 2 s until the server reports that
// the nonce was signed in; it then saves the bearer credential and the
// player's id and name. pull() refreshes the profile (name, rank points,
// tester mark and its one-time coin grant), sync() sends the player's chosen
// name. One request is in flight at a time and a new call replaces it, except
// that a poll tick waits for a poll still under way rather than cancelling it,
// so a server slower than the poll interval still completes a sign-in. An
// answer of 401 to a pull means the credential is dead: it is forgotten; the
// answer to a pull sent before a sign-out is dropped. Every failure comes out
// of `failed` with its reason code and changes nothing saved. One node under
// the tree's root, kept in Session. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/base/signal.h"
#include "platform/scene/node.h"

class HttpRequest;
class SceneTree;

class GoogleAuth : public Node {
  public:
    static constexpr double POLL_S = 2.0;
    static constexpr double POLL_LIMIT_S = 600.0;
    static constexpr double TIMEOUT_S = 10.0;
    static constexpr int64_t MAX_ANSWER_BYTES = 64 * 1024;
    static constexpr size_t NONCE_BYTES = 32;

    enum class Answer { PENDING, SIGNED_IN, BAD };
    // EXCHANGE: a one-time code traded for a sign-in; nothing here sends it yet,
    // but its answer is applied exactly as a signed-in poll answer.
    enum class Kind { NONE, POLL, PULL, SYNC, EXCHANGE };

    GoogleAuth();
    ~GoogleAuth() override;

    // A PlayerProfile, after a sign-in and after every successful pull.
    Signal<const Json&> signed_in;
    // "guest_only", "timeout", "offline", "network", "http_<status>", "bad_answer", "bad_code".
    Signal<const std::string&> failed;

    // The one service of this tree: Session's, or a new root child "GoogleAuth".
    static GoogleAuth* shared(SceneTree& tree);

    void start();
    // Stops polling; a request in flight still completes.
    void cancel_poll();
    void pull();
    void sync();
    // Forgets the account: credential, name, id and the chosen-name mark go; the
    // save is written once more so that its backup no longer holds the credential.
    static void sign_out();

    static Answer poll_answer(const Json& data);
    // The saved credential; always empty on a guest-only build.
    static std::string credential();
    // A fresh nonce; empty when the secure source fails.
    static std::string make_nonce();

    bool polling() const { return _deadline_ms != 0; }
    Kind in_flight() const { return _kind; }

    void process(double delta) override;

    // The completion handler every answer goes through: transport ok, HTTP code, body.
    void complete(Kind kind, bool ok, int code, const std::string& body);

  private:
    void _poll();
    void _send(Kind kind, const std::string& method, const std::string& path, const Json& body);
    void _apply_sign_in(const Json& data);
    void _apply_profile(const Json& data);
    void _release();
    uint64_t _now_ms() const;

    std::string _nonce;
    uint64_t _deadline_ms = 0;
    uint64_t _next_poll_ms = 0;
    Kind _kind = Kind::NONE;
    std::unique_ptr<HttpRequest> _request;
    std::vector<std::unique_ptr<HttpRequest>> _spent;
};
