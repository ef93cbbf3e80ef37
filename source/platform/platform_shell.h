// Where the player-facing shell (pause, notices, volume, menus) meets the
// window backend. The platform keeps the present clock and the picture; the
// shell, a layer above it, registers these hooks once and the platform
// calls them. The platform never includes the shell's headers.
#pragma once

#include <cstdint>

#include "window.h"

struct ShellHooks {
    // A platform key, a window event or a device input (window.h); true when
    // taken (a taken key never reaches the pads).
    bool (*input)(const WindowInput& input) = nullptr;
    // While true the game is frozen where it stands: no scan, no update, the
    // audio device paused; the platform sleeps on the window's events.
    bool (*holds_game)() = nullptr;
    // Draws the shell's words over the frame into out (both 640x480); false
    // when it has nothing to show, and the window shows the frame itself.
    bool (*draw)(const std::uint32_t* frame, std::uint32_t* out) = nullptr;
    // Milliseconds until what draw shows changes by itself, -1 for never:
    // how long the frozen game may sleep on the window's events.
    int (*wakes_in_ms)() = nullptr;
    // A device's held buttons on their way to a pad (never a script's):
    // the ones the game may see.
    std::uint32_t (*filter_pad)(bool wii_remote, std::uint32_t held) = nullptr;
    // The input script of a run in the window has run out; the keyboard and
    // the controllers play from the next scan on.
    void (*replay_over)() = nullptr;
};
void platform_set_shell(const ShellHooks& hooks);

// For the pads: the shell's filter (held as it is without one) and the end
// of a replay.
std::uint32_t platform_filter_pad(bool wii_remote, std::uint32_t held);
void platform_replay_over();

// The game's frame last presented (black before the first): what F12 saves.
const std::uint32_t* platform_last_frame();
