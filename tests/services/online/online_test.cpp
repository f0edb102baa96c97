// The online link against a scripted WebSocket server on loopback: real sockets,
// the link's timers on the test's fake clock.
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "core/log.h"
#include "platform/testing/script_server.h"
#include "platform/testing/test_app.h"
#include "platform/testing/test_certs.h"
#include "services/online.h"
#include "services/session.h"
#include "tests/services/save_fixture.h"

namespace {

// The token the scripted welcome hands out. It differs from the token some tests store beforehand,
// so a check for it after the welcome shows that the stored one was replaced.
const std::string TOKEN = "0123456789abcdef0123456789abcdef";
// Real-time bound of every wait on the sockets; generous for loaded and sanitized runs.
constexpr int WAIT_MS = 15000;

// Runs no frames of the app, so it suits only conditions that the server's side fulfils by itself.
// A condition that needs the link to read or send something has to go through io() instead, or it
// waits out the whole bound.
bool wait_real(const std::function<bool()>& pred) {
    return ScriptServer::wait_for(pred, WAIT_MS);
}

// A port on loopback where nothing listens.
int closed_port() {
    // The port number is copied out before the server is destroyed at the return, which frees the
    // port again. A connection to it is then refused rather than left hanging, unlike one to
    // MuteListener.
    ScriptServer gone;
    return gone.port();
}

// Accepts TCP connections into its backlog and never answers.
class MuteListener {
  public:
    // Nothing calls accept: the kernel completes TCP handshakes for the backlog on its own. A
    // client therefore gets a connected socket, but its WebSocket upgrade request is never
    // answered.
    MuteListener() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // The port in the zeroed address stays 0, so bind lets the system pick a free one. That is
        // why the address is read back with getsockname before port is filled in.
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(_fd, 8);
        // getsockname takes the buffer size in len and writes the real size back to it, so it
        // needs a variable.
        socklen_t len = sizeof a;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~MuteListener() { ::close(_fd); }
    int port = 0;

  private:
    int _fd = -1;
};

// The scripted service: answers hellos with a welcome and pings with a pong, unless told not to.
class LinkTest : public SaveFolder {
  protected:
    // The reply handler is in place before the link exists, and KV_URL points at the server before
    // a test can call open(). The link is added but not opened, so a test can still change the
    // address, the stored tokens or persist first.
    void SetUp() override {
        SaveFolder::SetUp();
        ASSERT_TRUE(server.ok());
        server.on_frame([this](int conn, const std::string& frame) {
            Json msg = KvJson::parse(frame);
            std::string t = KvJson::get_text(msg, "t");
            // With answer_hello off, a hello gets no reply and the link stays without a welcome.
            if (t == "hello" && answer_hello) {
                server.send(conn, Json{{"t", "welcome"},
                                       {"quick", true},
                                       {"name", "Souris 7"},
                                       {"token", TOKEN},
                                       {"online", 3},
                                       {"in_match", false},
                                       {"in_game", 2}}
                                      .dump());
                // Sent after the welcome on the same connection, so the link reads the two in that
                // order.
                if (match_on_hello) server.send(conn, match_frame());
            }
            if (t == "ping" && answer_ping)
                server.send(conn, Json{{"t", "pong"}, {"online", 4}, {"in_game", 2}}.dump());
            // Independent of answer_ping: a test that wants only junk as traffic has to switch
            // answer_ping off as well.
            if (t == "ping" && junk_pong) {
                static const char* const JUNK[] = {"not json", "[1,2]", R"({"t":"nope"})",
                                                   R"({"x":1})"};
                // Cycles through the four texts: text that is not JSON, an array, an unknown type,
                // and an object without a type. The counter goes up only after the send, so a test
                // that sees junk_sent reach i knows that frame i has been handed over.
                server.send(conn, JUNK[junk_sent % 4]);
                junk_sent++;
            }
        });
        app.os().env["KV_URL"] = server.ws_url();
        // The tree takes ownership through the unique_ptr; link is only a borrowed pointer, valid
        // as long as the node stays in the tree.
        link = app.root()->add(std::make_unique<Online>());
        record(*link);
    }

    static std::string match_frame() {
        return Json{{"t", "match"},
                    {"you", 1},
                    {"opp", "Souris 9"},
                    {"seed", 4242},
                    {"history", Json::array()},
                    {"deadline_s", 20}}
            .dump();
    }

    // Turns each signal into one line of text holding its name and arguments. Comparing events
    // with a list thus checks which signals came, their order and their values at once.
    void record(Online& l) {
        l.welcomed.connect([this](const std::string& n, int on, bool in) {
            log("welcomed " + n + " " + std::to_string(on) + " " + (in ? "true" : "false"));
        });
        l.stats.connect(
            [this](int a, int b) { log("stats " + std::to_string(a) + " " + std::to_string(b)); });
        l.count_changed.connect([this](int a) { log("count " + std::to_string(a)); });
        l.room.connect([this](const std::string& c) { log("room " + c); });
        l.matched.connect([this](const Json& m) { log("matched " + m.dump()); });
        l.moved.connect([this](const Json& m) { log("moved " + m.dump()); });
        // %g drops needless decimals, so a grace of 60.0 is logged as "opp_gone 60".
        l.opp_gone.connect([this](double g) { log("opp_gone " + KvLog::format("%g", g)); });
        l.opp_back.connect([this] { log("opp_back"); });
        l.over.connect(
            [this](int w, const std::string& r) { log("over " + std::to_string(w) + " " + r); });
        l.failed.connect([this](const std::string& c) { log("failed " + c); });
        l.update_required.connect([this](const std::string& u) { log("update_required " + u); });
        l.quick.connect([this](int i) { log("quick " + std::to_string(i)); });
        l.unreachable.connect([this] { log("unreachable"); });
        l.link_lost.connect([this] { log("link_lost"); });
        l.account_ok.connect([this](const std::string& n) { log("account_ok " + n); });
        l.waiting.connect([this] { log("waiting"); });
    }
    void log(const std::string& e) { events.push_back(e); }
    // Compares whole lines, so arguments are part of the match: "failed replaced" is found,
    // "failed" alone is not.
    int count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }

    // Seconds on the fake clock. Real waiting does not move it; only frames stepped with a
    // non-zero frame delta do.
    double now() { return static_cast<double>(app.clock().ticks_ms()) / 1000.0; }

    // Runs frames without moving the clock until pred holds (sockets work in real time).
    bool io(const std::function<bool()>& pred, int ms = WAIT_MS) {
        // With a delta of 0 the link's ping, silence and back-off timers stand still while real
        // sockets catch up. A slow machine can then spend seconds in here without causing a
        // time-out in the link. The old delta is put back afterwards, also when the wait ran out.
        double d = app.clock().frame_delta();
        app.clock().set_frame_delta(0.0);
        bool ok = ScriptServer::wait_for(
            [&] {
                // The frame runs before the check, so the predicate sees what this frame has just
                // read.
                app.step();
                return pred();
            },
            ms);
        app.clock().set_frame_delta(d);
        return ok;
    }
    // Moves the clock by seconds, a frame at a time, giving the sockets a moment per frame.
    void advance(double seconds) {
        // Counts 60 frames to a second. Adding 0.5 rounds to the nearest frame, since a product
        // such as 9.9 * 60 may land just below 594 and plain truncation would then lose a frame.
        int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; i++) {
            app.step();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    // Runs frames without moving the clock for ms of real time, so frames on the way arrive.
    void settle(int ms) {
        // The predicate never holds, so io() runs for its full time; its false result is expected
        // and dropped.
        io([] { return false; }, ms);
    }
    // From "retry", steps frames until the next attempt starts; the wait it took.
    double next_attempt() {
        // Steps with the normal frame delta, so the result is fake time in steps of one frame.
        // Called in any state but "retry" it returns 0 at once. The 20 s bound lies above the
        // longest back-off of 15 s, so a link that never retries ends the loop.
        const double at = now();
        while (link->state() == "retry" && now() - at < 20.0) app.step();
        return now() - at;
    }
    // Opens the link and waits for the welcome.
    void open_welcomed() {
        // open() changes the state before it returns, so "connecting" can be checked without a
        // frame. The welcome needs real socket traffic and therefore io(), which leaves the fake
        // clock where it was: the timers of a test start from a known time.
        link->open();
        ASSERT_EQ(link->state(), "connecting");
        ASSERT_TRUE(io([&] { return link->is_welcomed(); })) << "no welcome";
    }
    // Frames that reached connection conn of the server, parsed.
    std::vector<Json> got(int conn) const {
        std::vector<Json> out;
        for (const auto& f : server.received(conn)) out.push_back(KvJson::parse(f));
        return out;
    }
    // A frame whose "t" is missing or differs adds nothing. Connections are numbered from 1 in the
    // order the server opened them.
    int kinds(int conn, const std::string& t) const {
        int n = 0;
        for (const auto& m : got(conn)) n += KvJson::get_text(m, "t") == t ? 1 : 0;
        return n;
    }

    // Declared before server, so it is destroyed after it: members go in reverse order. The link
    // goes with the app's tree and is not deleted here.
    TestApp app;
    ScriptServer server;
    Online* link = nullptr;
    std::vector<std::string> events;
    // The switches are read in the server's frame handler while tests write them, hence atomic.
    // They hold from the next frame the handler gets.
    std::atomic<bool> answer_hello{true};
    std::atomic<bool> answer_ping{true};
    std::atomic<bool> match_on_hello{false};
    // Pings answered by frames the link ignores, and how many went out.
    std::atomic<bool> junk_pong{false};
    std::atomic<int> junk_sent{0};
};

TEST_F(LinkTest, OpensSaysHelloAndIsWelcomed) {
    // Both values must be stored before the link opens, because the hello carries them.
    Save::set_online_token("fedcba9876543210fedcba9876543210");
    Save::set_account_session("bearer-secret");
    EXPECT_EQ(link->state(), "idle");
    open_welcomed();
    EXPECT_EQ(link->state(), "open");
    auto frames = got(1);
    ASSERT_GE(frames.size(), 1u);
    // The comparison is on text, so the order of the keys counts too, not just their values.
    EXPECT_EQ(frames[0].dump(), R"({"t":"hello","v":2,"token":"fedcba9876543210fedcba9876543210",)"
                                R"("account":"bearer-secret"})");
    EXPECT_EQ(server.received(1)[0], frames[0].dump()) << "one compact frame";
    EXPECT_EQ(events, (std::vector<std::string>{"welcomed Souris 7 3 false", "stats 3 2"}));
    EXPECT_EQ(link->guest_name, "Souris 7");
    EXPECT_TRUE(link->quick_ok);
    // The token from the welcome has taken the place of the one stored at the start of the test.
    EXPECT_EQ(Save::online_token(), TOKEN);
    EXPECT_EQ(server.target(1), "/korvane-online/ws");
}

TEST_F(LinkTest, AddressComesFromKvUrlUnlessEmpty) {
    // An empty variable and an absent one are treated alike: both fall back to the built-in
    // address. url() follows the environment at each call, so later tests can redirect a link that
    // already exists.
    app.os().env["KV_URL"] = "";
    EXPECT_EQ(link->url(), Online::URL);
    app.os().env.erase("KV_URL");
    EXPECT_EQ(link->url(), Online::URL);
    app.os().env["KV_URL"] = "ws://127.0.0.1:9/x";
    EXPECT_EQ(link->url(), "ws://127.0.0.1:9/x");
    // rfind with position 0 can match only at the start, which makes this a "starts with" check.
    EXPECT_EQ(std::string(Online::URL).rfind("wss://", 0), 0u);
}

TEST_F(LinkTest, UnreachableWithoutPersistMakesOneAttempt) {
    app.os().env["KV_URL"] = "ws://127.0.0.1:" + std::to_string(closed_port()) + "/ws";
    link->open();
    ASSERT_TRUE(io([&] { return link->state() == "idle"; }));
    EXPECT_EQ(events, std::vector<std::string>{"unreachable"});
    // Longer than the longest back-off of 15 s, so a retry that was wrongly scheduled would show
    // up within it.
    advance(20);
    EXPECT_EQ(link->state(), "idle");
    EXPECT_EQ(count("unreachable"), 1);
}

TEST_F(LinkTest, PlainAddressOfAnotherMachineIsRefusedWithoutLeakingIt) {
    // Has to exist before open(), because the refusal is logged during that call.
    KvLog::Capture capture;
    app.os().env["KV_URL"] = "ws://korvane.example/korvane-online/ws?session=abc";
    link->persist = false;
    link->open();
    // No frame has run yet: the address is refused inside open() itself, before any socket work.
    EXPECT_EQ(link->state(), "idle");
    EXPECT_EQ(events, std::vector<std::string>{"unreachable"});
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains("plain ws:// is only for this machine"));
    // Neither the host nor the query may appear in the log, since a query can carry a session.
    EXPECT_FALSE(capture.contains("korvane.example"));
    EXPECT_FALSE(capture.contains("session"));
}

TEST_F(LinkTest, BackOffWaitsGrowToFifteenSecondsAndLinkLostOncePerOutage) {
    app.os().env["KV_URL"] = "ws://127.0.0.1:" + std::to_string(closed_port()) + "/ws";
    link->persist = true;
    link->open();
    std::vector<double> waits;
    double dropped = -1;
    std::string last = link->state();
    // Seven drops in a row: the wait before each following attempt.
    while (waits.size() < 6) {
        // A refused connection takes real time, so it is waited for with the clock frozen. Only
        // the back-off moves the clock, through step(), so the waits measured here hold no
        // connection time.
        if (link->state() == "connecting") {
            ASSERT_TRUE(io([&] { return link->state() != "connecting"; }));
        } else {
            app.step();
        }
        const std::string s = link->state();
        // Works on changes of state: entering "retry" notes the time of the drop, and entering
        // "connecting" records how long the wait was. A first drop at 0 s and an attempt at about
        // 1 s give waits[0] of about 1.
        if (s != last) {
            if (s == "retry") dropped = now();
            if (s == "connecting") waits.push_back(now() - dropped);
            last = s;
        }
        // Ends the loop if attempts stop coming. The six waits add up to 1 + 2 + 4 + 8 + 15 + 15 =
        // 45 s, well below the bound.
        ASSERT_LT(now(), 120.0);
    }
    // Each wait doubles the one before until 16 would pass the cap, so the fifth and later ones
    // are 15.
    const double expect[] = {1, 2, 4, 8, 15, 15};
    for (size_t i = 0; i < 6; i++) {
        EXPECT_GE(waits[i], expect[i]) << "attempt " << i + 2;
        // The margin of 0.05 s is three frames at 60 a second. The label is i + 2 because attempt
        // 1 is the open() call, which has no wait before it.
        EXPECT_LE(waits[i], expect[i] + 0.05) << "attempt " << i + 2;
    }
    EXPECT_EQ(count("link_lost"), 1);
    EXPECT_EQ(count("unreachable"), 0);

    // The server comes back: the link opens, then a new outage starts from 1 s again.
    app.os().env["KV_URL"] = server.ws_url();
    // The loop ended as an attempt on the closed port was starting, so that one still has to fail.
    // The attempt after it reads the new address, after another 15 s wait.
    ASSERT_TRUE(io([&] { return link->state() == "retry"; }));
    advance(15.1);
    ASSERT_TRUE(io([&] { return link->is_welcomed(); }));
    // Connection 1, although many attempts came before: those went to the closed port and this
    // server never saw them.
    server.cut(1);
    ASSERT_TRUE(io([&] { return link->state() == "retry"; }));
    EXPECT_EQ(count("link_lost"), 2);
    const double at = now();
    while (link->state() == "retry" && now() - at < 5.0) app.step();
    EXPECT_EQ(link->state(), "connecting");
    // About 1 s and not 15 shows that a link which opened resets the back-off.
    EXPECT_GE(now() - at, 1.0);
    EXPECT_LE(now() - at, 1.05);
}

TEST_F(LinkTest, DropWithoutPersistGoesIdleOnce) {
    open_welcomed();
    server.cut(1);
    // persist is left at its default, with which a drop ends in "idle" and "unreachable" instead
    // of "retry" and "link_lost".
    ASSERT_TRUE(io([&] { return link->state() == "idle"; }));
    EXPECT_EQ(count("unreachable"), 1);
    EXPECT_FALSE(link->is_welcomed());
    EXPECT_EQ(link->guest_name, "Souris 7") << "the name outlives the connection";
    advance(20);
    EXPECT_EQ(server.opened(), 1) << "no retry";
}

TEST_F(LinkTest, ReplacedStopsReconnectingUntilOpen) {
    link->persist = true;
    open_welcomed();
    // The error comes first and the close after it, so the link already knows why when the
    // connection ends. That reason outweighs persist, which is on here and would otherwise lead to
    // a retry.
    server.send(1, R"({"t":"error","code":"replaced"})");
    server.close(1, 1000);
    ASSERT_TRUE(io([&] { return link->state() == "idle"; }));
    EXPECT_EQ(count("failed replaced"), 1);
    EXPECT_EQ(count("unreachable"), 0);
    EXPECT_EQ(count("link_lost"), 0);
    advance(20);
    EXPECT_EQ(link->state(), "idle");
    EXPECT_EQ(server.opened(), 1);
    // An explicit open() lifts the stop, and the server then counts a second connection.
    link->open();
    ASSERT_TRUE(io([&] { return link->is_welcomed(); }));
    EXPECT_EQ(server.opened(), 2);
}

TEST_F(LinkTest, UpdateRequiredStopsReconnecting) {
    link->persist = true;
    open_welcomed();
    server.send(1, R"({"t":"update_required","url":"https://korvane.example/telecharger"})");
    server.close(1, 1000);
    ASSERT_TRUE(io([&] { return link->state() == "idle"; }));
    EXPECT_EQ(count("update_required https://korvane.example/telecharger"), 1);
    // The sum is 0 only if neither signal came: being told to update is reported once and not as
    // an outage as well.
    EXPECT_EQ(count("unreachable") + count("link_lost"), 0);
}

// One frame from the server and the exact list of signals it must cause. An empty list means that
// the frame is ignored.
struct Dispatch {
    const char* frame;
    std::vector<std::string> events;
};

TEST_F(LinkTest, DispatchesEveryServerMessage) {
    // Bad fields fall back to a default and do not reject the message: an online count of 1e300, a
    // negative in_game or the text "2" reads as 0, 9.7 is cut to 9, and a missing or oversized
    // winner is -1. Quick chat is stricter, since a wrong index is dropped whole: 3.0 and 13 pass,
    // while 14, -1, 2.5, "3" and true do not. The welcome row changes the name, the token and
    // quick_ok, which are checked after the loop.
    const std::vector<Dispatch> table = {
        {R"({"t":"pong","online":5,"in_game":4})", {"count 5", "stats 5 4"}},
        {R"({"t":"pong"})", {"count 0", "stats 0 0"}},
        {R"({"t":"pong","online":1e300,"in_game":-3})", {"count 0", "stats 0 0"}},
        {R"({"t":"stats","online":9.7,"in_game":"2"})", {"stats 9 0"}},
        {R"({"t":"account","name":"Lucie"})", {"account_ok Lucie"}},
        {R"({"t":"account","name":""})", {"account_ok "}},
        {R"({"t":"waiting"})", {"waiting"}},
        {R"({"t":"room","code":"ABCD"})", {"room ABCD"}},
        {R"({"t":"room"})", {"room "}},
        {R"({"t":"match","you":1,"seed":7})", {R"(matched {"t":"match","you":1,"seed":7})"}},
        {R"({"t":"move","col":4,"up":false,"n":3,"team":0})",
         {R"(moved {"t":"move","col":4,"up":false,"n":3,"team":0})"}},
        {R"({"t":"opp_gone","grace_s":60})", {"opp_gone 60"}},
        {R"({"t":"opp_gone","grace_s":"x"})", {"opp_gone 0"}},
        {R"({"t":"opp_back"})", {"opp_back"}},
        {R"({"t":"quick","i":3.0})", {"quick 3"}},
        {R"({"t":"quick","i":13})", {"quick 13"}},
        {R"({"t":"quick","i":14})", {}},
        {R"({"t":"quick","i":-1})", {}},
        {R"({"t":"quick","i":2.5})", {}},
        {R"({"t":"quick","i":"3"})", {}},
        {R"({"t":"quick","i":true})", {}},
        {R"({"t":"quick"})", {}},
        {R"({"t":"over","winner":1,"reason":"abandon"})", {"over 1 abandon"}},
        {R"({"t":"over"})", {"over -1 "}},
        {R"({"t":"over","winner":1e20,"reason":7})", {"over -1 "}},
        {R"({"t":"error","code":"room_not_found"})", {"failed room_not_found"}},
        {R"({"t":"error","code":"room_expired"})", {"failed room_expired"}},
        {R"({"t":"error","code":"room_own"})", {"failed room_own"}},
        {R"({"t":"error","code":"bad_move"})", {"failed bad_move"}},
        {R"({"t":"error"})", {"failed "}},
        {R"({"t":"welcome","name":"Souris 8","in_match":true,"online":2})",
         {"welcomed Souris 8 2 true", "stats 2 0"}},
        {R"({"t":"nope"})", {}},
        {R"({"x":1})", {}},
        {R"([1,2])", {}},
        {R"("welcome")", {}},
        {"not json", {}},
        {"", {}},
        {R"({"t":"room","code":"\ud800"})", {}},
    };
    open_welcomed();
    for (const Dispatch& d : table) {
        // Also drops the signals of the opening welcome before the first row.
        events.clear();
        server.send(1, d.frame);
        // Frames of one connection arrive in order, so once the marker is logged, whatever the
        // row's frame caused is logged too. An ignored frame is thereby proved silent without
        // waiting for some fixed time.
        server.send(1, R"({"t":"room","code":"MARK"})"); // the frame before it was read
        ASSERT_TRUE(io([&] { return !events.empty() && events.back() == "room MARK"; })) << d.frame;
        // Removes the marker, leaving just the signals of the row.
        events.pop_back();
        EXPECT_EQ(events, d.events) << d.frame;
    }
    EXPECT_EQ(link->state(), "open") << "no frame stops a stop mark or the link";
    EXPECT_FALSE(link->quick_ok) << "a welcome without quick leaves quick chat off";
    EXPECT_EQ(link->guest_name, "Souris 8");
    EXPECT_EQ(Save::online_token(), "") << "a welcome without a token stores the empty text";
}

TEST_F(LinkTest, AccountNameReplacesTheGuestNameWhenNotEmpty) {
    open_welcomed();
    // Hands the message straight to the link, without socket or frames, so the effect can be
    // checked on the next line.
    link->receive(Json{{"t", "account"}, {"name", "Lucie"}});
    EXPECT_EQ(link->guest_name, "Lucie");
    link->receive(Json{{"t", "account"}, {"name", ""}});
    EXPECT_EQ(link->guest_name, "Lucie");
    link->receive(Json{{"t", "welcome"}, {"quick", 1}});
    EXPECT_FALSE(link->quick_ok) << "only a true quick allows quick chat";
}

TEST_F(LinkTest, MessageFieldsReadWithTheirDefaults) {
    // Each field has a wrong type or range, so each read gives its default: you 5 gives 0, opp 3
    // gives "", the history object gives an empty array, the deadline text gives -1, and ranked 1
    // is not a boolean and gives false.
    Json m = KvJson::parse(R"({"t":"match","you":5,"opp":3,"seed":1e300,"history":{"a":1},
                               "deadline_s":"x","ranked":1})");
    EXPECT_EQ(Online::match_you(m), 0);
    EXPECT_EQ(Online::match_opp(m), "");
    EXPECT_EQ(Online::match_seed(m), 0);
    EXPECT_EQ(Online::match_history(m), Json::array());
    EXPECT_EQ(Online::match_deadline_s(m), -1.0);
    EXPECT_FALSE(Online::match_ranked(m));
    Json ok = KvJson::parse(R"({"you":1,"opp":"Lucie","seed":99,"history":[[3,true],[-1,false]],
                                "deadline_s":12.5,"ranked":true})");
    EXPECT_EQ(Online::match_you(ok), 1);
    EXPECT_EQ(Online::match_opp(ok), "Lucie");
    EXPECT_EQ(Online::match_seed(ok), 99);
    EXPECT_EQ(Online::match_history(ok).size(), 2u);
    EXPECT_EQ(Online::match_deadline_s(ok), 12.5);
    EXPECT_TRUE(Online::match_ranked(ok));

    // Here 4.9 is cut to 4, while n is far below the integer range and gives -1. The number 0 for
    // up is not a boolean, so the default true applies and not false; auto given as 1 stays false
    // for the same reason.
    Json mv =
        KvJson::parse(R"({"col":4.9,"up":0,"n":-1e19,"team":"1","auto":1,"deadline_s":null})");
    EXPECT_EQ(Online::move_col(mv), 4);
    EXPECT_TRUE(Online::move_up(mv));
    EXPECT_EQ(Online::move_n(mv), -1);
    EXPECT_EQ(Online::move_team(mv), -1);
    EXPECT_FALSE(Online::move_auto(mv));
    EXPECT_EQ(Online::move_deadline_s(mv), -1.0);
    Json none = Json::object();
    EXPECT_EQ(Online::move_col(none), -1);
    EXPECT_TRUE(Online::move_up(none));
    // Both values exceed the largest 32-bit integer, 2147483647, the second by just one. They give
    // -1 instead of wrapping round.
    Json big = KvJson::parse(R"({"col":3000000000,"n":2147483648})");
    EXPECT_EQ(Online::move_col(big), -1);
    EXPECT_EQ(Online::move_n(big), -1);
}

TEST_F(LinkTest, SilenceForTwentyFiveSecondsDropsTheLink) {
    answer_ping = false;
    link->persist = true;
    open_welcomed();
    // Just short of the limit. The welcome came with the clock frozen, so the silence is counted
    // from there: pings went out at about 10 s and 20 s, and neither was answered.
    advance(24.9);
    EXPECT_EQ(link->state(), "open");
    EXPECT_TRUE(wait_real([&] { return kinds(1, "ping") == 2; })) << "a ping every 10 s";
    // Brings the silence to 25.1 s, past the limit.
    advance(0.2);
    EXPECT_EQ(link->state(), "retry");
    EXPECT_EQ(count("link_lost"), 1);
    EXPECT_TRUE(wait_real([&] { return !server.is_live(1); })) << "the socket is closed at once";
    // The first back-off is 1 s. The hello is still answered, as only the pongs are switched off.
    advance(1.1);
    ASSERT_TRUE(io([&] { return link->is_welcomed(); })) << "and reconnects";
}

TEST_F(LinkTest, FramesThatAreNotMessagesStillCountAsTraffic) {
    answer_ping = false;
    junk_pong = true;
    link->persist = true;
    open_welcomed();
    // Four rounds of 10.05 s make 40.2 s, well past the 25 s limit. Each round holds one ping, so
    // each of the four junk texts is sent once.
    for (int i = 1; i <= 4; i++) {
        advance(10.05);
        ASSERT_TRUE(wait_real([&] { return junk_sent == i; }));
        // wait_real() runs no frames, so the link has not read the junk yet. This gives it frames
        // to do so before the clock moves on.
        settle(300);
    }
    EXPECT_GT(now(), 40.0);
    EXPECT_EQ(link->state(), "open");
    EXPECT_EQ(count("link_lost"), 0);
    EXPECT_EQ(server.opened(), 1);
}

TEST_F(LinkTest, AnsweredPingsKeepTheLinkOpen) {
    open_welcomed();
    for (int i = 0; i < 9; i++) {
        // Slightly more than the 10 s ping interval, so each round holds exactly one ping. Nine
        // rounds last about 90 s, several times the silence limit.
        advance(10.05);
        ASSERT_TRUE(wait_real([&] { return kinds(1, "ping") == i + 1; }));
        ASSERT_TRUE(io([&] { return count("count 4") == i + 1; })) << "pong " << i;
    }
    EXPECT_EQ(link->state(), "open");
    EXPECT_EQ(server.opened(), 1);
}

TEST_F(LinkTest, ConnectingForTenSecondsIsAFailedAttempt) {
    MuteListener mute;
    app.os().env["KV_URL"] = "ws://127.0.0.1:" + std::to_string(mute.port) + "/ws";
    link->persist = true;
    link->open();
    // The TCP connection is made by the listener's backlog, so the limit must cover the WebSocket
    // handshake too. At 9.9 s the attempt still stands; at 10.1 s it has failed.
    advance(9.9);
    EXPECT_EQ(link->state(), "connecting");
    advance(0.2);
    EXPECT_EQ(link->state(), "retry");
    EXPECT_EQ(count("link_lost"), 1);
}

TEST_F(LinkTest, HeldLinkHasNoTimeOutAndMakesNoAttempt) {
    MuteListener mute;
    app.os().env["KV_URL"] = "ws://127.0.0.1:" + std::to_string(mute.port) + "/ws";
    link->persist = true;
    link->open();
    link->held = true;
    // Twice the connect limit of 10 s, which would end the attempt if the link were not held.
    advance(20);
    EXPECT_EQ(link->state(), "connecting") << "no connect time-out while held";
    link->held = false;
    app.step();
    // The time spent held has counted: the limit has long passed, so the first frame after the
    // release fails the attempt.
    EXPECT_EQ(link->state(), "retry");
    link->held = true;
    // Much longer than the first back-off of 1 s. The overdue attempt then starts in the first
    // frame after the release.
    advance(20);
    EXPECT_EQ(link->state(), "retry") << "no attempt while held";
    link->held = false;
    app.step();
    EXPECT_EQ(link->state(), "connecting");
    EXPECT_EQ(count("link_lost"), 1);
}

TEST_F(LinkTest, OpenWhileRetryingConnectsAtOnceAndRestartsTheBackOff) {
    app.os().env["KV_URL"] = "ws://127.0.0.1:" + std::to_string(closed_port()) + "/ws";
    link->persist = true;
    link->open();
    // Three failed attempts: the next wait would be 4 s.
    ASSERT_TRUE(io([&] { return link->state() == "retry"; }));
    EXPECT_NEAR(next_attempt(), 1.0, 0.05);
    ASSERT_TRUE(io([&] { return link->state() == "retry"; }));
    EXPECT_NEAR(next_attempt(), 2.0, 0.05);
    ASSERT_TRUE(io([&] { return link->state() == "retry"; }));
    // Cuts the pending 4 s wait short. After this attempt fails as well, the wait is 1 s again,
    // because open() starts the back-off anew.
    link->open();
    EXPECT_EQ(link->state(), "connecting");
    ASSERT_TRUE(io([&] { return link->state() == "retry"; }));
    const double wait = next_attempt();
    EXPECT_GE(wait, 1.0);
    EXPECT_LE(wait, 1.05);
    EXPECT_EQ(count("link_lost"), 1) << "the link never opened in between";
}

TEST_F(LinkTest, ResyncSaysHelloAgain) {
    open_welcomed();
    // Switched on after the first welcome, so only the second hello brings a match. The three
    // signals awaited below are the welcome, its stats and that match.
    match_on_hello = true;
    events.clear();
    link->resync();
    ASSERT_TRUE(io([&] { return events.size() == 3; }));
    EXPECT_EQ(events[0], "welcomed Souris 7 3 false");
    EXPECT_EQ(events[2].rfind("matched ", 0), 0u);
    // Both hellos came over connection 1: resync() does not reconnect.
    EXPECT_EQ(kinds(1, "hello"), 2);
}

TEST_F(LinkTest, HeldLinkDoesNothingUntilReleased) {
    link->persist = true;
    open_welcomed();
    events.clear();
    link->held = true;
    server.send(1, match_frame());
    server.send(1, R"({"t":"move","col":3,"up":true,"n":0,"team":1})");
    server.send(1, R"({"t":"opp_gone","grace_s":60})");
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the frames reach the socket
    // Twice the ping interval, yet below the 25 s of silence that would drop the link.
    advance(20);                                                 // past the ping time
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(link->state(), "open");
    EXPECT_EQ(kinds(1, "ping"), 0);
    // The frames waited unread and were not lost, so they now come out in the order they were
    // sent.
    link->held = false;
    ASSERT_TRUE(io([&] { return events.size() >= 3; }));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].rfind("matched ", 0), 0u);
    EXPECT_EQ(events[1].rfind("moved ", 0), 0u);
    EXPECT_EQ(events[2], "opp_gone 60");
}

TEST_F(LinkTest, HoldingFromAListenerLeavesTheNextFramesWaiting) {
    open_welcomed();
    // Holds the link from inside its own signal. The reading has to check held again after each
    // message, or the next frame would be delivered in the same step.
    link->matched.connect([this](const Json&) { link->held = true; });
    events.clear();
    link->held = true; // both frames wait, to be read in one frame step
    server.send(1, match_frame());
    server.send(1, R"({"t":"opp_back"})");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    link->held = false;
    ASSERT_TRUE(io([&] { return !events.empty(); }));
    // Sixty frames with the link still held: the second message must stay unread through all of
    // them.
    advance(1);
    EXPECT_EQ(events.size(), 1u);
    link->held = false;
    ASSERT_TRUE(io([&] { return events.size() == 2; }));
    EXPECT_EQ(events.back(), "opp_back");
}

TEST_F(LinkTest, ClosingFromAListenerStopsTheReading) {
    open_welcomed();
    // Closes the link while it is still handling a frame. Unlike holding, this discards what is
    // waiting, so the second message never comes out.
    link->room.connect([this](const std::string&) { link->close_link(); });
    events.clear();
    link->held = true; // both frames wait, to be read in one frame step
    server.send(1, R"({"t":"room","code":"ABCD"})");
    server.send(1, R"({"t":"opp_back"})");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    link->held = false;
    ASSERT_TRUE(io([&] { return !events.empty(); }));
    advance(1);
    EXPECT_EQ(events, std::vector<std::string>{"room ABCD"});
    EXPECT_EQ(link->state(), "idle");
}

TEST_F(LinkTest, CloseLinkClosesNormallyWithoutSignal) {
    link->persist = true;
    open_welcomed();
    // Set so that the check below shows close_link() clearing it; a hold left over would block the
    // next open().
    link->held = true;
    events.clear();
    link->close_link();
    EXPECT_EQ(link->state(), "idle");
    EXPECT_FALSE(link->persist);
    EXPECT_FALSE(link->held);
    EXPECT_FALSE(link->is_welcomed());
    EXPECT_FALSE(link->send(Json{{"t", "queue"}}));
    // The state is "idle" at once, but the server learns of the close only through the socket,
    // which needs frames to run.
    ASSERT_TRUE(io([&] { return !server.is_live(1); }));
    advance(20);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(server.opened(), 1);
}

TEST_F(LinkTest, SendOnlyWhileOpen) {
    EXPECT_FALSE(link->send(Json{{"t", "queue"}}));
    link->open();
    ASSERT_EQ(link->state(), "connecting");
    EXPECT_FALSE(link->send(Json{{"t", "queue"}})) << "not while connecting";
    ASSERT_TRUE(io([&] { return link->is_welcomed(); }));
    // Leaves time for a message that had been kept back to reach the server before its absence is
    // checked.
    settle(50);
    EXPECT_EQ(kinds(1, "queue"), 0) << "a refused message is not kept for later";
    EXPECT_TRUE(link->send(Json{{"t", "move"}, {"col", 4}, {"up", true}, {"n", 0}}));
    ASSERT_TRUE(wait_real([&] { return kinds(1, "move") == 1; }));
    EXPECT_EQ(server.received(1).back(), R"({"t":"move","col":4,"up":true,"n":0})");
}

TEST_F(LinkTest, OpenDoesNothingWhileConnectingOrOpen) {
    link->open();
    link->open();
    ASSERT_TRUE(io([&] { return link->is_welcomed(); }));
    // The second open() came while connecting, this one with the link open. One connection on the
    // server shows that both were ignored.
    link->open();
    advance(1);
    EXPECT_EQ(server.opened(), 1);
}

TEST_F(LinkTest, ForegroundInRetryAttemptsAtTheNextFrame) {
    app.os().env["KV_URL"] = "ws://127.0.0.1:" + std::to_string(closed_port()) + "/ws";
    link->persist = true;
    link->open();
    ASSERT_TRUE(io([&] { return link->state() == "retry"; }));
    app.tree().app_paused.emit();
    advance(0.5);
    EXPECT_EQ(link->state(), "retry") << "the background changes nothing";
    // The address changes before the resume, so the attempt it triggers reaches the working
    // server.
    app.os().env["KV_URL"] = server.ws_url();
    app.tree().app_resumed.emit();
    // Only about half of the 1 s wait has passed, so this attempt comes from the resume and not
    // from the back-off.
    app.step();
    EXPECT_EQ(link->state(), "connecting");
    ASSERT_TRUE(io([&] { return link->is_welcomed(); }));
}

TEST_F(LinkTest, SharedLinkLivesUnderTheRootAndInTheSession) {
    // Clears the session's handle, so shared() has to make a link of its own; the fixture's link
    // stays in the tree beside it.
    Session::online.reset();
    Online* a = Online::shared(app.tree());
    EXPECT_EQ(Session::online.get(), a);
    EXPECT_EQ(a, Online::shared(app.tree()));
    EXPECT_EQ(a->get_parent(), app.root());
    EXPECT_EQ(a->name(), "Online");
    EXPECT_EQ(a->state(), "idle");
    a->queue_free();
    // queue_free() takes effect in a later frame, so a step is needed. After it the session's
    // handle reads null and a must not be used any more.
    app.step();
    EXPECT_EQ(Session::online.get(), nullptr);
    Online* b = Online::shared(app.tree());
    EXPECT_EQ(Session::online.get(), b);
    EXPECT_EQ(b->get_parent(), app.root());
    EXPECT_EQ(b->state(), "idle");
}

TEST_F(LinkTest, SecureAddressWithTheTestCa) {
    const std::string dir = at("certs");
    std::filesystem::create_directory(dir);
    // The certificate is made out to "localhost", so the address below has to use that name for
    // the host check to pass.
    TestCerts certs = TestCerts::make(dir, {"localhost"}, {});
    ASSERT_TRUE(certs.ok);
    ScriptServer::Options o;
    o.cert_file = certs.cert_file;
    o.key_file = certs.key_file;
    ScriptServer tls(o);
    tls.on_frame([&](int conn, const std::string& frame) {
        if (KvJson::get_text(KvJson::parse(frame), "t") == "hello")
            tls.send(conn, R"({"t":"welcome","quick":true,"name":"Souris 3","token":""})");
    });
    app.os().env["KV_URL"] = tls.ws_url("/korvane-online/ws", "localhost");
    link->open();
    // Without persist a refused certificate ends in "idle". The server has opened no WebSocket by
    // then, so no hello was sent.
    ASSERT_TRUE(io([&] { return link->state() == "idle"; })) << "an unknown CA is refused";
    EXPECT_EQ(count("unreachable"), 1);
    EXPECT_EQ(tls.opened(), 0);
    // Taken into account at the next open(), with no need for a new link.
    app.os().env["KV_CA_FILE"] = certs.ca_file;
    link->open();
    ASSERT_TRUE(io([&] { return link->is_welcomed(); }));
    EXPECT_EQ(link->guest_name, "Souris 3");
}

TEST_F(LinkTest, NothingSecretIsLogged) {
    // In place before the link opens, so lines from the connection, the welcome and the drop are
    // all caught.
    KvLog::Capture capture;
    Save::set_online_token("fedcba9876543210fedcba9876543210");
    Save::set_account_session("bearer-secret");
    app.os().env["KV_URL"] = server.ws_url("/korvane-online/ws?k=query-secret");
    link->persist = true;
    open_welcomed();
    server.cut(1);
    ASSERT_TRUE(io([&] { return link->state() == "retry"; }));
    for (const auto& line : capture.lines()) {
        // Matches both the account session and the query of the address, as the two contain this
        // word. The next two checks look for the token stored before and the one received with the
        // welcome.
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("fedcba"), std::string::npos) << line;
        EXPECT_EQ(line.find(TOKEN), std::string::npos) << line;
    }
}

} // namespace
