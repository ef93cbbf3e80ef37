// The SDL window: opening it, showing frames in it, and its events.
#include "window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "grrlib.h"
#include "pad_devices.h"
#include "system.h"

namespace {
SDL_Window* window = nullptr;
SDL_Renderer* window_renderer = nullptr;
SDL_Texture* window_frame = nullptr;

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
int window_scale(int wanted) {
    const int fits = largest_scale_that_fits();
    if (wanted <= 0) return fits > 0 ? fits : 1;
    if (fits > 0 && wanted > fits) {
        std::fprintf(stderr, "pratfall: --scale %d does not fit the screen; using %d\n", wanted, fits);
        return fits;
    }
    return wanted;
}

constexpr const char* kHeadlessHint = "; run with --headless for a run without a window";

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
}  // namespace

bool window_open(int wanted_scale, bool fullscreen, std::string& error) {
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
    const int scale = window_scale(wanted_scale);
    Uint32 flags = SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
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

bool window_is_open() { return window != nullptr; }

void window_close() {
    if (window_frame) SDL_DestroyTexture(window_frame);
    if (window_renderer) SDL_DestroyRenderer(window_renderer);
    if (window) SDL_DestroyWindow(window);
    window_frame = nullptr;
    window_renderer = nullptr;
    window = nullptr;
    SDL_Quit();
}

void window_show(const std::uint32_t* pixels) {
    SDL_UpdateTexture(window_frame, nullptr, pixels, GRRLIB_FRAME_W * 4);
    SDL_SetRenderDrawColor(window_renderer, 0, 0, 0, 255);
    SDL_RenderClear(window_renderer);
    SDL_Rect dst = letterbox();
    SDL_RenderCopy(window_renderer, window_frame, nullptr, &dst);
    SDL_RenderPresent(window_renderer);
}

void window_pump(bool wait, WindowSignalHandler handler) {
    if (!window) return;
    SDL_Event event;
    bool have = wait ? SDL_WaitEvent(&event) : SDL_PollEvent(&event);
    for (; have; have = SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) platform_exit(0);
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            SDL_Keycode key = event.key.keysym.sym;
            bool alt = event.key.keysym.mod & KMOD_ALT;
            if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) toggle_fullscreen();
        }
        pad_devices_event(event);
    }
    (void)handler;
}
