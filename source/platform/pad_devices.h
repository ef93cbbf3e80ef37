// The real input devices behind the pads: the keyboard stands in for the
// Wii Remote held sideways, game controllers for the GameCube controller.
// Each backend has its own (SDL's on the desktop, the page's in the
// browser); this much they all give. Internal to the platform.
#pragma once

#include <cstdint>
#include <vector>

#include "settings.h"

// The keys and controller buttons from platform_settings(), and on the
// desktop the controller mappings beside the settings file; the keyboard
// and a controller work out of the box with the defaults.
void pad_devices_open();                        // by platform_open (window)
// Both the keys and the controller buttons; again whenever they change.
void pad_devices_bind_keys(const std::vector<ButtonKeys>& keys); // by pad_devices_open; menus; tests
// Held now, or pressed since the previous call: one call per scan.
std::uint32_t pad_devices_wii_held();           // by WPAD_ScanPads
std::uint16_t pad_devices_gc_held();            // by PAD_ScanPads
