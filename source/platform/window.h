// The window backend's window: the one place that knows the windowing
// system (SDL here; a browser build brings its own window.cpp). Frames come
// in as 640x480 0xRRGGBBAA pixels; what the player does to the window and
// the keys that belong to the platform go back up as signals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scale.h"

// Opens the window at the asked whole scale (0: the largest that fits the
// screen), fullscreen if asked, and the input devices behind the pads. On
// failure (no display, for example) returns false with a one-line reason.
bool window_open(int scale, bool fullscreen, std::string& error);
bool window_is_open();
void window_close();

// Shows the picture scaled by the largest whole factor that fits the window
// as it is now, centred, the rest black. The pixels must stay as they are
// until the next call: a resized or uncovered window is redrawn from them.
void window_show(const std::uint32_t* pixels);

// Whether the frame being presented will be seen. A window run unpaced may
// show at most one frame a display frame: the others it would never put on
// the screen, so the platform neither keeps nor shows them (it still has
// the last at hand, should anything want it before the next is drawn), and
// such a present does not wait for the present clock either.
bool window_sees_present();

// Asked of the platform by a window that redraws only what changed: the
// runs of rows of the picture being shown that differ from the picture
// shown before, or null when any may.
const std::vector<ShownPicture::Rows>* platform_rows_changed();

// What the platform, not the game, answers to.
enum class WindowSignal {
    pause,        // P, Pause
    escape,
    focus_lost,
    volume_down,  // -
    volume_up,    // =
    mute,         // M
    screenshot,   // F12
    timer,        // the page's F3 (the window's is a practice key)
};

// The window's own keys, by the settings' key names, and what each signals.
// No button may take them (settings.cpp), and the page answers the same keys
// (web/page.js, held to this list by a test). F11, as Alt+Enter, toggles
// fullscreen, which the window does by itself.
struct WindowKey {
    std::string_view name;
    WindowSignal signal;
};
inline constexpr WindowKey kWindowKeys[] = {
    {"P", WindowSignal::pause},         {"Pause", WindowSignal::pause},   {"Escape", WindowSignal::escape},
    {"-", WindowSignal::volume_down},   {"=", WindowSignal::volume_up},   {"M", WindowSignal::mute},
    {"F12", WindowSignal::screenshot},
};
inline constexpr std::string_view kFullscreenKey = "F11";
// The practice keys: handed up as keys, taken by the shell (never by the
// pads). The player binds them as the game's buttons (settings.h's
// [practice] section and the Controls screen), so no button has them too;
// this table names each, with its key out of the box and what it does.
enum class PracticeKey { inputs, timer, pace, save, slot_down, slot_up, load, rewind, advance };
struct PracticeKeyName {
    PracticeKey key;
    std::string_view setting;  // its name in the settings file
    std::string_view name;     // its key out of the box
    std::string_view role;     // the Controls screen's row: the part before ';'
};
inline constexpr PracticeKeyName kPracticeKeys[] = {
    {PracticeKey::inputs, "inputs", "F2", "input display; show or hide the buttons held"},
    {PracticeKey::timer, "timer", "F3", "speedrun timer; show or hide the timer and splits"},
    {PracticeKey::pace, "pace", "F4", "slow motion; the pace 100 %, 50 % or 25 % in turn"},
    {PracticeKey::save, "save_state", "F5", "save a state; in the chosen slot"},
    {PracticeKey::slot_down, "slot_down", "F6", "slot before; the savestate slot, 1 to 9"},
    {PracticeKey::slot_up, "slot_up", "F7", "next slot; the savestate slot, 1 to 9"},
    {PracticeKey::load, "load_state", "F8", "load the state; of the chosen slot"},
    {PracticeKey::rewind, "rewind", "R", "rewind (held); back up to 30 s, an update at a time"},
    {PracticeKey::advance, "frame_advance", ".", "frame advance; hold the game, one update a press"},
};
// What the window hands up: one of its signals, a key or a game
// controller's button that went down (or a key let go) (by name: the settings' key names,
// SDL's button names "a", "b", "back", "dpup", ..., the left stick as the
// D-pad), a controller plugged in or out, or the mouse.
// The mouse comes as a pointer: moved, or its left button clicked ("click"),
// at x, y of the 640x480 picture.
enum class WindowInputKind { signal, key, pad_button, pads_changed, pointer };
struct WindowInput {
    WindowInputKind kind = WindowInputKind::signal;
    WindowSignal signal{};
    std::string name;     // also a signal's key
    bool repeat = false;  // a key held down, repeating
    bool up = false;      // a key let go (practice keys held, such as rewind)
    int x = -1, y = -1;   // the pointer's place
};
// True when the input is taken: a taken key never reaches the pads.
using WindowInputHandler = bool (*)(const WindowInput&);

// Takes every event waiting: closing the window ends the program with status
// 0, F11 and Alt+Enter toggle fullscreen, a resized or uncovered window shows
// its picture again, the platform's keys go to the handler and never reach
// the pads. With wait_ms, first sleeps until an event comes or that many
// milliseconds pass (-1: however long it takes), spending no CPU meanwhile.
void window_pump(int wait_ms, WindowInputHandler handler);

// The window as the player's options set it: a whole scale (0: the largest
// that fits the screen), fullscreen or not.
void window_set_scale(int scale);
int window_largest_scale();  // 1 at least
void window_set_fullscreen(bool on);
bool window_fullscreen();
// The first game controller's name, "" when none is connected.
std::string window_controller_name();

// Whether the window starts the game again itself once the program ends (a
// browser's page, which has no program to quit), and the end that asks it.
bool window_can_restart();
[[noreturn]] void window_restart();
