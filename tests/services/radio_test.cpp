// The radio: frame headers, the splitter, pieces and their leads, playback hand-over,
// addresses and the station list, and a local stream served by the test on loopback
// (retries, failures, the answer wait, background and resume, the queue's cap).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/log.h"
#include "platform/audio/audio_recording_mixer.h"
#include "platform/audio/audio_soft_mixer.h"
#include "platform/device/files.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/services.h"
#include "platform/testing/test_app.h"
#include "save_fixture.h"
#include "services/radio.h"
#include "services/save.h"

namespace {

// About 26.12 ms. The expected times below are multiples of it: 58 frames last 1.515 s and 3
// frames last 78.4 ms.
constexpr double FRAME_S = 1152.0 / 44100.0;

// One MPEG-1 Layer III frame at 128 kbit/s, 44.1 kHz: a header and a silent body.
std::string mp3_frame(bool padded = false) {
    // A frame takes 144 * 128000 / 44100 = 417.96 bytes, cut to 417; the padding bit set in the
    // third header byte adds one. Size and bit must change together, or the next header is not
    // where this one says it is.
    std::string f(padded ? 418 : 417, '\0');
    f[0] = static_cast<char>(0xFF);
    f[1] = static_cast<char>(0xFB);
    f[2] = static_cast<char>(padded ? 0x92 : 0x90);
    f[3] = static_cast<char>(0x44);
    return f;
}

// The frames are identical, so a test can compare a piece's data with frames(58) or frames(61)
// without tracking which frames went into it.
std::string frames(int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += mp3_frame();
    return s;
}

// Takes int because values such as 0xFF would be a narrowing error in a braced list of signed
// char. Building byte by byte also keeps zero bytes, where a C string would end.
std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s += static_cast<char>(v);
    return s;
}

// A loopback HTTP server run by the test: each connection gets the handler in turn.
class LocalStream {
  public:
    using Handler = std::function<void(int index, int fd)>;

    // Port 0 lets the system choose a free port, and getsockname reads it back for url(). The
    // socket already listens when the constructor returns, so a client may connect at once. The
    // thread starts last, in the body: by then the members declared after `_thread`, which it
    // uses, are initialised.
    explicit LocalStream(Handler handler) : _handler(std::move(handler)) {
        _listen = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        bind(_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(_listen, 8);
        socklen_t len = sizeof a;
        getsockname(_listen, reinterpret_cast<sockaddr*>(&a), &len);
        _port = ntohs(a.sin_port);
        _thread = std::thread([this]() { _run(); });
    }
    // The join comes before the close because the thread still polls `_listen`. It waits for the
    // running handler to return, so a handler that loops must watch the stop flag, as hold() does.
    ~LocalStream() {
        _stop = true;
        _thread.join();
        close(_listen);
    }

    int port() const { return _port; }
    int connections() const { return _connections; }
    // Returns a copy made under the lock, because the server thread may be growing the vector. An
    // index not reached yet gives an empty string.
    std::string request(int i) {
        std::lock_guard<std::mutex> g(_lock);
        return i < static_cast<int>(_requests.size()) ? _requests[static_cast<size_t>(i)] : "";
    }
    std::string url(const std::string& path = "/live") const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }
    bool stopping() const { return _stop; }

    // Handler helpers.
    static void send_all(int fd, const std::string& data) {
        size_t at = 0;
        while (at < data.size()) {
            // send may take just part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
            // closed connection into an error return; without it SIGPIPE would end the whole test
            // program.
            ssize_t n = ::send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return;
            at += static_cast<size_t>(n);
        }
    }
    // Keeps the connection until the client closes it or the server stops.
    void hold(int fd) const {
        char buf[512];
        while (!_stop) {
            pollfd p{fd, POLLIN, 0};
            // The 10 ms poll keeps the stop flag in view while the client is silent. Bytes that
            // arrive are thrown away; a recv result of 0 or less means the client has gone.
            if (poll(&p, 1, 10) > 0 && recv(fd, buf, sizeof buf, 0) <= 0) return;
        }
    }

  private:
    // Connections are served one at a time: while a handler holds one, the next client waits in
    // the listen queue. The 30 s limit is checked between connections and does not interrupt a
    // handler.
    void _run() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!_stop && std::chrono::steady_clock::now() < deadline) {
            pollfd p{_listen, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0) continue;
            int fd = accept(_listen, nullptr, nullptr);
            if (fd < 0) continue;
            // The request is read before the handler runs because some handlers return at once. On
            // Linux, closing a socket with unread input sends a reset, which can cost the client
            // data it has not read yet.
            std::string req = _read_request(fd);
            int index = _connections;
            {
                std::lock_guard<std::mutex> g(_lock);
                _requests.push_back(req);
            }
            // Counted after the request is stored, so a test that sees connections() == 1 can
            // already read request(0), and before the handler runs, so a held connection is
            // counted while it is still open.
            _connections++;
            _handler(index, fd);
            // Returning from a handler is what ends the stream for the client; tests that need a
            // break in the stream simply let the handler return.
            close(fd);
        }
    }
    // Reads up to the blank line that ends the headers. A closed connection, a stop or 3 s without
    // that line ends the wait early, and whatever came so far is returned.
    std::string _read_request(int fd) {
        std::string req;
        char buf[1024];
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (req.find("\r\n\r\n") == std::string::npos &&
               std::chrono::steady_clock::now() < until && !_stop) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0) continue;
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, static_cast<size_t>(n));
        }
        return req;
    }

    Handler _handler;
    int _listen = -1;
    int _port = 0;
    std::thread _thread;
    // The flag and the counter are read and written from both threads without the lock, so they
    // are atomic; the list of requests is a vector and needs `_lock`.
    std::atomic<bool> _stop{false};
    std::atomic<int> _connections{0};
    std::mutex _lock;
    std::vector<std::string> _requests;
};

// With no Content-Length and no chunked encoding, the body lasts until the connection closes, so
// one answer can carry a stream of unknown length.
const std::string OK_HEADERS = "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n";

// A test tree with a fresh save and a station list pointing at the test's own stream.
class RadioTest : public SaveFolder {
  protected:
    std::unique_ptr<TestApp> app;
    std::string old_root;
    // The values sent by `changed`, in order, for the radios built with make(). Tests compare the
    // whole list, so a repeated or missing signal fails them too.
    std::vector<bool> changes;

    // The base class goes first because the paths below are built from `dir`. The list is in place
    // before the tree exists, and its default address points at loopback, so a test that names no
    // station still stays on this machine.
    void SetUp() override {
        SaveFolder::SetUp();
        old_root = Files::data_root();
        std::filesystem::create_directories(dir + "/data/data");
        station("http://127.0.0.1:9/none");
        fresh_app(0.002);
    }
    // A new tree; the packaged data stays the test's own, so no radio reaches outside.
    void fresh_app(double frame_delta) {
        // The old tree is destroyed before the new one is built; plain assignment would construct
        // the second while the first was still alive. Pointers to radios of the old tree are
        // dangling from here on.
        app.reset();
        app = std::make_unique<TestApp>(frame_delta);
        Files::set_data_root(dir + "/data");
    }
    void TearDown() override {
        // The tree goes while the data root and the save folder are still the test's own; the root
        // is put back after that, and the folder is left to the base class last.
        app.reset();
        Files::set_data_root(old_root);
        SaveFolder::TearDown();
    }
    void station(const std::string& url) const {
        // The temporary stream truncates the file, and closes it at the end of the statement, so
        // the list is complete on disk when this returns.
        std::ofstream(dir + "/data/data/radio.json")
            << Json{{"station", "test"}, {"stations", {{"test", {{"url", url}}}}}}.dump();
    }

    // The tree owns the radio; the returned pointer lasts as long as its node. The radio is not
    // started here, so a test can prepare more first, and the listener is attached before the
    // first signal can be sent.
    Radio* make(const std::string& url) {
        auto* r = static_cast<Radio*>(app->root()->add_child(std::make_unique<Radio>()));
        r->url = url;
        r->changed.connect([this](bool lit) { changes.push_back(lit); });
        return r;
    }
    AudioRecordingMixer& mixer() { return app->audio(); }

    // Steps frames until pred holds, for at most a few seconds of wall time.
    bool until(const std::function<bool()>& pred, double wall_s = 10.0) {
        // The limit is wall time, while each step moves game time by the app's frame delta. `pred`
        // runs exactly once per step, after it, so a condition that already holds still costs one
        // frame, and a predicate may count frames. The short sleep gives the server thread time to
        // work.
        auto end = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(static_cast<int>(wall_s * 1000));
        while (std::chrono::steady_clock::now() < end) {
            app->step();
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }
};

} // namespace

TEST(RadioFrames, HeadersGiveLengthAndDuration) {
    struct Case {
        std::string buf;
        size_t at;
        int length; // 0: no frame
        double seconds;
    };
    // Worked lengths, fractions dropped: 72 * 64000 / 22050 = 208 for MPEG-2, 72 * 64000 / 11025 =
    // 417 for MPEG-2.5, 144 * 128000 / 48000 = 384 and 144 * 320000 / 44100 = 1044. The last two
    // rows start with 3 bytes left and beyond the end: a check written as size minus offset would
    // wrap around on the latter.
    const std::vector<Case> cases = {
        {bytes({0xFF, 0xFB, 0x90, 0x00}), 0, 417, 1152.0 / 44100},
        {bytes({0xFF, 0xFB, 0x92, 0x00}), 0, 418, 1152.0 / 44100},
        {bytes({0xFF, 0xF3, 0x80, 0x00}), 0, 208, 576.0 / 22050},
        {bytes({0xFF, 0xE3, 0x80, 0x00}), 0, 417, 576.0 / 11025},   // MPEG-2.5
        {bytes({0xFF, 0xFB, 0x94, 0x00}), 0, 384, 1152.0 / 48000},  // 48 kHz
        {bytes({0xFF, 0xFB, 0xE0, 0x00}), 0, 1044, 1152.0 / 44100}, // 320 kbit/s
        {bytes({0x00, 0xFF, 0xFB, 0x90, 0x00}), 1, 417, 1152.0 / 44100},
        {bytes({0xFF, 0xFB, 0x00, 0x00}), 0, 0, 0}, // free format
        {bytes({0xFF, 0xFB, 0xF0, 0x00}), 0, 0, 0}, // bitrate index 15
        {bytes({0xFF, 0xFB, 0x9C, 0x00}), 0, 0, 0}, // sample-rate index 3
        {bytes({0xFF, 0xEB, 0x90, 0x00}), 0, 0, 0}, // version 1 (reserved)
        {bytes({0xFF, 0xFD, 0x90, 0x00}), 0, 0, 0}, // Layer II
        {bytes({0xFF, 0xFF, 0x90, 0x00}), 0, 0, 0}, // Layer I
        {bytes({0xFF, 0xDB, 0x90, 0x00}), 0, 0, 0}, // sync incomplete
        {bytes({0xFE, 0xFB, 0x90, 0x00}), 0, 0, 0},
        {bytes({0xFF, 0xFB, 0x90}), 0, 0, 0}, // fewer than 4 bytes
        {bytes({0xFF, 0xFB, 0x90, 0x00}), 1, 0, 0},
        {bytes({0xFF, 0xFB, 0x90, 0x00}), 9, 0, 0},
    };
    for (size_t i = 0; i < cases.size(); i++) {
        const Case& c = cases[i];
        auto f = Radio::frame_at(c.buf, c.at);
        if (c.length == 0) {
            EXPECT_FALSE(f) << "case " << i;
            continue;
        }
        ASSERT_TRUE(f) << "case " << i;
        EXPECT_EQ(f->length, c.length) << "case " << i;
        EXPECT_DOUBLE_EQ(f->seconds, c.seconds) << "case " << i;
    }
}

TEST(RadioFrames, SplitNeedsAConfirmingHeaderAndKeepsWhatDoesNotFit) {
    const std::string junk = "\x12\xFF\x00junk\xFF\xFB";
    // `at` holds the offsets of the accepted frames, and `rest` is the offset from which the bytes
    // must be kept for the next call.
    struct Case {
        std::string name;
        std::string buf;
        std::vector<size_t> at;
        size_t rest;
    };
    const std::string f = mp3_frame();
    // Finding the first frame takes a second header exactly where the first one ends; after that a
    // frame that ends with the buffer is accepted too. That is why one lone frame is kept back but
    // two give two. The false sync claims 417 bytes, lands on a zero byte inside the real frame
    // and is skipped. Of eight junk bytes the last three stay, since a four-byte header could
    // begin there.
    const std::vector<Case> cases = {
        {"junk then one frame", junk + f, {}, junk.size()},
        {"junk then two frames", junk + f + f, {junk.size(), junk.size() + 417}, junk.size() + 834},
        {"a frame cut short", f + f + f.substr(0, 100), {0, 417}, 834},
        {"a header alone behind two frames", f + f + f.substr(0, 4), {0, 417}, 834},
        {"a false sync inside junk",
         bytes({0xFF, 0xFB, 0x90, 0x00, 1, 2, 3}) + f + f,
         {7, 7 + 417},
         7 + 834},
        {"padded frames", mp3_frame(true) + mp3_frame(true), {0, 418}, 836},
        {"nothing", "", {}, 0},
        {"three bytes", "abc", {}, 0},
        {"junk only", "abcdefgh", {}, 5},
    };
    for (const Case& c : cases) {
        auto r = Radio::split(c.buf);
        // The assertion stops the test on a wrong count, so the loop below cannot index past the
        // frames found.
        ASSERT_EQ(r.frames.size(), c.at.size()) << c.name;
        for (size_t i = 0; i < c.at.size(); i++) EXPECT_EQ(r.frames[i].at, c.at[i]) << c.name;
        EXPECT_EQ(r.rest, c.rest) << c.name;
    }
}

TEST(RadioAddress, ParseUrl) {
    struct Case {
        std::string url;
        bool ok;
        bool tls;
        std::string host;
        int port;
        std::string path;
    };
    // The scheme must match in lower case. A missing port becomes 80 or 443 and a missing path
    // becomes "/", while the query stays in the path. A colon must be followed by digits giving 1
    // to 65535; 65535 and 65536 test both sides of that limit.
    const std::vector<Case> cases = {
        {"http://radio.example:8000/live?x=1", true, false, "radio.example", 8000, "/live?x=1"},
        {"https://radio.example", true, true, "radio.example", 443, "/"},
        {"http://radio.example/a/b", true, false, "radio.example", 80, "/a/b"},
        {"https://127.0.0.1:9443/", true, true, "127.0.0.1", 9443, "/"},
        {"ftp://radio.example/live", false, false, "", 0, ""},
        {"radio.example/live", false, false, "", 0, ""},
        {"http:///live", false, false, "", 0, ""},
        {"https://", false, false, "", 0, ""},
        {"http://radio.example:80x/live", false, false, "", 0, ""},
        {"http://radio.example:/live", false, false, "", 0, ""},
        {"http://radio.example:0/live", false, false, "", 0, ""},
        {"http://radio.example:65535/live", true, false, "radio.example", 65535, "/live"},
        {"http://radio.example:65536/live", false, false, "", 0, ""},
        {"http://radio.example:99999999/live", false, false, "", 0, ""},
        {"HTTP://radio.example/", false, false, "", 0, ""},
    };
    for (const Case& c : cases) {
        auto a = Radio::parse_url(c.url);
        ASSERT_EQ(a.has_value(), c.ok) << c.url;
        // A refused address has no value, so the field checks must be skipped.
        if (!c.ok) continue;
        EXPECT_EQ(a->tls, c.tls) << c.url;
        EXPECT_EQ(a->host, c.host) << c.url;
        EXPECT_EQ(a->port, c.port) << c.url;
        EXPECT_EQ(a->path, c.path) << c.url;
    }
    KvLog::Capture cap;
    EXPECT_FALSE(Radio::parse_url("http://radio.example:70000/"));
    EXPECT_TRUE(cap.contains("port 70000 is not between 1 and 65535"));
}

TEST_F(RadioTest, StationListChoosesTheAddress) {
    struct Case {
        std::string text; // empty: no file
        std::string url;
    };
    // An unknown station, an entry without an address, values of the wrong type, broken JSON and a
    // missing file all lead to the built-in URL rather than an error.
    const std::vector<Case> cases = {
        {R"({"station":"a","stations":{"a":{"url":"http://a.example/s"}}})", "http://a.example/s"},
        {R"({"station":"b","stations":{"a":{"url":"http://a.example/s"}}})", Radio::URL},
        {R"({"station":"a","stations":{"a":{}}})", Radio::URL},
        {R"({"station":"a","stations":{"a":"http://a.example/s"}})", Radio::URL},
        {R"({"stations":{"":{"url":"http://blank.example/"}}})", "http://blank.example/"},
        {R"({"station":"a","stations":[1]})", Radio::URL},
        {R"(["not", "an object"])", Radio::URL},
        {"{broken", Radio::URL},
        {"", Radio::URL},
    };
    for (const Case& c : cases) {
        // The previous row's file has to go first; otherwise the row without a file would read the
        // list left by the row before it.
        std::filesystem::remove(dir + "/data/data/radio.json");
        if (!c.text.empty()) std::ofstream(dir + "/data/data/radio.json") << c.text;
        EXPECT_EQ(Radio::station_url(), c.url) << c.text;
    }
    // Done after the loop, since from here the list read is the one in the source tree. TearDown
    // puts the root back.
    Files::set_data_root(KV_SOURCE_DIR);
    auto packaged = Radio::parse_url(Radio::station_url());
    ASSERT_TRUE(packaged) << "the packaged station has a usable address";
    EXPECT_TRUE(packaged->tls);
}

TEST_F(RadioTest, PiecesOfASynthesisedStreamCarryTheirLead) {
    Radio radio;
    // 200 frames in uneven chunks, with junk before them and frames split across chunks.
    std::string stream = "garbage" + frames(200);
    // 1000 is not a multiple of 417, so frames are cut at changing places, and feed must carry the
    // unfinished bytes from one call to the next.
    for (size_t at = 0; at < stream.size(); at += 1000) radio.feed(stream.substr(at, 1000));
    const auto& q = radio.queue();
    // 200 frames give three pieces of 58, or 174 frames; the other 26 wait for more data. 58 is
    // the first count to pass 1.5 s, as 57 frames last 1.489 s.
    ASSERT_EQ(q.size(), 3u) << "58 frames of new audio per piece";
    EXPECT_EQ(radio.pieces_made, 3);
    EXPECT_NEAR(radio.seconds_made, 3 * 58 * FRAME_S, 1e-9);
    EXPECT_NEAR(q[0].seconds, 58 * FRAME_S, 1e-9);
    EXPECT_NEAR(q[0].seconds, 1.515, 0.001);
    EXPECT_EQ(q[0].lead_seconds, 0.0) << "the first piece after a connection has no lead";
    EXPECT_EQ(q[0].data, frames(58));
    // From the second piece on, the data opens with the last 3 frames of the piece before, so it
    // holds 3 + 58 = 61. `seconds` and buffered() count new audio, without this lead; adding it
    // would count the same sound twice.
    EXPECT_NEAR(q[1].lead_seconds, 3 * FRAME_S, 1e-9);
    EXPECT_EQ(q[1].data, frames(61));
    EXPECT_NEAR(radio.buffered(), 3 * 58 * FRAME_S, 1e-9);
    EXPECT_TRUE(AudioBuffer::from_mp3(q[1].data)) << "a piece is a playable MP3 stream";
}

// A damaged stream: frames whose bodies are noise, frames of other layers and bitrates, torn
// frames and junk between them. Whatever decodes plays, the rest is skipped; nothing breaks.
TEST_F(RadioTest, ADamagedStreamPlaysOnWithoutBreaking) {
    // The fixed seed yields the same damaged stream on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    auto noise = [&](size_t n) {
        std::string s(n, '\0');
        for (char& c : s) c = static_cast<char>(rng() & 0xFF);
        return s;
    };
    std::string stream;
    for (int i = 0; i < 400; i++) {
        // Padding follows i % 7 and the kind of damage i % 5. The two cycles share no factor, so
        // both frame lengths meet all five shapes within 35 frames.
        std::string f = mp3_frame(i % 7 == 0);
        switch (i % 5) {
        case 0:
            // The four header bytes stay, so the splitter still sees a proper frame and the noise
            // gets as far as the decoder.
            f.replace(4, f.size() - 4, noise(f.size() - 4));
            break; // a body of noise
        case 1:
            // The header still announces 417 or 418 bytes, but the next frame begins after 200, so
            // the position it points to lies inside a later frame.
            f = f.substr(0, 200);
            break; // a torn frame
        case 2:
            f[1] = static_cast<char>(0xFD);
            break; // Layer II
        case 3:
            f += noise(rng() % 40);
            break; // junk after it
        default:
            break;
        }
        stream += f;
    }
    // The handler refers to `server` while it is still being built. That works because a handler
    // runs only once a client connects, and the radio starts after this statement.
    LocalStream server([&](int, int fd) {
        LocalStream::send_all(fd, OK_HEADERS + stream);
        server.hold(fd);
    });
    Radio* radio = make(server.url());
    radio->start();
    ASSERT_TRUE(until([&]() { return radio->bytes_in == static_cast<int64_t>(stream.size()); }));
    for (int i = 0; i < 200; i++) {
        // Ends the playing piece at once, so the queue is worked through in a few frames instead
        // of the real length of the audio.
        if (radio->current_player() >= 0) mixer().finish_all();
        app->step();
    }
    EXPECT_TRUE(radio->lit());
    EXPECT_GT(radio->pieces_made, 0);
    EXPECT_TRUE(radio->queue().empty()) << "every piece was played or skipped";
}

TEST_F(RadioTest, PlaybackWaitsForThreeSecondsAndHandsOverInsideTheLead) {
    // The server sends just the headers and then stays quiet, so the audio comes from the feed
    // calls alone and the test decides when a piece is complete.
    LocalStream server([&](int, int fd) {
        LocalStream::send_all(fd, OK_HEADERS);
        server.hold(fd);
    });
    Radio* radio = make(server.url());
    radio->start();
    ASSERT_TRUE(until([&]() { return server.connections() == 1; }));
    app->step(5);
    radio->feed(frames(100)); // one piece, 1.5 s
    app->step();
    EXPECT_EQ(radio->current_player(), -1);
    EXPECT_TRUE(mixer().starts.empty()) << "playback waits for 3 s of queue";
    // 120 frames in total complete a second piece: 2 * 58 frames are 3.03 s, just over the
    // threshold. The first piece moves to player 0 and the second stays queued, with 4 frames left
    // over.
    radio->feed(frames(20));
    app->step();
    ASSERT_EQ(radio->current_player(), 0);
    ASSERT_EQ(mixer().starts.size(), 1u);
    EXPECT_DOUBLE_EQ(mixer().starts[0].from, 0.0);
    EXPECT_EQ(mixer().starts[0].bus, "Radio");
    EXPECT_EQ(radio->queue().size(), 1u);

    // Still 0.2 s to play: no hand-over yet.
    AudioPlayer* first = radio->player(0);
    int voice0 = mixer().starts[0].voice;
    // The radio adds the time since the last mix to the reported position. With 0.01 s here, a
    // position 0.21 s before the end means 0.20 s left.
    mixer().since_mix = 0.01;
    mixer().set_position(voice0, first->stream_length() - 0.21);
    app->step();
    EXPECT_EQ(mixer().starts.size(), 1u);
    // The next piece is decoded ahead, so the hand-over reads the time left and starts at once.
    ASSERT_EQ(radio->queue().size(), 1u);
    // Kept for the comparison after the hand-over, which shows that the sound decoded ahead is the
    // very buffer that starts.
    const auto ready = radio->queue().front().sound;
    ASSERT_TRUE(ready);
    // 0.03 s left (position plus the time since the mix): the next piece starts on the other
    // player.
    mixer().set_position(voice0, first->stream_length() - 0.04);
    app->step();
    ASSERT_EQ(mixer().starts.size(), 2u);
    EXPECT_EQ(radio->current_player(), 1);
    EXPECT_NE(mixer().starts[1].voice, voice0);
    // The next piece repeats the last 78.4 ms of this one. With 30 ms still to play, it must start
    // 48.4 ms in, the same point of the audio.
    EXPECT_NEAR(mixer().starts[1].from, 3 * FRAME_S - 0.03, 1e-6);
    EXPECT_EQ(mixer().starts[1].buffer, ready);
    EXPECT_FALSE(first->is_playing()) << "the previous player stops";

    // The queue ran dry: once the piece ends, playback waits for 3 s again.
    mixer().finish(mixer().starts[1].voice);
    app->step();
    EXPECT_EQ(radio->current_player(), -1);
    // With the 4 frames left over this makes one piece, 1.5 s, which is not enough to restart. The
    // next 58 frames bring the queue to 3.03 s.
    radio->feed(frames(58));
    app->step();
    EXPECT_EQ(radio->current_player(), -1);
    radio->feed(frames(58));
    app->step();
    EXPECT_EQ(radio->current_player(), 0);
    EXPECT_EQ(mixer().starts.size(), 3u);
}

// A real MP3 stream (a packaged loop, whose frames lean on the bit reservoir) through the
// players: wherever a hand-over lands in the lead, the next piece sounds exactly like the end
// of the one before.
TEST_F(RadioTest, HandOverPlaysOnWhereThePreviousPieceLeaves) {
    std::string stream;
    ASSERT_TRUE(Files::read(std::string(KV_SOURCE_DIR) + "/assets/sfx/ambiance-1.mp3", stream));
    LocalStream server([&](int, int fd) {
        LocalStream::send_all(fd, OK_HEADERS);
        server.hold(fd);
    });
    Radio* radio = make(server.url());
    radio->start();
    ASSERT_TRUE(until([&]() { return server.connections() == 1; }));
    radio->feed(stream);
    app->step();
    ASSERT_EQ(mixer().starts.size(), 1u);
    // The times left are given out of order and include 0.0, a piece that has reached its very
    // end, so the start offset has to follow the time read at that moment.
    for (double left : {0.0495, 0.04, 0.02, 0.0, 0.03}) {
        // A copy, because the step below adds to `starts`, and a reference could be left pointing
        // at moved storage. `now` can be a reference, as it is taken after the step.
        const AudioRecordingMixer::Start was = mixer().starts.back();
        ASSERT_TRUE(was.buffer);
        mixer().since_mix = 0.0;
        mixer().set_position(was.voice, was.buffer->length_seconds() - left);
        app->step();
        ASSERT_NE(mixer().starts.back().voice, was.voice) << "left " << left;
        const AudioRecordingMixer::Start& now = mixer().starts.back();
        ASSERT_TRUE(now.buffer);
        const AudioBuffer& a = *was.buffer;
        const AudioBuffer& b = *now.buffer;
        // Start offset plus time left must give the full lead however late the hand-over comes:
        // with 0.04 s left the piece starts at 0.0384 s, and the sum is 0.0784 s.
        const double lead = now.from + left;
        EXPECT_NEAR(lead, 3 * FRAME_S, 1e-6);
        // Every point where a start can land: the last SWITCH_S of the lead.
        const int64_t span = std::llround(Radio::SWITCH_S * b.rate());
        // The end of the lead in the new piece is the same moment as the end of the old piece.
        // Counting `span` samples back from both gives two stretches that should hold the same
        // sound.
        const int64_t in_b = std::llround(lead * b.rate()) - span;
        const int64_t in_a = a.frames() - span;
        int worst = 0;
        for (int64_t j = 0; j < span; j++)
            worst = std::max(worst, std::abs(b.at(in_b + j, 0) - a.at(in_a + j, 0)));
        // Samples are compared on the 16-bit scale, so a difference of 8 in 32768 is tolerated; a
        // start one frame off would give a far larger one on real music.
        EXPECT_LE(worst, 8) << "hand-over with " << left << " s left";
    }
}

// The whole road on the software mixer: a real MP3 stream served to the radio, frames stepped
// and the device's mixes made at their own pace on one clock; what comes out is the stream
// played through, with neither a gap nor a jump at any hand-over.
TEST_F(RadioTest, TheMixedOutputIsTheStreamPlayedThrough) {
    std::string stream;
    ASSERT_TRUE(Files::read(std::string(KV_SOURCE_DIR) + "/assets/sfx/ambiance-1.mp3", stream));
    LocalStream server([&](int, int fd) {
        LocalStream::send_all(fd, OK_HEADERS + stream);
        server.hold(fd);
    });
    // The mixer's clock in nanoseconds, moved by hand further down. Being static, it can be read
    // by the lambda without a capture.
    static int64_t now = 0;
    Services services = Services::fakes();
    auto owned = std::make_unique<AudioSoftMixer>([]() { return now; });
    // The services take ownership of the mixer, so a plain pointer is kept for the mix calls. It
    // is valid as long as the tree, which is declared after the server and so goes first, radio
    // included.
    AudioSoftMixer* mixer = owned.get();
    services.audio = std::move(owned);
    SceneTree tree(std::move(services));
    auto* radio = static_cast<Radio*>(tree.root()->add_child(std::make_unique<Radio>()));
    radio->url = server.url();
    radio->start();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The whole stream is taken in while the mixer's clock stands at 0 and no mix is made, so
    // network timing cannot affect the sound measured afterwards.
    while (radio->bytes_in < static_cast<int64_t>(stream.size()) &&
           std::chrono::steady_clock::now() < end) {
        tree.frame(0.001);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_EQ(radio->bytes_in, static_cast<int64_t>(stream.size()));

    // 60 frames and about 43 mixes a second, 1 ms apart at the finest.
    const int CHUNK = AudioSoftMixer::DEVICE_FRAMES;
    std::vector<float> out;
    std::vector<float> chunk(2 * static_cast<size_t>(CHUNK));
    double next_mix = 0.0;
    double next_frame = 0.0;
    for (int ms = 0; ms < 14000; ms++) {
        now = static_cast<int64_t>(ms) * 1000000;
        const double t = ms / 1000.0;
        if (t >= next_mix) {
            mixer->mix(chunk.data(), CHUNK);
            out.insert(out.end(), chunk.begin(), chunk.end());
            // Adding the exact period to the due time, rather than to the current time, keeps the
            // rounding to whole milliseconds from building up over the 14 s.
            next_mix += static_cast<double>(CHUNK) / AudioSoftMixer::RATE;
        }
        if (t >= next_frame) {
            tree.frame(1.0 / 60);
            next_frame += 1.0 / 60;
        }
    }
    ASSERT_GT(radio->pieces_made, 8);

    // The output against the stream decoded in one go, at the bus level, lined up on a stretch
    // well inside the played part.
    auto whole = AudioBuffer::from_mp3(stream);
    ASSERT_TRUE(whole);
    // Undoes the bus level and scales the float output to 16-bit steps, so it can be compared
    // directly with the decoded samples.
    const double gain = 32768.0 / AudioMixer::db_to_linear(Radio::BUS_DB);
    // The output is interleaved stereo; index 2 * i is the left channel of frame i, matched with
    // channel 0 of the decoded stream.
    auto heard = [&](int64_t i) { return out[2 * static_cast<size_t>(i)] * gain; };
    int64_t first = 0;
    while (first < static_cast<int64_t>(out.size() / 2) && std::abs(heard(first)) < 1.0) first++;
    const int64_t from = first + AudioSoftMixer::RATE; // past the cold start of the first piece
    const int64_t to = first + 10 * AudioSoftMixer::RATE;
    ASSERT_LT(to, static_cast<int64_t>(out.size() / 2));
    int64_t shift = 0;
    double best = 1e300;
    // Tries each possible shift on 64 samples and keeps the smallest total difference. The inner
    // loop gives up once it reaches the best so far. The bounds keep i + k inside the decoded
    // stream for every i up to `to`, so the long comparison below needs no check of its own.
    for (int64_t k = -from; k < whole->frames() - to; k++) {
        double e = 0.0;
        for (int64_t i = from; i < from + 64 && e < best; i++)
            e += std::abs(heard(i) - whole->at(i + k, 0));
        if (e < best) {
            best = e;
            shift = k;
        }
    }
    double worst = 0.0;
    int64_t where = 0;
    // One shift is used for the full 9 s, which spans about six pieces. A hand-over that dropped
    // or repeated even one sample would leave the rest out of line and push the difference over
    // the limit.
    for (int64_t i = from; i < to; i++) {
        const double d = std::abs(heard(i) - whole->at(i + shift, 0));
        if (d > worst) {
            worst = d;
            where = i;
        }
    }
    EXPECT_LT(worst, 2.0) << "worst " << worst << " at "
                          << static_cast<double>(where - first) / AudioSoftMixer::RATE
                          << " s into playback";
}

TEST_F(RadioTest, TheRadioBusIsMadeOnceAtMinusEightDecibels) {
    Radio* radio = make("http://127.0.0.1:9/");
    AudioMixer& m = mixer();
    int bus = m.bus_index("Radio");
    ASSERT_GE(bus, 0);
    EXPECT_FLOAT_EQ(m.bus_volume_db(bus), -8.0f);
    EXPECT_EQ(m.bus_send(bus), "Master");
    radio->queue_free();
    // queue_free takes effect with the frame, so this step is needed for the first radio to be
    // gone before the second is made.
    app->step();
    m.set_bus_volume_db(bus, -3.0f);
    make("http://127.0.0.1:9/");
    // Master and Radio: the second radio found the bus by name and did not add another.
    EXPECT_EQ(m.bus_count(), 2);
    EXPECT_FLOAT_EQ(m.bus_volume_db(bus), -3.0f) << "a bus already there keeps its level";
}

TEST_F(RadioTest, RequestSendsThePathAndHeaders) {
    LocalStream server([&](int, int fd) {
        LocalStream::send_all(fd, OK_HEADERS + frames(10));
        server.hold(fd);
    });
    Radio* radio = make(server.url("/live?x=1"));
    // Paused before start, so connecting, sending the request and reading the answer all have to
    // work in a paused tree.
    app->tree().set_paused(true); // the radio runs while the game is paused
    radio->start();
    ASSERT_TRUE(until([&]() { return radio->bytes_in > 0; }));
    std::string req = server.request(0);
    // rfind with position 0 can match only at the very start, so the request line has to come
    // first.
    EXPECT_EQ(req.rfind("GET /live?x=1 HTTP/1.1\r\n", 0), 0u) << req;
    EXPECT_NE(req.find("User-Agent: Korvane/1.0 (Test)\r\n"), std::string::npos) << req;
    EXPECT_NE(req.find("Accept: audio/mpeg\r\n"), std::string::npos) << req;
    // 4170 bytes: just the body is counted, not the answer's headers.
    EXPECT_EQ(radio->bytes_in, static_cast<int64_t>(10 * 417));
    EXPECT_TRUE(radio->lit());
}

TEST_F(RadioTest, NoDataMeansTheFirstErrorFails) {
    // A port nobody listens on: the connection is refused.
    int port = 0;
    {
        // The probe obtains a port from the system and releases it at the end of the block, when
        // its destructor closes the listening socket.
        LocalStream probe([](int, int) {});
        port = probe.port();
    }
    Radio* radio = make("http://127.0.0.1:" + std::to_string(port) + "/live");
    radio->start();
    ASSERT_TRUE(until([&]() { return radio->failed; }));
    EXPECT_FALSE(radio->lit());
    EXPECT_EQ(radio->retry_count(), 0);
    // start() reports true before the connection is known to work, and the refusal then reports
    // false.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(RadioTest, BadAddressFailsAtOnceAndStillReports) {
    Radio* radio = make("ftp://radio.example/live");
    radio->start();
    // No frame is stepped in this test, so the failure has to be set inside start() itself. The
    // listener hears one false, with no true before it.
    EXPECT_TRUE(radio->failed);
    EXPECT_FALSE(radio->connected());
    EXPECT_EQ(changes, (std::vector<bool>{false}));
}

TEST_F(RadioTest, AnAnswerOtherThan200Fails) {
    LocalStream server([&](int, int fd) {
        LocalStream::send_all(fd, "HTTP/1.1 302 Found\r\nLocation: http://elsewhere/\r\n"
                                  "Content-Length: 0\r\n\r\n");
        server.hold(fd);
    });
    Radio* radio = make(server.url());
    radio->start();
    ASSERT_TRUE(until([&]() { return radio->failed; }));
    EXPECT_EQ(server.connections(), 1) << "no retry before any data, no redirection followed";
}

TEST_F(RadioTest, AfterDataThreeErrorsInARowFail) {
    LocalStream server([&](int index, int fd) {
        if (index == 0) LocalStream::send_all(fd, OK_HEADERS + frames(20));
        // Later connections close without an answer.
    });
    Radio* radio = make(server.url());
    radio->start();
    ASSERT_TRUE(until([&]() { return radio->failed; }));
    // The end of the first stream is error one, and the two connections closed without an answer
    // are errors two and three. 20 frames are fewer than the 58 of a piece, so nothing was queued.
    EXPECT_EQ(server.connections(), 3) << "two reconnections, then the third error fails";
    EXPECT_EQ(radio->bytes_in, static_cast<int64_t>(20 * 417));
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_TRUE(radio->queue().empty());
}

TEST_F(RadioTest, DataBetweenErrorsRestoresTheRetries) {
    LocalStream server([&](int index, int fd) {
        if (index < 5) LocalStream::send_all(fd, OK_HEADERS + frames(4));
    });
    Radio* radio = make(server.url());
    radio->start();
    ASSERT_TRUE(until([&]() { return radio->failed; }));
    // Data resets the count, so the first four breaks do not add up. The end of the fifth stream
    // is error one, and connections six and seven bring two and three.
    EXPECT_EQ(server.connections(), 7) << "five streams with data, then three errors in a row";
    EXPECT_EQ(radio->bytes_in, static_cast<int64_t>(5 * 4 * 417));
}

// A break after data: the queue plays on through the reconnection, the frames gathered before
// the break are dropped, and the first piece of the new connection has no lead.
TEST_F(RadioTest, AReconnectionStartsAfreshWhileTheQueuePlaysOn) {
    LocalStream server([&](int index, int fd) {
        if (index == 0) {
            // 120 frames make two pieces and leave 4 frames over. The 60 of the second connection
            // make the third piece by themselves; had the 4 been carried over, that piece would
            // begin with old audio.
            LocalStream::send_all(fd, OK_HEADERS + frames(120));
            return;
        }
        LocalStream::send_all(fd, OK_HEADERS + frames(60));
        server.hold(fd);
    });
    Radio* radio = make(server.url());
    radio->start();
    ASSERT_TRUE(until([&]() { return radio->pieces_made == 3; }));
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(changes, (std::vector<bool>{true})) << "a reconnection tells nothing";
    EXPECT_TRUE(radio->lit());
    EXPECT_NEAR(radio->seconds_made, 3 * 58 * FRAME_S, 1e-9) << "4 frames lost in the break";
    EXPECT_EQ(radio->current_player(), 0);
    EXPECT_TRUE(radio->player(0)->is_playing());
    EXPECT_TRUE(mixer().stops.empty()) << "the queue plays on while it reconnects";
    // Three pieces were made and one is playing. The front one comes from the first connection and
    // has its lead; the back one opens the second connection, with nothing before it to repeat.
    ASSERT_EQ(radio->queue().size(), 2u);
    EXPECT_NEAR(radio->queue().front().lead_seconds, 3 * FRAME_S, 1e-9);
    EXPECT_EQ(radio->queue().back().lead_seconds, 0.0);
    EXPECT_EQ(radio->queue().back().data, frames(58));
}

// A final failure leaves the radio running but failed: a resume connects again.
TEST_F(RadioTest, AResumeAfterAFailureConnectsAgain) {
    LocalStream server([&](int index, int fd) {
        if (index == 0) {
            LocalStream::send_all(fd, "HTTP/1.1 503 Busy\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        LocalStream::send_all(fd, OK_HEADERS + frames(10));
        server.hold(fd);
    });
    Radio* radio = make(server.url());
    radio->start();
    ASSERT_TRUE(until([&]() { return radio->failed; }));
    // Extra frames give an unwanted reconnection the chance to show up before the count is
    // checked.
    app->step(5);
    EXPECT_EQ(server.connections(), 1) << "a failed radio is not pumped";
    app->tree().app_resumed.emit();
    // Checked with no step in between: the handler of the resume signal clears the failure and
    // opens the connection directly.
    EXPECT_FALSE(radio->failed);
    EXPECT_TRUE(radio->connected());
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
    ASSERT_TRUE(until([&]() { return radio->bytes_in == 10 * 417; }));
    EXPECT_EQ(server.connections(), 2);
    EXPECT_TRUE(radio->lit());
}

TEST_F(RadioTest, WaitingForTheAnswerGivesUpAfterEightSeconds) {
    // Steps of 50 ms bring 8 s of game time in about 160 frames, a fraction of a second in real
    // time. The app must be replaced before make(), since the radio lives in its tree.
    fresh_app(0.05);
    LocalStream server([&](int, int fd) { server.hold(fd); });
    Radio* radio = make(server.url());
    radio->start();
    double waited = 0.0;
    ASSERT_TRUE(until([&]() {
        // The predicate runs once per frame, so this adds up the game time that has passed. The
        // limits leave room for a few frames beyond 8 s.
        waited += 0.05;
        return radio->failed;
    }));
    EXPECT_GT(waited, 8.0);
    EXPECT_LT(waited, 8.2);
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(RadioTest, BackgroundClosesAndResumeConnectsAgain) {
    LocalStream server([&](int, int fd) {
        // 130 frames hold two full pieces, 3.03 s, just enough for playback to begin.
        LocalStream::send_all(fd, OK_HEADERS + frames(130));
        server.hold(fd);
    });
    Radio* radio = make(server.url());
    radio->start();
    ASSERT_TRUE(until([&]() { return radio->current_player() == 0; }));
    app->tree().app_paused.emit();
    // Emitting the signal closes the connection, empties the queue and stops the player before it
    // returns; no frame is needed.
    EXPECT_FALSE(radio->connected());
    EXPECT_TRUE(radio->queue().empty());
    EXPECT_EQ(radio->current_player(), -1);
    EXPECT_EQ(mixer().playing_count(), 0);
    app->tree().app_resumed.emit();
    EXPECT_TRUE(radio->connected());
    // Going to the background sends no false, since the radio is still wanted; the resume reports
    // true a second time.
    EXPECT_EQ(changes, (std::vector<bool>{true, true}));
    ASSERT_TRUE(until([&]() { return server.connections() == 2; }));
    ASSERT_TRUE(until([&]() { return radio->current_player() == 0; }));
    radio->stop();
    EXPECT_FALSE(radio->lit());
    EXPECT_EQ(mixer().playing_count(), 0);
    // stop() differs from the background case: the same signal that reconnected the radio above
    // must now do nothing.
    app->tree().app_resumed.emit();
    EXPECT_FALSE(radio->connected()) << "a stopped radio stays stopped";
}

TEST_F(RadioTest, AStreamFasterThanRealTimeStopsBeingReadAtTheCap) {
    const int total = 2400; // about 63 s of audio, sent at once
    LocalStream server([&](int, int fd) {
        LocalStream::send_all(fd, OK_HEADERS + frames(total));
        server.hold(fd);
    });
    Radio* radio = make(server.url());
    radio->start();
    ASSERT_TRUE(until([&]() { return radio->buffered() >= Radio::QUEUE_CAP_S; }));
    // Many more frames than reading needs, so a radio that ignored the cap would take in far more
    // than the limits below allow.
    app->step(300);
    // A piece is added whole, so the queue may pass the cap, but by less than one piece.
    EXPECT_LT(radio->buffered(), Radio::QUEUE_CAP_S + Radio::SEG_S);
    EXPECT_LT(radio->bytes_in, static_cast<int64_t>(total) * 417);
    EXPECT_TRUE(radio->lit());
    // Playing drains the queue and reading goes on.
    int64_t before = radio->bytes_in;
    for (int i = 0; i < 10; i++) {
        int v = mixer().starts.back().voice;
        // Puts the playing voice at its end, so the step hands over to the next piece. Ten rounds
        // take about 15 s of audio out of the queue.
        mixer().set_position(v, radio->player(radio->current_player())->stream_length());
        app->step();
    }
    ASSERT_TRUE(until([&]() { return radio->bytes_in > before; }));
}

TEST_F(RadioTest, InstanceBootAndToggle) {
    LocalStream server([&](int, int fd) {
        LocalStream::send_all(fd, OK_HEADERS);
        server.hold(fd);
    });
    // The list must name this server before the radio is created, because instance() takes the
    // address from it.
    station(server.url());
    Radio::boot(app->tree());
    EXPECT_EQ(app->root()->get_node("Radio"), nullptr) << "not wanted: no radio";

    Radio* r = Radio::instance(app->tree());
    // The second call comes before the radio is in the tree, so instance() has to recognise one
    // that is still waiting to be added, or there would be two.
    EXPECT_EQ(Radio::instance(app->tree()), r);
    EXPECT_FALSE(r->is_inside_tree()) << "added at the end of the frame";
    app->step();
    EXPECT_EQ(app->root()->get_node("Radio"), r);
    EXPECT_EQ(r->url, server.url());
    EXPECT_FALSE(Radio::wanted());

    // toggle returns the new state and stores it, which wanted() then reads back.
    EXPECT_TRUE(Radio::toggle(app->tree()));
    EXPECT_TRUE(Radio::wanted());
    ASSERT_TRUE(until([&]() { return server.connections() == 1; }));
    EXPECT_FALSE(Radio::toggle(app->tree()));
    EXPECT_FALSE(Radio::wanted());
    EXPECT_FALSE(r->lit());

    // A new tree: boot makes the radio when it is wanted.
    fresh_app(0.002);
    // Set directly in the save, as a session that left the radio on would have it. `r` belonged to
    // the old tree and must not be used any more.
    Save::set_flag("radio", true);
    Radio::boot(app->tree());
    app->step();
    auto* booted = dynamic_cast<Radio*>(app->root()->get_node("Radio"));
    ASSERT_NE(booted, nullptr);
    EXPECT_TRUE(booted->lit());
    Radio::boot(app->tree());
    // The step matters: a second radio would be added at the end of a frame, so counting the
    // children earlier would miss it.
    app->step();
    EXPECT_EQ(app->root()->get_child_count(), 1) << "one radio only";
    // The first connection came from toggle and the second from the booted radio.
    ASSERT_TRUE(until([&]() { return server.connections() == 2; }));
    booted->stop();
}
