// Radio: an internet radio station played from its MP3 stream.
//
// One node at the root of the tree ("Radio"), outliving every screen and
// running while the game is paused. It reads the stream with a non-blocking
// HTTP client polled every frame, cuts the bytes into whole MPEG audio Layer
// III frames with its own splitter, packs the frames into pieces of about 1.5 s
// and plays them back to back on two alternating players on the bus "Radio";
// each piece is led by the last frames of the one before, and the next piece
// starts inside that lead where the previous one leaves off, so the hand-over is
// gapless. A decoder starting cold cannot play the first frames it is given
// (Layer III frames borrow bytes from the frames before them and overlap them),
// so each piece also carries the frames before its lead: they are decoded first
// and their sound dropped, and the lead sounds exactly like the end it repeats.
// A stream that breaks after it has delivered data is reconnected at once,
// twice in a row at most. At most QUEUE_CAP_S of audio waits in the queue:
// beyond that the radio stops reading, and the client holds the server back,
// until playback drains it. The player's wish is the settings flag "radio";
// nothing in the game starts the radio. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_http_stream.h"
#include "platform/base/signal.h"
#include "platform/scene/audio_player.h"
#include "platform/scene/node.h"

class SceneTree;

class Radio : public Node {
  public:
    static constexpr const char* DATA = "res://data/radio.json";
    static constexpr const char* URL = "https://icecast.radiofrance.fr/fip-midfi.mp3";
    static constexpr const char* USER_AGENT = "Korvane/1.0";
    static constexpr const char* FLAG = "radio";
    static constexpr const char* BUS = "Radio";
    static constexpr float BUS_DB = -8.0f;
    static constexpr double SEG_S = 1.5;
    static constexpr double START_S = 3.0;
    static constexpr int LEAD = 3;
    static constexpr double SWITCH_S = 0.05;
    static constexpr double CONNECT_TIMEOUT_S = 8.0;
    static constexpr int RETRIES = 2;
    static constexpr size_t READ_CHUNK = 16384;
    static constexpr int READS_PER_FRAME = 4;
    // Queued seconds beyond which the stream is not read until playback catches up.
    static constexpr double QUEUE_CAP_S = 30.0;
    // Bytes of the frames before a lead that a piece carries (plus one frame): the bit
    // reservoir reaches back up to 511 bytes, and the frame just before the lead overlaps it.
    static constexpr size_t PRIME_BYTES = 1024;

    // One MPEG audio frame header read: its length in bytes and its duration.
    struct FrameInfo {
        int length = 0;
        double seconds = 0.0;
    };
    struct Frame {
        size_t at = 0;
        int length = 0;
        double seconds = 0.0;
    };
    struct SplitResult {
        std::vector<Frame> frames;
        size_t rest = 0; // the first byte not consumed
    };
    struct Address {
        bool tls = false;
        std::string host;
        int port = 0;
        std::string path;
    };
    // A queued piece: the lead's bytes then the piece's own frames.
    struct Piece {
        std::string data;
        // The frames before the lead, decoded only to prime the decoder.
        std::string prime;
        double lead_seconds = 0.0;
        double seconds = 0.0;
        // The decoded sound, made once the piece is next in line (null when it does not decode).
        std::shared_ptr<const AudioBuffer> sound;
        bool decoded = false;
    };

    Radio();
    ~Radio() override;

    // The one radio: the remembered one, else the root child "Radio", else a new one
    // added to the root at the end of the frame.
    static Radio* instance(SceneTree& tree);
    // The settings flag "radio" (default false).
    static bool wanted();
    // Starts the radio when it is wanted and none exists yet.
    static void boot(SceneTree& tree);
    // Switches the radio and the flag; returns lit() afterwards.
    static bool toggle(SceneTree& tree);

    bool lit() const { return _running && !failed; }
    void start();
    void stop();
    // Seconds of the queued pieces (their own frames, without the leads).
    double buffered() const;

    static std::optional<Address> parse_url(const std::string& u);
    static std::optional<FrameInfo> frame_at(const std::string& buf, size_t at);
    static SplitResult split(const std::string& buf);
    // The chosen station's address from the packaged list, else URL.
    static std::string station_url();

    // Stream bytes as they arrive: split into frames and cut into pieces.
    void feed(const std::string& chunk);
    const std::deque<Piece>& queue() const { return _queue; }
    // -1 when nothing plays.
    int current_player() const { return _current; }
    AudioPlayer* player(int i) const { return _players[i]; }
    int retry_count() const { return _retries; }
    bool connected() const { return _client != nullptr; }

    std::string url;
    int64_t bytes_in = 0;
    int64_t pieces_made = 0;
    double seconds_made = 0.0;
    bool failed = false;
    Signal<bool> changed;

    void enter_tree() override;
    void process(double delta) override;

  private:
    void _connect();
    void _close();
    void _failure();
    void _pump(double delta);
    void _drive();
    void _start_next(double left);
    // The sound a player is given for a piece: its data decoded after its prime, which is
    // then dropped; null when it does not decode.
    static std::shared_ptr<const AudioBuffer> _sound(const Piece& piece);
    void _cut();
    void _silence();
    std::string _user_agent() const;

    std::unique_ptr<AudioHttpStream> _client;
    Address _address;
    bool _sent = false;
    double _waited = 0.0;
    int _retries = 0;
    std::string _pending;
    std::string _gathered;
    std::vector<int> _gathered_lengths;
    std::vector<double> _gathered_seconds;
    std::string _lead;
    double _lead_seconds = 0.0;
    std::string _prime;
    std::deque<Piece> _queue;
    AudioPlayer* _players[2] = {nullptr, nullptr};
    int _current = -1;
    bool _running = false;
};
