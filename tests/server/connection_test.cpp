// The online service's connections, driven in memory: a connection the service
// has closed (replaced by a newer one, or refused for its protocol version)
// gets no say any more, whatever it sends before its close completes.
#include <gtest/gtest.h>

#include <memory>

#include "server/log.h"
#include "server/online.h"
#include "tests/server/fake_link.h"

namespace {

class ConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ServerLog::set_quiet(true);
        ASSERT_TRUE(store.open(":memory:"));
        clock.freeze();
        online = std::make_unique<ServerOnline>(config, store, clock);
    }
    uint64_t open(std::shared_ptr<FakeLink>& link) {
        link = std::make_shared<FakeLink>();
        return online->connect(link);
    }
    static std::string hello(int v, const std::string& token) {
        return KvJson::dump(Json{{"t", "hello"}, {"v", v}, {"token", token}, {"account", ""}});
    }

    ServerConfig config;
    ServerStore store;
    ServerClock clock;
    std::unique_ptr<ServerOnline> online;
};

} // namespace

TEST_F(ConnectionTest, AClosedConnectionCannotTakeThePlayerBack) {
    std::shared_ptr<FakeLink> first, second, other;
    uint64_t a = open(first);
    online->receive(a, hello(2, ""));
    std::string token = KvJson::get_text(first->last("welcome"), "token");
    ASSERT_EQ(token.size(), 32u);
    uint64_t b = open(second);
    online->receive(b, hello(2, token));
    ASSERT_EQ(KvJson::get_text(first->last("error"), "code"), "replaced");
    ASSERT_TRUE(first->closed);
    uint64_t c = open(other);
    online->receive(c, hello(2, ""));
    online->receive(c, R"({"t":"queue"})");

    // Frames still in flight from the replaced connection.
    size_t before = first->sent.size();
    for (const std::string& frame :
         {hello(2, token), std::string(R"({"t":"queue"})"), std::string(R"({"t":"ping"})")})
        online->receive(a, frame);
    EXPECT_EQ(first->sent.size(), before);
    EXPECT_EQ(second->count("error"), 0);
    EXPECT_FALSE(second->closed);
    EXPECT_EQ(other->count("match"), 0) << "the replaced connection queued the player";
    EXPECT_EQ(online->online(), 2);

    // A connection refused for its version stays refused.
    std::shared_ptr<FakeLink> old_app;
    uint64_t d = open(old_app);
    online->receive(d, hello(1, ""));
    ASSERT_EQ(old_app->count("update_required"), 1);
    ASSERT_TRUE(old_app->closed);
    online->receive(d, hello(2, ""));
    online->receive(d, R"({"t":"queue"})");
    EXPECT_EQ(old_app->count("welcome"), 0);
    EXPECT_EQ(other->count("match"), 0);
    EXPECT_EQ(online->online(), 2);

    // The newer connection carries on.
    online->receive(b, R"({"t":"queue"})");
    EXPECT_EQ(second->count("match"), 1);
    EXPECT_EQ(other->count("match"), 1);
}
