#include "platform/engine/JobSystem.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace roamer {
namespace {

// Every index of a range is run exactly once, whatever the pool's size,
// the range's length against the chunk size, and however often the pool is
// reused.
TEST(JobSystemTest, RunsEveryIndexExactlyOnce) {
    struct Case {
        int threads;
        std::size_t count;
        std::size_t grain;
    };
    const Case cases[] = {{1, 1000, 7}, {2, 1000, 7},  {4, 1, 1},    {4, 2, 1},   {4, 3, 4},
                          {4, 1000, 1}, {4, 1001, 16}, {8, 5000, 3}, {3, 64, 64}, {4, 100, 0}};
    for (const Case& c : cases) {
        JobSystem jobs(c.threads);
        std::vector<std::atomic<int>> runs(c.count);
        for (int round = 0; round < 20; ++round) {
            jobs.ParallelFor(c.count, c.grain, [&](std::size_t begin, std::size_t end, int worker) {
                EXPECT_LE(end - begin, std::max<std::size_t>(1, c.grain));
                EXPECT_GE(worker, 0);
                EXPECT_LT(worker, jobs.ThreadCount());
                for (std::size_t i = begin; i < end; ++i)
                    runs[i].fetch_add(1);
            });
        }
        for (std::size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(runs[i].load(), 20) << c.threads << " threads, " << c.count << " indices, index " << i;
    }
}

TEST(JobSystemTest, EmptyRangeCallsNothing) {
    JobSystem jobs(4);
    int calls = 0;
    jobs.ParallelFor(0, 8, [&](std::size_t, std::size_t, int) { ++calls; });
    EXPECT_EQ(calls, 0);
}

// One thread (and a range no longer than a chunk) runs inline, in index
// order, on the calling thread.
TEST(JobSystemTest, OneThreadRunsInlineInOrder) {
    const std::thread::id caller = std::this_thread::get_id();
    for (int threads : {1, 0, -3}) {
        JobSystem jobs(threads);
        EXPECT_EQ(jobs.ThreadCount(), 1);
        std::vector<std::size_t> order;
        jobs.ParallelFor(100, 7, [&](std::size_t begin, std::size_t end, int worker) {
            EXPECT_EQ(worker, 0);
            EXPECT_EQ(std::this_thread::get_id(), caller);
            for (std::size_t i = begin; i < end; ++i)
                order.push_back(i);
        });
        ASSERT_EQ(order.size(), 100u);
        for (std::size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(order[i], i);
    }
    JobSystem jobs(4);
    jobs.ParallelFor(5, 5, [&](std::size_t begin, std::size_t end, int worker) {
        EXPECT_EQ(begin, 0u);
        EXPECT_EQ(end, 5u);
        EXPECT_EQ(worker, 0);
        EXPECT_EQ(std::this_thread::get_id(), caller);
    });
}

// A loop started from inside a loop's body runs inline on that worker, and
// still covers its range.
TEST(JobSystemTest, NestedLoopRunsInline) {
    JobSystem jobs(4);
    constexpr std::size_t kOuter = 64, kInner = 50;
    std::vector<std::atomic<int>> runs(kOuter * kInner);
    jobs.ParallelFor(kOuter, 1, [&](std::size_t begin, std::size_t end, int worker) {
        for (std::size_t o = begin; o < end; ++o)
            jobs.ParallelFor(kInner, 3, [&](std::size_t b, std::size_t e, int innerWorker) {
                EXPECT_EQ(innerWorker, worker);
                for (std::size_t i = b; i < e; ++i)
                    runs[o * kInner + i].fetch_add(1);
            });
    });
    for (const std::atomic<int>& r : runs)
        ASSERT_EQ(r.load(), 1);
}

// With several threads the work really is shared out (given enough of it
// and a little time per chunk, more than one worker takes part).
TEST(JobSystemTest, SeveralThreadsShareTheWork) {
    JobSystem jobs(4);
    ASSERT_EQ(jobs.ThreadCount(), 4);
    std::vector<std::atomic<int>> byWorker(4);
    for (int round = 0; round < 50; ++round)
        jobs.ParallelFor(400, 1, [&](std::size_t, std::size_t, int worker) {
            byWorker[static_cast<std::size_t>(worker)].fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        });
    int workersUsed = 0;
    int total = 0;
    for (const std::atomic<int>& n : byWorker) {
        workersUsed += n.load() > 0 ? 1 : 0;
        total += n.load();
    }
    EXPECT_EQ(total, 50 * 400);
    EXPECT_GT(workersUsed, 1);
}

TEST(JobSystemTest, DefaultThreadCountIsCapped) {
    const int n = JobSystem::DefaultThreadCount();
    EXPECT_GE(n, 1);
    EXPECT_LE(n, JobSystem::kMostThreads);
}

} // namespace
} // namespace roamer
