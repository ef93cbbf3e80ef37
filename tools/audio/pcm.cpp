#include "pcm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace audio {

void normalize(std::vector<std::vector<float>>& channels, double peakDb) {
    float peak = 0.0f;
    for (const auto& channel : channels)
        for (float s : channel) peak = std::max(peak, std::fabs(s));
    if (peak <= 0.0f) return;
    const auto scale = static_cast<float>(std::pow(10.0, peakDb / 20.0) / peak);
    for (auto& channel : channels)
        for (float& s : channel) s *= scale;
}

std::vector<std::int16_t> toPcm16(const std::vector<float>& samples) {
    std::vector<std::int16_t> out(samples.size());
    std::transform(samples.begin(), samples.end(), out.begin(), [](float s) {
        const double scaled = std::round(static_cast<double>(s) * 32767.0);
        return static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
    });
    return out;
}

void writeRawBigEndian(const std::string& path, const std::vector<std::int16_t>& samples) {
    std::vector<unsigned char> bytes;
    bytes.reserve(samples.size() * 2);
    for (std::int16_t s : samples) {
        const auto u = static_cast<std::uint16_t>(s);
        bytes.push_back(static_cast<unsigned char>(u >> 8));
        bytes.push_back(static_cast<unsigned char>(u & 0xff));
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace audio
