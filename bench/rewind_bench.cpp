// What the rewind costs: the memory of its keyframes for 30 s of play (900
// updates) and the time of one step back (the keyframe before put back, the
// updates from it played again out of sight, the last one drawn), for a
// keyframe every 1, 5, 10, 30 and 60 updates, in 1-1 along its recorded route.
#include <benchmark/benchmark.h>

#include <memory>

#include "harness.h"
#include "main.h"
#include "pads_script.h"
#include "rewind.h"
#include "run_state.h"

namespace {

constexpr long kKept = 30 * 30;
constexpr int kSteps = 100;

void update(Rewind& rewind) {
    Mainprogram();
    run_count_update();
    rewind.after_update();
}

void StepBack(benchmark::State& state) {
    harness::boot(false);
    harness::reset();
    harness::play_section(1, 1, 0);
    harness::feed(harness::read_playthrough("1-1.txt"));
    pads_start_recording();
    Rewind rewind(kKept, int(state.range(0)));
    for (long u = 0; u < kKept + 100; ++u) update(rewind);
    for (auto _ : state) {
        for (int k = 0; k < kSteps; ++k)
            if (!rewind.step_back()) state.SkipWithError("nothing to go back to");
        state.PauseTiming();
        for (int k = 0; k < kSteps; ++k) update(rewind);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
    state.counters["keyframe_bytes_30s"] = double(rewind.bytes());
    state.counters["per_step"] =
        benchmark::Counter(double(state.iterations() * kSteps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(StepBack)->Arg(1)->Arg(5)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace
