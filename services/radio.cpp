/*
 * Turns a live MP3 stream into queued pieces and plays them on two players in turn. Each frame
 * process() lets _pump() advance the connection and pass body bytes to feed(), which splits them
 * into frames and has _cut() queue a piece once enough are gathered; _drive() then decodes the
 * front piece and hands over between the players. _running holds the wish to play and failed says
 * the connection was given up. _close() drops the client and the half-cut bytes but leaves the
 * queue, so sound can go on through a reconnect; _silence() is what empties the queue.
 */
#include "services/radio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/json.h"
#include "core/log.h"
#include "platform/audio/audio_mixer.h"
#include "platform/device/files.h"
#include "platform/scene/scene_tree.h"
#include "services/save.h"

namespace {
// Layer III bitrates in kbit/s by index (0 is free format, 15 is not allowed).
constexpr int BITRATE_V1[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                112, 128, 160, 192, 224, 256, 320, 0};
// Serves both MPEG-2 and MPEG-2.5, whose sample rates frame_at() derives from RATES_V1.
constexpr int BITRATE_V2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
constexpr int RATES_V1[3] = {44100, 48000, 32000};

// Bridges the time between instance() making a radio and the deferred add_child, when a search of
// the root would not find it yet.
Weak<Radio>& remembered() {
    static Weak<Radio> radio;
    return radio;
}

// rfind from position 0 can match only at the start, so the rest of the string is not scanned.
bool starts_with(const std::string& s, const char* head) {
    return s.rfind(head, 0) == 0;
}
} // namespace

Radio::Radio() : Node("Radio"), url(station_url()) {
    for (int i = 0; i < 2; i++) {
        _players[i] = add(std::make_unique<AudioPlayer>("Player" + std::to_string(i + 1)));
        _players[i]->set_bus(BUS);
    }
    set_process_mode(ProcessMode::ALWAYS);
    set_process(true);
}

Radio::~Radio() = default;

// Instances ------------------------------------------------------------------

Radio* Radio::instance(SceneTree& tree) {
    Radio* known = remembered().get();
    if (known && !known->is_queued_for_deletion()) return known;
    if (auto* found = dynamic_cast<Radio*>(tree.root()->get_node("Radio"))) {
        remembered() = ::weak(found);
        return found;
    }
    // A lambda that captures a unique_ptr cannot be copied, so the owner sits behind a shared_ptr.
    // Until the deferred call moves the node into the root, the lambda owns the radio. The raw
    // pointer returned meanwhile can already be started, since start() does not need the tree.
    auto made = std::make_shared<std::unique_ptr<Radio>>(std::make_unique<Radio>());
    Radio* radio = made->get();
    remembered() = ::weak(radio);
    Node* root = tree.root();
    tree.call_deferred(root, [made, root]() {
        if (*made) root->add_child(std::move(*made));
    });
    return radio;
}

bool Radio::wanted() {
    return Save::flag(FLAG, false);
}

// Looks for a radio itself because instance() would hand back an existing one, and start() on that
// would close its connection and open a new one.
void Radio::boot(SceneTree& tree) {
    if (!wanted()) return;
    Radio* known = remembered().get();
    if ((known && !known->is_queued_for_deletion()) || tree.root()->get_node("Radio")) return;
    instance(tree)->start();
}

// A radio that was started but failed is not lit, so toggling it tries again instead of switching
// it off. lit() is read afresh at the end because start() can fail at once, for instance on a
// malformed url; the flag stays set then.
bool Radio::toggle(SceneTree& tree) {
    Radio* radio = instance(tree);
    if (radio->lit()) {
        Save::set_flag(FLAG, false);
        radio->stop();
    } else {
        Save::set_flag(FLAG, true);
        radio->start();
    }
    return radio->lit();
}

// Life -----------------------------------------------------------------------

void Radio::enter_tree() {
    AudioMixer& mixer = get_tree()->audio();
    // A bus that already exists is left as it is, volume included.
    if (mixer.bus_index(BUS) < 0) {
        int bus = mixer.add_bus();
        mixer.set_bus_name(bus, BUS);
        mixer.set_bus_send(bus, AudioMixer::MASTER);
        mixer.set_bus_volume_db(bus, BUS_DB);
    }
    SceneTree* tree = get_tree();
    // Pausing leaves _running set, which is how the resume handler knows to reconnect. lit() keeps
    // its value, so changed is not emitted.
    tree->app_paused.connect(this, [this]() {
        if (!_running) return;
        _close();
        _silence();
    });
    tree->app_resumed.connect(this, [this]() {
        // _failure() leaves _client null, so resuming also gives a failed radio a new try.
        // bytes_in is not reset, so a station that delivered earlier may be retried even before
        // new data comes.
        if (!_running || _client) return;
        _retries = 0;
        failed = false;
        _connect();
        changed.emit(lit());
    });
}

void Radio::start() {
    _running = true;
    failed = false;
    _retries = 0;
    // While this is zero, _failure() gives up without a retry: the station has delivered nothing
    // since the start.
    bytes_in = 0;
    _connect();
    changed.emit(lit());
}

void Radio::stop() {
    _running = false;
    _close();
    _silence();
    changed.emit(lit());
}

void Radio::_silence() {
    _queue.clear();
    for (AudioPlayer* p : _players) p->stop();
    _current = -1;
}

// The piece being played has already left the queue and is not counted.
double Radio::buffered() const {
    double s = 0.0;
    for (const Piece& p : _queue) s += p.seconds;
    return s;
}

// Connection -----------------------------------------------------------------

void Radio::_connect() {
    _close();
    std::optional<Address> a = parse_url(url);
    if (!a) {
        failed = true;
        return;
    }
    _address = *a;
    _client = std::make_unique<AudioHttpStream>(READ_CHUNK);
    _waited = 0.0;
    if (!_client->connect_to_host(_address.host, _address.port, _address.tls)) _failure();
}

// The buffers cleared here belong to one unbroken run of bytes. A new connection need not continue
// where the old one ended, so a kept lead or prime could join frames that do not follow each
// other. The first piece after a reconnect therefore has lead_seconds 0.
void Radio::_close() {
    _client.reset();
    _sent = false;
    _pending.clear();
    _gathered.clear();
    _gathered_lengths.clear();
    _gathered_seconds.clear();
    _lead.clear();
    _lead_seconds = 0.0;
    _prime.clear();
}

// _retries returns to 0 with each chunk received, so the limit counts reconnects in a row without
// data: the third failure gives up. _connect() may come straight back here when the connection
// fails at once; raising the counter before that call ends the recursion. Giving up also drops the
// pieces still queued.
void Radio::_failure() {
    _close();
    if (_retries < RETRIES && bytes_in > 0) {
        _retries++;
        _connect();
        return;
    }
    failed = true;
    _silence();
    changed.emit(lit());
}

std::string Radio::_user_agent() const {
    std::string platform = is_inside_tree() ? get_tree()->os().platform_name() : "Linux";
    return std::string(USER_AGENT) + " (" + platform + ")";
}

void Radio::process(double delta) {
    if (!_running || failed) return;
    if (_client) _pump(delta);
    _drive();
}

void Radio::_pump(double delta) {
    using Status = AudioHttpStream::Status;
    _client->poll();
    switch (_client->status()) {
    case Status::RESOLVING:
    case Status::CONNECTING:
    case Status::REQUESTING:
        // _waited is reset in _connect() and runs on across these three states, so they share one
        // timeout.
        _waited += delta;
        if (_waited > CONNECT_TIMEOUT_S) _failure();
        return;
    case Status::CONNECTED:
        // The request goes out once per connection. Meeting CONNECTED again after that is handled
        // like a broken stream.
        if (_sent) {
            _failure();
            return;
        }
        _sent = true;
        if (!_client->request(_address.path,
                              {"User-Agent: " + _user_agent(), "Accept: audio/mpeg"}))
            _failure();
        return;
    case Status::BODY:
        if (_client->response_code() != 200) {
            _failure();
            return;
        }
        for (int i = 0; i < READS_PER_FRAME; i++) {
            // A full queue is not read: the client holds the server back until it drains.
            if (buffered() >= QUEUE_CAP_S) return;
            std::string chunk = _client->read_chunk();
            if (chunk.empty()) return;
            bytes_in += static_cast<int64_t>(chunk.size());
            _retries = 0;
            feed(chunk);
            _client->poll();
            if (_client->status() != Status::BODY) return;
        }
        return;
    default:
        _failure();
        return;
    }
}

// Frames and pieces ------------------------------------------------------------

std::optional<Radio::FrameInfo> Radio::frame_at(const std::string& buf, size_t at) {
    // The first test keeps the unsigned subtraction from wrapping when at lies past the end.
    if (at > buf.size() || buf.size() - at < 4) return std::nullopt;
    const auto b0 = static_cast<uint8_t>(buf[at]);
    const auto b1 = static_cast<uint8_t>(buf[at + 1]);
    const auto b2 = static_cast<uint8_t>(buf[at + 2]);
    if (b0 != 0xFF || (b1 & 0xE0) != 0xE0) return std::nullopt;
    // 3 is MPEG-1, 2 is MPEG-2, 0 is MPEG-2.5 and 1 is reserved.
    const int version = (b1 >> 3) & 3;
    if (version == 1) return std::nullopt;
    if (((b1 >> 1) & 3) != 1) return std::nullopt;
    const int bitrate_index = b2 >> 4;
    if (bitrate_index == 0 || bitrate_index == 15) return std::nullopt;
    const int rate_index = (b2 >> 2) & 3;
    if (rate_index == 3) return std::nullopt;
    const int padding = (b2 >> 1) & 1;
    const bool mpeg1 = version == 3;
    int rate = RATES_V1[rate_index];
    if (version == 2) rate /= 2;
    if (version == 0) rate /= 4;
    const int64_t bitrate =
        static_cast<int64_t>(mpeg1 ? BITRATE_V1[bitrate_index] : BITRATE_V2[bitrate_index]) * 1000;
    const int samples = mpeg1 ? 1152 : 576;
    FrameInfo f;
    // MPEG-1 at 128 kbit/s and 44100 Hz gives 144 * 128000 / 44100 = 417.96, cut to 417 bytes, or
    // 418 with padding, and lasts 1152 / 44100 = 0.0261 s.
    f.length = static_cast<int>((samples / 8) * bitrate / rate + padding);
    f.seconds = static_cast<double>(samples) / rate;
    return f;
}

// Audio bytes can look like a header by chance, so out of sync a frame counts only when another
// header follows it directly. Once synced, each frame is taken on its own header. Sync starts
// afresh on every call. With 10 stray bytes and a 417-byte frame in a 430-byte buffer, the check
// needs 10 + 417 + 4 = 431 bytes, so no frame is taken and rest is 10.
Radio::SplitResult Radio::split(const std::string& buf) {
    SplitResult r;
    size_t i = 0;
    bool synced = false;
    const size_t n = buf.size();
    while (n - i >= 4) {
        std::optional<FrameInfo> f = frame_at(buf, i);
        if (!f) {
            synced = false;
            i++;
            continue;
        }
        const size_t len = static_cast<size_t>(f->length);
        if (i + len > n) break;
        if (!synced) {
            if (i + len + 4 > n) break;
            if (!frame_at(buf, i + len)) {
                i++;
                continue;
            }
        }
        synced = true;
        r.frames.push_back({i, f->length, f->seconds});
        i += len;
    }
    r.rest = std::min(i, n);
    return r;
}

void Radio::feed(const std::string& chunk) {
    _pending += chunk;
    SplitResult s = split(_pending);
    double gathered = 0.0;
    for (double d : _gathered_seconds) gathered += d;
    // Frame offsets point into _pending, so it must stay untouched until this loop ends; the
    // consumed part is erased afterwards and the unfinished tail waits for the next chunk.
    for (const Frame& f : s.frames) {
        _gathered.append(_pending, f.at, static_cast<size_t>(f.length));
        _gathered_lengths.push_back(f.length);
        _gathered_seconds.push_back(f.seconds);
        gathered += f.seconds;
        // At 44100 Hz, 57 MPEG-1 frames last 1.489 s and 58 last 1.515 s, so a piece gets 58.
        if (gathered >= SEG_S) {
            _cut();
            gathered = 0.0;
        }
    }
    _pending.erase(0, s.rest);
}

// The piece must take the _lead and _prime saved by the previous cut before both are replaced from
// the end of _gathered. feed() calls this just after adding a frame, so n is at least 1; with LEAD
// frames or fewer, all of them become the next lead and the next prime is empty.
void Radio::_cut() {
    Piece p;
    p.data = _lead + _gathered;
    p.lead_seconds = _lead_seconds;
    for (double d : _gathered_seconds) p.seconds += d;
    pieces_made++;
    seconds_made += p.seconds;
    p.prime = std::move(_prime);
    const size_t n = _gathered_lengths.size();
    const size_t k = std::min<size_t>(LEAD, n);
    size_t bytes = 0;
    double seconds = 0.0;
    for (size_t j = n - k; j < n; j++) {
        bytes += static_cast<size_t>(_gathered_lengths[j]);
        seconds += _gathered_seconds[j];
    }
    // Before the lead: frames up to PRIME_BYTES, then one more.
    size_t first = n - k;
    size_t primed = 0;
    bool extra = false;
    // With 417-byte frames primed grows to 417, 834 and 1251, which passes PRIME_BYTES, and the
    // extra frame makes it 1668. The walk ends early if it reaches the start of _gathered.
    while (first > 0) {
        if (primed >= PRIME_BYTES) {
            if (extra) break;
            extra = true;
        }
        first--;
        primed += static_cast<size_t>(_gathered_lengths[first]);
    }
    const size_t lead_at = _gathered.size() - bytes;
    _prime = _gathered.substr(lead_at - primed, primed);
    _lead = _gathered.substr(lead_at);
    _lead_seconds = seconds;
    _gathered.clear();
    _gathered_lengths.clear();
    _gathered_seconds.clear();
    _queue.push_back(std::move(p));
}

// Playback -----------------------------------------------------------------------

void Radio::_drive() {
    // The next piece is decoded before the time left is read, so a hand-over starts at once.
    if (!_queue.empty() && !_queue.front().decoded) {
        _queue.front().sound = _sound(_queue.front());
        _queue.front().decoded = true;
    }
    // Two pieces of 1.515 s are enough to start. _current returns to -1 when playback runs dry, so
    // the same wait applies after a stall.
    if (_current < 0) {
        if (buffered() >= START_S) _start_next(0.0);
        return;
    }
    AudioPlayer* p = _players[_current];
    double remaining = 0.0;
    // A player that has already stopped leaves remaining at 0, so a late piece starts right after
    // its lead instead of repeating it.
    if (p->is_playing())
        remaining = p->stream_length() - (p->playback_position() + p->time_since_last_mix());
    if (remaining > SWITCH_S) return;
    if (!_queue.empty())
        _start_next(std::max(remaining, 0.0));
    else if (!p->is_playing())
        _current = -1;
}

// The queue must not be empty, which both calls in _drive() ensure. left is what the old player
// still has to play: with a lead of 0.078 s and 0.040 s left, the new player starts at 0.038 s, on
// the same sound.
void Radio::_start_next(double left) {
    Piece piece = std::move(_queue.front());
    _queue.pop_front();
    const int previous = _current;
    _current = previous < 0 ? 0 : 1 - previous;
    AudioPlayer* next = _players[_current];
    next->set_stream(piece.decoded ? piece.sound : _sound(piece));
    next->play(std::max(piece.lead_seconds - left, 0.0));
    if (previous >= 0) _players[previous]->stop();
}

std::shared_ptr<const AudioBuffer> Radio::_sound(const Piece& piece) {
    if (piece.prime.empty()) return AudioBuffer::from_mp3(piece.data);
    std::shared_ptr<const AudioBuffer> all = AudioBuffer::from_mp3(piece.prime + piece.data);
    if (!all) return nullptr;
    // Counted from the end: a decoder may give nothing at all for frames it cannot play.
    const int64_t keep = std::llround((piece.lead_seconds + piece.seconds) * all->rate());
    // With 4 prime, 3 lead and 58 own frames of 1152 samples, keep is 61 * 1152 = 70272 and a full
    // decode of 74880 skips 4608. If the decoder drops one prime frame, skip shrinks to 3456 and
    // the kept part is the same.
    const int64_t skip = all->frames() - keep;
    if (skip <= 0) return all;
    const auto& s = all->samples();
    return std::make_shared<AudioBuffer>(
        all->rate(), all->channels(),
        std::vector<int16_t>(s.begin() + skip * all->channels(), s.end()));
}

// Addresses ------------------------------------------------------------------------

std::optional<Radio::Address> Radio::parse_url(const std::string& u) {
    Address a;
    std::string rest;
    if (starts_with(u, "https://")) {
        a.tls = true;
        rest = u.substr(8);
    } else if (starts_with(u, "http://")) {
        rest = u.substr(7);
    } else {
        return std::nullopt;
    }
    size_t slash = rest.find('/');
    std::string host = slash == std::string::npos ? rest : rest.substr(0, slash);
    a.path = slash == std::string::npos ? "/" : rest.substr(slash);
    a.port = a.tls ? 443 : 80;
    size_t colon = host.size() > 1 ? host.find(':', 1) : std::string::npos;
    if (colon != std::string::npos) {
        size_t last = host.rfind(':');
        std::string digits = host.substr(last + 1);
        // At most nine digits fit in an int, so std::stoi cannot throw here.
        if (digits.empty() || digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        a.port = std::stoi(digits);
        if (a.port < 1 || a.port > 65535) {
            KvLog::warn("Radio: port " + digits + " is not between 1 and 65535");
            return std::nullopt;
        }
        host = host.substr(0, last);
    }
    if (host.empty()) return std::nullopt;
    a.host = host;
    return a;
}

// A file that cannot be read, a missing key or a value of the wrong type leads to URL. The chosen
// text is not checked here; _connect() does that through parse_url().
std::string Radio::station_url() {
    bool ok = false;
    Json doc = Files::read_json(DATA, &ok);
    if (!ok || !doc.is_object()) return URL;
    Json stations =
        doc.contains("stations") && doc["stations"].is_object() ? doc["stations"] : Json::object();
    std::string id = doc.contains("station") && doc["station"].is_string()
                         ? doc["station"].get<std::string>()
                         : "";
    if (!stations.contains(id) || !stations[id].is_object()) return URL;
    const Json& entry = stations[id];
    if (!entry.contains("url") || !entry["url"].is_string()) return URL;
    return entry["url"].get<std::string>();
}
