/*
 * Turns a recipe file into finished samples in two steps. The reader collects the settings and one
 * Tone per layer; the renderer adds the tones into a buffer of fixed length, then removes DC,
 * fades the end and sets the level. Levelling comes last because the earlier steps change both
 * loudness and peak.
 */
#include "effect.h"

#include "lines.h"
#include "loudness.h"
#include "pcm.h"

#include <cmath>
#include <stdexcept>

namespace audio {
namespace {

// A few milliseconds of fade at the very end, so a layer that outlasts the
// file is cut without a click.
void fadeTail(std::vector<float>& samples, double rate) {
    // At 16000 Hz this is 64 samples, or fewer if the sound is shorter. The very last sample is
    // multiplied by 0, the one before it by 1/64.
    const auto fade = std::min(samples.size(), static_cast<std::size_t>(0.004 * rate));
    for (std::size_t i = 0; i < fade; ++i)
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
}

}  // namespace

Effect readEffect(const std::string& path) {
    Effect effect;
    for (const Line& line : readLines(path)) {
        try {
            if (line.keyword == "length") {
                effect.length = std::stod(line.rest);
            } else if (line.keyword == "loudness") {
                effect.loudness = std::stod(line.rest);
            } else if (line.keyword == "peak") {
                effect.peakDb = std::stod(line.rest);
            } else if (line.keyword == "layer") {
                Tone base;
                // The first layer gets seed 1, the second 2, so inserting a layer changes the
                // seeds handed to those below it.
                base.seed = static_cast<std::uint32_t>(effect.layers.size() + 1);
                effect.layers.push_back(parseTone(line.rest, base));
            } else {
                throw std::runtime_error("unknown directive " + line.keyword);
            }
        } catch (const std::exception& e) {
            // Number parsing errors and the unknown directive above both pass here and gain the
            // file and line.
            throw std::runtime_error(where(path, line, e.what()));
        }
    }
    if (effect.layers.empty()) throw std::runtime_error(path + ": no layer");
    return effect;
}

std::vector<float> renderEffect(const Effect& effect, double rate) {
    // A length of 0.864 at 16000 Hz gives 13824 samples.
    std::vector<float> mix(static_cast<std::size_t>(std::lround(effect.length * rate)));
    for (const Tone& layer : effect.layers) {
        const std::vector<float> tone = renderTone(layer, layer.freq, layer.duration, rate);
        const auto offset = static_cast<std::size_t>(std::lround(layer.start * rate));
        // Whatever runs past the end is dropped, and a layer that starts after it adds nothing.
        for (std::size_t i = 0; i < tone.size() && offset + i < mix.size(); ++i) mix[offset + i] += tone[i];
    }
    std::vector<std::vector<float>> channels{std::move(mix)};
    blockDc(channels, rate, false);
    fadeTail(channels.front(), rate);
    if (effect.loudness)
        levelLoudness(channels, rate, loudness::effectVoiceVolume, *effect.loudness, effect.peakDb);
    else
        normalize(channels, effect.peakDb);
    return channels.front();
}

}  // namespace audio
