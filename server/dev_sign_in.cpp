/*
 * Shows a name form and turns the posted name into an account, a session and a bound nonce. `page`
 * only records the nonce as seen; `submit` checks the name and passes it to `complete`, whose
 * binding the session poll later looks up.
 */
#include "server/dev_sign_in.h"

#include "server/http.h"
#include "server/input_checks.h"

namespace {

// The nonce is inserted as it stands, so it must already have passed `ServerNonces::valid`, as
// `_auth_start` ensures; the note is escaped here.
std::string page_html(const std::string& nonce, const std::string& note) {
    return "<!doctype html><html lang=\"fr\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width\">"
           "<title>Korvane · connexion</title></head><body>"
           "<h1>Connexion (développement)</h1>" +
           (note.empty() ? std::string() : "<p>" + ServerHttp::escape_html(note) + "</p>") +
           "<form method=\"post\" action=\"/korvane/auth/start?nonce=" + nonce +
           "\"><label>Nom du compte <input name=\"name\" maxlength=\"40\" required></label> "
           "<button type=\"submit\">Se connecter</button></form></body></html>";
}

} // namespace

int64_t DevSignIn::complete(ServerStore& store, ServerNonces& nonces, const std::string& nonce,
                            const std::string& name, double now) {
    // Checked again because this static method can be called without going through `_auth_start`.
    if (!ServerNonces::valid(nonce)) return 0;
    int64_t id = store.account_for("dev", name, name);
    if (!id) return 0;
    std::string session = store.new_session(id);
    if (session.empty()) return 0;
    // Binding comes last, so a failed account or session leaves the nonce unbound and the poll
    // pending.
    nonces.bind(nonce, id, session, now);
    return id;
}

HttpOut DevSignIn::page(const std::string& nonce) {
    _nonces.seen(nonce, _clock.now_s());
    return HttpOut::html(200, page_html(nonce, ""));
}

HttpOut DevSignIn::submit(const std::string& nonce, const std::string& form) {
    NameCheck v = ServerInputChecks::check_name(ServerHttp::form_value(form, "name"));
    if (!v.ok)
        return HttpOut::html(400, page_html(nonce, "Ce nom ne convient pas (" + v.why + ")."));
    if (!complete(_store, _nonces, nonce, v.name, _clock.now_s()))
        return HttpOut::html(500, page_html(nonce, "La connexion a échoué."));
    return HttpOut::html(200, "<!doctype html><html lang=\"fr\"><head><meta charset=\"utf-8\">"
                              "<title>Korvane</title></head><body><p>Connecté en tant que " +
                                  ServerHttp::escape_html(v.name) +
                                  ". Tu peux revenir au jeu.</p></body></html>");
}
