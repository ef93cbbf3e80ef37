// The mixer's filters: the windowed-sinc kernels of the resampler and of the
// limiter's peak reading. Integer coefficients, made once from arithmetic
// that rounds the same on every machine (no library sine, no fused
// multiply-add), so a mix is the same everywhere, the browser included.
#pragma once

#include <algorithm>
#include <cstdint>

#include "audio_simd.h"

// The resampler reads kResampleTaps samples of a voice around the point it
// plays, at the voice's own rate; the kernel for a point `phase` /
// kResamplePhases past a sample. 960 phases put the points of 16, 22.05,
// 32, 44.1 and 48 kHz voices exactly on a kernel.
constexpr int kResampleTaps = 64;
constexpr int kResamplePhases = 960;
constexpr int kFilterShift = 14; // coefficients in 1/16 384

// Phases 0 ... kResamplePhases (both ends, for interpolating between them).
const std::int16_t* resample_kernel(int phase);

// The kernel applied to kResampleTaps samples: the sum of products, in
// units of 1/16 384 of a sample. Each kernel's magnitudes add up to less
// than 4, so no sum of full-scale samples overflows.
inline int resample_dot(const std::int16_t* samples, const std::int16_t* kernel) {
#if AUDIO_SIMD
    Vec sum = vec_zero();
    for (int i = 0; i < kResampleTaps; i += 8)
        sum = vec_add32(sum, vec_madd16(vec_load(samples + i), vec_load(kernel + i)));
    return vec_sum32(sum);
#else
    int sum = 0;
    for (int i = 0; i < kResampleTaps; ++i) sum += samples[i] * kernel[i];
    return sum;
#endif
}

// The same kernel applied to two rows of samples at once (the two sides of
// a voice, or the two parts of a bus's sum).
inline void resample_dot2(const std::int16_t* a, const std::int16_t* b, const std::int16_t* kernel, int& dot_a,
                          int& dot_b) {
#if AUDIO_SIMD
    Vec sum_a = vec_zero(), sum_b = vec_zero();
    for (int i = 0; i < kResampleTaps; i += 8) {
        const Vec k = vec_load(kernel + i);
        sum_a = vec_add32(sum_a, vec_madd16(vec_load(a + i), k));
        sum_b = vec_add32(sum_b, vec_madd16(vec_load(b + i), k));
    }
    dot_a = vec_sum32(sum_a);
    dot_b = vec_sum32(sum_b);
#else
    dot_a = resample_dot(a, kernel);
    dot_b = resample_dot(b, kernel);
#endif
}

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) && !defined(__AVX2__) && \
    !defined(__SANITIZE_THREAD__)
// Built twice, for AVX2 and for the baseline, the one the processor has
// chosen when the program starts (by a resolver that runs before the thread
// sanitizer could watch it, so not under that sanitizer).
#define AUDIO_WIDEST __attribute__((target_clones("avx2", "default")))
#define AUDIO_CLONED 1
#else
#define AUDIO_WIDEST
#define AUDIO_CLONED 0
#endif

// resample_dot and resample_dot2 for the mixer's loops that are built for
// each processor they may meet (AUDIO_WIDEST): there the plain loop, which
// the compiler widens to that processor's own vectors, so the loop is
// written once for all; elsewhere (WebAssembly among them) the 128-bit form,
// which the compiler does not find by itself.
inline int resample_dot_wide(const std::int16_t* samples, const std::int16_t* kernel) {
#if AUDIO_CLONED
    int sum = 0;
    for (int i = 0; i < kResampleTaps; ++i) sum += samples[i] * kernel[i];
    return sum;
#else
    return resample_dot(samples, kernel);
#endif
}
inline void resample_dot2_wide(const std::int16_t* a, const std::int16_t* b, const std::int16_t* kernel, int& dot_a,
                               int& dot_b) {
#if AUDIO_CLONED
    dot_a = resample_dot_wide(a, kernel);
    dot_b = resample_dot_wide(b, kernel);
#else
    resample_dot2(a, b, kernel, dot_a, dot_b);
#endif
}

// ---- the mixer's effect buses: a bus's sum of several voices can pass 16
// bits, so it keeps each sum as a high part (sum >> kBusLowBits) and a low
// part (its low kBusLowBits bits), each read through the kernel.
constexpr int kBusLowBits = 8;
// A bus's phase is in 1/48 000 of a source frame: this many to a kernel.
constexpr int kBusPhaseStep = 50;

// The kernel at `phase` (kernels: resample_kernel(0)) through `read`, which
// gives a kernel's sum of products, mixed between the kernels around a
// phase between them, back in units of a sample.
template <typename Read>
inline int bus_kernel_at(Read read, const std::int16_t* kernels, int phase) {
    const int kernel = phase / kBusPhaseStep, between = phase % kBusPhaseStep;
    long long sum = read(kernels + kernel * kResampleTaps);
    if (between != 0) sum += (read(kernels + (kernel + 1) * kResampleTaps) - sum) * between / kBusPhaseStep;
    return int((sum + (1 << (kFilterShift - 1))) >> kFilterShift);
}

// The kernel over a row of sums kept as their parts.
inline int bus_kernel_parts(const std::int16_t* high, const std::int16_t* low, const std::int16_t* kernels, int phase) {
    return bus_kernel_at(
        [&](const std::int16_t* taps) {
            int high_sum, low_sum;
            resample_dot2_wide(high, low, taps, high_sum, low_sum);
            return static_cast<long long>(high_sum) * (1 << kBusLowBits) + low_sum;
        },
        kernels, phase);
}

// The same over the whole sums, where each fits in 16 bits: one pass in
// place of two, the very same sum of products.
inline int bus_kernel_whole(const std::int16_t* whole, const std::int16_t* kernels, int phase) {
    return bus_kernel_at([&](const std::int16_t* taps) { return static_cast<long long>(resample_dot_wide(whole, taps)); },
                         kernels, phase);
}

// The `count` sums of a row kept as parts, whole, into `whole`; false (and
// `whole` unfinished) when some does not fit in 16 bits.
inline bool bus_whole_sums(const std::int16_t* high, const std::int16_t* low, int count, std::int16_t* whole) {
    int most = 0, least = 0;
    for (int j = 0; j < count; ++j) {
        most = std::max<int>(most, high[j]);
        least = std::min<int>(least, high[j]);
    }
    if (most >= 1 << (15 - kBusLowBits) || least < -(1 << (15 - kBusLowBits))) return false;
    for (int j = 0; j < count; ++j) whole[j] = std::int16_t(high[j] * (1 << kBusLowBits) + low[j]);
    return true;
}

// The limiter reads its input between the samples too, at a quarter, a
// half and three quarters of the way to the next: kPeakTaps samples around
// each point, the first kPeakTaps / 2 of them at or before it.
constexpr int kPeakTaps = 12;
const std::int16_t* peak_kernel(int quarter); // 1, 2 or 3

// A sum of all the filters' coefficients, for the tests that hold them the
// same on every machine.
std::uint64_t filter_fingerprint();
