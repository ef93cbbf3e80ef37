// Whole updates per second on the headless backend (both drawings and both
// presents), and the cost of one present in the window backend.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "grrlib.h"
#include "harness.h"
#include "main.h"
#include "platform.h"

namespace {
void HeadlessUpdates(benchmark::State& state) {
    harness::reset();
    if (state.range(0) == 1) harness::play_section(1, 1, 0);
    harness::feed("1000000000 right\n");
    for (auto _ : state) Mainprogram();
    state.counters["updates_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// 0: the title screen; 1: section 1-1-0 with the hero walking right.
BENCHMARK(HeadlessUpdates)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The window's share of a present: upload, scale and show the frame, unpaced.
// Needs a display (run under xvfb-run); skipped without one.
void WindowPresent(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    PlatformConfig config;
    config.unpaced = true;
    config.mute = true;
    config.scale = 2;
    std::string error;
    if (!platform_open(config, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    GRRLIB_Init();
    for (auto _ : state) GRRLIB_Render();
}
BENCHMARK(WindowPresent)->Unit(benchmark::kMicrosecond);
}  // namespace
