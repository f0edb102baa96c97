// korvane-server: the game's server, from the command line.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "server/config.h"
#include "server/server.h"

namespace {
// The handler does no more than set this flag, as little else is allowed inside a signal handler;
// the loop in main polls it.
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) {
    g_stop = 1;
}

void raise_file_limit() {
    rlimit r{};
    // Each connection takes a file descriptor, so the soft limit is raised to the hard one. If
    // that fails, the server runs on with the limit it had.
    if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_NOFILE, &r);
    }
}
} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(ServerConfig::usage().c_str(), stdout);
            return 0;
        }
    ServerConfig config;
    std::string error;
    if (!config.parse_args(args, error)) {
        std::fprintf(stderr, "korvane-server: %s\n%s", error.c_str(),
                     ServerConfig::usage().c_str());
        return 2;
    }
    raise_file_limit();
    GameServer server(config);
    if (!server.start()) return 1;
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    // Without this, writing to a socket whose peer has closed could end the whole process.
    std::signal(SIGPIPE, SIG_IGN);
    std::fprintf(stderr, "korvane-server: listening on %s:%d%s\n", config.address.c_str(),
                 server.port(), config.tls_cert.empty() ? "" : " (TLS)");
    server.run_in_thread();
    // The flag is read about every 100 ms, so the stop begins that long after a signal at most,
    // give or take scheduling.
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    server.stop();
    return 0;
}
