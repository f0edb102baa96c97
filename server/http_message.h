// HttpIn and HttpOut: one HTTP request and its answer, away from the socket.
//
// The network layer fills an HttpIn from what it read and writes out the
// HttpOut that the routes return, so every endpoint can be tested as a plain
// function.
#pragma once

#include <string>

#include "core/json.h"

struct HttpIn {
    std::string method; // "GET", "POST", ...
    std::string target; // path and query
    std::string authorization;
    std::string content_type;
    std::string body;
    bool loopback = false; // the peer is on this machine
};

struct HttpOut {
    int status = 200;
    std::string content_type = "application/json";
    std::string body = "{}";
    std::string file; // when set, the bytes of this file are the body
    int delay_ms = 0; // wait this long before answering (test control)

    static HttpOut json(int status, const Json& obj) {
        HttpOut o;
        o.status = status;
        o.body = KvJson::dump(obj);
        return o;
    }
    static HttpOut html(int status, const std::string& page) {
        HttpOut o;
        o.status = status;
        o.content_type = "text/html; charset=utf-8";
        o.body = page;
        return o;
    }
};
