// What the browser backend's files share: the page's one thread, which the
// game's thread must hand back to the browser whenever it waits.
#pragma once

// Hands the page back to the browser: for at least ms milliseconds, until
// its next frame at or after that time; or, for_event, until the page's next
// event or ms milliseconds (-1: no limit). In sleep.cpp.
extern "C" void page_wait(int for_event, double ms);
