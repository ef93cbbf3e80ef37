// How long an effect takes to be heard: from PlaySoundMem to the first
// non-zero sample leaving the mixer, counted in device frames, with the
// mixer pulled in the window backend's 512-frame buffers. The device holds
// one such buffer ahead of what it plays, which the second figure adds.
#include <benchmark/benchmark.h>

#include <vector>

#include "DxLib-wii.h"
#include "audio_mixer.h"

namespace {
constexpr int kDeviceBufferFrames = 512;

// Frames rendered after the request until a sample is non-zero.
long frames_until_heard(int id, int frames_already_played) {
    static std::vector<std::int16_t> out(2 * kDeviceBufferFrames);
    mixer_reset();
    mixer_render(out.data(), frames_already_played); // where the request falls in the stream
    PlaySoundMem(id, 0);
    for (long block = 0; block < 200; ++block) {
        mixer_render(out.data(), kDeviceBufferFrames);
        for (int i = 0; i < 2 * kDeviceBufferFrames; ++i)
            if (out[i] != 0) return block * kDeviceBufferFrames + i / 2;
    }
    return -1;
}

void BM_EffectLatency(benchmark::State& state) {
    const int id = int(state.range(0));
    long frames = 0;
    for (auto _ : state) benchmark::DoNotOptimize(frames = frames_until_heard(id, 37));
    state.counters["mixer_frames"] = double(frames);
    state.counters["with_device_buffer_frames"] = double(frames + kDeviceBufferFrames);
    state.counters["with_device_buffer_ms"] = (frames + kDeviceBufferFrames) * 1000.0 / kMixerRate;
}
// Jump, coin, stomp, P switch and the shortest one.
BENCHMARK(BM_EffectLatency)->Arg(1)->Arg(4)->Arg(5)->Arg(13)->Arg(14);
}  // namespace
