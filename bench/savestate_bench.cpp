// What a savestate costs: capturing one from the running game and putting it
// back (F5 and F8 without the disk), and encoding it to the file's bytes and
// decoding them (the layout stamp checked, every number little-endian), in
// 1-1 after 600 updates of its recorded route; and the bytes of a state.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "harness.h"
#include "main.h"
#include "pads_script.h"
#include "savestate.h"

namespace {

void into_1_1() {
    harness::boot(true);
    harness::reset();
    harness::play_section(1, 1, 0);
    harness::feed(harness::read_playthrough("1-1.txt"));
    pads_start_recording();
    harness::updates(600);
}

void CaptureAndApply(benchmark::State& state) {
    into_1_1();
    auto saved = std::make_unique<SaveState>();
    for (auto _ : state) {
        savestate_capture(*saved);
        savestate_apply(*saved);
    }
}
BENCHMARK(CaptureAndApply);

void EncodeAndDecode(benchmark::State& state) {
    into_1_1();
    auto saved = std::make_unique<SaveState>();
    auto loaded = std::make_unique<SaveState>();
    savestate_capture(*saved);
    std::string bytes, reason;
    for (auto _ : state) {
        bytes = savestate_encode(*saved);
        if (!savestate_decode(bytes, *loaded, reason)) state.SkipWithError(reason.c_str());
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(EncodeAndDecode);

}  // namespace
