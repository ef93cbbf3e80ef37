// The cost of one presented frame of audio (800 mixed frames) with every
// voice busy: a mix that stays inside full scale, so the limiter only looks,
// and a pile-up far past it, so the limiter works on every frame; with and
// without the sound card's weighed stream beside it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "asnd.h"
#include "audio_mixer.h"

namespace {
constexpr int kEffectRate = 16000;

// Ten seconds of full-scale noise at the effects' rate, big-endian.
const std::vector<unsigned char>& noise() {
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> b;
        std::uint32_t seed = 1;
        for (int i = 0; i < 10 * kEffectRate; ++i) {
            seed = seed * 1664525u + 1013904223u;
            b.push_back(std::uint8_t(seed >> 24));
            b.push_back(std::uint8_t(seed >> 16));
        }
        return b;
    }();
    return bytes;
}

void start_voices(int volume) {
    const auto& b = noise();
    for (int v = 0; v < ASND_VOICES; ++v)
        ASND_SetVoice(v, VOICE_MONO_16BIT, kEffectRate, 0, b.data(), int(b.size()), volume, volume, nullptr);
}

// Volume 8 of 255 keeps sixteen full-scale voices just inside full scale.
void BM_MixerPresent(benchmark::State& state) {
    const int volume = int(state.range(0));
    mixer_reset();
    start_voices(volume);
    std::vector<std::int16_t> out(2 * kFramesPerPresent);
    for (auto _ : state) {
        if (ASND_StatusVoice(ASND_VOICES - 1) == 0) start_voices(volume);
        mixer_render(out.data(), kFramesPerPresent);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["per_frame"] = benchmark::Counter(double(state.iterations()) * kFramesPerPresent,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixerPresent)->Arg(8)->Arg(255);

// The same as the sound card gets it: the mixer's output and beside it the
// card's stream, weighed by levels and limited on its own.
void BM_MixerPresentWithLevels(benchmark::State& state) {
    const int volume = int(state.range(0));
    mixer_reset();
    start_voices(volume);
    std::vector<std::int16_t> out(2 * kFramesPerPresent), device(2 * kFramesPerPresent);
    const MixerLevels levels{kMixerLevelUnity * 7 / 10, kMixerLevelUnity / 2};
    for (auto _ : state) {
        if (ASND_StatusVoice(ASND_VOICES - 1) == 0) start_voices(volume);
        mixer_render_with_levels(out.data(), device.data(), kFramesPerPresent, levels);
        benchmark::DoNotOptimize(device.data());
    }
    state.counters["per_frame"] = benchmark::Counter(double(state.iterations()) * kFramesPerPresent,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixerPresentWithLevels)->Arg(8)->Arg(255);
}  // namespace
