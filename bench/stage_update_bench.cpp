// What one update of section 1-1-0 costs: the world passes alone, and the
// drawing of one frame of it, so the two can be weighed against each other.
#include <benchmark/benchmark.h>

#include "game.h"
#include "harness.h"
#include "main.h"

#include <string>

namespace {

// Section 1-1-0 built, then walked into for a while so the view has moved
// and the passes see a section in play rather than its first frame.
void play_into_1_1_0(int walked_updates) {
    harness::boot();
    harness::reset();
    harness::play_section(1, 1, 0);
    harness::updates(1);
    if (walked_updates > 0) {
        harness::feed(std::to_string(walked_updates) + " right\n");
        harness::updates(walked_updates);
    }
    harness::feed("1\n"); // let go, so the snapshot the passes read holds nothing
    harness::updates(1);
}


void StageUpdate(benchmark::State& state) {
    play_into_1_1_0(int(state.range(0)));
    for (auto _ : state) {
        stage_update(); // built already, so only the passes run
        benchmark::DoNotOptimize(mb);
    }
}
BENCHMARK(StageUpdate)->Arg(0)->Arg(60);

void DrawOneFrame(benchmark::State& state) {
    play_into_1_1_0(int(state.range(0)));
    for (auto _ : state) rpaint();
}
BENCHMARK(DrawOneFrame)->Arg(0)->Arg(60);

} // namespace
