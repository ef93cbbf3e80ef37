// Backend selection, the window, the present clock and window events.
#include "platform.h"

#include <SDL.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "grrlib.h"
#include "pad_devices.h"
#include "pads_script.h"
#include "system.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kPresentPeriod = std::chrono::nanoseconds(1'000'000'000 / 60);

PlatformConfig config;
std::vector<PresentHook> present_hooks;
long frames_presented = 0;
long frames_at_last_wait = -1;
Clock::time_point next_tick{};

SDL_Window* window = nullptr;
SDL_Renderer* window_renderer = nullptr;
SDL_Texture* window_frame = nullptr;

// A fixed 60 Hz clock, whatever the monitor's refresh: when the machine falls
// behind, the schedule restarts from now instead of hurrying to catch up.
void wait_for_tick() {
    auto now = Clock::now();
    if (next_tick == Clock::time_point{} || now - next_tick > kPresentPeriod) next_tick = now;
    next_tick += kPresentPeriod;
    if (now < next_tick) std::this_thread::sleep_until(next_tick);
}

// The largest whole scale whose window fits the display's usable area, or 0
// when SDL cannot tell.
int largest_scale_that_fits() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 0;
    // Leave room for the window's decorations.
    int scale = std::min((usable.w - 16) / GRRLIB_FRAME_W, (usable.h - 64) / GRRLIB_FRAME_H);
    return scale < 1 ? 1 : scale;
}

// The asked scale, or the largest that fits; a window bigger than the screen
// would be slow and show nothing of its lower right.
int window_scale() {
    const int fits = largest_scale_that_fits();
    if (config.scale <= 0) return fits > 0 ? fits : 1;
    if (fits > 0 && config.scale > fits) {
        std::fprintf(stderr, "pratfall: --scale %d does not fit the screen; using %d\n", config.scale, fits);
        return fits;
    }
    return config.scale;
}

constexpr const char* kHeadlessHint = "; run with --headless for a run without a window";

bool open_window(std::string& error) {
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    // Checked before SDL looks for one, which would print its own complaints.
    if (!chosen && !x11 && !wayland) {
        error = std::string("no display to open a window on") + kHeadlessHint;
        return false;
    }
    // With a display named, only its drivers may take it: SDL would fall back
    // to one that shows nothing and forget why the display's own failed.
    if (!chosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (chosen)
            error = std::string("cannot start the video driver '") + chosen + "' (SDL: " + SDL_GetError() + ")";
        else
            error = std::string("cannot open a window on the display ") + (x11 ? x11 : wayland) +
                    " (SDL: " + SDL_GetError() + ")";
        error += kHeadlessHint;
        return false;
    }
    const int scale = window_scale();
    Uint32 flags = SDL_WINDOW_RESIZABLE | (config.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window = SDL_CreateWindow("Pratfall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              GRRLIB_FRAME_W * scale, GRRLIB_FRAME_H * scale, flags);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    window_renderer = SDL_CreateRenderer(window, -1, 0);
    if (!window_renderer) window_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (window_renderer)
        window_frame = SDL_CreateTexture(window_renderer, SDL_PIXELFORMAT_RGBA8888,
                                         SDL_TEXTUREACCESS_STREAMING, GRRLIB_FRAME_W, GRRLIB_FRAME_H);
    if (!window_frame) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    SDL_SetTextureScaleMode(window_frame, SDL_ScaleModeNearest);
    pad_devices_open();
    return true;
}

void toggle_fullscreen() {
    bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The frame scaled by the largest whole factor that fits, centred, the rest
// black; a window smaller than the frame gets the frame shrunk to fit.
SDL_Rect letterbox() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(window_renderer, &w, &h);
    int scale = std::min(w / GRRLIB_FRAME_W, h / GRRLIB_FRAME_H);
    SDL_Rect r;
    if (scale >= 1) {
        r.w = GRRLIB_FRAME_W * scale;
        r.h = GRRLIB_FRAME_H * scale;
    } else {
        double fit = std::min(double(w) / GRRLIB_FRAME_W, double(h) / GRRLIB_FRAME_H);
        r.w = int(GRRLIB_FRAME_W * fit);
        r.h = int(GRRLIB_FRAME_H * fit);
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

// The window's texture holds the last frame shown; this puts it on screen
// as the window is now, not as it was when the frame came.
void present_window_frame() {
    SDL_SetRenderDrawColor(window_renderer, 0, 0, 0, 255);
    SDL_RenderClear(window_renderer);
    SDL_Rect dst = letterbox();
    SDL_RenderCopy(window_renderer, window_frame, nullptr, &dst);
    SDL_RenderPresent(window_renderer);
}

void close_window() {
    if (window_frame) SDL_DestroyTexture(window_frame);
    if (window_renderer) SDL_DestroyRenderer(window_renderer);
    if (window) SDL_DestroyWindow(window);
    window_frame = nullptr;
    window_renderer = nullptr;
    window = nullptr;
    SDL_Quit();
}
}  // namespace

bool platform_open(const PlatformConfig& wanted, std::string& error) {
    config = wanted;
    if (config.null) config.headless = true;
    if (config.headless) return true;
    if (!open_window(error)) return false;
    platform_on_exit(close_window);
    return true;
}

const PlatformConfig& platform_config() { return config; }

void platform_add_present_hook(PresentHook hook) { present_hooks.push_back(hook); }

long platform_frames_presented() { return frames_presented; }

void platform_show_frame(const std::uint32_t* frame) {
    ++frames_presented;
    for (PresentHook hook : present_hooks) hook(frame, frames_presented);
    if (!window) return;
    platform_pump_events();
    SDL_UpdateTexture(window_frame, nullptr, frame, GRRLIB_FRAME_W * 4);
    present_window_frame();
    if (!config.unpaced) wait_for_tick();
}

void platform_pump_events() {
    if (!window) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) platform_exit(0);
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            SDL_Keycode key = event.key.keysym.sym;
            bool alt = event.key.keysym.mod & KMOD_ALT;
            if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) toggle_fullscreen();
        }
        pad_devices_event(event);
    }
}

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
        present_window_frame();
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
