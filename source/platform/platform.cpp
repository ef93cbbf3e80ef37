// Backend selection, the present clock, the present hooks and the headless
// wait; the window itself is window.cpp's.
#include "platform.h"

#include <png.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "grrlib.h"
#include "pads_script.h"
#include "system.h"
#include "window.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kPresentPeriod = std::chrono::nanoseconds(1'000'000'000 / 60);

PlatformConfig config;
std::vector<PresentHook> present_hooks;
long frames_presented = 0;
long frames_at_last_wait = -1;
Clock::time_point next_tick{};

// The last frame shown, so that it can be shown again (a resize while a
// screen waits for a button) after the game's frame is cleared for the next.
std::vector<std::uint32_t> shown;

// A fixed 60 Hz clock, whatever the monitor's refresh: when the machine falls
// behind, the schedule restarts from now instead of hurrying to catch up.
void wait_for_tick() {
    auto now = Clock::now();
    if (next_tick == Clock::time_point{} || now - next_tick > kPresentPeriod) next_tick = now;
    next_tick += kPresentPeriod;
    if (now < next_tick) std::this_thread::sleep_until(next_tick);
}

void on_window_signal(WindowSignal) {}
}  // namespace

bool platform_open(const PlatformConfig& wanted, std::string& error) {
    config = wanted;
    if (config.null) config.headless = true;
    if (config.headless) return true;
    if (!window_open(config.scale, config.fullscreen, error)) return false;
    platform_on_exit(window_close);
    return true;
}

const PlatformConfig& platform_config() { return config; }

void platform_add_present_hook(PresentHook hook) { present_hooks.push_back(hook); }

long platform_frames_presented() { return frames_presented; }

void platform_show_frame(const std::uint32_t* frame) {
    ++frames_presented;
    for (PresentHook hook : present_hooks) hook(frame, frames_presented);
    if (!window_is_open()) return;
    platform_pump_events();
    shown.assign(frame, frame + GRRLIB_FRAME_W * GRRLIB_FRAME_H);
    window_show(shown.data());
    if (!config.unpaced) wait_for_tick();
}

void platform_pump_events() { window_pump(false, on_window_signal); }

void platform_wait_for_button_tick() {
    if (config.headless) {
        if (pads_script_exhausted()) {
            std::fprintf(stderr, "pratfall: the input script ended while the game waits for a button\n");
            platform_exit(3);
        }
        return;
    }
    platform_pump_events();
    // A loop that presents is already paced by its presents. One that does
    // not shows the last frame again, so a resize or a fullscreen toggle
    // made while it waits takes effect at once.
    if (frames_presented == frames_at_last_wait) {
        if (!shown.empty()) window_show(shown.data());
        wait_for_tick();
    }
    frames_at_last_wait = frames_presented;
}

bool platform_write_png(const std::string& path, const std::uint32_t* pixels, int width, int height) {
    std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        rgb[i * 3] = pixels[i] >> 24;
        rgb[i * 3 + 1] = pixels[i] >> 16;
        rgb[i * 3 + 2] = pixels[i] >> 8;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}
