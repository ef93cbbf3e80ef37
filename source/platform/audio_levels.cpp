/*
 * Clamps loudness percentages and multiplies them into the fixed-point weights the mixer applies.
 */
#include "audio_levels.h"

#include <algorithm>

int audio_level_percent(int level) { return std::clamp(level, 0, kFullLevel); }

MixerLevels audio_mixer_levels(int master, int music, int effects, bool muted) {
    if (muted) return MixerLevels{0, 0};
    // Two percentages and the unity multiplied overflow an int.
    auto weigh = [master](int level) {
        // Master 50 with level 50 gives 16384, a quarter of unity.
        return int((long long)master * level * kMixerLevelUnity / (kFullLevel * kFullLevel));
    };
    return MixerLevels{weigh(music), weigh(effects)};
}
