/*
 * Turns file text into an optional JSON document and looks up lists and text inside one. Both
 * readers pass their text and success flag to one helper, so they report failures alike. The empty
 * optional they give on failure tells list_of that the cause has been dealt with, and it stays
 * silent.
 */
#include "core/packaged.h"

#include "core/data_path.h"
#include "core/log.h"

namespace {

std::optional<Json> parsed(const std::string& text, bool read, std::string_view who,
                           const std::string& file) {
    if (!read) {
        if (!who.empty()) KvLog::error(std::string(who) + ": cannot read " + file);
        return std::nullopt;
    }
    bool ok = false;
    Json doc = KvJson::parse(text, &ok);
    if (!ok) {
        if (!who.empty()) KvLog::error(std::string(who) + ": cannot parse " + file);
        return std::nullopt;
    }
    return doc;
}

} // namespace

std::optional<Json> KvPackaged::read(const std::string& rel, std::string_view who) {
    bool read = false;
    const std::string text = KvData::read_text(rel, read);
    return parsed(text, read, who, rel);
}

std::optional<Json> KvPackaged::read_file(const std::string& path, std::string_view who) {
    bool read = false;
    const std::string text = KvData::read_file(path, read);
    return parsed(text, read, who, path);
}

const std::string& KvPackaged::Record::_text(const char* key) const {
    // Static because a reference is returned: a local text would dangle as soon as the call ended.
    static const std::string none;
    const Json& v = KvJson::get(_data, key);
    return v.is_string() ? v.get_ref<const std::string&>() : none;
}

const Json* KvPackaged::list_of(const std::optional<Json>& doc, const char* key,
                                std::string_view who, const std::string& file) {
    if (!doc) return nullptr;
    const Json& list = KvJson::get(*doc, key);
    // The pointer leads into doc, so the caller must keep that document alive and unchanged while
    // using it.
    if (list.is_array()) return &list;
    if (!who.empty()) KvLog::error(std::string(who) + ": no \"" + key + "\" list in " + file);
    return nullptr;
}
