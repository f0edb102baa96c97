// ServerRandom: secure random values and digests for credentials and draws.
//
// Sessions, guest tokens and match seeds come from OpenSSL's generator.
// Credentials are stored only as their SHA-256 digest, so a copy of the
// database does not let anyone sign in.
#pragma once

#include <cstdint>
#include <string>

class ServerRandom {
  public:
    // nbytes secure random bytes as 2 * nbytes lowercase hex characters; empty on failure.
    static std::string hex(int nbytes);
    // A uniform whole number in 0..n - 1 (n >= 1).
    static uint64_t below(uint64_t n);
    static std::string sha256_hex(const std::string& text);
    static bool is_hex(const std::string& text, size_t len);
};
