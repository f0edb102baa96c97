// The server program under a low descriptor limit, in a child process: it
// bounds its connections to what the limit allows and says so; when the
// descriptors run out it says so once, does not spin, and serves again as soon
// as descriptors are free.
#include <gtest/gtest.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <netinet/in.h>

#include <arpa/inet.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/test_client.h"

namespace {

// korvane-server in a child process, its error stream read through a pipe.
class ServerProcess {
  public:
    bool start(rlim_t fd_limit) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        _pid = fork();
        if (_pid == 0) {
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            rlimit r{fd_limit, fd_limit};
            setrlimit(RLIMIT_NOFILE, &r);
            const char* path = KV_BINARY_DIR "/server/korvane-server";
            execl(path, path, "--port", "0", "--threads", "2", "--quiet", nullptr);
            _exit(127);
        }
        close(fds[1]);
        _err = fds[0];
        return _pid > 0;
    }
    ~ServerProcess() {
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        if (_err >= 0) close(_err);
    }
    // Reads what the server wrote within s seconds, or until `until` shows up.
    std::string read_err(double s, const std::string& until = "") {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(s);
        while (std::chrono::steady_clock::now() < end) {
            if (!until.empty() && _text.find(until) != std::string::npos) break;
            pollfd p{_err, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            char buf[1024];
            ssize_t n = read(_err, buf, sizeof buf);
            if (n <= 0) break;
            _text.append(buf, static_cast<size_t>(n));
        }
        return _text;
    }
    int port() {
        std::string text = read_err(10, "listening on 127.0.0.1:");
        size_t at = text.find("listening on 127.0.0.1:");
        return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 23);
    }
    pid_t pid() const { return _pid; }
    int open_descriptors() const {
        int n = 0;
        DIR* d = opendir(("/proc/" + std::to_string(_pid) + "/fd").c_str());
        if (!d) return -1;
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
        return n;
    }
    double cpu_s() const {
        std::ifstream in("/proc/" + std::to_string(_pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::istringstream rest(text.substr(text.rfind(')') + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i)
            if (i == 14 || i == 15) ticks += std::atof(field.c_str());
        return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    bool set_fd_limit(rlim_t soft, rlim_t hard) {
        rlimit r{soft, hard};
        return prlimit(_pid, RLIMIT_NOFILE, &r, nullptr) == 0;
    }

  private:
    pid_t _pid = -1;
    int _err = -1;
    std::string _text;
};

int connect_to(int port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(s);
        return -1;
    }
    return s;
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

} // namespace

TEST(ServerProcessTest, RunningOutOfDescriptorsPausesAcceptingAndRecovers) {
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer's runtime needs descriptors of its own (to print a report),
    // which this test takes away from the server.
    GTEST_SKIP() << "not under the address sanitizer";
#endif
    ServerProcess server;
    ASSERT_TRUE(server.start(160));
    int port = server.port();
    ASSERT_GT(port, 0) << server.read_err(0);
    EXPECT_NE(server.read_err(0).find("allows 96 connections, not 10000"), std::string::npos)
        << server.read_err(0);
    ASSERT_EQ(http_call(port, "GET", "/lumeric/confidentialite").status, 200);

    // Leave the server no descriptor to spare, then knock.
    int used = server.open_descriptors();
    ASSERT_GT(used, 0);
    ASSERT_TRUE(server.set_fd_limit(static_cast<rlim_t>(used), 160));
    std::vector<int> knocking;
    for (int i = 0; i < 8; ++i) knocking.push_back(connect_to(port));
    std::string err = server.read_err(2.0, "out of file descriptors");
    ASSERT_NE(err.find("out of file descriptors"), std::string::npos) << err;
    double cpu_before = server.cpu_s();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LT(server.cpu_s() - cpu_before, 0.5) << "the server spins on a failing accept";
    EXPECT_EQ(count_of(server.read_err(0.1), "out of file descriptors"), 1u);

    ASSERT_TRUE(server.set_fd_limit(160, 160));
    EXPECT_EQ(http_call(port, "GET", "/lumeric/confidentialite", "", {}, 3.0).status, 200)
        << server.read_err(0.5);
    EXPECT_NE(server.read_err(1.0, "accepting again").find("accepting again"), std::string::npos);
    for (int s : knocking)
        if (s >= 0) close(s);
}
