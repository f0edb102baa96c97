/*
 * Splits an address by hand into checked parts, and rebuilds from them the forms a request header
 * or a log line needs. parse fills its result in one block at the very end, so an early return
 * hands back an empty NetUrl with valid false. The other members read the parts as parse leaves
 * them: host in lower case without brackets, port filled in, target starting with a slash.
 */
#include "platform/device/net_url.h"

#include <arpa/inet.h>
#include <cctype>

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool host_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

} // namespace

NetUrl NetUrl::parse(const std::string& url) {
    NetUrl out;
    // Checked before any splitting, so no part can carry a space or a line break into a request.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return out;
    size_t sep = url.find("://");
    if (sep == std::string::npos) return out;
    std::string scheme = lower(url.substr(0, sep));
    int default_port = 0;
    if (scheme == "http" || scheme == "ws")
        default_port = 80;
    else if (scheme == "https" || scheme == "wss")
        default_port = 443;
    else
        return out;
    size_t start = sep + 3;
    size_t end = url.find_first_of("/?#", start);
    if (end == std::string::npos) end = url.size();
    std::string authority = url.substr(start, end - start);
    if (authority.empty() || authority.find('@') != std::string::npos) return out;

    std::string host;
    std::string port_text;
    // Brackets tell an IPv6 address's own colons from the one before the port: "[::1]:8080" gives
    // host "::1" and port text "8080".
    if (authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos) return out;
        host = authority.substr(1, close - 1);
        in6_addr a6;
        if (inet_pton(AF_INET6, host.c_str(), &a6) != 1) return out;
        std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return out;
            port_text = rest.substr(1);
            if (port_text.empty()) return out;
        }
    } else {
        // An IPv6 address without brackets does not get through: "fe80::1" splits into host "fe80"
        // and port text ":1", which fails the digit check.
        size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            port_text = authority.substr(colon + 1);
            if (port_text.empty()) return out;
        }
        if (host.empty()) return out;
        for (char c : host)
            if (!host_char(c)) return out;
    }
    int port = default_port;
    if (!port_text.empty()) {
        // At most five digits, so the sum below stays within int (99999 at most) until the range
        // check.
        if (port_text.size() > 5) return out;
        port = 0;
        for (char c : port_text) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return out;
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535) return out;
    }
    std::string target = url.substr(end);
    size_t hash = target.find('#');
    if (hash != std::string::npos) target.resize(hash);
    if (target.empty() || target[0] != '/') target = "/" + target;

    out.valid = true;
    out.scheme = scheme;
    out.host = lower(host);
    out.port = port;
    out.target = target;
    out.secure = scheme == "https" || scheme == "wss";
    return out;
}

// Judges the text alone, with no name lookup: a name other than "localhost" gives false, wherever
// it leads.
bool NetUrl::is_loopback(const std::string& host) {
    std::string h = lower(host);
    if (h == "localhost") return true;
    in_addr a4;
    if (inet_pton(AF_INET, h.c_str(), &a4) == 1) return (ntohl(a4.s_addr) >> 24) == 127;
    in6_addr a6;
    if (inet_pton(AF_INET6, h.c_str(), &a6) == 1) return IN6_IS_ADDR_LOOPBACK(&a6);
    return false;
}

bool NetUrl::host_is_ip() const {
    in_addr a4;
    in6_addr a6;
    return inet_pton(AF_INET, host.c_str(), &a4) == 1 ||
           inet_pton(AF_INET6, host.c_str(), &a6) == 1;
}

std::string NetUrl::host_header() const {
    // parse lets a colon into the host just for IPv6, so a colon is enough to know that brackets
    // are needed.
    std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    int default_port = secure ? 443 : 80;
    if (port != default_port) h += ":" + std::to_string(port);
    return h;
}

std::string NetUrl::for_log() const {
    if (!valid) return "(bad address)";
    // With no '?', find gives npos and substr keeps the whole target. The fragment was cut in
    // parse.
    std::string path = target.substr(0, target.find('?'));
    std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return scheme + "://" + h + ":" + std::to_string(port) + path;
}
