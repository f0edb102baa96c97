/*
 * Turns environment settings into the base addresses that requests are built on. http_base picks
 * one source and passes a configured value through base_of, which checks and normalises it;
 * api_base and update_base append their paths to the result. An empty string means refusal and is
 * passed on unchanged.
 */
#include "services/server_base.h"

#include <algorithm>
#include <cctype>

#include "platform/device/os.h"

namespace {
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool all_digits(const std::string& s) {
    // The five-digit cap keeps std::stoi in base_of from overflowing.
    return !s.empty() && s.size() <= 5 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace

bool ServerBase::is_loopback(const std::string& host) {
    const std::string h = lower(host);
    if (h == "localhost" || h == "::1" || h == "[::1]") return true;
    // The rest must be digits and exactly three dots, so a host name that merely starts with
    // "127." is refused.
    if (h.compare(0, 4, "127.") != 0) return false;
    int dots = 0;
    for (char c : h) {
        if (c == '.')
            dots++;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 3;
}

std::string ServerBase::base_of(const std::string& url) {
    const size_t sep = url.find("://");
    if (sep == std::string::npos) return "";
    std::string scheme = lower(url.substr(0, sep));
    if (scheme == "ws") scheme = "http";
    if (scheme == "wss") scheme = "https";
    if (scheme != "http" && scheme != "https") return "";
    const size_t start = sep + 3;
    const size_t end = url.find_first_of("/?#", start);
    const std::string authority =
        lower(url.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (authority.empty()) return "";
    // An "@" would put user details before the real host, so it is refused along with backslashes,
    // spaces and control characters.
    for (char c : authority)
        if (static_cast<unsigned char>(c) <= ' ' || c == '@' || c == '\\' || c == 0x7f) return "";
    std::string host = authority, port;
    if (authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return "";
        // The brackets are dropped from host for the loopback test, but authority keeps them for
        // the returned base.
        host = authority.substr(1, close - 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return "";
            port = rest.substr(1);
            if (!all_digits(port)) return "";
        }
    } else {
        const size_t colon = authority.find(':');
        if (colon != std::string::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            if (!all_digits(port)) return "";
        }
    }
    if (host.empty()) return "";
    if (!port.empty()) {
        const int p = std::stoi(port);
        // 99999 passes all_digits and is refused here.
        if (p < 1 || p > 65535) return "";
    }
    if (scheme == "http" && !is_loopback(host)) return "";
    return scheme + "://" + authority;
}

std::string ServerBase::http_base(const Os& os) {
    const std::string http = os.get_env(HTTP_ENV);
    // A value that is set but refused gives an empty base; it does not fall through to the next
    // source.
    if (!http.empty()) return base_of(http);
    const std::string ws = os.get_env(URL_ENV);
    if (!ws.empty()) return base_of(ws);
    return DEFAULT;
}

std::string ServerBase::api_base(const Os& os) {
    const std::string base = http_base(os);
    // An empty base stays empty, so a refused address never becomes a bare path.
    return base.empty() ? base : base + API_PATH;
}

std::string ServerBase::update_base(const Os& os) {
    const std::string base = http_base(os);
    return base.empty() ? base : base + UPDATE_PATH;
}

bool ServerBase::offline(const Os& os) {
    const std::string v = os.get_env(OFFLINE_ENV);
    // Any other text counts, so "false" also means offline.
    if (!v.empty() && v != "0") return true;
    const auto& args = os.args();
    return std::find(args.begin(), args.end(), OFFLINE_ARG) != args.end();
}

std::string ServerBase::ca_file(const Os& os) {
    return os.get_env(CA_ENV);
}
