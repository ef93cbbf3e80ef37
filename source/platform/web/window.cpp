// The browser's window: the page's canvas. Frames go to it in the canvas's
// byte order, once a browser turn; the page scales it by whole factors of
// device pixels with crisp pixels. The keys that belong to
// the platform, and the page losing focus, come back as signals.
#ifdef __EMSCRIPTEN__
#include "window.h"

#include <emscripten.h>
#include <wasm_simd128.h>

#include <algorithm>
#include <vector>

#include "grrlib.h"
#include "pad_devices.h"
#include "page.h"
#include "system.h"

namespace {
bool canvas_open = false;
constexpr int kFramePixels = GRRLIB_FRAME_W * GRRLIB_FRAME_H;
// The frame shown and not yet drawn (the platform keeps it as it is until
// the next), the rows that changed in the frames shown since the last
// drawing ([first, last)), and the canvas's copy: bytes R, G, B, A.
const std::uint32_t* shown = nullptr;
int first_changed = GRRLIB_FRAME_H, last_changed = 0;
std::vector<std::uint32_t> canvas_pixels(kFramePixels);

// The page's signals, numbered as it sends them.
constexpr WindowSignal kSignals[] = {
    WindowSignal::pause,     WindowSignal::escape,      WindowSignal::focus_lost, WindowSignal::volume_down,
    WindowSignal::volume_up, WindowSignal::mute,        WindowSignal::screenshot, WindowSignal::timer,
};
constexpr int kSignalCount = int(sizeof kSignals / sizeof kSignals[0]);
}  // namespace

EM_JS(int, page_open_canvas, (int scale, int fullscreen), {
    return Module.page.open(scale, !!fullscreen) ? 1 : 0;
});
// The rows [first, last) of the canvas's copy.
EM_JS(void, page_show_frame, (const void* rgba, int count, int first, int last), {
    Module.page.show(new Uint8ClampedArray(HEAPU8.buffer, rgba, 4 * count), first, last);
});
// Whether the frame now presented will reach the canvas: unpaced, only one
// a display frame does (the one whose sleep lets the browser take a turn).
EM_JS(int, page_sees_present, (), {
    return Module.page.seesPresent() ? 1 : 0;
});
// True when the game has not let the browser take a turn for a while (a
// machine too slow for the present clock never sleeps).
EM_JS(int, page_starving, (), {
    return Module.page.starving() ? 1 : 0;
});
// The page's next input: its kind (0 a signal, 1 a key by its place's code,
// 2 a gamepad's button by SDL's name, 3 the mouse or a finger on the
// picture), the signal's number, whether a key repeats, the picture's place,
// and a name; 0 when none is waiting. The gamepads' buttons that went down
// since the last look are queued first.
EM_JS(int, page_next_input, (int* kind, int* signal, int* repeat, int* x, int* y, char* name, int size), {
    const input = Module.page.nextInput();
    if (!input) return 0;
    HEAP32[kind >> 2] = input.kind;
    HEAP32[signal >> 2] = input.signal || 0;
    HEAP32[repeat >> 2] = input.repeat ? 1 : 0;
    HEAP32[x >> 2] = input.x === undefined ? -1 : input.x;
    HEAP32[y >> 2] = input.y === undefined ? -1 : input.y;
    stringToUTF8(input.name || "", name, size);
    return 1;
});
// A key or a tap the shell took: the game never sees it.
EM_JS(void, page_input_taken, (int kind, const char* name), {
    Module.page.inputTaken(kind, UTF8ToString(name));
});
EM_JS(void, page_set_scale, (int scale), {
    Module.page.setScale(scale);
});
EM_JS(int, page_largest_scale, (), {
    return Module.page.largestScale();
});
EM_JS(void, page_restart, (), {
    Module.page.restartWanted();
});

bool window_open(int scale, bool fullscreen, std::string& error) {
    if (!page_open_canvas(scale, fullscreen)) {
        error = "the page has no canvas to draw on";
        return false;
    }
    canvas_open = true;
    pad_devices_open();
    return true;
}

bool window_is_open() { return canvas_open; }

// The game's 0xRRGGBBAA pixels of the rows that changed as the canvas's
// bytes, opaque, drawn: four pixels a shuffle (the compiler leaves the
// plain loop's byte swaps one pixel at a time).
void page_draw_shown() {
    if (!shown) return;
    if (first_changed < last_changed) {
        const int from = first_changed * GRRLIB_FRAME_W, to = last_changed * GRRLIB_FRAME_W;
        std::uint32_t* out = canvas_pixels.data();
        const v128_t opaque = wasm_i32x4_splat(int(0xff000000u));
        static_assert(GRRLIB_FRAME_W % 4 == 0, "rows of whole groups of four pixels");
        for (int i = from; i < to; i += 4) {
            const v128_t game = wasm_v128_load(shown + i);
            const v128_t rgba = wasm_i8x16_shuffle(game, game, 3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
            wasm_v128_store(out + i, wasm_v128_or(rgba, opaque));
        }
        page_show_frame(out, kFramePixels, first_changed, last_changed);
    }
    shown = nullptr;
    first_changed = GRRLIB_FRAME_H;
    last_changed = 0;
}

// The last frame stays on the canvas when the game ends.
void window_close() {
    page_draw_shown();
    canvas_open = false;
}

void window_show(const std::uint32_t* pixels) {
    if (!canvas_open) return;
    shown = pixels;
    const std::vector<ShownPicture::Rows>* changed = platform_rows_changed();
    if (!changed) {
        first_changed = 0;
        last_changed = GRRLIB_FRAME_H;
    }
    for (const ShownPicture::Rows& rows : changed ? *changed : std::vector<ShownPicture::Rows>{}) {
        first_changed = std::min(first_changed, rows.first);
        last_changed = std::max(last_changed, rows.last);
    }
    if (page_starving()) page_wait(0, 0);
}

bool window_sees_present() { return canvas_open && page_sees_present(); }

void window_pump(int wait_ms, WindowInputHandler handler) {
    if (!canvas_open) return;
    if (wait_ms != 0) page_wait(1, wait_ms);
    int kind = 0, signal = 0, repeat = 0, x = -1, y = -1;
    char name[64];
    while (page_next_input(&kind, &signal, &repeat, &x, &y, name, sizeof name)) {
        WindowInput input;
        input.repeat = repeat != 0;
        input.x = x;
        input.y = y;
        if (kind == 0) {
            if (signal < 0 || signal >= kSignalCount) continue;
            input.signal = kSignals[signal];
            input.name = name;
        } else if (kind == 1) {
            input.kind = WindowInputKind::key;
            input.name = page_key_name(name);
            if (input.name.empty()) continue;
        } else {
            input.kind = kind == 2 ? WindowInputKind::pad_button : WindowInputKind::pointer;
            input.name = name;
        }
        if (handler && handler(input) && kind != 0) page_input_taken(kind, name);
    }
}

// The page sizes its canvas itself, by whole factors of device pixels, and
// goes fullscreen only by its own button (a browser allows it only then).
void window_set_scale(int scale) { page_set_scale(scale); }
int window_largest_scale() { return page_largest_scale(); }
void window_set_fullscreen(bool) {}
bool window_fullscreen() { return false; }
std::string window_controller_name() { return ""; }

// The page starts the game anew when the program has ended.
bool window_can_restart() { return true; }
void window_restart() {
    page_restart();
    platform_exit(0);
}
#endif
