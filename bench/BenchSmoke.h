#pragma once
// The smoke run of the benchmarks (HALDEN_BENCH_SMOKE set, as the test run
// sets it) runs every benchmark once to show that it works; its fixtures
// shrink to a size that takes little time.
#include <algorithm>
#include <cstdlib>

namespace benchsmoke {

inline bool IsSmokeRun() { return std::getenv("HALDEN_BENCH_SMOKE") != nullptr; }

// `count` in a measuring run, at most `smokeCount` in the smoke run.
inline int Size(int count, int smokeCount) { return IsSmokeRun() ? std::min(count, smokeCount) : count; }

} // namespace benchsmoke
