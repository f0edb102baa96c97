// NetUrl: the parts of an http, https, ws or wss address that the network clients use.
//
// parse splits an address into scheme, host, port and target (path and query)
// and refuses anything it cannot reason about: another scheme, a user part,
// spaces or control characters, a bad port. for_log gives the address without
// its query, the only form of an address that may be written to the log.
// is_loopback tells whether a host is this machine, where plain ws:// and
// http:// may carry a credential.
#pragma once

#include <string>

struct NetUrl {
    bool valid = false;
    std::string scheme; // lower case: "http", "https", "ws" or "wss"
    std::string host;   // lower case; an IPv6 address without its brackets
    int port = 0;
    std::string target; // path and query, at least "/"
    bool secure = false;

    static NetUrl parse(const std::string& url);
    // "localhost", an address of 127.0.0.0/8, or ::1.
    static bool is_loopback(const std::string& host);
    // The host as written in a request's Host header (brackets around IPv6, port when not
    // the scheme's default).
    std::string host_header() const;
    // scheme://host:port/path, without the query or fragment.
    std::string for_log() const;
    bool host_is_ip() const;
};
