// T: every text the game shows goes through here on its way to the screen.
//
// The code writes its texts in French, and the French text is the key of the
// English and Spanish tables (gettext catalogues under data/i18n/, read from
// the packaged files or a mounted update pack). `t` translates, `f` formats,
// `n` picks the singular or plural key, `pair` and `lines` render the model's
// TextPairs at display time. The format operator is our own and knows "%s",
// "%d" and "%%" only: a table is outside input, so a translation that asks for
// more arguments than the code gives shows its placeholders instead of reading
// past them. The current language is process-wide; T has no instances. Main
// thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/text_pair.h"

class T {
  public:
    struct Lang {
        std::string_view code;
        std::string_view name; // in its own language
    };
    // The order of the settings pane's language control.
    static constexpr std::array<Lang, 3> LANGS{
        {{"fr", "Français"}, {"en", "English"}, {"es", "Español"}}};
    // French is the source and has no table.
    struct Catalog {
        std::string_view code;
        std::string_view path;
    };
    static constexpr std::array<Catalog, 2> CATALOGS{
        {{"en", "data/i18n/en.po"}, {"es", "data/i18n/es.po"}}};
    // Prefix of the online server's guest names ("Souris 12").
    static constexpr std::string_view GUEST_PREFIX = "Souris ";
    static constexpr std::string_view FALLBACK_LOCALE = "en";

    // The translation of key in the current language; key itself when the table lacks it.
    static std::string t(const std::string& key);
    // t(key) with args (a list, or one plain value) put in by the format operator.
    static std::string f(const std::string& key, const Json& args);
    // t(one) when one(count) holds, else t(many), formatted with count.
    static std::string n(int64_t count, const std::string& one, const std::string& many);
    // Whether count takes the singular: count <= 1 in French, count == 1 elsewhere.
    static bool one(int64_t count);
    // A TextPair rendered: nested pairs among its arguments first, to any depth.
    static std::string pair(const TextPair& p);
    // pair of every element that is a list, joined with one space.
    static std::string lines(const Json& pairs);

    // The first two letters of the current locale.
    static std::string locale();
    // Switches the language without storing it.
    static void use(const std::string& code);
    // Switches the language and stores it as the settings text "lang".
    static void set_locale(const std::string& code);
    // The device's language when it is one of LANGS, else English.
    static std::string default_locale();
    // A guest name "Souris <whole number>" in the player's language; other names unchanged.
    static std::string guest(const std::string& raw);
    // Start-up: reloads the tables when a pack was mounted (so the pack's tables
    // are the ones read), then uses the stored language, else default_locale().
    static void boot(bool pack_mounted);

    // The device's locale ("de_DE"), told by the start-up screen.
    static void set_device_locale(const std::string& locale);
    // Forgets every loaded table; the next lookup reads the files again.
    static void reload();

    // The format operator: "%s" and "%d" take the next argument, "%%" is one
    // percent sign; a placeholder without an argument and any other "%" stay as written.
    static std::string format(const std::string& text, const Json& args);
};
