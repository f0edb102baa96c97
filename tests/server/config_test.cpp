/*
 * Checks the server's small building blocks one at a time, without opening a socket: settings from
 * a file and the command line, decoding of HTTP text, room codes, whole numbers taken from JSON,
 * and log lines. Most cases sit in tables of input and wanted result. The log tests share
 * ServerLog's static state, so a test that changes a switch has to put it back before the next one
 * runs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "server/config.h"
#include "server/http.h"
#include "server/input_checks.h"
#include "server/log.h"
#include "server/match_service.h"

TEST(ServerConfigTest, CommandLineOverridesTheFile) {
    // The process id in the name keeps test runs going on side by side from writing the same file.
    std::string path =
        std::string(KV_BINARY_DIR) + "/server-test-" + std::to_string(getpid()) + "-config.json";
    {
        // The inner scope closes the stream, so the text is on disk before parse_args opens the
        // file.
        std::ofstream out(path);
        out << R"({"port": 9001, "turn_s": 15, "quick": false, "grace_s": 30})";
    }
    ServerConfig c;
    std::string error;
    // The port is set twice, 9001 in the file and 9002 here, and the command line's value wins.
    // turn_s, quick and grace_s appear in the file alone and have to survive.
    ASSERT_TRUE(c.parse_args({"--config", path, "--port", "9002", "--missed-turns", "4",
                              "--dev-sign-in", "--room-s", "300"},
                             error))
        << error;
    EXPECT_EQ(c.port, 9002);
    EXPECT_DOUBLE_EQ(c.turn_s, 15.0);
    EXPECT_FALSE(c.quick);
    EXPECT_DOUBLE_EQ(c.grace_s, 30.0);
    EXPECT_EQ(c.missed_turns, 4);
    EXPECT_TRUE(c.dev_sign_in);
    // Neither source mentions test_control or address, so these two show the defaults.
    EXPECT_FALSE(c.test_control);
    EXPECT_DOUBLE_EQ(c.room_s, 300.0);
    EXPECT_EQ(c.address, "127.0.0.1");
    std::remove(path.c_str());
}

TEST(ServerConfigTest, BadSettingsAreRefused) {
    // The cases include a port above 65535, a value that is no number, an option without its
    // value, a negative time, an unknown option, a stray word and a fraction where a count is due.
    // Each has at least one entry, which the args[0] in the message relies on.
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "70000"},     {"--port", "abc"},         {"--port"},
        {"--turn-s", "-1"},      {"--no-such-option", "1"}, {"stray"},
        {"--tls-cert", "a.pem"}, {"--missed-turns", "1.5"}, {"--config", "/no/such/file"},
    };
    for (const auto& args : cases) {
        ServerConfig c;
        std::string error;
        EXPECT_FALSE(c.parse_args(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
    ServerConfig c;
    std::string error;
    // 1e300 is valid JSON but fits no integer, and converting it would be undefined behaviour in
    // C++, so it has to be refused before any conversion.
    EXPECT_FALSE(c.apply_json(Json::parse(R"({"port": 1e300})"), error));
    // A number does not stand in for a boolean, and below, the root has to be an object.
    EXPECT_FALSE(c.apply_json(Json::parse(R"({"quick": 1})"), error));
    EXPECT_FALSE(c.apply_json(Json::parse(R"([1])"), error));
}

TEST(ServerHttpTest, QueriesAndFormsAreDecoded) {
    EXPECT_EQ(ServerHttp::path_of("/a/b?x=1#f"), "/a/b");
    EXPECT_EQ(ServerHttp::query_value("/p?line=brasko&mode=hardcore", "mode"), "hardcore");
    // %41 decodes to A and + to a space, while %zz is not hexadecimal and stays as written.
    EXPECT_EQ(ServerHttp::query_value("/p?a=%41%zz+b", "a"), "A%zz b");
    // An escape cut off by the end of the text is kept as it is too.
    EXPECT_EQ(ServerHttp::query_value("/p?a=%4", "a"), "%4");
    EXPECT_EQ(ServerHttp::query_value("/p", "a"), "");
    EXPECT_EQ(ServerHttp::form_value("name=Zo%C3%A9", "name"), "Zoé");
    EXPECT_EQ(ServerHttp::bearer("Bearer abc"), "abc");
    // The scheme's case does not matter, and spaces around the token are dropped.
    EXPECT_EQ(ServerHttp::bearer("bearer  abc "), "abc");
    EXPECT_EQ(ServerHttp::bearer("Basic abc"), "");
    EXPECT_EQ(ServerHttp::escape_html("<a href='x'>&</a>"),
              "&lt;a href=&#39;x&#39;&gt;&amp;&lt;/a&gt;");
}

TEST(MatchServiceTest, RoomCodesUseTheTwentyThreeLetters) {
    // The alphabet is A to Z without I, L and O, in capitals, and a code has exactly four letters.
    EXPECT_TRUE(ServerMatchService::valid_code("ABCD"));
    EXPECT_TRUE(ServerMatchService::valid_code("ZZYX"));
    for (const char* bad : {"ABCI", "ABCL", "ABCO", "abcd", "ABC", "ABCDE", "AB D", ""})
        EXPECT_FALSE(ServerMatchService::valid_code(bad)) << bad;
    // The explicit length is needed: built from the literal alone, the string would end at the
    // zero byte and the test would merely repeat the too-short case.
    EXPECT_FALSE(ServerMatchService::valid_code(std::string("AB\0D", 4)));
}

TEST(InputChecksTest, WholeNumbersFromOutsideNeverOverflow) {
    struct Case {
        Json v;
        int64_t want;
    };
    // The call allows 0 to 31, both ends included, and -9 is the fallback. As -9 lies outside the
    // range, a refusal can't be mistaken for a value. 3.0 passes because it is whole; 2.5, text,
    // booleans and null do not.
    const Case cases[] = {
        {Json(3), 3},      {Json(3.0), 3},         {Json(-1), -9},        {Json(2.5), -9},
        {Json(1e300), -9}, {Json(-1e300), -9},     {Json("3"), -9},       {Json(true), -9},
        {Json(), -9},      {Json(UINT64_MAX), -9}, {Json(INT64_MIN), -9}, {Json(31), 31},
        {Json(32), -9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServerInputChecks::whole(c.v, -9, 0, 31), c.want) << KvJson::dump(c.v);
}

TEST(ServerLogTest, AccessLinesKeepOnlyTheMethodPathStatusAndKind) {
    struct Case {
        const char* method;
        const char* target;
        int status;
        const char* line;
    };
    // The path is cut at the query or fragment, and a method not recognised is written as "other".
    // Spaces and line breaks in the path become question marks, so one request stays on one log
    // line.
    const Case cases[] = {
        {"GET", "/api/korvane/rank?id=7", 200, "GET /api/korvane/rank 200"},
        {"POST", "/korvane/auth/start?nonce=abc#x", 400, "POST /korvane/auth/start 400"},
        {"get", "/a", 404, "other /a 404"},
        {"G3T", "/a", 404, "other /a 404"},
        {"", "/a", 400, "other /a 400"},
        {"PROPFINDING", "/a", 405, "other /a 405"},
        {"GET", "/a b\nc", 404, "GET /a?b?c 404"},
    };
    ServerLog::Capture capture;
    ServerLog::set_log_frames(true);
    for (const Case& c : cases) ServerLog::http(c.method, c.target, c.status);
    ServerLog::ws("hello");
    // An unknown frame kind is logged as "other", which keeps its text, here a token, out of the
    // log.
    ServerLog::ws("token=0123456789abcdef");
    // The switch outlives this test, and the next one expects no line per frame.
    ServerLog::set_log_frames(false);
    std::vector<std::string> want;
    for (const Case& c : cases) want.push_back(c.line);
    want.push_back("ws hello");
    want.push_back("ws other");
    EXPECT_EQ(capture.lines(), want);
}

TEST(ServerLogTest, FramesAreSummedUpOnceAMinute) {
    ServerLog::Capture capture;
    // This call starts the minute at 100. At 159 just 59 seconds have passed and nothing is
    // written; at 160 the minute is full and the summary appears.
    ServerLog::flush_frames(100.0);
    for (const char* kind : {"ping", "move", "ping", "token=0123456789abcdef", "ping"})
        ServerLog::ws(kind);
    EXPECT_TRUE(capture.lines().empty()) << "a line per frame";
    ServerLog::flush_frames(159.0);
    EXPECT_TRUE(capture.lines().empty());
    ServerLog::flush_frames(160.0);
    ServerLog::flush_frames(230.0); // a quiet minute writes nothing
    EXPECT_EQ(capture.lines(),
              std::vector<std::string>{"ws frames in the last minute: ping 3, move 1, other 1"});
}
