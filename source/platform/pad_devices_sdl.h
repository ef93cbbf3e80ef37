// The desktop's pad devices through SDL: its events, and the mappings from
// its keyboard state and game controllers. Internal to the platform; the
// browser build never sees this file.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "pad_devices.h"

void pad_devices_event(const SDL_Event& event); // by platform_pump_events

// The mappings themselves, from a snapshot of a device (tests). A game
// controller's A is the remote's 2, not the GameCube's A: the title reads a
// GameCube A as "raise the selection" too, so a pad player would never
// start at 1-1; everywhere else the game takes the two alike.
std::uint32_t wii_bits_from_keys(const Uint8* keys, bool alt_held);
std::uint16_t gc_bits_from_keys(const Uint8* keys, bool alt_held);
struct ControllerSnapshot {
    bool buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
    int left_x = 0, left_y = 0; // -32768 ... 32767, y grows downwards
};
std::uint16_t gc_bits_from_controller(const ControllerSnapshot& controller);
std::uint32_t wii_bits_from_controller(const ControllerSnapshot& controller);
