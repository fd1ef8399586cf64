// The smoke run's own check: a benchmark program that crashes after its
// results, while static objects are destroyed at exit, must fail its test.
// With HALDEN_BENCH_EXIT_CRASH set, a static object of this program raises
// a segmentation fault from its destructor (as one that uses an object
// already destroyed would); exit.cmake runs it so and expects the failure.
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>

namespace {

struct SCrashAtExit {
    ~SCrashAtExit()
    {
        if (std::getenv("HALDEN_BENCH_EXIT_CRASH") != nullptr)
            std::raise(SIGSEGV);
    }
};

void BM_ExitCheck(benchmark::State& state)
{
    static SCrashAtExit s_crash;
    double sum = 0;
    for (auto _ : state) {
        sum += 1.0;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ExitCheck);

} // namespace
