// --video-out: the whole game replay (9 067 updates) played headless into a
// YUV4MPEG2 stream, as a player runs it, against the same run without video;
// and the cost of converting one frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "video_out.h"

namespace {
constexpr long kGameUpdates = 9067;

// 0: no video; 1: the video to /dev/null; 2: the video to a file (removed after).
void GameReplayToVideo(benchmark::State& state) {
    const std::string out = state.range(0) == 2 ? "/tmp/pratfall_video_bench.y4m" : "/dev/null";
    const std::string command = "'" PRATFALL_BINARY_DIR "/pratfall' --headless --updates " +
                                std::to_string(kGameUpdates) + " --input '" PRATFALL_SOURCE_DIR
                                "/tests/playthrough/game.txt'" +
                                (state.range(0) ? " --video-out " + out : std::string()) + " 2>/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("the run failed");
        if (state.range(0) == 2) std::remove(out.c_str());
    }
    state.counters["updates_per_s"] =
        benchmark::Counter(double(state.iterations() * kGameUpdates), benchmark::Counter::kIsRate);
}
BENCHMARK(GameReplayToVideo)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void ConvertOneFrame(benchmark::State& state) {
    std::vector<std::uint32_t> pixels(kVideoWidth * kVideoHeight);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint32_t(i * 2654435761u) | 0xFF;
    std::vector<std::uint8_t> out(kVideoFrameBytes);
    for (auto _ : state) {
        video_frame_of(pixels.data(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(ConvertOneFrame)->Unit(benchmark::kMicrosecond);
}  // namespace
