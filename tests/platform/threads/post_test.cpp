// Work handed from other threads reaches the main thread in the next frame's poll phase.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/testing/test_app.h"

TEST(Post, WorkFromThreadsRunsOnTheMainThreadInOrderPerThread) {
    TestApp app;
    std::vector<int> seen;
    const std::thread::id main_id = std::this_thread::get_id();
    bool all_on_main = true;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; w++)
        workers.emplace_back([&app, &seen, &all_on_main, main_id, w]() {
            for (int i = 0; i < 100; i++)
                app.tree().post([&seen, &all_on_main, main_id, w, i]() {
                    if (std::this_thread::get_id() != main_id) all_on_main = false;
                    // Worker 2's item 37 becomes 2037, which the check below splits again with /
                    // and %; i stays under 100, so the two parts can't mix. The vector has no lock
                    // because the pushes are meant to happen on the main thread.
                    seen.push_back(w * 1000 + i);
                });
        });
    // Frames run while the workers post.
    for (int f = 0; f < 50; f++) app.step();
    for (auto& t : workers) t.join();
    // After the joins no post can still arrive, so one more frame drains whatever missed the
    // earlier ones.
    app.step();
    ASSERT_EQ(seen.size(), 400u);
    EXPECT_TRUE(all_on_main);
    // Starting at -1 lets item 0 pass the strict comparison.
    std::vector<int> last(4, -1);
    for (int v : seen) {
        EXPECT_GT(v % 1000, last[v / 1000]) << "each thread's work keeps its order";
        last[v / 1000] = v % 1000;
    }
}

TEST(Post, PostedWorkWaitsForTheNextFrame) {
    TestApp app;
    int runs = 0;
    // Joining first means the post has already happened, so a count of zero shows the work waiting
    // for a frame.
    std::thread([&app, &runs]() { app.tree().post([&runs]() { runs++; }); }).join();
    EXPECT_EQ(runs, 0);
    app.step();
    EXPECT_EQ(runs, 1);
}
