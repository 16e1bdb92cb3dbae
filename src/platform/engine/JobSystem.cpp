#include "platform/engine/JobSystem.h"

#include <algorithm>

namespace roamer {

namespace {
// Spins before a worker sleeps: the loops of one physics step come a few
// microseconds apart, and waking a sleeping thread costs more than that.
// Kept short, since the machine may have other work for the core.
constexpr int kSpinsBeforeSleep = 2000;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

constexpr std::uint64_t kChunkBits = 0xFFFFFFFFu;
} // namespace

JobSystem::JobSystem(int threads) {
    const int extra = std::clamp(threads, 1, 64) - 1;
    workers.reserve(static_cast<std::size_t>(extra));
    for (int i = 1; i <= extra; ++i)
        workers.emplace_back([this, i] { WorkerLoop(i); });
}

JobSystem::~JobSystem() {
    stopping.store(true);
    wake.fetch_add(1);
    wake.notify_all();
    for (std::thread& t : workers)
        t.join();
}

int JobSystem::DefaultThreadCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(cores), 1, kMostThreads);
}

void JobSystem::Run(std::size_t count, std::size_t grain, void* body, Call call) {
    running.store(true, std::memory_order_relaxed);
    const std::size_t chunks = (count + grain - 1) / grain;
    jobBody.store(body, std::memory_order_relaxed);
    jobCall.store(call, std::memory_order_relaxed);
    jobCount.store(count, std::memory_order_relaxed);
    jobGrain.store(grain, std::memory_order_relaxed);
    jobChunks.store(chunks, std::memory_order_relaxed);
    doneChunks.store(0, std::memory_order_relaxed);
    ++generation;
    state.store(static_cast<std::uint64_t>(generation) << 32,
                std::memory_order_release); // publishes the above
    wake.fetch_add(1);                      // seq_cst, against a worker going to sleep (see WorkerLoop)
    if (sleepers.load() > 0)
        wake.notify_all();
    RunChunks(generation, 0);
    // Only chunks other workers took are left; they are short, unless the
    // system took the core from a worker halfway: then it gets this one.
    for (int spins = 0; doneChunks.load(std::memory_order_acquire) != chunks; ++spins) {
        if (spins < kSpinsBeforeSleep)
            Pause();
        else
            std::this_thread::yield();
    }
    running.store(false, std::memory_order_relaxed);
}

void JobSystem::RunChunks(std::uint32_t wanted, int worker) {
    std::uint64_t now = state.load(std::memory_order_acquire);
    for (;;) {
        if (static_cast<std::uint32_t>(now >> 32) != wanted)
            return;
        // Read before taking the chunk; valid only if the taking succeeds.
        const std::size_t chunks = jobChunks.load(std::memory_order_relaxed);
        const std::size_t chunk = now & kChunkBits;
        if (chunk >= chunks)
            return;
        void* body = jobBody.load(std::memory_order_relaxed);
        const Call call = jobCall.load(std::memory_order_relaxed);
        const std::size_t count = jobCount.load(std::memory_order_relaxed);
        const std::size_t grain = jobGrain.load(std::memory_order_relaxed);
        if (!state.compare_exchange_weak(now, now + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue; // `now` holds the state as it is
        const std::size_t begin = chunk * grain;
        call(body, begin, std::min(count, begin + grain), worker);
        doneChunks.fetch_add(1, std::memory_order_release);
        now = state.load(std::memory_order_acquire);
    }
}

void JobSystem::WorkerLoop(int worker) {
    currentWorker = worker;
    std::uint32_t seen =
        0; // wake's value when the pool was made: a loop or the end may come before this thread starts
    for (;;) {
        for (int spins = 0; wake.load(std::memory_order_acquire) == seen; ++spins) {
            if (spins < kSpinsBeforeSleep) {
                Pause();
                continue;
            }
            sleepers.fetch_add(1); // seq_cst: Run either sees this or moved `wake` before it
            wake.wait(seen);
            sleepers.fetch_sub(1);
        }
        seen = wake.load(std::memory_order_acquire);
        if (stopping.load())
            return;
        RunChunks(static_cast<std::uint32_t>(state.load(std::memory_order_acquire) >> 32), worker);
    }
}

} // namespace roamer
