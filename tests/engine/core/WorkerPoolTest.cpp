// The worker threads: every job runs once and gives its result or its exception back, the workers
// end once no job is left, and a pool that goes away with jobs still queued does not leave their
// futures waiting for ever.
#include "engine/core/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <vector>

using engine::WorkerPool;

TEST(WorkerPool, EveryJobRunsOnceAndGivesBackItsResultOrItsException) {
    WorkerPool pool(3);
    ASSERT_TRUE(pool.HasWorkers());
    std::atomic<int> runs{0};
    std::vector<std::future<int>> results;
    for (int i = 0; i < 200; ++i)
        results.push_back(pool.Run([i, &runs] {
            ++runs;
            return i * i;
        }));
    auto failing = pool.Run([]() -> int { throw std::runtime_error("bad picture"); });
    EXPECT_LE(pool.LiveWorkers(), 3u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(results[static_cast<size_t>(i)].get(), i * i);
    EXPECT_THROW(failing.get(), std::runtime_error);
    EXPECT_EQ(runs.load(), 200);
    // An idle program holds no worker (a sanitizer's leak check at exit stops every thread left).
    for (int wait = 0; wait < 1000 && pool.LiveWorkers() > 0; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(pool.LiveWorkers(), 0u);
    // New jobs start workers again.
    EXPECT_EQ(pool.Run([] { return 7; }).get(), 7);
}

TEST(WorkerPool, JobsLeftQueuedWhenThePoolGoesAwayBreakTheirFutures) {
    std::future<void> running, queued;
    std::atomic<bool> started{false};
    {
        WorkerPool pool(1);
        running = pool.Run([&started] {
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        });
        queued = pool.Run([] {});
        while (!started) std::this_thread::yield();
    }
    EXPECT_NO_THROW(running.get()) << "the running job was waited for";
    EXPECT_THROW(queued.get(), std::future_error);
}
