// Main run loop hand-offs: a task posted from another thread, and one posted on the loop itself.
#include <benchmark/benchmark.h>

#include <atomic>
#include <semaphore>
#include <thread>

#include "platform/foundation/RunLoop.h"

namespace {

using foundation::RunLoop;

// Post from a waiting thread, run the loop until the task has run.
void BM_PostFromAnotherThread(benchmark::State& state) {
    auto& loop = RunLoop::main();
    loop.resetVirtual();
    std::binary_semaphore go{0};
    std::atomic<bool> quit{false};
    bool done = false;
    std::thread poster([&] {
        for (;;) {
            go.acquire();
            if (quit) return;
            loop.post([&] { done = true; });
        }
    });
    for (auto _ : state) {
        done = false;
        go.release();
        if (!loop.runUntil([&] { return done; })) state.SkipWithError("task never ran");
    }
    quit = true;
    go.release();
    poster.join();
}
BENCHMARK(BM_PostFromAnotherThread)->UseRealTime();

void BM_PostOnLoopThread(benchmark::State& state) {
    auto& loop = RunLoop::main();
    loop.resetVirtual();
    int runs = 0;
    for (auto _ : state) {
        loop.post([&] { ++runs; });
        loop.runUntilIdle();
    }
    benchmark::DoNotOptimize(runs);
}
BENCHMARK(BM_PostOnLoopThread);

}  // namespace
