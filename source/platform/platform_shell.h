// Where the player-facing shell (pause, notices, volume, menus) meets the
// window backend. The platform keeps the present clock and the picture; the
// shell, a layer above it, registers these hooks once and the platform
// calls them. The platform never includes the shell's headers.
#pragma once

#include <cstdint>

#include "window.h"

struct ShellHooks {
    // A platform key, a window event or a device input (window.h).
    void (*input)(const WindowInput& input) = nullptr;
    // While true the game is frozen where it stands: no scan, no update, the
    // audio device paused; the platform sleeps on the window's events.
    bool (*holds_game)() = nullptr;
    // Draws the shell's words over the frame into out (both 640x480); false
    // when it has nothing to show, and the window shows the frame itself.
    bool (*draw)(const std::uint32_t* frame, std::uint32_t* out) = nullptr;
    // Milliseconds until what draw shows changes by itself, -1 for never:
    // how long the frozen game may sleep on the window's events.
    int (*wakes_in_ms)() = nullptr;
};
void platform_set_shell(const ShellHooks& hooks);

// The game's frame last presented (black before the first): what F12 saves.
const std::uint32_t* platform_last_frame();
