// The mixer: voice allocation, buffers and their queue, rate conversion,
// volume, the present clock and the WAV file, read back from its output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "asnd.h"
#include "audio_filters.h"
#include "audio_limiter.h"
#include "audio_mixer.h"
#include "audio_out.h"
#include "grrlib.h"
#include "platform.h"
#include "system.h"

namespace {
// Samples as the effects are stored: 16-bit big-endian.
std::vector<unsigned char> big_endian(const std::vector<short>& samples) {
    // A negative sample goes through uint16_t before the shift, so its high byte comes from the
    // plain bit pattern: -2000 is 0xF830 and is stored as F8 30.
    std::vector<unsigned char> bytes;
    for (short s : samples) {
        bytes.push_back(std::uint8_t(std::uint16_t(s) >> 8));
        bytes.push_back(std::uint8_t(s));
    }
    return bytes;
}
// The same cast as in big_endian with the low byte first, so -2000 is stored as 30 F8.
std::vector<unsigned char> little_endian(const std::vector<short>& samples) {
    std::vector<unsigned char> bytes;
    for (short s : samples) {
        bytes.push_back(std::uint8_t(s));
        bytes.push_back(std::uint8_t(std::uint16_t(s) >> 8));
    }
    return bytes;
}

// A step of 0 gives a constant level. The tests use that wherever only the length or the presence
// of a sound matters.
std::vector<short> ramp(int n, int from, int step) {
    std::vector<short> v;
    for (int i = 0; i < n; ++i) v.push_back(short(from + i * step));
    return v;
}

std::vector<std::int16_t> render(int frames) {
    std::vector<std::int16_t> out(std::size_t(frames) * 2);
    mixer_render(out.data(), frames);
    return out;
}
// The next `frames` frames of sound, once the limiter's look-ahead has let
// them through.
std::vector<std::int16_t> heard(int frames) {
    const auto out = render(kMixerDelayFrames + frames);
    return std::vector<std::int16_t>(out.begin() + 2 * kMixerDelayFrames, out.end());
}

// A sample as an effect voice (1-15) sounds it at a volume.
int on_effect_voice(int sample, int volume = 255) { return sample * volume * kMixerEffectWeight / 255; }

// The voice is given only a pointer and a length, so the caller must keep the bytes alive for as
// long as the voice may play. The defaults mean mono, full volume on both sides and one source
// sample per output frame.
int start(int voice, const std::vector<unsigned char>& bytes, int rate = kMixerRate, int format = VOICE_MONO_16BIT,
          int left = 255, int right = 255, ASNDVoiceCallback callback = nullptr) {
    return ASND_SetVoice(voice, format, rate, 0, bytes.data(), int(bytes.size()), left, right, callback);
}

// Output frames until the voice falls idle.
int frames_until_idle(int voice) {
    // One frame is rendered at a time, so the count is exact, and the rendered audio is thrown
    // away. The limit of ten seconds of output makes a voice that never ends fail its comparison
    // instead of hanging the test.
    int frames = 0;
    while (ASND_StatusVoice(voice) != 0 && frames < 10 * kMixerRate) {
        render(1);
        ++frames;
    }
    return frames;
}

class Mixer : public ::testing::Test {
protected:
    // The mixer's voices are global state, so each test starts from a reset.
    void SetUp() override { mixer_reset(); }
};

TEST_F(Mixer, FirstUnusedVoiceTriesEffectVoicesBeforeTheMusicVoice) {
    struct Case {
        std::set<int> busy;
        int expected;
    };
    std::set<int> effects, all;
    for (int v = 1; v < ASND_VOICES; ++v) effects.insert(v);
    all = effects;
    all.insert(0);
    // Voice 0 is free in this set as well, yet 15 is expected: even the last effect voice is
    // preferred to the music voice. Voice 0 comes up only when all effect voices are busy, and -1
    // only when it is busy too.
    std::set<int> all_but_15 = effects;
    all_but_15.erase(15);
    const Case cases[] = {{{}, 1}, {{0}, 1}, {{1, 2}, 3}, {{2, 3}, 1}, {all_but_15, 15}, {effects, 0}, {all, -1}};
    const auto bytes = big_endian(ramp(100, 1, 1));
    for (const Case& c : cases) {
        mixer_reset();
        for (int v : c.busy) start(v, bytes);
        EXPECT_EQ(ASND_GetFirstUnusedVoice(), c.expected) << c.busy.size() << " busy";
    }
}

TEST_F(Mixer, AVoiceQueuesOneBufferAndPlaysItWithoutAGap) {
    const auto whole = big_endian(ramp(300, -3000, 20));
    const std::vector<unsigned char> first(whole.begin(), whole.begin() + 200), second(whole.begin() + 200, whole.end());
    const int rate = 22050; // interpolation reaches across the join
    start(1, whole, rate);
    const int length = frames_until_idle(1);
    mixer_reset();
    start(1, whole, rate);
    const auto expected = render(length + 10);

    mixer_reset();
    start(1, first, rate);
    EXPECT_EQ(ASND_TestPointer(1, first.data()), 1);
    EXPECT_EQ(ASND_TestPointer(1, second.data()), 0);
    EXPECT_EQ(ASND_AddVoice(1, second.data(), int(second.size())), 0);
    EXPECT_NE(ASND_AddVoice(1, first.data(), int(first.size())), 0) << "only one buffer waits";
    EXPECT_EQ(render(int(expected.size() / 2)), expected);
    EXPECT_EQ(ASND_StatusVoice(1), 0);
    EXPECT_NE(ASND_AddVoice(1, first.data(), int(first.size())), 0) << "an idle voice takes no queue";
}

TEST_F(Mixer, LengthFollowsTheVoiceRate) {
    struct Case {
        int rate, source_frames, output_frames;
    };
    // ceil(source frames * 48000 / rate)
    const Case cases[] = {{48000, 500, 500}, {16000, 500, 1500}, {44100, 441, 480}, {44100, 1000, 1089}, {96000, 500, 250}};
    for (const Case& c : cases) {
        mixer_reset();
        // For example, 1000 samples at 44100 Hz last 1088.4 output frames and count as 1089, so
        // the last partial frame is still played. At 96000 Hz each output frame uses up two
        // samples, and 500 last 250.
        const auto bytes = big_endian(ramp(c.source_frames, 1, 0));
        start(2, bytes, c.rate);
        EXPECT_EQ(frames_until_idle(2), c.output_frames) << c.rate;
    }
}

// A slower voice is read through a windowed sinc: a constant comes out as
// that constant once the window lies wholly inside the sound, and a step
// rings a little either side of it, as a band-limited step does.
TEST_F(Mixer, SlowVoicesAreResampledThroughABandLimitedKernel) {
    std::vector<short> samples(400, 3000);
    for (int i = 200; i < 400; ++i) samples[std::size_t(i)] = -3000;
    const auto bytes = big_endian(samples);
    start(1, bytes, 16000, VOICE_MONO_16BIT, 255 / kMixerEffectWeight + 1, 255 / kMixerEffectWeight + 1);
    const auto out = heard(3 * 400);
    // At volume 128 of 255, weighed twice: 3000 * 256 / 255.
    for (int i = 3 * 40; i < 3 * 170; ++i) ASSERT_EQ(out[2 * i], 3011) << i;
    for (int i = 3 * 230; i < 3 * 360; ++i) ASSERT_EQ(out[2 * i], -3011) << i;
    int lowest = 0, highest = 0;
    for (int i = 3 * 170; i < 3 * 230; ++i) {
        lowest = std::min<int>(lowest, out[2 * i]);
        highest = std::max<int>(highest, out[2 * i]);
    }
    EXPECT_GT(highest, 3000) << "the step rings over before it";
    EXPECT_LT(highest, 3000 + 6000 * 15 / 100) << "by a little more than a sinc's 9 %, no more";
    EXPECT_LT(lowest, -3000);
}

// The kernels are the same on every machine (the PowerPC and ARM builds
// make these very coefficients), each adds up to exactly one, and no sum of
// full-scale samples through one can overflow.
TEST_F(Mixer, ResamplerKernelsAreFixedExactAndBounded) {
    EXPECT_EQ(filter_fingerprint(), 0x67a9f5df6d935b7bull);
    for (int p = 0; p <= kResamplePhases; ++p) {
        const std::int16_t* k = resample_kernel(p);
        int sum = 0, magnitudes = 0;
        for (int j = 0; j < kResampleTaps; ++j) {
            sum += k[j];
            magnitudes += std::abs(k[j]);
        }
        ASSERT_EQ(sum, 1 << kFilterShift) << "phase " << p;
        ASSERT_LT(magnitudes, 4 << kFilterShift) << "phase " << p;
    }
}

// Every form of the kernel's sum of products (the 128-bit one, the two-row
// one, the forms the widened loops use) gives exactly the plain sum, on
// noise and on rows at the ends of the range.
TEST(MixerFilters, EveryFormOfTheKernelSumIsThePlainSum) {
    std::vector<std::int16_t> rows[3];
    std::uint32_t seed = 11;
    for (int i = 0; i < 2 * kResampleTaps; ++i) {
        seed = seed * 1664525u + 1013904223u;
        rows[0].push_back(std::int16_t(seed >> 16));
        rows[1].push_back(i % 2 ? 32767 : -32768);
        rows[2].push_back(std::int16_t(-32768 + i));
    }
    for (int p = 0; p <= kResamplePhases; ++p) {
        const std::int16_t* k = resample_kernel(p);
        for (int a = 0; a < 3; ++a) {
            const std::int16_t* x = rows[a].data() + p % kResampleTaps;
            const std::int16_t* y = rows[(a + 1) % 3].data() + (p + 5) % kResampleTaps;
            int plain_x = 0, plain_y = 0;
            for (int j = 0; j < kResampleTaps; ++j) {
                plain_x += x[j] * k[j];
                plain_y += y[j] * k[j];
            }
            int dot_x = 0, dot_y = 0, wide_x = 0, wide_y = 0;
            resample_dot2(x, y, k, dot_x, dot_y);
            resample_dot2_wide(x, y, k, wide_x, wide_y);
            ASSERT_EQ(resample_dot(x, k), plain_x) << "phase " << p;
            ASSERT_EQ(resample_dot_wide(x, k), plain_x) << "phase " << p;
            ASSERT_EQ(std::vector<int>({dot_x, dot_y, wide_x, wide_y}), std::vector<int>({plain_x, plain_y, plain_x, plain_y}))
                << "phase " << p;
        }
    }
}

// A bus's sums read whole give what their two parts give, at every phase
// (on a kernel and between two), for rows up to the ends of 16 bits; a row
// with a sum past them is left to the parts.
TEST(MixerFilters, ABusReadsItsSumsWholeWhereTheyFitInSixteenBits) {
    const std::int16_t* kernels = resample_kernel(0);
    constexpr int kRow = 2 * kResampleTaps;
    auto parts_of = [](const std::vector<int>& sums, std::vector<std::int16_t>& high, std::vector<std::int16_t>& low) {
        for (int v : sums) {
            high.push_back(std::int16_t(v >> kBusLowBits));
            low.push_back(std::int16_t(v & ((1 << kBusLowBits) - 1)));
        }
    };
    std::uint32_t seed = 9;
    std::vector<int> noise, ends, past_top, past_bottom;
    for (int j = 0; j < kRow; ++j) {
        seed = seed * 1664525u + 1013904223u;
        noise.push_back(std::int16_t(seed >> 16));
        ends.push_back(j % 2 ? 32767 : -32768);
        past_top.push_back(j == kRow / 2 ? 32768 : 100);
        past_bottom.push_back(j == kRow - 1 ? -32769 : -100);
    }
    for (const auto* sums : {&noise, &ends}) {
        std::vector<std::int16_t> high, low, whole(kRow);
        parts_of(*sums, high, low);
        ASSERT_TRUE(bus_whole_sums(high.data(), low.data(), kRow, whole.data()));
        ASSERT_EQ(std::vector<int>(whole.begin(), whole.end()), *sums);
        for (int phase = 0; phase < kMixerRate; phase += 7)
            for (int at : {0, kResampleTaps / 3, kResampleTaps}) {
                const int parts = bus_kernel_parts(high.data() + at, low.data() + at, kernels, phase);
                ASSERT_EQ(bus_kernel_whole(whole.data() + at, kernels, phase), parts) << "phase " << phase;
            }
    }
    for (const auto* sums : {&past_top, &past_bottom}) {
        std::vector<std::int16_t> high, low, whole(kRow);
        parts_of(*sums, high, low);
        EXPECT_FALSE(bus_whole_sums(high.data(), low.data(), kRow, whole.data()));
    }
}

// An effect's gain brought back to a sample without a 64-bit division
// rounds exactly as the division by the whole scale, toward zero on both
// sides, at the multiples of the scale and its factors and between them.
TEST(MixerGain, RoundsAsTheDivisionByTheWholeScale) {
    constexpr long long kScale = 255LL * kMixerWeightUnity, kMost = 32768LL * 255 * 2 * kMixerWeightUnity;
    std::vector<long long> products = {kMost, -kMost, kMost - 1, -kMost + 1};
    for (long long m : {1LL, 255LL, 65536LL, kScale, 7 * kScale, 65536LL * 254})
        for (long long d : {-1LL, 0LL, 1LL})
            for (long long sign : {-1LL, 1LL}) products.push_back(sign * (m + d));
    std::uint32_t seed = 3;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const long long sample = std::int16_t(seed >> 16), volume = seed % 256;
        seed = seed * 1664525u + 1013904223u;
        products.push_back(sample * volume * (seed % (2 * kMixerWeightUnity + 1)));
    }
    long long first_wrong = 0;
    int wrong = 0;
    for (long long p : products)
        if (mixer_apply_gain(p) != int(p / kScale) && wrong++ == 0) first_wrong = p;
    EXPECT_EQ(wrong, 0) << "first at the product " << first_wrong;
}

TEST_F(Mixer, FormatsAndVolumes) {
    const std::vector<short> left_right = {1000, -2000, 3000, -4000}; // two stereo frames
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        int format, left, right;
        std::vector<int> expected; // L R L R ...
    };
    const Case cases[] = {
        {"mono on both sides", big_endian({1000, -2000}), VOICE_MONO_16BIT, 255, 255, {2000, 2000, -4000, -4000}},
        {"mono little-endian", little_endian({1000, -2000}), VOICE_MONO_16BIT_LE, 255, 255, {2000, 2000, -4000, -4000}},
        {"stereo", big_endian(left_right), VOICE_STEREO_16BIT, 255, 255, {2000, -4000, 6000, -8000}},
        {"stereo little-endian", little_endian(left_right), VOICE_STEREO_16BIT_LE, 255, 255, {2000, -4000, 6000, -8000}},
        {"volumes per side", big_endian({1000, -2000}), VOICE_MONO_16BIT, 150, 0, {1176, 0, -2352, 0}},
        {"half volume", big_endian(left_right), VOICE_STEREO_16BIT, 127, 127, {996, -1992, 2988, -3984}},
    };
    for (const Case& c : cases) {
        mixer_reset();
        start(3, c.bytes, kMixerRate, c.format, c.left, c.right); // an effect voice: weighed kMixerEffectWeight
        const auto out = heard(2);
        EXPECT_EQ(std::vector<int>(out.begin(), out.end()), c.expected) << c.what;
    }
}

// ---- the limiter ----

// A voice of the limiter's cases: its samples, played at 48 kHz.
struct Source {
    std::vector<short> samples;
    int left = 255, right = 255;
};

// The period is in frames: 109 is about 440 Hz at 48 kHz. Sines of equal period start in phase, so
// their amplitudes simply add up.
std::vector<short> sine(int frames, int amplitude, int period) {
    constexpr double kTurn = 6.283185307179586;
    std::vector<short> v;
    for (int i = 0; i < frames; ++i) v.push_back(short(std::lround(amplitude * std::sin(kTurn * i / period))));
    return v;
}
// The first half of each period is high, the rest low. The default levels are the two ends of the
// 16-bit range, so even one such voice stands at the rails.
std::vector<short> square(int frames, int period, int high = 32767, int low = -32768) {
    std::vector<short> v;
    for (int i = 0; i < frames; ++i) v.push_back(short(i % period < period / 2 ? high : low));
    return v;
}
// Full-scale noise, the same for a seed on every machine.
std::vector<short> noise(int frames, std::uint32_t seed) {
    std::vector<short> v;
    for (int i = 0; i < frames; ++i) {
        // Unsigned arithmetic wraps by definition, which keeps the sequence reproducible. The
        // upper 16 bits become the sample because the low bits of such a generator repeat after a
        // short cycle.
        seed = seed * 1664525u + 1013904223u;
        v.push_back(short(seed >> 16));
    }
    return v;
}

// Each source started on its own voice from voice 0, all in the same frame.
std::vector<std::vector<unsigned char>> start_all(const std::vector<Source>& sources) {
    std::vector<std::vector<unsigned char>> bytes;
    for (const Source& s : sources) bytes.push_back(big_endian(s.samples));
    // The music voice (0) last: it fades in.
    for (std::size_t n = 0; n < sources.size(); ++n)
        start(int(n + 1) % ASND_VOICES, bytes[n], kMixerRate, VOICE_MONO_16BIT, sources[n].left, sources[n].right);
    return bytes;
}
std::vector<std::int16_t> mix(const std::vector<Source>& sources, int frames) {
    mixer_reset();
    const auto keep = start_all(sources);
    return render(frames);
}
// What the voices add up to before the limiter, as it comes out of it:
// each at its volumes (on an effect voice, all but the last of sixteen),
// kMixerDelayFrames later.
std::vector<int> plain_sum(const std::vector<Source>& sources, int frames) {
    std::vector<int> sum(std::size_t(frames) * 2, 0);
    for (std::size_t n = 0; n < sources.size(); ++n) {
        const Source& s = sources[n];
        const int weight = n + 1 < ASND_VOICES ? kMixerEffectWeight : 1;
        for (int i = kMixerDelayFrames; i < frames && i - kMixerDelayFrames < int(s.samples.size()); ++i) {
            const int x = s.samples[std::size_t(i - kMixerDelayFrames)];
            sum[2 * std::size_t(i)] += x * s.left * weight / 255;
            sum[2 * std::size_t(i) + 1] += x * s.right * weight / 255;
        }
    }
    return sum;
}
bool at_a_rail(int sample) { return sample >= 32767 || sample <= -32768; }

TEST_F(Mixer, LimiterLeavesMixesInsideFullScaleAndKeepsLouderOnesOffTheRails) {
    constexpr int kFrames = 4800;
    struct Case {
        const char* what;
        std::vector<Source> sources;
    };
    // Fifteen: the music voice would fade in.
    std::vector<Source> fifteen_noises, fifteen_squares, fifteen_sines;
    for (int n = 1; n < ASND_VOICES; ++n) {
        fifteen_noises.push_back({noise(kFrames, std::uint32_t(n + 1))});
        fifteen_squares.push_back({square(kFrames, 96)});
        fifteen_sines.push_back({sine(kFrames, 32767, 100 + 7 * n)});
    }
    const std::vector<Case> cases = {
        {"one voice at full scale", {{square(kFrames, 96)}}},
        {"two voices meeting full scale exactly", {{square(kFrames, 96, 16384, -16384)}, {square(kFrames, 96, 16383, -16384)}}},
        {"three voices just under the ceiling", {{sine(kFrames, 5000, 109)}, {sine(kFrames, 4000, 109)},
                                                {sine(kFrames, 1500, 109)}}},
        {"three voices just over the ceiling", {{sine(kFrames, 16000, 109)}, {sine(kFrames, 10000, 109)},
                                               {sine(kFrames, 6767, 109)}}},
        {"a quiet music voice and an effect, volumes per side",
         {{sine(kFrames, 20000, 960), 127, 127}, {noise(kFrames, 7), 150, 60}}},
        {"two identical loud voices", {{sine(kFrames, 30000, 109)}, {sine(kFrames, 30000, 109)}}},
        {"fifteen full-scale noises", fifteen_noises},
        {"fifteen full-scale squares in step", fifteen_squares},
        {"fifteen full-scale sines", fifteen_sines},
        {"one side only past full scale", {{noise(kFrames, 3), 255, 0}, {noise(kFrames, 3), 255, 10}}},
    };
    for (const Case& c : cases) {
        const auto sum = plain_sum(c.sources, kFrames);
        const auto out = mix(c.sources, kFrames);
        // Far enough under the ceiling that no peak between samples reaches it.
        const bool quiet = std::all_of(sum.begin(), sum.end(), [](int x) { return std::abs(x) < kTruePeakCeiling * 4 / 5; });
        if (quiet) {
            EXPECT_EQ(std::vector<int>(out.begin(), out.end()), sum) << c.what << ": untouched";
            continue;
        }
        for (std::size_t i = 0; i < out.size(); ++i) {
            ASSERT_FALSE(at_a_rail(out[i])) << c.what << ", sample " << i << " of a sum " << sum[i];
            ASSERT_LE(std::abs(out[i]), kTruePeakCeiling) << c.what << ", sample " << i;
            ASSERT_LE(std::abs(out[i]), std::abs(sum[i])) << c.what << ", sample " << i;
            ASSERT_TRUE(out[i] == 0 || (out[i] > 0) == (sum[i] > 0)) << c.what << ", sample " << i << ": " << out[i] << " of " << sum[i];
        }
    }
}

// A loud hit over quiet music: the gain dips, then comes back steadily (it
// never falls again on its own) until the music is exactly as it was.
TEST_F(Mixer, LimiterGainRecoversSmoothlyAfterATransient) {
    // One second of output in periods of 480 frames, 10 ms each. The hit lasts 5 ms and so ends
    // within period 0.
    constexpr int kFrames = kMixerRate, kPeriod = 480, kHit = 240;
    const std::vector<Source> music = {{sine(kFrames, 8000, kPeriod)}};
    std::vector<Source> sources = music;
    // Both noises share a seed, so they add up to exactly twice the noise instead of partly
    // cancelling.
    sources.push_back({noise(kHit, 11)});
    sources.push_back({noise(kHit, 11)});
    const auto quiet = plain_sum(music, kFrames);
    const auto out = mix(sources, kFrames);

    // A block is one period, and the factor 2 covers both sides of each frame. The parameter is
    // generic because out holds 16-bit samples and quiet holds ints.
    auto peak = [](const auto& v, int block) {
        int p = 0;
        for (int i = 2 * block * kPeriod; i < 2 * (block + 1) * kPeriod; ++i) p = std::max(p, std::abs(int(v[i])));
        return p;
    };
    // Each period after the hit has the same peak alone: the ratio is the gain.
    double last = 0;
    int first_whole = -1;
    // Period 0 is skipped because the hit itself sounds there, and its peak would say nothing
    // about the gain on the music.
    for (int block = 1; block < kFrames / kPeriod; ++block) {
        const double gain = double(peak(out, block)) / peak(quiet, block);
        // The allowance absorbs rounding to whole samples: on a peak of 8000, 1e-3 is 8 units.
        EXPECT_GE(gain, last - 1e-3) << "period " << block << " dips again";
        last = gain;
        const bool whole = std::equal(out.begin() + 2 * block * kPeriod, out.begin() + 2 * (block + 1) * kPeriod,
                                      quiet.begin() + 2 * block * kPeriod);
        // A period counts as recovered only when every sample equals the music alone. From the
        // first such period on, all later ones must match too.
        if (whole && first_whole < 0) first_whole = block;
        if (first_whole >= 0) {
            EXPECT_TRUE(whole) << "period " << block << " after recovery";
        }
    }
    EXPECT_LT(double(peak(out, 1)) / peak(quiet, 1), 0.9) << "the hit pulled the gain down";
    // It is still -1 if the music never came back exactly, and the time computed from it would
    // mean nothing.
    ASSERT_GT(first_whole, 0);
    // Each period is 10 ms, so the two bounds accept a recovery first seen in periods 6 to 39.
    const double recovery_ms = first_whole * kPeriod * 1000.0 / kMixerRate;
    EXPECT_GT(recovery_ms, 50) << "too quick a release rides the waveform";
    EXPECT_LT(recovery_ms, 400) << "the music stays ducked too long";
}

// The same voices give the same samples, whatever the limiter went through
// before the reset.
TEST_F(Mixer, LimiterOutputDependsOnlyOnTheVoicesSinceTheReset) {
    constexpr int kFrames = 2400;
    std::vector<Source> loud;
    for (int n = 0; n < ASND_VOICES; ++n) loud.push_back({noise(kFrames, std::uint32_t(40 + n))});
    const std::vector<Source> pile = {{sine(kFrames, 30000, 109)}, {sine(kFrames, 30000, 109)}};
    const auto first = mix(pile, kFrames);
    // Called only for its effect on the limiter. The mix on the next line resets the mixer first,
    // and that reset is what has to clear the gain.
    mix(loud, kFrames); // leaves the gain far down
    EXPECT_EQ(mix(pile, kFrames), first);
    const std::vector<Source> quiet = {{sine(kFrames, 12000, 109)}};
    mix(loud, kFrames);
    // A mix inside full scale must equal its plain sum, so any gain reduction left from the loud
    // voices would show at once.
    const auto q = mix(quiet, kFrames);
    EXPECT_EQ(std::vector<int>(q.begin(), q.end()), plain_sum(quiet, kFrames));
}

TEST_F(Mixer, DelayStopAndPause) {
    const auto bytes = big_endian(ramp(100, 500, 0));
    ASND_SetVoice(1, VOICE_MONO_16BIT, kMixerRate, 1, bytes.data(), int(bytes.size()), 255, 255, nullptr);
    auto out = heard(49);
    EXPECT_EQ(out[2 * 47], 0) << "1 ms of silence first";
    EXPECT_EQ(out[2 * 48], on_effect_voice(500));

    ASND_Pause(1);
    EXPECT_EQ(heard(10), std::vector<std::int16_t>(20, 0)) << "once the look-ahead has run out";
    ASND_Pause(0);
    // 48 frames of delay and 100 of sound, of which 49 + kMixerDelayFrames have been played.
    EXPECT_EQ(frames_until_idle(1), 148 - (49 + kMixerDelayFrames)) << "a paused voice does not advance";

    start(1, bytes);
    ASND_StopVoice(1);
    EXPECT_EQ(ASND_StatusVoice(1), 0);
    EXPECT_EQ(render(1), std::vector<std::int16_t>(2, 0));
}

// The callback: offered whenever the voice plays with nothing queued, and
// what it queues follows on.
std::vector<unsigned char> callback_buffer = big_endian(ramp(64, 7, 0));
int callback_calls = 0;
void queue_again(int voice) {
    // Every offer is counted, but only the first three are answered. From the fourth on nothing is
    // queued, so the voice can run out.
    ++callback_calls;
    if (callback_calls <= 3) ASND_AddVoice(voice, callback_buffer.data(), int(callback_buffer.size()));
}

TEST_F(Mixer, CallbackRunsWhenTheVoiceCanTakeABuffer) {
    callback_calls = 0;
    start(1, callback_buffer, kMixerRate, VOICE_MONO_16BIT, 255, 255, queue_again);
    const auto out = heard(64 * 4 + 1);
    for (int i = 0; i < 64 * 4; ++i) ASSERT_EQ(out[2 * i], on_effect_voice(7)) << i;
    EXPECT_EQ(out[2 * 64 * 4], 0);
    // Three queued buffers, and the offer is repeated once nothing more comes.
    EXPECT_GE(callback_calls, 4);
    EXPECT_EQ(ASND_StatusVoice(1), 0);
}

std::vector<unsigned char> wav_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, which the caller's size check turns into
    // a failure.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}
std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
    // The top byte is widened to unsigned before its shift, since a value of 128 or more shifted
    // by 24 does not fit in an int. The lower three bytes fit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

// The headless clock: every presented frame is 800 mixed frames, in the WAV
// file too, and the file is finished when the program exits.
TEST_F(Mixer, HeadlessPresentsAdvanceTheMixerAndFillTheWavFile) {
    const std::string path = std::string(PRATFALL_BINARY_DIR) + "/mixer_test_out.wav";
    std::remove(path.c_str());
    EXPECT_EXIT(
        {
            PlatformConfig config;
            config.headless = true;
            std::string error;
            if (!platform_open(config, error)) std::_Exit(9);
            std::string wav_error;
            if (!audio_out_open(path, wav_error)) std::_Exit(8);
            ASND_Init();
            static const auto bytes = big_endian(ramp(kFramesPerPresent + 1, 1200, 0));
            start(1, bytes);
            static std::uint32_t frame[GRRLIB_FRAME_W * GRRLIB_FRAME_H] = {};
            platform_show_frame(frame);
            if (ASND_StatusVoice(1) == 0) std::_Exit(7); // one frame of the sound is left
            platform_show_frame(frame);
            if (ASND_StatusVoice(1) != 0) std::_Exit(6);
            platform_show_frame(frame);
            platform_exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const auto b = wav_bytes(path);
    const std::uint32_t frames = 3 * kFramesPerPresent;
    ASSERT_EQ(b.size(), 44 + frames * 4);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(le32(b, 4), 36 + frames * 4);
    EXPECT_EQ(le32(b, 24), std::uint32_t(kMixerRate));
    EXPECT_EQ(b[22], 2) << "stereo";
    EXPECT_EQ(b[34], 16) << "bits";
    EXPECT_EQ(le32(b, 40), frames * 4);
    auto sample = [&b](std::uint32_t frame, int side) {
        return std::int16_t(b[44 + frame * 4 + side * 2] | b[45 + frame * 4 + side * 2] << 8);
    };
    EXPECT_EQ(sample(kMixerDelayFrames - 1, 0), 0) << "the limiter looks ahead";
    EXPECT_EQ(sample(kMixerDelayFrames, 0), on_effect_voice(1200));
    EXPECT_EQ(sample(kFramesPerPresent + kMixerDelayFrames, 1), on_effect_voice(1200));
    EXPECT_EQ(sample(kFramesPerPresent + kMixerDelayFrames + 1, 0), 0);
    EXPECT_EQ(sample(frames - 1, 1), 0);
}
}  // namespace
