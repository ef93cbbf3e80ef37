#include "audio_filters.h"

#include <cstdlib>

// No multiply-add fused into one rounding: the coefficients must come out
// the same whether or not the machine has such an instruction.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace {
constexpr double kPi = 3.14159265358979323846;

// sin(pi x) from its series after folding x into [-1/2, 1/2]: only
// additions, multiplications and divisions, each rounded as the standard
// says.
double sin_pi(double x) {
    const long n = long(x >= 0 ? x + 0.5 : x - 0.5);
    const double f = (x - double(n)) * kPi;
    double term = f, sum = f;
    for (int k = 1; k < 14; ++k) {
        term = -term * f * f / double((2 * k) * (2 * k + 1));
        sum += term;
    }
    return (n & 1) ? -sum : sum;
}

// The modified Bessel function I0, from its series.
double bessel_i0(double x) {
    double term = 1, sum = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

double square_root(double x) {
    // Newton from above: exact to the last bit after a few dozen steps,
    // whatever the machine's own square root does.
    if (x <= 0) return 0;
    double r = x > 1 ? x : 1;
    for (int i = 0; i < 60; ++i) r = 0.5 * (r + x / r);
    return r;
}

// A low-pass of cut-off `cutoff` (cycles per sample) windowed by Kaiser's
// window of `beta` over `half` samples either side, at `t` samples.
double windowed_sinc(double t, double cutoff, double half, double beta) {
    const double u = t / half;
    if (u <= -1 || u >= 1) return 0;
    const double x = 2 * cutoff * t;
    const double sinc = x == 0 ? 1 : sin_pi(x) / (kPi * x);
    return 2 * cutoff * sinc * bessel_i0(beta * square_root(1 - u * u)) / bessel_i0(beta);
}

long nearest(double x) { return long(x >= 0 ? x + 0.5 : x - 0.5); }

// One kernel: `taps` coefficients at offsets `first`, `first` + 1, ... from
// the point, rounded to 1/16 384 and made to add up to exactly one (a
// constant passes unchanged), the rounding's remainder on the middle tap.
void make_kernel(std::int16_t* out, int taps, double first, double cutoff, double half, double beta) {
    long sum = 0;
    for (int i = 0; i < taps; ++i) {
        out[i] = std::int16_t(nearest(windowed_sinc(first + i, cutoff, half, beta) * (1 << kFilterShift)));
        sum += out[i];
    }
    out[taps / 2 - 1 + (first + taps / 2 - 1 > -0.5 ? 0 : 1)] += std::int16_t((1 << kFilterShift) - sum);
}

// Stop band from half the voice's rate up, 75 dB down; the pass band
// reaches 43 % of the rate (6.9 kHz of a 16 kHz effect, 19 kHz of 44.1 kHz
// music).
constexpr double kResampleCutoff = 0.465, kResampleBeta = 7.3;
// Four times the rate: a pass band of 0.45 of the input rate, which is
// all that a mix of 16 and 44.1 kHz voices holds.
constexpr double kPeakCutoff = 0.47, kPeakBeta = 6.0;

struct Filters {
    std::int16_t resample[kResamplePhases + 1][kResampleTaps];
    std::int16_t peak[3][kPeakTaps];
    Filters() {
        // Sample j of a window lies j - (taps / 2 - 1) samples after the
        // one at or before the point, so phase / phases less from the point.
        for (int p = 0; p <= kResamplePhases; ++p)
            make_kernel(resample[p], kResampleTaps,
                        -(kResampleTaps / 2 - 1) - double(p) / kResamplePhases, kResampleCutoff,
                        kResampleTaps / 2.0, kResampleBeta);
        for (int q = 1; q <= 3; ++q)
            make_kernel(peak[q - 1], kPeakTaps, -(kPeakTaps / 2 - 1) - q / 4.0, kPeakCutoff, kPeakTaps / 2.0,
                        kPeakBeta);
    }
};

const Filters& filters() {
    static const Filters f;
    return f;
}
}  // namespace

const std::int16_t* resample_kernel(int phase) { return filters().resample[phase]; }

const std::int16_t* peak_kernel(int quarter) { return filters().peak[quarter - 1]; }

std::uint64_t filter_fingerprint() {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::int16_t c) {
        h ^= std::uint16_t(c);
        h *= 1099511628211ull;
    };
    for (const auto& k : filters().resample)
        for (std::int16_t c : k) mix(c);
    for (const auto& k : filters().peak)
        for (std::int16_t c : k) mix(c);
    return h;
}
