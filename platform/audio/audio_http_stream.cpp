/*
 * Runs one GET at a time through libcurl's multi interface, driven entirely by the caller's
 * polling. Connecting only notes the server; the request builds the handles, and each poll lets
 * curl call back with headers and body bytes. Those bytes gather in one string with a read offset,
 * which the reader empties piece by piece. The outcome of a finished transfer is kept apart and
 * shows only once the waiting bytes are read. Closing frees the handles and resets the state, and
 * must come before another request.
 */
#include "platform/audio/audio_http_stream.h"

#include <algorithm>

#include "platform/device/curl_setup.h"

// A read size of 0 is raised to 1, else reading would never take a byte and the body would never
// drain.
AudioHttpStream::AudioHttpStream(size_t read_chunk) : _read_size(read_chunk ? read_chunk : 1) {}

AudioHttpStream::~AudioHttpStream() {
    close();
}

bool AudioHttpStream::connect_to_host(const std::string& host, int port, bool tls) {
    // Drops any earlier transfer first, so a refused host or port leaves the stream DISCONNECTED.
    close();
    if (host.empty() || port <= 0 || port > 65535 || !CurlSetup::ready()) return false;
    _host = host;
    _port = port;
    _tls = tls;
    _status = Status::CONNECTED;
    return true;
}

bool AudioHttpStream::request(const std::string& path, const std::vector<std::string>& headers) {
    // _easy stays set after a transfer ends, so a second request needs connect_to_host() again
    // even though status() reports CONNECTED.
    if (_status != Status::CONNECTED || _easy) return false;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    if (!CurlSetup::open(easy, multi)) return false;
    // A missing leading slash is added: port 8000 and path "live" end in ":8000/live".
    std::string url = std::string(_tls ? "https://" : "http://") + _host + ":" +
                      std::to_string(_port) + (path.empty() || path[0] != '/' ? "/" : "") + path;
    // curl keeps a pointer to this list and does not copy it, so it is held in _headers until
    // close().
    curl_slist* list = CurlSetup::header_list(headers);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    CurlSetup::apply_safe_defaults(easy);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AudioHttpStream::_on_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &AudioHttpStream::_on_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    if (!CurlSetup::attach(easy, multi, list)) return false;
    _easy = easy;
    _multi = multi;
    _headers = list;
    _status = Status::REQUESTING;
    return true;
}

size_t AudioHttpStream::_on_header(char* data, size_t size, size_t count, void* self) {
    auto* s = static_cast<AudioHttpStream*>(self);
    size_t n = size * count;
    // curl passes one header line per call, and the blank line, "\r\n" or "\n", closes the block.
    if (n <= 2 && (n == 0 || data[0] == '\r' || data[0] == '\n')) {
        long code = 0;
        curl_easy_getinfo(static_cast<CURL*>(s->_easy), CURLINFO_RESPONSE_CODE, &code);
        // An interim answer (100 Continue) is followed by the real one.
        if (code >= 200) {
            s->_code = static_cast<int>(code);
            s->_headers_done = true;
        }
    }
    return n;
}

size_t AudioHttpStream::_on_body(char* data, size_t size, size_t count, void* self) {
    auto* s = static_cast<AudioHttpStream*>(self);
    size_t n = size * count;
    // Counts unread bytes only. With 250000 waiting, 16384 more would make 266384, above the cap
    // of 262144, so nothing is taken and the transfer pauses.
    if (s->_body.size() - s->_body_at + n > BUFFER_CAP) {
        // curl hands the same bytes again once the transfer is resumed.
        s->_paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    s->_body.append(data, n);
    return n;
}

void AudioHttpStream::poll() {
    // Does nothing before a request or after the end, so it can be called every frame in any
    // state.
    if (!_multi || _done) return;
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(_multi), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(_multi), &left)) {
        if (msg->msg == CURLMSG_DONE) _finish(static_cast<int>(msg->data.result));
    }
    if (!_done && _headers_done) _status = Status::BODY;
}

void AudioHttpStream::_finish(int result) {
    _done = true;
    switch (static_cast<CURLcode>(result)) {
    case CURLE_OK:
        // Means only that the transfer completed: a 404 answer ends here too, and response_code()
        // tells them apart.
        _end = Status::CONNECTED;
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        _end = Status::CANT_RESOLVE;
        break;
    case CURLE_COULDNT_CONNECT:
        _end = Status::CANT_CONNECT;
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        _end = Status::TLS_HANDSHAKE_ERROR;
        break;
    default:
        _end = Status::CONNECTION_ERROR;
        break;
    }
}

AudioHttpStream::Status AudioHttpStream::status() const {
    if (!_done) return _status;
    // What arrived before the end is still read first.
    if (_headers_done && _body_at < _body.size()) return Status::BODY;
    return _end;
}

std::string AudioHttpStream::read_chunk() {
    size_t waiting = _body.size() - _body_at;
    size_t n = std::min(waiting, _read_size);
    std::string out = _body.substr(_body_at, n);
    _body_at += n;
    if (_body_at == _body.size()) {
        _body.clear();
        _body_at = 0;
    } else if (_body_at > BUFFER_CAP) {
        // Read bytes are cut off only after more than BUFFER_CAP of them have piled up, which
        // avoids shifting the string on every read.
        _body.erase(0, _body_at);
        _body_at = 0;
    }
    // Resumes once half the cap or less is waiting, so the transfer does not flip between paused
    // and running at each read.
    if (_paused && _body.size() - _body_at <= BUFFER_CAP / 2 && _easy) {
        // Cleared before the call because curl may run _on_body inside curl_easy_pause and set it
        // again; clearing it afterwards would lose that pause and stall the stream.
        _paused = false;
        curl_easy_pause(static_cast<CURL*>(_easy), CURLPAUSE_CONT);
    }
    return out;
}

// The easy handle leaves the multi handle before either is cleaned up, and the header list goes
// last because the easy handle points to it. Null checks make a repeated call harmless. Unread
// body bytes are dropped.
void AudioHttpStream::close() {
    if (_multi && _easy)
        curl_multi_remove_handle(static_cast<CURLM*>(_multi), static_cast<CURL*>(_easy));
    if (_easy) curl_easy_cleanup(static_cast<CURL*>(_easy));
    if (_multi) curl_multi_cleanup(static_cast<CURLM*>(_multi));
    if (_headers) curl_slist_free_all(static_cast<curl_slist*>(_headers));
    _easy = nullptr;
    _multi = nullptr;
    _headers = nullptr;
    _body.clear();
    _body_at = 0;
    _paused = false;
    _headers_done = false;
    _done = false;
    _end = Status::CONNECTED;
    _status = Status::DISCONNECTED;
    _code = 0;
}
