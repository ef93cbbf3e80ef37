// The player-facing shell over the game's picture: the pause, the short
// notices (volume, screenshots) and the keys that make them. It lives above
// the platform, registered with it once; the game never sees it, so every
// frame, recording and replay is the same with or without it.
#pragma once

// By the driver, before the window opens.
void shell_install();

#include <string>

// The practice keys in the window: F5 saves a state in the chosen slot, F8
// loads it, F6 and F7 choose the slot (1 to 9), F2 shows the buttons held.
// The shell takes the keys; the driver saves and loads between two updates.
struct PracticeRequest {
    bool save = false;
    bool load = false;
    int slot = 1;
};
PracticeRequest shell_take_practice_request();
// A notice at the foot of the picture for a moment (what the driver did).
void shell_notice(const std::string& text);
// True while the rewind key is held (and no menu is open): the driver goes
// back an update at a time meanwhile.
bool shell_rewind_held();
// Between two updates: a frame advance asked or stepped holds the game from
// here (platform_hold_between_updates).
void shell_reach_update_end();
// The input display, as the settings start it.
void shell_show_inputs(bool on);
