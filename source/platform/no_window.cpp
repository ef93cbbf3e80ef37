// The backend of a build without the window backend (PRATFALL_WINDOW=OFF,
// as a cross build for another processor is made): no window, no keyboard
// or controllers, no sound card, so only --headless and --null runs, which
// need none of them. Nothing here knows SDL.
#include <string>

#include "pad_devices.h"
#include "settings.h"
#include "sound_card.h"
#include "system.h"
#include "window.h"

bool window_open(int, bool, std::string& error) {
    error = "this build has no window (made without the window backend); run with --headless or --null";
    return false;
}

bool window_is_open() { return false; }
void window_close() {}
void window_show(const std::uint32_t*) {}
bool window_sees_present() { return true; }
void window_pump(int, WindowInputHandler) {}
void window_set_scale(int) {}
int window_largest_scale() { return 1; }
void window_set_fullscreen(bool) {}
bool window_fullscreen() { return false; }
std::string window_controller_name() { return ""; }

void pad_devices_open() {}
void pad_devices_bind_keys(const std::vector<ButtonKeys>&) {}
std::uint32_t pad_devices_wii_held() { return 0; }
std::uint16_t pad_devices_gc_held() { return 0; }

// With no keyboard to look names up in, a settings file's key names are
// taken as they are written.
std::string platform_key_name(std::string_view name) { return std::string(name); }

bool sound_card_open() { return false; }
void sound_card_pause(bool) {}

// A desktop program quits; it never starts itself again.
bool window_can_restart() { return false; }
void window_restart() { platform_exit(0); }
