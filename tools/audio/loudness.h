// A loudness meter after ITU-R BS.1770: K-weighting (a high shelf for the
// head and a high-pass for the ear), channel energies summed with weight 1,
// integrated loudness over 400 ms blocks with the absolute (-70 LUFS) and
// relative (-10 LU) gates, and short-term loudness over 3 s windows.
//
// The audio tools level the sounds with it and the asset tests check them
// with it, so both measure the same way: header-only, no dependencies.
//
// A sound shorter than a block (or a window) is measured as one block over
// its whole length, so a 70 ms blip still has a loudness.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace audio::loudness {

// The game's voice volumes (of 255): effects and music, on both sides.
constexpr int effectVoiceVolume = 150;
constexpr int musicVoiceVolume = 127;

using Channels = std::vector<std::vector<float>>;

constexpr double silence = -std::numeric_limits<double>::infinity();

namespace detail {

struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two K-weighting stages, derived for any sample rate (at 48 kHz they
// are the coefficients printed in the recommendation).
inline Biquad headShelf(double rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(M_PI * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return Biquad{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
        2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

inline Biquad earHighPass(double rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(M_PI * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return Biquad{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// K-weighted squares summed over the channels, sample by sample.
inline std::vector<double> weightedEnergy(const Channels& channels, double rate) {
    std::vector<double> energy(channels.empty() ? 0 : channels.front().size());
    for (const auto& channel : channels) {
        Biquad shelf = headShelf(rate), highPass = earHighPass(rate);
        for (std::size_t i = 0; i < energy.size() && i < channel.size(); ++i) {
            const double y = highPass.step(shelf.step(channel[i]));
            energy[i] += y * y;
        }
    }
    return energy;
}

inline double toLufs(double meanSquare) {
    return meanSquare > 0.0 ? -0.691 + 10.0 * std::log10(meanSquare) : silence;
}

// Mean energy of every window of `window` samples, `hop` apart.
inline std::vector<double> windowPowers(const std::vector<double>& energy, std::size_t window, std::size_t hop) {
    std::vector<double> powers;
    if (energy.empty()) return powers;
    if (energy.size() <= window) window = energy.size();
    std::vector<double> prefix(energy.size() + 1);
    for (std::size_t i = 0; i < energy.size(); ++i) prefix[i + 1] = prefix[i] + energy[i];
    for (std::size_t start = 0; start + window <= energy.size(); start += hop)
        powers.push_back((prefix[start + window] - prefix[start]) / static_cast<double>(window));
    return powers;
}

inline std::size_t samples(double seconds, double rate) {
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(seconds * rate)));
}

}  // namespace detail

// Gated integrated loudness in LUFS; -inf for silence.
inline double integrated(const Channels& channels, double rate) {
    const auto blocks = detail::windowPowers(detail::weightedEnergy(channels, rate), detail::samples(0.4, rate),
        detail::samples(0.1, rate));
    auto gatedMean = [&](double gateLufs) {
        double sum = 0.0;
        std::size_t n = 0;
        for (double p : blocks)
            if (detail::toLufs(p) > gateLufs) {
                sum += p;
                ++n;
            }
        return n ? sum / static_cast<double>(n) : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0.0) return silence;
    return detail::toLufs(gatedMean(detail::toLufs(absolute) - 10.0));
}

// The loudest 3 s window (in 100 ms steps), in LUFS.
inline double maxShortTerm(const Channels& channels, double rate) {
    const auto windows = detail::windowPowers(detail::weightedEnergy(channels, rate), detail::samples(3.0, rate),
        detail::samples(0.1, rate));
    double loudest = 0.0;
    for (double p : windows) loudest = std::max(loudest, p);
    return detail::toLufs(loudest);
}

// What the player hears of a file played on a voice at `volume` of 255: a
// mono file goes to both sides, a stereo file side by side.
inline Channels asHeard(const Channels& file, int volume) {
    Channels heard = file.size() == 1 ? Channels{file[0], file[0]} : file;
    const auto gain = static_cast<float>(volume / 255.0);
    for (auto& channel : heard)
        for (float& s : channel) s *= gain;
    return heard;
}

}  // namespace audio::loudness
