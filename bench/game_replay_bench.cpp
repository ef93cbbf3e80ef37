// The whole game replay (9 067 updates from power-on), drawn headless as a
// player's run is: the rate, and each update's own time, so a hitch (a
// section start, a new song) shows against the median, and each update's
// heap allocations on every thread, from the first section built on (the
// first build itself, which parses every section, apart). Beside it, in the same run, the floor: one opaque fill of the
// whole frame, twice per update.
//
// One repetition's worst update also holds whatever the machine did to it
// (another thread on its core, an interrupt), which lands on a different
// update each run. The steady_* counters take each update's fastest time
// over the repetitions so far, so the last repetition's figure is the
// game's own hitch against its own median, with that noise taken out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "counting_allocator.h"
#include "game_codes.h"
#include "grrlib.h"
#include "input_script.h"
#include "main.h"
#include "oggplayer.h"
#include "pads_script.h"
#include "platform.h"
#include "raster.h"
#include "system.h"

namespace {
constexpr int kGameUpdates = 9067;
constexpr std::size_t kPixels = std::size_t(GRRLIB_FRAME_W) * GRRLIB_FRAME_H;

// Headless, as --headless runs it: no present hook copying the frame.
void boot_once() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    PlatformConfig config;
    config.headless = true;
    std::string error;
    if (!platform_open(config, error)) {
        std::fprintf(stderr, "game_replay_bench: %s\n", error.c_str());
        std::abort();
    }
    game_boot(false);
    // A player's run opens the music during the start-up logo's 3 s, far
    // longer than it takes; this run has no logo.
    oggplayer_wait_prepared();
}

std::vector<PadRun> game_script() {
    std::ifstream in(PRATFALL_SOURCE_DIR "/tests/playthrough/game.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<PadRun> runs;
    ScriptError e;
    if (!parse_input_script(text.str(), runs, e)) std::abort();
    return runs;
}

double fill_floor_us() {
    std::vector<std::uint32_t> pixels(kPixels);
    raster::Surface s = raster::make_surface(pixels.data(), GRRLIB_FRAME_W, GRRLIB_FRAME_H);
    std::uint32_t color = 0x336699FF;
    constexpr int kFills = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFills; ++i) {
        raster::fill(s, s.clip, color += 0x100);
        benchmark::DoNotOptimize(pixels.data());
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kFills;
}

void GameReplay(benchmark::State& state) {
    boot_once();
    const std::vector<PadRun> script = game_script();
    std::vector<double> times(kGameUpdates);
    double median = 0, worst = 0, floor_us = 0;
    int worst_at = 0;
    long allocations = 0, first_build_allocations = 0;
    int allocating_updates = 0, most_at = -1;
    long most = 0;
    static std::vector<double> fastest(kGameUpdates, 1e30);  // over the repetitions so far
    for (auto _ : state) {
        world_reset_to_start();
        pads_reset();
        pads_use_script(script);
        platform_rand_reset();
        counting_allocator::reset();
        counting_allocator::set_counting(true);
        int first_build = -1;
        allocations = first_build_allocations = 0;
        allocating_updates = 0, most = 0, most_at = -1;
        for (int u = 0; u < kGameUpdates; ++u) {
            const long before = counting_allocator::allocations();
            const bool in_play = main_ == screen::kPlay;
            const auto start = std::chrono::steady_clock::now();
            Mainprogram();
            times[u] = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            const long made = counting_allocator::allocations() - before;
            if (first_build < 0 && in_play) { // the first update in play builds the section
                first_build = u;
                first_build_allocations = made;
            } else if (first_build >= 0 && made > 0) {
                allocations += made;
                ++allocating_updates;
                if (made > most) most = made, most_at = u;
            }
        }
        counting_allocator::set_counting(false);
        state.PauseTiming();
        worst_at = int(std::max_element(times.begin(), times.end()) - times.begin());
        worst = times[worst_at];
        std::vector<double> sorted = times;
        std::nth_element(sorted.begin(), sorted.begin() + kGameUpdates / 2, sorted.end());
        median = sorted[kGameUpdates / 2];
        for (int u = 0; u < kGameUpdates; ++u) fastest[u] = std::min(fastest[u], times[u]);
        floor_us = fill_floor_us();
        state.ResumeTiming();
    }
    state.counters["updates_per_s"] =
        benchmark::Counter(double(state.iterations()) * kGameUpdates, benchmark::Counter::kIsRate);
    state.counters["median_us"] = median;
    state.counters["worst_us"] = worst;
    state.counters["worst_at"] = worst_at;
    state.counters["worst_per_median"] = worst / median;
    state.counters["fill_us"] = floor_us;
    {
        const int at = int(std::max_element(fastest.begin(), fastest.end()) - fastest.begin());
        std::vector<double> sorted = fastest;
        std::nth_element(sorted.begin(), sorted.begin() + kGameUpdates / 2, sorted.end());
        state.counters["steady_worst_at"] = at;
        state.counters["steady_worst_per_median"] = fastest[at] / sorted[kGameUpdates / 2];
    }
    if (counting_allocator::available()) {
        state.counters["first_build_allocs"] = double(first_build_allocations);
        state.counters["allocs_after"] = double(allocations);
        state.counters["allocating_updates"] = allocating_updates;
        state.counters["most_allocs"] = double(most);
        state.counters["most_allocs_at"] = most_at;
    }
    state.counters["floor_updates_per_s"] = 1e6 / (2 * floor_us);
}
BENCHMARK(GameReplay)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ComputeStatistics(
    "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}  // namespace
