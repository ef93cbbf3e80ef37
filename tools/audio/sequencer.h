// Plays a score through the synthesiser into float channels.
#pragma once

#include "score.h"

#include <vector>

namespace audio {

// One vector per channel of the score, without DC, levelled to its loudness
// (or, without one, normalised to its peak). A looped score
// is exactly its beats long and every tail that runs past the end is wrapped
// round into the start, so the last sample leads straight into the first.
// Any other score gets its tail of decay after the last beat.
std::vector<std::vector<float>> renderScore(const Score& score);

}  // namespace audio
