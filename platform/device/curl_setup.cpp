/*
 * Prepares libcurl handles in the order ready, open, apply_safe_defaults, attach, and frees them
 * itself when open or attach fails.
 */
#include "platform/device/curl_setup.h"

bool CurlSetup::ready() {
    // A static local runs the start-up once, even with several threads calling, and a failure is
    // remembered, not retried.
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

bool CurlSetup::open(CURL*& easy, CURLM*& multi) {
    easy = curl_easy_init();
    multi = curl_multi_init();
    if (easy && multi) return true;
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    easy = nullptr;
    multi = nullptr;
    return false;
}

curl_slist* CurlSetup::header_list(const std::vector<std::string>& headers) {
    curl_slist* list = nullptr;
    // curl copies each string, but the list itself is the caller's to free.
    for (const std::string& h : headers) list = curl_slist_append(list, h.c_str());
    return list;
}

void CurlSetup::apply_safe_defaults(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
}

bool CurlSetup::attach(CURL* easy, CURLM* multi, curl_slist* headers) {
    if (curl_multi_add_handle(multi, easy) == CURLM_OK) return true;
    // After a failure the caller's three pointers are dangling and must not be used or freed
    // again.
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    return false;
}
