// How it works, one frame in, one frame out:
//
// 1. The newest frame lands in a ring. The frame kPeakTaps / 2 older is read
//    at its sample and at the three points after it (a windowed sinc over
//    the frames around): its true peak, and from it the gain that would
//    bring that peak to the ceiling (unity if it is under).
// 2. The lowest such gain over the next kLimiterAttackFrames frames is held
//    (a sliding minimum), released towards unity slowly (a time constant of
//    4 096 frames, 85 ms: long against a cycle of the lowest notes, so the
//    gain does not ride the waveform; short against a pile-up of effects).
// 3. The gain applied is the mean of the last kLimiterAttackFrames held
//    gains: a straight ramp down over that many frames ahead of a peak,
//    never above what any frame it covers needs, so no sample or point
//    between samples goes over the ceiling.
#include "audio_limiter.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "audio_filters.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr int kReleaseShift = 12;
constexpr int kReach = kPeakTaps / 2; // frames the peak reading looks ahead
// A frame whose neighbours are all under this cannot peak over the ceiling
// between them (the kernels' magnitudes add up to less than 1.25).
constexpr int kQuiet = kTruePeakCeiling * 4 / 5;

int magnitude(int l, int r) { return std::max(std::abs(l), std::abs(r)); }
}  // namespace

// The peak kernels over the last kSpan frames, the oldest first (zeros
// before the kPeakTaps that count).
struct SpanKernels {
    std::int16_t taps[3][16] = {};
    SpanKernels() {
        for (int q = 1; q <= 3; ++q)
            for (int j = 0; j < kPeakTaps; ++j) taps[q - 1][16 - kPeakTaps + j] = peak_kernel(q)[j];
    }
};

int dot16(const std::int16_t* a, const std::int16_t* b) {
#if defined(__SSE2__)
    const __m128i lo = _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
    const __m128i hi = _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 8)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 8)));
    __m128i sum = _mm_add_epi32(lo, hi);
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
    return _mm_cvtsi128_si32(sum);
#else
    int sum = 0;
    for (int i = 0; i < 16; ++i) sum += a[i] * b[i];
    return sum;
#endif
}

int TruePeakLimiter::peak_between(int point) {
    int peak = magnitude(in_left_[point & (kRing - 1)], in_right_[point & (kRing - 1)]);
    if (loud_ == 0) return peak;
    static const SpanKernels span;
    const int from = (count_ - kSpan) & (kSpan - 1); // the oldest of the last kSpan frames
    for (const auto& taps : span.taps)
        for (const auto& side : coarse_) {
            const int between = std::abs(dot16(side + from, taps)) >> kFilterShift << kCoarse;
            peak = std::max(peak, between);
        }
    return peak;
}

void TruePeakLimiter::process(int& left, int& right) {
    if (!primed_) {
        std::fill(std::begin(held_), std::end(held_), kUnity);
        held_sum_ = static_cast<long long>(kUnity) * kLimiterAttackFrames;
        primed_ = true;
    }
    const int newest = count_++;
    const int slot = newest & (kRing - 1);
    // The frame that leaves the peak reading's span as this one enters.
    const int gone = (newest - kPeakTaps) & (kRing - 1);
    if (newest >= kPeakTaps && magnitude(in_left_[gone], in_right_[gone]) >= kQuiet) --loud_;
    in_left_[slot] = left;
    in_right_[slot] = right;
    const int span_slot = newest & (kSpan - 1);
    const int sides[2] = {left, right};
    for (int c = 0; c < 2; ++c)
        coarse_[c][span_slot] = coarse_[c][span_slot + kSpan] =
            std::int16_t(std::clamp(sides[c] >> kCoarse, -32768, 32767));
    if (magnitude(left, right) >= kQuiet) ++loud_;

    // 1. The gain the frame kReach back needs.
    const int point = newest - kReach;
    const int peak = peak_between(point);
    // The ceiling times unity fits 32 unsigned bits: a short division.
    const int need = peak <= kTruePeakCeiling ? kUnity
                                               : int(std::uint32_t(kTruePeakCeiling) * kUnity / std::uint32_t(peak));
    // 2. The lowest need from the frame leaving the look-ahead to this one.
    constexpr int kMask = kNeeds - 1;
    while (need_count_ > 0 && need_gain_[(need_first_ + need_count_ - 1) & kMask] >= need) --need_count_;
    need_gain_[(need_first_ + need_count_) & kMask] = need;
    need_frame_[(need_first_ + need_count_) & kMask] = point;
    ++need_count_;
    const int served = point - (kLimiterAttackFrames - 1); // the frame the held gain is for
    while (need_frame_[need_first_] < served) {
        need_first_ = (need_first_ + 1) & kMask;
        --need_count_;
    }
    const int lowest = need_gain_[need_first_];
    released_ = std::min(lowest, std::min(released_ + std::max((kUnity - released_) >> kReleaseShift, 1), kUnity));
    // 3. The mean of the held gains over the ramp.
    const int ramp_slot = served & (kLimiterAttackFrames - 1);
    held_sum_ += released_ - held_[ramp_slot];
    held_[ramp_slot] = released_;
    applied_ = int(held_sum_ >> 6); // the mean of kLimiterAttackFrames = 64

    const int out = (served) & (kRing - 1);
    left = in_left_[out];
    right = in_right_[out];
    if (applied_ < kUnity) {
        left = int(static_cast<long long>(left) * applied_ >> 16);
        right = int(static_cast<long long>(right) * applied_ >> 16);
    }
    left = std::clamp(left, -32768, 32767);
    right = std::clamp(right, -32768, 32767);
}
