// What the browser backend's files share: the page's one thread, which the
// game's thread must hand back to the browser whenever it waits.
#pragma once

#include <string>
#include <string_view>

// Hands the page back to the browser: for at least ms milliseconds, until
// its next frame at or after that time; or, for_event, until the page's next
// event or ms milliseconds (-1: no limit). The frame last shown is drawn on
// the canvas first. In sleep.cpp.
void page_wait(int for_event, double ms);

// Draws the frame last shown on the canvas, if it is not there yet: the
// browser shows the canvas only when it has its turn, so a frame is drawn
// once, before the turn, however many came since. In window.cpp.
void page_draw_shown();

// The settings' name of the key at a place of the keyboard (the page's
// KeyboardEvent.code, "ArrowLeft" gives "Left"); "" for a key the game does
// not know. In pad_devices.cpp.
std::string page_key_name(std::string_view code);
