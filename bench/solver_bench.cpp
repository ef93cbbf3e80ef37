// What the route solver's ground costs on the null backend: one whole update
// (the passes, both drawings and presents, nothing drawn), saving and
// restoring the run, and a short search, in updates per second; and the
// whole of 1-1 solved as pratfall-solve does, on 1, 2, 4 and 8 jobs.
#include <benchmark/benchmark.h>

#include <string>

#include "harness.h"
#include "main.h"
#include "route_search.h"

namespace {

// 1-1-0 built and walked into, so the view has moved on; the run replays
// its recorded route, so the passes meet what a player meets.
void into_1_1_0() {
    harness::boot(true);
    harness::reset();
    harness::play_section(1, 1, 0);
    harness::feed(harness::read_playthrough("1-1.txt"));
    harness::updates(120);
}

void NullUpdate(benchmark::State& state) {
    into_1_1_0();
    RunStateHandle start;
    start.save();
    long n = 0;
    for (auto _ : state) {
        // Back to the start now and then, so the route never runs out.
        if (++n % 600 == 0) start.restore();
        Mainprogram();
    }
    state.counters["updates/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(NullUpdate);

void SaveAndRestoreTheRun(benchmark::State& state) {
    into_1_1_0();
    RunStateHandle saved;
    for (auto _ : state) {
        saved.save();
        saved.restore();
    }
    state.counters["bytes"] = double(sizeof(WorldSnapshot));
}
BENCHMARK(SaveAndRestoreTheRun);

// The search itself for a fixed depth of 1-1: every chunk restores a saved
// state, plays its updates and saves the result.
void SearchFirstScreens(benchmark::State& state) {
    StageGoal goal;
    stage_goal_for("1-1", false, goal);
    long simulated = 0;
    for (auto _ : state) {
        harness::boot(true);
        harness::reset();
        harness::play_section(1, 1, 0);
        SearchParams params;
        params.beam = int(state.range(0));
        params.max_updates = 200;
        params.label = "bench";
        const SearchResult r = search_route(goal, params);
        simulated += r.simulated;
    }
    state.counters["updates/s"] = benchmark::Counter(double(simulated), benchmark::Counter::kIsRate);
}
BENCHMARK(SearchFirstScreens)->Arg(100)->Arg(600)->Unit(benchmark::kMillisecond);

// 1-1 from its start to the next stage's intro, the settings tried in turn
// as pratfall-solve tries them, with the work shared by N processes: the
// wall time, and the route's length in updates (the same for every N).
void SolveFirstStage(benchmark::State& state) {
    StageGoal goal;
    stage_goal_for("1-1", false, goal);
    SearchResult r;
    for (auto _ : state) {
        harness::boot(true);
        harness::reset();
        harness::play_section(1, 1, 0);
        r = search_with_schedule(goal, search_schedule(), int(state.range(0)), 600, "bench");
    }
    state.counters["cleared"] = r.cleared;
    state.counters["route updates"] = double(r.updates);
    state.counters["updates/s"] = double(r.simulated) / r.seconds;
}
BENCHMARK(SolveFirstStage)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
