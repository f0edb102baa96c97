/*
 * Looks up French keys in the current language's table and fills in their placeholders. One
 * process-wide State holds the locale, the device's locale and the tables, which table_for() reads
 * at the first lookup and keeps until reload(). f(), n() and pair() go through t() for the words
 * and format() for the arguments. A key that is not found is returned as it is, so the player sees
 * French rather than nothing. The device's locale must be set before boot() for it to count in the
 * choice of language.
 */
#include "services/t.h"

#include <cctype>
#include <map>

#include "core/data_path.h"
#include "core/log.h"
#include "services/po_catalog.h"
#include "services/save.h"

namespace {

struct State {
    std::string locale = "fr";
    std::string device_locale;
    // Loaded tables by language code; French never has one.
    std::map<std::string, PoTable> tables;
};

State& state() {
    static State s;
    return s;
}

std::string lower_two(const std::string& code) {
    std::string out = code.substr(0, 2);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The pointer stays valid while other languages are added, since a map does not move its entries,
// but not past reload().
const PoTable* table_for(const std::string& lang) {
    State& s = state();
    auto found = s.tables.find(lang);
    if (found != s.tables.end()) return &found->second;
    for (const T::Catalog& c : T::CATALOGS) {
        if (c.code != lang) continue;
        const std::string path(c.path);
        bool ok = false;
        const std::string text = KvData::read_text(path, ok);
        if (!ok) KvLog::warn("T: cannot read " + path);
        // A file that cannot be read is kept as an empty table, so the warning comes once and the
        // file is not tried at every lookup.
        return &s.tables.emplace(lang, ok ? PoCatalog::read_table(text, path) : PoTable{})
                    .first->second;
    }
    return nullptr;
}

std::string text_of(const Json& v) {
    // Taken out directly, because dump() would put quotes round the text.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer() || v.is_number_unsigned() || v.is_boolean() || v.is_null())
        return v.dump();
    return KvJson::dump(v);
}

std::string integer_of(const Json& v) {
    if (v.is_number_integer() || v.is_number_unsigned()) return v.dump();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Out of range or not finite: shown as it stands rather than truncated.
        if (d > -9.0e15 && d < 9.0e15) return std::to_string(static_cast<int64_t>(d));
    }
    return text_of(v);
}

bool whole_number(std::string_view s) {
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

std::string T::format(const std::string& text, const Json& args) {
    const Json list = args.is_array() ? args : Json::array({args});
    std::string out;
    out.reserve(text.size() + 16);
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '%' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const char spec = text[i + 1];
        if (spec == '%') {
            out += '%';
            ++i;
        } else if (spec == 's' || spec == 'd') {
            // Arguments are used strictly in order, and spare ones are ignored. "%s / %d" with the
            // single argument "a" gives "a / %d".
            if (next < list.size()) {
                out += spec == 's' ? text_of(list[next]) : integer_of(list[next]);
                ++next;
            } else {
                out += '%';
                out += spec;
            }
            ++i;
        } else {
            // Only the percent sign is copied; the next character gets its own turn, so "%5d"
            // comes out unchanged.
            out += c;
        }
    }
    return out;
}

std::string T::t(const std::string& key) {
    if (key.empty()) return key;
    const PoTable* table = table_for(state().locale);
    if (!table) return key;
    auto found = table->find(key);
    return found == table->end() ? key : found->second;
}

std::string T::f(const std::string& key, const Json& args) {
    return format(t(key), args);
}

std::string T::n(int64_t count, const std::string& one_key, const std::string& many_key) {
    return format(t(one(count) ? one_key : many_key), Json::array({count}));
}

bool T::one(int64_t count) {
    return state().locale == "fr" ? count <= 1 : count == 1;
}

std::string T::pair(const TextPair& p) {
    if (!p.is_array() || p.empty()) return {};
    Json args = Json::array();
    if (p.size() > 1 && p[1].is_array())
        for (const Json& a : p[1]) args.push_back(a.is_array() ? Json(pair(a)) : a);
    const std::string translated = t(text_of(p[0]));
    // Without arguments the text skips format(), so a "%%" in it stays as two characters.
    return args.empty() ? translated : format(translated, args);
}

std::string T::lines(const Json& pairs) {
    std::string out;
    if (!pairs.is_array()) return out;
    bool first = true;
    for (const Json& p : pairs) {
        if (!p.is_array()) continue;
        if (!first) out += ' ';
        out += pair(p);
        first = false;
    }
    return out;
}

std::string T::locale() {
    return state().locale.substr(0, 2);
}

void T::use(const std::string& code) {
    state().locale = lower_two(code);
}

// The running locale is cut to two lower-case letters, while Save gets the code as given; boot()
// cuts it again through use().
void T::set_locale(const std::string& code) {
    use(code);
    Save::set_lang(code);
}

std::string T::default_locale() {
    // The language alone ("fr" of "fr_CA"), whole: "frr" is not French.
    const std::string& raw = state().device_locale;
    std::string device = raw.substr(0, raw.find_first_of("_-.@"));
    for (char& c : device) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Lang& l : LANGS)
        if (l.code == device) return device;
    return std::string(FALLBACK_LOCALE);
}

std::string T::guest(const std::string& raw) {
    const std::string_view prefix = GUEST_PREFIX;
    if (raw.size() <= prefix.size() || raw.compare(0, prefix.size(), prefix) != 0) return raw;
    const std::string rest = raw.substr(prefix.size());
    // A sign is accepted, so "Souris -3" is translated and "Souris 12b" is not. The number stays
    // text, which keeps the zeros of "Souris 007" and has no size limit.
    if (!whole_number(rest)) return raw;
    return f("Opérateur %s", Json::array({rest}));
}

void T::boot(bool pack_mounted) {
    if (pack_mounted) reload();
    const std::string stored = Save::lang();
    use(stored.empty() ? default_locale() : stored);
}

void T::set_device_locale(const std::string& locale) {
    state().device_locale = locale;
}

void T::reload() {
    state().tables.clear();
}
