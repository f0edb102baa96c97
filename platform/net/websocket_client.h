// WebSocketClient: one WebSocket connection for text frames, over ws:// or wss://.
//
// connect starts the connection on a background I/O thread: name resolution,
// TCP, for wss a TLS handshake that checks the certificate chain and the host
// name and sends the host name (SNI), then the upgrade. Plain ws:// is refused
// for any host that is not this machine, so nothing secret crosses a network
// in the clear. poll, on the main thread, takes over what the thread received:
// frames in order, then the state; every frame received before the connection
// closed is handed over before the state shows CLOSED. A received frame larger
// than max_frame, or a text frame that is not UTF-8, ends the connection. A CA file can be added to
// the trusted ones (tests against our own TLS server); nothing turns verification off. close asks
// for the closing handshake; destroying the client drops the connection at once. Errors never name
// the address's query.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

class WebSocketClient {
  public:
    enum class State { IDLE, CONNECTING, OPEN, CLOSING, CLOSED };

    struct Options {
        // A PEM file of certificates to trust besides the system's; empty for none.
        std::string ca_file;
        size_t max_frame = 64 * 1024;
        // Real-time limit on resolving, connecting and both handshakes.
        double connect_limit_s = 30.0;
    };

    WebSocketClient();
    explicit WebSocketClient(Options options);
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    // Starts connecting; false at once (state CLOSED, error set) for an address that
    // is not ws:// or wss://, plain ws:// to another machine, or a second call.
    bool connect(const std::string& url);
    // Takes over frames and state changes from the I/O thread.
    void poll();
    State state() const { return _state; }
    // The next received frame, oldest first; false when none is waiting.
    bool read(std::string& out);
    size_t frames_waiting() const { return _frames.size(); }
    // Queues one text frame; false unless open.
    bool send_text(std::string text);
    // Starts the closing handshake with this code (a client not yet open is dropped).
    void close(int code = 1000);

    // Why the connection ended (empty after a normal close).
    const std::string& error() const { return _error; }
    // The close code the peer sent, 0 when none.
    int close_code() const { return _close_code; }

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    Options _options;
    State _state = State::IDLE;
    std::deque<std::string> _frames;
    std::string _error;
    int _close_code = 0;
};
