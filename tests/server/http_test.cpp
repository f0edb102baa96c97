/*
 * Runs a server inside each test and checks its HTTP answers: status codes first, then content
 * types and JSON bodies. Requests go through http_call to the fixture's port, and sign_in supplies
 * the session that bearer turns into a header. Derived fixtures adjust the ServerConfig in
 * configure, or replace SetUp, to test a server with other settings. Expiry is tested by moving
 * the server's clock with advance, not by waiting. The last test sends requests and WebSocket
 * frames together, then searches the captured log for the credentials they carried.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "server/log.h"
#include "tests/server/server_fixture.h"

namespace {

// The map goes in http_call's header argument, which follows the body, so a GET that needs it
// passes an empty body first.
std::map<std::string, std::string> bearer(const std::string& s) {
    return {{"authorization", "Bearer " + s}};
}

// The process id keeps test processes that run side by side from sharing files. Within one process
// the same name gives the same path, so configure and TearDown can each rebuild it without storing
// it.
std::string temp_path(const std::string& name) {
    return std::string(KV_BINARY_DIR) + "/server-test-" + std::to_string(getpid()) + "-" + name;
}

void write_file(const std::string& path, const std::string& text) {
    // Binary mode writes the bytes unchanged, and the string's own length is used, so a zero byte
    // inside the text does not end the file early.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

} // namespace

TEST_F(ServerTest, UnknownPathsAndWrongMethodsAreRefused) {
    EXPECT_EQ(http_call(port, "GET", "/nothing/here").status, 404);
    // The path exists for other methods, so the answer is 405 and not 404, and it still carries a
    // JSON object as its body.
    HttpResult r = http_call(port, "DELETE", "/api/korvane/profile");
    EXPECT_EQ(r.status, 405);
    EXPECT_TRUE(r.json.is_object());
    EXPECT_EQ(http_call(port, "POST", "/api/korvane/leaderboard", "{}").status, 405);
    // A plain GET on the WebSocket path is not an upgrade.
    EXPECT_EQ(http_call(port, "GET", "/korvane-online/ws").status, 404);
}

// These are the same two paths that answer 200 in UpdateServerTest. Without a manifest and pack in
// the configuration they look like unknown paths.
TEST_F(ServerTest, TheUpdateServiceIsMissingUntilConfigured) {
    EXPECT_EQ(http_call(port, "GET", "/korvane/maj/manifest.json").status, 404);
    EXPECT_EQ(http_call(port, "GET", "/korvane/maj/korvane-464.pck").status, 404);
}

// Gives the server a manifest and a pack on disk. The file name inside the manifest differs from
// the name on disk, which lets the test tell which of the two the server goes by.
class UpdateServerTest : public ServerTest {
    void configure(ServerConfig& c) override {
        // The digest is 64 letters, the length of a SHA-256 in hexadecimal, and is not computed
        // from the pack written below.
        write_file(temp_path("manifest.json"), R"({"file":"korvane-464.pck","sha256":")" +
                                                   std::string(64, 'a') +
                                                   R"(","build":464,"engine_version":"4.2.1"})");
        // The length 10 is needed: 4 letters, a zero byte and 5 letters. Without it the string
        // would be built up to the zero and hold just "PACK".
        write_file(temp_path("pack.pck"), std::string("PACK\0bytes", 10));
        c.manifest = temp_path("manifest.json");
        c.pack = temp_path("pack.pck");
    }
    void TearDown() override {
        // The base teardown runs before the files are removed, so they are still in place while it
        // works.
        ServerTest::TearDown();
        std::remove(temp_path("manifest.json").c_str());
        std::remove(temp_path("pack.pck").c_str());
    }
};

TEST_F(UpdateServerTest, ServesTheManifestAndOnlyThePackItNames) {
    HttpResult m = http_call(port, "GET", "/korvane/maj/manifest.json");
    EXPECT_EQ(m.status, 200);
    EXPECT_EQ(m.content_type, "application/json");
    // This name, and not the one on disk, forms the last part of the pack's address below.
    EXPECT_EQ(KvJson::get_text(m.json, "file"), "korvane-464.pck");
    EXPECT_EQ(KvJson::get_int(m.json, "build"), 464);
    HttpResult p = http_call(port, "GET", "/korvane/maj/korvane-464.pck");
    EXPECT_EQ(p.status, 200);
    // Comparing all 10 bytes shows that the body is not cut at the zero byte.
    EXPECT_EQ(p.body, std::string("PACK\0bytes", 10));
    // Another build number, a path that climbs out of the directory, an empty name and the ending
    // of the name on disk all get the same 404.
    for (const char* other : {"/korvane/maj/korvane-463.pck", "/korvane/maj/../../etc/passwd",
                              "/korvane/maj/", "/korvane/maj/pack.pck"})
        EXPECT_EQ(http_call(port, "GET", other).status, 404) << other;
}

TEST_F(ServerTest, TheSignInPageChecksItsNonceAndSignsInThroughTheForm) {
    // A nonce is 64 lower-case hexadecimal digits. The cases break that in turn: empty, one digit
    // short, upper case, and a letter past f.
    for (const std::string& bad :
         {std::string(""), std::string(63, 'a'), std::string(64, 'A'), std::string(64, 'g')}) {
        HttpResult r = http_call(port, "GET", "/korvane/auth/start?nonce=" + bad);
        EXPECT_EQ(r.status, 400) << bad;
    }
    std::string n = nonce(7);
    HttpResult page = http_call(port, "GET", "/korvane/auth/start?nonce=" + n);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.content_type.find("text/html"), std::string::npos);
    EXPECT_NE(page.body.find("<form"), std::string::npos);

    // Opening the page does not sign anyone in, so the first poll with this body is still pending.
    // The same body is sent again after the form is posted and after the nonce expires.
    std::string poll = KvJson::dump(Json{{"nonce", n}});
    EXPECT_EQ(http_call(port, "POST", "/api/korvane/session/poll", poll).json,
              Json({{"pending", true}}));
    std::map<std::string, std::string> form{{"content-type", "application/x-www-form-urlencoded"}};
    // In form encoding both + and %20 are spaces, so the name is blank and refused. The refusal
    // does not use up the nonce, since the next post with it succeeds.
    HttpResult bad = http_call(port, "POST", "/korvane/auth/start?nonce=" + n, "name=+%20", form);
    EXPECT_EQ(bad.status, 400);
    // %C3%A9 is the UTF-8 form of é and + is a space, so the stored name must come out as "Zoé B".
    HttpResult done =
        http_call(port, "POST", "/korvane/auth/start?nonce=" + n, "name=Zo%C3%A9+B", form);
    EXPECT_EQ(done.status, 200);
    // The bound nonce keeps answering with the same session until it expires.
    Json first = http_call(port, "POST", "/api/korvane/session/poll", poll).json;
    Json again = http_call(port, "POST", "/api/korvane/session/poll", poll).json;
    std::string session = KvJson::get_text(first, "session");
    EXPECT_GE(session.size(), 32u);
    EXPECT_EQ(KvJson::get_text(again, "session"), session);
    EXPECT_EQ(first["player"]["name"], "Zoé B");
    // A new account starts at 1000 points, the figure the rank test also expects.
    EXPECT_EQ(first["player"]["rankPts"], 1000);
    EXPECT_EQ(first["player"]["tester"], false);
    EXPECT_TRUE(first["player"]["id"].is_number_integer());
    // After 601 seconds the nonce is forgotten, and polling it gives pending again, as for a nonce
    // that was not seen before, and not an error.
    advance(601);
    EXPECT_EQ(http_call(port, "POST", "/api/korvane/session/poll", poll).json,
              Json({{"pending", true}}));
    // The session itself stays valid.
    EXPECT_EQ(http_call(port, "GET", "/api/korvane/profile", "", bearer(session)).status, 200);
}

TEST_F(ServerTest, PollRefusesABodyThatIsNotANonceObject) {
    // Empty text, an array, a nonce that is a number and text that is not JSON are all 400: the
    // body must be an object whose nonce is text.
    for (const char* body : {"", "[]", "{\"nonce\":5}", "not json"})
        EXPECT_EQ(http_call(port, "POST", "/api/korvane/session/poll", body).status, 400) << body;
    // An unknown nonce is simply pending.
    HttpResult r = http_call(port, "POST", "/api/korvane/session/poll", "{\"nonce\":\"x\"}");
    // "x" would fail the sign-in page's check of the nonce, yet the poll answers 200. Polling asks
    // for text and does not check its shape.
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.json, Json({{"pending", true}}));
}

// Turns off the development sign-in, the setting behind the form that the other tests sign in
// with.
class ClosedSignInTest : public ServerTest {
    void configure(ServerConfig& c) override { c.dev_sign_in = false; }
};

TEST_F(ClosedSignInTest, WithoutTheDevelopmentSignInThePageOffersNothing) {
    HttpResult page = http_call(port, "GET", "/korvane/auth/start?nonce=" + nonce(1));
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body.find("<form"), std::string::npos);
    // The test rules out success and leaves the exact refusal status open.
    HttpResult post = http_call(port, "POST", "/korvane/auth/start?nonce=" + nonce(1), "name=A");
    EXPECT_NE(post.status, 200);
}

TEST_F(ServerTest, ProfileNeedsABearerAndChecksTheName) {
    // No header, an unknown session and a write without a header all give 401. The PUT body would
    // be refused for its missing adventure too, so the bearer is what decides here.
    EXPECT_EQ(http_call(port, "GET", "/api/korvane/profile").status, 401);
    EXPECT_EQ(http_call(port, "GET", "/api/korvane/profile", "", bearer("nope")).status, 401);
    EXPECT_EQ(http_call(port, "PUT", "/api/korvane/profile", "{\"name\":\"A\"}").status, 401);
    std::string s = sign_in("Alma");
    HttpResult got = http_call(port, "GET", "/api/korvane/profile", "", bearer(s));
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.json["player"]["name"], "Alma");

    struct Case {
        const char* body;
        int status;
    };
    // The accepted case comes first and has spaces around the name. The others fail for a blank
    // name, a name of 21 letters, a name that is a number, an adventure that is not an object, and
    // a body that is not an object.
    const Case cases[] = {
        {R"({"name":"  Bérénice  ","adventure":{"level":3}})", 200},
        {R"({"name":"   ","adventure":{}})", 400},
        {R"({"name":"abcdefghijklmnopqrstu","adventure":{}})", 400},
        {R"({"name":5,"adventure":{}})", 400},
        {R"({"name":"Ok","adventure":[1]})", 400},
        {R"([1,2])", 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(http_call(port, "PUT", "/api/korvane/profile", c.body, bearer(s)).status,
                  c.status)
            << c.body;
    // Read after the refused cases, so it shows two things: the spaces were trimmed, and no
    // refused body changed the name. "Ok" was a good name, but its bad adventure kept it from
    // being stored.
    got = http_call(port, "GET", "/api/korvane/profile", "", bearer(s));
    EXPECT_EQ(got.json["player"]["name"], "Bérénice");
}

TEST_F(ServerTest, RankAnswersForKnownAccountsOnly) {
    // The first account in a fresh server gets id 1, which the query below relies on.
    sign_in("Alma");
    HttpResult r = http_call(port, "GET", "/api/korvane/rank?id=1");
    EXPECT_EQ(r.status, 200);
    // An account without a ranked game has a rating but is not counted in players, so that stays 0
    // although the account exists.
    EXPECT_EQ(r.json, Json({{"rating", 1000}, {"games", 0}, {"players", 0}, {"lower", 0}}));
    // Unknown, malformed, empty, missing, negative and too large ids are all 404. The last has 20
    // digits, more than a 64-bit integer can hold, and must not wrap round to some real id.
    for (const char* q : {"?id=2", "?id=abc", "?id=", "", "?id=-1", "?id=99999999999999999999"})
        EXPECT_EQ(http_call(port, "GET", std::string("/api/korvane/rank") + q).status, 404) << q;
}

TEST_F(ServerTest, ProgressKeepsTheBestLevelAndCountsShares) {
    // Fixes the line and mode, so the pushes differ in install, level and bearer alone.
    auto push = [&](const std::string& install, int level,
                    const std::map<std::string, std::string>& h = {}) {
        Json body{{"line", "brasko"}, {"mode", "hardcore"}, {"level", level}, {"install", install}};
        return http_call(port, "POST", "/api/korvane/progress", KvJson::dump(body), h).status;
    };
    // An install is 32 hexadecimal digits, and without a bearer it is what tells one player from
    // another.
    std::string i1(32, '1'), i2(32, '2'), i3(32, '3');
    EXPECT_EQ(push(i1, 1), 200);
    EXPECT_EQ(push(i2, 3), 200);
    EXPECT_EQ(push(i2, 2), 200); // lower: kept at 3
    EXPECT_EQ(push(i3, 8), 200);
    HttpResult g = http_call(port, "GET", "/api/korvane/progress?line=brasko&mode=hardcore");
    EXPECT_EQ(g.status, 200);
    // Entry i is the rounded percentage of players whose best level is at least i + 1. The bests
    // are 1, 3 and 8: level 1 gives 3 of 3, levels 2 and 3 give 2 of 3 or 67, and the rest 1 of 3
    // or 33. Had the push of 2 replaced the 3, the third entry would be 33.
    EXPECT_EQ(g.json, Json::parse(R"({"players":3,"reached":[100,67,67,33,33,33,33,33]})"));
    // With a valid bearer the level is kept for the account, whatever the install.
    std::string s = sign_in("Alma");
    EXPECT_EQ(push(i1, 5, bearer(s)), 200);
    EXPECT_EQ(push(i2, 6, bearer(s)), 200);
    g = http_call(port, "GET", "/api/korvane/progress?line=brasko&mode=hardcore");
    // Three installs and one account make 4. The two pushes with the bearer reused i1 and i2 and
    // still count as one player.
    EXPECT_EQ(KvJson::get_int(g.json, "players"), 4);
    // A line that is accepted but has no players gives eight zeros, with no division by the player
    // count of 0.
    g = http_call(port, "GET", "/api/korvane/progress?line=ouvertia&mode=hardcore");
    EXPECT_EQ(g.json, Json::parse(R"({"players":0,"reached":[0,0,0,0,0,0,0,0]})"));

    // Apart from the final array, each body breaks one rule: unknown line, unknown mode, level 0
    // or 9 outside 1 to 8, a level that is not whole, a level given as text, an install that is
    // too short, and one with letters that are not hexadecimal.
    const char* bad[] = {
        R"({"line":"autre","mode":"hardcore","level":1,"install":"11111111111111111111111111111111"})",
        R"({"line":"brasko","mode":"normal","level":1,"install":"11111111111111111111111111111111"})",
        R"({"line":"brasko","mode":"hardcore","level":0,"install":"11111111111111111111111111111111"})",
        R"({"line":"brasko","mode":"hardcore","level":9,"install":"11111111111111111111111111111111"})",
        R"({"line":"brasko","mode":"hardcore","level":2.5,"install":"11111111111111111111111111111111"})",
        R"({"line":"brasko","mode":"hardcore","level":"2","install":"11111111111111111111111111111111"})",
        R"({"line":"brasko","mode":"hardcore","level":2,"install":"short"})",
        R"({"line":"brasko","mode":"hardcore","level":2,"install":"zz111111111111111111111111111111"})",
        R"([])",
    };
    for (const char* b : bad)
        EXPECT_EQ(http_call(port, "POST", "/api/korvane/progress", b).status, 400) << b;
    for (const char* q : {"?line=autre&mode=hardcore", "?line=brasko", "?mode=hardcore"})
        EXPECT_EQ(http_call(port, "GET", std::string("/api/korvane/progress") + q).status, 400);
}

TEST_F(ServerTest, LeaderboardIsEmptyWithoutRankedGamesAndRefusesABadLimit) {
    HttpResult r = http_call(port, "GET", "/api/korvane/leaderboard?limit=50");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.json, Json::parse(R"({"rows":[]})"));
    // The limit may be left out, but one that is present and not a number is refused, with no
    // fallback to the default.
    EXPECT_EQ(http_call(port, "GET", "/api/korvane/leaderboard").status, 200);
    EXPECT_EQ(http_call(port, "GET", "/api/korvane/leaderboard?limit=abc").status, 400);
}

TEST_F(ServerTest, ThePrivacyPageIsHtml) {
    HttpResult r = http_call(port, "GET", "/lumeric/confidentialite");
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.content_type.find("text/html"), std::string::npos);
}

TEST_F(ServerTest, AnOversizedBodyIsRefused) {
    // The body is well-formed JSON of 70012 bytes with a text nonce, so its size is the one reason
    // to refuse it.
    std::string big = "{\"nonce\":\"" + std::string(70000, 'a') + "\"}";
    EXPECT_EQ(http_call(port, "POST", "/api/korvane/session/poll", big).status, 413);
}

TEST_F(ServerTest, TheTestControlCanForceAnAnswer) {
    control("answer", {{"path", "/api/korvane/leaderboard"}, {"status", 503}, {"body", "oops"}});
    HttpResult r = http_call(port, "GET", "/api/korvane/leaderboard");
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(r.body, "oops");
    // Status 0 lifts the forced answer, and the real leaderboard is served again.
    control("answer", {{"path", "/api/korvane/leaderboard"}, {"status", 0}});
    EXPECT_EQ(http_call(port, "GET", "/api/korvane/leaderboard").status, 200);
    // A delay longer than the caller waits gives no answer.
    control("answer", {{"path", "/api/korvane/rank"}, {"status", 200}, {"delay_ms", 1500}});
    // The caller waits 0.5 seconds against a delay of 1.5, and http_call reports status 0 when no
    // answer came.
    EXPECT_EQ(http_call(port, "GET", "/api/korvane/rank?id=1", "", {}, 0.5).status, 0);
}

class NoControlTest : public ServerTest {
    void configure(ServerConfig& c) override { c.test_control = false; }
    // No test control, no development sign-in and the clock left running.
    void SetUp() override { start_server(quiet_config()); }
};

// With the control off its paths answer 404 like unknown ones, even for a method and body that it
// takes when on.
TEST_F(NoControlTest, TheTestControlIsOffByDefault) {
    EXPECT_EQ(http_call(port, "GET", "/korvane-test/state").status, 404);
    EXPECT_EQ(http_call(port, "POST", "/korvane-test/clock", "{\"freeze\":true}").status, 404);
}

TEST_F(ServerTest, TheLogNamesNoCredential) {
    // The capture starts before the first request, so the sign-in lines are searched as well.
    ServerLog::Capture capture;
    std::string n = nonce(3);
    std::string session = sign_in("Alma", 3);
    http_call(port, "GET", "/korvane/auth/start?nonce=" + n);
    http_call(port, "POST", "/api/korvane/session/poll", KvJson::dump(Json{{"nonce", n}}));
    http_call(port, "GET", "/api/korvane/profile", "", bearer(session));
    std::string install(32, 'c');
    http_call(port, "POST", "/api/korvane/progress",
              KvJson::dump(Json{
                  {"line", "brasko"}, {"mode", "hardcore"}, {"level", 2}, {"install", install}}));
    Player g = join();
    // This hello carries a guest token and an account session at once, so both kinds of credential
    // pass through the WebSocket side. It is the second hello that the summary must count.
    Player a = join(g.token(), session);
    a.ws->send({{"t", "ping"}});
    // Waiting for the pong makes sure the ping has been handled, and so counted, before the clock
    // moves on to the summary.
    a.ws->read_kind("pong");
    // The frame summary comes from the server's own tick, a minute after its first.
    auto summed = [&] {
        std::vector<std::string> l = capture.lines();
        return !l.empty() && l.back().rfind("ws frames", 0) == 0;
    };
    // Waits up to about a second of real time and moves the clock again on every tenth turn,
    // because one early move could fall before the server's first tick and then bring no summary.
    for (int i = 0; i < 100 && !summed(); ++i) {
        if (i % 10 == 0) advance(ServerLog::FRAME_SUMMARY_S + 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> lines = capture.lines();
    // With no lines at all the loop below would check nothing, so the test stops here.
    ASSERT_FALSE(lines.empty());
    bool saw_poll = false, saw_hello = false;
    for (const std::string& l : lines) {
        for (const std::string& secret : {n, session, g.token(), install})
            EXPECT_EQ(l.find(secret), std::string::npos) << l;
        if (l == "POST /api/korvane/session/poll 200") saw_poll = true;
        // Two joins and one ping give these counts. Comparing the start of the line leaves room
        // for more text after them.
        if (l.rfind("ws frames in the last minute: hello 2, ping 1", 0) == 0) saw_hello = true;
        // The sign-in page takes its nonce in the query, so a logged address must stop before the
        // question mark.
        EXPECT_EQ(l.find('?'), std::string::npos) << l;
    }
    EXPECT_TRUE(saw_poll);
    EXPECT_TRUE(saw_hello);
}
