// The mixer's filters: the windowed-sinc kernels of the resampler and of the
// limiter's peak reading. Integer coefficients, made once from arithmetic
// that rounds the same on every machine (no library sine, no fused
// multiply-add), so a mix is the same everywhere, the browser included.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// Integer sums come out the same in any order, so the vector form gives
// exactly what the plain loop gives.
inline int resample_dot(const std::int16_t* samples, const std::int16_t* kernel) {
#if defined(__SSE2__)
    __m128i sum = _mm_setzero_si128();
    for (int i = 0; i < kResampleTaps; i += 8) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
        const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kernel + i));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(s, k));
    }
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
    return _mm_cvtsi128_si32(sum);
#else
    int sum = 0;
    for (int i = 0; i < kResampleTaps; ++i) sum += samples[i] * kernel[i];
    return sum;
#endif
}

// The limiter reads its input between the samples too, at a quarter, a
// half and three quarters of the way to the next: kPeakTaps samples around
// each point, the first kPeakTaps / 2 of them at or before it.
constexpr int kPeakTaps = 12;
const std::int16_t* peak_kernel(int quarter); // 1, 2 or 3

// A sum of all the filters' coefficients, for the tests that hold them the
// same on every machine.
std::uint64_t filter_fingerprint();
