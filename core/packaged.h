// KvPackaged: reads the game's packaged JSON tables and keeps what is built from them.
//
// `read` takes a table by its path under the data root, through KvData (so an
// update pack's copy comes first); `read_file` takes a file on disk, which is
// how tests point a table at a fixture. Both give the parsed document, or
// nothing when the file is missing or does not parse, after one error line
// "<who>: cannot read <file>" or "<who>: cannot parse <file>" (an empty who
// reads silently). `records` turns a table's list into normalised records,
// each a `Record` of the table's own kind.
//
// `Cache` keeps one value built from such a table for the process: built on
// first use, safe to read from several threads, replaced or dropped by tests.
// A replaced value is kept alive, so a reference handed out earlier never
// dangles.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.h"

class KvPackaged {
  public:
    static std::optional<Json> read(const std::string& rel, std::string_view who);
    static std::optional<Json> read_file(const std::string& path, std::string_view who);

    // The records of the list under key, made by Record::from_entry, in file
    // order; entries that give an empty record are left out. A document that
    // was read but holds no such list gives none, with "<who>: no "<key>" list
    // in <file>"; a document that was not read gives none silently (its
    // reader has said why).
    template <typename Record>
    static std::vector<Record> records(const std::optional<Json>& doc, const char* key,
                                       std::string_view who, const std::string& file) {
        std::vector<Record> out;
        const Json* list = list_of(doc, key, who, file);
        if (list == nullptr) return out;
        for (const Json& entry : *list) {
            Record rec = Record::from_entry(entry);
            if (!rec.empty()) out.push_back(std::move(rec));
        }
        return out;
    }

    // What a table's normalised records share: a JSON object behind typed
    // accessors. The empty record has no id; a table's own record class adds
    // from_entry and the accessors of its keys.
    class Record {
      public:
        bool empty() const { return !_data.is_object() || _data.empty(); }
        const std::string& id() const { return _text("id"); }
        // The whole record, with keys beyond the accessors passed through.
        const Json& json() const { return _data; }

      protected:
        Json _data = Json::object();
        // The text under key; an empty text when it is missing or not text.
        const std::string& _text(const char* key) const;
    };

    // The first record with this id, else an empty record that lives for the process.
    template <typename Record>
    static const Record& by_id(const std::vector<Record>& records, std::string_view id) {
        static const Record none;
        if (id.empty()) return none;
        for (const Record& r : records)
            if (r.id() == id) return r;
        return none;
    }

    template <typename T>
    class Cache {
      public:
        // The value, built by load() on first use; one thread builds, the others wait.
        template <typename Load>
        const T& get(Load&& load) {
            const T* p = _current.load(std::memory_order_acquire);
            if (p != nullptr) return *p;
            std::lock_guard<std::mutex> guard(_lock);
            p = _current.load(std::memory_order_relaxed);
            if (p == nullptr) p = _keep(load());
            return *p;
        }
        void set(T value) {
            std::lock_guard<std::mutex> guard(_lock);
            _keep(std::move(value));
        }
        // The next get builds the value again.
        void clear() {
            std::lock_guard<std::mutex> guard(_lock);
            _current.store(nullptr, std::memory_order_release);
        }

      private:
        const T* _keep(T value) {
            _kept.push_back(std::make_unique<const T>(std::move(value)));
            const T* p = _kept.back().get();
            _current.store(p, std::memory_order_release);
            return p;
        }
        std::atomic<const T*> _current{nullptr};
        std::mutex _lock;
        std::vector<std::unique_ptr<const T>> _kept;
    };

  private:
    static const Json* list_of(const std::optional<Json>& doc, const char* key,
                               std::string_view who, const std::string& file);
};
