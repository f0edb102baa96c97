// PoCatalog: reads the gettext catalogues that hold the game's translations.
//
// A catalogue is a list of entries, each a French source text (msgid) and its
// translation (msgstr), written as quoted strings with C escapes that may run
// over several lines. Catalogues are data (an update pack can replace them),
// so the reader never fails: a malformed line costs its entry and one error
// line, and the rest of the file still counts. `table` keeps what a lookup
// needs: entries with a translation, without the header, fuzzy entries,
// contexts or gettext plural forms (the game passes its plural forms as two
// separate keys).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

struct PoEntry {
    std::string msgctxt;
    std::string msgid;
    std::string msgid_plural;
    // msgstr, or msgstr[0], msgstr[1], ... for a plural entry.
    std::vector<std::string> msgstr;
    bool has_context = false;
    bool fuzzy = false;
    // Line of the entry's msgid (1-based).
    int line = 0;
};

using PoTable = std::unordered_map<std::string, std::string>;

class PoCatalog {
  public:
    // Every well-formed entry, the header (msgid "") included, obsolete (#~)
    // lines skipped; source names the file in error lines.
    static std::vector<PoEntry> parse(const std::string& text, const std::string& source = "");
    // msgid -> msgstr of the entries a translation uses.
    static PoTable table(const std::vector<PoEntry>& entries);
    static PoTable read_table(const std::string& text, const std::string& source = "");

    // The text of a quoted string with its escapes resolved ("\"a\\n\"" -> "a\n");
    // ok false for a string that is not quoted or ends inside an escape.
    static std::string unquote(const std::string& quoted, bool& ok);
    // The quoted form of text, escaped the way the catalogues write it.
    static std::string quote(const std::string& text);
};
