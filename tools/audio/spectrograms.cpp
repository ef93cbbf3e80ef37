// Pictures of the sounds, for looking at them as at the sprites: one PNG per
// effect (*.raw), piece of music (*.ogg) and capture of the game's mix
// (*.wav: --audio-out's 16-bit PCM) of a folder, time running left to
// right at 100 columns a second, frequency upwards on a log scale from 20 Hz
// to half the sample rate, level from -100 dB (black) to full scale (white).
// Faint lines mark 100 Hz, 1 kHz and 10 kHz. Stereo is folded to mono.
//
//   audio_spectrograms DATA_DIR OUTPUT_DIR
#include "png_io.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int height = 320;
constexpr double columnsPerSecond = 100.0, lowestHz = 20.0, floorDb = -100.0;

struct Sound {
    std::vector<float> mono;
    double rate = 0.0;
};

// The game's effect format: headerless signed 16-bit big-endian at 16 kHz.
Sound readRaw(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    Sound sound{{}, 16000.0};
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        sound.mono.push_back(static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[i] << 8 | bytes[i + 1])) / 32768.0));
    return sound;
}

// A 16-bit PCM WAV file, as --audio-out writes it: the "fmt " and "data"
// chunks found by name.
Sound readWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), {}};
    auto le = [&b](std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + std::size_t(i)];
        return v;
    };
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF")
        throw std::runtime_error(path.string() + ": not a WAV file");
    int channels = 0, bits = 0;
    Sound sound;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
        const std::size_t size = std::min<std::size_t>(le(at + 4, 4), b.size() - at - 8);
        if (id == "fmt " && size >= 16) {
            channels = int(le(at + 10, 2));
            sound.rate = le(at + 12, 4);
            bits = int(le(at + 22, 2));
        } else if (id == "data" && channels > 0 && bits == 16) {
            for (std::size_t i = at + 8; i + 2 * std::size_t(channels) <= at + 8 + size; i += 2 * std::size_t(channels)) {
                float sum = 0.0f;
                for (int c = 0; c < channels; ++c) sum += float(std::int16_t(le(i + 2 * std::size_t(c), 2))) / 32768.0f;
                sound.mono.push_back(sum / float(channels));
            }
        }
        at += 8 + size + (size & 1);
    }
    if (channels == 0 || bits != 16) throw std::runtime_error(path.string() + ": not 16-bit PCM");
    return sound;
}

Sound readOgg(const fs::path& path) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) throw std::runtime_error(path.string() + ": not an Ogg Vorbis file");
    const int channels = ov_info(&file, -1)->channels;
    Sound sound{{}, static_cast<double>(ov_info(&file, -1)->rate)};
    float** pcm = nullptr;
    int section = 0;
    long frames = 0;
    while ((frames = ov_read_float(&file, &pcm, 4096, &section)) != 0) {
        if (frames < 0) continue;  // a hole in the stream: carry on after it
        for (long i = 0; i < frames; ++i) {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c) sum += pcm[c][i];
            sound.mono.push_back(sum / static_cast<float>(channels));
        }
    }
    ov_clear(&file);
    return sound;
}

void fft(std::vector<std::complex<double>>& x) {
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * M_PI / static_cast<double>(len));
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

// Black through blue, red and yellow to white as the level rises.
Rgba heat(double level) {
    const double t = std::clamp(level, 0.0, 1.0);
    auto channel = [&](double from, double to) { return std::clamp((t - from) / (to - from), 0.0, 1.0); };
    return Rgba{std::uint8_t(255 * channel(0.3, 0.7)), std::uint8_t(255 * channel(0.6, 0.95)),
        std::uint8_t(255 * std::max(channel(0.0, 0.3) - channel(0.4, 0.6), channel(0.85, 1.0))), 255};
}

Image paint(const Sound& sound) {
    const std::size_t window = sound.rate > 24000.0 ? 4096 : 2048;  // about 90 ms: fine steps in the bass
    const auto hop = static_cast<std::size_t>(sound.rate / columnsPerSecond);
    const int width = std::max(1, static_cast<int>(sound.mono.size() / hop));
    Image picture(width, height, Rgba{0, 0, 0, 255});
    const double nyquist = sound.rate / 2.0, octaves = std::log2(nyquist / lowestHz);
    // Full scale sine reads 0 dB with the Hann window's gain of one half.
    const double fullScale = static_cast<double>(window) / 4.0;
    std::vector<std::complex<double>> bins(window);
    for (int column = 0; column < width; ++column) {
        const std::size_t centre = static_cast<std::size_t>(column) * hop;
        for (std::size_t i = 0; i < window; ++i) {
            const std::size_t at = centre + i;
            const double sample = at >= window / 2 && at - window / 2 < sound.mono.size() ? sound.mono[at - window / 2] : 0.0;
            bins[i] = sample * (0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(window)));
        }
        fft(bins);
        for (int row = 0; row < height; ++row) {
            // Each row covers a slice of the log axis; take its loudest bin.
            const double low = lowestHz * std::pow(2.0, octaves * row / height);
            const double high = lowestHz * std::pow(2.0, octaves * (row + 1) / height);
            const auto first = static_cast<std::size_t>(low / sound.rate * static_cast<double>(window));
            const auto last = std::max(first, static_cast<std::size_t>(high / sound.rate * static_cast<double>(window)));
            double strongest = 0.0;
            for (std::size_t k = first; k <= last && k < window / 2; ++k) strongest = std::max(strongest, std::abs(bins[k]));
            const double db = 20.0 * std::log10(std::max(strongest / fullScale, 1e-12));
            picture.at(column, height - 1 - row) = heat(1.0 - db / floorDb);
        }
    }
    for (double hz : {100.0, 1000.0, 10000.0}) {
        if (hz >= nyquist) continue;
        const int row = height - 1 - static_cast<int>(std::log2(hz / lowestHz) / octaves * height);
        for (int x = 0; x < width; x += 4) picture.at(x, row) = Rgba{90, 90, 90, 255};
    }
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: audio_spectrograms DATA_DIR OUTPUT_DIR\n");
        return 2;
    }
    try {
        std::vector<fs::path> sounds;
        for (const auto& entry : fs::directory_iterator(argv[1]))
            if (entry.path().extension() == ".raw" || entry.path().extension() == ".ogg" || entry.path().extension() == ".wav")
                sounds.push_back(entry.path());
        std::sort(sounds.begin(), sounds.end());
        if (sounds.empty()) throw std::runtime_error(std::string("no *.raw, *.ogg or *.wav file in ") + argv[1]);
        fs::create_directories(argv[2]);
        for (const fs::path& path : sounds) {
            const Sound sound = path.extension() == ".raw"   ? readRaw(path)
                                : path.extension() == ".wav" ? readWav(path)
                                                             : readOgg(path);
            if (sound.mono.empty()) throw std::runtime_error(path.string() + ": no samples");
            const fs::path out = fs::path(argv[2]) / (path.filename().string() + ".png");
            if (!write_png(out.string(), paint(sound), false)) throw std::runtime_error("cannot write " + out.string());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "audio_spectrograms: %s\n", e.what());
        return 1;
    }
    return 0;
}
