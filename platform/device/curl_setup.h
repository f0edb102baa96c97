// CurlSetup: the libcurl handle set-up every HTTP client of the platform shares.
//
// It starts libcurl once, opens an easy handle with its multi handle, builds a
// header list, applies the safe defaults (certificates and host names
// verified, plain HTTP or HTTPS only, no redirections followed, no signals)
// and attaches the easy handle to the multi one. Each client sets its own
// URL, method, callbacks and limits in between.
#pragma once

#include <curl/curl.h>

#include <string>
#include <vector>

class CurlSetup {
  public:
    // Starts libcurl on the first call; false when it could not start.
    static bool ready();
    // Opens both handles, or neither (false).
    static bool open(CURL*& easy, CURLM*& multi);
    // The headers as a curl list; null when there are none.
    static curl_slist* header_list(const std::vector<std::string>& headers);
    // Verified TLS, http and https only, no redirections, no signals.
    static void apply_safe_defaults(CURL* easy);
    // Adds easy to multi; when that fails, frees all three and returns false.
    static bool attach(CURL* easy, CURLM* multi, curl_slist* headers);
};
