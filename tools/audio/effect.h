// A sound effect recipe: its exact length and the tones laid over each other.
//
//   length 0.864                      seconds; the file has exactly this many samples
//   loudness -23                      LUFS as heard at the game's effect volume
//   peak -7                           loudest sample, dBFS: with a loudness, the most
//                                     it may reach (the render fails above it)
//   layer wave=square freq=c5 dur=0.2 bend=12 ...   one tone (keys as in tone.h)
#pragma once

#include "tone.h"

#include <optional>
#include <string>
#include <vector>

namespace audio {

struct Effect {
    double length = 0.5;
    double peakDb = -1.0;
    std::optional<double> loudness;
    std::vector<Tone> layers;
};

Effect readEffect(const std::string& path);

// Mono samples at `rate`, without DC, levelled to the recipe's loudness
// (or, without one, normalised to its peak).
std::vector<float> renderEffect(const Effect& effect, double rate);

}  // namespace audio
