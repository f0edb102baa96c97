// Rank standing and ladder progress: parsing, curves, caches and time-outs, against the server.
#include "core/run.h"
#include "services/rank_standing.h"
#include "services/run_progress.h"
#include "tests/services/account_fixture.h"

namespace {
// The call's parentheses keep the commas of the braced list away from the EXPECT_EQ macro, and the
// returned vector gives the comparison a typed right-hand side.
std::vector<int> curve(std::initializer_list<int> v) {
    return std::vector<int>(v);
}

// A hardcore run of a story at a level index and phase.
Json hardcore_run(const std::string& story, int level, const std::string& phase) {
    // The second argument of line_for picks the hardcore line of the story, which is the kind of
    // run whose level counts as ladder progress.
    Json run = KvRun::new_run(77, level, KvRun::line_for(story, true));
    // The phase is overwritten on a fresh run, so a test can stand at any point of the ladder
    // without playing up to it.
    run["phase"] = phase;
    return run;
}

// Pads k on the left with 'a' to 32 characters: 7 gives 31 letters and "7", 49 gives 30 letters
// and "49". The same k gives the same id again, which lets a test send a second level for a player
// the server already knows.
std::string install_of(int k) {
    std::string n = std::to_string(k);
    return std::string(32 - n.size(), 'a') + n;
}
} // namespace

// A rating below 0 is raised to 0, while a "lower" outside 0 to 100 or a negative count rejects
// the whole answer. A number sent as text, a missing rating and an array in place of the object
// are rejected too.
TEST(RankStandingParse, FieldsAndLimits) {
    struct Case {
        const char* json;
        bool ok;
        double rating;
    } cases[] = {
        {R"({"rating":1200,"games":4,"players":10,"lower":40})", true, 1200},
        {R"({"rating":-30,"games":0,"players":0,"lower":0})", true, 0},
        {R"({"rating":1000.5,"games":1,"players":2,"lower":100})", true, 1000.5},
        {R"({"rating":1200,"games":4,"players":10,"lower":101})", false, 0},
        {R"({"rating":1200,"games":4,"players":10,"lower":-1})", false, 0},
        {R"({"rating":1200,"games":-1,"players":10,"lower":4})", false, 0},
        {R"({"rating":1200,"games":1,"players":-10,"lower":4})", false, 0},
        {R"({"rating":"1200","games":4,"players":10,"lower":40})", false, 0},
        {R"({"games":4,"players":10,"lower":40})", false, 0},
        {R"([1200,4,10,40])", false, 0},
    };
    for (const Case& c : cases) {
        // The id 9 comes from the caller and not from the JSON; parse puts it into the entry. An
        // empty result is how it reports a refusal.
        Json e = RankStanding::parse(KvJson::parse(c.json), 9);
        EXPECT_EQ(!e.empty(), c.ok) << c.json;
        if (!c.ok) continue;
        EXPECT_EQ(KvJson::get_real(e, "rating", -1), c.rating) << c.json;
        EXPECT_EQ(KvJson::get_int(e, "id"), 9);
        // The time stamp is no part of parsing. It is present once an entry sits in the cache, as
        // FiguresAreCachedForTwoMinutes checks.
        EXPECT_FALSE(KvJson::has(e, "at"));
    }
}

// Levels are stored from 0 and reached levels count from 1. In "play" and "lost" the result is
// level + 1; in "bonus", "recruit" and "won" the level is already beaten, so it is level + 2. The
// ladder ends at 8: level 7 "won" would give 9 and is held at 8.
TEST(RunProgressReached, LevelsByPhase) {
    struct Case {
        int level;
        const char* phase;
        int reached;
    } cases[] = {
        {0, "play", 1}, {3, "bonus", 5},   {7, "won", 8}, {7, "play", 8},
        {2, "lost", 3}, {2, "recruit", 4}, {0, "won", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunProgress::reached(hardcore_run("brasko", c.level, c.phase)), c.reached)
            << c.level << " " << c.phase;
    // An empty run has reached nothing, which differs from a new run at level 0, where the answer
    // is 1.
    EXPECT_EQ(RunProgress::reached(Json::object()), 0);
    // The server knows the story name alone, so the hardcore line and the normal line of a story
    // map to the same text.
    EXPECT_EQ(RunProgress::api_line(KvRun::line_for("ouvertia", true)), "ouvertia");
    EXPECT_EQ(RunProgress::api_line(KvRun::line_for("brasko", false)), "brasko");
}

class ProgressTest : public AccountTest {
  protected:
    // The base set-up has to run first, because the next statement already goes through app.
    void SetUp() override {
        AccountTest::SetUp();
        progress = RunProgress::shared(app->tree());
        // Counts the updated signals, so a test can tell a stored answer (one more) from a failed
        // or skipped request (no change).
        progress->updated.connect([this] { updates++; });
    }
    // n installs recorded on the server: every one reached level `level` of brasko.
    void seed_players(int n, int level, int from = 0) {
        // Covers installs from to from + n - 1. Overlapping ranges raise the level of known
        // players instead of adding new ones.
        for (int k = from; k < from + n; ++k)
            ASSERT_EQ(server
                          .http("POST", "/api/korvane/progress",
                                KvJson::dump(Json{{"line", "brasko"},
                                                  {"mode", "hardcore"},
                                                  {"level", level},
                                                  {"install", install_of(k)}}),
                                {"content-type: application/json"})
                          .status,
                      200);
    }
    // The condition also holds when no request was started, so a test that depends on one being
    // sent checks fetching() before it waits.
    bool fetched() {
        return pump([&] { return !progress->fetching(); });
    }

    RunProgress* progress = nullptr;
    int updates = 0;
};

// Below 50 players percents() answers with a built-in curve, and from 50 on with the server's
// figures. The test stands on both sides of that limit, with 49 and then 50 installs.
TEST_F(ProgressTest, CurveIsFixedUntilFiftyPlayers) {
    EXPECT_EQ(RunProgress::percents("brasko", 8), curve({100, 71, 48, 33, 21, 12, 6, 2}));
    seed_players(49, 1);
    progress->fetch("brasko");
    ASSERT_TRUE(fetched());
    EXPECT_EQ(updates, 1);
    // The small answer is cached all the same; the player limit is applied when the percentages
    // are read, not when the answer arrives.
    EXPECT_EQ(KvJson::get_int(RunProgress::cached("brasko"), "players"), 49);
    EXPECT_EQ(RunProgress::percents("brasko", 8), curve({100, 71, 48, 33, 21, 12, 6, 2}));

    // Forty reach level 2 of fifty: the server's own curve.
    RunProgress::forget();
    // Install 49 is the fiftieth player, as the first round used 0 to 48. The cache was emptied
    // just before, otherwise the next fetch would still be served from the answer with 49 players.
    seed_players(1, 1, 49);
    // Installs 0 to 39 are known already, so the total stays at 50 and level 2 is reached by 40 /
    // 50 = 80 percent.
    seed_players(40, 2, 0);
    progress->fetch("brasko");
    ASSERT_TRUE(fetched());
    EXPECT_EQ(RunProgress::percents("brasko", 8), curve({100, 80, 0, 0, 0, 0, 0, 0}));
    // The second argument sets the length of the result, so a shorter ladder gets a shorter curve.
    EXPECT_EQ(RunProgress::percents("brasko", 3), curve({100, 80, 0}));
    // A line without figures of its own stays on the built-in curve, even when another line has
    // been fetched.
    EXPECT_EQ(RunProgress::percents("ouvertia", 8), curve({100, 71, 48, 33, 21, 12, 6, 2}));
}

TEST_F(ProgressTest, PercentagesAreClampedAndPaddedWithZero) {
    // Exactly 50 players, so the server's values are used: 130 is cut to 100, -5 is raised to 0
    // and 49.6 rounds to 50. Levels 4 and 5 are absent from the answer and read as 0.
    server.force("/api/korvane/progress", 200, Json{{"players", 50}, {"reached", {130, -5, 49.6}}});
    progress->fetch("brasko");
    ASSERT_TRUE(fetched());
    EXPECT_EQ(RunProgress::percents("brasko", 5), curve({100, 0, 50, 0, 0}));
}

TEST_F(ProgressTest, FetchIsCachedForTenMinutes) {
    seed_players(3, 4);
    progress->fetch("brasko");
    ASSERT_TRUE(progress->fetching());
    progress->fetch("brasko");
    ASSERT_TRUE(fetched());
    EXPECT_EQ(updates, 1) << "a fetch in flight is not doubled";
    // This is 599 s, one second short of the limit. The extra second below makes 600, and an
    // answer of exactly that age is already too old.
    app->clock().advance(9 * 60 + 59);
    progress->fetch("brasko");
    EXPECT_FALSE(progress->fetching());
    app->clock().advance(1);
    progress->fetch("brasko");
    EXPECT_TRUE(progress->fetching());
    ASSERT_TRUE(fetched());
    EXPECT_EQ(updates, 2);
}

// An answer counts as a success when the status is 200 and the body is an object with an array
// under "reached". A 201 with a usable body fails as well, and so does a bare array.
TEST_F(ProgressTest, FailedFetchIsTriedAgainAfterSixtySeconds) {
    struct Case {
        int status;
        Json body;
    } cases[] = {
        {500, Json::object()},
        {201, Json{{"players", 80}, {"reached", {100}}}},
        {200, Json{{"players", 80}, {"reached", "100"}}},
        {200, Json::array({100})},
    };
    for (const Case& c : cases) {
        // Each case starts without a cached curve and with the waiting time of the previous case
        // long past.
        RunProgress::forget();
        app->clock().advance(3600);
        server.force("/api/korvane/progress", c.status, c.body);
        progress->fetch("brasko");
        ASSERT_TRUE(fetched());
        // The counter runs over the whole loop, so a retry that succeeded at the end of one case
        // would show up here in the next.
        EXPECT_EQ(updates, 0) << c.body.dump();
        EXPECT_EQ(RunProgress::percents("brasko", 8), curve({100, 71, 48, 33, 21, 12, 6, 2}));
        app->clock().advance(59.9);
        progress->fetch("brasko");
        EXPECT_FALSE(progress->fetching()) << "no new request before 60 s";
        app->clock().advance(0.1);
        progress->fetch("brasko");
        EXPECT_TRUE(progress->fetching()) << "one allowed after 60 s";
        ASSERT_TRUE(fetched());
    }
}

TEST_F(ProgressTest, FailedFetchKeepsWhatWasCached) {
    server.force("/api/korvane/progress", 200, Json{{"players", 60}, {"reached", {100, 50}}});
    progress->fetch("brasko");
    ASSERT_TRUE(fetched());
    // Eleven minutes is past the ten-minute cache, so the second fetch really sends a request and
    // meets the forced 500.
    app->clock().advance(11 * 60);
    server.force("/api/korvane/progress", 500);
    progress->fetch("brasko");
    ASSERT_TRUE(fetched());
    // The built-in curve would give 100 and 71 here, so 50 proves that the old answer survived the
    // failure.
    EXPECT_EQ(RunProgress::percents("brasko", 2), curve({100, 50}));
}

TEST_F(ProgressTest, PushSendsTheBestLevelOnceAccepted) {
    // Storing the run is what raises the best level: level 3 in "bonus" gives 3 + 2 = 5, and
    // push() takes its value from there.
    Save::set_run(hardcore_run("brasko", 3, "bonus"));
    ASSERT_EQ(Save::progress_best("brasko"), 5);
    server.force("/api/korvane/progress", 500);
    progress->push("brasko");
    ASSERT_TRUE(pump([&] { return !progress->pushing(); }));
    EXPECT_EQ(Save::progress_sent("brasko"), 0) << "a refused push changes nothing";

    // Status 0 lifts the forced answer, and the server replies by itself again.
    server.force("/api/korvane/progress", 0);
    progress->push("brasko");
    ASSERT_TRUE(progress->pushing());
    progress->push("brasko");
    ASSERT_TRUE(pump([&] { return !progress->pushing(); }));
    EXPECT_EQ(Save::progress_sent("brasko"), 5);
    progress->push("brasko");
    // The sent level is now equal to the best level, and push() starts a request when there is
    // something higher to report.
    EXPECT_FALSE(progress->pushing()) << "nothing new to send";

    progress->fetch("brasko");
    ASSERT_TRUE(fetched());
    const Json c = RunProgress::cached("brasko");
    EXPECT_EQ(KvJson::get_int(c, "players"), 1) << "one player, counted once";
    // One player who reached level 5 is 100 percent of the players on levels 1 to 5 and 0 percent
    // on 6 to 8. The cache keeps these raw figures although percents() would not use them for so
    // few players.
    EXPECT_EQ(KvJson::get(c, "reached"), Json::array({100, 100, 100, 100, 100, 0, 0, 0}));
}

TEST_F(ProgressTest, OfflineOrOutsideTheTreeSendsNothing) {
    Save::set_run(hardcore_run("brasko", 1, "play"));
    // The variable is set after the shared object was made, so offline() has to look at it on each
    // call instead of keeping an early answer.
    app->os().env["KV_OFFLINE"] = "1";
    EXPECT_TRUE(progress->offline());
    progress->push("brasko");
    progress->fetch("brasko");
    EXPECT_FALSE(progress->pushing());
    EXPECT_FALSE(progress->fetching());
    // An object that was not added to the tree counts as offline, so its push() ends without a
    // request.
    RunProgress loose;
    EXPECT_TRUE(loose.offline());
    loose.push("brasko");
    EXPECT_FALSE(loose.pushing());
}

TEST_F(ProgressTest, SharedIsOneRootChild) {
    EXPECT_EQ(progress->get_parent(), app->root());
    EXPECT_EQ(progress->name(), "RunProgress");
    // A second call returns the object made in SetUp, so callers share one cache and one request
    // in flight.
    EXPECT_EQ(RunProgress::shared(app->tree()), progress);
    RankStanding* rank = RankStanding::shared(app->tree());
    EXPECT_EQ(rank->name(), "RankStanding");
    EXPECT_EQ(RankStanding::shared(app->tree()), rank);
}

class StandingTest : public AccountTest {
  protected:
    void SetUp() override {
        AccountTest::SetUp();
        rank = RankStanding::shared(app->tree());
        rank->updated.connect([this] { updates++; });
    }
    // An account of the server, signed in on this device.
    int64_t account(const std::string& name, int64_t pts) {
        // Signs in with a fixed 64-character nonce; rankPts gives the account the rating that the
        // rank request later returns.
        const std::string nonce(64, 'c');
        Json r = server.sign_in(nonce, name, {{"rankPts", pts}});
        Save::set_account_session(KvJson::get_text(r, "session"));
        const int64_t id = KvJson::get_int(KvJson::get(r, "player"), "id");
        // Both the session and the id have to be stored, since fetch() sends nothing when either
        // is missing.
        Save::set_account_id(id);
        return id;
    }
    // Also true when no request was started, which is why the tests assert busy() first.
    bool done() {
        return pump([&] { return !rank->busy(); });
    }

    RankStanding* rank = nullptr;
    int updates = 0;
};

TEST_F(StandingTest, FiguresAreCachedForTwoMinutes) {
    const int64_t id = account("Classé", 1234);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(RankStanding::known(id).empty());
    rank->fetch();
    ASSERT_TRUE(rank->busy());
    // The call during a request in flight adds no second one; updates ends at 1.
    rank->fetch();
    ASSERT_TRUE(done());
    EXPECT_EQ(updates, 1);
    Json e = RankStanding::known(id);
    EXPECT_EQ(KvJson::get_int(e, "rating"), 1234);
    EXPECT_EQ(KvJson::get_int(e, "games"), 0);
    EXPECT_TRUE(KvJson::has(e, "players"));
    EXPECT_TRUE(KvJson::has(e, "lower"));
    EXPECT_TRUE(KvJson::has(e, "at"));
    // Figures belong to one account id. Another id finds nothing, and neither does 0, the id of a
    // device without an account.
    EXPECT_TRUE(RankStanding::known(id + 1).empty());
    EXPECT_TRUE(RankStanding::known(0).empty());

    // At 119 s the entry is still used, and at 120 s it is too old.
    app->clock().advance(119);
    rank->fetch();
    EXPECT_FALSE(rank->busy()) << "younger than 2 min";
    app->clock().advance(1);
    rank->fetch();
    EXPECT_TRUE(rank->busy());
    ASSERT_TRUE(done());
    EXPECT_EQ(updates, 2);
}

// Each step takes away one obstacle and leaves the next: no id, then an id without a session, then
// both but offline.
TEST_F(StandingTest, NoRequestWithoutAnAccount) {
    rank->fetch();
    EXPECT_FALSE(rank->busy()) << "account 0";
    Save::set_account_id(5);
    rank->fetch();
    EXPECT_FALSE(rank->busy()) << "no credential";
    Save::set_account_session("s");
    app->os().env["KV_OFFLINE"] = "1";
    rank->fetch();
    EXPECT_FALSE(rank->busy()) << "offline";
}

TEST_F(StandingTest, FailuresCacheNothing) {
    const int64_t id = account("Fragile", 900);
    struct Case {
        int status;
        Json body;
    } cases[] = {
        {404, Json::object()},
        {201, Json{{"rating", 1}, {"games", 1}, {"players", 1}, {"lower", 1}}},
        {200, Json{{"rating", 1}, {"games", 1}, {"players", 1}, {"lower", 140}}},
    };
    // The clock stands still in this loop, yet each round gets a request. A failed rank fetch has
    // no waiting time, unlike a failed progress fetch.
    for (const Case& c : cases) {
        server.force("/api/korvane/rank", c.status, c.body);
        rank->fetch();
        ASSERT_TRUE(rank->busy());
        ASSERT_TRUE(done());
        EXPECT_TRUE(RankStanding::known(id).empty()) << c.body.dump();
    }
    EXPECT_EQ(updates, 0);
    // With the forced answer lifted, the server's own figures come through and are stored.
    server.force("/api/korvane/rank", 0);
    rank->fetch();
    ASSERT_TRUE(rank->busy()) << "the next call tries again at once";
    ASSERT_TRUE(done());
    EXPECT_EQ(KvJson::get_int(RankStanding::known(id), "rating"), 900);
}
