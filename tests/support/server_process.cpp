/*
 * Runs the server executable as a child process and talks to it through blocking HTTP calls.
 * Starting forks the child with its stderr sent to a temporary log file, polls that file until the
 * listening line gives the port, then freezes the server's clock over the control interface. Later
 * requests build their URL from that port, so they need a start that succeeded. The TLS paths go
 * onto the child's command line and also pick the URL scheme, so they must be set before the
 * start. Stopping reaps the child and removes the log; a new start and the destructor both go
 * through it.
 */
#include "tests/support/server_process.h"

#include <chrono>
#include <csignal>
#include <curl/curl.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// libcurl may deliver one body in several pieces, so each is appended. Returning anything but the
// full byte count would make curl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// A file that cannot be opened reads as an empty string, which the polling in start() takes as "no
// port yet".
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

ServerProcess::~ServerProcess() {
    stop();
}

std::string ServerProcess::program() {
    return std::string(KV_BINARY_DIR) + "/server/korvane-server";
}

std::string ServerProcess::base() const {
    // curl checks the host name against the certificate, so with TLS the certificate has to cover
    // localhost.
    if (!_cert.empty()) return "https://localhost:" + std::to_string(_port);
    return "http://127.0.0.1:" + std::to_string(_port);
}

void ServerProcess::set_tls(const std::string& ca, const std::string& cert,
                            const std::string& key) {
    _ca = ca;
    _cert = cert;
    _key = key;
}

bool ServerProcess::start(const std::vector<std::string>& extra) {
    stop();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kv-server-XXXXXX";
    // mkstemp replaces the X's in place, so pattern holds the real log path afterwards.
    int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    _log = pattern;
    std::vector<std::string> args{program(),   "--port",         "0",
                                  "--address", "127.0.0.1",      "--db",
                                  ":memory:",  "--test-control", "--dev-sign-in"};
    if (!_cert.empty()) args.insert(args.end(), {"--tls-cert", _cert, "--tls-key", _key});
    args.insert(args.end(), extra.begin(), extra.end());
    _pid = fork();
    if (_pid < 0) {
        close(fd);
        return false;
    }
    if (_pid == 0) {
        // The parent reads the port from this log, so only stderr goes there; stdin and stdout go
        // to /dev/null.
        dup2(fd, 2);
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
        }
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test program, and the parent's waitpid then makes start() return false.
        _exit(127);
    }
    close(fd);
    const std::string mark = "listening on 127.0.0.1:";
    // 1000 polls 10 ms apart give the server about ten seconds to come up.
    for (int i = 0; i < 1000; ++i) {
        const std::string text = read_file(_log);
        const size_t at = text.find(mark);
        if (at != std::string::npos) {
            // The port counts only once a non-digit follows it: a half-written "…:41" of 41234
            // would otherwise be taken as port 41.
            const size_t end = text.find_first_not_of("0123456789", at + mark.size());
            if (end != std::string::npos) {
                _port = std::stoi(text.substr(at + mark.size(), end - at - mark.size()));
                // The test works on its own clock: the server's stays still unless moved.
                control("clock", Json{{"freeze", true}});
                return true;
            }
        }
        int st = 0;
        // The child has ended and is reaped here. Clearing _pid keeps a later stop() from
        // signalling a process id the system may have reused.
        if (waitpid(_pid, &st, WNOHANG) == _pid) {
            _pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop();
    return false;
}

void ServerProcess::stop() {
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        int st = 0;
        bool gone = false;
        // SIGTERM gets about three seconds (300 waits of 10 ms); after that SIGKILL and a blocking
        // wait make sure the child is reaped.
        for (int i = 0; i < 300 && !gone; ++i) {
            gone = waitpid(_pid, &st, WNOHANG) == _pid;
            if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!gone) {
            kill(_pid, SIGKILL);
            waitpid(_pid, &st, 0);
        }
    }
    _pid = -1;
    _port = 0;
    if (!_log.empty()) unlink(_log.c_str());
    _log.clear();
}

ServerProcess::Reply ServerProcess::http(const std::string& method, const std::string& path,
                                         const std::string& body,
                                         const std::vector<std::string>& headers) const {
    Reply r;
    CURL* c = curl_easy_init();
    if (!c) return r;
    const std::string url = base() + path;
    curl_slist* list = nullptr;
    for (const std::string& h : headers) list = curl_slist_append(list, h.c_str());
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
    // CURLOPT_CUSTOMREQUEST changes only the method word, so an empty POST or PUT still needs a
    // body set. curl does not copy POSTFIELDS; body outlives the call.
    if (!body.empty() || method == "POST" || method == "PUT") {
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    if (!_ca.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, _ca.c_str());
    // On a failed transfer or a timeout status keeps its 0, though body may already hold part of
    // an answer.
    if (curl_easy_perform(c) == CURLE_OK) {
        long code = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
        r.status = static_cast<int>(code);
    }
    curl_slist_free_all(list);
    curl_easy_cleanup(c);
    return r;
}

Json ServerProcess::control(const std::string& what, const Json& body) const {
    return http("POST", "/korvane-test/" + what, KvJson::dump(body),
                {"content-type: application/json"})
        .json();
}

Json ServerProcess::sign_in(const std::string& nonce, const std::string& name,
                            const Json& extra) const {
    // The nonce and name are written after extra, so they win over the same keys in it.
    Json body = extra.is_object() ? extra : Json::object();
    body["nonce"] = nonce;
    body["name"] = name;
    return control("sign-in", body);
}

void ServerProcess::force(const std::string& path, int status, const Json& body,
                          int delay_ms) const {
    control("answer",
            Json{{"path", path}, {"status", status}, {"body", body}, {"delay_ms", delay_ms}});
}
