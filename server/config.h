// ServerConfig: every setting of the server, from the command line or a JSON file.
//
// Defaults suit a local run: loopback address, an in-memory database, the
// development sign-in off, the test-control interface off, one I/O thread per
// core. `parse_args` reads
// "--config FILE" first and lets later options override the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/json.h"

struct ServerConfig {
    std::string address = "127.0.0.1";
    int port = 8080;
    std::string db = ":memory:";
    std::string tls_cert; // PEM files; TLS when both are set
    std::string tls_key;
    double turn_s = 20.0;
    int missed_turns = 3;
    double grace_s = 60.0;
    double room_s = 600.0;
    double room_memory_s = 3600.0; // how long an expired code is still told apart
    double queue_grace_s = 20.0;
    double nonce_s = 600.0;
    double stats_gap_s = 5.0;
    double idle_s = 30.0;
    bool quick = true;
    std::string manifest; // path of the update manifest to serve
    std::string pack;     // path of the pack it names
    std::string update_url = "https://korvane.example/telecharger";
    bool dev_sign_in = false;
    bool test_control = false;
    bool quiet = false;
    int max_connections = 10000;
    int max_per_address = 64; // connections from one peer address, loopback included
    int threads = 0;          // I/O threads; 0: one per core
    double frame_s = 10.0;    // a WebSocket message may stay unfinished this long
    bool log_frames = false;  // one log line per WebSocket frame instead of a summary a minute
    int64_t ws_message_max = 4096;
    int64_t http_body_max = 65536;

    // Applies the keys present in a JSON object; false with a reason on a bad value.
    bool apply_json(const Json& obj, std::string& error);
    // Command-line arguments (without the program name); false with a reason.
    bool parse_args(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
};
