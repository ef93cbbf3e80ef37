// A ghost: another run's hero, drawn translucent over the player's picture
// where it is in the same section at the same update. Its positions are
// traced before play starts by a null run of its recording, in a child
// process, so nothing of it can reach the player's world, generator or pads.
#pragma once

#include <string>
#include <vector>

#include "pads_script.h"

struct GhostPoint {
    int screen, world, stage, section; // main_, sta, stb, stc
    int fx, fy, ma, mb, facing;        // camera, hero, mmuki
};

// The ghost's state after each of its updates (index n: after update n + 1),
// played from the same start as the run (power-on, or --stage W-S-C) until
// its script runs out. False with a message when the trace cannot be made.
// Forks: called before the platform starts any thread (the music's).
bool ghost_trace(const std::vector<PadRun>& script, bool has_stage, int world, int stage, int section,
                 std::vector<GhostPoint>& trace, std::string& error);

// The update at whose end the traced run's play began, when its timer
// started (see splits.h): 0 for a run that starts in play (--stage), -1
// when its play never begins.
long ghost_play_start(const std::vector<GhostPoint>& trace, bool from_power_on);

// Where the ghost's hero is drawn in the 640x480 picture after the player's
// update `update` (1-based), seen through the player's camera; false when
// the ghost is elsewhere (another section or screen, or its run is over).
bool ghost_place(const std::vector<GhostPoint>& trace, long update, int& x, int& y, bool& facing_left);
