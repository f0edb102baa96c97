// Sign-in through the browser and the account profile, against the running server.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/log.h"
#include "platform/device/os.h"
#include "services/google_auth.h"
#include "services/server_base.h"
#include "tests/services/account_fixture.h"

namespace {
// A file that cannot be opened reads as an empty string, so a caller searching the result for some
// text finds nothing there.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// An empty string passes, because all_of is true on an empty range; that is why the nonce's size
// is asserted before this is called.
bool lower_hex(const std::string& s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The key given to server.force when a test replaces the server's answer to a poll, its status,
// body or delay.
const char* POLL = "/api/korvane/session/poll";
} // namespace

class AuthTest : public AccountTest {
  protected:
    // The base fixture goes first because it provides the app whose tree shared() needs. The two
    // signals are recorded in the order they arrive, so the tests can check how many reports came
    // as well as what they said.
    void SetUp() override {
        AccountTest::SetUp();
        auth = GoogleAuth::shared(app->tree());
        auth->signed_in.connect([this](const Json& p) { ins.push_back(p); });
        auth->failed.connect([this](const std::string& r) { fails.push_back(r); });
    }

    // The nonce of the sign-in page the browser was asked to open.
    std::string nonce() const {
        // The last page opened is the one that counts: after a second start() this returns the
        // second nonce, so a test that compares the two must copy the first beforehand.
        if (app->os().opened.empty()) return "";
        const std::string& url = app->os().opened.back();
        const size_t at = url.find("?nonce=");
        // Seven is the length of "?nonce=", so a page ending in "?nonce=ab12" gives "ab12". All
        // that follows the mark is taken, which holds as long as the nonce is the last parameter.
        // A page without the mark gives an empty string.
        return at == std::string::npos ? "" : url.substr(at + 7);
    }
    // Idle means no request is under way, which is not the same as polling having ended: between
    // two polls idle() and auth->polling() are both true.
    bool idle() const { return auth->in_flight() == GoogleAuth::Kind::NONE; }
    // Starts a sign-in and waits for its first poll to come back pending.
    void start_pending() {
        // The first poll belongs to start() itself, so no game time has to pass before it. A
        // failed ASSERT leaves this helper and not the test that called it.
        auth->start();
        ASSERT_TRUE(pump([&] { return idle(); })) << "the first poll never came back";
    }
    // Asks the server directly, past both auth and Save, so the answer shows what the server holds
    // and not what the device believes.
    Json profile_on_server(const std::string& session) {
        return server.http("GET", "/api/korvane/profile", "", {"authorization: Bearer " + session})
            .json();
    }

    // Not owned here: the service is a child of the app's root and lives as long as the tree keeps
    // it.
    GoogleAuth* auth = nullptr;
    std::vector<Json> ins;
    std::vector<std::string> fails;
};

TEST(ServerBaseTest, AddressesAndThePlainHttpRule) {
    struct Case {
        const char* url;
        const char* base;
    } cases[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://localhost:1/x?y", "http://localhost:1"},
        {"ws://127.0.0.1:9000/korvane-online/ws", "http://127.0.0.1:9000"},
        {"wss://Korvane.Example/korvane-online/ws", "https://korvane.example"},
        {"https://[::1]:443/", "https://[::1]:443"},
        {"http://[::1]:80", "http://[::1]:80"},
        // Plain http carries the credential: only on this machine.
        {"http://korvane.example", ""},
        {"http://10.0.0.1:80", ""},
        {"ftp://127.0.0.1", ""},
        {"https://user@korvane.example", ""},
        {"https://korvane.example:99999", ""},
        {"https://", ""},
        {"korvane.example", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ServerBase::base_of(c.url), c.base) << c.url;

    // The settings pile up on one FakeOs, so the order of these steps matters. With nothing set
    // the public address is used, then KV_URL moves it to port 5000. KV_URL is still set when
    // KV_HTTP is added, and the answer on port 6000 shows that KV_HTTP wins.
    FakeOs os;
    EXPECT_EQ(ServerBase::api_base(os), "https://korvane.example/api/korvane");
    os.env["KV_URL"] = "ws://127.0.0.1:5000/korvane-online/ws";
    EXPECT_EQ(ServerBase::update_base(os), "http://127.0.0.1:5000/korvane/maj/");
    os.env["KV_HTTP"] = "http://127.0.0.1:6000";
    EXPECT_EQ(ServerBase::api_base(os), "http://127.0.0.1:6000/api/korvane");
    EXPECT_FALSE(ServerBase::offline(os));
    // The value counts and not the mere presence of the variable: "0" leaves the game online.
    os.env["KV_OFFLINE"] = "0";
    EXPECT_FALSE(ServerBase::offline(os));
    os.env["KV_OFFLINE"] = "1";
    EXPECT_TRUE(ServerBase::offline(os));
    // The variable is removed first, so that the argument alone has to make the game offline.
    os.env.erase("KV_OFFLINE");
    os.arguments = {"--offline"};
    EXPECT_TRUE(ServerBase::offline(os));
}

TEST(GoogleAuthAnswer, Classification) {
    using A = GoogleAuth::Answer;
    // Types are strict: pending must be the boolean true, and session a string that is not empty.
    // The text "true", the number 5 and any JSON that is not an object are BAD rather than
    // converted.
    struct Case {
        const char* json;
        A answer;
    } cases[] = {
        {R"({"pending":true})", A::PENDING},
        {R"({"session":"s1","player":{"id":1}})", A::SIGNED_IN},
        {R"({"session":"s1"})", A::SIGNED_IN}, // then bad_code when applied
        {R"({"pending":false})", A::BAD},
        {R"({"pending":"true"})", A::BAD},
        {R"({"session":""})", A::BAD},
        {R"({"session":5})", A::BAD},
        {R"({})", A::BAD},
        {R"([1,2])", A::BAD},
        {R"("pending")", A::BAD},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GoogleAuth::poll_answer(KvJson::parse(c.json)), c.answer) << c.json;
}

// The service must be found again from any screen, so it hangs from the root and Session keeps a
// reference that does not outlive it.
TEST_F(AuthTest, SharedIsOneRootChildKeptInSession) {
    EXPECT_EQ(auth->get_parent(), app->root());
    EXPECT_EQ(auth->name(), "GoogleAuth");
    EXPECT_EQ(Session::google_auth.get(), auth);
    EXPECT_EQ(GoogleAuth::shared(app->tree()), auth);
    // queue_free() leaves the deletion to the frame run by step(). After that shared() has to
    // build a new service instead of handing back the dead one. The new pointer is not compared
    // with the old, since the allocator may reuse the same address.
    auth->queue_free();
    app->step();
    GoogleAuth* again = GoogleAuth::shared(app->tree());
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(Session::google_auth.get(), again);
}

TEST_F(AuthTest, NonceIsFreshSecureHexNeverStoredNorLogged) {
    // The capture has to exist before the sign-in starts, or lines logged while the page is being
    // opened would escape the search below.
    KvLog::Capture log;
    start_pending();
    const std::string first = nonce();
    // Sixty-four hex digits write out 32 bytes.
    ASSERT_EQ(first.size(), 64u);
    EXPECT_TRUE(lower_hex(first));
    EXPECT_EQ(app->os().opened.back(), server.base() + "/korvane/auth/start?nonce=" + first);
    // The first round is dropped before it is bound to an account, so the test covers both an
    // abandoned nonce and, further down, one that leads to a session.
    auth->cancel_poll();
    start_pending();
    EXPECT_NE(nonce(), first) << "each sign-in needs its own nonce";
    // Binds the nonce on the server at once, in place of a player filling in the page. The next
    // poll then brings the session back.
    server.sign_in(nonce(), "Zorglub");
    ASSERT_TRUE(pump([&] { return !ins.empty(); }));
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find(first), std::string::npos);
        EXPECT_EQ(line.find(nonce()), std::string::npos);
    }
    // The backup is searched as well as the save, since either file stays on the device after the
    // sign-in.
    for (const char* f : {Save::PATH, Save::BAK}) {
        const std::string text = slurp(app->user_dir() + "/" + f);
        EXPECT_EQ(text.find(first), std::string::npos) << f;
        EXPECT_EQ(text.find(nonce()), std::string::npos) << f;
    }
}

TEST_F(AuthTest, SignInThroughTheDevelopmentPageAdoptsTheServerName) {
    start_pending();
    EXPECT_TRUE(auth->polling());
    // The player fills the page in the browser.
    const std::string page = "/korvane/auth/start?nonce=" + nonce();
    // The page must be served for this nonce before the form is posted back to the same address,
    // as a browser would do.
    ASSERT_EQ(server.http("GET", page).status, 200);
    ASSERT_EQ(
        server
            .http("POST", page, "name=Zorglub", {"content-type: application/x-www-form-urlencoded"})
            .status,
        200);
    // Nothing before the next tick, 2 s later.
    app->clock().advance(1.9);
    // Runs frames for 0.2 s of real time with the game's clock held still. The clock stays at 1.9
    // s, short of the 2 s interval, so an answer arriving now would mean a poll was sent too
    // early.
    pump_for(0.2, 0.0);
    EXPECT_TRUE(ins.empty());
    // One sign-in reports twice: ins[0] is the player in the poll's answer and ins[1] the profile
    // fetched by the pull that follows it.
    ASSERT_TRUE(pump([&] { return ins.size() >= 2; })) << "sign-in, then the pull";
    // The message after << is evaluated when the check fails, so front() is read on a list that
    // has at least one entry.
    EXPECT_TRUE(fails.empty()) << fails.front();
    EXPECT_FALSE(auth->polling());
    EXPECT_FALSE(Save::account_session().empty());
    EXPECT_GT(Save::account_id(), 0);
    EXPECT_EQ(Save::account_name(), "Zorglub");
    EXPECT_EQ(KvJson::get_text(ins[1], "name"), "Zorglub");
    EXPECT_EQ(KvJson::get_int(ins[1], "id"), Save::account_id());
}

TEST_F(AuthTest, ChosenNameIsPushedAndNotReplaced) {
    // The name is chosen before the sign-in, which turns the step after it from a pull into a
    // sync: the device's name goes to the server instead of the server's name coming down.
    ASSERT_TRUE(Save::choose_account_name("Capitaine").ok);
    start_pending();
    const std::string session = KvJson::get_text(server.sign_in(nonce(), "Joueur 4821"), "session");
    ASSERT_FALSE(session.empty());
    // Up to 5 s of real time, with half a second of game time per frame, so a poll falls due every
    // four frames. Waiting for idle() as well lets the sync finish before the server's profile is
    // read.
    ASSERT_TRUE(pump([&] { return !ins.empty() && idle(); }, 5.0, 0.5));
    EXPECT_EQ(ins.size(), 1u) << "no pull after a sync";
    EXPECT_EQ(Save::account_name(), "Capitaine");
    EXPECT_EQ(KvJson::get_text(KvJson::get(profile_on_server(session), "player"), "name"),
              "Capitaine");
}

TEST_F(AuthTest, SlowServerAnswersAfterThePollInterval) {
    start_pending();
    // The sign-in is made on the real server and its answer then replayed with a delay, so the
    // session in the forced body is one the server knows.
    Json bound = server.sign_in(nonce(), "Lent");
    ASSERT_FALSE(KvJson::get_text(bound, "session").empty());
    // Every poll now takes 1.5 s of real time, while every frame (10 ms) is a 2 s tick of the
    // game's clock: about 150 ticks pass before the answer, well within the 600 s limit.
    server.force(POLL, 200, bound, 1500);
    // Waits for a failure too, so a poll that was replaced shows up at once instead of after the
    // full 8 s.
    ASSERT_TRUE(pump([&] { return !ins.empty() || !fails.empty(); }, 8.0, GoogleAuth::POLL_S, 10));
    EXPECT_TRUE(fails.empty()) << "a tick must wait for the poll under way, not replace it: "
                               << fails.front();
    ASSERT_FALSE(ins.empty());
    EXPECT_EQ(Save::account_session(), KvJson::get_text(bound, "session"));
}

TEST_F(AuthTest, TesterGrantIsMadeOnce) {
    // Coins already held tell a grant that sets the balance from one that adds to it: the check
    // below expects exactly TESTER_COINS, not that sum plus 500.
    Save::add_coins(500);
    start_pending();
    server.sign_in(nonce(), "Testeur", {{"tester", true}});
    ASSERT_TRUE(pump([&] { return ins.size() >= 2; }, 5.0, 0.5));
    EXPECT_TRUE(Save::tester());
    EXPECT_EQ(Save::coins(), Save::TESTER_COINS);
    // Spending 10 makes a second grant visible. The next pull brings the same tester mark, and a
    // repeated grant would lift the balance back to TESTER_COINS.
    ASSERT_TRUE(Save::spend_coins(10));
    auth->pull();
    ASSERT_TRUE(pump([&] { return ins.size() >= 3; }));
    EXPECT_EQ(Save::coins(), Save::TESTER_COINS - 10);
}

TEST_F(AuthTest, PullTakesRankPoints) {
    start_pending();
    // The profile carries a rank and no tester mark, so the pull must store the one without
    // setting the other.
    server.sign_in(nonce(), "Classé", {{"rankPts", 1337}});
    ASSERT_TRUE(pump([&] { return ins.size() >= 2; }, 5.0, 0.5));
    EXPECT_EQ(Save::account_rank(), 1337);
    EXPECT_FALSE(Save::tester());
}

TEST_F(AuthTest, FailureCodesDuringPollingKeepPolling) {
    // The reason tells how far the answer got. A status other than 200, or a body that is not a
    // JSON object, gives "http_" and the status; an object that is neither pending nor signed in
    // gives "bad_answer"; a sign-in whose session or player cannot be used gives "bad_code". The
    // last session holds a line break, which could not travel in an authorization header.
    struct Case {
        int status;
        Json body;
        const char* reason;
    } cases[] = {
        {500, Json::object(), "http_500"},
        {404, Json::object(), "http_404"},
        {200, Json::array({1, 2}), "http_200"},
        {200, "not json", "http_200"},
        {200, Json{{"pending", false}}, "bad_answer"},
        {200, Json{{"session", "abc"}, {"player", Json::object()}}, "bad_code"},
        {200, Json{{"session", "abc"}, {"player", 7}}, "bad_code"},
        {200, Json{{"session", "a b\r\nx: y"}, {"player", Json{{"id", 1}}}}, "bad_code"},
    };
    start_pending();
    for (const Case& c : cases) {
        // Emptied for each case, so that the wait ends on a failure of the current answer and not
        // on one left from the case before.
        fails.clear();
        server.force(POLL, c.status, c.body);
        ASSERT_TRUE(pump([&] { return !fails.empty(); }, 5.0, 0.5)) << c.reason;
        EXPECT_EQ(fails.front(), c.reason);
        EXPECT_TRUE(auth->polling()) << c.reason;
        EXPECT_TRUE(Save::account_session().empty()) << c.reason;
    }
    // Status 0 lifts the forced answer. The same nonce, still being polled after all these
    // failures, can then be signed in on the real server.
    server.force(POLL, 0);
    server.sign_in(nonce(), "Enfin");
    ASSERT_TRUE(pump([&] { return !ins.empty(); }, 5.0, 0.5));
}

TEST_F(AuthTest, NetworkFailureKeepsPollingUntilTheLimit) {
    start_pending();
    server.stop();
    ASSERT_TRUE(pump([&] { return !fails.empty(); }, 5.0, 0.5));
    EXPECT_EQ(fails.front(), "network");
    EXPECT_TRUE(auth->polling());
    // 600 s after the start: time-out, and polling ends.
    pump([&] { return !auth->polling(); }, 10.0, 5.0);
    EXPECT_FALSE(auth->polling());
    // Many "network" failures may come before it, so the time-out is looked for at the end of the
    // list.
    EXPECT_EQ(fails.back(), "timeout");
    // The poll under way still reports; then nothing more is sent.
    ASSERT_TRUE(pump([&] { return idle(); }));
    const size_t n = fails.size();
    // Each frame moves the clock by 5 s, more than two poll intervals, so a timer still running
    // would send a request here.
    pump_for(0.2, 5.0);
    EXPECT_TRUE(idle());
    EXPECT_EQ(fails.size(), n) << "nothing after the time-out";
}

TEST_F(AuthTest, TimeoutAfterSixHundredSecondsOfPending) {
    start_pending();
    // Brings the clock close to the limit, 600 - 3 = 597 s further, so that polling is shown to be
    // alive just before it and ended just after.
    app->clock().advance(GoogleAuth::POLL_LIMIT_S - 3);
    // With the clock held still, the request under way can be answered without using up the 3 s
    // that remain.
    pump([&] { return idle(); }, 2.0, 0.0);
    app->step();
    ASSERT_TRUE(pump([&] { return idle(); }));
    EXPECT_TRUE(fails.empty());
    EXPECT_TRUE(auth->polling());
    app->clock().advance(3);
    app->step();
    // Checked right after a single frame: the time-out comes from the clock and does not wait for
    // a poll to be answered.
    EXPECT_FALSE(auth->polling());
    ASSERT_EQ(fails.size(), 1u);
    EXPECT_EQ(fails[0], "timeout");
}

TEST_F(AuthTest, GuestOnlyBuildNeverSignsIn) {
    app->os().features = {"store", "ios"};
    // A session is saved beforehand to show that the kind of build decides: credential() is empty
    // even though Save holds one.
    Save::set_account_session("kept");
    auth->start();
    // The refusal is reported inside start(), so no frame has to run before it is checked.
    ASSERT_EQ(fails.size(), 1u);
    EXPECT_EQ(fails[0], "guest_only");
    EXPECT_TRUE(app->os().opened.empty());
    EXPECT_TRUE(GoogleAuth::credential().empty());
    // With an empty credential both calls must end without sending anything, which leaves the
    // service idle at once.
    auth->pull();
    auth->sync();
    EXPECT_TRUE(idle()) << "no credential on a guest-only build";
}

TEST_F(AuthTest, OfflineMakesNoRequest) {
    app->os().env["KV_OFFLINE"] = "1";
    auth->start();
    ASSERT_EQ(fails.size(), 1u);
    EXPECT_EQ(fails[0], "offline");
    EXPECT_TRUE(app->os().opened.empty());

    // This one is never added to a tree. With a session saved it has a credential, so the missing
    // tree is what makes pull() report "offline", and it must do so without looking for a server.
    GoogleAuth loose;
    std::vector<std::string> loose_fails;
    loose.failed.connect([&](const std::string& r) { loose_fails.push_back(r); });
    Save::set_account_session("s");
    loose.pull();
    ASSERT_EQ(loose_fails.size(), 1u);
    EXPECT_EQ(loose_fails[0], "offline") << "a service outside the tree";
}

TEST_F(AuthTest, DeadCredentialIsForgottenOn401) {
    // The server has no such session and answers 401 by itself, with no forced answer. That status
    // means the credential is dead, so the session and the account id are dropped together.
    Save::set_account_session("no-longer-known");
    Save::set_account_id(12);
    auth->pull();
    ASSERT_TRUE(pump([&] { return !fails.empty(); }));
    EXPECT_EQ(fails[0], "http_401");
    EXPECT_TRUE(Save::account_session().empty());
    EXPECT_EQ(Save::account_id(), 0);
}

TEST_F(AuthTest, OtherPullFailuresKeepTheCredential) {
    Save::set_account_session("still-good");
    // A 503 says nothing about the credential. Dropping the session here would sign players out
    // each time the server is down for a while.
    server.force("/api/korvane/profile", 503);
    auth->pull();
    ASSERT_TRUE(pump([&] { return !fails.empty(); }));
    EXPECT_EQ(fails[0], "http_503");
    EXPECT_EQ(Save::account_session(), "still-good");
}

TEST_F(AuthTest, SignOutLeavesNoCredentialInTheBackup) {
    start_pending();
    // Kept in a local variable because Save forgets it at the sign-out, and the files are searched
    // for it afterwards.
    const std::string session = KvJson::get_text(server.sign_in(nonce(), "Partant"), "session");
    ASSERT_TRUE(pump([&] { return ins.size() >= 2 && idle(); }, 5.0, 0.5));
    // Set just before the sign-out to show that it belongs to the device and is not cleared along
    // with the account.
    Save::set_tester(true);
    GoogleAuth::sign_out();
    EXPECT_TRUE(Save::account_session().empty());
    EXPECT_TRUE(Save::account_name().empty());
    EXPECT_EQ(Save::account_id(), 0);
    EXPECT_FALSE(Save::name_chosen());
    EXPECT_TRUE(Save::tester()) << "the tester mark stays";
    // A backup holds an earlier state of the save, so clearing the session in the main file alone
    // would leave it readable there.
    for (const char* f : {Save::PATH, Save::BAK})
        EXPECT_EQ(slurp(app->user_dir() + "/" + f).find(session), std::string::npos) << f;
}

TEST_F(AuthTest, CancelStopsPollingButTheRequestStillCompletes) {
    // The first poll is already on its way when the cancel comes. It is left to finish in silence,
    // and the 10 s that follow, five intervals, must not start another.
    auth->start();
    auth->cancel_poll();
    EXPECT_FALSE(auth->polling());
    ASSERT_TRUE(pump([&] { return idle(); }));
    app->clock().advance(10);
    app->step();
    EXPECT_TRUE(idle()) << "no poll after a cancel";
    EXPECT_TRUE(fails.empty());
}

TEST_F(AuthTest, PullReplacesAPollInFlightWhichNeverReports) {
    start_pending();
    // The forced 500 is held back for 300 ms, which keeps the poll in flight while the pull takes
    // its place.
    server.force(POLL, 500, Json::object(), 300);
    app->clock().advance(2);
    app->step();
    ASSERT_EQ(auth->in_flight(), GoogleAuth::Kind::POLL);
    Save::set_account_session("unknown");
    auth->pull();
    EXPECT_EQ(auth->in_flight(), GoogleAuth::Kind::PULL);
    ASSERT_TRUE(pump([&] { return idle(); }));
    // Waits longer than the 300 ms delay, so a late answer to the replaced poll would have time to
    // add "http_500" to the list.
    pump_for(0.5, 0.0);
    EXPECT_EQ(fails, std::vector<std::string>{"http_401"}) << "the replaced poll said nothing";
}

TEST_F(AuthTest, PullAnsweredAfterSignOutBringsNothingBack) {
    Save::set_account_session("partant");
    Save::set_account_id(12);
    // The delay leaves room to sign out between the request and its answer. The answer itself is a
    // valid one, so the sign-out alone must be the reason it is ignored.
    server.force("/api/korvane/profile", 200,
                 Json{{"player", Json{{"id", 12}, {"name", "Revenant"}, {"rankPts", 1500}}}}, 300);
    auth->pull();
    ASSERT_EQ(auth->in_flight(), GoogleAuth::Kind::PULL);
    GoogleAuth::sign_out();
    ASSERT_TRUE(pump([&] { return idle(); }));
    pump_for(0.1);
    EXPECT_TRUE(ins.empty()) << "no profile for an account that left";
    EXPECT_TRUE(fails.empty());
    EXPECT_EQ(Save::account_id(), 0);
    EXPECT_TRUE(Save::account_name().empty());
    // Neither the 1500 points of the late answer nor those of the account that left remain: the
    // rank is back at its starting value.
    EXPECT_EQ(Save::account_rank(), Save::ACCOUNT_RANK_START);
}

TEST_F(AuthTest, PullFindingTheServerBehindTheChosenNameSendsIt) {
    start_pending();
    const std::string session = KvJson::get_text(server.sign_in(nonce(), "Joueur 1234"), "session");
    // Both the sign-in and its pull must be over, or the old name could still arrive after the new
    // one is chosen.
    ASSERT_TRUE(pump([&] { return ins.size() >= 2 && idle(); }, 5.0, 0.5));
    ASSERT_EQ(Save::account_name(), "Joueur 1234");
    // Chosen on this device while the server still has the old name.
    ASSERT_TRUE(Save::choose_account_name("Capitaine").ok);
    auth->pull();
    ASSERT_TRUE(pump([&] { return ins.size() >= 3; }));
    // The signal carries the profile as the server sent it, old name included, while Save keeps
    // the chosen one. A listener that wants the name to show must therefore ask Save.
    EXPECT_EQ(KvJson::get_text(ins[2], "name"), "Joueur 1234");
    EXPECT_EQ(Save::account_name(), "Capitaine") << "the chosen name is kept";
    // Asks the server again on each frame, because the name is sent after the pull has been
    // reported and takes a request of its own.
    ASSERT_TRUE(pump([&] {
        return KvJson::get_text(KvJson::get(profile_on_server(session), "player"), "name") ==
               "Capitaine";
    })) << "then sent";
    EXPECT_TRUE(fails.empty());
    EXPECT_EQ(ins.size(), 3u);
}

TEST_F(AuthTest, CodeExchangeAnswerSignsInAsAPollAnswerDoes) {
    // An answer the server gives for a nonce that was signed in elsewhere.
    const Json answer = server.sign_in(GoogleAuth::make_nonce(), "Zorglub");
    ASSERT_FALSE(KvJson::get_text(answer, "session").empty()) << answer.dump();

    // These answers are complete: nothing more is coming for an exchange. A pending answer, which
    // a poll would simply wait on, is therefore a "bad_code" here.
    const struct Case {
        const char* what;
        int code;
        std::string body;
        std::string failure;
    } bad[] = {
        {"no player", 200, R"({"session":"s1"})", "bad_code"},
        {"an empty player", 200, R"({"session":"s1","player":{}})", "bad_code"},
        {"a pending answer", 200, R"({"pending":true})", "bad_code"},
        {"a server error", 500, R"({"session":"s1","player":{"id":3}})", "http_500"},
        {"not JSON", 200, "{", "http_200"},
    };
    for (const auto& c : bad) {
        fails.clear();
        // Handed straight to complete(), as if the request had succeeded with this status and
        // body, so no network is involved and the result can be checked at once.
        auth->complete(GoogleAuth::Kind::EXCHANGE, true, c.code, c.body);
        EXPECT_EQ(fails, std::vector<std::string>{c.failure}) << c.what;
        EXPECT_TRUE(ins.empty()) << c.what;
        EXPECT_TRUE(Save::account_session().empty()) << c.what << ": nothing saved";
    }

    fails.clear();
    // The good answer comes after all the refused ones, which also shows that they left nothing
    // behind to block a sign-in.
    auth->complete(GoogleAuth::Kind::EXCHANGE, true, 200, KvJson::dump(answer));
    ASSERT_FALSE(ins.empty());
    EXPECT_EQ(ins[0], answer["player"]);
    EXPECT_EQ(Save::account_session(), answer["session"]);
    EXPECT_EQ(Save::account_id(), KvJson::get_int(answer["player"], "id"));
    EXPECT_EQ(Save::account_name(), "Zorglub");
    ASSERT_TRUE(pump([&] { return ins.size() >= 2; })) << "the sign-in is followed by a pull";
    EXPECT_TRUE(fails.empty()) << fails.front();
    EXPECT_EQ(KvJson::get_text(ins[1], "name"), "Zorglub");
}
