/*
 * Runs one transfer at a time without blocking: start() sets up the libcurl handles and a poll
 * hook, each _poll() advances the transfer, and _on_body() collects what arrives in memory or a
 * file. When libcurl reports the end, _poll() sorts the outcome into an error kind, releases
 * everything and emits. A new start, a cancel, the end and the destructor all clean up through
 * _close().
 */
#include "platform/net/http_request.h"

#include <cstdio>

#include "platform/device/curl_setup.h"
#include "platform/scene/scene_tree.h"

HttpRequest::HttpRequest() = default;

HttpRequest::~HttpRequest() {
    _close();
}

// Returns false, without emitting, when the request cannot begin. A request already running is
// dropped silently first.
bool HttpRequest::start(SceneTree& tree, const Options& o) {
    _close();
    if (!CurlSetup::ready() || o.url.empty()) return false;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    if (!CurlSetup::open(easy, multi)) return false;
    _result = HttpResult();
    _max = o.max_body;
    _got = 0;
    _too_large = false;
    _file_error = false;
    if (!o.download_path.empty()) {
        _file = std::fopen(o.download_path.c_str(), "wb");
        if (!_file) {
            curl_easy_cleanup(easy);
            curl_multi_cleanup(multi);
            return false;
        }
    }
    curl_slist* list = CurlSetup::header_list(o.headers);
    curl_easy_setopt(easy, CURLOPT_URL, o.url.c_str());
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, o.method.c_str());
    if (o.method == "GET") curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    if (!o.body.empty() || o.method == "POST" || o.method == "PUT") {
        // libcurl keeps only a pointer to the body, so this copy must live as long as the
        // transfer. The explicit size lets a body contain zero bytes.
        _request_body = o.body;
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, _request_body.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(_request_body.size()));
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    CurlSetup::apply_safe_defaults(easy);
    if (!o.ca_file.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, o.ca_file.c_str());
    // 10.0 becomes 10000 ms; a result of 0 means no limit to libcurl.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(o.timeout_s * 1000));
    // An announced length above the cap is refused before any byte is taken.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.max_body));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::_on_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    if (!CurlSetup::attach(easy, multi, list)) return false;
    _easy = easy;
    _multi = multi;
    _headers = list;
    _tree = &tree;
    _hook = tree.add_phase_hook(FramePhase::POLL, [this] { _poll(); });
    return true;
}

size_t HttpRequest::_on_body(char* data, size_t size, size_t count, void* self) {
    auto* r = static_cast<HttpRequest*>(self);
    size_t n = size * count;
    r->_got += static_cast<int64_t>(n);
    // Counts the bytes received, as an answer may announce no length. With a cap of 1000, pieces
    // of 600 and 500 make 1100 and stop the transfer, while exactly 1000 passes. Returning less
    // than n makes libcurl abort.
    if (r->_got > r->_max) {
        r->_too_large = true;
        return 0;
    }
    if (r->_file) {
        if (std::fwrite(data, 1, n, static_cast<FILE*>(r->_file)) != n) {
            r->_file_error = true;
            return 0;
        }
    } else {
        r->_result.body.append(data, n);
    }
    return n;
}

void HttpRequest::_poll() {
    if (!_multi) return;
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(_multi), &running);
    int left = 0;
    CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(_multi), &left);
    if (!msg || msg->msg != CURLMSG_DONE) return;
    // The message belongs to the multi handle, so its result is copied out before _close() frees
    // that.
    CURLcode code = msg->data.result;
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(_easy), CURLINFO_RESPONSE_CODE, &status);
    HttpResult r = std::move(_result);
    r.status = static_cast<int>(status);
    // The flags are tested first because an abort from _on_body() arrives here only as a general
    // write error.
    if (_too_large || code == CURLE_FILESIZE_EXCEEDED)
        r.error = HttpResult::Error::TOO_LARGE;
    else if (_file_error)
        r.error = HttpResult::Error::FILE;
    else if (code == CURLE_OPERATION_TIMEDOUT)
        r.error = HttpResult::Error::TIMEOUT;
    else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST)
        r.error = HttpResult::Error::CONNECT;
    else if (code != CURLE_OK)
        r.error = HttpResult::Error::OTHER;
    // Closing first means the download file is closed and active() is false by the time listeners
    // run.
    _close();
    completed.emit(r);
}

void HttpRequest::cancel() {
    _close();
}

// Clearing each pointer makes a repeated call do nothing. The easy handle leaves the multi handle
// before either is freed, and the header list is freed after the easy handle that points to it.
void HttpRequest::_close() {
    if (_tree && _hook) _tree->remove_phase_hook(FramePhase::POLL, _hook);
    _tree = nullptr;
    _hook = 0;
    if (_multi && _easy)
        curl_multi_remove_handle(static_cast<CURLM*>(_multi), static_cast<CURL*>(_easy));
    if (_easy) curl_easy_cleanup(static_cast<CURL*>(_easy));
    if (_multi) curl_multi_cleanup(static_cast<CURLM*>(_multi));
    if (_headers) curl_slist_free_all(static_cast<curl_slist*>(_headers));
    if (_file) std::fclose(static_cast<FILE*>(_file));
    _easy = nullptr;
    _multi = nullptr;
    _headers = nullptr;
    _file = nullptr;
}
