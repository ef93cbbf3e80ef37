// A sound effect recipe: its exact length and the tones laid over each other.
//
//   length 0.864                      seconds; the file has exactly this many samples
//   peak -1                           loudest sample, dBFS
//   layer wave=square freq=c5 dur=0.2 bend=12 ...   one tone (keys as in tone.h)
#pragma once

#include "tone.h"

#include <string>
#include <vector>

namespace audio {

struct Effect {
    double length = 0.5;
    double peakDb = -1.0;
    std::vector<Tone> layers;
};

Effect readEffect(const std::string& path);

// Mono samples at `rate`, normalised to the recipe's peak.
std::vector<float> renderEffect(const Effect& effect, double rate);

}  // namespace audio
