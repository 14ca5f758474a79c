// The cost of the checks of the code's own promises on the paths that run them most: run loop
// scheduling and view tree changes, each of which checks it is on the main thread. The checks are
// compiled into this program as they are into the build (in with the tests); bench_checks_off runs
// the same benchmarks over the foundation, network and UI layers compiled without them:
//   cmake --build build --target bench_checks bench_checks_off
//   build/bench_checks --benchmark_repetitions=10; build/bench_checks_off --benchmark_repetitions=10
// The "checks" line of the context says which a program is.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/foundation/Check.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace {

using foundation::RunLoop;

// A task scheduled and cancelled before it is due (a timer re-armed by each touch, say).
void BM_ScheduleAndCancel(benchmark::State& state) {
    auto& loop = RunLoop::main();
    loop.resetVirtual();
    for (auto _ : state) {
        const auto id = loop.scheduleAt(loop.now() + 1.0, [] {});
        loop.cancel(id);
    }
}
BENCHMARK(BM_ScheduleAndCancel);

// A task scheduled, moved to a later time, then run as the clock reaches it.
void BM_ScheduleRescheduleRun(benchmark::State& state) {
    auto& loop = RunLoop::main();
    loop.resetVirtual();
    int runs = 0;
    for (auto _ : state) {
        const auto id = loop.scheduleAt(loop.now() + 0.5, [&runs] { ++runs; });
        loop.reschedule(id, loop.now() + 1.0);
        loop.advance(1.0);
    }
    benchmark::DoNotOptimize(runs);
}
BENCHMARK(BM_ScheduleRescheduleRun);

// A view added to a parent holding `range(0)` views and taken out again.
void BM_AddAndRemoveSubview(benchmark::State& state) {
    auto parent = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 480});
    std::vector<std::shared_ptr<ui::View>> siblings;
    for (int i = 0; i < state.range(0); ++i) {
        siblings.push_back(std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10}));
        parent->addSubview(siblings.back());
    }
    auto child = std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10});
    for (auto _ : state) {
        parent->addSubview(child);
        child->removeFromSuperview();
    }
}
BENCHMARK(BM_AddAndRemoveSubview)->Arg(1)->Arg(20);

// The check by itself, as this program compiles it.
void BM_MainThreadCheckAlone(benchmark::State& state) {
    for (auto _ : state) {
        VELLORA_CHECK_MAIN_THREAD();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MainThreadCheckAlone);

}  // namespace

int main(int argc, char** argv) {
#ifdef VELLORA_CHECKS
    benchmark::AddCustomContext("checks", "compiled in");
#else
    benchmark::AddCustomContext("checks", "compiled out");
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
