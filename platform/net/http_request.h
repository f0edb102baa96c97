// HttpRequest: one HTTP call on libcurl's multi interface, driven by the frame's poll phase.
//
// start() sends the request and hooks the tree's poll phase; the answer (or a
// transport failure) is emitted once through `completed` on the main thread.
// cancel() stops it, and a cancelled request never reports. A body is kept in
// memory, or written straight to a file for downloads, and either is capped:
// a longer answer fails. Certificates and host names are always verified
// (against the system's CAs, or a given CA file); redirections are not followed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/signal.h"

class SceneTree;

struct HttpResult {
    enum class Error { NONE, CANT_START, CONNECT, TIMEOUT, TLS, TOO_LARGE, FILE, OTHER };
    Error error = Error::NONE;
    int status = 0;
    std::string body;
    bool transport_ok() const { return error == Error::NONE; }
};

class HttpRequest {
  public:
    struct Options {
        std::string method = "GET";
        std::string url;
        std::vector<std::string> headers;
        std::string body;
        double timeout_s = 10.0;
        // When set, the body goes to this file instead of `body`.
        std::string download_path;
        int64_t max_body = 1024 * 1024;
        // A CA file trusted instead of the system's (tests against our own TLS server).
        std::string ca_file;
    };

    HttpRequest();
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    Signal<const HttpResult&> completed;

    bool start(SceneTree& tree, const Options& options);
    void cancel();
    bool active() const { return _easy != nullptr; }

  private:
    static size_t _on_body(char* data, size_t size, size_t count, void* self);
    void _poll();
    void _close();

    SceneTree* _tree = nullptr;
    uint64_t _hook = 0;
    void* _multi = nullptr;
    void* _easy = nullptr;
    void* _headers = nullptr;
    void* _file = nullptr;
    std::string _request_body;
    HttpResult _result;
    int64_t _max = 0;
    int64_t _got = 0;
    bool _too_large = false;
    bool _file_error = false;
};
