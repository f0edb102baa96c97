// SignInProvider: the way a player proves who he is on the sign-in page.
//
// The page /korvane/auth/start?nonce=... belongs to the provider: it shows
// what the provider needs and, once the player is known, binds the nonce to
// an account. The development provider lets a local player pick an account
// name; a provider for an outside identity service would plug in here.
#pragma once

#include <string>

#include "server/http_message.h"

class SignInProvider {
  public:
    virtual ~SignInProvider() = default;
    // The page for a valid nonce (GET).
    virtual HttpOut page(const std::string& nonce) = 0;
    // What the page sent back (POST, form-encoded body).
    virtual HttpOut submit(const std::string& nonce, const std::string& form) = 0;
};
