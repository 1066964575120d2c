// Shared by every benchmark program: times an operation against a reference measured in the
// same run and reports the ratio as benchmark counters. No project code; Google Benchmark only.
//
// Convention read by scripts/bench.sh: a benchmark with a target sets the counters "ratio"
// (operation time / reference time, lower is better) and "limit" (the largest ratio that
// meets the target). Any other counters are informational. Each iteration runs the operation
// and then the reference, so both see the same machine. The ratio compares the fastest run of
// each, which a busy machine disturbs least; "ratio_median" compares the medians.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

inline double Fastest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

// Runs setup (not timed), then op and ref, once per iteration. The iteration time shown is op's;
// the reference counts refScale times (for a reference that is a multiple or a fraction of the
// measured one).
template <class Setup, class Op, class Ref>
void RunRatioAfter(benchmark::State& state, Setup setup, Op op, Ref ref, double limit, double refScale = 1.0)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> opTimes, refTimes;
    for (auto _ : state) {
        setup();
        auto t0 = Clock::now();
        op();
        auto t1 = Clock::now();
        ref();
        auto t2 = Clock::now();
        double o = std::chrono::duration<double>(t1 - t0).count();
        opTimes.push_back(o);
        refTimes.push_back(std::chrono::duration<double>(t2 - t1).count());
        state.SetIterationTime(o);
    }
    double refFastest = Fastest(refTimes) * refScale, refMedian = Median(refTimes) * refScale;
    state.counters["ratio"] = refFastest > 0 ? Fastest(opTimes) / refFastest : 0.0;
    state.counters["ratio_median"] = refMedian > 0 ? Median(opTimes) / refMedian : 0.0;
    state.counters["limit"] = limit;
    state.counters["ref_ms"] = refFastest * 1e3;
}

// Runs op and ref once per iteration, with nothing to prepare.
template <class Op, class Ref>
void RunRatio(benchmark::State& state, Op op, Ref ref, double limit, double refScale = 1.0)
{
    RunRatioAfter(
        state, [] {}, op, ref, limit, refScale);
}

// A target that is not a time: value / reference against a limit, for sizes such as memory.
inline void ReportRatio(benchmark::State& state, double value, double reference, double limit)
{
    state.counters["ratio"] = reference > 0 ? value / reference : 0.0;
    state.counters["limit"] = limit;
}

}  // namespace bench
