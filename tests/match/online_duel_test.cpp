// Two game instances, each a process with its own save, play an online match through the
// game's server on loopback: same history, each saw the other's phrase, one winner; and a
// match given up from the pause sheet ends with the abandon cards on both sides.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/server_process.h"

namespace {

// The player's printed lines, by their first word.
struct Player {
    FILE* out = nullptr;
    std::map<std::string, std::string> lines;
    int status = -1;

    void start(const std::string& url, const std::string& extra) {
        const std::string cmd = std::string(KV_DUEL_PLAYER) + " --url " + url + " " + extra;
        out = popen(cmd.c_str(), "r");
    }
    void finish() {
        if (!out) return;
        char buf[4096];
        while (fgets(buf, sizeof buf, out)) {
            std::string line(buf);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            const size_t sp = line.find(' ');
            lines[line.substr(0, sp)] = sp == std::string::npos ? "" : line.substr(sp + 1);
        }
        status = pclose(out);
        out = nullptr;
    }
};

class OnlineDuel : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << "korvane-server did not start";
        url = "ws://127.0.0.1:" + std::to_string(server.port()) + "/korvane-online/ws";
    }
    void play(const std::string& first, const std::string& second) {
        a.start(url, first);
        b.start(url, second);
        a.finish();
        b.finish();
    }
    ServerProcess server;
    std::string url;
    Player a, b;
};

TEST_F(OnlineDuel, BothSidesPlayTheSameMatchAndSeeEachOthersPhrase) {
    play("--phrase 0", "--phrase 6");
    ASSERT_EQ(a.status, 0) << "the first player did not reach its end card";
    ASSERT_EQ(b.status, 0) << "the second player did not reach its end card";
    EXPECT_FALSE(a.lines["history"].empty());
    EXPECT_EQ(a.lines["history"], b.lines["history"]) << "the two devices played other matches";
    EXPECT_EQ(a.lines["received"], "6") << "the first player missed the other's phrase";
    EXPECT_EQ(b.lines["received"], "0") << "the second player missed the other's phrase";
    EXPECT_EQ(a.lines["winner"], b.lines["winner"]) << "the end cards disagree on the winner";
    EXPECT_FALSE(a.lines["card"].empty());
}

TEST_F(OnlineDuel, AGivenUpMatchEndsWithTheAbandonCardsOnBothSides) {
    play("--abandon", "");
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    EXPECT_NE(a.lines["card"].find("Tu as abandonné"), std::string::npos) << a.lines["card"];
    EXPECT_NE(b.lines["card"].find("Ton adversaire a abandonné"), std::string::npos)
        << b.lines["card"];
}

} // namespace
