// What a savestate costs: capturing one from the running game and putting it
// back (F5 and F8 without the disk), and encoding it to the file's bytes and
// decoding them (the layout stamp checked, every number little-endian), in
// 1-1 after 600 updates of its recorded route; and the bytes of a state;
// and a state written to a slot's file (a temporary file beside it, made
// durable, renamed into place), as F5 does, and read back from it, as F8.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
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

// A slot's file written (reading = false) or read back, in a folder of its own.
void SlotFile(benchmark::State& state, bool reading) {
    into_1_1();
    auto saved = std::make_unique<SaveState>();
    auto loaded = std::make_unique<SaveState>();
    savestate_capture(*saved);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pratfall_savestate_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "slot-1.state").string();
    std::string error;
    if (!savestate_write_file(path, *saved, error)) state.SkipWithError(error.c_str());
    for (auto _ : state) {
        const bool done = reading ? savestate_read_file(path, *loaded, error) : savestate_write_file(path, *saved, error);
        if (!done) state.SkipWithError(error.c_str());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK_CAPTURE(SlotFile, Write, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SlotFile, Read, true)->Unit(benchmark::kMicrosecond);

}  // namespace
