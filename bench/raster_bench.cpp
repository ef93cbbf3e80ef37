// The rasteriser against the memory floor of this machine: one opaque fill
// of the whole frame, one copy of it, and one drawing of the world (rpaint,
// without presenting) in section 1-1-0, the title and a hint box.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "grrlib.h"
#include "harness.h"
#include "main.h"
#include "raster.h"

namespace {
constexpr std::size_t kPixels = std::size_t(GRRLIB_FRAME_W) * GRRLIB_FRAME_H;

void FrameFill(benchmark::State& state) {
    std::vector<std::uint32_t> pixels(kPixels);
    raster::Surface s = raster::make_surface(pixels.data(), GRRLIB_FRAME_W, GRRLIB_FRAME_H);
    std::uint32_t color = 0x336699FF;
    for (auto _ : state) {
        raster::fill(s, s.clip, color += 0x100);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kPixels * 4));
}
BENCHMARK(FrameFill)->Unit(benchmark::kMicrosecond);

// The floor: the library's copy of one frame into another.
void FrameCopy(benchmark::State& state) {
    std::vector<std::uint32_t> from(kPixels, 0x336699FF), to(kPixels);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kPixels * 4);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kPixels * 4));
}
BENCHMARK(FrameCopy)->Unit(benchmark::kMicrosecond);

// 0: the title; 1: section 1-1-0 after the hero has walked a while; 2: a
// hint box open. Drawn whole (the frame before a fill of all of it), or
// over itself (the calls made and compared, nothing drawn). Presenting (and
// the sound mixed with it) is left out of the timing.
void WorldDrawing(benchmark::State& state) {
    harness::reset();
    if (state.range(0) >= 1) {
        harness::play_section(1, 1, 0);
        harness::feed("60 right\n");
        harness::updates(60);
    }
    if (state.range(0) == 2) tmsgtype = 1, tmsgtm = 0, tmsg = 1, tmsgy = 300;
    const bool whole = state.range(1) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        GRRLIB_Render();
        if (whole) {
            GRRLIB_Rectangle(0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H, 0x123456FF, true);
            GRRLIB_Render();
        }
        state.ResumeTiming();
        rpaint();
        benchmark::DoNotOptimize(GRRLIB_FramePixels());
    }
}
BENCHMARK(WorldDrawing)->ArgsProduct({{0, 1, 2}, {1, 0}})->ArgNames({"scene", "whole"})->Unit(benchmark::kMicrosecond);
}  // namespace
