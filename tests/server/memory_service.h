// MemoryServiceTest: a fixture that runs the online service on an in-memory
// store, a frozen clock and quiet logs, for tests that drive it through
// FakeLinks instead of sockets.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "server/clock.h"
#include "server/config.h"
#include "server/log.h"
#include "server/match_service.h"
#include "server/store.h"

class MemoryServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ServerLog::set_quiet(true);
        ASSERT_TRUE(store.open(":memory:"));
        clock.freeze();
        online = std::make_unique<ServerMatchService>(config, store, clock);
    }

    ServerConfig config;
    ServerStore store;
    ServerClock clock;
    std::unique_ptr<ServerMatchService> online;
};
