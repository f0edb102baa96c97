// DevSignIn: the development sign-in, where a local player picks an account name.
//
// The page is a small form that posts the name back to itself; the name goes
// through the game's name check, the account is found or made under that
// name, and the nonce is bound to it with a new session. Only for local and
// test servers: it trusts whoever reaches the page.
#pragma once

#include "server/clock.h"
#include "server/nonces.h"
#include "server/sign_in.h"
#include "server/store.h"

class DevSignIn : public SignInProvider {
  public:
    DevSignIn(ServerStore& store, ServerNonces& nonces, ServerClock& clock)
        : _store(store), _nonces(nonces), _clock(clock) {}
    HttpOut page(const std::string& nonce) override;
    HttpOut submit(const std::string& nonce, const std::string& form) override;

    // Binds the nonce to the named development account; the account id, 0 on failure.
    static int64_t complete(ServerStore& store, ServerNonces& nonces, const std::string& nonce,
                            const std::string& name, double now);

  private:
    ServerStore& _store;
    ServerNonces& _nonces;
    ServerClock& _clock;
};
