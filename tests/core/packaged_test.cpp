/*
 * Checks how JSON tables are read and what several threads see when they ask for the same data at
 * once. The reading test sends its cases through the replaceable KvData reader and through a file
 * on disk, and expects both ways to agree on value and log line. The threaded tests run through
 * together(), where each thread stores its result in its own slot, and the slots are compared
 * after the join.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "collection_support.h"
#include "core/data_path.h"
#include "core/log.h"
#include "core/names.h"
#include "core/packaged.h"

namespace {

// Supplies "data/table.json" with this text, as an update pack would, while it lives.
class PackedTable {
  public:
    // set_reader hands back the reader it replaces, and _old keeps it for the destructor, so
    // nested replacements must end in reverse order. The lambda holds its own copy of text and
    // refuses every other path.
    explicit PackedTable(std::string text)
        : _old(KvData::set_reader([text](const std::string& rel, std::string& out) {
              if (rel != "data/table.json") return false;
              out = text;
              return true;
          })) {}
    ~PackedTable() { KvData::set_reader(_old); }

  private:
    KvData::Reader _old;
};

// Starts n threads together on f(i) and waits for them all.
template <typename F>
void together(int n, F f) {
    // Start gate: each thread counts itself off, then yields until the count is zero, so no call
    // of f begins before all n threads are running.
    std::atomic<int> waiting{n};
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&, i] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            f(i);
        });
    // The threads refer to waiting and f on this stack frame, so they must all end before the
    // function returns.
    for (auto& t : threads) t.join();
}

} // namespace

TEST_F(CollectionTest, ReadingATable) {
    struct Case {
        const char* name;
        const char* text; // nullptr: no such file
        const char* fault;
        // Compared only when a value was read. Json() is a filler in the faulty cases, but for the
        // text null it is the real expectation: a filled optional that holds a JSON null.
        Json want;
    } cases[] = {
        {"missing", nullptr, "cannot read", Json()},
        {"damaged", "{\"skins\": [", "cannot parse", Json()},
        {"good", "{\"skins\": [1]}", nullptr, Json{{"skins", {1}}}},
        {"a bare value", "null", nullptr, Json()},
    };
    for (const auto& c : cases) {
        const std::string file =
            c.text ? scratch_file("table.json", c.text) : collection_fixture("absent.json");
        std::optional<PackedTable> packed;
        if (c.text) packed.emplace(c.text);
        struct Way {
            const char* name;
            std::string shown;
            std::optional<Json> (*read)(const std::string&, std::string_view);
            std::string arg;
        } ways[] = {
            {"packaged", "data/table.json", &KvPackaged::read, "data/table.json"},
            {"on disk", file, &KvPackaged::read_file, file},
        };
        for (const auto& w : ways) {
            const std::string where = std::string(c.name) + ", " + w.name;
            KvLog::Capture log;
            std::optional<Json> got = w.read(w.arg, "KvTable");
            EXPECT_EQ(got.has_value(), c.fault == nullptr) << where;
            if (got) {
                EXPECT_EQ(*got, c.want) << where;
            }
            if (c.fault)
                EXPECT_EQ(log.lines(), std::vector<std::string>{std::string("KvTable: ") + c.fault +
                                                                " " + w.shown})
                    << where;
            else
                EXPECT_TRUE(log.lines().empty()) << where;

            log.clear();
            EXPECT_EQ(w.read(w.arg, "").has_value(), c.fault == nullptr) << where;
            EXPECT_TRUE(log.lines().empty()) << "an empty name reads silently (" << where << ")";
        }
    }
}

TEST(KvPackaged, CacheBuildsOnceForThreadsThatAskTogether) {
    KvPackaged::Cache<std::vector<int>> cache;
    std::atomic<int> builds{0};
    auto build = [&] {
        builds.fetch_add(1);
        return std::vector<int>(1000, 7);
    };
    std::vector<const std::vector<int>*> got(8);
    together(8, [&](int i) { got[static_cast<size_t>(i)] = &cache.get(build); });
    EXPECT_EQ(builds.load(), 1);
    for (const auto* p : got) EXPECT_EQ(p, got[0]) << "every thread sees the one value";

    // A value handed out stays alive when a test replaces or drops it.
    const std::vector<int>& first = cache.get(build);
    cache.set({1, 2});
    EXPECT_EQ(cache.get(build), (std::vector<int>{1, 2}));
    cache.clear();
    // clear() dropped the value given to set(), so this call builds again and brings the count to
    // 2; the get() just after set() built nothing.
    EXPECT_EQ(cache.get(build).size(), 1000u);
    EXPECT_EQ(builds.load(), 2);
    EXPECT_EQ(first.size(), 1000u);
    EXPECT_EQ(first[999], 7);
}

// Whichever thread asks first reads the table; the others wait for it.
TEST_F(CollectionTest, PackagedTablesReadFirstFromSeveralThreads) {
    KvNames::reset_caches();
    const int n = 6;
    std::vector<size_t> skins(n), recruits(n), looks(n), names(n);
    together(n, [&](int i) {
        const size_t k = static_cast<size_t>(i);
        skins[k] = KvSkins::all().size();
        recruits[k] = KvRecruits::all().size();
        looks[k] = static_cast<size_t>(KvRecruits::looks_count());
        names[k] = KvNames::pool().size();
    });
    // Equal zeros would pass the loop below, so skins and recruits must also be non-empty. Looks
    // and names are only compared between threads.
    EXPECT_GT(skins[0], 0u);
    EXPECT_GT(recruits[0], 0u);
    for (int i = 1; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        EXPECT_EQ(skins[k], skins[0]) << "thread " << i;
        EXPECT_EQ(recruits[k], recruits[0]) << "thread " << i;
        EXPECT_EQ(looks[k], looks[0]) << "thread " << i;
        EXPECT_EQ(names[k], names[0]) << "thread " << i;
    }
    KvNames::reset_caches();
}
