// RunProgress: how far the player went on the hardcore ladders, and how far everyone went.
//
// push() reports the best hardcore level reached on a story once it is above
// what the server already has; fetch() reads, at most every 10 minutes, the
// share of all players who reached each of the eight levels, which the hall
// prints under the run path. percents() gives the curve to print: the
// server's once it counted at least MIN_PLAYERS players, else FAKE_CURVE. The
// per-story cache is process-wide and outlives the node. Failures are silent:
// a failed push is sent again at the next call, a failed fetch is tried again
// 60 s later at the earliest. At most one push and one fetch are in flight,
// and nothing is sent without network access. One node under the tree's root,
// named "RunProgress". Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/base/signal.h"
#include "platform/scene/node.h"

class HttpRequest;
class SceneTree;

class RunProgress : public Node {
  public:
    static constexpr uint64_t FETCH_EVERY_MS = 10 * 60 * 1000;
    static constexpr uint64_t RETRY_MS = 60 * 1000;
    static constexpr int64_t MIN_PLAYERS = 50;
    static constexpr std::array<int, 8> FAKE_CURVE{100, 71, 48, 33, 21, 12, 6, 2};
    static constexpr double TIMEOUT_S = 10.0;
    static constexpr int64_t MAX_ANSWER_BYTES = 64 * 1024;

    RunProgress();
    ~RunProgress() override;

    Signal<> updated;

    // The root child "RunProgress", made when missing.
    static RunProgress* shared(SceneTree& tree);
    // The story a run line belongs to; progress is kept per story.
    static std::string api_line(const std::string& run_line);
    // The 1-based ladder level a run record has reached; 0 for an empty record.
    static int reached(const Json& run);
    // n percentages in 0..100 for levels 1..n.
    static std::vector<int> percents(const std::string& story, int n);
    // The cached entry of a story ({"players", "reached", "at"}), or {}.
    static Json cached(const std::string& story);
    bool offline() const;

    void push(const std::string& story = "brasko");
    void fetch(const std::string& story = "brasko");
    bool pushing() const { return _push != nullptr; }
    bool fetching() const { return _fetch != nullptr; }

    // Empties the process-wide cache (a fresh start; tests).
    static void forget();

  private:
    void _pushed(bool ok, int code, const std::string& story, int64_t best);
    void _fetched(bool ok, int code, const std::string& body, const std::string& story);
    void _release(std::unique_ptr<HttpRequest>& request);
    uint64_t _now_ms() const;

    std::unique_ptr<HttpRequest> _push;
    std::unique_ptr<HttpRequest> _fetch;
    std::vector<std::unique_ptr<HttpRequest>> _spent;
};
