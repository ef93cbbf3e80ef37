// The SDL window: opening it, showing frames in it through its own surface
// (no renderer: where there is no GPU, SDL's would be software GL), and its
// events.
#include "window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "assets.h"
#include "grrlib.h"
#include "pad_devices_sdl.h"
#include "platform.h"
#include "scale.h"
#include "sprite_table.h"
#include "system.h"

namespace {
SDL_Window* window = nullptr;
// The platform's picture last shown, to redraw a resized or uncovered window.
const std::uint32_t* picture = nullptr;
const std::vector<ShownPicture::Rows> kAllRows{{0, GRRLIB_FRAME_H, 0, GRRLIB_FRAME_W}};
// The window surface as last seen: a new size means a new surface, cleared
// once and filled whole.
int surface_w = -1, surface_h = -1;
Letterbox box;
PixelLayout layout;
// A window whose pixels are not 32-bit gets the picture through a 32-bit
// surface of its size, which SDL converts.
SDL_Surface* staging = nullptr;
std::vector<SDL_Rect> sent;
bool reported_no_surface = false;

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

constexpr const char* kHeadlessHint = "; without a window, run with --headless --updates N";

void toggle_fullscreen() {
    bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The standing hero from the embedded player sheet, so the icon is always
// the art the game draws.
void set_icon() {
    std::vector<std::uint32_t> sheet;
    int w = 0, h = 0;
    const SpriteEntry& hero = sprite_table[0];
    if (!platform_read_png(player_png, player_png_size, sheet, w, h) || w < hero.x + hero.w || h < hero.y + hero.h)
        return;  // our own embedded art: only a broken build gets here
    std::vector<std::uint32_t> pixels(std::size_t(hero.w) * hero.h);
    for (int y = 0; y < hero.h; ++y)
        for (int x = 0; x < hero.w; ++x)
            pixels[std::size_t(y) * hero.w + x] = sheet[std::size_t(hero.y + y) * w + hero.x + x];
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), hero.w, hero.h, 32, hero.w * 4,
                                                               SDL_PIXELFORMAT_RGBA8888)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

int shift_of(Uint32 mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// A new surface (the first, or after a resize): black, with the picture's
// place worked out afresh.
SDL_Surface* target_of(SDL_Surface* surface) {
    if (staging) SDL_FreeSurface(staging);
    staging = nullptr;
    SDL_Surface* target = surface;
    if (surface->format->BytesPerPixel != 4) {
        staging = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
        if (!staging) return nullptr;
        target = staging;
    }
    const SDL_PixelFormat* f = target->format;
    layout = PixelLayout{shift_of(f->Rmask), shift_of(f->Gmask), shift_of(f->Bmask), f->Amask};
    SDL_FillRect(target, nullptr, SDL_MapRGB(f, 0, 0, 0));
    box = letterbox_in(surface->w, surface->h, GRRLIB_FRAME_W, GRRLIB_FRAME_H);
    surface_w = surface->w;
    surface_h = surface->h;
    return target;
}

// Scales the parts of the picture that changed (runs of rows, the columns
// that changed in them) into the window surface and sends only those; a
// new surface is filled and sent whole.
void show_picture(const std::uint32_t* pixels, const std::vector<ShownPicture::Rows>* changed) {
    picture = pixels;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
        if (!reported_no_surface)
            std::fprintf(stderr, "pratfall: cannot draw into the window (SDL: %s)\n", SDL_GetError());
        reported_no_surface = true;
        return;
    }
    const bool fresh = surface->w != surface_w || surface->h != surface_h;
    SDL_Surface* target = fresh ? target_of(surface) : staging ? staging : surface;
    if (!target) return;
    const std::vector<ShownPicture::Rows>& rows = fresh || !changed ? kAllRows : *changed;
    if (rows.empty()) return;  // the window shows this picture already
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    sent.clear();
    for (const ShownPicture::Rows& r : rows) {
        const TargetSpan span = scale_span(pixels, GRRLIB_FRAME_W, GRRLIB_FRAME_H, r.first, r.last, r.left, r.right,
                                           box, static_cast<std::uint8_t*>(target->pixels),
                                           std::size_t(target->pitch), layout);
        if (span.w > 0 && span.h > 0) sent.push_back(SDL_Rect{span.x, span.y, span.w, span.h});
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (staging) SDL_BlitSurface(staging, nullptr, surface, nullptr);
    if (fresh)
        SDL_UpdateWindowSurface(window);
    else if (!sent.empty())
        SDL_UpdateWindowSurfaceRects(window, sent.data(), int(sent.size()));
}

// After a resize the picture is fitted to the new size; after the window was
// covered, what the surface holds is sent again.
void show_again(bool resized) {
    if (!picture) return;
    if (resized || surface_w < 0) {
        surface_w = surface_h = -1;
        show_picture(picture, nullptr);
    } else if (SDL_GetWindowSurface(window)) {
        SDL_UpdateWindowSurface(window);
    }
}

// The platform's own keys (kWindowKeys): answered here, never seen by the
// pads. By their place on the keyboard, named as the settings name keys.
bool platform_key(const std::string& name, WindowSignal& signal) {
    for (const WindowKey& key : kWindowKeys)
        if (name == key.name) {
            signal = key.signal;
            return true;
        }
    return false;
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
    // The window surface must stay a plain one: offered a GPU, SDL would put
    // it behind a GL texture, and where the GPU is emulated that costs ten
    // times our own scaling.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A pause made by losing the focus ends with the pad's south or back
    // button, even while the focus is still elsewhere.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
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
    set_icon();
    if (!SDL_GetWindowSurface(window)) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    pad_devices_open();
    return true;
}

bool window_is_open() { return window != nullptr; }

void window_close() {
    if (staging) SDL_FreeSurface(staging);
    staging = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    picture = nullptr;
    SDL_Quit();
}

void window_show(const std::uint32_t* pixels) {
    if (window) show_picture(pixels, platform_rows_changed());
}

// Every frame goes to the screen, unpaced too: its frames are shown as the
// display's compositor takes them.
bool window_sees_present() { return true; }

namespace {
WindowInputHandler handler = nullptr;

bool hand_up(WindowInput input) { return handler && handler(input); }

// A key that went down: the fullscreen keys are the window's, a platform
// key is a signal, any other goes to the handler and, unless taken, on to
// the pads.
bool key_down(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    const bool alt = key.keysym.mod & KMOD_ALT;
    if (code == SDLK_F11 || (alt && (code == SDLK_RETURN || code == SDLK_KP_ENTER))) {
        if (!key.repeat) toggle_fullscreen();
        return false;
    }
    const std::string name = platform_key_name(SDL_GetScancodeName(key.keysym.scancode));
    WindowSignal signal;
    if (platform_key(name, signal)) {
        if (!key.repeat) hand_up({WindowInputKind::signal, signal, name, false});
        return true;
    }
    if (name.empty()) return false;
    return hand_up({WindowInputKind::key, {}, name, key.repeat != 0});
}

// The left stick pushed past half-way counts as the D-pad's button that
// way, once per push, so a menu moves one step.
int stick_x = 0, stick_y = 0;
void stick_moved(const SDL_ControllerAxisEvent& axis) {
    if (axis.axis != SDL_CONTROLLER_AXIS_LEFTX && axis.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    constexpr int kHalfWay = 16384;
    const int way = axis.value <= -kHalfWay ? -1 : axis.value >= kHalfWay ? 1 : 0;
    int& last = axis.axis == SDL_CONTROLLER_AXIS_LEFTX ? stick_x : stick_y;
    if (way == last) return;
    last = way;
    if (way == 0) return;
    const char* button = axis.axis == SDL_CONTROLLER_AXIS_LEFTX ? (way < 0 ? "dpleft" : "dpright")
                                                                : (way < 0 ? "dpup" : "dpdown");
    hand_up({WindowInputKind::pad_button, {}, button, false});
}

// The mouse at a place of the window, as a place of the picture; nothing
// when it is on the black around it.
void pointer_at(int window_x, int window_y, bool click) {
    if (box.w <= 0 || box.h <= 0) return;
    const int x = (window_x - box.x) * GRRLIB_FRAME_W / box.w, y = (window_y - box.y) * GRRLIB_FRAME_H / box.h;
    if (window_x < box.x || window_y < box.y || x >= GRRLIB_FRAME_W || y >= GRRLIB_FRAME_H) return;
    WindowInput input;
    input.kind = WindowInputKind::pointer;
    input.name = click ? "click" : "move";
    input.x = x;
    input.y = y;
    hand_up(input);
}

void pad_button_down(const SDL_ControllerButtonEvent& button) {
    if (const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(button.button)))
        hand_up({WindowInputKind::pad_button, {}, name, false});
}
}  // namespace

void window_pump(int wait_ms, WindowInputHandler input_handler) {
    if (!window) return;
    handler = input_handler;
    SDL_Event event;
    bool have = wait_ms == 0 ? SDL_PollEvent(&event) : SDL_WaitEventTimeout(&event, wait_ms < 0 ? -1 : wait_ms);
    for (; have; have = SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT: platform_exit(0);
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) show_again(true);
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) show_again(false);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) hand_up({WindowInputKind::signal, WindowSignal::focus_lost, "", false});
            break;
        case SDL_KEYDOWN:
            if (key_down(event.key)) continue;
            break;
        case SDL_KEYUP:
            if (const std::string name = platform_key_name(SDL_GetScancodeName(event.key.keysym.scancode)); !name.empty()) {
                WindowInput up{WindowInputKind::key, {}, name, false};
                up.up = true;
                hand_up(up);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN: pad_button_down(event.cbutton); break;
        case SDL_CONTROLLERAXISMOTION: stick_moved(event.caxis); break;
        case SDL_MOUSEMOTION: pointer_at(event.motion.x, event.motion.y, false); break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) pointer_at(event.button.x, event.button.y, true);
            break;
        default: break;
        }
        pad_devices_event(event);
        if (event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_CONTROLLERDEVICEREMOVED)
            hand_up({WindowInputKind::pads_changed, {}, "", false});
    }
}

void window_set_scale(int scale) {
    if (!window) return;
    if (scale <= 0) scale = window_largest_scale();
    if (window_fullscreen()) window_set_fullscreen(false);
    SDL_SetWindowSize(window, GRRLIB_FRAME_W * scale, GRRLIB_FRAME_H * scale);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

int window_largest_scale() {
    const int fits = largest_scale_that_fits();
    return fits > 0 ? fits : 1;
}

void window_set_fullscreen(bool on) {
    if (window && on != window_fullscreen()) toggle_fullscreen();
}

bool window_fullscreen() { return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP); }

std::string window_controller_name() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) {
            const char* name = SDL_GameControllerNameForIndex(i);
            return name && *name ? name : "a game controller";
        }
    return "";
}

// A desktop program quits; it never starts itself again.
bool window_can_restart() { return false; }
void window_restart() { platform_exit(0); }
