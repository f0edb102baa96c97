// ScriptServer: a small HTTP and WebSocket server on loopback that tests script.
//
// It listens on 127.0.0.1 on a free port, plain or with TLS, on its own I/O
// thread. An HTTP request goes to the HTTP handler (a 404 without one); a
// WebSocket upgrade opens a numbered connection (1, 2, ...) whose received
// frames are recorded and handed to the frame handler. Handlers run on the
// server's thread and may call send, close and cut; tests call those and the
// readers from their own thread. Every wait is bounded in real time.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct TestCerts;

class ScriptServer {
  public:
    struct Options {
        // PEM files for TLS; plain when empty.
        std::string cert_file;
        std::string key_file;
    };
    struct HttpSeen {
        std::string method;
        std::string target;
        std::map<std::string, std::string> headers; // lower-case names
        std::string body;
    };
    struct HttpReply {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        int delay_ms = 0;
    };
    using HttpHandler = std::function<HttpReply(const HttpSeen&)>;
    using FrameHandler = std::function<void(int conn, const std::string& frame)>;
    using OpenHandler = std::function<void(int conn)>;

    // Options for a TLS server presenting the certificate of certs.
    static Options tls_options(const TestCerts& certs);

    explicit ScriptServer(Options options = {});
    ~ScriptServer();
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;

    bool ok() const;
    int port() const;
    // "ws://127.0.0.1:<port><path>" (wss with TLS); host replaces the address when given.
    std::string ws_url(const std::string& path = "/korvane-online/ws",
                       const std::string& host = "127.0.0.1") const;
    std::string http_url(const std::string& path, const std::string& host = "127.0.0.1") const;

    void on_http(HttpHandler handler);
    void on_frame(FrameHandler handler);
    void on_open(OpenHandler handler);

    // WebSocket connections opened so far, and whether one is still open.
    int opened() const;
    bool is_live(int conn) const;
    // The upgrade request's target of a connection.
    std::string target(int conn) const;
    std::vector<std::string> received(int conn) const;
    std::vector<HttpSeen> http_seen() const;

    void send(int conn, const std::string& frame);
    // A normal close with this code.
    void close(int conn, int code = 1000);
    // Drops the TCP connection without a closing handshake.
    void cut(int conn);
    // Stops accepting: new connections are refused from now on.
    void stop_listening();

    // Waits until pred holds, at most ms of real time; whether it held.
    static bool wait_for(const std::function<bool()>& pred, int ms = 3000);

    // The server's inside (defined in the source only).
    struct Impl;

  private:
    std::unique_ptr<Impl> _impl;
};
