// A ghost's cost to each update in the window: finding where its hero is
// (ghost_place) and drawing it translucent on the platform's copy of the
// frame. Its trace is made once, before play, by a null run of its recording
// in a child process (about as long as a --null run of it).
#include <benchmark/benchmark.h>

#include <vector>

#include "ghost.h"
#include "grrlib.h"
#include "harness.h"
#include "main.h"
#include "shell/ghost_overlay.h"

namespace {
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
