// The cost of one presented frame of audio (800 mixed frames) with every
// voice busy: a mix that stays inside full scale, so the limiter only looks,
// and a pile-up far past it, so the limiter works on every frame; with and
// without the sound card's weighed stream beside it; and a brick pile-up as
// play makes one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "asnd.h"
#include "assets.h"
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

// The game's worst pile-up: fifteen bricks broken in three updates' worth of
// starts, five at a time one output frame apart (so on three effect buses),
// at the effects' volume, over a 44.1 kHz stereo music voice; started again
// whenever the bricks have sounded out.
void BM_MixerBrickPileUp(benchmark::State& state) {
    constexpr int kMusicRate = 44100, kEffectVolume = 150, kMusicVolume = 127;
    static const std::vector<unsigned char> music = [] {
        std::vector<unsigned char> b;
        std::uint32_t seed = 5;
        for (int i = 0; i < 2 * 10 * kMusicRate; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const auto s = std::int16_t(std::int16_t(seed >> 16) / 3);
            b.push_back(std::uint8_t(s >> 8));
            b.push_back(std::uint8_t(s));
        }
        return b;
    }();
    std::vector<std::int16_t> out(2 * kFramesPerPresent);
    auto pile_up = [&out] {
        for (int group = 0; group < 3; ++group) {
            for (int v = 1 + 5 * group; v <= 5 + 5 * group; ++v)
                ASND_SetVoice(v, VOICE_MONO_16BIT, kEffectRate, 0, brokbreak_raw, int(brokbreak_raw_size), kEffectVolume,
                              kEffectVolume, nullptr);
            mixer_render(out.data(), 1);
        }
    };
    mixer_reset();
    for (auto _ : state) {
        if (ASND_StatusVoice(0) == 0)
            ASND_SetVoice(0, VOICE_STEREO_16BIT, kMusicRate, 0, music.data(), int(music.size()), kMusicVolume,
                          kMusicVolume, nullptr);
        if (ASND_StatusVoice(1) == 0) pile_up();
        mixer_render(out.data(), kFramesPerPresent);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["per_frame"] = benchmark::Counter(double(state.iterations()) * kFramesPerPresent,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixerBrickPileUp);
}  // namespace
