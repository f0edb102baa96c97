// ServerProcess: the game's server program started for a test on a free loopback port.
//
// start() runs korvane-server from the build with its test control and
// development sign-in on, an in-memory database and port 0, and waits for the
// line that names the port it listens on. http() makes one blocking call to
// it (for setting a test up, not for the code under test), control() drives
// its test-control interface. The process is stopped with the object.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "core/json.h"

class ServerProcess {
  public:
    struct Reply {
        int status = 0; // 0: no answer
        std::string body;
        Json json() const { return KvJson::parse(body); }
    };

    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The program's path in this build.
    static std::string program();
    // The next start serves TLS with cert and key; the helper's own calls trust ca.
    void set_tls(const std::string& ca, const std::string& cert, const std::string& key);
    bool start(const std::vector<std::string>& extra = {});
    void stop();
    int port() const { return _port; }
    // "http://127.0.0.1:<port>" ("https://localhost:<port>" with TLS).
    std::string base() const;

    Reply http(const std::string& method, const std::string& path, const std::string& body = "",
               const std::vector<std::string>& headers = {}) const;
    // POST /korvane-test/<what> with a JSON body; the answer as JSON.
    Json control(const std::string& what, const Json& body) const;
    // Signs the nonce in as the named account; the answer ({"session", "player"}).
    Json sign_in(const std::string& nonce, const std::string& name, const Json& extra = {}) const;
    // Makes path answer status and body after delay_ms (status 0 restores it).
    void force(const std::string& path, int status, const Json& body = Json::object(),
               int delay_ms = 0) const;

  private:
    pid_t _pid = -1;
    int _port = 0;
    std::string _log;
    std::string _ca, _cert, _key;
};
