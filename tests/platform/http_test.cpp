// HttpRequest against a scripted server on loopback, plain and TLS.
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "platform/net/http_request.h"
#include "platform/testing/script_server.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_app.h"
#include "platform/testing/test_certs.h"

namespace {

using Error = HttpResult::Error;

// Fixture that drives one HttpRequest by stepping the app and collects what it reports. Results
// pile up, and done() returns as soon as the list is not empty, so a test that sends a second
// request must clear the list first or it will read the old answer.
class HttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        req.completed.connect([this](const HttpResult& r) { results.push_back(r); });
    }
    bool start(const std::string& url, HttpRequest::Options o = {}) {
        // The options are taken by value, so setting the url leaves the caller's copy as it was
        // and tests can reuse it for the next request.
        o.url = url;
        return req.start(app.tree(), o);
    }
    // Runs frames until a result came, at most ms of real time.
    bool done(int ms = 3000) {
        return ScriptServer::wait_for(
            [&] {
                // The request moves on only while frames run, so the wait has to step the app
                // itself; a plain sleep would not deliver the result.
                app.step();
                return !results.empty();
            },
            ms);
    }
    // Declared before req so that it is destroyed after it, since the request is started on this
    // app's tree.
    TestApp app;
    HttpRequest req;
    std::vector<HttpResult> results;
};

ScriptServer::HttpReply reply(int status, const std::string& body, int delay_ms = 0) {
    ScriptServer::HttpReply r;
    r.status = status;
    r.body = body;
    r.delay_ms = delay_ms;
    return r;
}

TEST_F(HttpTest, RequestCarriesMethodHeadersAndBody) {
    ScriptServer server;
    // Status 200 is given only when the path and query arrive intact, and the echoed body shows
    // which method and body were sent.
    server.on_http([](const ScriptServer::HttpSeen& s) {
        return reply(s.target == "/api/korvane/rank?id=7" ? 200 : 201, s.method + " " + s.body);
    });
    HttpRequest::Options o;
    o.headers = {"Authorization: Bearer abc"};
    ASSERT_TRUE(start(server.http_url("/api/korvane/rank?id=7"), o));
    EXPECT_TRUE(req.active());
    ASSERT_TRUE(done());
    EXPECT_FALSE(req.active());
    EXPECT_TRUE(results[0].transport_ok());
    EXPECT_EQ(results[0].status, 200);
    // No method was set, so this also checks the default. The trailing space is the separator
    // before an empty body.
    EXPECT_EQ(results[0].body, "GET ");
    // The header was sent with a capital and is looked up here in lower case.
    EXPECT_EQ(server.http_seen()[0].headers["authorization"], "Bearer abc");

    for (const char* method : {"POST", "PUT"}) {
        results.clear();
        HttpRequest::Options p;
        p.method = method;
        p.headers = {"Content-Type: application/json"};
        p.body = R"({"nonce":"x"})";
        ASSERT_TRUE(start(server.http_url("/api/korvane/profile"), p));
        ASSERT_TRUE(done()) << method;
        EXPECT_EQ(results[0].status, 201);
        EXPECT_EQ(results[0].body, std::string(method) + R"( {"nonce":"x"})");
    }
    // Entry 0 is the GET above, so entry 1 is the POST.
    EXPECT_EQ(server.http_seen()[1].headers["content-type"], "application/json");
}

TEST_F(HttpTest, ErrorStatusesAreAnswersAndRedirectsAreNotFollowed) {
    ScriptServer server;
    // The server is captured by reference because the redirect has to name its own address.
    server.on_http([&](const ScriptServer::HttpSeen& s) {
        ScriptServer::HttpReply r = reply(500, "{}");
        if (s.target == "/moved") {
            r.status = 302;
            r.headers = {{"Location", server.http_url("/here")}};
        }
        return r;
    });
    ASSERT_TRUE(start(server.http_url("/broken")));
    ASSERT_TRUE(done());
    // transport_ok tells only whether an answer came back; a 500 is still an answer, and the
    // caller must look at the status.
    EXPECT_TRUE(results[0].transport_ok());
    EXPECT_EQ(results[0].status, 500);
    results.clear();
    ASSERT_TRUE(start(server.http_url("/moved")));
    ASSERT_TRUE(done());
    EXPECT_EQ(results[0].status, 302);
    // Following the redirect would have added a third request, for /here.
    EXPECT_EQ(server.http_seen().size(), 2u);
}

TEST_F(HttpTest, BodyOverTheCapFails) {
    ScriptServer server;
    server.on_http([](const ScriptServer::HttpSeen& s) {
        return reply(200, std::string(s.target == "/big" ? 2000 : 1000, 'x'));
    });
    HttpRequest::Options o;
    // The cap is inclusive: a body of exactly 1000 bytes passes and one of 2000 fails.
    o.max_body = 1000;
    ASSERT_TRUE(start(server.http_url("/fits"), o));
    ASSERT_TRUE(done());
    EXPECT_TRUE(results[0].transport_ok());
    EXPECT_EQ(results[0].body.size(), 1000u);
    results.clear();
    ASSERT_TRUE(start(server.http_url("/big"), o));
    ASSERT_TRUE(done());
    EXPECT_EQ(results[0].error, Error::TOO_LARGE);
}

TEST_F(HttpTest, DownloadsIntoAFile) {
    TempDir dir{"kv-http"};
    ScriptServer server;
    const std::string pack(300000, 'p');
    server.on_http([&](const ScriptServer::HttpSeen&) { return reply(200, pack); });
    HttpRequest::Options o;
    o.download_path = dir.path + "/korvane-12.zip.part";
    // This is 1048576 bytes, well above the 300000 being sent, so the first download is not cut
    // short.
    o.max_body = 1 << 20;
    ASSERT_TRUE(start(server.http_url("/korvane/maj/korvane-12.zip"), o));
    ASSERT_TRUE(done());
    EXPECT_TRUE(results[0].transport_ok());
    // The bytes went to the file, so the body in the result stays empty.
    EXPECT_TRUE(results[0].body.empty());
    std::ifstream in(o.download_path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), pack);

    results.clear();
    // The other options are kept, so the failure comes from the cap alone, which must hold for
    // downloads as well as for bodies in memory.
    o.max_body = 1000;
    ASSERT_TRUE(start(server.http_url("/korvane/maj/korvane-12.zip"), o));
    ASSERT_TRUE(done());
    EXPECT_EQ(results[0].error, Error::TOO_LARGE);

    o.download_path = dir.path + "/no/such/folder/file";
    // A file that cannot be opened is refused by start itself: no result is reported, and the
    // request is left idle.
    EXPECT_FALSE(start(server.http_url("/x"), o));
    EXPECT_FALSE(req.active());
}

TEST_F(HttpTest, TimeOutAndRefusedConnection) {
    ScriptServer server;
    // The reply is held for 1.5 s against a limit of 0.2 s, while done() waits up to 3 s, so the
    // request's own timeout ends first.
    server.on_http([](const ScriptServer::HttpSeen&) { return reply(200, "", 1500); });
    HttpRequest::Options o;
    o.timeout_s = 0.2;
    ASSERT_TRUE(start(server.http_url("/slow"), o));
    ASSERT_TRUE(done());
    EXPECT_EQ(results[0].error, Error::TIMEOUT);

    int port;
    {
        // The server lives only for this block. Once it is gone its port has no listener, and
        // connecting there is refused.
        ScriptServer gone;
        port = gone.port();
    }
    results.clear();
    ASSERT_TRUE(start("http://127.0.0.1:" + std::to_string(port) + "/x"));
    ASSERT_TRUE(done());
    EXPECT_EQ(results[0].error, Error::CONNECT);
}

TEST_F(HttpTest, CancelledRequestNeverReports) {
    ScriptServer server;
    server.on_http([](const ScriptServer::HttpSeen& s) { return reply(200, s.target, 50); });
    ASSERT_TRUE(start(server.http_url("/a")));
    app.step(3);
    req.cancel();
    EXPECT_FALSE(req.active());
    // Waiting 300 ms outlasts the 50 ms delay of the reply, so a late answer to the cancelled
    // request would be caught here.
    EXPECT_FALSE(done(300));
    ASSERT_TRUE(start(server.http_url("/b")));
    ASSERT_TRUE(done());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].body, "/b");
}

TEST_F(HttpTest, AListenerMayStartTheNextRequest) {
    ScriptServer server;
    server.on_http([](const ScriptServer::HttpSeen& s) { return reply(200, s.target); });
    req.completed.connect([&](const HttpResult& r) {
        if (r.body == "/first") {
            // This runs while completed is still being emitted, so the request must be ready for
            // reuse before it tells its listeners.
            EXPECT_TRUE(start(server.http_url("/second")));
        }
    });
    ASSERT_TRUE(start(server.http_url("/first")));
    // done() would stop at the first result, so this waits for both.
    ASSERT_TRUE(ScriptServer::wait_for([&] {
        app.step();
        return results.size() == 2;
    }));
    EXPECT_EQ(results[1].body, "/second");
}

TEST_F(HttpTest, OnlyHttpAndHttpsAreSpoken) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x"}) {
        results.clear();
        // Refusing the url at once and failing later through completed are both accepted; what
        // matters is that no content comes back.
        if (!start(url)) continue;
        ASSERT_TRUE(done()) << url;
        EXPECT_FALSE(results[0].transport_ok()) << url;
        EXPECT_TRUE(results[0].body.empty()) << url;
    }
}

class HttpTls : public HttpTest {
  protected:
    void SetUp() override {
        // The base set-up connects the listener; without it results would stay empty and each wait
        // would time out.
        HttpTest::SetUp();
        // The certificate names localhost, so the tests must ask for that host instead of the
        // numeric address.
        certs = TestCerts::make(dir.path, {"localhost"}, {});
        ASSERT_TRUE(certs.ok);
        server = std::make_unique<ScriptServer>(ScriptServer::tls_options(certs));
        server->on_http([](const ScriptServer::HttpSeen&) { return reply(200, "{}"); });
    }
    TempDir dir{"kv-http"};
    TestCerts certs;
    std::unique_ptr<ScriptServer> server;
};

TEST_F(HttpTls, TrustedThroughTheGivenCa) {
    HttpRequest::Options o;
    o.ca_file = certs.ca_file;
    ASSERT_TRUE(start(server->http_url("/api/korvane/profile", "localhost"), o));
    ASSERT_TRUE(done());
    EXPECT_TRUE(results[0].transport_ok());
    EXPECT_EQ(results[0].status, 200);
}

TEST_F(HttpTls, UnknownCaWrongHostOrMissingCaFileIsRefused) {
    struct Case {
        const char* label;
        std::string ca;
        const char* host;
    };
    // Each case spoils one thing: the CA, the host name or the CA file. The last shows that a
    // missing file fails the request instead of being passed over.
    const Case cases[] = {
        {"unknown CA", "", "localhost"},
        {"host not in the certificate", certs.ca_file, "127.0.0.1"},
        {"CA file missing", dir.path + "/missing.pem", "localhost"},
    };
    for (const Case& c : cases) {
        results.clear();
        HttpRequest::Options o;
        o.ca_file = c.ca;
        // start still succeeds, because the refusal comes during the handshake or set-up of the
        // transfer and is reported through completed.
        ASSERT_TRUE(start(server->http_url("/api/korvane/profile", c.host), o)) << c.label;
        ASSERT_TRUE(done()) << c.label;
        EXPECT_FALSE(results[0].transport_ok()) << c.label;
        EXPECT_EQ(results[0].status, 0) << c.label;
    }
    // Checked after all the cases, so none of them got past the handshake to send its headers.
    EXPECT_TRUE(server->http_seen().empty()) << "no request went out";
}

} // namespace
