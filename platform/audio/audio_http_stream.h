// AudioHttpStream: a non-blocking HTTP client for a streamed audio body.
//
// The radio reads an endless MP3 answer with it, polled once per frame on the
// main thread (libcurl's multi interface, no thread of its own). It follows the
// phases of one request: connect_to_host() leaves it CONNECTED, request() sends
// a GET and it is REQUESTING (resolving, connecting, waiting for the answer)
// until the answer's headers are in, then BODY while body bytes arrive or wait
// to be read; once the server ends the answer it is CONNECTED again, and a
// broken transfer ends in one of the error states. Certificates and host names
// are checked for https, redirections are not followed. Body bytes wait in a
// bounded buffer: when it is full the transfer pauses until it is read, so a
// reader that stops reading holds the server back instead of filling memory.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class AudioHttpStream {
  public:
    enum class Status {
        DISCONNECTED,
        RESOLVING,
        CANT_RESOLVE,
        CONNECTING,
        CANT_CONNECT,
        CONNECTED,
        REQUESTING,
        BODY,
        CONNECTION_ERROR,
        TLS_HANDSHAKE_ERROR,
    };
    // Body bytes held before the transfer pauses.
    static constexpr size_t BUFFER_CAP = 256 * 1024;

    explicit AudioHttpStream(size_t read_chunk = 16384);
    ~AudioHttpStream();
    AudioHttpStream(const AudioHttpStream&) = delete;
    AudioHttpStream& operator=(const AudioHttpStream&) = delete;

    // Chooses the server; false (an immediate error) for an empty host or a bad port.
    bool connect_to_host(const std::string& host, int port, bool tls);
    // Sends a GET for path with "Name: value" headers; false when it cannot be started.
    bool request(const std::string& path, const std::vector<std::string>& headers);
    // Moves the transfer on; call once per frame.
    void poll();
    Status status() const;
    // The answer's status code, 0 before its headers.
    int response_code() const { return _code; }
    // Up to the read size of the body bytes that arrived (empty when none waits).
    std::string read_chunk();
    void close();

  private:
    static size_t _on_body(char* data, size_t size, size_t count, void* self);
    static size_t _on_header(char* data, size_t size, size_t count, void* self);
    void _finish(int result);

    size_t _read_size;
    std::string _host;
    int _port = 0;
    bool _tls = false;
    void* _multi = nullptr;
    void* _easy = nullptr;
    void* _headers = nullptr;
    std::string _body;
    size_t _body_at = 0;
    bool _paused = false;
    bool _headers_done = false;
    bool _done = false;
    Status _end = Status::CONNECTED;
    Status _status = Status::DISCONNECTED;
    int _code = 0;
};
