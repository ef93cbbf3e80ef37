// The real input devices behind the pads in the window backend: the keyboard
// stands in for the Wii Remote held sideways, game controllers for the
// GameCube controller. Internal to the platform.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "settings.h"

// The keys from platform_settings() and the controller mappings beside the
// settings file; the keyboard works out of the box with the default keys.
void pad_devices_open();                        // by platform_open (window)
void pad_devices_bind_keys(const std::vector<ButtonKeys>& keys); // by pad_devices_open; tests
void pad_devices_event(const SDL_Event& event); // by platform_pump_events
// Held now, or pressed since the previous call: one call per scan.
std::uint32_t pad_devices_wii_held();           // by WPAD_ScanPads
std::uint16_t pad_devices_gc_held();            // by PAD_ScanPads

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
