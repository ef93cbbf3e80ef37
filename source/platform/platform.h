// The platform's backends, one chosen as the platform opens, from the
// driver's config:
// "window" (an SDL window, the audio device, keyboard and game controllers),
// "headless" (no window and no device; frames stay in memory, the mixer
// follows the present clock, the pads are fed by an input script) and
// "null" (headless without pixels or sound: every call keeps its effect on
// the game's state, nothing is drawn, mixed or decoded; for state-only runs
// and the route solver). The game above cannot tell them apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct PlatformConfig {
    bool headless = false;
    bool null = false;      // headless with no pixels and no sound (implies headless)
    int scale = 0;          // window scale factor; 0 picks the largest that fits
    bool fullscreen = false;
    bool mute = false;      // no audio device at all
    bool unpaced = false;   // the window's presents never wait (benchmarks)
    bool unscripted = false; // headless without --input: nothing is ever pressed
};

// Called by the driver before the game starts. On failure (no display, for
// example) returns false with a one-line reason.
bool platform_open(const PlatformConfig& config, std::string& error);
const PlatformConfig& platform_config();

// The backend platform_open chose, as the services see it: they ask it what
// to do, never the config. --null is headless with nothing drawn or sounded.
struct PlatformBackend {
    bool window; // a window, the audio device, keyboard and game controllers
    bool draws;  // the graphics kit draws every frame (in memory at least)
    bool sounds; // the mixer mixes and the music player decodes; else its
                 // voices only fall idle as they would
};
const PlatformBackend& platform_backend();
// A window with no sound device to play to and no file to write to: from
// here on the backend sounds nothing, as the null backend does.
void platform_sounds_unheard();

// Called by GRRLIB_Render once the frame is complete: shows it in the window
// (scaled, letterboxed) and keeps the 60 Hz present clock; headless returns at once.
void platform_show_frame(const std::uint32_t* frame);

// Called after each present, with the frame and its 1-based number: the
// driver's shots and the headless mixer hang off it.
using PresentHook = void (*)(const std::uint32_t* frame, long long number);
void platform_add_present_hook(PresentHook hook);
long long platform_frames_presented();
// A run put back to a savestate goes on counting from its frames.
void platform_set_frames_presented(long long frames);
// The present clock at this percent of its speed, 1 to 100 (slow motion).
void platform_set_pace(int percent);

// Updates played again out of sight, to reach a point of the run that is
// gone (a rewind): while on, a present only counts its frame and moves the
// voices on as the null backend does; nothing is shown, sounded, handed to
// the present hooks or waited for, no window event is taken, and a screen
// waiting for a button waits no tick. Drawn, each frame is drawn and kept as
// the last one presented (what a rewind shows); else nothing is drawn and the
// world goes on as on the null backend.
void platform_play_unseen(bool on, bool drawn);
// The last frame presented, with the shell's words over it, shown for one
// present period (a rewind's picture), the window's events taken but the
// game never held. Counts no frame.
void platform_show_still();

// Pumps window events (closing the window ends the program with status 0;
// F11 and Alt+Enter toggle fullscreen) and hands the platform's own keys and
// the window's focus to the shell (platform_shell.h). While the shell holds
// the game (a pause) the call returns only on resuming, so nothing of the
// game runs. Called by every scan and present.
void platform_pump_events();

// Called by each loop of a screen that waits for a button, after its scan:
// keeps the loop at the present clock, showing the last frame again (fitted
// to the window as it is now) when the loop presents nothing; headless,
// with the input script used up, nothing can ever be pressed, so the run
// ends with status 3.
void platform_wait_for_button_tick();

// Between two updates, while the shell holds the game there (frame
// advance): sleeps once on the window's events and shows the picture again,
// the sound paused meanwhile; true while the game is still held. Buttons
// held as the game goes on reach it at once, so a step is played with them.
bool platform_hold_between_updates();
// The sound paused while a rewind goes back (or not).
void platform_silence_for_rewind(bool on);

// The graphics kit draws nothing while held (platform_play_unseen).
void grrlib_hold_drawing(bool held);
// What was drawn since the last present forgotten: the next frame starts afresh.
void grrlib_forget_frame();
// The frame being shown is, pixel for pixel, the one shown before it: the
// graphics kit found nothing drawn differently.
bool grrlib_frame_repeats();
// Where the frame being shown may differ from the one shown before it: in
// bands of band_rows rows, band b's columns [x0[b], x1[b]) (none where
// x1[b] <= x0[b]); false when the graphics kit cannot tell.
bool grrlib_frame_damage(int& band_rows, const int*& x0, const int*& x1);
// The frame in memory still holds every pixel of the one last shown: the
// graphics kit has drawn nothing of the next frame into it yet.
bool grrlib_frame_as_shown();

// Writes 640x480 (or any) RGBA 0xRRGGBBAA pixels as an RGB PNG file.
bool platform_write_png(const std::string& path, const std::uint32_t* pixels, int width, int height);
bool platform_write_png_file(std::FILE* file, const std::uint32_t* pixels, int width, int height);
// Decodes PNG bytes into 0xRRGGBBAA pixels; false if they are no PNG.
bool platform_read_png(const unsigned char* bytes, std::size_t size, std::vector<std::uint32_t>& pixels, int& width,
                       int& height);
