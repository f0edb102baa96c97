/*
 * Turns OpenSSL's random bytes and SHA-256 digests into lowercase hex text, and draws whole
 * numbers from the same generator. No state is kept between calls, and the text functions report
 * failure as an empty string.
 */
#include "server/random.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

namespace {

const char* HEX = "0123456789abcdef";

std::string to_hex(const unsigned char* p, size_t n) {
    std::string s(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        s[2 * i] = HEX[p[i] >> 4];
        s[2 * i + 1] = HEX[p[i] & 15];
    }
    return s;
}

} // namespace

std::string ServerRandom::hex(int nbytes) {
    if (nbytes <= 0) return "";
    std::vector<unsigned char> buf(static_cast<size_t>(nbytes));
    if (RAND_bytes(buf.data(), nbytes) != 1) return "";
    return to_hex(buf.data(), buf.size());
}

uint64_t ServerRandom::below(uint64_t n) {
    if (n <= 1) return 0;
    // Draws at or above this multiple of n are repeated, as keeping them would favour small
    // remainders: for n = 10, UINT64_MAX % 10 is 5, so the top six values are rejected.
    uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    for (;;) {
        uint64_t v = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&v), sizeof v) != 1) return 0;
        if (v < limit) return v % n;
    }
}

std::string ServerRandom::sha256_hex(const std::string& text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text.data(), text.size(), md, &len, EVP_sha256(), nullptr) != 1) return "";
    return to_hex(md, len);
}

bool ServerRandom::is_hex(const std::string& text, size_t len) {
    if (text.size() != len) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}
