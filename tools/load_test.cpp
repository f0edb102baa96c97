// korvane-load: a load test of the game's server on this machine.
//
// Starts korvane-server on a free loopback port, opens many guest connections
// to it from threads of its own, lets them queue, pairs them into matches and
// plays random legal moves (after a random think time) until the time is up;
// every connection pings like the game does. Then it reports the connections
// asked and held, matches and moves per second, the move round trip (a
// player's move to its echo) at p50, p99 and max, the errors by kind, and the
// server's memory and CPU. With --idle the connections only say hello and
// ping. Loopback only, bounded in time, and it stops by itself; asking for
// more connections than the descriptor limit allows is refused, never cut.
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/game.h"
#include "core/json.h"
#include "core/prng.h"

// Measures a server from outside: main starts it as a child process, drives it with bots and
// prints the figures once they have stopped. Each Worker thread has its own I/O context, bots and
// Totals, so the counters need no lock, and main reads them only after joining the threads. A Bot
// is a chain of callbacks: connect, handshake, hello, then each message read may lead to a queue
// request, a move or a new hello. The threads share one stop_at, so they wind down together.
extern char** environ;

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int MAX_SECONDS = 300;
constexpr int PING_S = 10;
// Descriptors this tool keeps for itself beside its connections.
constexpr int FD_RESERVE = 64;

struct Options {
    std::string server;
    int connections = 1000;
    int seconds = 20;
    int think_ms = 100;
    int server_threads = 0; // 0: the server's default (one per core)
    int client_threads = 0; // 0: half the cores, at least 4, so this tool is not the limit
    int per_s = 20000;      // connections opened per second while ramping up
    bool idle = false;
};

// The values index Totals::errors and ERROR_NAMES, so the names must keep this order and
// ERROR_KINDS must stay last as the count. CONNECT, HANDSHAKE and CLOSED go through Bot::_fail;
// the others are counted per message.
enum Error { CONNECT, HANDSHAKE, CLOSED, BAD_MOVE, OTHER_ERROR, RESYNC, ERROR_KINDS };
constexpr const char* ERROR_NAMES[ERROR_KINDS] = {"connect failed",       "handshake failed",
                                                  "closed by the server", "bad_move answers",
                                                  "other error answers",  "resyncs"};

// What the bots of one thread saw; the threads' totals are summed at the end.
struct Totals {
    int open = 0;
    int peak_open = 0;
    int held = 0; // open when the time was up
    int matches = 0;
    int moves = 0;
    std::array<int, ERROR_KINDS> errors{};
    // Runs parallel to rtt_at: entry i of both belongs to the same move, which lets main pick
    // moves by sending time.
    std::vector<double> rtt_ms;
    std::vector<Clock::time_point> rtt_at; // when each move was sent
    Clock::time_point last_open{};         // when the last connection opened
};

// One guest player on one connection, run by the single thread of its io_context. Pending
// callbacks hold a shared_ptr to the bot, so a shared_ptr must own it before start is called. It
// keeps its own copy of the game, rebuilt by a match message and advanced by each accepted move
// message, to know whose turn it is and which moves are legal.
class Bot : public std::enable_shared_from_this<Bot> {
  public:
    Bot(asio::io_context& io, int port, Totals& totals, uint32_t seed, int think_ms, bool idle,
        Clock::time_point stop_at)
        : _ws(io), _timer(io), _ping(io), _port(port), _totals(totals), _rng(KvPrng::make(seed)),
          _think_ms(think_ms), _idle(idle), _stop_at(stop_at) {}

    void start() {
        auto self = shared_from_this();
        // One limit of 10 s covers connection and handshake together. It is lifted after the
        // handshake, or it would cut the open connection.
        beast::get_lowest_layer(_ws).expires_after(std::chrono::seconds(10));
        beast::get_lowest_layer(_ws).async_connect(
            tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(_port)),
            [self](beast::error_code ec) {
                if (ec) return self->_fail(CONNECT);
                beast::error_code ignored;
                // Without this the TCP stack could hold small frames back and lengthen the
                // measured round trips.
                beast::get_lowest_layer(self->_ws).socket().set_option(tcp::no_delay(true),
                                                                       ignored);
                self->_ws.async_handshake("127.0.0.1", "/korvane-online/ws",
                                          [self](beast::error_code ec2) {
                                              if (ec2) return self->_fail(HANDSHAKE);
                                              beast::get_lowest_layer(self->_ws).expires_never();
                                              self->_opened();
                                          });
            });
    }

    // Ends the connection without a closing handshake. _stopping is set first because closing the
    // socket ends the pending read with an error, and _read must then know not to count it as
    // CLOSED.
    void stop() {
        _stopping = true;
        _timer.cancel();
        _ping.cancel();
        beast::error_code ec;
        beast::get_lowest_layer(_ws).socket().close(ec);
    }

  private:
    // Counts the first failure of a connection and drops later ones, so a bot adds at most one to
    // the connection errors.
    void _fail(Error kind) {
        if (!_counted_fail) _totals.errors[kind] += 1;
        _counted_fail = true;
    }

    void _opened() {
        _totals.open += 1;
        _totals.peak_open = std::max(_totals.peak_open, _totals.open);
        _totals.last_open = Clock::now();
        _is_open = true;
        _send(R"({"t":"hello","v":2,"token":"","account":""})");
        _read();
        _ping_later();
    }

    void _ping_later() {
        auto self = shared_from_this();
        _ping.expires_after(std::chrono::seconds(PING_S));
        _ping.async_wait([self](beast::error_code ec) {
            if (ec || self->_stopping) return;
            self->_send(R"({"t":"ping"})");
            self->_ping_later();
        });
    }

    void _read() {
        auto self = shared_from_this();
        _ws.async_read(_buf, [self](beast::error_code ec, size_t) {
            if (ec) {
                // Both tests need _is_open as it was, so it is cleared after them. Cancelling the
                // timers lets go of the references their callbacks hold.
                if (self->_is_open) self->_totals.open -= 1;
                if (self->_is_open && !self->_stopping) self->_fail(CLOSED);
                self->_is_open = false;
                self->_ping.cancel();
                self->_timer.cancel();
                return;
            }
            std::string text = beast::buffers_to_string(self->_buf.data());
            // async_read appends to the buffer, so without this the next text would begin with the
            // current one.
            self->_buf.consume(self->_buf.size());
            self->_on_message(KvJson::parse(text));
            self->_read();
        });
    }

    // Beast allows one write at a time on a stream, so texts wait in _out, whose front is the one
    // being written. A write starts here only if the queue was empty; otherwise the callback of
    // _write_next gets to the new text.
    void _send(std::string text) {
        if (_stopping) return;
        _out.push_back(std::move(text));
        if (_out.size() == 1) _write_next();
    }

    void _write_next() {
        auto self = shared_from_this();
        _ws.text(true);
        _ws.async_write(asio::buffer(_out.front()), [self](beast::error_code ec, size_t) {
            if (ec) return;
            self->_out.erase(self->_out.begin());
            if (!self->_out.empty()) self->_write_next();
        });
    }

    // After stop_at no new match is asked for, while one in progress is played on until stop.
    void _queue() {
        if (Clock::now() >= _stop_at) return;
        _send(R"({"t":"queue"})");
    }

    void _on_message(const Json& m) {
        const std::string t = KvJson::get_text(m, "t");
        if (t == "welcome") {
            if (!_idle && !KvJson::get_bool(m, "in_match")) _queue();
        } else if (t == "match") {
            _team = static_cast<int>(KvJson::get_int(m, "you"));
            // The game is rebuilt from the seed and the moves already made, so this also works for
            // a match under way. A move still waiting for its echo is forgotten with the old
            // state.
            _game = KvGame::replay(KvJson::get_int(m, "seed"), "online", KvJson::get(m, "history"));
            _in_match = true;
            _waiting_echo = false;
            _maybe_play();
        } else if (t == "move") {
            int n = static_cast<int>(KvJson::get_int(m, "n", -1));
            int col = static_cast<int>(KvJson::get_int(m, "col", -1));
            int team = static_cast<int>(KvJson::get_int(m, "team", -1));
            // The message must be the very next move: with 7 moves made, n must be 7, the team the
            // one to move and the column legal. A missing n reads as -1 and never fits. On a
            // mismatch the local game is left as it is and a new hello is sent.
            if (!_in_match || n != _game.moves_played() || team != _game.turn ||
                !_game.is_legal(col)) {
                _totals.errors[RESYNC] += 1;
                _send(R"({"t":"hello","v":2,"token":"","account":""})");
                return;
            }
            // Only the echo of the bot's own pending move is timed, and not one marked auto. Since
            // only the mover counts it, a move enters the total once although both players receive
            // it.
            if (team == _team && _waiting_echo && !KvJson::get_bool(m, "auto")) {
                double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - _sent_at).count();
                _totals.rtt_ms.push_back(ms);
                _totals.rtt_at.push_back(_sent_at);
                _totals.moves += 1;
                _waiting_echo = false;
            }
            // The loop below passes the turn while the side to move has no legal column. Without
            // it _game.turn would name the wrong team, and the next move would count as a resync.
            _game.apply(col, KvJson::get_bool(m, "up", true), _scratch);
            while (!_game.over && _game.legal_columns().empty()) _game.pass_turn();
            _maybe_play();
        } else if (t == "error") {
            bool bad = KvJson::get_text(m, "code") == "bad_move";
            _totals.errors[bad ? BAD_MOVE : OTHER_ERROR] += 1;
            if (bad) _send(R"({"t":"hello","v":2,"token":"","account":""})");
        } else if (t == "over") {
            if (_in_match && _team == 0) _totals.matches += 1; // count each match once
            _in_match = false;
            _waiting_echo = false;
            _queue();
        }
    }

    // Plans a move if it is this bot's turn. The think time is uniform from 0 to twice think_ms,
    // so think_ms is its mean: 100 gives 0 to 200 ms.
    void _maybe_play() {
        if (!_in_match || _game.over || _game.turn != _team || _waiting_echo) return;
        auto self = shared_from_this();
        int delay = _think_ms > 0 ? static_cast<int>(_rng.below(_think_ms * 2 + 1)) : 0;
        // A new expiry cancels a wait still pending, so the earlier callback gets an error and
        // plays nothing.
        _timer.expires_after(std::chrono::milliseconds(delay));
        _timer.async_wait([self](beast::error_code ec) {
            // The match may have ended or been replaced during the delay, so the tests made before
            // the wait are made again.
            if (ec || self->_stopping || !self->_in_match || self->_game.over ||
                self->_game.turn != self->_team || self->_waiting_echo)
                return;
            std::vector<HistoryEntry> moves = self->_game.legal_moves();
            if (moves.empty()) return;
            HistoryEntry pick =
                moves[static_cast<size_t>(self->_rng.below(static_cast<int64_t>(moves.size())))];
            Json msg{{"t", "move"},
                     {"col", pick.col},
                     {"up", pick.up},
                     {"n", self->_game.moves_played()}};
            // Blocks another move until the echo arrives. The clock starts before the text is
            // queued, so time spent behind earlier texts in _out is part of the round trip.
            self->_waiting_echo = true;
            self->_sent_at = Clock::now();
            self->_send(KvJson::dump(msg));
        });
    }

    websocket::stream<beast::tcp_stream> _ws;
    asio::steady_timer _timer;
    asio::steady_timer _ping;
    beast::flat_buffer _buf;
    std::vector<std::string> _out;
    int _port;
    Totals& _totals;
    KvPrng _rng;
    int _think_ms;
    bool _idle;
    Clock::time_point _stop_at;
    KvGame _game;
    MoveResult _scratch;
    int _team = 0;
    bool _in_match = false;
    bool _waiting_echo = false;
    bool _is_open = false;
    bool _stopping = false;
    bool _counted_fail = false;
    Clock::time_point _sent_at;
};

// Binding to port 0 makes the system pick a port. The acceptor closes on return, which leaves the
// port for the server to bind.
int free_port() {
    asio::io_context io;
    tcp::acceptor a(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return a.local_endpoint().port();
}

bool reachable(int port) {
    asio::io_context io;
    tcp::socket s(io);
    beast::error_code ec;
    s.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)),
              ec);
    return !ec;
}

// Resident memory of a process in KiB, from /proc ("VmRSS" or "VmHWM").
long memory_kib(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The name must start the line. From a line such as "VmRSS:   5120 kB" atol skips the blanks
    // after the name and stops at the unit, giving 5120.
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field) + 1);
    return -1;
}

// CPU seconds a process has used (user + system), from /proc.
double cpu_s(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name stands in parentheses and may itself hold blanks or a ')', so the fields
    // are counted from the last one.
    size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    // The first word read is field 3. Fields 14 and 15 are user and system time in clock ticks: at
    // 100 ticks a second, 150 + 50 make 2 s.
    for (int i = 3; i <= 15 && rest >> field; ++i)
        if (i == 14 || i == 15) ticks += std::atof(field.c_str());
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Sorts v in place and picks the nearest rank; main relies on that order when it takes the maximum
// with back(). For 100 values, p = 0.99 gives 0.99 * 99 + 0.5 = 98.51, so index 98. An empty v
// gives 0.
double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// The default server path starts from the tool's own directory: build/tools/korvane-load gives
// build/tools/../server/korvane-server. Returns false for an unknown option, a missing value or a
// number out of range.
bool parse(int argc, char** argv, Options& o) {
    std::string self = argv[0];
    std::string dir = self.find('/') == std::string::npos ? "." : self.substr(0, self.rfind('/'));
    o.server = dir + "/../server/korvane-server";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the value and steps over it. Text without a number reads as
        // 0, so --seconds abc fails the range check at the end.
        auto next = [&](int& field) {
            if (i + 1 >= argc) return false;
            field = std::atoi(argv[++i]);
            return true;
        };
        bool ok = true;
        if (a == "--server" && i + 1 < argc)
            o.server = argv[++i];
        else if (a == "--connections")
            ok = next(o.connections);
        else if (a == "--seconds")
            ok = next(o.seconds);
        else if (a == "--think-ms")
            ok = next(o.think_ms);
        else if (a == "--threads")
            ok = next(o.server_threads);
        else if (a == "--client-threads")
            ok = next(o.client_threads);
        else if (a == "--open-per-s")
            ok = next(o.per_s);
        else if (a == "--idle")
            o.idle = true;
        else
            ok = false;
        if (!ok) return false;
    }
    return o.connections >= 2 && o.seconds >= 1 && o.seconds <= MAX_SECONDS && o.think_ms >= 0 &&
           o.think_ms <= 10000 && o.server_threads >= 0 && o.client_threads >= 0 &&
           o.client_threads <= 64 && o.per_s >= 50;
}

// One client thread: its own I/O context, its bots and its totals.
struct Worker {
    // Declared first so that it is destroyed last, after the bots whose sockets and timers use it.
    // The 1 tells Asio that a single thread runs it.
    asio::io_context io{1};
    Totals totals;
    std::vector<std::shared_ptr<Bot>> bots;
    std::thread thread;
};

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: korvane-load [--server PATH] [--connections N] [--seconds S<=%d]\n"
                     "  [--think-ms MS] [--threads N (server; 0: one per core)]\n"
                     "  [--client-threads N (0: half the cores)] [--open-per-s N (ramp-up, default "
                     "20000)] [--idle]\n",
                     MAX_SECONDS);
        return 2;
    }
    if (o.client_threads == 0)
        o.client_threads = std::max(4, static_cast<int>(std::thread::hardware_concurrency() / 2));
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) == 0) {
        // The soft limit is raised to the hard one, then read back in case the call was refused. A
        // limit of 1024 leaves room for 1024 - 64 = 960 connections.
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_NOFILE, &r);
        getrlimit(RLIMIT_NOFILE, &r);
        long room = static_cast<long>(r.rlim_cur) - FD_RESERVE;
        if (r.rlim_cur != RLIM_INFINITY && o.connections > room) {
            std::fprintf(stderr,
                         "korvane-load: %d connections need as many descriptors; this machine "
                         "allows %ld per process (at most %ld connections)\n",
                         o.connections, static_cast<long>(r.rlim_cur), room);
            return 2;
        }
    }
    // Writing to a connection the server has closed must give the bot an error, not end the whole
    // tool.
    std::signal(SIGPIPE, SIG_IGN);

    int port = free_port();
    std::string port_s = std::to_string(port);
    // The bots come from one address, so both of the server's limits are set above their number:
    // 1000 connections give 1064.
    std::string max_s = std::to_string(o.connections + 64);
    std::string threads_s = std::to_string(o.server_threads);
    std::vector<std::string> args = {
        o.server, "--address",         "127.0.0.1", "--port",    port_s,    "--max-connections",
        max_s,    "--max-per-address", max_s,       "--threads", threads_s, "--quiet"};
    std::vector<char*> argv_c;
    for (auto& a : args) argv_c.push_back(a.data());
    argv_c.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, o.server.c_str(), nullptr, nullptr, argv_c.data(), environ) != 0) {
        std::fprintf(stderr, "korvane-load: cannot start %s\n", o.server.c_str());
        return 1;
    }
    auto until = Clock::now() + std::chrono::seconds(10);
    while (!reachable(port) && Clock::now() < until) usleep(20000);
    if (!reachable(port)) {
        std::fprintf(stderr, "korvane-load: the server did not come up\n");
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return 1;
    }
    long rss_idle = memory_kib(pid, "VmRSS:");
    double server_cpu_start = cpu_s(pid);

    auto start = Clock::now();
    auto stop_at = start + std::chrono::seconds(o.seconds);
    // Held by pointer so that a Worker keeps its address, which its thread and its bots refer to.
    std::vector<std::unique_ptr<Worker>> workers;
    for (int t = 0; t < o.client_threads; ++t) workers.push_back(std::make_unique<Worker>());
    // Each thread opens its share in steps every 20 ms, --open-per-s a second in all.
    const int step = std::max(1, o.per_s / 50 / o.client_threads);
    for (int t = 0; t < o.client_threads; ++t) {
        Worker& w = *workers[static_cast<size_t>(t)];
        // The remainder goes to the first threads: 1000 over 6 gives four shares of 167 and two of
        // 166.
        int share = o.connections / o.client_threads + (t < o.connections % o.client_threads);
        w.thread = std::thread([&w, share, step, t, port, &o, stop_at] {
            asio::steady_timer ramp(w.io);
            // A std::function, so that it can arrange its own next call. The callbacks use it and
            // the timers by reference, so these locals must last until run_until returns.
            std::function<void()> open_more = [&]() {
                // With 4 threads and the default rate, step is 20000 / 50 / 4 = 100 connections
                // every 20 ms.
                for (int k = 0; k < step && static_cast<int>(w.bots.size()) < share; ++k) {
                    // Differs between bots but repeats from run to run: the first bot of thread 1
                    // gets 1000003 + 0 + 1 = 1000004.
                    uint32_t seed = static_cast<uint32_t>(t * 1000003 + w.bots.size() + 1);
                    auto b = std::make_shared<Bot>(w.io, port, w.totals, seed, o.think_ms, o.idle,
                                                   stop_at);
                    w.bots.push_back(b);
                    b->start();
                }
                if (static_cast<int>(w.bots.size()) < share) {
                    ramp.expires_after(std::chrono::milliseconds(20));
                    ramp.async_wait([&](beast::error_code) { open_more(); });
                }
            };
            open_more();
            asio::steady_timer end(w.io);
            end.expires_at(stop_at + std::chrono::seconds(2));
            end.async_wait([&](beast::error_code) {
                // Read before the bots stop, because each connection that closes takes one off
                // open.
                w.totals.held = w.totals.open;
                for (auto& b : w.bots) b->stop();
            });
            w.io.run_until(stop_at + std::chrono::seconds(5));
        });
    }
    // Memory and the connections held, sampled from here while the threads work.
    long rss_peak = rss_idle;
    while (Clock::now() < stop_at) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        rss_peak = std::max(rss_peak, memory_kib(pid, "VmRSS:"));
    }
    long rss_end = memory_kib(pid, "VmRSS:");
    for (auto& w : workers) w->thread.join();
    double elapsed = std::chrono::duration<double>(stop_at - start).count();
    // The /proc readings need the process alive, so they come before the signal that ends it.
    long hwm = memory_kib(pid, "VmHWM:");
    double server_cpu = cpu_s(pid) - server_cpu_start;
    rusage self_use{};
    getrusage(RUSAGE_SELF, &self_use);
    double tool_cpu = static_cast<double>(self_use.ru_utime.tv_sec + self_use.ru_stime.tv_sec) +
                      (self_use.ru_utime.tv_usec + self_use.ru_stime.tv_usec) / 1e6;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);

    Totals all;
    std::vector<double> rtt;
    int held = 0;
    Clock::time_point all_open{};
    for (auto& w : workers) all_open = std::max(all_open, w->totals.last_open);
    // The steady state: moves sent once every connection was open, after a second to settle.
    Clock::time_point steady_from = all_open + std::chrono::seconds(1);
    std::vector<double> steady;
    for (auto& w : workers) {
        const Totals& t = w->totals;
        for (size_t i = 0; i < t.rtt_ms.size(); ++i)
            if (t.rtt_at[i] >= steady_from) steady.push_back(t.rtt_ms[i]);
        all.peak_open += t.peak_open;
        all.matches += t.matches;
        all.moves += t.moves;
        for (int k = 0; k < ERROR_KINDS; ++k) all.errors[k] += t.errors[k];
        rtt.insert(rtt.end(), t.rtt_ms.begin(), t.rtt_ms.end());
        held += t.held;
    }
    int failures = 0;
    for (int k = 0; k < ERROR_KINDS; ++k) failures += all.errors[k];
    std::printf("korvane-load: %d connections asked, %d held (%d at the peak), %d s, think %d ms, "
                "server threads %s, %d client threads%s\n",
                o.connections, held, all.peak_open, o.seconds, o.think_ms,
                o.server_threads ? threads_s.c_str() : "one per core", o.client_threads,
                o.idle ? ", idle" : "");
    std::printf("matches finished: %d (%.1f matches/s)\n", all.matches, all.matches / elapsed);
    std::printf("moves: %d (%.0f moves/s)\n", all.moves, all.moves / elapsed);
    // These calls sort rtt, so the maximum has to be read after them.
    double p50 = percentile(rtt, 0.5), p99 = percentile(rtt, 0.99);
    double worst = rtt.empty() ? 0.0 : rtt.back();
    std::printf("move round trip: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", p50, p99, worst);
    if (!steady.empty()) {
        double s50 = percentile(steady, 0.5), s99 = percentile(steady, 0.99);
        std::printf("  once all were open (from %.1f s on, %zu moves): p50 %.2f ms, p99 %.2f ms, "
                    "max %.2f ms\n",
                    std::chrono::duration<double>(steady_from - start).count(), steady.size(), s50,
                    s99, steady.back());
    }
    std::printf("errors: %d", failures);
    for (int k = 0; k < ERROR_KINDS; ++k)
        if (all.errors[k]) std::printf(", %s %d", ERROR_NAMES[k], all.errors[k]);
    std::printf("\n");
    std::printf("server memory: %.1f MiB idle, %.1f MiB at the end, %.1f MiB peak sampled, "
                "%.1f MiB high-water\n",
                rss_idle / 1024.0, rss_end / 1024.0, rss_peak / 1024.0, hwm / 1024.0);
    // The bots stop 2 s after stop_at, so the CPU time is spread over elapsed + 2: in a 20 s run,
    // 11 s of CPU are 50 %.
    std::printf("cpu: server %.0f %% of one core, this tool %.0f %%\n",
                100.0 * server_cpu / (elapsed + 2), 100.0 * tool_cpu / (elapsed + 2));
    // Resyncs are reported but do not make the run fail; one error of another kind does.
    return failures - all.errors[RESYNC] > 0 ? 1 : 0;
}
