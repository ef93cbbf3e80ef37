// A whole-section map: the longest section drawn view by view, plain and
// with its markers, and the pixels drawn per second.
#include <benchmark/benchmark.h>

#include "harness.h"
#include "render_map.h"

namespace {

void BM_RenderMap(benchmark::State& state) {
    harness::boot();
    harness::reset();
    const bool markers = state.range(0) != 0;
    long pixels = 0;
    for (auto _ : state) {
        const SectionMap map = render_section_map(1, 4, 0, markers); // the widest section
        pixels += long(map.width) * map.height;
        benchmark::DoNotOptimize(map.pixels.data());
    }
    state.counters["pixels"] = benchmark::Counter(double(pixels), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderMap)->Arg(0)->Arg(1)->ArgName("markers")->Unit(benchmark::kMillisecond);

}  // namespace
