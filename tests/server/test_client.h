// Test clients for the server: a synchronous WebSocket client and an HTTP call,
// each with a time-out so that a silent server fails a test instead of hanging it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"

class WsClient {
  public:
    WsClient();
    ~WsClient();
    WsClient(const WsClient&) = delete;
    WsClient& operator=(const WsClient&) = delete;

    bool connect(int port, const std::string& path = "/korvane-online/ws");
    bool send(const Json& msg);
    bool send_text(const std::string& text);
    // The next message other than "stats" (unless asked), or null after the time-out or a close.
    Json read(double timeout_s = 2.0, bool with_stats = false);
    // Skips messages until one of kind t arrives; null when none does.
    Json read_kind(const std::string& t, double timeout_s = 2.0);
    // Every message that arrives within the time (stats excluded).
    std::vector<Json> drain(double timeout_s = 0.2);
    // True once the server has closed the connection (waits up to the time-out).
    bool wait_closed(double timeout_s = 2.0);
    int close_code() const;
    void close();

    struct Impl;

  private:
    std::unique_ptr<Impl> _impl;
};

struct HttpResult {
    int status = 0; // 0: no answer
    std::string body;
    std::string content_type;
    Json json; // the body parsed, or null
};

HttpResult http_call(int port, const std::string& method, const std::string& target,
                     const std::string& body = "",
                     const std::map<std::string, std::string>& headers = {},
                     double timeout_s = 5.0);

// Over TLS, trusting only the certificate in ca_file (host 127.0.0.1 checked):
// the status of a GET, 0 when the handshake or the request failed.
int tls_get(int port, const std::string& target, const std::string& ca_file);
// The first message the server answers to a hello over wss, or null.
Json tls_hello(int port, const std::string& ca_file);
