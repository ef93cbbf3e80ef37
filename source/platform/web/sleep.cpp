// Sleeping in a browser: the page's one thread may never block, so a pause
// hands the page back to the browser until the display's frame of the next
// present; the present clock thus ticks on the browser's frames, at 60 Hz
// whatever the display's rate.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cerrno>
#include <ctime>

#include "page.h"

// A sleep ends on the display frame nearest the next tick of a 60 Hz grid
// the page keeps on the frames' times (page.js), so that a 60 Hz display
// shows every present and a 120 or 144 Hz one every second or third frame;
// one of 0 ms, or any on a page asked to run unpaced, only lets the browser
// take its turn. An event wait ends at the page's next event or after ms
// (-1: no limit). The runtime is kept alive meanwhile: main() has returned
// to the browser then, and must not be taken for the program's end.
EM_ASYNC_JS(void, page_wait_async, (int for_event, double ms), {
    runtimeKeepalivePush();
    try {
        await (for_event ? Module.page.waitForEvent(ms) : Module.page.sleep(ms));
    } finally {
        runtimeKeepalivePop();
    }
});

// Unpaced (a page asked to run as fast as it can), a sleep hands the page
// to the browser only once a display frame has passed since its last turn:
// often enough for its keys and its picture, seldom enough not to cost.
EM_JS(int, page_skips_wait, (), {
    return Module.page.skipsWait() ? 1 : 0;
});

void page_wait(int for_event, double ms) {
    page_draw_shown();
    page_wait_async(for_event, ms);
}

extern "C" int nanosleep(const struct timespec* req, struct timespec* rem) {
    if (!req || req->tv_nsec < 0 || req->tv_nsec >= 1000000000L || req->tv_sec < 0) {
        errno = EINVAL;
        return -1;
    }
    // Read before rem is cleared: callers may pass the same timespec twice.
    const double ms = double(req->tv_sec) * 1e3 + double(req->tv_nsec) / 1e6;
    if (rem) *rem = timespec{};
    if (!page_skips_wait()) page_wait(0, ms);
    return 0;
}
#endif
