// Meters for the mixer's output, as a sound engineer reads it: the true
// peak (4x oversampled), the largest step from one sample to the next, and
// the level of everything in a spectrum that is not the tone played.
// Floating point throughout: these measure, they are not the mix.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace audio_meter {

constexpr double kFullScale = 32768.0;

inline double db(double ratio) { return ratio > 0 ? 20.0 * std::log10(ratio) : -999.0; }

// The largest absolute value of interleaved stereo frames [from, to), read
// between the samples too, at 4x through a 64-tap windowed sinc. Regions
// far from full scale cannot hold a peak near it and are skipped.
inline double true_peak(const std::vector<std::int16_t>& stereo, std::size_t from = 0, std::size_t to = ~0ull) {
    constexpr int kHalf = 32, kBlock = 64;
    static const std::vector<double> taps = [] {
        std::vector<double> t;
        for (int phase = 1; phase < 4; ++phase)
            for (int k = -kHalf + 1; k <= kHalf; ++k) {
                const double x = k - phase / 4.0;
                const double w = 0.42 + 0.5 * std::cos(M_PI * x / kHalf) + 0.08 * std::cos(2 * M_PI * x / kHalf);
                t.push_back(std::sin(M_PI * x) / (M_PI * x) * w);
            }
        return t;
    }();
    const std::size_t frames = stereo.size() / 2;
    to = std::min(to, frames);
    double peak = 0;
    for (std::size_t block = from; block < to; block += kBlock) {
        const std::size_t end = std::min(to, block + kBlock);
        int loudest = 0;
        for (std::size_t i = block >= kHalf ? block - kHalf : 0; i < std::min(frames, end + kHalf); ++i)
            loudest = std::max({loudest, std::abs(int(stereo[2 * i])), std::abs(int(stereo[2 * i + 1]))});
        for (std::size_t i = block; i < end; ++i)
            for (int c = 0; c < 2; ++c) peak = std::max(peak, std::abs(double(stereo[2 * i + c])));
        if (loudest < 12000) continue; // no window that quiet reaches -1 dBTP between its samples
        for (std::size_t i = block; i < end; ++i)
            for (int c = 0; c < 2; ++c)
                for (int phase = 0; phase < 3; ++phase) {
                    double sum = 0;
                    for (int k = -kHalf + 1; k <= kHalf; ++k) {
                        const long at = long(i) + k;
                        if (at < 0 || at >= long(frames)) continue;
                        sum += taps[std::size_t(phase * 2 * kHalf + k + kHalf - 1)] * stereo[2 * std::size_t(at) + c];
                    }
                    peak = std::max(peak, std::abs(sum));
                }
    }
    return peak;
}

inline double dbtp(double peak) { return db(peak / kFullScale); }

// The largest difference between neighbouring samples of one side, in
// frames [from, to).
inline int largest_step(const std::vector<std::int16_t>& stereo, std::size_t from, std::size_t to) {
    const std::size_t frames = stereo.size() / 2;
    to = std::min(to, frames);
    int step = 0;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i)
        for (int c = 0; c < 2; ++c) step = std::max(step, std::abs(stereo[2 * i + c] - stereo[2 * (i - 1) + c]));
    return step;
}

inline void fft(std::vector<std::complex<double>>& x) {
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * M_PI / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * w;
                x[i + k] = a + b;
                x[i + k + len / 2] = a - b;
            }
        }
    }
}

// Of `n` (a power of two) mono samples from `start`, under a 4-term
// Blackman-Harris window (side lobes 92 dB down): the strongest component
// more than `guard` Hz from `tone`, in dB against the tone's own peak.
inline double spurious_db(const std::vector<double>& mono, std::size_t start, std::size_t n, double rate, double tone,
                          double guard) {
    std::vector<std::complex<double>> bins(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = 2 * M_PI * double(i) / double(n);
        const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        bins[i] = mono[start + i] * w;
    }
    fft(bins);
    double signal = 0, other = 0;
    for (std::size_t k = 1; k < n / 2; ++k) {
        const double hz = double(k) * rate / double(n), level = std::abs(bins[k]);
        if (std::abs(hz - tone) <= guard)
            signal = std::max(signal, level);
        else
            other = std::max(other, level);
    }
    return db(other / signal);
}

}  // namespace audio_meter
