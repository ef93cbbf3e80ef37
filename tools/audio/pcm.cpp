/*
 * Level and output helpers for rendered sound. The level functions change the float channels in
 * place and apply one gain to all of them, so the balance between sides is kept. Conversion to 16
 * bits and writing the bytes are separate steps after that.
 */
#include "pcm.h"

#include "loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

namespace audio {
namespace {

float peakOf(const std::vector<std::vector<float>>& channels) {
    float peak = 0.0f;
    for (const auto& channel : channels)
        for (float s : channel) peak = std::max(peak, std::fabs(s));
    return peak;
}

void scale(std::vector<std::vector<float>>& channels, float gain) {
    for (auto& channel : channels)
        for (float& s : channel) s *= gain;
}

std::string decibels(double db) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.1f", db);
    return text;
}

}  // namespace

// A peak of 0.5 with peakDb -1 gives 0.891 / 0.5, a gain of about 1.78. Silence is left as it is,
// which also avoids dividing by zero.
void normalize(std::vector<std::vector<float>>& channels, double peakDb) {
    const float peak = peakOf(channels);
    if (peak <= 0.0f) return;
    scale(channels, static_cast<float>(std::pow(10.0, peakDb / 20.0) / peak));
}

void blockDc(std::vector<std::vector<float>>& channels, double rate, bool wraps) {
    // Sets a high-pass at about 20 Hz. At 16000 Hz the pole is about 0.992: a constant input adds
    // nothing after its first sample, and what remains decays slowly.
    const double pole = std::exp(-2.0 * M_PI * 20.0 / rate);
    for (auto& channel : channels) {
        if (channel.empty()) continue;
        double lastIn = 0.0, lastOut = 0.0;
        // One silent run round the loop first, to start from the filter's
        // state at the end of the piece.
        if (wraps) {
            lastIn = channel.back();
            for (float s : channel) {
                lastOut = pole * lastOut + s - lastIn;
                lastIn = s;
            }
        }
        for (float& s : channel) {
            // The input is kept before the sample is overwritten, because the next step needs the
            // unfiltered value.
            const double in = s;
            lastOut = pole * lastOut + in - lastIn;
            lastIn = in;
            s = static_cast<float>(lastOut);
        }
    }
}

// Loudness is measured at the playback volume, but the peak is that of the file itself. Measured
// -29 and wanted -23 means +6 dB; a peak of -10 would then reach -4 and fail against a ceiling of
// -7. The check comes before scaling, so a failure leaves the samples unchanged.
void levelLoudness(std::vector<std::vector<float>>& channels, double rate, int volume, double lufs, double ceilingDb) {
    const double measured = loudness::integrated(loudness::asHeard(channels, volume), rate);
    // The meter returns minus infinity when no block passes its gate, and no finite gain could
    // raise that.
    if (!std::isfinite(measured)) throw std::runtime_error("silent, so it cannot be levelled to a loudness");
    const double gainDb = lufs - measured;
    const double peakDb = 20.0 * std::log10(peakOf(channels)) + gainDb;
    if (peakDb > ceilingDb)
        throw std::runtime_error("reaching " + decibels(lufs) + " LUFS needs a peak of " + decibels(peakDb) +
            " dBFS, above the ceiling of " + decibels(ceilingDb) + " dBFS");
    scale(channels, static_cast<float>(std::pow(10.0, gainDb / 20.0)));
}

std::vector<std::int16_t> toPcm16(const std::vector<float>& samples) {
    std::vector<std::int16_t> out(samples.size());
    std::transform(samples.begin(), samples.end(), out.begin(), [](float s) {
        // 1.0 becomes 32767 and -1.0 becomes -32767. Clamping has to precede the cast, since
        // converting a double outside the range of int16 is undefined.
        const double scaled = std::round(static_cast<double>(s) * 32767.0);
        return static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
    });
    return out;
}

void writeRawBigEndian(const std::string& path, const std::vector<std::int16_t>& samples) {
    std::vector<unsigned char> bytes;
    bytes.reserve(samples.size() * 2);
    for (std::int16_t s : samples) {
        // The unsigned copy makes the shift plain for negative samples: -2 is 0xfffe and is
        // written as ff, then fe.
        const auto u = static_cast<std::uint16_t>(s);
        bytes.push_back(static_cast<unsigned char>(u >> 8));
        bytes.push_back(static_cast<unsigned char>(u & 0xff));
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers opening and
    // writing.
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace audio
