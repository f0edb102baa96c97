#include "services/po_catalog.h"

#include <cctype>

#include "core/log.h"

namespace {

std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

bool starts_with(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Which field a quoted string (and its continuation lines) fills.
enum class Field { NONE, CTXT, ID, PLURAL, STR };

class Reader {
  public:
    explicit Reader(std::string source) : _source(std::move(source)) {}

    void line(const std::string& raw, int number) {
        const std::string s = trim(raw);
        if (s.empty()) {
            finish();
            return;
        }
        if (s[0] == '#') {
            // A comment after a complete entry starts the next one.
            if (_has_str) finish();
            if (starts_with(s, "#,") && s.find("fuzzy") != std::string::npos) _fuzzy = true;
            return;
        }
        if (s[0] == '"') {
            if (_field == Field::NONE) return fail(number, "text outside an entry");
            append(s, number);
            return;
        }
        const size_t space = s.find_first_of(" \t");
        const std::string word = s.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : trim(s.substr(space));
        if (word == "msgctxt") {
            if (_open) finish();
            start(number);
            _entry.has_context = true;
            _field = Field::CTXT;
        } else if (word == "msgid") {
            if (_has_id) finish();
            if (!_open) start(number);
            _entry.line = number;
            _has_id = true;
            _field = Field::ID;
        } else if (word == "msgid_plural") {
            if (!_has_id || _has_str) return fail(number, "msgid_plural without msgid");
            _field = Field::PLURAL;
        } else if (word == "msgstr" || starts_with(word, "msgstr[")) {
            if (!_has_id) return fail(number, "msgstr without msgid");
            _has_str = true;
            _entry.msgstr.emplace_back();
            _field = Field::STR;
        } else {
            return fail(number, "unknown keyword");
        }
        append(rest, number);
    }

    std::vector<PoEntry> done() {
        finish();
        return std::move(_entries);
    }

  private:
    void start(int number) {
        _entry = PoEntry{};
        _entry.line = number;
        _entry.fuzzy = _fuzzy;
        _open = true;
        _has_id = false;
        _has_str = false;
        _broken = false;
    }

    void finish() {
        if (_open && !_broken) {
            if (_has_id && _has_str)
                _entries.push_back(std::move(_entry));
            else
                KvLog::error(KvLog::format("PoCatalog: %s line %d: entry without msgstr",
                                           _source.c_str(), _entry.line));
        }
        _open = false;
        _has_id = false;
        _has_str = false;
        _broken = false;
        _fuzzy = false;
        _field = Field::NONE;
    }

    void fail(int number, const char* what) {
        KvLog::error(KvLog::format("PoCatalog: %s line %d: %s", _source.c_str(), number, what));
        if (_open) _broken = true;
    }

    void append(const std::string& quoted, int number) {
        bool ok = false;
        const std::string text = PoCatalog::unquote(quoted, ok);
        if (!ok) return fail(number, "bad quoted text");
        switch (_field) {
        case Field::CTXT:
            _entry.msgctxt += text;
            break;
        case Field::ID:
            _entry.msgid += text;
            break;
        case Field::PLURAL:
            _entry.msgid_plural += text;
            break;
        case Field::STR:
            _entry.msgstr.back() += text;
            break;
        case Field::NONE:
            break;
        }
    }

    std::string _source;
    std::vector<PoEntry> _entries;
    PoEntry _entry;
    Field _field = Field::NONE;
    bool _open = false;
    bool _has_id = false;
    bool _has_str = false;
    bool _broken = false;
    bool _fuzzy = false;
};

} // namespace

std::string PoCatalog::unquote(const std::string& quoted, bool& ok) {
    ok = false;
    const std::string s = trim(quoted);
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return {};
    std::string out;
    out.reserve(s.size());
    const size_t end = s.size() - 1;
    for (size_t i = 1; i < end; ++i) {
        const char c = s[i];
        if (c == '"') return {}; // a quote inside must be escaped
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= end) return {};
        const char e = s[i];
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'v':
            out += '\v';
            break;
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case '\'':
            out += '\'';
            break;
        case '?':
            out += '?';
            break;
        case 'x': {
            int v = 0, digits = 0;
            while (i + 1 < end && digits < 2 && hex_value(s[i + 1]) >= 0) {
                v = v * 16 + hex_value(s[++i]);
                ++digits;
            }
            if (digits == 0) return {};
            out += static_cast<char>(v);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                int v = e - '0', digits = 1;
                while (i + 1 < end && digits < 3 && s[i + 1] >= '0' && s[i + 1] <= '7') {
                    v = v * 8 + (s[++i] - '0');
                    ++digits;
                }
                out += static_cast<char>(v & 0xff);
            } else {
                return {};
            }
        }
    }
    ok = true;
    return out;
}

std::string PoCatalog::quote(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

std::vector<PoEntry> PoCatalog::parse(const std::string& text, const std::string& source) {
    Reader reader(source.empty() ? "(catalogue)" : source);
    size_t pos = 0;
    int number = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        ++number;
        // Obsolete entries are kept by the tools as "#~" lines: comments to us.
        reader.line(text.substr(pos, nl - pos), number);
        pos = nl + 1;
    }
    return reader.done();
}

PoTable PoCatalog::table(const std::vector<PoEntry>& entries) {
    PoTable out;
    for (const PoEntry& e : entries) {
        if (e.msgid.empty() || e.fuzzy || e.has_context || !e.msgid_plural.empty()) continue;
        if (e.msgstr.size() != 1 || e.msgstr[0].empty()) continue;
        out[e.msgid] = e.msgstr[0];
    }
    return out;
}

PoTable PoCatalog::read_table(const std::string& text, const std::string& source) {
    return table(parse(text, source));
}
