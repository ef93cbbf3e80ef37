// A ghost's cost to each update in the window: finding where its hero is
// (ghost_place) and drawing it translucent on the platform's copy of the
// frame. Its trace is made once, before play, by a null run of its recording
// in a child process (about as long as a --null run of it): measured here
// for the whole game replay, what a run from the title waits for its best
// run's ghost before the logo.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ghost.h"
#include "grrlib.h"
#include "harness.h"
#include "input_script.h"
#include "main.h"
#include "shell/ghost_overlay.h"

namespace {
// First, before the game is booted in this process: the trace forks, and
// a child of a process with the music's thread may find its lock held.
void TraceOfTheGameReplay(benchmark::State& state) {
    std::vector<PadRun> script;
    ScriptError e;
    if (!parse_input_script(harness::read_playthrough("game.txt"), script, e)) return state.SkipWithError("no game.txt");
    std::vector<GhostPoint> trace;
    std::string error;
    for (auto _ : state)
        if (!ghost_trace(script, false, 0, 0, 0, trace, error)) state.SkipWithError(error.c_str());
    state.counters["updates"] = double(trace.size());
}
BENCHMARK(TraceOfTheGameReplay)->Unit(benchmark::kMillisecond);

void GhostPerUpdate(benchmark::State& state) {
    harness::reset();
    harness::play_section(1, 1, 0);
    harness::updates(40);
    // The ghost in the player's section, a little behind.
    std::vector<GhostPoint> trace(1000, GhostPoint{main_, sta, stb, stc, fx, fy, ma - 3000, mb, 1});
    ghost_overlay_picture(grap[0][0]->pixels, int(grap[0][0]->w), int(grap[0][0]->h));
    std::vector<std::uint32_t> copy(640 * 480, 0x8090F0FF);
    long update = 0;
    for (auto _ : state) {
        int x = 0, y = 0;
        bool left = false;
        const bool shown = ghost_place(trace, 1 + update++ % 1000, x, y, left);
        ghost_overlay_place(shown, x, y, left);
        ghost_overlay_draw(copy.data());
        benchmark::DoNotOptimize(copy.data());
    }
    if (!ghost_overlay_shown()) state.SkipWithError("the ghost was not placed");
}
BENCHMARK(GhostPerUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
