// RankStanding: the signed-in player's ranked standing, for the profile's grade card.
//
// fetch() asks the server for the rating, ranked games, ranked players and
// share of players below the saved account, at most once per 2 minutes for
// the same account and one request at a time; a valid answer replaces the one
// process-wide cached entry (which outlives the node) and emits `updated`.
// Every failure is silent and caches nothing, so the next call tries again. No
// request without an account id and a credential, or without network access.
// One node under the tree's root, named "RankStanding". Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/json.h"
#include "platform/base/signal.h"
#include "platform/scene/node.h"

class HttpRequest;
class SceneTree;

class RankStanding : public Node {
  public:
    static constexpr uint64_t FRESH_MS = 2 * 60 * 1000;
    static constexpr double TIMEOUT_S = 10.0;
    static constexpr int64_t MAX_ANSWER_BYTES = 64 * 1024;

    RankStanding();
    ~RankStanding() override;

    Signal<> updated;

    // The root child "RankStanding", made when missing.
    static RankStanding* shared(SceneTree& tree);
    // The cached entry when id > 0 and it is for that id; else {}.
    static Json known(int64_t id);
    // {"id", "rating" (not below 0), "games", "players", "lower"} from an answer, or {}.
    static Json parse(const Json& data, int64_t id);
    void fetch();
    bool busy() const { return _request != nullptr; }

    // Empties the process-wide cache (a fresh start; tests).
    static void forget();

  private:
    void _done(bool ok, int code, const std::string& body, int64_t id);
    void _release();

    std::unique_ptr<HttpRequest> _request;
    std::vector<std::unique_ptr<HttpRequest>> _spent;
};
