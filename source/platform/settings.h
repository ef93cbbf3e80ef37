// The player's settings: read once at start from pratfall.ini (or a file
// given on the command line), never written unless asked. The game's own
// state and every replay are untouched by them; they change only how the
// platform meets the player (keys, window, loudness, pausing).
#pragma once

#include <string>

struct Settings {
    int scale = 0;                  // window scale; 0 picks the largest that fits
    bool fullscreen = false;
    int music_volume = 100;         // percent, as heard from the audio device
    int effect_volume = 100;        // percent
    bool pause_on_focus_loss = true;
};

// The settings in force (the defaults until a file is read).
const Settings& platform_settings();
