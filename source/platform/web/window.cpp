// The browser's window: the page's canvas. Frames go to it as they are; the
// page scales it by whole factors with crisp pixels. The keys that belong to
// the platform, and the page losing focus, come back as signals.
#ifdef __EMSCRIPTEN__
#include "window.h"

#include <emscripten.h>

#include "grrlib.h"
#include "pad_devices.h"
#include "page.h"

namespace {
bool canvas_open = false;

// The page's signals, numbered as it sends them.
constexpr WindowSignal kSignals[] = {
    WindowSignal::pause,     WindowSignal::escape,      WindowSignal::focus_lost, WindowSignal::volume_down,
    WindowSignal::volume_up, WindowSignal::mute,        WindowSignal::screenshot,
};
constexpr int kSignalCount = int(sizeof kSignals / sizeof kSignals[0]);
}  // namespace

EM_JS(int, page_open_canvas, (int scale, int fullscreen), {
    return Module.page.open(scale, !!fullscreen) ? 1 : 0;
});
EM_JS(void, page_show_frame, (const void* pixels, int count), {
    Module.page.show(HEAPU32.subarray(pixels >> 2, (pixels >> 2) + count));
});
// True when the game has not let the browser take a turn for a while (a
// machine too slow for the present clock never sleeps).
EM_JS(int, page_starving, (), {
    return Module.page.starving() ? 1 : 0;
});
EM_JS(int, page_next_signal, (), {
    return Module.page.nextSignal();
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

void window_close() { canvas_open = false; }

void window_show(const std::uint32_t* pixels) {
    if (!canvas_open) return;
    page_show_frame(pixels, GRRLIB_FRAME_W * GRRLIB_FRAME_H);
    if (page_starving()) page_wait(0, 0);
}

void window_pump(int wait_ms, WindowInputHandler handler) {
    if (!canvas_open) return;
    if (wait_ms != 0) page_wait(1, wait_ms);
    for (int s; (s = page_next_signal()) >= 0;)
        if (s < kSignalCount && handler) handler(WindowInput{WindowInputKind::signal, kSignals[s], "", false});
}

// The page sizes and fills its canvas itself (its own buttons).
void window_set_scale(int) {}
int window_largest_scale() { return 1; }
void window_set_fullscreen(bool) {}
bool window_fullscreen() { return false; }
std::string window_controller_name() { return ""; }
#endif
