// How it works, a block of frames in, as many out:
//
// 1. The new frames land in a ring. The frame kPeakTaps / 2 older than each
//    is read at its sample and at the three points after it (a windowed
//    sinc over the frames around): its true peak, and from it the gain that
//    would bring that peak to the ceiling (unity if it is under).
// 2. The lowest such gain over the next kLimiterAttackFrames frames is held
//    (a sliding minimum), released towards unity slowly (a time constant of
//    4 096 frames, 85 ms: long against a cycle of the lowest notes, so the
//    gain does not ride the waveform; short against a pile-up of effects).
// 3. The gain applied is the mean of the last kLimiterAttackFrames held
//    gains: a straight ramp down over that many frames ahead of a peak,
//    never above what any frame it covers needs, so no sample or point
//    between samples goes over the ceiling.
//
// Most blocks of a game's mix need none of it: the gain is home and no
// frame can peak over the ceiling, so the block only passes through.
#include "audio_limiter.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "audio_filters.h"
#include "audio_simd.h"

namespace {
constexpr int kReleaseShift = 12;
constexpr int kReach = kPeakTaps / 2; // frames the peak reading looks ahead
// A frame whose neighbours are all under this cannot peak over the ceiling
// between them (the kernels' magnitudes add up to less than 1.25).
constexpr int kQuiet = kTruePeakCeiling * 4 / 5;

int magnitude(int l, int r) { return std::max(std::abs(l), std::abs(r)); }

// The three peak kernels, and the most any of them can read from samples
// of a given size: the sum of its magnitudes.
struct PeakKernels {
    std::int16_t taps[3][kPeakTaps];
    int magnitudes = 0;
#if AUDIO_SIMD
    Vec pairs[3][kPeakTaps / 2]; // taps 2k and 2k + 1 side by side, for vec_madd16
#endif
    PeakKernels() {
        for (int q = 0; q < 3; ++q) {
            int sum = 0;
            for (int j = 0; j < kPeakTaps; ++j) {
                taps[q][j] = peak_kernel(q + 1)[j];
                sum += std::abs(taps[q][j]);
            }
            magnitudes = std::max(magnitudes, sum);
#if AUDIO_SIMD
            for (int k = 0; k < kPeakTaps / 2; ++k)
                pairs[q][k] = vec_splat32(std::int32_t(std::uint16_t(taps[q][2 * k]) |
                                                       std::uint32_t(std::uint16_t(taps[q][2 * k + 1])) << 16));
#endif
        }
    }
};
const PeakKernels& peak_kernels() {
    static const PeakKernels k;
    return k;
}

// For each of `frames` points, the largest magnitude any peak kernel reads
// from the kPeakTaps samples of `coarse` from it on, into `largest` (which
// it only raises). `coarse` has room to be read 8 points at a time.
void largest_between(const std::int16_t* coarse, int frames, int* largest) {
    const PeakKernels& k = peak_kernels();
#if AUDIO_SIMD
    // Eight points at a time, four to a vector: each pair of taps multiplies
    // the pairs of samples under it for all three kernels at once.
    for (int i = 0; i < frames; i += 8) {
        Vec low[3] = {vec_zero(), vec_zero(), vec_zero()}, high[3] = {vec_zero(), vec_zero(), vec_zero()};
        Vec next = vec_load(coarse + i);
        for (int pair = 0; pair < kPeakTaps / 2; ++pair) {
            const Vec a = next, b = vec_load(coarse + i + 2 * pair + 1);
            next = vec_load(coarse + i + 2 * pair + 2);
            const Vec lo = vec_low16(a, b), hi = vec_high16(a, b);
            for (int q = 0; q < 3; ++q) {
                low[q] = vec_add32(low[q], vec_madd16(lo, k.pairs[q][pair]));
                high[q] = vec_add32(high[q], vec_madd16(hi, k.pairs[q][pair]));
            }
        }
        Vec most_low = vec_max32(vec_max32(vec_abs32(low[0]), vec_abs32(low[1])), vec_abs32(low[2]));
        Vec most_high = vec_max32(vec_max32(vec_abs32(high[0]), vec_abs32(high[1])), vec_abs32(high[2]));
        most_low = vec_max32(most_low, vec_load(largest + i));
        most_high = vec_max32(most_high, vec_load(largest + i + 4));
        vec_store(largest + i, most_low);
        vec_store(largest + i + 4, most_high);
    }
#else
    for (int i = 0; i < frames; ++i)
        for (const auto& taps : k.taps) {
            int sum = 0;
            for (int j = 0; j < kPeakTaps; ++j) sum += coarse[i + j] * taps[j];
            largest[i] = std::max(largest[i], std::abs(sum));
        }
#endif
}

// True when some frame of the block is loud enough to need the reading
// between samples.
bool any_loud(const int* left, const int* right, int frames) {
    int i = 0;
#if AUDIO_SIMD
    const Vec quiet = vec_splat32(kQuiet - 1);
    for (; i + 4 <= frames; i += 4)
        if (vec_any_greater32(vec_abs32(vec_load(left + i)), quiet) ||
            vec_any_greater32(vec_abs32(vec_load(right + i)), quiet))
            return true;
#endif
    for (; i < frames; ++i)
        if (magnitude(left[i], right[i]) >= kQuiet) return true;
    return false;
}

// `frames` samples in 1/16, clamped to 16 bits.
void coarsen(const int* in, int frames, std::int16_t* out) {
    int i = 0;
#if AUDIO_SIMD
    for (; i + 8 <= frames; i += 8)
        vec_store(out + i, vec_narrow32(vec_shift_right32(vec_load(in + i), 4), vec_shift_right32(vec_load(in + i + 4), 4)));
#endif
    for (; i < frames; ++i) out[i] = std::int16_t(std::clamp(in[i] >> 4, -32768, 32767));
}

// `frames` frames from two rings at `from`, interleaved and clamped to 16 bits.
void pass(const int* left, const int* right, int from, int ring, int frames, std::int16_t* out) {
    int i = 0;
#if AUDIO_SIMD
    for (; i + 4 <= frames && ((from + i) & (ring - 1)) + 4 <= ring; i += 4) {
        const int at = (from + i) & (ring - 1);
        const Vec l = vec_load(left + at), r = vec_load(right + at);
        vec_store(out + 2 * i, vec_narrow32(vec_low32(l, r), vec_high32(l, r)));
    }
#endif
    for (; i < frames; ++i) {
        const int at = (from + i) & (ring - 1);
        out[2 * i] = std::int16_t(std::clamp(left[at], -32768, 32767));
        out[2 * i + 1] = std::int16_t(std::clamp(right[at], -32768, 32767));
    }
}
}  // namespace

bool TruePeakLimiter::needs(int frames, const int* loud, int* need) {
    // The points between samples matter only where some frame the reading
    // spans is loud, and only if the kernels could read past the ceiling
    // from the largest sample there at all.
    bool any_loud = false;
    int largest_sample = 0;
    for (int i = 0; i < frames; ++i) any_loud = any_loud || loud[i] > 0;
    if (any_loud)
        for (const auto& side : coarse_)
            for (int i = 0; i < kHistory + frames; ++i) largest_sample = std::max(largest_sample, std::abs(int(side[i])));
    const bool between = any_loud && ((static_cast<long long>(largest_sample) * peak_kernels().magnitudes) >>
                                      kFilterShift << kCoarse) > kTruePeakCeiling;
    alignas(16) int largest[kBlock + 8] = {};
    if (between)
        for (const auto& side : coarse_) largest_between(side, frames, largest);
    bool unity = true;
    for (int i = 0; i < frames; ++i) {
        const int point = (count_ + i - kReach) & (kRing - 1);
        int peak = magnitude(in_left_[point], in_right_[point]);
        if (loud[i] > 0) peak = std::max(peak, largest[i] >> kFilterShift << kCoarse);
        // The ceiling times unity fits 32 unsigned bits: a short division.
        need[i] = peak <= kTruePeakCeiling ? kUnity
                                           : int(std::uint32_t(kTruePeakCeiling) * kUnity / std::uint32_t(peak));
        unity = unity && need[i] == kUnity;
    }
    return unity;
}

// The gain at home and nothing ahead needing less: one need queued, unity.
bool TruePeakLimiter::home() const {
    return need_count_ == 1 && need_gain_[need_first_] == kUnity && released_ == kUnity &&
           held_sum_ == static_cast<long long>(kUnity) * kLimiterAttackFrames;
}

bool TruePeakLimiter::process(const int* left, const int* right, int frames, std::int16_t* out, int* gains) {
    if (!primed_) {
        std::fill(std::begin(held_), std::end(held_), kUnity);
        held_sum_ = static_cast<long long>(kUnity) * kLimiterAttackFrames;
        primed_ = true;
    }
    // 1. The frames in, and how many loud ones the reading spans at each.
    const int first = count_ & (kRing - 1), before_wrap = std::min(frames, kRing - first);
    std::copy(left, left + before_wrap, in_left_ + first);
    std::copy(right, right + before_wrap, in_right_ + first);
    std::copy(left + before_wrap, left + frames, in_left_);
    std::copy(right + before_wrap, right + frames, in_right_);
    coarsen(left, frames, coarse_[0] + kHistory);
    coarsen(right, frames, coarse_[1] + kHistory);
    int need[kBlock];
    bool unity = true;
    if (loud_ == 0 && !any_loud(left, right, frames)) {
        // No frame the reading spans is loud: every need is unity.
        std::fill(need, need + frames, kUnity);
    } else {
        int loud[kBlock];
        for (int i = 0; i < frames; ++i) {
            const int newest = count_ + i;
            // The frame that leaves the peak reading's span as this one enters.
            const int gone = (newest - kPeakTaps) & (kRing - 1);
            if (newest >= kPeakTaps && magnitude(in_left_[gone], in_right_[gone]) >= kQuiet) --loud_;
            if (magnitude(left[i], right[i]) >= kQuiet) ++loud_;
            loud[i] = loud_;
        }
        unity = needs(frames, loud, need);
    }
    for (auto& side : coarse_) std::copy(side + frames, side + frames + kHistory, side);

    constexpr int kMask = kNeeds - 1;
    if (unity && home()) {
        // Every step below would leave the gain at home: the frames pass.
        need_frame_[need_first_] = count_ + frames - 1 - kReach;
        pass(in_left_, in_right_, count_ - kDelay, kRing, frames, out);
        if (gains) std::fill(gains, gains + frames, kUnity);
        count_ += frames;
        return true;
    }
    for (int i = 0; i < frames; ++i) {
        const int point = count_ + i - kReach;
        // 2. The lowest need from the frame leaving the look-ahead to this one.
        while (need_count_ > 0 && need_gain_[(need_first_ + need_count_ - 1) & kMask] >= need[i]) --need_count_;
        need_gain_[(need_first_ + need_count_) & kMask] = need[i];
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

        const int from = served & (kRing - 1);
        int l = in_left_[from], r = in_right_[from];
        if (applied_ < kUnity) {
            l = int(static_cast<long long>(l) * applied_ >> 16);
            r = int(static_cast<long long>(r) * applied_ >> 16);
        }
        out[2 * i] = std::int16_t(std::clamp(l, -32768, 32767));
        out[2 * i + 1] = std::int16_t(std::clamp(r, -32768, 32767));
        if (gains) gains[i] = applied_;
    }
    count_ += frames;
    return false;
}
