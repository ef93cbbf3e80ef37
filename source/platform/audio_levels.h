// The player's loudness levels, in percent, as the weights of the sound
// card's stream: one reckoning for the desktop's device and the page's.
#pragma once

#include "audio_mixer.h"

constexpr int kFullLevel = 100;

// A level as kept: 0 ... kFullLevel, whatever was asked.
int audio_level_percent(int level);

// Music and effects each at the master level times its own; nothing at all
// while muted.
MixerLevels audio_mixer_levels(int master, int music, int effects, bool muted);
