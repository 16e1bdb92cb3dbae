#pragma once

// A fixed pool of worker threads, started once with the engine, that runs
// parallel-for loops over index ranges. The calling thread takes part as
// worker 0; with one thread in all (the default, and `--threads 1`) every
// loop runs inline on the calling thread, in index order.
//
// A loop hands out chunks of `grain` indices through one atomic counter: no
// lock and no allocation per loop. The calling thread takes chunks too and
// waits only for chunks already under way, never for a worker to wake up:
// on a busy machine a late worker finds nothing left and goes back to
// sleep. Idle workers spin briefly, then sleep on an atomic.
//
// What a loop body may do: work on its own indices' data, read what no
// other index writes, and use per-worker scratch picked by the worker
// number it is given (0 to ThreadCount() - 1). Which worker runs which index
// depends on scheduling, so a body must never let it change a result: write
// results to per-index slots and merge them afterwards in index order.
// Bodies must not throw. A ParallelFor called from inside a body (a nested
// loop) runs inline on that worker.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <type_traits>
#include <vector>

namespace roamer {

class JobSystem {
public:
    // `threads` in all, the calling thread included; less than 1 counts as 1.
    explicit JobSystem(int threads = 1);
    ~JobSystem();
    JobSystem(const JobSystem&) = delete;
    JobSystem& operator=(const JobSystem&) = delete;

    int ThreadCount() const { return static_cast<int>(workers.size()) + 1; }

    // The machine's cores, at most kMostThreads.
    static int DefaultThreadCount();
    static constexpr int kMostThreads = 8;

    // Calls body(begin, end, worker) for chunks covering [0, count) exactly
    // once, each chunk at most `grain` long; returns when all have run.
    template <class F> void ParallelFor(std::size_t count, std::size_t grain, F&& body);

    // The worker number of the calling thread in its pool: 0 on the thread
    // that made the pool (and on any thread outside one).
    static int CurrentWorker() { return currentWorker; }

private:
    using Call = void (*)(void* body, std::size_t begin, std::size_t end, int worker);

    void Run(std::size_t count, std::size_t grain, void* body, Call call);
    // Takes and runs chunks of the loop of `generation` while any are left.
    void RunChunks(std::uint32_t generation, int worker);
    void WorkerLoop(int worker);

    static inline thread_local int currentWorker = 0; // this thread's number in its pool

    std::vector<std::thread> workers;
    // The loop under way. Its fields are atomics because a worker that
    // woke late may read them while the next loop writes them; it then fails
    // to take a chunk (the state moved on) and drops what it read.
    std::atomic<void*> jobBody{nullptr};
    std::atomic<Call> jobCall{nullptr};
    std::atomic<std::size_t> jobCount{0};
    std::atomic<std::size_t> jobGrain{1};
    std::atomic<std::size_t> jobChunks{0};
    // The loop's generation (high half) and its next chunk (low half), so
    // that taking a chunk also checks that its loop is still the current one.
    alignas(64) std::atomic<std::uint64_t> state{0};
    alignas(64) std::atomic<std::size_t> doneChunks{0};
    alignas(64) std::atomic<std::uint32_t> wake{0}; // moves on with every loop; sleepers wait on it
    std::atomic<int> sleepers{0};
    std::uint32_t generation = 0;
    std::atomic<bool> running{false}; // a loop is under way: a nested one runs inline
    std::atomic<bool> stopping{false};
};

template <class F> void JobSystem::ParallelFor(std::size_t count, std::size_t grain, F&& body) {
    if (count == 0)
        return;
    if (grain == 0)
        grain = 1;
    if (workers.empty() || count <= grain || running.load(std::memory_order_relaxed)) {
        // Inline, in index order, on whichever worker this is.
        for (std::size_t begin = 0; begin < count; begin += grain)
            body(begin, std::min(count, begin + grain), currentWorker);
        return;
    }
    using Body = std::remove_reference_t<F>;
    Run(count, grain, const_cast<void*>(static_cast<const void*>(&body)),
        [](void* b, std::size_t begin, std::size_t end, int worker) {
            (*static_cast<Body*>(b))(begin, end, worker);
        });
}

} // namespace roamer
